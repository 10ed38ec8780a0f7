/*
 * Stands in for the desktop in tests: each method appends its arguments to its own list, in call
 * order, and nothing is opened, sent or marked.
 */
#pragma once
// Records what would reach the desktop; abrir answers `abre`.

#include "sistema.h"

#include <QList>
#include <QPair>
#include <QStringList>

class SistemaFalso : public Sistema {
    Q_OBJECT
public:
    using Sistema::Sistema;
    bool abrir(const QUrl& enlace) override
    {
        abiertos.append(enlace);
        return abre;
    }
    void compartirTexto(const QString& texto, const QString& asunto) override { textos.append({texto, asunto}); }
    // Unlike SistemaQt, a text that comes with a file adds nothing to textos.
    void compartirArchivo(const QString& ruta, const QString& texto) override { archivos.append({ruta, texto}); }
    bool marcarDescarga(const QString& ruta) override
    {
        marcados.append(ruta);
        return true;
    }

    bool abre = true;
    QList<QUrl> abiertos;
    QList<QPair<QString, QString>> textos;
    QList<QPair<QString, QString>> archivos;
    QStringList marcados;
};
