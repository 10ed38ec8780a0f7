// Text from outside (the server, a client, a typed address) where Qt would read it as something more:
// a tooltip as markup, a mail link as extra fields, an object name inside a style sheet as rules.
#include <QtTest>

#include <QPushButton>
#include <QTextDocument>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "ayudas.h"
#include "correo.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "pantallas/admin/equipo_util.h"
#include "pantallas/equipo/piezas_equipo.h"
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

// A mail link holds one address: what the address carries never becomes a field or a recipient.
class PruebaEnlacesCorreo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Idioma::poner(QStringLiteral("es")); }

    void enlaces_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<std::optional<QString>>("asunto");
        const std::optional<QString> sinAsunto;
        QTest::newRow("copia oculta y cuerpo") << "ana@ejemplo.es?bcc=otro@malo.example&body=Hola" << sinAsunto;
        QTest::newRow("segundo destinatario") << "ana@ejemplo.es,otro@malo.example" << sinAsunto;
        QTest::newRow("almohadilla y por ciento") << "ana%40x@ejemplo.es#b" << sinAsunto;
        QTest::newRow("con asunto") << "ana@ejemplo.es&cc=otro@malo.example"
                                    << std::optional<QString>(QStringLiteral("Re: hola & adiós?"));
    }
    void enlaces()
    {
        QFETCH(QString, email);
        QFETCH(std::optional<QString>, asunto);
        const QUrl u(enlaceCorreo(email, asunto), QUrl::StrictMode);
        QVERIFY(u.isValid());
        QCOMPARE(u.scheme(), QStringLiteral("mailto"));
        QCOMPARE(u.path(QUrl::FullyDecoded), email);
        const QUrlQuery q(u);
        QCOMPARE(q.queryItems(QUrl::FullyDecoded).size(), asunto ? 1 : 0);
        if (asunto)
            QCOMPARE(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), *asunto);
    }

    // The client card's "Correo" opens the same link.
    void fichaDeCliente()
    {
        const QString email = QStringLiteral("ana@ejemplo.es?bcc=otro@malo.example&body=Hola");
        PantallaPrueba p;
        p.servidor().responderApi("GET", "/equipo/clientes/12",
                                  Guion::json(Json{{"ok", true},
                                                   {"cliente", Json{{"id", 12}, {"nombre", "Bar Pili"}, {"contacto", Json{{"email", json::s(email)}}}}}}));
        p.servidor().responderResto(Guion::json(Json::object()));
        QVERIFY(p.abrir(QStringLiteral("ClientePagina"), Json{{"id", 12}}, PantallaPrueba::equipo()));
        QPushButton* correo = nullptr;
        QTRY_VERIFY((correo = p.control<QPushButton>(QStringLiteral("correo"))));
        correo->click();
        const auto& abiertos = p.falsos().enlaces;
        QTRY_COMPARE(abiertos.size(), 1);
        QCOMPARE(abiertos.first().toString(QUrl::FullyEncoded), enlaceCorreo(email));
        QVERIFY(!abiertos.first().hasQuery());
        QVERIFY(p.cerrar());
    }
};

// A card styled for itself keeps its rules to itself, whatever its object name (a server id) holds.
class PruebaEstilosPropios : public QObject {
    Q_OBJECT
    const QString kId = QStringLiteral("x} QWidget { background: red; } QFrame#y {");

    static QStringList hojasConId(const QWidget* raiz, const QString& id)
    {
        QStringList r;
        QList<const QWidget*> todos{raiz};
        for (const QWidget* w : raiz->findChildren<QWidget*>())
            todos << w;
        for (const QWidget* w : todos)
            if (w->styleSheet().contains(id))
                r << w->objectName() + QStringLiteral(": ") + w->styleSheet();
        return r;
    }

private Q_SLOTS:
    void tarjetaTintadaDelEquipo()
    {
        QVBoxLayout* columna = nullptr;
        std::unique_ptr<QFrame> t(equipo::tarjeta(QStringLiteral("cita-") + kId, columna, QColor(Qt::green)));
        QVERIFY(!t->styleSheet().isEmpty());
        const QStringList malas = hojasConId(t.get(), kId);
        QVERIFY2(malas.isEmpty(), qPrintable(malas.join(QLatin1Char('\n'))));
    }

    void notaDeRelevo()
    {
        EntornoApi e(QStringLiteral("tok"));
        e.servidor.responderApi("GET", "/equipo/relevos",
                                Guion::json(Json{{"para_mi", Json::array({Json{{"id", json::s(kId)}, {"texto", "Llamar"}, {"de", "Ana"}}})}}));
        RelevosTarjeta tarjeta(e.api.get());
        QVERIFY_BIEN(terminar(tarjeta.cargar()));
        QCOMPARE(tarjeta.notas(), 1);
        QFrame* nota = tarjeta.findChild<QFrame*>(QStringLiteral("relevo-") + kId);
        QVERIFY(nota);
        QVERIFY(!nota->styleSheet().isEmpty());
        const QStringList malas = hojasConId(&tarjeta, kId);
        QVERIFY2(malas.isEmpty(), qPrintable(malas.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(PruebaConsejosAjenos)
QTEST_MAIN(PruebaEnlacesCorreo)
QTEST_MAIN(PruebaEstilosPropios)
#include "prueba_texto_ajeno.moc"
