/*
 * Lists the project templates and edits them one at a time. PlantillasPagina loads the list and
 * draws a row for each; with permission to edit, a row or the new button opens EditarPlantilla
 * through abrirYRecargar. The editor copies the template into widgets and a few kept values, and
 * cuerpo() gathers both into the flat body that guardar posts. The drop-downs write to the kept
 * values, which are what gets saved, so a stored key that a drop-down cannot show is not lost.
 * Closing with true reports that something changed on the server.
 */
#include "pantallas/admin/plantillas_pagina.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/equipo_mas.h"
#include "pantallas/admin/plantillas.h"
#include "rutas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"

namespace {

// A whole number typed in a field, or none.
std::optional<qint64> enteroPlantilla(const QString& texto)
{
    bool ok = false;
    // " 30 " gives 30, while "", "3.5", "12a" and a number beyond 64 bits give none. A sign is
    // accepted, so "-5" gives -5.
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Turns an array into the one-item-per-line text that the editor shows: ["Diseño", "Entrega"]
// becomes two lines. Anything but an array gives an empty text.
QString lineasPlantilla(const Json& lista)
{
    QStringList r;
    if (lista.is_array())
        for (const Json& e : lista)
            r << json::comoTexto(e);
    return r.join(QLatin1Char('\n'));
}

// A drop-down over a map's pairs; the stored key selected only when the map offers it.
Desplegable* desplegablePlantilla(const QString& nombre, const Json& mapa, const QString& actual)
{
    auto* d = new Desplegable;
    d->setObjectName(nombre);
    if (mapa.is_object())
        for (auto it = mapa.begin(); it != mapa.end(); ++it)
            d->addItem(json::comoTexto(it.value()), QString::fromStdString(it.key()));
    // findData gives -1 for a key that is not in the map, and that index leaves the drop-down with
    // nothing selected instead of on its first entry.
    d->setCurrentIndex(d->findData(actual));
    return d;
}

QPlainTextEdit* areaPlantilla(const QString& nombre, const QString& texto, int lineas)
{
    auto* a = new QPlainTextEdit(texto);
    a->setObjectName(nombre);
    medirLineas(a, lineas, 6, true);
    return a;
}

} // namespace

namespace admin {

// The three lists travel as the raw multi-line text, not as arrays. The instalment values are sent
// under any scheme, even while their row is hidden.
Json cuerpoPlantilla(const CamposPlantilla& c)
{
    Json b = Json::object();
    b["clave"] = c.clave;
    b["nombre"] = json::s(c.nombre.trimmed());
    b["categoria"] = json::s(c.categoria);
    const std::optional<qint64> dias = enteroPlantilla(c.dias);
    // Days that are empty or not a whole number are sent as null, meaning no number of days, and
    // not as 0.
    b["dias"] = dias ? Json(*dias) : Json(nullptr);
    b["esquema"] = json::s(c.esquema);
    // Unlike the days, an unreadable count has a fallback: "" or "abc" is sent as 3, the same
    // number that the field starts with when the template has none.
    b["plazos"] = enteroPlantilla(c.plazos).value_or(3);
    b["cada"] = c.cada;
    b["fases"] = json::s(c.fases);
    b["necesitamos"] = json::s(c.necesitamos);
    b["entregables"] = json::s(c.entregables);
    return b;
}

// Anything but an object opens the editor for a new template. p_ is then an empty object, so the
// lookups below fall to their defaults and cuerpo() sends a null key.
EditarPlantilla::EditarPlantilla(Api* api, const Json& plantilla, const Json& categorias, const Json& esquemas, QWidget* padre)
    : Pagina(plantilla.is_object() ? json::texto(plantilla, "nombre") : QStringLiteral("Nueva plantilla"), padre),
      api_(api), p_(plantilla.is_object() ? plantilla : Json::object())
{
    setObjectName(QStringLiteral("EditarPlantilla"));
    const bool nueva = !plantilla.is_object();
    const Json pagos = json::en(p_, "pagos");
    categoriaGuardada_ = json::textoSi(p_, "categoria").value_or(QStringLiteral("web"));
    esquemaGuardado_ = json::textoSi(pagos, "esquema").value_or(QStringLiteral("50_50"));
    const std::optional<double> cada = json::numero(pagos, "cada");
    // The stored interval may be a fraction or missing: 2.9 is cut to 2, and a missing or infinite
    // one becomes 1. The finite test comes first because casting an infinite double to an integer
    // is undefined.
    cadaGuardado_ = cada && std::isfinite(*cada) ? Json(qint64(std::trunc(*cada))) : Json(1);
    ponerAccion(QStringLiteral("save"), QStringLiteral("Guardar"), [this] { lanzar(guardar()); });

    Lista* lista = listaAdmin();
    auto* col = new QVBoxLayout(contenido());
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(lista);

    nombre_ = new QLineEdit(json::texto(p_, "nombre"));
    nombre_->setObjectName(QStringLiteral("plantilla-nombre"));
    lista->anadir(campo(QStringLiteral("Nombre"), nombre_));
    categoria_ = desplegablePlantilla(QStringLiteral("plantilla-categoria"), categorias, categoriaGuardada_);
    // activated fires when the user picks an entry, not when code sets the index. The kept key
    // therefore changes through a real choice alone, and a category that the map does not offer
    // survives a save.
    connect(categoria_, &QComboBox::activated, this, [this](int i) { categoriaGuardada_ = categoria_->itemData(i).toString(); });
    lista->anadir(campo(QStringLiteral("Tipo (panel y zona)"), categoria_));
    dias_ = new QLineEdit(json::en(p_, "dias").is_null() ? QString() : json::texto(p_, "dias"));
    dias_->setObjectName(QStringLiteral("plantilla-dias"));
    dias_->setInputMethodHints(Qt::ImhDigitsOnly);
    lista->anadir(campo(QStringLiteral("Días hasta la entrega (desde que empieza)"), dias_));
    esquema_ = desplegablePlantilla(QStringLiteral("plantilla-esquema"), esquemas, esquemaGuardado_);
    esquema_->setMinimumContentsLength(20);
    esquema_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(esquema_, &QComboBox::activated, this, [this](int i) {
        esquemaGuardado_ = esquema_->itemData(i).toString();
        // The row of instalments depends on the scheme just stored, so it is repainted after the
        // assignment above.
        pintarPlazos();
    });
    lista->anadir(campo(QStringLiteral("Cómo se paga"), esquema_));

    filaPlazos_ = new QWidget;
    auto* fila = new QHBoxLayout(filaPlazos_);
    fila->setContentsMargins(0, 0, 0, 0);
    plazos_ = new QLineEdit(json::en(pagos, "plazos").is_null() ? QStringLiteral("3") : json::texto(pagos, "plazos"));
    plazos_->setObjectName(QStringLiteral("plantilla-plazos"));
    plazos_->setInputMethodHints(Qt::ImhDigitsOnly);
    fila->addWidget(campo(QStringLiteral("Plazos"), plazos_), 1);
    cada_ = new Desplegable;
    cada_->setObjectName(QStringLiteral("plantilla-cada"));
    for (int m : {1, 2, 3, 6})
        cada_->addItem(QString::number(m), m);
    // A stored interval outside the four offered, such as 4, shows no selection but stays in
    // cadaGuardado_ and is saved again unless the user picks another.
    cada_->setCurrentIndex(cadaGuardado_.is_number_integer() ? cada_->findData(int(cadaGuardado_.get<qint64>())) : -1);
    connect(cada_, &QComboBox::activated, this, [this](int i) { cadaGuardado_ = cada_->itemData(i).toInt(); });
    fila->addWidget(campo(QStringLiteral("Cada (meses)"), cada_), 1);
    lista->anadir(filaPlazos_);

    fases_ = areaPlantilla(QStringLiteral("plantilla-fases"), lineasPlantilla(json::en(p_, "fases")), 3);
    lista->anadir(campo(QStringLiteral("Fases (una por línea)"), fases_));
    necesitamos_ = areaPlantilla(QStringLiteral("plantilla-necesitamos"), lineasPlantilla(json::en(p_, "necesitamos")), 3);
    lista->anadir(campo(QStringLiteral("Lo que necesitamos del cliente (una por línea)"), necesitamos_));
    entregables_ = areaPlantilla(QStringLiteral("plantilla-entregables"), lineasPlantilla(json::en(p_, "entregables")), 2);
    lista->anadir(campo(QStringLiteral("Lo que se le entrega (una por línea)"), entregables_));

    QPushButton* guardarB = botonAdmin(QStringLiteral("plantilla-guardar"), QStringLiteral("Guardar"), QStringLiteral("save"));
    connect(guardarB, &QPushButton::clicked, this, [this] { lanzar(guardar()); });
    lista->anadir(guardarB);
    // A template that was never saved has no key to build the delete path from, so the button is
    // left out.
    if (!nueva) {
        QPushButton* borrarB = botonAdmin(QStringLiteral("plantilla-borrar"), QStringLiteral("Borrar"), QStringLiteral("delete"), "textoPeligro");
        connect(borrarB, &QPushButton::clicked, this, [this] { lanzar(borrar()); });
        lista->anadir(borrarB);
    }
    lista->columna()->addStretch(1);
    // Sets the first visibility of the instalment row; it needs filaPlazos_ and the kept scheme,
    // both ready by now.
    pintarPlazos();
}

void EditarPlantilla::pintarPlazos() { filaPlazos_->setVisible(esquemaGuardado_ == QLatin1String("plazos")); }

Json EditarPlantilla::cuerpo() const
{
    // The values are matched to CamposPlantilla by position. Several neighbours are plain
    // QStrings, so swapping two here, or reordering the struct, would still compile and save texts
    // under the wrong names.
    return cuerpoPlantilla({json::en(p_, "clave"), nombre_->text(), categoriaGuardada_, dias_->text(), esquemaGuardado_,
                            plazos_->text(), cadaGuardado_, fases_->toPlainText(), necesitamos_->toPlainText(),
                            entregables_->toPlainText()});
}

QCoro::Task<> EditarPlantilla::guardar()
{
    QPointer<EditarPlantilla> vivo(this);
    if (!api_)
        co_return;
    // cuerpo() runs before the first wait, so what is sent is what the fields held at the click,
    // even if they change or the page goes away meanwhile.
    QCoro::Task<std::optional<Json>> hecho =
        intentar(this, api_->post(QStringLiteral("/equipo/plantillas"), cuerpo()), QStringLiteral("Plantilla guardada."));
    const std::optional<Json> r = co_await std::move(hecho);
    // Without a result the page stays open with the typed values, ready for another try. The page
    // may also have gone during the request, so vivo is tested before it is used.
    if (r && vivo && montada(vivo))
        vivo->cerrar(true);
}

QCoro::Task<> EditarPlantilla::borrar()
{
    QPointer<EditarPlantilla> vivo(this);
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Borrar la plantilla"), QStringLiteral("Los proyectos que ya la usan no cambian."),
                                           {.si = QStringLiteral("Borrar"), .peligro = true});
    const bool si = co_await std::move(pregunta);
    // The question can stay open for long. The page and the session's Api are both tested again
    // after it, since either may have ended in the meantime.
    if (!si || !vivo || !montada(vivo) || !vivo->api_)
        co_return;
    // The key comes from the template as it was loaded, so unsaved changes in the fields have no
    // bearing on what is deleted.
    const QString ruta = QStringLiteral("/equipo/plantillas/") + rutas::segmento(json::texto(vivo->p_, "clave")) + QStringLiteral("/borrar");
    QCoro::Task<std::optional<Json>> hecho = intentar(this, vivo->api_->post(ruta), QStringLiteral("Borrada."));
    const std::optional<Json> r = co_await std::move(hecho);
    if (r && vivo && montada(vivo))
        vivo->cerrar(true);
}

} // namespace admin

