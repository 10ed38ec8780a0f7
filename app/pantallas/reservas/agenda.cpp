/*
 * Builds an editable page from the stored booking settings and, on saving, turns its fields back
 * into one JSON object for the server. Each section creates its widgets and keeps pointers to
 * them, and `registro` later reads those same widgets, so the sections have to be built before a
 * save. The options decide which fields are seen and which keys are sent, though hidden fields
 * exist too. Both save buttons lead to `guardar`, which validates, sends and closes the page once
 * the save succeeds.
 */
#include "pantallas/reservas/agenda.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "pantallas/reservas/piezas.h"
#include "pantallas/reservas/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/fila_campos.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/texto.h"

namespace reservas {

// Starts at the count plus one and climbs until an id is free. With prefix "s", count 2 and "s1"
// and "s3" taken, it tries "s3" and returns "s4".
QString idLibre(const QString& prefijo, int cuenta, const QStringList& ocupados)
{
    for (int n = cuenta + 1;; ++n) {
        const QString id = prefijo + QString::number(n);
        if (!ocupados.contains(id))
            return id;
    }
}

// Finds a day's ranges whether the timetable is an object or a list, and gives an empty array when
// nothing fits. The key is tried as written first, then as a number.
Json rangosDelDia(const Json& horario, const QString& clave)
{
    if (const Json& v = json::en(horario, json::s(clave)); v.is_array())
        return v;
    bool ok = false;
    const int n = clave.trimmed().toInt(&ok);
    if (!ok)
        return Json::array();
    if (horario.is_object()) {
        // The number is written back without padding or spaces, so the key "01" also finds an
        // entry stored under "1".
        const Json& v = json::en(horario, json::s(QString::number(n)));
        return v.is_array() ? v : Json::array();
    }
    // In a list the number is the position counted from 0, so key "0" reads the first element. The
    // bounds are checked before `at` is called.
    if (horario.is_array() && n >= 0 && static_cast<std::size_t>(n) < horario.size() && horario.at(n).is_array())
        return horario.at(n);
    return Json::array();
}

// The default is for text that is not a whole number, such as "" or "abc". A number is returned as
// typed, so "0" stays 0 and is not replaced.
qint64 enteroO(const QString& texto, qint64 defecto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? n : defecto;
}

} // namespace reservas

namespace {

// A stored value as the text of its field: none or null as empty.
QString textoCampoAgenda(const Json& v) { return v.is_null() ? QString() : json::comoTexto(v); }

// The hint just suggests a keyboard and does not validate, so other text can still be typed;
// `enteroO` deals with it when saving.
QLineEdit* campoNumeroAgenda(const QString& nombre, const QString& etiqueta, const QString& texto)
{
    QLineEdit* c = reservas::campoReservas(nombre, etiqueta, texto);
    c->setInputMethodHints(Qt::ImhDigitsOnly);
    return c;
}

} // namespace

AgendaPagina::AgendaPagina(Api* api, const Json& datos, OpcionesAgenda op, QWidget* padre)
    : Pagina(QStringLiteral("Servicios y horario"), padre), api_(api), op_(std::move(op))
{
    setObjectName(QStringLiteral("AgendaPagina"));
    auto* arriba = new QPushButton(t(QStringLiteral("Guardar")));
    arriba->setObjectName(QStringLiteral("guardar-arriba"));
    ponerClase(arriba, "texto");
    connect(arriba, &QPushButton::clicked, this, [this] { lanzar(guardar()); });
    ponerAccion(arriba);
    // Data that is not an object is taken as an empty one, so the page opens with its default
    // values.
    construir(datos.is_object() ? datos : Json::object());
}

void AgendaPagina::construir(const Json& datos)
{
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    auto* lista = reservas::listaReservas();
    columna_ = lista->columna();
    columna_->setSpacing(10);
    // The sections are appended to the column itself: its closing stretch goes after them, so a short
    // page stays at the top.
    delete columna_->takeAt(0);
    capas->addWidget(lista);
    seccionServicios(datos);
    seccionHorario(datos);
    seccionMas(datos);
    auto* guardarBoton = new BotonEspera(QStringLiteral("Guardar"), [this] { return guardar(); });
    guardarBoton->setObjectName(QStringLiteral("guardar"));
    columna_->addWidget(guardarBoton);
    columna_->addStretch(1);
}

