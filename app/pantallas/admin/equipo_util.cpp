/*
 * Lets team members leave, read and close relief notes, and keep, insert, edit and remove saved
 * answers. The sheet coroutines in the unnamed namespace only gather input: their buttons or rows
 * end the sheet with a Json value, and the caller decides what to send. `dejarRelevo` and `editar`
 * loop around such a sheet, feeding back what was typed until the save succeeds or the user gives
 * up. A view or session can vanish during any wait, so the coroutines hold QPointers and test them
 * after a `co_await` before going on.
 */
#include "pantallas/admin/equipo_util.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/servidor_equipo.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/estilo.h"
#include "widgets/hoja.h"
#include "widgets/interruptor.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"
#include "widgets/campo_mensaje.h"

namespace {

// A plain-text label from outside, wrapped, cut to `lineas` lines ending in "…" and cut again when
// the width or the text size changes; the whole text stays in the tooltip.
QLabel* rotuloCortadoEquipo(const QString& texto, double tam, int lineas)
{
    auto* l = new TextoEnLineas(texto, lineas);
    l->setFont(fuenteTema(tam));
    l->setToolTip(consejoLiteral(texto));
    return l;
}

// A multi-line field between `minimo` and `maximo` lines high.
QPlainTextEdit* campoLineasEquipo(const QString& nombre, const QString& texto, int minimo, int maximo)
{
    auto* campo = new QPlainTextEdit(texto);
    campo->setObjectName(nombre);
    // Tab moves the focus to the next control instead of being typed, so the keyboard can leave a
    // multi-line field.
    campo->setTabChangesFocus(true);
    medirLineas(campo, minimo, maximo);
    return campo;
}

QLabel* notaPequenaEquipo(const QString& texto)
{
    auto* l = new Texto(texto);
    l->setWordWrap(true);
    l->setFont(fuenteTema(13));
    return l;
}

// The relief-note sheet, filled with what was typed before: {texto, para} or null when dismissed.
QCoro::Task<Json> hojaRelevoEquipo(QWidget* contexto, Json personas, QString texto, std::optional<qint64> para)
{
    auto* hoja = hojaConAsa(contexto, QStringLiteral("hoja-relevo"));
    auto* titulo = new Texto(QStringLiteral("Nota de relevo"));
    ponerClase(titulo, "tituloMedio");
    hoja->cuerpo()->addWidget(titulo);
    hoja->cuerpo()->addSpacing(4);
    hoja->cuerpo()->addWidget(
        notaPequenaEquipo(QStringLiteral("Qué queda pendiente, con quién hablar, qué no tocar. La ve primero quien coja lo tuyo.")));
    hoja->cuerpo()->addSpacing(8);
    QPlainTextEdit* campo = campoLineasEquipo(QStringLiteral("relevo-texto"), texto, 3, 8);
    // The sheet's title names its one text box.
    ponerEtiqueta(campo, titulo);
    hoja->cuerpo()->addWidget(campo);
    hoja->cuerpo()->addSpacing(8);
    auto* quien = new Desplegable;
    quien->setObjectName(QStringLiteral("relevo-para"));
    // This first entry carries no data. That is how the save handler tells "nobody in particular"
    // from a person: `currentData()` is invalid here, and `para` is then left out of the result.
    quien->addItem(t(QStringLiteral("Quien la lleve")));
    for (const Json& p : personas) {
        // The id is what the entry carries and what ends up in `para`, so a person without one
        // cannot be addressed and is skipped.
        const std::optional<qint64> id = json::entero(p, "id");
        if (!id)
            continue;
        quien->addItem(json::texto(p, "nombre"), QVariant::fromValue(*id));
        // Restores the choice made before a refused save. The entry just added is the last one, so
        // its index is the count less one: the first person listed makes the count 2 and sits at
        // index 1, after "Quien la lleve".
        if (para && *para == *id)
            quien->setCurrentIndex(quien->count() - 1);
    }
    hoja->cuerpo()->addWidget(admin::campo(QStringLiteral("Para"), quien));
    auto* guardar = new QPushButton(t(QStringLiteral("Guardar la nota")));
    guardar->setObjectName(QStringLiteral("relevo-guardar"));
    hoja->pie()->addWidget(guardar);
    QObject::connect(guardar, &QPushButton::clicked, hoja, [hoja, campo, quien] {
        Json v = Json::object();
        // The text goes out exactly as typed, outer blanks included. `dejarRelevo` trims it for
        // sending and keeps this form for offering the sheet again.
        v["texto"] = json::s(campo->toPlainText());
        if (quien->currentData().isValid())
            v["para"] = quien->currentData().toLongLong();
        hoja->terminar(v);
    });
    campo->setFocus();
    auto espera = hoja->mostrar();
    co_return co_await espera;
}

// The saved-answers picker: the chosen answer, or null when dismissed.
QCoro::Task<Json> hojaRespuestasEquipo(QWidget* contexto, Json respuestas)
{
    auto* hoja = hojaConAsa(contexto, QStringLiteral("hoja-respuestas"));
    auto* titulo = new Texto(QStringLiteral("Respuestas guardadas"));
    ponerClase(titulo, "tituloMedio");
    auto* lista = new Lista(QMargins(12, 12, 12, 12));
    lista->setObjectName(QStringLiteral("respuestas-lista"));
    lista->setAccessibleName(t(QStringLiteral("Respuestas guardadas")));
    lista->anadir(titulo);
    if (respuestas.empty()) {
        auto* pista = new Texto(QStringLiteral("Aún no hay ninguna: guárdalas en «Más» → «Respuestas guardadas»."));
        pista->setObjectName(QStringLiteral("respuestas-pista"));
        pista->setWordWrap(true);
        lista->anadir(pista);
    }
    // The rows' callbacks hold a guarded pointer, so a tap that arrives once the sheet is
    // destroyed does nothing.
    QPointer<Hoja> viva(hoja);
    for (const Json& r : respuestas) {
        auto* fila = new Tocable([viva, r] {
            if (viva)
                viva->terminar(r);
        });
        fila->setObjectName(QStringLiteral("respuesta-") + json::texto(r, "id"));
        ponerClase(fila, "fila");
        auto* c = new QVBoxLayout(fila);
        c->setContentsMargins(8, 8, 8, 8);
        c->setSpacing(2);
        const QString nombre = json::texto(r, "titulo");
        // Same order as the fallback in `textoRespuesta`: `listo` if the answer has it, else
        // `texto`. The preview therefore shows what would be inserted when recording the use gives
        // no text of its own.
        const QString cuerpo = json::textoSi(r, "listo").value_or(json::texto(r, "texto"));
        fila->setAccessibleName(nombre);
        c->addWidget(admin::rotulo(nombre, false, 15));
        QLabel* vista = rotuloCortadoEquipo(cuerpo, 13, 2);
        vista->setObjectName(QStringLiteral("subtitulo"));
        ponerClase(vista, "secundario");
        c->addWidget(vista);
        lista->anadir(fila);
    }
    lista->columna()->addStretch(1);
    // Room for a base of 110 plus 64 per answer, stopping at 420. Two answers ask for 238 and four
    // for 366; five would give 430 and are held at 420. The cast keeps both arguments of
    // `std::min` of type int.
    lista->setMinimumHeight(std::min(420, 110 + 64 * static_cast<int>(respuestas.size())));
    hoja->cuerpo()->addWidget(lista, 1);
    auto espera = hoja->mostrar();
    co_return co_await espera;
}

// The answer's edit sheet, filled from `valores` ({titulo, texto, para_todos}): what was typed, or
// null when dismissed. `completa` tells whether both the title and the text hold something.
QCoro::Task<Json> hojaRespuestaEquipo(QWidget* contexto, bool nueva, bool gestiona, Json valores)
{
    auto* hoja = hojaConAsa(contexto, QStringLiteral("hoja-respuesta"));
    auto* titulo = new Texto(nueva ? QStringLiteral("Nueva respuesta") : QStringLiteral("Cambiar la respuesta"));
    ponerClase(titulo, "tituloMedio");
    hoja->cuerpo()->addWidget(titulo);
    hoja->cuerpo()->addSpacing(8);
    auto* nombre = new QLineEdit(json::texto(valores, "titulo"));
    nombre->setObjectName(QStringLiteral("respuesta-titulo"));
    hoja->cuerpo()->addWidget(admin::campo(QStringLiteral("Título"), nombre));
    hoja->cuerpo()->addSpacing(8);
    QPlainTextEdit* texto = campoLineasEquipo(QStringLiteral("respuesta-texto"), json::texto(valores, "texto"), 3, 8);
    hoja->cuerpo()->addWidget(admin::campo(QStringLiteral("Texto"), texto));
    auto* ayuda = new Texto(QStringLiteral("Huecos: {nombre}, {negocio}, {servicio}, {web} y {yo}."));
    ayuda->setWordWrap(true);
    ponerClase(ayuda, "secundario");
    hoja->cuerpo()->addWidget(ayuda);
    // Stays null for a user who may not share with the team. The save handler checks for that and
    // then reports `para_todos` as false.
    FilaInterruptor* todos = nullptr;
    if (gestiona) {
        todos = new FilaInterruptor(QStringLiteral("Para todo el equipo"));
        todos->interruptor()->setObjectName(QStringLiteral("respuesta-todos"));
        todos->ponerValor(json::verdad(valores, "para_todos"));
        // The value asked for through `pedido` is set on the row itself, which is where the save
        // handler reads it with `valor()`.
        QObject::connect(todos->interruptor(), &Interruptor::pedido, todos, [todos](bool v) { todos->ponerValor(v); });
        hoja->cuerpo()->addWidget(todos);
    }
    auto* guardar = new QPushButton(t(QStringLiteral("Guardar")));
    guardar->setObjectName(QStringLiteral("respuesta-guardar"));
    hoja->pie()->addWidget(guardar);
    QObject::connect(guardar, &QPushButton::clicked, hoja, [hoja, nombre, texto, todos] {
        Json v = Json::object();
        v["titulo"] = json::s(nombre->text());
        v["texto"] = json::s(texto->toPlainText());
        v["para_todos"] = todos && todos->valor();
        // Blanks are trimmed for this test alone: a title of two spaces counts as empty, while
        // `titulo` and `texto` above keep what was typed.
        v["completa"] = !nombre->text().trimmed().isEmpty() && !texto->toPlainText().trimmed().isEmpty();
        hoja->terminar(v);
    });
    nombre->setFocus();
    auto espera = hoja->mostrar();
    co_return co_await espera;
}

} // namespace

