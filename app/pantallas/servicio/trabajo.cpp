/*
 * Builds the tab's widgets from the record in one pass and runs what its buttons and cards start.
 * The clicks launch coroutines that open a page, ask for a report or send a proposal, and most end
 * by calling the `recargar` they were given, which brings a fresh record. The page can be
 * destroyed while a coroutine waits, so each one holds a QPointer to it and tests that before
 * using members again. The widgets hold no state to save: what a click needs is copied into its
 * lambda.
 */
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/servicio/servicio.h"
#include "pantallas/servicio/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/fila_partible.h"
#include "widgets/hoja.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"

// The "Trabajo" tab: what the agency delivers, asking for work, the service's requests and its AI
// tools; in team view, proposals for the client to approve and the hours of the service.

namespace {

// `texto` is the Spanish phrase, passed through t() here, so callers must not translate it first.
// A null `clase` leaves the button in its default style.
QPushButton* botonTrabajo(const QString& texto, const char* clase, const QString& nombre)
{
    auto* b = new BotonEnLineas(t(texto));
    if (clase)
        ponerClase(b, clase);
    b->setObjectName(nombre);
    return b;
}

// A section title whose gaps take numbers.
QWidget* tituloTrabajo(const QString& plantilla, const QStringList& datos)
{
    auto* w = new QWidget;
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(0, 20, 0, 8);
    auto* etiqueta = new Texto;
    // The phrase and its values go in apart, so the phrase stays the same whatever the numbers:
    // "{} de {} este mes" with 3 and 10 reads "3 de 10 este mes".
    etiqueta->ponerTexto(plantilla, datos);
    etiqueta->setWordWrap(true);
    ponerClase(etiqueta, "tituloMedio");
    fila->addWidget(etiqueta, 1);
    return w;
}

// For text that comes from the record, shown through Literal; the tab's fixed phrases go through
// Texto, Titulo or t() instead.
QLabel* lineaTrabajo(const QString& texto, const char* clase = nullptr)
{
    auto* l = new Literal(texto);
    l->setWordWrap(true);
    if (clase)
        ponerClase(l, clase);
    return l;
}

QFrame* tarjetaPeticionServicio(const Json& p, std::function<void()> abrir)
{
    auto* c = new Tocable(std::move(abrir));
    c->setObjectName(QStringLiteral("peticion-") + json::texto(p, "id"));
    c->setAccessibleName(json::texto(p, "titulo"));
    ponerClase(c, "tarjeta");
    auto* fila = new FilaPartible(c);
    fila->setContentsMargins(14, 10, 14, 10);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(6);
    columna->addWidget(lineaTrabajo(json::texto(p, "titulo")));
    auto* chip = new EstadoChip(json::textoSi(p, "estado"), json::texto(p, "estado_texto"));
    columna->addWidget(chip, 0, Qt::AlignLeft);
    // The column takes the stretch, so a long title wraps there while the age keeps its own width
    // at the top.
    fila->addLayout(columna, 1);
    auto* cuando = new Literal(haceCuanto(json::textoSi(p, "fecha")));
    ponerClase(cuando, "pequeno");
    fila->addWidget(cuando, 0, Qt::AlignTop);
    return c;
}

QFrame* tarjetaHerramienta(const Json& h, std::function<void()> usar)
{
    const bool disponible = json::verdad(h, "disponible");
    // A tool that is not available gets an empty action and a disabled card, and below its title
    // shows `motivo` in place of `texto`, so the client still sees it and reads why it can't be
    // used.
    auto* c = new Tocable(disponible ? std::move(usar) : std::function<void()>());
    c->setObjectName(QStringLiteral("herramienta-") + json::texto(h, "clave"));
    c->setAccessibleName(json::texto(h, "titulo"));
    ponerClase(c, "tarjeta");
    c->setEnabled(disponible);
    auto* fila = new QHBoxLayout(c);
    fila->setContentsMargins(14, 10, 14, 10);
    fila->setSpacing(12);
    auto* simbolo = new Literal(json::texto(h, "icono"));
    simbolo->setFont(fuenteTema(24));
    fila->addWidget(simbolo, 0, Qt::AlignVCenter);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    columna->addWidget(lineaTrabajo(json::texto(h, "titulo"), "etiquetaMedia"));
    auto* texto = lineaTrabajo(json::texto(h, disponible ? "texto" : "motivo"), "pequeno");
    texto->setObjectName(QStringLiteral("texto-herramienta"));
    columna->addWidget(texto);
    fila->addLayout(columna, 1);
    fila->addWidget(new IconoVista(QStringLiteral("arrow_forward_ios"), 16,
                                   [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }));
    return c;
}

} // namespace

