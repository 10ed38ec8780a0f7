// Quick website changes against ServidorPrueba: the list's heading, allowance and notice (taken
// down, then the list loads again); a form with every field type sending its JSON body, or its
// multipart body once a photo is chosen; `peticion_id` replacing the form by that request's thread;
// the date dialog opening on the field's date moved into the days offered.
#include <QtTest>

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "datos_prueba.h"
#include "paginas_falsas.h"
#include "pantalla_prueba.h"
#include "pantalla_servicio.h"
#include "pantallas/peticion/cambios.h"
#include "soporte.h"
#include "widgets/botones.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// The key doubles as the label, which is enough for these tests. The pairs in `extra` are written
// last, so one that repeats a key replaces the value set here.
Json campoCambio(const char* clave, const char* tipo, std::initializer_list<std::pair<const char*, Json>> extra = {})
{
    Json c = objeto({{"clave", clave}, {"tipo", tipo}, {"etiqueta", clave}});
    for (const auto& [k, v] : extra)
        c[k] = v;
    return c;
}

Json listaCambios()
{
    const Json todo = objeto({{"clave", "todo"},
                              {"titulo", "Todo"},
                              {"icono", "oferta"},
                              {"al_momento", true},
                              {"campos", Json::array({campoCambio("texto", "texto", {{"max", 10}}), campoCambio("largo", "largo"),
                                                      campoCambio("tel", "telefono", {{"valor", "600"}}), campoCambio("web", "enlace"),
                                                      campoCambio("otro", "corto"), campoCambio("desde", "fecha"),
                                                      campoCambio("hasta", "fecha", {{"valor", "2031-05-06"}}), campoCambio("foto1", "foto"),
                                                      campoCambio("foto2", "foto")})}});
    return objeto({{"ok", true},
                   {"dominio", "bar.es"},
                   {"incluidos", 3},
                   {"aviso", objeto({{"texto", "Cerrado"}, {"hasta", "2026-12-26"}})},
                   {"cambios", Json::array({todo, objeto({{"clave", "nada"}, {"titulo", "Nada"}})})}});
}

// Collects the text of the labels inside `w`. Hidden ones are skipped, so a text that is built but
// not on show does not count as found.
QStringList textosCambios(const QWidget* w)
{
    QStringList r;
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisible())
            r << l->text();
    return r;
}

} // namespace

// The screen is new for each test, while the fake pages are set up once and just emptied between
// tests.
class PruebaCambios : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Stands in for PeticionPagina and records each opening with its name and arguments, so a test
    // can see where the form leads without running that screen.
    std::unique_ptr<PaginasFalsas> falsas;

    // Loads of the list. Tests take this number before an action and compare it with one more
    // afterwards, so they don't depend on how many came earlier.
    int cargas() const { return static_cast<int>(p->servidor().recibidasDe("GET", QStringLiteral("/servicios/7/cambios")).size()); }
    void abrirLista(const Json& datos = listaCambios())
    {
        p->servidor().responderApi("GET", "/servicios/7/cambios", Guion::json(datos));
        p->abrir(QStringLiteral("CambiosPagina"), objeto({{"id", 7}}));
    }
    // Goes through the list as a user does, so the form ends up on top of it and can return to it.
    // Null means that the card or the form did not appear in time.
    FormularioCambio* abrirFormulario()
    {
        abrirLista();
        if (!QTest::qWaitFor([this] { return p->control<Tocable>(QStringLiteral("cambio-todo")); }, pruebas::kEsperaMs))
            return nullptr;
        p->control<Tocable>(QStringLiteral("cambio-todo"))->tocar();
        FormularioCambio* f = nullptr;
        // The cast is repeated on each poll, because the page on top is still the list until the
        // form has opened.
        if (!QTest::qWaitFor([&] { return (f = qobject_cast<FormularioCambio*>(p->arriba())) != nullptr; }, pruebas::kEsperaMs))
            return nullptr;
        return f;
    }
    // Replaces the whole content of a text field. The field must exist already, so tests wait for
    // the form to be built before calling this.
    void escribir(const QString& clave, const QString& texto) { p->control<QPlainTextEdit>(QStringLiteral("campo-") + clave)->setPlainText(texto); }

