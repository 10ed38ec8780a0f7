// Draws screens of the demonstration to PNG files, each with a listing of what it shows (texts,
// fonts, colours, places) and of what can be tapped, to read a screen against what it should show.
// Not a test.
//
//   capturas <carpeta> <cliente|jefe> [opciones] [pasos…]
//     --oscuro             the dark theme
//     --tam 1366x768       the window's size (a tall one shows a long page whole)
//     --letra 1.45         the text size factor from the start
//     --pagina Nombre      opens this registered page (default: the shell, as after signing in), or one
//                          of the screens no page name opens: Arranque (the start page that decides
//                          between log-in and shell), CompartirPagina (what another program shared:
//                          --args '{"texto":"…","archivos":["foto.heic","presupuesto.pdf"]}') and
//                          FranjaCola (the outbox strip, drawn alone: the demonstration's shell shows
//                          its own strip in that place)
//     --args '{"id":12}'   what that page opens with
//     --responde RUTA JSON the data set answers RUTA with JSON for this run ("POST /ruta" for a write,
//                          which the sets otherwise refuse; JSON null: RUTA has no answer at all)
//   Steps, in order; after the page opens and after each step it waits until nothing loads and
//   writes N.png (the window with its dialogs and sheets drawn over it), N-dK.png (each dialog or
//   sheet alone) and N.txt:
//     toca:TEXTO           taps the first target whose listed name contains TEXTO (tabs included)
//     escribe:NOMBRE=TEXTO puts TEXTO in the shown field whose object name is NOMBRE, as typed
//     intro:NOMBRE         presses Enter in that field (a search that runs on Enter)
//     baja:N               scrolls the top page's first scroll area down by N pixels
//     cierra               closes the dialogs and sheets shown
//     atras                closes the top page
//     oscuro / claro       switches the app's theme with the pages open
//     tam:AxB              resizes the window (tam:420x900 is the narrowest layout)
//     letra:F              sets the text size factor (letra:1.45), as the settings' slider does
//     despliega:TEXTO      opens the list of the first shown drop-down whose name, shown choice or
//                          entries contain TEXTO (despliega: alone, the first one); the list is drawn
//                          over the window and listed with its entries and their places
//     elige:TEXTO          chooses, as a person does, the first shown option whose words contain TEXTO:
//                          an entry of a drop-down, a segment of a row of joined buttons, a chip
//     recarga              makes every open screen reload, as coming back after a while does
//     aparca:TITULO        parks a write made without connection in the outbox, waiting to go out
//     aparca-fallido:TITULO=MOTIVO  the same, already refused by the server for MOTIVO
//     bloquea              lays the app lock over the window, as the lock preference does
//     version:JSON         shows the new-version dialog for that app information ({"windows":{…}})
//     dibuja:X,Y;X,Y…      draws one stroke with the mouse over the first shown drawing surface
//                          (its own coordinates; one point is a tap)
#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextStream>
#include <QVBoxLayout>
#include <cstdio>

#include "api.h"
#include "cola.h"
#include "elecciones.h"
#include "demo/demo.h"
#include "entorno.h"
#include "esperar.h"
#include "esperas_prueba.h"
#include "idioma.h"
#include "paginas.h"
#include "pantalla_prueba.h"
#include "pantallas/acceso/arranque.h"
#include "pantallas/acceso/bloqueo.h"
#include "pantallas/armazon/cola.h"
#include "pantallas/armazon/compartir.h"
#include "pantallas/peticion/marcar.h"
#include "paseo.h"
#include "raiz.h"
#include "tema.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"
#include "widgets/pagina.h"

