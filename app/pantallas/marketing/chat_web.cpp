/*
 * Lets a business set up the chat of its website and read the conversations visitors had with it.
 * The loader fetches one answer, and construir() turns it into a body that is created once and
 * kept: rellenar() copies the settings into the fields a single time, while actualizar() refreshes
 * the permissions, the usage and the conversations on each load. Edits stay in the widgets and in
 * activo_ until guardar() gathers them, sends them and reloads. Rows of the list and entries of
 * conversaciones_ share their index, which is how a tapped row finds the conversation that ver()
 * opens in a sheet.
 */
#include "pantallas/marketing/chat_web.h"
#include "contado.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/marketing/piezas_redes.h"
#include "pantallas/marketing/servidor_anuncios.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fin_de_fila.h"
#include "widgets/lista_ajustada.h"
#include "widgets/hoja.h"
#include "widgets/interruptor.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"
#include "widgets/campo_mensaje.h"

namespace chatweb {

// Trims the texts and keeps only the pairs with both halves filled, in their order on screen: of
// three pairs, one with a question and no answer, two are sent. With none left, "preguntas" is
// still an empty array and not null.
Json cuerpo(bool activo, const QString& boton, const QString& bienvenida, const QString& info, const QList<Par>& pares)
{
    Json preguntas = Json::array();
    for (const Par& p : pares) {
        const QString pregunta = p.pregunta.trimmed();
        const QString respuesta = p.respuesta.trimmed();
        if (!pregunta.isEmpty() && !respuesta.isEmpty())
            preguntas.push_back(Json{{"p", json::s(pregunta)}, {"r", json::s(respuesta)}});
    }
    return Json{{"activo", activo},
                {"boton", json::s(boton.trimmed())},
                {"bienvenida", json::s(bienvenida.trimmed())},
                {"info", json::s(info.trimmed())},
                {"preguntas", std::move(preguntas)}};
}

// Joins the parts that apply, so four messages from a visitor who left details give the date, "4
// mensaje(s)" and "dejó sus datos" with dots between. A count that is not a number reads as 0.
QString subtitulo(const Json& c)
{
    QStringList partes{fechaCorta(json::textoSi(c, "fecha"))};
    const Json& n = json::en(c, "mensajes");
    partes << t(QStringLiteral("{} mensaje(s)"), {n.is_number() ? json::comoTexto(n) : QStringLiteral("0")});
    if (json::verdad(c, "contacto"))
        partes << t(QStringLiteral("dejó sus datos"));
    if (json::verdad(c, "prueba"))
        partes << t(QStringLiteral("prueba"));
    return partes.join(QStringLiteral(" · "));
}

namespace {
// Item roles that actualizar() writes and the delegate below reads; they start above Qt::UserRole
// to stay clear of Qt's own.
enum RolConversacion { kSubtitulo = Qt::UserRole + 1, kContacto };

// A conversation row: an icon, the first question in at most two lines, and its subtitle.
class DelegadoConversacion : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QFont negritaDe(const QFont& fuente)
    {
        QFont negrita = fuente;
        negrita.setBold(true);
        return negrita;
    }
    // What is left for text after 1 of slack, 4 at the left, a 24 icon, a 14 gap and 4 at the
    // right: a row of 320 gives 273. These numbers must follow the geometry in paint(). The floor
    // of 40 keeps a very narrow row from asking for a zero or negative width.
    static int columna(int ancho) { return std::max(ancho - 1 - 4 - 24 - 14 - 4, 40); }
    // The first question and the subtitle, each in at most two lines broken at spaces, the second cut
    // with an ellipsis.
    static QPair<QStringList, QStringList> textos(const QStyleOptionViewItem& op, const QModelIndex& i, int ancho)
    {
        // simplified() turns line breaks and runs of spaces in the visitor's question into single
        // spaces, so that both lines are used for words.
        return {lineasRecortadas(i.data(Qt::DisplayRole).toString().simplified(), negritaDe(op.font), columna(ancho), 2),
                lineasRecortadas(i.data(kSubtitulo).toString(), op.font, columna(ancho), 2)};
    }
    // Room for the lines in the font of the moment (it grows with the text size), 72 at least.
    static int altoFila(const QFont& fuente, const QPair<QStringList, QStringList>& l)
    {
        // An empty text still counts as one line. With a bold line of 20 and a plain one of 18,
        // two lines over one need 8 + 40 + 2 + 18 + 8 = 76, while one over one needs 56 and stays
        // at 72.
        return qMax(72, 8 + static_cast<int>(std::max<qsizetype>(l.first.size(), 1)) * QFontMetrics(negritaDe(fuente)).height() + 2
                            + static_cast<int>(std::max<qsizetype>(l.second.size(), 1)) * QFontMetrics(fuente).height() + 8);
    }

    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override
    {
        // The width comes from anchoDeFila here and from the item's rectangle in paint(). Both
        // must stand for the same row width, or the lines drawn would not be the lines the height
        // was reckoned for.
        return medidaFila(altoFila(op.font, textos(op, i, anchoDeFila(op))));
    }

