/*
 * Shows a project's budget as a card and gives the team an editor for it. The card draws itself
 * once from the JSON it receives; accepting opens the signing page, and a true result from there
 * runs the reload callback. The editor keeps its rows in filas_, in step with the widgets in
 * lineas_, so rows come and go through anadirLinea() and quitarLinea(), which also renumber and
 * repaint the total. Dictated text goes to the server and comes back as more rows, and saving
 * reads those rows through cuerpo(). The coroutines hold a QPointer to their widget because it can
 * be closed while they wait.
 */
#include "pantallas/servicio/presupuesto.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/campo_con_boton.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "dia_corto.h"

namespace {

// Callers hand over finished text: a string already passed through t(), an amount from euros(), or
// the budget's own concepts and note. A null clase leaves the label without a style class.
QLabel* rotuloPresupuesto(const QString& texto, const char* clase = nullptr)
{
    auto* l = new Literal(texto);
    l->setWordWrap(true);
    if (clase)
        ponerClase(l, clase);
    return l;
}

} // namespace

// ---- The card

QString Presupuesto::lineaPequena(const Json& p)
{
    // Tested first because an accepted budget drops both the deadline and the payment split from
    // its line.
    if (json::en(p, "aceptado_at").is_string())
        return t(QStringLiteral("Aceptado."));
    QString r;
    if (const std::optional<QString> hasta = json::textoSi(p, "valido_hasta"))
        r = t(QStringLiteral("Válido hasta el {} · "), {soloDia(hasta)});
    // A percentage that is not a number reads as 50, the same fallback aceptar() passes on, so the
    // card and the signing arguments agree. With no date and 33.5 the line is "33.5 % al aceptarlo
    // y el resto a la entrega."; a whole 40.0 prints as "40 %".
    const Json& porcentaje = json::en(p, "porcentaje_inicio");
    const QString cifra = porcentaje.is_number() ? EditorPresupuesto::comoSeImprime(porcentaje) : QStringLiteral("50");
    return r + t(QStringLiteral("{} % al aceptarlo y el resto a la entrega."), {cifra});
}

