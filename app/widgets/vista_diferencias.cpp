/*
 * Shows how two texts differ, line by line: a summary bar over a list, or a notice in the list's
 * place when nothing changed. ponerTextos() computes the lines, folds long unchanged stretches
 * into counts and hands the result to a fresh model. The view asks the delegate for each size, the
 * delegate asks the model, and the model measures a row once and remembers its height. Measuring
 * and painting go through the same text layout and line height, which keeps a row as tall as what
 * is drawn in it. Remembered heights depend on the text scale and must be dropped when it changes.
 */
#include "widgets/vista_diferencias.h"
#include "contado.h"

#include "idioma.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/estilo_codigo.h"
#include "widgets/resaltado.h"
#include "widgets/texto.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Rows keep this width whatever the view's own, so resizing the window rewraps nothing and the
// remembered heights stay valid; a narrower view scrolls sideways.
constexpr int anchoContenido = 1600;
constexpr int anchoSigno = 14;
constexpr int margenTexto = 8;
// Code grows with the text size as every other text does: its sizes are read when rows are measured.
int altoPlegada() { return qRound(24 * escalaTexto()); }
double tamanoLinea() { return 12.5 * escalaTexto(); }
const QString menos = QStringLiteral("\u2212");

QColor fondoPlegada() { return QColor::fromRgba(0xFF24251F); }
QColor textoAnadida() { return QColor::fromRgba(0xFFC8F07A); }
// The first byte is alpha: 0x22 is 34 of 255, about 13 %, so the list's background shows through
// the tint.
QColor fondoAnadida() { return QColor::fromRgba(0x22A6E22E); }
QColor textoQuitada() { return QColor::fromRgba(0xFFFF9CC0); }
QColor fondoQuitada() { return QColor::fromRgba(0x22F92672); }

// Rounded up because row heights are whole multiples of it: at scale 1, 12.5 * 1.45 = 18.125 gives
// 19 pixels.
int altoRenglon() { return int(std::ceil(tamanoLinea() * 1.45)); }

QString textoPlegada(int n) { return contada(QString::number(n), QStringLiteral("⋯ {} línea igual"), QStringLiteral("⋯ {} líneas iguales")); }

} // namespace

// The folded comparison; rows are measured only when the view asks for them.
class ModeloDiferencias : public QAbstractListModel {
public:
    ModeloDiferencias(QList<EntradaDif> entradas, int totalLineas, QObject* padre)
        : QAbstractListModel(padre), entradas_(std::move(entradas))
    {
        // Digits of the total, which set the width of both number columns: 9 gives 1, 10 gives 2,
        // 999 gives 3, and an empty comparison still gets 1.
        int cifras = 1;
        for (int n = totalLineas; n >= 10; n /= 10)
            ++cifras;
        cifras_ = cifras;
        // One height per entry, in the same order; -1 means not measured yet.
        altos_.assign(std::size_t(entradas_.size()), -1);
    }

    int rowCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : int(entradas_.size()); }

    // The delegate paints from entrada() and not from this text, so a change here does not alter
    // what is drawn.
    QVariant data(const QModelIndex& i, int rol) const override
    {
        if (!i.isValid() || rol != Qt::DisplayRole)
            return {};
        const EntradaDif& e = entradas_[i.row()];
        if (const int* n = std::get_if<int>(&e))
            return textoPlegada(*n);
        return std::get<LineaDif>(e).comoTexto();
    }

    // No bounds check: `fila` must be a row of this model. The reference lasts as long as the
    // model, which ponerTextos() replaces.
    const EntradaDif& entrada(int fila) const { return entradas_[fila]; }
    // Only the 8 pixels per digit scale, the 10 of padding do not: three digits at scale 1 take 24
    // + 10 = 34.
    int anchoNumero() const { return qRound(cifras_ * 8 * escalaTexto()) + 10; }
    // Measured again at the next paint: the text size changed.
    void olvidarAltos() { std::fill(altos_.begin(), altos_.end(), -1); }
    // Two number columns, then the sign: with three digits at scale 1 the text starts at 2 * 34 +
    // 14 = 82.
    int xTexto() const { return 2 * anchoNumero() + anchoSigno; }

    // The text of a line wrapped within the fixed width; an empty line keeps one blank.
    std::unique_ptr<QTextLayout> disposicion(const QString& texto) const
    {
        auto d = std::make_unique<QTextLayout>(texto.isEmpty() ? QStringLiteral(" ") : texto,
                                               EstiloCodigo::fuente(tamanoLinea()));
        QTextOption opcion;
        opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // A tab stop every four blanks of the layout's own font, so indentation scales with the
        // text.
        opcion.setTabStopDistance(4 * QFontMetricsF(d->font()).horizontalAdvance(u' '));
        d->setTextOption(opcion);
        // With the text starting at 82 this leaves 1600 - 82 - 8 = 1510 pixels.
        const double ancho = anchoContenido - xTexto() - margenTexto;
        double y = 0;
        d->beginLayout();
        // createLine() returns an invalid line once the text is used up. Each line needs its width
        // before the next is created, since that decides where the next one starts. Lines advance
        // by altoRenglon() and not by the font's height, to match what alto() multiplies.
        for (QTextLine l = d->createLine(); l.isValid(); l = d->createLine()) {
            l.setLineWidth(ancho);
            l.setPosition(QPointF(0, y));
            y += altoRenglon();
        }
        d->endLayout();
        return d;
    }

    // Measured on the first request and remembered, as laying out text is the costly part. A line
    // that wraps into three takes 3 * 19 = 57 pixels at scale 1; a folded entry has a fixed height
    // and needs no layout.
    int alto(int fila) const
    {
        int& a = altos_[std::size_t(fila)];
        if (a < 0) {
            const EntradaDif& e = entradas_[fila];
            a = std::holds_alternative<int>(e)
                    ? altoPlegada()
                    : disposicion(std::get<LineaDif>(e).texto)->lineCount() * altoRenglon();
        }
        return a;
    }

