#include "widgets/texto_lineas.h"

#include <QtMath>

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QResizeEvent>
#include <QRegularExpression>
#include <limits>

TextoEnLineas::TextoEnLineas(const QString& texto, int lineas, QWidget* padre)
    : Literal(texto, padre), completo_(texto), lineas_(qMax(1, lineas))
{
    // Every line is cut to fit: the label wraps only at the breaks it is given.
    setWordWrap(true);
    // Shown cut, its whole text is what a screen reader says.
    setAccessibleName(texto);
}

namespace {

// The spaces of a paragraph a line may not break at: inside a phone number, a duration, an amount
// and its unit, between a number and the word it counts ("1 carpeta(s)", "3 tarjetas"), between a
// date and its hour ("19/12 10:00"), between a card's mask and its last digits ("···· 4242"), and
// inside a short label with its amount between dots ("Seguro 274 € · pedido 138 €"), which reads as
// one figure, inside a count with its total and its word ("3 de 20 aplicados") and between a price and
// its period ("89 € / mes").
QList<bool> espaciosUnidos(const QString& parrafo)
{
    static const QRegularExpression kUnidos(QStringLiteral(
        "(?<![\\d.,])\\+?\\d{2,3}(?: \\d{2,3}){2,4}(?!\\d|[.,]\\d)"
        "|\\d+ ?h \\d+ ?min\\b"
        "|[\\x{B7}\\x{2022}*]{2,} \\d{2,4}\\b"
        "|(?<![\\d/:.,])\\d{1,2}/\\d{1,2}(?:/\\d{2,4})? +\\d{1,2}:\\d{2}\\b"
        "|(?:^|(?<=\\x{B7} ))\\p{L}+(?: \\p{L}+){0,2} +[-+\\x{2212}]?\\d+(?:[.,]\\d+)*[ \\x{A0}]?[\\x{20AC}$%](?= \\x{B7}|$)"
        "|(?<![\\d/:.,])\\d+(?:[.,]\\d+)* +(?:de|of) +\\d+(?:[.,]\\d+)*(?![\\d/:]|[.,]\\d)(?: +[\\p{L}(][\\p{L}()]*)?"
        "|(?:[-+\\x{2212}]?\\d+(?:[.,]\\d+)*[ \\x{A0}]?[\\x{20AC}$]|[\\x{20AC}$]\\d+(?:[.,]\\d+)*) ?/ ?\\p{L}+"
        "|(?<![\\d/:.,])[-+\\x{2212}]?\\d+(?:[.,]\\d+)*(?![\\d/:]|[.,]\\d) +(?:[\\x{20AC}$%]|[\\p{L}(][\\p{L}()]*)"));
    QList<bool> unidos(parrafo.size(), false);
    for (auto it = kUnidos.globalMatch(parrafo); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
            unidos[i] = true;
    }
    return unidos;
}

// A line of a paragraph: where it starts and ends in it.
struct Linea {
    qsizetype inicio;
    qsizetype fin;
};

// The lines of one paragraph in `ancho`: broken at its spaces only, each line as many words as fit.
QList<Linea> lineasDeParrafo(const QString& parrafo, const QFontMetricsF& m, qreal ancho)
{
    const QList<bool> unidos = espaciosUnidos(parrafo);
    const auto corta = [&](qsizetype i) {
        const QChar c = parrafo.at(i);
        return (c == QLatin1Char(' ') || c == QLatin1Char('\t')) && !unidos.at(i);
    };
    QList<Linea> lineas;
    qsizetype inicio = -1;
    qsizetype fin = -1;
    qsizetype i = 0;
    while (i < parrafo.size()) {
        while (i < parrafo.size() && corta(i))
            ++i;
        if (i >= parrafo.size())
            break;
        const qsizetype palabra = i;
        while (i < parrafo.size() && !corta(i))
            ++i;
        if (inicio >= 0 && m.horizontalAdvance(parrafo.mid(inicio, i - inicio)) <= ancho) {
            fin = i;
            continue;
        }
        if (inicio >= 0)
            lineas << Linea{inicio, fin};
        inicio = palabra;
        fin = i;
    }
    if (inicio >= 0)
        lineas << Linea{inicio, fin};
    return lineas;
}

// `texto` on one line of `ancho`, cut with "…" when it is longer.
QString cortadaA(const QString& texto, const QFontMetricsF& m, qreal ancho)
{
    if (m.horizontalAdvance(texto) <= ancho)
        return texto;
    QString r = m.elidedText(texto, Qt::ElideRight, ancho);
    if (!r.endsWith(QChar(0x2026))) {
        QString base = r.trimmed();
        while (!base.isEmpty() && m.horizontalAdvance(base + QChar(0x2026)) > ancho)
            base.chop(1);
        r = base + QChar(0x2026);
    }
    return r;
}

// A last line cut with "…" whose last piece (after the last " · ") kept nothing but its sign (an
// emoji, an icon) reads as a sign and a cut: it ends after the piece before, its words whole.
QString sinSignoSuelto(const QString& ultima)
{
    if (!ultima.endsWith(QChar(0x2026)))
        return ultima;
    const QString cuerpo = ultima.chopped(1).trimmed();
    // Cut right after a " · ": nothing of the next piece shows but the dot.
    if (cuerpo.endsWith(QChar(0x00B7)) && cuerpo.size() > 1)
        return cuerpo.chopped(1).trimmed() + QStringLiteral(" ") + QChar(0x2026);
    const QString punto = QStringLiteral(" \u00B7 ");
    const qsizetype corte = cuerpo.lastIndexOf(punto);
    if (corte <= 0)
        return ultima;
    const QStringView pieza = QStringView(cuerpo).mid(corte + punto.size());
    if (std::any_of(pieza.begin(), pieza.end(), [](QChar c) { return c.isLetterOrNumber(); }))
        return ultima;
    return cuerpo.left(corte) + QStringLiteral(" ") + QChar(0x2026);
}

} // namespace

