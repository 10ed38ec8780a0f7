#include "formato.h"
#include "widgets/comunes.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QtMath>
#include <QTextLayout>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "ayudas.h"
#include "idioma.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/hueco_flotante.h"
#include "widgets/pagina.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"

namespace {

// A text painted at its design size, shrunk as a whole when the width is short, never below the
// smallest text style (then cut with "…"). As tall as its line
// at the text size of the moment, measured on the text itself: a sign the face lacks ("★") comes from
// another face whose line may be taller, and a height read from the face alone, or kept from an
// earlier text size, cut the line's foot (the comma of "4,7").
class TextoAjustado : public QWidget {
public:
    TextoAjustado(const QString& texto, double tam, std::optional<QColor> color, QWidget* padre)
        : QWidget(padre), texto_(texto), tam_(tam), color_(std::move(color))
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        medir();
        setAccessibleName(t(texto_));
        connect(Idioma::avisador(), &Idioma::cambiado, this, [this] {
            setAccessibleName(t(texto_));
            medir();
            update();
        });
        alAplicarTema(this, [this] { medir(); });
    }
    QSize sizeHint() const override { return {QFontMetrics(fuente()).horizontalAdvance(t(texto_)), altoLinea(fuente())}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QString texto = t(texto_);
        QFont f = fuente();
        const int ancho = QFontMetrics(f).horizontalAdvance(texto);
        if (ancho > width() && ancho > 0) {
            const double escala = double(width()) / ancho;
            f.setPixelSize(std::min(f.pixelSize(), pixelesLegibles(std::floor(f.pixelSize() * escala))));
            // Type does not shrink in proportion to the last pixel.
            while (f.pixelSize() > letraMinimaPx() && QFontMetrics(f).horizontalAdvance(texto) > width())
                f.setPixelSize(f.pixelSize() - 1);
        }
        // At the smallest type and still too wide: cut with "…", whole in the tooltip.
        const QString mostrado = QFontMetrics(f).elidedText(texto, Qt::ElideRight, width());
        consejoDeCorte(this, texto, mostrado != texto);
        p.setFont(f);
        p.setPen(color_ ? tinta(this, *color_) : palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, mostrado);
    }

private:
    QFont fuente() const { return fuenteTema(tam_, 800); }
    // The height of the text's line laid out in `f`, with whatever faces its characters come from.
    int altoLinea(const QFont& f) const
    {
        QTextLayout capa(t(texto_), f);
        capa.beginLayout();
        const QTextLine linea = capa.createLine();
        capa.endLayout();
        const int alto = linea.isValid() ? qCeil(linea.height()) : 0;
        return qMax(alto, QFontMetrics(f).height());
    }
    void medir()
    {
        const int alto = altoLinea(fuente());
        if (height() != alto || minimumHeight() != alto)
            setFixedHeight(alto);
    }
    QString texto_;
    double tam_;
    std::optional<QColor> color_;
};

// The persona's picture, cropped to fill with rounded corners.
class Retrato : public QWidget {
public:
    Retrato(const QString& persona, QWidget* padre) : QWidget(padre)
    {
        const bool orsen = persona == QLatin1String("orsen");
        nombre_ = orsen ? QStringLiteral("Orsen") : QStringLiteral("Tavi");
        setFixedSize(72, 72);
        imagen_ = imagenDeRecurso(orsen ? QStringLiteral(":/assets/orsen.webp") : QStringLiteral(":/assets/tavi.webp"),
                                  size(), Qt::KeepAspectRatioByExpanding)
                      .toImage();
        setAccessibleName(nombre_);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath forma;
        forma.addRoundedRect(QRectF(rect()), 14, 14);
        p.setClipPath(forma);
        if (!imagen_.isNull()) {
            const QSizeF i = imagen_.size();
            const qreal lado = qMin(i.width(), i.height());
            p.drawImage(QRectF(rect()), imagen_, QRectF((i.width() - lado) / 2, (i.height() - lado) / 2, lado, lado));
            return;
        }
        // Without the picture: the persona's initial on a soft brand square.
        p.fillRect(rect(), tintada(this, QColor(Colores::azul), 0.18));
        p.setPen(tinta(this, QColor(Colores::azul)));
        p.setFont(fuenteTema(30, 800));
        p.drawText(rect(), Qt::AlignCenter, nombre_.left(1));
    }

private:
    QString nombre_;
    QImage imagen_;
};

} // namespace

