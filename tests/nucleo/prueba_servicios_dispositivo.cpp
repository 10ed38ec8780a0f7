#include <QtTest>

#include "carpeta_prueba.h"
#include "dispositivo.h"
#include "esperar.h"
#include "idioma.h"
#include "plataforma/dictado_falso.h"
#include "plataforma/entrada.h"
#include "plataforma/grabadora_falsa.h"
#include "plataforma/posicion_falsa.h"
#include "plataforma/selector_archivos_falso.h"
#include "plataforma/sistema_falso.h"
#include "plataforma/verificacion.h"
#include "reloj.h"

#include <QFileDialog>
#include <QSignalSpy>
#include <QTreeView>

namespace {

// The answer of "save as" in the form of the picker's.
QCoro::Task<QStringList> enLista(QCoro::Task<QString> tarea)
{
    QStringList r;
    r << co_await std::move(tarea);
    co_return r;
}

const QString kDictar = QStringLiteral(
    "Este ordenador no deja dictar. Revisa el permiso del micrófono en la configuración de Windows.");
}

class PruebaServiciosDispositivo : public QObject {
    Q_OBJECT
    std::unique_ptr<CarpetaPrueba> carpeta_;
    std::shared_ptr<DispositivoEscritorio> d_;
    SelectorArchivosFalso selector_;
    SistemaFalso sistema_;
    FuentePosicionFalsa posicion_;
    GrabadoraFalsa grabadora_;
    ReconocedorFalso reconocedor_;

    QString escribir(const QString& nombre, const QByteArray& bytes)
    {
        carpeta_->escribir(nombre, bytes);
        return carpeta_->archivo(nombre);
    }
    QString korvela() const { return carpeta_->temporal() + QStringLiteral("/korvela"); }

private Q_SLOTS:
    void init()
    {
        carpeta_ = std::make_unique<CarpetaPrueba>();
        d_ = carpeta_->dispositivo();
        selector_.respuestas.clear();
        selector_.pedidos.clear();
        sistema_.abiertos.clear();
        sistema_.archivos.clear();
        sistema_.marcados.clear();
        sistema_.abre = true;
        selector_.destinos.clear();
        selector_.guardados.clear();
        SelectorArchivos::poner(&selector_);
        Sistema::poner(&sistema_);
        FuentePosicion::poner(&posicion_);
        Grabadora::poner(&grabadora_);
        ponerReloj([] { return QDateTime(QDate(2025, 3, 14), QTime(9, 5, 3)); });
    }
    void cleanup()
    {
        ponerReloj({});
        Reconocedor::poner(nullptr);
        d_.reset();
        carpeta_.reset();
    }

    void fotoTomaElNombreDeLaHora()
    {
        selector_.respuestas = {QStringList{escribir(QStringLiteral("IMG_0042.JPEG"), "jpeg")}, QStringList{}};
        auto f = terminar(d_->foto());
        QVERIFY_BIEN(f);
        QVERIFY(*f.valor);
        QCOMPARE((*f.valor)->nombre, QStringLiteral("foto-20250314-090503.jpeg"));
        QCOMPARE((*f.valor)->bytes, QByteArray("jpeg"));
        QCOMPARE(selector_.pedidos.value(0), SelectorArchivos::Tipo::UnaImagen);
        // Cancelled: nothing.
        auto nada = terminar(d_->foto());
        QVERIFY_BIEN(nada);
        QVERIFY(!*nada.valor);
    }

    void fallosDeLasImagenes()
    {
        const QString fotos = QStringLiteral("No se han podido abrir las fotos. Revisa el permiso en la configuración de Windows.");
        const QString carpeta = QStringLiteral("No se ha podido abrir la carpeta de imágenes.");
        selector_.respuestas = {QStringLiteral("roto"), QStringList{carpeta_->archivo(QStringLiteral("no-esta.png"))},
                                QStringLiteral("roto"), QStringList{carpeta_->archivo(QStringLiteral("no-esta.png"))}};
        QCOMPARE(terminar(d_->foto()).fallo<FalloDispositivo>()->mensaje, carpeta);
        QCOMPARE(terminar(d_->foto()).fallo<FalloDispositivo>()->mensaje, carpeta);
        QCOMPARE(terminar(d_->galeria()).fallo<FalloDispositivo>()->mensaje, fotos);
        QCOMPARE(terminar(d_->galeria()).fallo<FalloDispositivo>()->mensaje, fotos);
    }

