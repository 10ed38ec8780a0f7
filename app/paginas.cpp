/*
 * Keeps a map from page names to the functions that build them. RegistroPagina objects fill it
 * through registrarPagina, and crearPagina looks a name up, checks the record's id if the entry
 * names one, and calls the function. A name with nothing to open gives ProximaPagina; an id that
 * does not read gives RehusadaPagina, marked with a property that paginaRehusada tests.
 */
#include "paginas.h"

#include <QHash>
#include <QVBoxLayout>

#include "api.h"
#include "widgets/pagina.h"
#include "widgets/texto.h"

namespace {

struct Registrada {
    AbrePagina abrir;
    // The argument holding the record's id; empty for a page that opens without one.
    QString claveId;
};

QHash<QString, Registrada>& registro()
{
    // Local static, built on first use: pages register from static objects in other source files,
    // whose order of initialization is not fixed, so a global map might not exist yet.
    static QHash<QString, Registrada> r;
    return r;
}

class ProximaPagina : public Pagina {
public:
    explicit ProximaPagina(const QString& nombre)
    {
        setObjectName(QStringLiteral("proxima-version"));
        setProperty("pedida", nombre);
        auto* capas = new QVBoxLayout(contenido());
        auto* aviso = new Texto(QString::fromUtf8(kProximaVersion), contenido());
        aviso->setObjectName(QStringLiteral("proxima"));
        aviso->setAlignment(Qt::AlignCenter);
        aviso->setWordWrap(true);
        capas->addWidget(aviso);
    }
};

constexpr const char* kRehusada = "korvelaRehusada";

// Stands for a record's page whose id did not read. Navigators refuse it; a view that shows it
// some other way (a tab) says that it could not be done.
class RehusadaPagina : public Pagina {
public:
    explicit RehusadaPagina(const QString& nombre)
    {
        setObjectName(QStringLiteral("pagina-rehusada"));
        setProperty("pedida", nombre);
        setProperty(kRehusada, true);
        auto* capas = new QVBoxLayout(contenido());
        auto* aviso = new Texto(Api::mensajeDe(Json::object(), 200), contenido());
        aviso->setObjectName(QStringLiteral("rehusada"));
        aviso->setAlignment(Qt::AlignCenter);
        aviso->setWordWrap(true);
        capas->addWidget(aviso);
    }
};

} // namespace

void registrarPagina(const QString& nombre, AbrePagina abrir) { registro().insert(nombre, {std::move(abrir), {}}); }

void registrarPagina(const QString& nombre, const char* claveId, AbrePaginaDe abrir)
{
    const std::string clave(claveId);
    // Wraps the function that takes an id in the plain signature, so both kinds of page share one
    // entry type. The key is held as a std::string because the closure outlives this call. With
    // key "id", {"id": 12} passes 12 on, while {"id": "12"} gives null.
    AbrePagina conId = [clave, abrir = std::move(abrir)](Api* api, const Json& usuario, const Json& args) -> Pagina* {
        const std::optional<qint64> id = json::idRegistro(args, clave);
        return id && abrir ? abrir(api, usuario, args, *id) : nullptr;
    };
    registro().insert(nombre, {std::move(conId), QString::fromLatin1(claveId)});
}

bool paginaRegistrada(const QString& nombre) { return registro().contains(nombre); }

std::optional<QString> claveIdDe(const QString& nombre)
{
    const auto it = registro().constFind(nombre);
    if (it == registro().constEnd() || it->claveId.isEmpty())
        return std::nullopt;
    return it->claveId;
}

bool paginaRehusada(const QWidget* pagina) { return pagina && pagina->property(kRehusada).toBool(); }

QStringList paginasRegistradas()
{
    QStringList nombres = registro().keys();
    nombres.sort();
    return nombres;
}

Pagina* crearPagina(const QString& nombre, Api* api, const Json& usuario, const Json& args)
{
    const auto it = registro().constFind(nombre);
    if (it != registro().constEnd() && it->abrir) {
        // Checked here, before the page exists: its constructor may already ask for the record.
        if (!it->claveId.isEmpty() && !json::idRegistro(args, json::s(it->claveId)))
            return new RehusadaPagina(nombre);
        // A function that returns null falls through to the page below, which keeps the result
        // from being null.
        if (Pagina* p = it->abrir(api, usuario, args))
            return p;
    }
    return new ProximaPagina(nombre);
}
