#pragma once
// A picker with canned answers: each call takes the next answer (a list of paths, or a failure).

#include "selector_archivos.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <stdexcept>
#include <variant>

class SelectorArchivosFalso : public SelectorArchivos {
    Q_OBJECT
public:
    using SelectorArchivos::SelectorArchivos;

    QCoro::Task<QStringList> elegir(Tipo tipo) override
    {
        pedidos.append(tipo);
        ventanas.append(ventana());
        if (respuestas.isEmpty())
            co_return QStringList{};
        auto r = respuestas.takeFirst();
        if (std::holds_alternative<QString>(r))
            throw std::runtime_error(std::get<QString>(r).toStdString());
        co_return std::get<QStringList>(r);
    }

    QCoro::Task<QString> guardarComo(QString nombre) override
    {
        guardados.append(nombre);
        ventanas.append(ventana());
        co_return destinos.isEmpty() ? QString() : destinos.takeFirst();
    }

    // A QString answer is a failure with that text.
    QList<std::variant<QStringList, QString>> respuestas;
    QList<Tipo> pedidos;
    // Where each "save as" answers (empty: cancelled), and the names it was offered.
    QStringList destinos;
    QStringList guardados;
    // The window that owned each dialog.
    QList<QPointer<QWidget>> ventanas;
};
