#pragma once
// "Chat de tu web": the website's AI chat bubble (settings, frequent questions) and the conversations
// visitors had with it. The form is filled once from the first answer and then belongs to the user.

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class FilaInterruptor;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QVBoxLayout;

namespace chatweb {

inline constexpr int kMaximoPares = 20;

struct Par {
    QString pregunta;
    QString respuesta;
};
// The save's body: the texts trimmed, and only the pairs whose question and answer are both written.
Json cuerpo(bool activo, const QString& boton, const QString& bienvenida, const QString& info, const QList<Par>& pares);
// A conversation row's second line: its date, messages, left details, test.
QString subtitulo(const Json& conversacion);

} // namespace chatweb

class ChatWebPagina : public Pagina {
    Q_OBJECT
public:
    ChatWebPagina(Api* api, qint64 servicio, QWidget* padre = nullptr);
    ~ChatWebPagina() override;

    Cargador* cargador() const { return cargador_; }
    bool rellenado() const { return rellenado_; }
    int recargas() const { return recargas_; }
    int pares() const { return static_cast<int>(pares_.size()); }

private:
    QWidget* construir(const Json& d);
    QWidget* crearCuerpo();
    void rellenar(const Json& ajustes);
    void actualizar(const Json& d);
    // The conversation list as tall as its rows at the text size of the moment.
    void medirConversaciones();
    void anadirPar(const QString& pregunta, const QString& respuesta);
    void ponerEditable(bool puede);
    QCoro::Task<> guardar();
    QCoro::Task<> ver(Json conversacion);

    QPointer<Api> api_;
    qint64 servicio_;
    Cargador* cargador_ = nullptr;
    int recargas_ = 0;
    bool rellenado_ = false;
    bool activo_ = false;
    bool puede_ = false;
    QString prueba_;
    Json conversaciones_ = Json::array();

    QPointer<QWidget> cuerpo_;
    QWidget* aviso_ = nullptr;
    FilaInterruptor* mostrar_ = nullptr;
    QLineEdit* boton_ = nullptr;
    QLineEdit* bienvenida_ = nullptr;
    QPlainTextEdit* info_ = nullptr;
    QVBoxLayout* zonaPares_ = nullptr;
    QList<QPair<QLineEdit*, QPlainTextEdit*>> pares_;
    QPushButton* otra_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QPushButton* probar_ = nullptr;
    QStandardItemModel* modelo_ = nullptr;
    QListView* vista_ = nullptr;
    QWidget* sinConversaciones_ = nullptr;
};
