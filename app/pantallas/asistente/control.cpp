/*
 * Shows scheduled jobs with their switches and hours, the state of the server and the WhatsApp
 * number, and sends the changes made to them. Everything is drawn from one stored answer,
 * respuesta_: cargar fetches it, ponerRespuesta stores it, and pintar builds the widgets from it.
 * A change runs as a coroutine that posts, merges the reply into respuesta_ and paints again:
 * alternar and hora go through cambiar, elegirModo and atenderNuevos through ponerWhatsapp.
 * Painting discards the old cards, so open sections, search text and filter live in members. The
 * page can disappear during a wait, so the coroutines watch it through a QPointer.
 */
#include "pantallas/asistente/control.h"
#include "contado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/ajustes/ajustes_mas.h"
#include "pantallas/asistente/control_reglas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/rueda.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// The first path serves both to read the whole state and to change a row. The second just receives
// changes, because the WhatsApp state arrives inside the first one's answer.
const QString kRutaControl = QStringLiteral("/equipo/control");
const QString kRutaWhatsappControl = QStringLiteral("/equipo/control/whatsapp");

void pintarRojoControl(QLabel* l)
{
    ponerTinta(l, QColor(Colores::rojo));
}

// An icon whose colour is asked of the widget it is drawn for; an invalid colour, the {} of many
// callers, gives the palette's text colour.
IconoVista* iconoControl(const QString& nombre, const QColor& color, int tam = 22)
{
    return new IconoVista(nombre, tam, [color](const QWidget* w) {
        return color.isValid() ? tinta(w, color) : w->palette().color(QPalette::Text);
    });
}

// A row: an icon, a title, an optional subtitle and an optional text on the right (texts already
// in the shown language, or the server's).
QWidget* filaControl(const QString& nombre, IconoVista* icono, const QString& titulo, const QString& subtitulo = {},
                     const QString& derecha = {}, QWidget* final = nullptr)
{
    auto* f = new QWidget;
    f->setObjectName(nombre);
    auto* capas = new QHBoxLayout(f);
    capas->setContentsMargins(8, 6, 8, 6);
    capas->setSpacing(12);
    capas->addWidget(icono, 0, Qt::AlignVCenter);
    // Stays null when there is no subtitle, and columnaTitulo receives it that way.
    QLabel* abajo = nullptr;
    if (!subtitulo.isEmpty()) {
        abajo = rotulo(subtitulo, false, 12);
        ponerClase(abajo, "secundario");
    }
    capas->addLayout(columnaTitulo(rotulo(titulo, false, 14), abajo, 1), 1);
    if (!derecha.isEmpty()) {
        QLabel* d = rotulo(derecha, false, 12);
        d->setObjectName(QStringLiteral("derecha"));
        // The text on the right stays on one line; the title column has the stretch and takes the
        // width that is left.
        d->setWordWrap(false);
        capas->addWidget(d, 0, Qt::AlignVCenter);
    }
    // An extra widget after the text, such as the tick of a backup row. C++ reserves "final" just
    // in certain positions, so it is a valid parameter name.
    if (final)
        capas->addWidget(final, 0, Qt::AlignVCenter);
    return f;
}

