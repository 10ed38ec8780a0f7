/*
 * Builds two kinds of card from an id that is itself style sheet text and checks that the id stays
 * out of every sheet in the card's widget tree. One card comes straight from equipo::tarjeta, the
 * other from a list loaded through the API from a prepared answer. hojasConId gathers the
 * offending sheets of both, and an empty list passes.
 */
#include <QtTest>

#include <QFrame>
#include <QVBoxLayout>

#include "pantallas/admin/equipo_util.h"
#include "pantallas/equipo/piezas_equipo.h"
#include "soporte.h"

// A card styled for itself keeps its rules to itself, whatever its object name (a server id) holds.
class PruebaEstilosPropios : public QObject {
    Q_OBJECT
    const QString kId = QStringLiteral("x} QWidget { background: red; } QFrame#y {");

    // findChildren leaves out raiz itself, so the list starts with it. Each hit pairs the object
    // name with its sheet for the failure message.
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
        // A note with no sheet of its own would pass the search below with nothing checked.
        QVERIFY(!nota->styleSheet().isEmpty());
        const QStringList malas = hojasConId(&tarjeta, kId);
        QVERIFY2(malas.isEmpty(), qPrintable(malas.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(PruebaEstilosPropios)
#include "prueba_estilos_propios.moc"
