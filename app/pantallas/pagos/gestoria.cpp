/*
 * Lets the user choose a period, download its invoices or have them sent to the accountant, and
 * edit the accountant's address and the automatic sending. GestoriaPagina owns the loader: its
 * first usable answer creates a VistaGestoria, and later answers of the same loader only update
 * it. The view keeps the chosen period, the saved address and the switch in members, from which
 * the buttons and requests are made. After a successful send or save the view calls back to the
 * page, which replaces loader and view so that the form starts again from the server's answer.
 */
#include "pantallas/pagos/gestoria.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "pantallas/pagos/piezas.h"
#include "pantallas/pagos/servidor.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// The one place where a key becomes text. The drop-down data, the initial choice and the name
// lookup all use it, so their keys can be compared as equal strings.
QString clavePeriodo(const Json& periodo) { return json::comoTexto(json::en(periodo, "clave")); }

} // namespace

// Anything but a filled array gives nullopt, which leaves both buttons without an action. With
// three periods the result is the key at index 1.
std::optional<QString> periodoInicial(const Json& periodos)
{
    if (!periodos.is_array() || periodos.empty())
        return std::nullopt;
    return clavePeriodo(periodos.size() >= 2 ? periodos.at(1) : periodos.at(0));
}

// A period without a name shows its key. With the name "T1 2025" and 12 documents the label is "T1
// 2025 · 12 doc." before translation; a count of 0 is a number too and is shown.
QString etiquetaPeriodo(const Json& periodo)
{
    const Json& nombre = json::en(periodo, "nombre");
    QString etiqueta = nombre.is_null() ? clavePeriodo(periodo) : json::comoTexto(nombre);
    if (const Json& documentos = json::en(periodo, "documentos"); documentos.is_number())
        etiqueta += QStringLiteral(" · ") + t(json::comoTexto(documentos) + QStringLiteral(" doc."));
    return etiqueta;
}

// The first period with the key decides. The result is only for reading, in the question enviar()
// asks; requests carry the key.
QString nombrePeriodo(const Json& periodos, const QString& clave)
{
    if (!periodos.is_array())
        return clave;
    for (const Json& p : periodos)
        if (clavePeriodo(p) == clave) {
            const Json& nombre = json::en(p, "nombre");
            return nombre.is_null() ? clave : json::comoTexto(nombre);
        }
    return clave;
}

// An address made only of spaces counts as none. Otherwise it is returned as received, without
// trimming.
std::optional<QString> correoGuardado(const Json& datos)
{
    const std::optional<QString> email = json::textoSi(datos, "email");
    if (!email || email->trimmed().isEmpty())
        return std::nullopt;
    return email;
}

// ---- The body

