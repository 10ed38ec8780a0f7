/*
 * Lists people's days away and lets them be added or removed. The list page builds its rows from
 * one server answer and passes parts of that same answer to the form, which therefore loads
 * nothing itself. The form closes with true once the server has accepted the entry, and that value
 * is what makes the list reload. Dates are held as QDate in the form, sent as year-month-day text
 * and shown as day/month.
 */
#include "pantallas/admin/ausencias.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/equipo_util.h"
#include "pantallas/admin/servidor_equipo.h"
#include "reloj.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/rango_dias.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// The same id whatever its JSON form (7 and "7").
bool mismoIdAusencia(const Json& a, const Json& b)
{
    // A null id matches nothing, not even another null. Otherwise an entry with no owner would
    // pass as the user's own when the user's id is missing.
    return !a.is_null() && !b.is_null() && json::comoTexto(a) == json::comoTexto(b);
}

} // namespace

namespace admin {

// Turns "2024-03-05T10:00" into "05/03". The year must be there for the date to be checked, but is
// left out of the result. Text that does not start with a date gives an empty string.
QString _dia(const QString& texto)
{
    // The pattern has no end anchor, so a time after the date is accepted and ignored. It is
    // static so as to be compiled only once.
    static const QRegularExpression fecha(QStringLiteral("^\\s*(\\d{4,})-(\\d{2})-(\\d{2})"));
    const QRegularExpressionMatch m = fecha.match(texto);
    if (!m.hasMatch())
        return {};
    // The pattern alone would let "2023-02-30" through; QDate rejects days that do not exist.
    if (!QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid())
        return {};
    return m.captured(3) + QLatin1Char('/') + m.captured(2);
}

// Month and day are padded to two digits, so 5 March 2024 gives "2024-03-05". The padding is
// needed by _dia too, whose pattern demands two digits.
QString _iso(const QDate& dia)
{
    return QStringLiteral("%1-%2-%3").arg(dia.year()).arg(dia.month(), 2, 10, QLatin1Char('0')).arg(dia.day(), 2, 10, QLatin1Char('0'));
}

// Both dates are sent even when they are the same day.
Json cuerpoAusencia(const QDate& desde, const QDate& hasta, const QString& motivo, const QString& nota, bool conPersonas,
                    const Json& quien)
{
    Json d = Json::object();
    d["desde"] = json::s(_iso(desde));
    d["hasta"] = json::s(_iso(hasta));
    d["motivo"] = json::s(motivo);
    d["nota"] = json::s(nota.trimmed());
    // The person is named only when the form offered a choice of people. Without one the field is
    // left out altogether instead of being sent as null.
    if (conPersonas && !quien.is_null())
        d["user_id"] = quien;
    return d;
}

// Reads like "reason: 05/03 → 12/03 · note". An empty note adds no separator, and a date that does
// not parse leaves its place blank.
QString lineaAusencia(const Json& a)
{
    QString r = t(json::texto(a, "motivo_texto")) + QStringLiteral(": ") + _dia(json::texto(a, "desde")) + QStringLiteral(" → ")
        + _dia(json::texto(a, "hasta"));
    if (const std::optional<QString> nota = json::textoSi(a, "nota"); nota && !nota->isEmpty())
        r += QStringLiteral(" · ") + *nota;
    return r;
}

} // namespace admin

// ---- The list

