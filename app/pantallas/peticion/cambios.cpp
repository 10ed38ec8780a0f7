/*
 * Builds the page that lists the website changes a service can ask for, and the form that sends
 * one of them. The list page loads its data through a Cargador and turns it into cards; tapping a
 * card opens a form built from that kind's own field descriptions. The form keeps dates, text
 * boxes and one photo in separate members, and joins them only when it sends. The server's answer
 * then decides whether the form closes or gives way to the conversation of a new request. After an
 * await the coroutines check that the page is still alive and mounted before touching it.
 */
#include "pantallas/peticion/cambios.h"
#include "contado.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/peticion/servidor_cambios.h"
#include "reloj.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/navegador.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/campo_con_boton.h"
#include "widgets/campo_mensaje.h"

namespace {

// Returns the label it was given, so a call can be nested straight inside addWidget or anadir.
QLabel* pequenoCambio(QLabel* l)
{
    l->setWordWrap(true);
    ponerClase(l, "pequeno");
    return l;
}

QIcon iconoGrisCambio(const QString& nombre) { return icono(nombre, QPalette::PlaceholderText); }

// The pointer is taken by value and guarded, because the coroutine may run when the Api is already
// gone. In that case it fails with an ApiError instead of dereferencing null.
QCoro::Task<Json> cargarCambios(QPointer<Api> api, qint64 servicio)
{
    if (!api)
        throw ApiError(Api::mensajeDe(Json::object(), 0), 0);
    auto carga = peticion::cambios(*api, servicio);
    co_return co_await carga;
}

} // namespace

// "2025-03-09" becomes "09/03/2025". The text is not checked as a date: one without dashes comes
// back unchanged, and an empty one stays empty.
QString fechaCambio(const QString& fecha)
{
    QStringList partes = fecha.split(QLatin1Char('-'));
    std::reverse(partes.begin(), partes.end());
    return partes.join(QLatin1Char('/'));
}