    // Draws the row by hand with the same split into lines as sizeHint(). The painter is shared
    // with the view, so its font and pen are saved first and restored at the end.
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override
    {
        p->save();
        const QWidget* w = op.widget;
        if (op.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
            p->fillRect(op.rect, op.palette.color(QPalette::AlternateBase));
        const bool contacto = i.data(kContacto).toBool();
        const QColor color = contacto ? tinta(w, QColor::fromRgb(Colores::verde)) : op.palette.color(QPalette::Text);
        // Centred over the whole height: a row of 72 puts the icon 24 below its top.
        const QRect caja(op.rect.left() + 4, op.rect.top() + (op.rect.height() - 24) / 2, 24, 24);
        icono(contacto ? QStringLiteral("contact_phone") : QStringLiteral("chat_bubble"), color).paint(p, caja);
        // QRect::right() is the last pixel inside the rectangle, so the text starts 41 from the
        // left edge: 4 + 24 - 1 + 14.
        const int x = caja.right() + 14;
        const int ancho = columna(op.rect.width());
        const QFont negrita = negritaDe(op.font);
        const QFontMetrics mn(negrita);
        const QFontMetrics m(op.font);
        const auto lineas = textos(op, i, op.rect.width());
        // The margin of 8 here and the gap of 2 between the two texts are the ones altoFila() adds
        // up; changing one without the other cuts or loosens the row.
        int y = op.rect.top() + 8;
        p->setFont(negrita);
        p->setPen(op.palette.color(QPalette::Text));
        for (const QString& linea : lineas.first) {
            p->drawText(QRect(x, y, ancho, mn.height()), Qt::AlignLeft | Qt::AlignVCenter, linea);
            y += mn.height();
        }
        y += 2;
        p->setFont(op.font);
        p->setPen(op.palette.color(QPalette::PlaceholderText));
        for (const QString& linea : lineas.second) {
            p->drawText(QRect(x, y, ancho, m.height()), Qt::AlignLeft | Qt::AlignVCenter, linea);
            y += m.height();
        }
        p->restore();
    }
};

// A message of the conversation: the bubble's on the left in grey, the visitor's on the right in blue.
class BurbujaChat : public QLabel {
public:
    BurbujaChat(const QString& texto, bool asistente) : QLabel(texto), asistente_(asistente)
    {
        // Messages come from outside, so their text is shown exactly as written: anything that
        // looks like markup stays as characters instead of being rendered.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        // sizeHint() reads this maximum back as the widest a bubble may get.
        setMaximumWidth(320);
        setContentsMargins(10, 10, 10, 10);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    bool asistente() const { return asistente_; }
    // As wide as its words on one line, up to its most, then as tall as the lines they wrap into.
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        const int borde = m.left() + m.right() + 2 * margin();
        // Measured in a box so large that nothing wraps; line breaks already in the text still
        // count, and the longest line gives the width.
        const int palabras = fontMetrics().boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::TextExpandTabs, text()).width();
        // Words of 100 pixels with 10 of margin on each side give 121; words of 600 stop at 320
        // and wrap, and the height is then asked for that width.
        const int ancho = std::min(maximumWidth(), palabras + borde + 1);
        return {ancho, heightForWidth(ancho)};
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fondo = asistente_ ? QColor(Qt::gray) : QColor::fromRgb(Colores::azul);
        fondo.setAlphaF(0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(fondo);
        p.drawRoundedRect(rect(), 12, 12);
        // The painter has to be finished before QLabel paints, as only one painter may be active
        // on a widget at a time. The background goes first so that the text lies over it.
        p.end();
        QLabel::paintEvent(e);
    }

private:
    bool asistente_;
};


// A field with its label and a counter of what is left.
QWidget* campoConContador(const QString& etiqueta, QWidget* campo, int maximo, const QString& ayuda = {})
{
    auto* w = new QWidget;
    auto* capas = new QVBoxLayout(w);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(2);
    auto* rotulo = new Texto(etiqueta);
    ponerClase(rotulo, "etiquetaMedia");
    ponerEtiqueta(campo, rotulo);
    capas->addWidget(rotulo);
    capas->addWidget(campo);
    auto* abajo = new QHBoxLayout;
    if (!ayuda.isEmpty()) {
        auto* a = new Texto(ayuda);
        ponerClase(a, "pequeno");
        a->setWordWrap(true);
        abajo->addWidget(a, 1);
    } else {
        abajo->addStretch(1);
    }
    auto* contador = new Literal;
    contador->setObjectName(QStringLiteral("contador"));
    ponerClase(contador, "pequeno");
    abajo->addWidget(contador, 0, Qt::AlignTop);
    capas->addLayout(abajo);
    // Shows the length in use over the maximum, as in "12/30".
    auto contar = [contador, maximo](int n) { contador->setText(QString::number(n) + QLatin1Char('/') + QString::number(maximo)); };
    if (auto* l = qobject_cast<QLineEdit*>(campo)) {
        // The limit is set before the first count, so a longer text is already cut when the
        // counter appears. Lengths are in UTF-16 units, so many emoji count as two.
        l->setMaxLength(maximo);
        QObject::connect(l, &QLineEdit::textChanged, contador, [contar](const QString& s) { contar(static_cast<int>(s.size())); });
        // textChanged will not fire for text the field already holds, so the counter needs this
        // first call.
        contar(static_cast<int>(l->text().size()));
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(campo)) {
        // QPlainTextEdit has no maximum length of its own, so the limit is put on from outside. A
        // field of any other class gets a label but an empty counter.
        redes::limitarTexto(p, maximo);
        QObject::connect(p, &QPlainTextEdit::textChanged, contador, [contar, p] { contar(static_cast<int>(p->toPlainText().size())); });
        contar(static_cast<int>(p->toPlainText().size()));
    }
    return w;
}

QPlainTextEdit* areaDeLineas(int minimo, int maximo)
{
    auto* p = new QPlainTextEdit;
    // Tab moves to the next field instead of writing a tab, so the form can be walked with the
    // keyboard.
    p->setTabChangesFocus(true);
    medirLineas(p, minimo, maximo, true);
    return p;
}

// Keeps a number in the form in which it arrived, and gives "0" when the value is missing or is
// not a number.
QString numeroComoVino(const Json& d, std::string_view clave)
{
    const Json& v = json::en(d, clave);
    return v.is_number() ? json::comoTexto(v) : QStringLiteral("0");
}

} // namespace
} // namespace chatweb

