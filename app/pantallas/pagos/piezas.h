#pragma once
// Small views the payments screens share: their bottom sheets, the rows inside them, texts.

#include <QLabel>
#include <QPushButton>
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "json.h"
#include "widgets/hoja.h"
#include "widgets/texto.h"

class Api;
class Hoja;
class Pagina;
class Tocable;



// A row: an icon, a title, an optional subtitle (texts already in the shown language) and an optional
// icon at the end; tappable when given an action. The icon's name stays in the row's property "icono".
Tocable* filaPagos(const QString& nombre, const QString& icono, const QString& titulo, const QString& subtitulo,
                   std::function<void()> alTocar = {}, const QString& alFinal = {});

// Payments' cards hold their rows with this side margin (widgets/comunes tarjetaConFilas).
constexpr int kMargenTarjetaPagos = 6;

// A sheet's button: filled, or with a component style ("contorno", "tonal", "texto").
QPushButton* botonPagos(const QString& nombre, const QString& texto, const QString& icono, const char* clase = nullptr);

// A titled block of cards, one under the other; none when there are no cards.
QWidget* seccionPagos(const QString& nombre, const QString& titulo, const QList<QWidget*>& tarjetas);

// A horizontally scrolling row of choice chips, one per label (an object named `chip` carrying the
// label in its property "etiqueta"). Choosing one hands its label to `alElegir`; unchoosing the chosen
// one hands none. At most one stays marked.
QWidget* filaDeChips(const QString& nombre, const QString& accesible, const QStringList& etiquetas,
                     const std::optional<QString>& elegida, std::function<void(std::optional<QString>)> alElegir);

// The request thread of a quote, in the client's view.
Pagina* paginaPeticionCliente(Api* api, qint64 id);

// What a call gives, under `clave` of a map: what a loader takes.
QCoro::Task<Json> bajoClave(std::string clave, QCoro::Task<Json> llamada);
