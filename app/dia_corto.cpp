#include "dia_corto.h"

#include <QDate>

#include "fechas.h"

QString diaOFechaCorta(const std::optional<QString>& fecha)
{
    if (fecha) {
        const QString texto = fecha->trimmed();
        if (texto.size() == 10)
            if (const QDate dia = QDate::fromString(texto, Qt::ISODate); dia.isValid())
                return dia.toString(QStringLiteral("dd/MM"));
    }
    return fechaCorta(fecha);
}
