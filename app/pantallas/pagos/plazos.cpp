/*
 * Edits the instalments of a service that have not been asked for yet. plan_ is the plan as last
 * received, and filas_ is the editable copy of its "futuro" lines; the fields write into the
 * page's members as the user types, so sending never reads the widgets. Splitting, saving and
 * asking for one instalment each go through escribir, and tomar then replaces plan_ and filas_
 * with the answer and has pintar rebuild the page. tarjetasFilas_ holds the cards of filas_ in the
 * same order, so both lists must grow and shrink together.
 */
#include "pantallas/pagos/plazos.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
#include "pantallas/pagos/piezas.h"
#include "pantallas/pagos/plan_pagos.h"
#include "pantallas/pagos/servidor.h"
#include "reloj.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"

namespace {

// The day a plan's date text stands for: its year-month-day as written.
std::optional<QDate> diaDePlazo(const Json& fecha)
{
    // Only the first ten characters count, so a time or zone after them can't move the day:
    // "2026-03-05T23:30:00Z" stays on 5 March. leerFecha is tried when those characters are not a
    // valid day in that form.
    const QString texto = json::comoTexto(fecha);
    const QDate d = QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return d;
    if (const std::optional<QDateTime> t = leerFecha(texto))
        return t->date();
    return std::nullopt;
}

QLabel* notaPlazos(const QString& texto, const QStringList& datos = {})
{
    auto* l = new Texto;
    l->ponerTexto(texto, datos);
    l->setWordWrap(true);
    l->setFont(fuenteTema(13));
    ponerClase(l, "secundario");
    return l;
}

} // namespace

FilaPlazo FilaPlazo::de(const Json& linea, QDate hoy)
{
    FilaPlazo f;
    f.fecha = diaDePlazo(json::en(linea, "fecha")).value_or(hoy);
    const double importe = json::numero(linea, "importe").value_or(0);
    if (importe != 0)
        f.importe = QString::number(importe, 'f', 2);
    f.concepto = json::texto(linea, "concepto");
    return f;
}

