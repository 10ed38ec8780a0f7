// The social-network calls: method, path, body bytes or multipart parts, and what each gives back.
#include <QtTest>

#include "pantallas/marketing/servidor.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

// Lives at namespace scope, so the lambdas can use it without capturing it and it is still alive
// when they run. Its slash, question mark and hash must reach the path as %2F, %3F and %23.
const QString kHostilMarketing = QStringLiteral("a/b?c#d");

// The rows are built once per call and returned by value. Anything local that a lambda needs, such
// as the photos, has to be captured by copy; a reference would dangle by the time the row runs.
TablaLlamadas casosServidorMarketing()
{
    const Json ok = Json{{"ok", true}};
    // The two files differ in name, type and content, so a swap or a repeated file shows up in the
    // expected parts.
    const Adjunto foto1{QStringLiteral("uno.jpg"), QByteArray("JPG1")};
    const Adjunto foto2{QStringLiteral("dos.mp4"), QByteArray("MP42")};
    // Actions with nothing to say still post "{}", an empty JSON object, while GET and multipart
    // rows have "" as body. A decision without text omits texto, but a comment sends it empty. A
    // move writes its date as "2025-03-07 09:05", with a blank in the middle and no seconds. In a
    // request, the fecha part exists only if a day is given, and urgente is always there in these
    // rows, as the text "0" or "1".
    return {
        {"estado", {"GET", "/servicios/103/redes", "", ok, ok, [](Api& a) { return marketing::redes(a, 103); }}},
        {"mes", {"GET", "/servicios/103/redes?mes=2025-03", "", ok, ok, [](Api& a) { return marketing::redesMes(a, 103, QStringLiteral("2025-03")); }}},
        {"aprobar", {"POST", "/servicios/103/redes/77", R"({"que":"aprobar"})", ok, ok,
                     [](Api& a) { return marketing::decidir(a, 103, QStringLiteral("77"), QStringLiteral("aprobar"), std::nullopt); }}},
        {"cambios con id hostil", {"POST", "/servicios/103/redes/a%2Fb%3Fc%23d", R"({"que":"cambios","texto":"sin música"})", ok, ok,
                                   [](Api& a) { return marketing::decidir(a, 103, kHostilMarketing, QStringLiteral("cambios"), QStringLiteral("sin música")); }}},
        {"aprobar todo", {"POST", "/servicios/103/redes/aprobar-todo", "{}", ok, ok, [](Api& a) { return marketing::aprobarTodo(a, 103); }}},
        {"perfiles", {"GET", "/equipo/redes-perfiles", "", ok, ok, [](Api& a) { return marketing::perfilesRedes(a); }}},
        {"vincular", {"POST", "/servicios/103/redes-perfil", R"({"perfil_id":4})", ok, ok, [](Api& a) { return marketing::vincular(a, 103, 4); }}},
        {"mover", {"POST", "/servicios/103/redes/mover/9", R"({"cuando":"2025-03-07 09:05"})", ok, ok,
                   [](Api& a) { return marketing::mover(a, 103, QStringLiteral("9"), QDateTime(QDate(2025, 3, 7), QTime(9, 5))); }}},
        {"promocionar", {"POST", "/servicios/103/redes/promocionar/9", "{}", ok, ok, [](Api& a) { return marketing::promocionar(a, 103, QStringLiteral("9")); }}},
        {"por correo", {"POST", "/servicios/103/redes/por-correo/9", "{}", ok, ok, [](Api& a) { return marketing::porCorreo(a, 103, QStringLiteral("9")); }}},
        {"ajustes", {"POST", "/servicios/103/redes/ajustes", R"({"google":false})", ok, ok,
                     [](Api& a) { return marketing::ajustes(a, 103, Json{{"google", false}}); }}},
        {"ideas vacías", {"POST", "/servicios/103/redes/ideas", R"({"texto":""})", ok, ok, [](Api& a) { return marketing::ideas(a, 103, QString()); }}},
        {"quitar foto", {"POST", "/servicios/103/redes/fotos/a%2Fb%3Fc%23d/borrar", "{}", ok, ok,
                         [](Api& a) { return marketing::quitarFoto(a, 103, kHostilMarketing); }}},
        {"comentario", {"POST", "/servicios/103/redes/comentario/c1", R"({"que":"descartar","texto":""})", ok, ok,
                        [](Api& a) { return marketing::comentario(a, 103, QStringLiteral("c1"), QStringLiteral("descartar"), QString()); }}},
        {"pedir sin día ni fotos", {"POST", "/servicios/103/redes/pedir", "", ok, ok,
                                   [](Api& a) { return marketing::pedir(a, 103, QStringLiteral("Cerramos el lunes"), false, std::nullopt, {}); },
                                   {{QStringLiteral("texto"), std::nullopt, "Cerramos el lunes"}, {QStringLiteral("urgente"), std::nullopt, "0"}}}},
        {"pedir urgente con día y fotos", {"POST", "/servicios/103/redes/pedir", "", ok, ok,
                                          [foto1, foto2](Api& a) {
                                              // Both photos travel under the same field name,
                                              // fotos[], one part each and in the order given
                                              // here, after the text fields. The brackets belong
                                              // to the name and have to be kept.
                                              return marketing::pedir(a, 103, QStringLiteral("Nuevo menú"), true, QDate(2025, 3, 7), {foto1, foto2});
                                          },
                                          {{QStringLiteral("fecha"), std::nullopt, "2025-03-07"},
                                           {QStringLiteral("texto"), std::nullopt, "Nuevo menú"},
                                           {QStringLiteral("urgente"), std::nullopt, "1"},
                                           {QStringLiteral("fotos[]"), QStringLiteral("uno.jpg"), "JPG1"},
                                           {QStringLiteral("fotos[]"), QStringLiteral("dos.mp4"), "MP42"}}}},
        {"subir fotos", {"POST", "/servicios/103/redes/fotos", "", ok, ok, [foto1](Api& a) { return marketing::subirFotos(a, 103, {foto1}); },
                         {{QStringLiteral("fotos[]"), QStringLiteral("uno.jpg"), "JPG1"}}}},
    };
}

} // namespace

// Joins the table above to the inherited runner by overriding casos(), which is all this class
// adds.
class PruebaServidorMarketing : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override { return casosServidorMarketing(); }
};

// Provides main for this test program, so the file must be built as its own executable and not
// linked with another test that has one.
QTEST_MAIN(PruebaServidorMarketing)
#include "prueba_servidor_marketing.moc"
