#pragma once
// Small views the team's client screens share: labels, rows, cards, chips and the choice sheets.

#include <QCoroTask>
#include <QFrame>
#include <QString>
#include <functional>
#include <optional>

#include "json.h"
#include "widgets/texto.h"

class Api;
class Lista;
class QLabel;
class QPushButton;
class QVBoxLayout;
class Tocable;

namespace equipo {

// The signed-in user as the session knows it (an empty map when it does not), handed to the pages
// opened by name.
Json usuarioDe(const Api* api);

// A page's scrolling column, centred and at most `ancho` wide.
Lista* columnaDePagina(const QString& nombre, int ancho = 760);

// A label: our own Spanish text (translated) or a text from outside as it comes; always plain text.
using ::rotulo;

// A card whose children go one under the other; with a colour, tinted with it (10 %, 16 % in dark).
QFrame* tarjeta(const QString& nombre, QVBoxLayout*& columna, std::optional<QColor> tinte = std::nullopt);

// A row: icon, title, subtitle (texts already in the shown language), an optional widget at the end
// and a chevron when it has an action.
Tocable* fila(const QString& nombre, const QString& icono, const QString& titulo, const QString& subtitulo,
              std::function<void()> alTocar = {}, QWidget* alFinal = nullptr);

// The chevron at the end of a row that opens something.
QWidget* chevron(QWidget* padre);

// Widgets in lines that wrap.
QWidget* enLinea(const QList<QWidget*>& piezas, int hueco = 6);

QPushButton* boton(const QString& nombre, const QString& texto, const QString& icono, const char* clase = nullptr);

struct OpcionHoja {
    QString nombre; // object name of the row
    QString icono;
    QString titulo;    // already in the shown language
    QString subtitulo; // already in the shown language
    // A row, or a button: filled, outlined or a text button (left-aligned, without an icon when none is given).
    enum class Forma { Fila, Lleno, Contorno, Texto } forma = Forma::Fila;
};
// A bottom sheet with a heading and one row per option: the index chosen, nothing when dismissed.
QCoro::Task<std::optional<int>> elegirEnHoja(QWidget* contexto, QString nombre, QString cabecera, QString texto,
                                             QList<OpcionHoja> opciones);

} // namespace equipo