namespace plazos {

// Month and day are padded to two digits, so 5 March 2026 is sent as "2026-03-05".
QString fechaServidor(QDate d)
{
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString fechaPantalla(QDate d)
{
    return QStringLiteral("%1/%2/%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year());
}

// The one test that decides which lines become editable rows and which get a card among the coming
// ones; lines in other states stay out of both.
bool futuro(const Json& linea) { return json::textoSi(linea, "estado") == QStringLiteral("futuro"); }

// Accepts whole numbers from 1 to 36 with spaces around them: " 12 " gives 12, while "", "0", "37"
// and "3.5" give none. The limits are repeated in the message repartir shows, so change both
// together.
std::optional<int> cuantos(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 36)
        return std::nullopt;
    return n;
}

// Turns the rows into the list to send, with three outcomes to tell apart. Rows with a blank
// amount are left out, even if they have a concept; one amount that can't be read gives no list at
// all, so nothing is saved in part; and an empty list is a valid result, which guardar sends to
// remove the instalments. Amounts "40", "" and "60" give two entries.
std::optional<Json> lista(const QList<FilaPlazo>& filas)
{
    Json r = Json::array();
    for (const FilaPlazo& f : filas) {
        const QString importe = f.importe.trimmed();
        if (importe.isEmpty())
            continue;
        const std::optional<double> valor = numeroDe(importe);
        if (!valor)
            return std::nullopt;
        Json m = Json::object();
        m["fecha"] = json::s(fechaServidor(f.fecha));
        m["importe"] = pagos::importeJson(*valor);
        m["concepto"] = json::s(f.concepto.trimmed());
        r.push_back(std::move(m));
    }
    return r;
}

} // namespace plazos

PlazosPagina::PlazosPagina(Api* api, qint64 servicio, Json plan, QWidget* padre)
    : Pagina(QStringLiteral("Plazos de pago"), padre), api_(api), servicio_(servicio),
      plan_(plan.is_object() ? std::move(plan) : Json::object())
{
    setObjectName(QStringLiteral("PlazosPagina"));
    // Tomorrow, as a calendar day.
    desde_ = reloj().date().addDays(1);
    const QDate hoy = reloj().date();
    // The rows have to be ready before pintar, which makes one card for each of them.
    for (const Json& l : json::lista(plan_, "lineas"))
        if (plazos::futuro(l))
            filas_.append(FilaPlazo::de(l, hoy));
    // The outer layout is made once here; pintar only changes the body inside it.
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    pintar();
}

// Both limits of the calendar are worked out from today at each call, so a page left open past
// midnight moves its range along.
QDate PlazosPagina::primerDia() { return reloj().date(); }

QDate PlazosPagina::ultimoDia() { return reloj().date().addDays(1460); }

// Looks at plan_ and not at filas_, so rows added or removed by hand don't count until an answer
// brings them back in a plan.
bool PlazosPagina::hayFuturos() const
{
    for (const Json& l : json::lista(plan_, "lineas"))
        if (plazos::futuro(l))
            return true;
    return false;
}

// Hands the opener whether an answer changed the plan; PlanPagos::editar reloads its owner on
// true.
void PlazosPagina::alVolver() { cerrar(cambiado_); }

// Rebuilds the whole body from plan_, filas_ and the values chosen for the split. The old body
// goes through deleteLater because this can run while one of its own buttons is still waiting for
// guardar or repartir; a direct delete would destroy that button in the middle of its action.
void PlazosPagina::pintar()
{
    if (cuerpo_)
        cuerpo_->deleteLater();
    auto* lista = new Lista;
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* falta = new Texto;
    falta->setObjectName(QStringLiteral("plazos-por-pedir"));
    falta->ponerTexto(QStringLiteral("Falta por pedir: {}"), {euros(json::numero(plan_, "por_pedir").value_or(0))});
    falta->setFont(fuenteTema(20, QFont::Bold));
    falta->setWordWrap(true);
    lista->anadir(falta);
    lista->anadir(notaPlazos(QStringLiteral("Cada plazo se pide solo el día que toca (cada mañana) y al cliente le llega el aviso. "
                                            "Si cambia el precio, el último plazo recoge la diferencia.")));
    // Null when the plan has no future lines, so the block and its title are both left out.
    if (QWidget* p = proximos())
        lista->anadir(p);
    lista->anadir(new Titulo(QStringLiteral("Repartir lo que falta")));
    lista->anadir(reparto());
    lista->anadir(new Titulo(QStringLiteral("O ponerlos a mano")));
    auto* caja = new QWidget;
    cajaFilas_ = new QVBoxLayout(caja);
    cajaFilas_->setContentsMargins(0, 0, 0, 0);
    cajaFilas_->setSpacing(10);
    // The old cards go away with the old body. Filling the list again in the order of filas_ makes
    // position i mean the same row in both.
    tarjetasFilas_.clear();
    for (int i = 0; i < filas_.size(); ++i) {
        QWidget* w = fila(i);
        tarjetasFilas_.append(w);
        cajaFilas_->addWidget(w);
    }
    lista->anadir(caja);

    auto* botones = new QHBoxLayout;
    auto* otro = botonPagos(QStringLiteral("plazos-otro"), QStringLiteral("Otro plazo"), QStringLiteral("add"), "texto");
    connect(otro, &QPushButton::clicked, this, &PlazosPagina::otraFila);
    botones->addWidget(otro);
    botones->addStretch(1);
    OpcionesBotonEspera op;
    op.icono = QStringLiteral("save");
    auto* guardarBoton = new BotonEspera(QStringLiteral("Guardar"), [this] { return guardar(); }, op);
    guardarBoton->setObjectName(QStringLiteral("plazos-guardar"));
    guardarBoton->setMinimumHeight(44);
    botones->addWidget(guardarBoton);
    auto* filaBotones = new QWidget;
    filaBotones->setLayout(botones);
    botones->setContentsMargins(0, 0, 0, 0);
    lista->anadir(filaBotones);
    auto* nota = notaPlazos(QStringLiteral("Tienen que sumar lo que falta por pedir ({}). Para quitarlos todos, quita las filas y guarda."),
                            {euros(json::numero(plan_, "por_pedir").value_or(0))});
    nota->setObjectName(QStringLiteral("plazos-nota"));
    nota->setFont(fuenteTema(12));
    lista->anadir(nota);
    lista->columna()->addStretch(1);
    // Kept so that the next pintar can find this body and drop it.
    cuerpo_ = lista;
    contenido()->layout()->addWidget(lista);
}

// Shows the future lines as the plan has them, without the edits made in the rows below. The
// counter advances only for those lines, so a paid one followed by two future ones gives
// plazos-viene-0 and plazos-viene-1.
QWidget* PlazosPagina::proximos()
{
    QList<QWidget*> tarjetas;
    int i = 0;
    for (const Json& l : json::lista(plan_, "lineas")) {
        if (!plazos::futuro(l))
            continue;
        const std::optional<qint64> id = json::idRegistro(l, "id");
        auto* tarjeta = new QFrame;
        tarjeta->setObjectName(QStringLiteral("plazos-viene-") + QString::number(i++));
        ponerClase(tarjeta, "tarjeta");
        auto* capas = new QHBoxLayout(tarjeta);
        capas->setContentsMargins(14, 10, 8, 10);
        auto* columna = new QVBoxLayout;
        columna->setSpacing(2);
        QLabel* titulo = rotulo(json::texto(l, "concepto") + QStringLiteral(" · ") + euros(json::en(l, "importe")), false, 15);
        titulo->setObjectName(QStringLiteral("titulo"));
        columna->addWidget(titulo);
        QLabel* sub = rotulo(PlanPagos::estadoTexto(l), false, 13);
        sub->setObjectName(QStringLiteral("subtitulo"));
        ponerClase(sub, "secundario");
        columna->addWidget(sub);
        capas->addLayout(columna, 1);
        // Asking for an instalment needs its id, so a line without one gets no button.
        if (id) {
            auto* pedirBoton = botonPagos(QStringLiteral("plazos-pedir-") + QString::number(*id), QStringLiteral("Pedir ya"),
                                          QStringLiteral("send"), "texto");
            pedirBoton->setMinimumHeight(36);
            // The line is copied into the lambda: tomar replaces plan_, and a reference into the
            // old one would dangle.
            connect(pedirBoton, &QPushButton::clicked, this, [this, linea = l] { lanzar(pedir(linea)); });
            capas->addWidget(pedirBoton, 0, Qt::AlignVCenter);
        }
        tarjetas.append(tarjeta);
    }
    return seccionPagos(QStringLiteral("plazos-vienen"), QStringLiteral("Los que vienen"), tarjetas);
}

// Its fields start from cuantos_, cada_ and desde_ and write back to them, so the choices survive
// a redraw by pintar.
QWidget* PlazosPagina::reparto()
{
    auto* bloque = new QWidget;
    auto* columna = new QVBoxLayout(bloque);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);

