// The e-mail service's own screens: "Mi buzón" and the automatic e-mails with their editor.

#include <QHBoxLayout>
#include <algorithm>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "api.h"
#include "contado.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/marketing/email.h"
#include "pantallas/marketing/piezas_redes.h"
#include "rutas.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "widgets/etiqueta_encima.h"

namespace email {

// Reads the two kinds of editor the forms here use through one call, so guardar need not know
// which widget a field has. A null pointer or another kind of widget gives an empty string,
// because qobject_cast returns null for both.
QString textoDe(QWidget* w)
{
    if (auto* l = qobject_cast<QLineEdit*>(w))
        return l->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    return {};
}

namespace {

// The whole trimmed text must be a decimal integer that fits in 64 bits: " 587 " gives 587, while
// "", "587a" and "2.0" give nothing. cuerpoBuzon relies on that to tell a missing number from a
// real 0.
std::optional<qint64> enteroDeTexto(const QString& t)
{
    bool ok = false;
    const qint64 n = t.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// One row of the mailbox form. `clave` is both the JSON key, for reading and for sending, and the
// end of the widget's object name. More than one line in `lineas` makes the field a multi-line
// editor.
struct CampoBuzon {
    const char* clave;
    const char* etiqueta;
    int lineas;
    Qt::InputMethodHints teclado;
};

// The order here is the order on screen. Some keys mean more than their row: the constructor puts
// the encryption beside "smtp_puerto" and the password after "smtp_usuario", and cuerpoBuzon sends
// "smtp_puerto" and "limite_dia" as numbers. Renaming one means changing those places too.
const QList<CampoBuzon>& camposBuzon()
{
    static const QList<CampoBuzon> campos{
        {"remitente_nombre", "Nombre que verán", 1, Qt::ImhNone},
        {"remitente_email", "Tu correo (remitente)", 1, Qt::ImhEmailCharactersOnly},
        {"smtp_host", "Servidor de salida (SMTP)", 1, Qt::ImhNoAutoUppercase},
        {"smtp_puerto", "Puerto", 1, Qt::ImhDigitsOnly},
        {"smtp_usuario", "Usuario", 1, Qt::ImhNoAutoUppercase},
        {"responder_a", "Las respuestas, a (opcional)", 1, Qt::ImhEmailCharactersOnly},
        {"limite_dia", "Correos al día (máx. 500)", 1, Qt::ImhDigitsOnly},
        {"direccion_legal", "Dirección del negocio (la ley la pide en cada correo comercial)", 1, Qt::ImhNone},
        {"firma", "Firma (opcional)", 3, Qt::ImhMultiLine},
    };
    return campos;
}

// The settings come ready in the arguments under "ajustes", so this page shows what it is given
// and loads nothing when it opens.
const RegistroPagina registroBuzonEmail(QStringLiteral("EmailAjustesPagina"), "servicio", [](Api* api, const Json&, const Json& a, qint64 id) -> Pagina* {
    return new EmailAjustesPagina(api, id, json::mapa(a, "ajustes"), json::verdad(a, "puede"));
});

} // namespace

// Builds the body from the typed texts, leaving out what says nothing. An empty field is sent only
// if `cargado` had text for it: clearing a stored signature sends "", which is how it gets erased,
// while one that was blank before and still is does not appear at all.
Json cuerpoBuzon(const QList<QPair<QString, QString>>& campos, const Json& cargado, const QString& cifrado, const QString& clave)
{
    Json c = Json::object();
    for (const auto& [k, texto] : campos) {
        const std::string clave8 = json::s(k);
        const QString limpio = texto.trimmed();
        const bool habia = !json::texto(cargado, clave8).isEmpty();
        // These two go as JSON numbers, so "587" is sent as 587. A text that is not an integer is
        // left out, and the `continue` keeps it from reaching the server as a string through the
        // rule below.
        if (k == QStringLiteral("smtp_puerto") || k == QStringLiteral("limite_dia")) {
            if (const auto n = enteroDeTexto(limpio))
                c[clave8] = *n;
            continue;
        }
        if (!limpio.isEmpty() || habia)
            c[clave8] = json::s(limpio);
    }
    c["smtp_cifrado"] = json::s(cifrado);
    // An empty password field means that no change was typed, so the key is omitted rather than
    // sent empty. It is not trimmed like the other texts, because spaces can be part of a
    // password.
    if (!clave.isEmpty())
        c["smtp_clave"] = json::s(clave);
    return c;
}

// A mark is a tick when its key holds anything but null. With "spf" filled in and the other two
// null, the domain is followed by "SPF ✅ · DKIM ❌ · DMARC ❌".
QString lineaDns(const Json& dns)
{
    const auto marca = [&dns](std::string_view k) { return json::en(dns, k).is_null() ? QStringLiteral("❌") : QStringLiteral("✅"); };
    return json::texto(dns, "dominio") + QStringLiteral(": SPF ") + marca("spf") + QStringLiteral(" · DKIM ") + marca("dkim") + QStringLiteral(" · DMARC ")
        + marca("dmarc");
}

} // namespace email

// Settings that are not an object become an empty one, so every later read of ajustes_ works on an
// object and the form opens blank. `puede` is not kept: it is used only here, to disable the
// fields and leave out the buttons.
EmailAjustesPagina::EmailAjustesPagina(Api* api, qint64 servicio, Json ajustes, bool puede, QWidget* padre)
    : Pagina(QStringLiteral("Mi buzón"), padre), api_(api), servicio_(servicio), ajustes_(ajustes.is_object() ? std::move(ajustes) : Json::object())
{
    setObjectName(QStringLiteral("EmailAjustesPagina"));
    // Starts as "tls" when nothing is stored. cifrado_, not the drop-down, is what guardar sends,
    // so it must hold a value even if the user never touches the control.
    cifrado_ = json::textoSi(ajustes_, "smtp_cifrado").value_or(QStringLiteral("tls"));
    if (json::en(ajustes_, "dns").is_object())
        dns_ = json::en(ajustes_, "dns");
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    lista->anadir(redes::rotulo(QStringLiteral("Los correos salen desde tu correo (los datos del servidor te los da tu proveedor). La contraseña se guarda cifrada y nunca se vuelve a enseñar."), "secundarioMedio"));
    for (const auto& c : email::camposBuzon()) {
        const QString clave = QString::fromLatin1(c.clave);
        const QString etiqueta = QString::fromUtf8(c.etiqueta);
        QWidget* campo = nullptr;
        if (c.lineas > 1) {
            auto* p = new QPlainTextEdit(json::texto(ajustes_, c.clave));
            medirLineas(p, 1, c.lineas, true);
            // Tab moves on to the next field, as it does in the single-line ones, instead of
            // typing a tab character.
            p->setTabChangesFocus(true);
            campo = p;
        } else {
            campo = new QLineEdit(json::texto(ajustes_, c.clave));
        }
        campo->setObjectName(QStringLiteral("buzon-") + clave);
        campo->setInputMethodHints(c.teclado);
        campo->setEnabled(puede);
        // guardar walks this list to collect the texts, so a field left out of it would be shown
        // but never sent. The encryption and the password are kept apart, in cifrado_ and clave_.
        campos_.append({clave, campo});
        auto* columna = new QWidget;
        auto* v = new QVBoxLayout(columna);
        v->setContentsMargins(0, 0, 0, 0);
        QLabel* rotuloCampo = redes::rotulo(etiqueta, "pequeno");
        ponerEtiqueta(campo, rotuloCampo);
        v->addWidget(rotuloCampo);
        v->addWidget(campo);
        if (clave == QStringLiteral("smtp_puerto")) {
            // The port and the encryption share a row, half each.
            auto* fila = new QWidget;
            auto* h = new QHBoxLayout(fila);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(8);
            h->addWidget(columna, 1);
            auto* cifrado = new Desplegable;
            cifrado->setObjectName(QStringLiteral("buzon-cifrado"));
            cifrado->setAccessibleName(t(QStringLiteral("Cifrado")));
            // The port in each label is only a reminder: choosing an option changes cifrado_ and
            // leaves the port field as it was typed.
            cifrado->addItem(QStringLiteral("TLS (587)"), QStringLiteral("tls"));
            cifrado->addItem(QStringLiteral("SSL (465)"), QStringLiteral("ssl"));
            cifrado->addItem(t(QStringLiteral("Ninguno")), QStringLiteral("ninguno"));
            // A stored value the app does not know is shown as it is, since it is what gets sent.
            if (cifrado->findData(cifrado_) < 0)
                cifrado->addItem(cifrado_, cifrado_);
            cifrado->setCurrentIndex(cifrado->findData(cifrado_));
            cifrado->setEnabled(puede);
            // QComboBox::activated fires only for a choice made by the user, so the
            // setCurrentIndex above does not pass through here.
            connect(cifrado, &QComboBox::activated, this, [this, cifrado](int i) { cifrado_ = cifrado->itemData(i).toString(); });
            h->addWidget(conEtiquetaEncima(cifrado, QStringLiteral("Cifrado")), 1);
            lista->anadir(fila);
        } else {
            lista->anadir(columna);
        }
        // The password is not one of camposBuzon, since it is never filled in from the settings:
        // "tiene_clave" only changes the label. clave_ is created only when the loop reaches this
        // key, and guardar uses it without a check, so "smtp_usuario" must stay in the list.
        if (clave == QStringLiteral("smtp_usuario")) {
            const QString etiquetaClave = json::verdad(ajustes_, "tiene_clave") ? QStringLiteral("Contraseña (guardada; escribe otra solo para cambiarla)")
                                                                              : QStringLiteral("Contraseña");
            QLabel* rotuloClave = redes::rotulo(etiquetaClave, "pequeno");
            lista->anadir(rotuloClave);
            clave_ = new QLineEdit;
            clave_->setObjectName(QStringLiteral("buzon-clave"));
            ponerEtiqueta(clave_, rotuloClave);
            clave_->setEchoMode(QLineEdit::Password);
            clave_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
            clave_->setEnabled(puede);
            lista->anadir(clave_);
        }
    }
    lista->anadirEspacio(12);
    if (puede) {
        auto* guardar = redes::boton(QStringLiteral("buzon-guardar"), QStringLiteral("Guardar"));
        auto* probar = redes::boton(QStringLiteral("buzon-probar"), QStringLiteral("Mandarme la prueba"), QStringLiteral("forward_to_inbox"), "contorno");
        auto* dns = redes::boton(QStringLiteral("buzon-dns"), QStringLiteral("Revisar que no vaya a spam"), QStringLiteral("verified"), "contorno");
        // The locals `guardar` and `probar` are buttons, hence the `this->` to reach the methods;
        // revisarDns has no such clash.
        connect(guardar, &QPushButton::clicked, this, [this] { lanzar(this->guardar()); });
        connect(probar, &QPushButton::clicked, this, [this] { lanzar(this->probar()); });
        connect(dns, &QPushButton::clicked, this, [this] { lanzar(revisarDns()); });
        lista->anadir(guardar);
        lista->anadir(probar);
        lista->anadir(dns);
    }
    // An empty area that keeps its place under the buttons. It needs its layout before pintarDns
    // runs at the end of the constructor, because that method works on it without a check.
    zonaDns_ = new QWidget;
    new QVBoxLayout(zonaDns_);
    zonaDns_->layout()->setContentsMargins(0, 0, 0, 0);
    lista->anadir(zonaDns_);
    lista->columna()->addStretch(1);
    ponerContenido(lista);
    pintarDns();
}

// Redraws the result from dns_, emptying the area first so that a second check replaces the card
// instead of adding another. With no result in dns_ the area is simply left empty.
void EmailAjustesPagina::pintarDns()
{
    // takeAt hands over the layout item but does not destroy the widget it holds, so each needs
    // its own delete. The item goes second because the widget is reached through it.
    while (QLayoutItem* i = zonaDns_->layout()->takeAt(0)) {
        delete i->widget();
        delete i;
    }
    if (!dns_.is_object())
        return;
    auto* tarjeta = redes::tarjeta(QStringLiteral("buzon-dns-resultado"));
    auto* linea = redes::rotulo(email::lineaDns(dns_), "tituloNegrita", false);
    linea->setObjectName(QStringLiteral("buzon-dns-linea"));
    tarjeta->layout()->addWidget(linea);
    for (const Json& c : json::lista(dns_, "consejos"))
        tarjeta->layout()->addWidget(redes::rotulo(QStringLiteral("• ") + json::comoTexto(c), "secundarioMedio", false));
    zonaDns_->layout()->addWidget(tarjeta);
}

// Gathers every text, posts the body made by cuerpoBuzon and stays on the page. If the request
// gives no result, the fields, the password included, keep what was typed and the user can try
// again.
QCoro::Task<> EmailAjustesPagina::guardar()
{
    QPointer<EmailAjustesPagina> vivo(this);
    if (!api_)
        co_return;
    QList<QPair<QString, QString>> textos;
    for (const auto& [k, w] : campos_)
        textos.append({k, email::textoDe(w)});
    auto envio = api_->post(QStringLiteral("/servicios/") + rutas::segmento(servicio_) + QStringLiteral("/email/ajustes"),
                            email::cuerpoBuzon(textos, ajustes_, cifrado_, clave_->text()));
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (!r || !montada(vivo))
        co_return;
    // Emptied once saved, so that the next save does not send the same password again.
    clave_->clear();
    redes::avisarHecho(this, *r, QStringLiteral("Guardado."));
}

// The request carries none of the form's fields, so edits that have not been saved are not part of
// what is sent for the test.
QCoro::Task<> EmailAjustesPagina::probar()
{
    QPointer<EmailAjustesPagina> vivo(this);
    if (!api_)
        co_return;
    auto envio = api_->post(QStringLiteral("/servicios/") + rutas::segmento(servicio_) + QStringLiteral("/email/probar"));
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (!r || !montada(vivo))
        co_return;
    redes::avisarHecho(this, *r, QStringLiteral("Prueba enviada."));
}

QCoro::Task<> EmailAjustesPagina::revisarDns()
{
    QPointer<EmailAjustesPagina> vivo(this);
    if (!api_)
        co_return;
    auto envio = api_->post(QStringLiteral("/servicios/") + rutas::segmento(servicio_) + QStringLiteral("/email/dns"));
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (!r || !montada(vivo))
        co_return;
    // Only an object replaces the last result; after any other answer the card already on screen
    // stays as it was.
    if (json::en(*r, "dns").is_object()) {
        dns_ = json::en(*r, "dns");
        pintarDns();
    }
}


namespace email {

// Follows the rule of cuerpoBuzon for texts: an emptied field goes as "" only if `cargada` had
// something there. The delay has its own rule: blank is left out, "3" goes as 3 and "abc" goes as
// null. `activa` is always sent, taken from the switch and not from the loaded sequence.
Json cuerpoSecuencia(const QList<QPair<QString, QString>>& campos, const Json& cargada, bool activa)
{
    Json c = Json::object();
    for (const auto& [k, texto] : campos) {
        const std::string clave = json::s(k);
        const QString limpio = texto.trimmed();
        if (k == QStringLiteral("dias")) {
            // A delay that does not read goes as null, so the server never keeps an old one while
            // the screen says it saved what was typed.
            if (limpio.isEmpty())
                continue;
            bool ok = false;
            qint64 n = limpio.toLongLong(&ok);
            if (!ok) {
                // "2.0" is how a whole number the server sent as a decimal reads back into the field.
                const double d = limpio.toDouble(&ok);
                const std::optional<qint64> entero = ok ? json::entero(Json(d)) : std::nullopt;
                ok = entero.has_value();
                n = entero.value_or(0);
            }
            // `n` counts only when `ok` is true; the 0 it gets from value_or after a failed
            // reading never reaches the body.
            c[clave] = ok ? Json(n) : Json(nullptr);
            continue;
        }
        if (!limpio.isEmpty() || !json::texto(cargada, clave).isEmpty())
            c[clave] = json::s(limpio);
    }
    c["activa"] = activa;
    return c;
}

namespace {

// The list page receives just the service and the permission; the sequences themselves come
// through its loader.
const RegistroPagina registroSecuenciasEmail(QStringLiteral("EmailSecuenciasPagina"), "servicio", [](Api* api, const Json&, const Json& a, qint64 id) -> Pagina* {
    return new EmailSecuenciasPagina(api, id, json::verdad(a, "puede"));
});

} // namespace

} // namespace email

EmailSecuenciasPagina::EmailSecuenciasPagina(Api* api, qint64 servicio, bool puede, QWidget* padre)
    : Pagina(QStringLiteral("Correos automáticos"), padre), api_(api), servicio_(servicio), puede_(puede)
{
    setObjectName(QStringLiteral("EmailSecuenciasPagina"));
    cargador_ = email::cargadorEmail(this, api, servicio, [this](const Json& datos) { return construir(datos); });
}

// One card for each sequence, with its state, how many were sent and its text. It runs again on
// each reload, so what the editor changed shows up without touching single cards.
QWidget* EmailSecuenciasPagina::construir(const Json& datos)
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    lista->anadir(redes::rotulo(QStringLiteral("Salen solos cuando toca. Escríbelos (o pulsa «Escribir con IA»), revísalos y enciéndelos."), "pequeno"));
    for (const Json& s : email::EstadoEmail{datos}.secuencias()) {
        const QString clave = json::texto(s, "clave");
        // Without permission the card gets an empty function, so there is no action behind it. `s`
        // is copied into the lambda because the tap happens after construir has ended.
        auto* fila = new Tocable(puede_ ? std::function<void()>([this, s] { lanzar(editar(s)); }) : std::function<void()>());
        fila->setObjectName(QStringLiteral("secuencia-") + clave);
        fila->setAccessibleName(json::texto(s, "nombre"));
        ponerClase(fila, "tarjeta");
        auto* capas = new QVBoxLayout(fila);
        const QString estado = t(json::verdad(s, "activa") ? QStringLiteral("Encendida") : QStringLiteral("Apagada"));
        const QString enviados = QString::number(json::entero(s, "enviados").value_or(0));
        // The count is passed twice: first to choose between singular and plural, then as text for
        // the second placeholder. With the sequence on, 1 reads "Encendida · 1 enviado" and 5
        // reads "Encendida · 5 enviados".
        QString abajo = contada(enviados, QStringLiteral("{} · {} enviado"), QStringLiteral("{} · {} enviados"), {estado, enviados});
        if (const QString texto = json::texto(s, "texto"); !texto.isEmpty())
            abajo += QLatin1Char('\n') + texto;
        // Only what opens the editor says so with the edit mark.
        QWidget* editarMarca = nullptr;
        if (puede_) {
            editarMarca = new IconoVista(QStringLiteral("edit"), 22, [](const QWidget* v) { return v->palette().color(QPalette::Text); });
            editarMarca->setObjectName(QStringLiteral("secuencia-editar"));
        }
        capas->addWidget(redes::fila(QStringLiteral("autorenew"), json::texto(s, "nombre"), abajo, false, editarMarca));
        lista->anadir(fila);
    }
    lista->columna()->addStretch(1);
    return lista;
}