// Builds the whole card here, with no later repaint: new data needs a new card. The presupuesto
// parameter has already been moved from, so the body must read presupuesto_.
Presupuesto::Presupuesto(Api* api, qint64 servicio, Json presupuesto, Recargar recargar, QWidget* padre)
    : QFrame(padre), api_(api), servicio_(servicio), presupuesto_(std::move(presupuesto)), recargar_(std::move(recargar))
{
    setObjectName(QStringLiteral("presupuesto"));
    ponerClase(this, "tarjeta");
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(14, 12, 14, 12);
    columna->setSpacing(6);
    // While the budget is being prepared the card is just this notice. The early return skips the
    // lines, the total and both buttons, whatever else the JSON holds.
    if (json::verdad(presupuesto_, "preparando")) {
        auto* espera = new Texto(QStringLiteral("Estamos preparando tu presupuesto. Te avisamos en cuanto esté listo."));
        espera->setObjectName(QStringLiteral("preparando"));
        espera->setWordWrap(true);
        columna->addWidget(espera);
        return;
    }
    for (const Json& l : json::lista(presupuesto_, "lineas")) {
        auto* fila = new QHBoxLayout;
        fila->addWidget(rotuloPresupuesto(json::texto(l, "concepto")), 1);
        fila->addWidget(rotuloPresupuesto(euros(json::en(l, "importe"))), 0, Qt::AlignRight);
        columna->addLayout(fila);
    }
    auto* divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    columna->addWidget(divisor);
    {
        auto* fila = new QHBoxLayout;
        auto* rotuloTotal = rotuloPresupuesto(t(QStringLiteral("Total (IVA incluido)")), "negritaExtra");
        rotuloTotal->setObjectName(QStringLiteral("rotulo-total-presupuesto"));
        fila->addWidget(rotuloTotal, 1);
        // The total is the one stored in the budget, not a sum of the lines above; a missing one
        // shows as 0. aceptar() passes on the same figure.
        auto* total = rotuloPresupuesto(euros(json::numero(presupuesto_, "total").value_or(0.0)), "negritaExtra");
        total->setObjectName(QStringLiteral("total-presupuesto"));
        fila->addWidget(total, 0, Qt::AlignRight);
        columna->addLayout(fila);
    }
    if (const std::optional<QString> nota = json::textoSi(presupuesto_, "nota"))
        columna->addWidget(rotuloPresupuesto(*nota));
    auto* pequena = rotuloPresupuesto(lineaPequena(presupuesto_), "pequeno");
    pequena->setObjectName(QStringLiteral("linea-presupuesto"));
    columna->addWidget(pequena);

    auto* botones = new QWidget;
    auto* fluida = new DisposicionFluida(botones, 8);
    fluida->setContentsMargins(0, 4, 0, 0);
    if (json::verdad(presupuesto_, "se_puede_aceptar")) {
        auto* aceptarBoton = new QPushButton(t(QStringLiteral("Aceptar y pagar el inicio")));
        aceptarBoton->setObjectName(QStringLiteral("aceptar-presupuesto"));
        connect(aceptarBoton, &QPushButton::clicked, this, [this] { lanzar(aceptar()); });
        fluida->addWidget(aceptarBoton);
    }
    if (const std::optional<QString> url = json::textoSi(presupuesto_, "documento_url")) {
        auto* ver = new QPushButton(t(QStringLiteral("Ver el presupuesto")));
        ver->setObjectName(QStringLiteral("ver-presupuesto"));
        ponerClase(ver, "contorno");
        // The link is copied into the lambda because the optional that holds it ends with this
        // block, long before a click.
        connect(ver, &QPushButton::clicked, this, [this, enlace = *url] { lanzar(abrirEnlace(this, enlace)); });
        fluida->addWidget(ver);
    }
    // With neither button the empty row would still take up space in the card. It has no parent
    // until the column adopts it, so it has to be deleted here; its layout goes with it.
    if (fluida->count() > 0)
        columna->addWidget(botones);
    else
        delete botones;
}

// Opens the signing page with the total and percentage shown on the card and waits for it to
// close. Nothing but a JSON true counts as signed, so a null or other value leaves the card as it
// is. The reload comes last, and no member is touched after it, since reloading the summary may
// replace this card.
QCoro::Task<> Presupuesto::aceptar()
{
    QPointer<Presupuesto> vivo(this);
    if (!api_)
        co_return;
    Json args = Json::object();
    args["id"] = servicio_;
    args["total"] = json::numero(presupuesto_, "total").value_or(0.0);
    args["porcentaje"] = json::en(presupuesto_, "porcentaje_inicio").is_number() ? json::en(presupuesto_, "porcentaje_inicio") : Json(50);
    auto firma = ir(this, crearPagina(QStringLiteral("FirmarPresupuesto"), api_, api_->usuario.value_or(Json::object()), args));
    const Json r = co_await firma;
    if (!vivo || !(r.is_boolean() && r.get<bool>()))
        co_return;
    auto recarga = recargar_();
    co_await recarga;
}

// ---- The editor

