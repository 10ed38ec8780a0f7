/*
 * Builds two linked pages about a business's people: a searchable list and the card of one person.
 * Both hand a Cargador two callbacks, one that requests JSON and one that turns the answer into
 * widgets, so what is shown comes from the last reply. Tapping a row passes just the person's id
 * to the card, which asks the server for that person again. Saving a note reloads the card, while
 * erasing the person closes it. The free helpers turn names, phones and counts into display text
 * and keep no state. Dialogs and requests are coroutines, so they check that the page still exists
 * after waiting.
 */
#include "pantallas/negocio/mis_clientes.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

#include "api.h"
#include "ayudas.h"
#include "correo.h"
#include "fechas.h"
#include "formato.h"
#include "paginas.h"
#include "pantallas/negocio/piezas.h"
#include "pantallas/negocio/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/dialogo.h"
#include "widgets/hoja.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/lineas_maximas.h"
#include "widgets/titulo_dialogo.h"
#include "dia_corto.h"

namespace {

// The QPointer is taken by value so that the coroutine frame owns its own guard. If the session
// object has already gone, the task ends without downloading or opening anything.
QCoro::Task<> abrirCsvMisClientes(QPointer<Api> api)
{
    if (!api)
        co_return;
    // Fetched before the download and held as a shared_ptr: the device stays alive for the second
    // step even if the Api is destroyed while the CSV is on its way. The Api is not touched after
    // the first wait.
    std::shared_ptr<Dispositivo> d = api->dispositivo();
    QCoro::Task<QByteArray> carga = negocio::csvMisClientes(*api);
    const QByteArray csv = co_await std::move(carga);
    // The bytes stay in a local of the coroutine, so they outlive the wait for the file to open.
    QCoro::Task<void> abrir = d->abrirArchivo(QStringLiteral("mis-clientes.csv"), csv);
    co_await std::move(abrir);
}

// A round avatar with one letter.
class LetraCliente : public QWidget {
public:
    // The fixed 40 by 40 square is what makes the ellipse in paintEvent() a circle.
    explicit LetraCliente(QString letra, QWidget* padre = nullptr) : QWidget(padre), letra_(std::move(letra)) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The colour is read from the palette at each paint instead of being stored, so a repaint
        // after a theme change picks up the new highlight.
        const QColor color = palette().color(QPalette::Highlight);
        QColor fondo = color;
        // The disc is the letter's own colour at 14 % opacity, which keeps the letter readable
        // over it in light and dark themes alike.
        fondo.setAlphaF(0.14);
        p.setPen(Qt::NoPen);
        p.setBrush(fondo);
        p.drawEllipse(rect());
        // The pen has to be set again here: it was switched off so that the disc has no outline,
        // and Qt draws no text with NoPen.
        p.setPen(color);
        p.setFont(fuenteTema(16, QFont::Bold));
        p.drawText(rect(), Qt::AlignCenter, letra_);
    }

private:
    QString letra_;
};

// Gives the translated count, or an empty string that resumenCliente() skips. A missing,
// unreadable, zero or negative value all end as empty. The number just decides whether to show it;
// the text comes from the same key, so 3 under "reservas" fills "{} reserva(s)" with 3.
QString cuentaCliente(const Json& persona, const char* clave, const char* plantilla)
{
    const double n = json::numero(persona, clave).value_or(0);
    return n > 0 ? t(QString::fromUtf8(plantilla), {json::texto(persona, clave)}) : QString();
}

} // namespace

QString letraCliente(const QString& nombre)
{
    // Trimming comes first, so "  ana" gives "A" and a name of spaces counts as blank.
    const QString limpio = nombre.trimmed();
    return limpio.isEmpty() ? QStringLiteral("?") : limpio.left(1).toUpper();
}

// Collects the parts that have something to say and joins them, so no separator is left hanging.
// With 2 bookings, 0 orders and 1 message the line starts "2 reserva(s) · 1 mensaje(s)".
QString resumenCliente(const Json& persona)
{
    QStringList partes;
    for (const QString& p : {cuentaCliente(persona, "reservas", "{} reserva(s)"), cuentaCliente(persona, "pedidos", "{} pedido(s)"),
                             cuentaCliente(persona, "mensajes", "{} mensaje(s)")})
        if (!p.isEmpty())
            partes << p;
    // Someone whose only booking is still to come has no last time yet.
    if (const QString ultima = soloDia(json::textoSi(persona, "ultima")); !ultima.isEmpty())
        partes << t(QStringLiteral("última vez {}"), {ultima});
    // The note is free text and may be long, so it goes last: the counts and the date come first
    // within the two lines that tarjeta() allows.
    if (const std::optional<QString> nota = textoSiHay(persona, "nota"))
        partes << QStringLiteral("📝 ") + *nota;
    return partes.join(QStringLiteral(" · "));
}