namespace {

QString color(const QColor& c) { return c.name(c.alpha() < 255 ? QColor::HexArgb : QColor::HexRgb); }

QString una(QString s)
{
    s.replace(QLatin1Char('\n'), QStringLiteral("⏎"));
    return s.size() > 160 ? s.left(157) + QStringLiteral("…") : s;
}

// One line per shown widget that says something or can be used; containers only by their name.
void listar(QTextStream& o, const QWidget* w, const QWidget* ventana, int nivel)
{
    if (!w->isVisible())
        return;
    QString texto;
    if (const auto* l = qobject_cast<const QLabel*>(w))
        texto = l->text();
    else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        texto = b->text();
    else if (const auto* e = qobject_cast<const QLineEdit*>(w))
        texto = e->text() + (e->placeholderText().isEmpty() ? QString() : QStringLiteral(" ‹%1›").arg(e->placeholderText()));
    else if (const auto* e = qobject_cast<const QPlainTextEdit*>(w))
        texto = e->toPlainText() + (e->placeholderText().isEmpty() ? QString() : QStringLiteral(" ‹%1›").arg(e->placeholderText()));
    else if (const auto* e = qobject_cast<const QTextEdit*>(w))
        texto = e->toPlainText();
    const bool util = !texto.isEmpty() || qobject_cast<const QAbstractButton*>(w) || w->focusPolicy() != Qt::NoFocus;
    if (util || !w->objectName().isEmpty()) {
        const QRect r(w->mapTo(ventana, QPoint(0, 0)), w->size());
        const QFont f = w->font();
        QString linea = QString(nivel * 2, QLatin1Char(' ')) + QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty())
            linea += QLatin1Char('#') + w->objectName();
        linea += QStringLiteral(" [%1,%2 %3x%4]").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        if (util) {
            linea += QStringLiteral(" %1pt w%2").arg(f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize()).arg(f.weight());
            linea += QStringLiteral(" fg %1").arg(color(w->palette().color(w->foregroundRole())));
            if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
                linea += b->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
            if (!w->isEnabled())
                linea += QStringLiteral(" (desactivado)");
            if (!w->property("clase").toString().isEmpty())
                linea += QStringLiteral(" .%1").arg(w->property("clase").toString());
            if (!texto.isEmpty())
                linea += QStringLiteral(" «%1»").arg(una(texto));
            if (!w->toolTip().isEmpty())
                linea += QStringLiteral(" tip «%1»").arg(una(w->toolTip()));
        }
        o << linea << '\n';
        ++nivel;
    }
    for (const QObject* h : w->children())
        if (const auto* hw = qobject_cast<const QWidget*>(h); hw && !hw->isWindow())
            listar(o, hw, ventana, nivel);
}

QList<QWidget*> ventanas(Marco* marco)
{
    QList<QWidget*> r{marco};
    for (QWidget* v : QApplication::topLevelWidgets())
        if (v != marco && v->isVisible() && qobject_cast<QDialog*>(v))
            r << v;
    return r;
}

// The popups shown now (a drop-down's list, a date picker, a menu): drawn last, over everything.
QList<QWidget*> emergentes()
{
    QList<QWidget*> r;
    for (QWidget* v : QApplication::topLevelWidgets())
        if (v->isVisible() && v->windowType() == Qt::Popup)
            r << v;
    return r;
}

// The shown drop-downs of every window, the top one first.
QList<QComboBox*> desplegables(Marco* marco)
{
    QList<QComboBox*> r;
    const QList<QWidget*> vs = ventanas(marco);
    for (int i = int(vs.size()) - 1; i >= 0; --i)
        for (QComboBox* c : vs[i]->findChildren<QComboBox*>())
            if (c->isVisible())
                r << c;
    return r;
}

QString entradasDe(const QComboBox* c)
{
    QStringList t{c->objectName(), c->currentText()};
    for (int i = 0; i < c->count(); ++i)
        t << c->itemText(i);
    return t.join(QLatin1Char('\n'));
}

// The first option shown whose words contain `texto`, in the top window first, chosen.
bool elegir(PantallaPrueba& p, const QString& texto)
{
    const QList<QWidget*> vs = ventanas(p.marco());
    for (int i = int(vs.size()) - 1; i >= 0; --i)
        for (const pruebas::Selector& s : pruebas::selectoresEn(vs[i]))
            for (int k = 0; k < s.opciones(); ++k)
                if (s.elegible(k) && s.opcion(k).contains(texto, Qt::CaseInsensitive)) {
                    s.elegir(k);
                    return true;
                }
    return false;
}

