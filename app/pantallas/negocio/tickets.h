#pragma once
// "Tickets de proveedores": photos and PDFs of supplier tickets that the server reads, listed by
// period with the period's sums; each opens a review page where the user corrects what was read.

#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/cargador.h"
#include "widgets/pagina.h"

class Api;
class QLineEdit;
class QTimer;
class QVBoxLayout;

// The label of a reading state (our text), or the state as it comes.
QString estadoTicket(const QString& estado);
// The row's subtitle: the date as day/month ("sin fecha" when missing, empty when unreadable) and the
// state's label, in the current language.
QString subtituloTicket(const Json& ticket);
// The stored amount as the review field shows it: every "." a ",".
QString importeTicket(const Json& ticket, const char* clave);

// The review map: the four texts when not empty, the four amounts read with `numeroDe` when not empty.
// An amount that does not read gives the label of its field instead, and nothing is sent.
struct RevisionTicket {
    Json mapa = Json::object();
    std::optional<QString> malo;
};
RevisionTicket revisionTicket(const QList<QPair<QString, QString>>& campos);

class TicketsPagina : public Pagina {
    Q_OBJECT
public:
    explicit TicketsPagina(Api* api, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    std::optional<QString> periodo() const { return periodo_; }
    // Whether the reload that follows an upload is still to come.
    bool segundaLecturaPendiente() const;

    // How long after an upload the list reloads once more, so the reading's result shows.
    static constexpr int kSegundaLecturaMs = 5000;

private:
    void cargar();
    void elegirPeriodo(const QString& clave);
    QWidget* construir(const Json& datos);
    QWidget* fila(const Json& ticket);
    QCoro::Task<> subir();
    QCoro::Task<> abrir(Json ticket);

    QPointer<Api> api_;
    std::optional<QString> periodo_;
    QVBoxLayout* zona_ = nullptr;
    QPointer<Cargador> cargador_;
    QTimer* segunda_ = nullptr;
};

class TicketPagina : public Pagina {
    Q_OBJECT
public:
    TicketPagina(Api* api, Json ticket, QWidget* padre = nullptr);

private:
    QCoro::Task<> guardar();
    QCoro::Task<> quitar();
    QCoro::Task<> ver();

    QPointer<Api> api_;
    Json ticket_;
    qint64 id_ = 0;
    QList<QPair<QString, QLineEdit*>> campos_;
};