private:
    QList<EntradaDif> entradas_;
    int cifras_ = 1;
    // Mutable because alto() is const and fills it in as rows are asked for.
    mutable std::vector<int> altos_;
};

namespace {

// Casts the index's model straight to ModeloDiferencias, so it works only on a view that holds
// that model directly, with no proxy between.
class DelegadoDiferencias : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& i) const override
    {
        const auto* m = static_cast<const ModeloDiferencias*>(i.model());
        return {anchoContenido, m->alto(i.row())};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override
    {
        const auto* m = static_cast<const ModeloDiferencias*>(i.model());
        // The row is painted over the full content width, not the width the view passes, so the
        // tint reaches the end of a long line when scrolled.
        const QRect r(op.rect.topLeft(), QSize(anchoContenido, op.rect.height()));
        const EntradaDif& e = m->entrada(i.row());
        p->save();
        if (const int* n = std::get_if<int>(&e)) {
            p->fillRect(r, fondoPlegada());
            p->setFont(fuenteCodigoTema(11));
            p->setPen(EstiloCodigo::secundario());
            p->drawText(r.adjusted(margenTexto, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, textoPlegada(*n));
            p->restore();
            return;
        }
        // Past the folded case the entry can only be a line; an unmarked one keeps the plain
        // colour and gets no fill.
        const LineaDif& l = std::get<LineaDif>(e);
        QColor color = EstiloCodigo::texto();
        if (l.marca == u'+') {
            p->fillRect(r, fondoAnadida());
            color = textoAnadida();
        } else if (l.marca == u'-') {
            p->fillRect(r, fondoQuitada());
            color = textoQuitada();
        }
        const int renglon = altoRenglon();
        const int an = m->anchoNumero();
        p->setFont(fuenteCodigoTema(12));
        p->setPen(estiloDe(Papel::Comentario).color);
        const auto numero = [](const std::optional<int>& v) { return v ? QString::number(*v) : QString(); };
        // The numbers and the sign are drawn in a box one line high at the top, so a wrapped row
        // shows them beside its first line only. A side without a number is left blank, and the 4
        // pixels taken off separate the columns.
        p->drawText(QRect(r.left(), r.top(), an - 4, renglon), Qt::AlignRight | Qt::AlignVCenter, numero(l.vieja));
        p->drawText(QRect(r.left() + an, r.top(), an - 4, renglon), Qt::AlignRight | Qt::AlignVCenter, numero(l.nueva));
        p->setPen(color);
        const QString signo = l.marca == u'+' ? QStringLiteral("+") : l.marca == u'-' ? menos : QString();
        p->setFont(EstiloCodigo::fuente(tamanoLinea()));
        p->drawText(QRect(r.left() + 2 * an, r.top(), anchoSigno, renglon), Qt::AlignCenter, signo);
        // Laid out again at each paint, as only heights are remembered; it must be the same layout
        // alto() measured or the text would overflow its row.
        const auto d = m->disposicion(l.texto);
        // Centres the font's height within the line: 19 pixels with a font 15 high move the text
        // down by 2.
        const double sube = (renglon - QFontMetricsF(d->font()).height()) / 2;
        d->draw(p, QPointF(r.left() + m->xTexto(), r.top() + sube));
        p->restore();
    }
};

} // namespace