// With today at 2025-03-10 the dialog offers 2025-03-09 to 2027-03-10. An empty or unreadable
// value opens on today, while "2024-01-01" is a valid date before the range and opens on
// 2025-03-09.
DiasCambio diasCambio(const QString& valor, QDate hoy)
{
    DiasCambio d{hoy.addDays(-1), hoy.addDays(730), hoy};
    const QDate propia = QDate::fromString(valor.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (propia.isValid())
        d.inicial = propia;
    // A date outside the days offered opens on the nearest one.
    d.inicial = std::clamp(d.inicial, d.primero, d.ultimo);
    return d;
}

// Walks the kind's field list, not the hash, so a value whose key the kind does not declare is
// left out. A declared field with no value is sent as an empty string.
Json cuerpoCambio(const Json& tipo, const QHash<QString, QString>& valores)
{
    Json campos = Json::object();
    for (const Json& c : json::lista(tipo, "campos")) {
        // The photo does not go in this body; enviar() hands it over as a separate argument.
        if (json::texto(c, "tipo") == QLatin1String("foto"))
            continue;
        const QString clave = json::texto(c, "clave");
        campos[json::s(clave)] = json::s(valores.value(clave).trimmed());
    }
    Json r = Json::object();
    r["clave"] = json::s(json::texto(tipo, "clave"));
    r["campos"] = std::move(campos);
    return r;
}

// Maps the server's icon key to the name of a drawn icon.
QString iconoCambio(const Json& icono)
{
    static const QHash<QString, QString> iconos = {
        {QStringLiteral("vacaciones"), QStringLiteral("beach_access")}, {QStringLiteral("oferta"), QStringLiteral("local_offer")},
        {QStringLiteral("horario"), QStringLiteral("schedule")},       {QStringLiteral("telefono"), QStringLiteral("phone")},
        {QStringLiteral("direccion"), QStringLiteral("place")},        {QStringLiteral("foto"), QStringLiteral("photo_camera")},
        {QStringLiteral("texto"), QStringLiteral("text_fields")},      {QStringLiteral("precio"), QStringLiteral("euro")},
    };
    // A null, a number or an unlisted key ends in the same default picture, so a new kind on the
    // server still gets a card with an icon.
    return iconos.value(icono.is_string() ? json::comoTexto(icono) : QString(), QStringLiteral("inventory_2"));
}

// ---- The list

CambiosPagina::CambiosPagina(Api* api, qint64 servicio, QWidget* padre)
    : Pagina(QStringLiteral("Cambios rápidos"), padre), api_(api), servicio_(servicio)
{
    setObjectName(QStringLiteral("CambiosPagina"));
    // The loading function captures a guarded pointer and the service number, not the page, so
    // cargarCambios can tell when the Api no longer exists.
    QPointer<Api> a(api);
    cargador_ = new Cargador([a, servicio] { return cargarCambios(a, servicio); },
                             [this](Cargador*, const Json& datos) { return construir(datos); });
    ponerContenido(cargador_);
}

// Adds the blocks in reading order: heading, allowance left, current notice, then one card for
// each kind of change. The allowance and the notice appear only when the data has them.
QWidget* CambiosPagina::construir(const Json& d)
{
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("cambios"));
    auto* cabeza = new Texto;
    cabeza->setObjectName(QStringLiteral("cambios-cabecera"));
    cabeza->setWordWrap(true);
    if (const std::optional<QString> dominio = json::textoSi(d, "dominio"))
        cabeza->ponerTexto(QStringLiteral("Elige qué quieres cambiar en {}."), {*dominio});
    else
        cabeza->ponerTexto(QStringLiteral("Elige qué quieres cambiar."));
    lista->anadir(cabeza);
    // A missing, non-numeric, zero or negative allowance shows no line.
    if (const std::optional<double> n = json::numero(d, "incluidos"); n && *n > 0) {
        auto* l = new Texto;
        l->setObjectName(QStringLiteral("cambios-incluidos"));
        // The same text fills the gap and picks the wording, so number and grammar agree: "1"
        // takes "Te queda {} cambio", "3" takes "Te quedan {} cambios".
        const QString quedan = json::comoTexto(json::en(d, "incluidos"));
        l->ponerTexto(esUno(quedan) ? QStringLiteral("Te queda {} cambio de tu plan este mes.") : QStringLiteral("Te quedan {} cambios de tu plan este mes."),
                      {quedan});
        lista->anadir(pequenoCambio(l));
    }
    // Anything but an object, such as null, means there is no notice to show and so no button to
    // remove it.
    if (const Json& aviso = json::en(d, "aviso"); aviso.is_object()) {
        auto* c = new QFrame;
        c->setObjectName(QStringLiteral("cambios-aviso"));
        ponerTarjetaTintada(c, QColor(Colores::azul));
        auto* fila = new QHBoxLayout(c);
        fila->setContentsMargins(14, 10, 8, 10);
        fila->setSpacing(12);
        const QColor azul(Colores::azul);
        fila->addWidget(new IconoVista(QStringLiteral("campaign"), 24, [azul](const QWidget* w) { return tinta(w, azul); }), 0,
                        Qt::AlignVCenter);
        auto* columna = new QVBoxLayout;
        auto* titulo = new Literal(QStringLiteral("«") + json::texto(aviso, "texto") + QStringLiteral("»"));
        titulo->setWordWrap(true);
        titulo->setObjectName(QStringLiteral("aviso-texto"));
        ponerClase(titulo, "tituloFila");
        columna->addWidget(titulo);
        auto* sub = new Texto;
        sub->setObjectName(QStringLiteral("aviso-hasta"));
        if (const std::optional<QString> hasta = json::textoSi(aviso, "hasta"))
            sub->ponerTexto(QStringLiteral("Aviso puesto en tu web hasta el {}."), {fechaCambio(*hasta)});
        else
            sub->ponerTexto(QStringLiteral("Aviso puesto en tu web."));
        columna->addWidget(pequenoCambio(sub));
        fila->addLayout(columna, 1);
        auto* quitar = new QPushButton(t(QStringLiteral("Quitar")));
        quitar->setObjectName(QStringLiteral("aviso-quitar"));
        ponerClase(quitar, "texto");
        // The slot cannot await, so lanzar starts the coroutine from it.
        connect(quitar, &QPushButton::clicked, this, [this] { lanzar(quitarAviso()); });
        fila->addWidget(quitar, 0, Qt::AlignVCenter);
        lista->anadir(c);
    }
    for (const Json& tipo : json::lista(d, "cambios")) {
        // The card captures its own copy of the kind, so a later tap does not depend on the loaded
        // data still being there.
        auto* c = new Tocable([this, tipo] { lanzar(abrir(tipo)); });
        c->setObjectName(QStringLiteral("cambio-") + json::texto(tipo, "clave"));
        c->setAccessibleName(t(json::texto(tipo, "titulo")));
        ponerClase(c, "tarjeta");
        auto* fila = new QHBoxLayout(c);
        fila->setContentsMargins(14, 12, 14, 12);
        fila->setSpacing(12);
        const QColor azul(Colores::azul);
        fila->addWidget(new IconoVista(iconoCambio(json::en(tipo, "icono")), 24, [azul](const QWidget* w) { return tinta(w, azul); }), 0,
                        Qt::AlignVCenter);
        auto* columna = new QVBoxLayout;
        columna->setSpacing(2);
        auto* titulo = new Texto(json::texto(tipo, "titulo"));
        titulo->setWordWrap(true);
        QFont f = titulo->font();
        f.setWeight(QFont::DemiBold);
        titulo->setFont(f);
        columna->addWidget(titulo);
        // The same flag picks the button and the footnote in FormularioCambio, so both screens
        // must keep reading it the same way.
        columna->addWidget(pequenoCambio(new Texto(json::verdad(tipo, "al_momento") ? QStringLiteral("Sale en tu web al momento")
                                                                                     : QStringLiteral("Lo hacemos nosotros y te avisamos"))));
        fila->addLayout(columna, 1);
        fila->addWidget(new IconoVista(QStringLiteral("chevron_right"), 20,
                                       [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }),
                        0, Qt::AlignVCenter);
        lista->anadir(c);
    }
    return lista;
}

