#pragma once
// The app's look: the light and dark themes, the colours that carry meaning, and the icon helper.
//
// Widgets pick a component style through the dynamic property "clase" (see ponerClase):
//   "tarjeta"                 flat card, radius 16, 1 px border
//   "contorno", "texto", "tonal",
//   "peligro", "fab"          outlined, text, tonal, destructive and floating buttons (a plain QPushButton is
//                             filled); a checked "contorno" fills like a chosen "chip", a checked "texto" turns tonal
//   "icono"                   round icon-only button (tool or push), with no fill of its own
//   "barraApp", "tituloBarra" app bar and its title
//   "barraInferior", "pestana" bottom navigation bar and its buttons; "rail" the side rail
//   "snack", "hoja", "asa"    floating message, bottom sheet and its drag handle
//   "tituloGrande", "tituloMedio", "etiquetaMedia", "secundario", "pequeno", "nota"  text styles
//   "tituloNegrita"           a bold title (15 / 700): never smaller than the line under it
//   "tituloFila"              a list row's title (15 / regular), over a "secundarioMedio" line
//   "negritaExtra"            a figure or total in extra-bold type (15 / 800)
//   "tituloMedioExtra"        a card's own title in extra-bold type (16 / 800)
//   "campoCifra"              a text field for an amount, in large bold digits (22 / 700)
//   "textoPequeno"            small text (12) in the text colour; "pequeno" is the muted 12 (a header)
//   "secundarioMedio"         muted 13 (a row's second line, a system line)
//   "insignia"                a count on an icon (white on red, the smallest text style, 16 high)
//   "cajaSombreada"           a shaded box (a message shown as it came)
//   "cajaTintada"             a lightly tinted box (a proposed text)
//   "tarjetaTerciaria"        a card in the tertiary container colour
// A card tinted with a colour given (ponerTarjetaTintada) and a colour kept as named (colorNombrado,
// ponerColorTexto) are set per widget: a class cannot carry the colour.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <optional>

class QApplication;
class QMenu;
class QToolButton;
class QWidget;

namespace Colores {
inline constexpr QRgb azul = 0xFF3871FA;  // information, pending steps, the seed
inline constexpr QRgb verde = 0xFF22C55E; // done, paid, active
inline constexpr QRgb ambar = 0xFFB45309; // something waits for the user
inline constexpr QRgb rojo = 0xFFBE123C;  // problems, destructive actions
inline constexpr QRgb gris = 0xFF64748B;  // no data, spam, lost
}

struct Tema {
    bool oscuro = false;
    QColor primario, sobrePrimario;
    QColor superficie, sobreSuperficie, textoSecundario, contorno;
    QColor contenedorSecundario, sobreContenedorSecundario;
    QColor contenedorTerciario, sobreContenedorTerciario;
    QColor sombreado;    // a shaded box inside a card
    QColor fondo;        // page, app bar and side rail
    QColor tarjeta;      // cards, text fields, chips
    QColor borde;        // cards, chips, text fields
    QColor bordeCampo;   // enabled text field
    QColor bordeBoton;   // outlined buttons
    QColor barraInferior;
    QColor indicador;    // navigation indicator, translucent
    QColor error;
    QColor superficieInversa, sobreSuperficieInversa;

    QPalette paleta;
    // The application style sheet for a text scale (1 = the design's sizes).
    QString hojaEstilo(double escala = 1.0) const;
};

Tema temaKorvela(bool oscuro);

// Fusion, the theme's palette, its style sheet and the base font scaled by the user's text size.
void aplicarTema(QApplication& app, const Tema& tema, double escala = 1.0);

// The app's smallest text style ("nota"), in pixels at the design's text size: no text is drawn smaller.
inline constexpr int kLetraMinima = 11;

// The theme applied last (light until one is applied) and its text scale.
const Tema& temaActual();
double escalaTexto();