AusenciasPagina::AusenciasPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Días fuera"), api, padre)
{
    setObjectName(QStringLiteral("AusenciasPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api] { return admin::ausencias(*api); });
}

QWidget* AusenciasPagina::construir(const Json& datos)
{
    auto* lista = admin::listaAdmin();
    auto* nota = new Texto(QStringLiteral(
        "Esos días no se te asigna trabajo nuevo sin confirmarlo, tus avisos esperan (lo urgente suena igual) y al volver te llega un resumen. Antes de irte, deja notas de relevo."));
    nota->setWordWrap(true);
    nota->setFont(fuenteTema(13));
    lista->anadir(nota);
    QPushButton* apuntar = admin::botonAdmin(QStringLiteral("ausencia-nueva"), QStringLiteral("Apuntar días fuera"), QStringLiteral("beach_access"));
    // The button stays visible but disabled when the server does not report the feature as
    // available.
    apuntar->setEnabled(json::verdad(datos, "disponible"));
    // The handler keeps its own copy of the answer, since the form needs the people, the reasons
    // and the user's id from it at the time of the click.
    connect(apuntar, &QPushButton::clicked, this, [this, datos] { lanzar(nueva(datos)); });
    lista->anadir(apuntar);
    const Json& personas = json::lista(datos, "personas");
    const Json yo = json::en(datos, "yo");
    const Json& ausencias = json::lista(datos, "ausencias");
    if (ausencias.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Nadie tiene días fuera apuntados."), QStringLiteral("event"));
        vacio->setObjectName(QStringLiteral("ausencias-vacio"));
        lista->anadir(vacio);
    }
    for (const Json& a : ausencias) {
        if (!a.is_object())
            continue;
        const bool ahora = json::verdad(a, "ahora");
        // Left empty unless the row may be removed; filaQuitable receives it either way.
        std::function<void()> quitar;
        // Having a list of people lets the user remove anybody's days. With an empty list, only
        // rows whose user_id is the user's own get the action.
        if (!personas.empty() || mismoIdAusencia(json::en(a, "user_id"), yo))
            quitar = [this, a] { lanzar(this->quitar(a)); };
        lista->anadir(admin::filaQuitable(QStringLiteral("ausencia-") + json::texto(a, "id"),
                                          ahora ? QStringLiteral("beach_access") : QStringLiteral("event"),
                                          ahora ? QColor(Colores::ambar) : QColor(), json::texto(a, "nombre"), admin::lineaAusencia(a), {},
                                          quitar));
    }
    lista->columna()->addStretch(1);
    return lista;
}

// Waits for the form to close and reloads only if it answered the boolean true. Leaving it in any
// other way changes nothing.
QCoro::Task<> AusenciasPagina::nueva(Json datos)
{
    QPointer<AusenciasPagina> vivo(this);
    if (!api_)
        co_return;
    auto abierta = ir(this, new NuevaAusencia(api_, json::lista(datos, "personas"), json::en(datos, "motivos"), json::en(datos, "yo")));
    const Json r = co_await abierta;
    if (!vivo || !montada(vivo) || !(r.is_boolean() && r.get<bool>()))
        co_return;
    auto recarga = vivo->recargar();
    co_await recarga;
}

QCoro::Task<> AusenciasPagina::quitar(Json a)
{
    const QString texto = json::texto(a, "nombre") + QStringLiteral(": ") + admin::_dia(json::texto(a, "desde")) + QStringLiteral(" → ")
        + admin::_dia(json::texto(a, "hasta"));
    // Only the id is captured, by value, because the callback runs later and needs nothing else
    // from the entry.
    auto quitada = admin::quitarYRecargar(this, api_, QStringLiteral("¿Quitar estos días?"), texto,
                                          [id = json::en(a, "id")](Api& api) { return admin::borrarAusencia(api, id); });
    co_await quitada;
}

// ---- The form

NuevaAusencia::NuevaAusencia(Api* api, Json personas, Json motivos, Json yo, QWidget* padre)
    : Pagina(QStringLiteral("Apuntar días fuera"), padre), api_(api), personas_(std::move(personas)), quien_(std::move(yo))
{
    setObjectName(QStringLiteral("NuevaAusencia"));
    // The range starts as today alone, a valid choice even if the dates are not touched.
    desde_ = reloj().date();
    hasta_ = desde_;
    auto* lista = admin::listaAdmin();
    // The same test of personas_ decides in guardar whether a person is sent, so the field and the
    // request agree.
    if (!personas_.empty()) {
        auto* quien = new Desplegable;
        quien->setObjectName(QStringLiteral("ausencia-quien"));
        for (const Json& p : personas_)
            if (p.is_object())
                quien->addItem(json::texto(p, "nombre"), json::texto(p, "id"));
        // Someone not on the list (the user, for one) shows no entry until a pick.
        quien->setCurrentIndex(-1);
        // Ids are compared as text, so 7 and "7" match. Setting the index in code does not emit
        // activated, so quien_ keeps the id it was built with.
        for (int i = 0; i < quien->count(); ++i)
            if (quien->itemData(i).toString() == json::comoTexto(quien_) && !quien_.is_null())
                quien->setCurrentIndex(i);
        // Looks the person up by id and not by position, because elements skipped while filling
        // would shift the positions. It stores the id in its original JSON form, which the text
        // held by the entry would lose.
        connect(quien, &QComboBox::activated, this, [this, quien](int i) {
            for (const Json& p : personas_)
                if (json::texto(p, "id") == quien->itemData(i).toString())
                    quien_ = json::en(p, "id");
        });
        lista->anadir(admin::campo(QStringLiteral("Quién"), quien));
    }
    auto* motivo = new Desplegable;
    motivo->setObjectName(QStringLiteral("ausencia-motivo"));
    if (motivos.is_object())
        for (auto it = motivos.begin(); it != motivos.end(); ++it)
            motivo->addItem(json::comoTexto(it.value()), json::q(it.key()));
    // findData gives -1 when the reasons lack the current one: the box then shows no choice while
    // motivo_ keeps its value.
    motivo->setCurrentIndex(motivo->findData(motivo_));
    connect(motivo, &QComboBox::activated, this, [this, motivo](int i) { motivo_ = motivo->itemData(i).toString(); });
    lista->anadir(admin::campo(QStringLiteral("Motivo"), motivo));
    // Created without text, as pintarFechas fills it in with the range. The fixed accessible name
    // tells what the button is for, which the dates alone would not.
    fechas_ = admin::botonAdmin(QStringLiteral("ausencia-fechas"), QString(), QStringLiteral("date_range"), "contorno");
    fechas_->setAccessibleName(t(QStringLiteral("Fechas")));
    connect(fechas_, &QPushButton::clicked, this, [this] { lanzar(fechas()); });
    pintarFechas();
    lista->anadir(fechas_);
    nota_ = new QLineEdit;
    nota_->setObjectName(QStringLiteral("ausencia-nota"));
    nota_->setPlaceholderText(t(QStringLiteral("Quién me cubre, cómo localizarme si es urgente…")));
    lista->anadir(admin::campo(QStringLiteral("Nota (opcional)"), nota_));
    // The button is given the coroutine itself, not a plain callback, so it has the task of saving
    // to wait on.
    auto* guardar = new BotonEspera(QStringLiteral("Apuntar"), [this] { return this->guardar(); });
    guardar->setObjectName(QStringLiteral("ausencia-guardar"));
    lista->anadir(guardar);
    lista->columna()->addStretch(1);
    ponerContenido(lista);
}

// Goes through _iso and back through _dia so that the button writes dates just as the list does.
void NuevaAusencia::pintarFechas()
{
    fechas_->setText(admin::_dia(admin::_iso(desde_)) + QStringLiteral(" → ") + admin::_dia(admin::_iso(hasta_)));
}

QCoro::Task<> NuevaAusencia::fechas()
{
    QPointer<NuevaAusencia> vivo(this);
    // The range on offer follows the current year: in 2024 it runs from 1 January 2023 to 1
    // January 2026.
    const int anio = reloj().date().year();
    auto eleccion = elegirRango(this, QDate(anio - 1, 1, 1), QDate(anio + 2, 1, 1), RangoDias{desde_, hasta_});
    const std::optional<RangoDias> r = co_await eleccion;
    // Dismissing the picker leaves both dates as they were.
    if (!r || !vivo || !montada(vivo))
        co_return;
    desde_ = r->desde;
    hasta_ = r->hasta;
    pintarFechas();
}

QCoro::Task<> NuevaAusencia::guardar()
{
    QPointer<NuevaAusencia> vivo(this);
    if (!api_)
        co_return;
    // Everything is read from the fields before the first wait, so later edits do not alter the
    // request being sent.
    Json cuerpo = admin::cuerpoAusencia(desde_, hasta_, motivo_, nota_->text(), !personas_.empty(), quien_);
    auto envio = admin::apuntarAusencia(*api_, std::move(cuerpo));
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    // After a failure the form stays open with all that was entered, so it can be sent again.
    if (!r || !vivo || !montada(vivo))
        co_return;
    // This true is the result that nueva is waiting for.
    vivo->cerrar(true);
}

// Only the list is registered here. The form needs data from the list's answer, so nueva creates
// it directly.
static const RegistroPagina registroAusencias(QStringLiteral("AusenciasPagina"),
                                              [](Api* api, const Json&, const Json&) -> Pagina* { return new AusenciasPagina(api); });