QString EditorPresupuesto::comoSeImprime(const Json& v)
{
    if (!v.is_number())
        return json::comoTexto(v);
    if (v.is_number_integer())
        return QString::number(v.get<qint64>());
    // Whole doubles below 1e15 fit a qint64 exactly and print without decimals: 300.0 gives "300".
    // The rest use up to 15 significant digits, which hides binary rounding noise: 0.1 + 0.2 gives
    // "0.3", not "0.30000000000000004".
    const double d = v.get<double>();
    if (d == std::floor(d) && std::abs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
}

// The sources are alternatives and are never mixed: one saved line is enough to ignore the
// estimate. From the estimate, items with a period are left out because they are recurring
// charges. With nothing saved, an estimate of a 600 web without period and a 20 monthly item opens
// with a single row, the 600 one.
QList<QPair<QString, QString>> EditorPresupuesto::lineasIniciales(const Json& presupuesto, const Json& calculadora)
{
    QList<QPair<QString, QString>> r;
    for (const Json& l : json::lista(presupuesto, "lineas"))
        r.append({json::texto(l, "concepto"), numeroParaCampo(json::en(l, "importe"))});
    if (r.isEmpty() && calculadora.is_array())
        for (const Json& c : calculadora)
            if (json::en(c, "periodo").is_null())
                r.append({json::texto(c, "concepto"), numeroParaCampo(json::en(c, "importe"))});
    if (r.isEmpty())
        r.append({QString(), QString()});
    return r;
}

EditorPresupuesto::EditorPresupuesto(Api* api, qint64 servicio, Json presupuesto, QString notas, Json calculadora, QWidget* padre)
    : Pagina(QStringLiteral("Presupuesto"), padre), api_(api), servicio_(servicio)
{
    setObjectName(QStringLiteral("EditorPresupuesto"));
    // A project without a budget yet arrives as something other than an object; an empty one lets
    // the reads below find no lines and no note.
    if (!presupuesto.is_object())
        presupuesto = Json::object();
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("editor-presupuesto"));

    auto* intro = new Texto(QStringLiteral("Cada parte del trabajo con su importe (IVA incluido). El cliente lo acepta desde su panel o su app "
                                           "y paga el 50 % para empezar."));
    intro->setWordWrap(true);
    lista->anadir(intro);

    // Dictation, open at start when the team left internal notes.
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("panel-dictar"));
    ponerClase(panel, "tarjeta");
    auto* pc = new QVBoxLayout(panel);
    pc->setContentsMargins(12, 8, 12, 8);
    auto* plegar = new QToolButton;
    plegar->setObjectName(QStringLiteral("plegar-dictado"));
    plegar->setCheckable(true);
    plegar->setChecked(!notas.trimmed().isEmpty());
    plegar->setIcon(icono(QStringLiteral("mic"), QPalette::ButtonText));
    plegar->setText(t(QStringLiteral("Dictar el presupuesto")));
    plegar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    plegar->setAutoRaise(true);
    pc->addWidget(plegar);
    auto* cuerpoDictado = new QWidget;
    auto* cd = new QVBoxLayout(cuerpoDictado);
    cd->setContentsMargins(0, 0, 0, 0);
    dictado_ = new QPlainTextEdit(notas);
    dictado_->setObjectName(QStringLiteral("dictado"));
    dictado_->setTabChangesFocus(true);
    dictado_->setAccessibleName(t(QStringLiteral("Dictar el presupuesto")));
    // Named by its panel's title; inside, only the example.
    soloAyuda(dictado_, QStringLiteral("Diseño de la web, 600 euros; tienda online, mil doscientos; fotos del local…"));
    medirLineas(dictado_, 2, 8);
    QFrame* campo = campoConBoton(dictado_, api_ ? new BotonDictar(api_->dispositivo(), dictado_) : nullptr);
    cd->addWidget(campo);
    OpcionesBotonEspera op;
    op.textoEspera = QStringLiteral("Escribiendo…");
    op.icono = QStringLiteral("auto_awesome");
    op.tonal = true;
    auto* pasar = new BotonEspera(QStringLiteral("Pasarlo a líneas"), [this] { return pasarALineas(); }, op);
    pasar->setObjectName(QStringLiteral("pasar-a-lineas"));
    cd->addWidget(pasar, 0, Qt::AlignRight);
    pc->addWidget(cuerpoDictado);
    // Set by hand because toggled fires on changes only, not for the initial state. It comes after
    // the body joins the panel: showing a widget without a parent would open it as a window of its
    // own.
    cuerpoDictado->setVisible(plegar->isChecked());
    connect(plegar, &QToolButton::toggled, cuerpoDictado, &QWidget::setVisible);
    lista->anadir(panel);

    auto* lineas = new QWidget;
    lineas->setObjectName(QStringLiteral("lineas"));
    lineas_ = new QVBoxLayout(lineas);
    lineas_->setContentsMargins(0, 8, 0, 0);
    lista->anadir(lineas);
    // These rows are added before total_ exists, so the repaint that anadirLinea() asks for does
    // nothing yet; the call at the end of the constructor paints the first total.
    for (const auto& [concepto, importe] : lineasIniciales(presupuesto, calculadora))
        anadirLinea(concepto, importe);

    auto* otra = new QPushButton(iconoBoton(QStringLiteral("add"), "texto"), t(QStringLiteral("Otra línea")));
    otra->setObjectName(QStringLiteral("otra-linea"));
    ponerClase(otra, "texto");
    connect(otra, &QPushButton::clicked, this, [this] { anadirLinea({}, {}); });
    lista->anadir(otra);

    total_ = new Literal;
    total_->setObjectName(QStringLiteral("total"));
    // At the chosen text size, as every size of the theme.
    total_->setFont(fuenteTema(18, QFont::ExtraBold));
    lista->anadir(total_);

    auto* etiquetaNota = new Texto(QStringLiteral("Nota para el cliente (opcional)"));
    lista->anadir(etiquetaNota);
    nota_ = new QPlainTextEdit(json::texto(presupuesto, "nota"));
    nota_->setObjectName(QStringLiteral("nota"));
    ponerEtiqueta(nota_, etiquetaNota);
    nota_->setTabChangesFocus(true);
    medirLineas(nota_, 2, 4);
    lista->anadir(nota_);
    auto* etiquetaDias = new Texto(QStringLiteral("Válido durante (días)"));
    lista->anadir(etiquetaDias);
    // The same 30 that cuerpo() falls back to when this field does not hold a whole number.
    dias_ = new QLineEdit(QStringLiteral("30"));
    dias_->setObjectName(QStringLiteral("dias"));
    ponerEtiqueta(dias_, etiquetaDias);
    dias_->setInputMethodHints(Qt::ImhDigitsOnly);
    lista->anadir(dias_);

    // Side by side while they fit, one under the other in a narrow window.
    auto* botones = new QWidget;
    auto* fb = new DisposicionFluida(botones, 6);
    fb->setContentsMargins(0, 12, 0, 0);
    enviar_ = new QPushButton(t(QStringLiteral("Guardar y enviar al cliente")));
    enviar_->setObjectName(QStringLiteral("guardar-enviar"));
    borrador_ = new QPushButton(t(QStringLiteral("Guardar borrador")));
    borrador_->setObjectName(QStringLiteral("guardar-borrador"));
    ponerClase(borrador_, "contorno");
    connect(enviar_, &QPushButton::clicked, this, [this] { lanzar(guardar(true)); });
    connect(borrador_, &QPushButton::clicked, this, [this] { lanzar(guardar(false)); });
    fb->addWidget(enviar_);
    fb->addWidget(borrador_);
    lista->anadir(botones);
    ponerContenido(lista);
    pintarTotal();
}

