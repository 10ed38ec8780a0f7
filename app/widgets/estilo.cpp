#include "widgets/estilo.h"

#include <QWidget>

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
