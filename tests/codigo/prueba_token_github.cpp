/*
 * Opens the code page of a project, presses its token button and follows what each button of the
 * dialog sends. One data-driven test covers saving, replacing, removing and cancelling:
 * abrirDialogo brings the dialog up with or without a saved token, and the test types, presses and
 * looks at the requests received. The number of GETs on the page's own path tells whether it was
 * reloaded.
 */
#include <QtTest>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "api.h"
#include "pantalla_codigo.h"
#include "pantallas/codigo/codigo_pagina.h"

namespace {

const QString kPaginaToken = QStringLiteral("/proyectos/31/codigo?sugerencias=1");
const QString kGithubToken = QStringLiteral("/proyectos/github");

} // namespace

// The agency's GitHub token dialog: a saved token is never shown, "Quitar" only when one is saved,
// and what each button sends.
class PruebaTokenGithub : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // Serves the page with `github_token` set as asked, opens it, and presses the button once it
    // exists. Returns null if the button or the dialog never shows up, so the caller has to check
    // the result before using it.
    QDialog* abrirDialogo(bool guardado)
    {
        p->servidor().responderApi("GET", kPaginaToken,
                                   Guion::json(Json{{"ok", true}, {"puede_gestionar", true}, {"github_token", guardado}}));
        p->abrir(QStringLiteral("CodigoPagina"), Json{{"id", 31}}, PantallaPrueba::equipo());
        QPushButton* boton = nullptr;
        // QTRY_VERIFY contains a bare `return;`, which does not compile in a function that returns
        // a pointer. The void lambda takes it in, but a failure then leaves only the lambda, hence
        // the null check that follows.
        [&] { QTRY_VERIFY((boton = p->control<QPushButton>(QStringLiteral("token")))); }();
        if (!boton)
            return nullptr;
        boton->click();
        QDialog* d = nullptr;
        [&] { QTRY_VERIFY((d = p->dialogo(QStringLiteral("dialogo-token")))); }();
        return d;
    }

private Q_SLOTS:
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup()
    {
        QVERIFY(p->soltar());
        QVERIFY(p->sueltos().isEmpty());
        p.reset();
    }

    // An empty `cuerpo` means that nothing may be sent. Otherwise it is the exact body expected,
    // and `aviso` the notice shown afterwards.
    void enviar_data()
    {
        QTest::addColumn<bool>("guardado");
        QTest::addColumn<QString>("pulsado");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("poner, recortado") << false << "guardar" << " github_pat_11AB \t" << QByteArray(R"({"token":"github_pat_11AB"})")
                                          << "Hecho.";
        QTest::newRow("cambiar") << true << "guardar" << "github_pat_22CD" << QByteArray(R"({"token":"github_pat_22CD"})")
                                 << "Token guardado.";
        QTest::newRow("quitar, aunque haya algo escrito") << true << "quitar" << "github_pat_33EF" << QByteArray(R"({"quitar":true})")
                                                           << "Hecho.";
        QTest::newRow("cancelar") << true << "cancelar" << "github_pat_44GH" << QByteArray() << "";
    }
    void enviar()
    {
        QFETCH(bool, guardado);
        QFETCH(QString, pulsado);
        QFETCH(QString, escrito);
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, aviso);
        // "Hecho." is what the page says when the reply brings no message, so for those rows the
        // reply has none. In the others the notice must repeat the server's own text.
        const Json respuesta = aviso == QLatin1String("Hecho.") ? Json{{"ok", true}} : Json{{"ok", true}, {"message", json::s(aviso)}};
        p->servidor().responderApi("POST", kGithubToken, Guion::json(respuesta));
        QDialog* d = abrirDialogo(guardado);
        QVERIFY(d);
        // Shown inside the window, the dialog draws its own title.
        QVERIFY(p->control<QLabel>(QStringLiteral("titulo"), d) && p->control<QLabel>(QStringLiteral("titulo"), d)->isVisible());
        QCOMPARE(p->control<QLabel>(QStringLiteral("titulo"), d)->text(), QStringLiteral("Token de GitHub"));
        auto* campo = p->control<QLineEdit>(QStringLiteral("campo-token"), d);
        // Holds with a saved token too: the field starts empty instead of showing it, even masked.
        QVERIFY(campo->text().isEmpty());
        QCOMPARE(campo->echoMode(), QLineEdit::Password);
        // The button must be absent, not merely disabled, when there is no token to remove.
        QCOMPARE(bool(p->control(QStringLiteral("quitar"), d)), guardado);
        campo->setText(escrito);
        p->control<QPushButton>(pulsado, d)->click();
        QTRY_VERIFY(p->dialogos().isEmpty());
        // Cancelling: no POST, and the single GET is the one that opened the page, so nothing was
        // reloaded.
        if (cuerpo.isEmpty()) {
            QVERIFY(p->servidor().recibidasDe("POST", kGithubToken).isEmpty());
            QCOMPARE(p->servidor().recibidasDe("GET", kPaginaToken).size(), 1);
            return;
        }
        // The notice follows the server's reply, so waiting for it makes sure the POST is already
        // there when first() is called.
        QTRY_COMPARE(p->aviso(), aviso);
        QCOMPARE(p->servidor().recibidasDe("POST", kGithubToken).first().cuerpo, cuerpo);
        // A full reload, and the token is shown nowhere on the page.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", kPaginaToken).size(), 2);
        for (QLineEdit* e : p->pagina()->findChildren<QLineEdit*>())
            QVERIFY(!e->text().contains(QStringLiteral("github_pat_")));
    }
};

QTEST_MAIN(PruebaTokenGithub)
#include "prueba_token_github.moc"