// Removes the notice on the server and reloads the list, which redraws the page from the server's
// state instead of hiding the card by hand.
QCoro::Task<> CambiosPagina::quitarAviso()
{
    // The page can be closed while the answer is on its way; this guard goes null then, whereas
    // `this` would dangle.
    QPointer<CambiosPagina> vivo(this);
    if (!api_)
        co_return;
    auto envio = peticion::quitarAviso(*api_, servicio_);
    auto hecho = intentar(this, std::move(envio), QStringLiteral("Aviso quitado."));
    const std::optional<Json> r = co_await hecho;
    // The order matters: `vivo` is tested before `this` is passed to montada. A failed call gives
    // no value and leaves the list as it was.
    if (!r || !vivo || !montada(this))
        co_return;
    auto recarga = cargador_->recargar();
    co_await recarga;
}

// The kind is taken by value because the coroutine stays suspended while the form is open, longer
// than a reference from the tapped card could be relied on.
QCoro::Task<> CambiosPagina::abrir(Json tipo)
{
    QPointer<CambiosPagina> vivo(this);
    if (!api_)
        co_return;
    // Closed, or replaced by the request it became: the list loads again either way.
    auto abierta = ir(this, new FormularioCambio(api_, servicio_, tipo));
    co_await abierta;
    // The list page itself may have gone while the form was on top, so it is checked before its
    // loader is used.
    if (!vivo || !montada(this))
        co_return;
    auto recarga = cargador_->recargar();
    co_await recarga;
}

// ---- The form