    void galeriaNumeraEnElOrdenElegido()
    {
        selector_.respuestas = {QStringList{escribir(QStringLiteral("b.PNG"), "1"), escribir(QStringLiteral("a.jpg"), "2"),
                                            escribir(QStringLiteral("sinpunto"), "3")}};
        auto g = terminar(d_->galeria());
        QVERIFY_BIEN(g);
        QStringList n;
        for (const Adjunto& a : *g.valor)
            n << a.nombre;
        QCOMPARE(n, (QStringList{"foto1-20250314-090503.png", "foto2-20250314-090503.jpg", "foto3-20250314-090503.jpg"}));
        QCOMPARE(g.valor->at(2).bytes, QByteArray("3"));
    }

    void archivosConservanSuNombre()
    {
        selector_.respuestas = {QStringList{escribir(QStringLiteral("Presupuesto año.pdf"), "%PDF")}};
        auto a = terminar(d_->archivos());
        QVERIFY_BIEN(a);
        QCOMPARE(a.valor->size(), 1);
        QCOMPARE(a.valor->at(0).nombre, QStringLiteral("Presupuesto año.pdf"));
        QCOMPARE(selector_.pedidos.value(0), SelectorArchivos::Tipo::VariosArchivos);
    }

    void abrirArchivo_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("abierto"); // the name opened from the private folder; empty: saved, never opened
        QTest::newRow("pdf") << "factura.pdf" << "factura.pdf";
        QTest::newRow("foto") << "Foto 1.JPG" << "Foto 1.JPG";
        QTest::newRow("documento sin macros") << "contrato.docx" << "contrato.docx";
        QTest::newRow("barra: dentro de la carpeta") << "informe/final.pdf" << "informe_final.pdf";
        QTest::newRow("subir de carpeta") << "../../informe.pdf" << ".._.._informe.pdf";
        QTest::newRow("nombre de Windows") << "nul.pdf" << "_nul.pdf";
        // Everything else may run code once opened: it is only saved.
        for (const char* n : {"instalar.exe", "arreglo.sh.", "foto.jpg.desktop", "ayuda.chm", "disco.iso", "disco.img",
                              "disco.vhdx", "complemento.xll", "macro.docm", "cuentas.xlsm", "antiguo.doc",
                              "app.appinstaller", "diagnostico.diagcab", "pagina.html", "dibujo.svg", "LEEME", "..",
                              ".bashrc", "script.ps1"})
            QTest::newRow(n) << QString::fromLatin1(n) << "";
    }
    void abrirArchivo()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, abierto);
        const QString destino = carpeta_->archivo(QStringLiteral("descargas/guardado"));
        QDir().mkpath(QFileInfo(destino).absolutePath());
        selector_.destinos = {destino};
        auto r = terminar(d_->abrirArchivo(nombre, "bytes"));
        QVERIFY_BIEN(r);
        if (abierto.isEmpty()) {
            QCOMPARE(selector_.guardados, QStringList{Dispositivo::nombreSeguro(nombre)});
            QVERIFY(sistema_.abiertos.isEmpty());
            QCOMPARE(carpeta_->leer(QStringLiteral("descargas/guardado")), QByteArray("bytes"));
            QCOMPARE(sistema_.marcados, QStringList{destino});
            QVERIFY(QDir(korvela()).isEmpty(QDir::Files | QDir::Hidden | QDir::System));
            return;
        }
        QVERIFY(selector_.guardados.isEmpty());
        const QString ruta = korvela() + u'/' + abierto;
        QCOMPARE(sistema_.abiertos, QList<QUrl>{QUrl::fromLocalFile(ruta)});
        QCOMPARE(sistema_.marcados, QStringList{ruta});
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("bytes"));
    }

    void guardarCanceladoNoEscribeNada()
    {
        auto r = terminar(d_->abrirArchivo(QStringLiteral("instalar.exe"), "MZ"));
        QVERIFY_BIEN(r);
        QCOMPARE(selector_.guardados, QStringList{QStringLiteral("instalar.exe")});
        QVERIFY(sistema_.abiertos.isEmpty());
        QVERIFY(sistema_.marcados.isEmpty());
    }

    void unaEscrituraFallidaNoEnsenaRutas_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("abrir") << "factura.pdf" << "No hay ningún programa en este ordenador para abrir «factura.pdf».";
        QTest::newRow("guardar") << "instalar.exe" << "No se pudo guardar «instalar.exe» en este ordenador.";
        QTest::newRow("compartir") << "datos.json" << "No se pudo guardar «datos.json» en este ordenador.";
    }
    void unaEscrituraFallidaNoEnsenaRutas()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, mensaje);
        selector_.destinos = {carpeta_->archivo(QStringLiteral("guardado.exe"))};
        Fin<void> r;
        {
            DiscoLleno lleno(2);
            r = nombre == QLatin1String("datos.json") ? terminar(d_->compartirArchivo(nombre, "0123456789"))
                                                      : terminar(d_->abrirArchivo(nombre, "0123456789"));
        }
        const auto fallo = r.fallo<FalloDispositivo>();
        QVERIFY2(fallo, qPrintable(r.descripcion()));
        QCOMPARE(fallo->mensaje, mensaje);
        QVERIFY(sistema_.abiertos.isEmpty());
        QVERIFY(sistema_.archivos.isEmpty());
    }

    void elDialogoEsDeLaVentanaQueLoPideYSeVaConElla_data()
    {
        QTest::addColumn<bool>("guardar");
        QTest::newRow("elegir") << false;
        QTest::newRow("guardar como") << true;
    }
    void elDialogoEsDeLaVentanaQueLoPideYSeVaConElla()
    {
        QFETCH(bool, guardar);
        SelectorArchivosQt real;
        auto* otra = new QWidget;
        otra->show();
        QPointer<QWidget> ventana = new QWidget;
        auto* hijo = new QWidget(ventana);
        ventana->show();
        QApplication::setActiveWindow(otra);
        auto tarea = [&] {
            SelectorArchivos::Dueno dueno(hijo);
            return guardar ? enLista(real.guardarComo(QStringLiteral("a.exe"))) : real.elegir(SelectorArchivos::Tipo::VariosArchivos);
        }();
        QVERIFY(!SelectorArchivos::ventana());
        QPointer<QFileDialog> dialogo = ventana->findChild<QFileDialog*>();
        QVERIFY(dialogo);
        QVERIFY(!otra->findChild<QFileDialog*>());
        // The window goes first, with the dialog: the wait ends all the same.
        delete ventana.data();
        QVERIFY(!dialogo);
        auto fin = terminar(std::move(tarea), 5000);
        QVERIFY_BIEN(fin);
        QVERIFY(fin.valor->join(QString()).isEmpty());
        delete otra;
    }

    // Qt's own file dialog speaks the app's language, not the system's (Spanish here): its headings, a
    // folder's kind, a file's size and date, as the date pickers do.
    void elDialogoDeArchivosHablaElIdiomaDeLaApp_data()
    {
        QTest::addColumn<QString>("lengua");
        QTest::addColumn<QStringList>("cabeceras");
        QTest::addColumn<QStringList>("carpeta");
        QTest::addColumn<QStringList>("archivo");
        QTest::newRow("castellano") << "es" << QStringList{"Nombre", "Tamaño", "Tipo", "Última modificación"}
                                    << QStringList{"fotos", "", "Carpeta", "16/12/26 10:00"} << QStringList{"a.txt", "2,00 KiB", "", "16/12/26 10:00"};
        QTest::newRow("catalán") << "ca" << QStringList{"Nom", "Mida", "Tipus", "Data de modificació"}
                                 << QStringList{"fotos", "", "Carpeta", "16/12/26 10:00"} << QStringList{"a.txt", "2,00 KiB", "", "16/12/26 10:00"};
        QTest::newRow("inglés") << "en" << QStringList{"Name", "Size", "Type", "Date Modified"}
                                << QStringList{"fotos", "", "Folder", "16/12/2026 10:00"} << QStringList{"a.txt", "2.00 KiB", "", "16/12/2026 10:00"};
    }
    void elDialogoDeArchivosHablaElIdiomaDeLaApp()
    {
        QFETCH(QString, lengua);
        QFETCH(QStringList, cabeceras);
        QFETCH(QStringList, carpeta);
        QFETCH(QStringList, archivo);
        Idioma::poner(lengua);
        const auto vuelta = qScopeGuard([] { Idioma::poner(QStringLiteral("es")); });
        const QDateTime hora(QDate(2026, 12, 16), QTime(10, 0));
        QVERIFY(QDir(carpeta_->ruta()).mkpath(QStringLiteral("lista/fotos")));
        carpeta_->escribir(QStringLiteral("lista/a.txt"), QByteArray(2048, 'x'));
        {
            QFile f(carpeta_->archivo(QStringLiteral("lista/a.txt")));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(hora, QFileDevice::FileModificationTime));
        }
        SelectorArchivosQt real;
        QPointer<QWidget> ventana = new QWidget;
        ventana->show();
        auto tarea = [&] {
            SelectorArchivos::Dueno dueno(ventana);
            return real.elegir(SelectorArchivos::Tipo::VariosArchivos);
        }();
        QPointer<QFileDialog> dialogo = ventana->findChild<QFileDialog*>();
        QVERIFY(dialogo);
        dialogo->setDirectory(carpeta_->archivo(QStringLiteral("lista")));
        auto* vista = dialogo->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(vista);
        QAbstractItemModel* modelo = vista->model();
        QTRY_COMPARE(modelo->rowCount(vista->rootIndex()), 2);
        QStringList vistas;
        for (int c = 0; c < 4; ++c)
            vistas << modelo->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(vistas, cabeceras);
        QStringList filaCarpeta, filaArchivo;
        for (int r = 0; r < 2; ++r) {
            QStringList fila;
            for (int c = 0; c < 4; ++c)
                fila << modelo->index(r, c, vista->rootIndex()).data().toString();
            (fila.first() == QLatin1String("fotos") ? filaCarpeta : filaArchivo) = fila;
        }
        // A folder's date is the moment the test made it: its kind is what is read.
        QCOMPARE(filaCarpeta.mid(0, 3), carpeta.mid(0, 3));
        // A file's kind is the system's description of its type, in the app's language when it has one.
        QCOMPARE(filaArchivo.mid(0, 2), archivo.mid(0, 2));
        QCOMPARE(filaArchivo.at(3), archivo.at(3));
        dialogo->reject();
        auto fin = terminar(std::move(tarea), 5000);
        QVERIFY_BIEN(fin);
        delete ventana.data();
    }

    void compartirArchivoDesdeLaCarpetaPropia()
    {
        QVERIFY_BIEN(terminar(d_->compartirArchivo(QStringLiteral("mi/presupuesto.pdf"), "x", QStringLiteral("Hola"))));
        QCOMPARE(sistema_.archivos.size(), 1);
        QCOMPARE(sistema_.archivos[0].first, korvela() + QStringLiteral("/mi_presupuesto.pdf"));
        QCOMPARE(sistema_.archivos[0].second, QStringLiteral("Hola"));
    }

    void calendarioEscribeYAbreLaCita()
    {
        auto r = terminar(d_->alCalendario(QDateTime(QDate(2025, 3, 20), QTime(10, 0)), QStringLiteral("Bar Pepe"), 30,
                                           QStringLiteral("Repaso"), QStringLiteral("Reunión")));
        QVERIFY_BIEN(r);
        QVERIFY(*r.valor);
        QCOMPARE(sistema_.abiertos, QList<QUrl>{QUrl::fromLocalFile(korvela() + QStringLiteral("/cita.ics"))});
        QVERIFY(carpeta_->leer(QStringLiteral("tmp/korvela/cita.ics")).contains("SUMMARY:Reunión"));
        sistema_.abre = false;
        QVERIFY(!*terminar(d_->alCalendario(QDateTime(QDate(2025, 3, 20), QTime(10, 0)), std::nullopt, 30, {}, {})).valor);
    }

    void ubicacion_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("hayActual");
        QTest::addColumn<bool>("hayUltima");
        QTest::addColumn<bool>("fresca");
        QTest::addColumn<QString>("resultado"); // "actual", "ultima" or the message
        const QString apagada = QStringLiteral("Activa la ubicación del ordenador para ver lo que tienes cerca.");
        const QString permiso = QStringLiteral(
            "Sin permiso de ubicación no puedo saber qué tienes cerca. Dalo en la configuración de Windows.");
        const QString nada = QStringLiteral("No encuentro tu ubicación. Prueba al aire libre.");
        const int lista = int(FuentePosicion::Estado::Lista);
        QTest::newRow("a tiempo") << lista << true << true << false << "actual";
        QTest::newRow("fuera de tiempo: la última") << lista << false << true << false << "ultima";
        QTest::newRow("fuera de tiempo y fresca") << lista << false << true << true << nada;
        QTest::newRow("sin ninguna") << lista << false << false << false << nada;
        QTest::newRow("servicio apagado") << int(FuentePosicion::Estado::Apagada) << false << true << false << apagada;
        QTest::newRow("sin permiso") << int(FuentePosicion::Estado::SinPermiso) << false << true << false << permiso;
    }
    void ubicacion()
    {
        QFETCH(int, estado);
        QFETCH(bool, hayActual);
        QFETCH(bool, hayUltima);
        QFETCH(bool, fresca);
        QFETCH(QString, resultado);
        posicion_.limites.clear();
        posicion_.lectura = {FuentePosicion::Estado(estado),
                             hayActual ? std::optional(QGeoCoordinate(40.4, -3.7)) : std::nullopt};
        posicion_.conocida = hayUltima ? std::optional(QGeoCoordinate(41.4, 2.2)) : std::nullopt;
        auto r = terminar(d_->ubicacion(fresca));
        QCOMPARE(posicion_.limites, QList<int>{15000});
        if (resultado == QLatin1String("actual") || resultado == QLatin1String("ultima")) {
            QVERIFY_BIEN(r);
            QCOMPARE(r.valor->lat, resultado == QLatin1String("actual") ? 40.4 : 41.4);
            QCOMPARE(r.valor->lng, resultado == QLatin1String("actual") ? -3.7 : 2.2);
        } else {
            QCOMPARE(r.fallo<FalloDispositivo>()->mensaje, resultado);
        }
    }

    void notaDeVoz_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("adjunto");
        QTest::newRow("1499 bytes: nada") << 1499 << false;
        QTest::newRow("1500 bytes: la nota") << 1500 << true;
    }
    void notaDeVoz()
    {
        QFETCH(int, bytes);
        QFETCH(bool, adjunto);
        grabadora_.bytes = QByteArray(bytes, 'a');
        QVERIFY_BIEN(terminar(d_->empezarNotaVoz()));
        const QString ruta = grabadora_.grabando();
        QCOMPARE(ruta, carpeta_->temporal() + QStringLiteral("/nota-de-voz-%1.m4a")
                           .arg(QDateTime(QDate(2025, 3, 14), QTime(9, 5, 3)).toMSecsSinceEpoch()));
        auto r = terminar(d_->terminarNotaVoz());
        QVERIFY_BIEN(r);
        QCOMPARE(bool(*r.valor), adjunto);
        if (adjunto) {
            QCOMPARE((*r.valor)->nombre, QStringLiteral("nota-de-voz.m4a"));
            QCOMPARE((*r.valor)->bytes.size(), bytes);
        }
        // Kept or dropped, the recording never stays on disk.
        QVERIFY(!QFile::exists(ruta));
        // No note under way: nothing.
        auto otra = terminar(d_->terminarNotaVoz());
        QVERIFY_BIEN(otra);
        QVERIFY(!*otra.valor);
    }

    void notaDeVozSinMicrofono()
    {
        grabadora_.microfono = false;
        QCOMPARE(terminar(d_->empezarNotaVoz()).fallo<FalloDispositivo>()->mensaje,
                 QStringLiteral("Sin permiso del micrófono no puedo grabar. Dalo en la configuración de Windows."));
        grabadora_.microfono = true;
        QVERIFY(grabadora_.grabando().isEmpty());
    }

    void dictadoSinReconocedorLoDice()
    {
        // This machine's own: Linux offers no speech recognition to programs.
        Reconocedor::poner(nullptr);
        bool terminado = false;
        auto r = terminar(d_->dictar([](QString) {}, [&] { terminado = true; }));
        QCOMPARE(r.fallo<FalloDispositivo>()->mensaje, kDictar);
        QVERIFY(!terminado);
    }

    void dictadoReemplazaElFinPendiente()
    {
        Reconocedor::poner(&reconocedor_);
        reconocedor_.lista = {QStringLiteral("en-US"), QStringLiteral("es-MX"), QStringLiteral("es-ES")};
        QStringList oido;
        int primero = 0, segundo = 0;
        QVERIFY_BIEN(terminar(d_->dictar([&](QString t) { oido << t; }, [&] { ++primero; })));
        QVERIFY_BIEN(terminar(d_->dictar([&](QString t) { oido << u'2' + t; }, [&] { ++segundo; })));
        QCOMPARE(reconocedor_.inicios, 1);
        QCOMPARE(reconocedor_.escuchas.size(), 2);
        QCOMPARE(reconocedor_.escuchas[0].idioma, QStringLiteral("es-ES"));
        QCOMPARE(reconocedor_.escuchas[0].maximoS, 180);
        QCOMPARE(reconocedor_.escuchas[0].silencioS, 6);
        reconocedor_.decir(QStringLiteral("hola"));
        QCOMPARE(oido, QStringList{"2hola"});
        QVERIFY_BIEN(terminar(d_->pararDictado()));
        reconocedor_.parar();
        QCOMPARE(primero, 0);
        QCOMPARE(segundo, 1);
    }

    void dictadoQueNoArrancaSeReintenta()
    {
        Reconocedor::poner(&reconocedor_);
        reconocedor_.inicios = 0;
        reconocedor_.arranca = false;
        QCOMPARE(terminar(d_->dictar({}, {})).fallo<FalloDispositivo>()->mensaje, kDictar);
        reconocedor_.arranca = true;
        QVERIFY_BIEN(terminar(d_->dictar({}, {})));
        QCOMPARE(reconocedor_.inicios, 2);
    }

    void verificacionNoFingeEnLinux()
    {
        VerificacionUsuario::poner(nullptr);
        QCOMPARE(*terminar(d_->puedeBloquear()).valor, false);
        QCOMPARE(*terminar(d_->desbloquear(QStringLiteral("Desbloquea Korvela"))).valor, false);
    }

    void compartidoDeArchivos()
    {
        QStringList rutas;
        for (int i = 1; i <= 7; ++i)
            rutas << escribir(QStringLiteral("f%1.txt").arg(i), "x");
        // The second is too big and is skipped; the seventh is past the six read.
        QFile grande(rutas[1]);
        QVERIFY(grande.open(QIODevice::ReadWrite));
        QVERIFY(grande.resize(20971521));
        grande.close();
        const Compartido c = DispositivoReal::compartidoDe(rutas);
        QStringList n;
        for (const Adjunto& a : c.adjuntos)
            n << a.nombre;
        QCOMPARE(n, (QStringList{"f1.txt", "f3.txt", "f4.txt", "f5.txt", "f6.txt"}));
        const Compartido blanco{QStringLiteral("  \n "), {}};
        QVERIFY(blanco.vacio());
        const Compartido conArchivo{{}, {Adjunto{QStringLiteral("a"), {}}}};
        QVERIFY(!conArchivo.vacio());
    }

    void loQueLlegaDeFuera()
    {
        EntradaExterna& e = EntradaExterna::instancia();
        const QString archivo = escribir(QStringLiteral("menu.pdf"), "%PDF");
        e.arranque({QStringLiteral("korvela://pagos"), archivo});
        DispositivoAparte aparte(d_);
        QSignalSpy enlacesAparte(&aparte, &Dispositivo::enlace);
        QSignalSpy recibidosAparte(&aparte, &Dispositivo::recibido);
        // View-as hears nothing, even while the own object has something to give.
        QCOMPARE(*terminar(aparte.enlaceInicial()).valor, std::nullopt);
        QVERIFY(!*terminar(aparte.recibidoInicial()).valor);
        QCOMPARE(*terminar(d_->enlaceInicial()).valor, std::optional<QString>(QStringLiteral("korvela://pagos")));
        QCOMPARE(*terminar(d_->enlaceInicial()).valor, std::nullopt);
        auto inicial = terminar(d_->recibidoInicial());
        QVERIFY(*inicial.valor);
        QCOMPARE((*inicial.valor)->adjuntos.value(0).nombre, QStringLiteral("menu.pdf"));

        QSignalSpy enlaces(d_.get(), &Dispositivo::enlace);
        QSignalSpy recibidos(d_.get(), &Dispositivo::recibido);
        e.otroArranque({QStringLiteral("korvela://peticion/4"), archivo, carpeta_->archivo(QStringLiteral("no-esta.pdf"))});
        QCOMPARE(enlaces.size(), 1);
        QCOMPARE(enlaces[0][0].toString(), QStringLiteral("korvela://peticion/4"));
        QCOMPARE(recibidos.size(), 1);
        QCOMPARE(recibidos[0][0].value<Compartido>().adjuntos.size(), 1);
        QCOMPARE(enlacesAparte.size(), 0);
        QCOMPARE(recibidosAparte.size(), 0);
    }
};

QTEST_MAIN(PruebaServiciosDispositivo)
#include "prueba_servicios_dispositivo.moc"
