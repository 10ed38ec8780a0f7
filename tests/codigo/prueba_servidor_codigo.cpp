/*
 * Checks the requests and the small text helpers of the code workspace without opening a page.
 * casos() gives the base class a table in which each row pairs a call with the request it must
 * produce, the reply it gets and the value it must return. The private slots feed the pure
 * functions directly: query building, sizes, path rules, copy names, polling pauses and colours.
 * The only state they change is the current language, which the size test sets for each row and
 * puts back.
 */
#include <QtTest>

#include "idioma.h"
#include "pantallas/codigo/codigo_mas.h"
#include "pantallas/codigo/servidor.h"
#include "pantallas/codigo/tipos_archivo.h"
#include "preferencias.h"
#include "tabla_llamadas.h"

using ParesConsulta = QList<QPair<QString, std::optional<QString>>>;

namespace {

// The record sits under `cambio`, next to `ok`. Rows that use this reply expect only the inner
// record back, so they also prove that the call unwraps it.
Json respuestaCambioServidor()
{
    Json c = Json::object();
    c["id"] = 17;
    c["estado"] = "pendiente";
    Json r = Json::object();
    r["ok"] = true;
    r["cambio"] = c;
    return r;
}

// Keys are added as op, ruta, destino, and the expected body lists them in that same order. A Json
// type that sorted its keys would write destino first and fail that row.
Json cuerpoOperacionServidor()
{
    Json b = Json::object();
    b["op"] = "renombrar";
    b["ruta"] = "docs/a.txt";
    b["destino"] = "docs/b c.txt";
    return b;
}

} // namespace