// ---- Relief notes card

RelevosTarjeta::RelevosTarjeta(Api* api, std::optional<qint64> peticion, std::function<void(qint64)> abrirPeticion, QWidget* padre)
    : QFrame(padre), api_(api), peticion_(peticion), abrirPeticion_(std::move(abrirPeticion))
{
    setObjectName(QStringLiteral("relevos"));
    columna_ = new QVBoxLayout(this);
    columna_->setContentsMargins(0, 0, 0, 0);
    columna_->setSpacing(8);
    // An explicit hide also keeps Qt from showing the card along with its parent, so it takes no
    // room until `pintar` has notes to show.
    hide();
    lanzar(cargar());
}

// The same card with the last two arguments swapped, for callers that give a parent and perhaps no
// callback; it adds nothing of its own.
RelevosTarjeta::RelevosTarjeta(Api* api, std::optional<qint64> peticion, QWidget* padre, std::function<void(qint64)> abrirPeticion)
    : RelevosTarjeta(api, peticion, std::move(abrirPeticion), padre)
{
}

QCoro::Task<> RelevosTarjeta::cargar()
{
    // The card may be destroyed while the answer is on its way. No member may be touched after the
    // wait until `vivo` has been checked, and that includes emitting `cargada`.
    QPointer<RelevosTarjeta> vivo(this);
    // Without a session the load ends here and `cargada` is not emitted, so a listener must not
    // count on the signal in that case.
    if (!api_)
        co_return;
    auto pedido = admin::notasRelevo(*api_, peticion_);
    auto carga = admin::cargaCallada(std::move(pedido));
    const std::optional<Json> r = co_await carga;
    if (!vivo)
        co_return;
    // After a failure what was shown stays.
    if (r) {
        // The list is replaced as a whole, from the key that fits the card's mode. Entries that
        // are not objects are dropped, so `nota` can read fields from whatever is left.
        notas_.clear();
        for (const Json& n : json::lista(*r, peticion_ ? "de_la_peticion" : "para_mi"))
            if (n.is_object())
                notas_ << n;
        pintar();
    }
    Q_EMIT cargada();
}

