#include "pantallas/negocio/bandeja.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "paginas.h"
#include "pantallas/negocio/piezas.h"
#include "pantallas/negocio/responder.h"
#include "pantallas/negocio/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fin_de_fila.h"
#include "widgets/texto_lineas.h"
#include "widgets/texto.h"

namespace {

QCoro::Task<Json> leerBandejaEquipo(QPointer<Api> api)
{
    if (!api)
        throw std::runtime_error("Sin sesión"); // sin traducir: the page goes with its session
    QCoro::Task<Json> carga = negocio::bandejaEquipo(*api);
    co_return co_await std::move(carga);
}

const QStringList kGruposBandeja = {QStringLiteral("Peticiones"), QStringLiteral("Presupuestos"), QStringLiteral("Web"),
                                    QStringLiteral("WhatsApp"), QStringLiteral("Correo")};

QString grupoDe(const Json& item) { return origenBandeja(json::texto(item, "origen")).grupo; }

// A card's title and message, each in at most two lines broken at spaces, the second cut with "…",
// in a text column `ancho` wide, as the card draws them.
QPair<QStringList, QStringList> textosBandeja(const Json& item, const QFont& fuente, int ancho)
{
    return {lineasRecortadas(json::texto(item, "titulo"), fuente, ancho, 2),
            lineasRecortadas(json::texto(item, "texto").simplified(), fuenteEscalada(fuente, 0.9), ancho, 2)};
}

// Whether a card's time goes on a line under its pill: beside it, `ancho` pixels would cut it.
bool horaDebajoBandeja(const Json& item, const QFont& pequena, int ancho)
{
    const int pildora = std::min(QFontMetrics(pequena).horizontalAdvance(json::texto(item, "etiqueta")) + 16, ancho);
    return finDebajo({{haceCuanto(json::textoSi(item, "fecha")), pequena}}, pildora, ancho);
}

// The text column of a card in a view whose viewport is `ancho` wide: past the icon's circle.
int columnaBandeja(int ancho) { return std::max(1, (ancho - 1) - 12 - (12 + 40 - 1 + 12)); }

// Around a card's rows: 4 above and below the card, 10 inside it at the top and at the foot.
constexpr int kFueraTarjeta = 4;
constexpr int kDentroTarjeta = 10;

} // namespace

OrigenBandeja origenBandeja(const QString& origen)
{
    if (origen == QLatin1String("peticion"))
        return {QStringLiteral("chat_bubble_outline"), QStringLiteral("Peticiones")};
    if (origen == QLatin1String("presupuesto") || origen == QLatin1String("servicio"))
        return {QStringLiteral("request_quote"), QStringLiteral("Presupuestos")};
    if (origen == QLatin1String("web"))
        return {QStringLiteral("language"), QStringLiteral("Web")};
    if (origen == QLatin1String("whatsapp"))
        return {QStringLiteral("chat"), QStringLiteral("WhatsApp")};
    if (origen == QLatin1String("email"))
        return {QStringLiteral("mail"), QStringLiteral("Correo")};
    return {QStringLiteral("inbox"), origen};
}

ResumenBandeja resumirBandeja(const Json& items)
{
    ResumenBandeja r;
    if (!items.is_array())
        return r;
    for (const Json& item : items) {
        if (!item.is_object())
            continue;
        const QString g = grupoDe(item);
        auto it = r.cuentas.find(g);
        if (it == r.cuentas.end()) {
            r.grupos << g;
            r.cuentas.insert(g, 1);
        } else {
            ++*it;
        }
        ++r.total;
    }
    return r;
}

QString claseBandeja(const Json& item)
{
    if (const std::optional<QString> b = json::textoSi(item, "borrador"); b && !b->isEmpty())
        return QStringLiteral("en_curso");
    return json::verdad(item, "urgente") ? QStringLiteral("mal") : QStringLiteral("aviso");
}

// ---- Model and delegate

int ModeloBandeja::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : static_cast<int>(items_.size()); }

QVariant ModeloBandeja::data(const QModelIndex& indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= items_.size())
        return {};
    const Json& item = items_.at(indice.row());
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole)
        return json::texto(item, "quien") + QStringLiteral(": ") + json::texto(item, "titulo");
    // What the card's last line shows, its pill and its time, for a screen reader too.
    if (rol == Qt::AccessibleDescriptionRole)
        return json::texto(item, "etiqueta") + QStringLiteral(" · ") + haceCuanto(json::textoSi(item, "fecha"));
    if (rol == Item)
        return QString::fromUtf8(json::escribir(item));
    return {};
}

