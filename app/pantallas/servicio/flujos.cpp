/*
 * Shows a service's automation flows and lets those with permission add one, remove one or read
 * its heartbeat address. The free functions turn a flow's record into a state, a line of text and
 * a limit, without touching the screen. The EstadoServicio methods build the rows from them, and
 * after adding or removing they reload the whole record through cargar instead of editing the list
 * in place. The form page sends the new flow and closes with the server's reply, which nuevoFlujo
 * uses to show the address.
 */
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "contado.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "pantallas/servicio/estado_servicio.h"
#include "pantallas/servicio/flujos.h"
#include "pantallas/servicio/servidor_web.h"
#include "plataforma/portapapeles.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/dialogo.h"
#include "widgets/titulo_dialogo.h"

// The automation flows of a service: their states, the heartbeat address each one calls, adding one
// and removing one.

namespace {

// The button has no text, so the translated help serves both as tooltip and as accessible name.
// The object name is an identifier and is left untranslated.
QToolButton* botonIconoFlujo(const QString& nombreIcono, const QString& nombre, const QString& ayuda)
{
    auto* b = new QToolButton;
    b->setObjectName(nombre);
    ponerClase(b, "icono");
    b->setIcon(icono(nombreIcono, QPalette::ButtonText));
    ponerTamanoIcono(b, 22);
    b->setToolTip(t(ayuda));
    b->setAccessibleName(t(ayuda));
    return b;
}

} // namespace

// Anything other than the three known states, a missing one included, counts as not run yet. The
// label is returned untranslated for the caller to translate, and only a failed flow carries a
// message.
EstadoFlujo estadoFlujo(const Json& flujo)
{
    const Json& e = json::en(flujo, "estado");
    if (e == "ok")
        return {"Va bien", "check_circle", Colores::verde, {}};
    if (e == "error")
        return {"Ha fallado", "error_outline", Colores::rojo, json::texto(flujo, "ultimo_mensaje")};
    if (e == "parado")
        return {"No se ejecuta", "pause", Colores::rojo, {}};
    return {"Aún no se ha ejecutado", "hourglass_empty", Colores::ambar, {}};
}

// The parts that are missing are skipped, but the state and the run count are always there. A flow
// that runs well with 12 executions, no apps and no last time reads "Va bien · 12 ejecuciones".
QString lineaFlujo(const Json& flujo)
{
    const EstadoFlujo e = estadoFlujo(flujo);
    QStringList partes;
    if (const QString apps = json::texto(flujo, "apps"); !apps.isEmpty())
        partes << apps;
    // A failure with a message shows the message; a failure without one falls back to the plain
    // label.
    partes << (e.mensaje.isEmpty() ? t(QString::fromUtf8(e.etiqueta)) : t(QStringLiteral("Ha fallado: {}"), {e.mensaje}));
    if (const std::optional<QString> ultimo = json::textoSi(flujo, "ultimo_at"))
        partes << t(QStringLiteral("Última: {}"), {haceCuanto(ultimo)});
    const Json& n = json::en(flujo, "ejecuciones");
    partes << contada(n.is_null() ? QStringLiteral("0") : json::comoTexto(n), QStringLiteral("{} ejecución"), QStringLiteral("{} ejecuciones"));
    return partes.join(QStringLiteral(" · "));
}

// A missing or unreadable maximum is 0, which also stops anyone from adding flows.
qint64 maximoFlujos(const Json& flujos) { return json::truncado(flujos, "maximo").value_or(0); }

bool puedeAnadirFlujo(const Json& flujos, bool puede)
{
    // Strictly below the limit: with a maximum of 3, two flows allow another and three do not. The
    // size is cast to signed because a negative maximum compared with an unsigned size would turn
    // into a huge number.
    return puede && static_cast<qint64>(json::lista(flujos, "lista").size()) < maximoFlujos(flujos);
}

// Minutes with their untranslated labels; the form translates them when it fills the selector. The
// form's starting minutos_ has to be one of these values, or the selector would show the first
// entry while another interval was sent.
const QList<IntervaloFlujo>& intervalosFlujo()
{
    static const QList<IntervaloFlujo> lista = {{5, "Cada 5 minutos"}, {15, "Cada 15 minutos"}, {60, "Cada hora"},
                                                {360, "Cada 6 horas"}, {1440, "Cada día"},       {10080, "Cada semana"}};
    return lista;
}

