/*
 * Shows the transfer and Bizum details of one payment and sends the proof that it was made. The
 * constructor sets up a loader that fetches the details and passes them to `construir`, which adds
 * a copyable row for each detail present and an upload button for each way of paying the answer
 * offers. A button starts `subir`, which waits for a file, uploads it and closes the page on
 * success. Both waits can outlast the page, so its pointers are tested again after each one. The
 * page also registers itself by name, so it can be opened from an id.
 */
#include "pantallas/pagos/transferencia.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/pagos/piezas.h"
#include "pantallas/pagos/servidor.h"
#include "plataforma/portapapeles.h"
#include "tema.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

TransferenciaPagina::TransferenciaPagina(Api* api, qint64 pago, QWidget* padre)
    : Pagina(QStringLiteral("Transferencia o Bizum"), padre), api_(api), pago_(pago)
{
    setObjectName(QStringLiteral("TransferenciaPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // The session's Api outlives its pages.
    cargador_ = new Cargador([api, pago] { return pagos::transferencia(*api, pago); },
        [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

// Builds one card with a label, a value and a copy button. `etiqueta` must come untranslated, as
// t() is applied to it here; `clave` only forms the object name, so "iban" gives "dato-iban".
QWidget* TransferenciaPagina::dato(const QString& clave, const QString& etiqueta, const QString& valor)
{
    auto* fila = new QFrame;
    fila->setObjectName(QStringLiteral("dato-") + clave);
    ponerClase(fila, "tarjeta");
    auto* capas = new QHBoxLayout(fila);
    capas->setContentsMargins(14, 10, 8, 10);
    capas->setSpacing(8);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    QLabel* arriba = rotulo(etiqueta, true, 12);
    ponerClase(arriba, "secundario");
    columna->addWidget(arriba);
    QLabel* abajo = rotulo(valor, false, 15, QFont::Bold);
    abajo->setObjectName(QStringLiteral("valor"));
    abajo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    columna->addWidget(abajo);
    capas->addLayout(columna, 1);
    auto* copiar = new QToolButton(fila);
    copiar->setObjectName(QStringLiteral("copiar"));
    ponerClase(copiar, "icono");
    copiar->setIcon(icono(QStringLiteral("content_copy"), QPalette::ButtonText));
    copiar->setToolTip(t(QStringLiteral("Copiar")));
    copiar->setAccessibleName(t(QStringLiteral("Copiar: {}"), {t(etiqueta)}));
    // `valor` is captured by value because the click comes long after this call, when the
    // reference parameter is gone.
    connect(copiar, &QToolButton::clicked, this, [this, valor] {
        copiarTexto(valor);
        // The text is copied in any case; only the notice needs a page that is still mounted.
        if (montada(this))
            avisar(this, QStringLiteral("Copiado."));
    });
    capas->addWidget(copiar, 0, Qt::AlignVCenter);
    return fila;
}

QWidget* TransferenciaPagina::construir(const Json& d)
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // `nombre` is certain to be a text, since pagos::transferencia has checked it. A missing
    // amount counts as 0.
    QLabel* cabecera = rotulo(json::texto(d, "nombre") + QStringLiteral(" · ") + euros(json::numero(d, "importe").value_or(0)),
                                   false, 17, QFont::Bold);
    cabecera->setObjectName(QStringLiteral("cabecera"));
    lista->anadir(cabecera);

    // Both are kept because each decides two things: whether its row appears here and whether its
    // upload button appears below.
    const std::optional<QString> iban = json::textoSi(d, "iban");
    const std::optional<QString> bizum = json::textoSi(d, "bizum");
    if (iban)
        lista->anadir(dato(QStringLiteral("iban"), QStringLiteral("Cuenta (IBAN)"), *iban));
    if (const auto titular = json::textoSi(d, "titular"))
        lista->anadir(dato(QStringLiteral("titular"), QStringLiteral("A nombre de"), *titular));
    if (bizum)
        lista->anadir(dato(QStringLiteral("bizum"), QStringLiteral("Bizum al número"), *bizum));
    // Added without a test: an answer lacking `concepto` never gets as far as this method.
    lista->anadir(dato(QStringLiteral("concepto"), QStringLiteral("Concepto (ponlo tal cual)"), json::texto(d, "concepto")));

    if (const auto enviado = json::textoSi(d, "justificante_at")) {
        QLabel* ya = rotulo(QStringLiteral("Ya nos mandaste el justificante ") + haceCuanto(enviado) +
                                     QStringLiteral(". Puedes mandar otro."),
                                 true, 12);
        ya->setObjectName(QStringLiteral("ya-enviado"));
        ponerClase(ya, "secundario");
        lista->anadir(ya);
    }

    struct Metodo {
        bool ofrecido;
        QString metodo;
        QString texto;
    };
    // With a Bizum number and no IBAN, only "subir-bizum" is added; with neither, the page has no
    // upload button.
    const QList<Metodo> metodos = {
        {iban.has_value(), QStringLiteral("transferencia"), QStringLiteral("Ya he hecho la transferencia: subir el justificante")},
        {bizum.has_value(), QStringLiteral("bizum"), QStringLiteral("Ya he hecho el Bizum: subir el justificante")},
    };
    OpcionesBotonEspera op;
    op.icono = QStringLiteral("upload");
    for (const Metodo& m : metodos) {
        if (!m.ofrecido)
            continue;
        // A copy for the lambda, which outlives both the loop and the local list.
        const QString metodo = m.metodo;
        auto* boton = new BotonEspera(m.texto, [this, metodo] { return subir(metodo); }, op);
        boton->setObjectName(QStringLiteral("subir-") + metodo);
        boton->setMinimumHeight(44);
        lista->anadir(boton);
    }

    QLabel* final = rotulo(QStringLiteral("En cuanto lo veamos en el banco, el pago queda confirmado y te llega el "
                                               "justificante de Korvela."),
                                true, 12);
    final->setObjectName(QStringLiteral("al-final"));
    ponerClase(final, "secundario");
    lista->anadir(final);
    return lista;
}

QCoro::Task<> TransferenciaPagina::subir(QString metodo)
{
    // These become null if the page or the Api is destroyed during a wait. `metodo` is taken by
    // value for the same reason: it must last until the upload starts.
    QPointer<TransferenciaPagina> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    QCoro::Task<QList<Adjunto>> eleccion = elegirAdjuntos(this, api->dispositivo());
    const QList<Adjunto> elegidos = co_await std::move(eleccion);
    // An empty choice ends quietly, with no message. The other two tests come before `this` and
    // `*api` are used again.
    if (elegidos.isEmpty() || !montada(vivo) || !api)
        co_return;
    // Only the first file is the proof.
    QCoro::Task<> subida = pagos::subirJustificante(*api, pago_, elegidos.first(), metodo);
    QCoro::Task<std::optional<Json>> intento =
        intentar(this, std::move(subida), QStringLiteral("Enviado: en cuanto lo veamos en el banco, queda confirmado."));
    // An empty optional means the upload failed; the page then stays open and its buttons can be
    // used again.
    const bool bien = (co_await std::move(intento)).has_value();
    // `vivo` is tested before `cerrar`, which would otherwise run on a page that may have been
    // deleted during the upload.
    if (bien && montada(vivo))
        cerrar(true);
}

// Built during static initialisation, so the page is registered without any call from elsewhere.
// The factory uses only the Api and the id, and creates the page without a parent.
static const RegistroPagina registroTransferencia(QStringLiteral("TransferenciaPagina"), "id",
                                                  [](Api* api, const Json&, const Json&, qint64 id) -> Pagina* {
                                                      return new TransferenciaPagina(api, id);
                                                  });