FormularioCambio::FormularioCambio(Api* api, qint64 servicio, Json tipo, QWidget* padre)
    : Pagina(json::texto(tipo, "titulo"), padre), api_(api), servicio_(servicio), tipo_(std::move(tipo))
{
    setObjectName(QStringLiteral("FormularioCambio"));
    auto* lista = new Lista;
    // Reads `tipo_`, since the parameter has already been moved from in the initialiser list. The
    // title could still use the parameter because the base class is initialised before the
    // members.
    for (const Json& campo : json::lista(tipo_, "campos")) {
        // Only dates and photos have their own widgets. Every other type, known or not, becomes a
        // text box, so a new server type can still be filled in.
        const QString tipoCampo = json::texto(campo, "tipo");
        if (tipoCampo == QLatin1String("fecha"))
            lista->anadir(campoFecha(campo));
        else if (tipoCampo == QLatin1String("foto"))
            lista->anadir(campoFoto(campo));
        else
            lista->anadir(campoTexto(campo));
    }
    // Chooses between putting the change on the site and asking for it, but only in the wording:
    // both cases send through the same enviar().
    const bool alMomento = json::verdad(tipo_, "al_momento");
    OpcionesBotonEspera op;
    op.icono = QStringLiteral("check");
    // The local variable hides the method of the same name, hence the explicit `this->` in the
    // lambda.
    auto* enviar = new BotonEspera(alMomento ? QStringLiteral("Ponerlo en mi web") : QStringLiteral("Pedirlo"),
                                   [this] { return this->enviar(); }, op);
    enviar->setObjectName(QStringLiteral("cambio-enviar"));
    lista->anadir(enviar);
    lista->anadir(pequenoCambio(new Texto(alMomento ? QStringLiteral("Puede tardar hasta 5 minutos en verse. Lo quitas cuando quieras.")
                                                    : QStringLiteral("Si no entra en tu plan, te decimos el precio antes de hacerlo."))));
    // Must come after the fields are built: the photo buttons are created without text and get it
    // here, and the empty previews are hidden. Without a photo field both lists are empty and
    // nothing happens.
    pintarFoto();
    ponerContenido(lista);
}

// Builds a tappable row whose value label, clear button and arrow are later found by object name
// in ponerFecha.
QWidget* FormularioCambio::campoFecha(const Json& campo)
{
    const QString clave = json::texto(campo, "clave");
    // Stored at once, so valores() includes a date the user leaves untouched.
    fechas_.insert(clave, json::texto(campo, "valor"));
    auto* c = new Tocable([this, clave] { lanzar(fecha(clave)); });
    c->setObjectName(QStringLiteral("campo-") + clave);
    c->setAccessibleName(t(json::texto(campo, "etiqueta")));
    ponerClase(c, "tarjeta");
    auto* fila = new QHBoxLayout(c);
    fila->setContentsMargins(14, 10, 8, 10);
    fila->setSpacing(12);
    fila->addWidget(new IconoVista(QStringLiteral("event"), 22, [](const QWidget* w) { return w->palette().color(QPalette::Text); }));
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    columna->addWidget(new Texto(json::texto(campo, "etiqueta")));
    auto* valor = new Texto;
    valor->setObjectName(QStringLiteral("valor"));
    ponerClase(valor, "pequeno");
    columna->addWidget(valor);
    fila->addLayout(columna, 1);
    auto* quitar = new QToolButton;
    quitar->setObjectName(QStringLiteral("quitar-fecha"));
    ponerClase(quitar, "icono");
    quitar->setIcon(iconoGrisCambio(QStringLiteral("close")));
    quitar->setToolTip(t(QStringLiteral("Quitar la fecha")));
    quitar->setAccessibleName(t(QStringLiteral("Quitar la fecha")));
    // An empty string is how the form represents "no date", both on the row and in what is sent.
    connect(quitar, &QToolButton::clicked, this, [this, clave] { ponerFecha(clave, QString()); });
    fila->addWidget(quitar, 0, Qt::AlignVCenter);
    auto* flecha = new IconoVista(QStringLiteral("chevron_right"), 20,
                                  [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); });
    flecha->setObjectName(QStringLiteral("flecha"));
    fila->addWidget(flecha, 0, Qt::AlignVCenter);
    // The row has to be registered before ponerFecha is called, or that call would return early
    // and leave the value label blank.
    filasFecha_.insert(clave, c);
    ponerFecha(clave, fechas_.value(clave));
    return c;
}