void ModeloBandeja::poner(QList<Json> items)
{
    if (items.size() != items_.size()) {
        beginResetModel();
        items_ = std::move(items);
        endResetModel();
        return;
    }
    for (int i = 0; i < items.size(); ++i)
        if (items[i] != items_[i]) {
            items_[i] = std::move(items[i]);
            const QModelIndex x = index(i);
            Q_EMIT dataChanged(x, x);
        }
}

QSize DelegadoBandeja::sizeHint(const QStyleOptionViewItem& op, const QModelIndex& indice) const
{
    // Name, title, the message's lines and the pill, in the card's margins, beside the icon's circle:
    // as tall as what the card draws at the view's width, and no taller.
    const Json item = json::leer(indice.data(ModeloBandeja::Item).toString().toUtf8());
    QFont negrita = op.font;
    negrita.setBold(true);
    const QFont pequena = fuenteEscalada(op.font, 0.9);
    const QFontMetrics fn(negrita), f(op.font), fp(pequena);
    const int ancho = columnaBandeja(anchoDeFila(op));
    const auto [titulo, texto] = textosBandeja(item, op.font, ancho);
    const int hora = horaDebajoBandeja(item, pequena, ancho) ? 2 + fp.height() : 0;
    const int filas = kDentroTarjeta + fn.lineSpacing() + static_cast<int>(std::max<qsizetype>(titulo.size(), 1)) * f.lineSpacing()
        + static_cast<int>(texto.size()) * fp.lineSpacing() + 4 + fp.height() + 4 + hora + kDentroTarjeta;
    return {0, 2 * kFueraTarjeta + std::max(12 + 40 + 12, filas)};
}

void DelegadoBandeja::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& indice) const
{
    const Json item = json::leer(indice.data(ModeloBandeja::Item).toString().toUtf8());
    const QWidget* w = op.widget;
    const bool oscuro = esOscuro(w);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect caja = op.rect.adjusted(0, kFueraTarjeta, 0, -kFueraTarjeta);
    QPainterPath borde;
    borde.addRoundedRect(caja, 16, 16);
    const bool encima = op.state & QStyle::State_MouseOver;
    p->fillPath(borde, encima ? tintada(oscuro, QColor(Colores::azul), 0.05) : op.palette.color(QPalette::Base));
    p->setPen(QPen(op.palette.color(QPalette::Mid), 1));
    if (op.state & QStyle::State_HasFocus)
        p->setPen(QPen(op.palette.color(QPalette::Highlight), 1));
    p->drawPath(borde);

    const QColor color = tinta(oscuro, QColor(json::verdad(item, "urgente") ? Colores::rojo : Colores::azul));
    const QRect circulo(caja.left() + 12, caja.top() + 12, 40, 40);
    QColor fondo = color;
    fondo.setAlphaF(0.12);
    p->setPen(Qt::NoPen);
    p->setBrush(fondo);
    p->drawEllipse(circulo);
    icono(origenBandeja(json::texto(item, "origen")).icono, color).paint(p, circulo.adjusted(9, 9, -9, -9));

    const int x = circulo.right() + 12;
    const int ancho = columnaBandeja(op.rect.width());
    QFont negrita = op.font;
    negrita.setBold(true);
    const QFontMetrics fn(negrita), f(op.font);
    const QFont pequena = fuenteEscalada(op.font, 0.9);
    const QFontMetrics fp(pequena);
    const auto [titulo, texto] = textosBandeja(item, op.font, ancho);
    int y = caja.top() + kDentroTarjeta;
    p->setPen(op.palette.color(QPalette::Text));
    p->setFont(negrita);
    p->drawText(QRect(x, y, ancho, fn.height()), Qt::AlignLeft, fn.elidedText(json::texto(item, "quien"), Qt::ElideRight, ancho));
    y += fn.lineSpacing();
    p->setFont(op.font);
    for (const QString& linea : titulo) {
        p->drawText(QRect(x, y, ancho, f.height()), Qt::AlignLeft, linea);
        y += f.lineSpacing();
    }
    if (titulo.isEmpty())
        y += f.lineSpacing();
    p->setFont(pequena);
    p->setPen(op.palette.color(QPalette::PlaceholderText));
    for (const QString& linea : texto) {
        p->drawText(QRect(x, y, ancho, fp.height()), Qt::AlignLeft, linea);
        y += fp.lineSpacing();
    }
    y += 4;
    // The pill and the time share the card's last line; where the time would be cut beside the pill it
    // takes a line of its own under it. A pill wider than the card is cut with an ellipsis.
    const int finFila = x + ancho;
    const bool horaDebajo = horaDebajoBandeja(item, pequena, ancho);
    const QString etiqueta = fp.elidedText(json::texto(item, "etiqueta"), Qt::ElideRight, std::max(0, ancho - 16));
    const QColor colorPildora = tinta(oscuro, colorEstado(claseBandeja(item)));
    const QRect pildora(x, y, fp.horizontalAdvance(etiqueta) + 16, fp.height() + 4);
    QColor fondoPildora = colorPildora;
    fondoPildora.setAlphaF(0.12);
    p->setPen(Qt::NoPen);
    p->setBrush(fondoPildora);
    p->drawRoundedRect(pildora, pildora.height() / 2.0, pildora.height() / 2.0);
    p->setPen(colorPildora);
    p->drawText(pildora, Qt::AlignCenter, etiqueta);
    p->setPen(op.palette.color(QPalette::PlaceholderText));
    const int desde = horaDebajo ? x : pildora.right() + 1 + 10;
    const int arriba = horaDebajo ? pildora.bottom() + 1 + 2 : y + 2;
    if (const int queda = finFila - desde; queda > 0)
        p->drawText(QRect(desde, arriba, queda, fp.height()), Qt::AlignLeft,
                    fp.elidedText(haceCuanto(json::textoSi(item, "fecha")), Qt::ElideRight, queda));
    p->restore();
}

