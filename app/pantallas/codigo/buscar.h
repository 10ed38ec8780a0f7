#pragma once
// Finding things in a piece of code: files by name while typing, and a text in every file with its
// matching lines, which can be replaced in up to 50 files at once.
//
//   ir(this, new BuscarArchivoPagina(api, 31, recurso, true, rama));
//   ir(this, new BuscarTextoPagina(api, 31, recurso, true, rama, alAbrir));
//
// Registered as "BuscarArchivoPagina" and "BuscarTextoPagina" with `proyectoId`, `recurso`,
// `puedeGestionar`, `rama`.

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

#include "json.h"
#include "pantallas/codigo/servidor.h"
#include "widgets/pagina.h"

class Api;
class ModeloFilasCodigo;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QTimer;
class Rueda;
class Texto;

class BuscarArchivoPagina : public Pagina {
    Q_OBJECT
public:
    static constexpr int kPausaMs = 300;
    BuscarArchivoPagina(Api* api, qint64 proyectoId, Json recurso, bool puedeGestionar, std::optional<QString> rama,
                        QWidget* padre = nullptr);

    QCoro::Task<> buscar(QString q);
    const Json& resultados() const { return resultados_; }
    bool ocupado() const { return ocupado_; }
    QTimer* temporizador() const { return timer_; }
    QListView* vista() const { return vista_; }
    QCoro::Task<> abrir(int fila);

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void pintar();

    QPointer<Api> api_;
    qint64 proyectoId_;
    Json recurso_;
    bool puedeGestionar_;
    std::optional<QString> rama_;
    QTimer* timer_ = nullptr;
    Json resultados_ = Json::array();
    QString consulta_;
    bool ocupado_ = false;
    int peticion_ = 0;

    QLineEdit* campo_ = nullptr;
    QProgressBar* barra_ = nullptr;
    Texto* nada_ = nullptr;
    ModeloFilasCodigo* modelo_ = nullptr;
    QListView* vista_ = nullptr;
};

// The files and lines of a text search, flat: a title row per file, then its lines.
class ModeloResultadosTexto : public QAbstractListModel {
    Q_OBJECT
public:
    enum Papel { EsArchivo = Qt::UserRole + 1, Ruta, Nombre, Total, Prefijo, Antes, Coincide, Despues, Linea, Marcable };
    using QAbstractListModel::QAbstractListModel;

    // `resultados` of the reply; `marcable`: title rows carry a check box.
    void ponerResultados(const Json& resultados, bool marcable);
    void ponerSeleccion(const QStringList* seleccion) { seleccion_ = seleccion; }
    void avisarSeleccion();
    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int papel) const override;

private:
    // Read once from the reply: a thousand rows are painted and measured many times.
    struct Fila {
        bool esArchivo = false;
        QString ruta, nombre, total;         // title rows
        QString prefijo, antes, coincide, despues, entera; // lines
        std::optional<int> linea;
    };
    std::vector<Fila> filas_;
    bool marcable_ = false;
    const QStringList* seleccion_ = nullptr;
};

class DelegadoResultadosTexto : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    // Where a title row's check box is drawn.
    static QRect zonaMarca(const QRect& fila);
};

class BuscarTextoPagina : public Pagina {
    Q_OBJECT
public:
    // Opens the file page for a path, at a line and with a text to find there when given.
    using AlAbrir = std::function<void(QWidget* contexto, QString ruta, std::optional<int> linea, std::optional<QString> texto)>;
    static constexpr int kMaxSustituir = 50;

    BuscarTextoPagina(Api* api, qint64 proyectoId, Json recurso, bool puedeGestionar, std::optional<QString> rama,
                      AlAbrir alAbrir = {}, QWidget* padre = nullptr);

    bool permiteSustituir() const { return permite_; }
    const QStringList& seleccion() const { return seleccion_; }
    const std::optional<Json>& respuesta() const { return respuesta_; }
    bool buscando() const { return buscando_; }
    bool sustituyendo() const { return sustituyendo_; }
    QListView* vista() const { return vista_; }
    ModeloResultadosTexto* modelo() const { return modelo_; }

    QCoro::Task<> buscar();
    QCoro::Task<> sustituir();
    void marcar(const QString& ruta, bool si);
    // A tap on a row: the title row opens the file, a line opens it there.
    void tocar(int fila, bool enMarca = false);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void construir();
    void pintar();
    QCoro::Task<> buscarCon(codigo::BusquedaTexto b);

    QPointer<Api> api_;
    qint64 proyectoId_;
    Json recurso_;
    bool puedeGestionar_;
    std::optional<QString> rama_;
    AlAbrir alAbrir_;
    bool repo_ = false;
    bool permite_ = false;
    bool mayus_ = false;
    bool regex_ = false;
    bool buscando_ = false;
    bool sustituyendo_ = false;
    int peticion_ = 0;
    std::optional<Json> respuesta_;
    // The search whose results are shown: the replace sends this one, not the flags toggled since.
    codigo::BusquedaTexto mostrada_;
    QStringList seleccion_;
    int pulsadoX_ = -1;
    QWidget* ventanilla_ = nullptr; // the results' viewport, compared only

    QLineEdit* campo_ = nullptr;
    QLineEdit* por_ = nullptr;
    Texto* pistaRegex_ = nullptr;
    QProgressBar* barra_ = nullptr;
    Texto* resumen_ = nullptr;
    QPushButton* sustituir_ = nullptr;
    Rueda* rueda_ = nullptr;
    ModeloResultadosTexto* modelo_ = nullptr;
    QListView* vista_ = nullptr;
};
