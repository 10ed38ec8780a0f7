/*
 * Shows one sold voucher or gift card and carries out spending, refunding and undoing on it. A
 * Cargador reads the record by codigo_ and passes it to construir, which builds the whole view
 * with the help of tarjetaQueda, botones and filaUso. The buttons start coroutines that send the
 * change to the server and, if it succeeds, load the record again, so the page never adjusts the
 * figures itself. Spending puts in a new loader, while refunding and undoing reload the current
 * one.
 */
#include "pantallas/reservas/bono.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/reservas/bonos.h"
#include "pantallas/reservas/piezas.h"
#include "pantallas/reservas/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/fila_partible.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "dia_corto.h"

namespace reservas {

// The amount named is `importe`, not what is left in `queda`; without a true `tarjeta` the money
// is to be handed back in person and no figure is given.
QString textoDevolver(const BonoVendido& bono)
{
    if (json::verdad(bono.datos(), "tarjeta"))
        return t(QStringLiteral("Se le devuelven {} a su tarjeta y el bono se anula."), {euros(json::en(bono.datos(), "importe"))});
    return t(QStringLiteral("El bono se anula. Devuélvele el dinero en mano."));
}

} // namespace reservas

namespace {

// Ties the page's name to its factory. Only `codigo` is taken from the arguments and the other
// data is ignored, because the page reads the record from the server.
const RegistroPagina registroBonoPagina(QStringLiteral("BonoPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    return new BonoPagina(api, json::texto(args, "codigo"));
});

} // namespace

BonoPagina::BonoPagina(Api* api, QString codigo, QWidget* padre)
    : Pagina(QStringLiteral("Bono"), padre), api_(api), codigo_(std::move(codigo))
{
    setObjectName(QStringLiteral("BonoPagina"));
    // The layout has to exist before ponerCargador, which places the loader in it.
    capas_ = new QVBoxLayout(contenido());
    capas_->setContentsMargins(0, 0, 0, 0);
    ponerCargador();
}