QList<QWidget*> EstadoServicio::flujos(const Json& f, bool puede)
{
    const Json& lista = json::lista(f, "lista");
    QWidget* anadir = nullptr;
    if (puedeAnadirFlujo(f, puede)) {
        auto* b = botonIconoFlujo(QStringLiteral("add"), QStringLiteral("flujo-nuevo"), QStringLiteral("Añadir"));
        connect(b, &QToolButton::clicked, this, [this] { lanzar(nuevoFlujo()); });
        anadir = b;
    }
    QList<QWidget*> vistas{new Titulo(QStringLiteral("Tus automatizaciones"), anadir)};
    if (lista.empty()) {
        auto* v = new Vacio(QStringLiteral("En cuanto dejemos tus automatizaciones en marcha verás aquí cuándo se ejecutó cada una y si fue bien."),
                            QStringLiteral("account_tree"));
        v->setObjectName(QStringLiteral("flujos-vacio"));
        vistas << v;
    }
    for (const Json& flujo : lista) {
        const QString id = json::comoTexto(json::en(flujo, "id"));
        const EstadoFlujo e = estadoFlujo(flujo);
        // A row opens the address only with permission and when the record brings one; otherwise
        // it gets an empty action.
        const bool conLatido = puede && json::textoSi(flujo, "latido").has_value();
        // The flow is captured by copy, so the action does not depend on the record staying the
        // same after a reload.
        auto* c = new Tocable(conLatido ? std::function<void()>([this, flujo] { lanzar(latido(flujo)); }) : std::function<void()>());
        c->setObjectName(QStringLiteral("flujo-") + id);
        c->setAccessibleName(json::texto(flujo, "nombre"));
        ponerClase(c, "tarjeta");
        auto* fila = new QHBoxLayout(c);
        fila->setContentsMargins(14, 10, 8, 10);
        fila->setSpacing(12);
        const QColor base(e.color);
        fila->addWidget(new IconoVista(QString::fromLatin1(e.icono), 24, [base](const QWidget* w) { return tinta(w, base); }), 0,
                        Qt::AlignVCenter);
        auto* columna = new QVBoxLayout;
        columna->setSpacing(2);
        auto* nombre = new Literal(json::texto(flujo, "nombre"));
        nombre->setWordWrap(true);
        ponerClase(nombre, "etiquetaMedia");
        columna->addWidget(nombre);
        auto* linea = new Literal(lineaFlujo(flujo));
        linea->setObjectName(QStringLiteral("flujo-linea"));
        linea->setWordWrap(true);
        ponerClase(linea, "pequeno");
        columna->addWidget(linea);
        fila->addLayout(columna, 1);
        if (puede) {
            auto* borrar = botonIconoFlujo(QStringLiteral("delete"), QStringLiteral("flujo-borrar-") + id, QStringLiteral("Quitar"));
            connect(borrar, &QToolButton::clicked, this, [this, flujo] { lanzar(borrarFlujo(flujo)); });
            fila->addWidget(borrar, 0, Qt::AlignVCenter);
        }
        vistas << c;
    }
    // The maximum, not the number in use, picks singular or plural, because the noun belongs to
    // the plan: "0 de 1 incluida" but "1 de 3 incluidas".
    auto* cuenta = new Literal(contada(QString::number(maximoFlujos(f)), QStringLiteral("{} de {} incluida en tu plan"),
                                       QStringLiteral("{} de {} incluidas en tu plan"), {QString::number(lista.size()), QString::number(maximoFlujos(f))}));
    cuenta->setObjectName(QStringLiteral("flujos-cuenta"));
    cuenta->setWordWrap(true);
    cuenta->setFont(fuenteTema(13));
    vistas << cuenta;
    return vistas;
}

