/*
 * Builds the clocking sections of the team page and runs the two dialogs behind them, one that
 * fixes the place for clocking and one that enters a clocking by hand. Both flows follow the same
 * path: open the dialog, wait for it, copy its choices into locals, then hand a write to
 * escribirEquipo(). Since the page or the dialog can vanish during a wait, each flow holds them
 * through guarded pointers and tests them afterwards. The section builders only read the view they
 * are given and copy it into their button handlers.
 */
#include "pantallas/modulos/fichajes.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/modulos/modulos_pago.h"
#include "pantallas/modulos/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/selectores.h"

namespace modulos {

// An id of 7 becomes "7"; a null id becomes "principal", the word localQuitar() also uses for the
// same case.
QString valorLocal(const Json& local)
{
    const Json& id = json::en(local, "id");
    return id.is_null() ? QStringLiteral("principal") : json::comoTexto(id);
}

// Used only for object names, so a site with a null local_id gives "sitio-negocio" and
// "sitio-quitar-negocio". The value sent to the server comes from localQuitar(), which has a
// different word for that case; the two are not interchangeable.
QString claveSitio(const Json& sitio)
{
    const Json& id = json::en(sitio, "local_id");
    return id.is_null() ? QStringLiteral("negocio") : json::comoTexto(id);
}

// For a null local_id the removal names "principal", not the "negocio" of the widget names.
QString localQuitar(const Json& sitio)
{
    const Json& id = json::en(sitio, "local_id");
    return id.is_null() ? QStringLiteral("principal") : json::comoTexto(id);
}

QString estadoPersona(const Json& persona)
{
    // Worked out before the branch because both texts end with the month's hours. The placeholders
    // are filled in order, so the start time comes before the hours for someone who is in.
    const QString mes = horas(json::en(persona, "minutos_mes"));
    if (json::verdad(persona, "dentro"))
        return t(QStringLiteral("Dentro desde las {} · {} este mes"), {_hm(json::en(persona, "desde")), mes});
    return t(QStringLiteral("Fuera · {} este mes"), {mes});
}

namespace {

// The month comes from the loaded data, not from the clock, and the same text makes both the route
// and the file name, so the two always match.
void bajarRegistro(const VistaEquipo& v)
{
    if (!v.api || !montada(v.pagina))
        return;
    const QString mes = json::texto(v.datos, "mes");
    lanzar(abrirFichero(v.pagina.data(), v.api.data(), rutaRegistro(mes), nombreRegistro(mes)));
}

} // namespace

QWidget* seccionSitios(const VistaEquipo& v)
{
    QVBoxLayout* columna = nullptr;
    QWidget* s = seccion(QStringLiteral("sitios"), QStringLiteral("Desde dónde se ficha"), &columna);
    const Json sitios = _lista(json::en(v.datos, "sitios"));
    for (const Json& sitio : sitios) {
        const QString clave = claveSitio(sitio);
        const QString local = localQuitar(sitio);
        QPushButton* quitar = boton(QStringLiteral("sitio-quitar-") + clave, QStringLiteral("Quitar"), {}, "texto");
        // The handler runs long after this loop, so it copies the view and this site's own local.
        // The write goes through a confirmation first, as removing the site changes where people
        // may clock.
        QObject::connect(quitar, &QPushButton::clicked, quitar, [v, local] {
            OpcionesEscritura op;
            op.conMensaje = true;
            lanzar(escribirSiConfirma(v, QStringLiteral("Quitar el sitio"), QStringLiteral("Se podrá fichar desde cualquier sitio."),
                                      [local](Api& a) { return quitarSitio(a, local); }, op));
        });
        // Only the fallback for a null name is translated; a real name is shown as it came.
        const Json& nombre = json::en(sitio, "nombre");
        const QString titulo = nombre.is_null() ? t(QStringLiteral("El negocio")) : json::comoTexto(nombre);
        columna->addWidget(fila(QStringLiteral("sitio-") + clave, QStringLiteral("place"), titulo,
                                t(QStringLiteral("A menos de {} m"), {json::texto(sitio, "radio")}), quitar));
    }
    if (sitios.empty()) {
        QLabel* nota = rotuloClase(QStringLiteral("Ahora se puede fichar desde cualquier sitio. Para que solo se fiche en el local, ponlo "
                                             "estando allí."),
                              true, "secundario");
        nota->setObjectName(QStringLiteral("sitio-ninguno"));
        columna->addWidget(nota);
    }
    // Offered whether or not sites exist, so a further one can be fixed without removing the
    // first.
    QPushButton* fijar = boton(QStringLiteral("sitio-fijar"), QStringLiteral("Estoy en el local: fijar aquí"),
                               QStringLiteral("my_location"), "texto");
    QObject::connect(fijar, &QPushButton::clicked, fijar, [v] { lanzar(_fijarSitio(v)); });
    columna->addWidget(fijar, 0, Qt::AlignLeft);
    return s;
}

QWidget* seccionEquipoAhora(const VistaEquipo& v)
{
    QVBoxLayout* columna = nullptr;
    QWidget* s = seccion(QStringLiteral("equipo-ahora"), {}, &columna);
    // Employees get just their own record and the function ends here. The two views can therefore
    // share the object name "registro-jornada" without it appearing twice in one section.
    if (!v.manda) {
        QPushButton* mio = boton(QStringLiteral("registro-jornada"), QStringLiteral("Mi registro de jornada"), QStringLiteral("download"),
                                 "texto");
        QObject::connect(mio, &QPushButton::clicked, mio, [v] { bajarRegistro(v); });
        columna->addWidget(mio, 0, Qt::AlignLeft);
        return s;
    }
    columna->addWidget(titulo(QStringLiteral("El equipo ahora")));
    int n = 0;
    for (const Json& persona : _lista(json::en(v.datos, "equipo"))) {
        const bool dentro = json::verdad(persona, "dentro");
        QWidget* f = fila(QStringLiteral("ahora-%1").arg(n++), {}, json::texto(persona, "nombre"), estadoPersona(persona));
        // Publishes the state on the row itself, where it can be read without parsing the
        // translated text.
        f->setProperty("dentro", dentro);
        // A filled green dot for who is in, a hollow one for who is out.
        auto* punto = new IconoVista(dentro ? QStringLiteral("circle") : QStringLiteral("radio_button_unchecked"), 12,
                                     [dentro](const QWidget* w) {
                                         // The colour is given as a function of the widget, so it
                                         // can follow that widget's palette instead of being fixed
                                         // when the row is built.
                                         return dentro ? tinta(w, QColor(Colores::verde)) : w->palette().color(QPalette::PlaceholderText);
                                     },
                                     f);
        // Puts the dot ahead of the row's other contents. The cast is unchecked and relies on
        // fila() using a QHBoxLayout; a different layout there would break this line without a
        // compile error.
        static_cast<QHBoxLayout*>(f->layout())->insertWidget(0, punto, 0, Qt::AlignVCenter);
        columna->addWidget(f);
    }
    auto* botones = new QWidget;
    auto* fila2 = new QHBoxLayout(botones);
    fila2->setContentsMargins(0, 0, 0, 0);
    QPushButton* mano = boton(QStringLiteral("mano-apuntar"), QStringLiteral("Apuntar a mano"), QStringLiteral("edit_calendar"), "contorno");
    QPushButton* registro = boton(QStringLiteral("registro-jornada"), QStringLiteral("Registro de jornada"), QStringLiteral("download"),
                                  "contorno");
    QObject::connect(mano, &QPushButton::clicked, mano, [v] { lanzar(_aMano(v)); });
    QObject::connect(registro, &QPushButton::clicked, registro, [v] { bajarRegistro(v); });
    fila2->addWidget(mano);
    fila2->addWidget(registro);
    fila2->addStretch(1);
    columna->addWidget(botones);
    return s;
}

// ---- The clock-in site

DialogoSitio::DialogoSitio(QWidget* contexto, const Json& locales)
    : DialogoModulos(contexto, QStringLiteral("fijar-sitio"), QStringLiteral("Fijar el sitio para fichar"), QStringLiteral("Fijar aquí"))
{
    cuerpo()->addWidget(rotuloClase(QStringLiteral("Hazlo estando en el local: se guarda dónde estás ahora y solo se podrá fichar cerca de "
                                              "aquí."),
                               true, "secundario"));
    const Json lista = _lista(locales);
    // One premises or none: the site is the business's.
    if (lista.size() >= 2) {
        // Created only in this branch. With fewer than two premises locales_ stays null, and
        // local() relies on that to answer that none was chosen.
        locales_ = new Desplegable;
        locales_->setObjectName(QStringLiteral("sitio-local"));
        for (const Json& l : lista)
            locales_->addItem(json::texto(l, "nombre"), valorLocal(l));
        locales_->setCurrentIndex(0);
        anadir(QStringLiteral("Local"), locales_);
    }
    radios_ = new Desplegable;
    radios_->setObjectName(QStringLiteral("sitio-radio"));
    for (int r : {100, 150, 300, 500})
        radios_->addItem(t(QStringLiteral("A menos de {} m"), {QString::number(r)}), r);
    // Index 1 is 150 m, the same distance radio() falls back to. Reordering the list above would
    // silently change this default.
    radios_->setCurrentIndex(1);
    anadir(QStringLiteral("Distancia"), radios_);
    cuerpo()->addStretch(1);
}

int DialogoSitio::radio() const { return radios_->currentIndex() >= 0 ? radios_->currentData().toInt() : 150; }

// No value means that no premises was picked, which is different from the text "principal" that an
// entry without an id carries.
std::optional<QString> DialogoSitio::local() const
{
    if (!locales_ || locales_->currentIndex() < 0)
        return std::nullopt;
    return locales_->currentData().toString();
}

// Asks for the distance and premises, measures where the device is, then saves the three together.
// Each wait is followed by a fresh check of the page, and cancelling or failing to get a position
// ends the flow with nothing written.
QCoro::Task<> _fijarSitio(VistaEquipo v)
{
    if (!montada(v.pagina))
        co_return;
    // Held through a guarded pointer because the dialog may be destroyed before the wait below
    // returns.
    QPointer<DialogoSitio> d = new DialogoSitio(v.pagina, json::en(v.datos, "locales"));
    QCoro::Task<bool> espera = aceptado(d);
    const bool aceptada = co_await espera;
    if (!aceptada || !d || !montada(v.pagina) || !v.api)
        co_return;
    // Copied out before the next wait, so the dialog does not have to outlast the position
    // request.
    const int radio = d->radio();
    const std::optional<QString> local = d->local();
    // Declared outside the try so that it survives the block. The catch returns, so past it the
    // optional holds a value and can be dereferenced.
    std::optional<Posicion> posicion;
    try {
        QCoro::Task<Posicion> medida = v.api->dispositivo()->ubicacion(true);
        posicion = co_await medida;
    } catch (const FalloDispositivo& e) {
        // Here the device's own words say what to fix (location off, no permission, no fix).
        if (montada(v.pagina))
            avisar(v.pagina, e.mensaje);
        co_return;
    }
    if (!montada(v.pagina))
        co_return;
    const Posicion p = *posicion;
    OpcionesEscritura op;
    op.conMensaje = true;
    // The view is moved away here, so nothing after this may use v. The write captures plain
    // copies of its values for the same reason.
    QCoro::Task<> escritura =
        escribirEquipo(std::move(v), [p, radio, local](Api& a) { return fijarSitio(a, p.lat, p.lng, radio, local); }, op);
    co_await escritura;
}

// ---- Manual entry

DialogoMano::DialogoMano(QWidget* contexto, const Json& personas)
    : DialogoModulos(contexto, QStringLiteral("apuntar-mano"), QStringLiteral("Apuntar un fichaje a mano"), QStringLiteral("Apuntar"))
{
    personas_ = new Desplegable;
    personas_->setObjectName(QStringLiteral("mano-persona"));
    // People without a whole-number id get no entry, as the id is what the write needs.
    for (const Json& p : _lista(personas))
        if (const auto id = json::entero(p, "id"))
            personas_->addItem(json::texto(p, "nombre"), *id);
    anadir(QStringLiteral("Persona"), personas_);
    auto* tipos = new QWidget;
    auto* fila2 = new QHBoxLayout(tipos);
    fila2->setContentsMargins(0, 0, 0, 0);
    fila2->setSpacing(0);
    tipos_ = new QButtonGroup(this);
    tipos_->setExclusive(true);
    QPushButton* entrada = boton(QStringLiteral("mano-entrada"), QStringLiteral("Entrada"), {}, "contorno");
    QPushButton* salida = boton(QStringLiteral("mano-salida"), QStringLiteral("Salida"), {}, "contorno");
    // The value to send is kept in a property, apart from the visible label, so rewording or
    // translating the button does not change what tipo() returns.
    entrada->setProperty("tipo", QStringLiteral("entrada"));
    salida->setProperty("tipo", QStringLiteral("salida"));
    for (QPushButton* b : {entrada, salida}) {
        b->setCheckable(true);
        tipos_->addButton(b);
        fila2->addWidget(b, 1);
    }
    // A forgotten clock is most often the exit.
    salida->setChecked(true);
    cuerpo()->addWidget(tipos);
    // Built without text because pintar() writes it, either the chosen time or the invitation to
    // choose one.
    botonCuando_ = boton(QStringLiteral("mano-cuando"), {}, QStringLiteral("schedule"), "contorno");
    connect(botonCuando_, &QPushButton::clicked, this, [this] { lanzar(elegirCuando()); });
    cuerpo()->addWidget(botonCuando_);
    nota_ = new QLineEdit;
    nota_->setObjectName(QStringLiteral("mano-nota"));
    // This is only a hint: left blank, the field yields an empty note and the hint is not sent.
    nota_->setPlaceholderText(t(QStringLiteral("Se le olvidó fichar")));
    anadir(QStringLiteral("Por qué (queda apuntado)"), nota_);
    cuerpo()->addStretch(1);
    // Comes last because it reads personas_ and botonCuando_. With no time chosen yet, the dialog
    // opens with its accept button disabled.
    pintar();
}

// A combo box selects its first entry by itself, so this is empty only when the list has no
// entries. The accept button then stays disabled even after a time is picked.
std::optional<qint64> DialogoMano::persona() const
{
    if (personas_->currentIndex() < 0)
        return std::nullopt;
    return personas_->currentData().toLongLong();
}

QString DialogoMano::tipo() const
{
    QAbstractButton* b = tipos_->checkedButton();
    return b ? b->property("tipo").toString() : QStringLiteral("salida");
}

QString DialogoMano::nota() const { return nota_->text().trimmed(); }

// Brings the time button and the accept button in line with the current choices. It has to be
// called after each change to cuando_.
void DialogoMano::pintar()
{
    botonCuando_->setText(cuando_ ? diaYHora(*cuando_) : t(QStringLiteral("Elegir día y hora")));
    aceptar()->setEnabled(persona().has_value() && cuando_.has_value());
}

QCoro::Task<> DialogoMano::elegirCuando()
{
    QPointer<DialogoMano> vivo(this);
    QCoro::Task<std::optional<QDateTime>> pedido = _elegirFechaHora(this, std::nullopt, true);
    const std::optional<QDateTime> elegido = co_await pedido;
    // Cancelling the picker keeps the time chosen before. The dialog is tested first, since it may
    // have closed while the picker was open.
    if (!vivo || !elegido)
        co_return;
    cuando_ = elegido;
    pintar();
}

QCoro::Task<> _aMano(VistaEquipo v)
{
    if (!montada(v.pagina))
        co_return;
    QPointer<DialogoMano> d = new DialogoMano(v.pagina, json::en(v.datos, "personas"));
    QCoro::Task<bool> espera = aceptado(d);
    const bool aceptada = co_await espera;
    // The person and the time are tested along with the acceptance, which is what makes the
    // dereferences below valid.
    if (!aceptada || !d || !d->persona() || !d->cuando())
        co_return;
    const qint64 persona = *d->persona();
    const QString tipo = d->tipo();
    const QDateTime cuando = *d->cuando();
    const QString nota = d->nota();
    OpcionesEscritura op;
    op.hecho = QStringLiteral("Apuntado (queda que lo pusiste tú y por qué).");
    // The write works on copies of the four values, so it depends on neither the dialog nor v,
    // which is moved from here.
    QCoro::Task<> escritura =
        escribirEquipo(std::move(v), [persona, tipo, cuando, nota](Api& a) { return apuntarFichaje(a, persona, tipo, cuando, nota); }, op);
    co_await escritura;
}

} // namespace modulos