private Q_SLOTS:
    void initTestCase() { falsas = std::make_unique<PaginasFalsas>(QStringList{QStringLiteral("PeticionPagina")}); }
    void init()
    {
        p = std::make_unique<PantallaPrueba>();
        // Drops the openings recorded by the test before, which would otherwise spoil the counts
        // of this one.
        falsas->olvidar();
    }
    void cleanup() { soltarPantalla(p); }

    void laListaYElAviso()
    {
        abrirLista();
        // The notice comes from the server's answer, so once it is there the rest of the list can
        // be read without further waiting.
        QTRY_VERIFY(p->control(QStringLiteral("cambios-aviso")));
        const QStringList textos = textosCambios(p->arriba());
        QVERIFY(textos.contains("Elige qué quieres cambiar en bar.es."));
        QVERIFY(textos.contains("Te quedan 3 cambios de tu plan este mes."));
        QVERIFY(textos.contains("«Cerrado»"));
        QVERIFY(textos.contains("Aviso puesto en tu web hasta el 26/12/2026."));
        QVERIFY(textos.contains("Sale en tu web al momento"));
        QVERIFY(textos.contains("Lo hacemos nosotros y te avisamos"));

        // The next list says `false` for the notice and 0 for the allowance. It must be registered
        // before the press, since taking the notice down makes the page load again.
        Json sinAviso = listaCambios();
        sinAviso["aviso"] = false;
        sinAviso["incluidos"] = 0;
        p->servidor().responderApi("POST", "/servicios/7/aviso/quitar", Guion::json(objeto({{"ok", true}})));
        p->servidor().responderApi("GET", "/servicios/7/cambios", Guion::json(sinAviso));
        p->control<QPushButton>(QStringLiteral("aviso-quitar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Aviso quitado."));
        QTRY_VERIFY(!p->control(QStringLiteral("cambios-aviso")));
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/aviso/quitar")).first().cuerpo, QByteArray("{}"));
        // An allowance of 0 hides its line altogether. No retry is needed: the notice has just
        // gone, so the new list is already drawn.
        QVERIFY(!p->control(QStringLiteral("cambios-incluidos")));
    }

    void cuerpoJsonYLaPeticionQueLoReemplaza()
    {
        FormularioCambio* f = abrirFormulario();
        QVERIFY(f);
        QTRY_VERIFY(p->control<QPlainTextEdit>(QStringLiteral("campo-texto")));
        // 16 characters go in and the limit keeps the first 10, the two leading spaces among them:
        // "  abcdefgh". Trimming happens on sending, so the body carries the 8 letters "abcdefgh".
        escribir(QStringLiteral("texto"), QStringLiteral("  abcdefghijklmn"));
        QCOMPARE(p->control<QPlainTextEdit>(QStringLiteral("campo-texto"))->toPlainText().size(), 10);
        QCOMPARE(p->control<QLabel>(QStringLiteral("cuenta-texto"))->text(), QStringLiteral("10/10"));
        // The outer space and the last line break are cut on sending; the break between the two
        // words stays.
        escribir(QStringLiteral("largo"), QStringLiteral(" uno\ndos \n"));
        // The set date shows as day/month/year; "Quitar la fecha" empties it.
        auto* hasta = p->control<Tocable>(QStringLiteral("campo-hasta"));
        QVERIFY(textosCambios(hasta).contains("06/05/2031"));
        QVERIFY(textosCambios(p->control(QStringLiteral("campo-desde"))).contains("Sin fecha"));
        p->control<QToolButton>(QStringLiteral("quitar-fecha"), hasta)->click();
        QTRY_VERIFY(textosCambios(hasta).contains("Sin fecha"));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("foto-elegir"))->text(), QStringLiteral("Elegir la foto"));

        p->servidor().responderApi("POST", "/servicios/7/cambios",
                                   Guion::json(objeto({{"ok", true}, {"mensaje", "Lo hacemos hoy."}, {"peticion_id", 55}})));
        // Read before the press so that the reload caused by sending is the only difference.
        const int antes = cargas();
        p->control<QPushButton>(QStringLiteral("cambio-enviar"))->click();
        QTRY_COMPARE(falsas->abiertas().size(), 1);
        // In a raw string `\n` is a backslash and an n, which is how JSON writes the line break.
        // Fields left empty are sent as "", the untouched telephone keeps its 600, and the photo
        // fields don't appear among `campos`.
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/cambios")).first().cuerpo,
                 QByteArray(R"({"clave":"todo","campos":{"texto":"abcdefgh","largo":"uno)"
                            R"(\ndos","tel":"600","web":"","otro":"","desde":"","hasta":""}})"));
        QCOMPARE(p->aviso(), QStringLiteral("Lo hacemos hoy."));
        QCOMPARE(falsas->abiertas().first().nombre, QStringLiteral("PeticionPagina"));
        QCOMPARE(falsas->abiertas().first().args, objeto({{"id", 55}, {"equipo", false}}));
        // The request took the form's place; the list loaded again under it.
        QTRY_COMPARE(p->arriba(), falsas->abiertas().first().pagina.data());
        QTRY_COMPARE(cargas(), antes + 1);
        // The request replaces the form: had it been put on top instead, there would be 4 pages
        // and going back would show a form already sent.
        QVERIFY(p->navegador()->paginas().size() == 3);
    }

    // A text and a long text end in their dictation button, inside the field's border; a telephone
    // has none.
    void dictadoDentroDelCampo()
    {
        FormularioCambio* f = abrirFormulario();
        QVERIFY(f);
        QTRY_VERIFY(p->control<QPlainTextEdit>(QStringLiteral("campo-largo")));
        // The pair's flag says whether the field should sit in a shared frame with the button; for
        // `tel` the check ends at the missing frame.
        for (const auto& [clave, conDictado] : {std::pair{"texto", true}, std::pair{"largo", true}, std::pair{"tel", false}}) {
            auto* campo = p->control<QPlainTextEdit>(QStringLiteral("campo-") + QLatin1String(clave));
            QVERIFY(campo);
            auto* marco = qobject_cast<QFrame*>(campo->parentWidget());
            const bool enMarco = marco && marco->property("clase").toString() == QLatin1String("campo");
            QCOMPARE(enMarco, conDictado);
            if (!conDictado)
                continue;
            // Direct children only, so the button found belongs to this frame and not to something
            // nested deeper.
            auto* boton = marco->findChild<BotonDictar*>(QString(), Qt::FindDirectChildrenOnly);
            QVERIFY2(boton, clave);
            QTRY_VERIFY(boton->isVisible());
            // The button's position is relative to the frame, its parent, so it can be compared
            // with the frame's own rectangle.
            QVERIFY2(marco->rect().contains(QRect(boton->pos(), boton->size())), clave);
            // At the field's end: to its right, inside the same border.
            QVERIFY(boton->x() >= campo->x() + campo->width() - 1);
        }
    }

    void conFotoVaEnPartes()
    {
        FormularioCambio* f = abrirFormulario();
        QVERIFY(f);
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("foto-elegir")));
        p->entorno().carpeta.escribir(QStringLiteral("oferta.png"), png(4, 4));
        // The picker's answer is set before the sheet opens, ready for the press on the gallery.
        p->falsos().selector.respuestas.append(QStringList{p->entorno().carpeta.archivo(QStringLiteral("oferta.png"))});
        p->control<QPushButton>(QStringLiteral("foto-elegir"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("hoja-adjuntos")));
        p->control<QPushButton>(QStringLiteral("galeria"), p->dialogo(QStringLiteral("hoja-adjuntos")))->click();
        // The change of label shows that the photo has been taken in. Sending before that would go
        // out as JSON, without the file.
        QTRY_COMPARE(p->textoDe<QPushButton>(QStringLiteral("foto-elegir")), QStringLiteral("Cambiar la foto"));
        escribir(QStringLiteral("otro"), QStringLiteral(" x "));

        p->servidor().responderApi("POST", "/servicios/7/cambios", Guion::json(objeto({{"ok", true}})));
        const int antes = cargas();
        p->control<QPushButton>(QStringLiteral("cambio-enviar"))->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/cambios")).size(), 1);
        const Recibida r = p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/cambios")).first();
        QStringList nombres;
        // Turns each part into name=value, with the file name as the value when the part is a
        // file, so the whole request fits in a single comparison.
        for (const Parte& parte : r.partes)
            nombres << parte.nombre + QLatin1Char('=') + (parte.archivo ? *parte.archivo : QString::fromUtf8(parte.bytes));
        // Nine parts in a fixed order: the fields sorted by key, then `clave`, then the file.
        // Empty fields are sent too, and " x " arrives trimmed. The file's name is read from the
        // request itself, so this line checks its place and the next one its ending.
        QCOMPARE(nombres, (QStringList{"campos[desde]=", "campos[hasta]=2031-05-06", "campos[largo]=", "campos[otro]=x", "campos[tel]=600",
                                       "campos[texto]=", "campos[web]=", "clave=todo", "archivo=" + r.partes.last().archivo.value_or(QString())}));
        QVERIFY(r.partes.last().archivo->endsWith(QLatin1String(".png")));
        // Without `peticion_id`: "Hecho.", back to the list, which loads again.
        QTRY_COMPARE(p->aviso(), QStringLiteral("Hecho."));
        QTRY_VERIFY(qobject_cast<CambiosPagina*>(p->arriba()));
        QTRY_COMPARE(cargas(), antes + 1);
        QVERIFY(falsas->abiertas().isEmpty());
    }

    // The days offered run from yesterday to 730 days ahead. The field holds 2031-05-06, and while
    // that lies past the last day the calendar opens on the last day instead.
    void elCalendarioAbreEnSuFechaMovida()
    {
        FormularioCambio* f = abrirFormulario();
        QVERIFY(f);
        QTRY_VERIFY(p->control<Tocable>(QStringLiteral("campo-hasta")));
        p->control<Tocable>(QStringLiteral("campo-hasta"))->tocar();
        QTRY_VERIFY(p->dialogo(QStringLiteral("selector-dia")));
        auto* calendario = p->dialogo(QStringLiteral("selector-dia"))->findChild<QCalendarWidget*>(QStringLiteral("calendario"));
        const QDate hoy = QDate::currentDate();
        QCOMPARE(calendario->minimumDate(), hoy.addDays(-1));
        QCOMPARE(calendario->maximumDate(), hoy.addDays(730));
        QCOMPARE(calendario->selectedDate(), hoy.addDays(730));
        // Any day within the range would do; accepting the dialog is what hands it back to the
        // field.
        calendario->setSelectedDate(hoy.addDays(3));
        p->dialogo(QStringLiteral("selector-dia"))->accept();
        const QString dma = hoy.addDays(3).toString(QStringLiteral("dd/MM/yyyy"));
        QTRY_VERIFY(textosCambios(p->control(QStringLiteral("campo-hasta"))).contains(dma));
        // The field shows the day as dd/MM/yyyy but keeps it as yyyy-MM-dd, the form in which it
        // is sent.
        QCOMPARE(f->valores().value(QStringLiteral("hasta")), hoy.addDays(3).toString(QStringLiteral("yyyy-MM-dd")));
    }
};

QTEST_MAIN(PruebaCambios)
#include "prueba_cambios.moc"
