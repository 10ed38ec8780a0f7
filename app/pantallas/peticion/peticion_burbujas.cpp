/*
 * Lays out, paints and hit-tests the rows of a message list as chat bubbles. The static `disponer`
 * works out a row's geometry from the message, the width and the font; sizing, painting and clicks
 * all go through it, so a click is tested against the same rectangles that were drawn. Messages,
 * picture states and pictures come in through the callbacks given to the constructor. Rows that
 * carry their own widget skip the bubble code: they are only measured and positioned here. Author
 * pictures come from a cache, with initials drawn until a background fetch has filled it.
 */
#include "pantallas/peticion/peticion_burbujas.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSet>

#include "fechas.h"
#include "pantallas/peticion/peticion_hilo.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/avatar.h"
#include "widgets/imagenes.h"
#include "widgets/parrafo.h"

namespace {

constexpr int kRelleno = 12;      // inside the bubble
constexpr int kDebajo = 8;        // below the bubble
constexpr int kRadio = 16;
constexpr int kAvatar = 20;       // diameter: a radius of 10
constexpr int kEntreAdjuntos = 6;
constexpr int kFotoAncho = 240;
constexpr int kFotoAlto = 180;
constexpr int kCargaAncho = 180;
constexpr int kCargaAlto = 120;
constexpr int kChipAlto = 32;
constexpr int kMargenLado = 12;   // between the list's edge and the bubbles

// In the unit of the app's own sizes (logical pixels), so 12 sits below the 14 of the body text.
QFont fuenteDe(const QFont& base, double tam)
{
    QFont f = base;
    // `setPixelSize` accepts only sizes above zero, hence the floor of 1.
    f.setPixelSize(qMax(1, qRound(tam)));
    return f;
}

// Scales the disc with the text: at a text scale of 1.5 its side is 30. Layout reserves this size
// and painting reads it back from the rectangle.
int ladoAvatar() { return qRound(kAvatar * escalaTexto()); }

QFont fuenteCabecera(const QFont& base) { return fuenteDe(base, 12 * escalaTexto()); }
QFont fuenteSistema(const QFont& base) { return fuenteDe(base, 13 * escalaTexto()); }

// The widget a row of the list shows, if any.
QWidget* widgetDeFila(const QStyleOptionViewItem& opcion, const QModelIndex& indice)
{
    const auto* vista = qobject_cast<const QAbstractItemView*>(opcion.widget);
    return vista ? vista->indexWidget(indice) : nullptr;
}

// Where a row's widget sits: within the bubbles' side margins, with the bubbles' room below.
QRect sitioDeWidget(const QRect& fila) { return fila.adjusted(kMargenLado, 0, -kMargenLado, -kDebajo); }

// Pictures of authors are public addresses: fetched once per address, then the list redraws.
void traerAvatar(const QString& url, int ancho, QWidget* vista)
{
    // Shared by all views and kept between calls. The width is part of the key because the same
    // address at another size is a separate fetch.
    static QSet<QString> enCamino;
    const QString clave = url + QLatin1Char('@') + QString::number(ancho);
    // Painting asks again on every repaint while the picture is not in the cache; this keeps it to
    // one fetch at a time per key.
    if (enCamino.contains(clave))
        return;
    enCamino.insert(clave);
    // The values go in as parameters, not captures: a coroutine copies its parameters into its own
    // frame, while the lambda object and its captures are gone after this statement. The QPointer
    // covers a view destroyed before the fetch ends.
    lanzar([](QString url, int ancho, QPointer<QWidget> vista, QString clave) -> QCoro::Task<> {
        auto carga = imagenes::cargar(url, ancho);
        co_await carga;
        enCamino.remove(clave);
        if (vista)
            vista->update();
    }(url, ancho, QPointer<QWidget>(vista), clave));
}

} // namespace

// `mensajeDe` is called without a check, so it must be set. The other two may be empty: without
// `estadoFoto` every attachment is laid out as a chip.
DelegadoBurbuja::DelegadoBurbuja(MensajeDe mensajeDe, EstadoDe estadoFoto, FotoDe fotoDe, QObject* padre)
    : QStyledItemDelegate(padre), mensajeDe_(std::move(mensajeDe)), estado_(std::move(estadoFoto)),
      foto_(std::move(fotoDe))
{
}

// Both the measuring in `disponer` and the drawing in `paint` take the header from here, so the
// width reserved fits the text drawn.
QString DelegadoBurbuja::cabeceraDe(const Json& mensaje)
{
    return json::texto(mensaje, "nombre") + QStringLiteral(" · ") + haceCuanto(json::textoSi(mensaje, "fecha"));
}

