#pragma once
// The request page and its thread: header, cards, messages, composer. The thread keeps itself current
// with a poll of new messages every 8 seconds while the app is in the foreground.
//
// `Conversacion` is built in four files: peticion.cpp (frame, header, cards, reloads), peticion_sondeo
// (polling and pictures), peticion_compositor (draft, composer, files, voice notes) and
// peticion_valorar (rating, approval, what follows a change).

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

#include "dispositivo.h"
#include "json.h"
#include "widgets/pagina.h"

class Api;
class BotonRelleno;
class Cargador;
class DelegadoBurbuja;
enum class EstadoFoto;
class EstadoChip;
class ModeloConversacion;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;
class RelevosTarjeta;
class Texto;

// The thread of one request. Made once per request; a reloaded record goes in with `ponerPeticion`, so
// the composer, pending files, scroll position and timers survive reloads.
class Conversacion : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSondeoMs = 8000;
    static constexpr int kMaxAdjuntos = 6;
    static constexpr int kMaxSegundosNota = 180;

    Conversacion(Api* api, Json peticion, bool equipo, std::function<QCoro::Task<>()> recargar,
                 QWidget* padre = nullptr);
    ~Conversacion() override;

    // Takes a reloaded record of the same request; the same map changes nothing.
    void ponerPeticion(Json peticion);
    const Json& peticion() const { return peticion_; }
    qint64 id() const { return id_; }

    // Fetches and merges the messages after the newest shown; never fails.
    QCoro::Task<> traerNuevos();
    // Sends a text (or the team's draft); failures are shown; never fails.
    QCoro::Task<> enviar(QString texto, bool borrador = false);
    // Voice notes.
    QCoro::Task<> grabar();
    QCoro::Task<> pararGrabacion(bool mandar);
    // Appends chosen files, never beyond six.
    void anadirAdjuntos(const QList<Adjunto>& nuevos);
    void quitarAdjunto(int i);
    const QList<Adjunto>& adjuntos() const { return adjuntos_; }
    bool enviando() const { return enviando_; }
    bool grabando() const { return grabandoDesde_.has_value(); }
    bool sondeando() const { return sondeando_ > 0; }
    // "Grabando 1:05".
    static QString textoGrabando(qint64 segundos);
    QString textoGrabacion() const;

    // The app went to the background or came back (followed from CicloVida).
    void pausar();
    void reanudar();
    bool sondeoActivo() const;

    // Scrolls to the newest message.
    void bajar();
    // Pictures being fetched now.
    int fotosEnCamino() const { return static_cast<int>(fotosEnCamino_.size()); }

    ModeloConversacion* modelo() const { return modelo_; }
    QListView* lista() const { return lista_; }
    QString textoEstado() const;
    std::optional<QString> estadoSondeo() const { return estado_; }

    // The thread's rating and approval actions.
    QCoro::Task<> valorarBien();
    QCoro::Task<> faltaAlgo();
    QCoro::Task<> aprobar();

    // A card above the thread (see `pintarTarjetasPeticion`) changed the request on the server:
    // new messages first, then the reload.
    QCoro::Task<> tarjetaCambio();

    // The team's management of the request (team view): the sheet, and what each choice sends.
    QCoro::Task<> gestionar();
    QCoro::Task<> actualizar(Json cambio);
    QCoro::Task<> asignar();
    QCoro::Task<> cobrar();
    // The update body: the three current values, then the change over them.
    static Json cuerpoActualizacion(const Json& peticion, const Json& cambio);
    // Inserts a saved answer into the composer (team view).
    QCoro::Task<> insertarRespuesta();
    static QString conRespuesta(const QString& actual, const QString& respuesta);
    // The relief-notes card shown now (team view); a saved note gives a fresh one, which reloads.
    RelevosTarjeta* relevos() const { return relevos_; }

