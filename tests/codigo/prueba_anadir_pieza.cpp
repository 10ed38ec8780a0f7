// The client's access to a new piece is a switch: its title follows the kind, and its position is
// what travels.
#include <QtTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QHash>
#include <QPushButton>

#include "pantalla_prueba.h"
#include "paginas.h"
#include "pantallas/codigo/anadir_pieza.h"
#include "soporte.h"
#include "widgets/campos.h"
#include "widgets/interruptor.h"

// Each test opens the page on its own PantallaPrueba and finishes by checking soltar(), so no page
// state passes from one test to the next. Controls are found by object name, which makes those
// names part of what the page must keep.
class PruebaAnadirPieza : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The factory ignores both Json arguments and fixes the project at 31 with an empty array,
        // so the routes scripted and read below must carry 31 too. It runs once, before the tests
        // that open the page by this name.
        registrarPagina(QStringLiteral("PruebaAnadirPieza"),
                        [](Api* api, const Json&, const Json&) -> Pagina* { return new AnadirPiezaPagina(api, 31, Json::array()); });
    }

    void accesoDelClienteConInterruptor()
    {
        PantallaPrueba p;
        p.servidor().responderApi("POST", "/proyectos/31/codigo/recursos", Guion::json(Json{{"ok", true}}));
        p.abrir(QStringLiteral("PruebaAnadirPieza"), Json::object(), PantallaPrueba::equipo());
        Interruptor* cliente = nullptr;
        QTRY_VERIFY((cliente = p.control<Interruptor>(QStringLiteral("cliente"))));
        auto* fila = qobject_cast<FilaInterruptor*>(cliente->parentWidget());
        QVERIFY(fila);
        QCOMPARE(fila->titulo(), QStringLiteral("El cliente lo puede ver y descargar"));
        QCOMPARE(fila->texto(), QStringLiteral("Nunca cambiar nada. Se puede quitar cuando quieras."));
        auto* base = p.control<QPushButton>(QStringLiteral("tipo-base"));
        auto* carpeta = p.control<QPushButton>(QStringLiteral("tipo-carpeta"));
        QVERIFY(base && carpeta);
        // Choosing a kind rewrites the title of the same switch; the accessible name has to change
        // with it, or a screen reader would announce the previous kind's wording.
        base->click();
        QCOMPARE(fila->titulo(), QStringLiteral("El cliente puede descargar copias"));
        QCOMPARE(cliente->accessibleName(), QStringLiteral("El cliente puede descargar copias"));
        // After two changes of kind the switch must still be off: the click that follows toggles
        // it, so the true expected in the request depends on this start.
        carpeta->click();
        QVERIFY(!cliente->isChecked());
        cliente->click();
        QVERIFY(cliente->isChecked());
        p.control<QPushButton>(QStringLiteral("anadir"))->click();
        QTRY_COMPARE(p.servidor().recibidasDe("POST", "/proyectos/31/codigo/recursos").size(), 1);
        QCOMPARE(json::verdad(p.servidor().recibidasDe("POST", "/proyectos/31/codigo/recursos").first().json(), "cliente"), true);
        QVERIFY(p.soltar());
    }

    // Choosing kinds in any order shows each kind's own fields every time, and only those: every
    // sequence of five choices, each a change of kind, walked on a fresh page.
    void cadaTipoMuestraSusCampos()
    {
        // The kinds' own fields by object name. Both checks below read this table, so a field
        // added to the page but not here would go unchecked under the other kinds.
        const QHash<QString, QStringList> campos{
            {QStringLiteral("carpeta"), {QStringLiteral("ruta"), QStringLiteral("ayuda-ruta"), QStringLiteral("elegir-carpeta")}},
            {QStringLiteral("repo"), {QStringLiteral("repo"), QStringLiteral("rama")}},
            {QStringLiteral("base"), {QStringLiteral("origen")}},
        };
        const QStringList comunes{QStringLiteral("nombre"), QStringLiteral("cliente"), QStringLiteral("anadir")};
        const QStringList tipos{QStringLiteral("repo"), QStringLiteral("carpeta"), QStringLiteral("base")};
        // The seed is one empty order, not an empty list: with nothing to extend, the loops would
        // build no orders and the test would pass without opening a page.
        QList<QStringList> ordenes{{}};
        for (int paso = 0; paso < 5; ++paso) {
            QList<QStringList> siguientes;
            // An empty order counts as "carpeta", the kind the page opens on, so two kinds can
            // follow at each step: 1, 2, 4, 8, 16 and finally 32 orders of five.
            for (const QStringList& o : ordenes)
                for (const QString& t : tipos)
                    if ((o.isEmpty() ? QStringLiteral("carpeta") : o.last()) != t)
                        siguientes << (o + QStringList{t});
            ordenes = siguientes;
        }
        for (const QStringList& orden : ordenes) {
            PantallaPrueba p;
            p.abrir(QStringLiteral("PruebaAnadirPieza"), Json::object(), PantallaPrueba::equipo());
            QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("tipo-repo")));
            QWidget* pagina = p.arriba();
            QStringList hechos;
            for (const QString& tipo : orden) {
                hechos << tipo;
                auto* b = p.control<QPushButton>(QStringLiteral("tipo-") + tipo);
                QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
                QVERIFY(b->isChecked());
                // The failure text carries the path walked so far, for example "repo → base: falta
                // origen".
                const QString donde = hechos.join(QStringLiteral(" → "));
                for (const QString& nombre : comunes + campos.value(tipo)) {
                    auto* w = pagina->findChild<QWidget*>(nombre);
                    QVERIFY2(w, qPrintable(donde + QStringLiteral(": falta ") + nombre));
                    // Being visible is not enough: a field squeezed to no height fails, and so
                    // does one that has become a window of its own, which isAncestorOf rejects.
                    // The retry gives the layout time to settle.
                    QTRY_VERIFY2(w->isVisible() && w->height() > 0 && pagina->isAncestorOf(w),
                                 qPrintable(donde + QStringLiteral(": no se ve ") + nombre));
                }
                for (auto it = campos.cbegin(); it != campos.cend(); ++it)
                    if (it.key() != tipo)
                        for (const QString& nombre : it.value()) {
                            auto* w = pagina->findChild<QWidget*>(nombre);
                            // Fields of the other kinds must exist and be hidden; a page that
                            // deleted them on a change of kind would fail here.
                            QVERIFY2(w && !w->isVisible(), qPrintable(donde + QStringLiteral(": sobra ") + nombre));
                        }
            }
            QVERIFY(p.soltar());
        }
    }

    // Each field carries its own label, as the app's other forms do; a drop-down shows its label with
    // it, and both come and go with the kind chosen.
    void camposConSuEtiqueta()
    {
        PantallaPrueba p;
        p.abrir(QStringLiteral("PruebaAnadirPieza"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p.control<QLineEdit>(QStringLiteral("nombre")));
        // findChild also returns hidden widgets, so the labels of fields from other kinds can be
        // read without choosing those kinds first.
        for (const auto& [nombre, etiqueta] : {std::pair{"nombre", "Nombre (opcional: «Web», «App»…)"},
                                              std::pair{"ruta", "Carpeta del servidor"},
                                              std::pair{"repo", "Repositorio («dueño/nombre» o su dirección)"},
                                              std::pair{"clave", "Contraseña"}}) {
            const QLabel* l = etiquetaDe(p.arriba()->findChild<QLineEdit*>(QString::fromLatin1(nombre)));
            QVERIFY2(l, nombre);
            QCOMPARE(l->text(), QString::fromUtf8(etiqueta));
        }
        auto* origen = p.arriba()->findChild<QComboBox*>(QStringLiteral("origen"));
        QVERIFY(origen);
        const QLabel* rotulo = nullptr;
        // The drop-down's label is recognised by its buddy link, the same link that gives the
        // label's shortcut its target.
        for (const QLabel* l : origen->parentWidget()->findChildren<QLabel*>())
            if (l->buddy() == origen)
                rotulo = l;
        QVERIFY(rotulo);
        QCOMPARE(rotulo->text(), QStringLiteral("Datos de conexión"));
        // isVisibleTo asks whether the label would show if the page did, so the answer does not
        // depend on the page itself being on screen.
        QVERIFY(!rotulo->isVisibleTo(p.arriba()));
        p.control<QPushButton>(QStringLiteral("tipo-base"))->click();
        QVERIFY(rotulo->isVisibleTo(p.arriba()));
        QVERIFY(!p.arriba()->findChild<QLineEdit*>(QStringLiteral("ruta"))->isVisibleTo(p.arriba()));
        QVERIFY(p.soltar());
    }
};

QTEST_MAIN(PruebaAnadirPieza)
#include "prueba_anadir_pieza.moc"