// Rectangles are relative to the row's top left corner. Contents are first stacked from x = 0
// while the widest one is tracked, because the bubble's width, and so its left edge when it sits
// on the right, is known only at the end. With `ancho` 400, the bubble may take 82% of 376, so
// 308, which leaves 284 inside the padding.
DisposicionBurbuja DelegadoBurbuja::disponer(const Json& m, int ancho, const QFont& fuente, const EstadoDe& estado,
                                             const QPaintDevice* dispositivo)
{
    DisposicionBurbuja d;
    const QString texto = json::texto(m, "texto");
    // System messages are centred text without a bubble. Returning early leaves `piezas` empty, so
    // such a row has nothing to click.
    if (json::texto(m, "autor") == QLatin1String("sistema")) {
        d.sistema = true;
        const QFontMetrics fm(fuenteSistema(fuente));
        // The huge height leaves the width as the only limit on wrapping. The drawing must use the
        // same font and flags, or the lines would break elsewhere than measured.
        const QRect r = fm.boundingRect(QRect(0, 0, std::max(40, ancho - 2 * kMargenLado), 100000),
                                        Qt::AlignHCenter | Qt::TextWordWrap, texto);
        d.texto = QRect(kMargenLado, 6, std::max(40, ancho - 2 * kMargenLado), r.height());
        d.alto = r.height() + 12;
        return d;
    }
    d.mio = json::verdad(m, "mio");
    d.agente = json::texto(m, "autor") == QLatin1String("agente");
    const int maximo = std::max(80, static_cast<int>((ancho - 2 * kMargenLado) * 0.82));
    const int interior = maximo - 2 * kRelleno;

    int anchoUsado = 0;
    int y = kRelleno;
    const QFontMetrics fmCab(fuenteCabecera(fuente));
    int x = 0;
    // The disc grows with the text size, as the initials in it do.
    const int avatar = ladoAvatar();
    // Without an avatar the rectangle stays empty, and that emptiness is what later steps and
    // `paint` test.
    if (!json::texto(m, "avatar").isEmpty()) {
        d.avatar = QRect(0, y + std::max(0, (fmCab.height() - avatar) / 2), avatar, avatar);
        x = avatar + 6;
    }
    const int anchoCab = std::min(interior - x, fmCab.horizontalAdvance(cabeceraDe(m)) + 2);
    // Whichever of disc and header is shorter is centred on the other. With a disc of 20 and a
    // header 15 high, the disc stays at y = 12 and the header moves down 2, to 14.
    d.cabecera = QRect(x, y + std::max(0, (avatar - fmCab.height()) / 2) * (d.avatar.isEmpty() ? 0 : 1), anchoCab,
                       fmCab.height());
    anchoUsado = x + anchoCab;
    y += std::max(fmCab.height(), d.avatar.isEmpty() ? 0 : avatar);

    if (!texto.isEmpty()) {
        const QSize t = medirParrafo(texto, fuente, interior, dispositivo);
        y += 4;
        d.texto = QRect(0, y, std::min(interior, t.width()), t.height());
        anchoUsado = std::max(anchoUsado, d.texto.width());
        y += t.height();
    }

    const auto adjuntos = hilo::adjuntosDe(m);
    for (int i = 0; i < static_cast<int>(adjuntos.size()); ++i) {
        DisposicionBurbuja::Pieza p;
        p.indice = i;
        p.foto = hilo::esImagen(adjuntos[static_cast<std::size_t>(i)]);
        // Measuring a row already calls this for its pictures, so a callback that starts a fetch
        // on first request, as `Conversacion::estadoFoto` is declared to do, can be set off by
        // layout alone.
        p.estado = p.foto && estado ? estado(adjuntos[static_cast<std::size_t>(i)]) : EstadoFoto::Chip;
        QSize tam;
        if (p.estado == EstadoFoto::Lista)
            tam = QSize(std::min(interior, kFotoAncho), kFotoAlto);
        else if (p.estado == EstadoFoto::Cargando)
            tam = QSize(std::min(interior, kCargaAncho), kCargaAlto);
        else {
            const QFontMetrics fm(fuente);
            // Icon 20, gap 8, the name, and 12 at each end: a name 100 wide gives a chip of 152.
            // `paint` splits the chip with the same numbers.
            const int w = 20 + 8 + fm.horizontalAdvance(hilo::nombreDe(adjuntos[static_cast<std::size_t>(i)])) + 2 * 12;
            tam = QSize(std::min(interior, w), kChipAlto);
        }
        y += kEntreAdjuntos;
        p.rect = QRect(QPoint(0, y), tam);
        y += tam.height();
        anchoUsado = std::max(anchoUsado, tam.width());
        d.piezas.push_back(p);
    }
    y += kRelleno;

    const int anchoBurbuja = anchoUsado + 2 * kRelleno;
    // One's own messages sit against the right margin, the others against the left. With `ancho`
    // 400 and contents 200 wide, the bubble is 224 and starts at 164 or at 12.
    const int izquierda = d.mio ? ancho - kMargenLado - anchoBurbuja : kMargenLado;
    d.burbuja = QRect(izquierda, 0, anchoBurbuja, y);
    const QPoint desplazar(izquierda + kRelleno, 0);
    if (!d.avatar.isEmpty())
        d.avatar.translate(desplazar);
    d.cabecera.translate(desplazar);
    if (!d.texto.isEmpty())
        d.texto.translate(desplazar);
    for (auto& p : d.piezas)
        p.rect.translate(desplazar);
    d.alto = y + kDebajo;
    return d;
}

