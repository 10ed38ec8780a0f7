/*
 * Runs the loyalty card desk: it lists and searches customers' cards, opens one by its code,
 * creates new ones and edits how the card works. Each load or search puts a fresh Cargador in
 * place, and its builder makes the whole list again from the server's record. Three text fields
 * outlive those rebuilds: they are handed to the new list's sections and must be taken back before
 * the old list is deleted. The settings are read from the server once and from then on live in the
 * page, so unsaved edits survive a reload. The coroutines check after their waits that the page
 * still exists, and mostly that it is still mounted, before they touch it.
 */
#include "pantallas/reservas/fidelizacion.h"
#include "contado.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/reservas/hoja_tarjeta.h"
#include "pantallas/reservas/piezas.h"
#include "pantallas/reservas/servidor.h"
#include "plataforma/portapapeles.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/interruptor.h"
#include "widgets/mayusculas.h"
#include "widgets/texto.h"
#include "widgets/dialogo.h"
#include "widgets/titulo_dialogo.h"

namespace reservas {

// Gives three figures, and a fourth only when some card has a prize waiting. The page picks each
// chip's style by position in kEstadoCifras, so a change of order or number here must be made
// there too.
QStringList cifrasFidelizacion(const Json& resumen)
{
    // A missing figure counts as 0.
    auto cuenta = [&resumen](const char* clave) { return json::truncado(resumen, clave).value_or(0); };
    auto texto = [](qint64 n, const char* uno, const char* varios) {
        // Only 1 takes the singular, which has no placeholder; 0 gives "0 sellos este mes".
        return n == 1 ? t(QString::fromUtf8(uno)) : t(QString::fromUtf8(varios), {QString::number(n)});
    };
    QStringList r{texto(cuenta("tarjetas"), "1 tarjeta", "{} tarjetas"),
                  texto(cuenta("sellos_mes"), "1 sello este mes", "{} sellos este mes"),
                  texto(cuenta("canjes_mes"), "1 premio este mes", "{} premios este mes")};
    if (const qint64 n = cuenta("con_premio"); n > 0)
        r << t(QStringLiteral("{} con premio por canjear"), {QString::number(n)});
    return r;
}

// Removes one leading scheme, for display only: the copy button keeps the full link.
QString sinEsquema(const QString& enlace)
{
    for (const char* esquema : {"https://", "http://"})
        if (enlace.startsWith(QLatin1String(esquema)))
            return enlace.mid(static_cast<int>(qstrlen(esquema)));
    return enlace;
}

QString subtituloTarjeta(const Json& tarjeta)
{
    // The number that decides between singular and plural is the stamps needed, not the stamps
    // held: 1 of 10 reads "1 de 10 sellos". A complete card with 10 of 10 and `corto` "ABC" gives
    // "10 de 10 sellos · 🎁 premio por canjear · ABC".
    QStringList partes{contada(json::texto(tarjeta, "necesarios"), QStringLiteral("{} de {} sello"), QStringLiteral("{} de {} sellos"),
                               {QString::number(json::truncado(tarjeta, "sellos").value_or(0)), json::texto(tarjeta, "necesarios")})};
    if (json::verdad(tarjeta, "completa"))
        partes << t(QStringLiteral("🎁 premio por canjear"));
    partes << json::texto(tarjeta, "corto");
    return partes.join(QStringLiteral(" · "));
}

} // namespace reservas

namespace {

// An optional `codigo` argument makes the page open that card as soon as it starts.
const RegistroPagina registroFidelizacionPagina(QStringLiteral("FidelizacionPagina"),
                                                [](Api* api, const Json&, const Json& args) -> Pagina* {
                                                    return new FidelizacionPagina(api, json::textoSi(args, "codigo"));
                                                });

// The limits hold for the two step buttons; a number from the server is taken as it comes. With 25
// the plus is disabled and the minus still steps down.
constexpr qint64 kMenosSellos = 3;
constexpr qint64 kMasSellos = 20;

// One style for each figure of cifrasFidelizacion, in its order. It is indexed without a check, so
// it must have at least as many entries as that list can have.
const char* const kEstadoCifras[] = {"enviado", "enviado", "hecha", "pendiente"};

} // namespace