PlantillasPagina::PlantillasPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Plantillas de proyecto"), api, padre)
{
    setObjectName(QStringLiteral("PlantillasPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api] { return api->get(QStringLiteral("/equipo/plantillas")); });
}

QWidget* PlantillasPagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();
    auto* intro = new Texto(QStringLiteral("Al abrir un presupuesto con una plantilla se ponen solas sus fases, lo que necesitamos del cliente, cómo se paga y los días hasta la entrega. Nunca pisa lo que ya está en marcha."));
    intro->setObjectName(QStringLiteral("plantillas-intro"));
    intro->setWordWrap(true);
    ponerClase(intro, "pequeno");
    lista->anadir(intro);
    const bool puede = json::verdad(datos, "puede_editar");
    // Copies, not references: the openers below run long after construir returns, when datos may
    // no longer exist.
    const Json categorias = json::en(datos, "categorias");
    const Json esquemas = json::en(datos, "esquemas");
    for (const Json& pl : equipo_mas::_l(json::en(datos, "plantillas"))) {
        // Going through lines and back drops blank phases: "Diseño", "" and "Entrega" are shown as
        // "Diseño → Entrega".
        const QStringList fases = lineasPlantilla(json::en(pl, "fases")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        std::function<void()> abrir;
        // Without permission abrir stays an empty function, so the row is still drawn but has
        // nothing to run.
        if (puede)
            abrir = [this, pl, categorias, esquemas] {
                lanzar(abrirYRecargar([this, pl, categorias, esquemas] { return new admin::EditarPlantilla(api_, pl, categorias, esquemas); }, true));
            };
        Tocable* f = admin::fila(QStringLiteral("plantilla-") + json::texto(pl, "clave"), QStringLiteral("view_timeline"),
                                 json::texto(pl, "nombre"),
                                 admin::resumenPlantilla(pl) + QLatin1Char('\n') + fases.join(QStringLiteral(" → ")), abrir, {}, {}, 2);
        ponerClase(f, "tarjeta");
        lista->anadir(f);
    }
    if (puede) {
        QPushButton* nueva = admin::botonAdmin(QStringLiteral("plantilla-nueva"), QStringLiteral("Nueva plantilla"), QStringLiteral("add"), "contorno");
        connect(nueva, &QPushButton::clicked, this, [this, categorias, esquemas] {
            // nullptr converts to a null Json, which is not an object, and that is how
            // EditarPlantilla knows the template is new.
            lanzar(abrirYRecargar([this, categorias, esquemas] { return new admin::EditarPlantilla(api_, nullptr, categorias, esquemas); }, true));
        });
        lista->anadir(nueva);
        auto* serie = new QPushButton(t(QStringLiteral("Volver a las de serie")));
        serie->setObjectName(QStringLiteral("plantillas-serie"));
        ponerClase(serie, "texto");
        connect(serie, &QPushButton::clicked, this, [this] { lanzar(restaurar()); });
        lista->anadir(serie);
    }
    lista->columna()->addStretch(1);
    return lista;
}

QCoro::Task<> PlantillasPagina::restaurar()
{
    QPointer<PlantillasPagina> vivo(this);
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Volver a las de serie"),
                                           QStringLiteral("Vuelven las plantillas web, tienda y app. Se pierden los cambios."),
                                           {.si = QStringLiteral("Volver")});
    const bool si = co_await std::move(pregunta);
    // Nothing is posted on a refusal, nor when the page was closed or unmounted while the question
    // was open.
    if (!si || !vivo || !montada(vivo))
        co_return;
    QCoro::Task<bool> hecho = vivo->accionYRecargar(QStringLiteral("/equipo/plantillas/restaurar/borrar"), Json::object());
    co_await std::move(hecho);
}

// A static object at file level: its constructor runs during start-up and hands over the factory
// under the page's name. This page needs neither of the two Json arguments.
static const RegistroPagina registroPlantillas(QStringLiteral("PlantillasPagina"),
                                               [](Api* api, const Json&, const Json&) -> Pagina* { return new PlantillasPagina(api); });
