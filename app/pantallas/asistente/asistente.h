#pragma once
// The chat with the AI assistant: Tavi for business clients, Orsen for the team. The server answers
// each question with a text and, sometimes, buttons that open a screen of the app or note a reminder.
// The conversation lives only while the page is open.

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <vector>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class QAbstractItemView;
class QPlainTextEdit;
class QToolButton;

struct LineaAsistente {
    bool yo = false;
    QString texto;
    Json acciones = Json::array(); // maps; empty for the user's lines and failure lines
};

// What one of the answer's actions does.
struct AccionAsistente {
    enum Tipo { Abrir, Recordar, Cerrar, Nada };
    Tipo tipo = Nada;
    QString pagina;   // Abrir: the registered name
    Json args;        // Abrir: its arguments
    QString titulo;   // Abrir: the title bar put around a page that has none
    QString texto;    // Recordar: what to remember
    QString cuando;   // Recordar: local "YYYY-MM-DD HH:MM"
};
AccionAsistente accionAsistente(const Json& accion, bool esCliente);

// The last 8 lines before a question, oldest first, as {"yo", "texto"}.
Json historialAsistente(const std::vector<LineaAsistente>& lineas);

struct PersonaAsistente {
    QString titulo, persona, saludo, texto;
    QStringList ideas;
};
const PersonaAsistente& personaAsistente(bool esCliente);

// The rows of the conversation: the greeting, the suggestions while there are no lines, each line's
// bubble and, under a line with actions, a row of its buttons.
class ModeloAsistente : public QAbstractListModel {
    Q_OBJECT
public:
    struct Fila {
        enum Tipo { Saludo, Ideas, Burbuja, Acciones };
        Tipo tipo;
        int linea = -1;
    };
    explicit ModeloAsistente(QObject* padre = nullptr);

    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;

    const std::vector<LineaAsistente>& lineas() const { return lineas_; }
    const Fila& fila(int i) const { return filas_[static_cast<size_t>(i)]; }
    // Appends a line; the suggestions go with the first one.
    void anadir(LineaAsistente linea);

private:
    std::vector<LineaAsistente> lineas_;
    std::vector<Fila> filas_;
};

class AsistentePagina : public Pagina {
    Q_OBJECT
public:
    AsistentePagina(Api* api, bool esCliente, QWidget* padre = nullptr);

    bool esCliente() const { return esCliente_; }
    bool ocupado() const { return ocupado_; }
    ModeloAsistente* modelo() const { return modelo_; }

    // Asks a question (trimmed; nothing when empty or while an answer is awaited).
    QCoro::Task<> preguntar(QString texto);
    // Carries out one of the answer's actions.
    QCoro::Task<> hacer(Json accion);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* construirEntrada();
    void ponerWidgets(int desde);
    QWidget* saludo();
    QWidget* ideas();
    QWidget* botones(int linea);
    void pintarOcupado();

    QPointer<Api> api_;
    bool esCliente_ = true;
    bool ocupado_ = false;
    ModeloAsistente* modelo_ = nullptr;
    QAbstractItemView* vista_ = nullptr;
    QWidget* pensando_ = nullptr;
    QPlainTextEdit* campo_ = nullptr;
    QToolButton* enviar_ = nullptr;
};
