// The ads, SEO, chat, posts and agency-networks calls: method, path, body bytes or parts, result.
#include <QtTest>

#include "pantallas/marketing/servidor_anuncios.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

// Each row gives a name, the HTTP method, the path, the exact JSON body, the ok object twice, the
// call to run and, for uploads, the multipart parts. The body stays "" for GET calls and for
// multipart ones, whose content is checked through the parts instead.
TablaLlamadas casosServidorAnuncios()
{
    const Json ok = Json{{"ok", true}};
    // Holds the characters that would change a URL if pasted in raw: a slash adds a path step, a
    // question mark starts the query and a hash starts the fragment. The rows expect
    // a%2Fb%3Fc%23d, so the id stays one single path step.
    const QString hostil = QStringLiteral("a/b?c#d");
    // A file name and its bytes; both must come out unchanged in the expected part, next to the
    // field name.
    const Adjunto informe{QStringLiteral("informe.csv"), QByteArray("a;b")};
    const Adjunto foto{QStringLiteral("foto.jpg"), QByteArray("JPG")};
    // Missing and empty are different here. A decision without text leaves the texto key out,
    // while empty keywords, domain or topic are sent as "". Without an account there is no cuenta,
    // neither in the query nor in the body; with 55 it appears in both. An ad without text still
    // has an empty texto part, but archivo exists only when there is a photo. The lambdas copy the
    // local values they use, because they run after this function has returned.
    return {
        {"anuncios", {"GET", "/servicios/101/anuncios", "", ok, ok, [](Api& a) { return anuncios::datos(a, 101); }}},
        {"aprobar", {"POST", "/servicios/101/anuncios/7/decidir", R"({"que":"aprobar"})", ok, ok,
                     [](Api& a) { return anuncios::decidir(a, 101, QStringLiteral("7"), QStringLiteral("aprobar"), std::nullopt); }}},
        {"cambios con id hostil", {"POST", "/servicios/101/anuncios/a%2Fb%3Fc%23d/decidir", R"({"que":"cambios","texto":"Más grande"})", ok, ok,
                                   [hostil](Api& a) { return anuncios::decidir(a, 101, hostil, QStringLiteral("cambios"), QStringLiteral("Más grande")); }}},
        {"nota", {"POST", "/servicios/101/anuncios/nota", R"({"texto":"Subimos la puja"})", ok, ok,
                  [](Api& a) { return anuncios::nota(a, 101, QStringLiteral("Subimos la puja")); }}},
        {"importar", {"POST", "/servicios/101/anuncios/importar", "", ok, ok, [informe](Api& a) { return anuncios::importar(a, 101, informe); },
                      {{QStringLiteral("informe"), QStringLiteral("informe.csv"), "a;b"}}}},
        {"cifras", {"POST", "/servicios/101/anuncios/cifras", R"({"mes":"2025-03","clics":null})", ok, ok,
                    [](Api& a) { return anuncios::cifras(a, 101, Json{{"mes", "2025-03"}, {"clics", nullptr}}); }}},
        {"anuncio sin foto", {"POST", "/servicios/101/anuncios/anuncio", "", ok, ok,
                              [](Api& a) { return anuncios::subirAnuncio(a, 101, QStringLiteral("Roscón"), QString(), QStringLiteral("meta"), std::nullopt); },
                              {{QStringLiteral("plataforma"), std::nullopt, "meta"},
                               {QStringLiteral("texto"), std::nullopt, ""},
                               {QStringLiteral("titulo"), std::nullopt, "Roscón"}}}},
        {"anuncio con foto", {"POST", "/servicios/101/anuncios/anuncio", "", ok, ok,
                              [foto](Api& a) { return anuncios::subirAnuncio(a, 101, QStringLiteral("T"), QStringLiteral("X"), QStringLiteral("google"), foto); },
                              {{QStringLiteral("plataforma"), std::nullopt, "google"},
                               {QStringLiteral("texto"), std::nullopt, "X"},
                               {QStringLiteral("titulo"), std::nullopt, "T"},
                               {QStringLiteral("archivo"), QStringLiteral("foto.jpg"), "JPG"}}}},
        {"seo", {"GET", "/servicios/101/seo", "", ok, ok, [](Api& a) { return anuncios::seo(a, 101); }}},
        {"palabras vacías", {"POST", "/servicios/101/seo/palabras", R"({"palabras":"","dominio":""})", ok, ok,
                             [](Api& a) { return anuncios::palabras(a, 101, QString(), QString()); }}},
        {"palabras", {"POST", "/servicios/101/seo/palabras", R"({"palabras":"pan\nroscón","dominio":"pan.es"})", ok, ok,
                      [](Api& a) { return anuncios::palabras(a, 101, QStringLiteral("pan\nroscón"), QStringLiteral("pan.es")); }}},
        {"chat", {"GET", "/servicios/101/chat", "", ok, ok, [](Api& a) { return anuncios::chat(a, 101); }}},
        {"guardar chat", {"POST", "/servicios/101/chat", R"({"activo":false})", ok, ok,
                          [](Api& a) { return anuncios::guardarChat(a, 101, Json{{"activo", false}}); }}},
        {"conversación hostil", {"GET", "/servicios/101/chat/a%2Fb%3Fc%23d", "", ok, ok,
                                 [hostil](Api& a) { return anuncios::conversacion(a, 101, hostil); }}},
        {"publicaciones propias", {"GET", "/publicaciones", "", ok, ok, [](Api& a) { return anuncios::publicaciones(a, std::nullopt); }}},
        {"publicaciones de una cuenta", {"GET", "/publicaciones?cuenta=55", "", ok, ok, [](Api& a) { return anuncios::publicaciones(a, 55); }}},
        {"generar propias", {"POST", "/publicaciones", R"({"tema":""})", ok, ok, [](Api& a) { return anuncios::generar(a, QString(), std::nullopt); }}},
        {"generar de una cuenta", {"POST", "/publicaciones", R"({"tema":"El menú","cuenta":55})", ok, ok,
                                   [](Api& a) { return anuncios::generar(a, QStringLiteral("El menú"), 55); }}},
        {"redes", {"GET", "/equipo/redes", "", ok, ok, [](Api& a) { return anuncios::redesAgencia(a, false); }}},
        {"redes frescas", {"GET", "/equipo/redes?fresco=1", "", ok, ok, [](Api& a) { return anuncios::redesAgencia(a, true); }}},
    };
}

} // namespace

// Only supplies the rows. It declares no test slot of its own, so the code that runs them is
// inherited from PruebaTablaLlamadas. A new call is covered by adding a row to the table, with no
// new slot.
class PruebaServidorAnuncios : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override { return casosServidorAnuncios(); }
};

// Needs the moc include below it, since the Q_OBJECT class lives in this .cpp and has no header of
// its own for moc to work from.
QTEST_MAIN(PruebaServidorAnuncios)
#include "prueba_servidor_anuncios.moc"