// Changes a date and its row together, so what is shown and what valores() returns stay in step.
// Both the clear button and the date dialog come through here.
void FormularioCambio::ponerFecha(const QString& clave, const QString& valor)
{
    fechas_.insert(clave, valor);
    // With no row for the key the value is still kept; there is just nothing to redraw.
    QWidget* fila = filasFecha_.value(clave);
    if (!fila)
        return;
    // The names looked up here must match the ones set in campoFecha.
    auto* texto = fila->findChild<Texto*>(QStringLiteral("valor"));
    if (valor.isEmpty())
        texto->ponerTexto(QStringLiteral("Sin fecha"));
    else
        texto->ponerTexto(QStringLiteral("{}"), {fechaCambio(valor)});
    // The clear button and the arrow take turns: a row with a date offers to remove it, an empty
    // one shows that it opens something.
    fila->findChild<QToolButton*>(QStringLiteral("quitar-fecha"))->setVisible(!valor.isEmpty());
    fila->findChild<IconoVista*>(QStringLiteral("flecha"))->setVisible(valor.isEmpty());
}

// Takes the key by value, as it is needed again after the dialog has been awaited.
QCoro::Task<> FormularioCambio::fecha(QString clave)
{
    QPointer<FormularioCambio> vivo(this);
    const DiasCambio dias = diasCambio(fechas_.value(clave), reloj().date());
    auto eleccion = elegirDia(this, dias.inicial, dias.primero, dias.ultimo);
    const std::optional<QDate> d = co_await eleccion;
    // Cancelling the dialog gives no date and leaves the earlier one in place.
    if (!d || !vivo || !montada(this))
        co_return;
    // Month and day are padded to two digits, so 9 March 2025 is stored as "2025-03-09", the form
    // that diasCambio parses and fechaCambio reverses.
    ponerFecha(clave, QStringLiteral("%1-%2-%3").arg(d->year()).arg(d->month(), 2, 10, QLatin1Char('0')).arg(d->day(), 2, 10, QLatin1Char('0')));
}

// The preview and the button are added to lists instead of single members, because pintarFoto
// updates every photo field from the one photo the form holds.
QWidget* FormularioCambio::campoFoto(const Json& campo)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("campo-") + json::texto(campo, "clave"));
    auto* columna = new QVBoxLayout(w);
    columna->setContentsMargins(0, 4, 0, 4);
    columna->addWidget(new Texto(json::texto(campo, "etiqueta")));
    auto* vista = new QLabel;
    vista->setObjectName(QStringLiteral("foto-vista"));
    // The label may show a file name, which must not be read as rich text if it contains markup.
    vista->setTextFormat(Qt::PlainText);
    vistasFoto_ << vista;
    columna->addWidget(vista);
    auto* b = new QPushButton(icono(QStringLiteral("photo_camera"), rolIconoBoton("contorno")), QString());
    b->setObjectName(QStringLiteral("foto-elegir"));
    ponerClase(b, "contorno");
    connect(b, &QPushButton::clicked, this, [this] { lanzar(elegirFoto()); });
    botonesFoto_ << b;
    columna->addWidget(b, 0, Qt::AlignLeft);
    return w;
}