QSize DelegadoBurbuja::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const
{
    // As wide as the list's visible area, so painting and hit-testing see the same width.
    const auto* vista = qobject_cast<const QAbstractItemView*>(opcion.widget);
    const int ancho = vista ? vista->viewport()->width() : opcion.rect.width();
    if (QWidget* w = widgetDeFila(opcion, indice)) {
        const int dentro = sitioDeWidget(QRect(0, 0, ancho, 0)).width();
        // A widget with wrapping text needs its height for the width it will really get, which is
        // the row less both side margins.
        const int alto = w->hasHeightForWidth() ? w->heightForWidth(dentro) : w->sizeHint().height();
        return QSize(ancho, alto + kDebajo);
    }
    const auto d = disponer(mensajeDe_(indice.row()), std::max(ancho, 200), opcion.font, estado_,
                            vista ? vista->viewport() : nullptr);
    return QSize(ancho, d.alto);
}

void DelegadoBurbuja::paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const
{
    // The row's widget paints itself.
    if (widgetDeFila(opcion, indice))
        return;
    const Json& m = mensajeDe_(indice.row());
    // The layout is computed afresh, not remembered from `sizeHint`. A picture whose state has
    // changed since then is drawn at its new size in a row of the old height until the list
    // measures again.
    const auto d = disponer(m, opcion.rect.width(), opcion.font, estado_, p->device());
    const QWidget* vista = opcion.widget;
    const bool oscuro = esOscuro(vista);
    const QColor textoSec = opcion.palette.color(QPalette::PlaceholderText);
    p->save();
    p->translate(opcion.rect.topLeft());
    p->setRenderHint(QPainter::Antialiasing);

    if (d.sistema) {
        p->setFont(fuenteSistema(opcion.font));
        p->setPen(textoSec);
        p->drawText(d.texto, Qt::AlignHCenter | Qt::TextWordWrap, json::texto(m, "texto"));
        p->restore();
        return;
    }

    const QColor fondo = d.mio ? tintada(oscuro, QColor::fromRgb(Colores::azul), 0.14)
                               : tintada(oscuro, QColor::fromRgb(Colores::gris), 0.12);
    p->setBrush(fondo);
    if (d.agente) {
        QColor verde = QColor::fromRgb(Colores::verde);
        verde.setAlphaF(0.5);
        p->setPen(QPen(verde, 1));
    } else {
        p->setPen(Qt::NoPen);
    }
    // The half pixel inset keeps the one pixel outline within the bubble's rectangle.
    p->drawRoundedRect(QRectF(d.burbuja).adjusted(0.5, 0.5, -0.5, -0.5), kRadio, kRadio);

    if (!d.avatar.isEmpty()) {
        const QString url = json::texto(m, "avatar");
        // Physical pixels keep the picture sharp: a disc of 20 on a screen with ratio 2 asks for
        // 40. Lookup and fetch must use the same number.
        const int fisico = static_cast<int>(d.avatar.width() * (vista ? vista->devicePixelRatioF() : 1.0));
        QImage img = imagenes::enCache(url, fisico);
        QPainterPath circulo;
        circulo.addEllipse(QRectF(d.avatar));
        if (!img.isNull()) {
            // The clip needs its own save and restore, or the header and text that follow would be
            // cut to the circle.
            p->save();
            p->setClipPath(circulo);
            p->drawImage(QRectF(d.avatar), img);
            p->restore();
        } else {
            if (imagenes::direccionValida(url))
                traerAvatar(url, fisico, const_cast<QWidget*>(vista));
            p->setPen(Qt::NoPen);
            p->setBrush(tintada(oscuro, QColor::fromRgb(Colores::azul), 0.25));
            p->drawPath(circulo);
            p->setPen(opcion.palette.color(QPalette::Text));
            // An avatar's initials at three quarters of its radius, never below the smallest text.
            QFont letras = fuenteDe(opcion.font, pixelesLegibles(d.avatar.width() * 0.375));
            letras.setWeight(QFont::Bold);
            p->setFont(letras);
            p->drawText(d.avatar, Qt::AlignCenter, iniciales(json::texto(m, "nombre")));
        }
    }

    p->setFont(fuenteCabecera(opcion.font));
    p->setPen(textoSec);
    p->drawText(d.cabecera, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(p->font()).elidedText(cabeceraDe(m), Qt::ElideRight, d.cabecera.width()));

    if (!d.texto.isEmpty()) {
        p->setPen(opcion.palette.color(QPalette::Text));
        pintarParrafo(p, json::texto(m, "texto"), opcion.font, d.texto);
    }

    // `pieza.indice` points into this list, so it must come from the same message and the same
    // function as in `disponer`.
    const auto adjuntos = hilo::adjuntosDe(m);
    for (const auto& pieza : d.piezas) {
        const Json& a = adjuntos[static_cast<std::size_t>(pieza.indice)];
        const QRectF r(pieza.rect);
        if (pieza.estado == EstadoFoto::Lista) {
            const QImage img = foto_ ? foto_(a) : QImage();
            QPainterPath borde;
            borde.addRoundedRect(r, 12, 12);
            p->save();
            p->setClipPath(borde);
            if (!img.isNull()) {
                // Cropped to fill the box.
                const QSizeF destino = r.size();
                // The larger ratio covers the whole box. A 400 x 400 picture in a 240 x 180 box
                // gives 0.6, so a 400 x 300 part is taken, starting 50 pixels down.
                const double escala = std::max(destino.width() / img.width(), destino.height() / img.height());
                const QSizeF fuente(destino.width() / escala, destino.height() / escala);
                const QRectF origen(QPointF((img.width() - fuente.width()) / 2, (img.height() - fuente.height()) / 2),
                                    fuente);
                p->drawImage(r, img, origen);
            }
            p->restore();
        } else if (pieza.estado == EstadoFoto::Cargando) {
            p->setPen(Qt::NoPen);
            p->setBrush(tintada(oscuro, QColor::fromRgb(Colores::gris), 0.18));
            p->drawRoundedRect(r, 12, 12);
            p->setPen(QPen(opcion.palette.color(QPalette::Highlight), 2));
            p->setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree: this starts at the top and runs
            // three quarters of a turn clockwise.
            p->drawArc(QRectF(r.center() - QPointF(9, 9), QSizeF(18, 18)), 90 * 16, -270 * 16);
        } else {
            p->setPen(QPen(opcion.palette.color(QPalette::Mid), 1));
            p->setBrush(opcion.palette.color(QPalette::Base));
            p->drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            const QRect ic(pieza.rect.left() + 12, pieza.rect.center().y() - 10, 20, 20);
            icono(QStringLiteral("attach_file"), opcion.palette.color(QPalette::Text)).paint(p, ic);
            p->setFont(opcion.font);
            p->setPen(opcion.palette.color(QPalette::Text));
            // `QRect::right()` is the last pixel inside, one less than left plus width. For the
            // chip of 152 the subtraction still gives the name its full 100.
            const QRect tx(ic.right() + 8, pieza.rect.top(), pieza.rect.right() - ic.right() - 8 - 12, pieza.rect.height());
            // Cutting in the middle keeps both the start of the name and its extension visible.
            p->drawText(tx, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(opcion.font).elidedText(hilo::nombreDe(a), Qt::ElideMiddle, tx.width()));
        }
    }
    p->restore();
}