int altoDeLineas(const QStringList& lineas, const QFont& fuente)
{
    if (lineas.isEmpty())
        return 0;
    constexpr int kMucho = 1 << 20;
    return QFontMetrics(fuente).boundingRect(QRect(0, 0, kMucho, kMucho), Qt::AlignLeft | Qt::AlignTop, lineas.join(QLatin1Char('\n'))).height();
}

QStringList palabrasUnidas(const QString& texto)
{
    QStringList r;
    for (const Linea& l : lineasDeParrafo(texto, QFontMetricsF(QFont()), -1))
        r << texto.mid(l.inicio, l.fin - l.inicio);
    return r;
}

QString conEspaciosUnidos(const QString& texto)
{
    QString r = texto;
    const QList<bool> unidos = espaciosUnidos(texto);
    for (qsizetype i = 0; i < r.size(); ++i)
        if (unidos.at(i) && r.at(i) == QLatin1Char(' '))
            r[i] = QChar(0x00A0);
    return r;
}

QStringList lineasRecortadas(const QString& texto, const QFont& fuente, int ancho, int maxLineas)
{
    QStringList salida;
    if (ancho <= 0 || texto.isEmpty() || maxLineas <= 0)
        return salida;
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n');
    const QFontMetricsF m(fuente);
    const QStringList parrafos = t.split(QLatin1Char('\n'));
    for (qsizetype p = 0; p < parrafos.size(); ++p) {
        const QString& parrafo = parrafos.at(p);
        QList<Linea> lineas = lineasDeParrafo(parrafo, m, ancho);
        if (lineas.isEmpty())
            lineas << Linea{0, 0};
        for (qsizetype k = 0; k < lineas.size(); ++k) {
            const bool quedaMas = k + 1 < lineas.size() || p + 1 < parrafos.size();
            if (static_cast<int>(salida.size()) + 1 == maxLineas && quedaMas) {
                // Text is left: the last line runs on to its paragraph's end and ends in "…".
                const QString resto = parrafo.mid(lineas.at(k).inicio).trimmed();
                const QString ultima = m.elidedText(resto, Qt::ElideRight, ancho);
                salida << sinSignoSuelto(ultima.endsWith(QChar(0x2026)) ? ultima : cortadaA(resto + QChar(0x2026), m, ancho));
                return salida;
            }
            // A word longer than the line (an address, a domain) is cut to it with "…".
            salida << cortadaA(parrafo.mid(lineas.at(k).inicio, lineas.at(k).fin - lineas.at(k).inicio), m, ancho);
        }
    }
    return salida;
}