// Qt's `show()` calls this override too. Asking to show an empty card therefore hides it, and
// `pintar` must fill or clear `notas_` first, as `cargar` does, before its own call here.
void RelevosTarjeta::setVisible(bool visible) { QFrame::setVisible(visible && !notas_.isEmpty()); }

void RelevosTarjeta::pintar()
{
    // `takeAt` hands over the layout item but not the widget it holds, so both are deleted.
    // Deleting the item alone would leave the old note cards as children of this frame.
    while (QLayoutItem* item = columna_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Json& n : notas_)
        columna_->addWidget(nota(n));
    setVisible(!notas_.isEmpty());
}

QWidget* RelevosTarjeta::nota(const Json& n)
{
    const QString id = json::texto(n, "id");
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("relevo-") + id);
    ponerClase(tarjeta, "tarjeta");
    ponerEstiloTema(tarjeta, [](bool oscuro) {
        return QStringLiteral("background: %1;").arg(tintada(oscuro, QColor(Colores::ambar), oscuro ? 0.16 : 0.1).name());
    });
    auto* c = new QVBoxLayout(tarjeta);
    c->setContentsMargins(12, 12, 12, 12);
    c->setSpacing(4);
    // Builds the heading from the sender and, if the note names one, the addressee: a note from A
    // to B reads "Nota de relevo de A → B", and one for nobody in particular stops after A.
    QString cabecera = t(QStringLiteral("Nota de relevo de")) + QLatin1Char(' ') + json::texto(n, "de");
    if (const std::optional<QString> para = json::textoSi(n, "para"))
        cabecera += QStringLiteral(" → ") + *para;
    QLabel* arriba = admin::rotulo(cabecera, false, 14, QFont::Bold);
    arriba->setObjectName(QStringLiteral("relevo-cabecera"));
    c->addWidget(arriba);
    // On the card of a single request this line would repeat what the user is already looking at,
    // so client and request are named only on the card without `peticion_`.
    if (!peticion_)
        if (const std::optional<QString> pet = json::textoSi(n, "peticion")) {
            QLabel* linea = admin::rotulo(json::texto(n, "cliente") + QStringLiteral(" · ") + *pet, false, 13);
            linea->setObjectName(QStringLiteral("relevo-peticion"));
            c->addWidget(linea);
        }
    c->addSpacing(4);
    QLabel* texto = admin::rotulo(json::texto(n, "texto"), false, 14);
    texto->setObjectName(QStringLiteral("relevo-nota"));
    c->addWidget(texto);
    auto* botones = new QHBoxLayout;
    botones->setSpacing(8);
    const std::optional<qint64> pid = json::idRegistro(n, "peticion_id");
    // The button needs three things: a card not tied to a request, a note with a usable request
    // id, and a callback to open it. The id is copied into the handler, which outlives this call's
    // reference to the note.
    if (!peticion_ && pid && abrirPeticion_) {
        auto* abrir = new QPushButton(t(QStringLiteral("Abrir la petición")), tarjeta);
        abrir->setObjectName(QStringLiteral("relevo-abrir-") + id);
        ponerClase(abrir, "texto");
        connect(abrir, &QPushButton::clicked, this, [this, p = *pid] {
            if (abrirPeticion_)
                abrirPeticion_(p);
        });
        botones->addWidget(abrir);
    }
    auto* listo = new QPushButton(t(QStringLiteral("Hecho")), tarjeta);
    listo->setObjectName(QStringLiteral("relevo-hecho-") + id);
    ponerClase(listo, "texto");
    // What travels to `hecho` is the note's id in its Json form, not the whole note, despite the
    // parameter being called `nota` there.
    connect(listo, &QPushButton::clicked, this, [this, i = json::en(n, "id")] { lanzar(hecho(i)); });
    botones->addWidget(listo);
    botones->addStretch(1);
    c->addLayout(botones);
    return tarjeta;
}

