#include "demo_prueba.h"

#include "api.h"
#include "demo/demo.h"
#include "entorno.h"
#include "esperar.h"
#include "paginas.h"
#include "pantalla_prueba.h"
#include "porcion.h"
#include "widgets/pagina.h"

DemoPrueba::DemoPrueba() : marco_(std::make_unique<Marco>())
{
    marco_->resize(700, 900);
    marco_->show();
}

DemoPrueba::~DemoPrueba() { soltar(); }

bool DemoPrueba::empezar(const QString& conjunto, std::function<void(Json&)> ajuste)
{
    auto hecha = terminar(apiDemo(conjunto, carpeta_.dispositivo(), std::move(ajuste)));
    if (!hecha.bien()) {
        qWarning("%s", qPrintable(hecha.descripcion()));
        return false;
    }
    api_ = *hecha.valor;
    marco_->entorno()->poner(api_, nullptr);
    marco_->empezar(new Pagina(QStringLiteral("Más")));
    return true;
}

Pagina* DemoPrueba::abrir(const QString& nombre, const Json& args)
{
    Pagina* p = crearPagina(nombre, api_, api_->usuario.value_or(Json::object()), args);
    marco_->navegador()->meter(p);
    return p;
}

bool DemoPrueba::quieta()
{
    for (int i = 0; i < 2; ++i)
        if (!darVueltas(2) || !QTest::qWaitFor([this] { return api_ && api_->enCurso() == 0; }, pruebas::kEsperaMs))
            return false;
    return true;
}

void DemoPrueba::filasDePaginas()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("conjunto");
    // One data set after the other: pages of the larger set cost more, and taking the two sets of a
    // page in turn would give every other share the larger set's pages alone.
    for (const char* conjunto : {"cliente", "jefe"})
        for (const QString& n : paginasDeLaApp()) {
            // A record's page opens only with the id of a record (without one, nothing opens).
            if (claveIdDe(n))
                continue;
            if (pruebas::enPorcion())
                QTest::addRow("%s/%s", qPrintable(n), conjunto) << n << QString::fromLatin1(conjunto);
        }
}

bool DemoPrueba::soltar()
{
    marco_.reset();
    if (api_)
        api_->retirar();
    return QTest::qWaitFor([this] { return !api_; }, pruebas::kEsperaMs);
}