QString telefonoCliente(const QString& telefono)
{
    // Spaces, dashes, brackets and letters are dropped, and the order of the rest is kept:
    // "600-000 000" becomes "600000000". A text without digits or "+" gives an empty string.
    QString r;
    for (const QChar c : telefono)
        if (c.isDigit() || c == u'+')
            r += c;
    return r;
}

// WhatsApp links want the number in international form without the "+". Both "600 000 000" and
// "+34 600 000 000" end as "34600000000": the first has nine digits and gets the prefix, the
// second already has eleven.
QString numeroWhatsappCliente(const QString& telefono)
{
    QString n = telefonoCliente(telefono);
    if (const qsizetype mas = n.indexOf(u'+'); mas >= 0)
        n.remove(mas, 1);
    // This must follow the removal of the "+", which would otherwise count as a character:
    // "+12345678" is nine characters long but has eight digits, and so gets no prefix.
    if (n.size() == 9)
        n.prepend(QStringLiteral("34"));
    return n;
}

MisClientesPagina::MisClientesPagina(Api* api, bool empleado, QWidget* padre)
    : Pagina(QStringLiteral("Mis clientes"), padre), api_(api), empleado_(empleado)
{
    setObjectName(QStringLiteral("MisClientesPagina"));
    // An employee gets no export button. The same flag travels on to the card in abrir(), where it
    // hides the erasure.
    if (!empleado_)
        ponerAccion(QStringLiteral("download"), QStringLiteral("Descargar la lista (Excel)"), [this] { lanzar(exportar()); })
            ->setObjectName(QStringLiteral("hoja-clientes"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    // The search field sits outside zona_, the part that cargar() refills, so the typed text
    // survives each new search.
    campo_ = new QLineEdit;
    campo_->setObjectName(QStringLiteral("buscar-clientes"));
    soloAyuda(campo_, QStringLiteral("Nombre, correo o teléfono"));
    campo_->addAction(icono(QStringLiteral("search"), QPalette::PlaceholderText), QLineEdit::LeadingPosition);
    // The search runs on Enter, not on each keystroke, so typing a name costs a single request.
    connect(campo_, &QLineEdit::returnPressed, this, &MisClientesPagina::buscar);
    auto* fila = new QHBoxLayout;
    fila->setContentsMargins(16, 12, 16, 4);
    fila->addWidget(campo_);
    capas->addLayout(fila);
    zona_ = new QVBoxLayout;
    zona_->setContentsMargins(0, 0, 0, 0);
    capas->addLayout(zona_, 1);
    // Comes last because cargar() puts its loader into zona_, which has to exist by then.
    cargar();
}

// Replaces the whole loader instead of reloading it, because the search text is fixed inside its
// request callback.
void MisClientesPagina::cargar()
{
    // Deleted at once, not with deleteLater(), so the old list has left the layout before the new
    // one is added and the two are not shown together. The QPointer turns null by itself.
    if (cargador_)
        delete cargador_.data();
    // The request callback captures copies and not the page: a guarded pointer that shows whether
    // the Api is gone, and the search as it was now. A later reload of this loader therefore
    // repeats the same search.
    QPointer<Api> a = api_;
    const QString buscar = buscar_;
    cargador_ = new Cargador([a, buscar] { return conSesionNegocio(a, [buscar](Api& x) { return negocio::misClientes(x, buscar); }); },
                             [this](Cargador*, const Json& datos) { return construir(datos); });
    cargador_->setObjectName(QStringLiteral("clientes-lista"));
    zona_->addWidget(cargador_);
}

void MisClientesPagina::buscar()
{
    // Pressing Enter again on the same text asks nothing. Spaces alone trim to an empty text,
    // which brings back the list without a filter.
    const QString nuevo = campo_->text().trimmed();
    if (nuevo == buscar_)
        return;
    buscar_ = nuevo;
    cargar();
}

QWidget* MisClientesPagina::construir(const Json& datos)
{
    auto* lista = new Lista(QMargins(16, 8, 16, 24));
    lista->columna()->setSpacing(8);
    // The column stops growing at 760 and stays centred, which keeps the lines readable on a wide
    // window.
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const Json& personas = json::lista(datos, "personas");
    if (personas.empty()) {
        // An empty answer means two different things: with no search nobody has come yet, with one
        // nobody matches it. The searched text is quoted so the reader sees what was looked for.
        const QString texto = buscar_.isEmpty()
                                  ? QStringLiteral("Aún no hay nadie. Aquí aparecerán quienes reserven o te escriban desde tu web.")
                                  : t(QStringLiteral("Nadie con «{}»."), {buscar_});
        auto* vacio = new Vacio(texto, QStringLiteral("group"));
        vacio->setObjectName(QStringLiteral("clientes-vacio"));
        lista->anadir(vacio);
        return lista;
    }
    // The answer may hold fewer people than exist. With 50 received and a total of 120 the line
    // says "50 de 120"; if the total is missing or not a number, it repeats the received count,
    // "50 de 50".
    const QString recibidos = QString::number(personas.size());
    const Json& total = json::en(datos, "total");
    auto* cuenta = new Texto;
    cuenta->ponerTexto(QStringLiteral("{} de {} · solo los ves tú"), {recibidos, total.is_number() ? json::comoTexto(total) : recibidos});
    cuenta->setObjectName(QStringLiteral("clientes-cuenta"));
    ponerClase(cuenta, "secundario");
    lista->anadir(cuenta);
    for (const Json& persona : personas)
        if (persona.is_object())
            lista->anadir(tarjeta(persona));
    return lista;
}

QWidget* MisClientesPagina::tarjeta(const Json& persona)
{
    // Copied out of the JSON because the tap comes later, when the reference to this person may no
    // longer be valid.
    const QString id = json::texto(persona, "id");
    auto* f = new Tocable([this, id] { lanzar(abrir(id)); });
    f->setObjectName(QStringLiteral("cliente-") + id);
    // The card is one tappable widget made of several labels, so it needs a name of its own for
    // screen readers.
    f->setAccessibleName(json::texto(persona, "nombre"));
    auto* capas = new QHBoxLayout(f);
    capas->setContentsMargins(12, 10, 12, 10);
    capas->setSpacing(12);
    capas->addWidget(new LetraCliente(letraCliente(json::texto(persona, "nombre")), f), 0, Qt::AlignVCenter);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    QLabel* nombre = rotulo(json::texto(persona, "nombre"), false, 15, QFont::Bold);
    nombre->setObjectName(QStringLiteral("nombre"));
    columna->addWidget(nombre);
    // Two lines at most.
    QLabel* resumen = rotulo(resumenCliente(persona), false, 13);
    resumen->setObjectName(QStringLiteral("resumen"));
    limitarLineas(resumen, 2);
    ponerClase(resumen, "secundario");
    columna->addWidget(resumen);
    capas->addLayout(columna, 1);
    // Anything but null counts as a coming appointment and swaps the chevron for a green calendar.
    // The card opens the same way in both cases.
    const bool proxima = !json::en(persona, "proxima").is_null();
    auto* fin = proxima ? new IconoVista(QStringLiteral("event_available"), 22,
                                         [](const QWidget* w) { return tinta(w, QColor(Colores::verde)); }, f)
                        : new IconoVista(QStringLiteral("chevron_right"), 20,
                                         [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }, f);
    fin->setObjectName(proxima ? QStringLiteral("proxima") : QStringLiteral("abrir"));
    capas->addWidget(fin, 0, Qt::AlignVCenter);
    return f;
}

QCoro::Task<> MisClientesPagina::exportar()
{
    // The result is not looked at: exporting changes nothing on this page, so there is nothing to
    // redraw.
    QCoro::Task<std::optional<Json>> hecho = intentar(this, abrirCsvMisClientes(api_));
    co_await std::move(hecho);
}

// The id is taken by value since the coroutine may outlive the tap that started it. The list's
// loader goes along with the new page, so that the list can be refreshed after a visit that
// changed the person.
QCoro::Task<> MisClientesPagina::abrir(QString id)
{
    QCoro::Task<> abierta = irYRecargar(this, new MiClientePagina(api_, id, empleado_), cargador_);
    co_await std::move(abierta);
}

MiClientePagina::MiClientePagina(Api* api, QString id, bool empleado, QWidget* padre)
    : Pagina(QStringLiteral("Cliente"), padre), api_(api), id_(std::move(id)), empleado_(empleado)
{
    setObjectName(QStringLiteral("MiClientePagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    QPointer<Api> a = api_;
    // Copied from the member and not from the parameter, which the initialiser list has already
    // moved from.
    const QString clave = id_;
    // Unlike the list, this page keeps one loader for its whole life, since the id does not
    // change. nota() reloads it in place.
    cargador_ = new Cargador([a, clave] { return conSesionNegocio(a, [clave](Api& x) { return negocio::miCliente(x, clave); }); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

QWidget* MiClientePagina::construir(const Json& datos)
{
    const Json& persona = json::en(datos, "persona");
    auto* lista = new Lista(QMargins(16, 16, 16, 24));
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QLabel* nombre = rotulo(json::texto(persona, "nombre"), false, 24, QFont::ExtraBold);
    nombre->setObjectName(QStringLiteral("cliente-nombre"));
    lista->anadir(nombre);

    auto* desde = new Texto;
    const QString primera = soloDia(json::textoSi(persona, "primera"));
    const Json& proxima = json::en(persona, "proxima");
    // A date the answer lacks leaves its words out: never "Desde el " with nothing after it.
    const QString cita = fechaCorta(json::textoSi(proxima, "fecha"));
    // Four cases: both dates, the appointment alone, the first visit alone, or neither. In the
    // last one the label is hidden but still named and added, so the steps below need no special
    // case.
    if (proxima.is_object() && !primera.isEmpty())
        desde->ponerTexto(QStringLiteral("Desde el {} · próxima cita {}"), {primera, cita});
    else if (proxima.is_object())
        desde->ponerTexto(QStringLiteral("Próxima cita {}"), {cita});
    else if (!primera.isEmpty())
        desde->ponerTexto(QStringLiteral("Desde el {}"), {primera});
    else
        desde->hide();
    desde->setObjectName(QStringLiteral("cliente-desde"));
    desde->setWordWrap(true);
    ponerClase(desde, "secundario");
    lista->anadir(desde);
    lista->anadir(contactar(persona));

    // The server's answer decides whether this person can have a note; without that flag the card
    // has no note to show or edit.
    if (json::verdad(datos, "notas")) {
        const std::optional<QString> nota = textoSiHay(persona, "nota");
        // The note is captured by value, so the editor opens with the text this build of the card
        // shows. The reload after saving builds a new card with the new text. "this->" is needed
        // because the local variable hides the method.
        auto* tarjeta = new Tocable([this, actual = nota.value_or(QString())] { lanzar(this->nota(actual)); });
        tarjeta->setObjectName(QStringLiteral("editar-nota"));
        tarjeta->setAccessibleName(t(QStringLiteral("Tu nota")));
        auto* capas = new QHBoxLayout(tarjeta);
        capas->setContentsMargins(14, 12, 10, 12);
        capas->setSpacing(12);
        capas->addWidget(new IconoVista(QStringLiteral("sticky_note_2"), 22,
                                        [](const QWidget* w) { return w->palette().color(QPalette::Highlight); }, tarjeta),
                         0, Qt::AlignTop);
        // A stored note is the user's own text, so it goes in with false like the other data. Just
        // the built-in prompt, shown when there is no note, passes true.
        QLabel* texto = rotulo(nota.value_or(QStringLiteral("Apunta algo de esta persona (solo lo ves tú)")), !nota, 14);
        texto->setObjectName(QStringLiteral("nota"));
        capas->addWidget(texto, 1);
        capas->addWidget(new IconoVista(QStringLiteral("edit"), 20,
                                        [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }, tarjeta),
                         0, Qt::AlignTop);
        lista->anadir(tarjeta);
    }
    lista->anadir(new Titulo(QStringLiteral("Historial")));
    lista->anadir(historial(persona));

    // Erasing is left out for an employee. As with the note, the local button hides the method of
    // the same name, hence "this->" in the callback.
    if (!empleado_) {
        auto* borrar = botonNegocio(QStringLiteral("borrar-cliente"), QStringLiteral("Borrar sus datos (si te lo pide)"),
                                    QStringLiteral("delete"), "contorno");
        connect(borrar, &QPushButton::clicked, this, [this] { lanzar(this->borrar()); });
        lista->anadirEspacio(8);
        lista->anadir(borrar, Qt::AlignLeft);
    }
    return lista;
}

// Builds the buttons from what the person left: a phone gives two, an email gives one. With
// neither, the row comes back empty. The links are worked out here and captured as text, so a tap
// does not depend on the JSON.
QWidget* MiClientePagina::contactar(const Json& persona)
{
    auto* fila = new QWidget;
    auto* flujo = new DisposicionFluida(fila, 8);
    flujo->setContentsMargins(0, 0, 0, 0);
    if (const std::optional<QString> telefono = textoSiHay(persona, "telefono")) {
        auto* llamar = botonNegocio(QStringLiteral("cliente-llamar"), QStringLiteral("Llamar"), QStringLiteral("call"), "tonal");
        // A call link may keep the "+", while the WhatsApp one below must not, so each uses its
        // own helper on the same phone.
        connect(llamar, &QPushButton::clicked, this,
                [this, enlace = QStringLiteral("tel:") + telefonoCliente(*telefono)] { lanzar(abrirEnlace(this, enlace)); });
        flujo->addWidget(llamar);
        auto* whatsapp = botonNegocio(QStringLiteral("cliente-whatsapp"), QStringLiteral("WhatsApp"), QStringLiteral("chat"), "tonal");
        connect(whatsapp, &QPushButton::clicked, this,
                [this, enlace = QStringLiteral("https://wa.me/") + numeroWhatsappCliente(*telefono)] { lanzar(abrirEnlace(this, enlace)); });
        flujo->addWidget(whatsapp);
    }
    if (const std::optional<QString> email = textoSiHay(persona, "email")) {
        auto* correo = botonNegocio(QStringLiteral("cliente-correo"), QStringLiteral("Correo"), QStringLiteral("mail"), "tonal");
        connect(correo, &QPushButton::clicked, this, [this, enlace = enlaceCorreo(*email)] { lanzar(correoAbierto(this, enlace)); });
        flujo->addWidget(correo);
    }
    return fila;
}

QWidget* MiClientePagina::historial(const Json& persona)
{
    auto* caja = new QWidget;
    caja->setObjectName(QStringLiteral("cliente-historial"));
    auto* columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    // Counts the rows that are drawn, not the entries read. For an object, a null and another
    // object the names are historial-0 and historial-1, without a gap.
    int n = 0;
    for (const Json& h : json::lista(persona, "historial")) {
        if (!h.is_object())
            continue;
        const QString tipo = json::texto(h, "tipo");
        // Two kinds of booking share the calendar icon; a type not listed here, including a
        // missing one, is shown as a message.
        const QString nombreIcono = (tipo == QLatin1String("reserva") || tipo == QLatin1String("web_reserva")) ? QStringLiteral("event")
                                    : tipo == QLatin1String("web_pedido")                                       ? QStringLiteral("shopping_bag")
                                                                                                                : QStringLiteral("mail");
        auto* fila = new QWidget;
        fila->setObjectName(QStringLiteral("historial-") + QString::number(n++));
        auto* capas = new QHBoxLayout(fila);
        capas->setContentsMargins(0, 2, 0, 2);
        capas->setSpacing(12);
        capas->addWidget(new IconoVista(nombreIcono, 20, [](const QWidget* w) { return w->palette().color(QPalette::Highlight); }, fila),
                         0, Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(0);
        QString titulo = json::texto(h, "que");
        if (const std::optional<QString> estado = textoSiHay(h, "estado_texto"))
            titulo += QStringLiteral(" · ") + *estado;
        QLabel* arriba = rotulo(titulo, false, 14, QFont::Medium);
        arriba->setObjectName(QStringLiteral("titulo"));
        textos->addWidget(arriba);
        QStringList partes{fechaCorta(json::textoSi(h, "fecha"))};
        if (const std::optional<QString> texto = textoSiHay(h, "texto"))
            partes << *texto;
        // Tests whether there is a number, not whether it is above zero: an order of 0 still shows
        // its amount, and an entry without one shows nothing.
        if (json::numero(h, "importe"))
            partes << euros(json::en(h, "importe"));
        QLabel* abajo = rotulo(partes.join(QStringLiteral(" · ")), false, 12);
        abajo->setObjectName(QStringLiteral("subtitulo"));
        ponerClase(abajo, "secundario");
        textos->addWidget(abajo);
        capas->addLayout(textos, 1);
        columna->addWidget(fila);
    }
    return caja;
}

// Edits the note in a dialog, saves it and reloads the card. The page can be destroyed during each
// of the waits, so from the first one on it is reached through the guarded pointer and not through
// "this".
QCoro::Task<> MiClientePagina::nota(QString actual)
{
    QPointer<MiClientePagina> vivo(this);
    auto* dialogo = new QDialog(this);
    dialogo->setObjectName(QStringLiteral("nota-dialogo"));
    dialogo->setWindowTitle(t(QStringLiteral("Tu nota")));
    // The text is read after the dialog has closed, so closing must not delete it. The
    // deleteLater() below does that instead.
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* columna = new QVBoxLayout(dialogo);
    QLabel* titulo = tituloDialogo(QStringLiteral("Tu nota"), dialogo);
    columna->addWidget(titulo);
    const CampoLargo campo = campoLargo(QStringLiteral("nota-cliente"), 1000, 4, QStringLiteral("Prefiere las tardes · alérgico a…"));
    campo.campo->setPlainText(actual);
    // The dialog holds this one field, and its title names it.
    ponerEtiqueta(campo.campo, titulo);
    columna->addWidget(campo.vista);
    columna->addWidget(botonesDialogo(dialogo, {.si = QStringLiteral("Guardar"), .nombreNo = QStringLiteral("nota-cancelar"),
                                                .nombreSi = QStringLiteral("nota-guardar")})
                           .caja);
    QPointer<QDialog> d(dialogo);
    QCoro::Task<int> espera = esperarDialogo(dialogo);
    const int respuesta = co_await std::move(espera);
    // The dialog is a child of the page and dies with it. If it is gone, so is the field, and
    // nothing more can be read.
    if (!d)
        co_return;
    // Null means cancelled and a string means accepted, even an empty one. That is how emptying
    // the field and saving clears the note, while cancelling leaves it as it was. It has to be
    // read before the dialog is released.
    const Json texto = respuesta == QDialog::Accepted ? Json(json::s(campo.campo->toPlainText())) : Json();
    d->deleteLater();
    if (!texto.is_string() || !montada(vivo) || !vivo->api_)
        co_return;
    QCoro::Task<std::optional<Json>> hecho =
        intentar(vivo, negocio::notaMiCliente(*vivo->api_, vivo->id_, json::comoTexto(texto).trimmed()), QStringLiteral("Nota guardada."));
    const std::optional<Json> r = co_await std::move(hecho);
    // Without a result the note was not saved, so the card keeps what it shows.
    if (!r || !montada(vivo))
        co_return;
    QCoro::Task<> recarga = vivo->cargador_->recargar();
    co_await std::move(recarga);
}

QCoro::Task<> MiClientePagina::borrar()
{
    QPointer<MiClientePagina> vivo(this);
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("¿Borrar sus datos?"),
                                           QStringLiteral("Hazlo si esta persona te lo pide. Sus mensajes se borran y sus reservas "
                                                          "quedan en tu agenda sin nombre ni forma de contacto. No se puede deshacer."),
                                           {.si = QStringLiteral("Borrar"), .peligro = true});
    const bool si = co_await std::move(pregunta);
    // The question may stay open for long, so the answer, the page and the session are all checked
    // again before the request that cannot be undone.
    if (!si || !montada(vivo) || !vivo->api_)
        co_return;
    QCoro::Task<std::optional<Json>> hecho =
        intentar(vivo, negocio::borrarMiCliente(*vivo->api_, vivo->id_), QStringLiteral("Borrados sus datos."));
    const std::optional<Json> r = co_await std::move(hecho);
    // After an erasure there is no person left to reload, so the card closes, passing true. On
    // failure it stays open and the user can try again.
    if (r && montada(vivo))
        vivo->cerrar(true);
}

// The constructor of this static object registers the page by name before main() runs. The card
// has no entry here: abrir() builds it directly, with the id it needs.
static const RegistroPagina registroMisClientes(QStringLiteral("MisClientesPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    return new MisClientesPagina(api, json::verdad(args, "empleado"));
});
