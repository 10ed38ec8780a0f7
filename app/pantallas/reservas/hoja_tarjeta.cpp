/*
 * Shows one stamp card and runs the counter's actions on it. The view keeps the card's JSON in t_,
 * and pintar() derives texts, circles and button states from it. A click goes to hacer(), which
 * asks first where needed, sends the action and repaints from the card in the answer. ocupada_
 * spans the request and its follow-up question, so a second action can't start in between. hacer()
 * may outlive the widget, so after each wait it goes through a QPointer.
 */
#include "pantallas/reservas/hoja_tarjeta.h"
#include "contado.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/reservas/piezas.h"
#include "pantallas/reservas/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/hoja.h"
#include "widgets/texto.h"

namespace {

// Without a readable number the card counts as needing 10 stamps, the value SellosVista also
// starts with; a 0 that was read stays 0.
qint64 necesariosDe(const Json& t) { return json::truncado(t, "necesarios").value_or(10); }

} // namespace

// Circles wrap, so the height depends on the width given; the policy tells the layout so and lets
// the widget take the spare width.
SellosVista::SellosVista(QWidget* padre) : QWidget(padre)
{
    QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

// Negative counts become 0. More stamps than needed are kept as they are, because painting stops
// at necesarios_ anyway. updateGeometry() is needed as well as update(): a new count may change
// the number of lines and so the height.
void SellosVista::poner(qint64 sellos, qint64 necesarios)
{
    sellos_ = std::max<qint64>(0, sellos);
    necesarios_ = std::max<qint64>(0, necesarios);
    updateGeometry();
    update();
}

int SellosVista::heightForWidth(int ancho) const
{
    // The last circle in a line needs no gap after it, so one gap is added to the width: 354 px
    // gives 360 / 36 = 10 circles, 353 px gives 9. The minimum of 1 keeps a very narrow width from
    // causing a division by zero below.
    const qint64 porLinea = std::max(1, (ancho + kHueco) / (kLado + kHueco));
    // Rounds up, so a part-filled line counts whole: 25 circles at 10 per line give 34 / 10 = 3
    // lines.
    const qint64 lineas = necesarios_ == 0 ? 0 : (necesarios_ + porLinea - 1) / porLinea;
    // The height is capped while still 64 bits wide, before it is narrowed to int.
    return static_cast<int>(std::min<qint64>(lineas * (kLado + kHueco), 100000));
}

// Prefers ten circles per line, 360 px; with 10 stamps needed that is one line, 36 px high.
QSize SellosVista::sizeHint() const { return {10 * (kLado + kHueco), heightForWidth(10 * (kLado + kHueco))}; }

void SellosVista::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Must stay the same formula as in heightForWidth(), or the lines painted would not fit the
    // height reserved for them.
    const int porLinea = std::max(1, (width() + kHueco) / (kLado + kHueco));
    const QColor azul(0x3871FA);
    const QColor gris = palette().color(QPalette::Mid);
    // Only the lines in view are painted: a huge count from the server stays cheap.
    const int primera = std::max(0, e->rect().top() / (kLado + kHueco));
    const int ultima = e->rect().bottom() / (kLado + kHueco);
    for (int linea = primera; linea <= ultima; ++linea)
        for (int c = 0; c < porLinea; ++c) {
            const qint64 i = static_cast<qint64>(linea) * porLinea + c;
            if (i >= necesarios_)
                return;
            // The 2 px pen reaches 1 px outside the shape, so a 28 px circle set in by 1 px fills
            // exactly the 30 px cell.
            const QRectF r(c * (kLado + kHueco) + 1, linea * (kLado + kHueco) + 1, kLado - 2, kLado - 2);
            if (i < sellos_) {
                p.setPen(QPen(azul, 2));
                p.setBrush(azul);
                p.drawEllipse(r);
                icono(QStringLiteral("star"), Qt::white).paint(&p, r.toRect().adjusted(5, 5, -5, -5));
            } else {
                p.setPen(QPen(gris, 2));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(r);
            }
        }
}

