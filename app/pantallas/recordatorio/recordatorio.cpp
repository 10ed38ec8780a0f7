/*
 * Shows the reminder sheet, gathers a text and a moment, and sends them to the server once the
 * sheet closes. The sheet's widgets write into one shared state, and the result is read from
 * there, not from the widgets. The moment comes from a quick chip or from the day and hour
 * pickers, is turned into the server's text and goes out through the Api, which may park it. After
 * a wait the code checks its guarded pointers again, since the page or the sheet may have gone
 * meanwhile.
 */
#include "pantallas/recordatorio/recordatorio.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "reloj.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/hoja.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"
#include "widgets/campo_con_boton.h"

// Pads to width two in base ten: 7 gives "07", while 12 and 2030 come out unchanged.
QString dosCifras(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Seconds are cut, not rounded: 9:05:59 becomes "09:05".
QString fechaHoraServidor(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime h = local.time();
    return QString::number(d.year()) + QLatin1Char('-') + dosCifras(d.month()) + QLatin1Char('-') + dosCifras(d.day())
        + QLatin1Char(' ') + dosCifras(h.hour()) + QLatin1Char(':') + dosCifras(h.minute());
}

QCoro::Task<bool> apuntarRecordatorio(QWidget* contexto, Api* api, QString texto, QString cuando)
{
    // The widget can be destroyed while the request is under way, so the notice goes through this
    // guarded pointer.
    QPointer<QWidget> vivo(contexto);
    if (!api)
        co_return false;
    Json cuerpo = Json::object();
    cuerpo["texto"] = json::s(texto);
    cuerpo["cuando"] = json::s(cuando);
    QCoro::Task<Json> envio = api->postOCola(QStringLiteral("/equipo/recordatorios"), std::move(cuerpo),
                                             QStringLiteral("Recordatorio: ") + texto);
    QCoro::Task<std::optional<Json>> intento = intentar(contexto, std::move(envio));
    const std::optional<Json> r = co_await std::move(intento);
    // No value means the write failed, which differs from a value holding null.
    if (!r)
        co_return false;
    // A parked write answers null: the outbox's notice was the only message.
    if (!r->is_null() && montada(vivo))
        avisar(vivo, json::textoSi(*r, "mensaje").value_or(QStringLiteral("Apuntado.")));
    co_return true;
}

QList<OpcionRecordatorio> opcionesRecordatorio(const QDateTime& ahora)
{
    // Qt numbers the days from 1 on Monday to 7 on Sunday, so 8 minus that number is the distance
    // to the next Monday: 7 on a Monday, 5 on a Wednesday, 1 on a Sunday. On a Sunday the last two
    // choices are therefore the same moment.
    const QDate hoy = ahora.date();
    const QTime nueve(9, 0);
    QList<OpcionRecordatorio> r;
    r.append({QStringLiteral("En 1 hora"), ahora.addSecs(3600)});
    if (ahora.time().hour() < 16)
        r.append({QStringLiteral("Esta tarde (17:00)"), QDateTime(hoy, QTime(17, 0))});
    r.append({QStringLiteral("Mañana a las 9:00"), QDateTime(hoy.addDays(1), nueve)});
    // The first Monday strictly after today: a week on a Monday, tomorrow on a Sunday.
    r.append({QStringLiteral("El lunes a las 9:00"), QDateTime(hoy.addDays(8 - hoy.dayOfWeek()), nueve)});
    return r;
}

namespace {

// What the reminder sheet holds while it is open; read once it closes.
struct EstadoHojaRecordatorio {
    QList<OpcionRecordatorio> opciones;
    // Empty until a chip or the pickers set it; the reminder is not sent without it.
    std::optional<QDateTime> elegida;
    QString texto;
};

// A moment as a chip's value: to the second, so equal times are one choice.
QString valorMomentoRecordatorio(const QDateTime& m) { return m.toString(Qt::ISODate); }

// Paints the chips and the "Elegir" button from the state, so it has to run after each change of
// `elegida`. The button shows the date just for a moment that matches no quick choice. Picking
// tomorrow at 9:00 by hand equals the "Mañana a las 9:00" chip, so that chip is marked and the
// button keeps saying "Elegir".
void pintarEleccionRecordatorio(FilaChips* chips, QPushButton* elegir, const EstadoHojaRecordatorio& e)
{
    bool rapida = false;
    if (e.elegida)
        for (const OpcionRecordatorio& o : e.opciones)
            rapida = rapida || valorMomentoRecordatorio(o.cuando) == valorMomentoRecordatorio(*e.elegida);
    chips->ponerElegido(e.elegida ? std::optional<QString>(valorMomentoRecordatorio(*e.elegida)) : std::nullopt);
    const QString texto = !e.elegida || rapida ? t(QStringLiteral("Elegir"))
                                               : fechaCorta(valorMomentoRecordatorio(*e.elegida));
    elegir->setText(texto);
    elegir->setAccessibleName(texto);
}

// "Elegir": a day from today to a year ahead, then an hour from 9:00; a cancelled picker changes nothing.
QCoro::Task<> elegirMomentoRecordatorio(QPointer<QWidget> hoja, QPointer<FilaChips> chips, QPointer<QPushButton> elegir,
                                        std::shared_ptr<EstadoHojaRecordatorio> e, QDateTime ahora)
{
    if (!hoja)
        co_return;
    auto pideDia = elegirDia(hoja, ahora.date(), ahora.date(), ahora.date().addDays(365));
    const std::optional<QDate> dia = co_await pideDia;
    // The sheet may close while a picker is open, so it is checked after each wait along with the
    // answer.
    if (!dia || !hoja)
        co_return;
    auto pideHora = elegirHora(hoja, QTime(9, 0));
    const std::optional<QTime> hora = co_await pideHora;
    if (!hora || !hoja)
        co_return;
    // The state is written just when both day and hour are known, so leaving halfway keeps the
    // earlier choice.
    e->elegida = QDateTime(*dia, QTime(hora->hour(), hora->minute()));
    if (chips && elegir)
        pintarEleccionRecordatorio(chips, elegir, *e);
}

} // namespace

QCoro::Task<bool> nuevoRecordatorio(QWidget* contexto, Api* api)
{
    QPointer<QWidget> vivo(contexto);
    QPointer<Api> sesion(api);
    // Shared, because the sheet's slots, the picker coroutine and this function all use it, and it
    // is read after the sheet has closed.
    auto e = std::make_shared<EstadoHojaRecordatorio>();
    // Taken once, so the chips and the picker's range start from the same moment however long the
    // sheet stays open.
    const QDateTime ahora = reloj();
    e->opciones = opcionesRecordatorio(ahora);

    Hoja* hoja = hojaConAsa(contexto, QStringLiteral("hoja-recordatorio"));
    auto* titulo = new Texto(QStringLiteral("Recordatorio"));
    titulo->setObjectName(QStringLiteral("titulo-recordatorio"));
    ponerClase(titulo, "tituloMedio");
    hoja->cuerpo()->addWidget(titulo);
    hoja->cuerpo()->addSpacing(8);

    auto* filaTexto = new QHBoxLayout;
    filaTexto->setSpacing(6);
    auto* campo = new QLineEdit;
    campo->setObjectName(QStringLiteral("texto-recordatorio"));
    conEtiqueta(campo, QStringLiteral("¿Qué te recuerdo?"));
    campo->setMaxLength(190);
    // The field ends in its dictation button, inside its border.
    filaTexto->addWidget(api ? campoConBoton(campo, new BotonDictar(api->dispositivo(), campo)) : static_cast<QWidget*>(campo), 1);
    hoja->cuerpo()->addLayout(filaTexto);
    // The text is copied at each change, so nothing has to be read from the field after the sheet
    // closes.
    QObject::connect(campo, &QLineEdit::textChanged, hoja, [e](const QString& texto) { e->texto = texto; });
    hoja->cuerpo()->addSpacing(8);

    auto* chips = new FilaChips;
    chips->setObjectName(QStringLiteral("cuando-recordatorio"));
    QList<FilaChips::Opcion> opciones;
    for (const OpcionRecordatorio& o : e->opciones)
        opciones.append({t(o.etiqueta), valorMomentoRecordatorio(o.cuando)});
    chips->ponerOpciones(opciones);
    hoja->cuerpo()->addWidget(chips);
    // The action chip closes the same wrapping row as the quick choices.
    auto* elegir = new QPushButton(icono(QStringLiteral("calendar_today"), QPalette::ButtonText), t(QStringLiteral("Elegir")), chips);
    elegir->setObjectName(QStringLiteral("chip-elegir"));
    ponerClase(elegir, "chip");
    chips->layout()->addWidget(elegir);
    pintarEleccionRecordatorio(chips, elegir, *e);
    // A chip reports just its text value, so the moment is found again by comparing values. If two
    // choices share a value, the later one is kept, and it is the same time.
    QObject::connect(chips, &FilaChips::elegido, hoja, [e, chips, elegir](const QString& valor) {
        for (const OpcionRecordatorio& o : e->opciones)
            if (valorMomentoRecordatorio(o.cuando) == valor)
                e->elegida = o.cuando;
        pintarEleccionRecordatorio(chips, elegir, *e);
    });
    QObject::connect(elegir, &QPushButton::clicked, hoja, [hoja, chips, elegir, e, ahora] {
        lanzar(elegirMomentoRecordatorio(hoja, chips, elegir, e, ahora));
    });
    auto* apuntar = new QPushButton(t(QStringLiteral("Apuntar")));
    apuntar->setObjectName(QStringLiteral("apuntar-recordatorio"));
    hoja->pie()->addWidget(apuntar);
    QObject::connect(apuntar, &QPushButton::clicked, hoja, [hoja] { hoja->terminar(true); });
    campo->setFocus();

    auto espera = hoja->mostrar();
    // Only the "Apuntar" button ends the sheet with true; another result counts as dismissed and
    // sends nothing.
    const Json v = co_await espera;
    if (!(v.is_boolean() && v.get<bool>()) || !montada(vivo))
        co_return false;
    const QString texto = e->texto.trimmed();
    // Checked on the trimmed text, so a reminder made of spaces counts as empty.
    if (texto.isEmpty() || !e->elegida) {
        avisar(vivo, QStringLiteral("Pon qué te recuerdo y cuándo."));
        co_return false;
    }
    // `sesion` may have turned null while the sheet was open; the write then returns false without
    // sending.
    auto apunte = apuntarRecordatorio(vivo, sesion, texto, fechaHoraServidor(*e->elegida));
    co_return co_await apunte;
}
