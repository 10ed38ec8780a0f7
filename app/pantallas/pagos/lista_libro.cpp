#include "pantallas/pagos/lista_libro.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QPainter>
#include <QtMath>
#include <QStyleHints>
#include <QWheelEvent>
#include <limits>

#include "idioma.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/fin_de_fila.h"
#include "widgets/texto_lineas.h"

namespace {

constexpr int kHuecoLibro = 4;    // half the gap between cards
constexpr int kRellenoLibro = 14; // inside the card
constexpr int kIconoLibro = 24;

QFont fuenteTituloLibro() { return fuenteTema(15, QFont::DemiBold); }
QFont fuenteLineaLibro() { return fuenteTema(13); }
QFont fuenteImporteLibro() { return fuenteTema(15, QFont::Bold); }
QFont fuentePieLibro() { return fuenteTema(12); }

} // namespace

void prepararListaEnPagina(QListView* vista, QAbstractItemModel* modelo, QAbstractItemDelegate* delegado,
                           const QString& nombreAccesible)
{
    vista->setAccessibleName(t(nombreAccesible));
    vista->setModel(modelo);
    vista->setItemDelegate(delegado);
    vista->setFrameShape(QFrame::NoFrame);
    vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista->setSelectionMode(QAbstractItemView::NoSelection);
    vista->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    vista->setMouseTracking(true);
    vista->setAttribute(Qt::WA_Hover);
    vista->setAutoFillBackground(false);
    vista->viewport()->setAutoFillBackground(false);
    QObject::connect(modelo, &QAbstractItemModel::modelReset, vista, &QWidget::updateGeometry);
    // A card's height follows its width and text size: narrower, its amount may go under its title.
    seguirAnchoDeFilas(vista);
}

QWidget* rejillaLibro(const QList<CifraLibro>& cifras, const std::function<std::function<void()>(const QString&)>& alTocar)
{
    auto* rejilla = new Rejilla;
    for (const CifraLibro& c : cifras) {
        auto* cifra = new Cifra(c.etiqueta, c.valor, c.nota, c.color, alTocar ? alTocar(c.nombre) : std::function<void()>());
        cifra->setObjectName(c.nombre);
        rejilla->anadir(cifra);
    }
    return rejilla;
}

// ---- Model

ModeloLibro::ModeloLibro(Hacer hacer, QObject* padre) : QAbstractListModel(padre), hacer_(std::move(hacer))
{
    rehacer();
    connect(Idioma::avisador(), &Idioma::cambiado, this, &ModeloLibro::rehacer);
}

void ModeloLibro::rehacer()
{
    beginResetModel();
    filas_ = hacer_ ? hacer_() : QList<FilaLibro>();
    endResetModel();
}

int ModeloLibro::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : static_cast<int>(filas_.size()); }

QVariant ModeloLibro::data(const QModelIndex& i, int rol) const
{
    if (!i.isValid() || i.row() >= filas_.size())
        return {};
    const FilaLibro& f = filas_.at(i.row());
    switch (rol) {
    case Qt::DisplayRole:
        return f.titulo;
    case Qt::AccessibleTextRole: {
        QStringList partes{f.titulo};
        partes << f.lineas;
        if (!f.importe.isEmpty())
            partes << f.importe;
        if (!f.pie.isEmpty())
            partes << f.pie;
        return partes.join(QStringLiteral(". "));
    }
    case LineasRol:
        return f.lineas;
    case IconoRol:
        return f.icono;
    case ColorRol:
        return f.colorIcono;
    case ImporteRol:
        return f.importe;
    case PieRol:
        return f.pie;
    case TocableRol:
        return f.tocable;
    default:
        return {};
    }
}

// ---- Card