// Creates a loader and swaps it in for the current one. The reading lambda keeps its own copy of
// the code, while the building one calls back into the page.
void BonoPagina::ponerCargador()
{
    Api* api = api_;
    const QString codigo = codigo_;
    auto* nuevo = new Cargador([api, codigo] { return reservas::leerBono(*api, codigo); },
                               [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    // The name carries the generation: "cargador-0" at first, "cargador-1" after one successful
    // spend.
    nuevo->setObjectName(QStringLiteral("cargador-%1").arg(generacion_));
    reservas::cambiarCargador(capas_, cargador_, nuevo);
}

// Keeps the same loader, so generacion_ and the object name do not change. Does nothing when the
// loader is gone.
void BonoPagina::recargarEnSitio()
{
    if (cargador_)
        lanzar(cargador_->recargar());
}

// Runs for each record the loader delivers and builds the widgets from scratch. The local `bono`
// ends with this call, so whatever a button needs later must be copied into its lambda.
QWidget* BonoPagina::construir(const Json& datos)
{
    const BonoVendido bono(json::mapa(datos, "bono"));
    const Json& b = bono.datos();
    auto* lista = reservas::listaReservas();
    QLabel* titulo = reservas::rotulo(json::texto(b, "titulo"), false, 22, QFont::ExtraBold);
    titulo->setObjectName(QStringLiteral("titulo"));
    lista->anadir(titulo);
    // The buyer comes first, then the recipient and the service when they are present and not
    // empty, as in "buyer · para recipient · service".
    QStringList partes{json::texto(b, "comprador")};
    if (const std::optional<QString> para = json::textoSi(b, "para"); para && !para->isEmpty())
        partes << t(QStringLiteral("para {}"), {*para});
    if (const std::optional<QString> servicio = json::textoSi(b, "servicio"); servicio && !servicio->isEmpty())
        partes << *servicio;
    QLabel* quien = reservas::rotulo(partes.join(QStringLiteral(" · ")), false, 14);
    quien->setObjectName(QStringLiteral("quien"));
    lista->anadir(quien);
    if (const std::optional<QString> mensaje = json::textoSi(b, "mensaje"); mensaje && !mensaje->isEmpty()) {
        QLabel* m = reservas::rotulo(QStringLiteral("«") + *mensaje + QStringLiteral("»"), false, 14);
        m->setObjectName(QStringLiteral("mensaje"));
        QFont f = m->font();
        f.setItalic(true);
        m->setFont(f);
        lista->anadir(m);
    }
    lista->anadir(tarjetaQueda(bono));
    if (bono.activo()) {
        QPushButton* gastar = reservas::botonReservas(QStringLiteral("gastar"),
                                                      bono.esBono() ? QStringLiteral("Gastar 1 sesión") : QStringLiteral("Cobrar del saldo"),
                                                      QStringLiteral("check_circle"));
        // Capturing `b` copies the record, although it is a reference here, so the click does not
        // depend on the local voucher.
        connect(gastar, &QPushButton::clicked, this, [this, b] { lanzar(this->gastar(b)); });
        lista->anadir(gastar);
    }
    lista->anadir(botones(bono));
    // With no uses, the heading is left out along with the rows.
    const Json& usos = json::lista(b, "usos");
    if (!usos.empty()) {
        lista->anadir(new Titulo(QStringLiteral("Usos")));
        // Numbers the rows from 0 in list order, which gives the names "uso-0", "uso-1" and so on.
        int n = 0;
        for (const Json& u : usos)
            lista->anadir(filaUso(u, n++));
    }
    return lista;
}

QWidget* BonoPagina::tarjetaQueda(const BonoVendido& bono)
{
    const Json& b = bono.datos();
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("queda"));
    // Whether the voucher is active decides the tint here and the chip's style below; the chip's
    // words come from the record's `estado_texto`.
    ponerTarjetaTintada(tarjeta, bono.activo() ? QColor(0x22C55E) : QColor(0x64748B));
    auto* columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(16, 14, 16, 14);
    // The chip goes under the figure where beside it it would cut it.
    auto* fila = new FilaPartible;
    QLabel* queda = reservas::rotulo(t(QStringLiteral("Quedan {}"), {reservas::queda(bono)}), false, 22, QFont::ExtraBold);
    queda->setObjectName(QStringLiteral("quedan"));
    // The figure reads on one line: the chip goes under it rather than cut it.
    queda->setWordWrap(false);
    fila->addWidget(queda, 1);
    fila->addWidget(new EstadoChip(bono.activo() ? QStringLiteral("activa") : QStringLiteral("cancelada"), json::texto(b, "estado_texto")));
    columna->addLayout(fila);
    // A record without `caduca` gets no validity line.
    if (const std::optional<QString> caduca = json::textoSi(b, "caduca")) {
        QLabel* valido = reservas::rotulo(t(QStringLiteral("Válido hasta {}"), {soloDia(caduca)}),
                                          false, 12);
        valido->setObjectName(QStringLiteral("caduca"));
        columna->addWidget(valido);
    }
    return tarjeta;
}

// The buttons sit in a flowing layout. Title and address are copied into the lambdas because
// `bono` belongs to the caller and is gone by the time of a click.
QWidget* BonoPagina::botones(const BonoVendido& bono)
{
    const Json& b = bono.datos();
    auto* caja = new QWidget;
    auto* flujo = new DisposicionFluida(caja, 8);
    flujo->setContentsMargins(0, 0, 0, 0);
    const QString url = json::texto(b, "url");
    QPushButton* qr = reservas::botonReservas(QStringLiteral("su-pagina"), QStringLiteral("Su página con el QR"), QStringLiteral("qr_code"), "texto");
    connect(qr, &QPushButton::clicked, this, [this, url] { lanzar(abrirEnlace(this, url)); });
    flujo->addWidget(qr);
    QPushButton* mandar = reservas::botonReservas(QStringLiteral("mandar"), QStringLiteral("Mandárselo"), QStringLiteral("share"), "texto");
    const QString titulo = json::texto(b, "titulo");
    Api* api = api_;
    // Shares a single text, the title and the address joined as "title: address", with the title
    // passed again on its own.
    connect(mandar, &QPushButton::clicked, this, [this, api, titulo, url] {
        if (api)
            lanzar(intentar(this, api->dispositivo()->compartirTexto(titulo + QStringLiteral(": ") + url, titulo)));
    });
    flujo->addWidget(mandar);
    // The refund button appears only when the voucher allows it; devolver does not test that
    // again.
    if (bono.sePuedeDevolver()) {
        QPushButton* devolver = reservas::botonReservas(QStringLiteral("devolver"), QStringLiteral("Devolver"), QStringLiteral("undo"), "texto");
        connect(devolver, &QPushButton::clicked, this, [this, b] { lanzar(this->devolver(b)); });
        flujo->addWidget(devolver);
    }
    return caja;
}

QWidget* BonoPagina::filaUso(const Json& uso, int n)
{
    const bool deshecho = json::verdad(uso, "deshecho");
    const Json& sesiones = json::en(uso, "sesiones");
    // A use counts either sessions or money. A `sesiones` of 1 reads "1 sesión(es)"; when it is
    // null the row shows `importe` in euros.
    const QString titulo = sesiones.is_null() ? euros(json::en(uso, "importe"))
                                              : t(QStringLiteral("{} sesión(es)"), {json::comoTexto(sesiones)});
    QString sub = fechaCorta(json::textoSi(uso, "fecha"));
    if (const std::optional<QString> nota = json::textoSi(uso, "nota"); nota && !nota->isEmpty())
        sub += QStringLiteral(" · ") + *nota;
    QPushButton* deshacer = nullptr;
    // The record decides use by use whether it can be undone; without that, a null button goes to
    // the row.
    if (json::verdad(uso, "se_puede_deshacer")) {
        deshacer = reservas::botonReservas(QStringLiteral("deshacer"), QStringLiteral("Deshacer"), {}, "texto");
        // The id is copied because `uso` refers to data that the lambda may outlive.
        const QString id = json::texto(uso, "id");
        connect(deshacer, &QPushButton::clicked, this, [this, id] { lanzar(this->deshacer(id)); });
    }
    auto* f = reservas::filaReservas(QStringLiteral("uso-%1").arg(n), {}, titulo, sub, {}, deshacer);
    f->setProperty("deshecho", deshecho);
    const QColor color = deshecho ? QColor(0x64748B) : QColor(0x22C55E);
    auto* marca = new IconoVista(deshecho ? QStringLiteral("remove_done") : QStringLiteral("check"), 22,
                                 [color](const QWidget* w) { return tinta(w, color); });
    marca->setObjectName(deshecho ? QStringLiteral("marca-deshecha") : QStringLiteral("marca"));
    // Puts the mark ahead of everything else in the row. The cast is not checked at run time, so
    // filaReservas has to keep laying its rows out with a QHBoxLayout.
    static_cast<QHBoxLayout*>(f->layout())->insertWidget(0, marca);
    // The title is found by its object name, "titulo"; if filaReservas named it otherwise, an
    // undone use would keep its plain text.
    if (deshecho)
        if (auto* l = f->findChild<QLabel*>(QStringLiteral("titulo"))) {
            QFont fuente = l->font();
            fuente.setStrikeOut(true);
            l->setFont(fuente);
        }
    return f;
}

// Settles the quantity first, then sends it. A session voucher asks for confirmation and spends
// the integer 1; a balance asks for an amount and sends it as a decimal number. The record comes
// by value so that it lives in the coroutine through the waits.
QCoro::Task<> BonoPagina::gastar(Json datos)
{
    const BonoVendido bono(datos);
    QPointer<BonoPagina> vivo(this);
    Json cantidad;
    if (bono.esBono()) {
        QCoro::Task<bool> pregunta = confirmar(
            this, QStringLiteral("Gastar 1 sesión"),
            json::texto(datos, "comprador") + QStringLiteral(" · ") + t(QStringLiteral("quedan {}"), {reservas::queda(bono)}),
            {.si = QStringLiteral("Gastar")});
        const bool si = co_await pregunta;
        if (!si)
            co_return;
        cantidad = 1;
    } else {
        OpcionesTexto op;
        op.etiqueta = t(QStringLiteral("Importe (quedan {})"), {euros(json::en(datos, "queda"))});
        op.boton = QStringLiteral("Cobrar");
        op.teclado = Teclado::Decimal;
        QCoro::Task<std::optional<QString>> pedido = pedirTexto(this, QStringLiteral("Cobrar del saldo"), op);
        const std::optional<QString> texto = co_await pedido;
        // A cancelled question and a text that does not read as a number both end up without a
        // value, so one test covers them together with zero and negative amounts.
        const std::optional<double> importe = texto ? numeroDe(*texto) : std::nullopt;
        if (!importe || *importe <= 0)
            co_return;
        cantidad = *importe;
    }
    // The page may have been closed while the question was open. From here on it is reached
    // through `vivo` rather than `this`.
    if (!vivo || !montada(vivo) || !vivo->api_)
        co_return;
    QCoro::Task<Json> envio = reservas::gastar(*vivo->api_, vivo->codigo_, cantidad);
    QCoro::Task<std::optional<Json>> intento = intentar(vivo, std::move(envio), QStringLiteral("Hecho."));
    const std::optional<Json> r = co_await intento;
    if (vivo && r) {
        // The generation goes up before the loader is created, because ponerCargador builds the
        // new name from it.
        ++vivo->generacion_;
        vivo->ponerCargador();
    }
}

// Refunds the voucher as a whole: only its code is sent, no amount. The record serves just to word
// the question, which is marked as dangerous.
QCoro::Task<> BonoPagina::devolver(Json datos)
{
    QPointer<BonoPagina> vivo(this);
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Devolver"), reservas::textoDevolver(BonoVendido(datos)),
                                           {.si = QStringLiteral("Devolver"), .peligro = true});
    const bool si = co_await pregunta;
    // The answer is tested first, then whether the page and its Api are still there, since the
    // wait for the user has no time limit.
    if (!si || !vivo || !montada(vivo) || !vivo->api_)
        co_return;
    QCoro::Task<Json> envio = reservas::devolverBono(*vivo->api_, vivo->codigo_);
    QCoro::Task<std::optional<Json>> intento = intentar(vivo, std::move(envio), QStringLiteral("Devuelto."));
    const std::optional<Json> r = co_await intento;
    if (vivo && r)
        vivo->recargarEnSitio();
}

// Acts at once, with no question first. It sends the id of the use, not the voucher's code, and
// holds its own copy because the reload can replace the row whose button started it.
QCoro::Task<> BonoPagina::deshacer(QString id)
{
    if (!api_)
        co_return;
    QPointer<BonoPagina> vivo(this);
    QCoro::Task<Json> envio = reservas::deshacerUso(*api_, id);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), QStringLiteral("Deshecho."));
    const std::optional<Json> r = co_await intento;
    // Without a result the page stays as it was, with the use still shown as valid.
    if (vivo && r)
        vivo->recargarEnSitio();
}