std::optional<QString> cambioPorcentaje(double actual, double anterior)
{
    if (!(anterior >= 5))
        return std::nullopt;
    const double p = std::round((actual - anterior) / anterior * 100.0) + 0.0;
    if (p == 0)
        return QStringLiteral("igual");
    if (p > 0)
        return conUnidad(QStringLiteral("+") + QString::number(p, 'f', 0), QStringLiteral("%"));
    return conUnidad(QString(QChar(0x2212)) + QString::number(-p, 'f', 0), QStringLiteral("%"));
}

int anchoJunto(const QList<QRect>& alLado, int izquierda, int derecha, int arriba, int alto)
{
    int tope = derecha;
    for (const QRect& r : alLado)
        if (arriba < r.bottom() && arriba + alto > r.top())
            tope = std::min(tope, r.left());
    return std::max(tope - izquierda, 40);
}

QRect pintarTarjetaFila(QPainter* p, const QStyleOptionViewItem& op, int hueco, int relleno, bool resaltable)
{
    const Tema& tema = temaActual();
    const QRectF caja = QRectF(op.rect).adjusted(0.5, hueco + 0.5, -0.5, -hueco - 0.5);
    QPainterPath camino;
    camino.addRoundedRect(caja, 16, 16);
    p->fillPath(camino, tema.tarjeta.isValid() ? tema.tarjeta : op.palette.color(QPalette::Base));
    QColor borde = tema.borde.isValid() ? tema.borde : op.palette.color(QPalette::Mid);
    if (resaltable && (op.state & (QStyle::State_HasFocus | QStyle::State_MouseOver)))
        borde = tema.primario.isValid() ? tema.primario : op.palette.color(QPalette::Highlight);
    p->setPen(QPen(borde, 1));
    p->drawPath(camino);
    return caja.toRect().adjusted(relleno, relleno, -relleno, -relleno);
}

QVBoxLayout* columnaTitulo(QLabel* titulo, QLabel* subtitulo, int hueco)
{
    auto* columna = new QVBoxLayout;
    columna->setSpacing(hueco);
    titulo->setObjectName(QStringLiteral("titulo"));
    columna->addWidget(titulo);
    if (subtitulo) {
        subtitulo->setObjectName(QStringLiteral("subtitulo"));
        columna->addWidget(subtitulo);
    }
    return columna;
}

QVBoxLayout* columnaTitulo(const QString& titulo, const QString& subtitulo, int pesoTitulo)
{
    QLabel* abajo = nullptr;
    if (!subtitulo.isEmpty()) {
        abajo = rotulo(subtitulo, false, 13);
        ponerClase(abajo, "secundario");
    }
    return columnaTitulo(rotulo(titulo, false, 15, pesoTitulo), abajo);
}

PuntoEstado::PuntoEstado(const QColor& color, int lado, QWidget* padre) : QWidget(padre), color_(color)
{
    setFixedSize(lado, lado);
}

void PuntoEstado::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawEllipse(rect());
}

IconoVista::IconoVista(const QString& nombre, int tam, Color color, QWidget* padre)
    : QWidget(padre), nombre_(nombre), tam_(tam), color_(std::move(color))
{
    // It follows the text size, as the words beside it do.
    const auto medir = [this] {
        const int lado = qMax(1, qRound(tam_ * escalaTexto()));
        setFixedSize(lado, lado);
    };
    medir();
    alAplicarTema(this, medir);
}

void IconoVista::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor c = color_ ? color_(this) : palette().color(QPalette::WindowText);
    icono(nombre_, c).paint(&p, rect());
}

namespace {

QString tituloDePagina(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* pagina = qobject_cast<const Pagina*>(p); pagina && !pagina->titulo().isEmpty())
            return t(pagina->titulo());
    return {};
}

// Shown again after a language change or in another of the shell's tabs: the name is read again.
class NombreDeZona : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Show) {
            auto* zona = static_cast<QWidget*>(objeto);
            if (zona->accessibleName().isEmpty() || zona->property("nombreDePagina").toBool()) {
                const QString nombre = tituloDePagina(zona);
                zona->setAccessibleName(nombre);
                zona->setProperty("nombreDePagina", !nombre.isEmpty());
            }
        }
        return false;
    }
};

} // namespace