QStringList lineasPorPartes(const QString& linea, const QFont& fuente, int ancho, int tope)
{
    // Measured as lineasRecortadas measures: a line that fits only rounded down is drawn cut.
    const QFontMetricsF m(fuente);
    if (m.horizontalAdvance(linea) <= ancho || tope <= 1)
        return {m.elidedText(linea, Qt::ElideRight, ancho)};
    const QString punto = QStringLiteral(" · ");
    QStringList partes;
    QString actual;
    for (const QString& parte : linea.split(punto)) {
        const QString con = actual.isEmpty() ? parte : actual + punto + parte;
        if (!actual.isEmpty() && m.horizontalAdvance(con) > ancho) {
            partes << actual;
            actual = parte;
        } else {
            actual = con;
        }
    }
    partes << actual;
    QStringList r;
    QString resto; // from the first line past the limit on, as it reads
    for (const QString& parte : std::as_const(partes)) {
        const QStringList lineas = lineasRecortadas(parte, fuente, ancho, std::numeric_limits<int>::max());
        for (qsizetype k = 0; k < lineas.size(); ++k) {
            if (r.size() < tope - 1)
                r << lineas.at(k);
            else
                resto += (resto.isEmpty() ? QString() : k == 0 ? punto : QStringLiteral(" ")) + lineas.at(k);
        }
    }
    if (!resto.isEmpty())
        // What does not fit runs on in the last line, cut with "…".
        r << (m.horizontalAdvance(resto) <= ancho ? resto : sinSignoSuelto(m.elidedText(resto, Qt::ElideRight, ancho)));
    return r;
}

QStringList TextoEnLineas::lineasPara(int ancho) const
{
    if (ancho <= 0 || completo_.isEmpty())
        return {completo_};
    return lineasRecortadas(completo_, font(), ancho, lineas_);
}

int TextoEnLineas::heightForWidth(int ancho) const
{
    const QMargins m = contentsMargins();
    const int dentro = ancho - m.left() - m.right() - 2 * margin();
    return altoDeLineas(lineasPara(dentro), font()) + m.top() + m.bottom() + 2 * margin();
}

int anchoSinCortar(const QString& texto, const QFont& fuente, int maxLineas)
{
    // Rows ask again at every layout pass: the answer is kept for the few texts and faces on screen.
    static QHash<QString, int> medidos;
    const QString clave = fuente.key() + QLatin1Char('\x1f') + QString::number(maxLineas) + QLatin1Char('\x1f') + texto;
    if (const auto it = medidos.constFind(clave); it != medidos.constEnd())
        return *it;
    if (medidos.size() > 2048)
        medidos.clear();
    const qsizetype propios = texto.count(QChar(0x2026));
    const auto entero = [&](int ancho) {
        return lineasRecortadas(texto, fuente, ancho, maxLineas).join(QLatin1Char('\n')).count(QChar(0x2026)) <= propios;
    };
    // On one line each of its own lines always shows whole; fewer pixels may do in more lines.
    int largo = 1;
    for (const QString& l : texto.split(QLatin1Char('\n')))
        largo = qMax(largo, qCeil(QFontMetricsF(fuente).horizontalAdvance(l)) + 1);
    int corto = 1;
    while (corto < largo) {
        const int medio = (corto + largo) / 2;
        if (entero(medio))
            largo = medio;
        else
            corto = medio + 1;
    }
    medidos.insert(clave, largo);
    return largo;
}

int TextoEnLineas::anchoEntero() const
{
    const QMargins m = contentsMargins();
    return anchoSinCortar(completo_, font(), lineas_) + m.left() + m.right() + 2 * margin();
}

QSize TextoEnLineas::minimumSizeHint() const
{
    // Any width will do: the text is cut to it.
    const QSize base = Literal::minimumSizeHint();
    return {qMin(base.width(), fontMetrics().averageCharWidth() * 8), base.height()};
}

void TextoEnLineas::resizeEvent(QResizeEvent* e)
{
    Literal::resizeEvent(e);
    recortar();
}

void TextoEnLineas::changeEvent(QEvent* e)
{
    Literal::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        recortar();
}

void TextoEnLineas::recortar()
{
    const QString cortado = lineasPara(contentsRect().width() - 2 * margin()).join(QLatin1Char('\n'));
    if (cortado != text())
        setText(cortado);
    consejoDeCorte(this, completo_, cortado.count(QChar(0x2026)) > completo_.count(QChar(0x2026)));
}
