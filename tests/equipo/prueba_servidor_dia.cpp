#include <QtTest>

#include "pantallas/equipo/servidor_dia.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

const Json kOkDia = Json{{"ok", true}};
const Json kCitasDia = Json{{"ok", true}, {"citas", Json::array({Json{{"id", 4}, {"tema", "Web"}}})}};

QCoro::Task<Json> ponerCitaDePrueba(Api& a, const char* modo)
{
    const Json cliente = Json{{"id", 12}, {"nombre", "La Espiga"}};
    auto envio = equipo::ponerCita(a, equipo::cuerpoCitaEquipo(cliente, QDateTime(QDate(2027, 3, 7), QTime(9, 5)),
                                                              QStringLiteral("Web nueva"), QString::fromLatin1(modo)));
    co_return co_await envio;
}

} // namespace

// The calls of the working day: paths, the week key as a query value, and the bodies.
class PruebaServidorDia : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override
    {
        return {
            {"día", {"GET", "/equipo/dia", "", kOkDia, kOkDia, [](Api& a) { return equipo::dia(a); }}},
            {"semana actual", {"GET", "/equipo/agenda", "", kOkDia, kOkDia, [](Api& a) { return equipo::agenda(a, {}); }}},
            // A key without reserved characters goes as it came.
            {"semana por clave", {"GET", "/equipo/agenda?desde=2026-W48", "", kOkDia, kOkDia,
                                  [](Api& a) { return equipo::agenda(a, QStringLiteral("2026-W48")); }}},
            // A key is a value: its "&", "=", "#" and blanks never start another query key.
            {"clave con signos", {"GET", "/equipo/agenda?desde=a%26b%3D1%23c%20d%2Be", "", kOkDia, kOkDia,
                                  [](Api& a) { return equipo::agenda(a, QStringLiteral("a&b=1#c d+e")); }}},
            {"parar con nota", {"POST", "/equipo/horas", R"({"accion":"parar","nota":"Portada"})", kOkDia, kOkDia,
                                [](Api& a) { return equipo::pararCronometro(a, QStringLiteral("Portada")); }}},
            {"parar sin nota", {"POST", "/equipo/horas", R"({"accion":"parar","nota":""})", kOkDia, kOkDia,
                                [](Api& a) { return equipo::pararCronometro(a, {}); }}},
            {"reuniones", {"GET", "/citas", "", kCitasDia, kCitasDia, [](Api& a) { return equipo::citas(a); }}},
            {"enlace", {"POST", "/citas/4/enlace", R"({"enlace":"https://meet.x/a"})", kOkDia, kOkDia,
                        [](Api& a) { return equipo::enlaceCita(a, 4, QStringLiteral("  https://meet.x/a ")); }}},
            // An emptied field takes the link away.
            {"enlace vacío", {"POST", "/citas/4/enlace", R"({"enlace":null})", kOkDia, kOkDia,
                              [](Api& a) { return equipo::enlaceCita(a, 4, QStringLiteral("   ")); }}},
            // Month, day, hour and minute in two digits, from local time.
            {"poner reunión", {"POST", "/equipo/citas", R"({"cliente":12,"inicio":"2027-03-07 09:05","tema":"Web nueva","modo":"telefono"})",
                               kOkDia, kOkDia, [](Api& a) { return ponerCitaDePrueba(a, "telefono"); }}},
        };
    }

private Q_SLOTS:
    // A list of meetings that is not one is a broken answer, never a crash.
    void citasRotas()
    {
        comprobarRespuestaRota(*e, casoLlamada(casos(), QStringLiteral("reuniones")), Json{{"ok", true}, {"citas", "ninguna"}});
        comprobarRespuestaRota(*e, casoLlamada(casos(), QStringLiteral("reuniones")), Json{{"ok", true}, {"citas", Json::array({1})}});
    }
};

QTEST_GUILESS_MAIN(PruebaServidorDia)
#include "prueba_servidor_dia.moc"
