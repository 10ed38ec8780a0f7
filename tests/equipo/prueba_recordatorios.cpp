/*
 * Covers reminders in two ways: opcionesRecordatorio is run as a table of fixed moments, and the
 * sheet is driven as a person would from the shortcut on HoyPagina. The sheet tests share one
 * path: abrirHoja, write a text, mark a chip, apuntar, and then read what the scripted server
 * received. Expected dates count from Tuesday 24 November 2026 at 10:20. The number of GET
 * requests to /equipo/dia tells whether the page reloaded: one comes from opening it, and a second
 * one from a reminder that was written.
 */
#include <QtTest>

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "api.h"
#include "cola.h"
#include "dia_prueba.h"
#include "dictado_dentro.h"
#include "fechas.h"
#include "pantallas/recordatorio/recordatorio.h"
#include "tareas.h"
#include "tema_prueba.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"

// A QtTest column needs a type known to the metatype system, and the momentos column holds a whole
// list.
Q_DECLARE_METATYPE(QList<QDateTime>)

// Reminders: the quick choices around their edges, the sheet's choice of a time, what is sent and
// shown, and a reminder parked offline and delivered once.
class PruebaRecordatorios : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // Scripts the day's answer, opens the page, waits for the shortcut and taps it. It returns
    // null if the shortcut does not appear in time, so callers check the result before using it.
    // It waits with qWaitFor because the QTRY macros return without a value, which a function
    // returning a pointer cannot do.
    QDialog* abrirHoja()
    {
        p->servidor().responderApi("GET", "/equipo/dia", Guion::json(diaSencillo()));
        p->abrir(QStringLiteral("HoyPagina"), Json::object(), PantallaPrueba::equipo());
        Tocable* atajo = nullptr;
        if (!QTest::qWaitFor([&] { return (atajo = p->control<Tocable>(QStringLiteral("atajo-recordatorio"))) != nullptr; },
                             pruebas::kEsperaMs))
            return nullptr;
        atajo->tocar();
        return dialogoDia(*p, QStringLiteral("hoja-recordatorio"));
    }
    // Finds a chip by its exact label and returns null if there is none. The sheet must already
    // hold the row of chips.
    static QPushButton* chipDe(QDialog* hoja, const QString& texto)
    {
        for (QPushButton* b : hoja->findChild<FilaChips*>(QStringLiteral("cuando-recordatorio"))->findChildren<QPushButton*>())
            if (b->text() == texto)
                return b;
        return nullptr;
    }
    static QPushButton* elegirDe(QDialog* hoja) { return hoja->findChild<QPushButton*>(QStringLiteral("chip-elegir")); }
    // The "Elegir" chip belongs to the same row, so it is counted as well if it is checked.
    static int marcados(QDialog* hoja)
    {
        int n = 0;
        for (QPushButton* b : hoja->findChild<FilaChips*>(QStringLiteral("cuando-recordatorio"))->findChildren<QPushButton*>())
            n += b->isChecked() ? 1 : 0;
        return n;
    }
    // Replaces the field's whole text in one go, without key events. The length test types with
    // keyClicks instead.
    void escribir(QDialog* hoja, const QString& texto)
    {
        auto* campo = hoja->findChild<QLineEdit*>(QStringLiteral("texto-recordatorio"));
        campo->setText(texto);
    }
    void apuntar(QDialog* hoja) { hoja->findChild<QPushButton*>(QStringLiteral("apuntar-recordatorio"))->click(); }