    auto* fila = new QHBoxLayout;
    auto* cuantos = new QLineEdit(cuantos_);
    cuantos->setObjectName(QStringLiteral("plazos-cuantos"));
    conEtiqueta(cuantos, QStringLiteral("Cuántos plazos"));
    cuantos->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(cuantos, &QLineEdit::textChanged, this, [this](const QString& texto) { cuantos_ = texto; });
    fila->addWidget(cuantos, 1);
    auto* cada = new Desplegable;
    cada->setObjectName(QStringLiteral("plazos-cada"));
    cada->setAccessibleName(t(QStringLiteral("Cada")));
    for (int n : {1, 2, 3, 6})
        cada->addItem(n == 1 ? t(QStringLiteral("Cada mes")) : t(QStringLiteral("Cada {} meses"), {QString::number(n)}), n);
    // findData gives -1 when cada_ is not among the choices, and max turns that into the first
    // entry. With 3 the index is 2.
    cada->setCurrentIndex(std::max(0, cada->findData(cada_)));
    // activated comes only from the user's choice, so setting the index by code does not write
    // cada_.
    connect(cada, &QComboBox::activated, this, [this, cada](int i) { cada_ = cada->itemData(i).isValid() ? cada->itemData(i).toInt() : 1; });
    fila->addWidget(cada, 1);
    columna->addLayout(fila);