VistaGestoria::VistaGestoria(Api* api, const Json& datos, Recarga recargarPagina, QWidget* padre)
    : QWidget(padre), api_(api), recargarPagina_(std::move(recargarPagina))
{
    setObjectName(QStringLiteral("vista-gestoria"));
    // Filtered before periodoInicial() runs, so its second position counts only real periods. This
    // list is fixed for the life of the view: actualizar() does not touch it.
    for (const Json& p : json::lista(datos, "periodos"))
        if (p.is_object())
            periodos_.push_back(p);
    periodo_ = periodoInicial(periodos_);
    automatico_ = json::verdad(datos, "auto");

    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    auto* lista = new Lista;
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    capas->addWidget(lista);

    QLabel* intro = rotulo(QStringLiteral("Todas tus facturas de un trimestre o de un año en un ZIP: cada una lista para "
                                               "imprimir o guardar en PDF y un resumen para Excel."),
                                true, 14);
    lista->anadir(intro);

    lista->anadir(rotulo(QStringLiteral("Periodo"), true, 12));
    selector_ = new Desplegable;
    selector_->setObjectName(QStringLiteral("periodo"));
    selector_->setAccessibleName(t(QStringLiteral("Periodo")));
    // The width follows a minimum of 12 characters and not the longest label, so a long period
    // name cannot widen the page.
    selector_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    selector_->setMinimumContentsLength(12);
    selector_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Each item carries its key as data; elegirPeriodo() reads it back from there.
    for (const Json& p : periodos_)
        selector_->addItem(etiquetaPeriodo(p), clavePeriodo(p));
    // The key was made by clavePeriodo() from the same list, so findData() finds it.
    if (periodo_)
        selector_->setCurrentIndex(selector_->findData(*periodo_));
    // activated comes only from the user's choice; setting the index in code does not trigger it.
    connect(selector_, &QComboBox::activated, this, &VistaGestoria::elegirPeriodo);
    lista->anadir(selector_);

    auto* botones = new QWidget;
    auto* flujo = new DisposicionFluida(botones, 8);
    flujo->setContentsMargins(0, 0, 0, 0);
    OpcionesBotonEspera contorno;
    contorno.icono = QStringLiteral("download");
    contorno.contorno = true;
    // Created with no action; pintarBotones() assigns it, at the end of this constructor for the
    // first time.
    descargar_ = new BotonEspera(QStringLiteral("Descargar ZIP"), {}, contorno, botones);
    descargar_->setObjectName(QStringLiteral("gestoria-descargar"));
    flujo->addWidget(descargar_);
    OpcionesBotonEspera lleno;
    lleno.icono = QStringLiteral("send");
    enviar_ = new BotonEspera(QStringLiteral("Enviar a mi gestoría"), {}, lleno, botones);
    enviar_->setObjectName(QStringLiteral("gestoria-enviar"));
    flujo->addWidget(enviar_);
    lista->anadir(botones);

    lista->anadir(new Titulo(QStringLiteral("Tu gestoría")));
    // The field shows the address just as it came, whereas guardado_ treats a blank one as
    // missing.
    correo_ = new QLineEdit(json::textoSi(datos, "email").value_or(QString()));
    correo_->setObjectName(QStringLiteral("gestoria-email"));
    conEtiqueta(correo_, QStringLiteral("Correo de tu gestoría"));
    correo_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    lista->anadir(correo_);
    auto_ = new FilaInterruptor(QStringLiteral("Mandárselas solas cada trimestre"),
                                QStringLiteral("Los primeros días del mes siguiente, si hay algo que mandar."));
    auto_->setObjectName(QStringLiteral("gestoria-auto"));
    auto_->ponerValor(automatico_);
    // Nothing is sent until "Guardar".
    connect(auto_->interruptor(), &Interruptor::pedido, this, [this](bool si) {
        // guardar() sends this member and does not ask the switch, so both are changed together.
        automatico_ = si;
        auto_->ponerValor(si);
    });
    lista->anadir(auto_);
    OpcionesBotonEspera tonal;
    tonal.tonal = true;
    // Saving depends on no period, so this button has its action from the start.
    auto* guardarBoton = new BotonEspera(QStringLiteral("Guardar"), [this] { return guardar(); }, tonal);
    guardarBoton->setObjectName(QStringLiteral("gestoria-guardar"));
    lista->anadir(guardarBoton);

    // An empty holder: pintarEnvios() fills it through its layout and hides it when there is
    // nothing to list.
    envios_ = new QWidget;
    envios_->setObjectName(QStringLiteral("envios"));
    auto* columna = new QVBoxLayout(envios_);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    lista->anadir(envios_);

    // Has to be last, since it uses both buttons and the holder created above.
    actualizar(datos);
}

// guardado_ is set before pintarBotones(), which decides from it whether the send button is
// visible.
void VistaGestoria::actualizar(const Json& datos)
{
    guardado_ = correoGuardado(datos);
    pintarBotones();
    pintarEnvios(json::lista(datos, "envios"));
}