void nombrarComoSuPagina(QAbstractScrollArea* zona) { zona->installEventFilter(new NombreDeZona(zona)); }

namespace {

const char* const kHuecoFlotante = "huecoFlotante";         // on an area: the room its lists leave
const char* const kHuecoFlotantePuesto = "huecoFlotantePuesto"; // on a list: the room it leaves now

// The room asked by the nearest area around `w` that a floating button covers.
int huecoFlotanteSobre(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (const QVariant v = p->property(kHuecoFlotante); v.isValid())
            return v.toInt();
    return 0;
}

void ajustarHuecoFlotante(Lista* lista)
{
    const int quiere = huecoFlotanteSobre(lista);
    const int puesto = lista->property(kHuecoFlotantePuesto).toInt();
    if (quiere == puesto)
        return;
    QMargins m = lista->columna()->contentsMargins();
    m.setBottom(m.bottom() - puesto + quiere);
    lista->setProperty(kHuecoFlotantePuesto, quiere);
    lista->columna()->setContentsMargins(m);
}

// A list built after its area was marked (a loader's rebuild) reads the mark when it joins it.
class VigiaHuecoFlotante : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::ParentChange)
            if (auto* lista = qobject_cast<Lista*>(objeto))
                ajustarHuecoFlotante(lista);
        return QObject::eventFilter(objeto, e);
    }
};

} // namespace

int huecoDeBoton(const QWidget* boton, int margen) { return boton->height() + 2 * margen; }

void ponerHuecoFlotante(QWidget* zona, int alto)
{
    zona->setProperty(kHuecoFlotante, std::max(0, alto));
    // A button laid straight on a list (the list is the page's whole content) floats over that list.
    if (auto* propia = qobject_cast<Lista*>(zona))
        ajustarHuecoFlotante(propia);
    for (Lista* l : zona->findChildren<Lista*>())
        ajustarHuecoFlotante(l);
}

Lista::Lista(const QMargins& relleno, const QList<QWidget*>& hijos, QWidget* padre)
    : QScrollArea(padre), relleno_(relleno)
{
    nombrarComoSuPagina(this);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto* contenido = new QWidget;
    contenido->setAutoFillBackground(false);
    columna_ = new QVBoxLayout(contenido);
    columna_->setSpacing(0);
    columna_->addStretch(1);
    setWidget(contenido);
    ajustarMargenes();
    installEventFilter(new VigiaHuecoFlotante(this));
    for (QWidget* h : hijos)
        anadir(h);
}

namespace {

// A column measures a widget's height for the column's whole width, even when an alignment gives
// the widget less: a wrapped text placed to one side would keep the height of fewer lines than it
// shows. In a row of its own, beside a stretch, it is measured at the width it gets. The row shows
// and hides with what it holds.
class FilaAlineada : public QWidget {
public:
    FilaAlineada(QWidget* hijo, Qt::Alignment alineacion)
    {
        setObjectName(QStringLiteral("fila-alineada"));
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(0);
        const Qt::Alignment lado = alineacion & Qt::AlignHorizontal_Mask;
        if (lado & (Qt::AlignRight | Qt::AlignHCenter))
            fila->addStretch(1);
        fila->addWidget(hijo, 0, alineacion & Qt::AlignVertical_Mask);
        if (lado & (Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignJustify))
            fila->addStretch(1);
        // Never shown here: without a parent yet, it would open as a window of its own.
        if (hijo->isHidden() && hijo->testAttribute(Qt::WA_WState_ExplicitShowHide))
            setVisible(false);
        hijo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::ShowToParent)
            setVisible(true);
        else if (e->type() == QEvent::HideToParent)
            setVisible(false);
        return QWidget::eventFilter(o, e);
    }
    void childEvent(QChildEvent* e) override
    {
        QWidget::childEvent(e);
        if (e->removed() && layout() && layout()->isEmpty())
            hide();
    }
};

} // namespace

void Lista::anadir(QWidget* hijo, Qt::Alignment alineacion)
{
    if ((alineacion & Qt::AlignHorizontal_Mask) && hijo->hasHeightForWidth()) {
        columna_->insertWidget(columna_->count() - 1, new FilaAlineada(hijo, alineacion));
        return;
    }
    columna_->insertWidget(columna_->count() - 1, hijo, 0, alineacion);
}

