/*
 * Shows a service's stored credentials as cards without their secrets, and lets the user add one
 * or reveal one. The constructor starts cargar(), which fetches the list and passes it to
 * pintar(); guardar() collects a new entry in a sheet, sends it and loads the list again. A secret
 * is requested only when ver() runs for a single entry, and is shown in a dialog. Overlapping
 * loads are told apart by the counter carga_, and fallida_ ends loading for the rest of the
 * widget's life. The file also holds the subtitle text used by the rows of the file list.
 */
#include "pantallas/servicio/caja_fuerte.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "api.h"
#include "ayudas.h"
#include "dispositivo.h"
#include "fechas.h"
#include "iconos.h"
#include "idioma.h"
#include "preferencias.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/texto.h"
#include "widgets/dialogo.h"

// Joins author, size and age with dots, skipping the parts that are absent. A size of 1536 bytes
// is 1.5 KB and is rounded to "2 KB".
QString subtituloArchivo(const Json& a)
{
    QStringList partes;
    const QString por = json::texto(a, "por");
    if (!por.isEmpty())
        partes << por;
    if (const std::optional<double> tamano = json::numero(a, "tamano"))
        partes << QString::number(std::llround(*tamano / 1024.0)) + QStringLiteral(" KB");
    const QString cuando = haceCuanto(json::textoSi(a, "fecha"));
    if (!cuando.isEmpty())
        partes << cuando;
    return partes.join(QStringLiteral(" · "));
}

CajaFuerte::CajaFuerte(Api* api, qint64 servicio, QWidget* padre) : QFrame(padre), api_(api), servicio_(servicio)
{
    setObjectName(QStringLiteral("caja-fuerte"));
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->addWidget(new Titulo(QStringLiteral("🔒 Caja fuerte de accesos")));
    auto* zona = new QWidget;
    tarjetas_ = new QVBoxLayout(zona);
    tarjetas_->setContentsMargins(0, 0, 0, 0);
    tarjetas_->setSpacing(8);
    c->addWidget(zona);
    auto* guardar = new QPushButton(iconoBoton(QStringLiteral("lock"), "contorno"), t(QStringLiteral("Guardar un acceso")));
    guardar->setObjectName(QStringLiteral("guardar-acceso"));
    ponerClase(guardar, "contorno");
    connect(guardar, &QPushButton::clicked, this, [this] { lanzar(this->guardar()); });
    c->addWidget(guardar, 0, Qt::AlignLeft);
    // Comes last because the answer is painted into tarjetas_, which has to exist by then.
    lanzar(cargar());
}

QString CajaFuerte::subtitulo(const Json& e)
{
    const QString por = json::en(e, "por").is_null() ? QStringLiteral("—") : json::texto(e, "por");
    QString s = t(QStringLiteral("Guardado por {}"), {por});
    const Json& vistos = json::lista(e, "vistos");
    // Only the first element of the list of viewers is named, however many there are.
    if (!vistos.empty())
        s += t(QStringLiteral(" · visto por {}"), {json::texto(vistos.front(), "quien")});
    return s;
}

// The key line is always present, while an empty user or empty notes leave no line behind.
QString CajaFuerte::textoRevelado(const Json& e)
{
    QStringList lineas;
    const QString usuario = json::texto(e, "usuario");
    if (!usuario.isEmpty())
        lineas << t(QStringLiteral("Usuario: {}"), {usuario});
    lineas << t(QStringLiteral("Clave: {}"), {json::texto(e, "secreto")});
    const QString notas = json::texto(e, "notas");
    if (!notas.isEmpty())
        lineas << t(QStringLiteral("Notas: {}"), {notas});
    return lineas.join(QLatin1Char('\n'));
}

