/*
 * Builds two boards for the team: proposals that a person can edit and send to a client or drop,
 * and a percentage price rise that is previewed before it is confirmed. The functions in admin
 * turn the server's Json into shown lines and the user's choices into request bodies, and hold no
 * state. Both pages give the base class a loader, and construir builds the widgets anew from its
 * answer, so what the user typed is kept in textos_ and porcentaje_ rather than in the widgets. A
 * click either posts and reloads at once or starts a coroutine that asks first.
 */
#include "pantallas/admin/mejoras_precios.h"
#include "contado.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/equipo_mas.h"
#include "pantallas/admin/servidor_ventas.h"
#include "rutas.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/campo_con_boton.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"

namespace {

// Makes the explanatory paragraph at the top of both boards. It has no parent here; the caller
// hands it to the list.
QLabel* notaMejorasPrecios(const QString& texto, const QString& nombre)
{
    auto* l = new Texto(texto);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    l->setFont(fuenteTema(13));
    return l;
}

// A compact row: title and subtitle (already in the shown language) and an optional end.
QFrame* filaMejorasPrecios(const QString& nombre, const QString& titulo, const QString& subtitulo, QWidget* alFinal = nullptr)
{
    // The row is created without a parent and belongs to whoever adds it to a layout. Its two
    // labels carry the same object names in all rows, so a lookup of "titulo" or "subtitulo" has
    // to start from one row and not from the page.
    auto* f = new QFrame;
    f->setObjectName(nombre);
    auto* capas = new QHBoxLayout(f);
    capas->setContentsMargins(4, 6, 4, 6);
    capas->setSpacing(12);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    QLabel* arriba = admin::rotulo(titulo, false, 15);
    arriba->setObjectName(QStringLiteral("titulo"));
    col->addWidget(arriba);
    QLabel* abajo = admin::rotulo(subtitulo, false, 13);
    abajo->setObjectName(QStringLiteral("subtitulo"));
    ponerClase(abajo, "secundario");
    col->addWidget(abajo);
    // The text column takes all the spare width, which pushes the optional end widget to the right
    // edge.
    capas->addLayout(col, 1);
    // Adding the widget to the row's layout also makes it a child of the row, so the caller keeps
    // no ownership. With null the text simply fills the row.
    if (alFinal)
        capas->addWidget(alFinal, 0, Qt::AlignVCenter);
    return f;
}

} // namespace