void Lista::anadirEspacio(int alto) { columna_->insertSpacing(columna_->count() - 1, alto); }

void Lista::ponerZonaSegura(int abajo)
{
    zonaSegura_ = qMax(0, abajo);
    ajustarMargenes();
}

void Lista::ajustarMargenes()
{
    columna_->setContentsMargins(relleno_.left(), relleno_.top(), relleno_.right(),
                                 relleno_.bottom() + zonaSegura_ + property(kHuecoFlotantePuesto).toInt());
}

Titulo::Titulo(const QString& texto, QWidget* extra, QWidget* padre) : QWidget(padre)
{
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 20, 0, 8);
    fila->setSpacing(8);
    auto* etiqueta = new Texto(texto);
    ponerClase(etiqueta, "tituloMedio");
    etiqueta->setWordWrap(true);
    fila->addWidget(etiqueta, 1);
    if (extra)
        fila->addWidget(extra, 0, Qt::AlignVCenter);
}

Vacio::Vacio(const QString& texto, const QString& nombreIcono, QWidget* accion, QWidget* padre) : QWidget(padre)
{
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 28, 20, 28);
    columna->setSpacing(0);
    // Given more height than it needs, the icon, the words and the action stay together in the middle.
    columna->addStretch(1);
    columna->addWidget(new IconoVista(nombreIcono, 44, [](const QWidget* w) { return w->palette().color(QPalette::Dark); }), 0,
                       Qt::AlignHCenter);
    columna->addSpacing(10);
    auto* etiqueta = new Texto(texto);
    etiqueta->setAlignment(Qt::AlignCenter);
    etiqueta->setWordWrap(true);
    ponerClase(etiqueta, "secundario");
    columna->addWidget(etiqueta);
    if (accion) {
        columna->addSpacing(14);
        columna->addWidget(accion, 0, Qt::AlignHCenter);
    }
    columna->addStretch(1);
}

namespace {

// The room on each side of a chip's words.
constexpr int kRellenoChip = 10;

} // namespace

EstadoChip::EstadoChip(const std::optional<QString>& estado, const QString& texto, QWidget* padre)
    : QWidget(padre), estado_(estado), texto_(texto)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(t(texto_));
    connect(Idioma::avisador(), &Idioma::cambiado, this, [this] {
        setAccessibleName(t(texto_));
        updateGeometry();
        update();
    });
}

QColor EstadoChip::fondo() const
{
    QColor c = colorEstado(estado_);
    c.setAlphaF(0.12f);
    return c;
}

QSize EstadoChip::minimumSizeHint() const
{
    // Its first letters and the "…".
    const QFontMetrics m(fuenteTema(12, 600));
    const QSize entero = sizeHint();
    return {std::min(entero.width(), m.horizontalAdvance(texto().left(4) + QStringLiteral("…")) + 2 * kRellenoChip), entero.height()};
}

QColor EstadoChip::colorTexto() const { return tinta(this, colorEstado(estado_)); }

QString EstadoChip::texto() const { return t(texto_); }

QSize EstadoChip::sizeHint() const
{
    // Its words as they are drawn, to the pixel above: a width rounded down cuts the last letters.
    const QFontMetricsF m(fuenteTema(12, 600));
    return {qCeil(m.horizontalAdvance(texto())) + 2 * kRellenoChip, QFontMetrics(fuenteTema(12, 600)).height() + 6};
}

void EstadoChip::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        updateGeometry();
    QWidget::changeEvent(e);
}

void EstadoChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF caja(rect());
    const qreal radio = qMin(caja.height() / 2, 99.0);
    p.setPen(Qt::NoPen);
    p.setBrush(fondo());
    p.drawRoundedRect(caja, radio, radio);
    const QFont fuente = fuenteTema(12, 600);
    p.setFont(fuente);
    p.setPen(colorTexto());
    const QRectF dentro = caja.adjusted(kRellenoChip, 0, -kRellenoChip, 0);
    // Whole while its words fit; cut with "…" only when the row gives it less.
    const QFontMetricsF m(fuente);
    const QString visto = m.horizontalAdvance(texto()) <= dentro.width() ? texto() : m.elidedText(texto(), Qt::ElideRight, dentro.width());
    p.drawText(dentro, Qt::AlignCenter, visto);
    consejoDeCorte(this, texto(), visto != texto());
}

