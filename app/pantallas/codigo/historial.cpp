/*
 * Shows the change history of a project and lets the agency edit, for each change, a note and
 * whether the client sees it. A loader fetches the data and hands it to a builder, which draws the
 * editable entries first and the client's own list after them. Tapping an entry opens a dialog,
 * and saving there posts the note. After a successful save the whole page is loaded again rather
 * than patched, so both lists come from the same answer. The dialog and the page can each
 * disappear while a request is on its way, so weak pointers are checked after each wait.
 */
#include "pantallas/codigo/historial.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/codigo/codigo_mas.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/interruptor.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/dialogo.h"

namespace {

// The base for reading and saving: project 31 gives /proyectos/31/codigo/historial, and saving its
// entry 7 adds /7.
QString rutaHistorialCodigo(qint64 proyectoId)
{
    return QStringLiteral("/proyectos/") + QString::number(proyectoId) + QStringLiteral("/codigo/historial");
}

// The arguments are copies, so the read does not depend on the page that asked for it. If the Api
// is already gone it throws an ApiError, as a failed request would.
QCoro::Task<Json> leerHistorialCodigo(QPointer<Api> api, qint64 proyectoId)
{
    if (!api)
        throw ApiError(QString::fromUtf8(codigo::kNoSeHaPodido), 0);
    QCoro::Task<Json> lectura = api->get(rutaHistorialCodigo(proyectoId));
    co_return co_await std::move(lectura);
}

// Posts the body to the entry's own path. As in the read, a missing Api becomes an ApiError, which
// reaches the code that awaits the task.
QCoro::Task<Json> enviarNotaHistorial(QPointer<Api> api, qint64 proyectoId, qint64 id, Json cuerpo)
{
    if (!api)
        throw ApiError(QString::fromUtf8(codigo::kNoSeHaPodido), 0);
    QCoro::Task<Json> envio = api->post(rutaHistorialCodigo(proyectoId) + u'/' + QString::number(id), std::move(cuerpo));
    co_return co_await std::move(envio);
}

// The colour is asked of the widget's palette through a function instead of being fixed when the
// icon is created.
IconoVista* iconoHistorialCodigo(const QString& nombre)
{
    return new IconoVista(nombre, 22, [](const QWidget* w) { return w->palette().color(QPalette::Text); });
}

// A small untranslated line under a title.
Literal* lineaHistorialCodigo(const QString& texto)
{
    auto* l = new Literal(texto);
    l->setObjectName(QStringLiteral("linea"));
    l->setWordWrap(true);
    l->setFont(fuenteTema(12));
    ponerClase(l, "secundario");
    return l;
}

} // namespace

namespace codigo {

// Spaces at both ends are dropped, so a note of only spaces is sent as an empty one. The empty
// note is still sent, which is how an existing note can be removed.
Json cuerpoNotaHistorial(const QString& nota, bool visible)
{
    Json c = Json::object();
    c["nota"] = json::s(nota.trimmed());
    c["visible"] = visible;
    return c;
}

} // namespace codigo

HistorialCodigoPagina::HistorialCodigoPagina(Api* api, qint64 proyectoId, QWidget* padre)
    : Pagina(QStringLiteral("Historial del cliente"), padre), api_(api), proyectoId_(proyectoId)
{
    setObjectName(QStringLiteral("HistorialCodigoPagina"));
    ponerAtras(true);
    recargarTodo();
}

// A new loader: it starts again from its loading state.
void HistorialCodigoPagina::recargarTodo()
{
    // The fetching function captures the weak Api and the id, not the page; only the building
    // function needs `this`.
    QPointer<Api> a = api_;
    cargador_ = new Cargador([a, p = proyectoId_] { return leerHistorialCodigo(a, p); },
                             [this](Cargador*, const Json& datos) { return construir(datos); });
    cargador_->setObjectName(QStringLiteral("listado"));
    ponerContenido(cargador_);
}