void AgendaPagina::seccionServicios(const Json& datos)
{
    columna_->addWidget(new Titulo(QStringLiteral("Servicios")));
    auto* caja = new QWidget;
    servicios_ = new QVBoxLayout(caja);
    servicios_->setContentsMargins(0, 0, 0, 0);
    servicios_->setSpacing(6);
    columna_->addWidget(caja);
    for (const Json& s : json::lista(datos, "servicios")) {
        const QString id = json::texto(s, "id");
        // Loaded ids are kept apart from the rows so that `nuevoServicio` can avoid them when it
        // makes a new one.
        idsCargados_ << id;
        anadirServicio(id, json::texto(s, "nombre"), textoCampoAgenda(json::en(s, "minutos")),
                       numeroParaCampo(json::en(s, "precio")), numeroParaCampo(json::en(s, "senal")));
    }
    QPushButton* otro = reservas::botonReservas(QStringLiteral("otro-servicio"), QStringLiteral("Otro servicio"),
                                                QStringLiteral("add"), "texto");
    connect(otro, &QPushButton::clicked, this, &AgendaPagina::nuevoServicio);
    columna_->addWidget(otro, 0, Qt::AlignLeft);
}

void AgendaPagina::anadirServicio(const QString& id, const QString& nombre, const QString& minutos, const QString& precio,
                                  const QString& senal)
{
    // The row's number is its position, taken before the row is appended, so the first is
    // "servicio-0". It names the widget and is unrelated to the service's id.
    const int n = static_cast<int>(filas_.size());
    auto* linea = new QWidget;
    linea->setObjectName(QStringLiteral("servicio-%1").arg(n));
    // A narrow window gives the service's name a line of its own, its minutes and prices under it.
    auto* capas = new FilaDeCampos(linea);
    capas->setContentsMargins(0, 0, 0, 0);
    // The braces fill the struct by position, so this order has to match the order of its fields.
    FilaServicio f{id, reservas::campoReservas(QStringLiteral("nombre"), QStringLiteral("Servicio"), nombre),
                   campoNumeroAgenda(QStringLiteral("minutos"), QStringLiteral("Min"), minutos),
                   reservas::campoReservas(QStringLiteral("precio"), QStringLiteral("€"), precio),
                   reservas::campoReservas(QStringLiteral("senal"), QStringLiteral("Señal €"), senal)};
    f.precio->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    f.senal->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    capas->anadir(f.nombre, 3);
    capas->anadir(f.minutos, 1);
    capas->anadir(f.precio, 1);
    capas->anadir(f.senal, 1);
    // The deposit field is created even when payments are off and is just hidden, so the pointer
    // in the row is valid either way.
    f.senal->setVisible(op_.cobros);
    servicios_->addWidget(linea);
    filas_ << f;
}

void AgendaPagina::nuevoServicio()
{
    // Ids from the server and from rows on screen both count as taken. With rows "s1", "s2" and
    // "s4", the count of 3 suggests "s4", which is taken, so the new row gets "s5".
    QStringList ocupados = idsCargados_;
    for (const FilaServicio& f : filas_)
        ocupados << f.id;
    anadirServicio(reservas::idLibre(QStringLiteral("s"), static_cast<int>(filas_.size()), ocupados), {}, QStringLiteral("30"),
                   {}, {});
    // `anadirServicio` appends its row at the end, so the last one is the row just made.
    filas_.last().nombre->setFocus();
}

void AgendaPagina::seccionHorario(const Json& datos)
{
    columna_->addWidget(new Titulo(QStringLiteral("Horario")));
    QLabel* ayuda = reservas::rotulo(QStringLiteral("Horas como 09:00. Deja vacío el día que cierras."), true, 12);
    ponerClase(ayuda, "secundario");
    columna_->addWidget(ayuda);
    const Json& horario = json::en(datos, "horario");
    for (const auto& [clave, etiqueta] : op_.dias) {
        columna_->addWidget(reservas::rotulo(etiqueta, false, 14, QFont::DemiBold));
        const Json rangos = reservas::rangosDelDia(horario, clave);
        DiaHorario dia{clave, {}, {}};
        // Each day gets two rows, such as morning and afternoon, even with fewer ranges stored;
        // `registro` goes through the same two.
        for (int i = 0; i < 2; ++i) {
            // A missing range becomes a null value here, which leaves both fields of the row
            // empty. The conditional produces a temporary, and binding it to the reference keeps
            // it alive for the rest of the pass.
            const Json& r = i < static_cast<int>(rangos.size()) ? rangos.at(i) : Json();
            // For the key "1" the first row's fields are named "horario-1-0-desde" and
            // "horario-1-0-hasta".
            const QString nombre = QStringLiteral("horario-%1-%2").arg(clave).arg(i);
            // The day's name above names the hours; "Desde" and "Hasta" are their hints.
            dia.desde[i] = soloAyuda(new QLineEdit(r.is_array() && !r.empty() ? json::comoTexto(r.at(0)) : QString()), QStringLiteral("Desde"));
            dia.desde[i]->setObjectName(nombre + QStringLiteral("-desde"));
            dia.hasta[i] = soloAyuda(new QLineEdit(r.is_array() && r.size() > 1 ? json::comoTexto(r.at(1)) : QString()), QStringLiteral("Hasta"));
            dia.hasta[i]->setObjectName(nombre + QStringLiteral("-hasta"));
            dia.desde[i]->setInputMethodHints(Qt::ImhTime);
            dia.hasta[i]->setInputMethodHints(Qt::ImhTime);
            auto* linea = new QWidget;
            auto* capas = new QHBoxLayout(linea);
            capas->setContentsMargins(0, 0, 0, 0);
            capas->addWidget(dia.desde[i]);
            capas->addWidget(dia.hasta[i]);
            columna_->addWidget(linea);
        }
        horario_ << dia;
    }
}

