#pragma once
// What each text shows of itself, read back from what every widget paints (its words, where, in what
// face) and from the room its row gives it, not from how a screen builds it:
//   cortadosConSitio(raiz)      every text painted with "…" while it has the room for all of it: its
//                               widget at the whole width it asks for, or its row with free room beside
//                               it (given that room, it paints its words whole), or a row that would give
//                               it a line of its own at the row's whole width with its other pieces
//                               under it; a list row's text cut with the rest of its line empty, or
//                               beside words before it on its line while a line of its own shows it whole,
//                               or cut at its last line while a line more would show its next word
//                               (unless its list keeps it to that many lines: lineasPedidasPorListas);
//   cortadosANada(raiz)         every text, or piece of a line parted by " · ", cut with "…" to
//                               nothing but a sign (an icon, an emoji) while its whole has words;
//   palabrasPartidas(raiz)      every wrapped text whose lines break elsewhere than at a space (a word or
//                               an address cut in two) or part an amount, a phone number, a duration, a
//                               number from its word, a count from its total and word ("3 de 20
//                               aplicados") or a price from its period ("89 € / mes") (a read-only text
//                               box's lines too, which must break as a label's do); a wrapped line cut
//                               with "…" whose whole text is not
//                               in its tooltip and its accessible name; a wrapped text squeezed below a
//                               readable width beside the rest of its row;
//   unoEnPlural(raiz)           every painted count of one whose word is in the plural while the
//                               program writes its singular ("1 avisados", "de 1 servicios");
//   recortadosArribaAbajo(raiz) every painted line whose letters reach past the top or the bottom of what
//                               shows them (its widget, a card holding it, its list row), a wrapped text
//                               that leaves out the lines past its height, a widget holding text whose
//                               least height is set in pixels below what its text needs (a column short
//                               of room squeezes it to that), and text buttons that share a
//                               row alike (one stretch each) and are not equal in width and height;
//   cortesDeTexto(raiz)         all of them, type and icons that do not follow the text size, and
//                               rows of buttons with their icons in two forms (revision_letra.h).
// Each gives its faults as lines a person can follow back to the screen. A dialog is a window of its
// own, looked at apart.

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include "widgets/fila_partible.h"

class QWidget;

namespace pruebas {

QStringList cortadosConSitio(QWidget* raiz);
QStringList cortadosANada(QWidget* raiz);
QStringList palabrasPartidas(QWidget* raiz);
QStringList unoEnPlural(QWidget* raiz);
QStringList recortadosArribaAbajo(QWidget* raiz);
QStringList cortesDeTexto(QWidget* raiz);

// The word a count of one is given in `texto` when it is the plural of one of `singulares` (lower case):
// "avisados" in "1 avisados · 0 de 6 aplicados"; empty when none is.
QString pluralTrasUno(const QString& texto, const QSet<QString>& singulares);

// The lists whose rows keep a text to a count of lines, then "…", because that is what they are
// asked for: by the name of the list (or of a widget holding it), the counts its texts keep to. Any
// other list row whose text is cut at its last line while a line more would show its next word is a
// fault.
QHash<QString, QList<int>> lineasPedidasPorListas();

// The rows the checks of room below find and that are not mended yet, by a piece of their finding,
// each with why: the walks expect them to fail rather than hide them.
QHash<QString, QString> filasQueAunNoSeParten();
// Whether a walk's finding is one of them.
bool filaQueAunNoSeParte(const QString& hallazgo);

// The least width, in average characters of its face, that a wrapped text beside others in its row
// may take: narrower, it reads a word or two a line. A row that parts keeps more than this for its
// text, so that it parts well before a reader would find it squeezed.
inline constexpr int kLetrasLegibles = 14;
static_assert(kLetrasLegibles <= FilaPartible::kLetrasTexto);

} // namespace pruebas
