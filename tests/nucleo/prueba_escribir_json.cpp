// json::escribir writes exactly what the library's compact dump writes, escapes and replacements included.
#include <QtTest>

#include <QRandomGenerator>

#include "json.h"

namespace {

QByteArray comoLaBiblioteca(const Json& v)
{
    const std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

class PruebaEscribirJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void igualQueLaBiblioteca_data()
    {
        QTest::addColumn<QByteArray>("texto"); // a string value, raw bytes
        QTest::newRow("vacío") << QByteArray();
        QTest::newRow("ascii") << QByteArray("Hola, ¿podéis cambiar el menú?");
        QTest::newRow("comillas y barras") << QByteArray("dijo \"sí\" \\ / fin");
        QTest::newRow("controles") << QByteArray("\b\f\n\r\t\x01\x1f\x7f", 8);
        QTest::newRow("emoji") << QByteArray("🎉 ↩️");
        QTest::newRow("byte suelto") << QByteArray("a\xC3");
        QTest::newRow("forma larga") << QByteArray("\xC0\x80");
        QTest::newRow("sustituto") << QByteArray("\xED\xA0\x80");
        // F4 90 80 80 would decode to 0x110000, one past the last code point, 0x10FFFF.
        QTest::newRow("fuera de rango") << QByteArray("\xF4\x90\x80\x80");
        QTest::newRow("F5") << QByteArray("x\xF5\x80\x80\x80y");
        QTest::newRow("continuación sola") << QByteArray("\x80z");
        // E2 82 starts a three-byte character (E2 82 AC is €) and the string ends before the third
        // byte.
        QTest::newRow("cortado al final") << QByteArray("ok\xE2\x82");
    }
    void igualQueLaBiblioteca()
    {
        QFETCH(QByteArray, texto);
        const std::string s(texto.constData(), static_cast<std::size_t>(texto.size()));
        Json v = Json::object();
        // The same bytes serve as key and value, so the escaping of both is compared.
        v[s] = s;
        v["lista"] = Json::array({s, 1, -2, 3.5, 1.0, 0.1, 1e300, true, false, nullptr, Json::object(), Json::array()});
        v["grande"] = std::numeric_limits<std::uint64_t>::max();
        v["anidado"] = Json{{"b", Json{{"c", s}}}, {"a", Json::array({Json::array({s})})}};
        QCOMPARE(json::escribir(v), comoLaBiblioteca(v));
        QCOMPARE(json::escribir(Json(s)), comoLaBiblioteca(Json(s)));
    }

    // Random bytes, mostly text with now and then a byte that breaks it.
    void textosAlAzar()
    {
        // The fixed seed repeats the same 500 documents on every run, so a failure can be
        // reproduced.
        QRandomGenerator azar(57);
        const char alfabeto[] = "aZ09 \"\\/\n\t\x01\x7f\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\x89\xed\xa0\x80\xc0\xff";
        for (int vez = 0; vez < 500; ++vez) {
            std::string s;
            const int largo = static_cast<int>(azar.bounded(40));
            // sizeof counts the literal's closing NUL; the minus one keeps it from being drawn.
            // Each byte is drawn alone, so C3 is followed by A9 only by chance and broken
            // sequences are common.
            for (int i = 0; i < largo; ++i)
                s += alfabeto[azar.bounded(static_cast<int>(sizeof alfabeto - 1))];
            const Json v = Json{{"t", s}, {s, Json::array({s})}};
            QCOMPARE(json::escribir(v), comoLaBiblioteca(v));
        }
    }
};

QTEST_GUILESS_MAIN(PruebaEscribirJson)
#include "prueba_escribir_json.moc"
