#pragma once
// The page of one file of a piece: text with line numbers and colours, find, go to a line, editing
// with undo, the review and the save that waits until the server applied it; pictures; a download
// card for anything else; the AI edit and the file actions of its menu.
//
//   OpcionesArchivo o;  o.ruta = "resources/views/inicio.blade.php";  o.puedeGestionar = true;
//   bool cambiado = (co_await ir(this, new ArchivoPagina(api, proyectoId, recurso, o))) == true;
//
// Registered as "ArchivoPagina" with the arguments `proyectoId`, `recurso`, `ruta` and, optional,
// `rama`, `puedeGestionar`, `version`, `contenido`, `ref`, `linea`, `texto`.

#include <QCoroTask>
#include <QPointer>
#include <optional>
#include <vector>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class ControladorCodigo;
class Literal;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class Rueda;
class Texto;
class VisorCodigo;

struct OpcionesArchivo {
    QString ruta{};
    std::optional<QString> rama{};
    bool puedeGestionar = false;
    std::optional<QString> version{};   // an earlier version's label: the page shows it read-only
    std::optional<QString> contenido{}; // text already fetched: nothing is loaded
    std::optional<QString> ref{};       // an earlier version's reference, sent when loading
    std::optional<int> linea{};         // 1-based line shown once loaded
    std::optional<QString> texto{};     // else the first line holding this text
};

class ArchivoPagina : public Pagina {
    Q_OBJECT
public:
    ArchivoPagina(Api* api, qint64 proyectoId, Json recurso, OpcionesArchivo opciones, QWidget* padre = nullptr);
    ~ArchivoPagina() override;

    // Back while the editor holds unsaved changes asks first.
    void alVolver() override;

    // ---- What the page holds (tests read it)
    const std::optional<Json>& datosArchivo() const { return datos_; }
    QString contenidoCargado() const { return cargado_; }
    bool editando() const { return editando_; }
    bool guardando() const { return guardando_; }
    bool modificado() const;
    const std::vector<int>& coincidencias() const { return coincidencias_; }
    int actual() const { return actual_; }
    ControladorCodigo* editor() const { return editor_; }
    VisorCodigo* visor() const { return visor_; }
    std::optional<QString> resumenIA() const { return resumenIA_; }

    // ---- Actions
    QCoro::Task<> cargar();
    void editar();
    void ponerBuscando(bool buscando);
    void buscar(const QString& consulta);
    void ir(int paso);
    QCoro::Task<> guardar();
    QCoro::Task<bool> guardarContenido(QString nuevo, QString hash, std::optional<QString> mensaje, std::optional<QString> nota);
    QCoro::Task<> orsen();
    QCoro::Task<> operar(QString valor);
    QCoro::Task<> dejarDeEditar();
    // Earlier versions: the list, comparing one with now, recovering it.
    QCoro::Task<> versiones();
    QCoro::Task<> compararConActual();
    QCoro::Task<> recuperar();

    // The longest wait for a save (45 s), polled every 800 ms.
    static constexpr int kEsperaGuardarMs = 45000;
    static constexpr int kPausaGuardarMs = 800;

private:
    void construir();
    void construirBarraTitulo();
    QWidget* construirBusqueda();
    QWidget* construirEdicion();
    QWidget* construirTarjeta();
    void pintar();
    void pintarCuerpo();
    void irALinea();
    void llenarMenu(QMenu* menu);
    void llenarMenuLeido();
    QCoro::Task<> verImagen();
    QCoro::Task<bool> preguntarSalir();
    // The current file read again (nothing when it failed, its message shown, or the page went).
    QCoro::Task<std::optional<Json>> leerActual();
    QString lenguaje() const;
    QString tipo() const;
    bool editable() const;
    bool esVersion() const { return op_.version.has_value(); }

    QPointer<Api> api_;
    qint64 proyectoId_;
    Json recurso_;
    OpcionesArchivo op_;
    QString nombre_;
    bool repo_ = false;

    std::optional<Json> datos_;
    std::optional<QString> error_;
    QString cargado_;
    bool editando_ = false;
    bool guardando_ = false;
    bool buscando_ = false;
    std::vector<int> coincidencias_;
    int actual_ = 0;
    std::optional<QString> resumenIA_;
    bool imagenPedida_ = false;
    std::optional<QByteArray> imagen_;
    std::optional<QString> falloImagen_;

    // Widgets
    Literal* subtitulo_ = nullptr;
    QWidget* busqueda_ = nullptr;
    QLineEdit* campoBuscar_ = nullptr;
    Literal* contador_ = nullptr;
    QWidget* motivo_ = nullptr;
    QWidget* versionAviso_ = nullptr;
    QStackedWidget* cuerpo_ = nullptr;
    Rueda* cargando_ = nullptr;
    Texto* fallo_ = nullptr;
    VisorCodigo* visor_ = nullptr;
    QWidget* edicion_ = nullptr;
    Literal* posicion_ = nullptr;
    QWidget* teclasSitio_ = nullptr;
    ControladorCodigo* editor_ = nullptr;
    QWidget* imagenVista_ = nullptr;
    QWidget* tarjeta_ = nullptr;
    Texto* tarjetaMotivo_ = nullptr;
    QPushButton* tarjetaBajar_ = nullptr;

    QPushButton* recuperar_ = nullptr;
    QToolButton* orsen_ = nullptr;
    QToolButton* buscarAccion_ = nullptr;
    QToolButton* editarAccion_ = nullptr;
    QPushButton* guardarBoton_ = nullptr;
    Rueda* guardandoRueda_ = nullptr;
    QToolButton* dejarAccion_ = nullptr;
    QToolButton* menuBoton_ = nullptr;
};