Saludo::Saludo(const QString& persona, const TextoConDatos& cabecera, const TextoConDatos& texto, QWidget* padre)
    : QFrame(padre)
{
    ponerClase(this, "tarjeta");
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(14, 14, 14, 14);
    fila->setSpacing(14);
    fila->addWidget(new Retrato(persona, this), 0, Qt::AlignTop);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(4);
    auto* arriba = new Texto;
    arriba->ponerTexto(cabecera.plantilla, cabecera.datos);
    ponerClase(arriba, "tituloGrande");
    arriba->setWordWrap(true);
    auto* abajo = new Texto;
    abajo->ponerTexto(texto.plantilla, texto.datos);
    ponerClase(abajo, "secundario");
    abajo->setWordWrap(true);
    columna->addWidget(arriba);
    columna->addWidget(abajo);
    columna->addStretch(1);
    fila->addLayout(columna, 1);
}

Cifra::Cifra(const QString& etiqueta, const QString& valor, const QString& nota, std::optional<QColor> color,
             std::function<void()> alTocar, QWidget* padre)
    : QFrame(padre), alTocar_(std::move(alTocar))
{
    if (alTocar_)
        setProperty("tocable", true);
    ponerClase(this, "tarjeta");
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(12, 12, 12, 12);
    columna->setSpacing(2);
    auto* arriba = new Texto(etiqueta);
    ponerClase(arriba, "pequeno");
    // A tile is a column of its grid: a label wider than it goes on to a second line, whole.
    arriba->setWordWrap(true);
    columna->addWidget(arriba);
    columna->addWidget(new TextoAjustado(valor, 22, std::move(color), this));
    if (!nota.isEmpty()) {
        auto* abajo = new Texto(nota);
        ponerClase(abajo, "nota");
        abajo->setWordWrap(true);
        columna->addWidget(abajo);
    }
    if (alTocar_) {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(t(etiqueta) + QStringLiteral(": ") + t(valor));
    }
}

int Cifra::anchoEntero() const
{
    int ancho = 0;
    for (const QWidget* hijo : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto* etiqueta = qobject_cast<const QLabel*>(hijo);
        if (!etiqueta) {
            ancho = qMax(ancho, hijo->sizeHint().width());
            continue;
        }
        const QFontMetrics m(etiqueta->font());
        for (const QString& pieza : palabrasUnidas(etiqueta->text()))
            ancho = qMax(ancho, m.horizontalAdvance(pieza));
    }
    const QMargins margen = contentsMargins() + layout()->contentsMargins();
    return ancho + margen.left() + margen.right() + 2;
}

void Cifra::mouseReleaseEvent(QMouseEvent* e)
{
    if (alTocar_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        auto accion = alTocar_; // the action may close the page that owns this tile
        accion();
        return;
    }
    QFrame::mouseReleaseEvent(e);
}

void Cifra::keyPressEvent(QKeyEvent* e)
{
    if (alTocar_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        auto accion = alTocar_;
        accion();
        return;
    }
    QFrame::keyPressEvent(e);
}

DisposicionFluida::DisposicionFluida(QWidget* padre, int hueco, bool centrar) : QLayout(padre), hueco_(hueco), centrar_(centrar)
{
    setContentsMargins(0, 0, 0, 0);
}

DisposicionFluida::~DisposicionFluida()
{
    while (QLayoutItem* i = takeAt(0))
        delete i;
}

QLayoutItem* DisposicionFluida::takeAt(int i) { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }

// The rows keep the margins their callers set around them.
void DisposicionFluida::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    colocar(r.marginsRemoved(contentsMargins()), true);
}

int DisposicionFluida::heightForWidth(int ancho) const
{
    const QMargins m = contentsMargins();
    return colocar(QRect(0, 0, ancho - m.left() - m.right(), 0), false) + m.top() + m.bottom();
}

QSize DisposicionFluida::sizeHint() const
{
    int ancho = 0;
    int alto = 0;
    for (QLayoutItem* i : items_) {
        ancho += i->sizeHint().width() + (ancho > 0 ? hueco_ : 0);
        alto = qMax(alto, i->sizeHint().height());
    }
    return QSize(ancho, alto).grownBy(contentsMargins());
}

