#include "pantallas/codigo/paleta_codigo.h"

#include <QLabel>
#include <QRegularExpression>
#include <QToolButton>

#include "tema.h"
#include "widgets/estilo_codigo.h"
#include "widgets/pagina.h"

namespace {

// The dark theme with the code colours in place of its own.
const Tema& temaCodigo()
{
    static const Tema tema = [] {
        Tema t = temaKorvela(true);
        const QColor acento = QColor::fromRgba(0xFFA6E22E);
        t.primario = acento;
        t.sobrePrimario = EstiloCodigo::fondo();
        t.fondo = EstiloCodigo::barra();
        t.superficie = EstiloCodigo::barra();
        t.barraInferior = EstiloCodigo::barra();
        t.tarjeta = EstiloCodigo::barra();
        t.sobreSuperficie = EstiloCodigo::texto();
        t.textoSecundario = EstiloCodigo::secundario();
        t.borde = EstiloCodigo::fondoActual();
        t.bordeCampo = EstiloCodigo::fondoActual();
        t.bordeBoton = EstiloCodigo::secundario();
        QPalette& p = t.paleta;
        for (const auto grupo : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(grupo, QPalette::Window, EstiloCodigo::fondo());
            p.setColor(grupo, QPalette::WindowText, EstiloCodigo::texto());
            p.setColor(grupo, QPalette::Base, EstiloCodigo::barra());
            p.setColor(grupo, QPalette::Text, EstiloCodigo::texto());
            p.setColor(grupo, QPalette::Button, EstiloCodigo::barra());
            p.setColor(grupo, QPalette::ButtonText, EstiloCodigo::texto());
            p.setColor(grupo, QPalette::PlaceholderText, EstiloCodigo::secundario());
            p.setColor(grupo, QPalette::Highlight, EstiloCodigo::seleccion());
            p.setColor(grupo, QPalette::HighlightedText, EstiloCodigo::texto());
        }
        p.setColor(QPalette::Disabled, QPalette::WindowText, EstiloCodigo::secundario());
        p.setColor(QPalette::Disabled, QPalette::Text, EstiloCodigo::secundario());
        p.setColor(QPalette::Disabled, QPalette::ButtonText, EstiloCodigo::secundario());
        return t;
    }();
    return tema;
}

// The code colours over the app's style sheet, with no text size of their own: the app's sheet gives
// the sizes, and is laid again at each text-size change, so the page's fields and buttons follow it
// both ways as its labels do.
QString hojaSinTamanos(const Tema& tema)
{
    static const QRegularExpression tamano(QStringLiteral("\\s*font-size:\\s*[0-9.]+px;?"));
    return tema.hojaEstilo().remove(tamano);
}

} // namespace

void oscurecerPaginaCodigo(Pagina* pagina)
{
    const Tema& tema = temaCodigo();
    pagina->setPalette(tema.paleta);
    pagina->setAutoFillBackground(true);
    // The app bar's menu button is an icon like its neighbours, without the drop-down arrow.
    static const QString hoja = hojaSinTamanos(tema) + QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }\n");
    pagina->setStyleSheet(hoja);
    // Under a style sheet a label takes the application's text colour, not the page's: the ones that
    // chose no colour of their own get the code text.
    for (auto* rotulo : pagina->findChildren<QLabel*>()) {
        if (rotulo->palette().isBrushSet(QPalette::Active, QPalette::WindowText))
            continue;
        QPalette p = rotulo->palette();
        p.setColor(QPalette::WindowText, EstiloCodigo::texto());
        rotulo->setPalette(p);
    }
    // The app bar's icons follow the application's palette, which may be light.
    for (auto* boton : pagina->findChildren<QToolButton*>(QStringLiteral("atras")))
        boton->setIcon(icono(QStringLiteral("arrow_back"), EstiloCodigo::texto()));
}

void ponerBarraCodigo(QWidget* barra)
{
    QPalette p = barra->palette();
    p.setColor(QPalette::Window, EstiloCodigo::barra());
    barra->setPalette(p);
    barra->setAutoFillBackground(true);
}