ChatWebPagina::ChatWebPagina(Api* api, qint64 servicio, QWidget* padre)
    : Pagina(QStringLiteral("Chat de tu web"), padre), api_(api), servicio_(servicio)
{
    setObjectName(QStringLiteral("ChatWebPagina"));
    // The request captures a guarded session and the service's number, not the page, so it depends
    // on no member while it runs. The second function does use the page, to build from the answer.
    cargador_ = new Cargador([a = QPointer<Api>(api), servicio] { return anuncios::conSesion(a, [servicio](Api& s) { return anuncios::chat(s, servicio); }); },
                             [this](Cargador*, const Json& d) { return construir(d); });
    ponerContenido(cargador_);
}

ChatWebPagina::~ChatWebPagina() = default;

// Called with each answer. While the body lives it is returned again, so a reload keeps what the
// user has typed; an answer without "disponible" gives the notice instead.
QWidget* ChatWebPagina::construir(const Json& d)
{
    if (!json::verdad(d, "disponible")) {
        auto* vacio = new Vacio(QStringLiteral("Aún no está disponible. Muy pronto."), QStringLiteral("chat_bubble"));
        vacio->setObjectName(QStringLiteral("chat-no-disponible"));
        return vacio;
    }
    if (!cuerpo_) {
        // A body replaced by the "not available" view took its fields with it: they start again.
        rellenado_ = false;
        // These hold pointers to fields of the body that is gone, so they have to be dropped
        // before rellenar() adds pairs to the new one.
        pares_.clear();
        cuerpo_ = crearCuerpo();
    }
    // Filling goes before refreshing: the pairs added here take whatever puede_ held before, and
    // the refresh then gives them the permission of this answer.
    rellenar(json::mapa(d, "ajustes"));
    actualizar(d);
    return cuerpo_;
}

