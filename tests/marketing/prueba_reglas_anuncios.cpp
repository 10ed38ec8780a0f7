// The pure rules of the ads, SEO, chat, posts and agency-networks pages, in each language that
// changes them.
#include <QtTest>

#include "idioma.h"
#include "pantallas/marketing/anuncios_seo.h"
#include "pantallas/marketing/chat_web.h"
#include "pantallas/marketing/publicacion_plantilla.h"
#include "pantallas/marketing/publicaciones.h"
#include "pantallas/marketing/redes_agencia.h"
#include "servidor_anuncios.h"
#include "soporte.h"

// Checks the functions that turn form fields, server answers and brand data into request bodies,
// display texts and pictures, calling them directly with no page open. Where a rule has many
// cases, a `_data` slot fills a table and QtTest runs the slot of the same name once per row. The
// language is state shared by the whole process: tests that depend on it set it before the call,
// and `cleanup()` puts Spanish back afterwards. Request bodies are compared as written bytes, so
// key order and number format count as well as the values.
class PruebaReglasAnuncios : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after each test function and each data row, failed ones included. Without
    // it an "en" row would leave English set for the tests that don't choose a language
    // themselves.
    void cleanup() { Idioma::poner(QStringLiteral("es")); }

    // Amounts read as typed in Spanish, counts cut toward zero, empty counts null, empty sales absent.
    void cuerpoCifras_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QStringList>("campos"); // gasto, impresiones, clics, contactos, ventas
        QTest::addColumn<QByteArray>("cuerpo");
        // The empty fields part ways here: the spend becomes 0.0, the three counts stay as null
        // and the sales key is left out.
        QTest::newRow("vacío") << "es" << QStringList{"", "", "", "", ""}
                               << QByteArray(R"({"mes":"2025-03","plataforma":"google","gasto":0.0,"impresiones":null,"clics":null,"contactos":null,"notas":"n"})");
        // The point in "1.500" groups thousands, giving 1500, while the comma in "7,9" is a
        // decimal mark, giving 7 once cut. Spaces around an amount are ignored.
        QTest::newRow("coma decimal y fracción cortada")
            << "es" << QStringList{" 12,5 ", "1.500", "7,9", "3", "99,90"}
            << QByteArray(R"({"mes":"2025-03","plataforma":"google","gasto":12.5,"impresiones":1500,"clics":7,"contactos":3,"ventas":99.9,"notas":"n"})");
        // "-2,7" becomes -2, not -3: the cut goes toward zero rather than down. A typed "0" in
        // sales is kept as 0.0, unlike an empty field, so "none sold" and "not filled in" stay
        // distinct.
        QTest::newRow("miles con céntimos") << "es" << QStringList{"1.234,50", "-2,7", "", "", "0"}
                                            << QByteArray(R"({"mes":"2025-03","plataforma":"google","gasto":1234.5,"impresiones":-2,"clics":null,"contactos":null,"ventas":0.0,"notas":"n"})");
        // Under English "12.5" and "7.9" read as decimals, yet the count "1.500" still gives 1500,
        // the same as in Spanish.
        QTest::newRow("punto decimal en inglés") << "en" << QStringList{"12.5", "1.500", "7.9", "", ""}
                                                 << QByteArray(R"({"mes":"2025-03","plataforma":"google","gasto":12.5,"impresiones":1500,"clics":7,"contactos":null,"notas":"n"})");
    }
    void cuerpoCifras()
    {
        QFETCH(QString, idioma);
        QFETCH(QStringList, campos);
        Idioma::poner(idioma);
        QFETCH(QByteArray, cuerpo);
        // The month and the notes carry spaces on purpose: the expected bodies have both trimmed.
        const std::optional<Json> r = anuncios::cuerpoCifras({QStringLiteral(" 2025-03 "), QStringLiteral("google"), campos[0], campos[1], campos[2],
                                                              campos[3], campos[4], QStringLiteral(" n ")});
        // Must come before `*r`, because an unreadable field gives an empty optional.
        QVERIFY(r);
        QCOMPARE(json::escribir(*r), cuerpo);
    }

    // Text that does not read refuses the save and says which.
    void cifraIlegible()
    {
        // `malo` receives the offending text itself, here the impressions "mil", not the field's
        // name. The spend "10" is readable and empty fields are accepted, so nothing else can
        // cause the refusal. The argument is optional: cuerpoCifras calls without it.
        QString malo;
        QVERIFY(!anuncios::cuerpoCifras({QStringLiteral("2025-03"), QStringLiteral("meta"), QStringLiteral("10"), QStringLiteral("mil"), {}, {}, {}, {}}, &malo));
        QCOMPARE(malo, QStringLiteral("mil"));
    }

    // The second argument is the fallback when the platforms are an empty object or not an object
    // at all. Otherwise the first key wins in the order it was written: "tiktok" comes before
    // "google" here, which sorted keys would reverse. A platform without a label is shown by its
    // own key.
    void primeraPlataformaYEtiquetas()
    {
        QCOMPARE(anuncios::primeraPlataforma(Json::object(), QStringLiteral("google")), QStringLiteral("google"));
        QCOMPARE(anuncios::primeraPlataforma(Json("meta"), QStringLiteral("meta")), QStringLiteral("meta"));
        QCOMPARE(anuncios::primeraPlataforma(Json{{"tiktok", "TikTok"}, {"google", "Google"}}, QStringLiteral("google")), QStringLiteral("tiktok"));
        QCOMPARE(anuncios::etiquetaPlataforma(Json{{"meta", "Meta"}}, QStringLiteral("tiktok")), QStringLiteral("tiktok"));
        QCOMPARE(anuncios::etiquetaEstado(QStringLiteral("pausado")), QStringLiteral("pausado"));
        QCOMPARE(anuncios::mesDe(QDate(2025, 3, 31)), QStringLiteral("2025-03"));
    }

    // The ad opens under a name whose extension follows its bytes.
    void nombreAnuncio()
    {
        // The type is read from the content alone, as no name or MIME type is passed in. The PDF
        // case is just a header line, so the opening bytes have to be enough.
        const QByteArray png = pruebas_anuncios::pngDePrueba();
        QCOMPARE(anuncios::nombreAnuncio(png), QStringLiteral("anuncio.png"));
        QCOMPARE(anuncios::nombreAnuncio(QByteArray("%PDF-1.4\n")), QStringLiteral("anuncio.pdf"));
    }

    // The rows cover a chain of cases. An average position is used only when the source is Search
    // Console, and then it wins over `posicion` (4.5 over 9). Next comes the plain position. With
    // neither, the result is a dash if there is no measurement to speak of, or "+30" if the word
    // was measured and not found among the first 30.
    void posicionSeo_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<Json>("respuesta");
        QTest::addColumn<Json>("palabra");
        QTest::addColumn<QString>("texto");
        const Json sc{{"fuente", "search_console"}, {"medido_at", "2026-11-23"}};
        const Json propia{{"medido_at", "2026-11-23"}};
        QTest::newRow("media es") << "es" << sc << Json{{"posicion_media", 4.5}, {"posicion", 9}} << "4,5";
        QTest::newRow("media en") << "en" << sc << Json{{"posicion_media", 4.5}} << "4.5";
        // The same average is ignored without the Search Console source, so the plain 7 is shown.
        QTest::newRow("media sin search console") << "es" << propia << Json{{"posicion_media", 4.5}, {"posicion", 7}} << "7";
        QTest::newRow("posición") << "es" << sc << Json{{"posicion", 7}} << "7";
        QTest::newRow("sin datos") << "es" << sc << Json{{"sin_datos", true}} << "—";
        // Compare with "fuera de los 30" below: the word is equally empty there, but that answer
        // has `medido_at`. The date of measurement is what turns a dash into "+30".
        QTest::newRow("sin medir aún") << "es" << Json::object() << Json::object() << "—";
        // An explicit `medida` of false outweighs the answer's date: this word has not been
        // measured yet, even though others may have been.
        QTest::newRow("no medida") << "es" << propia << Json{{"medida", false}} << "—";
        QTest::newRow("fuera de los 30") << "es" << propia << Json::object() << "+30";
        QTest::newRow("medida y fuera") << "en" << propia << Json{{"medida", true}} << "+30";
    }
    void posicionSeo()
    {
        QFETCH(QString, idioma);
        QFETCH(Json, respuesta);
        QFETCH(Json, palabra);
        QFETCH(QString, texto);
        Idioma::poner(idioma);
        QCOMPARE(anuncios::posicionSeo(respuesta, palabra), texto);
    }

    void miles_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<Json>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("es") << "es" << Json(1234567) << "1.234.567";
        QTest::newRow("ca") << "ca" << Json(1234567) << "1.234.567";
        QTest::newRow("en") << "en" << Json(1234567) << "1,234,567";
        QTest::newRow("negativo") << "es" << Json(-4200) << "-4.200";
        // Rounding comes before grouping: 999.6 becomes 1000 and therefore gains a separator.
        QTest::newRow("redondeo") << "es" << Json(999.6) << "1.000";
        // Numbers that arrive as text are read as numbers; text that can't be read and null both
        // show as 0 rather than failing.
        QTest::newRow("texto entero") << "en" << Json("12345") << "12,345";
        QTest::newRow("texto ilegible") << "es" << Json("mucho") << "0";
        QTest::newRow("nulo") << "es" << Json() << "0";
    }
    void miles()
    {
        QFETCH(QString, idioma);
        QFETCH(Json, valor);
        QFETCH(QString, texto);
        Idioma::poner(idioma);
        QCOMPARE(anuncios::miles(valor), texto);
    }

    void numeroRedes_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        // 9999 is the last value written in full. From 10000 on the value is divided by 1000 and
        // kept to one decimal, dropped when it is zero: 12345 gives 12.345 and so "12,3 mil",
        // while 25000 gives "25 mil". The language changes the separators, not the word "mil".
        QTest::newRow("9999 es") << "es" << 9999.0 << "9.999";
        QTest::newRow("9999 en") << "en" << 9999.0 << "9,999";
        QTest::newRow("10000") << "es" << 10000.0 << "10 mil";
        QTest::newRow("12345 es") << "es" << 12345.0 << "12,3 mil";
        QTest::newRow("12345 en") << "en" << 12345.0 << "12.3 mil";
        QTest::newRow("25000") << "en" << 25000.0 << "25 mil";
    }
    void numeroRedes()
    {
        QFETCH(QString, idioma);
        QFETCH(double, valor);
        QFETCH(QString, texto);
        Idioma::poner(idioma);
        QCOMPARE(redesagencia::numero(valor), texto);
    }

    void perfilYGrafica()
    {
        // The arguments are the chosen index and the number of profiles. Index 2 of 2 falls back
        // to 1, the last valid one. An empty list gives 0 rather than -1, so the caller still has
        // to check that there are profiles before using the result as an index.
        QCOMPARE(redesagencia::perfilMostrado(2, 2), 1);
        QCOMPARE(redesagencia::perfilMostrado(0, 0), 0);
        QCOMPARE(redesagencia::perfilMostrado(1, 3), 1);
        // Builds a profile whose series has `n` points, to test both sides of the limit: two
        // points are too few for a chart and three are enough.
        auto serie = [](int n) {
            Json s = Json::array();
            for (int i = 0; i < n; ++i)
                s.push_back(Json{{"dia", "2026-11-01"}, {"n", i}});
            return Json{{"serie", s}};
        };
        QVERIFY(!redesagencia::conGrafica(serie(2)));
        QVERIFY(redesagencia::conGrafica(serie(3)));
    }

    // Only complete pairs go, trimmed and in screen order.
    void cuerpoChat()
    {
        // A pair counts as complete only after trimming: "¿Precio?" has an answer made of spaces
        // and is dropped, as is the answer "Nada" without a question. The two that remain keep
        // their order.
        const Json c = chatweb::cuerpo(true, QStringLiteral(" ¿Te ayudo? "), QStringLiteral("Hola "), QString(),
                                       {{QStringLiteral(" ¿Abrís? "), QStringLiteral(" Sí ")},
                                        {QStringLiteral("¿Precio?"), QStringLiteral("  ")},
                                        {QString(), QStringLiteral("Nada")},
                                        {QStringLiteral("¿Bizum?"), QStringLiteral("Claro")}});
        QCOMPARE(json::escribir(c),
                 QByteArray(R"({"activo":true,"boton":"¿Te ayudo?","bienvenida":"Hola","info":"","preguntas":[{"p":"¿Abrís?","r":"Sí"},{"p":"¿Bizum?","r":"Claro"}]})"));
        // With no complete pair the key is still sent, as an empty array.
        QCOMPARE(json::escribir(json::en(chatweb::cuerpo(false, {}, {}, {}, {{}}), "preguntas")), QByteArray("[]"));
    }

    void subtituloConversacion()
    {
        // `section(…, 1)` drops everything before the first separator, so the leading part of the
        // subtitle is left unchecked. What follows has a fixed order: messages, contact, test.
        QCOMPARE(chatweb::subtitulo(Json{{"mensajes", 3}, {"contacto", true}, {"prueba", true}}).section(QStringLiteral(" · "), 1),
                 QStringLiteral("3 mensaje(s) · dejó sus datos · prueba"));
    }

    // The blank line joins text and tags only when both are present: a text of spaces gives the
    // tags alone, with no leading line breaks. The picture's phrase prefers `imagen`, then
    // `titulo`, then nothing. Generating needs `usadas` strictly below `mes`, so 5 of 5 is refused
    // and so is an answer with neither figure.
    void todoYFrase()
    {
        const Json etiquetas = Json::array({"#pan", "#luna"});
        QCOMPARE(publicaciones::todo(QStringLiteral(" Hola "), etiquetas), QStringLiteral("Hola\n\n#pan #luna"));
        QCOMPARE(publicaciones::todo(QStringLiteral("Hola"), Json()), QStringLiteral("Hola"));
        QCOMPARE(publicaciones::todo(QStringLiteral("  "), etiquetas), QStringLiteral("#pan #luna"));
        QCOMPARE(publicaciones::todo(QString(), Json::array()), QString());
        QCOMPARE(publicaciones::fraseInicial(Json{{"imagen", "Frase"}, {"titulo", "T"}}), QStringLiteral("Frase"));
        QCOMPARE(publicaciones::fraseInicial(Json{{"titulo", "T"}}), QStringLiteral("T"));
        QCOMPARE(publicaciones::fraseInicial(Json::object()), QString());
        QVERIFY(!publicaciones::puedeGenerar(Json{{"usadas", 5}, {"mes", 5}}));
        QVERIFY(!publicaciones::puedeGenerar(Json::object()));
        QVERIFY(publicaciones::puedeGenerar(Json{{"usadas", 4}, {"mes", 5}}));
    }

    void lineaContacto_data()
    {
        QTest::addColumn<Json>("marca");
        QTest::addColumn<QString>("linea");
        QTest::newRow("nada") << Json::object() << "";
        QTest::newRow("esquema y www") << Json{{"web", "https://www.pan.es"}} << "pan.es";
        QTest::newRow("www sin esquema") << Json{{"web", "www.ejemplo.es"}} << "ejemplo.es";
        QTest::newRow("http sin www") << Json{{"telefono", "963 000 111"}, {"web", "http://pan.es/carta"}} << "963 000 111  ·  pan.es/carta";
        QTest::newRow("esquema en mayúsculas") << Json{{"web", "HTTPS://www.pan.es"}} << "HTTPS://www.pan.es";
        // An empty web counts as none, so no separator trails after the phone.
        QTest::newRow("solo teléfono") << Json{{"telefono", "600"}, {"web", ""}} << "600";
    }
    void lineaContacto()
    {
        QFETCH(Json, marca);
        QFETCH(QString, linea);
        QCOMPARE(publicaciones::lineaContacto(marca), linea);
    }

    void direccionLogo_data()
    {
        QTest::addColumn<Json>("marca");
        QTest::addColumn<QString>("direccion");
        QTest::newRow("sin logo") << Json::object() << "";
        // A logo given as a path is completed with the base address passed in; a full https
        // address is used as it is.
        QTest::newRow("ruta") << Json{{"logo", "/logos/1.png"}} << "https://korvela.es/logos/1.png";
        QTest::newRow("segura") << Json{{"logo", "https://cdn.es/l.png"}} << "https://cdn.es/l.png";
    }
    void direccionLogo()
    {
        QFETCH(Json, marca);
        QFETCH(QString, direccion);
        // `value_or` folds a missing address into an empty string, so the table can write "no
        // logo" as "".
        QCOMPARE(publicaciones::direccionLogo(marca, QStringLiteral("https://korvela.es")).value_or(QString()), direccion);
    }

    // The picture's layers at chosen points: background, the light look's side bar, the photo's shade.
    void plantillaPorCapas_data()
    {
        QTest::addColumn<int>("estilo");
        QTest::addColumn<bool>("conFoto");
        // Three styles, each with and without a photo, make six rows. The names count from 1 and
        // the `estilo` value from 0, so "estilo 2" runs style 1.
        for (int e = 0; e < 3; ++e) {
            QTest::addRow("estilo %d", e + 1) << e << false;
            QTest::addRow("estilo %d con foto", e + 1) << e << true;
        }
    }
    void plantillaPorCapas()
    {
        QFETCH(int, estilo);
        QFETCH(bool, conFoto);
        QImage foto(40, 20, QImage::Format_RGB32);
        // One flat colour makes the sampled pixels independent of how the 40 × 20 photo is scaled
        // or cropped to the square; any change in green comes from the shade.
        foto.fill(QColor(0, 200, 0));
        const Json marca{{"color", "#FF0000"}};
        const PlantillaPublicacion p(QString(), marca, QString(), estilo, conFoto ? foto : QImage());
        const QImage img = p.imagen(340, 340);
        QCOMPARE(img.size(), QSize(340, 340));
        const QColor arribaIzq = img.pixelColor(5, 5).toRgb();
        const QColor abajoDer = img.pixelColor(330, 300).toRgb();
        if (conFoto) {
            // Green under the shade, darker at the bottom; the same whatever the style.
            QVERIFY2(arribaIzq.green() > 120 && arribaIzq.red() < 60, qPrintable(arribaIzq.name()));
            QVERIFY(abajoDer.green() < arribaIzq.green());
            // The next style, wrapping 2 round to 0, must give an identical picture, pixel by
            // pixel.
            QCOMPARE(img, PlantillaPublicacion(QString(), marca, QString(), (estilo + 1) % 3, foto).imagen(340, 340));
        } else if (estilo == 1) {
            // The bar covers the left edge at x = 5 and has ended by x = 100, where the background
            // is white.
            QCOMPARE(arribaIzq, QColor(255, 0, 0)); // the side bar
            QCOMPARE(img.pixelColor(100, 170).toRgb(), QColor(Qt::white));
        } else {
            // The diagonal: brand red toward dark red (style 0), the other way round for style 2.
            const int claro = estilo == 0 ? arribaIzq.red() : img.pixelColor(335, 335).red();
            // The two samples swap corners between styles 0 and 2, so `claro` is the bright end in
            // both. They lie about 5 pixels in from the corners, where the gradient has not quite
            // reached its end colours; hence limits of 220 and 150 instead of exact values.
            const int oscuro = estilo == 0 ? img.pixelColor(335, 335).red() : arribaIzq.red();
            QVERIFY2(claro > 220 && oscuro < 150, qPrintable(QStringLiteral("%1 %2").arg(claro).arg(oscuro)));
        }
    }

    // The colour rule and the shared picture's size at two card widths.
    void plantillaColorYTamano()
    {
        // Five digits don't form a colour, so the default blue is used in place of the brand's.
        QCOMPARE(PlantillaPublicacion({}, Json{{"color", "#12345"}}, {}, 0).colorMarca(), QColor::fromRgb(0xFF3871FA));
        QCOMPARE(PlantillaPublicacion({}, Json{{"color", "#000000"}}, {}, 0).colorOscuro(), QColor(0, 0, 0));
        // The light style writes in the brand colour at 45 %: red 255 becomes about 115. The
        // expected value is built with fromRgbF because QColor stores 16 bits per channel, and
        // QColor(115, 0, 0) would not compare equal.
        QCOMPARE(PlantillaPublicacion({}, Json{{"color", "#FF0000"}}, {}, 1).colorTexto(), QColor::fromRgbF(0.45f, 0, 0));
        for (const qreal lado : {340.0, 240.0}) {
            // The scale depends on the card: 1080 / 240 is exactly 4.5, but 1080 / 340 is about
            // 3.18, so the size must come out at 1080 without a rounding error of one pixel.
            const QByteArray png = PlantillaPublicacion(QStringLiteral("Ya huele a roscón"), Json{{"nombre", "Luna"}, {"web", "https://luna.es"}}, {}, 2).png(lado);
            QCOMPARE(QImage::fromData(png).size(), QSize(1080, 1080));
        }
    }
};

QTEST_MAIN(PruebaReglasAnuncios)
#include "prueba_reglas_anuncios.moc"