// Redraws previews and buttons from `foto_`. There are three outcomes: no photo hides the preview,
// a readable one shows the picture, and one that cannot be decoded shows its file name.
void FormularioCambio::pintarFoto()
{
    QPixmap imagen;
    if (foto_) {
        const QImage img = QImage::fromData(foto_->bytes);
        if (!img.isNull()) {
            // Scales to a height of 180 and keeps the proportions, so 1200x900 becomes 240x180.
            // Smaller pictures are enlarged.
            const QImage alta = img.scaledToHeight(180, Qt::SmoothTransformation);
            imagen = QPixmap(alta.size());
            // A new pixmap has undefined content, and the clip below leaves the corners unpainted,
            // so they must be made transparent first.
            imagen.fill(Qt::transparent);
            QPainter p(&imagen);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath borde;
            borde.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(alta.size())), 12, 12);
            // The clip has to be set before drawing, as it affects only what is painted
            // afterwards.
            p.setClipPath(borde);
            p.drawImage(0, 0, alta);
        }
    }
    for (QLabel* v : vistasFoto_) {
        v->setVisible(foto_.has_value());
        if (!imagen.isNull())
            v->setPixmap(imagen);
        else if (foto_)
            v->setText(foto_->nombre);
    }
    for (QPushButton* b : botonesFoto_) {
        b->setText(t(foto_ ? QStringLiteral("Cambiar la foto") : QStringLiteral("Elegir la foto")));
        // Keeps the accessible name in line with the visible text, which changes once a photo is
        // chosen.
        b->setAccessibleName(b->text());
    }
}

// Lets the user pick from the device. Cancelling returns an empty list and keeps any photo chosen
// before.
QCoro::Task<> FormularioCambio::elegirFoto()
{
    QPointer<FormularioCambio> vivo(this);
    if (!api_)
        co_return;
    OpcionesAdjuntos op;
    op.soloFotos = true;
    auto eleccion = elegirAdjuntos(this, api_->dispositivo(), op);
    const QList<Adjunto> elegidos = co_await eleccion;
    if (elegidos.isEmpty() || !vivo || !montada(this))
        co_return;
    // The form sends one photo, so further picks are ignored and a new choice replaces the old
    // one.
    foto_ = elegidos.first();
    pintarFoto();
}

// Builds a label, a multi-line box and, when the field has a limit, a live counter. The box is
// registered under its key so that valores() can read it.
QWidget* FormularioCambio::campoTexto(const Json& campo)
{
    const QString clave = json::texto(campo, "clave");
    const QString tipo = json::texto(campo, "tipo");
    const std::optional<qint64> max = json::entero(campo, "max");
    auto* w = new QWidget;
    auto* columna = new QVBoxLayout(w);
    columna->setContentsMargins(0, 4, 0, 4);
    columna->setSpacing(4);
    auto* etiqueta = new Texto(json::texto(campo, "etiqueta"));
    columna->addWidget(etiqueta);
    auto* fila = new QHBoxLayout;
    auto* campoTexto = new QPlainTextEdit;
    campoTexto->setObjectName(QStringLiteral("campo-") + clave);
    ponerEtiqueta(campoTexto, etiqueta);
    campoTexto->setPlaceholderText(json::texto(campo, "ejemplo"));
    campoTexto->setPlainText(json::texto(campo, "valor"));
    // Tab moves to the next field; by default this kind of box would insert a tab character.
    campoTexto->setTabChangesFocus(true);
    const bool largo = tipo == QLatin1String("largo");
    // A "largo" field is measured with 6 and 16 lines, the other types with 2 and 4.
    medirLineas(campoTexto, largo ? 6 : 2, largo ? 16 : 4);
    // These are hints to the input method, not validation: nothing here rejects other characters.
    if (tipo == QLatin1String("telefono"))
        campoTexto->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    else if (tipo == QLatin1String("enlace"))
        campoTexto->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    else
        campoTexto->setInputMethodHints(Qt::ImhMultiLine);
    // A text or a long text ends in its dictation button, inside the field's border.
    QWidget* dictar = (tipo == QLatin1String("texto") || largo) && api_ ? new BotonDictar(api_->dispositivo(), campoTexto) : nullptr;
    fila->addWidget(dictar ? campoConBoton(campoTexto, dictar) : static_cast<QWidget*>(campoTexto), 1);
    columna->addLayout(fila);
    // A missing or negative maximum means no limit and no counter. Zero counts as a limit and
    // leaves the box empty.
    if (max && *max >= 0) {
        auto* cuenta = new Literal;
        cuenta->setObjectName(QStringLiteral("cuenta-") + clave);
        ponerClase(cuenta, "pequeno");
        columna->addWidget(cuenta, 0, Qt::AlignRight);
        const qint64 limite = *max;
        // Cuts the text to the limit and shows the count: with a limit of 5, "abcdefg" becomes
        // "abcde" and "5/5". Length is in UTF-16 units, so many emoji count as two. Setting the
        // text fires textChanged and runs this again, but the shortened text then fits, so it goes
        // no deeper.
        auto contar = [campoTexto, cuenta, limite] {
            QString texto = campoTexto->toPlainText();
            if (texto.size() > limite) {
                texto.truncate(static_cast<qsizetype>(limite));
                campoTexto->setPlainText(texto);
                // Replacing the text sends the cursor to the start, which would make the next key
                // press land before the first letter.
                campoTexto->moveCursor(QTextCursor::End);
            }
            cuenta->setText(QStringLiteral("%1/%2").arg(texto.size()).arg(limite));
        };
        // The counter label is the connection's context, so the lambda is disconnected when the
        // label is destroyed.
        connect(campoTexto, &QPlainTextEdit::textChanged, cuenta, contar);
        // Run once by hand, so a prefilled value is counted, and cut if needed, before the user
        // types.
        contar();
    }
    textos_.insert(clave, campoTexto);
    return w;
}