// Creates the widgets and their connections without any data. The members set here are used by
// rellenar(), ponerEditable() and actualizar(), so it has to run before them.
QWidget* ChatWebPagina::crearCuerpo()
{
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("chat-lista"));
    lista->columna()->setSpacing(10);

    aviso_ = redes::tarjeta(QStringLiteral("chat-sin-conector"));
    auto* info = new IconoVista(QStringLiteral("info"), 24, [](const QWidget* v) { return tinta(v, QColor::fromRgb(Colores::ambar)); });
    auto* filaAviso = new QHBoxLayout;
    filaAviso->addWidget(info, 0, Qt::AlignTop);
    auto* textosAviso = new QVBoxLayout;
    textosAviso->addWidget(redes::rotulo(QStringLiteral("Falta el conector en tu web"), "tituloNegrita"));
    textosAviso->addWidget(redes::rotulo(QStringLiteral("El chat sale en tu web a través del conector (el mismo que recoge tus formularios). "
                                                        "Pídenos ponerlo si aún no lo tienes."),
                                         "secundario"));
    filaAviso->addLayout(textosAviso, 1);
    static_cast<QVBoxLayout*>(aviso_->layout())->addLayout(filaAviso);
    lista->anadir(aviso_);

    mostrar_ = new FilaInterruptor(QStringLiteral("Mostrar el chat en mi web"));
    mostrar_->interruptor()->setObjectName(QStringLiteral("chat-mostrar"));
    // The switch reports a request, and this handler is what puts the new value on it. Without
    // permission the request is dropped; with it, only activo_ changes, and the server hears of it
    // when guardar() runs.
    connect(mostrar_->interruptor(), &Interruptor::pedido, this, [this](bool nuevo) {
        if (!puede_)
            return;
        activo_ = nuevo;
        mostrar_->ponerValor(nuevo);
    });
    lista->anadir(mostrar_);

    boton_ = new QLineEdit;
    boton_->setObjectName(QStringLiteral("chat-boton"));
    boton_->setPlaceholderText(t(QStringLiteral("¿Te ayudo?")));
    lista->anadir(chatweb::campoConContador(QStringLiteral("Texto de la burbuja"), boton_, 30));
    bienvenida_ = new QLineEdit;
    bienvenida_->setObjectName(QStringLiteral("chat-bienvenida"));
    lista->anadir(chatweb::campoConContador(QStringLiteral("Mensaje de bienvenida"), bienvenida_, 200));
    info_ = chatweb::areaDeLineas(1, 5);
    info_->setObjectName(QStringLiteral("chat-info"));
    info_->setPlaceholderText(t(QStringLiteral("Aparcamiento gratis · Aceptamos Bizum · Menú del día los martes…")));
    lista->anadir(chatweb::campoConContador(QStringLiteral("Lo que debe saber"), info_, 3000, QStringLiteral("Tu ficha, tu carta y tus reservas ya las sabe.")));

    lista->anadir(new Titulo(QStringLiteral("Preguntas frecuentes")));
    auto* pares = new QWidget;
    // The pairs have a layout of their own, so that a new one is appended after the others and
    // still above the button that adds it.
    zonaPares_ = new QVBoxLayout(pares);
    zonaPares_->setContentsMargins(0, 0, 0, 0);
    zonaPares_->setSpacing(8);
    lista->anadir(pares);
    otra_ = redes::boton(QStringLiteral("chat-otra"), QStringLiteral("Otra pregunta"), QStringLiteral("add"), "texto");
    connect(otra_, &QPushButton::clicked, this, [this] { anadirPar({}, {}); });
    lista->anadir(otra_);
    lista->columna()->setAlignment(otra_, Qt::AlignLeft);

    guardar_ = redes::boton(QStringLiteral("chat-guardar"), QStringLiteral("Guardar"));
    connect(guardar_, &QPushButton::clicked, this, [this] { lanzar(guardar()); });
    lista->anadir(guardar_);
    probar_ = redes::boton(QStringLiteral("chat-probar"), QStringLiteral("Probar el chat (no cuenta)"), QStringLiteral("play_arrow"), "contorno");
    // prueba_ is read at the moment of the click, so the button opens the address of the latest
    // answer and not the one from when it was built.
    connect(probar_, &QPushButton::clicked, this, [this] { lanzar(abrirEnlace(this, prueba_)); });
    lista->anadir(probar_);

    lista->anadir(new Titulo(QStringLiteral("Conversaciones")));
    sinConversaciones_ = redes::rotulo(QStringLiteral("Aún no hay conversaciones."), "secundario");
    sinConversaciones_->setObjectName(QStringLiteral("chat-sin-conversaciones"));
    lista->anadir(sinConversaciones_);
    modelo_ = new QStandardItemModel(this);
    // As tall as its rows, which grow with the text size and take a second line where one would cut.
    vista_ = new ListaAjustada;
    vista_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    vista_->setObjectName(QStringLiteral("chat-conversaciones"));
    vista_->setAccessibleName(t(QStringLiteral("Conversaciones")));
    vista_->setModel(modelo_);
    // A view does not own its delegate; making the view its parent is what frees it.
    vista_->setItemDelegate(new chatweb::DelegadoConversacion(vista_));
    vista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without mouse tracking the view would hear of the pointer only while a button is down, and
    // the hover background in the delegate would not follow it.
    vista_->setMouseTracking(true);
    vista_->setFrameShape(QFrame::NoFrame);
    vista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without bars the list does not scroll on its own: it is made as tall as its rows, and the
    // column around it does the scrolling.
    vista_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista_->viewport()->setAutoFillBackground(false);
    seguirAnchoDeFilas(vista_);
    // The row is an index into conversaciones_, which actualizar() fills in the same order as the
    // model. The bounds are checked before using it, and ver() receives a copy of the entry.
    connect(vista_, &QListView::activated, this, [this](const QModelIndex& i) {
        if (i.row() >= 0 && static_cast<std::size_t>(i.row()) < conversaciones_.size())
            lanzar(ver(conversaciones_[static_cast<std::size_t>(i.row())]));
    });
    // Sends a click to the same handler as activation, so that one tap opens the conversation as
    // Enter does.
    connect(vista_, &QListView::clicked, vista_, &QListView::activated);
    lista->anadir(vista_);

    lista->anadirEspacio(10);
    lista->anadir(redes::rotulo(QStringLiteral("Siempre avisa de que es un asistente automático (IA) y nunca inventa precios ni horarios: si no lo "
                                               "sabe, pide los datos. Las conversaciones se borran a los 90 días."),
                                "pequeno"));
    lista->columna()->addStretch(1);
    return lista;
}

