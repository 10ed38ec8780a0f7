/*
 * Checks the calendar text that citaIcs builds for an appointment, then what abrirCita does with
 * such text, and finally the two messages read from a subscription's JSON reply. The instant
 * `ahora` is passed in, so that identifiers and stamps come out the same on each run; one test
 * leaves it out to check the clock. Writing the file and opening it are lambdas, so failures can
 * be staged without touching the disk or starting a program. The expected UTC times need a local
 * zone one hour ahead in winter and two in summer, changing on 30 March and 26 October 2025.
 */
#include <QtTest>

#include "sitio.h"
#include "widgets/calendario.h"

#include <stdexcept>

using calendario::citaIcs;

namespace {

// 2025-03-14 08:30:00.123456 UTC.
constexpr qint64 ahora = 1741941000123456;

// Gives a wall-clock time in the process's own zone, so the UTC results depend on that setting:
// 9:30 on 14 March is expected as 08:30Z, and 9:30 on 1 July as 07:30Z.
QDateTime local(int a, int m, int d, int h, int min, int s = 0, int ms = 0)
{
    return QDateTime(QDate(a, m, d), QTime(h, min, s, ms), Qt::LocalTime);
}

// Splits only on the full CRLF pair. A lone CR or LF stays inside its line, where escapado can
// find it, and a CRLF at the end of the text would add an empty last element.
QStringList lineas(const QString& ics) { return ics.split(QStringLiteral("\r\n")); }

// Returns the first match, so "DESCRIPTION:" would find the appointment's own line before the
// alarm's. With no match it returns an empty string, which makes the comparison fail instead of
// crashing.
QString linea(const QString& ics, const QString& clave)
{
    for (const QString& l : lineas(ics))
        if (l.startsWith(clave))
            return l;
    return {};
}

} // namespace

