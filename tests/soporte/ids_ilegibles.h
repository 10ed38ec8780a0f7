#pragma once
// Ids a server record may carry that do not read as one. A screen sends nothing for such a record and
// shows the generic failure; these are the rows of the tables that check it.
//
//     for (const auto& [caso, id] : idsIlegibles::casos()) QTest::addRow("%s", caso) << id;
//     ... idsIlegibles::poner(registro, id); open the page ...
//     idsIlegibles::pulsarSinEfecto(p, "borrar-0");

#include <QtTest>
#include <QAbstractButton>
#include <QListView>
#include <utility>

#include "datos_prueba.h"
#include "json.h"
#include "pantalla_prueba.h"
#include "widgets/pagina.h"
#include "widgets/tarjetas_web.h"

namespace idsIlegibles {

inline const QString kAviso = QStringLiteral("No se pudo hacer. Inténtalo de nuevo.");

// The row whose record lacks the key altogether.
inline Json falta() { return Json(Json::value_t::discarded); }

// The unreadable cases by name. `conDecimales` adds 3.5, left out where a screen takes any number cut
// to a whole one.
inline QList<std::pair<const char*, Json>> casos(bool conDecimales = true)
{
    QList<std::pair<const char*, Json>> l = {{"falta", falta()}, {"texto", Json("7")},   {"vacío", Json("")},
                                             {"letras", Json("abc")}, {"nulo", Json()},   {"cero", Json(0)},
                                             {"lista", Json::array({7})}};
    if (conDecimales)
        l.append({"con decimales", Json(3.5)});
    return l;
}

// The same cases and a negative id, for the places that once took any whole number.
inline QList<std::pair<const char*, Json>> casosYNegativo(bool conDecimales = true)
{
    QList<std::pair<const char*, Json>> l = casos(conDecimales);
    l.append({"negativo", Json(-1)});
    return l;
}

// Puts the row's id under `clave`, or takes the key away.
inline void poner(Json& registro, const Json& id, const char* clave = "id")
{
    if (id.is_discarded())
        registro.erase(clave);
    else
        registro[clave] = id;
}

// Presses a button, a card or the first row of a list as a person would, and checks that nothing was
// sent, asked or opened and that the failure shows.
inline void pulsarSinEfecto(PantallaPrueba& p, const QString& control)
{
    QTRY_VERIFY(p.control(control));
    QVERIFY(p.entorno().esperarCalma());
    const int antes = p.servidor().recibidas().size();
    Pagina* arriba = p.arriba();
    QWidget* w = p.control(control);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->click();
    } else if (auto* t = qobject_cast<Tocable*>(w)) {
        t->tocar();
    } else {
        auto* vista = qobject_cast<QListView*>(w);
        QVERIFY(vista && vista->model()->rowCount() > 0);
        const QRect fila = vista->visualRect(vista->model()->index(0, 0));
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, QPoint(fila.left() + 30, fila.center().y()));
    }
    QTRY_COMPARE(p.aviso(), kAviso);
    QVERIFY(p.entorno().esperarCalma());
    QCOMPARE(p.servidor().recibidas().size(), antes);
    QVERIFY(!p.dialogo());
    QCOMPARE(p.arriba(), arriba);
}

// One place where a record's id goes into a path or opens the record: the page and its arguments,
// whether a team member opens it, the answer it loads, where in it the record sits (a JSON pointer),
// the key of its id and the control a person presses (a trailing "-" takes the id as it reads).
struct Lugar {
    const char* pagina;
    Json args;
    bool equipo;
    const char* ruta;
    const char* respuesta;
    const char* registro;
    const char* clave;
    const char* control;
};

// Rows "control, case" on columns "lugar" (index into `lugares`) and "id".
inline void filasDe(const QList<Lugar>& lugares)
{
    QTest::addColumn<int>("lugar");
    QTest::addColumn<Json>("id");
    for (int i = 0; i < lugares.size(); ++i)
        for (const auto& [caso, id] : casos())
            QTest::addRow("%s, %s", lugares.at(i).control, caso) << i << id;
}

// Opens the place's page on its answer with the row's id and presses the control: nothing happens but
// the failure.
inline void probar(const Lugar& l, const Json& id)
{
    Json respuesta = Json::parse(l.respuesta);
    poner(respuesta[Json::json_pointer(l.registro)], id, l.clave);
    PantallaPrueba p;
    p.servidor().responderApi("GET", l.ruta, Guion::json(respuesta));
    p.abrir(QString::fromLatin1(l.pagina), l.args, l.equipo ? PantallaPrueba::equipo() : PantallaPrueba::cliente());
    QString control = QString::fromLatin1(l.control);
    if (control.endsWith(QLatin1Char('-')))
        control += json::comoTexto(id.is_discarded() ? Json() : id);
    pulsarSinEfecto(p, control);
    QVERIFY(p.soltar());
}

} // namespace idsIlegibles