namespace {

// From the card's inner side to where the title starts: the icon and its gap.
constexpr int kDelanteLibro = kIconoLibro + 14;
// Between the title's lines and the amount on a line of its own.
constexpr int kEncimaImporteLibro = 6;

// The room the amount and its note take beside the title and its lines, at the top of a card whose
// text column is `texto` wide (0 where it starts), each cut to half of the card's inside `dentro`.
QList<QRect> alLadoLibro(const QModelIndex& i, int dentro, int texto)
{
    const QFontMetrics mImporte(fuenteImporteLibro());
    const QFontMetrics mPie(fuentePieLibro());
    const int maximo = dentro / 2;
    const QString importe = mImporte.elidedText(i.data(ModeloLibro::ImporteRol).toString(), Qt::ElideRight, maximo);
    const QString pie = mPie.elidedText(i.data(ModeloLibro::PieRol).toString(), Qt::ElideRight, maximo);
    // Each flush with the text's right edge, and a letter of the text beside it away from that text.
    const auto ocupa = [&](const QFontMetrics& m, const QString& t, const QFont& alLadoDe, int arriba) {
        const int ancho = m.horizontalAdvance(t) + qFloor(QFontMetricsF(alLadoDe).averageCharWidth());
        return QRect(texto - ancho, arriba, ancho, m.lineSpacing());
    };
    QList<QRect> r;
    if (!importe.isEmpty())
        r << ocupa(mImporte, importe, fuenteTituloLibro(), 0);
    if (!pie.isEmpty())
        r << ocupa(mPie, pie, fuenteLineaLibro(), mImporte.lineSpacing());
    return r;
}

// Whether a card `dentro` wide inside puts its amount and note on lines of their own under its title
// and lines: beside them the title or a line would not fit its one line. Parted, each text takes the
// lines its words need across the card.
bool partidaLibro(const QModelIndex& i, int dentro)
{
    const int texto = dentro - kDelanteLibro;
    const QList<QRect> alLado = alLadoLibro(i, dentro, texto);
    if (alLado.isEmpty())
        return false;
    const auto cortado = [&](const QString& t, const QFontMetrics& m, int arriba) {
        return m.horizontalAdvance(t) > anchoJunto(alLado, 0, texto - 1, arriba, m.lineSpacing());
    };
    const QFontMetrics mTitulo(fuenteTituloLibro());
    const QFontMetrics mLinea(fuenteLineaLibro());
    if (cortado(i.data(Qt::DisplayRole).toString(), mTitulo, 0))
        return true;
    int y = mTitulo.lineSpacing() + 2;
    for (const QString& linea : i.data(ModeloLibro::LineasRol).toStringList()) {
        if (cortado(linea, mLinea, y))
            return true;
        y += mLinea.lineSpacing();
    }
    return false;
}

// The title's and the lines' text as drawn in a column `texto` wide: each whole on its one line
// beside the amount, or, parted, in the lines its words need (a single word longer than the line ends
// in "…"). The title's first.
struct TextosLibro {
    QStringList titulo;
    QStringList lineas;
    int alto() const
    {
        return static_cast<int>(std::max<qsizetype>(1, titulo.size())) * QFontMetrics(fuenteTituloLibro()).lineSpacing() + 2
            + static_cast<int>(lineas.size()) * QFontMetrics(fuenteLineaLibro()).lineSpacing();
    }
};

TextosLibro textosLibro(const QModelIndex& i, bool partida, int texto)
{
    TextosLibro r;
    const QString titulo = i.data(Qt::DisplayRole).toString();
    if (!partida) {
        r.titulo << titulo;
        r.lineas = i.data(ModeloLibro::LineasRol).toStringList();
        return r;
    }
    constexpr int kTodas = std::numeric_limits<int>::max();
    r.titulo = lineasRecortadas(titulo, fuenteTituloLibro(), std::max(texto, 1), kTodas);
    for (const QString& linea : i.data(ModeloLibro::LineasRol).toStringList()) {
        const QStringList partes = lineasRecortadas(linea, fuenteLineaLibro(), std::max(texto, 1), kTodas);
        // An empty line keeps its place.
        r.lineas << (partes.isEmpty() ? QStringList{QString()} : partes);
    }
    return r;
}

} // namespace

int DelegadoLibro::alto(const QModelIndex& i, int dentro)
{
    const bool partida = partidaLibro(i, dentro);
    const int izquierda = textosLibro(i, partida, dentro - kDelanteLibro).alto();
    const int importe = i.data(ModeloLibro::ImporteRol).toString().isEmpty() ? 0 : QFontMetrics(fuenteImporteLibro()).lineSpacing();
    const int pie = i.data(ModeloLibro::PieRol).toString().isEmpty() ? 0 : QFontMetrics(fuentePieLibro()).lineSpacing();
    const int alto = partida ? izquierda + kEncimaImporteLibro + importe + pie : std::max({izquierda, importe + pie, kIconoLibro});
    return alto + 2 * kRellenoLibro + 2 * kHuecoLibro;
}