bool DelegadoBurbuja::editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                                  const QModelIndex& indice)
{
    if (evento->type() == QEvent::MouseButtonRelease) {
        auto* raton = static_cast<QMouseEvent*>(evento);
        if (raton->button() == Qt::LeftButton) {
            const auto* vista = qobject_cast<const QAbstractItemView*>(opcion.widget);
            const auto d = disponer(mensajeDe_(indice.row()), opcion.rect.width(), opcion.font, estado_,
                                    vista ? vista->viewport() : nullptr);
            // The mouse position is in the view's coordinates and the pieces are in the row's, so
            // the row's corner is taken off first.
            const QPoint punto = raton->position().toPoint() - opcion.rect.topLeft();
            for (const auto& pieza : d.piezas) {
                if (pieza.rect.contains(punto)) {
                    Q_EMIT adjuntoPulsado(indice.row(), pieza.indice);
                    // Returning true marks the click as handled, so the base class does not see
                    // it.
                    return true;
                }
            }
        }
    }
    return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
}

// Qt treats a widget set on an index as an editor and places it through this call. It uses the
// same rectangle that `sizeHint` measured with, which leaves the gap below free.
void DelegadoBurbuja::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& opcion, const QModelIndex&) const
{
    editor->setGeometry(sitioDeWidget(opcion.rect));
}

// The base class would delete the widget here. Hiding it keeps it alive for whoever holds a
// pointer to it, so its lifetime stays with its parent or owner.
void DelegadoBurbuja::destroyEditor(QWidget* editor, const QModelIndex&) const { editor->hide(); }