void AgendaPagina::seccionMas(const Json& datos)
{
    columna_->addWidget(new Titulo(QStringLiteral("Más")));
    capacidad_ = campoNumeroAgenda(QStringLiteral("capacidad"), QStringLiteral("Personas a la vez"),
                                   QString::number(json::entero(datos, "capacidad").value_or(1)));
    // A stored value that cannot be read as a whole number is shown as it came instead of the 1
    // set above, so the user sees what was there.
    if (const Json& v = json::en(datos, "capacidad"); !v.is_null() && !json::entero(v))
        capacidad_->setText(json::comoTexto(v));
    columna_->addWidget(capacidad_);

    // Makes a titled switch row, sets its first value, adds it to the column and returns it so
    // that the save can read it.
    auto interruptorLocal = [this](const QString& nombre, const QString& titulo, const QString& texto, bool valor) {
        auto* fila = new FilaInterruptor(titulo, texto);
        fila->setObjectName(nombre);
        fila->interruptor()->setObjectName(nombre + QStringLiteral("-interruptor"));
        fila->ponerValor(valor);
        // Switches change on screen at once; the server sees them with "Guardar".
        connect(fila->interruptor(), &Interruptor::pedido, fila, [fila](bool si) { fila->ponerValor(si); });
        columna_->addWidget(fila);
        return fila;
    };
    confirmar_ = interruptorLocal(QStringLiteral("confirmar"), QStringLiteral("Confirmar yo cada reserva"), {},
                                  json::verdad(datos, "confirmar"));
    // The test is the reverse of the other switches: this one starts on unless a false is stored,
    // while they need a stored true.
    espera_ = interruptorLocal(QStringLiteral("espera"), QStringLiteral("Lista de espera"),
                               QStringLiteral("Si un día está lleno, que se puedan apuntar y avisarles solos cuando se libere una hora."),
                               !json::esFalso(datos, "espera"));
    espera_->setVisible(op_.espera);

    // The 24 shown for a missing value is the same default `registro` uses when the field has no
    // whole number; change both together.
    senalHoras_ = campoNumeroAgenda(QStringLiteral("senal-horas"), QStringLiteral("Se devuelve la señal si anulan con al menos (horas)"),
                                    json::en(datos, "senal_horas").is_null() ? QStringLiteral("24")
                                                                            : json::texto(datos, "senal_horas"));
    QLabel* notaSenal = reservas::rotulo(QStringLiteral("Si anulas tú, siempre se devuelve. Si no viene, te la quedas."), true, 12);
    ponerClase(notaSenal, "secundario");
    columna_->addWidget(senalHoras_);
    columna_->addWidget(notaSenal);
    senalHoras_->setVisible(op_.cobros);
    notaSenal->setVisible(op_.cobros);

    mensaje_ = reservas::campoReservas(QStringLiteral("mensaje"), QStringLiteral("Aviso para tus clientes (opcional)"),
                                       json::texto(datos, "mensaje"));
    mensaje_->setMaxLength(300);
    columna_->addWidget(mensaje_);

    // The link just picks the explanation under the switch; the switch can be turned on without
    // it.
    const bool conEnlace = op_.enlaceResenas && !op_.enlaceResenas->trimmed().isEmpty();
    resenas_ = interruptorLocal(
        QStringLiteral("resenas"), QStringLiteral("Pedir la opinión en Google después de la cita"),
        conEnlace ? QStringLiteral("Un correo en tu nombre, solo a quien vino, de 10:00 a 20:30 y como mucho una vez cada 3 meses a la "
                                   "misma persona. Pueden darse de baja con un clic.")
                  : QStringLiteral("Antes pon el enlace de tus reseñas en Mi negocio → Reseñas."),
        json::verdad(datos, "resenas"));
    resenasHoras_ = campoNumeroAgenda(QStringLiteral("resenas-horas"), QStringLiteral("Cuántas horas después de la cita"),
                                      json::en(datos, "resenas_horas").is_null() ? QStringLiteral("3")
                                                                                : json::texto(datos, "resenas_horas"));
    columna_->addWidget(resenasHoras_);
    resenas_->setVisible(op_.resenas);
    // The hours matter just while reviews are offered and switched on. It is called once below for
    // the loaded value and then at each toggle.
    auto seguir = [this] { resenasHoras_->setVisible(op_.resenas && resenas_->valor()); };
    connect(resenas_->interruptor(), &Interruptor::toggled, this, seguir);
    seguir();
}

