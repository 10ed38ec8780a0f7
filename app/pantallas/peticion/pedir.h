#pragma once
// The new-request screen: what is needed (typed, dictated or filled in by whoever opened it), up to six
// photos or files (photos can be marked in colour), AI ordering, service, kind and priority. Without
// files the request goes through the outbox; with files it is uploaded at once and never parked.
//
// Opened by name: crearPagina("PedirPagina", api, usuario, {servicio, titulo, descripcion, prioridad,
// adjuntos}), each attachment as {"nombre": ..., "datos": base64 bytes}.

#include <QCoroTask>
#include <QList>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <functional>
#include <optional>

#include "dispositivo.h"
#include "json.h"
#include "widgets/pagina.h"

class Api;
class BotonEspera;
class Cargador;
class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

struct ArgsPedir {
    std::optional<qint64> servicio = std::nullopt;
    QString titulo = {};
    QString descripcion = {};
    QString prioridad = QStringLiteral("normal");
    QList<Adjunto> adjuntos = {};
};

class PedirPagina : public Pagina {
    Q_OBJECT
public:
    static constexpr int kMaxAdjuntos = 6;
    static constexpr int kMaxTitulo = 150;

    explicit PedirPagina(Api* api, ArgsPedir args = {}, QWidget* padre = nullptr);

    // The title sent: the summary, or else the description's first line; cut to 150 characters.
    static QString tituloDe(const QString& resumen, const QString& descripcion);
    // The kind sent: the chosen one when the service offers it, else the service's first.
    static QString tipoDe(const std::optional<QString>& elegido, const Json& tipos);

    QCoro::Task<> ordenar();
    QCoro::Task<> enviar();
    // Appends as many as still fit under six; the rest are dropped.
    void anadirAdjuntos(const QList<Adjunto>& nuevos);
    void quitarAdjunto(int i);
    QCoro::Task<> marcar(int i);
    void elegirServicio(qint64 id);
    void elegirTipo(const QString& clave);
    void elegirPrioridad(const QString& prioridad);

    const QList<Adjunto>& adjuntos() const { return adjuntos_; }
    std::optional<qint64> servicio() const { return servicio_; }
    std::optional<QString> tipo() const { return tipo_; }
    QString prioridad() const { return prioridad_; }
    Cargador* cargador() const { return cargador_; }

    // Where "Foto o archivo" gets files; by default the common chooser on the device.
    std::function<QCoro::Task<QList<Adjunto>>()> elegir;

private:
    QCoro::Task<Json> cargar(std::optional<qint64> servicio);
    void nuevoCargador();
    QWidget* construir(const Json& datos);
    QWidget* formulario();
    void pintarOpciones();
    void pintarAdjuntos();
    void pintarPrioridad();
    QCoro::Task<> anadir();

    QPointer<Api> api_;
    QString titulo_;
    QString texto_;
    std::optional<qint64> servicio_;
    QString prioridad_;
    std::optional<QString> tipo_;
    QList<Adjunto> adjuntos_;
    Json cargado_ = Json::object();

    Cargador* cargador_ = nullptr;
    QPointer<QWidget> formulario_;
    QPointer<QPlainTextEdit> campoTexto_;
    QPointer<QLineEdit> campoTitulo_;
    QPointer<QWidget> opciones_;
    QVBoxLayout* columnaOpciones_ = nullptr;
    QPointer<QScrollArea> tira_;
    QHBoxLayout* filaAdjuntos_ = nullptr;
    QPointer<QButtonGroup> prioridades_;
};
