// The demonstration's pages draw the type, tints and colours their elements are given, in light, dark
// and light again: a bold title bold and no smaller than the line under it, an extra-bold total, a
// tinted card and a lightly tinted box in their fill, a tonal button in the tonal fill, a meaning
// colour that no text style covers, the named colours of bars and icons as named unless they would
// not stand out from the card, and a labelled button's icon in the colour of its label.
#include <QtTest>
#include <QAbstractButton>
#include <QLabel>

#include "api.h"
#include "demo_prueba.h"
#include "json.h"
#include "pixeles.h"
#include "porcion.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/pagina.h"

namespace {

// Chooses how a row is measured: a label's font, the palette's text colour, one pixel of the fill,
// a count of matching pixels in the whole widget, or a count for a button's icon. A new value
// needs its own case in rolesEnPaginas.
enum class Medida { Fuente, ColorTexto, Fondo, Pintado, ColorIcono };

// What a row expects in one mode, by its key.
QColor esperado(const QString& clave, bool oscuro)
{
    // Taken from the mode passed in, not from the theme in force, so the expectation does not
    // depend on whether the switch has reached the widgets.
    const Tema t = temaKorvela(oscuro);
    // The 3.0 is the contrast with the card asked of bars and icons. A colour that already reaches
    // it is expected unchanged, otherwise in the adjusted shade colorNombrado gives for that mode.
    if (clave == QStringLiteral("verde como nombrado"))
        return colorNombrado(oscuro, QColor(Colores::verde), 3.0);
    if (clave == QStringLiteral("azul como nombrado"))
        return colorNombrado(oscuro, QColor(Colores::azul), 3.0);
    if (clave == QStringLiteral("ámbar como nombrado"))
        return colorNombrado(oscuro, QColor(Colores::ambar), 3.0);
    if (clave == QStringLiteral("ámbar legible"))
        return tinta(oscuro, QColor(Colores::ambar));
    if (clave == QStringLiteral("tintada de azul"))
        return tintada(oscuro, QColor(Colores::azul));
    if (clave == QStringLiteral("tintada de ámbar"))
        return tintada(oscuro, QColor(Colores::ambar));
    if (clave == QStringLiteral("primario"))
        return t.primario;
    if (clave == QStringLiteral("sobre primario"))
        return t.sobrePrimario;
    // The box passes its own tint strength, 0.08, where the tinted cards above take the default
    // one. The two blue keys are therefore different expectations.
    if (clave == QStringLiteral("caja tintada"))
        return tintada(oscuro, QColor(Colores::azul), 0.08);
    if (clave == QStringLiteral("tonal"))
        return t.contenedorSecundario;
    if (clave == QStringLiteral("peligro"))
        return t.error;
    // A key with no branch gives an invalid colour, whose rgb() reads as black, so every colour
    // key used in a row must be spelled exactly as in a branch above.
    return {};
}

// The shown widget of that name: the first, or the last with `indice` -1.
QWidget* mostrado(QWidget* en, const QString& nombre, int indice)
{
    QList<QWidget*> vistos;
    for (QWidget* w : en->findChildren<QWidget*>(nombre))
        if (w->isVisible())
            vistos << w;
    // Null means not there yet, which lets the caller keep polling while the page loads. The check
    // also keeps last() from being called on an empty list.
    if (vistos.isEmpty())
        return nullptr;
    // value() gives null for an index past the end, so asking for the third of two widgets also
    // counts as not there yet.
    return indice < 0 ? vistos.last() : vistos.value(indice);
}

// Counts exact matches, so the blended pixels along a smoothed edge do not add to the total. rgb()
// leaves alpha out of the comparison.
int pixelesDe(const QImage& imagen, const QColor& color)
{
    int n = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            n += imagen.pixelColor(x, y).rgb() == color.rgb();
    return n;
}

} // namespace

// Lets the enum travel as a column of the test table. The macro has to stand outside any
// namespace, hence its place after the closing brace.
Q_DECLARE_METATYPE(Medida)