namespace admin {

// Both fields are needed so that two plans offered to one account keep separate texts: cuenta_id
// "12" with plan "pro" gives "12-pro". The page also builds its widget names from this key, so
// changing its form renames them.
QString claveIdea(const Json& idea) { return json::texto(idea, "cuenta_id") + QLatin1Char('-') + json::texto(idea, "plan"); }

QString tituloIdea(const Json& idea)
{
    QString r = json::texto(idea, "nombre") + QStringLiteral(" → ") + json::texto(idea, "plan_nombre");
    // The test is on the presence of the number, not on its value: a precio_mes of 0 is still
    // shown as a price, while a missing one leaves the line ending at the plan name.
    if (const std::optional<double> precio = json::numero(idea, "precio_mes"))
        r += QStringLiteral(" · ") + euros(*precio) + QLatin1Char('/') + t(QStringLiteral("mes"));
    return r;
}

// The ids are copied as Json values instead of going through text, so a numeric cuenta_id goes
// back to the server as a number. The text is the one the user edited, passed in apart from the
// idea, which still holds the server's own proposal.
Json cuerpoEnviarIdea(const Json& idea, const QString& texto)
{
    Json c = Json::object();
    c["cuenta_id"] = json::en(idea, "cuenta_id");
    c["plan"] = json::en(idea, "plan");
    c["texto"] = json::s(texto.trimmed());
    return c;
}

// Takes the same two identifying fields as cuerpoEnviarIdea, without any text, since a discarded
// idea sends nothing to the client.
Json cuerpoDescartarIdea(const Json& idea)
{
    Json c = Json::object();
    c["cuenta_id"] = json::en(idea, "cuenta_id");
    c["plan"] = json::en(idea, "plan");
    return c;
}

QString lineaVistaPrecio(const Json& v)
{
    // Only "anual" selects the yearly wording; any other value falls to the monthly one. Both
    // templates have their gaps in the same order, old price, new price and start date, so a
    // single list of values serves either.
    const QString plantilla = json::texto(v, "periodicidad") == QLatin1String("anual") ? QStringLiteral("{} → {} al año · desde el {}")
                                                                                        : QStringLiteral("{} → {} al mes · desde el {}");
    return t(plantilla, {euros(json::en(v, "precio_antes")), euros(json::en(v, "precio_nuevo")),
                         equipo_mas::_fecha(json::texto(v, "aplicar_desde"))});
}

QString lineaSubida(const Json& s)
{
    // Each count's word agrees with it; "aplicados" counts the services, so it agrees with their total.
    const QString avisados = json::texto(s, "avisados");
    const QString servicios = json::texto(s, "servicios");
    // An absent count is an empty optional, which never equals 1.0, so it takes the plural. With 2
    // notified, 0 applied and 1 service the choice is the third template: "2 avisados · 0 de 1
    // aplicado". Whole sentences are chosen, not single words, so that a translation can agree in
    // its own way.
    const bool unAviso = json::numero(s, "avisados") == 1.0;
    const bool unServicio = json::numero(s, "servicios") == 1.0;
    const QString plantilla = unAviso ? (unServicio ? QStringLiteral("{} avisado · {} de {} aplicado") : QStringLiteral("{} avisado · {} de {} aplicados"))
                                      : (unServicio ? QStringLiteral("{} avisados · {} de {} aplicado") : QStringLiteral("{} avisados · {} de {} aplicados"));
    return t(plantilla, {avisados, json::texto(s, "aplicados"), servicios});
}

QString finalSubida(const Json& s)
{
    // Any state other than the two named here reads as finished. The result is still untranslated,
    // which is why construir passes it through t when it becomes the caption of a button.
    const QString estado = json::texto(s, "estado");
    if (estado == QLatin1String("programada"))
        return QStringLiteral("Cancelar");
    return estado == QLatin1String("cancelada") ? QStringLiteral("Cancelada") : QStringLiteral("Terminada");
}

} // namespace admin

// ---- Improvement offers

