/*
 * Loads a UsoAppPagina or a RecomendarPagina from scripted answers and checks the figures, texts
 * and controls they build, and what they hand to the system. A test scripts the answer, passes the
 * page to abrir(), waits on its cargador() until the load is over, and then finds widgets by
 * object name and reads them with textos(). Shared texts and files land in sistema and opened
 * links in enlaces, both emptied by init() because they outlive a single test. cleanup() removes
 * the frame, and its pages with it, before the session they use.
 */
#include <QtTest>

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "api.h"
#include "datos_prueba.h"
#include "ayudas.h"
#include "entorno.h"
#include "pantallas/ajustes/recomendar.h"
#include "pantallas/ajustes/uso_app.h"
#include "plataforma/sistema_falso.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"


namespace {

// Every text a widget shows: labels, and painted texts through their accessible names.
QStringList textos(const QWidget* w)
{
    // Takes the descendants of w, not w itself, so w must exist. isVisibleTo(w) asks whether a
    // widget would show if w did, which leaves out hidden parts without depending on the window
    // being on screen. A label gives its text even when it is empty; other widgets count only if
    // they have an accessible name.
    QStringList l;
    for (const QWidget* h : w->findChildren<QWidget*>()) {
        if (!h->isVisibleTo(w))
            continue;
        if (auto* e = qobject_cast<const QLabel*>(h))
            l << e->text();
        else if (!h->accessibleName().isEmpty())
            l << h->accessibleName();
    }
    return l;
}

// The counts fall by 10 from 400, so the order and the proportions are known beforehand: index 10
// has 300, and the last of 40 has 10.
Json pantallas(int n)
{
    Json l = Json::array();
    for (int i = 0; i < n; ++i)
        l.push_back({{"pantalla", "Pantalla " + std::to_string(i + 1)}, {"veces", 400 - 10 * i}});
    return l;
}

} // namespace

class PruebaMasPaginas : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    std::unique_ptr<Marco> marco;
    // One object serves the whole run, so init() clears its records before each test; otherwise
    // the size checks would count the shares of earlier tests.
    SistemaFalso sistema;
    QList<QUrl> enlaces;

    // The frame takes the page as its first one and owns it from then on. It comes back with its
    // own type, so that tests can call what that page alone has, such as dias(). It does not wait
    // for the load; the tests do that.
    template <typename P>
    P* abrir(P* p)
    {
        marco->empezar(p);
        marco->show();
        return p;
    }
    // Matches by prefix, so "/equipo/uso" also finds "/equipo/uso?dias=30". Requests to other
    // paths are left out and do not disturb the comparisons.
    QStringList rutas(const char* ruta) const
    {
        QStringList l;
        for (const Recibida& r : e->servidor.recibidas())
            if (r.rutaApi().startsWith(QString::fromLatin1(ruta)))
                l << r.rutaApi();
        return l;
    }

