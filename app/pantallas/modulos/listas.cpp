/*
 * Draws today's checklists on the team page and carries their changes to the server. seccionListas
 * builds a card for each list and, for someone who manages, the controls that remove and create
 * lists. A tap on a card's box launches marcarListaHoy, which sends the mark and calls the reload
 * on success, so a tick changes only through server data. A new list goes from the dialog's fields
 * through _nuevaLista to the team page's write routine. The coroutines take their arguments by
 * value, because the widgets that launched them can be gone before they resume.
 */
#include "pantallas/modulos/listas.h"
#include "contado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/modulos/modulos_pago.h"
#include "pantallas/modulos/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/casilla_lineas.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/campo_mensaje.h"
#include "widgets/selectores.h"

namespace modulos {

// Five tasks with three done give "3/5", and an open list without tasks gives "0/0". Elements that
// are not maps are dropped by _lista first, so they count on neither side of the slash.
QString cuentaLista(const Json& lista)
{
    const Json tareas = _lista(json::en(lista, "items"));
    if (json::en(lista, "completada_at").is_null()) {
        int hechas = 0;
        for (const Json& tarea : tareas)
            hechas += json::verdad(tarea, "hecho") ? 1 : 0;
        return QString::number(hechas) + QLatin1Char('/') + QString::number(tareas.size());
    }
    return QStringLiteral("✓ ") + json::texto(lista, "por");
}

// Unticking never asks for a photo, and a task whose photo was already sent can be ticked again
// without another one.
bool pideFoto(const Json& tarea, bool nuevo) { return nuevo && json::verdad(tarea, "foto") && !json::verdad(tarea, "foto_hecha"); }

QStringList tareasDe(const QString& texto)
{
    QStringList r;
    // The text "Abrir", a line of spaces and "  Barrer " gives two tasks, "Abrir" and "Barrer", in
    // the order they were typed.
    for (const QString& linea : texto.split(QLatin1Char('\n'))) {
        const QString limpia = linea.trimmed();
        if (!limpia.isEmpty())
            r << limpia;
    }
    return r;
}

// The card is a snapshot of the list it was built from: it keeps no copy as a field, and each
// box's handler captures the list, its own task and the done state it was drawn with.
ListaHoy::ListaHoy(Api* api, Json lista, std::function<void()> recargar, QWidget* padre)
    : QFrame(padre), api_(api), recargar_(std::move(recargar))
{
    const QString id = json::texto(lista, "id");
    setObjectName(QStringLiteral("lista-") + id);
    ponerClase(this, "tarjeta");
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(12, 10, 12, 10);
    columna->setSpacing(4);
    auto* cabecera = new QHBoxLayout;
    QLabel* nombre = rotuloClase(json::texto(lista, "nombre"), false);
    nombre->setObjectName(QStringLiteral("nombre"));
    QFont negrita = nombre->font();
    negrita.setBold(true);
    nombre->setFont(negrita);
    cabecera->addWidget(nombre, 1);
    QLabel* cuenta = rotuloClase(cuentaLista(lista), false, "secundario");
    cuenta->setObjectName(QStringLiteral("cuenta"));
    cuenta->setWordWrap(false);
    cabecera->addWidget(cuenta);
    columna->addLayout(cabecera);
    for (const Json& tarea : _lista(json::en(lista, "items"))) {
        const bool hecho = json::verdad(tarea, "hecho");
        auto* casilla = new CasillaEnLineas(json::texto(tarea, "texto"));
        casilla->setObjectName(QStringLiteral("lista-") + id + QLatin1Char('-') + json::texto(tarea, "i"));
        casilla->setChecked(hecho);
        columna->addWidget(casilla);
        if (json::verdad(tarea, "foto")) {
            QLabel* foto = rotuloClase(json::verdad(tarea, "foto_hecha") ? QStringLiteral("📷 Foto hecha") : QStringLiteral("📷 Pide una foto"),
                                  true, "pequeno");
            foto->setObjectName(QStringLiteral("foto-") + json::texto(tarea, "i"));
            foto->setContentsMargins(24, 0, 0, 0);
            columna->addWidget(foto);
        }
        // By the time clicked arrives Qt has already flipped the box, and `nuevo` is the state the
        // person wants. For a pending task, `hecho` is false and `nuevo` is true: the box goes
        // back to unticked while the mark sent carries true. Listening to clicked rather than
        // toggled matters, since setChecked does not emit clicked and so cannot send a second
        // mark.
        connect(casilla, &QCheckBox::clicked, this, [this, casilla, hecho, lista, tarea](bool nuevo) {
            // The tick shows the server's value until the reload brings the new one.
            {
                // Putting the tick back would emit toggled; the blocker keeps that change from
                // reaching listeners, and its scope ends before the mark is launched.
                const QSignalBlocker quieto(casilla);
                casilla->setChecked(hecho);
            }
            lanzar(marcarListaHoy(QPointer<QWidget>(this), api_, lista, tarea, nuevo, recargar_));
        });
    }
}

// The list and task are the coroutine's own copies, and the card and session are guarded pointers,
// so a reload that deletes the card in the middle of a wait leaves nothing dangling here.
QCoro::Task<> marcarListaHoy(QPointer<QWidget> contexto, QPointer<Api> api, Json lista, Json tarea, bool nuevo,
                             std::function<void()> recargar)
{
    if (!api || !montada(contexto))
        co_return;
    const std::optional<qint64> leido = idOAviso(contexto, json::entero(lista, "id"));
    // Without a readable id the mark could not name its list, so it ends before any picker or
    // request.
    if (!leido)
        co_return;
    const qint64 id = *leido;
    const Json i = json::en(tarea, "i");
    std::optional<Json> hecho;
    if (pideFoto(tarea, nuevo)) {
        OpcionesAdjuntos op;
        op.soloFotos = true;
        QCoro::Task<QList<Adjunto>> eleccion = elegirAdjuntos(contexto.data(), api->dispositivo(), op);
        const QList<Adjunto> fotos = co_await eleccion;
        // Leaving the picker without a photo cancels the mark, so a task that asks for one is not
        // ticked without it. The view and session are checked again because either may have gone
        // while the picker was open.
        if (fotos.isEmpty() || !montada(contexto) || !api)
            co_return;
        // Only the first picture goes.
        QCoro::Task<Json> subida = marcarConFoto(*api, id, i, fotos.first());
        QCoro::Task<std::optional<Json>> intento = intentar(contexto, std::move(subida));
        hecho = co_await intento;
    } else {
        QCoro::Task<Json> envio = marcarTarea(*api, id, i, nuevo);
        QCoro::Task<std::optional<Json>> intento = intentar(contexto, std::move(envio));
        hecho = co_await intento;
    }
    // An empty `hecho` means the write gave no answer; the card then stays as it was, already
    // showing the server's value. The callback is tested too, because calling an empty
    // std::function throws.
    if (hecho && recargar)
        recargar();
}

// Two separate arrays feed the section: "listas" gives the cards to tick, and "todas_listas" gives
// the rows for removal, which are built only when `v.manda` is set. With no cards for today, a
// manager still gets the removal rows and the button for a new list.
QWidget* seccionListas(const VistaEquipo& v)
{
    QVBoxLayout* columna = nullptr;
    QWidget* s = seccion(QStringLiteral("listas"), QStringLiteral("Listas de hoy"), &columna);
    const Json listas = _lista(json::en(v.datos, "listas"));
    if (listas.empty()) {
        auto* vacio = new Vacio(v.manda ? QStringLiteral("Crea las tareas de abrir y cerrar: el equipo las marca desde el móvil.")
                                        : QStringLiteral("Hoy no hay listas."),
                                QStringLiteral("checklist"));
        vacio->setObjectName(QStringLiteral("sin-listas"));
        columna->addWidget(vacio);
    }
    for (const Json& lista : listas)
        columna->addWidget(new ListaHoy(v.api, lista, v.recargar));
    if (!v.manda)
        return s;
    QPushButton* nueva = boton(QStringLiteral("lista-nueva"), QStringLiteral("Nueva lista"), QStringLiteral("add"), "texto");
    // The view data is captured by value, because the reference parameter ends with this function
    // and the click comes later.
    QObject::connect(nueva, &QPushButton::clicked, nueva, [v] { lanzar(_nuevaLista(v)); });
    columna->addWidget(nueva, 0, Qt::AlignLeft);
    for (const Json& lista : _lista(json::en(v.datos, "todas_listas"))) {
        const std::optional<qint64> id = json::entero(lista, "id");
        // The 0 for an unreadable id serves only to form object names. The click handler checks
        // the optional itself, so 0 is not sent in its place.
        const QString clave = QString::number(id.value_or(0));
        QToolButton* quitar = botonIcono(QStringLiteral("lista-quitar-") + clave, QStringLiteral("delete"), QStringLiteral("Quitar"));
        QObject::connect(quitar, &QToolButton::clicked, quitar, [v, id] {
            if (const std::optional<qint64> i = idOAviso(v.pagina, id))
                lanzar(escribirSiConfirma(v, QStringLiteral("Quitar la lista"), QStringLiteral("Lo marcado otros días se queda guardado."),
                                          [i = *i](Api& a) { return quitarLista(a, i); }));
        });
        const QString cuantas = contada(QString::number(_lista(json::en(lista, "items")).size()), QStringLiteral("{} tarea"), QStringLiteral("{} tareas"));
        columna->addWidget(fila(QStringLiteral("lista-fila-") + clave, {}, json::texto(lista, "nombre"), cuantas, quitar));
    }
    return s;
}

DialogoLista::DialogoLista(QWidget* contexto)
    : DialogoModulos(contexto, QStringLiteral("nueva-lista"), QStringLiteral("Nueva lista del día"), QStringLiteral("Guardar"))
{
    nombre_ = new QLineEdit;
    nombre_->setObjectName(QStringLiteral("lista-nombre"));
    nombre_->setPlaceholderText(t(QStringLiteral("Apertura")));
    anadir(QStringLiteral("Nombre"), nombre_);
    momento_ = new Desplegable;
    momento_->setObjectName(QStringLiteral("lista-momento"));
    // The translated text is only for display. The code stored as item data is what momento()
    // returns, so what is sent does not change with the language.
    momento_->addItem(t(QStringLiteral("Al abrir")), QStringLiteral("apertura"));
    momento_->addItem(t(QStringLiteral("Al cerrar")), QStringLiteral("cierre"));
    momento_->addItem(t(QStringLiteral("Durante el día")), QStringLiteral("otro"));
    anadir(QStringLiteral("Cuándo"), momento_);
    tareas_ = new QPlainTextEdit;
    tareas_->setObjectName(QStringLiteral("lista-items"));
    tareas_->setPlaceholderText(t(QStringLiteral("Encender la plancha")));
    // Tab moves on to the next control instead of writing a tab character among the tasks.
    tareas_->setTabChangesFocus(true);
    medirLineas(tareas_, 4, 10);
    anadir(QStringLiteral("Las tareas (una por línea)"), tareas_);
}

QString DialogoLista::nombre() const { return nombre_->text().trimmed(); }

// With no current item the combo's data is an invalid variant, which converts to an empty string;
// the first option's code stands in for it.
QString DialogoLista::momento() const
{
    const QString m = momento_->currentData().toString();
    return m.isEmpty() ? QStringLiteral("apertura") : m;
}

QStringList DialogoLista::tareas() const { return tareasDe(tareas_->toPlainText()); }

QCoro::Task<> _nuevaLista(VistaEquipo v)
{
    if (!montada(v.pagina))
        co_return;
    // The guarded pointer tells whether the dialog still exists after the wait; its fields can be
    // read only if it does.
    QPointer<DialogoLista> d = new DialogoLista(v.pagina);
    QCoro::Task<bool> espera = aceptado(d);
    const bool aceptada = co_await espera;
    if (!aceptada || !d)
        co_return;
    // The fields are copied out here and the write captures those copies, so the request does not
    // depend on how long the dialog lives.
    const QString nombre = d->nombre();
    const QString momento = d->momento();
    const QStringList tareas = d->tareas();
    OpcionesEscritura op;
    op.hecho = QStringLiteral("Lista guardada.");
    QCoro::Task<> escritura =
        escribirEquipo(std::move(v), [nombre, momento, tareas](Api& a) { return nuevaLista(a, nombre, momento, tareas); }, op);
    co_await escritura;
}

} // namespace modulos
