#pragma once
// Small views the social-network pages are built from.

#include <QCoroTask>
#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QVBoxLayout;
class QWidget;
class Texto;

namespace redes {

// A Spanish text (translated) with a style class ("pequeno", "secundario"...), or server text as given.
Texto* rotulo(const QString& texto, const char* clase = nullptr, bool traducir = true);
// A button with its object name; `clase` "contorno" or "texto", none for a filled one.
QPushButton* boton(const QString& nombre, const QString& texto, const QString& icono = {}, const char* clase = nullptr);
// A card row: an icon, a title and an optional second line (both server text when `traducir` is false).
// The icon takes the text colour, or `colorIcono` as named (made legible only where it would not show).
QWidget* fila(const QString& icono, const QString& titulo, const QString& subtitulo, bool traducir = false,
              QWidget* alFinal = nullptr, std::optional<QColor> colorIcono = {});

// A dialog with a title, fields one under the other and two buttons (reject, accept).
class DialogoRedes : public QDialog {
    Q_OBJECT
public:
    DialogoRedes(QWidget* contexto, const QString& nombre, const QString& titulo, const QString& aceptar);
    QVBoxLayout* cuerpo() const { return cuerpo_; }
    // Names the dialog's one field when it has no label of its own.
    QLabel* titulo() const { return titulo_; }

private:
    QVBoxLayout* cuerpo_ = nullptr;
    QLabel* titulo_ = nullptr;
};

// Whether the dialog ended with its accept button (false when it went away).
QCoro::Task<bool> aceptado(QDialog* dialogo);

// A simple choice: one option per (shown text, value); the chosen value, or nothing.
QCoro::Task<std::optional<qint64>> elegirOpcion(QWidget* contexto, QString titulo, QList<QPair<QString, qint64>> opciones);

} // namespace redes

#include "json.h"

namespace redes {
// After a write: the answer's `message`, or `porDefecto` when it has none.
void avisarHecho(const QWidget* contexto, const Json& respuesta, const QString& porDefecto);
// A card (flat, bordered) with a column inside.
QFrame* tarjeta(const QString& nombre);
} // namespace redes

class Api;
class Cargador;
class Pagina;
class QLabel;
class QPlainTextEdit;

namespace redes {
// A form's save: the answer's message (or `porDefecto`) and the page closes with true; a failure
// leaves everything as typed.
QCoro::Task<> guardarYCerrar(Pagina* pagina, QCoro::Task<Json> envio, QString porDefecto);
// The standard loader of a page over the whole service record, put in the page's content.
Cargador* cargadorEstado(Pagina* pagina, Api* api, qint64 servicio, std::function<QWidget*(const Json&)> construir);
// A picture cropped to fill `caja`, decoded at that size; the placeholder stays when it fails.
void ponerImagen(QLabel* etiqueta, const QString& url, QSize caja);
// Never more than `maximo` characters, also while typing or pasting.
void limitarTexto(QPlainTextEdit* campo, int maximo);
// GET of the service's whole social-network record.
QCoro::Task<Json> pedirEstado(QPointer<Api> api, qint64 servicio);
} // namespace redes

#include <QWidget>
#include <exception>

// A service tab's section over one GET: a spinner before the first answer, the failure while there is
// nothing to show, and afterwards always the last good answer (a failed reload changes nothing).
class SeccionConCarga : public QWidget {
    Q_OBJECT
public:
    const std::optional<Json>& datos() const { return datos_; }
    QCoro::Task<> cargar();

Q_SIGNALS:
    // A load ended (tests follow it).
    void cargado();

protected:
    using Pedido = std::function<QCoro::Task<Json>()>;
    SeccionConCarga(const QString& nombre, Pedido pedido, QWidget* padre);
    virtual QWidget* vista(const Json& datos) = 0;
    // The view of a first load that failed, with the failure's message.
    virtual QWidget* vistaFallo(const QString& mensaje) = 0;
    // Pushes a page and loads again once it closes, whatever it closed with.
    void abrir(Pagina* pagina);

private:
    void construir();

    Pedido pedido_;
    std::optional<Json> datos_;
    std::exception_ptr fallo_;
    QWidget* vista_ = nullptr;
    int vez_ = 0;
};