QCoro::Task<> RelevosTarjeta::hecho(Json nota)
{
    QPointer<RelevosTarjeta> vivo(this);
    if (!api_)
        co_return;
    // The note is not taken off the card by hand. After a success the card loads again and
    // repaints from the new answer; after a failure `intentar` gives nothing and the card stays as
    // it was.
    auto envio = admin::relevoHecho(*api_, std::move(nota));
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (!vivo || !r)
        co_return;
    auto carga = vivo->cargar();
    co_await carga;
}

namespace admin {

// ---- Leaving a relief note

QCoro::Task<bool> dejarRelevo(QWidget* contexto, Api* api, qint64 peticion)
{
    // Both pointers are raw arguments that may die during the waits below, so from here on the
    // guarded copies are the ones to use.
    QPointer<QWidget> vivo(contexto);
    QPointer<Api> sesion(api);
    if (!sesion)
        co_return false;
    Json r;
    try {
        auto carga = relevosEquipo(*sesion);
        r = co_await carga;
    } catch (...) {
        // A button's task would end with nothing shown: the failure is said here.
        if (vivo && montada(vivo))
            avisar(vivo, std::current_exception());
        co_return false;
    }
    if (!vivo || !montada(vivo))
        co_return false;
    const Json personas = json::lista(r, "personas");
    QString texto;
    std::optional<qint64> para;
    // One turn per attempt. The people are loaded once, before the loop, while `texto` and `para`
    // carry the last input into the next sheet. The loop ends on a dismissed sheet, a blank text,
    // a saved note, or a view or session that is gone.
    while (true) {
        auto hoja = hojaRelevoEquipo(vivo, personas, texto, para);
        const Json v = co_await hoja;
        if (!v.is_object() || !vivo || !montada(vivo) || !sesion)
            co_return false;
        texto = json::texto(v, "texto");
        para = json::entero(v, "para");
        // A text of nothing but blanks is treated like a dismissal: no request is sent and no
        // message is shown.
        if (texto.trimmed().isEmpty())
            co_return false;
        auto envio = guardarRelevo(*sesion, texto.trimmed(), para, peticion);
        auto hecho = intentar(vivo, std::move(envio), QStringLiteral("Nota de relevo guardada."));
        const std::optional<Json> guardado = co_await hecho;
        // Tested before the view is: a note that was saved counts as saved even if the screen
        // closed in the meantime.
        if (guardado)
            co_return true;
        // A refused save keeps what was typed.
        if (!vivo || !montada(vivo) || !sesion)
            co_return false;
    }
}

// ---- Picking a saved answer

QString textoRespuesta(const Json& item, const std::optional<Json>& usada)
{
    // `usada` is empty when recording the use failed, and it may also lack a `texto`. Either way
    // the search goes on with the item itself.
    if (usada)
        if (auto listo = json::textoSi(*usada, "texto"))
            return *listo;
    if (auto listo = json::textoSi(item, "listo"))
        return *listo;
    return json::texto(item, "texto");
}

QCoro::Task<std::optional<QString>> elegirRespuesta(QWidget* contexto, Api* api, qint64 peticion)
{
    QPointer<QWidget> vivo(contexto);
    QPointer<Api> sesion(api);
    if (!sesion)
        co_return std::nullopt;
    Json r;
    try {
        auto carga = respuestasGuardadas(*sesion, peticion);
        r = co_await carga;
    } catch (...) {
        // A button's task would end with nothing shown: the failure is said here.
        if (vivo && montada(vivo))
            avisar(vivo, std::current_exception());
        co_return std::nullopt;
    }
    if (!vivo || !montada(vivo))
        co_return std::nullopt;
    // Keeps objects only. The sheet returns the chosen entry as it is, and the `is_object` test
    // after it is what tells a choice from a dismissal.
    Json respuestas = Json::array();
    for (const Json& e : json::lista(r, "respuestas"))
        if (e.is_object())
            respuestas.push_back(e);
    auto hoja = hojaRespuestasEquipo(vivo, respuestas);
    const Json item = co_await hoja;
    if (!item.is_object() || !vivo || !montada(vivo) || !sesion)
        co_return std::nullopt;
    std::optional<Json> usada;
    // Recording the use is secondary to inserting the text. If it throws, `usada` stays empty and
    // the user still gets the answer chosen.
    try {
        auto uso = usarRespuesta(*sesion, json::texto(item, "id"), peticion);
        usada = co_await uso;
    } catch (...) {
        // The text is still the item's own, without a message.
    }
    if (!vivo)
        co_return std::nullopt;
    co_return textoRespuesta(item, usada);
}

QString lineaRespuesta(const Json& r)
{
    // For an answer of one's own used 3 times, the result is its text, a line break and "Tuya ·
    // usada 3".
    const QString uso = json::verdad(r, "para_todos") ? t(QStringLiteral("De todo el equipo · usada {}"), {json::texto(r, "usos")})
                                                      : t(QStringLiteral("Tuya · usada {}"), {json::texto(r, "usos")});
    return json::texto(r, "texto") + QLatin1Char('\n') + uso;
}

Tocable* filaQuitable(const QString& nombre, const QString& icono, const QColor& colorIcono, const QString& titulo,
                      const QString& subtitulo, std::function<void()> alTocar, std::function<void()> quitar)
{
    Tocable* f = fila(nombre, icono, titulo, subtitulo, std::move(alTocar), {}, colorIcono);
    ponerClase(f, "tarjeta");
    if (quitar) {
        auto* bin = new QToolButton(f);
        bin->setObjectName(nombre + QStringLiteral("-quitar"));
        // The parameter `icono` hides the function of that name, so the global one needs the
        // leading `::`.
        bin->setIcon(::icono(QStringLiteral("delete_outline"), QPalette::Text));
        bin->setToolTip(t(QStringLiteral("Quitar")));
        bin->setAccessibleName(t(QStringLiteral("Quitar")));
        bin->setAutoRaise(true);
        // The row is the connection's context, so the handler is dropped when the row is
        // destroyed.
        QObject::connect(bin, &QToolButton::clicked, f, std::move(quitar));
        // The cast is unchecked: it relies on `fila` building its row on a QHBoxLayout. If that
        // layout changes type, this line has to change with it.
        static_cast<QHBoxLayout*>(f->layout())->addWidget(bin, 0, Qt::AlignVCenter);
    }
    return f;
}

QCoro::Task<std::optional<Json>> cargaCallada(QCoro::Task<Json> carga)
{
    try {
        // The exception surfaces at this await, so the await must stay inside the `try` for a
        // failed load to become an empty result.
        Json r = co_await std::move(carga);
        co_return r;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> quitarYRecargar(PaginaAdmin* pagina, Api* api, QString titulo, QString texto, std::function<QCoro::Task<Json>(Api&)> quitar)
{
    QPointer<PaginaAdmin> vivo(pagina);
    QPointer<Api> sesion(api);
    auto pregunta = confirmar(pagina, titulo, texto, {.si = QStringLiteral("Quitar")});
    const bool si = co_await pregunta;
    if (!si || !vivo || !montada(vivo) || !sesion)
        co_return;
    // `quitar` is called only now, after the confirmation and the checks, so no removal request is
    // even created for a question answered with no.
    auto envio = quitar(*sesion);
    auto intento = intentar(vivo, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (!r || !vivo || !montada(vivo))
        co_return;
    auto recarga = vivo->recargar();
    co_await recarga;
}

} // namespace admin

// ---- Saved answers page

RespuestasEquipoPagina::RespuestasEquipoPagina(Api* api, bool gestiona, QWidget* padre)
    : PaginaAdmin(QStringLiteral("Respuestas guardadas"), api, padre), gestiona_(gestiona)
{
    setObjectName(QStringLiteral("RespuestasEquipoPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api] { return admin::respuestasEquipo(*api); });
}

QWidget* RespuestasEquipoPagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();
    lista->anadir(notaPequenaEquipo(QStringLiteral(
        "Textos para los casos de siempre. Al usarlos en una petición se ponen solos el nombre, el negocio, el servicio y la web del cliente.")));
    QPushButton* nueva = admin::botonAdmin(QStringLiteral("respuesta-nueva"), QStringLiteral("Nueva respuesta"), QStringLiteral("add"));
    nueva->setEnabled(json::verdad(datos, "disponible"));
    // A null Json is the signal for `editar` to create an answer instead of changing one.
    connect(nueva, &QPushButton::clicked, this, [this] { lanzar(editar(Json())); });
    lista->anadir(nueva);
    QList<Json> respuestas;
    for (const Json& r : json::lista(datos, "respuestas"))
        if (r.is_object())
            respuestas << r;
    if (respuestas.isEmpty()) {
        auto* vacio = new Vacio(QStringLiteral("Aún no hay respuestas guardadas."), QStringLiteral("quickreply"));
        vacio->setObjectName(QStringLiteral("respuestas-vacio"));
        lista->anadir(vacio);
    }
    for (const Json& r : respuestas) {
        // A user who manages the team's answers may change any of them, others just those marked
        // `mia`. For the rest both callbacks stay empty, which gives a row without a bin and with
        // no action of its own.
        const bool propia = gestiona_ || json::verdad(r, "mia");
        std::function<void()> tocar;
        std::function<void()> quitar;
        if (propia) {
            tocar = [this, r] { lanzar(editar(r)); };
            // `this->` is needed because the local `quitar` hides the method.
            quitar = [this, r] { lanzar(this->quitar(r)); };
        }
        Tocable* f = admin::filaQuitable(QStringLiteral("respuesta-") + json::texto(r, "id"), QStringLiteral("quickreply"), {},
                                         json::texto(r, "titulo"), admin::lineaRespuesta(r), tocar, quitar);
        // The subtitle in three lines at most, the last ending in "…".
        if (auto* sub = f->findChild<QLabel*>(QStringLiteral("subtitulo"))) {
            auto* cortado = new TextoEnLineas(sub->text(), 3);
            cortado->setObjectName(sub->objectName());
            cortado->setFont(sub->font());
            ponerClase(cortado, "secundario");
            cortado->setToolTip(consejoLiteral(sub->text()));
            // `replaceWidget` returns the old layout item, which the caller then owns, and leaves
            // the old label alive. Hence two deletes, and both come after the name, font and text
            // have been copied from `sub`.
            delete f->layout()->replaceWidget(sub, cortado);
            delete sub;
        }
        lista->anadir(f);
    }
    lista->columna()->addStretch(1);
    return lista;
}

QCoro::Task<> RespuestasEquipoPagina::editar(Json respuesta)
{
    QPointer<RespuestasEquipoPagina> vivo(this);
    // Decided once from the argument, so the sheet's title and the null id sent below stay the
    // same over repeated attempts.
    const bool nueva = respuesta.is_null();
    Json valores = Json::object();
    valores["titulo"] = json::s(json::texto(respuesta, "titulo"));
    valores["texto"] = json::s(json::texto(respuesta, "texto"));
    valores["para_todos"] = json::verdad(respuesta, "para_todos");
    while (true) {
        auto hoja = hojaRespuestaEquipo(this, nueva, gestiona_, valores);
        const Json v = co_await hoja;
        if (!v.is_object() || !vivo || !montada(vivo) || !api_)
            co_return;
        // A sheet saved with a blank title or text closes without sending anything.
        if (!json::verdad(v, "completa"))
            co_return;
        // Keeps the untrimmed input for the next turn; the trimmed copies go into `cuerpo`. The
        // extra `completa` that comes along is not read by the sheet.
        valores = v;
        Json cuerpo = Json::object();
        cuerpo["titulo"] = json::s(json::texto(v, "titulo").trimmed());
        cuerpo["texto"] = json::s(json::texto(v, "texto").trimmed());
        // Sharing is sent only by those who were offered the switch. For others the field is left
        // out, instead of sending the false that the sheet reports without one.
        if (gestiona_)
            cuerpo["para_todos"] = json::verdad(v, "para_todos");
        auto envio = admin::guardarRespuestaEquipo(*api_, nueva ? Json() : json::en(respuesta, "id"), std::move(cuerpo));
        auto intento = intentar(this, std::move(envio));
        const std::optional<Json> r = co_await intento;
        if (!vivo || !montada(vivo))
            co_return;
        if (r) {
            auto recarga = vivo->recargar();
            co_await recarga;
            co_return;
        }
        // A refused save offers the sheet again with what was typed.
    }
}

QCoro::Task<> RespuestasEquipoPagina::quitar(Json respuesta)
{
    // The id is copied into the callback, which runs after the confirmation; confirming, removing
    // and reloading are left to `quitarYRecargar`.
    auto quitada = admin::quitarYRecargar(this, api_, t(QStringLiteral("¿Quitar «{}»?"), {json::texto(respuesta, "titulo")}),
                                          QStringLiteral("Se quita para todos los que la usan."),
                                          [id = json::en(respuesta, "id")](Api& api) { return admin::borrarRespuestaEquipo(api, id); });
    co_await quitada;
}

// Ties the page's name to a factory at static initialization. The argument `compartirConTodos`
// becomes `gestiona`, and so decides both the sharing switch and whose answers can be changed.
static const RegistroPagina registroRespuestasEquipo(QStringLiteral("RespuestasEquipoPagina"),
                                                     [](Api* api, const Json&, const Json& args) -> Pagina* {
                                                         return new RespuestasEquipoPagina(api, json::verdad(args, "compartirConTodos"));
                                                     });
