#pragma once
// Small views the business screens share.

#include <QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "idioma.h"
#include "json.h"
#include "widgets/texto.h"

class Api;
class Pagina;
class Tocable;
class QWidget;

// A tool row: the icon in the accent colour, the title in semi-bold, the subtitle under it and a
// chevron; the whole card is tappable. Title and subtitle are our Spanish texts.
Tocable* filaNegocio(const QString& nombre, const QString& icono, const QString& titulo, const TextoConDatos& subtitulo,
                     std::function<void()> alTocar);


// A text the server may leave out, send as null or empty: none.
std::optional<QString> textoSiHay(const Json& m, const char* clave);

// A button with our Spanish text, redrawn on a change of language; `icono` may be empty; `clase` is a
// component style ("texto", "contorno") or none for a filled one.
class QPushButton;
QPushButton* botonNegocio(const QString& nombre, const QString& texto, const QString& icono = {}, const char* clase = nullptr);

// The account id of the agency view, read from a page's arguments ("cuenta": a whole number or null).
std::optional<qint64> cuentaDe(const Json& args);

// Opens a registered page by name over `contexto` and completes once it is closed.
QCoro::Task<> abrirPaginaNegocio(QWidget* contexto, Api* api, QString nombre, Json args);

// A multi-line field of at most `maximo` characters and `lineas` lines high, with its length counter
// ("12/1000") under it. The field is named `nombre`; the counter "contador".
class QPlainTextEdit;
struct CampoLargo {
    QWidget* vista = nullptr;
    QPlainTextEdit* campo = nullptr;
};
CampoLargo campoLargo(const QString& nombre, int maximo, int lineas, const QString& ayuda = {});

// A load or a write on the page's session: `paso` runs on it; a session already gone fails the task.
QCoro::Task<Json> conSesionNegocio(QPointer<Api> api, std::function<QCoro::Task<Json>(Api&)> paso);

// Pushes `pagina` over `contexto`; when it closes with true and the view is still shown, `cargador`
// reloads, and this completes after that reload.
class Cargador;
QCoro::Task<> irYRecargar(QWidget* contexto, Pagina* pagina, QPointer<Cargador> cargador);