// Builds one row and registers it, for the opening lines, the "Otra línea" button and the dictated
// lines alike. The row must be in filas_ before renumerar() and pintarTotal() run, because both
// walk that list and not the layout.
void EditorPresupuesto::anadirLinea(const QString& concepto, const QString& importe)
{
    auto* fila = new QWidget;
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 2, 0, 2);
    auto* etiqueta = new Literal;
    auto* c = new QLineEdit(concepto);
    c->setObjectName(QStringLiteral("concepto"));
    // Numbered with its row by renumerar().
    conEtiqueta(c, QStringLiteral("Concepto"));
    auto* i = new QLineEdit(importe);
    i->setObjectName(QStringLiteral("importe"));
    i->setFixedWidth(110);
    i->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    conEtiqueta(i, QStringLiteral("Importe €"));
    auto* quitar = new QToolButton;
    quitar->setObjectName(QStringLiteral("quitar-linea"));
    quitar->setIcon(icono(QStringLiteral("close"), QPalette::ButtonText));
    quitar->setToolTip(t(QStringLiteral("Quitar la línea")));
    quitar->setAccessibleName(t(QStringLiteral("Quitar la línea")));
    quitar->setAutoRaise(true);
    h->addWidget(etiqueta);
    h->addWidget(c, 1);
    h->addWidget(i);
    h->addWidget(quitar);
    connect(c, &QLineEdit::textChanged, this, &EditorPresupuesto::pintarTotal);
    connect(i, &QLineEdit::textChanged, this, &EditorPresupuesto::pintarTotal);
    // The row is captured by its widget, not by its index: indexes shift as soon as an earlier row
    // is removed.
    connect(quitar, &QToolButton::clicked, this, [this, fila] { quitarLinea(fila); });
    filas_.append({fila, c, i, etiqueta});
    lineas_->addWidget(fila);
    renumerar();
    pintarTotal();
}