// Opens the editor and waits until it is left. The outcome of `ida` is not looked at, so the list
// reloads even when the user goes back without saving.
QCoro::Task<> EmailSecuenciasPagina::editar(Json secuencia)
{
    QPointer<EmailSecuenciasPagina> vivo(this);
    auto ida = ir(this, new EditarSecuenciaPagina(api_, servicio_, secuencia));
    co_await ida;
    if (!montada(vivo) || !cargador_)
        co_return;
    auto recarga = cargador_->recargar();
    co_await recarga;
}

// The title is left empty in the base and set in the body, once secuencia_ is ready. From there on
// only secuencia_ may be read, because the parameter has been moved from.
EditarSecuenciaPagina::EditarSecuenciaPagina(Api* api, qint64 servicio, Json secuencia, QWidget* padre)
    : Pagina(QString(), padre), api_(api), servicio_(servicio), secuencia_(std::move(secuencia))
{
    setObjectName(QStringLiteral("EditarSecuenciaPagina"));
    ponerTitulo(QStringLiteral("{}"), {json::texto(secuencia_, "nombre")});
    activa_ = json::verdad(secuencia_, "activa");
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    auto* encendida = new FilaInterruptor(QStringLiteral("Encendida"));
    encendida->interruptor()->setObjectName(QStringLiteral("secuencia-activa"));
    encendida->ponerValor(activa_);
    // The switch reports what the user asks for, and the handler records it and then makes the
    // switch show it. Nothing is sent at this point: activa_ waits for guardar.
    connect(encendida->interruptor(), &Interruptor::pedido, this, [this, encendida](bool v) {
        activa_ = v;
        encendida->ponerValor(v);
    });
    lista->anadir(encendida);
    const QString clave = json::texto(secuencia_, "clave");
    QList<QPair<const char*, QString>> textos{{"asunto", QStringLiteral("Asunto")},
                                              {"preheader", QStringLiteral("Entradilla")},
                                              {"cuerpo", QStringLiteral("Texto (usa {nombre} para su nombre)")},
                                              {"boton_texto", QStringLiteral("Texto del botón")},
                                              {"boton_url", QStringLiteral("Enlace del botón")}};
    // The same key "dias" holds hours for "carrito" and days for "te_echamos_de_menos"; only the
    // label tells them apart and no conversion is made. Other sequences get no delay field.
    if (clave == QStringLiteral("carrito"))
        textos.append({"dias", QStringLiteral("A las cuántas horas")});
    else if (clave == QStringLiteral("te_echamos_de_menos"))
        textos.append({"dias", QStringLiteral("A los cuántos días sin venir")});
    for (const auto& [k, etiqueta] : textos) {
        const QString nombre = QString::fromLatin1(k);
        QWidget* campo = nullptr;
        if (nombre == QStringLiteral("cuerpo")) {
            auto* p = new QPlainTextEdit(json::texto(secuencia_, k));
            medirLineas(p, 4, 10, true);
            p->setTabChangesFocus(true);
            campo = p;
        } else {
            auto* l = new QLineEdit(json::texto(secuencia_, k));
            // The hint only suggests a numeric on-screen keyboard. Letters can still be typed or
            // pasted, which is why cuerpoSecuencia handles a delay that does not read.
            if (nombre == QStringLiteral("dias"))
                l->setInputMethodHints(Qt::ImhDigitsOnly);
            campo = l;
        }
        campo->setObjectName(QStringLiteral("secuencia-") + nombre);
        QLabel* rotuloCampo = redes::rotulo(etiqueta, "pequeno");
        ponerEtiqueta(campo, rotuloCampo);
        lista->anadir(rotuloCampo);
        lista->anadir(campo);
        campos_.append({nombre, campo});
    }
    // A delay that came with a key the app shows no field for still goes back as it came.
    if (!json::en(secuencia_, "dias").is_null() && std::none_of(campos_.begin(), campos_.end(), [](const auto& c) { return c.first == QStringLiteral("dias"); })) {
        // Being in campos_, it goes through guardar and cuerpoSecuencia like a visible field, so a
        // 3 that came is sent back as 3. It is in no layout, so the page is made its parent and
        // destroys it.
        auto* oculto = new QLineEdit(json::texto(secuencia_, "dias"));
        oculto->setVisible(false);
        oculto->setParent(this);
        campos_.append({QStringLiteral("dias"), oculto});
    }
    lista->anadirEspacio(12);
    auto* guardar = redes::boton(QStringLiteral("secuencia-guardar"), QStringLiteral("Guardar"));
    auto* ia = redes::boton(QStringLiteral("secuencia-ia"), QStringLiteral("Escribir con IA"), QStringLiteral("auto_awesome"), "contorno");
    connect(guardar, &QPushButton::clicked, this, [this] { lanzar(this->guardar()); });
    connect(ia, &QPushButton::clicked, this, [this] { lanzar(conIa()); });
    lista->anadir(guardar);
    lista->anadir(ia);
    lista->columna()->addStretch(1);
    ponerContenido(lista);
}

