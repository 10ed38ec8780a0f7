/*
 * Runs the whole app on a demonstration session around each test function. entrarEnDemo builds in
 * order: `e` supplies the device, `raiz` is the window, and `demo` is the demonstration's Api that
 * the window then shows. recogerMesa takes them down window first. The lookups search the live
 * widgets on each call and keep no pointer between calls.
 */
#include "mesa_armazon.h"

#include <QApplication>
#include <QTest>

#include "api.h"
#include "demo/demo.h"
#include "esperar.h"
#include "esperas_prueba.h"
#include "idioma.h"
#include "pantallas/armazon/armazon.h"
#include "raiz.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/navegador.h"
#include "widgets/pestanas.h"

namespace pruebas {

void MesaArmazon::prepararMesa()
{
    Idioma::poner(QStringLiteral("es"));
    aplicarTema(*qApp, temaKorvela(false), 1.0);
}

bool MesaArmazon::recogerMesa()
{
    raiz.reset();
    bool retirada = true;
    if (demo) {
        demo->retirar();
        // `demo` is a QPointer, so this waits until the retired Api is really destroyed, not just
        // told to go.
        retirada = QTest::qWaitFor([this] { return !demo; }, kEsperaMs);
    }
    e.reset();
    aplicarTema(*qApp, temaKorvela(false), 1.0);
    return retirada;
}

bool MesaArmazon::entrarEnDemo(const QString& conjunto)
{
    e = std::make_unique<EntornoApi>();
    raiz = std::make_unique<KorvelaApp>(e->api.get());
    raiz->resize(1366, 768);
    raiz->show();
    if (!QTest::qWaitForWindowExposed(raiz.get()))
        return false;
    auto hecha = terminar(apiDemo(conjunto, e->api->dispositivo()));
    if (!hecha.valor)
        return false;
    demo = *hecha.valor;
    raiz->mostrar(demo, false);
    return QTest::qWaitFor([this] { return inicioCargado(); }, kEsperaMs);
}

Armazon* MesaArmazon::armazon() const
{
    Navegador* n = raiz ? raiz->navegador() : nullptr;
    // Null also when another page is on top of the shell, so callers must check it.
    return n ? qobject_cast<Armazon*>(n->arriba()) : nullptr;
}

QAbstractButton* MesaArmazon::pestana(const QString& etiqueta) const
{
    for (BotonPestana* b : raiz->findChildren<BotonPestana*>())
        if (b->isVisible() && b->text() == etiqueta)
            return b;
    return nullptr;
}

bool MesaArmazon::pestanaCargada(int indice) const
{
    Armazon* a = armazon();
    QWidget* pagina = a ? a->paginaDe(indice) : nullptr;
    if (!pagina || !pagina->isVisible())
        return false;
    for (const Cargador* c : pagina->findChildren<Cargador*>())
        if (c->isVisible() && c->cargando())
            return false;
    return true;
}

bool MesaArmazon::inicioCargado() const
{
    // A page that has not built its loaders yet would pass pestanaCargada, as nothing in it is
    // loading; asking for at least one Cargador rules that out.
    return pestanaCargada(0) && !armazon()->paginaDe(0)->findChildren<Cargador*>().isEmpty();
}

QWidget* MesaArmazon::filaAjustes() const
{
    Armazon* a = armazon();
    if (!a)
        return nullptr;
    for (QWidget* f : a->findChildren<QWidget*>(QStringLiteral("fila-mas")))
        if (f->isVisible() && f->property("etiqueta").toString() == QLatin1String("Ajustes"))
            return f;
    return nullptr;
}

} // namespace pruebas
