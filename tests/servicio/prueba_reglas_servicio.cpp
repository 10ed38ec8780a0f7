// The decisions of the service page and of the team's management that need no screen: which tabs a
// record gets and which one opens, which chosen files make a proposal, the update body's keys in order,
// and where a saved answer goes in the composer.
#include <QtTest>

#include "datos_prueba.h"
#include "pantallas/admin/equipo_util.h"
#include "pantallas/peticion/peticion.h"
#include "pantallas/servicio/servicio.h"

namespace {

// The four lists every record carries.
Json servicioMinimo(std::initializer_list<std::pair<const char*, Json>> extra = {})
{
    // With the four lists empty and no optional field present, a client gets just the four fixed
    // tabs. Rows add one field at a time to this base to show what that field changes.
    Json s = objeto({{"id", 7}, {"nombre", "Web"}, {"pagos", Json::array()}, {"fases", Json::array()},
                     {"peticiones", Json::array()}, {"archivos", Json::array()}});
    // A key already in the base is replaced, which is how fasesConNombre swaps the empty phase
    // list for its own.
    for (const auto& [k, v] : extra)
        s[k] = v;
    return s;
}

// Turns on the condition of each optional tab at once. Email needs two flags, the others with
// flags need one, and web counts by being a map, even an empty one.
Json servicioCompleto()
{
    return servicioMinimo({{"es_app", true},
                           {"redes", objeto({{"aplica", true}})},
                           {"email", objeto({{"aplica", true}, {"disponible", true}})},
                           {"anuncios", objeto({{"aplica", true}})},
                           {"seo", objeto({{"aplica", true}})},
                           {"estado_web", objeto({{"aplica", true}})},
                           {"web", Json::object()}});
}

// Reduces the tabs to their labels, so one list comparison checks both which tabs there are and
// their order.
QStringList etiquetas(const QList<PestanaServicio>& p)
{
    QStringList r;
    for (const PestanaServicio& x : p)
        r << x.etiqueta;
    return r;
}

} // namespace

