// Device storage.
#include <QtTest>

#include "soporte.h"
#include "datos_prueba.h"

namespace {

// Files in a folder, temporary ones included.
QStringList archivos(const QString& carpeta)
{
    // Hidden files have to be asked for, since a temporary file may start with a dot. A folder
    // that does not exist gives an empty list.
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// A QCoro task starts running when it is called, so the save is requested at once and the rest
// waits. The device and the counter are held by pointer and must outlive the task.
QCoro::Task<void> escribir(DispositivoReal* d, int n, int* hechas)
{
    // GCC 12 rejects braced initializer lists inside coroutines ("array used as initializer").
    Json j = Json::object();
    j["n"] = n;
    co_await d->guardarJson(QStringLiteral("cola"), std::move(j));
    // Reached after the save completes, so the counter tells finished saves from requested ones.
    ++*hechas;
}

} // namespace

// Tests of the device classes against real files in a throwaway folder: DispositivoReal and
// DispositivoEscritorio on disk, and DispositivoAparte, which keeps its changes in memory on top
// of another device.
class PruebaDispositivo : public QObject {
    Q_OBJECT

    std::unique_ptr<CarpetaPrueba> c;
    // Valid between init and cleanup only; the reference must not be kept from one test to the
    // next.
    DispositivoReal& d() { return *c->dispositivo(); }

private Q_SLOTS:
    // Runs before each test and each row of a table, so no row sees files left by another.
    void init() { c = std::make_unique<CarpetaPrueba>(); }
    void cleanup() { c.reset(); }

    // ---- Names

