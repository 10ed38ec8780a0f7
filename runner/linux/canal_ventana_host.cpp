/*
 * Converts the application's Qt values into the window rules' own types, lets the rules judge each
 * call, and answers whether they implement it. Signals carry the rest: a request to show the
 * window, and the notice that it was hidden. The rules are held by reference and must outlive this
 * object.
 */
#include "canal_ventana_host.h"

using korvela::runner::ListaCanal;
using korvela::runner::MapaCanal;
using korvela::runner::ValorCanal;

CanalVentanaHost::CanalVentanaHost(korvela::runner::ReglasVentana& reglas, QObject* padre)
    : CanalVentana(padre)
    , reglas_(reglas)
{
}

CanalVentana::Respuesta CanalVentanaHost::llamar(const QString& metodo, const QVariant& argumento)
{
    const auto r = reglas_.atender(metodo.toStdString(), valorDe(argumento));
    // Emitted before returning, so a directly connected slot runs before the caller has its
    // answer.
    if (r.mostrar)
        Q_EMIT mostrarPedido();
    return {r.implementado, {}};
}

void CanalVentanaHost::avisarOculta()
{
    Q_EMIT llamada(QStringLiteral("oculta"), {});
}

ValorCanal CanalVentanaHost::valorDe(const QVariant& v)
{
    // Lists and maps are converted recursively; an invalid QVariant or a type without a case, such
    // as QStringList, falls to the empty value.
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return std::int64_t{v.toLongLong()};
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString:
        return v.toString().toStdString();
    case QMetaType::QVariantList: {
        ListaCanal lista;
        for (const QVariant& e : v.toList())
            lista.push_back(valorDe(e));
        return lista;
    }
    case QMetaType::QVariantMap: {
        MapaCanal mapa;
        // A named copy, so that both iterators belong to the same map; each toMap() call returns a
        // separate temporary.
        const QVariantMap m = v.toMap();
        for (auto e = m.cbegin(); e != m.cend(); ++e)
            mapa.emplace_back(ValorCanal(e.key().toStdString()), valorDe(e.value()));
        return mapa;
    }
    case QMetaType::QVariantHash: {
        MapaCanal mapa;
        const QVariantHash m = v.toHash();
        for (auto e = m.cbegin(); e != m.cend(); ++e)
            mapa.emplace_back(ValorCanal(e.key().toStdString()), valorDe(e.value()));
        return mapa;
    }
    default:
        return {};
    }
}
