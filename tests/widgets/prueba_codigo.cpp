/*
 * Checks code colouring from the file name to the drawn widget: a name gives a language key,
 * resaltar cuts text into segments with an optional role, and porLineas regroups them by line. The
 * table tests compare segments in a compact notation and also check that joining them gives the
 * input back. The later tests drive the read-only viewer and the editor through real mouse and key
 * events, then read back pixels, the clipboard, scroll values or the formats kept in the block
 * layouts. Each widget test builds its own widget, so none depends on what another one left
 * behind.
 */
#include <QtTest>

#include "idioma.h"
#include "lenguajes.h"
#include "widgets/codigo.h"
#include "widgets/estilo_codigo.h"

#include <QClipboard>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>

namespace {

QChar letra(Papel p)
{
    // Indexed by the enumerator's integer value, so the letters must keep the order in which Papel
    // declares its roles; a role added in the middle needs its letter at the same place.
    static const char letras[] = "csnkfhtvab";
    return QLatin1Char(letras[int(p)]);
}

// "k{select} * k{from} t": a styled segment as its role's letter and its text in braces.
QString pinta(const QList<Segmento>& segmentos)
{
    // Segments without a role go in bare and braces in the source are not escaped, so "k{return}
    // n{0}; }" ends with a brace that belongs to the code itself.
    QString s;
    for (const Segmento& g : segmentos)
        s += g.papel ? letra(*g.papel) + (u'{' + g.texto + u'}') : g.texto;
    return s;
}

// Ignores the roles, so comparing the result with the input shows any character that was lost,
// repeated or moved while cutting.
QString une(const QList<Segmento>& segmentos)
{
    QString s;
    for (const Segmento& g : segmentos)
        s += g.texto;
    return s;
}

// "texto" is left out because it has no rules and answers an empty input differently, as
// vacioYLimite shows.
const QStringList lenguajes = {"php", "js", "dart", "c", "py", "json", "css", "html", "md", "yaml", "sql", "sh"};

// The event is delivered before the call returns. The left button is the one reported as acting,
// while botones is the set still held: LeftButton for a press or a drag, NoButton for the release.
void enviarRaton(QWidget* w, QEvent::Type tipo, QPointF donde, Qt::MouseButtons botones)
{
    QMouseEvent e(tipo, donde, w->mapToGlobal(donde), Qt::LeftButton, botones, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Draws the widget afresh on each call, so a change of state shows without waiting for a paint
// event. The point counts in pixels of the grabbed image, which match widget coordinates at a
// device pixel ratio of 1.
QColor colorEn(QWidget* w, QPoint p) { return w->grab().toImage().pixelColor(p); }

// Counts the ranges laid over the block's layout, not the character formats stored in the
// document; zero means the block is drawn uncoloured.
int formatosDeBloque(const ControladorCodigo& e, int bloque)
{
    return int(e.document()->findBlockByNumber(bloque).layout()->formats().size());
}

// Ranges are half open: one with start 4 and length 1 covers column 4 but not 5. The first range
// holding the column decides, and nullopt means that no range covers it.
std::optional<QColor> colorEnBloque(const ControladorCodigo& e, int bloque, int columna)
{
    for (const auto& r : e.document()->findBlockByNumber(bloque).layout()->formats())
        if (columna >= r.start && columna < r.start + r.length)
            return r.format.foreground().color();
    return std::nullopt;
}

} // namespace

class PruebaCodigo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once, after the last test, and not after each one as it would cleanup().
    void cleanupTestCase() { Idioma::poner(QStringLiteral("es")); }

    void lenguajeDeNombres_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("lenguaje");
        QTest::newRow("php") << "index.php" << "php";
        // The extension is compared without regard to case.
        QTest::newRow("mayúsculas") << "App.TSX" << "js";
        QTest::newRow("vue") << "a.vue" << "js";
        // This name is recognised whole, again ignoring case; the extension alone is not enough,
        // as the next row shows with another .lock file.
        QTest::newRow("composer.lock entero") << "Composer.lock" << "json";
        QTest::newRow("otro .lock") << "yarn.lock" << "texto";
        QTest::newRow("package-lock") << "package-lock.json" << "json";
        // Only the last extension counts: "js" in the middle does not make this JavaScript.
        QTest::newRow("map") << "app.js.map" << "json";
        QTest::newRow("scss") << "estilo.scss" << "css";
        QTest::newRow("svg") << "logo.svg" << "html";
        QTest::newRow("markdown") << "LEEME.markdown" << "md";
        QTest::newRow("dart") << "main.dart" << "dart";
        QTest::newRow("py") << "x.py" << "py";
        QTest::newRow("yml") << ".github.yml" << "yaml";
        QTest::newRow("sql") << "copia.sql" << "sql";
        // A name that is nothing but a dot and an extension still counts as having that extension.
        QTest::newRow("zsh") << ".zsh" << "sh";
        QTest::newRow("kotlin") << "build.gradle.kts" << "c";
        QTest::newRow("rust") << "main.rs" << "c";
        QTest::newRow("sin punto") << "Makefile" << "texto";
        // A dot with nothing after it gives an empty extension, which falls back to plain text
        // just like a name without a dot.
        QTest::newRow("punto final") << "raro." << "texto";
        QTest::newRow("vacío") << "" << "texto";
    }
    void lenguajeDeNombres()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, lenguaje);
        QCOMPARE(lenguajeDe(nombre), lenguaje);
    }

    // c comment, s string, n number/constant, k keyword, f function, h heading, t type,
    // v variable, a accent, b strong.
    void segmentos_data()
    {
        QTest::addColumn<QString>("lenguaje");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");

        // A line comment runs to the end of the line, so it takes the closing ?> with it instead
        // of leaving a keyword piece.
        QTest::newRow("php marcas y variable") << "php" << "<?php $x = 1; // hola ?>"
                                               << "k{<?php} v{$x} = n{1}; c{// hola ?>}";
        // "#[" opens an attribute and must not be taken for a "#" comment, which would swallow the
        // whole first line.
        QTest::newRow("php # y #[") << "php" << "#[Attr]\n# nota" << "#[t{Attr}]\nc{# nota}";
        QTest::newRow("php llamada y cadena") << "php" << "echo strlen('a');" << "k{echo} f{strlen}(s{'a'});";
        QTest::newRow("php etiqueta") << "php" << "<div class=\"x\">" << "k{<div} f{class}=s{\"x\"}k{>}";
        // The constants match in all capitals or all lower case; the mixed "True" misses them and
        // falls through to the rule for capitalised names, a type.
        QTest::newRow("php constantes tal cual") << "php" << "TRUE True null" << "n{TRUE} t{True} n{null}";
        QTest::newRow("php comentarios") << "php" << "<!-- c --> /* b */" << "c{<!-- c -->} c{/* b */}";

        // Whichever construct opens first wins, so the slashes inside the string cannot start a
        // comment.
        QTest::newRow("js // dentro de cadena") << "js" << "const s = \"a // b\"; // c"
                                                << "k{const} s = s{\"a // b\"}; c{// c}";
        QTest::newRow("js bloque de tres líneas") << "js" << "/* a\nb\nc */ x" << "c{/* a\nb\nc */} x";
        QTest::newRow("js plantilla multilínea") << "js" << "`a\n${b}` + 'c\\'d'" << "s{`a\n${b}`} + s{'c\\'d'}";
        // A constant must match as a whole word: "NaN0" is not NaN plus a digit but one
        // capitalised name, hence a type. The exponent stays within the number.
        QTest::newRow("js palabra entera") << "js" << "let NaN0 = NaN; fn(1.5e3)"
                                           << "k{let} t{NaN0} = n{NaN}; f{fn}(n{1.5e3})";
        // A name followed by a parenthesis is a call even with a space between them, and the dot
        // before it stays plain.
        QTest::newRow("js mayúscula y hex") << "js" << "Foo.bar (0x1F)" << "t{Foo}.f{bar} (n{0x1F})";
        QTest::newRow("js clave sólo en minúscula") << "js" << "CONST types typeof x"
                                                    << "t{CONST} types k{typeof} x";
        // A quote with no partner on its line colours nothing. It stays plain text and the scan
        // goes on after it, so "if" on the next line is still a keyword.
        QTest::newRow("js cadena sin cerrar") << "js" << "\"abc\nif" << "\"abc\nk{if}";
        // An unclosed block comment is treated the same way and does not grey out the rest of the
        // file; editorColoreaSinTocarElHistorial needs a closing mark in its text for this reason.
        QTest::newRow("js bloque sin cerrar") << "js" << "/* a\nreturn 1" << "/* a\nk{return} n{1}";

        // The triple quote has to be tried before the single one; otherwise the first two quotes
        // would read as an empty string and the inner "b" would end the literal early.
        QTest::newRow("dart triple primero") << "dart" << "\"\"\"a \"b\" c\"\"\" 'd'"
                                             << "s{\"\"\"a \"b\" c\"\"\"} s{'d'}";
        QTest::newRow("dart anotación") << "dart" << "@override\nvoid f() {}" << "k{@override}\nk{void} f{f}() {}";
        QTest::newRow("dart constantes") << "dart" << "final x = null; // y" << "k{final} x = n{null}; c{// y}";

        QTest::newRow("c main") << "c" << "int main() { return 0; }" << "k{int} f{main}() { k{return} n{0}; }";
        QTest::newRow("c anotación y tipo") << "c" << "@Override public String toString()"
                                            << "k{@Override} k{public} t{String} f{toString}()";
        QTest::newRow("c cadenas y nil") << "c" << "'c' \"s\" nil" << "s{'c'} s{\"s\"} n{nil}";

        QTest::newRow("py def y comentario") << "py" << "def f(x):  # c\n    return None"
                                             << "k{def} f{f}(x):  c{# c}\n    k{return} n{None}";
        QTest::newRow("py decorador") << "py" << "@app.route('/')\nclass A:" << "f{@app.route}(s{'/'})\nk{class} t{A}:";
        QTest::newRow("py triple con #") << "py" << "'''doc\n#no'''" << "s{'''doc\n#no'''}";

        // A quoted text is a key when a colon follows, with or without space before it, and a
        // string otherwise. The minus sign belongs to the number.
        QTest::newRow("json claves y menos") << "json" << "{\"a\" : -1.5, \"b\": \"x\", \"c\": true}"
                                             << "{k{\"a\"} : n{-1.5}, k{\"b\"}: s{\"x\"}, k{\"c\"}: n{true}}";
        QTest::newRow("json lista") << "json" << "[1e5, null]" << "[n{1e5}, n{null}]";

        QTest::newRow("css propiedad") << "css" << "a { color: #fff !important; }"
                                       << "a { t{color}: n{#fff} k{!important}; }";
        QTest::newRow("css at y medida") << "css" << "@media (max-width: 10px) { }"
                                         << "k{@media} (t{max-width}: n{10px}) { }";
        // A double colon marks a pseudo-element, so the name before it must not be coloured as a
        // property.
        QTest::newRow("css pseudo no es propiedad") << "css" << "/* c */ a::before" << "c{/* c */} a::before";
        QTest::newRow("css negativo") << "css" << "margin: -1.5em 0" << "t{margin}: n{-1.5em} n{0}";

        // The closing tag comes out as two neighbouring pieces of the same role, "</a" and ">",
        // which are not merged.
        QTest::newRow("html enlace") << "html" << "<a href=\"x\">T&amp;</a>"
                                     << "k{<a} f{href}=s{\"x\"}k{>}Tn{&amp;}k{</a}k{>}";
        QTest::newRow("html comentario") << "html" << "<!-- <b> -->" << "c{<!-- <b> -->}";
        QTest::newRow("html cierre propio") << "html" << "<br/>" << "k{<br}k{/>}";

        // A hash makes a heading only at the start of a line; elsewhere, even inside a heading, it
        // is ordinary text.
        QTest::newRow("md títulos") << "md" << "# T\n## Sub #x\nno # aquí" << "h{# T}\nh{## Sub #x}\nno # aquí";
        QTest::newRow("md en línea") << "md" << "Usa `x` y **y** [l](http://z)"
                                     << "Usa s{`x`} y b{**y**} t{[l](http://z)}";
        QTest::newRow("md listas") << "md" << "- uno\n1. dos" << "k{- }uno\nk{1. }dos";
        // The fence takes everything up to its closing mark, so the line starting with a hash is
        // not a heading.
        QTest::newRow("md bloque") << "md" << "```\n# no\n```" << "s{```\n# no\n```}";

        // In a list item the dash and its space are part of the key's piece, and "yes" counts as a
        // constant.
        QTest::newRow("yaml claves") << "yaml" << "clave: valor # c\n- name: 'x'\nn: 3\nok: yes"
                                     << "k{clave}: valor c{# c}\nk{- name}: s{'x'}\nk{n}: n{3}\nk{ok}: n{yes}";
        // Only the first colon makes a key: the one in "http:" does not, and the slashes are no
        // comment here.
        QTest::newRow("yaml url no es clave") << "yaml" << "url: http://x" << "k{url}: http://x";

        QTest::newRow("sql mayúsculas") << "sql" << "SELECT * FROM t WHERE a = 'x' -- c"
                                        << "k{SELECT} * k{FROM} t k{WHERE} a = s{'x'} c{-- c}";
        // Keywords match in any mix of case, unlike in JavaScript, and a name before a parenthesis
        // gets no function colour.
        QTest::newRow("sql minúsculas y mezcla") << "sql" << "select Count(1) From t"
                                                 << "k{select} Count(n{1}) k{From} t";
        QTest::newRow("sql bloque") << "sql" << "/* x */ Insert" << "c{/* x */} k{Insert}";

        // A variable inside double quotes stays part of the string; only those outside get their
        // own colour.
        QTest::newRow("sh variables") << "sh" << "echo \"$HOME\" $x ${y} # c"
                                      << "k{echo} s{\"$HOME\"} a{$x} a{${y}} c{# c}";
        QTest::newRow("sh if") << "sh" << "if [ 1 ]; then exit 2; fi" << "k{if} [ n{1} ]; k{then} k{exit} n{2}; k{fi}";

        QTest::newRow("texto sin reglas") << "texto" << "int x = 1;" << "int x = 1;";
        // An unknown key is no error: the text comes back without roles, as for "texto".
        QTest::newRow("clave desconocida") << "cobol" << "// x" << "// x";
    }
    void segmentos()
    {
        QFETCH(QString, lenguaje);
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        const QList<Segmento> s = resaltar(texto, lenguaje);
        QCOMPARE(pinta(s), esperado);
        // Braces in the source could make two different cuts look alike in the notation, so the
        // plain text is compared too.
        QCOMPARE(une(s), texto);
    }

    void estilos()
    {
        // The value is read as alpha, red, green, blue: FF is full opacity and 75, 71 and 5E are
        // the colour.
        QCOMPARE(estiloDe(Papel::Comentario).color, QColor::fromRgba(0xFF75715E));
        QVERIFY(estiloDe(Papel::Titulo).negrita);
        QVERIFY(estiloDe(Papel::Fuerte).negrita);
        QVERIFY(estiloDe(Papel::Tipo).cursiva);
        QVERIFY(!estiloDe(Papel::Clave).negrita && !estiloDe(Papel::Clave).cursiva);
    }

    // Whatever the text, the pieces give it back: broken strings, lone surrogates, CR LF...
    void segmentosDevuelvenElTexto()
    {
        const QStringList textos = {
            QStringLiteral("/* sin cerrar\n\"también\n'y esto"),
            QStringLiteral("a\r\nb // c\r\n\"d\"\r\n"),
            QStringLiteral("x") + QChar(0xD800) + QStringLiteral("\"y\"") + QChar(0xDC00) + QStringLiteral("if 1"),
            QStringLiteral("```\n`\n**\n[\n#\n<!--\n\"\"\"\n'''\n${\n@\n--"),
            QStringLiteral("ñandú → «código» 😀 select ✓ if"),
            QStringLiteral("\n\n\n"),
        };
        for (const QString& l : lenguajes)
            for (const QString& texto : textos) {
                const QList<Segmento> s = resaltar(texto, l);
                QCOMPARE(une(s), texto);
                // An empty piece would not alter the joined text, so the comparison above cannot
                // notice one.
                for (const Segmento& g : s)
                    QVERIFY2(!g.texto.isEmpty(), qPrintable(l));
            }
    }

    void vacioYLimite()
    {
        QVERIFY(resaltar(QString(), QStringLiteral("js")).isEmpty());
        // Without rules the result is one segment even for empty text, whereas a language with
        // rules gives an empty list.
        QCOMPARE(resaltar(QString(), QStringLiteral("texto")).size(), 1);

        // Builds a text of exactly the limit: the repeated line has 7 characters and spaces fill
        // the remainder. With a limit of 100 it would be 14 lines, 98 characters, and 2 spaces.
        QString justo = QStringLiteral("x = 1;\n").repeated(maxResaltarVisor / 7);
        justo += QString(maxResaltarVisor - justo.size(), u' ');
        QCOMPARE(justo.size(), maxResaltarVisor);
        QVERIFY(resaltar(justo, QStringLiteral("js")).size() > 1);
        // The limit is inclusive: one character more and the whole text comes back as a single
        // segment without a role.
        const QList<Segmento> largo = resaltar(justo + u'x', QStringLiteral("js"));
        QCOMPARE(largo.size(), 1);
        QVERIFY(!largo.first().papel);
    }

    // One string or template as long as a whole file still comes out as one piece.
    void literalesMuyLargos()
    {
        const QString cuerpo(150000, u'a');
        // The escaped backtick in the middle must not end the template, which is 300,004
        // characters long: two bodies of 150,000, two delimiters and the two-character escape.
        const QString plantilla = u'`' + cuerpo + QStringLiteral("\\`") + cuerpo + u'`';
        const QList<Segmento> s = resaltar(plantilla + QStringLiteral(" if"), QStringLiteral("js"));
        // The three pieces are the template, the space between and the keyword.
        QCOMPARE(s.size(), 3);
        QCOMPARE(s[0].texto, plantilla);
        QCOMPARE(s[0].papel, Papel::Cadena);
        QCOMPARE(s[2].papel, Papel::Clave);

        // With no closing backtick the scan has to give up on the long literal and go on after the
        // opening mark, still finding the keyword at the very end.
        const QString sinCerrar = u'`' + cuerpo + QStringLiteral(" if");
        QCOMPARE(pinta(resaltar(sinCerrar, QStringLiteral("js"))), u'`' + cuerpo + QStringLiteral(" k{if}"));
    }

    void porLineasCortaYConservaElColor()
    {
        // Three line breaks give four lines, the last one empty. The comment is cut at each break
        // and every part keeps its role, so a line can be drawn without looking at the ones before
        // it.
        const QList<LineaCodigo> l = porLineas(resaltar(QStringLiteral("x /* a\nb\nc */ y\n"), QStringLiteral("js")));
        QCOMPARE(l.size(), 4);
        QCOMPARE(pinta(l[0]), QStringLiteral("x c{/* a}"));
        QCOMPARE(pinta(l[1]), QStringLiteral("c{b}"));
        QCOMPARE(pinta(l[2]), QStringLiteral("c{c */} y"));
        QVERIFY(l[3].isEmpty());

        // Even no segments at all make one empty line, which is why an empty viewer counts one
        // line.
        QCOMPARE(porLineas({}).size(), 1);
        QCOMPARE(porLineas(resaltar(QStringLiteral("\n\n"), QStringLiteral("texto"))).size(), 3);
    }

    void visorCuentaLineasYAncho()
    {
        VisorCodigo vacio(QString(), QStringLiteral("js"));
        QCOMPARE(vacio.numeroLineas(), 1);
        // The gutter takes 8 pixels for each digit of the line count plus 26 fixed: 34 here, and
        // 50 for the hundred lines further down.
        QCOMPARE(vacio.anchoMargen(), 1 * 8 + 26);

        VisorCodigo final(QStringLiteral("a\nb\n"), QStringLiteral("js"));
        QCOMPARE(final.numeroLineas(), 3);

        const QString cien = QStringLiteral("x\n").repeated(99) + u'x';
        VisorCodigo visor(cien, QStringLiteral("texto"));
        QCOMPARE(visor.numeroLineas(), 100);
        QCOMPARE(visor.anchoMargen(), 3 * 8 + 26);

        // Averaging over ten letters gives the advance of one character in the fixed-width font
        // without rounding to whole pixels.
        const double caracter = QFontMetricsF(EstiloCodigo::fuente()).horizontalAdvance(QStringLiteral("MMMMMMMMMM")) / 10;
        VisorCodigo tabuladores(QStringLiteral("ab\n\tabc\n"), QStringLiteral("texto"));
        // The longest line is the second: the tab counts as 4 columns and "abc" adds 3, hence 7,
        // plus 24 pixels of fixed room.
        QCOMPARE(tabuladores.anchoContenido(), 7 * caracter + 24);
        VisorCodigo enorme(QString(100000, u'x'), QStringLiteral("texto"));
        // The content width is capped, so one enormous line cannot stretch the scroll range
        // without bound.
        QCOMPARE(enorme.anchoContenido(), 60000.0);
    }

    void visorFondos()
    {
        VisorCodigo visor(QStringLiteral("uno\ndos\ntres\ncuatro\n"), QStringLiteral("texto"));
        visor.resize(400, 200);
        // Rows count from zero, and row 2 is both marked and current to show which background
        // wins.
        visor.ponerMarcadas({1, 2});
        visor.ponerActual(2);
        visor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&visor));
        QWidget* vp = visor.viewport();
        // Samples 3 pixels from the right edge, past the end of these short texts, so only the
        // row's background is read.
        const auto centro = [&](int i) { return QPoint(vp->width() - 3, int(visor.rectFila(i).center().y())); };
        QCOMPARE(colorEn(vp, centro(0)), EstiloCodigo::fondo());
        QCOMPARE(colorEn(vp, centro(1)), EstiloCodigo::fondoMarcada());
        QCOMPARE(colorEn(vp, centro(2)), EstiloCodigo::fondoActual());
        visor.ponerActual(std::nullopt);
        // Taking the current row away uncovers the mark beneath it; the two states are kept apart.
        QCOMPARE(colorEn(vp, centro(2)), EstiloCodigo::fondoMarcada());
        QCOMPARE(colorEn(vp, QPoint(vp->width() - 3, 2)), EstiloCodigo::fondo());
    }

    void visorSeleccionCopiaSoloCodigo()
    {
        VisorCodigo visor(QStringLiteral("primera\r\nsegunda\ntercera"), QStringLiteral("js"));
        visor.resize(500, 300);
        visor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&visor));
        QWidget* vp = visor.viewport();
        // From the gutter of the first row to far right of the second: numbers never come along.
        enviarRaton(vp, QEvent::MouseButtonPress, QPointF(2, visor.rectFila(0).center().y()), Qt::LeftButton);
        enviarRaton(vp, QEvent::MouseMove, QPointF(480, visor.rectFila(1).center().y()), Qt::LeftButton);
        enviarRaton(vp, QEvent::MouseButtonRelease, QPointF(480, visor.rectFila(1).center().y()), Qt::NoButton);
        // The drag ends far beyond the second line, so the selection stops at that line's end,
        // without its break, while the break between the lines keeps its original CR LF.
        QCOMPARE(visor.seleccion(), QStringLiteral("primera\r\nsegunda"));
        QTest::keyClick(&visor, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("primera\r\nsegunda"));

        QTest::keyClick(&visor, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(visor.seleccion(), visor.texto());

        visor.ponerTexto(QStringLiteral("otro"), QStringLiteral("js"));
        // Old selection positions would make no sense in a new text, so replacing the text drops
        // them.
        QCOMPARE(visor.seleccion(), QString());
    }

    void visorMuestraLinea()
    {
        VisorCodigo visor(QStringLiteral("linea\n").repeated(2000), QStringLiteral("texto"));
        visor.resize(400, 300);
        visor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&visor));
        visor.mostrarLinea(1500);
        const QRectF r = visor.rectFila(1500);
        // rectFila answers in viewport coordinates, after scrolling, so lying between 0 and the
        // viewport height means the whole row is visible.
        QVERIFY(r.top() >= 0 && r.bottom() <= visor.viewport()->height());
        const int antes = visor.verticalScrollBar()->value();
        visor.mostrarLinea(1501); // already in sight: nothing moves
        QCOMPARE(visor.verticalScrollBar()->value(), antes);
        // The 2,000 breaks make 2,001 rows, the last one empty; with 16 pixels of padding they
        // form the content height, and the scroll range is what does not fit in the viewport.
        QCOMPARE(visor.verticalScrollBar()->maximum(),
                 int(std::ceil(16 + 2001 * EstiloCodigo::altoFila)) - visor.viewport()->height());
    }

    void editorPosicion()
    {
        ControladorCodigo e(QStringLiteral("ab\ncd"), QStringLiteral("js"));
        QCOMPARE(e.posicion(), (PosicionCodigo{1, 1}));
        QTest::mouseClick(e.viewport(), Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(e.textCursor().position(), 0);
        QCOMPARE(e.posicion(), (PosicionCodigo{1, 1}));
        QTextCursor c = e.textCursor();
        c.setPosition(3);
        e.setTextCursor(c);
        QCOMPARE(e.posicion(), (PosicionCodigo{2, 1}));
        c.setPosition(5);
        e.setTextCursor(c);
        QCOMPARE(e.posicion(), (PosicionCodigo{2, 3}));
    }

    void editorInsertar()
    {
        ControladorCodigo e(QStringLiteral("hola mundo"), QStringLiteral("js"));
        QSignalSpy avisos(&e, &ControladorCodigo::cambiado);
        e.insertar(QStringLiteral(";"));
        QCOMPARE(e.texto(), QStringLiteral("hola mundo;")); // never used: at the end
        QCOMPARE(avisos.size(), 1);

        QTextCursor c = e.textCursor();
        c.setPosition(5);
        // Offsets 5 to 10 select "mundo". Inserting replaces it and leaves the cursor after the
        // brace, at 6.
        c.setPosition(10, QTextCursor::KeepAnchor);
        e.setTextCursor(c);
        avisos.clear();
        e.insertar(QStringLiteral("{"));
        QCOMPARE(e.texto(), QStringLiteral("hola {;"));
        QCOMPARE(e.textCursor().position(), 6);
        QVERIFY(!e.textCursor().hasSelection());
        QCOMPARE(avisos.size(), 1);
        // Removing the selection and inserting the brace must form one undo step; as two, a single
        // undo would not bring the word back.
        e.undo();
        QCOMPARE(e.texto(), QStringLiteral("hola mundo;"));
    }

    void editorGuardaLosCaracteres()
    {
        // QTextDocument's plain text turns a non-breaking space into an ordinary one and knows
        // only LF, so the editor has to restore both for a file to come back unchanged.
        const QString nbsp = QStringLiteral("a\u00A0b\r\nc\r\n");
        ControladorCodigo e(nbsp, QStringLiteral("texto"));
        QCOMPARE(e.texto(), nbsp);
        e.insertar(QStringLiteral("d\n"));
        // Inserted text takes on the line ending of the document: the LF given here comes out as
        // CR LF.
        QCOMPARE(e.texto(), nbsp + QStringLiteral("d\r\n"));
        ControladorCodigo lf(QStringLiteral("a\nb"), QStringLiteral("texto"));
        QCOMPARE(lf.texto(), QStringLiteral("a\nb"));
    }

    // Colours live in the block layouts: no undo step, no modified mark, and a comment opened on
    // the first line colours the lines below until undone.
    void editorColoreaSinTocarElHistorial()
    {
        const QString original = QStringLiteral("x = 1\nreturn y\n*/ if");
        ControladorCodigo e(original, QStringLiteral("js"));
        QVERIFY(e.coloreado());
        QCOMPARE(e.document()->availableUndoSteps(), 0);
        QVERIFY(!e.document()->isModified());
        QCOMPARE(colorEnBloque(e, 0, 4), estiloDe(Papel::Numero).color);
        QCOMPARE(colorEnBloque(e, 1, 0), estiloDe(Papel::Clave).color);

        // The click puts the cursor at the start and marks the editor as used; without it the
        // insertion would go to the end of the text.
        QTest::mouseClick(e.viewport(), Qt::LeftButton, {}, QPoint(1, 1));
        e.insertar(QStringLiteral("/*"));
        QCOMPARE(e.document()->availableUndoSteps(), 1);
        QCOMPARE(colorEnBloque(e, 1, 0), estiloDe(Papel::Comentario).color);
        QCOMPARE(colorEnBloque(e, 2, 0), estiloDe(Papel::Comentario).color);
        QCOMPARE(colorEnBloque(e, 2, 3), estiloDe(Papel::Clave).color);
        e.undo();
        QCOMPARE(e.texto(), original);
        QCOMPARE(colorEnBloque(e, 1, 0), estiloDe(Papel::Clave).color);
        QCOMPARE(colorEnBloque(e, 2, 0), std::nullopt);
        QVERIFY(!e.document()->isUndoAvailable());

        // Typed keys recolour too.
        QTextCursor c = e.textCursor();
        // Offset 6 is the start of "return": five characters in the first line and its break.
        c.setPosition(6);
        e.setTextCursor(c);
        QTest::keyClicks(&e, QStringLiteral("//"));
        QCOMPARE(colorEnBloque(e, 1, 2), estiloDe(Papel::Comentario).color);
        QCOMPARE(colorEnBloque(e, 0, 4), estiloDe(Papel::Numero).color);
    }

    void editorLimiteDeColoreado()
    {
        // Each repeated line has 12 characters and spaces fill the rest, so the text is exactly at
        // the limit, which still gets colour.
        QString justo = QStringLiteral("if (a) b();\n").repeated(maxResaltarEditor / 12);
        justo += QString(maxResaltarEditor - justo.size(), u' ');
        ControladorCodigo e(justo, QStringLiteral("js"));
        QVERIFY(e.coloreado());
        QVERIFY(formatosDeBloque(e, 0) > 0);
        e.insertar(QStringLiteral("x"));
        QVERIFY(!e.coloreado());
        // Going over the limit has to remove the colours already laid, since nothing would keep
        // them up to date; undoing brings the text back under it and colours it again.
        QCOMPARE(formatosDeBloque(e, 0), 0);
        e.undo();
        QVERIFY(e.coloreado());
        QVERIFY(formatosDeBloque(e, 0) > 0);
    }

    void teclas()
    {
        ControladorCodigo e(QStringLiteral("x"), QStringLiteral("js"));
        // The second argument is what the tab key inserts, here four spaces instead of a tab
        // character.
        TeclasCodigo teclas(&e, QStringLiteral("    "));
        const auto botones = teclas.findChildren<QToolButton*>();
        QCOMPARE(botones.size(), 30);
        QCOMPARE(botones.first()->objectName(), QStringLiteral("tecla-⇥"));
        QCOMPARE(botones.last()->objectName(), QStringLiteral("tecla-,"));
        for (const char* nombre : {"tecla-{", "tecla-&", "tecla-\\", "tecla-⇥"})
            teclas.findChild<QToolButton*>(QString::fromUtf8(nombre))->click();
        // The editor was never clicked, so the first key writes at the end of the text and the
        // others follow in the order pressed.
        QCOMPARE(e.texto(), QStringLiteral("x{&\\    "));
        // A button that took the focus would pull it away from the editor in the middle of typing.
        for (QToolButton* b : botones)
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }
};

QTEST_MAIN(PruebaCodigo)
#include "prueba_codigo.moc"