    // Its words go on to a second line rather than widen a narrow window at a large text size.
    auto* desde = new BotonEnLineas(iconoBoton(QStringLiteral("calendar_month"), "texto"),
                                  t(QStringLiteral("El primero, el día {}"), {plazos::fechaPantalla(desde_)}));
    // Remembered so that elegirDesde can change the button's text without rebuilding the page.
    botonDesde_ = desde;
    desde->setObjectName(QStringLiteral("plazos-desde"));
    ponerClase(desde, "texto");
    connect(desde, &QPushButton::clicked, this, [this] { lanzar(elegirDesde()); });
    columna->addWidget(desde, 0, Qt::AlignLeft);

    OpcionesBotonEspera op;
    op.icono = QStringLiteral("call_split");
    auto* repartirBoton = new BotonEspera(QStringLiteral("Repartir y guardar"), [this] { return repartir(); }, op);
    repartirBoton->setObjectName(QStringLiteral("plazos-repartir"));
    repartirBoton->setMinimumHeight(44);
    // Splitting is offered while there is money left to ask for or the plan still has future
    // lines; with neither, the button stays disabled.
    repartirBoton->setEnabled(json::numero(plan_, "por_pedir").value_or(0) > 0 || hayFuturos());
    columna->addWidget(repartirBoton);
    return bloque;
}

// Builds the card of row i, which must already be in filas_. The caller has to put the card at the
// same position in tarjetasFilas_, because the handlers find their row by looking the card up
// there each time and not by the i given here.
QWidget* PlazosPagina::fila(int i)
{
    const FilaPlazo& f = filas_.at(i);
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("plazos-fila-") + QString::number(i));
    // Where the card stands now: rows before it may have gone.
    auto indice = [this, tarjeta] { return static_cast<int>(tarjetasFilas_.indexOf(QPointer<QWidget>(tarjeta))); };
    ponerClase(tarjeta, "tarjeta");
    auto* columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(10, 8, 6, 10);
    columna->setSpacing(6);
    auto* arriba = new QHBoxLayout;
    auto* fecha = new QPushButton(iconoBoton(QStringLiteral("calendar_today"), "texto"), plazos::fechaPantalla(f.fecha));
    fecha->setObjectName(QStringLiteral("fecha"));
    fecha->setAccessibleName(t(QStringLiteral("Fecha del plazo: {}"), {plazos::fechaPantalla(f.fecha)}));
    ponerClase(fecha, "texto");
    connect(fecha, &QPushButton::clicked, this, [this, indice] { lanzar(elegirFecha(indice())); });
    arriba->addWidget(fecha);
    auto* importe = new QLineEdit(f.importe);
    importe->setObjectName(QStringLiteral("importe"));
    conEtiqueta(importe, QStringLiteral("Importe (€)"));
    importe->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(importe, &QLineEdit::textChanged, this, [this, indice](const QString& texto) {
        // The lookup gives -1 once the card has been taken out of the list, so a late change of
        // text is dropped instead of landing in another row.
        if (const int k = indice(); k >= 0 && k < filas_.size())
            filas_[k].importe = texto;
    });
    arriba->addWidget(importe, 1);
    auto* quitar = new QToolButton;
    quitar->setObjectName(QStringLiteral("quitar"));
    ponerClase(quitar, "icono");
    quitar->setIcon(icono(QStringLiteral("delete_outline"), QPalette::ButtonText));
    quitar->setToolTip(t(QStringLiteral("Quitar")));
    quitar->setAccessibleName(t(QStringLiteral("Quitar")));
    connect(quitar, &QToolButton::clicked, this, [this, indice] { quitarFila(indice()); });
    arriba->addWidget(quitar);
    columna->addLayout(arriba);
    auto* concepto = new QLineEdit(f.concepto);
    concepto->setObjectName(QStringLiteral("concepto"));
    conEtiqueta(concepto, QStringLiteral("Concepto (opcional)"));
    concepto->setMaxLength(120);
    connect(concepto, &QLineEdit::textChanged, this, [this, indice](const QString& texto) {
        if (const int k = indice(); k >= 0 && k < filas_.size())
            filas_[k].concepto = texto;
    });
    columna->addWidget(concepto);
    return tarjeta;
}

