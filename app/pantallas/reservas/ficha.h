#pragma once
// The business's digital card: its preview, what is missing, publishing it, the logo, its QR with the
// visits, and the editor of its data. Also the loader the reviews page shares.

#include <QColor>
#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/cargador.h"
#include "widgets/pagina.h"

class Api;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

// A stored colour: "#" and six hexadecimal digits, anything else the brand blue.
QColor colorDe(const std::optional<QString>& texto);

namespace reservas {
// The card record of GET /negocio/ficha (with "?cuenta=" when an account is given); a 404 reads as a
// record with only `disponible` false.
QCoro::Task<Json> cargarFicha(Api& api, std::optional<qint64> cuenta);
// A logo path as an address: one beginning with "http" as it is, any other after the server's base.
QString direccionLogo(const QString& logo, const QString& base);
// The swatches of the editor: the eight brand colours and the current one when it is none of them.
QStringList muestrasColor(const QString& actual);
// The poster's address with `que=tarjeta` added as a query item.
QString cartelTarjeta(const QString& cartel);
}

// The preview of a card's `datos`.
class VistaFicha : public QFrame {
    Q_OBJECT
public:
    VistaFicha(Api* api, const Json& datos, QWidget* padre = nullptr);

private:
    QCoro::Task<> cargarLogo(QString direccion);
    QLabel* logo_ = nullptr;
};

class FichaPagina : public Pagina {
    Q_OBJECT
public:
    FichaPagina(Api* api, std::optional<qint64> cuenta, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& ficha);
    void recargar();
    QCoro::Task<> publicar(QString nombre, bool publicada);
    QCoro::Task<> cambiarLogo();
    QCoro::Task<> abrirYRecargar(Pagina* pagina);

    QPointer<Api> api_;
    std::optional<qint64> cuenta_;
    QPointer<Cargador> cargador_;
};

class EditarFicha : public Pagina {
    Q_OBJECT
public:
    EditarFicha(Api* api, std::optional<qint64> cuenta, const Json& ficha, QWidget* padre = nullptr);
    QString color() const { return color_; }
    // The editor write's `datos`: the sixteen trimmed texts in order, then `color`.
    Json datos() const;

private:
    void pintarMuestras();
    QCoro::Task<> guardar();

    QPointer<Api> api_;
    std::optional<qint64> cuenta_;
    QList<QPair<QString, QWidget*>> campos_;
    QString color_;
    QWidget* muestras_ = nullptr;
};