Q_SIGNALS:
    // A poll ended (with or without news); tests follow it.
    void sondeoTerminado();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool guardado() const;
    void construir();
    void construirLista();
    void construirBorrador();
    void construirValorar();
    void construirCompositor();
    void pintarCabecera();
    void pintarChip();
    void pintarTarjetas();
    // The card that closes the thread (draft or rating) as the list's last row, or none.
    void pintarPie();
    // The request's own cards between the header and the messages, rebuilt from each record.
    void pintarTarjetasPeticion();
    void pintarCompositor();
    void pintarAdjuntos();
    void actualizarVacio();
    void tick();
    void tickNota();
    void marcarLeidos();
    // What a picture attachment shows now; starts fetching it the first time it is asked for.
    EstadoFoto estadoFoto(const Json& adjunto);
    QCoro::Task<> traerFoto(qint64 id);
    void redisponer();
    void pulsadoAdjunto(int fila, int indice);
    QCoro::Task<> elegirArchivos();
    QCoro::Task<> traerYRecargar();
    QCoro::Task<> verFoto(QString nombre, QByteArray bytes);
    QCoro::Task<> dejarNota();
    void renovarRelevos();

    QPointer<Api> api_;
    Json peticion_;
    qint64 id_ = 0;
    bool equipo_;
    std::function<QCoro::Task<>()> recargar_;

    std::optional<QString> estado_;
    QList<Adjunto> adjuntos_;
    bool enviando_ = false;
    bool redisponer_ = false;
    int sondeando_ = 0; // fetches of new messages under way
    bool pausado_ = false;
    std::optional<QDateTime> grabandoDesde_;
    QTimer* sondeo_ = nullptr;
    QTimer* ticker_ = nullptr;
    QSet<qint64> fotosEnCamino_;
    QSet<qint64> fotosFallidas_;
    QHash<qint64, QImage> fotos_; // the previews this thread got, null for files that are no picture

    ModeloConversacion* modelo_ = nullptr;
    DelegadoBurbuja* delegado_ = nullptr;
    QVBoxLayout* columna_ = nullptr;
    QVBoxLayout* arriba_ = nullptr; // the header and the cards over the messages
    QWidget* cabecera_ = nullptr;
    QHBoxLayout* filaChips_ = nullptr;
    QWidget* chips_ = nullptr;
    EstadoChip* chipEstado_ = nullptr;
    QWidget* extras_ = nullptr;
    QVBoxLayout* tarjetasPeticion_ = nullptr;
    QStackedWidget* pilaLista_ = nullptr;
    QWidget* vacioSobreLista_ = nullptr;
    QListView* lista_ = nullptr;
    QWidget* tarjetaBorrador_ = nullptr;
    QPlainTextEdit* borrador_ = nullptr;
    QPushButton* enviarBorrador_ = nullptr;
    QWidget* tarjetaValorar_ = nullptr;
    QWidget* tiraAdjuntos_ = nullptr;
    QHBoxLayout* filaAdjuntos_ = nullptr;
    QWidget* compositor_ = nullptr;
    QWidget* filaEscribir_ = nullptr;
    QWidget* filaGrabando_ = nullptr;
    QPlainTextEdit* texto_ = nullptr;
    BotonRelleno* botonVoz_ = nullptr;
    BotonRelleno* botonEnviar_ = nullptr;
    QLabel* etiquetaGrabando_ = nullptr;
    Texto* cerrada_ = nullptr;
    QVBoxLayout* tarjetasEquipo_ = nullptr;
    RelevosTarjeta* relevos_ = nullptr;
};

// The screen of one request: loads it through a Cargador and shows its thread. Reloads (pull, retry,
// refresh, writes of the thread) give the same Conversacion the new record, so its state survives.
class PeticionPagina : public Pagina {
    Q_OBJECT
public:
    PeticionPagina(Api* api, qint64 id, bool equipo, QWidget* padre = nullptr);

    QCoro::Task<> recargar();
    Cargador* cargador() const { return cargador_; }
    Conversacion* conversacion() const;

private:
    QWidget* construir(Cargador* cargador, const Json& peticion);

    QPointer<Api> api_;
    qint64 id_;
    bool equipo_;
    Cargador* cargador_ = nullptr;
};