// Every server call of the code workspace: method, path, query and body bytes.
class PruebaServidorCodigo : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override
    {
        // Each row reads: name, then method, path with its query, body, reply served, expected
        // result and the call itself. Bodies are compared as text, so key order and spacing count;
        // the GET rows expect an empty one.
        const Json cambio = respuestaCambioServidor();
        const Json soloCambio = cambio["cambio"];
        // Unlike a change, this reply must come back whole, `ok` included, so its rows use it both
        // as reply and as result.
        Json propuesta = Json::object();
        propuesta["ok"] = true;
        propuesta["propuesta"] = "b";
        return {
            {"leer un cambio", {"GET", "/proyectos/31/codigo/cambios/17", "", cambio, soloCambio,
                                [](Api& a) { return codigo::leerCambio(a, 31, QStringLiteral("17")); }}},
            // A reply without a record reads as an empty one.
            {"leer un cambio sin registro", {"GET", "/proyectos/31/codigo/cambios/17", "", Json{{"ok", true}}, Json::object(),
                                             [](Api& a) { return codigo::leerCambio(a, 31, QStringLiteral("17")); }}},
            {"operación, claves en orden",
             {"POST", "/proyectos/31/codigo/5/operacion",
              R"({"op":"renombrar","ruta":"docs/a.txt","destino":"docs/b c.txt"})", cambio, soloCambio,
              [](Api& a) { return codigo::operacion(a, 31, QStringLiteral("5"), cuerpoOperacionServidor()); }}},
            // A piece id with signs of its own stays one segment of the path.
            {"pieza con signos", {"POST", "/proyectos/31/codigo/a%2F..%3Fb/git", R"({"op":"limpiar"})", cambio, soloCambio,
                                  [](Api& a) {
                                      // The "/" becomes %2F and the "?" becomes %3F, while the
                                      // dots stay as they are. Left raw, the id would add a
                                      // segment to the path and start a query in the middle of it.
                                      return codigo::accionGit(a, 31, QStringLiteral("a/..?b"), Json{{"op", "limpiar"}});
                                  }}},
            {"archivo, ruta de formulario",
             {"GET", "/proyectos/31/codigo/5/archivo?ruta=docs%2Fmi+nota%261.txt", "", Json{{"tipo", "texto"}},
              Json{{"tipo", "texto"}},
              [](Api& a) { return codigo::archivo(a, 31, QStringLiteral("5"), QStringLiteral("docs/mi nota&1.txt")); }}},
            // The root folder is the empty path: no query at all.
            {"archivo en la raíz", {"GET", "/proyectos/31/codigo/5/archivo", "", Json{{"tipo", "texto"}}, Json{{"tipo", "texto"}},
                                    [](Api& a) { return codigo::archivo(a, 31, QStringLiteral("5"), QString()); }}},
            {"orsen con rama",
             {"POST", "/proyectos/31/codigo/5/orsen",
              R"({"ruta":"index.php","pedido":"cambia el pie","contenido":"<?php\n","rama":"main"})", propuesta, propuesta,
              [](Api& a) {
                  // The content here has a real line break. In the expected raw string the same
                  // place holds a backslash and an n, which is how JSON writes it.
                  return codigo::orsen(a, 31, QStringLiteral("5"),
                                       {QStringLiteral("index.php"), QStringLiteral("cambia el pie"),
                                        QStringLiteral("<?php\n"), QStringLiteral("main")});
              }}},
            {"listado en una rama",
             {"GET", "/proyectos/31/codigo/5/arbol?ruta=app%2FHttp&rama=dev", "", Json{{"entradas", Json::array()}},
              Json{{"entradas", Json::array()}},
              [](Api& a) { return codigo::arbol(a, 31, QStringLiteral("5"), QStringLiteral("app/Http"), QStringLiteral("dev")); }}},
            {"ramas", {"GET", "/proyectos/31/codigo/5/ramas", "", Json{{"rama", "main"}}, Json{{"rama", "main"}},
                       [](Api& a) { return codigo::ramas(a, 31, QStringLiteral("5")); }}},
            {"zip", {"POST", "/proyectos/31/codigo/5/exportar", "{}", Json{{"ok", true}}, Json{{"ok", true}},
                     [](Api& a) { return codigo::exportar(a, 31, QStringLiteral("5")); }}},
            {"buscar archivos", {"GET", "/proyectos/31/codigo/5/buscar?q=mi+carta", "", Json{{"ok", true}}, Json{{"ok", true}},
                                 [](Api& a) { return codigo::buscarArchivos(a, 31, QStringLiteral("5"), QStringLiteral("mi carta"), std::nullopt); }}},
            // The text goes untrimmed; the flags only when on.
            {"buscar texto con opciones",
             {"GET", "/proyectos/31/codigo/5/buscar-texto?q=+%28a%7Cb%29+&mayus=1&regex=1&rama=dev", "", Json{{"ok", true}},
              Json{{"ok", true}},
              [](Api& a) {
                  // The blanks at both ends arrive as "+", and "(", "|" and ")" as %28, %7C and
                  // %29. The two flags are mayus and then regex, each sent as 1.
                  return codigo::buscarTexto(a, 31, QStringLiteral("5"), {QStringLiteral(" (a|b) "), true, true, QStringLiteral("dev")});
              }}},
            {"buscar texto sin opciones", {"GET", "/proyectos/31/codigo/5/buscar-texto?q=hola", "", Json{{"ok", true}}, Json{{"ok", true}},
                                           [](Api& a) {
                                               // With both flags off and no branch, `q` is the only
                                               // parameter left.
                                               return codigo::buscarTexto(a, 31, QStringLiteral("5"), {QStringLiteral("hola"), false, false, std::nullopt});
                                           }}},
            {"sustituir",
             {"POST", "/proyectos/31/codigo/5/sustituir", R"({"q":"a","por":"","mayus":false,"regex":true,"rutas":["x.php","a b.css"]})",
              Json{{"ok", true}}, Json{{"ok", true}},
              [](Api& a) {
                  // In a body the flags are written even when false, unlike in the search query.
                  // The null replacement goes as an empty string, which means the match is
                  // deleted, and the missing branch leaves no key at all.
                  return codigo::sustituir(a, 31, QStringLiteral("5"), {QStringLiteral("a"), false, true, std::nullopt}, QString(),
                                           {QStringLiteral("x.php"), QStringLiteral("a b.css")});
              }}},
            {"papelera", {"GET", "/proyectos/31/codigo/5/papelera", "", Json{{"papelera", Json::array()}},
                          Json{{"papelera", Json::array()}}, [](Api& a) { return codigo::papelera(a, 31, QStringLiteral("5")); }}},
            {"recuperar", {"POST", "/proyectos/31/codigo/cambios/88/recuperar", "{}", cambio, soloCambio,
                           [](Api& a) { return codigo::recuperarBorrado(a, 31, QStringLiteral("88")); }}},
            {"orsen sin rama",
             {"POST", "/proyectos/31/codigo/5/orsen", R"({"ruta":"a.css","pedido":"más aire","contenido":""})", propuesta,
              propuesta,
              [](Api& a) {
                  // A missing branch drops its key, but empty content is still sent as "", so the
                  // two kinds of nothing are not treated alike.
                  return codigo::orsen(a, 31, QStringLiteral("5"),
                                       {QStringLiteral("a.css"), QStringLiteral("más aire"), QString(), std::nullopt});
              }}},
        };
    }