// The widgets are returned in display order and without a parent, so the caller must place them,
// which also gives them an owner. Deliverables and tools leave no title behind when their list is
// empty; the requests section is always there, with a line saying so when it has none.
QList<QWidget*> ServicioPagina::trabajo(const Json& s, Recargar recargar)
{
    QList<QWidget*> vistas;
    // 1. What the agency delivers.
    if (const Json& entregables = json::lista(s, "entregables"); !entregables.empty()) {
        vistas << new Titulo(QStringLiteral("Lo que te entregamos"));
        QList<QWidget*> filas;
        for (const Json& e : entregables)
            filas << lineaTrabajo(QStringLiteral("•  ") + json::comoTexto(e));
        auto* tarjeta = tarjetaConFilas(QStringLiteral("entregables"), filas, 14);
        vistas << tarjeta;
    }
    // 2–4. The buttons.
    auto* botones = new QWidget;
    auto* columna = new QVBoxLayout(botones);
    columna->setContentsMargins(0, 12, 0, 0);
    columna->setSpacing(8);
    if (equipo_) {
        auto* b = botonTrabajo(QStringLiteral("Mandar una propuesta para aprobar"), "contorno", QStringLiteral("mandar-propuesta"));
        // The record and `recargar` are captured by copy: `s` is a reference that may be gone by
        // the time of the click. With the page as context, the connection ends when the page does.
        connect(b, &QPushButton::clicked, this, [this, s, recargar] { lanzar(propuesta(s, recargar)); });
        columna->addWidget(b);
    }
    {
        auto* b = botonTrabajo(QStringLiteral("Pedir algo"), nullptr, QStringLiteral("pedir-algo"));
        // The request form gets the service's id and a blank draft with "normal" priority.
        Json args = Json::object();
        args["servicio"] = id_;
        args["titulo"] = "";
        args["descripcion"] = "";
        args["prioridad"] = "normal";
        connect(b, &QPushButton::clicked, this,
                [this, args, recargar] { lanzar(abrirYRecargar(QStringLiteral("PedirPagina"), args, recargar)); });
        columna->addWidget(b);
    }
    if (equipo_) {
        auto* b = botonTrabajo(QStringLiteral("Horas de este servicio"), "contorno", QStringLiteral("horas-servicio"));
        connect(b, &QPushButton::clicked, this, [this, s] {
            Json args = Json::object();
            // The hours page receives the whole record, where the request form gets just the id.
            // Nothing reloads after it, so `recargar` is not captured.
            args["servicio"] = s;
            lanzar(ir(this, crearPagina(QStringLiteral("HorasPagina"), api_, api_ ? api_->usuario.value_or(Json::object()) : Json::object(), args)));
        });
        columna->addWidget(b);
    }
    vistas << botones;

    // 5. The requests.
    vistas << new Titulo(QStringLiteral("Peticiones"));
    const Json& peticiones = json::lista(s, "peticiones");
    if (peticiones.empty()) {
        auto* nada = new Texto(QStringLiteral("Aún no hay peticiones."));
        nada->setObjectName(QStringLiteral("sin-peticiones"));
        vistas << nada;
    } else {
        auto* lista = new QWidget;
        lista->setObjectName(QStringLiteral("peticiones"));
        auto* c = new QVBoxLayout(lista);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(8);
        for (const Json& p : peticiones) {
            // Read before the lambda because `p` is the loop's reference. A request without a
            // whole-number id still gets its card, but a tap on it does nothing.
            const std::optional<qint64> id = json::entero(p, "id");
            c->addWidget(tarjetaPeticionServicio(p, [this, id, recargar] {
                if (id)
                    lanzar(peticion(*id, recargar));
            }));
        }
        vistas << lista;
    }

    // 6. The AI tools and this month's use.
    if (const Json& herramientas = json::lista(s, "herramientas"); !herramientas.empty()) {
        vistas << tituloTrabajo(QStringLiteral("Herramientas de Orsen · {} de {} este mes"),
                                {json::texto(s, "informes_usados"), json::texto(s, "informes_mes")});
        auto* lista = new QWidget;
        lista->setObjectName(QStringLiteral("herramientas"));
        auto* c = new QVBoxLayout(lista);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(8);
        for (const Json& h : herramientas) {
            // Copied out of `h`, so the click does not depend on the record still existing.
            const QString clave = json::texto(h, "clave");
            c->addWidget(tarjetaHerramienta(h, [this, clave, recargar] { lanzar(herramienta(clave, recargar)); }));
        }
        vistas << lista;
    }
    return vistas;
}

