#include "pantallas/cuenta/permisos_empleado.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/cuenta/servidor.h"
#include "tema.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"
#include "widgets/interruptor.h"

PermisosEmpleadoPagina::PermisosEmpleadoPagina(Api* api, Json persona, Json modulos, QWidget* padre)
    : Pagina({}, padre), api_(api), persona_(std::move(persona))
{
    setObjectName(QStringLiteral("PermisosEmpleadoPagina"));
    // The person's name is data: it fills the title's gap untranslated.
    ponerTitulo(QStringLiteral("Qué puede ver {}"), {json::texto(persona_, "nombre")});

    const Json& permisos = json::en(persona_, "permisos");
    // Anything but a list means no restriction. An empty list is still a list: the switch then
    // starts off with no box ticked.
    todo_ = !permisos.is_array();
    if (permisos.is_array())
        for (const Json& p : permisos) {
            const QString clave = json::comoTexto(p);
            // A key the server repeats enters once, so the list posted back has no duplicates.
            if (!elegidos_.contains(clave))
                elegidos_ << clave;
        }

    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->addWidget(lista);

    auto* nota = new Texto(QStringLiteral("Los pagos, contratar y los datos de la cuenta nunca los ve un empleado."));
    nota->setFont(fuenteTema(13));
    nota->setWordWrap(true);
    ponerClase(nota, "secundario");
    lista->anadir(nota);

    auto* filaTodo = new FilaInterruptor(QStringLiteral("Todo lo de un empleado"));
    Interruptor* todo = filaTodo->interruptor();
    todo->setObjectName(QStringLiteral("permisos-todo"));
    todo->setChecked(todo_);
    connect(todo, &Interruptor::pedido, this, [this, todo](bool si) {
        todo->setChecked(si);
        todo_ = si;
        pintar();
    });
    lista->anadir(filaTodo);
    explicacion_ = new Texto;
    explicacion_->setObjectName(QStringLiteral("permisos-explicacion"));
    explicacion_->setWordWrap(true);
    ponerClase(explicacion_, "secundario");
    lista->anadir(explicacion_);

    if (modulos.is_array())
        for (const Json& m : modulos) {
            const QString clave = json::texto(m, "clave");
            const QString texto = json::texto(m, "texto");
            auto* casilla = new QCheckBox;
            casilla->setObjectName(QStringLiteral("permiso-") + clave);
            casilla->setProperty("clave", clave);
            // Ticked before toggled is connected, so the starting state does not pass through the
            // handler that edits elegidos_.
            casilla->setChecked(elegidos_.contains(clave));
            // A lone "&" in the server's label would mark a shortcut and vanish.
            auto pintarCasilla = [casilla, texto] { casilla->setText(t(texto).replace(u'&', QStringLiteral("&&"))); };
            pintarCasilla();
            // The checkbox is the context object, so the connection ends with it.
            connect(Idioma::avisador(), &Idioma::cambiado, casilla, pintarCasilla);
            connect(casilla, &QCheckBox::toggled, this, [this, clave](bool si) {
                if (si && !elegidos_.contains(clave))
                    elegidos_ << clave;
                else if (!si)
                    elegidos_.removeAll(clave);
            });
            auto* sangria = new QWidget;
            auto* fila = new QVBoxLayout(sangria);
            fila->setContentsMargins(24, 0, 0, 0);
            fila->addWidget(casilla);
            lista->anadir(sangria);
            casillas_ << casilla;
        }

    auto* boton = new BotonEspera(QStringLiteral("Guardar"), [this] { return guardar(); });
    boton->setObjectName(QStringLiteral("permisos-guardar"));
    boton->setMinimumHeight(44);
    lista->anadirEspacio(8);
    lista->anadir(boton);
    connect(Idioma::avisador(), &Idioma::cambiado, this, [this] { pintar(); });
    pintar();
}

// Turning the switch on disables the boxes but leaves their ticks and elegidos_ alone, so turning
// it off again brings back the same selection.
void PermisosEmpleadoPagina::pintar()
{
    explicacion_->ponerTexto(todo_ ? QStringLiteral("Quítalo para elegir solo algunas cosas.")
                                   : QStringLiteral("Solo lo que marques:"));
    for (QCheckBox* c : casillas_)
        c->setEnabled(!todo_);
}

// Sends nothing if the Api is gone. A failed save leaves the page open with its selection, so the
// button can be pressed again.
QCoro::Task<> PermisosEmpleadoPagina::guardar()
{
    if (!api_)
        co_return;
    // The page may be destroyed while the request is under way, so it is watched from before the
    // wait and checked before cerrar().
    QPointer<PermisosEmpleadoPagina> vivo(this);
    QCoro::Task<Json> envio = cuenta::guardarPermisos(*api_, json::texto(persona_, "id"), todo_, elegidos_);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), QStringLiteral("Guardado."));
    const bool bien = (co_await std::move(intento)).has_value();
    if (vivo && bien)
        cerrar(true);
}

// Opened by name, the page takes both the person and the modules on offer from the arguments; the
// second parameter goes unused.
static const RegistroPagina registroPermisos(QStringLiteral("PermisosEmpleadoPagina"),
                                             [](Api* api, const Json&, const Json& args) -> Pagina* {
                                                 return new PermisosEmpleadoPagina(api, json::mapa(args, "persona"),
                                                                                   json::lista(args, "modulos"));
                                             });