// An index without data gives an invalid value, and the period chosen before stays.
void VistaGestoria::elegirPeriodo(int indice)
{
    const QVariant clave = selector_->itemData(indice);
    if (clave.isValid())
        periodo_ = clave.toString();
    pintarBotones();
}

void VistaGestoria::pintarBotones()
{
    // Without a period neither button does anything.
    descargar_->ponerAccion(periodo_ ? BotonEspera::Accion([this] { return descargar(); }) : BotonEspera::Accion());
    enviar_->ponerAccion(periodo_ ? BotonEspera::Accion([this] { return enviar(); }) : BotonEspera::Accion());
    // With no saved address there is nobody to send to, so the button disappears; enviar() checks
    // it again for itself.
    enviar_->setVisible(guardado_.has_value());
}

// Rebuilds the list from nothing on each call, so repeated updates do not pile up rows.
void VistaGestoria::pintarEnvios(const Json& envios)
{
    QLayout* columna = envios_->layout();
    // takeAt() hands over the layout item but not its widget: the item is deleted here, the widget
    // on a later turn of the event loop. It returns null once the layout is empty, which ends the
    // loop.
    while (QLayoutItem* item = columna->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The heading lives inside the holder, so hiding it leaves no title over an empty list.
    envios_->setVisible(!envios.empty());
    if (envios.empty())
        return;
    columna->addWidget(new Titulo(QStringLiteral("Enviado")));
    QList<QWidget*> filas;
    int n = 0;
    for (const Json& e : envios) {
        // An automatic sending gets another icon and one more word after the address and date.
        const bool solo = json::verdad(e, "automatico");
        QString sub = json::texto(e, "email") + QStringLiteral(" · ") + fechaCorta(json::textoSi(e, "fecha"));
        if (solo)
            sub += QStringLiteral(" · ") + t(QStringLiteral("solo"));
        // Rows are named by position: envio-0, envio-1 and so on.
        filas << filaPagos(QStringLiteral("envio-%1").arg(n++),
                           solo ? QStringLiteral("schedule_send") : QStringLiteral("mark_email_read"), json::texto(e, "nombre"),
                           sub);
    }
    columna->addWidget(tarjetaConFilas(QStringLiteral("lista-envios"), filas, kMargenTarjetaPagos));
}

// Works in two steps: the server is asked for a link to the period's ZIP, and that link is then
// opened.
QCoro::Task<> VistaGestoria::descargar()
{
    // Both pointers are locals of the coroutine because the view's own members cannot be read if
    // it is destroyed during the wait.
    QPointer<VistaGestoria> vivo(this);
    QPointer<Api> api = api_;
    if (!api || !periodo_)
        co_return;
    QCoro::Task<std::optional<QString>> pedido = pagos::enlaceGestoria(*api, *periodo_);
    // Turns the optional text into Json, the form in which intentar() carries the result here.
    QCoro::Task<Json> comoRespuesta = enlaceComoRespuesta(std::move(pedido));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(comoRespuesta));
    // Three results end the work after this: a failed attempt, a view no longer mounted, or an
    // answer that holds no text.
    const std::optional<Json> direccion = co_await std::move(intento);
    if (!direccion || !montada(vivo) || !direccion->is_string())
        co_return;
    QCoro::Task<> abrir = abrirEnlace(this, json::comoTexto(*direccion));
    co_await std::move(abrir);
}

