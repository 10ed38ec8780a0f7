/*
 * Feeds small JSON values to the functions behind the team's client screens and compares the
 * texts, destinations, selections and colours they return. BarrasIngresos is the one widget tested
 * here: by its scale and accessible name, by the text it paints and by the pixels of its bars. The
 * language is global state: textos sets it for each row and cleanup puts Spanish back, which the
 * texts expected elsewhere depend on. The type size is global too and is restored by the test that
 * changes it.
 */
#include <QtTest>

#include <QPainter>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "formato.h"
#include "idioma.h"
#include "pantallas/admin/plantillas.h"
#include "pantallas/equipo/cliente.h"
#include "pantallas/equipo/clientes.h"
#include "pantallas/equipo/encuestas.h"
#include "pantallas/equipo/resumen.h"
#include "revision_letra.h"
#include "textos_pintados.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"

// The texts and decisions of the team's client screens, worked out without widgets, in Spanish and
// in English.
class PruebaTextosEquipo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every row, also after one that failed, so an English row cannot change the
    // language of the next.
    void cleanup() { Idioma::poner(QStringLiteral("es")); }

    void textos_data()
    {
        QTest::addColumn<QString>("idioma");
        // Selects the function that textos() calls: "duracion", "nota" or, for anything else,
        // dolares.
        QTest::addColumn<QString>("que");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("esperado");
        // The JSON and the expected text are read as UTF-8 because they may hold accents, dashes
        // and separators; the language and the selector are plain ASCII.
        const auto fila = [](const char* nombre, const char* idioma, const char* que, const char* j, const char* esperado) {
            QTest::newRow(nombre) << QString::fromLatin1(idioma) << QString::fromLatin1(que) << QString::fromUtf8(j)
                                  << QString::fromUtf8(esperado);
        };
        fila("45 minutos", "es", "duracion", R"({"respuesta_media_minutos":45})", "45 min");
        // Minutes are rounded to the nearest whole number, so 44.6 gives 45.
        fila("44,6 minutos redondea", "es", "duracion", R"({"respuesta_media_minutos":44.6})", "45 min");
        // Longer times are given in hours: 90 / 60 = 1.5, written with the decimal sign of the
        // language.
        fila("90 minutos", "es", "duracion", R"({"respuesta_media_minutos":90})", "1,5 h");
        fila("90 minutos en inglés", "en", "duracion", R"({"respuesta_media_minutos":90})", "1.5 h");
        // 120 / 60 is exactly 2, and a decimal of zero is not written.
        fila("120 minutos sin decimal", "es", "duracion", R"({"respuesta_media_minutos":120})", "2 h");
        fila("horas del servidor", "es", "duracion", R"({"respuesta_media_horas":3.5})", "3,5 h");
        // The server's number is accepted as text too.
        fila("horas en texto", "en", "duracion", R"({"respuesta_media_horas":"3.5"})", "3.5 h");
        // When both fields come, the minutes win and the 9 hours are ignored.
        fila("minutos antes que horas", "es", "duracion", R"({"respuesta_media_minutos":30,"respuesta_media_horas":9})", "30 min");
        fila("sin dato", "es", "duracion", R"({})", "—");
        // The part about finished requests disappears when there are none, while the part about
        // people is always written, even with 0, as the row "ninguna, tres hechas" shows.
        fila("una necesita", "es", "nota", R"({"necesitan_persona":1,"peticiones_hechas":0})", "1 necesita a una persona");
        fila("dos y una hecha", "es", "nota", R"({"necesitan_persona":2,"peticiones_hechas":1})",
             "2 necesitan a una persona · 1 hecha, abierta por si el cliente escribe");
        fila("ninguna, tres hechas", "es", "nota", R"({"peticiones_hechas":3})",
             "0 necesitan a una persona · 3 hechas, abiertas por si el cliente escribe");
        // A count sent as a decimal number still takes the singular.
        fila("1.0 cuenta como una", "es", "nota", R"({"necesitan_persona":1.0})", "1 necesita a una persona");
        fila("una en inglés", "en", "nota", R"({"necesitan_persona":1,"peticiones_hechas":1})",
             "1 needs a person · 1 done, left open in case the client writes");
        fila("varias en inglés", "en", "nota", R"({"necesitan_persona":4,"peticiones_hechas":2})",
             "4 need a person · 2 done, left open in case the client writes");
        // 12.345 is rounded to two decimals, and a no-break space keeps the sign on the same line
        // as the amount.
        fila("dólares", "es", "dolares", "12.345", "12,35\u00A0$");
        fila("dólares en inglés", "en", "dolares", "12.345", "12.35\u00A0$");
        fila("dólares enteros", "es", "dolares", "3", "3,00\u00A0$");
        // A JSON null holds no number, and the dash keeps it apart from an amount of zero.
        fila("sin dólares", "es", "dolares", "null", "—");
    }
    void textos()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, que);
        QFETCH(QString, json);
        QFETCH(QString, esperado);
        // The language has to be set before the call, since the functions write their text in the
        // current one.
        Idioma::poner(idioma);
        const Json j = Json::parse(json.toStdString());
        if (que == QLatin1String("duracion"))
            QCOMPARE(duracionRespuesta(j), esperado);
        else if (que == QLatin1String("nota"))
            QCOMPARE(notaPeticiones(j), esperado);
        else
            QCOMPARE(dolares(json::numero(j)), esperado);
    }

    void alertas_data()
    {
        QTest::addColumn<QString>("enlace");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<qint64>("id");
        // The enum travels as an int, which QtTest can already store and print.
        const int nada = static_cast<int>(DestinoAlerta::Tipo::Nada);
        const int peticion = static_cast<int>(DestinoAlerta::Tipo::Peticion);
        const int servicio = static_cast<int>(DestinoAlerta::Tipo::Servicio);
        QTest::newRow("petición") << "/panel/peticiones/31" << peticion << qint64(31);
        // The path is found inside a whole address, and the number ends where its digits do, so
        // "7?x=1" gives 7.
        QTest::newRow("servicio en una dirección entera") << "https://korvela.es/panel/servicios/7?x=1" << servicio << qint64(7);
        // A request takes precedence even when the service comes first in the link.
        QTest::newRow("la petición gana") << "/panel/servicios/7/panel/peticiones/9" << peticion << qint64(9);
        // Without a number there is nothing to open: the type is Nada and the id 0.
        QTest::newRow("sin número") << "/panel/peticiones/" << nada << qint64(0);
        QTest::newRow("otra cosa") << "/panel/pagos/3" << nada << qint64(0);
        QTest::newRow("vacío") << "" << nada << qint64(0);
    }
    void alertas()
    {
        QFETCH(QString, enlace);
        QFETCH(int, tipo);
        QFETCH(qint64, id);
        const DestinoAlerta d = destinoAlerta(enlace);
        QCOMPARE(static_cast<int>(d.tipo), tipo);
        QCOMPARE(d.id, id);
    }

    // The line under a project's card names no missing service for what opens something of its own.
    void lineaDeProyecto_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("linea");
        QTest::newRow("servicio con su web") << R"({"id":801,"url":"https://x.es","servicio_id":101})" << QStringLiteral("https://x.es");
        QTest::newRow("código con su repositorio") << R"({"id":31,"codigo":{"repo":"espiga-app"}})" << QStringLiteral("Código · espiga-app");
        // An empty "codigo" object still marks the project as code; only the repository's name is
        // left out.
        QTest::newRow("código sin repositorio") << R"({"id":31,"codigo":{}})" << QStringLiteral("Código");
        QTest::newRow("ficha") << R"({"id":803,"ficha_url":"https://x.es/f"})" << QStringLiteral("Sin servicio");
        // Unlike the first row there is no servicio_id, so the web address is followed by the
        // notice.
        QTest::newRow("una idea con su web") << R"({"id":804,"url":"https://x.es"})" << QStringLiteral("https://x.es · Sin servicio");
    }
    void lineaDeProyecto()
    {
        QFETCH(QString, json);
        QFETCH(QString, linea);
        QCOMPARE(lineaProyecto(Json::parse(json.toStdString())), linea);
    }

    void barras()
    {
        const Json meses = Json::parse(R"([{"mes":"jul","importe":0},{"mes":"ago","importe":2000},{"mes":"sep","importe":500}])");
        const double escala = BarrasIngresos::escala(meses);
        // The scale is the largest amount of the series, and altura() gives each bar as a fraction
        // of it.
        QCOMPARE(escala, 2000.0);
        // A month without income keeps a minimum of 4 % of the height, so that its bar can still
        // be seen.
        QCOMPARE(BarrasIngresos::altura(0, escala), 0.04);
        QCOMPARE(BarrasIngresos::altura(2000, escala), 1.0);
        // Nothing earned: the scale stays 1 and no bar divides by zero.
        QCOMPARE(BarrasIngresos::escala(Json::parse(R"([{"mes":"jul","importe":0}])")), 1.0);
        BarrasIngresos b(meses);
        // The bars are only painted, so the accessible name carries every month with its amount,
        // in the order received.
        QCOMPARE(b.accessibleName(), QStringLiteral("Ingresos: jul %1, ago %2, sep %3").arg(euros(0.0), euros(2000.0), euros(500.0)));
        // Each month is its label as sent, whatever its form.
        BarrasIngresos claves(Json::parse(R"([{"mes":"2026-06","importe":10},{"mes":"Jul.","importe":20}])"));
        QCOMPARE(claves.accessibleName(), QStringLiteral("Ingresos: 2026-06 %1, Jul. %2").arg(euros(10.0), euros(20.0)));
    }

    void cifrasDeLasBarras_data()
    {
        QTest::addColumn<double>("letra");
        QTest::addColumn<int>("ancho");
        QTest::newRow("100 %, ancho") << 1.0 << 600;
        QTest::newRow("150 %, ancho") << 1.5 << 600;
        QTest::newRow("150 %, estrecho") << 1.5 << 330;
        // The width is that of the window; the chart gets it less the margins of the layout.
        QTest::newRow("100 %, estrecho") << 1.0 << 240;
    }
    // Six months of four-figure income: each amount keeps the app's type and all of its figures, and
    // none runs into another (staggered on two rows where one row has no room for them).
    void cifrasDeLasBarras()
    {
        QFETCH(double, letra);
        QFETCH(int, ancho);
        const TemaPrueba tema(false);
        aplicarTema(*qApp, temaKorvela(false), letra);
        // The type size belongs to the whole application. The guard puts it back even when a check
        // leaves the function early.
        const auto fin = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        Json meses = Json::array();
        // All six months have the same amount, so every column has to find room for a figure of
        // the same width.
        for (const char* mes : {"jul", "ago", "sep", "oct", "nov", "dic"})
            meses.push_back(Json{{"mes", mes}, {"importe", 2480}});
        QWidget ventana;
        auto* col = new QVBoxLayout(&ventana);
        auto* b = new BarrasIngresos(meses);
        col->addWidget(b);
        ventana.resize(ancho, 300);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        // Waits for the layout and also proves that the chart accepted the width asked for, rather
        // than forcing the window wider.
        QTRY_COMPARE(b->width(), ancho - col->contentsMargins().left() - col->contentsMargins().right());
        const QStringList mal = pruebas::letrasMenudas(&ventana);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QLatin1Char('\n'))));
        TextosPintados hoja(b->size());
        {
            // The painter has a block of its own so that painting has ended before the recorded
            // texts are read.
            QPainter p(&hoja);
            b->render(&p);
        }
        QList<QRectF> cifras;
        for (const TextoPintado& c : hoja.corridas())
            if (c.texto.contains(QChar(0x20AC))) {
                // Only the amounts carry the euro sign, so the month labels are skipped. Comparing
                // the whole text shows that no figure was cut short.
                QCOMPARE(c.texto, euros(2480.0));
                const QFontMetricsF m(c.fuente);
                // A text's origin lies on its baseline, so the top of its box is the ascent above
                // that point.
                const QRectF r(c.origen.x(), c.origen.y() - m.ascent(), m.horizontalAdvance(c.texto), m.height());
                for (const QRectF& otra : std::as_const(cifras))
                    QVERIFY2(!otra.intersects(r), qPrintable(c.texto));
                // The figures must stay within the widget and above the area of the bars, with one
                // pixel of leeway.
                QVERIFY(r.top() >= 0 && r.bottom() <= b->zonaBarras().top() + 1);
                cifras << r;
            }
        // Without this count, a chart that painted no amounts at all would pass the loop.
        QCOMPARE(cifras.size(), 6);
    }

    void barrasPintadas_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }
    // Each bar is filled from the baseline up, a month without income too (a short stub): inside a bar
    // the chart shows the bar's colour (#3871FA as named), never the background. The last month is
    // solid, the rest half transparent.
    void barrasPintadas()
    {
        QFETCH(bool, oscuro);
        const TemaPrueba tema(oscuro);
        const Json meses = Json::parse(R"([{"mes":"jul","importe":0},{"mes":"ago","importe":500},{"mes":"sep","importe":2000}])");
        BarrasIngresos b(meses);
        b.resize(300, 140);
        QImage imagen(b.size(), QImage::Format_ARGB32);
        // The window background is filled in by hand because the render below leaves it out, as
        // DrawChildren is the only flag given.
        imagen.fill(b.palette().color(QPalette::Window));
        b.render(&imagen, QPoint(), QRegion(), QWidget::DrawChildren);
        const double escala = BarrasIngresos::escala(meses);
        // Three months in 300 pixels make columns of 100, with their centres at x = 50, 150 and
        // 250.
        const double columna = b.width() / 3.0;
        const double espacio = b.zonaBarras().height();
        const double base = b.zonaBarras().bottom();
        // Read at the left edge and well above the baseline. The first month has no income, so its
        // short stub does not reach this pixel.
        const QColor fondo = imagen.pixelColor(1, 30);
        // The blue as named: it stands out from the card in both modes.
        const QColor azul(0x38, 0x71, 0xFA);
        // If the named blue were adjusted for contrast in either mode, the colours expected below
        // would not hold.
        QCOMPARE(colorNombrado(oscuro, azul, 3.0), azul);
        // The colour of a bar with opacity a over the background, channel by channel. With a =
        // 0.5, a red of 56 over one of 255 gives 155.5, rounded to 156.
        const auto mezcla = [&](double a) {
            return QColor(qRound(azul.red() * a + fondo.red() * (1 - a)), qRound(azul.green() * a + fondo.green() * (1 - a)),
                          qRound(azul.blue() * a + fondo.blue() * (1 - a)));
        };
        // Allows a difference of 3 per channel, since blending may round in another way than
        // mezcla does.
        const auto cerca = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
        };
        for (int i = 0; i < 3; ++i) {
            // The same fraction the chart uses, turned into pixels, so that the middle of each bar
            // can be sampled.
            const double alto = espacio * BarrasIngresos::altura(json::numero(meses.at(static_cast<std::size_t>(i)), "importe").value_or(0), escala);
            const QColor esperado = mezcla(i == 2 ? 1.0 : 0.5);
            const int x = qRound((i + 0.5) * columna);
            // Its middle, and the row just over the baseline.
            for (const int y : {int(base - alto / 2), int(base) - 1}) {
                const QColor visto = imagen.pixelColor(x, y);
                QVERIFY2(cerca(visto, esperado), qPrintable(QStringLiteral("bar %1 at %2,%3: %4, expected %5 over %6")
                                                                .arg(i).arg(x).arg(y).arg(visto.name(), esperado.name(), fondo.name())));
            }
        }
    }

    void proyectos_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<qint64>("id");
        // The order is service, then code, then link. A service is opened by servicio_id, here 9,
        // while code is opened by the project's own id.
        QTest::newRow("servicio antes que código") << R"({"id":3,"servicio_id":9,"codigo":true})"
                                                   << static_cast<int>(DestinoProyecto::Tipo::Servicio) << qint64(9);
        QTest::newRow("código") << R"({"id":3,"codigo":{"repo":"x"}})" << static_cast<int>(DestinoProyecto::Tipo::Codigo) << qint64(3);
        // The "9" is text, not an integer, so it does not count as a service and the code is next
        // in turn. Any of true, 1 or an object marks the project as code in these rows.
        QTest::newRow("servicio no entero: código") << R"({"id":3,"servicio_id":"9","codigo":1})"
                                                    << static_cast<int>(DestinoProyecto::Tipo::Codigo) << qint64(3);
        // A link is opened by its address, so the id stays at 0.
        QTest::newRow("ficha") << R"({"ficha_url":"https://x.es"})" << static_cast<int>(DestinoProyecto::Tipo::Enlace) << qint64(0);
        QTest::newRow("nada") << R"({"id":3})" << static_cast<int>(DestinoProyecto::Tipo::Nada) << qint64(0);
    }
    void proyectos()
    {
        QFETCH(QString, json);
        QFETCH(int, tipo);
        QFETCH(qint64, id);
        const DestinoProyecto d = destinoProyecto(Json::parse(json.toStdString()));
        QCOMPARE(static_cast<int>(d.tipo), tipo);
        QCOMPARE(d.id, id);
    }

    void telefono()
    {
        // Only the leading plus sign and the digits remain; blanks, brackets, dots and dashes are
        // dropped.
        QCOMPARE(enlaceTelefono(QStringLiteral("+34 (976) 11.22-33")), QStringLiteral("tel:+34976112233"));
    }

    // Who gets a pending-invitation row, and who an invitation can be for.
    void personas()
    {
        const Json c = Json::parse(R"({"guia_invitacion":"g","personas":[
            {"id":1,"cliente":true,"activo":true},
            {"id":2,"cliente":true,"activo":true,"ultimo_acceso":"2026-11-01T10:00:00Z"},
            {"id":3,"cliente":true,"activo":true,"ejemplo":true},
            {"id":4,"cliente":true,"activo":false},
            {"id":5,"cliente":false,"activo":true}]})");
        // Only person 1 is left: 2 has already entered, 3 is an example, 4 is not active and 5 is
        // not a client.
        QCOMPARE(pendientesDeInvitar(c).size(), std::size_t(1));
        QCOMPARE(json::entero(pendientesDeInvitar(c).at(0), "id"), 1);
        Json sinGuia = c;
        sinGuia.erase("guia_invitacion");
        // Without the invitation guide nobody is listed as pending, whatever the people are like.
        QVERIFY(pendientesDeInvitar(sinGuia).empty());
        const Json candidatos = candidatosInvitacion(json::lista(c, "personas"));
        // Being a client is not required here: three of the five remain, and the last is person 5,
        // whose "cliente" is false.
        QCOMPARE(candidatos.size(), std::size_t(3));
        QCOMPARE(json::entero(candidatos.at(2), "id"), 5);
    }

    void piezasDeLaLista()
    {
        const Json c = Json::parse(R"({"nombre":"Pili","ejemplo":true,"servicios":2,"abiertas":0,"pendiente":40,"proyectos":["Web","Carta"]})");
        QStringList textos;
        for (const PiezaCliente& p : piezasCliente(c, true))
            textos << p.texto;
        // The pieces keep a fixed order. Zero open requests give no piece, and the projects are
        // joined into a single one.
        QCOMPARE(textos, (QStringList{"Cuenta de ejemplo", "2 servicio(s)", euros(40.0) + QStringLiteral(" pendiente"), "Web, Carta"}));
        textos.clear();
        for (const PiezaCliente& p : piezasCliente(Json::parse(R"({"abiertas":3,"pendiente":40})"), false))
            textos << p.texto;
        // With the second argument false the pending 40 is not shown. A missing number of services
        // is written as 0, unlike the open requests, which appear only when there are some.
        QCOMPARE(textos, (QStringList{"0 servicio(s)", QString::fromUtf8("3 petición(es)")}));
    }

    void encuestas()
    {
        QCOMPARE(colorNota(Json(10)), QColor(0x22, 0xC5, 0x5E));
        // 9 and 10 share the green, 8 already has another colour, and a null score gets a neutral
        // one instead of counting as low.
        QCOMPARE(colorNota(Json(9)), QColor(0x22, 0xC5, 0x5E));
        QCOMPARE(colorNota(Json(8)), QColor(0xB4, 0x53, 0x09));
        QCOMPARE(colorNota(Json(6)), QColor(0xBE, 0x12, 0x3C));
        QCOMPARE(colorNota(Json()), QColor(0x64, 0x74, 0x8B));
        // Without a score the answer counts as not given yet.
        QCOMPARE(lineaRespuesta(Json::parse(R"({"trimestre":"T3"})")), QStringLiteral("T3 · sin responder"));
        // The line quotes the comment and leaves out the score itself.
        QCOMPARE(lineaRespuesta(Json::parse(R"({"trimestre":"T3","nota":9,"comentario":"Bien"})")), QString::fromUtf8("T3 · «Bien»"));
        QCOMPARE(lineaVeredicto(Json::parse(R"({"cliente":"Pili","quien":"Ana","reabierta_veces":2,"nota":"ok"})")),
                 QString::fromUtf8("Pili · Ana · reabierta 2 · «ok»"));
        QCOMPARE(lineaVeredicto(Json::parse(R"({"quien":"Ana","reabierta_veces":0})")), QString::fromUtf8(" · Ana"));
    }

    void resumenDePlantilla()
    {
        // Each count picks its own singular or plural, as in "2 fases" next to "1 cosa". The three
        // instalments are added to an initial payment.
        QCOMPARE(admin::resumenPlantilla(Json::parse(R"({"fases":["a","b"],"necesitamos":["x"],"pagos":{"esquema":"plazos","plazos":3},"dias":30})")),
                 QString::fromUtf8("2 fases · 1 cosa del cliente · inicio + 3 plazos · 30 días"));
        // An empty template still gets a full line: both counts at 0, payment in two halves, and
        // no mention of days.
        QCOMPARE(admin::resumenPlantilla(Json::object()), QString::fromUtf8("0 fases · 0 cosas del cliente · 50 % + 50 %"));
    }
};

QTEST_MAIN(PruebaTextosEquipo)
#include "prueba_resumen.moc"