private Q_SLOTS:
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        marco = std::make_unique<Marco>();
        // Comes before any page is opened, so pages find the session in the frame's surroundings
        // from the start.
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(600, 900);
        sistema.textos.clear();
        sistema.archivos.clear();
        Sistema::poner(&sistema);
        enlaces.clear();
        // Records the address in place of opening it and answers true, as if it had opened. It
        // captures this, so it writes to the same list that init() has just emptied.
        ponerAbridorEnlaces([this](const QUrl& u) {
            enlaces << u;
            return true;
        });
    }
    void cleanup()
    {
        marco.reset();
        (void)darVueltas(1); // the pages go before the session
        e.reset();
        Sistema::poner(nullptr);
    }

    // ---- Usage statistics

    void usoVacio()
    {
        // An answer without a single field must still load: missing figures read as 0, and the
        // period is 30 days until another is chosen.
        e->servidor.responderApi("GET", "/equipo/uso", Guion::json(Json::object()));
        auto* p = abrir(new UsoAppPagina(e->api.get()));
        QTRY_VERIFY(p->cargador()->hayDatos());
        QCOMPARE(rutas("/equipo/uso"), QStringList{"/equipo/uso?dias=30"});
        QVERIFY(p->findChild<QPushButton*>(QStringLiteral("dias-30"))->isChecked());
        QVERIFY(!p->findChild<QPushButton*>(QStringLiteral("dias-7"))->isChecked());
        const QStringList abiertas = textos(p->findChild<QWidget*>(QStringLiteral("pantallas-abiertas")));
        QVERIFY2(abiertas.contains(QStringLiteral("0")), qPrintable(abiertas.join('|')));
        QVERIFY(abiertas.contains(QStringLiteral("clientes 0 · equipo 0")));
        const QStringList moviles = textos(p->findChild<QWidget*>(QStringLiteral("moviles")));
        QVERIFY(moviles.contains(QStringLiteral("Android 0 · iPhone 0 (7 días)")));
        QVERIFY(p->findChild<QWidget*>(QStringLiteral("sin-datos"))->isVisible());
        QVERIFY(p->findChildren<QWidget*>(QStringLiteral("pantalla-uso")).isEmpty());
        // The block of little used screens is not built at all without data, whereas "sin-datos"
        // must be both there and visible.
        QVERIFY(!p->findChild<QWidget*>(QStringLiteral("poco-usadas")));
        QVERIFY(p->findChild<QWidget*>(QStringLiteral("pie"))->isVisible());
    }

    void usoConDatos()
    {
        // Two strings in braces, as in "poco_usadas", make a JSON array; braces make an object
        // only when each element is itself a pair that starts with a string. The figures by role
        // and by system differ from each other, so a swapped one shows.
        Json datos = {{"total", 1234},
                      {"por_rol", {{"cliente", 1000}, {"equipo", 234}}},
                      {"moviles", {{"total", 12}, {"android", 7}, {"ios", 5}}},
                      {"serie", {{{"dia", "2026-12-13"}, {"n", 40}}, {{"dia", "2026-12-14"}, {"n", 60}}}},
                      {"pantallas", pantallas(40)},
                      {"poco_usadas", {"Bonos", "Stock"}}};
        e->servidor.responderApi("GET", "/equipo/uso", Guion::json(datos));
        auto* p = abrir(new UsoAppPagina(e->api.get()));
        QTRY_VERIFY(p->cargador()->hayDatos());
        // Only the 25 most used, the first filling its bar and the rest in proportion.
        const QList<QWidget*> filas = p->findChildren<QWidget*>(QStringLiteral("pantalla-uso"));
        // The answer has 40 screens and kMaxPantallas of them are shown, the last being "Pantalla
        // 25".
        QCOMPARE(filas.size(), UsoAppPagina::kMaxPantallas);
        QCOMPARE(filas.first()->findChild<QLabel*>(QStringLiteral("pantalla"))->text(), QStringLiteral("Pantalla 1"));
        QCOMPARE(filas.last()->findChild<QLabel*>(QStringLiteral("pantalla"))->text(), QStringLiteral("Pantalla 25"));
        QCOMPARE(filas.first()->findChild<BarraUso*>()->fraccion(), 1.0);
        // Index 10 is the eleventh screen, with 400 - 10 * 10 = 300 uses, so its bar is at 0.75.
        // It is measured against the first screen's 400, not against the total of 1234.
        QCOMPARE(filas.at(10)->findChild<BarraUso*>()->fraccion(), 300.0 / 400.0);
        QCOMPARE(filas.at(10)->findChild<QLabel*>(QStringLiteral("veces"))->text(), QStringLiteral("300"));
        QVERIFY(!p->findChild<QWidget*>(QStringLiteral("sin-datos")));
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("poco-usadas"))->text(), QStringLiteral("Bonos · Stock"));
        QVERIFY(textos(p->findChild<QWidget*>(QStringLiteral("moviles"))).contains(QStringLiteral("Android 7 · iPhone 5 (7 días)")));
    }

    // A first screen counted 0 times would divide by zero: the bars stay empty instead.
    void usoConLaPrimeraEnCero()
    {
        e->servidor.responderApi("GET", "/equipo/uso",
                                 Guion::json({{"pantallas", {{{"pantalla", "Inicio"}, {"veces", 0}},
                                                             {{"pantalla", "Pagos"}, {"veces", 0}}}}}));
        auto* p = abrir(new UsoAppPagina(e->api.get()));
        QTRY_VERIFY(p->cargador()->hayDatos());
        for (BarraUso* b : p->findChildren<BarraUso*>())
            QCOMPARE(b->fraccion(), 0.0);
    }

    void cambioDePeriodoCargaDeNuevo()
    {
        // Each total equals its number of days, so the figure on screen tells which answer is
        // showing.
        e->servidor.responderApi("GET", "/equipo/uso?dias=30", Guion::json({{"total", 30}}));
        // The delay of 300 keeps this load running long enough for the checks right after the
        // click to see it unfinished.
        e->servidor.responderApi("GET", "/equipo/uso?dias=7", Guion::json({{"total", 7}}).tras(300));
        auto* p = abrir(new UsoAppPagina(e->api.get()));
        // The first load has to be complete before the click. Only then does a false hayDatos()
        // afterwards show that its data was dropped.
        QTRY_VERIFY(p->cargador()->hayDatos());
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("dias-7")), Qt::LeftButton);
        QCOMPARE(p->dias(), 7);
        // A fresh load: nothing of the other period while it runs.
        QVERIFY(!p->cargador()->hayDatos());
        QVERIFY(p->cargador()->cargando());
        QTRY_VERIFY(p->cargador()->hayDatos());
        QCOMPARE(rutas("/equipo/uso"), (QStringList{"/equipo/uso?dias=30", "/equipo/uso?dias=7"}));
        QVERIFY(p->findChild<QPushButton*>(QStringLiteral("dias-7"))->isChecked());
        QVERIFY(textos(p->findChild<QWidget*>(QStringLiteral("pantallas-abiertas"))).contains(QStringLiteral("7")));
        // No answer is scripted for 90 days; just the third request and its path are checked.
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("dias-90")), Qt::LeftButton);
        QTRY_COMPARE(rutas("/equipo/uso").size(), 3);
        QCOMPARE(rutas("/equipo/uso").last(), QStringLiteral("/equipo/uso?dias=90"));
    }

    // ---- Recommend

    void recomendarCompleto()
    {
        // The message contains the link but is not equal to it, which lets the checks below tell
        // which of the two each button used. "altas" and "clientes" differ so that one cannot pass
        // for the other.
        const Json datos = {{"premio", "Un mes gratis por cada amigo."},
                            {"enlace", "https://korvela.es/r/ABC123"},
                            {"codigo", "ABC123"},
                            {"texto", "Mira Korvela: https://korvela.es/r/ABC123"},
                            {"altas", 4},
                            {"clientes", 2}};
        e->servidor.responderApi("GET", "/recomendar", Guion::json(datos));
        auto* p = abrir(new RecomendarPagina(e->api.get()));
        QTRY_VERIFY(p->cargador()->hayDatos());
        QCOMPARE(rutas("/recomendar"), QStringList{"/recomendar"});
        const QStringList saludo = textos(p->findChild<QWidget*>(QStringLiteral("saludo")));
        QVERIFY(saludo.contains(QStringLiteral("¿Conoces a alguien?")));
        QVERIFY(saludo.contains(QStringLiteral("Un mes gratis por cada amigo.")));
        auto* qr = p->findChild<QWidget*>(QStringLiteral("qr-recomendar"));
        QVERIFY(textos(qr).contains(QStringLiteral("Tu enlace")));
        QVERIFY(textos(qr).contains(QStringLiteral("Código ABC123")));
        QVERIFY(textos(p->findChild<QWidget*>(QStringLiteral("altas"))).contains(QStringLiteral("4")));
        QVERIFY(textos(p->findChild<QWidget*>(QStringLiteral("clientes"))).contains(QStringLiteral("2")));

        // Both shares send the prepared message; copying takes the bare link.
        QTest::mouseClick(qr->findChild<QPushButton*>(QStringLiteral("qr-compartir")), Qt::LeftButton);
        QTRY_COMPARE(sistema.textos.size(), 1);
        QCOMPARE(sistema.textos.first().first, QStringLiteral("Mira Korvela: https://korvela.es/r/ABC123"));
        QTest::mouseClick(qr->findChild<QPushButton*>(QStringLiteral("qr-imagen")), Qt::LeftButton);
        QTRY_COMPARE(sistema.archivos.size(), 1);
        QCOMPARE(QFileInfo(sistema.archivos.first().first).fileName(), QStringLiteral("qr-korvela.png"));
        QCOMPARE(sistema.archivos.first().second, QStringLiteral("Mira Korvela: https://korvela.es/r/ABC123"));
        // QFileInfo gives size 0 for a file that does not exist, so this checks both that the
        // image was written and that it is still there after sharing.
        QVERIFY(QFileInfo(sistema.archivos.first().first).size() > 0);
        QTest::mouseClick(qr->findChild<QPushButton*>(QStringLiteral("qr-copiar")), Qt::LeftButton);
        // The clipboard is filled during the click and is compared at once; the message is polled.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://korvela.es/r/ABC123"));
        QTRY_COMPARE(marco->mensajero()->texto(), QStringLiteral("Enlace copiado."));

        // WhatsApp lets the person pick the chat: no number, the message as text.
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("enviar-whatsapp")), Qt::LeftButton);
        QTRY_COMPARE(enlaces.size(), 1);
        // Compared fully encoded, since the usual text form of a QUrl decodes part of it. The
        // "://" of the inner link has to travel as %3A%2F%2F, and the spaces as %20, for the whole
        // message to stay inside the value of text.
        QCOMPARE(enlaces.first().toString(QUrl::FullyEncoded),
                 QStringLiteral("https://wa.me/?text=Mira%20Korvela%3A%20https%3A%2F%2Fkorvela.es%2Fr%2FABC123"));
    }

    void recomendarSinPremioNiCifras()
    {
        // Without "premio" the greeting falls back to a fixed sentence, and without "altas" and
        // "clientes" both figures show 0 in place of disappearing.
        e->servidor.responderApi("GET", "/recomendar",
                                 Guion::json({{"enlace", "https://korvela.es/r/X"}, {"codigo", "X"}, {"texto", "Hola"}}));
        auto* p = abrir(new RecomendarPagina(e->api.get()));
        QTRY_VERIFY(p->cargador()->hayDatos());
        QVERIFY(textos(p->findChild<QWidget*>(QStringLiteral("saludo")))
                    .contains(QStringLiteral("Si conoces a alguien que necesite una web o una app, pásale tu enlace. ¡Gracias!")));
        QVERIFY(textos(p->findChild<QWidget*>(QStringLiteral("altas"))).contains(QStringLiteral("0")));
        QVERIFY(textos(p->findChild<QWidget*>(QStringLiteral("clientes"))).contains(QStringLiteral("0")));
    }

    void recomendarNoDisponible_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<Json>("cuerpo");
        QTest::addColumn<bool>("noDisponible");
        // Two answers mean that there is nothing to offer: a 404 from a server that lacks the
        // path, and a 200 with "disponible" false. A 500 is an ordinary failure and must not look
        // like them.
        QTest::newRow("servidor que no conoce la ruta") << 404 << Json{{"ok", false}} << true;
        QTest::newRow("servidor que no lo ofrece aún") << 200 << Json{{"disponible", false}} << true;
        QTest::newRow("fallo del servidor") << 500 << Json{{"ok", false}} << false;
    }
    void recomendarNoDisponible()
    {
        QFETCH(int, estado);
        QFETCH(Json, cuerpo);
        QFETCH(bool, noDisponible);
        e->servidor.responderApi("GET", "/recomendar", Guion::json(cuerpo, estado));
        auto* p = abrir(new RecomendarPagina(e->api.get()));
        // Waits for the end of the load and not for data, because the row with the 500 gets none.
        QTRY_VERIFY(!p->cargador()->cargando());
        // Not being available counts as a finished load with data, so the page shows its own
        // notice and not the loader's failure.
        QCOMPARE(p->cargador()->hayDatos(), noDisponible);
        auto* vacio = p->findChild<QWidget*>(QStringLiteral("no-disponible"));
        // The null check comes first because the widget need not exist when it is not meant to
        // show. With the next pair, exactly one of the two notices is visible in each row.
        QCOMPARE(vacio && vacio->isVisible(), noDisponible);
        auto* fallo = p->findChild<QWidget*>(QStringLiteral("fallo"));
        QCOMPARE(fallo && fallo->isVisible(), !noDisponible);
        QVERIFY(!p->findChild<QWidget*>(QStringLiteral("qr-recomendar")));
    }
};

QTEST_MAIN(PruebaMasPaginas)
#include "prueba_mas_paginas.moc"
