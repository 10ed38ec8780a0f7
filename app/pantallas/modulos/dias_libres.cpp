/*
 * Shows the days-off records of a team view and carries out what the user does with them.
 * `seccionLibres` draws one card per record, and `controlesLibres` picks the card's buttons from
 * the record's state and the viewer's role. A click starts a coroutine with copies of the view and
 * the record; it asks for whatever is still needed, then passes the server call to a shared write
 * helper. Since the page or a dialog can disappear during any wait, the coroutines check again
 * after it before touching either.
 */
#include "pantallas/modulos/dias_libres.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ayudas.h"
#include "idioma.h"
#include "pantallas/modulos/modulos_pago.h"
#include "pantallas/modulos/servidor.h"
#include "reloj.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/hoja.h"
#include "widgets/selectores.h"

namespace modulos {

QList<QPair<QString, QString>> tiposLibre(const Json& datos)
{
    QList<QPair<QString, QString>> r;
    const Json& tipos = json::en(datos, "tipos_libre");
    if (tipos.is_object())
        for (const auto& [clave, etiqueta] : tipos.items())
            r.append({json::q(clave), json::comoTexto(etiqueta)});
    // Reached when the map is missing, is not an object or is empty. The dialog needs at least one
    // kind, because `libres()` sends the selected item's key.
    if (r.isEmpty())
        r.append({QStringLiteral("libre"), QStringLiteral("Día libre")});
    return r;
}

QString estadoLibres(const QString& estado)
{
    if (estado == QLatin1String("pedido"))
        return t(QStringLiteral("Falta que lo apruebe la persona titular"));
    if (estado == QLatin1String("aprobado"))
        return t(QStringLiteral("Aprobados"));
    if (estado == QLatin1String("rechazado"))
        return t(QStringLiteral("No aprobados"));
    // A state unknown here is shown as the server sent it, untranslated.
    return estado;
}

QString subtituloLibres(const Json& registro)
{
    QStringList partes;
    // Kind and state are joined even when empty; note and reason only when they have text. A
    // refused record gives, for example, "Vacaciones · No aprobados · Por qué no: Falta personal".
    partes << t(json::texto(registro, "tipo_texto")) << estadoLibres(json::texto(registro, "estado"));
    if (const QString nota = json::texto(registro, "nota"); !nota.isEmpty())
        partes << nota;
    if (const QString motivo = json::texto(registro, "motivo"); !motivo.isEmpty())
        partes << t(QStringLiteral("Por qué no: {}"), {motivo});
    return partes.join(QStringLiteral(" · "));
}

QString controlesLibres(const Json& registro, bool manda)
{
    const QString estado = json::texto(registro, "estado");
    // Must come before the "anular" test, which a manager's pending record would also pass. A
    // manager thus decides on a pending record, their own included, and can cancel it only once
    // approved.
    if (manda && estado == QLatin1String("pedido"))
        return QStringLiteral("decidir");
    // An employee can cancel their own record while pending or approved; a refused one offers
    // nothing to anyone.
    if ((json::verdad(registro, "mio") || manda) && (estado == QLatin1String("pedido") || estado == QLatin1String("aprobado")))
        return QStringLiteral("anular");
    return {};
}

namespace {

QWidget* tarjetaLibres(const VistaEquipo& v, const Json& registro)
{
    const std::optional<qint64> id = json::entero(registro, "id");
    // The 0 for a missing id serves only to name the widgets; the actions check the real id when
    // clicked.
    const QString clave = QString::number(id.value_or(0));
    const QString periodo = _periodo(registro);
    const QString titulo = v.manda ? json::texto(registro, "nombre") + QStringLiteral(" · ") + periodo : periodo;
    QWidget* controles = nullptr;
    const QString cuales = controlesLibres(registro, v.manda);
    if (cuales == QLatin1String("decidir")) {
        controles = new QWidget;
        auto* fila = new QHBoxLayout(controles);
        fila->setContentsMargins(0, 0, 0, 0);
        QToolButton* no = botonIcono(QStringLiteral("libres-no-") + clave, QStringLiteral("close"), QStringLiteral("No"));
        QToolButton* si = botonIcono(QStringLiteral("libres-si-") + clave, QStringLiteral("check"), QStringLiteral("Aprobar"),
                                     QColor(Colores::verde));
        fila->addWidget(no);
        fila->addWidget(si);
        // The view and record are captured by copy because the click comes long after this
        // function has returned. The button is the connection's context, so the connection ends
        // with it.
        QObject::connect(no, &QToolButton::clicked, no, [v, registro] { lanzar(_decidirLibres(v, registro, false)); });
        QObject::connect(si, &QToolButton::clicked, si, [v, registro] { lanzar(_decidirLibres(v, registro, true)); });
    } else if (cuales == QLatin1String("anular")) {
        QPushButton* anular = boton(QStringLiteral("libres-anular-") + clave, QStringLiteral("Anular"), {}, "texto");
        QObject::connect(anular, &QPushButton::clicked, anular, [v, id, periodo] {
            const std::optional<qint64> i = idOAviso(v.pagina, id);
            if (!i)
                return;
            OpcionesEscritura op;
            op.conMensaje = true;
            // The id is copied into the inner lambda, since the write waits for a confirmation and
            // this handler's locals are gone by then.
            lanzar(escribirSiConfirma(v, QStringLiteral("Anular los días libres"), periodo,
                                      [i = *i](Api& a) { return anularLibres(a, i); }, op));
        });
        controles = anular;
    }
    return tarjeta(QStringLiteral("libres-") + clave,
                   {fila(QStringLiteral("libres-fila-") + clave, QStringLiteral("beach_access"), titulo, subtituloLibres(registro),
                         controles)});
}

} // namespace

QWidget* seccionLibres(const VistaEquipo& v)
{
    QVBoxLayout* columna = nullptr;
    QWidget* s = seccion(QStringLiteral("dias-libres"), QStringLiteral("Días libres"), &columna);
    for (const Json& r : _lista(json::en(v.datos, "dias_libres")))
        columna->addWidget(tarjetaLibres(v, r));
    // Added after the cards whether or not there are any, so a first request can be made from an
    // empty section.
    QPushButton* pedir = boton(QStringLiteral("libres-pedir"),
                               v.manda ? QStringLiteral("Apuntar días libres") : QStringLiteral("Pedir días libres"),
                               QStringLiteral("beach_access"), "texto");
    QObject::connect(pedir, &QPushButton::clicked, pedir, [v] { lanzar(_pedirLibres(v)); });
    columna->addWidget(pedir, 0, Qt::AlignLeft);
    return s;
}

// ---- The request dialog

DialogoLibres::DialogoLibres(QWidget* contexto, const VistaEquipo& v)
    : DialogoModulos(contexto, QStringLiteral("pedir-libres"),
                     v.manda ? QStringLiteral("Apuntar días libres") : QStringLiteral("Pedir días libres"),
                     v.manda ? QStringLiteral("Apuntar") : QStringLiteral("Pedir"))
    , manda_(v.manda)
    , yoId_(v.yoId)
{
    // The person box exists only in the manager view and stays null otherwise, so other methods
    // must test `manda_` before using it.
    if (manda_) {
        personas_ = new Desplegable;
        personas_->setObjectName(QStringLiteral("libres-persona"));
        // People without an id are skipped, because the id is the item's data and becomes
        // `persona` in the request.
        for (const Json& p : _lista(json::en(v.datos, "personas")))
            if (const auto id = json::entero(p, "id"))
                personas_->addItem(json::texto(p, "nombre"), *id);
        // Starts on the signed-in person; when the team list lacks them, on the first person.
        const int propio = personas_->findData(yoId_);
        // With no people at all the index is -1, and `libres()` then falls back to `yoId_`.
        personas_->setCurrentIndex(propio >= 0 ? propio : (personas_->count() > 0 ? 0 : -1));
        anadir(QStringLiteral("Persona"), personas_);
    }
    fechas_ = boton(QStringLiteral("libres-fechas"), {}, QStringLiteral("date_range"), "contorno");
    cuerpo()->addWidget(fechas_);
    connect(fechas_, &QPushButton::clicked, this, [this] { lanzar(elegirDias()); });
    tipos_ = new Desplegable;
    tipos_->setObjectName(QStringLiteral("libres-tipo"));
    // The label is translated for display while the key is stored as item data, so the value sent
    // does not depend on the language.
    for (const auto& [clave, etiqueta] : tiposLibre(v.datos))
        tipos_->addItem(t(etiqueta), clave);
    anadir(QStringLiteral("Tipo"), tipos_);
    nota_ = new QLineEdit;
    nota_->setObjectName(QStringLiteral("libres-nota"));
    nota_->setMaxLength(300);
    anadir(QStringLiteral("Nota (opcional)"), nota_);
    cuerpo()->addStretch(1);
    // Comes last because it needs `fechas_`, which was made without a text; it also disables the
    // accept button until days are chosen.
    pintar();
}

// Without a range the dates keep their defaults, so check `rango()` first, as `_pedirLibres` does.
NuevosLibres DialogoLibres::libres() const
{
    NuevosLibres l;
    if (rango_) {
        l.desde = rango_->desde;
        l.hasta = rango_->hasta;
    }
    l.tipo = tipos_->currentData().toString();
    l.nota = nota_->text();
    if (manda_)
        l.persona = personas_->currentIndex() >= 0 ? personas_->currentData().toLongLong() : yoId_;
    return l;
}

void DialogoLibres::pintar()
{
    // `_periodo` reads a record, so the range is wrapped as one with ISO dates and reads the same
    // here as on the cards.
    if (rango_)
        fechas_->setText(_periodo(Json{{"desde", json::s(_iso(rango_->desde))}, {"hasta", json::s(_iso(rango_->hasta))}}));
    else
        fechas_->setText(t(QStringLiteral("Elegir los días")));
    aceptar()->setEnabled(rango_.has_value());
}

QCoro::Task<> DialogoLibres::elegirDias()
{
    // The dialog can be destroyed while the picker is open; without this guard the lines after the
    // wait would write to a dead object.
    QPointer<DialogoLibres> vivo(this);
    const QDate hoy = reloj().date();
    // The bounds run from 31 days back to 366 ahead. If today is 10 March and no leap day falls in
    // between, that is 7 February to 11 March of next year.
    QCoro::Task<std::optional<RangoDias>> pedido = elegirRango(this, hoy.addDays(-31), hoy.addDays(366), rango_);
    const std::optional<RangoDias> elegido = co_await pedido;
    // Leaving the picker without a choice keeps the range chosen before.
    if (!vivo || !elegido)
        co_return;
    rango_ = elegido;
    pintar();
}

QCoro::Task<> _pedirLibres(VistaEquipo v)
{
    if (!montada(v.pagina))
        co_return;
    QPointer<DialogoLibres> d = new DialogoLibres(v.pagina, v);
    QCoro::Task<bool> espera = aceptado(d);
    const bool aceptada = co_await espera;
    // The dialog may be gone even after an accepted answer, so the pointer is tested before the
    // range is read.
    if (!aceptada || !d || !d->rango())
        co_return;
    // Copied out of the dialog so that the write no longer depends on it.
    const NuevosLibres libres = d->libres();
    OpcionesEscritura op;
    op.conMensaje = true;
    QCoro::Task<> escritura = escribirEquipo(std::move(v), [libres](Api& a) { return pedirLibres(a, libres); }, op);
    co_await escritura;
}

QCoro::Task<> _decidirLibres(VistaEquipo v, Json registro, bool si)
{
    const std::optional<qint64> id = idOAviso(v.pagina, json::entero(registro, "id"));
    if (!id)
        co_return;
    QString motivo;
    // Only a refusal asks for a reason; an approval goes straight to the write with an empty
    // `motivo`.
    if (!si) {
        if (!montada(v.pagina))
            co_return;
        OpcionesTexto op;
        op.boton = QStringLiteral("No aprobar");
        QCoro::Task<std::optional<QString>> pregunta = pedirTexto(v.pagina, QStringLiteral("Por qué no (opcional)"), op);
        const std::optional<QString> texto = co_await pregunta;
        // No text at all means the prompt was dismissed and the record stays undecided; an empty
        // text still refuses, without a reason. The page is checked again because it may have
        // closed meanwhile.
        if (!texto || !montada(v.pagina))
            co_return;
        motivo = texto->trimmed();
    }
    OpcionesEscritura op;
    op.conMensaje = true;
    // `v` is moved because nothing below uses it; the lambda holds its own copies of the id, the
    // decision and the reason.
    QCoro::Task<> escritura = escribirEquipo(std::move(v), [id = *id, si, motivo](Api& a) { return decidirLibres(a, id, si, motivo); }, op);
    co_await escritura;
}

} // namespace modulos
