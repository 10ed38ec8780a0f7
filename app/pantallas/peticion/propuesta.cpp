/*
 * Draws a proposal with its images and carries the client's decision to the server. The card is
 * built once from the JSON it stores, and its thumbnails download themselves. Approving is a
 * single call; asking for changes chains a download, the marking of the photo and a note sheet
 * whose button runs `enviarHoja`. That method closes the sheet with `true` on success, which is
 * the value `cambios` waits for before it runs `alCambiar_`. The coroutines check their QPointers
 * after waiting, since the card or the sheet may be gone by then.
 */
#include "pantallas/peticion/propuesta.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/peticion/marcar.h"
#include "pantallas/peticion/servidor.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/hoja.h"
#include "widgets/rueda.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"

// ---- MiniaturaPropuesta

MiniaturaPropuesta::MiniaturaPropuesta(Api* api, qint64 id, QString nombre, QWidget* padre)
    : QWidget(padre), api_(api), id_(id), nombre_(std::move(nombre))
{
    setObjectName(QStringLiteral("miniatura-%1").arg(id_));
    setFixedSize(120, 88);
    setCursor(Qt::PointingHandCursor);
    setToolTip(consejoLiteral(nombre_));
    setAccessibleName(nombre_);
    rueda_ = new Rueda(20, 2, this);
    // The spinner is centred by hand because there is no layout: in the fixed 120 by 88 box its
    // corner falls at 50, 34.
    rueda_->setGeometry((width() - 20) / 2, (height() - 20) / 2, 20, 20);
    lanzar(cargar());
}

// Started by the constructor and not awaited, so a failure has to end here. The QPointer is taken
// before the first wait, and no member is touched afterwards until it has been checked.
QCoro::Task<> MiniaturaPropuesta::cargar()
{
    QPointer<MiniaturaPropuesta> vivo(this);
    if (!api_)
        co_return;
    QByteArray bytes;
    try {
        auto descarga = peticion::descargarArchivo(*api_, id_);
        bytes = co_await descarga;
    } catch (...) {
        // The spinner stays: the next build of the thread tries again.
        co_return;
    }
    if (!vivo)
        co_return;
    // `tiene_` records that the download ended, not that the bytes were a picture. Bytes that do
    // not decode leave `imagen_` null, and `paintEvent` then draws the generic icon.
    tiene_ = true;
    imagen_ = QImage::fromData(bytes);
    rueda_->hide();
    update();
}

// Paints one of three states over the same grey tint: nothing more while the download lasts, since
// the spinner is a child widget; an icon when the bytes were not an image; or the picture itself.
// The rounded clip is set first so that it also cuts the corners of the picture.
void MiniaturaPropuesta::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath borde;
    borde.addRoundedRect(QRectF(rect()), 10, 10);
    p.setClipPath(borde);
    p.fillPath(borde, tintada(this, QColor(Colores::gris), 0.12));
    if (!tiene_)
        return;
    if (imagen_.isNull()) {
        icono(QStringLiteral("image"), temaActual().textoSecundario).paint(&p, QRect((width() - 32) / 2, (height() - 32) / 2, 32, 32));
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scales the picture to cover the box, keeping its proportions, and centres what sticks out. A
    // 400 by 300 image becomes 120 by 90 and is drawn from y = -1, losing one pixel above and one
    // below.
    const QSize cubre = imagen_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRect(QPoint((width() - cubre.width()) / 2, (height() - cubre.height()) / 2), cubre), imagen_);
}

// The click counts on release and only inside the thumbnail, so dragging off before letting go
// cancels it. The file is opened by its path, which does not depend on the preview having arrived.
void MiniaturaPropuesta::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
        return;
    lanzar(abrirFichero(this, api_.data(), peticion::rutaArchivo(id_), nombre_));
}

// ---- Propuesta