namespace reservas {

QString mensajeTarjeta(const Json& r)
{
    // An empty text is passed over like a missing one, so an empty "message" doesn't hide a filled
    // "error" or show a blank notice.
    for (const char* clave : {"message", "error"})
        if (const std::optional<QString> m = json::textoSi(r, clave); m && !m->isEmpty())
            return *m;
    return QStringLiteral("Hecho.");
}

} // namespace reservas

VistaTarjeta::VistaTarjeta(Api* api, Json tarjeta, QWidget* padre) : QWidget(padre), api_(api), t_(std::move(tarjeta))
{
    setObjectName(QStringLiteral("tarjeta-sellos"));
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(10);
    nombre_ = reservas::rotulo({}, false, 22, QFont::ExtraBold);
    nombre_->setObjectName(QStringLiteral("nombre"));
    codigo_ = reservas::rotulo({}, false, 13);
    codigo_->setObjectName(QStringLiteral("codigo"));
    sellos_ = new SellosVista;
    sellos_->setObjectName(QStringLiteral("sellos"));
    cuenta_ = reservas::rotulo({}, false, 14, QFont::Bold);
    cuenta_->setObjectName(QStringLiteral("cuenta"));
    canjes_ = reservas::rotulo({}, false, 12);
    canjes_->setObjectName(QStringLiteral("canjes"));
    sellar_ = reservas::botonReservas(QStringLiteral("sellar"), QStringLiteral("+1 sello"), QStringLiteral("verified"));
    canjear_ = reservas::botonReservas(QStringLiteral("canjear"), QStringLiteral("Canjear el premio"), QStringLiteral("redeem"), "tonal");
    quitar_ = reservas::botonReservas(QStringLiteral("quitar"), QStringLiteral("Quitar un sello"), {}, "texto");
    QPushButton* ver = reservas::botonReservas(QStringLiteral("ver"), QStringLiteral("Ver su tarjeta como la ve su cliente"),
                                               QStringLiteral("open_in_new"), "texto");
    connect(sellar_, &QPushButton::clicked, this, [this] { lanzar(hacer(QStringLiteral("sello"), false)); });
    connect(canjear_, &QPushButton::clicked, this, [this] { lanzar(hacer(QStringLiteral("canjear"), false)); });
    connect(quitar_, &QPushButton::clicked, this, [this] { lanzar(hacer(QStringLiteral("quitar"), false)); });
    // The link is read from t_ at the click, so it comes from the latest card the server returned,
    // not from the one the view opened with.
    connect(ver, &QPushButton::clicked, this, [this] { lanzar(abrirEnlace(this, json::texto(t_, "url"))); });
    for (QWidget* w : std::initializer_list<QWidget*>{nombre_, codigo_, sellos_, cuenta_, canjes_, sellar_, canjear_, quitar_, ver})
        columna->addWidget(w);
    // Has to come last: pintar() uses the labels, the circles and the three action buttons without
    // checking that they exist.
    pintar();
}

void VistaTarjeta::pintar()
{
    const qint64 sellos = json::truncado(t_, "sellos").value_or(0);
    const qint64 necesarios = necesariosDe(t_);
    const bool completa = json::verdad(t_, "completa");
    nombre_->setText(json::texto(t_, "nombre"));
    QString codigo = json::texto(t_, "corto");
    if (const QString tel = json::texto(t_, "telefono"); !tel.isEmpty())
        codigo += QStringLiteral(" · ") + tel;
    codigo_->setText(codigo);
    sellos_->poner(sellos, necesarios);
    // The singular follows the stamps needed, not those collected: "0 de 1 sello" but "1 de 10
    // sellos".
    const bool unSello = necesarios == 1;
    cuenta_->setText(completa ? t(unSello ? QStringLiteral("{} de {} sello · 🎁 {}") : QStringLiteral("{} de {} sellos · 🎁 {}"),
                                  {QString::number(sellos), QString::number(necesarios), json::texto(t_, "premio")})
                              : t(unSello ? QStringLiteral("{} de {} sello") : QStringLiteral("{} de {} sellos"),
                                  {QString::number(sellos), QString::number(necesarios)}));
    const qint64 canjes = json::truncado(t_, "canjes").value_or(0);
    canjes_->setText(t(QStringLiteral("Premios canjeados: {}"), {QString::number(canjes)}));
    canjes_->setVisible(canjes > 0);
    // Redeeming depends on the card's own "completa" flag, not on comparing the two counts here.
    canjear_->setVisible(completa);
    quitar_->setVisible(sellos > 0);
    for (QPushButton* b : {sellar_, canjear_, quitar_})
        b->setEnabled(!ocupada_);
}