void ChatWebPagina::rellenar(const Json& ajustes)
{
    // Only the first answer for a body fills the fields. Later ones, such as the reload after
    // saving, would otherwise overwrite what the user is typing.
    if (rellenado_)
        return;
    rellenado_ = true;
    boton_->setText(json::texto(ajustes, "boton"));
    bienvenida_->setText(json::texto(ajustes, "bienvenida"));
    info_->setPlainText(json::texto(ajustes, "info"));
    activo_ = json::verdad(ajustes, "activo");
    mostrar_->ponerValor(activo_);
    for (const Json& p : json::lista(ajustes, "preguntas")) {
        // Pairs beyond the maximum are not shown, and since guardar() sends only the pairs on
        // screen, they are not sent back either.
        if (pares_.size() >= chatweb::kMaximoPares)
            break;
        anadirPar(json::texto(p, "p"), json::texto(p, "r"));
    }
    // With no question saved there is still one empty pair to write in; left blank, it is dropped
    // again by chatweb::cuerpo().
    if (pares_.isEmpty())
        anadirPar({}, {});
}

// Adds one pair at the end, from the saved settings or empty from the button. At the maximum it
// does nothing, which holds the limit for both callers.
void ChatWebPagina::anadirPar(const QString& pregunta, const QString& respuesta)
{
    if (pares_.size() >= chatweb::kMaximoPares)
        return;
    auto* par = new QWidget;
    par->setObjectName(QStringLiteral("chat-par"));
    auto* capas = new QVBoxLayout(par);
    capas->setContentsMargins(0, 0, 0, 0);
    auto* p = new QLineEdit(pregunta);
    p->setObjectName(QStringLiteral("chat-pregunta"));
    capas->addWidget(chatweb::campoConContador(QStringLiteral("Pregunta"), p, 200));
    auto* r = chatweb::areaDeLineas(1, 2);
    r->setObjectName(QStringLiteral("chat-respuesta"));
    // The text goes in before the counter is attached, which then starts from its real length.
    r->setPlainText(respuesta);
    capas->addWidget(chatweb::campoConContador(QStringLiteral("Respuesta"), r, 600));
    auto* linea = new QFrame;
    linea->setFrameShape(QFrame::HLine);
    capas->addWidget(linea);
    // A pair can be added at any moment, so it takes the current permission here; ponerEditable()
    // changes it later together with the rest.
    p->setEnabled(puede_);
    r->setEnabled(puede_);
    zonaPares_->addWidget(par);
    // The order in this list is the order on screen, and guardar() reads the pairs from it.
    pares_.append({p, r});
    // The button disappears with the pair that reaches the maximum.
    otra_->setVisible(puede_ && pares_.size() < chatweb::kMaximoPares);
}