// ---- The page

BandejaPagina::BandejaPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Bandeja"), padre), api_(api)
{
    setObjectName(QStringLiteral("BandejaPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    QPointer<Api> a = api_;
    cargador_ = new Cargador([a] { return leerBandejaEquipo(a); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

QWidget* BandejaPagina::construir(const Json& datos)
{
    items_ = json::lista(datos, "items");
    if (!vista_) {
        // Built once: a reload updates the same chips, note and list.
        auto* vista = new QWidget;
        vista_ = vista;
        auto* capas = new QVBoxLayout(vista);
        capas->setContentsMargins(16, 8, 16, 0);
        capas->setSpacing(8);
        // The chips wrap onto the lines under them where the window is narrower than their row.
        auto* fila = new QWidget;
        fila->setObjectName(QStringLiteral("bandeja-chips"));
        fila->setAccessibleName(t(QStringLiteral("Filtros")));
        chips_ = fila;
        filaChips_ = new DisposicionFluida(fila, 6);
        capas->addWidget(fila);
        externo_ = rotulo(QStringLiteral("WhatsApp y correo no responden ahora mismo: se ve solo lo del panel."), true, 12);
        externo_->setObjectName(QStringLiteral("bandeja-externo"));
        ponerClase(externo_, "pequeno");
        capas->addWidget(externo_);
        vacio_ = new Vacio(QStringLiteral("Todo contestado. 🎉"), QStringLiteral("mark_email_read"));
        vacio_->setObjectName(QStringLiteral("bandeja-vacia"));
        capas->addWidget(vacio_);
        modelo_ = new ModeloBandeja(vista);
        lista_ = new QListView;
        lista_->setObjectName(QStringLiteral("bandeja-lista"));
        lista_->setAccessibleName(t(QStringLiteral("Bandeja")));
        lista_->setModel(modelo_);
        lista_->setItemDelegate(new DelegadoBandeja(lista_));
        lista_->setFrameShape(QFrame::NoFrame);
        lista_->setMouseTracking(true);
        lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        lista_->setSelectionMode(QAbstractItemView::NoSelection);
        // Each card as tall as its message, measured again at a new width and text size.
        seguirAnchoDeFilas(lista_);
        lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(lista_, &QListView::clicked, this, [this](const QModelIndex& i) { abrirFila(i.row()); });
        connect(lista_, &QListView::activated, this, [this](const QModelIndex& i) { abrirFila(i.row()); });
        capas->addWidget(lista_, 1);
    }
    externo_->setVisible(json::esFalso(datos, "externo_ok"));
    pintar();
    return vista_;
}

void BandejaPagina::pintar()
{
    const ResumenBandeja r = resumirBandeja(items_);
    // A chosen group that a reload took away, or a choice the hidden chips could no longer clear, would
    // hide the items that wait behind an empty inbox: back to "Todo".
    if (r.grupos.size() < 2 || (grupo_ && !r.cuentas.contains(*grupo_)))
        grupo_.reset();
    while (QLayoutItem* x = filaChips_->takeAt(0)) {
        delete x->widget();
        delete x;
    }
    chips_->setVisible(r.grupos.size() >= 2);
    if (r.grupos.size() >= 2) {
        auto chip = [this](const QString& nombre, const QString& texto, bool elegido) {
            auto* b = new QPushButton;
            b->setObjectName(nombre);
            b->setText(texto);
            b->setCheckable(true);
            b->setChecked(elegido);
            ponerClase(b, "chip");
            filaChips_->addWidget(b);
            return b;
        };
        QPushButton* todo = chip(QStringLiteral("bandeja-chip-todo"), t(QStringLiteral("Todo ({})"), {QString::number(r.total)}),
                                 !grupo_);
        connect(todo, &QPushButton::clicked, this, [this] { elegirGrupo(std::nullopt); });
        for (int i = 0; i < r.grupos.size(); ++i) {
            const QString g = r.grupos.at(i);
            // Our labels are translated; an origin the app does not know is its own label, as it came.
            const QString etiqueta = kGruposBandeja.contains(g) ? t(g) : g;
            QPushButton* b = chip(QStringLiteral("bandeja-chip-%1").arg(i),
                                  etiqueta + QStringLiteral(" (") + QString::number(r.cuentas.value(g)) + u')', grupo_ == g);
            b->setProperty("grupo", g);
            connect(b, &QPushButton::clicked, this, [this, g](bool on) { elegirGrupo(on ? std::optional<QString>(g) : std::nullopt); });
        }
    }
    QList<Json> mostrados;
    for (const Json& item : items_)
        if (item.is_object() && (!grupo_ || grupoDe(item) == *grupo_))
            mostrados << item;
    modelo_->poner(mostrados);
    // A changed message may take another number of lines: the cards are measured again.
    lista_->doItemsLayout();
    vacio_->setVisible(mostrados.isEmpty());
    lista_->setVisible(!mostrados.isEmpty());
}

void BandejaPagina::elegirGrupo(std::optional<QString> grupo)
{
    grupo_ = std::move(grupo);
    // After this click has been handled: the chips are rebuilt.
    QTimer::singleShot(0, this, [this] { pintar(); });
}

void BandejaPagina::abrirFila(int fila)
{
    if (!modelo_ || fila < 0 || fila >= modelo_->rowCount())
        return;
    lanzar(abrir(modelo_->item(fila)));
}

QCoro::Task<> BandejaPagina::abrir(Json item)
{
    QPointer<BandejaPagina> vivo(this);
    const QString origen = json::texto(item, "origen");
    if (origen == QLatin1String("peticion") || origen == QLatin1String("presupuesto")) {
        QCoro::Task<> abierta = abrirPaginaNegocio(this, api_, QStringLiteral("PeticionPagina"),
                                                    Json{{"id", json::en(item, "id")}, {"equipo", true}});
        co_await std::move(abierta);
    } else if (origen == QLatin1String("servicio")) {
        QCoro::Task<> abierta = abrirPaginaNegocio(this, api_, QStringLiteral("ServicioPagina"),
                                                    Json{{"id", json::en(item, "id")}, {"equipo", true}});
        co_await std::move(abierta);
    } else {
        QCoro::Task<> hoja = responderBandeja(this, api_, std::move(item));
        co_await std::move(hoja);
    }
    if (!vivo)
        co_return;
    QCoro::Task<> recarga = vivo->cargador_->recargar();
    co_await std::move(recarga);
}

static const RegistroPagina registroBandeja(QStringLiteral("BandejaPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new BandejaPagina(api);
});