int DelegadoLibro::dentroDe(int ancho) { return ancho - 1 - 2 * kRellenoLibro; }

QSize DelegadoLibro::sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const
{
    const auto* vista = qobject_cast<const QAbstractItemView*>(op.widget);
    return medidaFila(alto(i, dentroDe(vista ? vista->viewport()->width() : op.rect.width())));
}

void DelegadoLibro::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const
{
    const Tema& tema = temaActual();
    const bool oscuro = op.widget ? esOscuro(op.widget) : tema.oscuro;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect dentro = pintarTarjetaFila(p, op, kHuecoLibro, kRellenoLibro, i.data(ModeloLibro::TocableRol).toBool());
    const bool partida = partidaLibro(i, dentroDe(op.rect.width()));
    const QColor texto = op.palette.color(QPalette::Text);
    const QColor secundario = tema.textoSecundario.isValid() ? tema.textoSecundario : op.palette.color(QPalette::PlaceholderText);

    // The icon, in its colour.
    const QColor colorIcono = i.data(ModeloLibro::ColorRol).value<QColor>();
    const QIcon ic = icono(i.data(ModeloLibro::IconoRol).toString(), colorIcono.isValid() ? tinta(oscuro, colorIcono) : texto);
    ic.paint(p, QRect(dentro.left(), dentro.top(), kIconoLibro, kIconoLibro));
    const int izquierda = dentro.left() + kDelanteLibro;

    // The amount and the note under it, right-aligned and cut to at most half of the card; parted, on
    // lines of their own under the title's, from where it starts.
    const QFont fImporte = fuenteImporteLibro();
    const QFont fPie = fuentePieLibro();
    const QFontMetrics mImporte(fImporte);
    const QFontMetrics mPie(fPie);
    const int maximo = partida ? dentro.right() + 1 - izquierda : dentro.width() / 2;
    const QString importe = mImporte.elidedText(i.data(ModeloLibro::ImporteRol).toString(), Qt::ElideRight, maximo);
    const QString pie = mPie.elidedText(i.data(ModeloLibro::PieRol).toString(), Qt::ElideRight, maximo);
    const int derecha = std::min(std::max(importe.isEmpty() ? 0 : mImporte.horizontalAdvance(importe),
                                          pie.isEmpty() ? 0 : mPie.horizontalAdvance(pie)),
                                 maximo);
    const TextosLibro textos = textosLibro(i, partida, dentro.right() + 1 - izquierda);
    const int debajo = dentro.top() + textos.alto() + kEncimaImporteLibro;
    const QRect bloque = partida ? QRect(izquierda, debajo, derecha + 1, 0) : QRect(dentro.right() - derecha, dentro.top(), derecha + 1, 0);
    const Qt::Alignment lado = partida ? Qt::AlignLeft : Qt::AlignRight;
    if (!importe.isEmpty()) {
        p->setFont(fImporte);
        p->setPen(texto);
        p->drawText(QRect(bloque.left(), bloque.top(), bloque.width(), mImporte.lineSpacing()),
                    lado | Qt::AlignVCenter | Qt::TextSingleLine, importe);
    }
    if (!pie.isEmpty()) {
        p->setFont(fPie);
        p->setPen(secundario);
        p->drawText(QRect(bloque.left(), bloque.top() + (importe.isEmpty() ? 0 : mImporte.lineSpacing()), bloque.width(), mPie.lineSpacing()),
                    lado | Qt::AlignVCenter | Qt::TextSingleLine, pie);
    }

    // The title and its lines, each whole on its one line beside the amount and its note, or in the
    // lines its words need across the card when they went under.
    // The gap between them is a letter of the text beside: a wider one would cut a title that fits.
    QList<QRect> alLado;
    if (!partida)
        for (const QRect& r : alLadoLibro(i, dentro.width(), dentro.right() + 1 - izquierda))
            alLado << r.translated(izquierda, dentro.top());
    const auto anchoEn = [&](int arriba, int alto) { return anchoJunto(alLado, izquierda, dentro.right(), arriba, alto); };
    const QFont fTitulo = fuenteTituloLibro();
    const QFontMetrics mTitulo(fTitulo);
    const QFont fLinea = fuenteLineaLibro();
    const QFontMetrics mLinea(fLinea);
    int y = dentro.top();
    p->setFont(fTitulo);
    p->setPen(texto);
    for (const QString& linea : textos.titulo) {
        const int anchoTitulo = anchoEn(y, mTitulo.lineSpacing());
        p->drawText(QRect(izquierda, y, anchoTitulo, mTitulo.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    mTitulo.elidedText(linea, Qt::ElideRight, anchoTitulo));
        y += mTitulo.lineSpacing();
    }
    if (textos.titulo.isEmpty())
        y += mTitulo.lineSpacing();
    y += 2;
    p->setFont(fLinea);
    p->setPen(secundario);
    for (const QString& linea : textos.lineas) {
        const int ancho = anchoEn(y, mLinea.lineSpacing());
        p->drawText(QRect(izquierda, y, ancho, mLinea.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    mLinea.elidedText(linea, Qt::ElideRight, ancho));
        y += mLinea.lineSpacing();
    }
    p->restore();
}

// ---- View

VistaLibro::VistaLibro(ModeloLibro* modelo, const QString& nombre, const QString& nombreAccesible, bool conBorrar,
                       QWidget* padre)
    : QListView(padre), conBorrar_(conBorrar)
{
    setObjectName(nombre);
    prepararListaEnPagina(this, modelo, new DelegadoLibro(this), nombreAccesible);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A long press deletes, as on a touch screen.
    mantener_.setSingleShot(true);
    mantener_.setInterval(QApplication::styleHints()->mousePressAndHoldInterval());
    connect(&mantener_, &QTimer::timeout, this, [this] {
        mantenida_ = true;
        if (conBorrar_ && pulsada_ >= 0)
            Q_EMIT borrar(pulsada_);
    });
}

QSize VistaLibro::sizeHint() const
{
    int alto = 0;
    if (model())
        for (int f = 0; f < model()->rowCount(); ++f)
            alto += DelegadoLibro::alto(model()->index(f, 0), DelegadoLibro::dentroDe(viewport()->width()));
    return {QListView::sizeHint().width(), alto};
}

void VistaLibro::mousePressEvent(QMouseEvent* e)
{
    mantenida_ = false;
    pulsada_ = -1;
    if (e->button() == Qt::LeftButton) {
        pulsada_ = indexAt(e->position().toPoint()).row();
        if (pulsada_ >= 0)
            mantener_.start();
    }
    QListView::mousePressEvent(e);
}

void VistaLibro::mouseMoveEvent(QMouseEvent* e)
{
    if (mantener_.isActive() && indexAt(e->position().toPoint()).row() != pulsada_)
        mantener_.stop();
    QListView::mouseMoveEvent(e);
}

void VistaLibro::mouseReleaseEvent(QMouseEvent* e)
{
    const bool corta = mantener_.isActive();
    mantener_.stop();
    const QModelIndex i = indexAt(e->position().toPoint());
    const int fila = pulsada_;
    pulsada_ = -1;
    QListView::mouseReleaseEvent(e);
    // A press held long enough was a delete, not a tap.
    if (e->button() == Qt::LeftButton && corta && !mantenida_ && i.isValid() && i.row() == fila
        && i.data(ModeloLibro::TocableRol).toBool())
        Q_EMIT tocada(fila);
}

void VistaLibro::contextMenuEvent(QContextMenuEvent* e)
{
    const int fila = indexAt(e->pos()).row();
    if (!conBorrar_ || fila < 0) {
        e->ignore();
        return;
    }
    if (menu_)
        menu_->deleteLater();
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("menu-fila"));
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    QAction* borrarAccion = menu_->addAction(icono(QStringLiteral("delete"), QPalette::Text), t(QStringLiteral("Borrar")));
    borrarAccion->setObjectName(QStringLiteral("borrar"));
    connect(borrarAccion, &QAction::triggered, this, [this, fila] { Q_EMIT borrar(fila); });
    // Not exec(): no nested event loop.
    menu_->popup(e->globalPos());
}

void VistaLibro::keyPressEvent(QKeyEvent* e)
{
    // Taps come from here and from the mouse's release only: a style that activates items on a single
    // click would otherwise tap twice.
    const QModelIndex i = currentIndex();
    if (conBorrar_ && i.isValid() && (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace)) {
        Q_EMIT borrar(i.row());
        return;
    }
    if (i.isValid() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        if (i.data(ModeloLibro::TocableRol).toBool())
            Q_EMIT tocada(i.row());
        return;
    }
    QListView::keyPressEvent(e);
}

void VistaLibro::wheelEvent(QWheelEvent* e) { e->ignore(); }