QList<pruebas::ObjetivoPaseo> objetivos(PantallaPrueba& p)
{
    QList<pruebas::ObjetivoPaseo> r;
    const QList<QWidget*> vs = ventanas(p.marco());
    // What a dialog offers first: it sits over the page.
    for (int i = int(vs.size()) - 1; i >= 0; --i)
        r += pruebas::objetivosPaseo(i == 0 ? static_cast<QWidget*>(p.marco()) : vs[i], true);
    return r;
}

// A colour or size change still animating would be drawn half-way.
bool animando()
{
    for (QWidget* v : QApplication::topLevelWidgets())
        for (const QAbstractAnimation* a : v->findChildren<QAbstractAnimation*>())
            if (a->state() == QAbstractAnimation::Running && a->loopCount() == 1)
                return true;
    return false;
}

bool quieto(Api* api)
{
    const bool listo = darVueltas(3)
        && QTest::qWaitFor([api] { return (!api || api->enCurso() == 0) && !pruebas::algoCargandoPaseo(); }, pruebas::kEsperaMs)
        && darVueltas(3);
    (void)QTest::qWaitFor([] { return !animando(); }, 2000);
    return listo;
}

void capturar(PantallaPrueba& p, const QString& base, const QStringList& avisos)
{
    const QList<QWidget*> vs = ventanas(p.marco());
    QPixmap todo = p.marco()->grab();
    {
        QPainter pintor(&todo);
        for (int i = 1; i < vs.size(); ++i) {
            const QPixmap d = vs[i]->grab();
            d.save(QStringLiteral("%1-d%2.png").arg(base).arg(i));
            pintor.drawPixmap(vs[i]->geometry().topLeft() - p.marco()->geometry().topLeft(), d);
        }
        for (QWidget* e : emergentes())
            pintor.drawPixmap(e->geometry().topLeft() - p.marco()->geometry().topLeft(), e->grab());
    }
    todo.save(base + QStringLiteral(".png"));
    QFile f(base + QStringLiteral(".txt"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream o(&f);
    for (int i = 0; i < vs.size(); ++i) {
        const QRect g = vs[i]->geometry();
        o << (i == 0 ? QStringLiteral("== ventana") : QStringLiteral("== diálogo %1").arg(i))
          << QStringLiteral(" %1 [%2,%3 %4x%5]\n").arg(QString::fromLatin1(vs[i]->metaObject()->className()) + QLatin1Char('#') + vs[i]->objectName())
                 .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
        listar(o, vs[i], vs[i], 0);
    }
    for (QWidget* e : emergentes()) {
        const QRect g = e->geometry();
        o << QStringLiteral("== emergente %1 [%2,%3 %4x%5]\n").arg(QString::fromLatin1(e->metaObject()->className())).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
        // A drop-down's list: each entry with its place in the list's viewport, and whether its whole
        // height shows there.
        for (const QAbstractItemView* v : e->findChildren<QAbstractItemView*>()) {
            if (!v->isVisible() || !v->model())
                continue;
            const QRect vista = v->viewport()->rect();
            for (int f = 0; f < v->model()->rowCount(v->rootIndex()); ++f) {
                const QModelIndex i = v->model()->index(f, 0, v->rootIndex());
                const QRect r = v->visualRect(i);
                o << QStringLiteral("  fila %1 [%2,%3 %4x%5]%6 «%7»\n").arg(f).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                         .arg(r.top() >= vista.top() && r.bottom() <= vista.bottom() ? QString() : QStringLiteral(" (no se ve entera)"), una(i.data().toString()));
            }
        }
        listar(o, e, e, 1);
    }
    if (!avisos.isEmpty())
        o << "== avisos mostrados\n" << avisos.join(u'\n') << '\n';
    o << "== se puede tocar\n";
    for (const QString& n : pruebas::nombresPaseo(objetivos(p)))
        o << "  " << una(n) << '\n';
}

// The screens that no page name opens, made here as their callers make them.
Pagina* paginaPropia(const QString& nombre, Api* api, const Json& args)
{
    if (nombre == QLatin1String("Arranque"))
        return new Arranque(api);
    if (nombre == QLatin1String("CompartirPagina")) {
        Compartido c;
        c.texto = json::texto(args, "texto");
        for (const Json& n : json::lista(args, "archivos"))
            c.adjuntos << Adjunto{json::comoTexto(n), QByteArrayLiteral("x")};
        return new CompartirPagina(api, c);
    }
    if (nombre == QLatin1String("FranjaCola")) {
        auto* pagina = new Pagina(QStringLiteral("Por mandar"));
        pagina->setObjectName(QStringLiteral("FranjaColaSola"));
        auto* capas = new QVBoxLayout(pagina->contenido());
        capas->setContentsMargins(0, 0, 0, 0);
        capas->addWidget(new FranjaCola(api, pagina->contenido()));
        capas->addStretch(1);
        return pagina;
    }
    return nullptr;
}

// Parks a write as one made without connection does; `motivo` marks it refused for good.
bool aparcar(Api* api, const QString& titulo, const std::optional<QString>& motivo)
{
    if (!api)
        return false;
    Pendiente p;
    p.id = ColaSalida::clave();
    p.ruta = QStringLiteral("/peticiones/501/mensajes");
    p.datos = Json{{"texto", json::s(titulo)}};
    p.titulo = ColaSalida::cortarTitulo(titulo);
    p.creado = QDateTime::currentDateTime().addSecs(-300);
    p.error = motivo;
    p.dueno = api->cuentaCola();
    auto hecha = terminar(api->cola().anadir(std::move(p)));
    return !hecha.error;
}

// One stroke over the first shown drawing surface, with the mouse.
bool dibujar(const QList<QWidget*>& vs, const QString& puntos)
{
    DibujoDedo* lienzo = nullptr;
    for (QWidget* v : vs)
        for (DibujoDedo* d : v->findChildren<DibujoDedo*>())
            if (!lienzo && d->isVisible())
                lienzo = d;
    QList<QPoint> ps;
    for (const QString& par : puntos.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList xy = par.split(QLatin1Char(','));
        if (xy.size() == 2)
            ps << QPoint(xy[0].toInt(), xy[1].toInt());
    }
    if (!lienzo || ps.isEmpty())
        return false;
    QTest::mousePress(lienzo, Qt::LeftButton, {}, ps.first());
    for (int i = 1; i < ps.size(); ++i) {
        // Through the points between, as a hand moves: the surface keeps every position it hears.
        const QPoint a = ps[i - 1], b = ps[i];
        for (int k = 1; k <= 8; ++k)
            QTest::mouseMove(lienzo, a + (b - a) * k / 8);
    }
    QTest::mouseRelease(lienzo, Qt::LeftButton, {}, ps.last());
    return true;
}

int uso()
{
    std::fputs("capturas <carpeta> <cliente|jefe> [--oscuro] [--tam AxB] [--letra F] [--pagina Nombre [--args JSON]] [--responde RUTA JSON]… [pasos…]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return uso();
    const QString carpeta = args.takeFirst();
    const QString conjunto = args.takeFirst();
    bool oscuro = false;
    double letra = 1.0;
    QSize tam(1366, 768);
    QString pagina = QStringLiteral("Armazon");
    Json paginaArgs = Json::object();
    QList<QPair<std::string, Json>> respuestas;
    QStringList pasos;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--oscuro"))
            oscuro = true;
        else if (a == QLatin1String("--tam") && !args.isEmpty()) {
            const QStringList t = args.takeFirst().split(QLatin1Char('x'));
            if (t.size() == 2)
                tam = QSize(t[0].toInt(), t[1].toInt());
        } else if (a == QLatin1String("--letra") && !args.isEmpty())
            letra = args.takeFirst().toDouble();
        else if (a == QLatin1String("--pagina") && !args.isEmpty())
            pagina = args.takeFirst();
        else if (a == QLatin1String("--args") && !args.isEmpty())
            paginaArgs = json::leer(args.takeFirst().toUtf8());
        else if (a == QLatin1String("--responde") && args.size() >= 2) {
            const std::string ruta = json::s(args.takeFirst());
            respuestas.append({ruta, json::leer(args.takeFirst().toUtf8())});
        }
        else if (a.startsWith(QLatin1String("--")))
            return uso();
        else
            pasos << a;
    }
    QDir().mkpath(carpeta);
    (void)paginasDeLaApp();
    Idioma::poner(QStringLiteral("es"));
    aplicarTema(app, temaKorvela(oscuro), letra > 0 ? letra : 1.0);

    int resultado = 0;
    {
        PantallaPrueba p;
        p.marco()->resize(tam);
        demo::Ajuste ajuste = [respuestas](Json& d) {
            for (const auto& [ruta, valor] : respuestas) {
                if (valor.is_null())
                    d.erase(ruta);
                else
                    d[ruta] = valor;
            }
        };
        auto hecha = terminar(apiDemo(conjunto, p.api()->dispositivo(), respuestas.isEmpty() ? demo::Ajuste{} : ajuste));
        if (!hecha.valor) {
            std::fprintf(stderr, "No entra en la demostración «%s».\n", qPrintable(conjunto));
            return 1;
        }
        QPointer<Api> api = *hecha.valor;
        p.marco()->entorno()->poner(api, nullptr);
        p.marco()->show();
        const Json usuario = api->usuario.value_or(Json::object());
        Pagina* primera = paginaPropia(pagina, api, paginaArgs);
        if (!primera)
            primera = crearPagina(pagina, api, usuario, paginaArgs);
        if (!primera) {
            std::fprintf(stderr, "No hay página «%s».\n", qPrintable(pagina));
            return 1;
        }
        if (pagina == QLatin1String("Armazon") || pagina == QLatin1String("Arranque"))
            p.marco()->empezar(primera);
        else {
            p.marco()->empezar(new Pagina(QStringLiteral("Inicio")));
            p.navegador()->meter(primera);
        }
        (void)quieto(api);
        int n = 0;
        capturar(p, QStringLiteral("%1/%2").arg(carpeta).arg(n++, 2, 10, QLatin1Char('0')), p.avisos());
        for (const QString& paso : std::as_const(pasos)) {
            const int antes = int(p.avisos().size());
            const QString que = paso.section(QLatin1Char(':'), 0, 0);
            const QString dato = paso.section(QLatin1Char(':'), 1);
            if (que == QLatin1String("toca")) {
                bool hecho = false;
                for (const pruebas::ObjetivoPaseo& o : objetivos(p))
                    if (o.nombre.contains(dato, Qt::CaseInsensitive)) {
                        pruebas::tocarObjetivo(o, [&] { return !p.dialogos().isEmpty(); });
                        hecho = true;
                        break;
                    }
                if (!hecho) {
                    std::fprintf(stderr, "Nada que tocar con «%s».\n", qPrintable(dato));
                    resultado = 1;
                }
            } else if (que == QLatin1String("escribe")) {
                const QString nombre = dato.section(QLatin1Char('='), 0, 0);
                const QString texto = dato.section(QLatin1Char('='), 1);
                bool hecho = false;
                for (QWidget* v : ventanas(p.marco())) {
                    for (QLineEdit* e : v->findChildren<QLineEdit*>(nombre))
                        if (!hecho && e->isVisible()) {
                            e->setText(texto);
                            // As typed: pages that follow the person's edits (a search) hear of it.
                            Q_EMIT e->textEdited(texto);
                            hecho = true;
                        }
                    for (QPlainTextEdit* e : v->findChildren<QPlainTextEdit*>(nombre))
                        if (!hecho && e->isVisible()) {
                            e->setPlainText(texto);
                            hecho = true;
                        }
                }
                if (!hecho) {
                    std::fprintf(stderr, "No hay campo «%s».\n", qPrintable(nombre));
                    resultado = 1;
                }
            } else if (que == QLatin1String("intro")) {
                // Enter in a field: the searches that run on it.
                bool hecho = false;
                for (QWidget* v : ventanas(p.marco()))
                    for (QLineEdit* e : v->findChildren<QLineEdit*>(dato))
                        if (!hecho && e->isVisible()) {
                            emit e->returnPressed();
                            hecho = true;
                        }
                if (!hecho) {
                    std::fprintf(stderr, "No hay campo «%s».\n", qPrintable(dato));
                    resultado = 1;
                }
            } else if (que == QLatin1String("baja")) {
                if (Pagina* arriba = p.arriba())
                    for (QAbstractScrollArea* z : arriba->findChildren<QAbstractScrollArea*>())
                        if (z->isVisible() && z->verticalScrollBar()->maximum() > 0) {
                            z->verticalScrollBar()->setValue(z->verticalScrollBar()->value() + dato.toInt());
                            break;
                        }
            } else if (que == QLatin1String("cierra")) {
                p.cerrarDialogos();
            } else if (que == QLatin1String("atras")) {
                if (Pagina* arriba = p.arriba())
                    arriba->cerrar();
            } else if (que == QLatin1String("oscuro") || que == QLatin1String("claro")) {
                aplicarTema(app, temaKorvela(que == QLatin1String("oscuro")), escalaTexto());
            } else if (que == QLatin1String("tam")) {
                const QStringList t = dato.split(QLatin1Char('x'));
                if (t.size() == 2)
                    p.marco()->resize(t[0].toInt(), t[1].toInt());
            } else if (que == QLatin1String("letra") && dato.toDouble() > 0) {
                aplicarTema(app, temaActual(), dato.toDouble());
            } else if (que == QLatin1String("despliega")) {
                QComboBox* elegido = nullptr;
                for (QComboBox* c : desplegables(p.marco()))
                    if (!elegido && entradasDe(c).contains(dato, Qt::CaseInsensitive))
                        elegido = c;
                if (elegido)
                    elegido->showPopup();
                else {
                    std::fprintf(stderr, "Ningún desplegable con «%s».\n", qPrintable(dato));
                    resultado = 1;
                }
            } else if (que == QLatin1String("elige")) {
                if (!elegir(p, dato)) {
                    std::fprintf(stderr, "Ninguna opción con «%s».\n", qPrintable(dato));
                    resultado = 1;
                }
            } else if (que == QLatin1String("recarga")) {
                if (api)
                    api->refrescar();
            } else if (que == QLatin1String("aparca") || que == QLatin1String("aparca-fallido")) {
                const bool fallido = que == QLatin1String("aparca-fallido");
                const QString titulo = fallido ? dato.section(QLatin1Char('='), 0, 0) : dato;
                if (!aparcar(api, titulo, fallido ? std::optional<QString>(dato.section(QLatin1Char('='), 1)) : std::nullopt)) {
                    std::fprintf(stderr, "No se pudo aparcar «%s».\n", qPrintable(titulo));
                    resultado = 1;
                }
            } else if (que == QLatin1String("bloquea")) {
                QPointer<Bloqueo> bloqueo;
                bloqueo = Bloqueo::cubrir(p.marco(), api, [&bloqueo] { if (bloqueo) bloqueo->deleteLater(); }, [] {});
            } else if (que == QLatin1String("version")) {
                const std::optional<AvisoVersion> aviso = avisoVersion(json::leer(dato.toUtf8()), QString());
                if (aviso && api)
                    abrirAvisoVersion(*aviso, aviso->url.isEmpty() ? api->base() + QStringLiteral("/app") : aviso->url, p.marco());
                else {
                    std::fprintf(stderr, "Esa información no pide aviso de versión.\n");
                    resultado = 1;
                }
            } else if (que == QLatin1String("dibuja")) {
                if (!dibujar(ventanas(p.marco()), dato)) {
                    std::fprintf(stderr, "Nada donde dibujar «%s».\n", qPrintable(dato));
                    resultado = 1;
                }
            } else {
                std::fprintf(stderr, "Paso desconocido «%s».\n", qPrintable(paso));
                return uso();
            }
            (void)quieto(api);
            capturar(p, QStringLiteral("%1/%2").arg(carpeta).arg(n++, 2, 10, QLatin1Char('0')), p.avisos().mid(antes));
        }
        for (QWidget* e : emergentes())
            e->close();
        p.cerrarDialogos();
        (void)p.soltar();
    }
    return resultado;
}
