#pragma once
// What a painter was asked to draw as text, read back: a device whose engine keeps each text run
// (its words, where it starts and its font) and draws nothing.
//
//     TextosPintados hoja(QSize(800, 120));
//     QPainter p(&hoja);
//     delegado.paint(&p, opcion, indice);
//     p.end();
//     hoja.textos();   // "4 servicio(s)", "2 petición(es)"… as painted, "…" included when cut

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>
#include <utility>
#include <QList>
#include <QMap>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QStringList>

struct TextoPintado {
    QString texto;
    QPointF origen; // the run's baseline start, in the device's coordinates
    QFont fuente;
    QRectF recorte; // the painter's clip where it drew, in the device's coordinates; null when none
};

class MotorQueApunta : public QPaintEngine {
public:
    MotorQueApunta() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QList<TextoPintado> corridas;
    QList<QRectF> figuras; // where pictures and shapes (icons, photos, pills) went, in the device's coordinates
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& e) override
    {
        if (e.state() & QPaintEngine::DirtyTransform)
            transformacion_ = e.transform();
    }
    void drawTextItem(const QPointF& p, const QTextItem& t) override
    {
        const QRectF recorte = painter() && painter()->hasClipping() ? transformacion_.mapRect(painter()->clipBoundingRect()) : QRectF();
        corridas.append({t.text(), transformacion_.map(p), t.font(), recorte});
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { figuras.append(transformacion_.mapRect(r)); }
    void drawPath(const QPainterPath& camino) override { figuras.append(transformacion_.map(camino).boundingRect()); }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF* r, int n) override
    {
        for (int i = 0; i < n; ++i)
            figuras.append(transformacion_.mapRect(r[i]));
    }
    void drawEllipse(const QRectF&) override {}
    void drawLines(const QLineF*, int) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        figuras.append(transformacion_.mapRect(r));
    }
    Type type() const override { return User; }

private:
    QTransform transformacion_;
};

class TextosPintados : public QPaintDevice {
public:
    explicit TextosPintados(QSize tam) : tam_(tam) {}
    QPaintEngine* paintEngine() const override { return &motor_; }
    const QList<TextoPintado>& corridas() const { return motor_.corridas; }
    const QList<QRectF>& figuras() const { return motor_.figuras; }
    QStringList textos() const
    {
        QStringList r;
        for (const TextoPintado& c : motor_.corridas)
            r << c.texto;
        return r;
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return tam_.width();
        case PdmHeight: return tam_.height();
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 1;
        }
    }

private:
    QSize tam_;
    mutable MotorQueApunta motor_;
};

// The lines of a paragraph as painted in `fuente`: the runs drawn in that size at one height, top down.
inline QStringList lineasPintadas(const QList<TextoPintado>& corridas, const QFont& fuente)
{
    QMap<int, QString> lineas;
    for (const TextoPintado& c : corridas)
        if (c.fuente.pixelSize() == fuente.pixelSize() && c.fuente.pointSizeF() == fuente.pointSizeF())
            lineas[qRound(c.origen.y())] += c.texto;
    return lineas.values();
}

// The text a widget paints and how wide it is in the fonts it is painted in.
inline std::pair<QString, qreal> textoPintado(QWidget* w)
{
    TextosPintados hoja(w->size());
    QPainter p(&hoja);
    w->render(&p);
    p.end();
    QString texto;
    qreal ancho = 0;
    for (const TextoPintado& c : hoja.corridas()) {
        texto += c.texto;
        ancho += QFontMetricsF(c.fuente).horizontalAdvance(c.texto);
    }
    return {texto, ancho};
}

// The first two painted lines that split a figure between them (one ends in a digit, the next starts
// with a digit or a decimal point), as "before" / "after"; empty when none does.
inline QString cifraPartida(const QStringList& lineas)
{
    for (int i = 1; i < lineas.size(); ++i) {
        const QString antes = lineas[i - 1].trimmed();
        const QString despues = lineas[i].trimmed();
        if (!antes.isEmpty() && !despues.isEmpty() && antes.back().isDigit()
            && (despues.front().isDigit() || despues.front() == QLatin1Char('.')))
            return QStringLiteral("\"%1\" / \"%2\"").arg(antes, despues);
    }
    return {};
}