// Opens the named page, waits until it closes and then reloads, whatever was done there. Both the
// request form and a single request go through here, so they refresh the tab in the same way.
QCoro::Task<> ServicioPagina::abrirYRecargar(QString nombre, Json args, Recargar recargar)
{
    QPointer<ServicioPagina> vivo(this);
    if (!api_)
        co_return;
    auto abierta = ir(this, crearPagina(nombre, api_, api_->usuario.value_or(Json::object()), args));
    co_await abierta;
    // `vivo` is tested first: montada(this) may be reached only while the page exists. A page that
    // was left in the meantime is not reloaded.
    if (!vivo || !montada(this))
        co_return;
    auto recarga = recargar();
    co_await recarga;
}

QCoro::Task<> ServicioPagina::peticion(qint64 peticion, Recargar recargar)
{
    Json args = Json::object();
    args["id"] = peticion;
    // The request opens in the same view, team or client, as this page.
    args["equipo"] = equipo_;
    auto abierta = abrirYRecargar(QStringLiteral("PeticionPagina"), args, std::move(recargar));
    co_await abierta;
}

// Asks the server for the tool's report and, when the answer carries an id, opens it as a request;
// the reload then comes from peticion() once that page closes. With a failed call, or an answer
// without an id, nothing opens and nothing reloads.
QCoro::Task<> ServicioPagina::herramienta(QString clave, Recargar recargar)
{
    QPointer<ServicioPagina> vivo(this);
    if (!api_)
        co_return;
    auto pedido = api_->herramienta(id_, clave);
    auto hecho = intentar(this, std::move(pedido), QStringLiteral("Orsen está preparando tu informe. Suele tardar menos de un minuto."));
    const std::optional<Json> r = co_await hecho;
    if (!r || !vivo || !montada(this))
        co_return;
    if (const std::optional<qint64> id = json::entero(*r, "id")) {
        auto abierta = peticion(*id, std::move(recargar));
        co_await abierta;
    }
}

QList<Adjunto> imagenesPropuesta(const QList<Adjunto>& elegidos)
{
    QList<Adjunto> r;
    // Other files don't use up places: a PDF followed by ten pictures gives the first eight
    // pictures.
    for (const Adjunto& a : elegidos)
        if (a.esImagen() && r.size() < ServicioPagina::kMaxImagenes)
            r.append(a);
    return r;
}

QStringList fasesPropuesta(const Json& s)
{
    QStringList r;
    for (const Json& f : json::lista(s, "fases")) {
        // Unnamed phases are skipped, so a position in the result is not a position in the record:
        // "Diseño", "", "Web" gives two names, with "Web" at 1.
        const QString nombre = json::texto(f, "nombre");
        if (!nombre.isEmpty())
            r << nombre;
    }
    return r;
}

// Picks pictures, then alternates between the sheet and the upload until one upload succeeds or
// the sheet is dismissed. The files are chosen once, before the loop; each round reuses them
// together with the texts last typed.
QCoro::Task<> ServicioPagina::propuesta(Json s, Recargar recargar)
{
    QPointer<ServicioPagina> vivo(this);
    if (!api_)
        co_return;
    auto eleccion = elegirAdjuntos(this, api_->dispositivo());
    const QList<Adjunto> elegidos = co_await eleccion;
    PropuestaPreparada p;
    p.imagenes = imagenesPropuesta(elegidos);
    // Cancelling the choice and choosing no picture at all end the same way, before a sheet is
    // shown.
    if (p.imagenes.isEmpty() || !vivo || !montada(this))
        co_return;
    const QStringList fases = fasesPropuesta(s);
    // A failed upload keeps what was prepared: the sheet comes back filled in.
    while (true) {
        auto hoja = hojaPropuesta(p, fases);
        const std::optional<PropuestaPreparada> lista = co_await hoja;
        // The sheet can stay open for long, so the page and the Api are both tested again before
        // `*api_` is used below.
        if (!lista || !vivo || !montada(this) || !api_)
            co_return;
        // Taken over before the upload, so that after a failure the next sheet shows the latest
        // texts and not those of the round before.
        p = *lista;
        if (p.titulo.trimmed().isEmpty())
            co_return;
        // The trimmed texts are what travels; `p` keeps them as typed for a possible next round.
        auto subida = servicio::propuesta(*api_, id_, p.titulo.trimmed(), p.nota.trimmed(), p.fase, p.imagenes);
        auto hecho = intentar(this, std::move(subida), QStringLiteral("Propuesta enviada: el cliente ya tiene el aviso."));
        const std::optional<Json> r = co_await hecho;
        if (!vivo || !montada(this))
            co_return;
        if (r) {
            auto recarga = recargar();
            co_await recarga;
            co_return;
        }
    }
}