class PruebaCalendario : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textoCompleto()
    {
        // The 45 minutes run from 08:30Z to 09:15Z. The title holds a comma and a semicolon
        // because it is written twice, as the summary and as the alarm's text, and both must be
        // escaped.
        const QString ics = citaIcs(local(2025, 3, 14, 9, 30), QStringLiteral("Calle Mayor, 3"), 45,
                                    QStringLiteral("Traer el DNI"), QStringLiteral("Cita, con; Ana"), ahora);
        const QString esperado = QStringList{
            "BEGIN:VCALENDAR",
            "VERSION:2.0",
            "PRODID:-//Korvela//App//ES",
            "BEGIN:VEVENT",
            "UID:1741941000123456@" + sitio::dominio(),
            "DTSTAMP:20250314T083000Z",
            "DTSTART:20250314T083000Z",
            "DTEND:20250314T091500Z",
            "SUMMARY:Cita\\, con\\; Ana",
            "LOCATION:Calle Mayor\\, 3",
            "DESCRIPTION:Traer el DNI",
            "BEGIN:VALARM",
            "TRIGGER:-PT30M",
            "ACTION:DISPLAY",
            "DESCRIPTION:Cita\\, con\\; Ana",
            "END:VALARM",
            "END:VEVENT",
            "END:VCALENDAR",
        }.join("\r\n");
        QCOMPARE(ics, esperado);
    }

    void escapado_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("escapado");
        QTest::newRow("coma y punto y coma") << "Cita, con; Ana" << "Cita\\, con\\; Ana";
        // The order of the replacements matters. For a\;b, doubling the backslash first and then
        // escaping the semicolon gives three backslashes before it; the other order would double
        // the new backslash too and give four.
        QTest::newRow("barra invertida primero") << "a\\;b" << "a\\\\\\;b";
        QTest::newRow("barra y n literales") << "a\\nb" << "a\\\\nb";
        QTest::newRow("salto LF") << "uno\ndos" << "uno\\ndos";
        // A CRLF counts as one break, so it becomes a single \n. The LF followed by CR two rows
        // below is two breaks and gives two.
        QTest::newRow("salto CRLF") << "uno\r\ndos" << "uno\\ndos";
        QTest::newRow("CR solo") << "uno\rdos" << "uno\\ndos";
        QTest::newRow("LF y luego CR") << "uno\n\rdos" << "uno\\n\\ndos";
        // A lone CR left as it is could be read as a line end, and the rest of the title would
        // then pass for a calendar line of its own.
        QTest::newRow("línea inyectada") << "x\rEND:VCALENDAR" << "x\\nEND:VCALENDAR";
        QTest::newRow("acentos intactos") << "Peluquería «Ñandú»" << "Peluquería «Ñandú»";
        QTest::newRow("vacío") << "" << "";
    }
    void escapado()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, escapado);
        const QString ics = citaIcs(local(2025, 3, 14, 9, 30), titulo, 30, titulo, titulo, ahora);
        const QStringList l = lineas(ics);
        // The same text serves as title, place and description, so an empty one drops two of the
        // 18 lines. SUMMARY stays at index 8 either way, while the alarm's text moves from index
        // 14 to 12.
        QCOMPARE(l.size(), titulo.isEmpty() ? 16 : 18);
        for (const QString& una : l)
            QVERIFY2(!una.contains(u'\r') && !una.contains(u'\n'), qPrintable(una));
        QCOMPARE(l[8], "SUMMARY:" + escapado);
        // Empty place and description leave their lines out; the alarm's text is always there.
        const int desplazamiento = titulo.isEmpty() ? 0 : 2;
        if (desplazamiento) {
            QCOMPARE(l[9], "LOCATION:" + escapado);
            QCOMPARE(l[10], "DESCRIPTION:" + escapado);
        }
        QCOMPARE(l[12 + desplazamiento], "DESCRIPTION:" + escapado);
        QVERIFY(!ics.endsWith(u'\n'));
    }

    void lineasOpcionales_data()
    {
        QTest::addColumn<std::optional<QString>>("lugar");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QStringList>("entre");
        // A place that is absent and one that is present but empty must both leave the line out; a
        // single space is enough to keep it.
        QTest::newRow("sin lugar") << std::optional<QString>() << "" << QStringList();
        QTest::newRow("lugar vacío") << std::optional<QString>(QString()) << "" << QStringList();
        QTest::newRow("lugar en blanco cuenta") << std::optional<QString>(" ") << "" << QStringList{"LOCATION: "};
        QTest::newRow("solo descripción") << std::optional<QString>() << "Nota" << QStringList{"DESCRIPTION:Nota"};
        QTest::newRow("los dos") << std::optional<QString>("Bar") << "Nota"
                                 << QStringList{"LOCATION:Bar", "DESCRIPTION:Nota"};
    }
    void lineasOpcionales()
    {
        QFETCH(std::optional<QString>, lugar);
        QFETCH(QString, descripcion);
        QFETCH(QStringList, entre);
        const QStringList l = lineas(citaIcs(local(2025, 3, 14, 9, 30), lugar, 30, descripcion, "Cita", ahora));
        // Nine lines come before the optional ones, up to SUMMARY, and seven after them, from
        // BEGIN:VALARM on. With both present, 18 - 9 - 7 leaves two; with neither, 16 - 9 - 7
        // leaves an empty list.
        QCOMPARE(l.mid(9, l.size() - 9 - 7), entre);
        QCOMPARE(l[l.size() - 4], QStringLiteral("DESCRIPTION:Cita"));
    }

    void horas_data()
    {
        QTest::addColumn<QDateTime>("inicio");
        QTest::addColumn<qint64>("minutos");
        QTest::addColumn<QString>("dtstart");
        QTest::addColumn<QString>("dtend");
        QTest::newRow("invierno, una hora adelantada") << local(2025, 3, 14, 9, 30) << qint64(60)
                                                       << "20250314T083000Z" << "20250314T093000Z";
        QTest::newRow("verano, dos horas") << local(2025, 7, 1, 9, 30) << qint64(30) << "20250701T073000Z"
                                           << "20250701T080000Z";
        QTest::newRow("duración cero") << local(2025, 7, 1, 9, 30) << qint64(0) << "20250701T073000Z"
                                       << "20250701T073000Z";
        // Milliseconds are cut, not rounded: 59.999 seconds stays at 59 and does not carry into
        // the next minute.
        QTest::newRow("fracciones fuera") << local(2025, 3, 14, 9, 30, 59, 999) << qint64(0) << "20250314T083059Z"
                                          << "20250314T083059Z";
        // The length is elapsed time, not clock time. From 1:30 an hour later the local clock
        // reads 3:30, as 2:30 does not exist that night, yet in UTC it is plainly 00:30 to 01:30.
        QTest::newRow("cruza el cambio de marzo") << local(2025, 3, 30, 1, 30) << qint64(60) << "20250330T003000Z"
                                                  << "20250330T013000Z";
        // Starts at UTC+2 and ends at UTC+1. Three elapsed hours from 22:30Z give 01:30Z; adding
        // them to the wall clock would give 3:30 local, which is 02:30Z.
        QTest::newRow("cruza el cambio de octubre") << local(2025, 10, 26, 0, 30) << qint64(180)
                                                    << "20251025T223000Z" << "20251026T013000Z";
        QTest::newRow("cruza medianoche UTC") << local(2025, 1, 1, 0, 15) << qint64(24 * 60) << "20241231T231500Z"
                                              << "20250101T231500Z";
        QTest::newRow("en otra zona") << QDateTime(QDate(2025, 3, 14), QTime(9, 30), Qt::OffsetFromUTC, 5 * 3600)
                                      << qint64(90) << "20250314T043000Z" << "20250314T060000Z";
        QTest::newRow("en UTC") << QDateTime(QDate(2025, 3, 14), QTime(9, 30), Qt::UTC) << qint64(15)
                                << "20250314T093000Z" << "20250314T094500Z";
    }
    void horas()
    {
        QFETCH(QDateTime, inicio);
        QFETCH(qint64, minutos);
        QFETCH(QString, dtstart);
        QFETCH(QString, dtend);
        const QString ics = citaIcs(inicio, std::nullopt, minutos, {}, "Cita", ahora);
        QCOMPARE(linea(ics, "DTSTART:"), "DTSTART:" + dtstart);
        QCOMPARE(linea(ics, "DTEND:"), "DTEND:" + dtend);
    }

    void sinHoraValidaNoHayFichero()
    {
        QVERIFY(citaIcs(QDateTime(), std::nullopt, 30, {}, "Cita", ahora).isEmpty());
        // So many minutes cannot be turned into seconds within 64 bits, so the end has no valid
        // time and the result must be empty, as with an invalid start.
        QVERIFY(citaIcs(local(2025, 3, 14, 9, 30), std::nullopt, std::numeric_limits<qint64>::max(), {}, "Cita", ahora)
                    .isEmpty());
    }

    void identificadorCuentaMicrosegundos()
    {
        const QDateTime inicio = local(2025, 3, 14, 9, 30);
        const QString a = linea(citaIcs(inicio, std::nullopt, 30, {}, "Cita", ahora), "UID:");
        // One microsecond apart, both instants fall in the same millisecond, so an identifier cut
        // to milliseconds would repeat.
        const QString b = linea(citaIcs(inicio, std::nullopt, 30, {}, "Cita", ahora + 1), "UID:");
        QVERIFY(a != b);
        // Without an instant given, the identifier is the clock's, in microseconds.
        const QString uid = linea(citaIcs(inicio, std::nullopt, 30, {}, "Cita"), "UID:");
        const QString numero = uid.mid(4).section(u'@', 0, 0);
        const qint64 micros = numero.toLongLong();
        // Text that is not a number converts to 0, which is far outside the minute allowed here,
        // so this also rejects a malformed identifier.
        QVERIFY2(qAbs(micros / 1000 - QDateTime::currentMSecsSinceEpoch()) < 60'000, qPrintable(uid));
        QCOMPARE(uid, QStringLiteral("UID:%1@%2").arg(numero, sitio::dominio()));
    }

    void abrirCita_data()
    {
        QTest::addColumn<QString>("fallo"); // "", "escribir", "ruta", "abrir"
        QTest::addColumn<bool>("esperado");
        QTest::newRow("abre") << "" << true;
        QTest::newRow("disco lleno") << "escribir" << false;
        QTest::newRow("sin ruta") << "ruta" << false;
        QTest::newRow("sin programa") << "abrir" << false;
    }
    void abrirCita()
    {
        QFETCH(QString, fallo);
        QFETCH(bool, esperado);
        const QString texto = citaIcs(local(2025, 3, 14, 9, 30), "Plaça Catalunya", 30, {}, "Peluquería", ahora);
        QString nombre;
        QByteArray escritos;
        QUrl abierto;
        const bool r = calendario::abrirCita(
            texto,
            [&](const QString& n, const QByteArray& b) -> QString {
                // Thrown before anything is recorded, so this row has no name or bytes to compare
                // below. The exception must end as a false result and not reach the caller.
                if (fallo == "escribir")
                    throw std::runtime_error("No queda espacio en el disco");
                nombre = n;
                escritos = b;
                return fallo == "ruta" ? QString() : QStringLiteral("/tmp/korvela/cita.ics");
            },
            [&](const QUrl& u) {
                abierto = u;
                return fallo != "abrir";
            });
        QCOMPARE(r, esperado);
        if (fallo != "escribir") {
            QCOMPARE(nombre, QStringLiteral("cita.ics"));
            QCOMPARE(escritos, texto.toUtf8());
        }
        // Only these two rows return a path from the writer, so only they have a URL to compare.
        if (fallo.isEmpty() || fallo == "abrir")
            QCOMPARE(abierto, QUrl(QStringLiteral("file:///tmp/korvela/cita.ics")));
    }

    void textoVacioNoEscribeNada()
    {
        bool llamado = false;
        // Both lambdas would report success, so the false result can only come from the empty
        // text, which is what citaIcs returns when it has no valid time.
        QVERIFY(!calendario::abrirCita(
            {}, [&](const QString&, const QByteArray&) { llamado = true; return QStringLiteral("/tmp/x"); },
            [&](const QUrl&) { llamado = true; return true; }));
        QVERIFY(!llamado);
    }

    void textosDeLaSuscripcion_data()
    {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<QString>("explicacion");
        QTest::addColumn<QString>("cambiado");
        QTest::newRow("completa") << json::escribir({{"que", "Tus citas"}, {"message", "Nuevo enlace listo."}})
                                  << "Tus citas. Se pone al día solo (Google tarda unas horas)."
                                  << "Nuevo enlace listo.";
        // A missing or non-text "que" counts as empty, which leaves the sentence starting with its
        // full stop. A message that is missing, not text or empty gives way to the fixed "Enlace
        // cambiado."
        QTest::newRow("sin que ni message") << QByteArray("{}") << ". Se pone al día solo (Google tarda unas horas)."
                                            << "Enlace cambiado.";
        QTest::newRow("tipos raros") << json::escribir({{"que", 5}, {"message", nullptr}})
                                     << ". Se pone al día solo (Google tarda unas horas)." << "Enlace cambiado.";
        QTest::newRow("message vacío") << json::escribir({{"message", ""}})
                                       << ". Se pone al día solo (Google tarda unas horas)." << "Enlace cambiado.";
    }
    void textosDeLaSuscripcion()
    {
        QFETCH(QByteArray, respuesta);
        QFETCH(QString, explicacion);
        QFETCH(QString, cambiado);
        const Json r = json::leer(respuesta);
        QCOMPARE(calendario::textoSuscripcion(r), explicacion);
        QCOMPARE(calendario::mensajeEnlaceCambiado(r), cambiado);
    }
};

// No window is needed, so this runs without a display.
QTEST_GUILESS_MAIN(PruebaCalendario)
#include "prueba_calendario.moc"
