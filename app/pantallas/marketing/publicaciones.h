#pragma once
// "Publicaciones listas": the AI writes batches of three posts on a topic; each post's card draws its
// picture, lets the text and the phrase be edited on the card, and shares both.

#include <QCoroTask>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QString>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class BotonEspera;
class Cargador;
class FilaChips;
class Lista;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Texto;
class VistaPublicacion;

namespace publicaciones {
// The post's full text: the trimmed text and the hashtags joined by blanks, the non-empty ones one
// empty line apart.
QString todo(const QString& texto, const Json& etiquetas);
// The phrase a post starts with: `imagen`, else `titulo`, else nothing.
QString fraseInicial(const Json& publicacion);
// Whether another batch may be written this month.
bool puedeGenerar(const Json& datos);
} // namespace publicaciones

// One post of a batch.
class PublicacionTarjeta : public QFrame {
    Q_OBJECT
public:
    PublicacionTarjeta(Api* api, Json publicacion, Json marca, QWidget* padre = nullptr);

    int estilo() const { return estilo_; }
    bool conFoto() const { return !foto_.isNull(); }
    QString todo() const;
    VistaPublicacion* vista() const { return vista_; }
    // The picture as drawn on the card, as a 1080 × 1080 PNG.
    QByteArray imagen() const;

private:
    void redibujar();
    QCoro::Task<> cargarLogo(QString url);
    QCoro::Task<> ponerFoto();
    QCoro::Task<> compartir();
    QCoro::Task<> hacerCompartir();

    QPointer<Api> api_;
    Json publicacion_;
    Json marca_;
    QString base_;
    int estilo_ = 0;
    QImage foto_;
    QImage logo_;
    QLineEdit* frase_ = nullptr;
    QPlainTextEdit* texto_ = nullptr;
    VistaPublicacion* vista_ = nullptr;
    FilaChips* estilos_ = nullptr;
    QPushButton* foto_boton_ = nullptr;
};

class PublicacionesPagina : public Pagina {
    Q_OBJECT
public:
    PublicacionesPagina(Api* api, std::optional<qint64> cuenta, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& d);
    QWidget* crearCuerpo();
    QCoro::Task<> generar();

    QPointer<Api> api_;
    std::optional<qint64> cuenta_;
    Cargador* cargador_ = nullptr;
    QPointer<Lista> cuerpo_;
    QPlainTextEdit* tema_ = nullptr;
    BotonEspera* generar_ = nullptr;
    Texto* uso_ = nullptr;
    QWidget* tandas_ = nullptr;
};
