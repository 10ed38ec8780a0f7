/*
 * Holds the current Api and notice service without owning them, and lets a widget reach them
 * through the nearest ancestor, itself included, that has an Entorno as direct child.
 */
#include "entorno.h"

#include "api.h"
#include "avisos_movil.h"
#include "widgets/arriba.h"

Entorno::Entorno(QObject* padre) : QObject(padre) { setObjectName(QStringLiteral("entorno")); }

Entorno* Entorno::buscar(const QWidget* w)
{
    // Entorno is not a widget: look among each ancestor's direct children.
    for (auto* p = const_cast<QWidget*>(w); p; p = p->parentWidget())
        if (auto* e = p->findChild<Entorno*>(QString(), Qt::FindDirectChildrenOnly))
            return e;
    return nullptr;
}

Api* Entorno::api() const { return api_; }

AvisosMovil* Entorno::avisos() const { return avisos_; }

Api* Entorno::de(const QWidget* w)
{
    auto* e = buscar(w);
    return e ? e->api() : nullptr;
}

AvisosMovil* Entorno::avisosDe(const QWidget* w)
{
    auto* e = buscar(w);
    return e ? e->avisos() : nullptr;
}

void Entorno::poner(Api* api, AvisosMovil* avisos)
{
    // Both are replaced before the signal, so listeners never see a new Api with old notices.
    if (api == api_ && avisos == avisos_)
        return;
    api_ = api;
    avisos_ = avisos;
    Q_EMIT cambiado();
}
