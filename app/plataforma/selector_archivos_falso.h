#pragma once
// A picker with canned answers: each call takes the next answer (a list of paths, or a failure).

#include "selector_archivos.h"

#include <QList>
#include <stdexcept>
#include <variant>

class SelectorArchivosFalso : public SelectorArchivos {
    Q_OBJECT
public:
    using SelectorArchivos::SelectorArchivos;

    QCoro::Task<QStringList> elegir(Tipo tipo) override
    {
        pedidos.append(tipo);
        if (respuestas.isEmpty())
            co_return QStringList{};
        auto r = respuestas.takeFirst();
        if (std::holds_alternative<QString>(r))
            throw std::runtime_error(std::get<QString>(r).toStdString());
        co_return std::get<QStringList>(r);
    }

    // A QString answer is a failure with that text.
    QList<std::variant<QStringList, QString>> respuestas;
    QList<Tipo> pedidos;
};
