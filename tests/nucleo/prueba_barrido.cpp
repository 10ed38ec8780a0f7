// Every page the app registers, opened while every request hangs: each shown button is pressed, the
// page is closed and the connections are dropped, so each coroutine that was waiting resumes with its
// page gone. Under the sanitizers this checks the lifetime rule of every screen, new ones included
// the day they register.
#include <QtTest>
#include <QAbstractButton>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QToolButton>

#include "idioma.h"
#include "paginas.h"
#include "pantalla_prueba.h"
#include "soporte.h"
#include "widgets/navegador.h"

namespace {

// Enough for the busiest page; a page that keeps making new buttons is not walked for ever.
constexpr int kPulsacionesBarrido = 120;

QMenu* menuDeBoton(QAbstractButton* b)
{
    if (auto* t = qobject_cast<QToolButton*>(b))
        return t->menu();
    if (auto* p = qobject_cast<QPushButton*>(b))
        return p->menu();
    return nullptr;
}

} // namespace

class PruebaBarrido : public QObject {
    Q_OBJECT
    // Menus run their own loop; one that a press left open would stop the walk.
    QTimer cierraMenus;

    // What a press opened goes: dialogs and sheets are rejected, pages pushed over the page closed.
    // With `conDialogo`, the first dialog that opens stays, and the page is closed under it.
    static void despejar(PantallaPrueba& p, const QPointer<Pagina>& pagina, bool conDialogo)
    {
        for (int i = 0; i < 20; ++i) {
            (void)darVueltas(2);
            if (conDialogo && !p.dialogos().isEmpty()) {
                p.cerrar();
                return;
            }
            bool algo = p.cerrarDialogos() > 0;
            Navegador* n = pagina ? Navegador::de(pagina) : nullptr;
            if (n && n->arriba() && n->arriba() != pagina && n->paginas().contains(pagina)) {
                n->arriba()->cerrar();
                algo = true;
            }
            if (!algo)
                return;
        }
    }

    // Each shown, enabled button of the page once (for a button with a menu, each of its items), as
    // long as the page stays. Back is left for the end.
    static QStringList pulsarTodo(PantallaPrueba& p, const QPointer<Pagina>& pagina, bool conDialogo)
    {
        QStringList pulsados;
        QSet<const QObject*> vistos;
        while (pagina && pulsados.size() < kPulsacionesBarrido) {
            QPointer<QAbstractButton> boton;
            for (QAbstractButton* b : p.controles<QAbstractButton>(pagina)) {
                if (b->isEnabled() && !vistos.contains(b) && b->objectName() != QLatin1String("atras")) {
                    boton = b;
                    break;
                }
            }
            if (!boton)
                break;
            vistos.insert(boton);
            pulsados << describir(boton);
            // Named as it is pressed, so a crash's report says which press it followed.
            qDebug("pulsa %s", qPrintable(pulsados.last()));
            if (QPointer<QMenu> menu = menuDeBoton(boton)) {
                const auto acciones = menu->actions();
                for (const QPointer<QAction> a : acciones) {
                    if (!a || !menu || !pagina)
                        break;
                    if (a->isSeparator() || a->menu() || !a->isEnabled() || !a->isVisible())
                        continue;
                    a->trigger();
                    despejar(p, pagina, conDialogo);
                }
            } else {
                boton->click();
                despejar(p, pagina, conDialogo);
            }
        }
        return pulsados;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!paginasDeLaApp().isEmpty());
        cierraMenus.setInterval(100);
        connect(&cierraMenus, &QTimer::timeout, this, [] {
            if (QWidget* w = QApplication::activePopupWidget())
                w->close();
        });
        cierraMenus.start();
    }
    void init() { Idioma::poner(QStringLiteral("es")); }

    void barrido_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("deEquipo");
        QTest::addColumn<bool>("conDialogo");
        // An unknown name opens the "coming soon" page.
        const QStringList nombres = paginasDeLaApp() << QStringLiteral("SinRegistrarBarrido");
        for (const QString& n : nombres) {
            if (pruebas::enPorcion())
                QTest::addRow("%s/cliente", qPrintable(n)) << n << false << false;
            if (pruebas::enPorcion())
                QTest::addRow("%s/equipo", qPrintable(n)) << n << true << false;
            // The page closed while the first dialog or sheet it opened is still shown.
            if (pruebas::enPorcion())
                QTest::addRow("%s/cliente/con diálogo", qPrintable(n)) << n << false << true;
            if (pruebas::enPorcion())
                QTest::addRow("%s/equipo/con diálogo", qPrintable(n)) << n << true << true;
        }
    }
    void barrido()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, deEquipo);
        QFETCH(bool, conDialogo);
        PantallaPrueba p;
        p.servidor().responderResto(Guion::colgado());
        // A record's page opens only on a record's id.
        Json args = Json::object();
        if (const std::optional<QString> clave = claveIdDe(nombre))
            args[json::s(*clave)] = 7;
        const QPointer<Pagina> pagina = p.abrir(nombre, args, deEquipo ? PantallaPrueba::equipo() : PantallaPrueba::cliente());
        QVERIFY(pagina);
        QVERIFY(darVueltas(2));
        // Every focusable control a page shows has a name a screen reader can say.
        const QStringList faltan = p.sinNombreAccesible(pagina);
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(QLatin1Char('\n'))));

        const QStringList pulsados = pulsarTodo(p, pagina, conDialogo);
        QVERIFY2(pulsados.size() < kPulsacionesBarrido, qPrintable(pulsados.join(QLatin1Char('\n'))));
        QVERIFY(p.cerrar());
        QVERIFY2(p.soltar(), "peticiones aún en curso con el servidor apagado");
        QVERIFY2(p.sueltos().isEmpty(), qPrintable(p.sueltos().join(QLatin1Char('\n'))));
    }
};

KORVELA_PORCIONES(6);
QTEST_MAIN(PruebaBarrido)
#include "prueba_barrido.moc"
