/*
 * Lets long words wrap in labels by adding zero-width spaces, which show nothing but allow a line
 * break. conCortes works on any string, and cortarPalabras applies it to a label at once and again
 * at each language change. Existing cuts separate words, so a second pass over the same text adds
 * none.
 */
#include "widgets/cortes_palabra.h"

#include <QLabel>

#include "idioma.h"

namespace {

constexpr int kPalabraLarga = 12;
constexpr int kTramoSinCorte = 20;
constexpr QChar kCorte(u'\u200B');

bool separaPalabra(QChar c) { return c.isSpace() || c == kCorte; }

bool cortaDespues(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('@');
}

} // namespace

QString conCortes(const QString& texto)
{
    QString r;
    r.reserve(texto.size() + texto.size() / 8);
    qsizetype i = 0;
    while (i < texto.size()) {
        if (separaPalabra(texto.at(i))) {
            r += texto.at(i++);
            continue;
        }
        qsizetype fin = i;
        while (fin < texto.size() && !separaPalabra(texto.at(fin)))
            ++fin;
        const QStringView palabra = QStringView(texto).mid(i, fin - i);
        // "archivo.tar.gz" has 14 characters and gets a cut after each dot; "hola/mundo" has 10
        // and stays whole.
        if (palabra.size() <= kPalabraLarga) {
            r += palabra;
        } else {
            int tramo = 0;
            for (qsizetype k = 0; k < palabra.size(); ++k) {
                const QChar c = palabra.at(k);
                r += c;
                ++tramo;
                // Never inside a character (a pair of surrogates, a letter and its accent), nor at the end.
                if (k + 1 == palabra.size() || c.isHighSurrogate() || palabra.at(k + 1).isMark())
                    continue;
                // A place skipped above leaves tramo at 20 or more, so the cut falls at the next
                // place allowed.
                if (cortaDespues(c) || tramo >= kTramoSinCorte) {
                    r += kCorte;
                    tramo = 0;
                }
            }
        }
        i = fin;
    }
    return r;
}

void cortarPalabras(QLabel* etiqueta)
{
    const auto cortar = [etiqueta] {
        const QString cortado = conCortes(etiqueta->text());
        if (cortado != etiqueta->text())
            etiqueta->setText(cortado);
    };
    cortar();
    // Qt runs slots in connection order, so one that resets the label's text on this signal must
    // be connected earlier.
    QObject::connect(Idioma::avisador(), &Idioma::cambiado, etiqueta, cortar);
}
