#pragma once
// Stand-ins for the screens that the shell, the home pages and the links open by name: each records
// its name and arguments and shows an empty page, so a test can check what was opened and close it.
// A record's page keeps the registry's check of its id: one opened without an id that reads is not
// recorded, as the real one would not open.
//
//     PaginasFalsas falsas({"PeticionPagina", "ServicioPagina"});
//     ... click ...
//     QCOMPARE(falsas.abiertas().last().nombre, "PeticionPagina");
//     falsas.abiertas().last().pagina->cerrar();

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "json.h"
#include "paginas.h"
#include "widgets/pagina.h"

struct PaginaAbierta {
    QString nombre;
    Json args;
    Json usuario;
    QPointer<Pagina> pagina;
};

class PaginasFalsas {
public:
    explicit PaginasFalsas(const QStringList& nombres)
    {
        for (const QString& n : nombres) {
            AbrePagina abrir = [n, abiertas = abiertas_](Api*, const Json& usuario, const Json& args) -> Pagina* {
                auto* p = new Pagina(n);
                p->setObjectName(QStringLiteral("falsa-") + n);
                abiertas->append({n, args, usuario, p});
                return p;
            };
            // A stand-in for a record's page keeps its check: one whose id does not read opens nothing.
            if (const std::optional<QString> clave = claveIdDe(n))
                registrarPagina(n, clave->toLatin1().constData(),
                                [abrir](Api* api, const Json& usuario, const Json& args, qint64) { return abrir(api, usuario, args); });
            else
                registrarPagina(n, abrir);
        }
    }

    const QList<PaginaAbierta>& abiertas() const { return *abiertas_; }
    QStringList nombres() const
    {
        QStringList l;
        for (const PaginaAbierta& a : *abiertas_)
            l << a.nombre;
        return l;
    }
    void olvidar() { abiertas_->clear(); }

private:
    std::shared_ptr<QList<PaginaAbierta>> abiertas_ = std::make_shared<QList<PaginaAbierta>>();
};

// Every screen these tests may open.
inline const QStringList kPaginasDeOtros = {
    QStringLiteral("PeticionPagina"),  QStringLiteral("ServicioPagina"),   QStringLiteral("CitasPagina"),
    QStringLiteral("PagosPagina"),     QStringLiteral("PedirPagina"),      QStringLiteral("BandejaPagina"),
    QStringLiteral("ReservasPagina"),  QStringLiteral("FidelizacionPagina"), QStringLiteral("BonoPagina"),
    QStringLiteral("BonosPagina"),     QStringLiteral("CodigoPagina"),     QStringLiteral("ContactoPagina"),
    QStringLiteral("ContactosPagina"), QStringLiteral("AvisosPagina"),     QStringLiteral("ClientePagina"),
    QStringLiteral("NegocioPagina"),   QStringLiteral("CatalogoPagina"),   QStringLiteral("MasPagina"),
    QStringLiteral("HoyPagina"),       QStringLiteral("ClientesPagina"),   QStringLiteral("BuscarPagina"),
    QStringLiteral("AsistentePagina"), QStringLiteral("DosPasosObligatorioPagina"), QStringLiteral("ResumenPagina"),
    QStringLiteral("ProteccionPagina"),
};
