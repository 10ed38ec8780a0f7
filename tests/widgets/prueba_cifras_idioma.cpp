#include <QtTest>

#include <functional>
#include <tuple>

#include "formato.h"
#include "idioma.h"
// Before the pages' headers, whose inline code reads a Cargador through a QPointer.
#include "widgets/cargador.h"
#include "pantallas/admin/piezas_admin.h"
#include "pantallas/asistente/consumo_ia.h"
#include "pantallas/asistente/modelos_ia.h"
#include "pantallas/equipo/resumen.h"
#include "pantallas/marketing/campanas.h"
#include "pantallas/marketing/redes_agencia.h"
#include "pantallas/marketing/redes_mas.h"
#include "pantallas/modulos/modulos_pago.h"

namespace {

// The figure inside a formatted text: digits with the signs between them ("1.234,50" of "1.234,50 €").
QString cifraDe(const QString& texto)
{
    static const QRegularExpression cifra(QStringLiteral("-?\\d(?:[\\d.,]*\\d)?"));
    return cifra.match(texto).captured();
}

using Formato = std::function<QString()>;

} // namespace

Q_DECLARE_METATYPE(Formato)

// Every number the screens show follows the shown language: the same figure reads "412.300" and
// "1.234,50" in Spanish and Catalan, "412,300" and "1,234.50" in English, whichever page writes it;
// a page may leave a figure ungrouped, never grouped or split with the other language's signs.
class PruebaCifrasIdioma : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Idioma::poner(QStringLiteral("es")); }

    void comoNumero_data()
    {
        QTest::addColumn<QString>("lengua");
        QTest::addColumn<Formato>("formato");
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("decimales");
        const QList<std::tuple<const char*, Formato, double, int>> filas{
            {"número", [] { return numero(1234.5, 2); }, 1234.5, 2},
            {"euros", [] { return euros(1234.5); }, 1234.5, 2},
            {"euros enteros", [] { return euros(412300.0); }, 412300, 0},
            {"distancia", [] { return distancia(1234500); }, 1234.5, 1},
            {"tokens", [] { return consumo::num(Json(412300)); }, 412300, 0},
            {"dólares de consumo", [] { return consumo::usd(Json(1234.5)); }, 1234.5, 2},
            {"céntimos de consumo", [] { return consumo::usd(Json(0.3177)); }, 0.3177, 4},
            {"dólares de modelos", [] { return dolaresIA(Json(1234.5)); }, 1234.5, 2},
            {"dólares del resumen", [] { return dolares(1234.5); }, 1234.5, 2},
            {"euros de administración", [] { return admin::_euros(Json(1450)); }, 1450, 2},
            {"porcentaje de campaña", [] { return campanas::pct(Json(12.5)); }, 12.5, 1},
            {"miles de redes", [] { return redes::cifra(Json(12500)); }, 12.5, 1},
            {"miles de la agencia", [] { return redesagencia::numero(12500); }, 12.5, 1},
            {"cifra de la agencia", [] { return redesagencia::numero(4120); }, 4120, 0},
            {"cantidad de un módulo", [] { return modulos::cifra(Json(1234.5)); }, 1234.5, 1},
            {"respuesta media", [] { return duracionRespuesta(Json{{"respuesta_media_minutos", 90}}); }, 1.5, 1},
        };
        for (const char* lengua : {"es", "ca", "en"})
            for (const auto& [nombre, formato, valor, decimales] : filas)
                QTest::addRow("%s %s", lengua, nombre) << QString::fromLatin1(lengua) << formato << valor << decimales;
    }
    void comoNumero()
    {
        QFETCH(QString, lengua);
        QFETCH(Formato, formato);
        QFETCH(double, valor);
        QFETCH(int, decimales);
        Idioma::poner(lengua);
        const QString texto = formato();
        // Grouped or not (a page may write "9999" whole), but never with the other language's signs.
        const QString agrupado = numero(valor, decimales);
        QString suelto = agrupado;
        suelto.remove(Idioma::ingles() ? QLatin1Char(',') : QLatin1Char('.'));
        const QString leido = cifraDe(texto);
        QVERIFY2(leido == agrupado || leido == suelto, qPrintable(QStringLiteral("%1 (se espera %2)").arg(texto, agrupado)));
    }
};

QTEST_MAIN(PruebaCifrasIdioma)
#include "prueba_cifras_idioma.moc"
