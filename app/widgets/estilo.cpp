#include "widgets/estilo.h"

#include <QWidget>

#include "tintes.h"

void ponerEstilo(QWidget* w, const QString& reglas)
{
    static quint64 ultimaMarcaEstilo = 0;
    QString marca = w->property("estilo").toString();
    if (marca.isEmpty()) {
        marca = QStringLiteral("e%1").arg(++ultimaMarcaEstilo);
        w->setProperty("estilo", marca);
    }
    w->setStyleSheet(reglas.isEmpty() ? QString() : QStringLiteral("*[estilo=\"%1\"] { %2 }").arg(marca, reglas));
}

void ponerEstiloTema(QWidget* w, std::function<QString(bool oscuro)> reglas)
{
    if (!reglas)
        return;
    seguirTema(w, [w, reglas = std::move(reglas)](bool oscuro) { ponerEstilo(w, reglas(oscuro)); });
}
