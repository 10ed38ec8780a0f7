/*
 * Checks how a link, or the data that comes with a notice, is turned into an optional Destino.
 * Each table pairs an input with one line of text; describir flattens the result into that same
 * form, so a row compares two strings. The link tables all go through comprobar and Destino::de,
 * while deAviso parses JSON first and calls Destino::deAviso. An empty result ("ninguno") is kept
 * apart from "inicio": the first means that the link is not for the app, the second that it is but
 * names nothing that can be opened. Rows share no state and may run in any order.
 */
#include <QtTest>

#include "destino.h"
#include "sitio.h"

namespace {

// One line per target, so that a failing row shows both sides readably.
QString describir(const std::optional<Destino>& d)
{
    // "ninguno" stands for the empty optional and not for a tipo, so a table can tell a refused
    // link from one that falls back to "inicio".
    if (!d)
        return QStringLiteral("ninguno");
    QString r = d->tipo();
    // The optional itself is tested, not its number, so id 0 is still printed as "id=0".
    if (d->id())
        r += QStringLiteral(" id=%1").arg(*d->id());
    // The parts are added in a fixed order: id, codigo, sesion, cancelado. Expected texts must
    // follow it, as in "pago sesion=cs_9 cancelado".
    if (d->codigo())
        r += QStringLiteral(" codigo=") + *d->codigo();
    if (d->sessionId())
        r += QStringLiteral(" sesion=") + *d->sessionId();
    if (d->cancelado())
        r += QStringLiteral(" cancelado");
    return r;
}

// The path is appended as it comes, so it needs its own leading slash; an empty one gives the bare
// domain, which the row "sin ruta" relies on.
QString web(const QString& ruta) { return QStringLiteral("https://") + sitio::dominio() + ruta; }
// Changes two things at once, plain http and the www prefix, so one row covers both.
QString www(const QString& ruta) { return QStringLiteral("http://www.") + sitio::dominio() + ruta; }

// 22 letters and 2 digits, 24 characters in all. The rows for 23 and 25 are cut or extended from
// it, so changing its length would break them.
const QString codigo = QStringLiteral("abcdefghijklmnopqrstuv12");

} // namespace