// `p` is a copy that both fills the sheet and carries the result: its pictures pass through
// untouched, and the texts and phase are replaced by what the sheet returns.
QCoro::Task<std::optional<PropuestaPreparada>> ServicioPagina::hojaPropuesta(PropuestaPreparada p, QStringList fases)
{
    auto* hoja = hojaConAsa(this, QStringLiteral("hoja-propuesta"));
    auto* cabeza = new Texto;
    cabeza->setObjectName(QStringLiteral("cabeza-propuesta"));
    const int n = static_cast<int>(p.imagenes.size());
    cabeza->ponerTexto(n == 1 ? QStringLiteral("Propuesta con {} imagen") : QStringLiteral("Propuesta con {} imágenes"),
                       {QString::number(n)});
    ponerClase(cabeza, "etiquetaMedia");
    hoja->cuerpo()->addWidget(cabeza);
    hoja->cuerpo()->addSpacing(12);

    auto* etiquetaQue = new Texto(QStringLiteral("Qué es"));
    hoja->cuerpo()->addWidget(etiquetaQue);
    auto* que = new QLineEdit(p.titulo);
    que->setObjectName(QStringLiteral("que-es"));
    que->setPlaceholderText(t(QStringLiteral("Diseño de la portada")));
    ponerEtiqueta(que, etiquetaQue);
    hoja->cuerpo()->addWidget(que);
    hoja->cuerpo()->addSpacing(8);

    // Stays null when the record names no phases; the click below tests it for that reason.
    QComboBox* fase = nullptr;
    if (!fases.isEmpty()) {
        hoja->cuerpo()->addWidget(new Texto(QStringLiteral("Fase (opcional)")));
        fase = new Desplegable;
        fase->setObjectName(QStringLiteral("fase"));
        fase->setAccessibleName(t(QStringLiteral("Fase (opcional)")));
        fase->setPlaceholderText(t(QStringLiteral("Fase (opcional)")));
        for (const QString& f : fases)
            fase->addItem(f, f);
        // No phase, or one that is not in the list, gives -1, which leaves nothing selected and
        // shows the placeholder. With "Diseño" and "Web", a kept "Web" selects 1.
        fase->setCurrentIndex(p.fase ? static_cast<int>(fases.indexOf(*p.fase)) : -1);
        hoja->cuerpo()->addWidget(fase);
        hoja->cuerpo()->addSpacing(8);
    }

    auto* etiquetaNota = new Texto(QStringLiteral("Nota para el cliente (opcional)"));
    hoja->cuerpo()->addWidget(etiquetaNota);
    auto* nota = new QPlainTextEdit(p.nota);
    nota->setObjectName(QStringLiteral("nota-propuesta"));
    ponerEtiqueta(nota, etiquetaNota);
    nota->setTabChangesFocus(true);
    medirLineas(nota, 2, 2);
    hoja->cuerpo()->addWidget(nota);
    hoja->cuerpo()->addSpacing(12);

    auto* mandar = new QPushButton(t(QStringLiteral("Mandar la propuesta")));
    mandar->setObjectName(QStringLiteral("mandar"));
    hoja->cuerpo()->addWidget(mandar);
    // The sheet is the connection's context, so the click can't run after it is gone. The fields
    // are read here and handed over as one JSON object, which spares the code after the wait from
    // touching the sheet's widgets.
    connect(mandar, &QPushButton::clicked, hoja, [hoja, que, nota, fase] {
        Json v = Json::object();
        v["titulo"] = json::s(que->text());
        v["nota"] = json::s(nota->toPlainText());
        // The key is left out when nothing is selected, and textoSi() below then reads it as no
        // phase, which keeps the field out of the upload.
        if (fase && fase->currentIndex() >= 0)
            v["fase"] = json::s(fase->currentData().toString());
        hoja->terminar(v);
    });
    que->setFocus();
    auto espera = hoja->mostrar();
    const Json v = co_await espera;
    // The button always ends the sheet with an object, even with blank fields, so another kind of
    // value means it was dismissed.
    if (!v.is_object())
        co_return std::nullopt;
    p.titulo = json::texto(v, "titulo");
    p.nota = json::texto(v, "nota");
    p.fase = json::textoSi(v, "fase");
    co_return p;
}