private Q_SLOTS:
    void consulta_data()
    {
        QTest::addColumn<ParesConsulta>("pares");
        QTest::addColumn<QString>("esperada");
        using Pares = ParesConsulta;
        // A null string and an absent value are both dropped. With no pair left there is not even
        // a "?", which is how the root folder gets a bare path.
        QTest::newRow("vacía") << Pares{{"ruta", QString()}, {"rama", std::nullopt}} << QString();
        QTest::newRow("blanco y barra") << Pares{{"ruta", QStringLiteral("a b/c.txt")}}
                                        << QStringLiteral("?ruta=a+b%2Fc.txt");
        // The empty `rama` vanishes from the middle without leaving a stray "&", the other pairs
        // keep their order, and "~" is not escaped.
        QTest::newRow("en orden, vacías fuera")
            << Pares{{"ruta", QStringLiteral("x")}, {"rama", QString()}, {"ref", QStringLiteral("abc~1")}, {"ver", QStringLiteral("1")}}
            << QStringLiteral("?ruta=x&ref=abc~1&ver=1");
        // Since "+" stands for a blank, a real plus has to go as %2B. The "ñ" takes two UTF-8
        // bytes, hence %C3%B1.
        QTest::newRow("signos y acentos") << Pares{{"ruta", QStringLiteral("año+1&b=c")}}
                                          << QStringLiteral("?ruta=a%C3%B1o%2B1%26b%3Dc");
    }
    void consulta()
    {
        QFETCH(ParesConsulta, pares);
        QFETCH(QString, esperada);
        QCOMPARE(codigo::_q(pares), esperada);
    }

    void tamanos_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<std::optional<double>>("bytes");
        QTest::addColumn<QString>("texto");
        // An unknown size gives an empty text, not "0 B".
        QTest::newRow("nada") << "es" << std::optional<double>() << QString();
        // 1023 is the last value written in bytes; the 1024 row below already reads "1,0 KB".
        QTest::newRow("bytes") << "es" << std::optional<double>(1023) << QStringLiteral("1023 B");
        // 1536 / 1024 = 1.5, always with one decimal, and the decimal sign follows the language.
        QTest::newRow("KB es") << "es" << std::optional<double>(1536) << QStringLiteral("1,5 KB");
        QTest::newRow("KB en") << "en" << std::optional<double>(1536) << QStringLiteral("1.5 KB");
        QTest::newRow("1 KB justo") << "es" << std::optional<double>(1024) << QStringLiteral("1,0 KB");
        // 1048576 is 1024 × 1024, the first value written in MB. The rows with 1536 times that
        // stay in MB, so no larger unit takes over at 1024 MB.
        QTest::newRow("MB es") << "es" << std::optional<double>(1048576) << QStringLiteral("1,0 MB");
        // No thousands separator, even in English.
        QTest::newRow("MB grande en") << "en" << std::optional<double>(1536.0 * 1048576) << QStringLiteral("1536.0 MB");
        QTest::newRow("MB grande ca") << "ca" << std::optional<double>(1536.0 * 1048576) << QStringLiteral("1536,0 MB");
    }
    void tamanos()
    {
        QFETCH(QString, idioma);
        QFETCH(std::optional<double>, bytes);
        QFETCH(QString, texto);
        Idioma::poner(idioma);
        const QString escrito = tamanoTexto(bytes);
        // The language is shared by the whole program, so it is put back before comparing.
        // QCOMPARE leaves the function when it fails, and a restore placed after it would be
        // skipped.
        Idioma::poner(QStringLiteral("es"));
        QCOMPARE(escrito, texto);
    }

    void rutas_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<bool>("valida");
        // "." and ".." are refused only as whole segments: "a/../b" and "x/." fail, while "a..b"
        // and "a/.b" in the other list pass. An empty segment in the middle fails as well, and so
        // does a lone "/", though "/x" and "css/" are accepted. Control characters are refused up
        // to 0x1f; 0x7f is let through.
        for (const char* mala : {"", "a/../b", "./x", "..", "a:b", "a\\b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "x/.", "a//b.php", "/",
                                 "a\nb.php", "a\tb", "a\x1f"})
            QTest::newRow(mala) << QString::fromUtf8(mala) << false;
        // Built from QString pieces because a C string ends at its first NUL: in the list above
        // this path would shrink to "a.php", which says nothing about the rule.
        QTest::newRow("NUL") << QStringLiteral("a.php") + QChar(0) + QStringLiteral(".txt") << false;
        // A leading or trailing "/" is dropped by the callers, not refused here.
        for (const char* buena : {"a..b", ".env", "css/nuevo.css", "a/.b", "/x", "css/", "a b.php", "año\x7f.txt"})
            QTest::newRow(buena) << QString::fromUtf8(buena) << true;
    }
    void rutas()
    {
        QFETCH(QString, ruta);
        QFETCH(bool, valida);
        QCOMPARE(nombreValido(ruta), valida);
    }

    // The added name loses its outer blanks and then its slashes, so "  /x/ " becomes "x", and an
    // empty folder puts no "/" in front. In the other direction, a file at the root has the empty
    // path as its folder.
    void unirYCarpeta()
    {
        QCOMPARE(unirRuta(QString(), QStringLiteral("  /x/ ")), QStringLiteral("x"));
        QCOMPARE(unirRuta(QStringLiteral("a/b"), QStringLiteral("c")), QStringLiteral("a/b/c"));
        QCOMPARE(carpetaDe(QStringLiteral("x")), QString());
        QCOMPARE(carpetaDe(QStringLiteral("a/b/c.txt")), QStringLiteral("a/b"));
    }

    // The folder is dropped and the suffix goes before the last dot, so "app.min.js" keeps ".min"
    // in the name. The dot that opens ".env" does not start an extension; there the suffix goes at
    // the end.
    void nombresDeCopia_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("copia");
        QTest::newRow("extensión") << "docs/index.php" << "index-copia.php";
        QTest::newRow("dos puntos") << "app.min.js" << "app.min-copia.js";
        QTest::newRow("oculto") << ".env" << ".env-copia";
        QTest::newRow("sin extensión") << "Makefile" << "Makefile-copia";
    }
    void nombresDeCopia()
    {
        QFETCH(QString, ruta);
        QFETCH(QString, copia);
        QCOMPARE(nombreCopia(ruta), copia);
    }

    // Each pause is the previous one times 1.3, rounded to the nearest whole number and capped at
    // 3000. For example 1713 × 1.3 = 2226.9 gives 2227, where cutting the decimals would give
    // 2226, and 2895 × 1.3 = 3763.5 is held at 3000.
    void pausas()
    {
        QList<int> vistas;
        // The loop stops by the number of values collected, not by reaching the cap, so it ends
        // even if the pauses never settle. The last two values show that the cap holds once
        // reached.
        for (int p = 600; vistas.size() < 9; p = codigo::siguientePausa(p))
            vistas << p;
        QCOMPARE(vistas, (QList<int>{600, 780, 1014, 1318, 1713, 2227, 2895, 3000, 3000}));
    }

    // The colour goes by the end of the name: "styles.min.css" is not confused by its inner dot,
    // and capitals in "Composer.LOCK" do not send it to the plain colour. A name with no extension
    // and a .yaml file share that plain colour. Values are written as AARRGGBB, and QColor
    // compares the alpha too, so the leading FF matters.
    void colores()
    {
        QCOMPARE(colorArchivo(QStringLiteral("app.blade.php")), QColor::fromRgba(0xFF8892BF));
        QCOMPARE(colorArchivo(QStringLiteral("Composer.LOCK")), QColor::fromRgba(0xFFA6E22E));
        QCOMPARE(colorArchivo(QStringLiteral("styles.min.css")), QColor::fromRgba(0xFF66D9EF));
        QCOMPARE(colorArchivo(QStringLiteral("main.py")), QColor::fromRgba(0xFF3572A5));
        QCOMPARE(colorArchivo(QStringLiteral("Makefile")), QColor::fromRgba(0xFF75715E));
        QCOMPARE(colorArchivo(QStringLiteral("a.yaml")), QColor::fromRgba(0xFF75715E));
    }
};

QTEST_MAIN(PruebaServidorCodigo)
#include "prueba_servidor_codigo.moc"
