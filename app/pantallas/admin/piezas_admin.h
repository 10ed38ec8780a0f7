#pragma once
// What the administration screens share among themselves and nobody else: the money text, the change
// history, the search bar, rows, sheets, the day picker and the model of the long lists.

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDate>
#include <QFrame>
#include <QImage>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"
#include "widgets/texto.h"

class Api;
class Cargador;
class Hoja;
class Lista;
class QDialog;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class Tocable;

namespace admin {

// Money as the console writes it whatever the language: two decimals, a decimal comma, no grouping
// and "€" joined to the number; a missing value counts as 0 (1234.5 is "1234,50 €").
QString _euros(const Json& valor);

// The detail line of one change entry: "campo: antes → después" per changed field, in the server's order.
QString _detalle(const Json& entrada);

// The section "Últimos cambios" of a record; null when the list holds no entry.
QWidget* cambios(const Json& lista);

// One dense search field that searches only on its arrow or the Enter key, never while typing.
class BarraBuscar : public QFrame {
    Q_OBJECT
public:
    explicit BarraBuscar(const QString& pista, QWidget* padre = nullptr);
    QLineEdit* campo() const { return campo_; }
    QString texto() const;

Q_SIGNALS:
    void buscar();

private:
    QLineEdit* campo_ = nullptr;
};

// A row: an icon, a title and a subtitle (texts already in the shown language), an optional icon at
// the end; tappable when given an action. `colorIcono` invalid: the text's colour. With
// `lineasSubtitulo`, the subtitle takes at most that many lines, the last one cut with "…".
Tocable* fila(const QString& nombre, const QString& icono, const QString& titulo, const QString& subtitulo,
              std::function<void()> alTocar = {}, const QString& alFinal = {}, const QColor& colorIcono = {}, int lineasSubtitulo = 0);
// A dialog field: its label (ours, translated) over the control, which takes it as accessible name.
QWidget* campo(const QString& etiqueta, QWidget* control);
// A label of ours (translated) or from outside (as it comes); plain text, wrapped.
using ::rotulo;

// One choice of a bottom sheet.
Tocable* opcionHoja(Hoja* h, const QString& nombre, const QString& icono, const QString& titulo, const QString& subtitulo,
                    const Json& valor);

// A record's header card: an optional view in front (icon, avatar), the name in heavy type, its lines
// (texts already in the shown language, none left out) and an optional control at the end.
QFrame* tarjetaRegistro(const QString& nombre, const QString& titulo, const QStringList& lineas, QWidget* delante = nullptr,
                        QWidget* detras = nullptr);

// The standard scrolling column of a console page, centred and at most 760 wide.
Lista* listaAdmin();
// A wide button of a page: filled, or with a component style ("contorno", "textoPeligro").
QPushButton* botonAdmin(const QString& nombre, const QString& texto, const QString& icono, const char* clase = nullptr);
// A card's "more options" button; its menu (`menu()`) is there, empty, for the card's actions.
QToolButton* botonMasOpciones(const QString& nombre, QWidget* padre = nullptr);
// An edit dialog's frame: its name, its title on top, a scrolling column (returned; its widget is
// the parent for the fields) and "Cancelar" / "Guardar" named after `prefijo` at the foot.
QVBoxLayout* dialogoEdicion(QDialog* dialogo, const QString& nombre, const QString& titulo, const QString& prefijo);
// "Cancelar" and "Guardar" at the foot of an edit dialog, named `prefijo` + "-cancelar" / "-guardar".
QWidget* botonesGuardar(QDialog* dialogo, const QString& prefijo);


// One row of a long list, worked out when the answer arrives.
struct FilaLista {
    qint64 id = 0;  // 0: the record's id did not read, and the row opens nothing
    QString clave;  // "usuario-7", "cuenta-3"
    QString titulo;
    QStringList lineas; // up to two
    QString icono;
    QColor colorIcono;  // invalid: the brand blue
    QString foto;       // a picture's address, or empty
    bool apagado = false;  // grey circle, struck-through title
    QString alFinal = QStringLiteral("chevron_right");
    QString cifra;  // a figure in heavy type before the end icon (an amount), or empty
};

class ModeloLista : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { IdRol = Qt::UserRole + 1, ClaveRol, LineasRol, IconoRol, ColorRol, FotoRol, ApagadoRol, FinalRol, CifraRol };
    using QAbstractListModel::QAbstractListModel;

    void poner(QList<FilaLista> filas);
    // Appends rows (a next page), so a view keeps its place.
    void anadir(QList<FilaLista> filas);
    const FilaLista& filaDe(int i) const { return filas_.at(i); }
    // The row of an id, or -1.
    int filaConId(qint64 id) const;
    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int rol) const override;