// The smallest type a text may take at the text size of the moment, in pixels (the "nota" style's).
int letraMinimaPx();
// Type of `px` pixels (a size worked out from the room, such as a disc's initials or a label made
// smaller to fit) never below that smallest type.
int pixelesLegibles(double px);

// The app's font at a design size (logical pixels at text scale 1) and weight, for painted views; a
// design size below the smallest text style takes that style's.
QFont fuenteTema(double tam, int peso = QFont::Normal);

// A monospaced face at a design size, at the text size of the moment and following it: for code, an
// address or a key shown among a page's texts (the code views keep their own, see estilo_codigo.h).
QFont fuenteCodigoTema(double tam, int peso = QFont::Normal);

// The font grown by a factor in the unit it is set in: pixels when it has a pixel size (the app's
// fonts do), points otherwise. Words made smaller stop at the smallest text style.
QFont fuenteEscalada(QFont fuente, double factor);

// The icon size of `w` (a button, a list) set from a design size in pixels at the text size of the
// moment, and set again whenever the text size changes: icons grow with the words beside them.
void ponerTamanoIcono(QWidget* w, int lado);

// Whether a widget is drawn in dark mode, read from its own palette.
bool esOscuro(const QWidget* contexto);

QColor colorEstado(const std::optional<QString>& estado);

// A meaning colour made readable as text or icon in the current mode.
QColor tinta(bool oscuro, const QColor& color);
QColor tinta(const QWidget* contexto, const QColor& color);

// A colour kept as named where it stands out from the card colour by `contraste` (4.5 text, 3 icons
// and bars); otherwise moved toward `tinta` only as far as that takes.
QColor colorNombrado(bool oscuro, const QColor& color, double contraste);
// The contrast ratio of two opaque colours (1 to 21).
double contrasteEntre(const QColor& a, const QColor& b);

// A fill for white text or a white mark: the colour itself where white on it, laid at `opacidad`
// over the page of that mode, reads at 4.5:1 at least; otherwise the colour darkened only as far as
// that takes. (A meaning colour's legible form, `tinta`, is lightened in dark mode: right for
// coloured text, wrong under white.)
QColor rellenoBajoBlanco(bool oscuro, const QColor& color, double opacidad = 1.0);

// A soft, opaque background tinted with the colour, over the card colour.
QColor tintada(bool oscuro, const QColor& color, double fuerza = 0.1);
QColor tintada(const QWidget* contexto, const QColor& color, double fuerza = 0.1);

// A Material icon by name ("event", "payments"), drawn in the colour at any size.
QIcon icono(const QString& nombre, const QColor& color);
// The same, in a colour of the application's palette read when drawn, so it follows a theme change.
QIcon icono(const QString& nombre, QPalette::ColorRole rol);
// For a checkable button: in `rol` while unchosen, in the on-primary colour once chosen, so it shows
// on the chosen button's primary fill.
QIcon iconoElegible(const QString& nombre, QPalette::ColorRole rol = QPalette::ButtonText);
// Drawn only while its button is chosen (the mark on a colour swatch), in the colour.
QIcon iconoAlElegir(const QString& nombre, const QColor& color);
// The family of the icon font, loaded once from the resources (empty when missing).
QString familiaIconos();

// A picture of the resources decoded at the size it is drawn: fitted into `caja` logical pixels (or
// covering it, with Qt::KeepAspectRatioByExpanding) at the screen's pixel ratio, never larger than the
// file. Null when the resource is missing.
QPixmap imagenDeRecurso(const QString& ruta, const QSize& caja, Qt::AspectRatioMode modo = Qt::KeepAspectRatio);

// Sets the component style of a widget and re-polishes it.
void ponerClase(QWidget* w, const char* clase);
// `menu` opens at a press of `b`, whose own icon (⋮) already says so: Qt's menu arrow is not drawn.
void ponerMenuEnIcono(QToolButton* b, QMenu* menu);
