/*
 * Shows one week of the team member's agenda and lets them move between weeks. The held key in
 * clave_ picks the week: nuevoCargador puts a fresh loader in the page, the loader fetches that
 * week through equipo::agenda, and construir turns the answer into the arrows, the overdue card
 * and a card per visible day. An arrow or the "Hoy" button goes back through irASemana, which sets
 * the key before it asks for the new loader. A tap on a row runs tocar, which opens the page or
 * the sheet for that kind of item.
 */
#include "pantallas/equipo/semana.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/equipo/embudo.h"
#include "pantallas/equipo/filas_dia.h"
#include "pantallas/equipo/piezas_equipo.h"
#include "pantallas/equipo/servidor_dia.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/boton_calendario.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// Blue is for today's heading and ordinary item icons, red for the icons of urgent items, grey for
// the headings of past days.
const QColor kAzulSemana(Colores::azul);
const QColor kRojoSemana(Colores::rojo);
const QColor kGrisSemana(Colores::gris);

QToolButton* flechaSemana(const QString& nombre, const QString& icono, const QString& ayuda, bool activa)
{
    auto* b = new QToolButton;
    b->setObjectName(nombre);
    // The leading :: reaches the global function, because the parameter of the same name hides it
    // here.
    b->setIcon(::icono(icono, QPalette::ButtonText));
    b->setToolTip(t(ayuda));
    // The button shows an icon without words, so the translated hint also serves as its name for
    // screen readers.
    b->setAccessibleName(t(ayuda));
    ponerClase(b, "icono");
    b->setEnabled(activa);
    return b;
}

} // namespace

// Today passes even with nothing in it, and construir then writes "Nada apuntado" under its
// heading; another day without items is skipped.
bool diaSemanaVisible(const Json& dia) { return !json::lista(dia, "items").empty() || json::verdad(dia, "hoy"); }

QString iconoItemSemana(const QString& clave)
{
    // The known keys double as icon names and come back unchanged: "alarm" gives "alarm", while a
    // key outside the list gives the empty circle.
    static const QStringList propios{QStringLiteral("event"), QStringLiteral("alarm"), QStringLiteral("phone_callback"),
                                     QStringLiteral("autorenew"), QStringLiteral("request_quote")};
    return propios.contains(clave) ? clave : QStringLiteral("radio_button_unchecked");
}

SemanaPagina::SemanaPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Agenda de la semana"), padre), api_(api)
{
    setObjectName(QStringLiteral("SemanaPagina"));
    hoy_ = new QPushButton(t(QStringLiteral("Hoy")));
    hoy_->setObjectName(QStringLiteral("hoy"));
    ponerClase(hoy_, "texto");
    // Hidden at first because the page opens on the current week; irASemana shows it once a key is
    // held.
    hoy_->hide();
    connect(hoy_, &QPushButton::clicked, this, [this] { irASemana({}); });
    ponerAccion(hoy_);
    ponerAccion(new BotonCalendario(api));
    capas_ = new QVBoxLayout(contenido());
    capas_->setContentsMargins(0, 0, 0, 0);
    // Comes last: the loader goes into capas_, which must exist by now. With clave_ still empty,
    // this first load asks for the current week.
    nuevoCargador();
}

void SemanaPagina::irASemana(const QString& clave)
{
    // Stored before the loader is replaced, since nuevoCargador reads clave_ to build its request.
    clave_ = clave;
    hoy_->setVisible(!clave_.isEmpty());
    nuevoCargador();
}

void SemanaPagina::nuevoCargador()
{
    // The session's Api outlives its pages.
    Api* api = api_;
    // The fetch works on its own copy of the key, so a later reload of this loader asks for the
    // same week it was made for.
    const QString clave = clave_;
    equipo::cambiarCargador(capas_, cargador_,
                            new Cargador([api, clave] { return equipo::agenda(*api, clave); },
                                         [this](Cargador*, const Json& r) { return construir(r); }, contenido()));
}

