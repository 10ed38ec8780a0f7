#pragma once
// A live picture of the agent platform at work: four figures, the scheduler's running jobs, every zone
// as a room with its agents as round nodes that glow while they work, and the latest events. It
// reloads on a timer while the page is open.

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class QTimer;
class QVariantAnimation;
class QVBoxLayout;

// The letters of a node: "?" without any word, the first one or two letters of a single word, the
// first letters of the first two words otherwise; upper case.
QString inicialesVivo(const QString& nombre);

struct EstadoAgenteVivo {
    QColor color;
    QString etiqueta;
    bool activo = false;     // it glows
    bool conocido = true;
};
EstadoAgenteVivo estadoAgenteVivo(const QString& estado);

class SalaVivo;

class EcosistemaVivoPagina : public Pagina {
    Q_OBJECT
public:
    EcosistemaVivoPagina(Api* api, int periodoSegundos, QWidget* padre = nullptr);

    // One load; `delReloj`: a tick, which starts nothing while a load is out.
    QCoro::Task<> cargar(bool delReloj = false);
    int cargasEnCurso() const { return enCurso_; }
    const std::optional<Json>& datos() const { return datos_; }
    std::optional<QString> zonaElegida() const { return zonaElegida_; }
    void tocarSala(const QString& clave);
    // The agent's sheet, and from it the model map on that agent.
    QCoro::Task<> abrirAgente(Json agente, QString zona);
    // The pulse, 0 to 1 and back; shared by every glowing node.
    double latido() const;
    QVariantAnimation* animacion() const { return latido_; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void pintar();
    QWidget* cifras(const Json& c);
    QWidget* leyenda();
    QWidget* corriendo(const Json& lista);
    QWidget* ultimo(const Json& lista);
    void seguirLatido();

    QPointer<Api> api_;
    int periodo_ = 10;
    std::optional<Json> datos_;
    QString error_;
    std::optional<QString> zonaElegida_;
    int enCurso_ = 0;
    quint64 vez_ = 0;      // the number of the last load started
    quint64 aplicada_ = 0; // the number of the load whose answer is shown
    QTimer* reloj_ = nullptr;
    QVariantAnimation* latido_ = nullptr;
    QVBoxLayout* capas_ = nullptr;
    QPointer<QWidget> cuerpo_;
    QList<QPointer<SalaVivo>> salas_;
};

// One zone as a room: its header and, while open, its agents' nodes, all painted.
class SalaVivo : public QWidget {
    Q_OBJECT
public:
    SalaVivo(EcosistemaVivoPagina* pagina, Json zona, bool abierta, QWidget* padre = nullptr);

    bool abierta() const { return abierta_; }
    bool brilla() const; // an open room with an active agent
    QColor colorBorde() const;
    QString lineaCuentas() const;
    // Where the node of an agent is drawn (empty when the room is closed or it is not there).
    QRect rectNodo(qint64 id) const;
    QRect cabecera() const;
    // Repaints only the glowing nodes.
    void latir();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Its fonts and the names cut to them, at the text size of the moment.
    void medirLetra();

private:
    // What a node draws, worked out once per answer, not once per frame.
    struct Nodo {
        qint64 id = 0;
        QString nombre, iniciales;
        int ancho = 0; // its column: the avatar's, or its whole name's when that is wider
        QColor color;
        bool activo = false, coordinador = false, pausado = false, libre = false;
        qint64 cola = 0;
    };
    std::vector<QRect> nodos(int ancho) const;
    // A node's height: its disc, and its name's line in the name's face.
    int altoNodo() const;
    void pintarNodo(QPainter& p, const Nodo& n, const QRect& caja, qreal escala) const;

    QPointer<EcosistemaVivoPagina> pagina_;
    Json zona_;
    bool abierta_ = true;
    std::vector<Nodo> nodos_;
    int trabajando_ = 0;
    qint64 enCola_ = 0;
    QFont fuenteGrande_, fuentePequena_, fuenteInsignia_, fuenteNombre_;
};