// `otra` is true only when the user has confirmed a repeated stamp. Redeeming and taking back a
// stamp ask first; a plain stamp is sent at once.
QCoro::Task<> VistaTarjeta::hacer(QString accion, bool otra)
{
    if (ocupada_ || !api_)
        co_return;
    QPointer<VistaTarjeta> vivo(this);
    if (accion == QLatin1String("canjear") || accion == QLatin1String("quitar")) {
        const bool canjear = accion == QLatin1String("canjear");
        QCoro::Task<bool> pregunta =
            canjear ? confirmar(this, QStringLiteral("¿Canjear el premio?"),
                                t(QStringLiteral("{}. La tarjeta vuelve a empezar."), {json::texto(t_, "premio")}),
                                {.si = QStringLiteral("Canjear")})
                    : confirmar(this, QStringLiteral("¿Quitar un sello?"), QStringLiteral("Para corregir un sello puesto por error."),
                                {.si = QStringLiteral("Quitar")});
        const bool si = co_await pregunta;
        if (!si)
            co_return;
    }
    // Everything is checked again because ocupada_ is not set while the question is open: the view
    // may have gone, or another action may have started.
    if (!vivo || !montada(vivo) || !vivo->api_ || vivo->ocupada_)
        co_return;
    vivo->ocupada_ = true;
    vivo->pintar();
    bool otraVez = false;
    Json r;
    // C++ doesn't allow co_await inside a catch handler, so the outcome is carried out in `r` or
    // `fallo` and the repeat question is asked further down.
    std::exception_ptr fallo;
    try {
        QCoro::Task<Json> envio = reservas::accionTarjeta(*vivo->api_, json::texto(vivo->t_, "id"), accion, otra);
        r = co_await envio;
    } catch (const ApiError& e) {
        // A repeat warning may come with an error status: its body still asks the question.
        if (json::verdad(e.datos, "repetido"))
            r = e.datos;
        else
            fallo = std::current_exception();
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!vivo)
        co_return;
    if (fallo) {
        if (montada(vivo))
            avisar(vivo, fallo);
    } else {
        // The card is taken over even when the answer is a repeat warning; an answer without a
        // card object leaves the current one in place.
        if (const Json& tarjeta = json::en(r, "tarjeta"); tarjeta.is_object()) {
            vivo->t_ = tarjeta;
            vivo->pintar();
        }
        if (json::verdad(r, "repetido")) {
            // ocupada_ is still set here, so the action buttons stay disabled while the question
            // is open.
            QCoro::Task<bool> pregunta =
                confirmar(vivo, QStringLiteral("¿Otro sello?"), json::texto(r, "error"), {.si = QStringLiteral("Sí, otro")});
            otraVez = co_await pregunta;
        } else if (montada(vivo)) {
            avisar(vivo, reservas::mensajeTarjeta(r));
        }
    }
    if (!vivo)
        co_return;
    // Must be cleared before the second call below, which would otherwise return at its first
    // check.
    vivo->ocupada_ = false;
    vivo->pintar();
    if (otraVez) {
        QCoro::Task<> de_nuevo = vivo->hacer(QStringLiteral("sello"), true);
        co_await de_nuevo;
    }
}

QCoro::Task<> abrirTarjeta(QWidget* contexto, Api* api, Json tarjeta)
{
    Hoja* hoja = hojaConAsa(contexto, QStringLiteral("hoja-tarjeta"));
    hoja->cuerpo()->addWidget(new VistaTarjeta(api, std::move(tarjeta)));
    QCoro::Task<Json> espera = hoja->mostrar();
    // Nothing is handed back and the view worked on its own copy of the card, so a caller that
    // shows stamps has to load them again.
    co_await espera;
}