    void claveArchivo_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("clave");
        // Letters and digits pass unchanged.
        QTest::newRow("nombre") << "preferencias" << "preferencias";
        QTest::newRow("ruta") << "/servicios/7/cambios" << "_servicios_7_cambios";
        QTest::newRow("consulta") << "/pagos?estado=pendiente" << "_pagos_estado_pendiente";
        // Each other character becomes its own underscore: two dashes give two. nombreSeguro below
        // joins such a run into one.
        QTest::newRow("sin juntar") << "/a--b" << "_a__b";
        // The ñ is a letter but not an ASCII one, so it is replaced as well.
        QTest::newRow("no ascii") << "/año" << "_a_o";
        // This row and the next end in the same key. The mapping cannot be undone, and two names
        // may share one file.
        QTest::newRow("guion") << "/a-b" << "_a_b";
        QTest::newRow("subrayado") << "/a_b" << "_a_b";
    }
    void claveArchivo()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, clave);
        QCOMPARE(Dispositivo::claveArchivo(nombre), clave);
    }

    void nombreSeguro_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("seguro");
        // Spaces, dots, dashes and underscores are kept here, unlike in claveArchivo, because this
        // name is shown to a person.
        QTest::newRow("eñe") << "Presupuesto año.pdf" << "Presupuesto a_o.pdf";
        QTest::newRow("barra") << "informe/final.pdf" << "informe_final.pdf";
        // Two slashes and two backslashes in a row become a single underscore.
        QTest::newRow("racha") << "a//\\\\b.txt" << "a_b.txt";
        QTest::newRow("solo raros") << "ñ€¿" << "_";
        QTest::newRow("se queda") << "Foto_1 - copia.jpg" << "Foto_1 - copia.jpg";
        // The result is never empty, since an empty name would point at the folder itself.
        QTest::newRow("vacío") << "" << "_";
        // On its own ".." names the parent folder, so it is replaced whole.
        QTest::newRow("punto punto") << ".." << "_";
        // Dots may stay once the slashes are gone: what remains is one file name and cannot lead
        // out of the folder.
        QTest::newRow("subir") << "../../etc/passwd" << ".._.._etc_passwd";
        // Names that Windows keeps for devices, with or without extension, in any case.
        QTest::newRow("nul.pdf") << "nul.pdf" << "_nul.pdf";
        QTest::newRow("CON") << "CON" << "_CON";
        QTest::newRow("com1.txt") << "com1.txt" << "_com1.txt";
        // The reserved part ends at the first dot, not the last: "Lpt9" is checked and not
        // "Lpt9.tar".
        QTest::newRow("Lpt9 dos puntos") << "Lpt9.tar.gz" << "_Lpt9.tar.gz";
        // A space before the dot does not hide the reserved name, so it also gets the underscore
        // in front.
        QTest::newRow("aux con espacio") << "aux .txt" << "_aux .txt";
        QTest::newRow("prn tras limpiar") << "prn\u00ba.pdf" << "prn_.pdf";
        // The whole part before the dot has to match. "nulo" merely begins like a reserved name,
        // and so does "com10" in the next row.
        QTest::newRow("nulo") << "nulo.pdf" << "nulo.pdf";
        QTest::newRow("com10") << "com10.txt" << "com10.txt";
        QTest::newRow("conector") << "con-ector.txt" << "con-ector.txt";
    }
    void nombreSeguro()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, seguro);
        QCOMPARE(Dispositivo::nombreSeguro(nombre), seguro);
    }

    void esImagen_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("si");
        // The last extension decides, in any case, so "x.tar.png" is an image.
        for (const char* n : {"a.jpg", "a.JPEG", "a.png", "b.webp", "c.Gif", "d.heic", "x.tar.png"})
            QTest::newRow(n) << QString::fromLatin1(n) << true;
        // These need both a dot and an exact final extension: "png" has no dot, and "a.jpg.txt"
        // ends in something else.
        for (const char* n : {"a.pdf", "png", "a.jpgx", "a.jpg.txt", "ajpg", ""})
            QTest::newRow(n) << QString::fromLatin1(n) << false;
    }
    void esImagen()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, si);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((Adjunto{nombre, {}}.esImagen()), si);
    }

    // ---- Named JSON files

    void guardarYLeerJson()
    {
        // The keys are out of alphabetical order on purpose, and 1.0 and ñ are values that a
        // careless writer would alter.
        Json m = objeto({{"zeta", 1}, {"alfa", "ñ"}, {"real", 1.0}, {"lista", Json::array({1, 2})}});
        QVERIFY_BIEN(terminar(d().guardarJson(QStringLiteral("preferencias"), m)));
        // Comparing bytes fixes the format: compact, in insertion order, with 1.0 still a real
        // number and ñ as UTF-8 instead of an escape.
        QCOMPARE(c->leer(QStringLiteral("app/preferencias.json")),
                 QByteArray("{\"zeta\":1,\"alfa\":\"ñ\",\"real\":1.0,\"lista\":[1,2]}"));
        auto leido = terminar(d().leerJson(QStringLiteral("preferencias")));
        QVERIFY_BIEN(leido);
        QCOMPARE(*leido.valor, m);
        // No temporary file is left beside it.
        QCOMPARE(archivos(c->app()), QStringList{QStringLiteral("preferencias.json")});
    }

    void laCarpetaSeCreaConSusPadres()
    {
        CarpetaPrueba otra;
        DispositivoEscritorio hondo(otra.ruta() + QStringLiteral("/uno/dos/tres"), otra.temporal());
        // Building the device creates nothing on disk; the missing folders appear with the first
        // save.
        QVERIFY(!QFileInfo::exists(otra.ruta() + QStringLiteral("/uno")));
        QVERIFY_BIEN(terminar(hondo.guardarJson(QStringLiteral("cola"), objeto({{"items", Json::array()}}))));
        QVERIFY(QFileInfo::exists(otra.ruta() + QStringLiteral("/uno/dos/tres/cola.json")));
    }

    void leerJsonDaUnMapaVacio_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::newRow("lista") << QByteArray("[1,2,3]");
        QTest::newRow("no json") << QByteArray("esto no es json");
        QTest::newRow("cortado") << QByteArray("{\"tema\":\"osc");
        QTest::newRow("vacío") << QByteArray("");
        QTest::newRow("texto") << QByteArray("\"hola\"");
        // The length is given because the third byte is zero; without it the array would end after
        // two bytes.
        QTest::newRow("binario") << QByteArray("\xff\xfe\x00\x01", 4);
    }
    void leerJsonDaUnMapaVacio()
    {
        QFETCH(QByteArray, contenido);
        c->escribir(QStringLiteral("app/preferencias.json"), contenido);
        // Damaged content is not an error for the caller: the read succeeds with an empty map, so
        // callers can look up keys without checking the type first.
        auto leido = terminar(d().leerJson(QStringLiteral("preferencias")));
        QVERIFY_BIEN(leido);
        QVERIFY(leido.valor->is_object());
        QVERIFY(leido.valor->empty());
        // A file that was never written reads the same as a damaged one.
        auto nada = terminar(d().leerJson(QStringLiteral("no-existe")));
        QVERIFY(nada.valor->is_object() && nada.valor->empty());
    }

    void unDiscoLlenoDejaElArchivoAnterior()
    {
        QVERIFY_BIEN(terminar(d().guardarJson(QStringLiteral("cola"), objeto({{"items", Json::array({1})}}))));
        const QByteArray antes = c->leer(QStringLiteral("app/cola.json"));
        {
            // The object acts while it is in scope. The inner block ends it, so the checks that
            // follow run under normal conditions.
            DiscoLleno lleno(64);
            Json grande = objeto({{"items", Json::array()}});
            // 200 entries are far more than the limit of 64, while the file already on disk stays
            // as small as one item.
            for (int i = 0; i < 200; ++i)
                grande["items"].push_back(objeto({{"id", i}, {"titulo", "un título bastante largo"}}));
            auto fin = terminar(d().guardarJson(QStringLiteral("cola"), grande));
            QVERIFY_BIEN(fin); // the failure is swallowed
        }
        // Byte for byte the old file: a save that fails must not have touched it, which rules out
        // writing over it in place.
        QCOMPARE(c->leer(QStringLiteral("app/cola.json")), antes);
        QCOMPARE(archivos(c->app()), QStringList{QStringLiteral("cola.json")}); // no torn or temporary file
        auto leido = terminar(d().leerJson(QStringLiteral("cola")));
        QCOMPARE(json::lista(*leido.valor, "items").size(), std::size_t(1));
    }

    void laUltimaEscrituraPedidaGana()
    {
        // Three writes asked in the same turn: one write, the last state, every caller completes.
        int hechas = 0;
        // The tasks are kept in variables and not awaited, so a second save is requested while the
        // first is still pending.
        auto a = escribir(&d(), 1, &hechas);
        auto b = escribir(&d(), 2, &hechas);
        // Reads see the requested state before it is on disk.
        auto leido = terminar(d().leerJson(QStringLiteral("cola")));
        // The read returns 2 and not 1: a later request replaces the pending state.
        QCOMPARE(json::entero(*leido.valor, "n"), std::optional<qint64>(2));
        auto ultima = terminar(escribir(&d(), 3, &hechas));
        QVERIFY_BIEN(ultima);
        // The third save has ended, but the first two callers may resume on a later turn, so the
        // count is awaited with the event loop running.
        QTRY_COMPARE(hechas, 3);
        QCOMPARE(c->leer(QStringLiteral("app/cola.json")), QByteArray("{\"n\":3}"));
    }

    void unaEscrituraPedidaSeTerminaAlDestruir()
    {
        {
            // The folder belongs to the outer block and the device to the inner one, so the file
            // can still be inspected after the device is gone.
            CarpetaPrueba otra;
            {
                DispositivoEscritorio corto(otra.app(), otra.temporal());
                // Never awaited. The task is declared after the device and so is destroyed before
                // it; the save must not depend on anybody holding the task.
                auto t = corto.guardarJson(QStringLiteral("preferencias"), Json{{"tema", "oscuro"}});
                QVERIFY(!otra.existe(QStringLiteral("app/preferencias.json"))); // not yet written
            }
            // The device's destructor finished the pending save, so settings changed just before
            // closing are not lost.
            QCOMPARE(otra.leer(QStringLiteral("app/preferencias.json")), QByteArray("{\"tema\":\"oscuro\"}"));
        }
    }

    // ---- Offline copies

    void copiasGuardarLeerYBorrar()
    {
        auto nada = terminar(d().leerCache(QStringLiteral("/inicio")));
        QVERIFY_BIEN(nada);
        // Two levels: valor says that the read ended well, and the optional inside says whether
        // there was a copy. Having none is not a failure.
        QVERIFY(!nada.valor->has_value());
        QVERIFY_BIEN(terminar(d().guardarCache(QStringLiteral("/pagos?estado=pendiente"), QStringLiteral("{\"a\":\"ñ\"}"))));
        // Path and query are cleaned separately and joined with a dash. Cleaned pieces hold no
        // dash, so it marks where the query starts, and the limit per path depends on that.
        QCOMPARE(c->leer(QStringLiteral("app/visto/_pagos-estado_pendiente.json")), QByteArray("{\"a\":\"ñ\"}"));
        auto leida = terminar(d().leerCache(QStringLiteral("/pagos?estado=pendiente")));
        QCOMPARE(**leida.valor, QStringLiteral("{\"a\":\"ñ\"}"));
        QVERIFY_BIEN(terminar(d().borrarCache()));
        // The folder goes too, not just the files in it.
        QVERIFY(!c->existe(QStringLiteral("app/visto")));
        QVERIFY(!terminar(d().leerCache(QStringLiteral("/pagos?estado=pendiente"))).valor->has_value());
    }

    void dosRutasQueSoloDifierenEnSignosCompartenCopia()
    {
        // Both paths clean to "_a_b", so the second reads what the first stored. Paths in use must
        // differ in more than their signs.
        QVERIFY_BIEN(terminar(d().guardarCache(QStringLiteral("/a-b"), QStringLiteral("uno"))));
        QCOMPARE(**terminar(d().leerCache(QStringLiteral("/a_b"))).valor, QStringLiteral("uno"));
    }

    // One path keeps a bounded number of copies for its queries; the least recently used go first,
    // and neither other paths nor the path without a query count.
    void lasConsultasDeUnaRutaTienenTope()
    {
        const int n = Dispositivo::kMaxCopiasPorRuta;
        // The copies are dated well in the past, so that anything written or read from now on
        // counts as newer.
        const QDateTime hace = QDateTime::currentDateTimeUtc().addSecs(-10000);
        QVERIFY_BIEN(terminar(d().guardarCache(QStringLiteral("/contactos"), QStringLiteral("{}"))));
        QVERIFY_BIEN(terminar(d().guardarCache(QStringLiteral("/contactos/5"), QStringLiteral("{}"))));
        for (int i = 0; i < n; ++i) {
            const QString ruta = QStringLiteral("/contactos?buscar=%1").arg(i);
            QVERIFY_BIEN(terminar(d().guardarCache(ruta, QStringLiteral("{}"))));
            QFile f(d().rutaCopia(ruta));
            // Qt sets the time of an open file only, so it is opened even though nothing is read
            // from it.
            QVERIFY(f.open(QIODevice::ReadOnly));
            // One second apart, copy 0 being the oldest. Without set times, files written within
            // the same instant would have no certain order.
            QVERIFY(f.setFileTime(hace.addSecs(i), QFileDevice::FileModificationTime));
        }
        // Reading copy 0 renews it, which leaves copy 1 as the least recently used.
        QVERIFY(terminar(d().leerCache(QStringLiteral("/contactos?buscar=0"))).valor->has_value());
        // This is copy n + 1 for the path, so one has to go: copy 1, and not copy 0, which is
        // older by writing but was just read.
        QVERIFY_BIEN(terminar(d().guardarCache(QStringLiteral("/contactos?buscar=nueva"), QStringLiteral("{}"))));
        // The dash in the pattern picks the copies with a query and leaves out "_contactos.json"
        // and "_contactos_5.json".
        const QStringList copias = QDir(c->app() + QStringLiteral("/visto")).entryList({QStringLiteral("_contactos-*")}, QDir::Files);
        QCOMPARE(copias.size(), n);
        QVERIFY(copias.contains(QStringLiteral("_contactos-buscar_0.json")));
        QVERIFY(!copias.contains(QStringLiteral("_contactos-buscar_1.json")));
        QVERIFY(copias.contains(QStringLiteral("_contactos-buscar_nueva.json")));
        QVERIFY(c->existe(QStringLiteral("app/visto/_contactos.json")));
        QVERIFY(c->existe(QStringLiteral("app/visto/_contactos_5.json")));

        // The same bound where copies stay in memory (a client's panel viewed by the team).
        DispositivoAparte aparte(c->dispositivo());
        // The loop runs n + 1 times, one more than fit. Nothing is read in between, so the first
        // one written is the one dropped.
        for (int i = 0; i <= n; ++i)
            QVERIFY_BIEN(terminar(aparte.guardarCache(QStringLiteral("/equipo/clientes?buscar=%1").arg(i), QStringLiteral("{}"))));
        QVERIFY(!terminar(aparte.leerCache(QStringLiteral("/equipo/clientes?buscar=0"))).valor->has_value());
        QVERIFY(terminar(aparte.leerCache(QStringLiteral("/equipo/clientes?buscar=1"))).valor->has_value());
        QVERIFY(terminar(aparte.leerCache(QStringLiteral("/equipo/clientes?buscar=%1").arg(n))).valor->has_value());
    }

    void borrarSinCopiasNoDejaCarpeta()
    {
        // Deleting when there is nothing to delete succeeds and does not create the folder on the
        // way.
        QVERIFY_BIEN(terminar(d().borrarCache()));
        QVERIFY(!c->existe(QStringLiteral("app/visto")));
    }

    void borrarDescartaLasCopiasPendientes()
    {
        // The task is held but left pending, so the deletion comes while this write is still
        // waiting. If it ran afterwards, the data just erased would be back on disk.
        auto t = d().guardarCache(QStringLiteral("/inicio"), QStringLiteral("{}")); // not awaited
        QVERIFY_BIEN(terminar(d().borrarCache()));
        QVERIFY(darVueltas(2)); // the dropped write had its turn
        QVERIFY(!c->existe(QStringLiteral("app/visto/_inicio.json")));
        QVERIFY(!terminar(d().leerCache(QStringLiteral("/inicio"))).valor->has_value());
    }

    void laCarpetaDeCopiasTieneUnTope()
    {
        // The oldest copies go first; one that was read counts as just used.
        const QDateTime hace = QDateTime::currentDateTimeUtc().addSecs(-10000);
        const int n = DispositivoReal::kMaxCopias;
        // The paths are all different and have no query, so the limit per path plays no part and
        // just the total is tested.
        for (int i = 0; i < n; ++i) {
            const QString ruta = QStringLiteral("/servicios/%1").arg(i);
            QVERIFY_BIEN(terminar(d().guardarCache(ruta, QStringLiteral("{}"))));
            QFile f(d().rutaCopia(ruta));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.setFileTime(hace.addSecs(i), QFileDevice::FileModificationTime));
        }
        // Copy 0 is the oldest by date; this read saves it, and the removals below start at copy
        // 1.
        QVERIFY(terminar(d().leerCache(QStringLiteral("/servicios/0"))).valor->has_value());
        // Five more than the limit push out five: copies 1 to 5.
        for (int i = n; i < n + 5; ++i)
            QVERIFY_BIEN(terminar(d().guardarCache(QStringLiteral("/servicios/%1").arg(i), QStringLiteral("{}"))));
        QCOMPARE(QDir(c->app() + QStringLiteral("/visto")).entryList(QDir::Files).size(), n);
        // The copy that was read, the oldest of those not removed, and the newest one.
        for (int i : {0, 6, n + 4})
            QVERIFY2(c->existe(QStringLiteral("app/visto/_servicios_%1.json").arg(i)), qPrintable(QString::number(i)));
        for (int i = 1; i <= 5; ++i)
            QVERIFY2(!c->existe(QStringLiteral("app/visto/_servicios_%1.json").arg(i)), qPrintable(QString::number(i)));

        // And so do bytes: two large answers do not fit beside each other.
        const QString grande(DispositivoReal::kMaxBytesCopias * 6 / 10, QLatin1Char('x'));
        QVERIFY_BIEN(terminar(d().guardarCache(QStringLiteral("/inicio"), grande)));
        QVERIFY(c->existe(QStringLiteral("app/visto/_inicio.json")));
        QVERIFY_BIEN(terminar(d().guardarCache(QStringLiteral("/resumen"), grande)));
        QVERIFY(c->existe(QStringLiteral("app/visto/_resumen.json")));
        // The older of the two gives way; the answer just stored is the one that stays.
        QVERIFY(!c->existe(QStringLiteral("app/visto/_inicio.json")));
    }

    // ---- Temporary files

    void temporalEscribeEnKorvela()
    {
        auto fin = terminar(d().temporal(QStringLiteral("informe/final año.pdf"), "%PDF-1"));
        QVERIFY_BIEN(fin);
        // The name passes through nombreSeguro, so the slash does not create a folder. The caller
        // gets the full path, since the name on disk can differ from the one asked for.
        QCOMPARE(*fin.valor, c->temporal() + QStringLiteral("/korvela/informe_final a_o.pdf"));
        QCOMPARE(c->leer(QStringLiteral("tmp/korvela/informe_final a_o.pdf")), QByteArray("%PDF-1"));
        // The same name again replaces it.
        QVERIFY_BIEN(terminar(d().temporal(QStringLiteral("informe/final año.pdf"), "otro")));
        QCOMPARE(c->leer(QStringLiteral("tmp/korvela/informe_final a_o.pdf")), QByteArray("otro"));
    }

    // The folder of temporary files is this user's alone, checked at every use.
    void laCarpetaTemporalEsPrivada_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<bool>("escribe");
        QTest::newRow("no existe") << "" << true;
        QTest::newRow("abierta a todos") << "abierta" << true;
        QTest::newRow("es un archivo") << "archivo" << false;
        // Files written through a link would land in a folder of somebody else's choosing, so even
        // a link to a good folder is refused.
        QTest::newRow("es un enlace") << "enlace" << false;
        // Kept apart because a plain existence test follows the link and answers that nothing is
        // there.
        QTest::newRow("enlace roto") << "roto" << false;
    }
    void laCarpetaTemporalEsPrivada()
    {
        QFETCH(QString, antes);
        QFETCH(bool, escribe);
        const QString korvela = c->temporal() + QStringLiteral("/korvela");
        const QString otra = c->archivo(QStringLiteral("de-otro"));
        QDir().mkpath(c->temporal());
        QDir().mkpath(otra);
        if (antes == QLatin1String("abierta")) {
            QDir().mkpath(korvela);
            // 0x7777 grants read, write and execute to everybody. A folder in this state is used,
            // but only after being closed to the others.
            QVERIFY(QFile::setPermissions(korvela, QFileDevice::Permissions(0x7777)));
        } else if (antes == QLatin1String("archivo")) {
            c->escribir(QStringLiteral("tmp/korvela"), "no soy una carpeta");
        } else if (antes == QLatin1String("enlace")) {
            QVERIFY(QFile::link(otra, korvela));
        } else if (antes == QLatin1String("roto")) {
            QVERIFY(QFile::link(otra + QStringLiteral("/no-existe"), korvela));
        }
        // Twice: the check holds at every use, not only the first.
        for (int vez = 0; vez < 2; ++vez) {
            auto fin = terminar(d().temporal(QStringLiteral("a.txt"), "x"));
            QVERIFY(fin.terminado);
            if (!escribe) {
                // The failure reaches the caller as a FalloDispositivo whose message names the
                // file asked for and says nothing of the folder.
                const auto fallo = fin.fallo<FalloDispositivo>();
                QVERIFY2(fallo, qPrintable(fin.descripcion()));
                QCOMPARE(fallo->mensaje, QStringLiteral("No se pudo guardar «a.txt» en este ordenador."));
                // In the row with a link this proves that nothing was written on its far side
                // before the failure.
                QVERIFY(QDir(otra).isEmpty());
                continue;
            }
            QVERIFY_BIEN(fin);
            const QFileInfo info(korvela);
            QVERIFY(info.isDir() && !info.isSymLink());
            // The User flags describe the rights of whoever runs the test and repeat the owner's,
            // so they are masked out. What is left must be the owner's three rights, with none for
            // group or others.
            QCOMPARE(info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            // Opened up again meanwhile: closed again at the next use.
            QFile::setPermissions(korvela, QFileDevice::Permissions(0x7777));
        }
    }

    void laCarpetaTemporalPorDefectoEsLaCacheDelUsuario()
    {
        DispositivoEscritorio porDefecto;
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QCOMPARE(porDefecto.carpetaTemporal(), cache);
        // The system's temporary folder is shared by all users, so the default must lie outside
        // it.
        QVERIFY(!porDefecto.carpetaTemporal().startsWith(QDir::tempPath()));
    }

    void laCarpetaPorDefectoNoEsElHogarReal()
    {
        // Built without folders, as no other test here does but the one above; it is asked for its
        // path only and writes nothing.
        DispositivoEscritorio porDefecto;
        const QString carpeta = porDefecto.carpeta();
        QVERIFY2(carpeta.startsWith(QDir::homePath()), qPrintable(carpeta));
        // The tests must run with a home folder of their own; if that setup were lost, a default
        // device could write into the real one.
        QVERIFY2(QDir::homePath().contains(QStringLiteral("korvela-prueba")), qPrintable(QDir::homePath()));
    }

    // ---- View-as

    void aparteGuardaEnMemoria()
    {
        c->escribir(QStringLiteral("app/preferencias.json"), "{\"tema\":\"oscuro\"}");
        DispositivoAparte aparte(c->dispositivo());
        auto cola = terminar(aparte.leerJson(QStringLiteral("cola")));
        QVERIFY(cola.valor->is_object() && cola.valor->empty());
        // What has not been changed in this device is read from the one underneath, so the theme
        // on disk shows through.
        auto prefs = terminar(aparte.leerJson(QStringLiteral("preferencias")));
        QCOMPARE(json::texto(*prefs.valor, "tema"), QStringLiteral("oscuro"));

        QVERIFY_BIEN(terminar(aparte.guardarJson(QStringLiteral("preferencias"), Json{{"tema", "claro"}})));
        // Read twice on purpose, here and in the next line: the first read must leave the value in
        // memory and not move it out.
        QCOMPARE(json::texto(*terminar(aparte.leerJson(QStringLiteral("preferencias"))).valor, "tema"), QStringLiteral("claro"));
        QCOMPARE(json::texto(*terminar(aparte.leerJson(QStringLiteral("preferencias"))).valor, "tema"), QStringLiteral("claro"));
        // The change stayed in memory; the owner's file still says "oscuro".
        QCOMPARE(c->leer(QStringLiteral("app/preferencias.json")), QByteArray("{\"tema\":\"oscuro\"}"));

        QVERIFY_BIEN(terminar(aparte.guardarCache(QStringLiteral("/a-b"), QStringLiteral("uno"))));
        QVERIFY(!terminar(aparte.leerCache(QStringLiteral("/a_b"))).valor->has_value()); // the raw path is the key
        QCOMPARE(**terminar(aparte.leerCache(QStringLiteral("/a-b"))).valor, QStringLiteral("uno"));
        QCOMPARE(**terminar(aparte.leerCache(QStringLiteral("/a-b"))).valor, QStringLiteral("uno"));
        QVERIFY(!c->existe(QStringLiteral("app/visto")));
        QVERIFY_BIEN(terminar(aparte.borrarCache()));
        QVERIFY(!terminar(aparte.leerCache(QStringLiteral("/a-b"))).valor->has_value());

        // Temporary files are the exception: they are written to disk through the underlying
        // device.
        auto tmp = terminar(aparte.temporal(QStringLiteral("x.txt"), "x"));
        QVERIFY_BIEN(tmp);
        QCOMPARE(c->leer(QStringLiteral("tmp/korvela/x.txt")), QByteArray("x"));
    }

    void unaApiAparteNoTocaElDisco()
    {
        ServidorPrueba srv;
        srv.responderApi("GET", "/inicio", Guion::json(Json{{"a", 1}}));
        OpcionesApi o;
        o.cliente = new QNetworkAccessManager;
        o.almacen = std::make_unique<AlmacenPase>(QStringLiteral("pase"));
        o.base = srv.base();
        // The view shares the real device underneath, so any write that slipped through would show
        // up in the folder checked below.
        o.dispositivo = std::make_shared<DispositivoAparte>(c->dispositivo());
        // The options are moved because they own the pass store through a unique_ptr and cannot be
        // copied.
        Api vista(std::move(o));
        QVERIFY_BIEN(terminar(vista.get(QStringLiteral("/inicio"))));
        QCOMPARE(srv.ultima().cabecera("Authorization"), QByteArray("Bearer pase"));
        // Asking for the installation id must not leave its file behind either.
        QVERIFY_BIEN(terminar(vista.instalacion()));
        QVERIFY(darVueltas(2)); // writes run on a later turn
        QVERIFY(!c->existe(QStringLiteral("app/visto")));
        QVERIFY(!c->existe(QStringLiteral("app/instalacion.json")));
        // From here on the server cuts the connection, so the next request can be answered from
        // the copy in memory alone.
        srv.responderApi("GET", "/inicio", Guion::cortado());
        auto copia = terminar(vista.get(QStringLiteral("/inicio")));
        QVERIFY_BIEN(copia);
        // The mark "_guardado" tells a stored copy from a fresh answer, so it proves that the data
        // did not come from the server.
        QVERIFY(json::verdad(*copia.valor, "_guardado"));
    }
};

// No window is needed, but an application object is: pending writes and network answers arrive
// through its event loop.
QTEST_GUILESS_MAIN(PruebaDispositivo)
#include "prueba_dispositivo.moc"
