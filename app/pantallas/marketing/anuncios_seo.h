#pragma once
// The ads and SEO services of a contracted service, inside its page's "Anuncios" and "SEO" tabs, and
// the team's two ads forms. Each tab keeps its own last answer and reloads only after its own writes.

#include <QCoroTask>
#include <QDate>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <optional>

#include "dispositivo.h"
#include "json.h"
#include "pantallas/marketing/piezas_redes.h"
#include "widgets/pagina.h"
#include "pantallas/marketing/cifras.h"

class Api;
class Desplegable;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace anuncios {

// The label of an ad's state; any other state as sent.
QString etiquetaEstado(const QString& estado);
// The label of a platform key, or the key itself when the map has none.
QString etiquetaPlataforma(const Json& plataformas, const QString& clave);
// The first key of the platforms map (a value that is not a map counts as empty), or `porDefecto`.
QString primeraPlataforma(const Json& plataformas, const QString& porDefecto);
// "2025-03" for a day of March 2025.
QString mesDe(QDate dia);

// What the figures form holds, as typed.
struct CamposCifras {
    QString mes, plataforma, gasto, impresiones, clics, contactos, ventas, notas;
};
// The body of a month's figures: the amounts read with `numeroDe` (empty `gasto` is 0, empty `ventas`
// is left out), the counts cut to whole numbers (null when empty), the texts trimmed. None when a
// field holds text that does not read as a number; `malo` then says which text.
std::optional<Json> cuerpoCifras(const CamposCifras& c, QString* malo = nullptr);

// The name a downloaded ad opens under: "anuncio" and the extension of the type its bytes show.
QString nombreAnuncio(const QByteArray& bytes);

// The position shown for a search word, by the first rule that applies.
QString posicionSeo(const Json& respuesta, const Json& palabra);
using marketing::miles;
// The Search Console site named in the access card's first step (a build setting).
QString direccionSearchConsole();
// One photo chosen (camera or gallery): the first one picked, or none.
QCoro::Task<std::optional<Adjunto>> elegirFoto(QWidget* contexto, QPointer<Api> api);
// A tab's failed first load: the failure's text (without a leading "Exception: ") and a cloud-off icon.
QWidget* falloDeSeccion(const QString& mensaje, const QString& nombre);

} // namespace anuncios

class AnunciosServicio : public SeccionConCarga {
    Q_OBJECT
public:
    AnunciosServicio(Api* api, qint64 servicio, QWidget* padre = nullptr);
    qint64 servicio() const { return servicio_; }

protected:
    QWidget* vista(const Json& d) override;
    QWidget* vistaFallo(const QString& mensaje) override;

private:
    QWidget* seccionCifras(const Json& d);
    QWidget* seccionSemanal(const Json& d);
    QWidget* tarjetaAnuncio(const Json& anuncio, const Json& plataformas, bool puedeDecidir);
    QWidget* seccionEquipo(const Json& d);
    QCoro::Task<> decidir(Json anuncio, QString que);
    QCoro::Task<> nota();
    QCoro::Task<> importar();
    QCoro::Task<> abrirFormulario(bool cifras, Json plataformas);
    QCoro::Task<> verArchivo(QString archivo);
    void reunion(bool equipo);

    QPointer<Api> api_;
    qint64 servicio_;
};

// The team's form for a month's figures; closes with true after a save.
class CifrasAnuncios : public Pagina {
    Q_OBJECT
public:
    CifrasAnuncios(Api* api, qint64 servicio, Json plataformas, QWidget* padre = nullptr);
    QString plataforma() const { return plataforma_; }

private:
    QCoro::Task<> guardar();

    QPointer<Api> api_;
    qint64 servicio_;
    QString plataforma_;
    QLineEdit* mes_ = nullptr;
    QLineEdit* gasto_ = nullptr;
    QLineEdit* impresiones_ = nullptr;
    QLineEdit* clics_ = nullptr;
    QLineEdit* contactos_ = nullptr;
    QLineEdit* ventas_ = nullptr;
    QLineEdit* notas_ = nullptr;
};

// The team's form for a new ad awaiting the client's approval; closes with true after the upload.
class NuevoAnuncio : public Pagina {
    Q_OBJECT
public:
    NuevoAnuncio(Api* api, qint64 servicio, Json plataformas, QWidget* padre = nullptr);
    QString plataforma() const { return plataforma_; }

private:
    QCoro::Task<> elegirImagen();
    QCoro::Task<> subir();

    QPointer<Api> api_;
    qint64 servicio_;
    QString plataforma_;
    QLineEdit* titulo_ = nullptr;
    QPlainTextEdit* texto_ = nullptr;
    QPushButton* imagen_ = nullptr;
    std::optional<Adjunto> foto_;
};

class SeoServicio : public SeccionConCarga {
    Q_OBJECT
public:
    SeoServicio(Api* api, qint64 servicio, QWidget* padre = nullptr);
    qint64 servicio() const { return servicio_; }

protected:
    QWidget* vista(const Json& d) override;
    QWidget* vistaFallo(const QString& mensaje) override;

private:
    QWidget* tarjetaGoogle(const Json& google);
    QWidget* lineaFuente(const Json& d);
    QWidget* filaPalabra(const Json& d, const Json& palabra);
    QWidget* filaBusqueda(const Json& busqueda);
    QCoro::Task<> editar(Json d);

    QPointer<Api> api_;
    qint64 servicio_;
};

// The Search Console totals: how often the site shows, the clicks and the average position.
class CifrasGoogle : public QFrame {
    Q_OBJECT
public:
    explicit CifrasGoogle(const Json& resumen, QWidget* padre = nullptr);
};

// How the client gives the agency read access to Search Console, with the address to paste.
class DarAccesoSearchConsole : public QFrame {
    Q_OBJECT
public:
    explicit DarAccesoSearchConsole(const QString& correo, QWidget* padre = nullptr);
};