class PruebaRolesDemo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rolesEnPaginas_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("indice");
        QTest::addColumn<Medida>("medida");
        QTest::addColumn<QString>("clave"); // a colour key, or "tamaño/peso"
        const auto fila = [](const char* nombre, const char* conjunto, const char* pagina, const char* args, const char* control, int indice,
                             Medida medida, const char* clave) {
            // Asked once per row, before the row is registered, so a run holds just its own share
            // of the pages. A share can end up with no rows at all.
            if (!pruebas::enPorcion())
                return;
            // The arguments and the key are read as UTF-8 because keys carry accents: read as
            // Latin-1, the "á" of "ámbar" would become two characters and match no branch of
            // esperado.
            QTest::newRow(nombre) << QString::fromLatin1(conjunto) << QString::fromLatin1(pagina) << QString::fromUtf8(args)
                                  << QString::fromLatin1(control) << indice << medida << QString::fromUtf8(clave);
        };
        // For Fuente the key is pixel size and weight: "15/700" asks for 15 pixels at weight 700.
        fila("seguidores en negrita", "jefe", "RedesPagina", "{}", "redes-seguidores", 0, Medida::Fuente, "15/700");
        fila("llama ámbar", "jefe", "RedesPagina", "{}", "redes-mejor", 0, Medida::Pintado, "ámbar como nombrado");
        fila("título de aviso", "cliente", "CambiosPagina", R"({"id":101})", "aviso-texto", 0, Medida::Fuente, "15/400");
        fila("aviso tintado de azul", "cliente", "CambiosPagina", R"({"id":101})", "cambios-aviso", 0, Medida::Fondo, "tintada de azul");
        fila("respuesta propuesta en caja tintada", "cliente", "NegocioPagina", "{}", "propuesta", 0, Medida::Fondo, "caja tintada");
        fila("responder tonal", "cliente", "ContactoPagina", R"({"id":7001})", "contacto-responder", 0, Medida::Fondo, "tonal");
        fila("total en extra negrita", "cliente", "ServicioPagina", R"({"id":104})", "total-presupuesto", 0, Medida::Fuente, "15/800");
        fila("motivo en ámbar", "jefe", "FaltaPagina", "{}", "cliente-motivo", 0, Medida::ColorTexto, "ámbar legible");
        fila("escudo verde", "jefe", "CuentaPagina", "{}", "escudo-dos-pasos", 0, Medida::Pintado, "verde como nombrado");
        fila("barra de etapa azul", "jefe", "EmbudoPagina", "{}", "barra-etapa", 0, Medida::Pintado, "azul como nombrado");
        // The page repeats the name barra-etapa for its bars, so -1 picks the last one shown,
        // expected in green, while the row above takes the first, in blue.
        fila("última etapa verde", "jefe", "EmbudoPagina", "{}", "barra-etapa", -1, Medida::Pintado, "verde como nombrado");
        fila("barras de ingresos azules", "jefe", "ResumenPagina", "{}", "barras-ingresos", 0, Medida::Pintado, "azul como nombrado");
        fila("puesta a punto tintada de ámbar", "jefe", "PuestaPagina", "{}", "puesta-resumen", 0, Medida::Fondo, "tintada de ámbar");
        fila("punto pendiente en negrita", "jefe", "PuestaPagina", "{}", "titulo-fila", 0, Medida::Fuente, "15/700");
        fila("icono de copiar como su texto", "cliente", "ProteccionPagina", "{}", "privacidad-copiar", 0, Medida::ColorIcono, "primario");
        fila("icono de llamar como su texto", "jefe", "FaltaPagina", "{}", "cliente-llamar", 0, Medida::ColorIcono, "primario");
        fila("icono de foto como su texto", "cliente", "PedirPagina", "{}", "foto-o-archivo", 0, Medida::ColorIcono, "primario");
        fila("consejo de la zona tintado de azul", "cliente", "NegocioPagina", "{}", "zona-consejo", 0, Medida::Fondo, "tintada de azul");
        fila("iconos del menú en el azul de marca", "cliente", "MasPagina", "{}", "fila-mas", 0, Medida::Pintado, "azul como nombrado");
        fila("borrar el contacto en el rojo de peligro", "cliente", "ContactoPagina", R"({"id":7001})", "contacto-borrar", 0, Medida::ColorIcono,
             "peligro");
        // This button's icon lies on a filled background, so it is expected in the colour meant
        // for that fill and not in the primary colour of the icon rows above.
        fila("icono de sí, perfecto sobre el relleno", "cliente", "PeticionPagina", R"({"id":503})", "valorar-bien", 0, Medida::ColorIcono,
             "sobre primario");
    }
    void rolesEnPaginas()
    {
        // Has to come before the first QFETCH: with no row registered there is no data to fetch.
        SALTAR_SI_PORCION_VACIA();
        QFETCH(QString, conjunto);
        QFETCH(QString, pagina);
        QFETCH(QString, args);
        QFETCH(QString, control);
        QFETCH(int, indice);
        QFETCH(Medida, medida);
        QFETCH(QString, clave);
        TemaPrueba tema(false);
        DemoPrueba d;
        QVERIFY(d.empezar(conjunto));
        Pagina* p = d.abrir(pagina, Json::parse(args.toStdString()));
        QVERIFY(p);
        QWidget* w = nullptr;
        // The assignment sits inside the macro so that each retry searches again, as the widget
        // may appear some time after the page opens. On a timeout the message names the control.
        QTRY_VERIFY2((w = mostrado(p, control, indice)), qPrintable(control));
        // The same widget is measured in all three passes without reopening the page, so the last
        // pass shows whether the dark colours were really undone.
        for (const bool oscuro : {false, true, false}) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            const QString modo = oscuro ? QStringLiteral("oscuro") : QStringLiteral("claro");
            switch (medida) {
            case Medida::Fuente: {
                auto* l = qobject_cast<QLabel*>(w);
                QVERIFY(l);
                // The size is waited for because the new style may reach the label late; once it
                // is right, the weight is read straight away from the same font.
                QTRY_COMPARE(l->font().pixelSize(), clave.section(u'/', 0, 0).toInt());
                QCOMPARE(l->font().weight(), clave.section(u'/', 1, 1).toInt());
                // Never smaller than the body text around it.
                QVERIFY(l->font().pixelSize() >= QApplication::font().pixelSize());
                break;
            }
            case Medida::ColorTexto:
                QTRY_COMPARE(w->palette().color(QPalette::WindowText).rgb(), esperado(clave, oscuro).rgb());
                break;
            case Medida::Fondo: {
                // Computed once per pass, while the grab below is repeated on each retry until the
                // repaint shows this fill.
                const QColor e = esperado(clave, oscuro);
                // Beside the left edge, half-way down: inside the rounded fill, before any text.
                QTRY_COMPARE(w->grab().toImage().pixelColor(6, w->height() / 2).rgb(), e.rgb());
                break;
            }
            case Medida::Pintado: {
                const QColor e = esperado(clave, oscuro);
                // Twelve exact pixels are enough for a thin bar or a small icon, yet more than a
                // stray match. A failure prints the mode and the colour looked for.
                QTRY_VERIFY2(pixelesDe(w->grab().toImage(), e) >= 12, qPrintable(modo + QLatin1Char(' ') + e.name()));
                break;
            }
            case Medida::ColorIcono: {
                auto* b = qobject_cast<QAbstractButton*>(w);
                QVERIFY(b);
                const QColor e = esperado(clave, oscuro);
                // A label in the same colour would add its own pixels to a count over the whole
                // button, so the icon has its own helper here instead of pixelesDe.
                QTRY_VERIFY2(pruebas::pixelesDeIcono(b, e) >= 12, qPrintable(modo + QLatin1Char(' ') + e.name()));
                break;
            }
            }
        }
        QVERIFY(d.soltar());
    }
};

// Each row starts a demonstration: six shares keep each under a minute on a busy machine.
KORVELA_PORCIONES(6);
QTEST_MAIN(PruebaRolesDemo)
#include "prueba_roles_demo.moc"
