#include "widgets/fin_de_fila.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetricsF>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <cmath>
#include <limits>

#include "widgets/fila_partible.h"
#include "widgets/texto_lineas.h"

namespace {

// The lines `t` takes in `ancho` pixels, at most `tope`.
QStringList lineasDe(const TextoDeFila& t, qreal ancho, int tope)
{
    const int w = qMax(1, qFloor(ancho));
    return t.porPartes ? lineasPorPartes(t.texto, t.fuente, w, tope) : lineasRecortadas(t.texto, t.fuente, w, tope);
}

// Whether `t` shows cut in `ancho` pixels.
bool cortadoEn(const TextoDeFila& t, qreal ancho)
{
    if (t.lineas <= 1)
        // Painting rounds its rect down; a text that fits only by a fraction is cut.
        return std::ceil(QFontMetricsF(t.fuente).horizontalAdvance(t.texto)) > ancho;
    const QStringList lineas = lineasDe(t, ancho, t.lineas);
    return std::any_of(lineas.cbegin(), lineas.cend(), [](const QString& l) { return l.endsWith(QChar(0x2026)); });
}

// How many lines `t`, in as many as it takes, fills in `ancho` pixels.
int lineasEn(const TextoDeFila& t, qreal ancho) { return static_cast<int>(lineasDe(t, ancho, std::numeric_limits<int>::max()).size()); }

} // namespace

bool finDebajo(const QList<TextoDeFila>& textos, int fin, int columna, int hueco)
{
    if (fin <= 0)
        return false;
    const int alLado = columna - fin - hueco;
    for (const TextoDeFila& t : textos) {
        if (t.texto.isEmpty())
            continue;
        const bool estrecho = alLado < FilaPartible::kLetrasTexto * QFontMetricsF(t.fuente).averageCharWidth();
        if (t.lineas == kTodasLasLineas) {
            const int junto = lineasEn(t, alLado);
            if (junto > lineasEn(t, columna) || (junto > 1 && estrecho))
                return true;
            continue;
        }
        if (!cortadoEn(t, alLado))
            continue;
        if (!cortadoEn(t, columna) || estrecho)
            return true;
    }
    return false;
}

int anchoDeFila(const QStyleOptionViewItem& op)
{
    if (const auto* vista = qobject_cast<const QAbstractItemView*>(op.widget))
        return vista->viewport()->width();
    return op.rect.width();
}

namespace {

// Watches a view and its viewport; lays the rows out at a new width or text size. It looks at the
// view only for those events: others reach it while the view is being destroyed.
class SeguidorAncho : public QObject {
public:
    static constexpr const char* kNombre = "seguidor-ancho-filas";
    explicit SeguidorAncho(QAbstractItemView* vista) : QObject(vista), vista_(vista), ventanilla_(vista->viewport())
    {
        setObjectName(QString::fromLatin1(kNombre));
        vista->installEventFilter(this);
        vista->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        const bool ancho = e->type() == QEvent::Resize && o == ventanilla_;
        const bool letra = (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) && o == vista_;
        if (!ancho && !letra)
            return false;
        auto* vista = qobject_cast<QAbstractItemView*>(vista_.data());
        if (!vista || (ancho && vista->viewport()->width() == medido_))
            return false;
        medido_ = vista->viewport()->width();
        vista->doItemsLayout();
        vista->updateGeometry();
        return false;
    }

private:
    QPointer<QWidget> vista_;
    QPointer<QWidget> ventanilla_;
    int medido_ = -1;
};

} // namespace

void seguirAnchoDeFilas(QAbstractItemView* vista)
{
    if (vista && !vista->findChild<QObject*>(QString::fromLatin1(SeguidorAncho::kNombre), Qt::FindDirectChildrenOnly))
        new SeguidorAncho(vista);
}