Propuesta::Propuesta(Api* api, qint64 peticion, Json propuesta, bool equipo, std::function<QCoro::Task<>()> alCambiar,
                     QWidget* padre)
    : QFrame(padre), api_(api), peticion_(peticion), propuesta_(std::move(propuesta)), alCambiar_(std::move(alCambiar))
{
    setObjectName(QStringLiteral("propuesta"));
    ponerEstiloTema(this, [](bool oscuro) {
        // HexArgb keeps the alpha of the colour in the style sheet; a plain `name()` would drop
        // it.
        return QStringLiteral("background: %1; border-radius: 16px;").arg(tintada(oscuro, QColor(Colores::azul), 0.1).name(QColor::HexArgb));
    });
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(14, 12, 14, 12);
    capas->setSpacing(10);

    auto* titulo = new Literal(tituloDe(propuesta_));
    titulo->setObjectName(QStringLiteral("titulo-propuesta"));
    titulo->setWordWrap(true);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    capas->addWidget(titulo);

    // A reference into `propuesta_`, good for this constructor only. The click handler further
    // down looks the list up again instead of capturing it.
    const Json& imagenes = json::lista(propuesta_, "imagenes");
    if (!imagenes.empty()) {
        auto* tira = new QScrollArea;
        tira->setObjectName(QStringLiteral("imagenes"));
        tira->setFrameShape(QFrame::NoFrame);
        tira->setWidgetResizable(true);
        tira->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The thumbnails are 88 high, so 8 pixels are left over. The vertical bar is off, and a
        // long row scrolls sideways.
        tira->setFixedHeight(96);
        tira->setStyleSheet(QStringLiteral("background: transparent;"));
        auto* dentro = new QWidget;
        auto* fila = new QHBoxLayout(dentro);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(8);
        // A picture without an id that reads is left out: it would be fetched as somebody else's file.
        for (const Json& im : imagenes)
            if (const std::optional<qint64> id = json::idRegistro(im, "id"))
                fila->addWidget(new MiniaturaPropuesta(api_, *id, json::texto(im, "nombre")));
        fila->addStretch();
        tira->setWidget(dentro);
        capas->addWidget(tira);
    }

    // The decision buttons exist only for the client and only while the proposal is pending; the
    // team sees the same card without them.
    if (!equipo && json::verdad(propuesta_, "pendiente")) {
        auto* fila = new QHBoxLayout;
        fila->setSpacing(8);
        auto* si = new BotonEnLineas(t(QStringLiteral("Me gusta, aprobar")));
        si->setObjectName(QStringLiteral("aprobar-propuesta"));
        connect(si, &QPushButton::clicked, this, [this] { lanzar(aprobar()); });
        fila->addWidget(si);
        auto* cambiar = new BotonEnLineas(t(QStringLiteral("Marcar cambios")));
        cambiar->setObjectName(QStringLiteral("cambios-propuesta"));
        ponerClase(cambiar, "contorno");
        // Changes start from the first image, so without images there is nothing to mark. The
        // handler checks again before it calls `front()`, which must not be used on an empty list.
        cambiar->setEnabled(!imagenes.empty());
        connect(cambiar, &QPushButton::clicked, this, [this] {
            const Json& lista = json::lista(propuesta_, "imagenes");
            if (!lista.empty())
                lanzar(cambios(lista.front()));
        });
        fila->addWidget(cambiar);
        fila->addStretch();
        capas->addLayout(fila);
    }
}

// `pendiente` wins over `aprobada_at`, which is looked at only once the proposal has been decided.
// A pending one with phase 2 reads "Propuesta para revisar · fase 2", and a null phase leaves that
// ending out. A decided one without an approval date counts as having changes requested.
QString Propuesta::tituloDe(const Json& propuesta)
{
    if (json::verdad(propuesta, "pendiente")) {
        QString s = t(QStringLiteral("Propuesta para revisar"));
        const Json& fase = json::en(propuesta, "fase");
        if (!fase.is_null())
            s += QStringLiteral(" · ") + t(QStringLiteral("fase")) + QLatin1Char(' ') + json::comoTexto(fase);
        return s;
    }
    const bool aprobada = !json::en(propuesta, "aprobada_at").is_null();
    return t(aprobada ? QStringLiteral("Propuesta aprobada") : QStringLiteral("Propuesta con cambios pedidos"));
}

QCoro::Task<> Propuesta::aprobar()
{
    QPointer<Propuesta> vivo(this);
    if (!api_)
        co_return;
    auto llamada = peticion::aprobarPropuesta(*api_, peticion_);
    auto intento = intentar(this, std::move(llamada), QStringLiteral("¡Aprobada! Seguimos con lo siguiente."));
    const bool bien = (co_await intento).has_value();
    // `alCambiar_` is a member, so `vivo` is tested before it. The callback may reload the thread
    // and replace this card, which is why nothing of the card is used after it.
    if (!bien || !vivo || !alCambiar_)
        co_return;
    auto cambio = alCambiar_();
    co_await cambio;
}

