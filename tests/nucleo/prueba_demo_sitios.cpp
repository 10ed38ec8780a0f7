// The clients' websites and the services of an account are each one set of records: the pages that list
// sites (the domains, the watchdog, the console's expiring certificates, the websites' health, a business's
// webs) are read from the services' records with their states against today, and the console's page of an
// account and the client's card list the same services under the same ids.
#include <QtTest>

#include "conjuntos_demo.h"
#include "demo/cuentas.h"
#include "demo/demo.h"
#include "demo/sitios.h"
#include "reloj.h"
#include "soporte.h"

// Names at file scope share a unity batch with the other tests of the area.
namespace pruebasitios {

// A fixed day keeps the expected counts constant whenever the tests run. The registration ends on
// 2026-11-27, 3 days on, and the certificate on 2027-01-03, which is 6 days left of November, 31
// of December and 3 of January: 40.
const QDate kHoy(2026, 11, 24);

// Two services with a web: a bar's on the agency's server, with its registration and certificate, and a
// clinic's elsewhere. The bar's domain runs out in 3 days, and its renewal was asked for; its certificate
// runs out in 40.
QByteArray servicios(const char* masBar = "")
{
    // The text is a run of members without the outer braces, so that conjunto can add pages after
    // it. masBar lands unescaped inside the bar's "problemas" array, so it has to be valid JSON
    // elements with their own quotes, or empty for no problems. The clinic has no "dominio_info":
    // no registration, certificate or hosting here, which is why the cases below treat it as
    // foreign to the domains and the watchdog.
    return QByteArray(R"("/servicios/131": {"servicio": {"id": 131, "nombre": "Web del bar", "cliente": "Bar", "cliente_id": 18,
                          "web": {"dominio": "bar.es"},
                          "dominio_info": {"dominio": "bar.es", "alojada_aqui": true, "certificado": {"caduca": "2027-01-03"},
                                           "registro": {"caduca": "2026-11-27", "pedida_at": "2026-11-23T10:00:00+01:00"}, "vigilancia": {"id": 41, "problemas": [)")
           + masBar + R"(]}}}},
       "/servicios/7": {"servicio": {"id": 7, "nombre": "Web de la clínica", "cliente": "Clínica", "cliente_id": 15,
                        "web": {"dominio": "clinica.es", "url": "https://clinica.es"}}})";
}

Json conjunto(const QByteArray& paginas, const char* masBar = "")
{
    // The comma goes in only when there are pages, since a trailing one before the closing brace
    // would not be valid JSON.
    return json::leer("{" + servicios(masBar) + (paginas.isEmpty() ? QByteArray() : "," + paginas) + "}");
}

} // namespace pruebasitios

using namespace pruebasitios;

// The cases with written records build their own small set and depend on nothing else; only the
// two that check the shipped sets go through the servers held here. Qt Test pairs each slot with
// the one of the same name ending in _data and runs it once per row.
class PruebaDemoSitios : public QObject {
    Q_OBJECT

    std::optional<ServidorDemo> cliente_;
    // Both servers stay empty until a test asks for the shipped sets, and are then shared by the
    // tests that follow.
    std::optional<ServidorDemo> jefe_;

    // Loads on first use: once both servers are there the call is skipped, and an empty result
    // from the loader counts as success. If a load leaves either one empty, the next test that
    // asks tries again.
    bool cargados() { return (cliente_ && jefe_) || pruebas::cargarConjuntos(cliente_, jefe_).isEmpty(); }

private Q_SLOTS:
    // Every kind of page against the records: what it lists that no record holds, what it leaves out, and
    // what it says beside a site that its record does not.
    void contraLosRegistros_data()
    {
        // The column names and types have to match the QFETCH lines of the test, which looks them
        // up by name when it runs.
        QTest::addColumn<QByteArray>("paginas");
        QTest::addColumn<QStringList>("fallos");
        // The clinic's row gives no client and still passes: a page is held only to what it says.
        QTest::newRow("la salud de las webs, entera")
            << QByteArray(R"("/equipo/webs": {"clientes": [{"dominio": "bar.es", "cliente": "Bar", "servicio_id": 131},
                                                          {"dominio": "clinica.es", "servicio_id": 7}]})")
            << QStringList{};
        // Positions in the messages count from zero, so «fisio.com» is clientes.1. A missing web
        // has no row to point to and is reported on the page itself.
        QTest::newRow("una web de nadie y otra que falta")
            << QByteArray(R"("/equipo/webs": {"clientes": [{"dominio": "bar.es"}, {"dominio": "fisio.com"}]})")
            << QStringList{QStringLiteral("/equipo/webs clientes.1.dominio: lista «fisio.com», que no es la web de ningún servicio"),
                           QStringLiteral("/equipo/webs: falta «clinica.es»")};
        // One row can fail more than once: the client and the service id are each compared with
        // the record of bar.es, and each gives its own message.
        QTest::newRow("otro cliente y otro servicio")
            << QByteArray(R"("/equipo/webs": {"clientes": [{"dominio": "bar.es", "cliente": "Gimnasio", "servicio_id": 9},
                                                          {"dominio": "clinica.es"}]})")
            << QStringList{QStringLiteral("/equipo/webs clientes.0.dominio: «bar.es» dice cliente Gimnasio y su servicio, Bar"),
                           QStringLiteral("/equipo/webs clientes.0.dominio: «bar.es» dice servicio 9 y su servicio, 131")};
        // Only the bar's service has a registration, so this list is complete without the clinic.
        // From the 24th to the 27th are 3 days, which makes the state "pronto".
        QTest::newRow("los dominios, con su día y su estado")
            << QByteArray(R"("/equipo/dominios": {"dominios": [{"dominio": "bar.es", "caduca": "2026-11-27", "estado": "pronto", "dias": 3}]})")
            << QStringList{};
        // The clinic is a known web but has no registration, so its mere presence is the failure.
        // The bar's row is rightly there, and its day, its count and its state are checked one by
        // one, giving three messages more.
        QTest::newRow("un dominio sin registro, otro día, otros días y otro estado")
            << QByteArray(R"("/equipo/dominios": {"dominios": [{"dominio": "clinica.es"},
                                                              {"dominio": "bar.es", "caduca": "2026-11-20", "estado": "bien", "dias": 365}]})")
            << QStringList{QStringLiteral("/equipo/dominios dominios.0: lista «clinica.es», que no es de las webs con su dominio registrado"),
                           QStringLiteral("/equipo/dominios dominios.1: «bar.es» dice que caduca el día 2026-11-20 y su servicio, 2026-11-27"),
                           QStringLiteral("/equipo/dominios dominios.1: «bar.es» dice que le quedan días 365 y su servicio, 3"),
                           QStringLiteral("/equipo/dominios dominios.1: «bar.es» dice que está bien y su servicio, pronto")};
        // Only webs with "alojada_aqui" belong here. The clinic's row is reported once for being
        // listed, with nothing said about its 6 days.
        QTest::newRow("el vigilante, sin la del servidor y con una de fuera")
            << QByteArray(R"("/equipo/vigilante": {"webs": [{"dominio": "clinica.es", "dias": 6}]})")
            << QStringList{QStringLiteral("/equipo/vigilante webs.0: lista «clinica.es», que no es de las webs alojadas en el servidor"),
                           QStringLiteral("/equipo/vigilante: falta «bar.es»")};
        // The days here are the certificate's 40, not the 3 left to the domain, although the same
        // service holds both dates.
        QTest::newRow("el vigilante cuenta los días del certificado")
            << QByteArray(R"("/equipo/vigilante": {"webs": [{"dominio": "bar.es", "dias": 6}]})")
            << QStringList{QStringLiteral("/equipo/vigilante webs.0: «bar.es» dice que al certificado le quedan días 6 y su servicio, 40")};
        // "que" tells the two dates of one web apart. The domain at 3 days belongs in the list and
        // the certificate at 40 does not, so one row is complete.
        QTest::newRow("lo que caduca pronto")
            << QByteArray(R"("/equipo/control": {"servidor": {"certificados": {"pronto": [{"dominio": "bar.es", "que": "dominio", "dias": 3}]}}})")
            << QStringList{};
        // Rows are matched by web and by "que": the certificate's row does not stand in for the
        // domain's, which is reported as missing. As the certificate should not be listed at all,
        // its 6 days get no message of their own.
        QTest::newRow("un certificado que no caduca pronto, otros días y un dominio que falta")
            << QByteArray(R"("/equipo/control": {"servidor": {"certificados": {"pronto": [{"dominio": "bar.es", "que": "certificado", "dias": 6}]}}})")
            << QStringList{QStringLiteral("/equipo/control servidor.certificados.pronto.0: lista el certificado de «bar.es», que según su servicio no caduca pronto"),
                           QStringLiteral("/equipo/control: falta el dominio de «bar.es», que caduca en 3 días")};
        // An absent list is not an empty one: the bar's domain runs out in 3 days, yet it is not
        // reported as missing.
        QTest::newRow("sin la lista no se lista nada") << QByteArray(R"("/equipo/control": {"servidor": {}})") << QStringList{};
        // The account in the address is matched with the "cliente_id" of the services. Account 18
        // shows a web of account 15, so it fails twice, for the foreign web and for its own
        // missing one. «flor.es» belongs to no service and gets the other message.
        QTest::newRow("las webs de una cuenta")
            << QByteArray(R"("/negocio?cuenta=15": {"webs": [{"dominio": "clinica.es", "servicio_id": 7}]},
                             "/negocio?cuenta=18": {"webs": [{"dominio": "clinica.es"}]},
                             "/negocio?cuenta=21": {"webs": [{"dominio": "flor.es"}]})")
            << QStringList{QStringLiteral("/negocio?cuenta=18 webs.0: lista «clinica.es», que no es de las webs de la cuenta 18"),
                           QStringLiteral("/negocio?cuenta=18: falta «bar.es»"),
                           QStringLiteral("/negocio?cuenta=21 webs.0: lista «flor.es», que no es la web de ningún servicio")};
        QTest::newRow("la ficha nombra una web, con su dirección")
            << QByteArray(R"("/negocio/ficha?cuenta=18": {"ficha": {"datos": {"web": "https:\/\/www.bar.es/"}}},
                             "/negocio/ficha?cuenta=15": {"ficha": {"datos": {"web": "https:\/\/bar.es"}}},
                             "/negocio/ficha?cuenta=24": {"ficha": {"datos": {"web": null}}})")
            << QStringList{QStringLiteral("/negocio/ficha?cuenta=15 ficha.datos.web: lista «bar.es», que no es de las webs de la cuenta 15")};
    }
    void contraLosRegistros()
    {
        QFETCH(QByteArray, paginas);
        QFETCH(QStringList, fallos);
        const QStringList d = demo::sitiosQueNoCuadran(conjunto(paginas), kHoy);
        // The whole list found is printed on failure, since a single wrong message says little
        // about which rule gave it.
        QVERIFY2(pruebas::empiezanComo(d, fallos), qPrintable(d.join(u'\n')));
    }

    // What the records say, put in place against today: the service's words, the domains in the order they
    // run out, what runs out soon and the watchdog's rows.
    void derivadas()
    {
        // The quoted "{sitios:...}" values are placeholders that ponerSitios replaces with lists
        // built from the records. The bar gets one recorded problem, for the watchdog's row.
        Json datos = conjunto(R"("/equipo/dominios": {"dominios": "{sitios:dominios}"},
                                 "/equipo/control": {"servidor": {"certificados": {"pronto": "{sitios:caducan}"}}},
                                 "/equipo/vigilante": {"webs": "{sitios:vigiladas}"})",
                              R"("Se puede descargar .env")");
        // Changes the set in place, so it has to run before anything below is read.
        demo::ponerSitios(datos, kHoy);
        const Json& info = json::mapa(json::mapa(datos["/servicios/131"], "servicio"), "dominio_info");
        // The service's page has its own words for the same date: 3 days are "aviso" here and
        // "pronto" in the list of domains.
        QCOMPARE(json::texto(json::mapa(info, "registro"), "texto"), QStringLiteral("Caduca en 3 días"));
        QCOMPARE(json::texto(json::mapa(info, "registro"), "estado"), QStringLiteral("aviso"));
        QCOMPARE(json::texto(json::mapa(info, "certificado"), "texto"), QStringLiteral("Válido"));
        QCOMPARE(json::texto(json::mapa(info, "certificado"), "estado"), QStringLiteral("ok"));
        // The whole list is compared, so a row for the clinic or a stray field would fail too. The
        // renewal's request is carried over from the registration.
        QCOMPARE(datos["/equipo/dominios"]["dominios"],
                 json::leer(R"([{"dominio": "bar.es", "cliente": "Bar", "caduca": "2026-11-27", "estado": "pronto", "dias": 3,
                                   "pedida_at": "2026-11-23T10:00:00+01:00"}])"));
        QCOMPARE(datos["/equipo/control"]["servidor"]["certificados"]["pronto"], json::leer(R"([{"dominio": "bar.es", "que": "dominio", "dias": 3}])"));
        const Json& web = datos["/equipo/vigilante"]["webs"][0];
        QCOMPARE(json::texto(web, "dominio"), QStringLiteral("bar.es"));
        // The row takes the id of the record's "vigilancia", 41, and not the service's 131.
        QCOMPARE(json::entero(web, "id"), std::optional<qint64>(41));
        QCOMPARE(json::entero(web, "dias"), std::optional<qint64>(40));
        // The problem recorded for the bar keeps its row from being ok, even with 40 days left on
        // the certificate.
        QVERIFY(!json::verdad(web, "ok"));
        // What is put in place has to pass the check that the written pages go through, on the
        // same day.
        QVERIFY(demo::sitiosQueNoCuadran(datos, kHoy).isEmpty());

        // Ten days on, the domain has run out and the certificate runs out soon: each page says so.
        Json tarde = conjunto(R"("/equipo/dominios": {"dominios": "{sitios:dominios}"},
                                 "/equipo/control": {"servidor": {"certificados": {"pronto": "{sitios:caducan}"}}},
                                 "/equipo/vigilante": {"webs": "{sitios:vigiladas}"})");
        // On 2026-12-04 the domain is 7 days past its date and the certificate has 30 left. No
        // problem is recorded this time, so whatever the watchdog lists comes from the dates.
        demo::ponerSitios(tarde, kHoy.addDays(10));
        const Json& tardia = json::mapa(json::mapa(tarde["/servicios/131"], "servicio"), "dominio_info");
        QCOMPARE(json::texto(json::mapa(tardia, "registro"), "texto"), QStringLiteral("Caducado"));
        QCOMPARE(json::texto(json::mapa(tardia, "certificado"), "texto"), QStringLiteral("Caduca en 30 días"));
        QCOMPARE(json::texto(tarde["/equipo/dominios"]["dominios"][0], "estado"), QStringLiteral("caducado"));
        // An expired domain stays in the list with negative days, ahead of the certificate. The
        // certificate enters at 30 days, having been left out at 40.
        QCOMPARE(tarde["/equipo/control"]["servidor"]["certificados"]["pronto"],
                 json::leer(R"([{"dominio": "bar.es", "que": "dominio", "dias": -7}, {"dominio": "bar.es", "que": "certificado", "dias": 30}])"));
        // The expiring certificate becomes a problem in the watchdog's row; the expired domain
        // adds none there.
        QCOMPARE(tarde["/equipo/vigilante"]["webs"][0]["problemas"], json::leer(R"(["El certificado caduca en 30 días"])"));
        // The check needs the same shifted day: against kHoy the counts would be 3 and 40 instead
        // of -7 and 30.
        QVERIFY(demo::sitiosQueNoCuadran(tarde, kHoy.addDays(10)).isEmpty());
    }

    // Both shipped sets: every page that lists sites holds to the records, and the expired gym's domain is
    // among what runs out.
    void conjuntos()
    {
        // QVERIFY leaves the test when it fails, so the servers are dereferenced below only once
        // loaded.
        QVERIFY(cargados());
        // The shipped sets are held to the day of the program's clock, not to kHoy, and the day is
        // read once so that both sets are measured against the same one.
        const QDate hoy = reloj().date();
        for (const ServidorDemo* s : {&*cliente_, &*jefe_}) {
            const QStringList d = demo::sitiosQueNoCuadran(s->datos(), hoy);
            QVERIFY2(d.isEmpty(), qPrintable(pruebas::avisarCadaUna(d)));
        }
        const Json& d = jefe_->datos();
        // A floor on the number of sites, because a set with none would pass the check above with
        // nothing to compare.
        QVERIFY(demo::sitiosDe(d).size() >= 6);
        bool caducado = false;
        // A row without days counts as 0 and so not as expired: the gym's domain has to be there
        // with a negative count.
        for (const Json& e : json::lista(json::mapa(json::mapa(json::mapa(d, "/equipo/control"), "servidor"), "certificados"), "pronto"))
            caducado = caducado || (json::texto(e, "dominio") == QLatin1String("gimnasioforma.es") && json::entero(e, "dias").value_or(0) < 0);
        QVERIFY(caducado);
    }

    // The console's page of an account and the client's card list one set of services, each under one id
    // that opens both its pages.
    void serviciosDeCuentas_data()
    {
        QTest::addColumn<QByteArray>("respuestas");
        QTest::addColumn<QStringList>("fallos");
        // Both pages of service 131, shared by the rows below. Like the records above, they lack
        // the outer braces, which each row adds.
        const QByteArray paginas = R"("/admin/servicios/131": {"servicio": {"nombre": "Web", "cuenta": {"id": 18}, "precio": 45, "periodicidad": "mensual"}},
                                      "/servicios/131": {"servicio": {"nombre": "Web", "cliente_id": 18}})";
        // Prices are compared as numbers: 45 in the console and 45.0 in the card agree.
        QTest::newRow("una lista")
            << QByteArray("{" + paginas + R"(,
                   "/admin/cuentas/18": {"cuenta": {"servicios": [{"id": 131, "nombre": "Web", "precio": 45, "periodicidad": "mensual"}]}},
                   "/equipo/clientes/18": {"cliente": {"servicios": [{"id": 131, "nombre": "Web", "precio": 45.0, "periodicidad": "mensual"}]}}})")
            << QStringList{};
        // Services with different ids are paired by name, so «Web» is reported as 303 against 131,
        // while «Alta» has no partner in the card. Each listed id is then looked up: 131 has its
        // pages and fails only on its price, 40 against 45, and 303 and 304 lack both pages, which
        // makes two messages each.
        QTest::newRow("otro id, uno de más y otro precio")
            << QByteArray("{" + paginas + R"(,
                   "/admin/cuentas/18": {"cuenta": {"servicios": [{"id": 303, "nombre": "Web"}, {"id": 304, "nombre": "Alta"}]}},
                   "/equipo/clientes/18": {"cliente": {"servicios": [{"id": 131, "nombre": "Web", "precio": 40, "periodicidad": "mensual"}]}}})")
            << QStringList{QStringLiteral("cuenta 18: «Web» es el servicio 303 en la consola y el 131 en la ficha"),
                           QStringLiteral("cuenta 18: la consola lista «Alta» (304), que la ficha no tiene"),
                           QStringLiteral("cuenta 18: «Web» (131) tiene precio 40 en la lista y 45 en su página de la consola"),
                           QStringLiteral("cuenta 18: «Web» (303) no tiene página en la consola"),
                           QStringLiteral("cuenta 18: «Web» (303) no tiene página de servicio"),
                           QStringLiteral("cuenta 18: «Alta» (304) no tiene página en la consola"),
                           QStringLiteral("cuenta 18: «Alta» (304) no tiene página de servicio")};
        // With the same id on both sides the pair holds and the names are compared. The pages of
        // 131 exist but belong to account 18, through "cuenta" in the console and "cliente_id" in
        // the service's page, so each of the two is reported.
        QTest::newRow("otra cuenta y otro nombre")
            << QByteArray("{" + paginas + R"(,
                   "/admin/cuentas/24": {"cuenta": {"servicios": [{"id": 131, "nombre": "Web", "precio": 45, "periodicidad": "mensual"}]}},
                   "/equipo/clientes/24": {"cliente": {"servicios": [{"id": 131, "nombre": "Web nueva", "precio": 45, "periodicidad": "mensual"}]}}})")
            << QStringList{QStringLiteral("cuenta 24: «Web» (131) tiene nombre Web en la consola y Web nueva en la ficha"),
                           QStringLiteral("cuenta 24: «Web» (131) abre en la consola «Web» de la cuenta 18"),
                           QStringLiteral("cuenta 24: «Web» (131) abre la página de «Web» de la cuenta 18")};
        // A missing card is no failure here, as the account lists no services that the card should
        // have.
        QTest::newRow("una cuenta cerrada sin ficha ni servicios")
            << QByteArray(R"({"/admin/cuentas/33": {"cuenta": {"cerrada": true, "servicios": []}}})") << QStringList{};
        // The other way round it does fail, with one message for the account and none about the
        // missing pages of service 1.
        QTest::newRow("una ficha sin su cuenta en la consola")
            << QByteArray(R"({"/equipo/clientes/40": {"cliente": {"servicios": [{"id": 1, "nombre": "Web"}]}}})")
            << QStringList{QStringLiteral("cuenta 40: la ficha lista servicios y no hay página en la consola")};
    }
    void serviciosDeCuentas()
    {
        QFETCH(QByteArray, respuestas);
        QFETCH(QStringList, fallos);
        // No day is passed: this check compares pages with each other and not with the calendar.
        const QStringList d = demo::serviciosDeCuentas(json::leer(respuestas));
        QVERIFY2(pruebas::empiezanComo(d, fallos), qPrintable(d.join(u'\n')));
    }
    void serviciosDeCuentasEnElConjunto()
    {
        QVERIFY(cargados());
        // Only the set of jefe_ is checked here, while the sites are checked in both.
        const QStringList d = demo::serviciosDeCuentas(jefe_->datos());
        QVERIFY2(d.isEmpty(), qPrintable(pruebas::avisarCadaUna(d)));
    }
};

// Makes the program's main. The class is declared in this source and not in a header, so the moc
// output with its meta-object code has to be included after it.
QTEST_MAIN(PruebaDemoSitios)
#include "prueba_demo_sitios.moc"
