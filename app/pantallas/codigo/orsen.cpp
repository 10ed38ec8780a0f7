/*
 * Takes a request in plain words, sends it with the file's path and text, and shows the proposal
 * as a diff. The constructor builds the widgets once; after that pedir changes the waiting flag,
 * the answer and the failure, and pintar derives from those three what is visible and enabled. The
 * text the page was opened with is not altered here: it goes out with each request and is the base
 * of each diff. The button in the bottom bar closes the page with the proposal and its summary,
 * and leaves the saving to whoever opened it.
 */
#include "pantallas/codigo/orsen.h"
#include "contado.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/codigo/paleta_codigo.h"
#include "pantallas/codigo/servidor.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/estilo_codigo.h"
#include "widgets/rueda.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"
#include "widgets/vista_diferencias.h"
#include "widgets/campo_mensaje.h"

namespace {

// Sets the colour in the widget's own palette, for all colour groups. That is also what
// oscurecerPaginaCodigo looks at: a label with its own WindowText is skipped there, so the colours
// given here survive the darkening.
void colorearOrsen(QWidget* w, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

} // namespace

OrsenPagina::OrsenPagina(Api* api, qint64 proyectoId, Json recurso, QString ruta, QString contenido,
                         std::optional<QString> rama, QWidget* padre)
    : Pagina(QStringLiteral("Pedir a Orsen"), padre), api_(api), proyectoId_(proyectoId), recurso_(std::move(recurso)),
      ruta_(std::move(ruta)), contenido_(std::move(contenido)), rama_(std::move(rama))
{
    setObjectName(QStringLiteral("OrsenPagina"));
    ponerAtras(true);
    construir();
    // Has to come after construir, because it recolours the labels that exist at that moment.
    // pintar comes last and uses the widgets without null checks, so it too needs construir to
    // have run.
    oscurecerPaginaCodigo(this);
    pintar();
}

void OrsenPagina::construir()
{
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);

    auto* arriba = new QWidget(contenido());
    auto* columna = new QVBoxLayout(arriba);
    columna->setContentsMargins(16, 12, 16, 12);
    columna->setSpacing(8);

    auto* ruta = new Literal(ruta_, arriba);
    ruta->setObjectName(QStringLiteral("ruta"));
    ruta->setFont(fuenteTema(12));
    colorearOrsen(ruta, EstiloCodigo::secundario());
    columna->addWidget(ruta);

    auto* explicacion = new Texto(QStringLiteral("Escribe qué quieres cambiar, como se lo dirías a un programador. Orsen lo "
                                                 "propone y tú ves las diferencias: no se guarda nada hasta que lo guardes tú."),
                                  arriba);
    explicacion->setWordWrap(true);
    explicacion->setFont(fuenteTema(13));
    columna->addWidget(explicacion);

    pedido_ = new QPlainTextEdit(arriba);
    pedido_->setObjectName(QStringLiteral("pedido"));
    pedido_->setAccessibleName(t(QStringLiteral("Qué quieres cambiar")));
    soloAyuda(pedido_, QStringLiteral("Ej.: cambia el teléfono del pie por el 600 000 000"));
    pedido_->setTabChangesFocus(true);
    medirLineas(pedido_, 2, 5);
    // QPlainTextEdit has no maximum length of its own, so the limit is applied after each change
    // of the text.
    connect(pedido_, &QPlainTextEdit::textChanged, this, &OrsenPagina::limitarPedido);
    columna->addWidget(pedido_);

    contador_ = new Literal(QStringLiteral("0/%1").arg(kMaxPedido), arriba);
    contador_->setObjectName(QStringLiteral("contador"));
    contador_->setAlignment(Qt::AlignRight);
    contador_->setFont(fuenteTema(12));
    colorearOrsen(contador_, EstiloCodigo::secundario());
    columna->addWidget(contador_);

    columna->addWidget(construirFila());

    error_ = new Texto(QString(), arriba);
    error_->setObjectName(QStringLiteral("error"));
    error_->setWordWrap(true);
    colorearOrsen(error_, tinta(true, QColor(Colores::rojo)));
    columna->addWidget(error_);

