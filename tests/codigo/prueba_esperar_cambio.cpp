#include <QtTest>

#include "api.h"
#include "pantalla_codigo.h"

using pruebas_codigo::cambioPrueba;
using pruebas_codigo::conCambio;
using pruebas_codigo::rutaCambio;

namespace {

// What a scripted wait must end with: the applied record, or a failure with its message and status.
struct FinEspera {
    std::optional<Json> aplicado;
    QString mensaje;
    int codigo = 0;
};

Json aplicadoConHash()
{
    Json c = cambioPrueba(17, "aplicado");
    c["hash"] = "h2";
    return c;
}

} // namespace

Q_DECLARE_METATYPE(FinEspera)

// The wait for a change against a scripted server, with a clock that runs the limits in milliseconds.
class PruebaEsperarCambio : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    std::unique_ptr<pruebas_codigo::RelojRapido> reloj;

    QList<Recibida> lecturas() const { return e->servidor.recibidasDe("GET", rutaCambio(17)); }

private Q_SLOTS:
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        reloj = std::make_unique<pruebas_codigo::RelojRapido>();
    }
    void cleanup()
    {
        reloj.reset();
        e.reset();
    }

    void secuencias_data()
    {
        QTest::addColumn<Json>("inicial");
        QTest::addColumn<QList<Guion>>("lecturas");
        QTest::addColumn<FinEspera>("fin");
        QTest::addColumn<int>("leidas");

        const Guion pendiente = Guion::json(conCambio(cambioPrueba(17, "pendiente")));
        Json conError = cambioPrueba(17, "error");
        conError["error"] = "El disco del servidor está lleno.";
        Json errorVacio = cambioPrueba(17, "error");
        errorVacio["error"] = nullptr;

        QTest::newRow("ya aplicado: nada se lee")
            << cambioPrueba(17, "aplicado") << QList<Guion>{} << FinEspera{cambioPrueba(17, "aplicado"), {}, 0} << 0;
        QTest::newRow("pendiente, luego aplicado: el registro leído")
            << cambioPrueba(17, "pendiente") << QList<Guion>{pendiente, pendiente, Guion::json(conCambio(aplicadoConHash()))}
            << FinEspera{aplicadoConHash(), {}, 0} << 3;
        // An "error" in the answer to the operation is read again before it counts.
        QTest::newRow("error con texto") << cambioPrueba(17, "error") << QList<Guion>{Guion::json(conCambio(conError))}
                                         << FinEspera{std::nullopt, QStringLiteral("El disco del servidor está lleno."), 0} << 1;
        QTest::newRow("error sin texto") << cambioPrueba(17, "pendiente") << QList<Guion>{pendiente, Guion::json(conCambio(errorVacio))}
                                         << FinEspera{std::nullopt, QStringLiteral("No se ha podido hacer."), 0} << 2;
        QTest::newRow("una lectura sin registro sigue esperando")
            << cambioPrueba(17, "pendiente") << QList<Guion>{Guion::json(Json{{"ok", true}}), Guion::json(conCambio(aplicadoConHash()))}
            << FinEspera{aplicadoConHash(), {}, 0} << 2;
        QTest::newRow("una lectura que falla corta la espera")
            << cambioPrueba(17, "pendiente")
            << QList<Guion>{pendiente, Guion::json(Json{{"ok", false}, {"error", "Sin permiso para este proyecto."}}, 403), pendiente}
            << FinEspera{std::nullopt, QStringLiteral("Sin permiso para este proyecto."), 403} << 2;
        // An operation answered without a record (or without its number) has nothing to read again.
        QTest::newRow("sin registro") << Json::object() << QList<Guion>{pendiente}
                                      << FinEspera{std::nullopt, QStringLiteral("No se ha podido hacer."), 0} << 0;
        QTest::newRow("sin número") << Json{{"estado", "pendiente"}} << QList<Guion>{pendiente}
                                    << FinEspera{std::nullopt, QStringLiteral("No se ha podido hacer."), 0} << 0;
    }
    void secuencias()
    {
        QFETCH(Json, inicial);
        QFETCH(QList<Guion>, lecturas);
        QFETCH(FinEspera, fin);
        QFETCH(int, leidas);
        for (const Guion& g : lecturas)
            e->servidor.encolarApi("GET", rutaCambio(17), g);
        // Anything else read (another id, a path without id) is a fault.
        e->servidor.responderResto(Guion::json(Json{{"ok", false}}, 500));

        auto r = terminar(esperarCambio(e->api.get(), 31, inicial));
        QVERIFY(r.terminado);
        QCOMPARE(e->servidor.recibidas().size(), leidas);
        QCOMPARE(this->lecturas().size(), leidas);
        if (fin.aplicado) {
            QVERIFY_BIEN(r);
            QCOMPARE(QString::fromStdString(r.valor->dump()), QString::fromStdString(fin.aplicado->dump()));
        } else {
            const auto err = r.fallo<ApiError>();
            QVERIFY2(err, qPrintable(r.descripcion()));
            QCOMPARE(err->mensaje, fin.mensaje);
            QCOMPARE(err->codigo, fin.codigo);
            QVERIFY(!err->sinRed);
            QVERIFY(!err->necesitaCodigo);
            if (fin.codigo == 0)
                QVERIFY(err->datos.empty());
        }
        // The first read comes after the first pause, never at once.
        QCOMPARE(reloj->pausas().size(), leidas);
        if (leidas > 0)
            QCOMPARE(reloj->pausas().first(), 600);
    }

    // With instant reads the pauses grow to 3 s, and the last read comes just after the limit.
    void tiempoAgotado_data()
    {
        QTest::addColumn<int>("segundos");
        QTest::addColumn<int>("leidas");
        QTest::newRow("90 s") << 90 << 34;
        QTest::newRow("150 s") << 150 << 54;
    }
    void tiempoAgotado()
    {
        QFETCH(int, segundos);
        QFETCH(int, leidas);
        e->servidor.responderApi("GET", rutaCambio(17), Guion::json(conCambio(cambioPrueba(17, "pendiente"))));
        const qint64 inicio = reloj->ahora();
        auto r = terminar(esperarCambio(e->api.get(), 31, cambioPrueba(17, "pendiente"), std::chrono::seconds(segundos)));
        const auto err = r.fallo<ApiError>();
        QVERIFY2(err, qPrintable(r.descripcion()));
        QCOMPARE(err->mensaje, QString::fromUtf8(codigo::kTardaMucho));
        QCOMPARE(err->codigo, 0);
        QCOMPARE(lecturas().size(), leidas);
        QCOMPARE(reloj->pausas().mid(0, 8), (QList<int>{600, 780, 1014, 1318, 1713, 2227, 2895, 3000}));
        const qint64 transcurrido = reloj->ahora() - inicio;
        QVERIFY(transcurrido >= segundos * 1000);
        QVERIFY(transcurrido < segundos * 1000 + 3000);
    }

    // A failure of the network mid-way ends the wait with the connection's own message.
    void sinRedAMitad()
    {
        e->servidor.encolarApi("GET", rutaCambio(17), Guion::json(conCambio(cambioPrueba(17, "pendiente"))));
        e->servidor.encolarApi("GET", rutaCambio(17), Guion::cortado());
        auto r = terminar(esperarCambio(e->api.get(), 31, cambioPrueba(17, "pendiente")));
        const auto err = r.fallo<ApiError>();
        QVERIFY2(err, qPrintable(r.descripcion()));
        QVERIFY(err->sinRed);
        // The wait itself tries no more (the network layer may resend a dropped GET once).
        QCOMPARE(reloj->pausas().size(), 2);
    }

    // Two waits at once each read their own change.
    void dosEsperasALaVez()
    {
        e->servidor.encolarApi("GET", rutaCambio(17), Guion::json(conCambio(cambioPrueba(17, "pendiente"))));
        e->servidor.encolarApi("GET", rutaCambio(17), Guion::json(conCambio(cambioPrueba(17, "aplicado"))));
        e->servidor.responderApi("GET", rutaCambio(18), Guion::json(conCambio(cambioPrueba(18, "aplicado"))));
        auto una = pruebas_codigo::empezar(esperarCambio(e->api.get(), 31, cambioPrueba(17, "pendiente")));
        auto otra = pruebas_codigo::empezar(esperarCambio(e->api.get(), 31, cambioPrueba(18, "pendiente")));
        QTRY_VERIFY(una->terminado && otra->terminado);
        QVERIFY_BIEN(*una);
        QVERIFY_BIEN(*otra);
        QCOMPARE(json::entero(*una->valor, "id"), 17);
        QCOMPARE(json::entero(*otra->valor, "id"), 18);
        QCOMPARE(lecturas().size(), 2);
        QCOMPARE(e->servidor.recibidasDe("GET", rutaCambio(18)).size(), 1);
    }
};

QTEST_MAIN(PruebaEsperarCambio)
#include "prueba_esperar_cambio.moc"