// Shows the address in a dialog and waits for it to close. The flow is taken by value because it
// must last through that wait.
QCoro::Task<> EstadoServicio::latido(Json flujo)
{
    QPointer<EstadoServicio> vivo(this);
    const QString direccion = json::texto(flujo, "latido");
    auto* dialogo = new QDialog(this);
    dialogo->setObjectName(QStringLiteral("dialogo-latido"));
    dialogo->setWindowTitle(json::texto(flujo, "nombre"));
    auto* columna = new QVBoxLayout(dialogo);
    QLabel* titulo = tituloDialogo(json::texto(flujo, "nombre"), dialogo, false);
    columna->addWidget(titulo);
    auto* explica = new Texto(QStringLiteral("En cada ejecución, el flujo tiene que llamar (POST) a esta dirección con estado=ok o "
                                             "estado=error (y, si falla, un mensaje):"));
    explica->setWordWrap(true);
    columna->addWidget(explica);
    auto* latido = new Literal(direccion);
    latido->setObjectName(QStringLiteral("flujo-latido"));
    // Selectable by mouse and keyboard, so the address can also be taken by hand without the copy
    // button.
    latido->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    latido->setWordWrap(true);
    latido->setFont(fuenteCodigoTema(13));
    columna->addWidget(latido);
    // "Hecho" closes it; copying is the other thing to do, before it.
    const BotonesDialogo botones = botonesDialogo(dialogo, {.no = {}, .si = QStringLiteral("Hecho"), .nombreSi = QStringLiteral("latido-hecho"), .cerrar = false});
    QPushButton* copiar = otroBotonDialogo(botones.caja, QStringLiteral("Copiar"), QStringLiteral("latido-copiar"));
    QPushButton* hecho = botones.si;
    columna->addWidget(botones.caja);
    // Must differ from QDialog's own results, 0 for rejected and 1 for accepted, so that the code
    // after the wait can tell copying from closing.
    constexpr int kCopiado = 2;
    connect(copiar, &QPushButton::clicked, dialogo, [dialogo, direccion] {
        Portapapeles::actual().copiar(direccion);
        dialogo->done(kCopiado);
    });
    connect(hecho, &QPushButton::clicked, dialogo, &QDialog::accept);
    // The dialog is a child of this widget and may be destroyed with it during the wait; the
    // guarded pointer avoids deleting it twice.
    QPointer<QDialog> d(dialogo);
    auto espera = esperarDialogo(dialogo);
    const int r = co_await espera;
    if (d)
        d->deleteLater();
    // The notice comes after the dialog has closed, since copying closes it, and it is shown on
    // the page.
    if (r == kCopiado && vivo && montada(this))
        avisar(this, QStringLiteral("Copiado."));
}

// Opens the form, reloads, then shows the new flow's address, in that order, so the list already
// includes the flow behind the dialog.
QCoro::Task<> EstadoServicio::nuevoFlujo()
{
    QPointer<EstadoServicio> vivo(this);
    if (!api_)
        co_return;
    auto abierta = ir(this, new NuevoFlujoPagina(api_, servicio_));
    const Json flujo = co_await abierta;
    // A form left without saving gives no object, and nothing is reloaded.
    if (!flujo.is_object() || !vivo || !montada(this))
        co_return;
    auto recarga = cargar();
    co_await recarga;
    if (!vivo || !montada(this))
        co_return;
    auto dialogo = latido(flujo);
    co_await dialogo;
}

QCoro::Task<> EstadoServicio::borrarFlujo(Json flujo)
{
    QPointer<EstadoServicio> vivo(this);
    // Without an id that reads there is nothing to remove: no question.
    if (!idOAviso(this, json::idRegistro(flujo, "id")))
        co_return;
    OpcionesConfirmar op;
    op.si = QStringLiteral("Quitar");
    op.peligro = true;
    auto pregunta = confirmar(this, t(QStringLiteral("¿Quitar «{}»?"), {json::texto(flujo, "nombre")}),
                              QStringLiteral("Dejaremos de vigilar esta automatización."), op);
    const bool si = co_await pregunta;
    // The question may stay open for long, so the answer, the widget and the connection are all
    // checked before anything is sent.
    if (!si || !vivo || !montada(this) || !api_)
        co_return;
    auto envio = servicio::borrarFlujo(*api_, servicio_, flujo);
    auto hecho = intentar(this, std::move(envio), QStringLiteral("Quitado."));
    const std::optional<Json> r = co_await hecho;
    // A removal that did not succeed stops here and leaves the list as it was.
    if (!r || !vivo || !montada(this))
        co_return;
    auto recarga = cargar();
    co_await recarga;
}

