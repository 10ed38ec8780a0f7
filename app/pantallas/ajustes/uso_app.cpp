/*
 * Shows the usage figures of one period and loads them again whenever the period changes. The
 * buttons made by construir call ponerDias, which stores the period in `dias_` and calls cargar;
 * that puts in a new loader, whose answer comes back to construir. The period buttons are thus
 * part of the loaded content and are made anew with each answer, with the checked one taken from
 * `dias_`. BarraUso draws the bar of each listed screen.
 */
#include "pantallas/ajustes/uso_app.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "api.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/ajustes/servidor.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/graficos.h"
#include "widgets/texto.h"

namespace {

// A missing figure is shown as 0.
QString cifra(const Json& m, const char* clave) { return numero(json::numero(m, clave).value_or(0)); }

QCoro::Task<Json> leerUso(QPointer<Api> api, int dias)
{
    // The session may have ended before the loader calls this. The throw fails the load instead of
    // using a null pointer.
    if (!api)
        throw std::runtime_error("Sin sesión");
    QCoro::Task<Json> pedida = ajustes::uso(*api, dias);
    co_return co_await std::move(pedida);
}

} // namespace

// Clamped here, so paintEvent can rely on the range. An entry with more uses than the first one,
// say 12 against 10, gives 1.2 and is kept as a full bar.
BarraUso::BarraUso(double fraccion, QWidget* padre) : QWidget(padre), fraccion_(std::clamp(fraccion, 0.0, 1.0))
{
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BarraUso::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF todo = rect();
    // Half the height as the radius makes each end a half circle.
    const qreal radio = todo.height() / 2;
    QPainterPath fondo;
    fondo.addRoundedRect(todo, radio, radio);
    p.fillPath(fondo, tintada(this, QColor(Colores::azul), 0.15));
    // A share of 0 shows the pale track alone; the minimum width below would otherwise draw a dot
    // for it.
    if (fraccion_ <= 0)
        return;
    QRectF lleno = todo;
    // Never narrower than it is high, or the round ends would lose their shape: on a bar 200
    // pixels wide, a share of 0.01 would be 2 pixels and is drawn as 6.
    lleno.setWidth(std::max(todo.height(), todo.width() * fraccion_));
    QPainterPath barra;
    barra.addRoundedRect(lleno, radio, radio);
    p.fillPath(barra, tinta(this, QColor(Colores::azul)));
}