QSize DisposicionFluida::minimumSize() const
{
    QSize m;
    for (QLayoutItem* i : items_)
        m = m.expandedTo(i->minimumSize());
    return m.grownBy(contentsMargins());
}

namespace {

// An item's size in a line of `ancho`. A wrapping text asks for a narrow column of its own (a
// label's hint is a quarter of 80 characters), so it gets the narrowest width that takes no more
// lines than the whole line would, and the height for it.
QSize tamanoEnFluida(const QLayoutItem* item, int ancho)
{
    const QSize s = item->sizeHint();
    const int tope = std::min(ancho, item->maximumSize().width());
    // Wider than the line, an item takes the line, down to its least width (its text cut with "…").
    if (!item->hasHeightForWidth() || tope <= 0)
        return {std::max(std::min(s.width(), std::max(tope, 1)), item->minimumSize().width()), s.height()};
    const int alto = item->heightForWidth(tope);
    int corto = std::clamp(s.width(), 1, tope);
    int largo = tope;
    while (corto < largo) {
        const int medio = (corto + largo) / 2;
        if (item->heightForWidth(medio) <= alto)
            largo = medio;
        else
            corto = medio + 1;
    }
    return {largo, item->heightForWidth(largo)};
}

// Whether the pieces of a strip are action buttons that it puts one under the other, each alone on
// its line.
bool botonesApilados(const QList<QLayoutItem*>& items, const QList<QSize>& tamanos, int ancho, int hueco)
{
    int piezas = 0;
    int antes = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i)->isEmpty())
            continue;
        const auto* b = qobject_cast<const QPushButton*>(items.at(i)->widget());
        if (!b || b->isCheckable())
            return false;
        if (antes >= 0 && antes + hueco + tamanos.at(i).width() <= ancho)
            return false;
        antes = tamanos.at(i).width();
        ++piezas;
    }
    return piezas >= 2;
}

} // namespace

int DisposicionFluida::colocar(const QRect& r, bool mover) const
{
    QList<QSize> tamanos;
    tamanos.reserve(items_.size());
    for (const QLayoutItem* item : items_)
        tamanos << tamanoEnFluida(item, r.width());
    // Buttons one under the other take the line's width: each as wide as its own words, they read ragged.
    if (botonesApilados(items_, tamanos, r.width(), hueco_))
        for (qsizetype i = 0; i < items_.size(); ++i)
            if (!items_.at(i)->isEmpty())
                tamanos[i] = QSize(r.width(), items_.at(i)->hasHeightForWidth() ? items_.at(i)->heightForWidth(r.width()) : tamanos.at(i).height());
    int y = r.y();
    int i = 0;
    while (i < items_.size()) {
        int ancho = 0;
        int alto = 0;
        int j = i;
        while (j < items_.size()) {
            const QSize s = tamanos.at(j);
            const int extra = (j > i ? hueco_ : 0) + s.width();
            if (j > i && ancho + extra > r.width())
                break;
            ancho += extra;
            alto = qMax(alto, s.height());
            ++j;
        }
        if (mover) {
            int x = r.x() + (centrar_ ? qMax(0, (r.width() - ancho) / 2) : 0);
            for (int k = i; k < j; ++k) {
                const QSize s = tamanos.at(k);
                items_.at(k)->setGeometry(QRect(QPoint(x, y + (alto - s.height()) / 2), s));
                x += s.width() + hueco_;
            }
        }
        y += alto + (j < items_.size() ? hueco_ : 0);
        i = j;
    }
    return y - r.y();
}

DisposicionRejilla::DisposicionRejilla(QWidget* padre) : QLayout(padre) { setContentsMargins(0, 0, 0, 0); }

DisposicionRejilla::~DisposicionRejilla()
{
    while (QLayoutItem* i = takeAt(0))
        delete i;
}

void DisposicionRejilla::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* DisposicionRejilla::takeAt(int i) { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }

QSize DisposicionRejilla::sizeHint() const
{
    int ancho = 0;
    for (QLayoutItem* i : items_)
        ancho = qMax(ancho, i->sizeHint().width());
    const int total = ancho * 2 + 10;
    return {total, heightForWidth(total)};
}

