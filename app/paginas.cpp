#include "paginas.h"

#include <QHash>
#include <QVBoxLayout>

#include "widgets/pagina.h"
#include "widgets/texto.h"

namespace {

QHash<QString, AbrePagina>& registro()
{
    static QHash<QString, AbrePagina> r;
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

} // namespace

void registrarPagina(const QString& nombre, AbrePagina abrir) { registro().insert(nombre, std::move(abrir)); }

bool paginaRegistrada(const QString& nombre) { return registro().contains(nombre); }

QStringList paginasRegistradas()
{
    QStringList nombres = registro().keys();
    nombres.sort();
    return nombres;
}

Pagina* crearPagina(const QString& nombre, Api* api, const Json& usuario, const Json& args)
{
    const auto it = registro().constFind(nombre);
    if (it != registro().constEnd() && *it)
        if (Pagina* p = (*it)(api, usuario, args))
            return p;
    return new ProximaPagina(nombre);
}
