/*
 * Loads, shows and saves a business's automatic reply and its own templates. The page starts with
 * a spinner, and cargar replaces it through construir once the data is in. From then on activa_,
 * plantillas_ and the text field are the working state, and guardar sends the three together
 * whichever of them changed. Templates are edited in a sheet whose result passes through
 * aplicarEdicion, a function with no interface, before the cards are painted again and the state
 * is saved. The loaded datos_ stays as the source of the kinds and placeholders that the sheet
 * offers.
 */
#include "pantallas/negocio/respuestas.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "paginas.h"
#include "pantallas/negocio/piezas.h"
#include "pantallas/negocio/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/interruptor.h"
#include "widgets/rueda.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/lineas_maximas.h"
#include "widgets/texto.h"

// Each key is what gets stored in a template and each label is what the user sees.
QList<QPair<QString, QString>> tiposPlantilla(const Json& datos)
{
    QList<QPair<QString, QString>> r;
    const Json& tipos = json::en(datos, "tipos");
    if (tipos.is_object())
        for (const auto& [clave, etiqueta] : tipos.items())
            r.append({json::q(clave), json::comoTexto(etiqueta)});
    // Covers a missing "tipos", one that is not an object and an empty one, so the editor's
    // drop-down has at least one entry.
    if (r.isEmpty())
        r.append({QStringLiteral("todos"), QStringLiteral("Todos")}); // sin traducir: a label the server would send
    return r;
}

// Works on its own copy and returns it, so the caller must store the result. An index outside the
// list counts as a new template: with two stored, index 2 and "ok" appends a third, while index 2
// and "quitar" changes nothing.
Json aplicarEdicion(Json plantillas, int indice, const EdicionPlantilla& e)
{
    if (!plantillas.is_array())
        plantillas = Json::array();
    const bool existe = indice >= 0 && indice < int(plantillas.size());
    if (e.eleccion == QLatin1String("quitar")) {
        if (existe)
            plantillas.erase(plantillas.begin() + indice);
        return plantillas;
    }
    const QString titulo = e.titulo.trimmed();
    const QString texto = e.texto.trimmed();
    // A title or text left blank after trimming cancels the edit: an existing template keeps its
    // old content and a new one is not added. A default EdicionPlantilla ends here too.
    if (titulo.isEmpty() || texto.isEmpty())
        return plantillas;
    // The kind stays the stored one unless another was chosen.
    QString tipo = QStringLiteral("todos");
    if (existe)
        if (const auto guardado = json::textoSi(plantillas.at(indice), "tipo"))
            tipo = *guardado;
    if (e.tipoElegido)
        tipo = *e.tipoElegido;
    // The entry is built anew with these three keys; another key in the stored template is not
    // carried over.
    Json p{{"titulo", json::s(titulo)}, {"texto", json::s(texto)}, {"tipo", json::s(tipo)}};
    if (existe)
        plantillas[indice] = std::move(p);
    else
        plantillas.push_back(std::move(p));
    return plantillas;
}