void ModeloTarjetas::poner(const Json& tarjetas)
{
    // The reset pair tells the view to forget its old rows; changing the vector outside it would
    // leave the view with stale indexes.
    beginResetModel();
    tarjetas_.clear();
    // Anything that is not an array leaves the list empty, and entries that are not objects are
    // dropped, so rows count the kept cards and not the positions in the server's array.
    if (tarjetas.is_array())
        for (const Json& t : tarjetas)
            if (t.is_object())
                tarjetas_.push_back(t);
    endResetModel();
}

// A flat list: a valid parent is a row, and rows have no children.
int ModeloTarjetas::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : static_cast<int>(tarjetas_.size()); }

const Json& ModeloTarjetas::tarjeta(int fila) const
{
    // A row out of range gets this shared empty object, so the returned reference is valid in
    // either case. Being static, it outlives the call.
    static const Json nada = Json::object();
    return fila >= 0 && fila < rowCount() ? tarjetas_.at(static_cast<std::size_t>(fila)) : nada;
}

QVariant ModeloTarjetas::data(const QModelIndex& i, int rol) const
{
    const Json& t = tarjeta(i.row());
    switch (rol) {
    case Qt::DisplayRole:
        return json::texto(t, "nombre");
    case Qt::AccessibleTextRole:
        // Screen readers get the name and the stamps in one phrase, since the subtitle and the
        // badge are drawn from roles of this model's own.
        return json::texto(t, "nombre") + QStringLiteral(", ") + reservas::subtituloTarjeta(t);
    case reservas::RolSubtitulo:
        return reservas::subtituloTarjeta(t);
    case reservas::RolInsignia:
        return QString::number(json::truncado(t, "sellos").value_or(0));
    case reservas::RolFlecha:
        return true;
    default:
        return {};
    }
}

// Creates the three kept fields once, starts the first load and, given a code, opens its card.
FidelizacionPagina::FidelizacionPagina(Api* api, std::optional<QString> codigo, QWidget* padre)
    : Pagina(QStringLiteral("Tarjeta de fidelización"), padre), api_(api)
{
    setObjectName(QStringLiteral("FidelizacionPagina"));
    capas_ = new QVBoxLayout(contenido());
    capas_->setContentsMargins(0, 0, 0, 0);
    codigo_ = reservas::campoReservas(QStringLiteral("codigo"), QStringLiteral("Código"));
    codigo_->setMaxLength(6);
    // textEdited fires for typing and not for setText, so the handler does not call itself.
    // setText sends the cursor to the end, hence the saved position: without it, typing in the
    // middle of a code would jump.
    connect(codigo_, &QLineEdit::textEdited, codigo_, [this](const QString& texto) {
        const int cursor = codigo_->cursorPosition();
        codigo_->setText(texto.toUpper());
        codigo_->setCursorPosition(cursor);
    });
    connect(codigo_, &QLineEdit::returnPressed, this, [this] { lanzar(abrirCodigo(codigo_->text())); });
    premio_ = reservas::campoReservas(QStringLiteral("premio"), QStringLiteral("Premio"));
    premio_->setPlaceholderText(t(QStringLiteral("Un café gratis")));
    premio_->setMaxLength(120);
    condiciones_ = reservas::campoReservas(QStringLiteral("condiciones"), QStringLiteral("Condiciones (opcional)"));
    condiciones_->setPlaceholderText(t(QStringLiteral("Un sello por consumición de más de 3 €")));
    condiciones_->setMaxLength(300);
    // Until a section of the list takes them, the fields wait hidden as children of the page.
    for (QLineEdit* c : {codigo_, premio_, condiciones_}) {
        c->setParent(this);
        c->hide();
    }
    ponerCargador();
    if (codigo && !codigo->trimmed().isEmpty()) {
        const QString inicial = *codigo;
        QPointer<FidelizacionPagina> vivo(this);
        // Waits for the event loop, so the constructor has returned and the caller has had a
        // chance to place the page. abrirCodigo shows nothing on a page that is not mounted.
        QTimer::singleShot(0, this, [vivo, inicial] {
            if (vivo)
                lanzar(vivo->abrirCodigo(inicial));
        });
    }
}