OportunidadesPagina::OportunidadesPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Mejoras que ofrecer"), api, padre)
{
    setObjectName(QStringLiteral("OportunidadesPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api] { return admin::oportunidades(*api); });
}

// Runs again after each load, so it must not assume that earlier widgets exist. Anything that has
// to survive a reload is read from textos_.
QWidget* OportunidadesPagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();
    lista->anadir(notaMejorasPrecios(
        QStringLiteral("Salen de los datos de cada cliente. Retoca la propuesta si quieres y mándala tú: le llega por correo y en su app."),
        QStringLiteral("ideas-nota")));
    const QList<Json> ideas = equipo_mas::_l(json::en(datos, "ideas"));
    if (ideas.isEmpty()) {
        auto* vacio = new Vacio(QStringLiteral("Ahora mismo no hay mejoras claras que ofrecer."), QStringLiteral("lightbulb"));
        vacio->setObjectName(QStringLiteral("ideas-vacio"));
        lista->anadir(vacio);
    }
    for (const Json& idea : ideas) {
        const QString clave = admin::claveIdea(idea);
        // The server's proposal is taken only the first time a key is seen. On a later reload the
        // entry already exists, so sending one idea does not wipe the edits made on the others; it
        // also means a newer proposal for the same key is not picked up by this page.
        if (!textos_.contains(clave))
            textos_.insert(clave, json::texto(idea, "propuesta"));
        auto* tarjeta = new QFrame;
        tarjeta->setObjectName(QStringLiteral("idea-") + clave);
        ponerClase(tarjeta, "tarjeta");
        auto* col = new QVBoxLayout(tarjeta);
        col->setContentsMargins(16, 14, 16, 10);
        col->setSpacing(8);
        col->addWidget(admin::rotulo(admin::tituloIdea(idea), false, 15, QFont::Bold));
        col->addWidget(admin::rotulo(t(QStringLiteral("Por qué: {}"), {json::texto(idea, "motivo")}), false, 13));
        // The box is filled before textChanged is connected, so this first text does not trigger
        // the handler.
        auto* caja = new QPlainTextEdit(textos_.value(clave));
        caja->setObjectName(QStringLiteral("idea-texto-") + clave);
        conEtiqueta(caja, QStringLiteral("Propuesta"));
        // Tab moves on to the buttons instead of writing a tab character, which keeps the card
        // usable from the keyboard.
        caja->setTabChangesFocus(true);
        medirLineas(caja, 3, 8, true);
        // Copies each edit into textos_ at once. The send button reads from there, so removing
        // this connection would make it send the text the card was opened with.
        connect(caja, &QPlainTextEdit::textChanged, this, [this, clave, caja] { textos_.insert(clave, caja->toPlainText()); });
        col->addWidget(caja);
        auto* botones = new QHBoxLayout;
        botones->addStretch(1);
        auto* descartar = new BotonEnLineas(t(QStringLiteral("No es para este cliente")));
        descartar->setObjectName(QStringLiteral("idea-descartar-") + clave);
        ponerClase(descartar, "texto");
        // The idea is captured by value because the list it comes from is local to construir and
        // is gone by the time of the click.
        connect(descartar, &QPushButton::clicked, this, [this, idea] {
            lanzar(accionYRecargar(QStringLiteral("/equipo/oportunidades/descartar"), admin::cuerpoDescartarIdea(idea)));
        });
        botones->addWidget(descartar);
        auto* mandar = new BotonEnLineas(t(QStringLiteral("Mandar")));
        mandar->setObjectName(QStringLiteral("idea-mandar-") + clave);
        // The text is looked up at the moment of the click, not when the card is built, so the
        // request carries the latest edit.
        connect(mandar, &QPushButton::clicked, this, [this, idea, clave] {
            lanzar(accionYRecargar(QStringLiteral("/equipo/oportunidades/enviar"), admin::cuerpoEnviarIdea(idea, textos_.value(clave))));
        });
        botones->addWidget(mandar);
        col->addLayout(botones);
        lista->anadir(tarjeta);
    }
    // The stretch takes the space left below, so that a few cards stay at the top instead of
    // spreading over the height.
    lista->columna()->addStretch(1);
    return lista;
}

// ---- Price rises

PreciosPagina::PreciosPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Subida de precios"), api, padre)
{
    setObjectName(QStringLiteral("PreciosPagina"));
    cargar();
}

// Installs a loader for the current previsto_. The loader holds copies, so a change to previsto_
// has no effect on what is loaded until this is called again. With no percentage the request goes
// without a preview, as on opening the page.
void PreciosPagina::cargar()
{
    // The session's Api outlives its pages; the percentage is that of this load.
    Api* api = api_;
    const std::optional<double> pct = previsto_;
    ponerCargador([api, pct] { return admin::precios(*api, pct); });
}

// Turns the typed text into the percentage to preview and loads again. If the text yields no
// number, previsto_ stays empty and the page goes back to its state without a preview. Both the
// button and the Enter key end here.
void PreciosPagina::verComoQueda()
{
    previsto_ = equipo_mas::_num(porcentaje_);
    cargar();
}

// Draws, from top to bottom, the percentage form, the preview with its confirm button, and the
// rises already made. The answer's "vista" and "subidas" are independent: either can be empty
// without hiding the other.
QWidget* PreciosPagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();
    lista->anadir(notaMejorasPrecios(QStringLiteral("A cada cliente se le avisa 30 días antes de su renovación y en esa renovación se aplica sola. Se puede cancelar mientras no se haya aplicado."),
                                     QStringLiteral("precios-nota")));

    // The label, its box and the button wrap onto a line of their own rather than cut the label.
    auto* fila = new QWidget;
    auto* capas = new DisposicionFluida(fila, 10);
    auto* etiqueta = new Texto(QStringLiteral("Porcentaje"), fila);
    capas->addWidget(etiqueta);
    // Starts from porcentaje_, so the box keeps what was typed although the widget itself is new
    // after each load.
    auto* caja = new QLineEdit(porcentaje_, fila);
    caja->setObjectName(QStringLiteral("precios-pct"));
    ponerEtiqueta(caja, etiqueta);
    caja->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Typing only records the text. previsto_ stays at the last previewed figure until
    // verComoQueda runs, so the confirm button still speaks of the percentage whose preview is on
    // screen.
    connect(caja, &QLineEdit::textChanged, this, [this](const QString& v) { porcentaje_ = v; });
    connect(caja, &QLineEdit::returnPressed, this, &PreciosPagina::verComoQueda);
    // The box is 120 wide with its unit inside its border, after what is typed.
    auto* unidad = new Literal(QStringLiteral("%"));
    ponerClase(unidad, "secundario");
    QFrame* marco = campoConSufijo(caja, unidad, fila);
    marco->setFixedWidth(120);
    capas->addWidget(marco);
    auto* ver = new BotonEnLineas(t(QStringLiteral("Ver cómo queda")), fila);
    ver->setObjectName(QStringLiteral("precios-ver"));
    ponerClase(ver, "contorno");
    connect(ver, &QPushButton::clicked, this, &PreciosPagina::verComoQueda);
    capas->addWidget(ver);
    lista->anadir(fila);

    const QList<Json> vista = equipo_mas::_l(json::en(datos, "vista"));
    for (int i = 0; i < vista.size(); ++i)
        lista->anadir(filaMejorasPrecios(QStringLiteral("vista-%1").arg(i),
                                         json::texto(vista.at(i), "cliente") + QStringLiteral(" · ") + json::texto(vista.at(i), "servicio"),
                                         admin::lineaVistaPrecio(vista.at(i))));
    // An empty preview means two things: none was asked for, or no service would change. The
    // message belongs only to the second, hence the check on previsto_.
    if (previsto_ && vista.isEmpty()) {
        auto* vacio = new Vacio(QStringLiteral("No hay servicios que se renueven solos."), QStringLiteral("autorenew"));
        vacio->setObjectName(QStringLiteral("precios-vacio"));
        lista->anadir(vacio);
    }
    // The confirm button exists only under a preview with rows, so a rise cannot be confirmed
    // before its effects have been shown.
    if (!vista.isEmpty()) {
        auto* confirmar = new BotonEnLineas(t(QStringLiteral("Confirmar la subida del {}"), {equipo_mas::_pct(previsto_)}));
        confirmar->setObjectName(QStringLiteral("precios-confirmar"));
        // The count is taken now, because datos and vista no longer exist when the button is
        // clicked.
        const int servicios = static_cast<int>(vista.size());
        connect(confirmar, &QPushButton::clicked, this, [this, servicios] { lanzar(confirmarSubida(servicios)); });
        lista->anadir(confirmar);
    }

    const QList<Json> subidas = equipo_mas::_l(json::en(datos, "subidas"));
    if (!subidas.isEmpty()) {
        auto* titulo = new Titulo(QStringLiteral("Subidas"));
        lista->anadir(titulo);
    }
    for (const Json& s : subidas) {
        const QString id = json::texto(s, "id");
        const QString fin = admin::finalSubida(s);
        QWidget* alFinal = nullptr;
        // The choice rests on the state itself and not on the caption from finalSubida, so
        // rewording a caption cannot change which rows offer a cancel button.
        if (json::texto(s, "estado") == QLatin1String("programada")) {
            auto* cancelar = new BotonEnLineas(t(fin));
            cancelar->setObjectName(QStringLiteral("subida-cancelar-") + id);
            ponerClase(cancelar, "texto");
            // Kept as Json for the coroutine, next to the text form that names the widgets.
            const Json idSubida = json::en(s, "id");
            connect(cancelar, &QPushButton::clicked, this, [this, idSubida] { lanzar(cancelarSubida(idSubida)); });
            alFinal = cancelar;
        } else {
            auto* estado = new Texto(fin);
            estado->setObjectName(QStringLiteral("subida-estado-") + id);
            estado->setFont(fuenteTema(12));
            alFinal = estado;
        }
        lista->anadir(filaMejorasPrecios(
            QStringLiteral("subida-") + id,
            equipo_mas::_pct(json::numero(s, "porcentaje")) + QStringLiteral(" · ") + equipo_mas::_fecha(json::texto(s, "fecha")),
            admin::lineaSubida(s),
            alFinal));
    }
    lista->columna()->addStretch(1);
    return lista;
}