// Builds the page from one answer. "historial" feeds the editable cards and "cliente" the
// read-only list, which is drawn as received and not worked out from the cards.
QWidget* HistorialCodigoPagina::construir(const Json& datos)
{
    auto* lista = new Lista;
    auto* explica = new Texto(QStringLiteral("El cliente ve qué ha cambiado en su web y cuándo, sin código. Toca un cambio para "
                                             "ponerle una nota o esconderlo. Lo interno no lo ve nunca."));
    explica->setWordWrap(true);
    explica->setFont(fuenteTema(13));
    lista->anadir(explica);

    const Json& historial = json::lista(datos, "historial");
    if (historial.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Todavía no hay cambios."), QStringLiteral("history"));
        vacio->setObjectName(QStringLiteral("vacio"));
        lista->anadir(vacio);
    }
    // The object names follow the position in the list, from entrada-0, and not the entry's id, so
    // they can point to another change after a reload.
    int i = 0;
    for (const Json& e : historial) {
        // Being internal wins over being visible: an entry with both set shows the closed eye.
        const bool ve = json::verdad(e, "visible") && !json::verdad(e, "interno");
        const QString nota = json::texto(e, "nota");
        // A note replaces the technical title on the card, and also in its accessible name; the
        // path stays on the line below.
        const QString titulo = nota.isEmpty() ? json::texto(e, "titulo") : nota;
        // The entry is copied into the handler, because the card can be tapped long after the
        // reference to the data has ended.
        auto* tarjeta = new Tocable([this, e] { lanzar(editar(e)); });
        tarjeta->setObjectName(QStringLiteral("entrada-") + QString::number(i++));
        tarjeta->setAccessibleName(titulo);
        ponerClase(tarjeta, "tarjeta");
        auto* h = new QHBoxLayout(tarjeta);
        h->setContentsMargins(12, 10, 12, 10);
        auto* ojo = iconoHistorialCodigo(ve ? QStringLiteral("visibility") : QStringLiteral("visibility_off"));
        ojo->setObjectName(ve ? QStringLiteral("lo-ve") : QStringLiteral("no-lo-ve"));
        h->addWidget(ojo, 0, Qt::AlignTop);
        auto* col = new QVBoxLayout;
        auto* t1 = new Literal(titulo);
        t1->setObjectName(QStringLiteral("titulo"));
        t1->setWordWrap(true);
        col->addWidget(t1);
        QStringList partes;
        if (const auto pieza = json::textoSi(e, "pieza"); pieza && !pieza->isEmpty())
            partes << *pieza;
        // The piece is left out when missing or empty, while path and date are added in any case.
        // The date here is relative to now; the client's list uses the short date.
        partes << json::texto(e, "ruta") << haceCuanto(json::textoSi(e, "fecha"));
        col->addWidget(lineaHistorialCodigo(partes.join(QStringLiteral(" · "))));
        h->addLayout(col, 1);
        lista->anadir(tarjeta);
    }

    const Json& cliente = json::lista(datos, "cliente");
    if (!cliente.empty()) {
        auto* seccion = new Texto(QStringLiteral("Así lo ve el cliente"));
        seccion->setObjectName(QStringLiteral("seccion-cliente"));
        seccion->setFont(fuenteTema(15, QFont::Bold));
        seccion->setContentsMargins(0, 12, 0, 2);
        lista->anadir(seccion);
        int n = 0;
        for (const Json& c : cliente) {
            auto* fila = new QWidget;
            fila->setObjectName(QStringLiteral("cliente-") + QString::number(n++));
            auto* h = new QHBoxLayout(fila);
            h->setContentsMargins(0, 2, 0, 2);
            h->addWidget(iconoHistorialCodigo(QStringLiteral("update")), 0, Qt::AlignTop);
            auto* col = new QVBoxLayout;
            auto* titulo = new Literal(json::texto(c, "titulo"));
            titulo->setWordWrap(true);
            col->addWidget(titulo);
            QStringList partes{fechaCorta(json::textoSi(c, "fecha"))};
            if (const auto detalle = json::textoSi(c, "detalle"); detalle && !detalle->isEmpty())
                partes << *detalle;
            col->addWidget(lineaHistorialCodigo(partes.join(QStringLiteral(" · "))));
            h->addLayout(col, 1);
            lista->anadir(fila);
        }
    }
    return lista;
}