// Reads the widgets into the object to send, or shows a notice and returns nothing when an amount
// is not a number. Whole-number fields do not stop the save, since they fall back to their
// defaults.
std::optional<Json> AgendaPagina::registro()
{
    // An amount: empty is null; typed text that is not a number stops the save.
    std::optional<QString> mal;
    auto importe = [&mal](const QLineEdit* campo) -> Json {
        const QString texto = campo->text().trimmed();
        if (texto.isEmpty())
            return nullptr;
        const std::optional<double> v = numeroDe(texto);
        if (!v) {
            // Just the first bad amount is kept for the notice. The null returned here is never
            // sent, because `mal` stops the save after the loop.
            if (!mal)
                mal = texto;
            return nullptr;
        }
        return *v;
    };
    Json servicios = Json::array();
    for (const FilaServicio& f : filas_) {
        // A row without a name is skipped before its amounts are read, so a wrong price in it does
        // not block the save. Clearing the name thus leaves the service out of what is sent.
        const QString nombre = f.nombre->text().trimmed();
        if (nombre.isEmpty())
            continue;
        Json s = {{"id", json::s(f.id)},
                  {"nombre", json::s(nombre)},
                  {"minutos", reservas::enteroO(f.minutos->text(), 30)},
                  {"precio", importe(f.precio)}};
        // With payments off the deposit is neither checked nor sent.
        if (op_.cobros)
            s["senal"] = importe(f.senal);
        servicios.push_back(std::move(s));
    }
    if (mal) {
        avisar(this, QString::fromUtf8(reservas::kImporteMal), {*mal});
        return std::nullopt;
    }
    Json horario = Json::object();
    for (const DiaHorario& d : horario_) {
        Json rangos = Json::array();
        for (int i = 0; i < 2; ++i) {
            const QString desde = d.desde[i]->text().trimmed();
            const QString hasta = d.hasta[i]->text().trimmed();
            // A range needs both hours. "09:00" and "14:00" give ["09:00","14:00"], and a row with
            // one of them empty adds nothing.
            if (!desde.isEmpty() && !hasta.isEmpty())
                rangos.push_back(Json::array({json::s(desde), json::s(hasta)}));
        }
        // Each day of the options gets its key, with an empty array when it has no ranges, which
        // is how a closed day is sent.
        horario[json::s(d.clave)] = std::move(rangos);
    }
    Json datos = {{"servicios", std::move(servicios)},
                  {"horario", std::move(horario)},
                  {"capacidad", reservas::enteroO(capacidad_->text(), 1)},
                  {"confirmar", confirmar_->valor()},
                  {"mensaje", json::s(mensaje_->text().trimmed())}};
    // Settings behind an option are added just when it is on, so a save does not send values for
    // something the user could not see.
    if (op_.resenas)
        datos["resenas"] = resenas_->valor();
    if (op_.espera)
        datos["espera"] = espera_->valor();
    if (op_.cobros)
        datos["senal_horas"] = reservas::enteroO(senalHoras_->text(), 24);
    // The hours go along even while the switch is off and their field is hidden, so the typed
    // number is not lost from the save.
    if (op_.resenas)
        datos["resenas_horas"] = reservas::enteroO(resenasHoras_->text(), 3);
    return datos;
}

QCoro::Task<> AgendaPagina::guardar()
{
    const std::optional<Json> datos = registro();
    // When the form is wrong `registro` has already shown its notice, so there is nothing to add
    // here.
    if (!datos || !api_)
        co_return;
    // The page may be closed during the request, and `this` would then dangle; after the wait it
    // is reached through this pointer.
    QPointer<AgendaPagina> vivo(this);
    QCoro::Task<Json> envio = reservas::guardarAjustes(*api_, *datos);
    QCoro::Task<std::optional<Json>> hecho = intentar(this, std::move(envio), QStringLiteral("Guardado."));
    const std::optional<Json> r = co_await hecho;
    // Closes with true just after a successful save; on failure the page stays open with what was
    // typed.
    if (vivo && r && montada(vivo))
        vivo->cerrar(true);
}