// Adds one card without calling pintar, so the other cards keep their focus and cursor. The row
// goes into filas_ first because fila reads it from there.
void PlazosPagina::otraFila()
{
    FilaPlazo f;
    // 30 calendar days from today, whatever the last row's day.
    f.fecha = reloj().date().addDays(30);
    filas_.append(f);
    QWidget* w = fila(static_cast<int>(filas_.size()) - 1);
    tarjetasFilas_.append(w);
    cajaFilas_->addWidget(w);
}

void PlazosPagina::quitarFila(int i)
{
    // Also catches the -1 that a card already removed gives as its index, as with a second click
    // on its button.
    if (i < 0 || i >= filas_.size() || i >= tarjetasFilas_.size())
        return;
    filas_.removeAt(i);
    if (QWidget* w = tarjetasFilas_.takeAt(i)) {
        // The click comes from inside this card, so it can't be deleted on the spot. Until
        // deleteLater takes effect it is hidden and loses its name, or two widgets would share one
        // name after the renumbering.
        w->hide();
        w->setObjectName(QString());
        w->deleteLater();
    }
    numerarFilas();
}

// Makes the names follow the positions again: when row 1 of three is removed, the card named
// plazos-fila-2 becomes plazos-fila-1.
void PlazosPagina::numerarFilas()
{
    for (int k = 0; k < tarjetasFilas_.size(); ++k)
        if (tarjetasFilas_.at(k))
            tarjetasFilas_.at(k)->setObjectName(QStringLiteral("plazos-fila-") + QString::number(k));
}

// Changes only the date button, found by the object name fila gave it, so the rest of the card
// stays as it is. The accessible name holds the date too and must change with the text.
void PlazosPagina::ponerTextoFecha(int i)
{
    QWidget* w = i >= 0 && i < tarjetasFilas_.size() ? tarjetasFilas_.at(i).data() : nullptr;
    auto* boton = w ? w->findChild<QPushButton*>(QStringLiteral("fecha")) : nullptr;
    if (!boton)
        return;
    const QString dia = plazos::fechaPantalla(filas_.at(i).fecha);
    boton->setText(dia);
    boton->setAccessibleName(t(QStringLiteral("Fecha del plazo: {}"), {dia}));
}

QCoro::Task<> PlazosPagina::elegirDesde()
{
    QPointer<PlazosPagina> vivo(this);
    QCoro::Task<std::optional<QDate>> pedida = ::elegirDia(this, desde_, primerDia(), ultimoDia());
    const std::optional<QDate> d = co_await std::move(pedida);
    // No day means the calendar was left without choosing, and desde_ stays as it was. The page
    // may also have closed during the wait, so vivo is tested before any member is touched.
    if (!vivo || !d || !montada(this))
        co_return;
    desde_ = *d;
    if (botonDesde_)
        botonDesde_->setText(t(QStringLiteral("El primero, el día {}"), {plazos::fechaPantalla(desde_)}));
}

QCoro::Task<> PlazosPagina::elegirFecha(int i)
{
    QPointer<PlazosPagina> vivo(this);
    if (i < 0 || i >= filas_.size())
        co_return;
    // The picker opens a past day on today, a day beyond the last selectable one on that last day.
    QCoro::Task<std::optional<QDate>> pedida = ::elegirDia(this, filas_.at(i).fecha, primerDia(), ultimoDia());
    // The card identifies the row during the wait, since its number may change: if row 0 goes
    // while the calendar of row 2 is open, the later search finds the card at 1. If the card
    // itself is deleted, this pointer turns null and the chosen day is dropped.
    const QPointer<QWidget> tarjeta = tarjetasFilas_.value(i);
    const std::optional<QDate> d = co_await std::move(pedida);
    if (!vivo || !d || !montada(this) || !tarjeta)
        co_return;
    // The row may have moved while the calendar was open.
    i = static_cast<int>(tarjetasFilas_.indexOf(tarjeta));
    if (i < 0 || i >= filas_.size())
        co_return;
    filas_[i].fecha = *d;
    ponerTextoFecha(i);
}

