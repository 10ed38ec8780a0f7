/*
 * Declares six pages that each keep a QPointer to the session and the id of the service they edit,
 * and that do their server work in coroutine methods. The accounts, settings and brand pages
 * receive their starting data through the constructor; the photos and comments pages receive none
 * and build their content from a Json in `construir`. What the user has entered stays in page
 * members until a coroutine sends it. The `redes` namespace holds the pieces that need no page:
 * the ordered choice, the accounts body and the table of brand fields.
 */
#pragma once
// The sub-pages of the social-network section that edit the service: accounts, settings, brand,
// post requests, photos and comments.

#include <QDate>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <optional>

#include "dispositivo.h"
#include "json.h"
#include "widgets/pagina.h"
#include "widgets/rango_dias.h"

class Api;
class Cargador;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Texto;
class FilaInterruptor;

namespace redes {

// The chosen networks in the order they were chosen: choosing one again moves it to the end.
class Elegidas {
public:
    explicit Elegidas(const Json& cuentas);
    void poner(const QString& red, bool elegida);
    bool contiene(const QString& red) const { return orden_.contains(red); }
    QStringList orden() const { return orden_; }

private:
    // A list and not a set, because `orden()` gives out the order as well as the membership;
    // `contiene` is therefore a linear search.
    QStringList orden_;
};

// The accounts' save: `redes` in the chosen order, `usuarios` in the accounts' order, trimmed.
Json cuerpoCuentas(const Elegidas& elegidas, const QList<QPair<QString, QString>>& usuarios);

// The brand brief's fields: key, label, hint, lines, maximum.
struct CampoMarca {
    // The struct does not own its texts: the pointers must refer to storage that outlives the
    // table, such as string literals.
    const char* clave;
    const char* etiqueta;
    const char* ayuda;
    int lineas;
    int maximo;
};
const QList<CampoMarca>& camposMarca();

} // namespace redes

class RedesCuentasPagina : public Pagina {
    Q_OBJECT
public:
    RedesCuentasPagina(Api* api, qint64 servicio, Json cuentas, bool puede, Json guias, Json codigos, bool puedeDecidir,
                       QWidget* padre = nullptr);

private:
    QCoro::Task<> guardar();
    // The account is taken by value because a coroutine keeps its parameters in its own frame; a
    // reference could dangle once the caller has returned.
    QCoro::Task<> guia(Json cuenta);

    // Turns null when the session object is destroyed, so a coroutine has to test it again after a
    // `co_await` before using it.
    QPointer<Api> api_;
    qint64 servicio_;
    Json cuentas_;
    Json guias_;
    Json codigos_;
    bool puedeDecidir_;
    redes::Elegidas elegidas_;
    // Pairs in a list keep the order of insertion, where a QMap would sort by key; `cuerpoCuentas`
    // takes the same shape with text in place of the edit.
    QList<QPair<QString, QLineEdit*>> usuarios_;
};

class RedesAjustesPagina : public Pagina {
    Q_OBJECT
public:
    RedesAjustesPagina(Api* api, qint64 servicio, QString aprobacion, Json aprobaciones, std::optional<Json> pausa, bool puede,
                       std::optional<Json> google, QWidget* padre = nullptr);
    std::optional<RangoDias> pausa() const { return pausa_; }

private:
    // The answer is optional, so callers must handle a call that brings none before they change
    // the page's state.
    QCoro::Task<std::optional<Json>> mandar(Json cuerpo, QString hecho);
    QCoro::Task<> cambiarGoogle(bool nuevo);
    QCoro::Task<> elegirPausa();
    QCoro::Task<> quitarPausa();
    void pintarPausa();

    QPointer<Api> api_;
    qint64 servicio_;
    bool puede_;
    QString aprobacion_;
    bool google_ = false;
    std::optional<RangoDias> pausa_;
    // These widget pointers start null and may be used only once the widget exists.
    FilaInterruptor* filaGoogle_ = nullptr;
    Texto* textoPausa_ = nullptr;
    QPushButton* quitar_ = nullptr;
};

class RedesMarcaPagina : public Pagina {
    Q_OBJECT
public:
    RedesMarcaPagina(Api* api, qint64 servicio, Json marca, Json voces, bool puede, QWidget* padre = nullptr);
    Json cuerpo() const;

private:
    QCoro::Task<> guardar();

    QPointer<Api> api_;
    qint64 servicio_;
    QList<QPair<QString, QPlainTextEdit*>> campos_;
    QString voz_;
    bool musica_ = true;
};

class RedesPedirPagina : public Pagina {
    Q_OBJECT
public:
    RedesPedirPagina(Api* api, qint64 servicio, bool ideas, QWidget* padre = nullptr);
    // Refers to the page's own list, so it is valid only while the page lives and shows later
    // changes; copy it to keep a snapshot.
    const QList<Adjunto>& fotos() const { return fotos_; }

private:
    QCoro::Task<> pedir();
    QCoro::Task<> elegirDia();
    QCoro::Task<> elegirFotos();
    QCoro::Task<> pedirIdeas();

    QPointer<Api> api_;
    qint64 servicio_;
    QPlainTextEdit* texto_ = nullptr;
    QLineEdit* ideas_ = nullptr;
    bool urgente_ = false;
    // Empty means no day was chosen, which differs from an invalid QDate: `marketing::pedir`
    // leaves out `fecha` only for an empty optional.
    std::optional<QDate> dia_;
    QList<Adjunto> fotos_;
    QPushButton* botonDia_ = nullptr;
    Texto* textoDia_ = nullptr;
    QPushButton* botonFotos_ = nullptr;
};

class RedesFotosPagina : public Pagina {
    Q_OBJECT
public:
    RedesFotosPagina(Api* api, qint64 servicio, bool puede, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QCoro::Task<> subir();
    QCoro::Task<> quitar(QString id);

    QPointer<Api> api_;
    qint64 servicio_;
    bool puede_;
    Cargador* cargador_ = nullptr;
};

class RedesComentariosPagina : public Pagina {
    Q_OBJECT
public:
    RedesComentariosPagina(Api* api, qint64 servicio, bool puede, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }
    // The answer typed for a comment (tests read it after a reload).
    QString respuesta(const QString& id) const { return respuestas_.value(id); }

private:
    QWidget* construir(const Json& datos);
    QCoro::Task<> modo(QString nuevo);
    QCoro::Task<> contestar(QString id, QString que);

    QPointer<Api> api_;
    qint64 servicio_;
    bool puede_;
    Cargador* cargador_ = nullptr;
    // Kept apart from the widgets that `construir` returns, so typed text can outlive a rebuild.
    // An id without an entry reads as an empty string through `respuesta`.
    QMap<QString, QString> respuestas_;
};