// Fetches the list and repaints the cards. After one failure fallida_ turns further calls into
// no-ops, so the hidden section sends no more requests.
QCoro::Task<> CajaFuerte::cargar()
{
    QPointer<CajaFuerte> vivo(this);
    QPointer<Api> api = api_;
    if (!api || fallida_)
        co_return;
    // Marks this load as the newest. If a save starts load 2 while load 1 is still waiting, the
    // answer to load 1 finds carga_ at 2 and is dropped, so an old list cannot overwrite a newer
    // one.
    const int esta = ++carga_;
    Json lista;
    bool bien = true;
    try {
        auto pedido = api->credenciales(servicio_);
        lista = co_await pedido;
    } catch (...) {
        bien = false;
    }
    // The pointer is tested first because carga_ is a member of the widget. An outdated load stops
    // here even when it failed, so it cannot hide the section.
    if (!vivo || esta != carga_)
        co_return;
    if (!bien) {
        // A failed list hides the whole section while it lives.
        fallida_ = true;
        hide();
        co_return;
    }
    pintar(lista);
}

void CajaFuerte::pintar(const Json& lista)
{
    // A taken item belongs to the caller, and deleting it does not delete its widget. Both have to
    // be released, or the old cards would remain on screen under the new ones.
    while (QLayoutItem* item = tarjetas_->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // A reply that is not an array counts as an empty list, which clears the cards.
    for (const Json& e : lista.is_array() ? lista : Json::array()) {
        const std::optional<qint64> id = json::entero(e, "id");
        const QString titulo = json::texto(e, "titulo");
        auto* tarjeta = new QFrame;
        // The zero serves the object name only. The button below keeps the optional itself, so
        // ver() can still tell a missing id from a real one.
        tarjeta->setObjectName(QStringLiteral("acceso-%1").arg(id.value_or(0)));
        ponerClase(tarjeta, "tarjeta");
        auto* h = new QHBoxLayout(tarjeta);
        h->setContentsMargins(14, 8, 8, 8);
        auto* textos = new QVBoxLayout;
        auto* nombre = new Literal(titulo);
        nombre->setWordWrap(true);
        textos->addWidget(nombre);
        auto* sub = new Literal(subtitulo(e));
        sub->setObjectName(QStringLiteral("subtitulo"));
        sub->setWordWrap(true);
        ponerClase(sub, "pequeno");
        textos->addWidget(sub);
        h->addLayout(textos, 1);
        auto* ver = new QPushButton(t(QStringLiteral("Ver")));
        ver->setObjectName(QStringLiteral("ver"));
        ver->setAccessibleName(t(QStringLiteral("Ver")) + QLatin1Char(' ') + titulo);
        ponerClase(ver, "texto");
        connect(ver, &QPushButton::clicked, this, [this, id, titulo] { lanzar(this->ver(id, titulo)); });
        h->addWidget(ver);
        tarjetas_->addWidget(tarjeta);
    }
}

// Asks for the entry in a sheet, sends it and starts a new load of the list. The values are taken
// from the fields straight after the sheet closes and before the request, the next point where the
// coroutine waits.
QCoro::Task<> CajaFuerte::guardar()
{
    QPointer<CajaFuerte> vivo(this);
    auto* hoja = new Hoja(this);
    hoja->setObjectName(QStringLiteral("hoja-acceso"));
    // The sheet's title, as the other sheets and dialogs of the page are titled.
    auto* cabecera = new Texto(QStringLiteral("Guardar un acceso"));
    cabecera->setObjectName(QStringLiteral("titulo-hoja-acceso"));
    ponerClase(cabecera, "tituloMedio");
    hoja->cuerpo()->addWidget(cabecera);
    const auto campo = [hoja](const char* etiqueta, const char* nombre) {
        auto* c = new QLineEdit;
        c->setObjectName(QString::fromLatin1(nombre));
        conEtiqueta(c, QString::fromUtf8(etiqueta));
        hoja->cuerpo()->addWidget(c);
        return c;
    };
    QLineEdit* titulo = campo("Qué es (hosting, Instagram…)", "titulo-acceso");
    QLineEdit* usuario = campo("Usuario", "usuario-acceso");
    QLineEdit* secreto = campo("Contraseña o clave", "secreto-acceso");
    // Masked, and no input help that could change or remember what is typed.
    secreto->setEchoMode(QLineEdit::Password);
    secreto->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    auto* nota = new Texto(QStringLiteral("Va cifrada. Solo la ve el equipo que trabaja en tu servicio y queda apuntado quién la abre."));
    nota->setWordWrap(true);
    ponerClase(nota, "pequeno");
    hoja->cuerpo()->addWidget(nota);
    auto* cifrar = new QPushButton(t(QStringLiteral("Guardar cifrado")));
    cifrar->setObjectName(QStringLiteral("guardar-cifrado"));
    // Ends the wait below with true. Any other result, such as closing the sheet another way,
    // saves nothing.
    connect(cifrar, &QPushButton::clicked, hoja, [hoja] { hoja->terminar(true); });
    hoja->cuerpo()->addWidget(cifrar, 0, Qt::AlignRight);
    // Guarded pointers, since the sheet owns the fields and may be destroyed during the wait.
    QPointer<QLineEdit> t1(titulo), t2(usuario), t3(secreto);
    auto espera = hoja->mostrar();
    const Json si = co_await espera;
    // The fields go with the sheet: read them before anything else waits.
    if (!vivo || !si.is_boolean() || !si.get<bool>() || !t1 || !t2 || !t3)
        co_return;
    const QString tituloLimpio = t1->text().trimmed();
    Json cuerpo = Json::object();
    cuerpo["titulo"] = json::s(tituloLimpio);
    cuerpo["usuario"] = json::s(t2->text().trimmed());
    // Not trimmed, unlike title and user: a space at either end may be part of the password.
    cuerpo["secreto"] = json::s(t3->text());
    t3->clear();
    // A title made only of spaces is empty after trimming and stops the save, whereas a secret
    // made only of spaces counts as filled in.
    if (tituloLimpio.isEmpty() || json::texto(cuerpo, "secreto").isEmpty() || !api_)
        co_return;
    auto envio = api_->guardarCredencial(servicio_, std::move(cuerpo));
    auto intento = intentar(this, std::move(envio), QStringLiteral("Acceso guardado cifrado."));
    const std::optional<Json> r = co_await intento;
    if (!r || !vivo || !montada(this))
        co_return;
    // Runs as a task of its own, and its new number in carga_ makes any load still pending
    // obsolete.
    lanzar(cargar());
}

// Reveals one entry. The order matters: id check, device unlock if the preference asks for it,
// then the request, so a refused unlock means the secret is never fetched.
QCoro::Task<> CajaFuerte::ver(std::optional<qint64> id, QString titulo)
{
    QPointer<CajaFuerte> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    // An entry without a whole-number id cannot be asked for: a made-up one would reveal another.
    if (!idOAviso(this, id))
        co_return;
    if (api->prefs().bloqueo) {
        auto pregunta = api->dispositivo()->desbloquear(QStringLiteral("Ver «") + titulo + QStringLiteral("»")); // sin traducir
        const bool si = co_await pregunta;
        // The unlock prompt can stay open for long, so both the widget and the Api are checked
        // again before either is used.
        if (!si || !vivo || !api)
            co_return;
    }
    std::exception_ptr fallo;
    Json entrada;
    try {
        auto pedido = api->verCredencial(*id);
        entrada = co_await pedido;
    } catch (...) {
        // Stored rather than shown at once, so that success and failure both pass the same check
        // that the page is still there.
        fallo = std::current_exception();
    }
    if (!vivo || !montada(this))
        co_return;
    if (fallo) {
        avisar(this, fallo);
        co_return;
    }
    auto* d = new QDialog(this);
    d->setObjectName(QStringLiteral("acceso-revelado"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(titulo);
    auto* c = new QVBoxLayout(d);
    auto* texto = new QLabel(textoRevelado(entrada));
    // The coroutine stays suspended until the dialog closes. Emptying the JSON first keeps it from
    // holding the entry all that time, as the label already has its text.
    entrada = Json();
    texto->setObjectName(QStringLiteral("texto"));
    // Without this Qt guesses the format, and a password containing something like <b> could be
    // rendered as markup instead of shown literally.
    texto->setTextFormat(Qt::PlainText);
    texto->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    c->addWidget(texto);
    c->addWidget(botonesDialogo(d, {.no = QStringLiteral("Cerrar"), .nombreNo = QStringLiteral("cerrar")}).caja);
    auto espera = esperarDialogo(d);
    co_await espera;
}