// Takes over the plan an answer brings. An answer without a plan object changes nothing, not even
// cambiado_. Otherwise the rows are made anew from its future lines, so unsaved edits give way to
// them, also when the answer is to pedir. filas_ must be complete before pintar reads it.
void PlazosPagina::tomar(const Json& respuesta)
{
    const Json& nuevo = json::en(respuesta, "plan");
    if (!nuevo.is_object())
        return;
    plan_ = nuevo;
    const QDate hoy = reloj().date();
    filas_.clear();
    for (const Json& l : json::lista(plan_, "lineas"))
        if (plazos::futuro(l))
            filas_.append(FilaPlazo::de(l, hoy));
    cambiado_ = true;
    pintar();
}

// Sends only the number of instalments, the first day and the months between them; the rows typed
// by hand take no part. The resulting lines come back in the answer.
QCoro::Task<> PlazosPagina::repartir()
{
    if (!api_)
        co_return;
    const std::optional<int> n = plazos::cuantos(cuantos_);
    // With a count that is not valid, the user is told and no call is made.
    if (!n) {
        avisar(this, QStringLiteral("Entre 1 y 36 plazos."));
        co_return;
    }
    QCoro::Task<Json> envio = pagos::repartirPlazos(*api_, servicio_, *n, plazos::fechaServidor(desde_), cada_);
    QCoro::Task<> escrito = escribir(std::move(envio), QStringLiteral("Repartido: cada plazo se pide solo en su fecha."));
    co_await std::move(escrito);
}

QCoro::Task<> PlazosPagina::guardar()
{
    if (!api_)
        co_return;
    const std::optional<Json> lista = plazos::lista(filas_);
    // No list means an amount could not be read, which differs from an empty list: that one goes
    // on and is sent.
    if (!lista) {
        avisar(this, QStringLiteral("Hay un importe que no se entiende: escríbelo como 40 o 12,50."));
        co_return;
    }
    // The message is chosen from what is sent, so rows that are all blank count as removing the
    // instalments.
    const QString hecho = lista->empty() ? QStringLiteral("Plazos quitados.") : QStringLiteral("Plan de pagos guardado.");
    QCoro::Task<Json> envio = pagos::guardarPlazos(*api_, servicio_, *lista);
    QCoro::Task<> escrito = escribir(std::move(envio), hecho);
    co_await std::move(escrito);
}

// The line is taken by value because this coroutine goes on after the click's handler has
// returned.
QCoro::Task<> PlazosPagina::pedir(Json linea)
{
    QPointer<PlazosPagina> vivo(this);
    const std::optional<qint64> id = json::idRegistro(linea, "id");
    if (!api_ || !id)
        co_return;
    OpcionesConfirmar op;
    op.si = QStringLiteral("Pedirlo");
    QCoro::Task<bool> pregunta =
        confirmar(this, QStringLiteral("Pedir ya este plazo"),
                  t(QStringLiteral("{} · {}. Al cliente le llega el aviso para pagarlo."), {json::texto(linea, "concepto"), euros(json::en(linea, "importe"))}),
                  op);
    const bool si = co_await std::move(pregunta);
    // The question may stay open for long, so the page and the api are checked again before
    // anything is sent.
    if (!si || !vivo || !montada(this) || !api_)
        co_return;
    QCoro::Task<Json> envio = pagos::pedirPlazo(*api_, servicio_, *id);
    QCoro::Task<> escrito = escribir(std::move(envio), QStringLiteral("Plazo pedido."));
    co_await std::move(escrito);
}

// The common end of splitting, saving and asking. If intentar gives no result, the plan, the rows
// and cambiado_ stay as they were and the user's typing is kept. An answer that arrives after the
// page has gone is not taken over.
QCoro::Task<> PlazosPagina::escribir(QCoro::Task<Json> envio, QString hecho)
{
    QPointer<PlazosPagina> vivo(this);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), hecho);
    const std::optional<Json> r = co_await std::move(intento);
    if (r && vivo && montada(this))
        tomar(*r);
}

// Ties the page's name to the function that makes it. PlanPagos::editar opens the page by this
// name with "id" and "plan" in its arguments, so the name and both keys must match on the two
// sides.
static const RegistroPagina registroPlazos(QStringLiteral("PlazosPagina"), "id", [](Api* api, const Json&, const Json& args, qint64 id) -> Pagina* {
    return new PlazosPagina(api, id, json::mapa(args, "plan"));
});