// Qt Test fills a table from each slot ending in _data and then calls the slot of the same name
// once per row.
class PruebaDestino : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enlaceKorvela_data()
    {
        QTest::addColumn<QString>("enlace");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("petición") << "korvela://peticion/15" << "peticion id=15";
        // Singular and plural names lead to the same tipo, always written in one form in the
        // result.
        QTest::newRow("peticiones en plural") << "korvela://peticiones/15" << "peticion id=15";
        // A request cannot be shown without its number, so a bad or absent one falls back to
        // "inicio" and not to "ninguno".
        QTest::newRow("petición sin número") << "korvela://peticion/abc" << "inicio";
        QTest::newRow("petición sin id") << "korvela://peticion" << "inicio";
        QTest::newRow("sin host ni ruta") << "korvela://" << "inicio";
        QTest::newRow("solo el esquema") << "korvela:" << "inicio";
        QTest::newRow("host desconocido") << "korvela://desconocido" << "inicio";
        QTest::newRow("desconocido con id") << "korvela://desconocido/5" << "inicio";
        // Without "//" there is no host and "peticion" is the first piece of the path. Host and
        // path are read as one sequence, so this equals the usual form.
        QTest::newRow("sin host, en la ruta") << "korvela:peticion/15" << "peticion id=15";
        QTest::newRow("host vacío, en la ruta") << "korvela:///servicio/7" << "servicio id=7";
        // Empty pieces between slashes are dropped, so 7 still counts as the second piece.
        QTest::newRow("segmentos vacíos") << "korvela://servicio//7//" << "servicio id=7";
        // Whatever follows the id is ignored; the link opens the service and not its payment 3.
        QTest::newRow("resto ignorado") << "korvela://servicios/7/pagos/3" << "servicio id=7";
        QTest::newRow("servicio sin id") << "korvela://servicio/x" << "inicio";
        QTest::newRow("contacto") << "korvela://contacto/9" << "contacto id=9";
        QTest::newRow("contactos sin id") << "korvela://contactos" << "contactos";
        // Unlike a request or a service, a contact has a list to fall back on, so "9a" opens
        // "contactos" instead of "inicio".
        QTest::newRow("contacto id malo") << "korvela://contacto/9a" << "contactos";
        // This tipo carries no id: the 4 is read past and does not appear in the result.
        QTest::newRow("reuniones") << "korvela://reuniones/4" << "citas";
        QTest::newRow("citas") << "korvela://citas" << "citas";
        QTest::newRow("mis-pagos") << "korvela://mis-pagos" << "pagos";
        QTest::newRow("pagos") << "korvela://pagos/1" << "pagos";
        QTest::newRow("avisos") << "korvela://avisos" << "avisos";
        QTest::newRow("pedir") << "korvela://pedir" << "pedir";
        QTest::newRow("bandeja") << "korvela://bandeja" << "bandeja";
        QTest::newRow("reservas") << "korvela://reservas" << "reservas";
        QTest::newRow("bonos") << "korvela://bonos" << "bonos";
        // The tipo for a project is "codigo", with the number in id. It is not the codigo field,
        // which holds the 24-character text of cards and vouchers.
        QTest::newRow("proyectos") << "korvela://proyectos/31" << "codigo id=31";
        QTest::newRow("proyectos sin id") << "korvela://proyectos" << "inicio";
        QTest::newRow("cobro automático") << "korvela://cobro-automatico" << "refrescar";
        QTest::newRow("inicio") << "korvela://inicio" << "inicio";
        // The web site's shapes mean nothing in the app's own scheme.
        QTest::newRow("tarjeta no es web") << "korvela://f/x/" + codigo << "inicio";
        QTest::newRow("panel no es web") << "korvela://panel/peticion/15" << "inicio";
        // QUrl lowercases the host, so capitals there make no difference. The path keeps its case,
        // which is why "korvela:PETICION/15" below ends in "inicio".
        QTest::newRow("host sin distinguir mayúsculas") << "korvela://PETICION/15" << "peticion id=15";
        QTest::newRow("esquema en mayúsculas") << "KORVELA://peticion/15" << "peticion id=15";
        QTest::newRow("ruta distingue mayúsculas") << "korvela:PETICION/15" << "inicio";
        // %35 is the digit 5, so the piece decodes to "15" before it is read as a number.
        QTest::newRow("segmento codificado") << "korvela://peticion/1%35" << "peticion id=15";
        // The path is split before %2F is decoded. It leaves one piece, "peticion/15", which
        // matches no name.
        QTest::newRow("barra codificada no parte") << "korvela:peticion%2F15" << "inicio";
        // The same text in the host position is different: a slash is not allowed in a host, so
        // QUrl finds the link invalid and there is no target at all.
        QTest::newRow("host que no es host") << "korvela://peticion%2F15" << "ninguno";
        QTest::newRow("con consulta y fragmento") << "korvela://peticion/15?x=1#arriba" << "peticion id=15";
    }
    void enlaceKorvela() { comprobar(); }

    void ids_data()
    {
        QTest::addColumn<QString>("enlace");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("cero") << "korvela://peticion/0" << "peticion id=0";
        // The id is kept as a number, so leading zeros are lost: 007 comes out as 7.
        QTest::newRow("ceros delante") << "korvela://peticion/007" << "peticion id=7";
        QTest::newRow("negativo") << "korvela://peticion/-3" << "peticion id=-3";
        QTest::newRow("signo más") << "korvela://peticion/+3" << "peticion id=3";
        QTest::newRow("solo signo") << "korvela://peticion/-" << "inicio";
        // The largest value a signed 64-bit integer holds. One more, in the next row, counts as no
        // id and neither wraps around nor stops at the limit.
        QTest::newRow("máximo de 64 bits") << "korvela://peticion/9223372036854775807"
                                           << "peticion id=9223372036854775807";
        QTest::newRow("pasado de 64 bits") << "korvela://peticion/9223372036854775808" << "inicio";
        QTest::newRow("mínimo de 64 bits") << "korvela://peticion/-9223372036854775808"
                                           << "peticion id=-9223372036854775808";
        QTest::newRow("muy largo") << "korvela://peticion/123456789012345678901234567890" << "inicio";
        QTest::newRow("decimal") << "korvela://peticion/1.5" << "inicio";
        // Just plain decimal notation is read: the prefix 0x and the exponent in the next row both
        // make the id invalid.
        QTest::newRow("hexadecimal") << "korvela://peticion/0x1f" << "inicio";
        QTest::newRow("exponente") << "korvela://peticion/1e3" << "inicio";
        // %20 decodes to a space in front of 15. The piece is not trimmed, so it is no id.
        QTest::newRow("espacio codificado") << "korvela://peticion/%2015" << "inicio";
        // The bytes decode to the Arabic-Indic digits one and five. They are digits in Unicode,
        // but they are not accepted for an id.
        QTest::newRow("cifras árabes orientales") << "korvela://peticion/%D9%A1%D9%A5" << "inicio";
    }
    void ids() { comprobar(); }

    void enlaceWeb_data()
    {
        QTest::addColumn<QString>("enlace");
        QTest::addColumn<QString>("esperado");
        // "panel" and "abrir" are taken off the front and the rest is read as in the app's own
        // scheme, here servicios/7 with the remainder ignored.
        QTest::newRow("panel abrir servicio") << web("/panel/abrir/servicios/7/pagos") << "servicio id=7";
        QTest::newRow("panel sin abrir") << web("/panel/peticiones/15") << "peticion id=15";
        QTest::newRow("solo panel") << web("/panel") << "inicio";
        QTest::newRow("panel y abrir") << web("/panel/abrir/") << "inicio";
        // "abrir" is dropped once. The second one is then taken as the name of a target, and there
        // is none called that.
        QTest::newRow("abrir dos veces") << web("/panel/abrir/abrir/peticion/1") << "ninguno";
        QTest::newRow("abrir sin panel") << web("/abrir/peticion/1") << "ninguno";
        QTest::newRow("desconocido tras panel") << web("/panel/blog") << "ninguno";
        QTest::newRow("un segmento cualquiera") << web("/blog") << "ninguno";
        QTest::newRow("raíz") << web("/") << "ninguno";
        QTest::newRow("sin ruta") << web("") << "ninguno";
        // The path is matched with its case, so "Panel" is not "panel"; scheme and host in
        // capitals are accepted further down.
        QTest::newRow("Panel en mayúsculas") << web("/Panel/peticion/1") << "ninguno";
        QTest::newRow("panel contactos") << web("/panel/contactos/x") << "contactos";
        QTest::newRow("panel proyecto") << web("/panel/abrir/proyectos/4") << "codigo id=4";
        QTest::newRow("www y http") << www("/panel/avisos") << "avisos";
        QTest::newRow("esquema y host en mayúsculas") << "HTTPS://" + sitio::dominio().toUpper() + "/panel/avisos"
                                                      << "avisos";
        // The host is compared without its port, so 8443 changes nothing.
        QTest::newRow("con puerto") << "https://" + sitio::dominio() + ":8443/panel/avisos" << "avisos";
        QTest::newRow("tarjeta") << web("/f/mi-bar/" + codigo) << "tarjeta codigo=" + codigo;
        // The middle piece of a card link is not checked; a lone encoded space does as well as a
        // name.
        QTest::newRow("tarjeta, segundo sin leer") << web("/f/%20/" + codigo) << "tarjeta codigo=" + codigo;
        // The length must be exactly 24: 23 here and 25 in the next row are both refused.
        QTest::newRow("tarjeta de 23") << web("/f/x/" + codigo.left(23)) << "ninguno";
        QTest::newRow("tarjeta de 25") << web("/f/x/" + codigo + "a") << "ninguno";
        QTest::newRow("tarjeta en mayúsculas") << web("/f/x/" + codigo.toUpper()) << "ninguno";
        // Replacing the last character keeps the length at 24, so these two rows fail on the
        // character alone. %C3%B1 decodes to a single ñ, a letter but not one from a to z.
        QTest::newRow("tarjeta con guion") << web("/f/x/" + codigo.left(23) + "-") << "ninguno";
        QTest::newRow("tarjeta con ñ") << web("/f/x/" + codigo.left(23) + "%C3%B1") << "ninguno";
        QTest::newRow("tarjeta con cuatro") << web("/f/x/" + codigo + "/y") << "ninguno";
        QTest::newRow("tarjeta sin segundo") << web("/f/" + codigo) << "ninguno";
        // Empty pieces are removed before counting, so this still has the three that a card needs:
        // f, x and the code.
        QTest::newRow("tarjeta con barras de más") << web("//f//x//" + codigo + "/") << "tarjeta codigo=" + codigo;
        QTest::newRow("bono") << web("/b/" + codigo) << "bono codigo=" + codigo;
        QTest::newRow("bono de 23") << web("/b/" + codigo.left(23)) << "ninguno";
        // A voucher has two pieces and a card three; the shapes are not interchangeable.
        QTest::newRow("bono con tres") << web("/b/x/" + codigo) << "ninguno";
        QTest::newRow("pago web") << web("/panel/pago?session_id=cs_1") << "pago sesion=cs_1";
    }
    void enlaceWeb() { comprobar(); }

    void ajenos_data()
    {
        QTest::addColumn<QString>("enlace");
        QTest::addColumn<QString>("esperado");
        const QString d = sitio::dominio();
        QTest::newRow("otro host") << "https://ejemplo.com/panel/avisos" << "ninguno";
        QTest::newRow("subdominio") << "https://app." + d + "/panel/avisos" << "ninguno";
        QTest::newRow("dos www") << "https://www.www." + d + "/panel/avisos" << "ninguno";
        // The host must match as a whole. Here the domain is just the beginning of a longer name,
        // and in the next row just its end.
        QTest::newRow("sufijo engañoso") << "https://" + d + ".ejemplo.com/panel/avisos" << "ninguno";
        QTest::newRow("prefijo engañoso") << "https://mal" + d + "/panel/avisos" << "ninguno";
        // Everything before the @ is user information, so the real host of this link is
        // ejemplo.com.
        QTest::newRow("usuario engañoso") << "https://" + d + "@ejemplo.com/panel/avisos" << "ninguno";
        QTest::newRow("ftp al sitio") << "ftp://" + d + "/panel/avisos" << "ninguno";
        QTest::newRow("file") << "file:///panel/avisos" << "ninguno";
        QTest::newRow("javascript") << "javascript:alert(1)" << "ninguno";
        QTest::newRow("mailto") << "mailto:hola@" + d << "ninguno";
        // With no scheme the text is a relative reference and the domain is merely part of its
        // path.
        QTest::newRow("sin esquema") << d + "/panel/avisos" << "ninguno";
        QTest::newRow("ruta relativa") << "/panel/avisos" << "ninguno";
        QTest::newRow("vacío") << "" << "ninguno";
        QTest::newRow("korvelax") << "korvelax://peticion/1" << "ninguno";
        // A space cannot be part of a host, so QUrl rejects the whole link.
        QTest::newRow("host inválido") << "https://ko rvela/panel" << "ninguno";
    }
    void ajenos() { comprobar(); }

    void pago_data()
    {
        QTest::addColumn<QString>("enlace");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("sesión") << "korvela://pago?session_id=cs_test_a1B2" << "pago sesion=cs_test_a1B2";
        // A session id must begin with "cs_", in lower case. Any other is dropped, but the link
        // still opens the payment target without a session.
        QTest::newRow("sesión que no es cs_") << "korvela://pago?session_id=ses_1" << "pago";
        QTest::newRow("CS_ en mayúsculas") << "korvela://pago?session_id=CS_1" << "pago";
        QTest::newRow("sesión vacía") << "korvela://pago?session_id=" << "pago";
        QTest::newRow("sin consulta") << "korvela://pago" << "pago";
        QTest::newRow("cancelado") << "korvela://pago?cancelado=1" << "pago cancelado";
        QTest::newRow("cancelado con sesión") << "korvela://pago?session_id=cs_9&cancelado=1"
                                              << "pago sesion=cs_9 cancelado";
        // Just the value 1 marks a cancelled payment; "true" and 0 leave the flag unset.
        QTest::newRow("cancelado true no vale") << "korvela://pago?cancelado=true" << "pago";
        QTest::newRow("cancelado 0") << "korvela://pago?cancelado=0" << "pago";
        // The query is split at & before decoding, so %26 stays inside the value and cs%5F1%26x
        // becomes cs_1&x.
        QTest::newRow("sesión codificada") << "korvela://pago?session_id=cs%5F1%26x" << "pago sesion=cs_1&x";
        QTest::newRow("pago con id ignora id") << "korvela://pago/5?cancelado=1" << "pago cancelado";
    }
    void pago() { comprobar(); }

    void deAviso_data()
    {
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<QString>("esperado");
        const std::string c = json::s(codigo);
        // Rows hold text and not Json, so each one passes through json::leer and broken input can
        // sit in the same table.
        auto m = [](const Json& j) { return json::escribir(j); };
        QTest::newRow("bono") << m({{"bono", c}}) << "bono codigo=" + codigo;
        // A code of the wrong length does not end the search; with no other key left, the answer
        // is the list of notices.
        QTest::newRow("bono corto") << m({{"bono", "abc"}}) << "avisos";
        // The rows with two keys fix the precedence, whatever the order in the map: bono and the
        // two booking keys go before peticion, then contacto, cita, proyecto, servicio and pago in
        // that order.
        QTest::newRow("bono gana a todo") << m({{"peticion", 1}, {"bono", c}}) << "bono codigo=" + codigo;
        QTest::newRow("reserva en espera") << m({{"reserva_espera", 4}, {"peticion", 1}}) << "reservas";
        QTest::newRow("reserva") << m({{"reserva", "4"}, {"peticion", 1}}) << "reservas";
        // Ids may arrive as numbers or as text: "12" gives the same target as 12.
        QTest::newRow("petición como texto antes que pago") << m({{"pago", 3}, {"peticion", "12"}})
                                                            << "peticion id=12";
        QTest::newRow("contacto") << m({{"contacto", 8}, {"cita", 1}}) << "contacto id=8";
        QTest::newRow("cita") << m({{"cita", 2}, {"proyecto", 1}}) << "citas";
        QTest::newRow("proyecto") << m({{"proyecto", 6}, {"servicio", 1}}) << "codigo id=6";
        QTest::newRow("servicio") << m({{"servicio", "7"}, {"pago", 1}}) << "servicio id=7";
        QTest::newRow("pago") << m({{"pago", 3}}) << "pagos";
        QTest::newRow("vacío") << QByteArray("{}") << "avisos";
        // A key whose value is no integer is skipped as if absent, so the search goes on to
        // servicio.
        QTest::newRow("petición no entera sigue") << m({{"peticion", "x"}, {"servicio", 2}}) << "servicio id=2";
        // The JSON type decides and not the value: 12.0 is a real number and is refused although
        // it is whole.
        QTest::newRow("decimal no es entero") << m({{"peticion", 12.0}}) << "avisos";
        QTest::newRow("verdadero no es entero") << m({{"peticion", true}}) << "avisos";
        QTest::newRow("nulo") << m({{"peticion", nullptr}}) << "avisos";
        QTest::newRow("lista") << m({{"peticion", Json::array({1})}}) << "avisos";
        QTest::newRow("mapa") << m({{"peticion", {{"id", 1}}}}) << "avisos";
        // This is the largest unsigned 64-bit number. It does not fit the signed id and must not
        // turn into -1.
        QTest::newRow("sin signo enorme") << m({{"peticion", 18446744073709551615ULL}}) << "avisos";
        QTest::newRow("negativo") << m({{"peticion", -2}}) << "peticion id=-2";
        // The 24 digits would pass as a code if they were text. As a bare number they are not one.
        QTest::newRow("bono numérico largo") << QByteArray("{\"bono\":123456789012345678901234}") << "avisos";
        QTest::newRow("no es un mapa") << QByteArray("[1,2]") << "avisos";
        // Unreadable data still gives a target: a notice can be opened even when nothing in it can
        // be understood.
        QTest::newRow("texto roto") << QByteArray("{\"peticion\":") << "avisos";
    }
    void deAviso()
    {
        QFETCH(QByteArray, datos);
        QFETCH(QString, esperado);
        QCOMPARE(describir(Destino::deAviso(json::leer(datos))), esperado);
    }

    void valoresIguales()
    {
        QCOMPARE(Destino::de(QStringLiteral("korvela://peticion/15")), Destino(QStringLiteral("peticion"), 15));
        // Both differ in the last argument alone, which shows that equality takes the cancelled
        // flag into account.
        QVERIFY(Destino(QStringLiteral("pago"), {}, {}, QStringLiteral("cs_1"))
                != Destino(QStringLiteral("pago"), {}, {}, QStringLiteral("cs_1"), true));
        // The QUrl overload reads the same as the text one.
        QCOMPARE(Destino::de(QUrl(web("/panel/abrir/servicios/7"))), Destino(QStringLiteral("servicio"), 7));
    }

private:
    // The body shared by the link tables. QFETCH reads the current row wherever it is called from,
    // so the columns must be named enlace and esperado. A failing QCOMPARE returns from this
    // helper only, so the slots should do nothing after calling it.
    void comprobar()
    {
        QFETCH(QString, enlace);
        QFETCH(QString, esperado);
        QCOMPARE(describir(Destino::de(enlace)), esperado);
    }
};

// A core application is enough here, so the test runs without a display.
QTEST_GUILESS_MAIN(PruebaDestino)
#include "prueba_destino.moc"