UsoAppPagina::UsoAppPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Uso de la app"), padre), api_(api)
{
    setObjectName(QStringLiteral("UsoAppPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // Comes after the layout is made, because cargar adds the loader to it. The first period is
    // the default of `dias_`, 30 days.
    cargar();
}

void UsoAppPagina::ponerDias(int dias)
{
    // The current period and any period without a button are ignored, so neither starts a request.
    if (dias == dias_ || (dias != 7 && dias != 30 && dias != 90))
        return;
    dias_ = dias;
    cargar();
}

void UsoAppPagina::cargar()
{
    // A new loader for every period: a fresh load, with its spinner, never the other period's figures.
    if (cargador_) {
        // Hidden at once but deleted later: the click that leads here comes from a button inside
        // this loader, and that button must outlive its own signal.
        cargador_->hide();
        cargador_->deleteLater();
    }
    QPointer<Api> api = api_;
    // The period is captured by value, so this loader asks for its own days even if `dias_`
    // changes afterwards.
    cargador_ = new Cargador([api, dias = dias_] { return leerUso(api, dias); },
        [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    contenido()->layout()->addWidget(cargador_);
}

QWidget* UsoAppPagina::construir(const Json& datos)
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(12);

    auto* selector = new QWidget;
    selector->setObjectName(QStringLiteral("periodo"));
    auto* fila = new QHBoxLayout(selector);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    auto* grupo = new QButtonGroup(selector);
    grupo->setExclusive(true);
    // ponerDias accepts these same three values; a new period has to be added in both places.
    for (int d : {7, 30, 90}) {
        const QString texto = QStringLiteral("%1 días").arg(d);
        auto* b = new QPushButton(t(texto), selector);
        b->setObjectName(QStringLiteral("dias-%1").arg(d));
        b->setCheckable(true);
        b->setChecked(d == dias_);
        ponerClase(b, "contorno");
        connect(Idioma::avisador(), &Idioma::cambiado, b, [b, texto] { b->setText(t(texto)); });
        // The number of days is the button's id, so idClicked hands it straight to ponerDias.
        grupo->addButton(b, d);
        fila->addWidget(b, 1);
    }
    connect(grupo, &QButtonGroup::idClicked, this, [this](int d) { ponerDias(d); });
    lista->anadir(selector);

    const Json& porRol = json::mapa(datos, "por_rol");
    const Json& moviles = json::mapa(datos, "moviles");
    auto* abiertas = new Cifra(QStringLiteral("Pantallas abiertas"), cifra(datos, "total"),
                               QStringLiteral("clientes ") + cifra(porRol, "cliente") + QStringLiteral(" · equipo ")
                                   + cifra(porRol, "equipo"));
    abiertas->setObjectName(QStringLiteral("pantallas-abiertas"));
    auto* conSesion = new Cifra(QStringLiteral("Móviles con sesión"), cifra(moviles, "total"),
                                QStringLiteral("Android ") + cifra(moviles, "android") + QStringLiteral(" · iPhone ")
                                    + cifra(moviles, "ios") + QStringLiteral(" (7 días)"));
    conSesion->setObjectName(QStringLiteral("moviles"));
    lista->anadir(new Rejilla({abiertas, conSesion}));

    auto* barras = new BarrasDias(json::lista(datos, "serie"));
    barras->setObjectName(QStringLiteral("serie"));
    lista->anadir(barras);

    lista->anadir(new Titulo(QStringLiteral("Lo más usado")));
    const Json& pantallas = json::lista(datos, "pantallas");
    if (pantallas.empty()) {
        auto* nada = new Texto(QStringLiteral("Aún no hay datos: llegan una vez al día desde cada móvil."));
        nada->setObjectName(QStringLiteral("sin-datos"));
        nada->setWordWrap(true);
        ponerClase(nada, "secundario");
        lista->anadir(nada);
    }
    // The most used screen fills its bar; the rest in proportion.
    const double maximo = pantallas.empty() ? 0 : json::numero(pantallas.front(), "veces").value_or(0);
    int n = 0;
    for (const Json& p : pantallas) {
        // `n` is compared before it grows, so 25 rows are built and the 26th entry ends the loop.
        if (n++ == kMaxPantallas)
            break;
        const double veces = json::numero(p, "veces").value_or(0);
        auto* bloque = new QWidget;
        bloque->setObjectName(QStringLiteral("pantalla-uso"));
        auto* col = new QVBoxLayout(bloque);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(4);
        auto* arriba = new QHBoxLayout;
        auto* nombre = new Texto(json::texto(p, "pantalla"), bloque);
        nombre->setObjectName(QStringLiteral("pantalla"));
        arriba->addWidget(nombre, 1);
        auto* cuantas = new Literal(numero(veces), bloque);
        cuantas->setObjectName(QStringLiteral("veces"));
        QFont negrita = cuantas->font();
        negrita.setBold(true);
        cuantas->setFont(negrita);
        arriba->addWidget(cuantas);
        col->addLayout(arriba);
        // A first entry of 0 (or less) would divide by nothing: every bar stays empty.
        col->addWidget(new BarraUso(maximo > 0 ? veces / maximo : 0.0, bloque));
        lista->anadir(bloque);
    }

    QStringList poco;
    for (const Json& nombre : json::lista(datos, "poco_usadas"))
        poco << json::comoTexto(nombre);
    // Without names the title is left out too, so it never stands over nothing.
    if (!poco.isEmpty()) {
        lista->anadir(new Titulo(QStringLiteral("Casi no se usan")));
        auto* casi = new Texto(poco.join(QStringLiteral(" · ")));
        casi->setObjectName(QStringLiteral("poco-usadas"));
        casi->setWordWrap(true);
        QFont f = casi->font();
        // A size in pixels has to be multiplied by the text scale by hand: at 1.5, the 13 becomes
        // 19.5 and rounds to 20.
        f.setPixelSize(qRound(13 * escalaTexto()));
        casi->setFont(f);
        lista->anadir(casi);
    }

    auto* pie = new Texto(QStringLiteral("Son sumas por día: no se sabe quién ni desde qué móvil. Cada persona puede "
                                         "apagarlo en «Ajustes»."));
    pie->setObjectName(QStringLiteral("pie"));
    pie->setWordWrap(true);
    ponerClase(pie, "pequeno");
    lista->anadir(pie);
    return lista;
}

// The period is chosen on the page itself, so the user and the arguments are ignored.
static const RegistroPagina registroUsoApp(QStringLiteral("UsoAppPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new UsoAppPagina(api);
});
