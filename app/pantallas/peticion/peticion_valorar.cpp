/*
 * Handles the client's verdict on finished work: a card with two answers, a reopening with a note,
 * and the approval that publishes a version. The three sending coroutines guard the widget with a
 * QPointer, because it can be destroyed while they wait, and refresh only when `intentar` gives
 * back a result. After a good rating or an approval just `recargar_` runs, while a reopening goes
 * through `traerYRecargar`, which fetches the new messages first.
 */
#include "pantallas/peticion/peticion.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "iconos.h"
#include "pantallas/peticion/peticion_piezas.h"
#include "pantallas/peticion/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/texto.h"

// The client's rating and approval of the work, and what follows a change to the request.

void Conversacion::construirValorar()
{
    tarjetaValorar_ = new QFrame;
    tarjetaValorar_->setObjectName(QStringLiteral("tarjeta-valorar"));
    ponerClase(tarjetaValorar_, "tarjeta");
    {
        auto* c = new QVBoxLayout(tarjetaValorar_);
        auto* titulo = new Texto(QStringLiteral("¿Te ha quedado bien?"));
        titulo->setObjectName(QStringLiteral("valorar-titulo"));
        ponerClase(titulo, "tituloNegrita");
        c->addWidget(titulo);
        auto* texto = new Texto(QStringLiteral("Dínoslo con un toque. Si falta algo, cuéntanos qué y la volvemos a abrir."));
        texto->setWordWrap(true);
        c->addWidget(texto);
        auto* fila = new QHBoxLayout;
        auto* bien = piezas_peticion::boton(QStringLiteral("Sí, perfecto"), nullptr, QStringLiteral("valorar-bien"));
        bien->setIcon(icono(QStringLiteral("thumb_up"), rolIconoBoton(nullptr)));
        auto* falta = piezas_peticion::boton(QStringLiteral("Falta algo"), "contorno", QStringLiteral("valorar-falta"));
        falta->setIcon(icono(QStringLiteral("undo"), rolIconoBoton("contorno")));
        fila->addWidget(bien);
        fila->addWidget(falta);
        fila->addStretch();
        c->addLayout(fila);
        connect(bien, &QPushButton::clicked, this, [this] { lanzar(valorarBien()); });
        connect(falta, &QPushButton::clicked, this, [this] { lanzar(faltaAlgo()); });
        // The colour is worked out inside the function from the dark flag it receives, so it
        // belongs to the theme in use. `name()` writes it without alpha, which makes the
        // background opaque.
        ponerEstiloTema(tarjetaValorar_, [](bool oscuro) {
            return QStringLiteral("background: %1;").arg(tintada(oscuro, QColor::fromRgb(Colores::verde), 0.12).name());
        });
    }
}

// ---- After a change

QCoro::Task<> Conversacion::traerYRecargar()
{
    // `traerNuevos` swallows its own failures, so the reload still runs after a poll that brought
    // nothing. It is called directly, not through `tick`, and so can overlap a timed poll;
    // `sondeando_` is a counter for that reason.
    QPointer<Conversacion> vivo(this);
    auto nuevos = traerNuevos();
    co_await nuevos;
    if (!vivo)
        co_return;
    // `recargar_` is a member, so it may be read only after the check on `vivo`. When it is empty
    // the fetched messages are the whole refresh.
    if (recargar_) {
        auto recarga = recargar_();
        co_await recarga;
    }
}

QCoro::Task<> Conversacion::tarjetaCambio()
{
    auto seguir = traerYRecargar();
    co_await seguir;
}

// ---- Rating and approval

QCoro::Task<> Conversacion::valorarBien()
{
    QPointer<Conversacion> vivo(this);
    if (!api_)
        co_return;
    const QString hecho = QStringLiteral("¡Gracias! Nos alegra que te haya quedado bien.");
    auto envio = peticion::valorar(*api_, id_, true);
    auto intento = intentar(this, std::move(envio), hecho);
    // An empty result means the send did not go through, and the thread is then left as it is. In
    // the test below `vivo` comes first because `recargar_` belongs to the widget.
    const bool bien = (co_await intento).has_value();
    if (!vivo || !bien || !recargar_)
        co_return;
    auto recarga = recargar_();
    co_await recarga;
}

QCoro::Task<> Conversacion::faltaAlgo()
{
    QPointer<Conversacion> vivo(this);
    OpcionesTexto op;
    op.etiqueta = QStringLiteral("¿Qué falta o qué no está como querías?");
    op.lineas = 3;
    op.teclado = Teclado::Multilinea;
    op.boton = QStringLiteral("Volver a abrirla");
    const QString titulo = QStringLiteral("Falta algo");
    auto pregunta = pedirTexto(this, titulo, op);
    const std::optional<QString> nota = co_await pregunta;
    // The length is measured after trimming: "  no " counts as 2 characters and sends nothing,
    // while "luz" counts as 3 and goes on. `api_` is tested here, after the dialog, because it is
    // needed only now and the wait may have been long.
    if (!montada(vivo) || !api_ || !nota || nota->trimmed().size() < 3)
        co_return;
    const QString hecho = QStringLiteral("Reabierta. Nos ponemos con lo que falta y te avisamos aquí.");
    // `false` marks the work as unfinished, and the note travels trimmed, just as it was measured.
    auto envio = peticion::valorar(*api_, id_, false, nota->trimmed());
    auto intento = intentar(this, std::move(envio), hecho);
    const bool bien = (co_await intento).has_value();
    if (!vivo || !bien)
        co_return;
    auto seguir = traerYRecargar();
    co_await seguir;
}

QCoro::Task<> Conversacion::aprobar()
{
    QPointer<Conversacion> vivo(this);
    const QString titulo = QStringLiteral("¿Aprobar y publicar?");
    const QString texto =
        QStringLiteral("Publicamos esta versión de tu app. Si quieres algún cambio, escríbelo en la conversación en vez de aprobar.");
    OpcionesConfirmar op;
    op.si = QStringLiteral("Aprobar");
    op.no = QStringLiteral("No");
    auto pregunta = confirmar(this, titulo, texto, op);
    const bool acepta = co_await pregunta;
    // Nothing is sent before this point, so declining or leaving the page during the question
    // changes nothing.
    if (!montada(vivo) || !api_ || !acepta)
        co_return;
    const QString hecho = QStringLiteral("¡Aprobada! La publicamos y te avisamos aquí.");
    auto aprobacion = api_->aprobar(id_);
    auto intento = intentar(this, std::move(aprobacion), hecho);
    const bool bien = (co_await intento).has_value();
    if (!vivo || !bien || !recargar_)
        co_return;
    auto recarga = recargar_();
    co_await recarga;
}
