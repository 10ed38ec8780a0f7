#include "pantallas/peticion/peticion_equipo.h"

#include <QPointer>
#include <QVBoxLayout>

#include "api.h"
#include "fechas.h"
#include "pantallas/peticion/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/texto.h"

namespace {

QLabel* linea(const QString& texto, const char* clase = nullptr)
{
    auto* l = new Literal(texto);
    l->setWordWrap(true);
    if (clase)
        ponerClase(l, clase);
    return l;
}

// The first text of several keys that a guide item may carry.
QString textoDe(const Json& item)
{
    if (item.is_string())
        return json::comoTexto(item);
    for (const char* clave : {"texto", "titulo", "nombre", "paso"})
        if (auto t = json::textoSi(item, clave); t && !t->isEmpty())
            return *t;
    return {};
}

} // namespace

RelevosTarjeta::RelevosTarjeta(Api* api, std::optional<qint64> peticion, QWidget* padre)
    : QFrame(padre), api_(api), peticion_(peticion)
{
    setObjectName(QStringLiteral("relevos"));
    ponerClase(this, "tarjeta");
    columna_ = new QVBoxLayout(this);
    columna_->setContentsMargins(14, 12, 14, 12);
    columna_->setSpacing(6);
    hide();
    lanzar(cargar());
}

QCoro::Task<> RelevosTarjeta::cargar()
{
    QPointer<RelevosTarjeta> vivo(this);
    Json r;
    if (!api_)
        co_return;
    try {
        auto carga = peticion::relevos(*api_, peticion_);
        r = co_await carga;
    } catch (...) {
        if (vivo)
            Q_EMIT cargada();
        co_return;
    }
    if (!vivo)
        co_return;
    while (QLayoutItem* item = columna_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Json& notas = json::lista(r, peticion_ ? "de_la_peticion" : "para_mi");
    notas_ = 0;
    for (const Json& n : notas) {
        if (!n.is_object())
            continue;
        if (notas_ == 0) {
            auto* titulo = new Texto(QStringLiteral("Notas de relevo"));
            ponerClase(titulo, "etiquetaMedia");
            columna_->addWidget(titulo);
        }
        ++notas_;
        QString quien = json::texto(n, "de");
        if (quien.isEmpty())
            quien = json::texto(n, "autor");
        const QString cuando = haceCuanto(json::textoSi(n, "fecha"));
        columna_->addWidget(linea(json::texto(n, "texto")));
        if (!quien.isEmpty() || !cuando.isEmpty())
            columna_->addWidget(linea(quien.isEmpty() ? cuando : cuando.isEmpty() ? quien : quien + QStringLiteral(" · ") + cuando,
                                      "pequeno"));
    }
    setVisible(notas_ > 0);
    Q_EMIT cargada();
}

GuiaTareaTarjeta::GuiaTareaTarjeta(Api* api, qint64 peticion, QWidget* padre)
    : QFrame(padre), api_(api), peticion_(peticion)
{
    setObjectName(QStringLiteral("guia"));
    ponerClase(this, "tarjeta");
    columna_ = new QVBoxLayout(this);
    columna_->setContentsMargins(14, 12, 14, 12);
    columna_->setSpacing(6);
    hide();
    lanzar(cargar());
}

QCoro::Task<> GuiaTareaTarjeta::cargar()
{
    QPointer<GuiaTareaTarjeta> vivo(this);
    Json r;
    if (!api_)
        co_return;
    try {
        auto carga = peticion::guia(*api_, peticion_);
        r = co_await carga;
    } catch (...) {
        if (vivo)
            Q_EMIT cargada();
        co_return;
    }
    if (!vivo)
        co_return;
    const Json& guia = json::en(r, "guia");
    conGuia_ = guia.is_object() && !guia.empty();
    if (conGuia_) {
        auto* titulo = new Texto(QStringLiteral("Guía de la tarea"));
        ponerClase(titulo, "etiquetaMedia");
        columna_->addWidget(titulo);
        if (auto t = json::textoSi(guia, "titulo"); t && !t->isEmpty())
            columna_->addWidget(linea(*t));
        const std::pair<const char*, const char*> secciones[] = {
            {"pasos", "Pasos"}, {"comprobar", "Comprueba"}, {"accesos", "Accesos"}};
        for (const auto& [clave, nombre] : secciones) {
            const Json& items = json::lista(guia, clave);
            if (items.empty())
                continue;
            auto* sub = new Texto(QString::fromUtf8(nombre));
            ponerClase(sub, "pequeno");
            columna_->addWidget(sub);
            int n = 0;
            for (const Json& item : items) {
                const QString t = textoDe(item);
                if (!t.isEmpty())
                    columna_->addWidget(linea(QStringLiteral("%1. %2").arg(++n).arg(t)));
            }
        }
    }
    setVisible(conGuia_);
    Q_EMIT cargada();
}