// Empties a layout before it is filled again. takeAt hands over the item, which has to be deleted
// here, and a layout item does not own its widget, so the widget is disposed of separately.
void vaciarControl(QLayout* capas)
{
    while (QLayoutItem* item = capas->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater waits for the event loop. Until then the widget would still be visible
            // among the new ones, so it is hidden at once.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

QString textoFalloControl(std::exception_ptr fallo)
{
    QString m = mensajeDe(fallo);
    // The prefix "Exception: " is 11 characters long; what remains is the message itself. If the
    // prefix changes, the count has to change with it.
    if (m.startsWith(QLatin1String("Exception: ")))
        m.remove(0, 11);
    return m;
}

} // namespace

// Builds the fixed parts once: the waiting page, the search field, the filter and the empty
// containers. Cards and groups come later, from pintar.
ControlPagina::ControlPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Centro de control"), padre), api_(api)
{
    setObjectName(QStringLiteral("ControlPagina"));
    ponerAccion(QStringLiteral("refresh"), QStringLiteral("Actualizar"), [this] { lanzar(cargar()); });

    // The order of the pages matters, because pintar selects them by number: 0 is the spinner, 1
    // the failure and 2 the list.
    pila_ = new QStackedWidget;
    auto* esperando = new QWidget;
    auto* centro = new QVBoxLayout(esperando);
    centro->addWidget(new Rueda, 0, Qt::AlignCenter);
    pila_->addWidget(esperando);
    pila_->addWidget(new QWidget); // the failure, replaced when one comes

    lista_ = new Lista;
    lista_->columna()->setSpacing(10);
    lista_->widget()->setMaximumWidth(760);
    lista_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* tarjetas = new QWidget;
    // The cards have a container of their own, as the groups do further down. vaciarControl can
    // then empty either one without touching the search field, the checkbox or the note in the
    // same list.
    tarjetas_ = new QVBoxLayout(tarjetas);
    tarjetas_->setContentsMargins(0, 0, 0, 0);
    tarjetas_->setSpacing(10);
    lista_->anadir(tarjetas);
    resumen_ = new Texto;
    resumen_->setObjectName(QStringLiteral("control-resumen"));
    resumen_->setWordWrap(true);
    resumen_->setFont(fuenteTema(14, QFont::DemiBold));
    lista_->anadir(resumen_);
    buscar_ = new QLineEdit;
    buscar_->setObjectName(QStringLiteral("control-buscar"));
    soloAyuda(buscar_, QStringLiteral("Buscar: vídeos, leads, copias…"));
    buscar_->setClearButtonEnabled(true);
    connect(buscar_, &QLineEdit::textChanged, this, [this](const QString& texto) {
        // The search is stored trimmed and without accents, the form in which control::pasa
        // receives it beside the prepared text of each row.
        busqueda_ = sinAcentos(texto.trimmed());
        // Just the groups are built again on each keystroke, so the field being typed in and the
        // cards above it stay as they are.
        pintarGrupos();
    });
    lista_->anadir(buscar_);
    solo_ = new QCheckBox(t(QStringLiteral("Solo lo apagado")));
    solo_->setObjectName(QStringLiteral("control-solo-apagado"));
    connect(solo_, &QCheckBox::toggled, this, [this](bool si) {
        soloApagado_ = si;
        pintarGrupos();
    });
    lista_->anadir(solo_);
    auto* grupos = new QWidget;
    grupos->setObjectName(QStringLiteral("control-grupos"));
    grupos_ = new QVBoxLayout(grupos);
    grupos_->setContentsMargins(0, 0, 0, 0);
    grupos_->setSpacing(10);
    lista_->anadir(grupos);
    auto* nota = rotulo(QStringLiteral("Los cambios se aplican antes de un minuto. Lo crítico y lo que toca dinero real se "
                                              "cambia en /control, desde el ordenador."),
                               true, 12);
    ponerClase(nota, "pequeno");
    lista_->anadir(nota);
    lista_->columna()->addStretch(1);
    pila_->addWidget(lista_);

    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->addWidget(pila_);
    // With neither an answer nor a failure yet, this shows the spinner while the first load is
    // out.
    pintar();
    lanzar(cargar());
}

QCoro::Task<> ControlPagina::cargar()
{
    // One load at a time: a refresh while one is out waits for that one.
    if (cargando_ || !api_)
        co_return;
    // Set before the first wait, so that a second call made in the meantime returns at once.
    cargando_ = true;
    // The coroutine can outlive the page. After a wait this pointer is tested before any member is
    // touched, since it becomes null when the page is destroyed.
    QPointer<ControlPagina> vivo(this);
    std::optional<Json> r;
    std::exception_ptr fallo;
    try {
        QCoro::Task<Json> carga = api_->get(kRutaControl);
        r = co_await std::move(carga);
    } catch (...) {
        // The failure is stored rather than handled here, so success and failure pass through the
        // same checks below.
        fallo = std::current_exception();
    }
    if (!vivo)
        co_return;
    // Cleared before the test for a mounted page: otherwise a load that ended while the page was
    // not mounted would block every later one.
    cargando_ = false;
    if (!montada(vivo))
        co_return;
    if (r) {
        ponerRespuesta(std::move(*r));
        // A good answer also clears an earlier failure, which pintar would show if there were no
        // answer.
        fallo_ = nullptr;
    } else {
        // A failed reload keeps what is shown, silently.
        fallo_ = fallo;
    }
    pintar();
}

// Stores a new answer and rebuilds the search texts from it. Whatever changes the groups has to
// come through here; otherwise pintarGrupos would filter with the texts of the old rows.
void ControlPagina::ponerRespuesta(Json r)
{
    respuesta_ = std::move(r);
    // Rebuilt from nothing, so rows that are gone leave no entry behind. Preparing the texts once
    // per answer spares that work on each keystroke.
    textos_.clear();
    for (const Json& g : json::lista(*respuesta_, "grupos"))
        for (const Json& f : control::filasGrupo(g))
            textos_.insert(control::claveFila(f), control::textoBusqueda(f));
}

void ControlPagina::pintar()
{
    // The answer has priority: the spinner or the failure can appear just while there is none.
    // After a failed reload respuesta_ is still set, and the code goes on to draw the list again.
    if (!respuesta_) {
        if (!fallo_) {
            pila_->setCurrentIndex(0);
            return;
        }
        QWidget* viejo = pila_->widget(1);
        auto* vacio = new Vacio(textoFalloControl(fallo_), QStringLiteral("cloud_off"));
        vacio->setObjectName(QStringLiteral("control-fallo"));
        // Inserting at 1 moves the old failure page to 2 and the list to 3; removing the old one
        // brings the list back to 2, the number used below. removeWidget does not delete, hence
        // the deleteLater.
        pila_->insertWidget(1, vacio);
        pila_->removeWidget(viejo);
        viejo->deleteLater();
        pila_->setCurrentIndex(1);
        return;
    }
    // The cards are built anew on each paint. Their state lives outside them: the data in
    // respuesta_ and the open sections in abiertos_.
    vaciarControl(tarjetas_);
    if (const Json& s = json::en(*respuesta_, "servidor"); s.is_object())
        tarjetas_->addWidget(tarjetaServidor(s));
    if (const Json& w = json::en(*respuesta_, "whatsapp"); w.is_object())
        tarjetas_->addWidget(tarjetaWhatsapp(w));
    // With no card to show, the container is hidden, so the list leaves no empty space for it.
    tarjetas_->parentWidget()->setVisible(tarjetas_->count() > 0);
    resumen_->ponerTexto(control::resumen(*respuesta_));
    pintarGrupos();
    pila_->setCurrentIndex(2);
}

// Builds the groups that have rows left after the search and the filter. It is called by pintar
// and directly by the search field and the checkbox.
void ControlPagina::pintarGrupos()
{
    // The answer is dereferenced below, so nothing can be drawn before one has come. A search set
    // earlier is not lost: busqueda_ is read again at the next paint.
    if (!respuesta_)
        return;
    vaciarControl(grupos_);
    for (const Json& g : json::lista(*respuesta_, "grupos")) {
        if (!g.is_object())
            continue;
        QList<Json> filas;
        for (const Json& f : control::filasGrupo(g))
            if (control::pasa(f, textos_.value(control::claveFila(f)), busqueda_, soloApagado_))
                filas << f;
        // A group in which no row passes is left out with its heading, instead of showing an empty
        // box.
        if (!filas.isEmpty())
            grupos_->addWidget(grupo(g, filas));
    }
}

// A box with a heading that opens and closes its body. clave is both the object name and the key
// under which the state is remembered, so it has to be the same on each paint for a section to
// stay open.
QWidget* ControlPagina::desplegable(const QString& clave, const QString& icono, const QColor& color, const QString& titulo,
                                    const QString& subtitulo, const QList<QWidget*>& dentro, bool subtituloRojo)
{
    auto* caja = new QFrame;
    caja->setObjectName(clave);
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* cuerpo = new QWidget(caja);
    cuerpo->setObjectName(QStringLiteral("cuerpo"));
    auto* filas = new QVBoxLayout(cuerpo);
    filas->setContentsMargins(8, 0, 0, 8);
    filas->setSpacing(0);
    for (QWidget* w : dentro)
        filas->addWidget(w);
    // Open while a search or the only-off flag is on (group cards); the server's rows start closed.
    const bool inicial = clave.endsWith(QLatin1String("-true"));
    // What the person last chose for this key wins over the initial state. The group's key is made
    // with the filter condition, so a group can be open in a search and closed without one.
    const bool abierto = abiertos_.value(clave, inicial);
    cuerpo->setVisible(abierto);
    // The heading's callback refers to the body through a QPointer, so a tap does nothing if the
    // body has already been destroyed.
    QPointer<QWidget> c(cuerpo);
    auto* cabeza = new Tocable([this, clave, c] {
        if (!c)
            return;
        c->setVisible(!c->isVisible());
        // Written down at each tap, because the next paint replaces this box with a new one that
        // has no other way to know it was open.
        abiertos_.insert(clave, c->isVisible());
    });
    cabeza->setObjectName(QStringLiteral("cabeza"));
    // The heading is made of separate labels, so the title is given to assistive technology as one
    // name.
    cabeza->setAccessibleName(titulo);
    auto* fila = new QHBoxLayout(cabeza);
    fila->setContentsMargins(10, 10, 10, 10);
    fila->setSpacing(12);
    if (!icono.isEmpty())
        fila->addWidget(iconoControl(icono, color, 24), 0, Qt::AlignVCenter);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(rotulo(titulo, false, 15, QFont::Bold));
    if (!subtitulo.isEmpty()) {
        QLabel* sub = rotulo(subtitulo, false, 12);
        sub->setObjectName(QStringLiteral("subtitulo"));
        if (subtituloRojo)
            pintarRojoControl(sub);
        else
            ponerClase(sub, "secundario");
        textos->addWidget(sub);
    }
    fila->addLayout(textos, 1);
    fila->addWidget(iconoControl(QStringLiteral("expand_more"), {}, 20), 0, Qt::AlignVCenter);
    col->addWidget(cabeza);
    col->addWidget(cuerpo);
    return caja;
}

QWidget* ControlPagina::grupo(const Json& g, const QList<Json>& filas)
{
    QList<QWidget*> dentro;
    for (const Json& f : filas)
        dentro << fila(f);
    // True while a search or the filter is on; it becomes part of the key, from which desplegable
    // takes the initial state.
    const bool condicion = !busqueda_.isEmpty() || soloApagado_;
    // The total chooses between singular and plural, and both figures fill the text: 3 of 5 reads
    // "3 de 5 encendidos". They are the server's counts for the whole group, so they can exceed
    // the rows shown during a search.
    QWidget* caja = desplegable(control::claveGrupo(g, condicion), {}, {}, json::texto(g, "texto"),
                                contada(json::texto(g, "total"), QStringLiteral("{} de {} encendido"), QStringLiteral("{} de {} encendidos"),
                                        {json::texto(g, "encendidos"), json::texto(g, "total")}),
                                dentro);
    ponerClase(caja, "tarjeta");
    return caja;
}

QWidget* ControlPagina::fila(const Json& f)
{
    // This field is more than a flag: when it is not null it carries the reason why the row cannot
    // be changed, which hora and alternar show.
    const bool soloLectura = !json::en(f, "solo_lectura").is_null();
    const QString icono = soloLectura ? QStringLiteral("lock") : (control::esTarea(f) ? QStringLiteral("event_repeat") : QStringLiteral("schedule"));
    // The row is captured by value, since respuesta_ can be replaced while this widget still
    // exists. The variable has its underscore because t is the translation function.
    auto* t_ = new Tocable([this, f] { lanzar(hora(f)); });
    t_->setObjectName(control::claveFila(f));
    t_->setAccessibleName(json::texto(f, "nombre"));
    auto* capas = new QHBoxLayout(t_);
    capas->setContentsMargins(8, 8, 8, 8);
    capas->setSpacing(12);
    capas->addWidget(iconoControl(icono, {}), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(rotulo(json::texto(f, "nombre"), false, 14, QFont::DemiBold));
    QStringList lineas = control::lineasFila(f);
    // Long details are cut to four lines: with six, the first four stay and the fourth ends in
    // "…".
    if (lineas.size() > 4) {
        lineas = lineas.mid(0, 4);
        lineas.last() += QStringLiteral("…");
    }
    QLabel* sub = rotulo(lineas.join(QLatin1Char('\n')), false, 12);
    sub->setObjectName(QStringLiteral("subtitulo"));
    if (json::texto(f, "estado") == QLatin1String("fallo"))
        pintarRojoControl(sub);
    else
        ponerClase(sub, "secundario");
    col->addWidget(sub);
    capas->addLayout(col, 1);
    auto* interruptor = new Interruptor;
    interruptor->setObjectName(QStringLiteral("interruptor"));
    interruptor->setAccessibleName(json::texto(f, "nombre"));
    interruptor->setCheckable(true);
    interruptor->setChecked(json::verdad(f, "activo"));
    // A read-only row has its switch disabled, but the row itself can still be tapped, and hora
    // then shows the reason.
    interruptor->setEnabled(!soloLectura);
    // The switch reports the value asked for. The state that is kept comes from the server's
    // reply, with which cambiar paints the rows again.
    connect(interruptor, &Interruptor::pedido, this, [this, f](bool nuevo) { lanzar(alternar(f, nuevo)); });
    capas->addWidget(interruptor, 0, Qt::AlignVCenter);
    return t_;
}

// Turns a job on or off. The row is taken by value, so it lives in the coroutine's frame: a
// reference into a row's widget could dangle once a repaint removes that widget during the wait.
QCoro::Task<> ControlPagina::alternar(Json f, bool nuevo)
{
    QPointer<ControlPagina> vivo(this);
    if (!json::en(f, "solo_lectura").is_null()) {
        avisar(this, json::texto(f, "solo_lectura"));
        co_return;
    }
    // Just turning off asks first, because the job then stops running; turning on is sent straight
    // away.
    if (!nuevo) {
        QCoro::Task<bool> pregunta = confirmar(this, t(QStringLiteral("¿Apagar «{}»?"), {json::texto(f, "nombre")}),
                                               QStringLiteral("Deja de ejecutarse solo hasta que lo vuelvas a encender."),
                                               {.si = QStringLiteral("Apagar")});
        const bool si = co_await std::move(pregunta);
        // The question can stay open for long. Besides a refusal, this covers a page that was
        // destroyed or is no longer mounted when the reply comes.
        if (!si || !vivo || !montada(vivo))
            co_return;
    }
    QCoro::Task<> cambio = vivo->cambiar(f, Json{{"activo", nuevo}});
    co_await std::move(cambio);
}

// Asks for a new hour and sends it. Read-only rows and rows without one fixed hour end with a
// message instead of the picker.
QCoro::Task<> ControlPagina::hora(Json f)
{
    QPointer<ControlPagina> vivo(this);
    if (!json::en(f, "solo_lectura").is_null()) {
        avisar(this, json::texto(f, "solo_lectura"));
        co_return;
    }
    const QString actual = json::texto(f, "hora");
    // The picker can express a single time of day, so a row with several hours or another kind of
    // schedule is sent to /control, with words that fit each case.
    if (!control::horaFija(actual)) {
        if (control::esTarea(f))
            avisar(this, QStringLiteral("Tiene varias horas: cámbialas en /control, desde el ordenador."));
        else
            avisar(this, QStringLiteral("No va a una hora fija ({}): se cambia en /control."), {json::texto(f, "horario")});
        co_return;
    }
    QCoro::Task<std::optional<QTime>> pedida = elegirHora(this, QTime::fromString(actual, QStringLiteral("HH:mm")), QStringLiteral("Nueva hora"));
    const std::optional<QTime> elegida = co_await std::move(pedida);
    // An empty result means that no time was picked, and nothing is sent.
    if (!elegida || !vivo || !montada(vivo))
        co_return;
    const std::optional<Json> cambio = control::cambioHora(f, elegida->toString(QStringLiteral("HH:mm")));
    // cambioHora may give no change for this row and hour; then there is nothing to post.
    if (!cambio)
        co_return;
    QCoro::Task<> hecho = vivo->cambiar(f, *cambio);
    co_await std::move(hecho);
}

// The common end of alternar and hora: posts the change, merges the row from the reply, tells the
// result and paints.
QCoro::Task<> ControlPagina::cambiar(Json f, Json cambio)
{
    QPointer<ControlPagina> vivo(this);
    if (!api_)
        co_return;
    QCoro::Task<std::optional<Json>> envio = intentar(this, api_->post(kRutaControl, control::cuerpoCambio(f, cambio)));
    const std::optional<Json> r = co_await std::move(envio);
    // Without a reply the stored answer stays as it was, and so do the rows on the screen.
    if (!vivo || !r)
        co_return;
    // The reply holds the changed row under a key named by the row's own "tipo". It goes through
    // ponerRespuesta so that the search texts follow, and before the test for a mounted page, so
    // the new state is kept even if nothing can be painted now.
    if (const Json& nueva = json::en(*r, json::s(json::texto(f, "tipo"))); nueva.is_object() && vivo->respuesta_)
        vivo->ponerRespuesta(control::poner(*vivo->respuesta_, nueva));
    if (!montada(vivo))
        co_return;
    avisar(vivo, json::textoSi(*r, "mensaje").value_or(QStringLiteral("Hecho.")));
    vivo->pintar();
}

// ---- WhatsApp number

void ControlPagina::ponerWhatsapp(const Json& r)
{
    // Replaces just the "whatsapp" part of the answer. The search texts come from the groups, so
    // they need no rebuilding here. A reply without that object changes nothing.
    if (const Json& w = json::en(r, "whatsapp"); w.is_object() && respuesta_) {
        Json copia = *respuesta_;
        copia["whatsapp"] = w;
        respuesta_ = std::move(copia);
    }
}

// Builds the card of the WhatsApp number: its connection, the counters, the mode of the automatic
// replies and the switch for new contacts.
QWidget* ControlPagina::tarjetaWhatsapp(const Json& w)
{
    auto* caja = new QFrame;
    caja->setObjectName(QStringLiteral("whatsapp"));
    ponerClase(caja, "tarjeta");
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(6);
    const bool conectado = json::verdad(w, "conectado");
    auto* cabeza = new QHBoxLayout;
    cabeza->setSpacing(10);
    cabeza->addWidget(iconoControl(conectado ? QStringLiteral("chat") : QStringLiteral("phonelink_off"),
                                   QColor(conectado ? Colores::verde : Colores::rojo)));
    QLabel* titulo = rotulo(conectado ? QStringLiteral("WhatsApp de los leads: conectado")
                                             : QStringLiteral("WhatsApp de los leads: sin conexión"),
                                   true, 15, QFont::Bold);
    titulo->setObjectName(QStringLiteral("whatsapp-titulo"));
    cabeza->addWidget(titulo, 1);
    col->addLayout(cabeza);
    const QString texto = json::texto(w, "texto");
    // With a start date the text and the elapsed time form one sentence; without it the text
    // stands alone, and an empty one adds no line.
    if (const auto desde = json::textoSi(w, "desde"))
        col->addWidget(rotulo(t(QStringLiteral("{} Desde {}."), {texto, haceCuanto(desde)}), false, 13));
    else if (!texto.isEmpty())
        col->addWidget(rotulo(texto, false, 13));
    if (!conectado) {
        QLabel* vincular = rotulo(QStringLiteral("Para volver a vincularlo hay que escanear el QR en /canal/whatsapp, desde el ordenador."),
                                         true, 13);
        vincular->setObjectName(QStringLiteral("whatsapp-vincular"));
        col->addWidget(vincular);
    }
    if (const auto calentamiento = json::textoSi(w, "calentamiento"))
        col->addWidget(rotulo(*calentamiento, false, 13));
    QLabel* contadores = rotulo(control::contadoresWhatsapp(w), false, 13);
    contadores->setObjectName(QStringLiteral("whatsapp-contadores"));
    col->addWidget(contadores);

    const Json& modos = json::mapa(w, "modos");
    // Without any modes from the server, neither the label nor the drop-down is added.
    if (!modos.empty()) {
        auto* etiqueta = new Texto(QStringLiteral("Respuestas automáticas"));
        ponerClase(etiqueta, "secundario");
        col->addWidget(etiqueta);
        auto* modo = new Desplegable;
        modo->setObjectName(QStringLiteral("control-modo"));
        modo->setAccessibleName(t(QStringLiteral("Respuestas automáticas")));
        modo->view()->setTextElideMode(Qt::ElideRight);
        // The width follows a minimum of 16 characters and not the longest mode name, so a long
        // name cannot force the card to grow.
        modo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        modo->setMinimumContentsLength(16);
        // The visible text is the mode's name and the item's data is its key. The key is what gets
        // compared and posted.
        for (const auto& [clave, nombre] : modos.items())
            modo->addItem(json::comoTexto(nombre), json::q(clave));
        // A stored mode that is not in the list gives -1 from findData, which leaves the drop-down
        // with nothing selected.
        modo->setCurrentIndex(modo->findData(json::texto(w, "modo")));
        // activated comes just from a person's choice, not from setCurrentIndex, so building the
        // card sends nothing.
        connect(modo, &QComboBox::activated, this, [this, modo](int i) {
            if (i >= 0)
                lanzar(elegirModo(modo->itemData(i).toString()));
        });
        col->addWidget(modo);
    }
    auto* nuevos = new FilaInterruptor(QStringLiteral("Atender también a los contactos nuevos"),
                                       QStringLiteral("Los chats que ya tenías (amigos, conocidos) nunca se atienden solos."));
    nuevos->interruptor()->setObjectName(QStringLiteral("control-nuevos"));
    nuevos->ponerValor(json::verdad(w, "atender_nuevos"));
    connect(nuevos->interruptor(), &Interruptor::pedido, this, [this](bool v) { lanzar(atenderNuevos(v)); });
    col->addWidget(nuevos);
    return caja;
}

// Changes the mode after a confirmation. The drop-down already shows the new choice at that point,
// so a refusal or a failed post must still reach the repaint at the end, which builds it again
// from the stored mode.
QCoro::Task<> ControlPagina::elegirModo(QString modo)
{
    QPointer<ControlPagina> vivo(this);
    if (!respuesta_ || !api_)
        co_return;
    // A copy and not a reference: a reload can replace respuesta_ while the question is open. The
    // name looked up below also refers to this copy.
    const Json w = json::mapa(*respuesta_, "whatsapp");
    // Choosing the mode already in force ends here, without a question or a request.
    if (modo.isEmpty() || modo == json::texto(w, "modo"))
        co_return;
    const Json& nombre = json::en(json::mapa(w, "modos"), json::s(modo));
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("¿Cambiar las respuestas automáticas?"),
                                           nombre.is_null() ? modo : json::comoTexto(nombre), {.si = QStringLiteral("Cambiar")});
    const bool si = co_await std::move(pregunta);
    if (!vivo || !montada(vivo))
        co_return;
    // A refusal skips just the request. The Api is tested again because time has passed since the
    // check at the start.
    if (si && vivo->api_) {
        QCoro::Task<std::optional<Json>> envio = intentar(vivo, vivo->api_->post(kRutaWhatsappControl, Json{{"modo", json::s(modo)}}));
        const std::optional<Json> r = co_await std::move(envio);
        if (!vivo)
            co_return;
        if (r) {
            // Stored before the test for a mounted page, so the page has the new mode for its next
            // paint in either case.
            vivo->ponerWhatsapp(*r);
            if (montada(vivo))
                avisar(vivo, json::textoSi(*r, "mensaje").value_or(QStringLiteral("Hecho.")));
        }
    }
    // What the drop-down shows is always the stored mode.
    if (montada(vivo))
        vivo->pintar();
}

// Sends the switch for new contacts at once, without a confirmation, and paints from the reply.
QCoro::Task<> ControlPagina::atenderNuevos(bool atender)
{
    QPointer<ControlPagina> vivo(this);
    if (!respuesta_ || !api_)
        co_return;
    // The body is built from the present WhatsApp state and the new value, and held by value, so
    // it does not depend on respuesta_ during the wait.
    const Json cuerpo = control::cuerpoNuevos(json::mapa(*respuesta_, "whatsapp"), atender);
    QCoro::Task<std::optional<Json>> envio =
        intentar(this, api_->post(kRutaWhatsappControl, cuerpo),
                 atender ? QStringLiteral("Atiende también a los contactos nuevos.") : QStringLiteral("Ya no atiende a los contactos nuevos."));
    const std::optional<Json> r = co_await std::move(envio);
    if (!vivo || !r)
        co_return;
    vivo->ponerWhatsapp(*r);
    if (montada(vivo))
        vivo->pintar();
}

// ---- Server health

QWidget* ControlPagina::tarjetaServidor(const Json& s)
{
    auto* caja = new QFrame;
    caja->setObjectName(QStringLiteral("servidor"));
    ponerClase(caja, "tarjeta");
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(6);

    const QString semaforo = json::texto(s, "semaforo");
    // Two words are recognised, "mal" for red and "aviso" for amber; any other value, a missing
    // one included, gives green.
    const QColor luz(semaforo == QLatin1String("mal") ? Colores::rojo : semaforo == QLatin1String("aviso") ? Colores::ambar : Colores::verde);
    auto* resumen = filaControl(QStringLiteral("servidor-resumen"), iconoControl(QStringLiteral("dns"), luz, 26),
                                control::tituloServidor(s), control::memoriaServidor(s));
    col->addWidget(resumen);

    // The valid notices are collected once because they are used twice: as rows of their own and
    // to mark the disk each one refers to. The lambda, called on the spot, lets the list be const.
    const QList<Json> avisos = [&] {
        QList<Json> r;
        for (const Json& a : json::lista(s, "avisos"))
            if (a.is_object())
                r << a;
        return r;
    }();
    for (const Json& a : avisos) {
        const bool mal = json::texto(a, "gravedad") == QLatin1String("mal");
        col->addWidget(filaControl(QStringLiteral("servidor-aviso"),
                                   iconoControl(mal ? QStringLiteral("error") : QStringLiteral("warning"), QColor(mal ? Colores::rojo : Colores::ambar)),
                                   t(json::texto(a, "texto"))));
    }

    for (const Json& d : json::lista(json::mapa(s, "recursos"), "discos")) {
        if (!d.is_object())
            continue;
        const QString clave = json::texto(d, "clave");
        col->addWidget(rotulo(control::lineaDisco(d), false, 13));
        auto* barra = new QProgressBar;
        barra->setObjectName(QStringLiteral("disco-") + clave);
        barra->setTextVisible(false);
        barra->setMaximumHeight(6);
        // The use is a fraction scaled to thousandths, so 0.734 sets the bar to 734 of 1000. When
        // it is unknown, the range 0 to 0 makes Qt show a busy bar instead of a false zero.
        if (const auto uso = control::usoDisco(d)) {
            barra->setRange(0, 1000);
            barra->setValue(static_cast<int>(std::lround(*uso * 1000)));
        } else {
            barra->setRange(0, 0);
        }
        bool avisado = false;
        // A notice belongs to a disk when its key is "disco_" followed by the disk's own key. One
        // match is enough to turn the bar amber.
        for (const Json& a : avisos)
            avisado = avisado || json::texto(a, "clave") == QStringLiteral("disco_") + clave;
        barra->setProperty("aviso", avisado);
        ponerTinta(barra, QColor(avisado ? Colores::ambar : Colores::azul), QPalette::Highlight);
        col->addWidget(barra);
        QLabel* nota = rotulo(json::texto(d, "nota"), false, 11);
        ponerClase(nota, "nota");
        col->addWidget(nota);
    }

    QList<QWidget*> servicios;
    int enMarcha = 0;
    int total = 0;
    for (const Json& sv : json::lista(s, "servicios")) {
        if (!sv.is_object())
            continue;
        // Counted after the test for an object, so the heading's total equals the number of rows
        // below it.
        ++total;
        // The field has three cases: a value that is not a boolean means the state is unknown and
        // gets the question mark, which is neither running nor stopped.
        const Json& ok = json::en(sv, "ok");
        enMarcha += json::verdad(sv, "ok");
        // Matters just for a stopped service: a serious one is red, the others amber.
        const bool grave = json::texto(sv, "gravedad") == QLatin1String("mal");
        IconoVista* icono = !ok.is_boolean() ? iconoControl(QStringLiteral("help"), {})
                            : json::verdad(sv, "ok") ? iconoControl(QStringLiteral("check"), QColor(Colores::verde))
                                                     : iconoControl(QStringLiteral("close"), QColor(grave ? Colores::rojo : Colores::ambar));
        servicios << filaControl(QStringLiteral("servicio"), icono, t(json::texto(sv, "nombre")), {}, control::estadoServicio(sv));
    }
    // Just an explicit false counts as a silent scheduler; a missing field is taken as working.
    const bool programador = !json::esFalso(json::mapa(s, "programador"), "ok");
    // The heading reports two separate things: icon and colour follow the services, while the
    // subtitle and its red follow the scheduler. With 7 of 8 running and the scheduler fine, the
    // icon is red and the subtitle is not.
    col->addWidget(desplegable(QStringLiteral("servidor-servicios"), enMarcha == total ? QStringLiteral("check_circle") : QStringLiteral("report"),
                               QColor(enMarcha == total ? Colores::verde : Colores::rojo),
                               t(QStringLiteral("Servicios: {} de {} en marcha"), {QString::number(enMarcha), QString::number(total)}),
                               programador ? t(QStringLiteral("El programador va bien")) : t(QStringLiteral("El programador no da señales")),
                               servicios, !programador));

    const Json& copias = json::mapa(s, "copias");
    const Json& prueba = json::en(copias, "prueba");
    QList<QWidget*> dentroCopias;
    for (const Json& c : json::lista(copias, "lista")) {
        if (!c.is_object())
            continue;
        const bool bien = control::copiaAlDia(c);
        dentroCopias << filaControl(QStringLiteral("copia"), iconoControl(QStringLiteral("backup"), {}), t(json::texto(c, "nombre")),
                                    control::lineaCopia(c), {},
                                    iconoControl(bien ? QStringLiteral("check") : QStringLiteral("warning"),
                                                 QColor(bien ? Colores::verde : Colores::ambar), 20));
    }
    // The values for backups that have never been tested; they stand unless the answer brings a
    // test.
    QColor colorCopias(Colores::ambar);
    QString subCopias = t(QStringLiteral("Todavía no se han probado (domingos a las 5:30)"));
    if (prueba.is_object()) {
        // The colour of the section reflects the last test as a whole, not the age of the copies,
        // which each row shows with its own icon.
        colorCopias = QColor(json::verdad(prueba, "ok") ? Colores::verde : Colores::rojo);
        subCopias = t(QStringLiteral("Probadas {}: {}"), {fechaCorta(json::textoSi(prueba, "at")), json::texto(prueba, "texto")});
        for (const Json& pr : json::lista(prueba, "pruebas")) {
            if (!pr.is_object())
                continue;
            // As with the services, a value that is not a boolean is a third case, drawn as a
            // pause and not as a failure.
            const Json& ok = json::en(pr, "ok");
            IconoVista* icono = !ok.is_boolean() ? iconoControl(QStringLiteral("pause_circle"), QColor(Colores::ambar))
                                : json::verdad(pr, "ok") ? iconoControl(QStringLiteral("verified"), QColor(Colores::verde))
                                                         : iconoControl(QStringLiteral("error"), QColor(Colores::rojo));
            // The tests go into the same list as the copies, after them, so one section holds
            // both.
            dentroCopias << filaControl(QStringLiteral("prueba"), icono, t(QStringLiteral("Prueba: {}"), {json::texto(pr, "nombre")}),
                                        t(json::texto(pr, "texto")));
        }
    }
    col->addWidget(desplegable(QStringLiteral("servidor-copias"), QStringLiteral("backup"), colorCopias, t(QStringLiteral("Copias de seguridad")),
                               subCopias, dentroCopias));

    const Json& pronto = json::lista(json::mapa(s, "certificados"), "pronto");
    QList<QWidget*> caducan;
    bool urgente = false;
    for (const Json& c : pronto) {
        if (!c.is_object())
            continue;
        // One entry with three days or fewer makes the whole section red. An entry without a
        // number of days counts as 99, so it cannot do so: 12 and 3 give red, 12 and a missing
        // value give amber.
        urgente = urgente || json::numero(c, "dias").value_or(99) <= 3;
        caducan << filaControl(QStringLiteral("caduca"), iconoControl(QStringLiteral("lock_clock"), {}), json::texto(c, "dominio"),
                               control::lineaCaduca(c));
    }
    // The section exists just when something expires soon, and its heading counts the rows built,
    // not the raw entries.
    if (!caducan.isEmpty())
        col->addWidget(desplegable(QStringLiteral("servidor-certificados"), QStringLiteral("lock_clock"),
                                   QColor(urgente ? Colores::rojo : Colores::ambar),
                                   t(QStringLiteral("Certificados y dominios que caducan pronto: {}"), {QString::number(caducan.size())}),
                                   t(QStringLiteral("Los renuevas tú (win-acme); aquí solo se avisa")), caducan));
    return caja;
}

// Constructing this static object hands over the page's name and a factory that needs just the
// Api; the two JSON arguments are ignored.
static const RegistroPagina registroControl(QStringLiteral("ControlPagina"),
                                            [](Api* api, const Json&, const Json&) -> Pagina* { return new ControlPagina(api); });
