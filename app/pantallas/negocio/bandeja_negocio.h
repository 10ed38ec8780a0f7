#pragma once
// "Mi bandeja": what people wrote to the business and nobody has dealt with yet (website forms and
// chat, Google reviews, comments on its social networks), each with a reply the AI proposes. The
// reply typed for an item stays while the page is open, through every reload.

#include <QHash>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QPlainTextEdit;

// The key of an item's reply box: its `tipo`, "-" and its `id`.
QString claveCaja(const Json& item);
// The header of a card: channel, short date and, for a complaint, "Queja" (translated).
QString cabeceraBandeja(const Json& item);

class BandejaNegocioPagina : public Pagina {
    Q_OBJECT
public:
    explicit BandejaNegocioPagina(Api* api, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QWidget* tarjeta(const Json& item);
    QWidget* botones(const Json& item);
    QCoro::Task<> proponer(Json item);
    QCoro::Task<> enviar(Json item);
    QCoro::Task<> hecho(Json item);
    QCoro::Task<> redes(qint64 servicio);
    QString respuesta(const Json& item) const;

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
    // One reply per item, created from its first `borrador` and kept while the page lives.
    QHash<QString, QString> cajas_;
    QHash<QString, QPointer<QPlainTextEdit>> campos_;
};