// Takes the row out of filas_ first, so that the numbering and the total no longer count it
// although its widget still exists. Removing the second of three rows turns the third into number
// 2. The last row can go too, which leaves an empty list and a total of 0.
void EditorPresupuesto::quitarLinea(QWidget* fila)
{
    for (int i = 0; i < filas_.size(); ++i)
        if (filas_[i].fila == fila) {
            filas_.removeAt(i);
            break;
        }
    // Hidden now and destroyed later: the call usually comes from the clicked signal of a button
    // inside this row, and deleting the row at once would destroy the sender while it is still
    // emitting.
    fila->hide();
    fila->deleteLater();
    renumerar();
    pintarTotal();
}

// The number appears in three places, the visible figure, the field's label and its accessible
// name, and all three must change together. Numbers start at 1 while the list starts at 0.
void EditorPresupuesto::renumerar()
{
    for (int i = 0; i < filas_.size(); ++i) {
        const QString etiqueta = t(QStringLiteral("Concepto {}"), {QString::number(i + 1)});
        filas_[i].etiqueta->setText(QString::number(i + 1));
        if (auto* rotulo = qobject_cast<Texto*>(etiquetaDe(filas_[i].concepto)))
            rotulo->ponerTexto(QStringLiteral("Concepto {}"), {QString::number(i + 1)});
        filas_[i].concepto->setAccessibleName(etiqueta);
    }
}

// Adds up the fields as they stand now, with no cached sum: "600", "50" and an empty field give
// 650.
double EditorPresupuesto::total() const
{
    double suma = 0;
    for (const Linea& l : filas_)
        suma += numeroDe(l.importe->text()).value_or(0.0);
    return suma;
}

void EditorPresupuesto::pintarTotal()
{
    if (total_)
        total_->setText(t(QStringLiteral("Total: {}"), {euros(total())}));
}

// Reads the form without changing it, keeping the rows in their order on screen. An amount that
// cannot be read goes as 0. The enviar flag is all that tells a draft from a budget sent to the
// client.
Json EditorPresupuesto::cuerpo(bool enviar) const
{
    Json lineas = Json::array();
    for (const Linea& l : filas_) {
        const QString concepto = l.concepto->text().trimmed();
        if (concepto.isEmpty())
            continue;
        Json m = Json::object();
        m["concepto"] = json::s(concepto);
        m["importe"] = numeroDe(l.importe->text()).value_or(0.0);
        lineas.push_back(std::move(m));
    }
    Json c = Json::object();
    c["lineas"] = std::move(lineas);
    c["nota"] = json::s(nota_->toPlainText().trimmed());
    bool entero = false;
    // The whole text must be an integer: "15" gives 15, while "15 días" or an empty field clears
    // the flag and gives 30.
    const int dias = dias_->text().trimmed().toInt(&entero);
    c["dias"] = entero ? dias : 30;
    c["enviar"] = enviar;
    return c;
}

// The flag is what guardar() tests; disabling both buttons shows it and also stops a draft from
// being saved while a send is under way.
void EditorPresupuesto::ponerGuardando(bool si)
{
    guardando_ = si;
    enviar_->setEnabled(!si);
    borrador_->setEnabled(!si);
}