class PruebaReglasServicio : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pestanas_data()
    {
        QTest::addColumn<Json>("servicio");
        QTest::addColumn<bool>("equipo");
        QTest::addColumn<QStringList>("esperadas");
        const QStringList cuatro{"Resumen", "Trabajo", "Pagos", "Archivos"};
        QTest::newRow("solo las listas, cliente") << servicioMinimo() << false << cuatro;
        // The team gets the Web tab without any web data in the record; the client needs something
        // to show in it, as the rows with modulos, dominio_info and web prove.
        QTest::newRow("solo las listas, equipo") << servicioMinimo() << true
                                                 << QStringList{"Resumen", "Trabajo", "Web", "Pagos", "Archivos"};
        QTest::newRow("todas") << servicioCompleto() << false
                               << QStringList{"Resumen", "Trabajo", "App", "Redes", "Email", "Anuncios", "SEO", "Estado", "Web",
                                              "Pagos", "Archivos"};
        // A missing disponible weighs the same as false: aplica alone does not bring the Email
        // tab.
        QTest::newRow("email sin disponible") << servicioMinimo({{"email", objeto({{"aplica", true}})}}) << false << cuatro;
        QTest::newRow("email disponible falso")
            << servicioMinimo({{"email", objeto({{"aplica", true}, {"disponible", false}})}}) << false << cuatro;
        // Being able to link accounts is not enough for the client's Redes tab while aplica is
        // false.
        QTest::newRow("redes sin aplicar") << servicioMinimo({{"redes", objeto({{"aplica", false}, {"puede_vincular", true}})}})
                                           << false << cuatro;
        // Only exactly true counts: a text or a number is no.
        QTest::newRow("banderas que no son true")
            << servicioMinimo({{"es_app", "true"}, {"seo", objeto({{"aplica", 1}})}, {"anuncios", objeto({{"aplica", "sí"}})}})
            << false << cuatro;
        // An empty list of modules is the same as none, while the next row shows that a single
        // module, even an empty map, brings the tab.
        QTest::newRow("módulos vacíos, cliente") << servicioMinimo({{"modulos", Json::array()}}) << false << cuatro;
        QTest::newRow("con módulos") << servicioMinimo({{"modulos", Json::array({Json::object()})}}) << false
                                     << QStringList{"Resumen", "Trabajo", "Web", "Pagos", "Archivos"};
        QTest::newRow("con dominio") << servicioMinimo({{"dominio_info", Json::object()}}) << false
                                     << QStringList{"Resumen", "Trabajo", "Web", "Pagos", "Archivos"};
        // A present value of the wrong type is ignored: web must be a map to count.
        QTest::newRow("web que no es mapa") << servicioMinimo({{"web", "sí"}}) << false << cuatro;
    }
    void pestanas()
    {
        QFETCH(Json, servicio);
        QFETCH(bool, equipo);
        QFETCH(QStringList, esperadas);
        QCOMPARE(etiquetas(pestanasServicio(servicio, equipo)), esperadas);
    }

    void primeraYTrasRecargar()
    {
        const QList<PestanaServicio> todas = pestanasServicio(servicioCompleto(), false);
        // Positions start at zero: Resumen 0, Trabajo 1, App 2, Redes 3, Email 4, Anuncios 5, SEO
        // 6. No label, a label whose tab is absent, or one in another case falls back to 0.
        QCOMPARE(pestanaInicial(todas, QStringLiteral("SEO")), 6);
        QCOMPARE(pestanaInicial(todas, std::nullopt), 0);
        const QList<PestanaServicio> cuatro = pestanasServicio(servicioMinimo(), false);
        QCOMPARE(pestanaInicial(cuatro, QStringLiteral("Redes")), 0);
        QCOMPARE(pestanaInicial(cuatro, QStringLiteral("pagos")), 0); // the label as it is written
        QCOMPARE(pestanaTras(2, 4), 2);
        // The arguments are the open position and the number of tabs after the reload. Position 9
        // among 4 tabs is held to the last one, 3, while a position that still exists is kept.
        QCOMPARE(pestanaTras(9, 4), 3);
        QCOMPARE(pestanaTras(3, 11), 3);
    }

    void imagenesDeLaPropuesta()
    {
        // Ten images go in and the first eight come out in their order, so the last kept is
        // foto7.png and not foto9.png. The contents are a single letter, so the choice cannot rest
        // on the bytes, just on the name.
        QList<Adjunto> diez;
        for (int i = 0; i < 10; ++i)
            diez.append({QStringLiteral("foto%1.png").arg(i), "x"});
        const QList<Adjunto> ocho = imagenesPropuesta(diez);
        QCOMPARE(ocho.size(), 8);
        QCOMPARE(ocho.last().nombre, QStringLiteral("foto7.png"));
        QVERIFY(imagenesPropuesta({{QStringLiteral("a.pdf"), "x"}, {QStringLiteral("b.docx"), "y"}}).isEmpty());
        // The ending is compared without regard to case, and it must be the last one: B.JPG and
        // c.HEIC pass, while d.jpeg.txt is a text file despite the jpeg in its name.
        const QList<Adjunto> mezcla = imagenesPropuesta(
            {{QStringLiteral("a.pdf"), "x"}, {QStringLiteral("B.JPG"), "y"}, {QStringLiteral("c.HEIC"), "z"}, {QStringLiteral("d.jpeg.txt"), "w"}});
        QCOMPARE(mezcla.size(), 2);
        QCOMPARE(mezcla.first().nombre, QStringLiteral("B.JPG"));
    }

    void fasesConNombre()
    {
        // A phase without a name, or with an empty one, is left out and the rest keep their order.
        // The number in orden plays no part: "Web" has none and still appears.
        const Json s = servicioMinimo({{"fases", Json::array({objeto({{"orden", 1}, {"nombre", "Diseño"}}), objeto({{"orden", 2}}),
                                                              objeto({{"nombre", ""}}), objeto({{"nombre", "Web"}})})}});
        QCOMPARE(fasesPropuesta(s), (QStringList{"Diseño", "Web"}));
        QVERIFY(fasesPropuesta(servicioMinimo({{"fases", Json::array({objeto({{"nombre", ""}})})}})).isEmpty());
    }

    // The three current values first, the change over them, in that order.
    void cuerpoDeLaActualizacion_data()
    {
        QTest::addColumn<Json>("peticion");
        QTest::addColumn<Json>("cambio");
        QTest::addColumn<QByteArray>("cuerpo");
        // The record has no priority and no human flag. The body still carries both keys, as null
        // and false, so its first three keys are there whatever the record lacks. The id stays out
        // of the body.
        const Json sinPrioridad = objeto({{"id", 7}, {"estado", "nueva"}});
        const Json completa = objeto({{"id", 7}, {"estado", "en_curso"}, {"prioridad", "alta"}, {"requiere_humano", true}});
        QTest::newRow("estado sin prioridad") << sinPrioridad << objeto({{"estado", "hecha"}})
                                              << QByteArray(R"({"estado":"hecha","prioridad":null,"requiere_humano":false})");
        QTest::newRow("prioridad") << completa << objeto({{"prioridad", "urgente"}})
                                   << QByteArray(R"({"estado":"en_curso","prioridad":"urgente","requiere_humano":true})");
        // Keys that are not among the three current values go after them, in the order of the
        // change.
        QTest::newRow("persona") << completa << objeto({{"asignado_tipo", "persona"}, {"asignado_ref", "3"}})
                                 << QByteArray(R"({"estado":"en_curso","prioridad":"alta","requiere_humano":true,"asignado_tipo":"persona","asignado_ref":"3"})");
        // The change is laid over the current value, so the text "sí" does not reach the body. The
        // replaced key keeps its third place.
        QTest::newRow("humano que no es true") << objeto({{"estado", "nueva"}, {"prioridad", "normal"}, {"requiere_humano", "sí"}})
                                               << objeto({{"requiere_humano", true}})
                                               << QByteArray(R"({"estado":"nueva","prioridad":"normal","requiere_humano":true})");
    }
    void cuerpoDeLaActualizacion()
    {
        QFETCH(Json, peticion);
        QFETCH(Json, cambio);
        QFETCH(QByteArray, cuerpo);
        // Compared as written bytes, because the order of the keys is part of what is being
        // checked.
        QCOMPARE(json::escribir(Conversacion::cuerpoActualizacion(peticion, cambio)), cuerpo);
    }

    void respuestaEnElCompositor_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("esperado");
        // An empty or blank composer is replaced by the answer alone, with no blank line before
        // it. Otherwise the trailing blanks go and one empty line separates the two: "Hola   "
        // becomes "Hola", a blank line and "Ya está".
        QTest::newRow("vacío") << QString() << QStringLiteral("Ya está");
        QTest::newRow("en blanco") << QStringLiteral("  \n ") << QStringLiteral("Ya está");
        QTest::newRow("palabra y blancos") << QStringLiteral("Hola   ") << QStringLiteral("Hola\n\nYa está");
    }
    void respuestaEnElCompositor()
    {
        QFETCH(QString, actual);
        QFETCH(QString, esperado);
        QCOMPARE(Conversacion::conRespuesta(actual, QStringLiteral("Ya está")), esperado);
    }

    void textoDeLaRespuestaElegida()
    {
        // Three sources in order of preference: the text in the server's answer, then the item's
        // listo, then its raw texto. An answer without texto and no answer at all lead to the same
        // fallback, so the person still gets something to send.
        const Json item = objeto({{"id", 11}, {"texto", "Hola {nombre}"}, {"listo", "Hola Ana"}});
        QCOMPARE(admin::textoRespuesta(item, objeto({{"ok", true}, {"texto", "Hola Ana, ya está"}})), QStringLiteral("Hola Ana, ya está"));
        QCOMPARE(admin::textoRespuesta(item, objeto({{"ok", true}})), QStringLiteral("Hola Ana"));
        QCOMPARE(admin::textoRespuesta(item, std::nullopt), QStringLiteral("Hola Ana"));
        QCOMPARE(admin::textoRespuesta(objeto({{"texto", "Hola"}}), std::nullopt), QStringLiteral("Hola"));
    }
};

// A core application is enough here, since the functions under test create no widgets. A test that
// builds one would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(PruebaReglasServicio)
#include "prueba_reglas_servicio.moc"