private:
    QCoro::Task<> cargarFoto(int vez, int fila, QString url);
    void cargarFotosDesde(int fila);

    QList<FilaLista> filas_;
    QHash<int, QImage> fotos_;
    int vez_ = 0;
};

// Paints those rows: the title and each line in as many lines as their words take, the figure beside
// them or, where beside it they would take more lines, on a line of its own under them.
class DelegadoLista : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A row's height at a width: taller when its figure goes under its texts.
    static int alto(const QModelIndex& i, int ancho);
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override;
};

// The list view of those rows; `tocada` once per tap or Enter on a row whose id reads. A row without
// one (id 0) says that it could not be done instead.
class VistaLista : public QListView {
    Q_OBJECT
public:
    VistaLista(ModeloLista* modelo, const QString& nombre, const QString& nombreAccesible, QWidget* padre = nullptr);

Q_SIGNALS:
    void tocada(qint64 id);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void tocar(const QModelIndex& i);
};

} // namespace admin


namespace admin {

// A page of the console over one loader; a new loader (a new search) replaces the old one, whose
// answer is then dropped.
class PaginaAdmin : public Pagina {
    Q_OBJECT
public:
    explicit PaginaAdmin(const QString& titulo, Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const;
    QCoro::Task<> recargar();
    // Opens the page `crear` makes and reloads once it closes, if this page is still shown. With
    // `unaVez`, a tap while a page it opened is still open does nothing (a double click taps twice).
    QCoro::Task<> abrirYRecargar(std::function<Pagina*()> crear, bool unaVez = false);
    // A write through the confirm-and-save handshake; after an answer the page reloads, or closes
    // with `cerrarDespues`.
    QCoro::Task<> guardarYRecargar(QString ruta, Json cuerpo, bool peligro = false, bool cerrarDespues = false);
    // A board write through `_accion`; after a success the page reloads if still shown. Whether it went.
    QCoro::Task<bool> accionYRecargar(QString ruta, Json cuerpo);
    // Awaits an edit dialog; its body (read through `cuerpo` while it exists) when it was accepted
    // and this page is still shown.
    QCoro::Task<std::optional<Json>> cuerpoDe(QDialog* dialogo, std::function<Json()> cuerpo);

protected:
    using Carga = std::function<QCoro::Task<Json>()>;
    // `arriba` (a search bar, a switch) stays above the loader.
    void ponerArriba(QWidget* arriba);
    void ponerCargador(Carga carga);
    // What the loader shows for an answer.
    virtual QWidget* construir(const Json& datos) = 0;

    QPointer<Api> api_;

private:
    QVBoxLayout* capas_ = nullptr;
    QPointer<Cargador> cargador_;
    bool abriendo_ = false;
};

// A searchable list of the console: a search bar and a choice (filter chips, a group) above the
// loader. Each search or new choice is a new load, counted by `vez`; the rows of the answer fill one
// list model, and a tapped row opens its record and reloads the list when that closes.
class PaginaListaAdmin : public PaginaAdmin {
    Q_OBJECT
public:
    QString eleccion() const { return eleccion_; }
    int vez() const { return vez_; }
    ModeloLista* modelo() const { return modelo_; }
    void buscar();
    QCoro::Task<> abrir(qint64 id);

protected:
    // The fetch of one load: with this choice and search text.
    using CargaLista = std::function<QCoro::Task<Json>(Api&, QString eleccion, QString busqueda)>;
    PaginaListaAdmin(const QString& titulo, const QString& pista, QString eleccion, CargaLista carga, Api* api,
                     QWidget* padre = nullptr);
    // The box above the loader, with the search bar already in it: the choice goes under it.
    QVBoxLayout* arriba() const { return arriba_; }
    // A new choice; `siempre` fetches again when it is the current one too.
    void elegir(const QString& eleccion, bool siempre);
    void cargar();
    // What the list shows: the model's rows of `registros`, or the empty state with its text and icon;
    // `antes` (a note) goes over the list. `caja` names the box after the load that built it.
    struct Vista {
        QString caja;
        QString vacio;
        QString iconoVacio;
        QString lista;
        QString titulo;
    };
    QWidget* construirLista(const Json& registros, FilaLista (*fila)(const Json&), const Vista& vista, QWidget* antes = nullptr);
    // The page of one record.
    virtual Pagina* paginaDe(qint64 id) = 0;

private:
    CargaLista carga_;
    QVBoxLayout* arriba_ = nullptr;
    BarraBuscar* barra_ = nullptr;
    QString eleccion_;
    int vez_ = 0;
    QPointer<ModeloLista> modelo_;
};

} // namespace admin