VistaDiferencias::VistaDiferencias(const QString& viejo, const QString& nuevo, QWidget* cabecera, QWidget* padre)
    : QWidget(padre)
{
    setObjectName(QStringLiteral("vista-diferencias"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
                      "#vista-diferencias { background: %1; }"
                      "#resumen-diferencias { background: %2; }"
                      "#resumen-diferencias QLabel { background: transparent; }"
                      "QLabel#suma { color: %3; font-weight: 700; }"
                      "QLabel#resta { color: %4; font-weight: 700; }"
                      "QLabel#resumen, QLabel#iguales { color: %5; }"
                      "QListView { background: %1; border: none; }")
                      .arg(EstiloCodigo::fondo().name(), EstiloCodigo::barra().name(),
                           estiloDe(Papel::Funcion).color.name(), estiloDe(Papel::Clave).color.name(),
                           EstiloCodigo::secundario().name()));
    auto* caja = new QVBoxLayout(this);
    caja->setContentsMargins(0, 0, 0, 0);
    caja->setSpacing(0);
    if (cabecera)
        caja->addWidget(cabecera);

    auto* barra = new QWidget;
    barra->setObjectName(QStringLiteral("resumen-diferencias"));
    barra->setAttribute(Qt::WA_StyledBackground);
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(12, 8, 12, 8);
    fila->setSpacing(10);
    mas_ = new Literal;
    mas_->setObjectName(QStringLiteral("suma"));
    menos_ = new Literal;
    menos_->setObjectName(QStringLiteral("resta"));
    resumen_ = new Texto;
    resumen_->setObjectName(QStringLiteral("resumen"));
    resumen_->setFont(fuenteTema(12));
    fila->addWidget(mas_);
    fila->addWidget(menos_);
    fila->addWidget(resumen_);
    fila->addStretch(1);
    caja->addWidget(barra);

    cuerpo_ = new QStackedWidget;
    iguales_ = new Texto(QStringLiteral("Los dos textos son iguales."));
    iguales_->setObjectName(QStringLiteral("iguales"));
    iguales_->setAlignment(Qt::AlignCenter);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("lista-diferencias"));
    // The view does not own its delegate; being its child is what frees it.
    lista_->setItemDelegate(new DelegadoDiferencias(lista_));
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setFocusPolicy(Qt::StrongFocus);
    lista_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lays rows out 200 at a time, so a long comparison does not have to measure every row before
    // the first ones show.
    lista_->setLayoutMode(QListView::Batched);
    lista_->setBatchSize(200);
    lista_->setUniformItemSizes(false);
    lista_->setFrameShape(QFrame::NoFrame);
    cuerpo_->addWidget(iguales_);
    cuerpo_->addWidget(lista_);
    caja->addWidget(cuerpo_, 1);
    // The folded rows' words are composed while painting, so a repaint is enough to renew them;
    // their height does not depend on the words.
    connect(Idioma::avisador(), &Idioma::cambiado, lista_->viewport(), qOverload<>(&QWidget::update));
    // Heights are forgotten before the new layout, which would otherwise reuse those of the old
    // text size. The model is null until the first ponerTextos().
    alAplicarTema(lista_, [this] {
        if (modelo_)
            modelo_->olvidarAltos();
        lista_->doItemsLayout();
    });

    // Comes last: it fills the labels, the list and the stack created above.
    ponerTextos(viejo, nuevo);
}

void VistaDiferencias::ponerTextos(const QString& viejo, const QString& nuevo)
{
    const QList<LineaDif> lineas = diferencias(viejo, nuevo);
    cuenta_ = cuentaDif(lineas);
    const auto [anadidas, quitadas] = cuenta_;
    const bool cambios = anadidas + quitadas > 0;
    mas_->setText(QStringLiteral("+") + QString::number(anadidas));
    menos_->setText(menos + QString::number(quitadas));
    resumen_->ponerTexto(cambios ? QStringLiteral("líneas cambiadas") : QStringLiteral("Sin diferencias"));

    auto* anterior = modelo_;
    // Taken before setModel(), which gives the view a new selection model. On the first call there
    // is no earlier model, and deleting null does nothing.
    QItemSelectionModel* seleccionAnterior = lista_->selectionModel();
    // Without changes the model stays empty, because the notice is shown instead of the list. The
    // old model is deleted only after the view has moved to this one.
    modelo_ = new ModeloDiferencias(cambios ? conContexto(lineas) : QList<EntradaDif>(), int(lineas.size()), this);
    lista_->setModel(modelo_);
    // The view leaves its old selection model and the old rows to whoever made them.
    delete seleccionAnterior;
    delete anterior;
    cuerpo_->setCurrentWidget(cambios ? static_cast<QWidget*>(lista_) : iguales_);
}
