#include "pantallas/cuenta/permisos_empleado.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "tema.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

PermisosEmpleadoPagina::PermisosEmpleadoPagina(Api* api, Json persona, Json modulos, QWidget* padre)
    : Pagina({}, padre), api_(api), persona_(std::move(persona))
{
    setObjectName(QStringLiteral("PermisosEmpleadoPagina"));
    const QString nombre = json::texto(persona_, "nombre");
    auto pintarTitulo = [this, nombre] {
        // The person's name is never translated: the title is put together here.
        ponerTitulo(t(QStringLiteral("Qué puede ver")) + u' ' + nombre);
    };
    pintarTitulo();
    connect(Idioma::avisador(), &Idioma::cambiado, this, pintarTitulo);

    const Json& permisos = json::en(persona_, "permisos");
    todo_ = !permisos.is_array();
    if (permisos.is_array())
        for (const Json& p : permisos) {
            const QString clave = json::comoTexto(p);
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

    auto* todo = new QCheckBox;
    todo->setObjectName(QStringLiteral("permisos-todo"));
    todo->setChecked(todo_);
    auto pintarTodo = [todo] { todo->setText(t(QStringLiteral("Todo lo de un empleado"))); };
    pintarTodo();
    connect(Idioma::avisador(), &Idioma::cambiado, todo, pintarTodo);
    connect(todo, &QCheckBox::toggled, this, [this](bool si) {
        todo_ = si;
        pintar();
    });
    lista->anadir(todo);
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
            casilla->setChecked(elegidos_.contains(clave));
            auto pintarCasilla = [casilla, texto] { casilla->setText(t(texto)); };
            pintarCasilla();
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
    lista->columna()->addSpacing(8);
    lista->anadir(boton);
    connect(Idioma::avisador(), &Idioma::cambiado, this, [this] { pintar(); });
    pintar();
}

void PermisosEmpleadoPagina::pintar()
{
    explicacion_->ponerTexto(todo_ ? QStringLiteral("Quítalo para elegir solo algunas cosas.")
                                   : QStringLiteral("Solo lo que marques:"));
    for (QCheckBox* c : casillas_)
        c->setEnabled(!todo_);
}

QCoro::Task<> PermisosEmpleadoPagina::guardar()
{
    if (!api_)
        co_return;
    QPointer<PermisosEmpleadoPagina> vivo(this);
    Json cuerpo = Json::object();
    cuerpo["todo"] = todo_;
    Json modulos = Json::array();
    for (const QString& c : elegidos_)
        modulos.push_back(json::s(c));
    cuerpo["modulos"] = std::move(modulos);
    const QString ruta = QStringLiteral("/cuenta/personas/%1/permisos").arg(json::texto(persona_, "id"));
    QCoro::Task<Json> envio = api_->post(ruta, std::move(cuerpo));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), QStringLiteral("Guardado."));
    const bool bien = (co_await std::move(intento)).has_value();
    if (vivo && bien)
        cerrar(true);
}

static const RegistroPagina registroPermisos(QStringLiteral("PermisosEmpleadoPagina"),
                                             [](Api* api, const Json&, const Json& args) -> Pagina* {
                                                 return new PermisosEmpleadoPagina(api, json::mapa(args, "persona"),
                                                                                   json::lista(args, "modulos"));
                                             });