// Sends the dictated text to the server and adds the priced lines it returns. Existing rows with a
// concept or an amount stay, so a second run appends after the first. The loop that clears blank
// rows walks a copy of filas_, because quitarLinea() removes from the list itself. Texts under
// five characters are turned away before any request.
QCoro::Task<> EditorPresupuesto::pasarALineas()
{
    QPointer<EditorPresupuesto> vivo(this);
    const QString texto = dictado_->toPlainText().trimmed();
    if (texto.size() < 5) {
        avisar(this, QStringLiteral("Dicta o escribe primero el presupuesto."));
        co_return;
    }
    if (!api_)
        co_return;
    Json d = Json::object();
    d["texto"] = json::s(texto);
    auto pedido = api_->post(QStringLiteral("/servicios/%1/presupuesto/dictar").arg(servicio_), std::move(d), kSegundosDictar);
    auto hecho = intentar(this, std::move(pedido));
    const std::optional<Json> r = co_await hecho;
    // The order matters: the QPointer is tested before this is handed to montada(), since the page
    // may have been destroyed during the wait.
    if (!r || !vivo || !montada(this))
        co_return;
    // Blank lines go; the server's lines follow those with content.
    for (const Linea& l : QList<Linea>(filas_))
        if (l.concepto->text().trimmed().isEmpty() && l.importe->text().trimmed().isEmpty())
            quitarLinea(l.fila);
    // Counts the lines the server marks "revisar", to tell the user how many amounts are still to
    // be filled in.
    int revisar = 0;
    for (const Json& l : json::lista(*r, "lineas")) {
        const Json& importe = json::en(l, "importe");
        // A missing, zero or negative amount leaves the field empty rather than showing a figure,
        // so the gap is visible. The total is the same as with a 0.
        const bool conImporte = importe.is_number() && importe.get<double>() > 0;
        anadirLinea(json::texto(l, "concepto"), conImporte ? numeroParaCampo(importe) : QString());
        if (json::texto(l, "origen") == QLatin1String("revisar"))
            ++revisar;
    }
    // The server's note fills an empty field only; a note already written by the team is kept.
    if (const std::optional<QString> nota = json::textoSi(*r, "nota"); nota && !nota->isEmpty() && nota_->toPlainText().trimmed().isEmpty())
        nota_->setPlainText(*nota);
    if (revisar > 0)
        avisar(this, QStringLiteral("Listo. Faltan {} importe(s) por poner: no los has dicho y no están en la tienda."), {QString::number(revisar)});
    else
        avisar(this, QStringLiteral("Listo. Revísalo antes de enviarlo."));
}

// Saves the form as a draft or sends it, according to enviar. The guard also covers calls that do
// not come from the buttons, and it is raised before the first wait, so a second call returns at
// once.
QCoro::Task<> EditorPresupuesto::guardar(bool enviar)
{
    QPointer<EditorPresupuesto> vivo(this);
    if (guardando_ || !api_)
        co_return;
    ponerGuardando(true);
    // The body is read here, before waiting; what is typed while the request is under way is not
    // part of this save.
    auto envio = textoComoRespuesta(api_->accionServicio(servicio_, QStringLiteral("presupuesto"), cuerpo(enviar)));
    auto hecho = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await hecho;
    if (!vivo || !montada(this))
        co_return;
    // Done before looking at the result, so that after a failure the buttons work again and the
    // page stays open with everything typed.
    ponerGuardando(false);
    if (!r)
        co_return;
    avisar(this, json::comoTexto(*r));
    // The true is the page's result, which tells whoever opened the editor that something was
    // saved.
    cerrar(true);
}

namespace {
// Registers the editor under the name crearPagina() is given. The id comes as its own parameter
// and the rest is picked out of args; a budget that is not an object is handled by the
// constructor.
const RegistroPagina registroEditorPresupuesto(QStringLiteral("EditorPresupuesto"), "id", [](Api* api, const Json&, const Json& args, qint64 id) -> Pagina* {
    return new EditorPresupuesto(api, id, json::en(args, "presupuesto"),
                                 json::texto(args, "notas_presupuesto"), json::lista(args, "calculadora"));
});
} // namespace