QWidget* SemanaPagina::construir(const Json& r)
{
    Lista* lista = equipo::columnaDePagina(QStringLiteral("lista-semana"));

    // The keys of the weeks on either side, as the server sent them; an arrow without one stays off.
    const QString anterior = json::textoSi(r, "anterior").value_or(QString());
    const QString siguiente = json::textoSi(r, "siguiente").value_or(QString());
    auto* cabeza = new QWidget;
    auto* fila = new QHBoxLayout(cabeza);
    fila->setContentsMargins(0, 0, 0, 0);
    QToolButton* atras = flechaSemana(QStringLiteral("anterior"), QStringLiteral("chevron_left"), QStringLiteral("Semana anterior"),
                                      !anterior.isEmpty());
    QToolButton* delante = flechaSemana(QStringLiteral("siguiente"), QStringLiteral("chevron_right"),
                                        QStringLiteral("Semana siguiente"), !siguiente.isEmpty());
    // Each lambda keeps its own copy of the key, as the answer r is not held by the page after the
    // rows are built.
    connect(atras, &QToolButton::clicked, this, [this, anterior] { irASemana(anterior); });
    connect(delante, &QToolButton::clicked, this, [this, siguiente] { irASemana(siguiente); });
    QLabel* texto = equipo::rotulo(json::texto(r, "texto"), false, 16, 800);
    texto->setObjectName(QStringLiteral("texto-semana"));
    texto->setAlignment(Qt::AlignCenter);
    fila->addWidget(atras);
    fila->addWidget(texto, 1);
    fila->addWidget(delante);
    lista->anadir(cabeza);

    const Json& atrasados = json::lista(r, "atrasados");
    if (!atrasados.empty()) {
        // The count is the length of the list shown below it, not a figure taken from the answer.
        lista->anadir(new Titulo(t(QStringLiteral("Atrasados ({})"), {QString::number(atrasados.size())})));
        QList<QWidget*> filas;
        int i = 0;
        for (const Json& item : atrasados)
            filas << filaItem(item, QStringLiteral("atrasado-%1").arg(i++));
        lista->anadir(tarjetaConFilas(QStringLiteral("atrasados"), filas));
    }
    // A missing total counts as 0. Overdue items alone are enough to suppress the notice, and the
    // loop below still runs, so today's card can follow it.
    if (json::truncado(r, "total").value_or(0) == 0 && atrasados.empty())
        lista->anadir(new Vacio(QStringLiteral("Semana tranquila: no hay nada apuntado."), QStringLiteral("event")));

    int d = 0;
    for (const Json& dia : json::lista(r, "dias")) {
        // Counts skipped days too, so object names follow the day's position in the answer: if day
        // 0 is hidden, the first card shown is "tarjeta-dia-1".
        const int n = d++;
        if (!diaSemanaVisible(dia))
            continue;
        const bool hoy = json::verdad(dia, "hoy");
        QString nombre = json::texto(dia, "nombre");
        if (hoy)
            nombre += QStringLiteral(" · ") + t(QStringLiteral("hoy"));
        QLabel* cabecera = equipo::rotulo(nombre, false, 15, 800);
        cabecera->setObjectName(QStringLiteral("dia-%1").arg(n));
        // Today is tested before the past, so a day carrying both marks is blue. The colorDia
        // property records the colour applied; other days keep the default ink and have no such
        // property.
        if (hoy) {
            ponerTinta(cabecera, kAzulSemana);
            cabecera->setProperty("colorDia", kAzulSemana);
        } else if (json::verdad(dia, "pasado")) {
            // Muted, in the legible form of the grey for the mode, also after a switch.
            ponerTinta(cabecera, kGrisSemana);
            cabecera->setProperty("colorDia", kGrisSemana);
        }
        lista->anadir(cabecera);
        QList<QWidget*> filas;
        const Json& items = json::lista(dia, "items");
        // Reached just for today, because diaSemanaVisible has already dropped other empty days.
        if (items.empty()) {
            QLabel* nada = equipo::rotulo(QStringLiteral("Nada apuntado"), true, 14);
            nada->setObjectName(QStringLiteral("nada"));
            nada->setContentsMargins(6, 8, 6, 8);
            filas << nada;
        }
        int i = 0;
        for (const Json& item : items)
            filas << filaItem(item, QStringLiteral("item-%1-%2").arg(n).arg(i++));
        lista->anadir(tarjetaConFilas(QStringLiteral("tarjeta-dia-%1").arg(n), filas));
    }
    return lista;
}

QWidget* SemanaPagina::filaItem(const Json& item, const QString& nombre)
{
    equipo::FilaDia f;
    f.nombre = nombre;
    f.icono = iconoItemSemana(json::texto(item, "icono"));
    f.colorIcono = json::verdad(item, "urgente") ? kRojoSemana : kAzulSemana;
    const std::optional<QString> hora = json::textoSi(item, "hora");
    // With an hour of "10:30" and a title of "Visita" the row reads "10:30 · Visita"; without an
    // hour it is the title alone.
    f.titulo = hora ? *hora + QStringLiteral(" · ") + json::texto(item, "titulo") : json::texto(item, "titulo");
    f.peso = 600;
    f.segunda = json::texto(item, "texto");
    // An item without text shows its short date instead, so that the second line still says
    // something.
    if (f.segunda.isEmpty())
        f.segunda = fechaCorta(json::textoSi(item, "fecha"));
    f.fin = equipo::finItemSemana(item);
    // The item is copied into the lambda because the tap comes long after the answer has been
    // walked.
    f.alTocar = [this, item] { lanzar(tocar(item)); };
    return equipo::filaDia(this, item, std::move(f));
}

// Takes the item by value: the coroutine outlives the call that started it and reads the item
// after that call has returned. A type other than the three below does nothing.
QCoro::Task<> SemanaPagina::tocar(Json item)
{
    // Lets the code after a wait find out whether the page is still there.
    QPointer<SemanaPagina> vivo(this);
    if (!api_)
        co_return;
    const QString tipo = json::texto(item, "tipo");
    const Json usuario = equipo::usuarioDe(api_);
    // Coming back from a meeting or a service leaves the week as it is.
    if (tipo == QLatin1String("cita")) {
        auto abierta = ir(this, crearPagina(QStringLiteral("CitasPagina"), api_, usuario, {{"cliente", false}}));
        co_await abierta;
    } else if (tipo == QLatin1String("servicio")) {
        // Without a usable id the service page cannot be opened, so the tap ends here.
        const std::optional<qint64> id = idOAviso(this, json::entero(item, "id"));
        if (!id)
            co_return;
        auto abierta = ir(this, crearPagina(QStringLiteral("ServicioPagina"), api_, usuario, {{"id", *id}, {"equipo", true}}));
        co_await abierta;
    } else if (tipo == QLatin1String("seguimiento")) {
        auto hoja = accionesSeguimiento(this, api_, item);
        const bool cambiado = co_await hoja;
        // The page is checked before cargador_, which is a member and can be read only while the
        // page lives. A sheet closed without changes costs no request.
        if (cambiado && montada(vivo) && cargador_) {
            auto carga = cargador_->recargar();
            co_await carga;
        }
    }
}

namespace {
// Registers the page by name while the program starts, so that crearPagina can build it from the
// text "SemanaPagina"; the two Json arguments are ignored because this page needs just the
// session.
const RegistroPagina registroSemanaEquipo(QStringLiteral("SemanaPagina"),
                                          [](Api* api, const Json&, const Json&) -> Pagina* { return new SemanaPagina(api); });
} // namespace