// Sends only after a confirmation that names the period and the address.
QCoro::Task<> VistaGestoria::enviar()
{
    QPointer<VistaGestoria> vivo(this);
    QPointer<Api> api = api_;
    if (!api || !periodo_ || !guardado_)
        co_return;
    // The address named and used is the saved one, never what is being typed.
    const QString periodo = *periodo_;
    // The period is a copy taken before the question, so the one confirmed is the one sent even if
    // periodo_ changes meanwhile. The text reads like "T1 2025 a" followed by the saved address.
    const QString texto = t(QStringLiteral("{} a {}."), {nombrePeriodo(periodos_, periodo), *guardado_});
    OpcionesConfirmar op;
    op.si = QStringLiteral("Enviar");
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Enviar a tu gestoría"), texto, op);
    const bool si = co_await std::move(pregunta);
    if (!si || !montada(vivo) || !api)
        co_return;
    QCoro::Task<std::optional<QString>> envio = pagos::enviarGestoria(*api, periodo);
    QCoro::Task<Json> comoRespuesta = enlaceComoRespuesta(std::move(envio));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(comoRespuesta));
    const std::optional<Json> mensaje = co_await std::move(intento);
    if (!mensaje || !montada(vivo))
        co_return;
    // The server's own message is shown when there is one, otherwise a fixed one.
    avisar(this, mensaje->is_string() ? json::comoTexto(*mensaje) : QStringLiteral("Enviado."));
    // Reloading brings the new entry into the sent list. The page only schedules the deletion of
    // this view, so the coroutine still ends on a live object.
    if (recargarPagina_)
        recargarPagina_();
}

QCoro::Task<> VistaGestoria::guardar()
{
    QPointer<VistaGestoria> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    // Takes the field as typed, with no trimming or check here. guardado_ does not change at this
    // point: the new address arrives with the answer to the reload.
    QCoro::Task<> envio = pagos::guardarGestoria(*api, correo_->text(), automatico_);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), QStringLiteral("Guardado."));
    const bool bien = (co_await std::move(intento)).has_value();
    // After a failure there is no reload, so what was typed stays in the form for another try.
    if (bien && vivo && recargarPagina_)
        recargarPagina_();
}

// ---- The page

GestoriaPagina::GestoriaPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Para tu gestoría"), padre), api_(api)
{
    setObjectName(QStringLiteral("GestoriaPagina"));
    capas_ = new QVBoxLayout(contenido());
    capas_->setContentsMargins(0, 0, 0, 0);
    // Needs capas_, which receives the loader.
    recargar();
}

Cargador* GestoriaPagina::cargador() const { return cargador_; }

void GestoriaPagina::recargar()
{
    // False on the call from the constructor, so recargas_ counts replacements only: 0 after
    // opening, 1 after the first save.
    if (cargador_) {
        ++recargas_;
        // Asked from inside the old body: it goes on the next turn.
        capas_->removeWidget(cargador_);
        cargador_->hide();
        cargador_->deleteLater();
    }
    // The old view lives until its delayed deletion, so the QPointer would not be null yet.
    // Without this line construir() could hand that dying view to the new loader.
    vista_ = nullptr;
    // The session's Api outlives its pages.
    Api* api = api_;
    // A new loader and not a reload of the old one: that is what makes construir() create a new
    // form.
    cargador_ = new Cargador([api] { return pagos::gestoria(*api); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas_->addWidget(cargador_);
}

QWidget* GestoriaPagina::construir(const Json& datos)
{
    if (!json::verdad(datos, "disponible")) {
        // Forgetting the view here means that a later answer with the feature available builds a
        // new one.
        vista_ = nullptr;
        auto* vacio = new Vacio(QStringLiteral("Se activa en cuanto actualicemos el panel."), QStringLiteral("folder_zip"));
        vacio->setObjectName(QStringLiteral("gestoria-no-disponible"));
        return vacio;
    }
    // A refresh of the same load keeps what is typed and chosen.
    if (vista_) {
        // Only the saved address, the buttons and the sent list change, and the same widget goes
        // back to the loader.
        vista_->actualizar(datos);
        return vista_;
    }
    // The view calls this after its own waits, when the page may no longer exist, so the callback
    // holds a guarded pointer and does nothing once it is null.
    QPointer<GestoriaPagina> vivo(this);
    vista_ = new VistaGestoria(api_, datos, [vivo] {
        if (vivo)
            vivo->recargar();
    });
    return vista_;
}