// Asks, posts and reloads. It begins with no effect if there is no previewed percentage, and a
// "no" or a closed page ends it before anything is sent.
QCoro::Task<> PreciosPagina::confirmarSubida(int servicios)
{
    // The page can be destroyed while the coroutine waits, for instance if the user leaves it. The
    // QPointer then turns null, and so it must be tested after each co_await and before any member
    // is used.
    QPointer<PreciosPagina> vivo(this);
    // Copied before the question so that the percentage sent is the one the user was asked about,
    // even if previsto_ changes meanwhile.
    const std::optional<double> pct = previsto_;
    if (!pct)
        co_return;
    // The values follow the order of the gaps: first the percentage, then the number of services.
    // The same number also goes in first so that the wording can agree with it, "servicio" for 1
    // and "servicios" for 20.
    QCoro::Task<bool> pregunta =
        confirmar(this, QStringLiteral("Confirmar la subida"),
                  contada(QString::number(servicios), QStringLiteral("{} · {} servicio. Los avisos salen solos."),
                          QStringLiteral("{} · {} servicios. Los avisos salen solos."), {equipo_mas::_pct(pct), QString::number(servicios)}),
                  {.si = QStringLiteral("Confirmar"), .no = QStringLiteral("Cancelar")});
    const bool si = co_await std::move(pregunta);
    if (!si || !vivo || !montada(vivo) || !vivo->api_)
        co_return;
    Json cuerpo = Json::object();
    cuerpo["porcentaje"] = *pct;
    cuerpo["confirmar"] = true;
    QCoro::Task<Json> envio = vivo->api_->post(QStringLiteral("/equipo/precios"), cuerpo);
    QCoro::Task<bool> accion = equipo_mas::_accion(vivo, std::move(envio));
    const bool hecho = co_await std::move(accion);
    if (!hecho || !vivo || !montada(vivo))
        co_return;
    // Must come before cargar, which copies previsto_ into the loader. In the other order the page
    // would ask again for the preview of the rise just confirmed. porcentaje_ is left alone, so
    // the box keeps its figure.
    vivo->previsto_.reset();
    vivo->cargar();
}