    resumen_ = new Literal(QString(), arriba);
    resumen_->setObjectName(QStringLiteral("resumen"));
    resumen_->setWordWrap(true);
    resumen_->setFont(fuenteTema(14, QFont::Bold));
    columna->addWidget(resumen_);

    fallidos_ = new Texto(QString(), arriba);
    fallidos_->setObjectName(QStringLiteral("fallidos"));
    fallidos_->setWordWrap(true);
    fallidos_->setFont(fuenteTema(13));
    colorearOrsen(fallidos_, tinta(true, QColor(Colores::ambar)));
    columna->addWidget(fallidos_);
    capas->addWidget(arriba);

    // Both sides start as the same text, so there is nothing to compare until pintar puts a
    // proposal on the second one.
    vista_ = new VistaDiferencias(contenido_, contenido_, nullptr, contenido());
    vista_->setObjectName(QStringLiteral("diferencias"));
    capas->addWidget(vista_, 1);
    // The diff's list is a keyboard stop: it reads as the page it is on.
    for (auto* lista : vista_->findChildren<QAbstractScrollArea*>())
        nombrarComoSuPagina(lista);
    // Takes the same stretch as the diff. pintar shows one or the other, so the free height always
    // has an owner and the request area stays at the top when there is no proposal.
    relleno_ = new QWidget(contenido());
    capas->addWidget(relleno_, 1);

    barraAbajo_ = new QWidget(contenido());
    barraAbajo_->setObjectName(QStringLiteral("barra-orsen"));
    ponerBarraCodigo(barraAbajo_);
    auto* abajo = new QHBoxLayout(barraAbajo_);
    abajo->setContentsMargins(16, 10, 16, 12);
    auto* poner = new QPushButton(t(QStringLiteral("Ponerlo en el editor (sin guardar)")), barraAbajo_);
    poner->setObjectName(QStringLiteral("poner"));
    poner->setIcon(icono(QStringLiteral("edit"), EstiloCodigo::fondo()));
    connect(poner, &QPushButton::clicked, this, [this] {
        // The bar is hidden while there is no answer; the check keeps the dereferences below valid
        // in any case.
        if (!respuesta_)
            return;
        // The result is built from two fields alone, each falling back to an empty string when the
        // answer lacks it, so the caller finds both keys.
        Json r = Json::object();
        r["propuesta"] = json::s(json::textoSi(*respuesta_, "propuesta").value_or(QString()));
        r["resumen"] = json::s(json::textoSi(*respuesta_, "resumen").value_or(QString()));
        cerrar(std::move(r));
    });
    abajo->addWidget(poner, 1);
    capas->addWidget(barraAbajo_);
}

// Builds the row without a parent; adding it to the column in construir gives it one. The wheel
// and the waiting text are hidden outside a request, and the stretch then keeps the button at the
// right end.
QWidget* OrsenPagina::construirFila()
{
    auto* fila = new QWidget;
    auto* capas = new QHBoxLayout(fila);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(8);
    rueda_ = new Rueda(18, 2, fila);
    rueda_->setObjectName(QStringLiteral("rueda"));
    capas->addWidget(rueda_);
    esperando_ = new Texto(QStringLiteral("Orsen está mirando el archivo… (hasta un minuto)"), fila);
    esperando_->setObjectName(QStringLiteral("esperando"));
    esperando_->setFont(fuenteTema(13));
    capas->addWidget(esperando_, 1);
    capas->addStretch();
    boton_ = new QPushButton(fila);
    boton_->setObjectName(QStringLiteral("pedir"));
    boton_->setIcon(icono(QStringLiteral("auto_awesome"), EstiloCodigo::fondo()));
    connect(boton_, &QPushButton::clicked, this, [this] { lanzar(pedir()); });
    capas->addWidget(boton_);
    return fila;
}

