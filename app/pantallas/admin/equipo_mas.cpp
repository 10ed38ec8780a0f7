/*
 * Gives the team boards their helpers for reading answers, formatting values and running a write,
 * and draws the card with the guide of a task. The card's state is guia_: cargar fills it from the
 * server, pintar rebuilds the whole card from it, and a successful write replaces it when the
 * answer brings a new guide. The controls made in cuerpo lead to escribir, directly for a tick and
 * through a prompt or dialog for opening accesses and editing. The card can be destroyed while one
 * of its coroutines waits, so they check a QPointer before touching it again.
 */
#include "formato.h"
#include "pantallas/admin/equipo_mas.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "pantallas/admin/equipo_util.h"
#include "pantallas/admin/piezas_admin.h"
#include "pantallas/admin/servidor_equipo.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"

namespace {

// Remembers the answer's `message` on its way to `intentar`.
QCoro::Task<Json> recordarMensajeEquipo(QCoro::Task<Json> operacion, std::shared_ptr<QString> mensaje)
{
    // A failed operation leaves from here as an exception, so the shared text stays empty and
    // `intentar` deals with the failure alone.
    Json r = co_await std::move(operacion);
    *mensaje = json::texto(r, "message");
    co_return r;
}

} // namespace

namespace equipo_mas {

// The elements are copied, so the list can be kept after the answer it came from is gone.
QList<Json> _l(const Json& valor)
{
    QList<Json> r;
    if (valor.is_array())
        for (const Json& e : valor)
            if (e.is_object())
                r << e;
    return r;
}

// Without a font the label keeps the one it inherits. It is created without a parent, so the
// caller has to place it in a layout or own it.
QLabel* _crudo(const Json& valor, std::optional<QFont> style)
{
    auto* l = new Literal(json::comoTexto(valor));
    if (style)
        l->setFont(*style);
    return l;
}

QString _fecha(const QString& texto)
{
    const auto f = leerFecha(texto);
    if (!f)
        return {};
    const QDate d = f->date();
    // Day and month are padded to two digits and the year is left as it is: 5, 3 and 2025 give
    // "05/03/2025".
    return QStringLiteral("%1/%2/%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year());
}

QString _diaHora(const QString& texto)
{
    const auto f = leerFecha(texto);
    // The card's body cuts this text at its space to keep only the time, so the single space
    // between date and time has to stay.
    return f ? f->toString(QStringLiteral("dd/MM HH:mm")) : QString();
}

std::optional<double> _num(const std::optional<QString>& texto)
{
    QString t = texto.value_or(QString()).trimmed();
    // With the comma turned into a point, "1.234,5" becomes "1.234.5" and fails to parse. A lone
    // point is a decimal mark too, so "1.234" is a little over one, not a thousand.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The C locale takes the point as decimal mark whatever the system's language, which is what
    // the replacement above prepares for.
    const double v = QLocale::c().toDouble(t, &ok);
    // A money write would carry null for these.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString _pct(std::optional<double> valor)
{
    // A missing or non-finite value gives an empty text, without a stray percent sign.
    if (!valor || !std::isfinite(*valor))
        return {};
    const double v = *valor;
    // A whole value is written without decimals, so 3.0 becomes "3". Others, such as 2.5, keep the
    // shortest digits that identify them, with no rounding, and get the decimal mark of the
    // language.
    const QString cifra = v == std::round(v) ? QString::number(v, 'f', 0)
                                             : conComa(QString::number(v, 'g', QLocale::FloatingPointShortest));
    return conUnidad(cifra, QStringLiteral("%"));
}

QCoro::Task<bool> _accion(QWidget* contexto, QCoro::Task<Json> operacion)
{
    QPointer<QWidget> vista(contexto);
    // The text is shared because the wrapping coroutine writes it while this one waits, and it is
    // read here only after the operation has ended.
    auto mensaje = std::make_shared<QString>();
    QCoro::Task<std::optional<Json>> hecha = intentar(contexto, recordarMensajeEquipo(std::move(operacion), mensaje));
    const std::optional<Json> r = co_await std::move(hecha);
    // The message depends on the view still being there, but the result does not: a write that
    // succeeded returns true even if the view has closed.
    if (r && vista && montada(vista) && !mensaje->isEmpty())
        avisar(vista, *mensaje);
    co_return r.has_value();
}

} // namespace equipo_mas

// ---- Task guide card

namespace equipo_mas {

QString resumenGuia(const Json& guia)
{
    const QList<Json> checks = _l(json::en(guia, "comprobar"));
    // Two ticked checks out of three give "2/3 comprobado", and a guide without checks gives 0/0.
    // The figures are joined outside the translated word, so the translation needs no
    // placeholders.
    const auto hechos = std::count_if(checks.begin(), checks.end(), [](const Json& c) { return json::verdad(c, "hecho"); });
    return QStringLiteral("%1/%2 ").arg(hechos).arg(checks.size()) + t(QStringLiteral("comprobado"));
}

// Unlike _l, this keeps elements of whatever type, so the steps keep the count and order of the
// server's list.
QStringList _l2(const Json& valor)
{
    QStringList r;
    if (valor.is_array())
        for (const Json& e : valor)
            r << json::comoTexto(e);
    return r;
}

// The three keys are created as arrays before they are filled, so having no accesses is sent as an
// empty list and not as a missing key. The texts are split as they are: "a", a blank line and "b"
// give three elements, and an empty box gives one empty element.
Json cuerpoGuia(const QString& pasos, const QString& comprobar, const QList<qint64>& accesos)
{
    Json d = Json::object();
    d["pasos"] = Json::array();
    for (const QString& l : pasos.split(QLatin1Char('\n')))
        d["pasos"].push_back(json::s(l));
    d["comprobar"] = Json::array();
    for (const QString& l : comprobar.split(QLatin1Char('\n')))
        d["comprobar"].push_back(json::s(l));
    d["accesos"] = Json::array();
    for (qint64 id : accesos)
        d["accesos"].push_back(id);
    return d;
}

} // namespace equipo_mas

namespace {

QLabel* seccionGuiaTarea(const QString& texto)
{
    auto* l = new Texto(texto);
    l->setFont(fuenteTema(14, QFont::DemiBold));
    return l;
}

QPlainTextEdit* cajaGuiaTarea(const QString& nombre, const QString& texto)
{
    auto* caja = new QPlainTextEdit(texto);
    caja->setObjectName(nombre);
    // Tab moves to the next control; otherwise it would put a tab character into a line that is
    // sent as a step or a check.
    caja->setTabChangesFocus(true);
    medirLineas(caja, 3, 8, true);
    return caja;
}

} // namespace

// The layout must exist before cargar is launched, because pintar fills it. The card starts hidden
// and takes no room until a guide has arrived.
GuiaTareaTarjeta::GuiaTareaTarjeta(Api* api, qint64 peticion, QWidget* padre) : QFrame(padre), api_(api), peticion_(peticion)
{
    setObjectName(QStringLiteral("guia"));
    ponerClase(this, "tarjeta");
    columna_ = new QVBoxLayout(this);
    columna_->setContentsMargins(0, 0, 0, 0);
    columna_->setSpacing(0);
    hide();
    lanzar(cargar());
}

QCoro::Task<> GuiaTareaTarjeta::cargar()
{
    QPointer<GuiaTareaTarjeta> vivo(this);
    if (!api_)
        co_return;
    auto pedido = admin::guiaTarea(*api_, peticion_);
    auto carga = admin::cargaCallada(std::move(pedido));
    const std::optional<Json> r = co_await carga;
    // The wait may have outlasted the card, so this comes before the first use of a member.
    if (!vivo)
        co_return;
    // No guide (also after a failure): no card, no message.
    if (r) {
        const Json& guia = json::en(*r, "guia");
        // Anything but a map is stored as null, the one state that pintar and setVisible take as
        // having no guide.
        guia_ = guia.is_object() ? guia : Json();
        pintar();
    }
    // Emitted after a failed load as well, so it tells that loading has ended, not that there is a
    // guide. Without an Api the method returns earlier and emits nothing.
    Q_EMIT cargada();
}

// show() also passes through here, so guia_ has to be set before pintar calls it; otherwise the
// card would stay hidden.
void GuiaTareaTarjeta::setVisible(bool visible) { QFrame::setVisible(visible && guia_.is_object()); }

// Folding is local to the card: it sends no request and redraws from the guide already held.
void GuiaTareaTarjeta::alternar()
{
    expandida_ = !expandida_;
    pintar();
}

void GuiaTareaTarjeta::pintar()
{
    // The control that asked for this redraw may be inside the old content: it goes on the next turn.
    while (QLayoutItem* item = columna_->takeAt(0)) {
        // takeAt hands over only the layout item, while the widget remains a child of the card. It
        // is hidden at once so that it does not show over the new content until its deletion.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (!guia_.is_object()) {
        hide();
        return;
    }
    auto* cabeza = new Tocable([this] { alternar(); });
    cabeza->setObjectName(QStringLiteral("guia-cabecera"));
    // Its row opens and folds the card; the card around it draws the frame.
    ponerClase(cabeza, "fila");
    const QString resumen = equipo_mas::resumenGuia(guia_);
    cabeza->setAccessibleName(t(QStringLiteral("Guía de la tarea")) + QStringLiteral(". ") + resumen);
    auto* fila = new QHBoxLayout(cabeza);
    fila->setContentsMargins(12, 10, 12, 10);
    fila->setSpacing(12);
    fila->addWidget(new IconoVista(QStringLiteral("menu_book"), 24, [](const QWidget* w) { return tinta(w, QColor(Colores::azul)); }, cabeza),
                    0, Qt::AlignVCenter);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* titulo = new Texto(QStringLiteral("Guía de la tarea"));
    titulo->setFont(fuenteTema(15, QFont::Bold));
    textos->addWidget(titulo);
    // The summary already contains its translated word, so it goes into a literal label.
    auto* sub = new Literal(resumen);
    sub->setObjectName(QStringLiteral("guia-resumen"));
    ponerClase(sub, "secundario");
    textos->addWidget(sub);
    fila->addLayout(textos, 1);
    fila->addWidget(new IconoVista(expandida_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 24,
                                   [](const QWidget* w) { return w->palette().color(QPalette::Text); }, cabeza),
                    0, Qt::AlignVCenter);
    columna_->addWidget(cabeza);
    // The body exists only while the card is open, so unfolding builds its controls afresh from
    // the current guide.
    if (expandida_)
        columna_->addWidget(cuerpo());
    show();
}

// Builds the open part from guia_ alone and changes nothing in it. The widget has no parent until
// pintar adds it to the card's layout.
QWidget* GuiaTareaTarjeta::cuerpo()
{
    auto* caja = new QWidget;
    caja->setObjectName(QStringLiteral("guia-cuerpo"));
    auto* c = new QVBoxLayout(caja);
    c->setContentsMargins(16, 0, 16, 12);
    c->setSpacing(6);
    c->addWidget(seccionGuiaTarea(QStringLiteral("Qué hay que hacer")));
    int n = 0;
    for (const QString& paso : equipo_mas::_l2(json::en(guia_, "pasos"))) {
        // The number comes from the position, starting at 1, and stays outside the translated text
        // of the step.
        QLabel* l = admin::rotulo(QStringLiteral("%1. ").arg(++n) + t(paso), false, 14);
        l->setObjectName(QStringLiteral("guia-paso"));
        c->addWidget(l);
    }
    const QList<Json> accesos = equipo_mas::_l(json::en(guia_, "accesos"));
    if (!accesos.isEmpty()) {
        c->addSpacing(6);
        c->addWidget(seccionGuiaTarea(QStringLiteral("Accesos que necesita")));
        for (const Json& a : accesos)
            c->addWidget(admin::rotulo(QStringLiteral("🔒 ") + json::texto(a, "titulo"), false, 14));
        // This field chooses between two states: without it the button to open the accesses is
        // offered, and with it only the closing time is shown.
        const std::optional<QString> hasta = json::textoSi(guia_, "abierto_hasta");
        if (!hasta) {
            QPushButton* abrir = admin::botonAdmin(QStringLiteral("guia-abrir"), QStringLiteral("Abrir los accesos 2 h"),
                                                   QStringLiteral("lock_open"), "texto");
            connect(abrir, &QPushButton::clicked, this, [this] { lanzar(abrirAccesos()); });
            c->addWidget(abrir, 0, Qt::AlignLeft);
        } else {
            auto* abiertos = new Texto;
            abiertos->setObjectName(QStringLiteral("guia-abiertos"));
            abiertos->setWordWrap(true);
            abiertos->setFont(fuenteTema(13));
            // Only the time is kept: "05/03 14:07" is cut at its space and leaves "14:07". A text
            // that is not a date leaves it empty.
            abiertos->ponerTexto(QStringLiteral("Abiertos para ti hasta las {}: ábrelos en la caja fuerte del servicio."),
                                 {equipo_mas::_diaHora(*hasta).section(QLatin1Char(' '), 1)});
            c->addWidget(abiertos);
        }
    }
    c->addSpacing(6);
    c->addWidget(seccionGuiaTarea(QStringLiteral("Qué comprobar antes de entregar")));
    for (const Json& ch : equipo_mas::_l(json::en(guia_, "comprobar"))) {
        auto* marca = new QCheckBox(t(json::texto(ch, "texto")));
        marca->setObjectName(QStringLiteral("guia-comprobar-") + json::texto(ch, "i"));
        marca->setChecked(json::verdad(ch, "hecho"));
        // The check's identifier is kept as the JSON value received, so it goes back with the same
        // type; its text form serves only for the object name.
        const Json i = json::en(ch, "i");
        // clicked answers to a person's action and not to setChecked, so showing a stored tick
        // does not send a write.
        connect(marca, &QCheckBox::clicked, this, [this, i](bool hecho) {
            Json d = Json::object();
            d["i"] = i;
            d["hecho"] = hecho;
            lanzar(escribir(QStringLiteral("/marcar"), std::move(d)));
        });
        c->addWidget(marca);
        if (const std::optional<QString> por = json::textoSi(ch, "por")) {
            QLabel* l = admin::rotulo(*por, false, 12);
            ponerClase(l, "secundario");
            l->setContentsMargins(28, 0, 0, 0);
            c->addWidget(l);
        }
    }
    // Readiness is taken from the guide as the server states it, not worked out from the ticks
    // drawn above.
    if (!json::verdad(guia_, "listo")) {
        auto* falta = new Texto(QStringLiteral("Márcalo todo antes de darla por hecha."));
        falta->setObjectName(QStringLiteral("guia-falta"));
        falta->setWordWrap(true);
        falta->setFont(fuenteTema(12));
        c->addWidget(falta);
    }
    if (json::verdad(guia_, "puede_editar")) {
        QPushButton* ajustar = admin::botonAdmin(QStringLiteral("guia-editar"), QStringLiteral("Ajustar la guía"), QStringLiteral("edit"), "texto");
        connect(ajustar, &QPushButton::clicked, this, [this] { lanzar(editar()); });
        c->addWidget(ajustar, 0, Qt::AlignRight);
    }
    return caja;
}

// The path for all writes of the card: an empty suffix for the guide itself, "/marcar" for a tick
// and "/abrir" for the accesses. Both arguments are taken by value because the coroutine goes on
// after its caller has returned.
QCoro::Task<> GuiaTareaTarjeta::escribir(QString sufijo, Json cuerpo)
{
    QPointer<GuiaTareaTarjeta> vivo(this);
    if (!api_)
        co_return;
    Json r;
    try {
        auto envio = admin::escribirGuia(*api_, peticion_, sufijo, std::move(cuerpo));
        r = co_await envio;
    } catch (...) {
        if (!vivo || !montada(vivo))
            co_return;
        // The exception has to be picked up inside the handler, as it is no longer the current one
        // after leaving it.
        avisar(vivo, std::current_exception());
        // The guide is unchanged: a failed tick shows its previous state again.
        vivo->pintar();
        // Failures announce escrita too, so a listener learns that the attempt has ended, not that
        // it worked.
        Q_EMIT vivo->escrita();
        co_return;
    }
    if (!vivo || !montada(vivo))
        co_return;
    if (const std::optional<QString> m = json::textoSi(r, "message"); m && !m->isEmpty())
        avisar(vivo, *m);
    // An answer without a guide map leaves the present guide in place, and the redraw below then
    // shows the controls as that guide has them.
    if (const Json& g = json::en(r, "guia"); g.is_object())
        guia_ = g;
    pintar();
    Q_EMIT escrita();
}

QCoro::Task<> GuiaTareaTarjeta::abrirAccesos()
{
    QPointer<GuiaTareaTarjeta> vivo(this);
    OpcionesTexto op;
    op.etiqueta = QStringLiteral("Para qué los necesitas");
    op.ayuda = QStringLiteral("Queda apuntado. Se cierran solos a las 2 horas.");
    op.boton = QStringLiteral("Abrir");
    auto pregunta = pedirTexto(this, QStringLiteral("Abrir los accesos"), op);
    const std::optional<QString> motivo = co_await pregunta;
    // A blank reason counts as a cancel, so no request goes out without one. The redraw after the
    // write replaces the button with the closing time if the new guide carries it.
    if (!motivo || motivo->trimmed().isEmpty() || !vivo || !montada(vivo))
        co_return;
    Json d = Json::object();
    d["motivo"] = json::s(motivo->trimmed());
    auto envio = vivo->escribir(QStringLiteral("/abrir"), std::move(d));
    co_await envio;
}

QCoro::Task<> GuiaTareaTarjeta::editar()
{
    QPointer<GuiaTareaTarjeta> vivo(this);
    // The dialog is a child of the card and is destroyed with it, so a guarded pointer is needed
    // to know after the wait whether it still exists.
    QPointer<QDialog> dialogo = new QDialog(this);
    QVBoxLayout* col = admin::dialogoEdicion(dialogo, QStringLiteral("guia-editor"), QStringLiteral("Ajustar la guía"), QStringLiteral("guia"));
    QPlainTextEdit* pasos = cajaGuiaTarea(QStringLiteral("guia-pasos"), equipo_mas::_l2(json::en(guia_, "pasos")).join(QLatin1Char('\n')));
    col->addWidget(admin::campo(QStringLiteral("Qué hay que hacer (una por línea)"), pasos));
    QStringList checks;
    // Only the texts of the checks go into the box, so the body sent later carries neither their
    // ticks nor their identifiers.
    for (const Json& ch : equipo_mas::_l(json::en(guia_, "comprobar")))
        checks << json::texto(ch, "texto");
    QPlainTextEdit* comprobar = cajaGuiaTarea(QStringLiteral("guia-checks"), checks.join(QLatin1Char('\n')));
    col->addWidget(admin::campo(QStringLiteral("Qué comprobar (una por línea)"), comprobar));
    // Shared between the tick handlers and this coroutine. It starts with the accesses of the
    // guide, so an id that is not among the available ones has no box and is sent back unchanged.
    auto elegidos = std::make_shared<QList<qint64>>();
    for (const Json& a : equipo_mas::_l(json::en(guia_, "accesos")))
        if (const std::optional<qint64> id = json::entero(a, "id"))
            elegidos->append(*id);
    const QList<Json> disponibles = equipo_mas::_l(json::en(guia_, "disponibles"));
    if (!disponibles.isEmpty()) {
        auto* nota = new Texto(QStringLiteral("Accesos que necesita (solo estos verá quien la haga)"));
        nota->setWordWrap(true);
        nota->setFont(fuenteTema(13));
        col->addWidget(nota);
        for (const Json& a : disponibles) {
            const std::optional<qint64> id = json::entero(a, "id");
            // An access without a whole-number id could not be sent back, so it gets no box.
            if (!id)
                continue;
            auto* marca = new QCheckBox(QStringLiteral("🔒 ") + json::texto(a, "titulo"));
            marca->setObjectName(QStringLiteral("guia-acceso-") + QString::number(*id));
            marca->setChecked(elegidos->contains(*id));
            connect(marca, &QCheckBox::toggled, dialogo, [elegidos, v = *id](bool si) {
                // Removing first keeps an id from appearing twice. With 4 and 7 chosen, unticking
                // 4 leaves 7, and ticking it again gives 7, 4.
                elegidos->removeAll(v);
                if (si)
                    elegidos->append(v);
            });
            col->addWidget(marca);
        }
    }
    col->addStretch(1);
    dialogo->resize(520, 560);
    auto espera = esperarDialogo(dialogo);
    const int r = co_await espera;
    // Goes on only if the dialog was accepted and both it and the card are still there. On the
    // other paths a surviving dialog is disposed of here, since closing it does not delete it.
    if (r != QDialog::Accepted || !dialogo || !vivo || !montada(vivo)) {
        if (dialogo)
            dialogo->deleteLater();
        co_return;
    }
    // The boxes belong to the dialog, so their text is copied out before its deletion is
    // requested; the wait below lets the event loop carry that deletion out.
    Json cuerpo = equipo_mas::cuerpoGuia(pasos->toPlainText(), comprobar->toPlainText(), *elegidos);
    dialogo->deleteLater();
    auto envio = vivo->escribir(QString(), std::move(cuerpo));
    co_await envio;
}