QSize DisposicionRejilla::minimumSize() const
{
    int ancho = 0;
    for (QLayoutItem* i : items_)
        ancho = qMax(ancho, i->minimumSize().width());
    return {ancho * 2 + 10, 0};
}

int DisposicionRejilla::heightForWidth(int ancho) const { return colocar(QRect(0, 0, ancho, 0), false); }

void DisposicionRejilla::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    colocar(r, true);
}

int DisposicionRejilla::colocar(const QRect& r, bool mover) const
{
    int columnas = columnasPara(r.width());
    const auto anchoDe = [&](int n) { return (r.width() - 10.0 * (n - 1)) / n; };
    // Fewer columns rather than a tile whose figure shrinks or whose words are cut.
    const auto cabe = [&](int n) {
        return std::all_of(items_.cbegin(), items_.cend(), [&](QLayoutItem* i) {
            const auto* cifra = qobject_cast<const Cifra*>(i->widget());
            return !cifra || cifra->isHidden() || cifra->anchoEntero() <= anchoDe(n);
        });
    };
    while (columnas > 1 && !cabe(columnas))
        --columnas;
    const double anchoColumna = anchoDe(columnas);
    int y = r.y();
    for (int fila = 0; fila * columnas < items_.size(); ++fila) {
        int altoFila = 0;
        for (int c = 0; c < columnas; ++c) {
            const int indice = fila * columnas + c;
            if (indice >= items_.size())
                break;
            QLayoutItem* item = items_.at(indice);
            const int x0 = r.x() + qRound(c * (anchoColumna + 10));
            const int x1 = r.x() + qRound(c * (anchoColumna + 10) + anchoColumna);
            const int ancho = x1 - x0;
            const int alto = item->hasHeightForWidth() ? item->heightForWidth(ancho) : item->sizeHint().height();
            if (mover)
                item->setGeometry(QRect(x0, y, ancho, alto));
            altoFila = qMax(altoFila, alto);
        }
        y += altoFila + ((fila + 1) * columnas < items_.size() ? 10 : 0);
    }
    return y - r.y();
}

Rejilla::Rejilla(const QList<QWidget*>& hijos, QWidget* padre) : QWidget(padre)
{
    new DisposicionRejilla(this);
    for (QWidget* h : hijos)
        anadir(h);
}

void Rejilla::anadir(QWidget* hijo) { layout()->addWidget(hijo); }

EnlacesLegales::EnlacesLegales(const QString& sitio, Abrir abrir, QWidget* padre) : QWidget(padre)
{
    auto* fila = new DisposicionFluida(this, 4, true);
    struct Enlace {
        const char* etiqueta;
        const char* ruta;
        const char* nombre;
    };
    static const Enlace enlaces[] = {
        {"Condiciones de uso", "/condiciones-de-uso", "enlace-condiciones"},
        {"Contratación", "/condiciones-de-contratacion", "enlace-contratacion"},
        {"Privacidad", "/politica-de-privacidad", "enlace-privacidad"},
    };
    const QString base = sitio.endsWith(QLatin1Char('/')) ? sitio.chopped(1) : sitio;
    for (const Enlace& e : enlaces) {
        const QString etiqueta = QString::fromUtf8(e.etiqueta);
        auto* boton = new QPushButton(t(etiqueta), this);
        boton->setObjectName(QString::fromLatin1(e.nombre));
        ponerClase(boton, "enlace");
        boton->setCursor(Qt::PointingHandCursor);
        connect(Idioma::avisador(), &Idioma::cambiado, boton, [boton, etiqueta] { boton->setText(t(etiqueta)); });
        const QString direccion = base + QString::fromLatin1(e.ruta);
        connect(boton, &QPushButton::clicked, this, [this, abrir, direccion] {
            if (abrir)
                abrir(direccion);
            else
                lanzar(abrirEnlace(this, direccion)); // the allow-list and message of every link
        });
        fila->addWidget(boton);
    }
}

QFrame* tarjetaConFilas(const QString& nombre, const QList<QWidget*>& filas, int margenLateral)
{
    auto* t = new QFrame;
    t->setObjectName(nombre);
    ponerClase(t, "tarjeta");
    auto* col = new QVBoxLayout(t);
    col->setContentsMargins(margenLateral, 4, margenLateral, 4);
    col->setSpacing(0);
    for (QWidget* f : filas)
        col->addWidget(f);
    return t;
}