// Keeps the request within kMaxPedido and the counter in step. With 1600 characters pasted and the
// cursor at 1600, the text is cut to 1500 and the cursor placed at 1500; a cursor at 20 stays at
// 20.
void OrsenPagina::limitarPedido()
{
    const QString texto = pedido_->toPlainText();
    if (texto.size() > kMaxPedido) {
        QTextCursor c = pedido_->textCursor();
        // The position is read before setPlainText, which sends the cursor back to the start, and
        // is clamped because a position past the end of the cut text would not be valid.
        const int posicion = std::min<int>(c.position(), kMaxPedido);
        pedido_->setPlainText(texto.left(kMaxPedido));
        c = pedido_->textCursor();
        c.setPosition(posicion);
        pedido_->setTextCursor(c);
        return; // setPlainText comes back here with the cut text
    }
    contador_->setText(QStringLiteral("%1/%2").arg(texto.size()).arg(kMaxPedido));
}

QCoro::Task<> OrsenPagina::pedir()
{
    const QString pedido = pedido_->toPlainText().trimmed();
    // The length is measured after trimming, so "  abc  " counts as 3 and nothing is sent. The
    // flag stops a second request while one is under way, whoever calls.
    if (pedido.size() < 4 || preguntando_ || !api_)
        co_return;
    QPointer<OrsenPagina> vivo(this);
    // A new request takes the previous proposal away at once: a failure leaves none behind.
    preguntando_ = true;
    fallo_.reset();
    respuesta_.reset();
    pintar();
    // The outcome waits in locals of the coroutine, not in members, because the page may be gone
    // by the time the answer arrives.
    std::optional<Json> respuesta;
    std::optional<QString> fallo;
    try {
        // A QCoro task starts running when it is called and an exception inside it comes out at
        // the co_await, so both lines belong inside the try.
        QCoro::Task<Json> envio =
            codigo::orsen(*api_, proyectoId_, codigo::idRecurso(recurso_), {ruta_, pedido, contenido_, rama_});
        respuesta = co_await std::move(envio);
    } catch (...) {
        fallo = mensajeDe(std::current_exception());
    }
    // No member may be touched before this check, since the page can be closed during the wait.
    if (!montada(vivo))
        co_return;
    // Just one of the two holds a value here: the await either gave an answer or threw.
    respuesta_ = respuesta;
    fallo_ = fallo;
    preguntando_ = false;
    pintar();
}

// Redraws everything from preguntando_, respuesta_ and fallo_, so it must be called after any
// change to them. It can run any number of times.
void OrsenPagina::pintar()
{
    pedido_->setEnabled(!preguntando_);
    boton_->setEnabled(!preguntando_);
    boton_->setText(t(respuesta_ ? QStringLiteral("Pedir otra cosa") : QStringLiteral("Pedírselo")));
    rueda_->setVisible(preguntando_);
    esperando_->setVisible(preguntando_);
    error_->setVisible(fallo_.has_value());
    if (fallo_)
        error_->ponerTexto(*fallo_);
    resumen_->setVisible(respuesta_.has_value());
    vista_->setVisible(respuesta_.has_value());
    relleno_->setVisible(!respuesta_);
    barraAbajo_->setVisible(respuesta_.has_value());
    // Hidden first on each pass, so a warning from an earlier proposal does not stay beside one
    // whose blocks all fitted.
    fallidos_->hide();
    if (!respuesta_)
        return;
    const QString resumen = json::textoSi(*respuesta_, "resumen").value_or(QString());
    resumen_->setText(QStringLiteral("✦ ") + (resumen.isEmpty() ? t(QStringLiteral("Cambio propuesto.")) : resumen));
    const qint64 fallidos = json::truncado(*respuesta_, "fallidos").value_or(0);
    if (fallidos > 0) {
        const qint64 bloques = json::truncado(*respuesta_, "bloques").value_or(0);
        // The wording follows the total, not the failures: 1 failed of 5 blocks gives "1 de 5
        // cambios no encajaban…", and the singular is used when there was a single block.
        fallidos_->ponerTexto(
            bloques == 1 ? QStringLiteral("{} de {} cambio no encajaba con el archivo y no se ha puesto: revísalo.")
                         : QStringLiteral("{} de {} cambios no encajaban con el archivo y no se han puesto: revísalo."),
            {QString::number(fallidos), QString::number(bloques)});
        fallidos_->show();
    }
    vista_->ponerTextos(contenido_, json::textoSi(*respuesta_, "propuesta").value_or(QString()));
}