// Without permission the fields stay readable but disabled, and the buttons that add, save or try
// are hidden.
void ChatWebPagina::ponerEditable(bool puede)
{
    puede_ = puede;
    mostrar_->interruptor()->setEnabled(puede);
    boton_->setEnabled(puede);
    bienvenida_->setEnabled(puede);
    info_->setEnabled(puede);
    for (const auto& [p, r] : pares_) {
        p->setEnabled(puede);
        r->setEnabled(puede);
    }
    otra_->setVisible(puede && pares_.size() < chatweb::kMaximoPares);
    guardar_->setVisible(puede);
    // Depends on prueba_, so a caller has to set the address first, as actualizar() does; without
    // one the button stays hidden even for someone who may edit.
    probar_->setVisible(puede && !prueba_.isEmpty());
}

// Refreshes what comes from the server and is not typed here, so it can run on each load without
// touching the user's text.
void ChatWebPagina::actualizar(const Json& d)
{
    aviso_->setVisible(!json::verdad(d, "instalado"));
    // The limit, not the usage, chooses singular or plural, as the noun follows it: "3 de 100
    // conversaciones", "1 de 1 conversación".
    mostrar_->ponerTexto(esUno(chatweb::numeroComoVino(d, "limite")) ? QStringLiteral("Este mes: {} de {} conversación")
                                                                     : QStringLiteral("Este mes: {} de {} conversaciones"),
                         {chatweb::numeroComoVino(d, "uso"), chatweb::numeroComoVino(d, "limite")});
    prueba_ = json::textoSi(d, "prueba_url").value_or(QString());
    ponerEditable(json::verdad(d, "puede_editar"));

    // Replaced together with the model so that row n remains entry n. The loop below must add one
    // row for each entry, even one without a question, or a tap would open the wrong conversation.
    conversaciones_ = json::lista(d, "conversaciones");
    modelo_->clear();
    for (const Json& c : conversaciones_) {
        QString pregunta = json::texto(c, "pregunta");
        if (pregunta.isEmpty())
            pregunta = t(QStringLiteral("(sin texto)"));
        auto* item = new QStandardItem(pregunta);
        item->setData(chatweb::subtitulo(c), chatweb::kSubtitulo);
        item->setData(json::verdad(c, "contacto"), chatweb::kContacto);
        // The delegate paints the subtitle itself, so a screen reader would hear only the
        // question; this gives it both.
        item->setData(pregunta + QStringLiteral(". ") + chatweb::subtitulo(c), Qt::AccessibleTextRole);
        modelo_->appendRow(item);
    }
    const int filas = modelo_->rowCount();
    // The notice and the list exclude each other, so an empty list takes no room.
    sinConversaciones_->setVisible(filas == 0);
    vista_->setVisible(filas > 0);
    medirConversaciones();
}

// Makes the view lay its rows out again, which asks the delegate for their heights anew.
void ChatWebPagina::medirConversaciones() { vista_->doItemsLayout(); }

