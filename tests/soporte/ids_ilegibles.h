#pragma once
// Ids a server record may carry that do not read as one. A screen sends nothing for such a record and
// shows the generic failure; these are the rows of the tables that check it.
//
//     void abrirSinId_data() { idsIlegibles::filas(); }
//     ... idsIlegibles::poner(registro, id); ... tap ...
//     QTRY_COMPARE(p.aviso(), idsIlegibles::kAviso);

#include <QtTest>

#include "datos_prueba.h"
#include "json.h"

namespace idsIlegibles {

inline const QString kAviso = QStringLiteral("No se pudo hacer. Inténtalo de nuevo.");

// The row whose record lacks the key altogether.
inline Json falta() { return Json(Json::value_t::discarded); }

// A column "id" with the unreadable cases. `conDecimales` adds 3.5, left out where a screen takes any
// number cut to a whole one.
inline void filas(bool conDecimales = true)
{
    QTest::addColumn<Json>("id");
    QTest::newRow("falta") << falta();
    QTest::newRow("texto") << Json("7");
    QTest::newRow("nulo") << Json();
    QTest::newRow("lista") << Json::array({7});
    if (conDecimales)
        QTest::newRow("con decimales") << Json(3.5);
}

// Puts the row's id under `clave`, or takes the key away.
inline void poner(Json& registro, const Json& id, const char* clave = "id")
{
    if (id.is_discarded())
        registro.erase(clave);
    else
        registro[clave] = id;
}

} // namespace idsIlegibles