// Takes the image by value because the coroutine outlives the click that started it. The marked
// photo is optional all the way: an unreadable id, a failed download or a marking that gives
// nothing back still leads to the note sheet.
QCoro::Task<> Propuesta::cambios(Json imagen)
{
    QPointer<Propuesta> vivo(this);
    if (!api_)
        co_return;
    std::optional<Adjunto> marcada;
    // A picture whose id does not read is not fetched: as with a failed download, the changes go
    // without a marked photo.
    if (const std::optional<qint64> id = idOAviso(this, json::idRegistro(imagen, "id"))) {
        try {
            auto descarga = peticion::descargarArchivo(*api_, *id);
            const QByteArray bytes = co_await descarga;
            // The marking screen takes this card as its parent, so the card must still exist after
            // the download.
            if (!vivo)
                co_return;
            auto marcado = marcarFoto(this, Adjunto{json::texto(imagen, "nombre"), bytes});
            marcada = co_await marcado;
        } catch (...) {
            if (montada(vivo))
                avisar(vivo, std::current_exception());
        }
    }
    if (!montada(vivo))
        co_return;

    auto* hoja = hojaConAsa(this, QStringLiteral("hoja-cambios"));
    auto* titulo = new Texto(marcada ? QStringLiteral("Cuéntanos lo que has marcado") : QStringLiteral("¿Qué cambiarías?"));
    titulo->setObjectName(QStringLiteral("titulo"));
    ponerClase(titulo, "tituloMedio");
    hoja->cuerpo()->addWidget(titulo);
    hoja->cuerpo()->addSpacing(12);
    auto* nota = new QPlainTextEdit;
    nota->setObjectName(QStringLiteral("nota-cambios"));
    nota->setPlaceholderText(t(QStringLiteral("Por ejemplo: el logo más grande y el botón en verde")));
    // The sheet's title asks for the note.
    ponerEtiqueta(nota, titulo);
    medirLineas(nota, 4, 4);
    hoja->cuerpo()->addWidget(nota);
    // A failed upload keeps the sheet, the note and the marked photo, and says why here too: the
    // floating message sits under the sheet.
    auto* fallo = new Literal;
    fallo->setObjectName(QStringLiteral("fallo-cambios"));
    fallo->setWordWrap(true);
    ponerColorTexto(fallo, QColor(Colores::rojo));
    fallo->hide();
    hoja->cuerpo()->addWidget(fallo);
    QPointer<Hoja> enHoja(hoja);
    // The note is read at the moment of the press and passed on by value, so the upload does not
    // depend on the text box. The lambda keeps its own copy of `marcada`, and a second try after a
    // failure sends the same photo again.
    auto* enviarBoton = new BotonEspera(QStringLiteral("Enviar los cambios"), [this, enHoja, nota, fallo, marcada]() -> QCoro::Task<> {
        return enviarHoja(enHoja, nota->toPlainText(), marcada, fallo);
    });
    enviarBoton->setObjectName(QStringLiteral("enviar-cambios"));
    hoja->pie()->addWidget(enviarBoton);
    nota->setFocus();
    Q_EMIT hojaAbierta(hoja);
    auto mostrada = hoja->mostrar();
    // Waits here until the sheet ends. Only `true`, which `enviarHoja` gives on success, leads to
    // the refresh; the type is checked before the value is read, because a sheet closed some other
    // way may give something that is not a boolean.
    const Json r = co_await mostrada;
    if (!vivo || !(r.is_boolean() && r.get<bool>()) || !alCambiar_)
        co_return;
    auto cambio = alCambiar_();
    co_await cambio;
}

// Receives the sheet and the error label as QPointers, since either can disappear during the
// upload. The exception is stored instead of handled in the catch, so success and failure pass
// through the same check that the card and the sheet are still there.
QCoro::Task<> Propuesta::enviarHoja(QPointer<Hoja> hoja, QString nota, std::optional<Adjunto> marcada, QPointer<QLabel> fallo)
{
    QPointer<Propuesta> vivo(this);
    std::exception_ptr error;
    if (!api_)
        co_return;
    try {
        auto subida = peticion::cambiosPropuesta(*api_, peticion_, nota.trimmed(), marcada);
        co_await subida;
    } catch (...) {
        error = std::current_exception();
    }
    if (!montada(vivo) || !hoja)
        co_return;
    if (error) {
        avisar(this, error);
        if (fallo) {
            fallo->setText(t(mensajeDe(error)));
            fallo->show();
        }
        co_return;
    }
    avisar(this, QStringLiteral("Recibido: nos ponemos con los cambios."));
    // Ends the wait in `cambios`, which then runs `alCambiar_`. It comes last, and only on
    // success, so a failed upload leaves the sheet open for another try.
    hoja->terminar(true);
}
