/*
 * Lists the discount codes as cards, deactivates the active ones and creates new ones through a
 * dialog. The dialog's text is gathered by escrito, checked by cifraIlegible when it is accepted
 * and turned into the request by cuerpoCodigo. That check matters because cuerpoCodigo silently
 * leaves out any figure it cannot read, so the two must go on reading numbers the same way.
 * Creating and deactivating both go through accionYRecargar.
 */
#include "pantallas/admin/codigos.h"
#include "contado.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/equipo_mas.h"
#include "pantallas/admin/servidor_ventas.h"
#include "reloj.h"
#include "rutas.h"
#include "tema.h"
#include "widgets/campo_con_boton.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"
#include "widgets/dialogo.h"
#include "widgets/titulo_dialogo.h"

namespace {

// Stacks a label over the field. With no suffix the field goes in directly; otherwise
// campoConSufijo wraps it together with the unit. The box has no parent until the caller adds it
// to a layout.
QWidget* campoCodigosAdmin(const QString& etiqueta, QLineEdit* control, const QString& sufijo = {})
{
    auto* caja = new QWidget;
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* l = new Texto(etiqueta, caja);
    ponerClase(l, "secundario");
    col->addWidget(l);
    if (sufijo.isEmpty()) {
        col->addWidget(control);
    } else {
        // The unit stands inside the field's border, after what is typed.
        auto* unidad = new Literal(sufijo);
        ponerClase(unidad, "secundario");
        col->addWidget(campoConSufijo(control, unidad, caja));
    }
    ponerEtiqueta(control, l);
    return caja;
}

} // namespace

namespace admin {

// A percentage, when present, is shown in preference to the amount; the amount is read only
// without one.
QString tituloCodigo(const Json& c)
{
    const std::optional<double> pct = json::numero(c, "porcentaje");
    return json::texto(c, "codigo") + QStringLiteral(" · ") + (pct ? equipo_mas::_pct(pct) : euros(json::en(c, "importe")));
}

QString lineaCodigo(const Json& c)
{
    // With 3 uses and a maximum of 10 this reads "3 / 10"; with a null maximum it stays "3".
    QString usos = json::texto(c, "usos");
    if (!json::en(c, "usos_max").is_null())
        usos += QStringLiteral(" / ") + json::texto(c, "usos_max");
    QString r = contada(usos, QStringLiteral("{} uso · {} descontados"), QStringLiteral("{} usos · {} descontados"),
                        {usos, euros(json::en(c, "descontado"))});
    // A code with no end date simply has no last piece.
    if (const auto hasta = json::textoSi(c, "hasta"))
        r += QStringLiteral(" · ") + t(QStringLiteral("hasta el {}"), {equipo_mas::_fecha(*hasta)});
    return r;
}

// Starts from the code, which is always sent, and adds each other key only when its text reads.
// With "5" typed as the uses the body carries usos_max 5; left blank, the key is absent, not zero.
// The percentage and the amount are handled independently, so both are sent if both were typed.
Json cuerpoCodigo(const NuevoCodigo& n)
{
    Json c = Json::object();
    c["codigo"] = json::s(n.codigo.trimmed());
    if (const std::optional<double> pct = equipo_mas::_num(n.porcentaje))
        c["porcentaje"] = *pct;
    // An amount in euros is read as the app reads every typed amount ("1.234,50" is 1234.5).
    if (const std::optional<double> importe = numeroDe(n.importe))
        c["importe"] = *importe;
    bool entero = false;
    // Whole numbers only; an empty text also fails the conversion, which is how a blank means no
    // maximum.
    const qint64 usos = n.usos.trimmed().toLongLong(&entero);
    if (entero)
        c["usos_max"] = usos;
    if (n.hasta)
        c["hasta"] = json::s(n.hasta->toString(QStringLiteral("yyyy-MM-dd")));
    return c;
}

// Gives the first figure that was typed but does not read, in the order percentage, amount, uses,
// with the message and the trimmed text to put in it. Blank fields pass, as all three are
// optional. Each test uses the same reader as cuerpoCodigo, so whatever passes here is either
// blank or sent.
std::optional<CifraIlegible> cifraIlegible(const NuevoCodigo& n)
{
    const QString pct = n.porcentaje.trimmed();
    if (!pct.isEmpty() && !equipo_mas::_num(pct))
        return CifraIlegible{QStringLiteral("«{}» no es un número. Déjalo en blanco o escribe una cifra."), pct};
    const QString importe = n.importe.trimmed();
    if (!importe.isEmpty() && !numeroDe(importe))
        return CifraIlegible{QStringLiteral("«{}» no es un importe válido."), importe};
    const QString usos = n.usos.trimmed();
    bool entero = false;
    (void)usos.toLongLong(&entero);
    // "2,5", "diez" and a number beyond 64 bits are all refused here, since none converts to a
    // whole number.
    if (!usos.isEmpty() && !entero)
        return CifraIlegible{QStringLiteral("«{}» no es un número. Déjalo en blanco o escribe una cifra."), usos};
    return std::nullopt;
}

// ---- New code dialog

DialogoCodigo::DialogoCodigo(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("codigo-dialogo"));
    setWindowTitle(t(QStringLiteral("Nuevo código")));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 16);
    col->setSpacing(10);
    QLabel* cabeza = tituloDialogo(QStringLiteral("Nuevo código"), this);
    col->addWidget(cabeza);

    codigo_ = new QLineEdit(this);
    codigo_->setObjectName(QStringLiteral("codigo-codigo"));
    codigo_->setPlaceholderText(QStringLiteral("NAVIDAD10"));
    // The hint only guides on-screen keyboards, so the capitals are enforced by the handler below.
    codigo_->setInputMethodHints(Qt::ImhUppercaseOnly);
    // Every letter as a capital, the cursor where it was.
    connect(codigo_, &QLineEdit::textEdited, this, [this](const QString& v) {
        // setText sends the cursor to the end, so its place is read first and put back after;
        // without that, a letter typed in the middle would throw the next one to the end.
        // textEdited is not emitted by setText, so the handler does not call itself.
        const int cursor = codigo_->cursorPosition();
        codigo_->setText(v.toUpper());
        codigo_->setCursorPosition(cursor);
    });
    col->addWidget(campoCodigosAdmin(QStringLiteral("Código"), codigo_));
    porcentaje_ = new QLineEdit(this);
    porcentaje_->setObjectName(QStringLiteral("codigo-pct"));
    porcentaje_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    col->addWidget(campoCodigosAdmin(QStringLiteral("Porcentaje"), porcentaje_, QStringLiteral("%")));
    importe_ = new QLineEdit(this);
    importe_->setObjectName(QStringLiteral("codigo-importe"));
    importe_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    col->addWidget(campoCodigosAdmin(QStringLiteral("…o importe en euros"), importe_));
    usos_ = new QLineEdit(this);
    usos_->setObjectName(QStringLiteral("codigo-usos"));
    usos_->setInputMethodHints(Qt::ImhDigitsOnly);
    col->addWidget(campoCodigosAdmin(QStringLiteral("Usos como mucho (opcional)"), usos_));
    fin_ = new QPushButton(this);
    fin_->setObjectName(QStringLiteral("codigo-hasta"));
    fin_->setIcon(iconoBoton(QStringLiteral("calendar_month"), "texto"));
    // Keeps Enter in a text field from picking this button as the dialog's automatic default and
    // opening the calendar.
    fin_->setAutoDefault(false);
    ponerClase(fin_, "texto");
    connect(fin_, &QPushButton::clicked, this, [this] { lanzar(elegirFin()); });
    col->addWidget(fin_, 0, Qt::AlignLeft);
    // Gives the button its first text; it needs fin_ to exist already.
    pintarFin();
    col->addStretch(1);

    const BotonesDialogo botones = botonesDialogo(
        this, {.si = QStringLiteral("Crear"), .nombreNo = QStringLiteral("codigo-cancelar"), .nombreSi = QStringLiteral("codigo-crear")});
    botones.si->setAutoDefault(false);
    col->addWidget(botones.caja);
}