// Shared by both actions: guardar posts to this address and conIa to the same one with "/ia"
// added. The sequence is identified by its "clave", not by a number.
QString EditarSecuenciaPagina::ruta() const
{
    return QStringLiteral("/servicios/") + rutas::segmento(servicio_) + QStringLiteral("/email/secuencias/")
        + rutas::segmento(json::texto(secuencia_, "clave"));
}

// Sends the fields with the switch's state and closes only on success; otherwise the page stays
// open with the texts as typed. Closing resumes EmailSecuenciasPagina::editar, which reloads the
// list.
QCoro::Task<> EditarSecuenciaPagina::guardar()
{
    QPointer<EditarSecuenciaPagina> vivo(this);
    if (!api_)
        co_return;
    QList<QPair<QString, QString>> textos;
    for (const auto& [k, w] : campos_) {
        if (auto* l = qobject_cast<QLineEdit*>(w))
            textos.append({k, l->text()});
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            textos.append({k, p->toPlainText()});
    }
    auto envio = api_->post(ruta(), email::cuerpoSecuencia(textos, secuencia_, activa_));
    // The notice is chosen from activa_ when the request is sent, so it matches the state that
    // went in the body.
    auto intento = intentar(this, std::move(envio), activa_ ? QStringLiteral("Encendida: sale sola cuando toca.") : QStringLiteral("Guardada."));
    const std::optional<Json> r = co_await intento;
    if (r && montada(vivo))
        cerrar(true);
}

// The request has no body: neither the fields nor the switch travel with it. On success the page
// closes instead of filling its fields, and the list's reload brings the new data for the next
// time the editor is opened.
QCoro::Task<> EditarSecuenciaPagina::conIa()
{
    QPointer<EditarSecuenciaPagina> vivo(this);
    if (!api_)
        co_return;
    auto envio = api_->post(ruta() + QStringLiteral("/ia"));
    auto intento = intentar(this, std::move(envio), QStringLiteral("Escrita con IA: revísala y enciéndela."));
    const std::optional<Json> r = co_await intento;
    if (r && montada(vivo))
        cerrar(true);
}