// Opens the dialog with the entry's present values and stays suspended until it closes. Saving
// runs as a separate task, guardar, so a refused save does not end this wait. An entry without an
// id has no path to be saved to, and no dialog opens for it.
QCoro::Task<> HistorialCodigoPagina::editar(Json e)
{
    const std::optional<qint64> id = json::entero(e, "id");
    if (!id)
        co_return;
    const bool interno = json::verdad(e, "interno");
    auto* dialogo = new QDialog(this);
    dialogo->setObjectName(QStringLiteral("dialogo-historial"));
    auto* v = new QVBoxLayout(dialogo);
    tituloDialogoCodigo(dialogo, v, QStringLiteral("Para el cliente"));
    auto* ruta = new Literal(json::texto(e, "ruta"));
    ruta->setObjectName(QStringLiteral("ruta"));
    ruta->setWordWrap(true);
    ruta->setFont(fuenteTema(12));
    v->addWidget(ruta);
    auto* etiquetaNota = new Texto(QStringLiteral("Nota (sin tecnicismos)"));
    v->addWidget(etiquetaNota);
    auto* campo = new QLineEdit(json::texto(e, "nota"));
    campo->setObjectName(QStringLiteral("nota"));
    campo->setMaxLength(codigo::kMaxNotaHistorial);
    campo->setPlaceholderText(t(QStringLiteral("Ej.: Nuevo teléfono en el pie de página")));
    ponerEtiqueta(campo, etiquetaNota);
    v->addWidget(campo);
    auto* cuenta = new Literal;
    cuenta->setObjectName(QStringLiteral("cuenta"));
    ponerClase(cuenta, "pequeno");
    // Counts the field's text as typed, before trimming: 12 characters show as 12/290. It is
    // called once by hand because textChanged says nothing about the text the field was created
    // with.
    auto contar = [campo, cuenta] { cuenta->setText(QStringLiteral("%1/%2").arg(campo->text().size()).arg(codigo::kMaxNotaHistorial)); };
    contar();
    connect(campo, &QLineEdit::textChanged, cuenta, contar);
    v->addWidget(cuenta, 0, Qt::AlignRight);
    auto* fila = new FilaInterruptor(QStringLiteral("Lo ve el cliente"));
    fila->interruptor()->setObjectName(QStringLiteral("visible"));
    fila->ponerValor(json::verdad(e, "visible"));
    // What the client never sees cannot be shown to it from here.
    fila->setEnabled(!interno);
    // The switch only reports the value asked for; this handler puts it in the row, where valor()
    // reads it when saving.
    connect(fila->interruptor(), &Interruptor::pedido, fila, [fila](bool nuevo) { fila->ponerValor(nuevo); });
    v->addWidget(fila);
    // Saving closes the dialog only once the server took the note.
    const BotonesDialogo botones =
        botonesDialogo(dialogo, {.si = QStringLiteral("Guardar"), .nombreSi = QStringLiteral("guardar"), .cerrar = false});
    QPushButton* guardarBoton = botones.si;
    // As the default button, it also answers to Enter in the note's field.
    guardarBoton->setDefault(true);
    v->addWidget(botones.caja);
    connect(botones.no, &QPushButton::clicked, dialogo, &QDialog::reject);
    const qint64 entrada = *id;
    // The note and the switch are read at the click, so each attempt sends what is there at that
    // moment. With the dialog as context, the connection ends with it and the captured widgets are
    // not used after their deletion.
    connect(guardarBoton, &QPushButton::clicked, dialogo, [this, dialogo, guardarBoton, campo, fila, entrada] {
        lanzar(guardar(dialogo, guardarBoton, entrada, campo->text(), fila->valor()));
    });

    // The dialog is a child of the page and can be destroyed with it during the wait. After
    // resuming, only this weak pointer is touched, not the page.
    QPointer<QDialog> d(dialogo);
    QCoro::Task<int> espera = esperarDialogo(dialogo);
    co_await std::move(espera);
    if (d)
        d->deleteLater();
}

// The dialog closes only once the server took the note; a refusal leaves it open as typed.
QCoro::Task<> HistorialCodigoPagina::guardar(QPointer<QDialog> dialogo, QPointer<QPushButton> boton, qint64 id, QString nota,
                                             bool visible)
{
    // The three weak pointers cover different endings: the user may cancel the dialog while the
    // note is being sent, or the page itself may go. A cancel at that point does not stop the
    // request.
    QPointer<HistorialCodigoPagina> vivo(this);
    if (!montada(vivo))
        co_return;
    // Keeps a second click from sending the note again while the first request is running.
    boton->setEnabled(false);
    QCoro::Task<Json> envio = enviarNotaHistorial(api_, proyectoId_, id, codigo::cuerpoNotaHistorial(nota, visible));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), QStringLiteral("Guardado."));
    const std::optional<Json> r = co_await std::move(intento);
    // Done whatever the result, so that after a refusal the user can correct the note and try
    // again.
    if (boton)
        boton->setEnabled(true);
    // No value means the save failed: the dialog stays open and the list is not reloaded.
    if (!r || !montada(vivo))
        co_return;
    if (dialogo)
        dialogo->accept();
    // Closing the dialog does not decide this step: if it was cancelled during the request, the
    // note was saved all the same and the lists must show it.
    vivo->recargarTodo();
}

// Registers the page by name as the program loads. It needs nothing beyond the project's id, so
// both JSON arguments go unused.
static const RegistroPagina registroHistorialCodigoPagina(QStringLiteral("HistorialCodigoPagina"), "proyectoId",
                                                          [](Api* api, const Json&, const Json&, qint64 id) -> Pagina* {
                                                              return new HistorialCodigoPagina(
                                                                  api, id);
                                                          });