private Q_SLOTS:
    // Each test starts with its own screen and server, so the request counts below start from
    // zero.
    void init() { p = empezarPruebaDia(); }
    void cleanup() { terminarPruebaDia(p); }

    void opciones_data()
    {
        // Labels and moments are parallel lists: the label at one position goes with the moment at
        // the same position.
        QTest::addColumn<QDateTime>("ahora");
        QTest::addColumn<QStringList>("etiquetas");
        QTest::addColumn<QList<QDateTime>>("momentos");
        // The afternoon choice is the only difference between the two lists. It is offered while
        // its 17:00 is more than an hour away.
        const QStringList cuatro{"En 1 hora", "Esta tarde (17:00)", "Mañana a las 9:00", "El lunes a las 9:00"};
        const QStringList tres{"En 1 hora", "Mañana a las 9:00", "El lunes a las 9:00"};
        const auto dt = [](int a, int m, int d, int h, int mi, int s = 0) { return QDateTime(QDate(a, m, d), QTime(h, mi, s)); };
        // Half a minute before the limit the afternoon is still offered. The hour is added to the
        // exact moment, so 15:59:30 gives 16:59:30 with its seconds, while the fixed choices fall
        // on the hour.
        QTest::newRow("martes 15:59: cuatro") << dt(2026, 11, 24, 15, 59, 30) << cuatro
                                             << QList<QDateTime>{dt(2026, 11, 24, 16, 59, 30), dt(2026, 11, 24, 17, 0),
                                                                 dt(2026, 11, 25, 9, 0), dt(2026, 11, 30, 9, 0)};
        // At 16:00 sharp, one hour later is 17:00, the same moment as the afternoon choice, which
        // is no longer offered.
        QTest::newRow("16:00: sin la tarde") << dt(2026, 11, 24, 16, 0) << tres
                                            << QList<QDateTime>{dt(2026, 11, 24, 17, 0), dt(2026, 11, 25, 9, 0), dt(2026, 11, 30, 9, 0)};
        // 23:30 of New Year's Eve (a Thursday): the hour, tomorrow and Monday all fall in the next year.
        QTest::newRow("nochevieja 23:30") << dt(2026, 12, 31, 23, 30) << tres
                                         << QList<QDateTime>{dt(2027, 1, 1, 0, 30), dt(2027, 1, 1, 9, 0), dt(2027, 1, 4, 9, 0)};
        // 31 January is a Sunday: tomorrow and Monday are both 1 February.
        QTest::newRow("domingo 31 de enero") << dt(2027, 1, 31, 10, 0) << cuatro
                                            << QList<QDateTime>{dt(2027, 1, 31, 11, 0), dt(2027, 1, 31, 17, 0), dt(2027, 2, 1, 9, 0),
                                                                dt(2027, 2, 1, 9, 0)};
        // On a Monday the choice means the next one, the 30th, even at 8:00 when today's 9:00 has
        // not come yet.
        QTest::newRow("lunes: el de la semana siguiente") << dt(2026, 11, 23, 8, 0) << cuatro
                                                         << QList<QDateTime>{dt(2026, 11, 23, 9, 0), dt(2026, 11, 23, 17, 0),
                                                                             dt(2026, 11, 24, 9, 0), dt(2026, 11, 30, 9, 0)};
        // From Saturday the 28th, tomorrow is Sunday the 29th and Monday is the 30th, so the two
        // choices differ by one day.
        QTest::newRow("sábado: dos días") << dt(2026, 11, 28, 20, 15) << tres
                                         << QList<QDateTime>{dt(2026, 11, 28, 21, 15), dt(2026, 11, 29, 9, 0), dt(2026, 11, 30, 9, 0)};
        // The night the clocks go forward, tomorrow at 9:00 is still the next calendar day.
        QTest::newRow("cambio de hora") << dt(2027, 3, 27, 22, 0) << tres
                                       << QList<QDateTime>{dt(2027, 3, 27, 23, 0), dt(2027, 3, 28, 9, 0), dt(2027, 3, 29, 9, 0)};
    }
    void opciones()
    {
        QFETCH(QDateTime, ahora);
        QFETCH(QStringList, etiquetas);
        QFETCH(QList<QDateTime>, momentos);
        const QList<OpcionRecordatorio> o = opcionesRecordatorio(ahora);
        QStringList e;
        QList<QDateTime> m;
        // Labels and moments are separated so that a failure says which of the two is wrong.
        for (const OpcionRecordatorio& x : o) {
            e << x.etiqueta;
            m << x.cuando;
        }
        QCOMPARE(e, etiquetas);
        QCOMPARE(m, momentos);
        // The server's text of the first choice carries the next day's date after 23:00.
        QCOMPARE(fechaHoraServidor(o.first().cuando), o.first().cuando.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    }

    // A quick choice and a text: the body, the server's message, and the page reloads.
    void apunta_data()
    {
        QTest::addColumn<Json>("respuesta");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("mensaje del servidor") << Json{{"ok", true}, {"mensaje", "Te lo recuerdo mañana a las 9."}}
                                              << QStringLiteral("Te lo recuerdo mañana a las 9.");
        // An answer without "mensaje" falls back to the app's own text.
        QTest::newRow("sin mensaje") << Json{{"ok", true}} << QStringLiteral("Apuntado.");
    }
    void apunta()
    {
        QFETCH(Json, respuesta);
        QFETCH(QString, aviso);
        p->servidor().responderApi("POST", "/equipo/recordatorios", Guion::json(respuesta));
        QDialog* hoja = abrirHoja();
        QVERIFY(hoja);
        // Opened at 10:20 on a Tuesday: four choices, none chosen, then the action chip.
        QCOMPARE(hoja->findChild<FilaChips*>(QStringLiteral("cuando-recordatorio"))->findChildren<QPushButton*>().size(), 5);
        // Nothing is chosen beforehand, so the time always comes from an explicit choice.
        QCOMPARE(marcados(hoja), 0);
        // The blanks at both ends must be gone from the body that is sent.
        escribir(hoja, QStringLiteral("  Llamar a Pili  "));
        chipDe(hoja, QStringLiteral("Mañana a las 9:00"))->click();
        QCOMPARE(marcados(hoja), 1);
        apuntar(hoja);
        QTRY_COMPARE(pedidasDia(*p, "POST", "/equipo/recordatorios"), 1);
        // The body is compared byte by byte: the trimmed text first, then the moment down to the
        // minute. Tomorrow, counted from the 24th, is 2026-11-25.
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/recordatorios").first().cuerpo,
                 QByteArray(R"({"texto":"Llamar a Pili","cuando":"2026-11-25 09:00"})"));
        QTRY_COMPARE(p->aviso(), aviso);
        // The first request came from opening the page and the second is the reload after writing.
        QTRY_COMPARE(pedidasDia(*p, "GET", "/equipo/dia"), 2);
    }

    // "Elegir" takes a day and an hour; the chip then shows it, and a quick choice takes it back.
    void elegir()
    {
        const TemaPrueba tema;
        QDialog* hoja = abrirHoja();
        QVERIFY(hoja);
        QCOMPARE(elegirDe(hoja)->text(), QStringLiteral("Elegir"));
        // The action chip closes the row of quick choices, inside it and after the last one, and the
        // sheet's heading is a title, larger than the field's label.
        auto* fila = hoja->findChild<FilaChips*>(QStringLiteral("cuando-recordatorio"));
        QCOMPARE(elegirDe(hoja)->parentWidget(), fila);
        // The row may wrap, so "after the last one" has two forms: on a lower line, or on the same
        // line further to the right. In both cases the chip must lie wholly inside the row.
        const auto despues = [&] {
            const QRect ultima = chipDe(hoja, QStringLiteral("El lunes a las 9:00"))->geometry();
            const QRect accion = elegirDe(hoja)->geometry();
            return fila->rect().contains(accion)
                && (accion.top() > ultima.bottom() || (accion.top() <= ultima.bottom() && accion.left() > ultima.right()));
        };
        // Writes a rectangle as "x,y widthxheight" for the failure message.
        const auto caja = [](const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
        // Retried because the chips may get their final places some time after the sheet appears.
        QTRY_VERIFY2(despues(), qPrintable(caja(fila->rect()) + QStringLiteral(" | ") + caja(elegirDe(hoja)->geometry()) + QStringLiteral(" | ")
                                           + caja(chipDe(hoja, QStringLiteral("El lunes a las 9:00"))->geometry())));
        auto* titulo = hoja->findChild<QLabel*>(QStringLiteral("titulo-recordatorio"));
        QVERIFY(titulo);
        auto* etiqueta = hoja->findChild<QLineEdit*>(QStringLiteral("texto-recordatorio"))->findChild<QLabel*>(QStringLiteral("etiqueta-campo"));
        QVERIFY(etiqueta);
        // QFontInfo gives the pixel size really in use, also for a font set in points, where
        // QFont::pixelSize() would return -1.
        QVERIFY(QFontInfo(titulo->font()).pixelSize() > QFontInfo(etiqueta->font()).pixelSize());
        QVERIFY(titulo->font().weight() >= QFont::Bold);
        // The field ends in its dictation button, inside its border.
        const QWidget* texto = hoja->findChild<QLineEdit*>(QStringLiteral("texto-recordatorio"));
        // An empty result means the button is in its place; otherwise the text says what is wrong
        // and serves as the failure message.
        QTRY_VERIFY2(pruebas::dictadoDentro(texto).isEmpty(), qPrintable(pruebas::dictadoDentro(texto)));
        elegirDe(hoja)->click();
        QDialog* dia = dialogoDia(*p, QStringLiteral("selector-dia"));
        QVERIFY(dia);
        auto* cal = dia->findChild<QCalendarWidget*>(QStringLiteral("calendario"));
        // The calendar opens on today and allows exactly one year ahead, with both ends included.
        QCOMPARE(cal->selectedDate(), QDate(2026, 11, 24));
        QCOMPARE(cal->minimumDate(), QDate(2026, 11, 24));
        QCOMPARE(cal->maximumDate(), QDate(2027, 11, 24));
        cal->setSelectedDate(QDate(2027, 2, 14));
        dia->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QDialog* hora = dialogoDia(*p, QStringLiteral("selector-hora"));
        QVERIFY(hora);
        // The hour picker proposes 9:00, so the 10:30 set next can only come from this choice.
        QCOMPARE(hora->findChild<QTimeEdit*>(QStringLiteral("hora"))->time(), QTime(9, 0));
        hora->findChild<QTimeEdit*>(QStringLiteral("hora"))->setTime(QTime(10, 30));
        hora->accept();
        // The day from the first dialog and the hour from the second are joined into one moment,
        // which the chip shows in short form.
        QTRY_COMPARE(elegirDe(hoja)->text(), fechaCorta(QStringLiteral("2027-02-14T10:30:00")));
        // A moment picked by hand shows in the chip's text, not as a checked button.
        QCOMPARE(marcados(hoja), 0);

        // A day picked and the hour cancelled leave the earlier choice.
        elegirDe(hoja)->click();
        dia = dialogoDia(*p, QStringLiteral("selector-dia"));
        QVERIFY(dia);
        dia->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        hora = dialogoDia(*p, QStringLiteral("selector-hora"));
        QVERIFY(hora);
        hora->reject();
        // Waits for the picker to be gone, so that the chip is read once the cancellation has been
        // dealt with.
        QTRY_VERIFY(!p->dialogo(QStringLiteral("selector-hora")));
        QCOMPARE(elegirDe(hoja)->text(), fechaCorta(QStringLiteral("2027-02-14T10:30:00")));

        chipDe(hoja, QStringLiteral("En 1 hora"))->click();
        // A quick choice drops the moment picked by hand: the chip gets its first text back and
        // only one button is checked.
        QCOMPARE(elegirDe(hoja)->text(), QStringLiteral("Elegir"));
        QCOMPARE(marcados(hoja), 1);

        p->servidor().responderApi("POST", "/equipo/recordatorios", Guion::json(Json{{"ok", true}}));
        escribir(hoja, QStringLiteral("Revisar la portada"));
        apuntar(hoja);
        QTRY_COMPARE(pedidasDia(*p, "POST", "/equipo/recordatorios"), 1);
        // One hour after 10:20 is 11:20 today, which shows that the 14 February picked earlier is
        // not what gets sent.
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/recordatorios").first().cuerpo,
                 QByteArray(R"({"texto":"Revisar la portada","cuando":"2026-11-24 11:20"})"));
    }

    // What is missing is refused before any call, and the page does not reload.
    void falta_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("conHora");
        // Each row leaves out one of the two things a reminder needs: the time here, the text in
        // the next one.
        QTest::newRow("texto sin hora") << QStringLiteral("Llamar a Pili") << false;
        // Four blanks count as no text at all.
        QTest::newRow("hora con blancos") << QStringLiteral("    ") << true;
    }
    void falta()
    {
        QFETCH(QString, texto);
        QFETCH(bool, conHora);
        QDialog* hoja = abrirHoja();
        QVERIFY(hoja);
        escribir(hoja, texto);
        if (conHora)
            chipDe(hoja, QStringLiteral("El lunes a las 9:00"))->click();
        apuntar(hoja);
        QTRY_COMPARE(p->aviso(), QStringLiteral("Pon qué te recuerdo y cuándo."));
        // Only once no request is under way does a count of zero prove that nothing was sent.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidasDia(*p, "POST", "/equipo/recordatorios"), 0);
        QCOMPARE(pedidasDia(*p, "GET", "/equipo/dia"), 1);
    }

    // At most 190 typed characters; a dismissed sheet sends nothing.
    void largoYDescartada()
    {
        QDialog* hoja = abrirHoja();
        QVERIFY(hoja);
        auto* campo = hoja->findChild<QLineEdit*>(QStringLiteral("texto-recordatorio"));
        // Types 200 letters through key events, and the last ten must not enter the field.
        QTest::keyClicks(campo, QString(200, QLatin1Char('a')));
        QCOMPARE(campo->text().size(), 190);
        // The sheet is the one dialog open, hence a count of 1.
        QCOMPARE(p->cerrarDialogos(), 1);
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidasDia(*p, "POST", "/equipo/recordatorios"), 0);
        QVERIFY(p->avisos().isEmpty());
    }

    // Without coverage the reminder waits in the outbox under its title, shows only the outbox's
    // notice, and is delivered once with its idempotency key.
    void aparcadoYEntregadoUnaVez()
    {
        // The connection is cut instead of answered, which the app takes as having no coverage.
        p->servidor().responderApi("POST", "/equipo/recordatorios", Guion::cortado());
        QDialog* hoja = abrirHoja();
        QVERIFY(hoja);
        escribir(hoja, QStringLiteral("Llamar a Pili"));
        chipDe(hoja, QStringLiteral("Esta tarde (17:00)"))->click();
        apuntar(hoja);
        QTRY_COMPARE(p->api()->cola().items().size(), 1);
        // Kept as a copy, because delivery empties the outbox and the title and id are still
        // needed afterwards.
        const Pendiente aparcado = p->api()->cola().items().first();
        QCOMPARE(aparcado.titulo, QStringLiteral("Recordatorio: Llamar a Pili"));
        QTRY_COMPARE(p->aviso(), EnCola(aparcado.titulo).mensaje());
        QVERIFY(!p->avisos().contains(QStringLiteral("Apuntado.")));
        // Parked counts as written: the page reloads.
        QTRY_COMPARE(pedidasDia(*p, "GET", "/equipo/dia"), 2);

        // Forgets the attempt that was cut, so the count at the end covers the delivery alone.
        p->servidor().olvidarRecibidas();
        p->servidor().responderApi("POST", "/equipo/recordatorios", Guion::json(Json{{"ok", true}}));
        // The app's own retry and this one may meet: the write still goes once.
        lanzar(p->api()->mandarCola());
        QTRY_VERIFY(p->api()->cola().items().isEmpty());
        QVERIFY(p->entorno().esperarCalma());
        // A further pass finds the outbox empty and reports 0 delivered. The -1 keeps a missing
        // result from passing for that 0.
        auto otra = terminar(p->api()->mandarCola());
        QCOMPARE(otra.valor.value_or(-1), 0);
        const QList<Recibida> enviadas = p->servidor().recibidasDe("POST", "/equipo/recordatorios");
        QCOMPARE(enviadas.size(), 1);
        QCOMPARE(enviadas.first().cuerpo, QByteArray(R"({"texto":"Llamar a Pili","cuando":"2026-11-24 17:00"})"));
        // The key sent is the id the reminder had while parked, so a repeated delivery would carry
        // the same one.
        QCOMPARE(enviadas.first().cabecera("X-KV-Idem"), aparcado.id.toUtf8());
        QVERIFY(p->api()->cola().items().isEmpty());
    }
};

QTEST_MAIN(PruebaRecordatorios)
#include "prueba_recordatorios.moc"
