// The runner's decisions and the Linux host's pieces.
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>

#include "esperas_prueba.h"
#include "argumentos.h"
#include "canal_ventana_host.h"
#include "geometria.h"
#include "instancia_unica.h"
#include "plataforma/canal_ventana_falso.h"
#include "reglas_ventana.h"
#include "tema_barra.h"
#include "ventana_principal.h"

using namespace korvela::runner;

// The table of cierre_data keeps an AlCerrar in a column, which travels as a QVariant. The
// declaration has to stand outside every namespace, with the full name of the type.
Q_DECLARE_METATYPE(korvela::runner::AlCerrar)
Q_DECLARE_METATYPE(korvela::runner::Accion)

namespace {
QString nombreUnico()
{
    // The process number and a random one keep apart both parallel runs and the cases of one run.
    // With a shared name, a case could find the first instance of another one and not become the
    // first itself.
    return QStringLiteral("korvela-prueba-%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate());
}

std::u16string u16(std::initializer_list<char16_t> unidades)
{
    return std::u16string(unidades);
}

QVariantMap textos(QVariant abrir, QVariant salir, QVariant segundoPlano)
{
    QVariantMap m;
    // An invalid QVariant, written {} by the callers, leaves the key out of the map. An empty text
    // is valid and does go in, so the tables can tell "not sent" from "sent empty".
    if (abrir.isValid())
        m.insert(QStringLiteral("abrir"), abrir);
    if (salir.isValid())
        m.insert(QStringLiteral("salir"), salir);
    if (segundoPlano.isValid())
        m.insert(QStringLiteral("segundo_plano"), segundoPlano);
    return m;
}
} // namespace

// The first cases ask the rules directly, without a window. The later ones join ReglasVentana,
// CanalVentanaHost and VentanaPrincipal around one shared set of rules: what arrives through the
// channel changes how the window closes and what its menu says. The rules are declared first, so
// they outlive the two objects that use them.
class PruebaRunner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void geometria_data()
    {
        QTest::addColumn<QRect>("area"); // physical work area
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QRect>("logica");
        QTest::addColumn<QRect>("fisica");
        // The wished size is 1280x820, centred: (1920 - 1280) / 2 = 320 and (1040 - 820) / 2 =
        // 110.
        QTest::newRow("1920x1040 a 96") << QRect(0, 0, 1920, 1040) << 96.0 << QRect(320, 110, 1280, 820) << QRect(320, 110, 1280, 820);
        // At 144 the scale is 1.5, so the area measures 1280 x 693.33 logical pixels. Less a
        // margin of 20 on each side that leaves 1240 x 653, already cut to whole pixels: 653 * 1.5
        // = 979.5 gives the 979 expected here, where 653.33 would give 980.
        QTest::newRow("1920x1040 a 144") << QRect(0, 0, 1920, 1040) << 144.0 << QRect(20, 20, 1240, 653) << QRect(30, 30, 1860, 979);
        QTest::newRow("1366x728") << QRect(0, 0, 1366, 728) << 96.0 << QRect(43, 20, 1280, 688) << QRect(43, 20, 1280, 688);
        QTest::newRow("800x560") << QRect(0, 0, 800, 560) << 96.0 << QRect(20, 20, 760, 520) << QRect(20, 20, 760, 520);
        // The height would be 400 - 40 = 360, but it does not go below 480. Centring that gives
        // -40, so the top is held at 0 and it is the lower edge that leaves the area.
        QTest::newRow("más baja que el mínimo") << QRect(0, 0, 1024, 400) << 96.0 << QRect(20, 0, 984, 480) << QRect(20, 0, 984, 480);
        // The same for the width: 480 is the least, so the window starts at the left edge of the
        // area and sticks out on the right.
        QTest::newRow("más estrecha que el mínimo") << QRect(0, 0, 300, 700) << 96.0 << QRect(0, 20, 480, 660) << QRect(0, 20, 480, 660);
        QTest::newRow("barra arriba") << QRect(0, 40, 1920, 1040) << 96.0 << QRect(320, 150, 1280, 820) << QRect(320, 150, 1280, 820);
        // The origin of the area is scaled as well: 60 / 1.25 = 48 and 1860 / 1.25 = 1488, so x is
        // 48 + (1488 - 1280) / 2 = 152. Back in physical pixels, y is 22 * 1.25 = 27.5, cut to 27.
        QTest::newRow("barra a la izquierda a 120") << QRect(60, 0, 1860, 1080) << 120.0 << QRect(152, 22, 1280, 820) << QRect(190, 27, 1600, 1025);
        QTest::newRow("DPI ilegible cuenta como 96") << QRect(0, 0, 1920, 1040) << 0.0 << QRect(320, 110, 1280, 820) << QRect(320, 110, 1280, 820);
    }
    void geometria()
    {
        QFETCH(QRect, area);
        QFETCH(double, dpi);
        QFETCH(QRect, logica);
        QFETCH(QRect, fisica);
        // The edges are left plus width and top plus height because QRect::right() and bottom()
        // give one pixel less, 1919 for an area 1920 wide.
        const Rectangulo r{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
        const Geometria g = geometriaInicial(r, dpi);
        QCOMPARE(QRect(int(g.x), int(g.y), int(g.ancho), int(g.alto)), logica);
        const Geometria f = aPixelesFisicos(g, dpi);
        QCOMPARE(QRect(int(f.x), int(f.y), int(f.ancho), int(f.alto)), fisica);
    }

    void segundoPlano_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<bool>("primerArranque");  // the exact argument
        QTest::addColumn<bool>("segundoArranque"); // anywhere in the raw line
        // The two columns differ where the switch is only part of an argument: a first start wants
        // it exact, a second one finds it anywhere in the line.
        QTest::newRow("nada") << QStringList{} << false << false;
        QTest::newRow("el interruptor") << QStringList{"--en-segundo-plano"} << true << true;
        QTest::newRow("entre otros") << QStringList{"korvela:peticion/3", "--en-segundo-plano", "x"} << true << true;
        QTest::newRow("con valor detrás") << QStringList{"--en-segundo-plano=1"} << false << true;
        QTest::newRow("dentro de otro") << QStringList{"abc--en-segundo-planoxyz"} << false << true;
        QTest::newRow("mayúsculas") << QStringList{"--EN-SEGUNDO-PLANO"} << false << false;
        QTest::newRow("incompleto") << QStringList{"--en-segundo-plan"} << false << false;
        // Joined with a space, the two halves still do not contain the switch, so not even the
        // looser search finds it.
        QTest::newRow("partido en dos") << QStringList{"--en-segundo", "-plano"} << false << false;
    }
    void segundoPlano()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(bool, primerArranque);
        QFETCH(bool, segundoArranque);
        std::vector<std::string> lista;
        for (const QString& a : argumentos)
            lista.push_back(a.toStdString());
        QCOMPARE(argumentosPidenSegundoPlano(lista), primerArranque);
        // The raw line begins with the quoted program path, spaces included, as a Windows command
        // line does. The path must not disturb the search.
        const QString linea = QStringLiteral("\"C:\\Program Files\\Korvela\\Korvela.exe\" ") + argumentos.join(u' ');
        QCOMPARE(lineaPideSegundoPlano(linea.toStdString()), segundoArranque);
        // The narrow and the wide form of the line must give the same answer.
        QCOMPARE(lineaPideSegundoPlano(linea.toStdWString()), segundoArranque);
    }

    void conversion_data()
    {
        QTest::addColumn<QByteArray>("esperado"); // nothing when it cannot be converted
        QTest::addColumn<bool>("convertible");
        QTest::addColumn<int>("caso");
        QTest::newRow("ascii") << QByteArray("--en-segundo-plano") << true << 0;
        QTest::newRow("acentos y euro") << QByteArray("año 5 €") << true << 1;
        QTest::newRow("par sustituto") << QByteArray("\xF0\x9F\x98\x80") << true << 2;
        // Half a pair has no UTF-8 form. The whole conversion then gives nothing, with no
        // replacement character and no partial text.
        QTest::newRow("alto suelto al final") << QByteArray() << false << 3;
        QTest::newRow("bajo suelto") << QByteArray() << false << 4;
        QTest::newRow("par al revés") << QByteArray() << false << 5;
        // An empty text converts to an empty text, which is not the same as failing.
        QTest::newRow("vacío") << QByteArray("") << true << 6;
        // The input has 40000 units and 32767 come out: what is beyond the limit is dropped
        // without an error.
        QTest::newRow("se lee hasta 32767") << QByteArray(32767, 'a') << true << 7;
        // The pair takes units 32767 and 32768, so the limit leaves its first half alone at the
        // end and the conversion fails, though the full text was valid.
        QTest::newRow("el corte parte un par") << QByteArray() << false << 8;
    }
    void conversion()
    {
        QFETCH(QByteArray, esperado);
        QFETCH(bool, convertible);
        QFETCH(int, caso);
        std::u16string texto;
        switch (caso) {
        case 0: texto = u"--en-segundo-plano"; break;
        case 1: texto = u"año 5 €"; break;
        case 2: texto = u16({0xD83D, 0xDE00}); break;
        case 3: texto = u16({u'a', 0xD83D}); break;
        case 4: texto = u16({0xDE00, u'a'}); break;
        case 5: texto = u16({0xDE00, 0xD83D}); break;
        case 6: break;
        case 7: texto = std::u16string(40000, u'a'); break;
        case 8: texto = std::u16string(32766, u'a') + u16({0xD83D, 0xDE00}); break;
        }
        const auto r = utf16AUtf8(texto);
        QCOMPARE(r.has_value(), convertible);
        if (r)
            QCOMPARE(QByteArray::fromStdString(*r), esperado);
    }

    void argumentosDeEntradaSaltanElProgramaYConservanPosiciones()
    {
        QVERIFY(argumentosDeEntrada({}).empty());
        QVERIFY(argumentosDeEntrada({u"C:\\Korvela.exe"}).empty());
        const std::vector<std::string> r =
            argumentosDeEntrada({u"C:\\Korvela.exe", u"uno", u16({0xD800}), u"--en-segundo-plano", u"ñ"});
        // An argument that cannot be converted becomes an empty text and is not left out, so those
        // after it keep their positions. The last one is the two bytes of ñ in UTF-8.
        QCOMPARE(r, (std::vector<std::string>{"uno", "", "--en-segundo-plano", "\xC3\xB1"}));
    }

    // A script of events for the window's rules, then a close.
    void cierre_data()
    {
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<AlCerrar>("esperado");
        QTest::newRow("por defecto se oculta") << QStringList{} << AlCerrar::Ocultar;
        QTest::newRow("segundo_plano false cierra") << QStringList{"textos-false"} << AlCerrar::Cerrar;
        // The latest valid value wins, in either direction.
        QTest::newRow("y true vuelve a ocultar") << QStringList{"textos-false", "textos-true"} << AlCerrar::Ocultar;
        QTest::newRow("segundo_plano como texto no cuenta") << QStringList{"textos-texto"} << AlCerrar::Ocultar;
        QTest::newRow("argumento que no es mapa") << QStringList{"textos-lista"} << AlCerrar::Ocultar;
        QTest::newRow("salir desde la bandeja") << QStringList{"salir"} << AlCerrar::Cerrar;
        QTest::newRow("abrir desde la bandeja") << QStringList{"abrir"} << AlCerrar::Ocultar;
        QTest::newRow("fin de sesión") << QStringList{"sesion"} << AlCerrar::Cerrar;
        // The end of the session outweighs the setting: a later wish to stay in the background
        // does not bring hiding back.
        QTest::newRow("fin de sesión aunque luego pida segundo plano") << QStringList{"sesion", "textos-true"} << AlCerrar::Cerrar;
        QTest::newRow("otra orden") << QStringList{"orden-7"} << AlCerrar::Ocultar;
    }
    void cierre()
    {
        QFETCH(QStringList, pasos);
        QFETCH(AlCerrar, esperado);
        ReglasVentana reglas;
        for (const QString& paso : pasos) {
            if (paso == QLatin1String("textos-false"))
                reglas.atender("textos", MapaCanal{{"segundo_plano", false}});
            else if (paso == QLatin1String("textos-true"))
                reglas.atender("textos", MapaCanal{{"segundo_plano", true}});
            else if (paso == QLatin1String("textos-texto"))
                reglas.atender("textos", MapaCanal{{"segundo_plano", "false"}});
            else if (paso == QLatin1String("textos-lista"))
                reglas.atender("textos", ListaCanal{"segundo_plano", false});
            else if (paso == QLatin1String("salir"))
                QCOMPARE(reglas.orden(kOrdenSalir), Accion::Salir);
            else if (paso == QLatin1String("abrir"))
                QCOMPARE(reglas.orden(kOrdenAbrir), Accion::Mostrar);
            else if (paso == QLatin1String("sesion"))
                reglas.terminaSesion();
            else if (paso == QLatin1String("orden-7"))
                QCOMPARE(reglas.orden(7), Accion::Nada);
        }
        // The decision is asked for once, after all the steps, so it shows what they left behind.
        QCOMPARE(reglas.cerrar(), esperado);
    }

    void ratonEnElIcono()
    {
        // The rules are const here: reading the mouse changes nothing in them, it only says what
        // the window should do.
        const ReglasVentana reglas;
        QCOMPARE(reglas.raton(Raton::SueltaIzquierdo), Accion::Mostrar);
        QCOMPARE(reglas.raton(Raton::DobleClicIzquierdo), Accion::Mostrar);
        QCOMPARE(reglas.raton(Raton::SueltaDerecho), Accion::AbrirMenu);
        QCOMPARE(reglas.raton(Raton::Otro), Accion::Nada);
    }

    void iconoVuelveConLaBarraNueva()
    {
        ReglasVentana reglas;
        QVERIFY(reglas.faltaIcono());
        reglas.iconoAnadido(false); // the shell refused it: still missing
        QVERIFY(reglas.faltaIcono());
        reglas.iconoAnadido(true);
        QVERIFY(!reglas.faltaIcono());
        // A new taskbar starts without the icons of the old one, so an icon added before counts as
        // missing and has to be added again.
        reglas.barraRecreada();
        QVERIFY(reglas.faltaIcono());
        reglas.iconoAnadido(true);
        QVERIFY(reglas.hayIcono());
        reglas.iconoQuitado();
        QVERIFY(!reglas.hayIcono());
    }

    void canal_data()
    {
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QVariant>("argumento");
        QTest::addColumn<bool>("implementado");
        QTest::addColumn<bool>("mostrar");
        QTest::addColumn<QString>("abrir");
        QTest::addColumn<QString>("salir");
        QTest::addColumn<bool>("segundoPlano");
        QTest::newRow("textos en inglés") << "textos" << QVariant(textos("Open Korvela", "Quit Korvela", false)) << true << false
                                          << "Open Korvela" << "Quit Korvela" << false;
        // A key that is not sent leaves its value as it was, here the default label and staying in
        // the background.
        QTest::newRow("solo una etiqueta") << "textos" << QVariant(textos("Obre Korvela", {}, {})) << true << false
                                           << "Obre Korvela" << "Salir de Korvela" << true;
        QTest::newRow("etiqueta vacía se queda vacía") << "textos" << QVariant(textos("", {}, {})) << true << false
                                                       << "" << "Salir de Korvela" << true;
        // Each value is checked for its own type; a number, a boolean and a text in the wrong
        // places all leave the defaults.
        QTest::newRow("tipos equivocados") << "textos" << QVariant(textos(3, true, "false")) << true << false
                                           << "Abrir Korvela" << "Salir de Korvela" << true;
        QTest::newRow("sin argumento") << "textos" << QVariant() << true << false << "Abrir Korvela" << "Salir de Korvela" << true;
        QTest::newRow("texto suelto") << "textos" << QVariant("abrir") << true << false << "Abrir Korvela" << "Salir de Korvela" << true;
        QTest::newRow("mostrar") << "mostrar" << QVariant() << true << true << "Abrir Korvela" << "Salir de Korvela" << true;
        // A method that is not known answers so and applies nothing, even when its argument would
        // be valid for "textos". Names are compared with their case, as the last row shows.
        QTest::newRow("otro método") << "ocultar" << QVariant(textos("x", "y", false)) << false << false
                                     << "Abrir Korvela" << "Salir de Korvela" << true;
        QTest::newRow("mayúsculas") << "Textos" << QVariant(textos("x", "y", false)) << false << false
                                    << "Abrir Korvela" << "Salir de Korvela" << true;
    }
    void canal()
    {
        QFETCH(QString, metodo);
        QFETCH(QVariant, argumento);
        QFETCH(bool, implementado);
        QFETCH(bool, mostrar);
        QFETCH(QString, abrir);
        QFETCH(QString, salir);
        QFETCH(bool, segundoPlano);
        ReglasVentana reglas;
        CanalVentanaHost canal(reglas);
        // The spy must exist before the call, for the signal is counted right after it, without
        // waiting.
        QSignalSpy mostrado(&canal, &CanalVentanaHost::mostrarPedido);
        QCOMPARE(canal.llamar(metodo, argumento).implementado, implementado);
        QCOMPARE(mostrado.count(), mostrar ? 1 : 0);
        QCOMPARE(QString::fromStdString(reglas.etiquetaAbrir()), abrir);
        QCOMPARE(QString::fromStdString(reglas.etiquetaSalir()), salir);
        QCOMPARE(reglas.mantenerEnSegundoPlano(), segundoPlano);
    }

    void claveQueNoEsTextoNoCuenta()
    {
        ReglasVentana reglas;
        // Entries whose key is a number or null are skipped and the rest of the map still counts.
        // The false under the null key must not switch off staying in the background.
        reglas.atender("textos", MapaCanal{{1, "uno"}, {ValorCanal(), false}, {"abrir", "Open"}});
        QCOMPARE(reglas.etiquetaAbrir(), std::string("Open"));
        QVERIFY(reglas.mantenerEnSegundoPlano());
    }

    void temaDeLaBarra()
    {
        // With no value there is no decision either, which is not the same as light. Zero means a
        // dark bar, and the other numbers tried a light one.
        QCOMPARE(barraDeTituloOscura(std::nullopt), std::optional<bool>());
        QCOMPARE(barraDeTituloOscura(0u), std::optional<bool>(true));
        QCOMPARE(barraDeTituloOscura(1u), std::optional<bool>(false));
        QCOMPARE(barraDeTituloOscura(7u), std::optional<bool>(false));
    }

    void canalInstalado()
    {
        QVERIFY(!CanalVentana::actual());
        {
            CanalVentanaFalso falso;
            // The channel is handed over by its address and dies at the end of this block. It has
            // to withdraw itself then, or actual() would point to a destroyed object.
            CanalVentana::poner(&falso);
            QCOMPARE(CanalVentana::actual(), &falso);
        }
        // A channel that goes is not called any more.
        QVERIFY(!CanalVentana::actual());
    }

    void segundoArranqueEntregaSusArgumentos()
    {
        const QString nombre = nombreUnico();
        InstanciaUnica primera(nombre);
        QVERIFY(primera.reclamar({}));
        QVERIFY(primera.escuchando());
        QSignalSpy llegadas(&primera, &InstanciaUnica::segundoArranque);

        InstanciaUnica segunda(nombre);
        // An accent, the euro sign and an empty last argument: the list must arrive whole, without
        // losing the empty one.
        const QStringList argumentos{"--en-segundo-plano", "año €", ""};
        // A false from reclamar means that another instance has the name. The arguments were
        // handed to it, and this one does not listen.
        QVERIFY(!segunda.reclamar(argumentos));
        QVERIFY(!segunda.escuchando());
        // Both instances live in the same thread, so the first can only read the message once the
        // event loop runs, which the retrying comparison lets it do.
        QTRY_COMPARE(llegadas.count(), 1);
        QCOMPARE(llegadas.at(0).at(0).toStringList(), argumentos);

        // and again: the first keeps listening
        InstanciaUnica tercera(nombre);
        QVERIFY(!tercera.reclamar({"x"}));
        QTRY_COMPARE(llegadas.count(), 2);
        QCOMPARE(llegadas.at(1).at(0).toStringList(), QStringList{"x"});
    }

    void restoDeUnaEjecucionCaidaNoBloquea()
    {
        const QString nombre = nombreUnico();
        {
            // A server that goes without cleaning up is like a crashed first instance.
            QLocalServer viejo;
            viejo.setSocketOptions(QLocalServer::UserAccessOption);
            QVERIFY(viejo.listen(nombre));
        }
        InstanciaUnica nueva(nombre);
        // A name that was used before but has nobody behind it any more must not look like a
        // running program: the new instance becomes the first and listens.
        QVERIFY(nueva.reclamar({}));
        QVERIFY(nueva.escuchando());
    }

    void mensajeRotoNoCuenta()
    {
        const QString nombre = nombreUnico();
        InstanciaUnica primera(nombre);
        QVERIFY(primera.reclamar({}));
        QSignalSpy llegadas(&primera, &InstanciaUnica::segundoArranque);
        // No JSON at all, JSON that is not a list, and a connection that closes without sending
        // anything.
        for (const QByteArray& datos : {QByteArray("no es json"), QByteArray("{\"a\":1}"), QByteArray()}) {
            QLocalSocket socket;
            socket.connectToServer(nombre);
            QVERIFY(socket.waitForConnected(2000));
            socket.write(datos);
            // The result is not checked: with the empty message there is nothing to write and the
            // wait reports false.
            socket.waitForBytesWritten(2000);
            socket.disconnectFromServer();
        }
        InstanciaUnica buena(nombre);
        QVERIFY(!buena.reclamar({"ok"}));
        // The one arrival is that of the good instance, which also shows that the broken messages
        // did not stop the first one from listening.
        QTRY_COMPARE(llegadas.count(), 1);
        QCOMPARE(llegadas.at(0).at(0).toStringList(), QStringList{"ok"});
    }

    void cerrarOcultaYAvisa()
    {
        ReglasVentana reglas;
        CanalVentanaHost canal(reglas);
        VentanaPrincipal ventana(reglas, canal);
        // The answer about the tray is fixed so that the outcome does not depend on the desktop
        // where the tests run.
        ventana.ponerDetectorBandeja([] { return true; });
        QSignalSpy llamadas(&canal, &CanalVentana::llamada);
        QSignalSpy terminar(&ventana, &VentanaPrincipal::terminar);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));

        // close() gives false when the window refuses the event. Here it hides itself and the
        // program goes on.
        QVERIFY(!ventana.close());
        QVERIFY(!ventana.isVisible());
        QCOMPARE(llamadas.count(), 1);
        // The application is told through the channel that its window is now hidden; the real
        // close further down sends no second notice.
        QCOMPARE(llamadas.at(0).at(0).toString(), QStringLiteral("oculta"));
        QCOMPARE(terminar.count(), 0);
        QVERIFY(reglas.hayIcono());

        // "mostrar" from the application brings it back
        canal.llamar(QStringLiteral("mostrar"));
        QVERIFY(ventana.isVisible());

        // with keeping in the background off, a close ends the program and the icon goes
        canal.llamar(QStringLiteral("textos"), textos({}, {}, false));
        QVERIFY(ventana.close());
        QCOMPARE(llamadas.count(), 1);
        QCOMPARE(terminar.count(), 1);
        QVERIFY(!reglas.hayIcono());
        QVERIFY(!ventana.iconoBandeja()->isVisible());
    }

    void sinBandejaSoloMinimiza()
    {
        ReglasVentana reglas;
        CanalVentanaHost canal(reglas);
        VentanaPrincipal ventana(reglas, canal);
        ventana.ponerDetectorBandeja([] { return false; });
        QSignalSpy llamadas(&canal, &CanalVentana::llamada);
        QSignalSpy terminar(&ventana, &VentanaPrincipal::terminar);
        ventana.show();
        // Without a tray there would be no icon to bring a hidden window back, so the close is
        // refused and the window is minimised.
        QVERIFY(!ventana.close());
        // Qt counts a minimised window as visible, so both checks hold together and tell this from
        // hiding.
        QVERIFY(ventana.isVisible());
        QVERIFY(ventana.isMinimized());
        // The window was not hidden, so the application gets no notice of it.
        QCOMPARE(llamadas.count(), 0);
        QCOMPARE(terminar.count(), 0);
        // and the quit rules still hold
        canal.llamar(QStringLiteral("textos"), textos({}, {}, false));
        QVERIFY(ventana.close());
        QCOMPARE(terminar.count(), 1);
    }

    void menuDeLaBandeja()
    {
        ReglasVentana reglas;
        CanalVentanaHost canal(reglas);
        VentanaPrincipal ventana(reglas, canal);
        QSignalSpy terminar(&ventana, &VentanaPrincipal::terminar);
        QMenu* menu = ventana.menuBandeja();
        // The entries are read from the menu at each call, so the same function serves before and
        // after the labels change.
        const auto entradas = [menu] {
            QStringList r;
            for (QAction* a : menu->actions())
                r << (a->isSeparator() ? QStringLiteral("—") : a->text());
            return r;
        };
        QCOMPARE(entradas(), (QStringList{"Abrir Korvela", "—", "Salir de Korvela"}));
        QCOMPARE(menu->defaultAction()->text(), QStringLiteral("Abrir Korvela"));

        canal.llamar(QStringLiteral("textos"), textos("Open Korvela", "Quit & leave", true));
        // The menu is not opened here, so the signal that a real opening would send is raised by
        // hand before its texts are read.
        Q_EMIT menu->aboutToShow();
        // A single & in the text of an action marks its shortcut letter. It is doubled so that the
        // label shows the & as it was sent.
        QCOMPARE(entradas(), (QStringList{"Open Korvela", "—", "Quit && leave"}));
        QCOMPARE(ventana.iconoBandeja()->toolTip(), QStringLiteral("Korvela"));

        // The open entry shows the hidden window; the quit entry ends even in the background.
        menu->actions().first()->trigger();
        QVERIFY(ventana.isVisible());
        QCOMPARE(terminar.count(), 0);
        // The setting sent above keeps the program in the background, and still this entry ends
        // it: the order to quit comes before that setting.
        menu->actions().last()->trigger();
        QCOMPARE(terminar.count(), 1);
        QVERIFY(reglas.saliendo());
    }

    void finDeSesionCierraDelTodo()
    {
        ReglasVentana reglas;
        CanalVentanaHost canal(reglas);
        VentanaPrincipal ventana(reglas, canal);
        QSignalSpy llamadas(&canal, &CanalVentana::llamada);
        QSignalSpy terminar(&ventana, &VentanaPrincipal::terminar);
        // This has to come before the close: with the default rules alone, closing would not end
        // the program.
        ventana.terminaSesion();
        QVERIFY(ventana.close());
        QCOMPARE(llamadas.count(), 0);
        QCOMPARE(terminar.count(), 1);
    }

    void clicEnElIconoMuestra()
    {
        ReglasVentana reglas;
        CanalVentanaHost canal(reglas);
        VentanaPrincipal ventana(reglas, canal);
        QVERIFY(!ventana.isVisible()); // started in the background
        // The activation signal is raised by hand in place of a real click. The window is hidden
        // again between clicks, so each one has to show it by itself.
        Q_EMIT ventana.iconoBandeja()->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(ventana.isVisible());
        ventana.hide();
        Q_EMIT ventana.iconoBandeja()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(ventana.isVisible());
        ventana.hide();
        Q_EMIT ventana.iconoBandeja()->activated(QSystemTrayIcon::MiddleClick);
        QVERIFY(!ventana.isVisible());
    }

    void otroArranqueMuestraLaVentana_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<bool>("visible");
        QTest::newRow("sin nada") << QStringList{} << true;
        QTest::newRow("con enlace") << QStringList{"korvela:peticion/3"} << true;
        QTest::newRow("interruptor") << QStringList{"--en-segundo-plano"} << false;
        // A second start looks for the switch anywhere in the line, so a part of another argument
        // is enough to keep the window hidden. A link, as in the row above, does show it.
        QTest::newRow("interruptor dentro de otro") << QStringList{"x--en-segundo-plano=1"} << false;
    }
    void otroArranqueMuestraLaVentana()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(bool, visible);
        ReglasVentana reglas;
        CanalVentanaHost canal(reglas);
        VentanaPrincipal ventana(reglas, canal);
        const QString nombre = nombreUnico();
        InstanciaUnica primera(nombre);
        QVERIFY(primera.reclamar({}));
        connect(&primera, &InstanciaUnica::segundoArranque, &ventana, &VentanaPrincipal::otroArranque);
        // The spy is connected after the window, and slots run in the order they were connected.
        // Once the spy has counted the arrival, the window has already reacted, so its visibility
        // can be checked without waiting.
        QSignalSpy llegadas(&primera, &InstanciaUnica::segundoArranque);
        InstanciaUnica segunda(nombre);
        QVERIFY(!segunda.reclamar(argumentos));
        QTRY_COMPARE(llegadas.count(), 1);
        QCOMPARE(ventana.isVisible(), visible);
    }

    void geometriaDeLaPantalla()
    {
        ReglasVentana reglas;
        CanalVentanaHost canal(reglas);
        VentanaPrincipal ventana(reglas, canal);
        QScreen* pantalla = QGuiApplication::primaryScreen();
        ventana.colocarEn(pantalla);
        const QRect area = pantalla->availableGeometry();
        const double dpi = pantalla->logicalDotsPerInch();
        // The expected size comes from the same two functions that geometria checks with fixed
        // numbers, applied to the real screen. What is tested here is that the window uses them
        // with the available area and the logical DPI.
        const Geometria g = aPixelesFisicos(
            geometriaInicial({area.left(), area.top(), area.left() + area.width(), area.top() + area.height()}, dpi), dpi);
        QCOMPARE(ventana.size(), QSize(int(g.ancho), int(g.alto)));
        QCOMPARE(ventana.windowTitle(), QStringLiteral("Korvela"));
    }
};

// The window, its menu and the tray icon are widgets, so this program needs a full application and
// not the windowless one.
QTEST_MAIN(PruebaRunner)
#include "prueba_runner.moc"