// The id is taken by value because a coroutine outlives the call that starts it; a reference could
// dangle once the dialog is awaited.
QCoro::Task<> PreciosPagina::cancelarSubida(Json id)
{
    QPointer<PreciosPagina> vivo(this);
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Cancelar la subida"), QStringLiteral("A quien ya se avisó, se le dice que no cambia."),
                                           {.si = QStringLiteral("Cancelar la subida"), .no = QStringLiteral("Volver")});
    const bool si = co_await std::move(pregunta);
    if (!si || !vivo || !montada(vivo) || !vivo->api_)
        co_return;
    // Building the path can fail for an id that does not fit in one, and then the coroutine ends
    // without a request.
    const auto ruta = rutas::segura(vivo, [&] { return admin::rutaSubida(id); });
    if (!ruta)
        co_return;
    QCoro::Task<bool> escrito = vivo->accionYRecargar(*ruta, Json::object());
    co_await std::move(escrito);
}

// These objects are built at program start, before any page is needed, and tie a page name to the
// function that creates it. The two Json arguments are ignored because both pages get their data
// from their own loader.
static const RegistroPagina registroOportunidades(QStringLiteral("OportunidadesPagina"),
                                                  [](Api* api, const Json&, const Json&) -> Pagina* { return new OportunidadesPagina(api); });
static const RegistroPagina registroPrecios(QStringLiteral("PreciosPagina"),
                                            [](Api* api, const Json&, const Json&) -> Pagina* { return new PreciosPagina(api); });
