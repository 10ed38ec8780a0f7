#pragma once
// One folder of a piece of code: its entries, the branch of a repository, new files and folders, the
// entry menu (rename, move, duplicate, delete), the ZIP, and the searches, trash and git page.
//
//   bool _ = (co_await ir(this, new ExplorarPagina(api, 31, recurso, true, QString()))).is_null();
//
// Registered as "ExplorarPagina" with `proyectoId`, `recurso`, `puedeGestionar`, `ruta`, `rama`.

#include <QCoroTask>
#include <QListView>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class Literal;
class ModeloFilasCodigo;

class QTimer;
class QToolButton;
class QVBoxLayout;

namespace codigo {

// The actions of the title bar, by their view names, in their order: who sees what.
QStringList accionesExplorar(const Json& recurso, bool puedeGestionar, bool raiz);

} // namespace codigo

class ExplorarPagina : public Pagina {
    Q_OBJECT
public:
    ExplorarPagina(Api* api, qint64 proyectoId, Json recurso, bool puedeGestionar, QString ruta,
                   std::optional<QString> rama = std::nullopt, QWidget* padre = nullptr);

    std::optional<QString> rama() const { return rama_; }
    bool gestiona() const { return gestiona_; }
    QString base() const { return base_; }
    const Json& entradas() const { return entradas_; }
    Cargador* cargador() const { return cargador_; }
    QListView* vista() const { return vista_.data(); }

    // What a row does when tapped, and its long press (only where the entry allows it).
    QCoro::Task<> tocar(int fila);
    QCoro::Task<> menuEntrada(int fila);
    QCoro::Task<> nuevo();
    QCoro::Task<> elegirRama();
    QCoro::Task<> zip();
    QCoro::Task<> abrirArchivo(QString ruta, std::optional<int> linea = std::nullopt, std::optional<QString> texto = std::nullopt);
    // A new loader on the branch shown.
    void otraVez();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void construir();
    void pintarTitulo();
    QWidget* construirListado(const Json& datos);
    QCoro::Task<> buscarArchivo();
    QCoro::Task<> buscarTexto();
    QCoro::Task<> papelera();
    QCoro::Task<> git();
    QCoro::Task<> subcarpeta(QString ruta);
    bool conMenu(int fila) const;
    Json args() const;

    QPointer<Api> api_;
    qint64 proyectoId_;
    Json recurso_;
    bool puedeGestionar_;
    QString ruta_;
    std::optional<QString> rama_;
    QString base_;
    bool repo_ = false;
    bool gestiona_ = false;
    int vez_ = 0;
    Json entradas_ = Json::array();

    Literal* subtitulo_ = nullptr;
    QVBoxLayout* sitioListado_ = nullptr;
    Cargador* cargador_ = nullptr;
    ModeloFilasCodigo* modelo_ = nullptr;
    QPointer<QListView> vista_;
    QWidget* ventanilla_ = nullptr; // the view's viewport, compared only
    QTimer* pulsado_ = nullptr;
    int filaPulsada_ = -1;
};
