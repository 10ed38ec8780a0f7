// Outside text in a tooltip: Qt reads a tooltip that looks like markup as rich text, so a message a
// client posted ("<b>...") would show bold instead of as it was written.
#include <QtTest>

#include <QTextDocument>

#include "pantalla_prueba.h"
#include "pantallas/equipo/resumen.h"
#include "soporte.h"

namespace {

const QString kMarcado = QStringLiteral("<b>negrita</b> & <i>cursiva</i>");

// What a tooltip shows: Qt reads a text that looks like markup as rich text.
QString consejoMostrado(const QString& consejo)
{
    if (!Qt::mightBeRichText(consejo))
        return consejo;
    QTextDocument d;
    d.setHtml(consejo);
    return d.toPlainText();
}

// The tooltips under `raiz` that carry the marked text, as shown.
QStringList consejosConMarcado(const QWidget* raiz)
{
    QStringList r;
    for (const QWidget* w : raiz->findChildren<QWidget*>())
        if (w->toolTip().contains(QStringLiteral("negrita")))
            r << consejoMostrado(w->toolTip());
    return r;
}

} // namespace

// Every tooltip that repeats outside text shows it as it is, tags included.
class PruebaConsejosAjenos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paginas_data()
    {
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<Json>("respuesta");
        QTest::newRow("informe de la cola de errores")
            << "ErroresPagina" << "/equipo/errores"
            << Json{{"disponible", true},
                    {"errores", Json::array({Json{{"id", 41}, {"n", 7}, {"mensaje", json::s(kMarcado)}, {"plataforma", "android"}}})}};
        QTest::newRow("texto de una aprobación")
            << "AprobacionesPagina" << "/equipo/aprobaciones"
            << Json{{"grupos", Json::array({Json{{"clave", "whatsapp"},
                                                 {"titulo", "WhatsApp"},
                                                 {"items", Json::array({Json{{"id", "w1"}, {"titulo", "Bar"}, {"texto", json::s(kMarcado)}}})}}})}};
        QTest::newRow("respuesta guardada")
            << "RespuestasEquipoPagina" << "/equipo/respuestas"
            << Json{{"respuestas", Json::array({Json{{"id", 3}, {"titulo", "Saludo"}, {"texto", json::s(kMarcado)}, {"usos", 2}, {"mia", true}}})}};
    }
    void paginas()
    {
        QFETCH(QString, pagina);
        QFETCH(QString, ruta);
        QFETCH(Json, respuesta);
        PantallaPrueba p;
        p.servidor().responderApi("GET", ruta, Guion::json(respuesta));
        p.servidor().responderResto(Guion::json(Json::object()));
        QPointer<Pagina> abierta = p.abrir(pagina, Json::object(), PantallaPrueba::equipo());
        QVERIFY(abierta);
        QTRY_VERIFY(!consejosConMarcado(abierta).isEmpty());
        for (const QString& mostrado : consejosConMarcado(abierta))
            QVERIFY2(mostrado.contains(kMarcado), qPrintable(mostrado));
        QVERIFY(p.cerrar());
    }

    void mesesDeLasBarrasDeIngresos()
    {
        BarrasIngresos barras(Json::array({Json{{"mes", json::s(kMarcado)}, {"importe", 120}}, Json{{"mes", "dic"}, {"importe", 80}}}));
        QVERIFY2(consejoMostrado(barras.toolTip()).contains(kMarcado), qPrintable(barras.toolTip()));
    }
};

QTEST_MAIN(PruebaConsejosAjenos)
#include "prueba_texto_ajeno.moc"