// Sends the whole form as it stands, not only what changed. The fields are read before the first
// wait, so what is typed while the request is under way is not part of it.
QCoro::Task<> ChatWebPagina::guardar()
{
    QPointer<ChatWebPagina> vivo(this);
    if (!api_)
        co_return;
    QList<chatweb::Par> pares;
    for (const auto& [p, r] : pares_)
        pares.append({p->text(), r->toPlainText()});
    auto envio = anuncios::guardarChat(*api_, servicio_, chatweb::cuerpo(activo_, boton_->text(), bienvenida_->text(), info_->toPlainText(), pares));
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    // The guard is tested first because montada(this) may only be asked of a page that still
    // exists. A failed request also ends here, leaving the fields as they were.
    if (!vivo || !r || !montada(this))
        co_return;
    const QString mensaje = json::texto(*r, "message");
    // The server's message, or "Guardado." without one, is followed in both cases by the sentence
    // about the delay.
    avisar(this, (mensaje.isEmpty() ? t(QStringLiteral("Guardado.")) : mensaje) + QLatin1Char(' ') + t(QStringLiteral("Tu web lo tendrá en unos minutos.")));
    ++recargas_;
    // Brings back the permissions, the usage and the conversations; the fields keep their text, as
    // rellenar() does nothing the second time.
    auto recarga = cargador_->recargar();
    co_await recarga;
}

// Takes its own copy of the entry, because a reload during the wait replaces conversaciones_ and a
// reference into it would dangle.
QCoro::Task<> ChatWebPagina::ver(Json conversacion)
{
    QPointer<ChatWebPagina> vivo(this);
    if (!api_)
        co_return;
    // Declared outside the try so that the messages outlive the answer they are taken from.
    Json mensajes = Json::array();
    try {
        auto carga = anuncios::conversacion(*api_, servicio_, json::texto(conversacion, "id"));
        const Json r = co_await carga;
        mensajes = json::lista(json::mapa(r, "conversacion"), "mensajes");
    } catch (...) {
        // Nothing opens and nothing is said when it cannot be fetched.
        co_return;
    }
    if (!vivo || !montada(this))
        co_return;
    Hoja* hoja = hojaConAsa(this, QStringLiteral("chat-conversacion"));
    auto* lista = new Lista(QMargins());
    lista->setObjectName(QStringLiteral("chat-mensajes"));
    lista->columna()->setSpacing(4);
    QString cabecera = fechaCorta(json::textoSi(conversacion, "fecha"));
    if (json::verdad(conversacion, "contacto"))
        cabecera += t(QStringLiteral(" · dejó sus datos (están en Contactos)"));
    auto* titulo = new Literal(cabecera);
    titulo->setObjectName(QStringLiteral("chat-cabecera"));
    ponerClase(titulo, "tituloNegrita");
    titulo->setWordWrap(true);
    lista->anadir(titulo);
    lista->anadirEspacio(8);
    for (const Json& m : mensajes) {
        // Any sender other than "asistente" counts as the visitor, and so goes to the right with
        // the visitor's colour.
        const bool asistente = json::texto(m, "de") == QLatin1String("asistente");
        auto* burbuja = new chatweb::BurbujaChat(json::texto(m, "texto"), asistente);
        burbuja->setObjectName(asistente ? QStringLiteral("chat-burbuja-asistente") : QStringLiteral("chat-burbuja-visitante"));
        lista->anadir(burbuja, asistente ? Qt::AlignLeft : Qt::AlignRight);
    }
    // Keeps a short conversation at the top of the sheet instead of spreading its bubbles over the
    // height.
    lista->columna()->addStretch(1);
    // It starts at three quarters of the window's height, however long the conversation; its handle
    // takes it between 30 % and 90 %, so the page stays in sight above it.
    hoja->arrastrable(0.3, 0.9, 0.75);
    hoja->cuerpo()->addWidget(lista, 1);
    auto espera = hoja->mostrar();
    co_await espera;
}

namespace {
// The "id" named here reaches the factory as its last argument and becomes the service whose chat
// the page shows; the two JSON arguments are not used.
const RegistroPagina registroChatWeb(QStringLiteral("ChatWebPagina"), "id", [](Api* api, const Json&, const Json&, qint64 id) -> Pagina* {
    return new ChatWebPagina(api, id);
});
} // namespace