// The values go by position and the first four are all text, so swapping two would still compile.
// Nothing is trimmed here; cuerpoCodigo and cifraIlegible do that themselves.
NuevoCodigo DialogoCodigo::escrito() const { return {codigo_->text(), porcentaje_->text(), importe_->text(), usos_->text(), hasta_}; }

Json DialogoCodigo::cuerpo() const { return cuerpoCodigo(escrito()); }

// An unreadable figure shows its message and returns without closing, so everything typed stays in
// place.
void DialogoCodigo::accept()
{
    if (const std::optional<CifraIlegible> mal = cifraIlegible(escrito())) {
        avisar(this, mal->mensaje, {mal->texto});
        return;
    }
    QDialog::accept();
}

// Has to be called after each change of hasta_, as the button's text is the only place the dialog
// shows the date.
void DialogoCodigo::pintarFin()
{
    fin_->setText(hasta_ ? t(QStringLiteral("Hasta el {}"), {equipo_mas::_fecha(hasta_->toString(Qt::ISODate))})
                         : t(QStringLiteral("Sin fecha de fin")));
}

// Offers days from today to 730 days ahead, starting at the date already chosen or else 30 days
// from now. On 7 March 2025 it would open at 6 April 2025 and reach 7 March 2027.
QCoro::Task<> DialogoCodigo::elegirFin()
{
    QPointer<DialogoCodigo> vivo(this);
    const QDate hoy = reloj().date();
    QCoro::Task<std::optional<QDate>> pedida = ::elegirDia(this, hasta_.value_or(hoy.addDays(30)), hoy, hoy.addDays(730));
    const std::optional<QDate> dia = co_await std::move(pedida);
    // The dialog may be gone after the wait, so that is tested before touching any member. Leaving
    // the calendar without a day keeps the earlier date.
    if (!vivo || !dia)
        co_return;
    hasta_ = dia;
    pintarFin();
}

} // namespace admin