// Replaces the loader for a first load, a search or a reload. The kept fields are rescued first,
// or they would be deleted along with the old list.
void FidelizacionPagina::ponerCargador(bool conLugar)
{
    guardarCampos();
    Api* api = api_;
    // The fetch gets its own copy of the search, so a later change of busqueda_ does not alter one
    // already under way.
    const QString busqueda = busqueda_;
    auto* nuevo = new Cargador([api, busqueda] { return reservas::leerFidelizacion(*api, busqueda); },
                               [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    // The name carries the reload count and the search: after two reloads with "ana" it is
    // "cargador-2-ana".
    nuevo->setObjectName(QStringLiteral("cargador-%1-%2").arg(contador_).arg(busqueda_));
    reservas::cambiarCargador(capas_, cargador_, nuevo, conLugar);
}

void FidelizacionPagina::recargar()
{
    // The count gives the new loader a different name even when the search is the same.
    ++contador_;
    ponerCargador(true);
}

void FidelizacionPagina::guardarCampos()
{
    // The kept fields leave the old list before it is deleted.
    for (QLineEdit* c : {codigo_, premio_, condiciones_}) {
        c->hide();
        c->setParent(this);
    }
}

void FidelizacionPagina::llenarAjustes(const Json& datos)
{
    // Only the first usable record fills the settings. Filling them on each reload would wipe what
    // the user has typed and not saved, for instance after opening a card.
    if (ajustesLlenos_)
        return;
    ajustesLlenos_ = true;
    const Json& ajustes = json::mapa(datos, "ajustes");
    activa_ = json::verdad(ajustes, "activa");
    // 10 stamps when the server gives no number.
    sellos_ = json::truncado(ajustes, "sellos").value_or(10);
    premio_->setText(json::texto(ajustes, "premio"));
    condiciones_->setText(json::texto(ajustes, "condiciones"));
}

QWidget* FidelizacionPagina::construir(const Json& datos)
{
    // Repeated here because the builder may run again in the same loader, with the fields still
    // inside the list it built before.
    guardarCampos();
    // These pointed into the old list. pintarPaso reads the null as "no settings section", which
    // is the case for someone who may not edit.
    numero_ = nullptr;
    menos_ = mas_ = nullptr;
    // Returns before llenarAjustes, so an unavailable answer does not use up the one filling of
    // the settings.
    if (!json::verdad(datos, "disponible"))
        return new Vacio(QStringLiteral("Aún no está disponible. Muy pronto."), QStringLiteral("loyalty"));
    llenarAjustes(datos);

    auto* lista = reservas::listaReservas();

    const Json& resumen = json::mapa(datos, "resumen");
    auto* cifras = new QWidget;
    cifras->setObjectName(QStringLiteral("cifras"));
    auto* flujo = new DisposicionFluida(cifras, 8);
    flujo->setContentsMargins(0, 0, 0, 0);
    const QStringList textos = reservas::cifrasFidelizacion(resumen);
    for (int i = 0; i < textos.size(); ++i)
        flujo->addWidget(new EstadoChip(QString::fromLatin1(kEstadoCifras[i]), textos.at(i)));
    lista->anadir(cifras);
    lista->anadir(seccionSellar());

    lista->anadir(new Titulo(t(QStringLiteral("Tarjetas ({})"), {QString::number(json::truncado(resumen, "tarjetas").value_or(0))})));
    auto* buscar = new QLineEdit(busqueda_);
    buscar->setObjectName(QStringLiteral("buscar"));
    soloAyuda(buscar, QStringLiteral("Nombre, teléfono o código"));
    buscar->addAction(icono(QStringLiteral("search"), QPalette::PlaceholderText), QLineEdit::LeadingPosition);
    // Searches on Enter and not on each key. The text is copied into busqueda_ first, because the
    // new loader replaces the list this field is in; the rebuilt field then starts from busqueda_.
    connect(buscar, &QLineEdit::returnPressed, this, [this, buscar] {
        busqueda_ = buscar->text().trimmed();
        ponerCargador();
    });
    lista->anadir(buscar);

    const Json& tarjetas = json::lista(datos, "tarjetas");
    // The wording depends on the search: an empty shop and a search without matches are different
    // news.
    if (tarjetas.empty()) {
        QLabel* nada = reservas::rotulo(busqueda_.isEmpty() ? QStringLiteral("Aún no hay tarjetas.") : QStringLiteral("Ninguna tarjeta con eso."),
                                        true, 14);
        nada->setObjectName(QStringLiteral("sin-tarjetas"));
        lista->anadir(nada);
    }
    // The list owns the model, so both go together at the next rebuild and the row handler below
    // cannot outlive its model.
    auto* modelo = new ModeloTarjetas(lista);
    modelo->poner(tarjetas);
    // abrirTarjetaDe takes the card by value, so its copy stays good while the sheet is open even
    // if the model is reset.
    QListView* vista = reservas::vistaFilas(QStringLiteral("tarjetas"), modelo,
                                            [this, modelo](int fila) { lanzar(abrirTarjetaDe(modelo->tarjeta(fila))); });
    vista->setAccessibleName(t(QStringLiteral("Tarjetas")));
    lista->anadir(vista);

    // Whether the user may edit and whether the card is active are the server's answers; the
    // switch being edited in activa_ does not count until it is saved and reloaded.
    if (json::verdad(datos, "puede_editar"))
        lista->anadir(seccionAjustes());
    if (json::verdad(datos, "activa"))
        lista->anadir(seccionPedir(datos));
    return lista;
}

QWidget* FidelizacionPagina::seccionSellar()
{
    auto* caja = new QWidget;
    auto* columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(new Titulo(QStringLiteral("Sellar")));
    columna->addWidget(reservas::rotulo(QStringLiteral("Escanea su QR con la cámara del móvil (se abre aquí) o escribe su código de 6 letras."),
                                        true, 13));
    auto* fila = new QHBoxLayout;
    // setParent leaves a widget hidden, so show() has to follow each time a kept field moves into
    // a section.
    codigo_->setParent(caja);
    codigo_->show();
    fila->addWidget(codigo_, 1);
    QPushButton* abrir = reservas::botonReservas(QStringLiteral("abrir"), QStringLiteral("Abrir"), {}, "tonal");
    connect(abrir, &QPushButton::clicked, this, [this] { lanzar(abrirCodigo(codigo_->text())); });
    fila->addWidget(abrir);
    columna->addLayout(fila);
    QPushButton* nuevaBoton = reservas::botonReservas(QStringLiteral("nueva-tarjeta"), QStringLiteral("Nueva tarjeta (en el mostrador)"),
                                                      QStringLiteral("add_card"), "contorno");
    // Starts with an empty form; nueva gets filled data only when it reopens itself after a
    // refusal.
    connect(nuevaBoton, &QPushButton::clicked, this, [this] { lanzar(nueva({})); });
    columna->addWidget(nuevaBoton);
    return caja;
}

QWidget* FidelizacionPagina::seccionAjustes()
{
    auto* caja = new QWidget;
    caja->setObjectName(QStringLiteral("ajustes"));
    auto* columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(new Titulo(QStringLiteral("Cómo es tu tarjeta")));
    auto* interruptor = new FilaInterruptor(QStringLiteral("Tus clientes la pueden pedir"));
    interruptor->setObjectName(QStringLiteral("activa"));
    interruptor->interruptor()->setObjectName(QStringLiteral("activa-interruptor"));
    interruptor->ponerValor(activa_.value_or(false));
    // The switch only asks; this handler records the wish in activa_ and shows it. Nothing is sent
    // until Guardar.
    connect(interruptor->interruptor(), &Interruptor::pedido, this, [this, interruptor](bool si) {
        activa_ = si;
        interruptor->ponerValor(si);
    });
    columna->addWidget(interruptor);
    auto* paso = new QHBoxLayout;
    paso->addWidget(reservas::rotulo(QStringLiteral("Sellos para el premio"), true, 14), 1);
    menos_ = reservas::botonReservas(QStringLiteral("menos"), {}, QStringLiteral("remove"), "icono");
    menos_->setAccessibleName(t(QStringLiteral("Un sello menos")));
    menos_->setToolTip(t(QStringLiteral("Un sello menos")));
    mas_ = reservas::botonReservas(QStringLiteral("mas"), {}, QStringLiteral("add"), "icono");
    mas_->setAccessibleName(t(QStringLiteral("Un sello más")));
    mas_->setToolTip(t(QStringLiteral("Un sello más")));
    numero_ = reservas::rotulo({}, false, 18, QFont::Black);
    numero_->setObjectName(QStringLiteral("sellos-premio"));
    // Changes the number in memory only. The limit is tested here as well as through the disabled
    // state set by pintarPaso.
    connect(menos_, &QPushButton::clicked, this, [this] {
        if (sellos_ > kMenosSellos) {
            --sellos_;
            pintarPaso();
        }
    });
    connect(mas_, &QPushButton::clicked, this, [this] {
        if (sellos_ < kMasSellos) {
            ++sellos_;
            pintarPaso();
        }
    });
    paso->addWidget(menos_);
    paso->addWidget(numero_);
    paso->addWidget(mas_);
    columna->addLayout(paso);
    premio_->setParent(caja);
    premio_->show();
    condiciones_->setParent(caja);
    condiciones_->show();
    columna->addWidget(premio_);
    columna->addWidget(condiciones_);
    auto* guardar = new BotonEspera(QStringLiteral("Guardar"), [this] { return guardarAjustes(); });
    guardar->setObjectName(QStringLiteral("guardar"));
    columna->addWidget(guardar);
    // Called last, when the number and both buttons exist: the label was created without text.
    pintarPaso();
    return caja;
}

// Shows sellos_ and switches off the button that has reached its limit: at 3 the minus, at 20 the
// plus.
void FidelizacionPagina::pintarPaso()
{
    if (!numero_)
        return;
    numero_->setText(QString::number(sellos_));
    menos_->setEnabled(sellos_ > kMenosSellos);
    mas_->setEnabled(sellos_ < kMasSellos);
}

// The poster and the sign-up link are each shown only if the server sent them, so the section may
// hold just its title.
QWidget* FidelizacionPagina::seccionPedir(const Json& datos)
{
    auto* caja = new QWidget;
    auto* columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(new Titulo(QStringLiteral("Para que la pidan")));
    if (const std::optional<QString> cartel = json::textoSi(datos, "cartel")) {
        QPushButton* b = reservas::botonReservas(QStringLiteral("cartel"), QStringLiteral("Cartel con QR para el mostrador"),
                                                 QStringLiteral("print"), "contorno");
        const QString enlace = *cartel;
        connect(b, &QPushButton::clicked, this, [this, enlace] { lanzar(abrirEnlace(this, enlace)); });
        columna->addWidget(b);
    }
    if (const std::optional<QString> alta = json::textoSi(datos, "url_alta")) {
        auto* b = new QPushButton(reservas::sinEsquema(*alta));
        b->setObjectName(QStringLiteral("url-alta"));
        ponerClase(b, "enlace");
        // The button shows the link without its scheme, but the full one is what gets copied.
        const QString enlace = *alta;
        connect(b, &QPushButton::clicked, this, [this, enlace] { lanzar(copiarAlta(enlace)); });
        columna->addWidget(b, 0, Qt::AlignLeft);
    }
    return caja;
}

QCoro::Task<> FidelizacionPagina::copiarAlta(QString enlace)
{
    Portapapeles::actual().copiar(enlace);
    avisar(this, QStringLiteral("Enlace copiado."));
    // There is nothing to wait for; the co_return makes this a coroutine, so it can be launched
    // like the other actions.
    co_return;
}

QCoro::Task<> FidelizacionPagina::abrirCodigo(QString codigo)
{
    // A blank code does nothing, so Enter in an empty field asks the server for nothing.
    const QString limpio = codigo.trimmed();
    if (limpio.isEmpty() || !api_)
        co_return;
    QPointer<FidelizacionPagina> vivo(this);
    Json r;
    try {
        QCoro::Task<Json> carga = reservas::tarjetaPorCodigo(*api_, limpio);
        r = co_await carga;
    } catch (...) {
        // The error in flight can only be taken inside the handler, so the message is given here
        // and not after it.
        if (vivo && montada(vivo))
            avisar(vivo, std::current_exception());
        co_return;
    }
    if (!vivo || !montada(vivo))
        co_return;
    // From here the path is the same as for a tapped row, including the reload at the end.
    QCoro::Task<> hoja = vivo->abrirTarjetaDe(json::mapa(r, "tarjeta"));
    co_await hoja;
}

QCoro::Task<> FidelizacionPagina::abrirTarjetaDe(Json tarjeta)
{
    QPointer<FidelizacionPagina> vivo(this);
    QCoro::Task<> hoja = abrirTarjeta(this, api_, std::move(tarjeta));
    co_await hoja;
    // Reloads however the sheet was closed, since stamps or prizes may have changed while it was
    // open.
    if (vivo && montada(vivo))
        vivo->recargar();
}

// Asks for the customer's data, creates the card and then offers its link. `previos` fills the
// form again when the server refused the first try.
QCoro::Task<> FidelizacionPagina::nueva(DatosNuevaTarjeta previos)
{
    if (!api_)
        co_return;
    auto* dialogo = new QDialog(this);
    dialogo->setObjectName(QStringLiteral("nueva-tarjeta"));
    dialogo->setWindowTitle(t(QStringLiteral("Nueva tarjeta")));
    // The dialog must survive its closing, because the fields are read after the wait. It is
    // deleted by hand below.
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* columna = new QVBoxLayout(dialogo);
    columna->addWidget(tituloDialogo(QStringLiteral("Nueva tarjeta"), dialogo));
    QLineEdit* nombre = reservas::campoReservas(QStringLiteral("nombre"), QStringLiteral("Nombre"), previos.nombre);
    capitalizarPalabras(nombre);
    QLineEdit* telefono = reservas::campoReservas(QStringLiteral("telefono"), QStringLiteral("Teléfono"), previos.telefono);
    telefono->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    QLineEdit* email = reservas::campoReservas(QStringLiteral("email"), QStringLiteral("Correo (opcional)"), previos.email);
    email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    for (QLineEdit* c : {nombre, telefono, email})
        columna->addWidget(c);
    columna->addWidget(botonesDialogo(dialogo, {.si = QStringLiteral("Crear"), .nombreSi = QStringLiteral("crear")}).caja);
    QPointer<FidelizacionPagina> vivo(this);
    QPointer<QDialog> d(dialogo);
    QCoro::Task<int> espera = esperarDialogo(dialogo);
    const int respuesta = co_await espera;
    // The dialog is a child of the page and dies with it, so a null here means there are no fields
    // left to read.
    if (!d)
        co_return;
    // The texts are copied out before the dialog is released, and are used again if the form has
    // to come back.
    const DatosNuevaTarjeta datos{nombre->text(), telefono->text(), email->text()};
    d->deleteLater();
    if (respuesta != QDialog::Accepted || !vivo || !montada(vivo) || !vivo->api_)
        co_return;
    QCoro::Task<Json> envio = reservas::nuevaTarjeta(*vivo->api_, datos.nombre, datos.telefono, datos.email);
    QCoro::Task<std::optional<Json>> intento = intentar(vivo, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (!vivo || !montada(vivo))
        co_return;
    if (!r) {
        // Refused: the form comes back with what was typed at the counter.
        QCoro::Task<> otra = vivo->nueva(datos);
        co_await otra;
        co_return;
    }
    auto* hecho = new QDialog(vivo);
    hecho->setObjectName(QStringLiteral("tarjeta-creada"));
    hecho->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* col = new QVBoxLayout(hecho);
    const std::optional<QString> titulo = json::textoSi(*r, "message");
    // The server's words as they come; without them, ours.
    const bool delServidor = titulo && !titulo->isEmpty();
    QLabel* cabeza = delServidor ? tituloDialogo(*titulo, hecho, false) : tituloDialogo(QStringLiteral("Tarjeta creada."), hecho);
    hecho->setWindowTitle(cabeza->text());
    col->addWidget(cabeza);
    col->addWidget(reservas::rotulo(QStringLiteral("Mándale su enlace: con él la ve en el móvil y la guarda."), true, 14));
    // The link is read from the new card inside the answer, while the message and the WhatsApp
    // link sit at its top level.
    const QString url = json::texto(json::mapa(*r, "tarjeta"), "url");
    // Copying is the dialog's action; WhatsApp, when offered, the other way to send it.
    const BotonesDialogo botones =
        botonesDialogo(hecho, {.no = {}, .si = QStringLiteral("Copiar enlace"), .nombreSi = QStringLiteral("copiar-enlace"), .cerrar = false});
    QPushButton* copiar = botones.si;
    copiar->setIcon(icono(QStringLiteral("content_copy"), rolIconoBoton("")));
    // The dialog is the context, so the handler goes with it. The notice appears on the page, as
    // the dialog is closing.
    connect(copiar, &QPushButton::clicked, hecho, [hecho, url, vivo] {
        Portapapeles::actual().copiar(url);
        hecho->accept();
        if (vivo)
            avisar(vivo, QStringLiteral("Enlace copiado."));
    });
    // The button exists only when the server sends a ready-made link.
    if (const std::optional<QString> whatsapp = json::textoSi(*r, "whatsapp")) {
        QPushButton* wa = otroBotonDialogo(botones.caja, QStringLiteral("Por WhatsApp"), QStringLiteral("whatsapp"));
        wa->setIcon(icono(QStringLiteral("chat"), rolIconoBoton("texto")));
        const QString enlace = *whatsapp;
        connect(wa, &QPushButton::clicked, hecho, [hecho, enlace, vivo] {
            hecho->accept();
            if (vivo)
                lanzar(abrirEnlace(vivo, enlace));
        });
    }
    col->addWidget(botones.caja);
    QPointer<QDialog> h(hecho);
    QCoro::Task<int> fin = esperarDialogo(hecho);
    co_await fin;
    if (h)
        h->deleteLater();
    // The new card has to appear in the list, so the reload comes however the second dialog was
    // closed.
    if (vivo && montada(vivo))
        vivo->recargar();
}

// Sends the switch, the number and the two texts together, from the page's own state and not from
// the last record.
QCoro::Task<> FidelizacionPagina::guardarAjustes()
{
    if (!api_)
        co_return;
    QPointer<FidelizacionPagina> vivo(this);
    QCoro::Task<Json> envio = reservas::guardarFidelizacion(*api_, activa_.value_or(false), sellos_, premio_->text(), condiciones_->text());
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    // After a failure nothing is reloaded, and the typed values stay in place for another try.
    if (!vivo || !r || !montada(vivo))
        co_return;
    const std::optional<QString> mensaje = json::textoSi(*r, "message");
    if (mensaje && !mensaje->isEmpty())
        avisar(vivo, *mensaje);
    else
        avisar(vivo, QStringLiteral("Guardado."));
    // Refreshes the list and the sections that depend on the saved state. The settings fields keep
    // their values, because llenarAjustes has already run.
    vivo->recargar();
}