// The spinner holds the page until construir puts the real content in its place; cargada_ stays
// false until then.
RespuestasPagina::RespuestasPagina(Api* api, std::optional<qint64> cuenta, QWidget* padre)
    : Pagina(QStringLiteral("Respuestas a tus contactos"), padre), api_(api), cuenta_(cuenta)
{
    setObjectName(QStringLiteral("RespuestasPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->addWidget(new Rueda, 0, Qt::AlignCenter);
    lanzar(cargar());
}

QCoro::Task<> RespuestasPagina::cargar()
{
    // The page can be closed while the request is under way, so after the wait it is used through
    // this pointer and only if still mounted.
    QPointer<RespuestasPagina> vivo(this);
    if (!api_)
        co_return;
    std::optional<Json> r;
    try {
        QCoro::Task<Json> carga = negocio::respuestas(*api_, cuenta_);
        r = co_await std::move(carga);
    } catch (...) {
        // The spinner stays; opening the page again retries.
        if (montada(vivo))
            avisar(vivo, std::current_exception());
        co_return;
    }
    if (!montada(vivo))
        co_return;
    // A failed load has already returned above, so r holds a value here. The three members must be
    // filled before construir, which reads them.
    vivo->datos_ = std::move(*r);
    const Json& automatica = json::en(vivo->datos_, "auto");
    vivo->activa_ = json::verdad(automatica, "activa");
    const Json& lista = json::en(vivo->datos_, "plantillas");
    // Anything but an array becomes an empty list, so painting and saving can rely on plantillas_
    // being an array.
    vivo->plantillas_ = lista.is_array() ? lista : Json::array();
    vivo->construir();
}

// Meant to run once, after the load: it creates the widgets that guardar and pintarPlantillas use
// later.
void RespuestasPagina::construir()
{
    auto* lista = new Lista(QMargins(16, 8, 16, 16));
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* tituloAuto = new Titulo(QStringLiteral("Respuesta automática"));
    lista->anadir(tituloAuto);

    interruptor_ = new FilaInterruptor(QStringLiteral("Contestar al momento por correo"),
                                       QStringLiteral("A quien te escribe desde tu web y deja su correo (una vez al día por persona)."));
    interruptor_->interruptor()->setObjectName(QStringLiteral("respuestas-auto"));
    interruptor_->ponerValor(activa_);
    // The signal brings the value the user asks for; this handler stores it, shows it and saves.
    // The save also takes the reply text as it stands in the field, even if its own button was not
    // pressed.
    connect(interruptor_->interruptor(), &Interruptor::pedido, this, [this](bool nuevo) {
        activa_ = nuevo;
        interruptor_->ponerValor(nuevo);
        lanzar(guardar());
    });
    lista->anadir(interruptor_);

    // campoLargo gives two things: the field, kept in texto_ to read and write the text, and the
    // view around it, which is what goes into the list.
    const CampoLargo texto = campoLargo(QStringLiteral("respuestas-texto"), 2000, 6);
    texto_ = texto.campo;
    // The section's title names the reply's text.
    ponerEtiqueta(texto_, tituloAuto->findChild<QLabel*>());
    texto_->setPlainText(json::texto(json::en(datos_, "auto"), "texto"));
    lista->anadir(texto.vista);
    auto* guardarTexto = botonNegocio(QStringLiteral("respuestas-guardar-texto"), QStringLiteral("Guardar el texto"), {}, "texto");
    connect(guardarTexto, &QPushButton::clicked, this, [this] { lanzar(guardar()); });
    lista->anadir(guardarTexto, Qt::AlignRight);

    lista->anadir(new Titulo(QStringLiteral("Tus plantillas")));
    QLabel* nota = rotulo(QStringLiteral("Salen al pulsar «Responder» en un contacto, antes de las de serie."), true, 13);
    ponerClase(nota, "secundario");
    lista->anadir(nota);
    // The cards have a container of their own, so painting them again leaves the switch and any
    // unsaved reply text untouched.
    auto* zona = new QWidget;
    zonaPlantillas_ = new QVBoxLayout(zona);
    zonaPlantillas_->setContentsMargins(0, 0, 0, 0);
    zonaPlantillas_->setSpacing(8);
    lista->anadir(zona);
    pintarPlantillas();

    ponerContenido(lista);
    auto* nueva = new BotonFlotante(QStringLiteral("add"), QStringLiteral("Plantilla"), contenido());
    nueva->setObjectName(QStringLiteral("respuestas-nueva"));
    // -1 is outside any list, so editar opens an empty sheet and the result is appended.
    connect(nueva, &QPushButton::clicked, this, [this] { lanzar(editar(-1)); });
    // The button is placed in no layout here and its parent may already be visible; Qt does not
    // show such a late child by itself.
    nueva->show();
    cargada_ = true;
}

// Rebuilds the cards from plantillas_ and must follow every change to it. The old cards are
// deleted at once, so it must not be called directly from a card's own callback; editar gets here
// after waiting for its sheet.
void RespuestasPagina::pintarPlantillas()
{
    // takeAt hands over the layout item, and deleting that item does not delete its widget, so
    // both are deleted.
    while (QLayoutItem* item = zonaPlantillas_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (plantillas_.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Aún no tienes plantillas propias."), QStringLiteral("quickreply"));
        vacio->setObjectName(QStringLiteral("respuestas-sin-plantillas"));
        zonaPlantillas_->addWidget(vacio);
        return;
    }
    int i = 0;
    // Each card captures its position by value. After removing the first of three, the repaint
    // gives the remaining two positions 0 and 1; without it they would still open 1 and 2.
    for (const Json& p : plantillas_) {
        auto* tarjeta = new Tocable([this, i] { lanzar(editar(i)); });
        tarjeta->setObjectName(QStringLiteral("plantilla-") + QString::number(i));
        tarjeta->setAccessibleName(json::texto(p, "titulo"));
        auto* capas = new QHBoxLayout(tarjeta);
        capas->setContentsMargins(14, 10, 10, 10);
        auto* columna = new QVBoxLayout;
        columna->setSpacing(2);
        QLabel* titulo = rotulo(json::texto(p, "titulo"), false, 15, QFont::DemiBold);
        titulo->setObjectName(QStringLiteral("titulo"));
        columna->addWidget(titulo);
        // Two lines at most as drawn, at any width and text size, the rest cut with an ellipsis.
        QLabel* texto = rotulo(json::texto(p, "texto"), false, 13);
        texto->setObjectName(QStringLiteral("texto"));
        ponerClase(texto, "secundario");
        limitarLineas(texto, 2);
        columna->addWidget(texto);
        capas->addLayout(columna, 1);
        capas->addWidget(new IconoVista(QStringLiteral("edit"), 20,
                                        [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }, tarjeta),
                         0, Qt::AlignVCenter);
        zonaPlantillas_->addWidget(tarjeta);
        ++i;
    }
}

// Sends the whole state, not just the change. The result of intentar is not examined, so a failed
// save undoes nothing on the page.
QCoro::Task<> RespuestasPagina::guardar()
{
    if (!api_)
        co_return;
    Json cuerpo{{"auto", {{"activa", activa_}, {"texto", json::s(texto_ ? texto_->toPlainText() : QString())}}},
                {"plantillas", plantillas_}};
    // The account goes in the body here and also in the query that rutaRespuestas builds.
    if (cuenta_)
        cuerpo["cuenta"] = *cuenta_;
    QCoro::Task<std::optional<Json>> hecho =
        intentar(this, negocio::guardarRespuestas(*api_, cuenta_, std::move(cuerpo)), QStringLiteral("Guardado."));
    co_await std::move(hecho);
}

// Opens the sheet for the template at `indice`, or an empty one if there is none there, and
// applies and saves what it returns. The fields start from a copy of the template; plantillas_ is
// not touched until the sheet closes.
QCoro::Task<> RespuestasPagina::editar(int indice)
{
    QPointer<RespuestasPagina> vivo(this);
    const bool existe = indice >= 0 && indice < int(plantillas_.size());
    const Json p = existe ? plantillas_.at(indice) : Json::object();
    auto* hoja = new Hoja(this);
    hoja->setObjectName(QStringLiteral("plantilla-hoja"));

    QLabel* etiquetaTitulo = rotulo(QStringLiteral("Título"), true, 13, QFont::DemiBold);
    hoja->cuerpo()->addWidget(etiquetaTitulo);
    auto* titulo = new QLineEdit(json::texto(p, "titulo"));
    titulo->setObjectName(QStringLiteral("plantilla-titulo"));
    ponerEtiqueta(titulo, etiquetaTitulo);
    // Qt also cuts text already in the field: a stored title of 45 characters opens with its first
    // 40.
    titulo->setMaxLength(40);
    hoja->cuerpo()->addWidget(titulo);

    hoja->cuerpo()->addWidget(rotulo(QStringLiteral("Para"), true, 13, QFont::DemiBold));
    auto* para = new Desplegable;
    para->setObjectName(QStringLiteral("plantilla-tipo"));
    para->setAccessibleName(t(QStringLiteral("Para")));
    for (const auto& [clave, etiqueta] : tiposPlantilla(datos_))
        para->addItem(t(etiqueta), clave);
    const QString guardado = json::textoSi(p, "tipo").value_or(QStringLiteral("todos"));
    const int en = para->findData(guardado);
    para->setCurrentIndex(en >= 0 ? en : para->findData(QStringLiteral("todos")));
    // Shared because two lambdas need the same value: the drop-down writes it and `acabar` reads
    // it. Empty means the user chose nothing; `activated` fires on a user's choice, not on
    // setCurrentIndex.
    auto elegido = std::make_shared<std::optional<QString>>();
    connect(para, &QComboBox::activated, hoja, [para, elegido](int i) {
        const QString valor = para->itemData(i).toString();
        *elegido = valor.isEmpty() ? QStringLiteral("todos") : valor;
    });
    hoja->cuerpo()->addWidget(para);

    QLabel* etiquetaTexto = rotulo(QStringLiteral("Texto"), true, 13, QFont::DemiBold);
    hoja->cuerpo()->addWidget(etiquetaTexto);
    const CampoLargo texto = campoLargo(QStringLiteral("plantilla-texto"), 1500, 5, QStringLiteral("Hola {nombre}, …"));
    ponerEtiqueta(texto.campo, etiquetaTexto);
    texto.campo->setPlainText(json::texto(p, "texto"));
    hoja->cuerpo()->addWidget(texto.vista);

    QStringList huecos;
    for (const Json& h : json::lista(datos_, "huecos"))
        huecos << json::comoTexto(h);
    auto* lineaHuecos = new Texto;
    lineaHuecos->ponerTexto(QStringLiteral("Huecos: {}"), {huecos.join(QStringLiteral("  "))});
    lineaHuecos->setObjectName(QStringLiteral("plantilla-huecos"));
    lineaHuecos->setWordWrap(true);
    ponerClase(lineaHuecos, "secundario");
    hoja->cuerpo()->addWidget(lineaHuecos);

    // The sheet's value carries the fields: the sheet is gone when the wait ends.
    QPlainTextEdit* campoTexto = texto.campo;
    // Both buttons end the sheet through here and differ just in the word sent. "tipo" is added
    // only if it was chosen, so that its absence can mean "keep the stored one".
    auto acabar = [hoja, titulo, campoTexto, elegido](const char* eleccion) {
        Json v{{"eleccion", eleccion}, {"titulo", json::s(titulo->text())}, {"texto", json::s(campoTexto->toPlainText())}};
        if (*elegido)
            v["tipo"] = json::s(**elegido);
        hoja->terminar(std::move(v));
    };
    auto* fila = new QHBoxLayout;
    if (existe) {
        auto* quitar = botonNegocio(QStringLiteral("plantilla-quitar"), QStringLiteral("Quitar"), {}, "texto");
        connect(quitar, &QPushButton::clicked, hoja, [acabar] { acabar("quitar"); });
        fila->addWidget(quitar);
    }
    fila->addStretch(1);
    auto* listo = botonNegocio(QStringLiteral("plantilla-listo"), QStringLiteral("Listo"));
    connect(listo, &QPushButton::clicked, hoja, [acabar] { acabar("ok"); });
    fila->addWidget(listo);
    hoja->pie()->addLayout(fila);

    QCoro::Task<Json> mostrada = hoja->mostrar();
    const Json v = co_await std::move(mostrada);
    // A dismissed sheet gives no object, so nothing is changed or saved.
    if (!v.is_object() || !montada(vivo))
        co_return;
    EdicionPlantilla e{json::texto(v, "eleccion"), json::texto(v, "titulo"), json::texto(v, "texto"), json::textoSi(v, "tipo")};
    // The list is moved out and the edited one moved back in, then painted, then saved, so that
    // the cards and the request show the same state.
    vivo->plantillas_ = aplicarEdicion(std::move(vivo->plantillas_), indice, e);
    vivo->pintarPlantillas();
    QCoro::Task<> guardado2 = vivo->guardar();
    co_await std::move(guardado2);
}

// Built during program start-up, this registers under its name the function that creates the page,
// with the account taken from the arguments.
static const RegistroPagina registroRespuestas(QStringLiteral("RespuestasPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    return new RespuestasPagina(api, cuentaDe(args));
});