// ---- Board

CodigosPagina::CodigosPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Códigos de descuento"), api, padre)
{
    setObjectName(QStringLiteral("CodigosPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api] { return admin::codigos(*api); });
    // Its parent is the content area and it is in no layout, so it floats above the list and is
    // not rebuilt with it.
    auto* fab = new BotonFlotante(QStringLiteral("add"), QStringLiteral("Código"), contenido());
    fab->setObjectName(QStringLiteral("codigos-nuevo"));
    connect(fab, &QPushButton::clicked, this, [this] { lanzar(nuevo()); });
}

// Builds the whole list anew from the data: the introduction, then either the empty notice or one
// card per code.
QWidget* CodigosPagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();
    auto* intro = new Texto(QStringLiteral("Descuentan el primer pago; en los planes, la cuota de después vuelve a su precio."));
    intro->setObjectName(QStringLiteral("codigos-intro"));
    intro->setWordWrap(true);
    ponerClase(intro, "pequeno");
    lista->anadir(intro);
    const QList<Json> codigos = equipo_mas::_l(json::en(datos, "codigos"));
    if (codigos.isEmpty()) {
        auto* vacio = new Vacio(QStringLiteral("Aún no hay códigos."), QStringLiteral("confirmation_number"));
        vacio->setObjectName(QStringLiteral("codigos-vacio"));
        lista->anadir(vacio);
    }
    for (const Json& c : codigos) {
        const bool activo = json::verdad(c, "activo");
        auto* tarjeta = new QFrame;
        tarjeta->setObjectName(QStringLiteral("codigo-") + json::texto(c, "id"));
        ponerClase(tarjeta, "tarjeta");
        auto* fila = new QHBoxLayout(tarjeta);
        fila->setContentsMargins(16, 12, 12, 12);
        fila->setSpacing(10);
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        QLabel* titulo = admin::rotulo(admin::tituloCodigo(c), false, 15, QFont::Bold);
        titulo->setObjectName(QStringLiteral("titulo"));
        // A disabled label is drawn dimmed, which marks an inactive code.
        titulo->setEnabled(activo);
        col->addWidget(titulo);
        QLabel* linea = admin::rotulo(admin::lineaCodigo(c), false, 13);
        linea->setObjectName(QStringLiteral("subtitulo"));
        ponerClase(linea, "secundario");
        col->addWidget(linea);
        fila->addLayout(col, 1);
        // Inactive codes get no button, so this list offers no way to switch one back on.
        if (activo) {
            auto* desactivar = new QPushButton(t(QStringLiteral("Desactivar")));
            desactivar->setObjectName(QStringLiteral("codigo-desactivar-") + json::texto(c, "id"));
            ponerClase(desactivar, "texto");
            // The id is copied for the click handler because c refers to an element of a local
            // list that ends with this method.
            const Json id = json::en(c, "id");
            connect(desactivar, &QPushButton::clicked, this, [this, id] {
                // The route is worked out at the click, and without one no request is launched.
                // The id travels in the route, so the body is an empty object.
                if (const auto ruta = rutas::segura(this, [&] { return admin::rutaCodigo(id); }))
                    lanzar(accionYRecargar(*ruta, Json::object()));
            });
            fila->addWidget(desactivar, 0, Qt::AlignVCenter);
        }
        lista->anadir(tarjeta);
    }
    // The floating button never covers the last card.
    lista->columna()->addStretch(1);
    return lista;
}

// Waits for the dialog's body and sends it. The guard pointer is taken before the first wait,
// since the page can be closed while the dialog is open.
QCoro::Task<> CodigosPagina::nuevo()
{
    QPointer<CodigosPagina> vivo(this);
    auto* d = new admin::DialogoCodigo(this);
    QCoro::Task<std::optional<Json>> pedido = cuerpoDe(d, [d] { return d->cuerpo(); });
    const std::optional<Json> cuerpo = co_await std::move(pedido);
    // No body means nothing to create, and with the page gone there is nothing left to reload.
    if (!cuerpo || !vivo)
        co_return;
    QCoro::Task<bool> escrito = vivo->accionYRecargar(QStringLiteral("/equipo/codigos"), *cuerpo);
    // The boolean result is not used; the coroutine ends here whichever it is.
    co_await std::move(escrito);
}

// Ties the page's name to its factory during static initialisation; of the three arguments only
// the Api is used.
static const RegistroPagina registroCodigos(QStringLiteral("CodigosPagina"),
                                            [](Api* api, const Json&, const Json&) -> Pagina* { return new CodigosPagina(api); });