// ---- The new flow's form

NuevoFlujoPagina::NuevoFlujoPagina(Api* api, qint64 servicio, QWidget* padre)
    : Pagina(QStringLiteral("Nueva automatización"), padre), api_(api), servicio_(servicio)
{
    setObjectName(QStringLiteral("NuevoFlujoPagina"));
    auto* lista = new Lista;
    auto etiqueta = [](const QString& texto) {
        auto* l = new Texto(texto);
        ponerClase(l, "pequeno");
        return l;
    };
    QLabel* etiquetaNombre = etiqueta(QStringLiteral("Qué hace"));
    lista->anadir(etiquetaNombre);
    nombre_ = new QLineEdit;
    nombre_->setObjectName(QStringLiteral("flujo-nombre"));
    ponerEtiqueta(nombre_, etiquetaNombre);
    nombre_->setPlaceholderText(t(QStringLiteral("Pedidos de la tienda a la factura")));
    lista->anadir(nombre_);
    QLabel* etiquetaApps = etiqueta(QStringLiteral("Con qué apps (opcional)"));
    lista->anadir(etiquetaApps);
    apps_ = new QLineEdit;
    apps_->setObjectName(QStringLiteral("flujo-apps"));
    ponerEtiqueta(apps_, etiquetaApps);
    apps_->setPlaceholderText(t(QStringLiteral("WooCommerce, Holded")));
    lista->anadir(apps_);
    lista->anadir(etiqueta(QStringLiteral("Cada cuánto se ejecuta")));
    cada_ = new Desplegable;
    cada_->setObjectName(QStringLiteral("flujo-cada"));
    cada_->setAccessibleName(t(QStringLiteral("Cada cuánto se ejecuta")));
    for (const IntervaloFlujo& i : intervalosFlujo()) {
        cada_->addItem(t(QString::fromUtf8(i.etiqueta)), i.minutos);
        // Selects the entry that matches the starting interval. This relies on the items being
        // added in the same loop, so the last index is the one just added.
        if (i.minutos == minutos_)
            cada_->setCurrentIndex(cada_->count() - 1);
    }
    // Connected only after the list is filled. The first item added to an empty combo box becomes
    // current, and a handler already connected would overwrite minutos_ with 5 before the starting
    // interval was found.
    connect(cada_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // A choice of nothing keeps the interval.
        if (i >= 0)
            minutos_ = cada_->itemData(i).toInt();
    });
    lista->anadir(cada_);
    auto* nota = new Texto(QStringLiteral("Si falla o deja de ejecutarse más del doble de ese tiempo, avisamos al cliente y al equipo."));
    nota->setWordWrap(true);
    nota->setFont(fuenteTema(13));
    lista->anadir(nota);
    // The local pointer has the same name as the method, so the call needs this-> to reach the
    // method.
    auto* guardar = new BotonEspera(QStringLiteral("Guardar"), [this] { return this->guardar(); });
    guardar->setObjectName(QStringLiteral("flujo-guardar"));
    lista->anadir(guardar);
    ponerContenido(lista);
}

// Only the name is required, and it is trimmed first, so spaces alone do not pass. The apps go out
// as typed.
QCoro::Task<> NuevoFlujoPagina::guardar()
{
    QPointer<NuevoFlujoPagina> vivo(this);
    const QString nombre = nombre_->text().trimmed();
    if (nombre.isEmpty()) {
        avisar(this, QStringLiteral("Pon qué hace la automatización."));
        co_return;
    }
    if (!api_)
        co_return;
    auto envio = servicio::nuevoFlujo(*api_, servicio_, nombre, apps_->text(), minutos_);
    auto hecho = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await hecho;
    if (!r || !vivo || !montada(this))
        co_return;
    // The reply travels back as the page's result; nuevoFlujo needs it to be an object and reads
    // the flow's name and address from it.
    cerrar(*r);
}