// Starts from the dates and adds the current text of each box. Values come out as typed;
// cuerpoCambio does the trimming.
QHash<QString, QString> FormularioCambio::valores() const
{
    QHash<QString, QString> v = fechas_;
    for (auto it = textos_.cbegin(); it != textos_.cend(); ++it)
        if (auto* p = qobject_cast<QPlainTextEdit*>(it.value()))
            v.insert(it.key(), p->toPlainText());
    return v;
}

// Collects the form, sends it, and then either closes the page or puts the new request's
// conversation in its place.
QCoro::Task<> FormularioCambio::enviar()
{
    QPointer<FormularioCambio> vivo(this);
    if (!api_)
        co_return;
    // The values are read here, before the first await, so edits made while sending do not alter
    // this request.
    auto envio = peticion::enviarCambio(*api_, servicio_, cuerpoCambio(tipo_, valores()), foto_);
    // No success message is passed, because the text to show depends on the answer read below.
    auto hecho = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await hecho;
    // The Api is tested again because it may have gone during the wait and is used further down.
    // On failure the form stays open with its contents.
    if (!r || !vivo || !montada(this) || !api_)
        co_return;
    if (const std::optional<QString> m = json::textoSi(*r, "mensaje"))
        avisar(this, *m);
    else
        avisar(this, QStringLiteral("Hecho."));
    // An integer here means the change became a request with its own page. The reference points
    // into `r`, which the coroutine keeps until it ends.
    const Json& id = json::en(*r, "peticion_id");
    // Without a request number there is no conversation to open, so the form closes, and abrir()
    // reloads the list behind it.
    if (!id.is_number_integer() && !id.is_number_unsigned()) {
        cerrar();
        co_return;
    }
    // Decides the page's `equipo` argument: false for the role "cliente", true for any other role.
    const bool cliente = api_->usuario && json::texto(*api_->usuario, "rol") == QLatin1String("cliente");
    Json args = Json::object();
    args["id"] = id;
    args["equipo"] = !cliente;
    Pagina* hilo = crearPagina(QStringLiteral("PeticionPagina"), api_, api_->usuario.value_or(Json::object()), args);
    // Replacing, instead of opening on top, means that going back does not return to a form
    // already sent. Without a navigator nobody takes the new page, so it is deleted here.
    if (auto* nav = Navegador::de(this))
        nav->reemplazar(hilo);
    else
        delete hilo;
}

namespace {
// Created at static initialisation, which makes the page available by name without callers
// including its class. The "id" argument arrives as the service number.
const RegistroPagina registroCambios(QStringLiteral("CambiosPagina"), "id", [](Api* api, const Json&, const Json&, qint64 id) -> Pagina* {
    return new CambiosPagina(api, id);
});
} // namespace
