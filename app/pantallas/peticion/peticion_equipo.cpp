/*
 * Shows the team two cards on a request screen: handover notes and the task's guide. Both start
 * hidden, load from their constructor and appear only if the answer has something to show; cargada
 * is emitted when a load ends in an answer or an error, while the card still exists. The notes
 * card has two forms, chosen by whether it was given a request: a plain list for that request, or
 * separate cards addressed to the user with buttons. Marking one of those as done posts it and
 * loads the list again.
 */
#include "pantallas/peticion/peticion_equipo.h"

#include <QPointer>
#include <QVBoxLayout>

#include <QHBoxLayout>
#include <QPushButton>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "rutas.h"
#include "pantallas/peticion/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/texto.h"

namespace {

// The label has no parent yet; the layout it is added to gives it one.
QLabel* linea(const QString& texto, const char* clase = nullptr)
{
    auto* l = new Literal(texto);
    l->setWordWrap(true);
    if (clase)
        ponerClase(l, clase);
    return l;
}

// The first text of several keys that a guide item may carry.
QString textoDe(const Json& item)
{
    if (item.is_string())
        return json::comoTexto(item);
    // The order sets the priority, and an empty text does not count: an empty "texto" with
    // "titulo" set to "Llamar" gives "Llamar". With none of the four the result is empty and the
    // caller skips the item.
    for (const char* clave : {"texto", "titulo", "nombre", "paso"})
        if (auto t = json::textoSi(item, clave); t && !t->isEmpty())
            return *t;
    return {};
}

} // namespace

// Without a request the card lists the notes for the user. Only that form uses abrirPeticion, and
// an empty one leaves out the button that opens the request.
RelevosTarjeta::RelevosTarjeta(Api* api, std::optional<qint64> peticion, QWidget* padre,
                               std::function<void(qint64)> abrirPeticion)
    : QFrame(padre), api_(api), peticion_(peticion), abrirPeticion_(std::move(abrirPeticion))
{
    setObjectName(QStringLiteral("relevos"));
    ponerClase(this, "tarjeta");
    columna_ = new QVBoxLayout(this);
    columna_->setContentsMargins(14, 12, 14, 12);
    columna_->setSpacing(6);
    hide();
    lanzar(cargar());
}

// Runs at the start and again after a note is marked as done, so it rebuilds the column instead of
// adding to it.
QCoro::Task<> RelevosTarjeta::cargar()
{
    QPointer<RelevosTarjeta> vivo(this);
    Json r;
    if (!api_)
        co_return;
    try {
        auto carga = peticion::relevos(*api_, peticion_);
        r = co_await carga;
    } catch (...) {
        // A failed load shows no warning and leaves the card as it was, but listeners are still
        // told that the wait is over.
        if (vivo)
            Q_EMIT cargada();
        co_return;
    }
    if (!vivo)
        co_return;
    // Emptied only once the new answer is here, so the old notes stay readable during a reload and
    // after a failed one.
    while (QLayoutItem* item = columna_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Json& notas = json::lista(r, peticion_ ? "de_la_peticion" : "para_mi");
    notas_ = 0;
    for (const Json& n : notas) {
        if (!n.is_object())
            continue;
        if (!peticion_) {
            ++notas_;
            columna_->addWidget(notaParaMi(n));
            continue;
        }
        // The title waits for the first usable entry, so a list without one leaves no lone
        // heading. Entries that are not objects are skipped and not counted.
        if (notas_ == 0) {
            auto* titulo = new Texto(QStringLiteral("Notas de relevo"));
            ponerClase(titulo, "etiquetaMedia");
            columna_->addWidget(titulo);
        }
        ++notas_;
        QString quien = json::texto(n, "de");
        if (quien.isEmpty())
            quien = json::texto(n, "autor");
        const QString cuando = haceCuanto(json::textoSi(n, "fecha"));
        columna_->addWidget(linea(json::texto(n, "texto")));
        // Either part may be missing: the line has the name, the time, or both joined by a dot,
        // and is left out when there is neither.
        if (!quien.isEmpty() || !cuando.isEmpty())
            columna_->addWidget(linea(quien.isEmpty() ? cuando : cuando.isEmpty() ? quien : quien + QStringLiteral(" · ") + cuando,
                                      "pequeno"));
    }
    // The "for me" notes are cards of their own: this frame only holds them.
    if (!peticion_) {
        ponerClase(this, nullptr);
        columna_->setContentsMargins(0, 0, 0, 0);
        columna_->setSpacing(8);
    }
    // When the last note has been marked as done, the reload counts zero and hides the card.
    setVisible(notas_ > 0);
    Q_EMIT cargada();
}

// Builds one note for the user and returns it without a parent, for the column to take. Its
// buttons depend on the data: opening needs a request number and a callback, and marking as done
// needs the note's own id.
QWidget* RelevosTarjeta::notaParaMi(const Json& n)
{
    const std::optional<qint64> id = json::entero(n, "id");
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("relevo-") + (id ? QString::number(*id) : QString()));
    ponerClase(tarjeta, "tarjeta");
    const QColor ambar(0xB4, 0x53, 0x09);
    // Selected by object name because QLabel is itself a QFrame: a bare QFrame rule would paint
    // its background on the labels inside too. The dark theme gets a stronger tint, 0.16 against
    // 0.1.
    tarjeta->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; }")
                               .arg(tarjeta->objectName(), tintada(this, ambar, esOscuro(this) ? 0.16 : 0.1).name()));
    auto* c = new QVBoxLayout(tarjeta);
    c->setContentsMargins(12, 12, 12, 12);
    c->setSpacing(4);
    QString cabecera = t(QStringLiteral("Nota de relevo de")) + QLatin1Char(' ') + json::texto(n, "de");
    if (const std::optional<QString> para = json::textoSi(n, "para"))
        cabecera += QStringLiteral(" → ") + *para;
    QLabel* arriba = linea(cabecera);
    arriba->setFont(fuenteTema(14, QFont::Bold));
    c->addWidget(arriba);
    if (const std::optional<QString> pet = json::textoSi(n, "peticion"))
        c->addWidget(linea(json::texto(n, "cliente") + QStringLiteral(" · ") + *pet, "pequeno"));
    c->addSpacing(4);
    c->addWidget(linea(json::texto(n, "texto")));
    auto* botones = new QHBoxLayout;
    botones->setSpacing(8);
    const std::optional<qint64> pid = json::truncado(n, "peticion_id");
    if (pid && abrirPeticion_) {
        auto* abrir = new QPushButton(t(QStringLiteral("Abrir la petición")), tarjeta);
        abrir->setObjectName(QStringLiteral("relevo-abrir-") + QString::number(id.value_or(0)));
        ponerClase(abrir, "texto");
        connect(abrir, &QPushButton::clicked, this, [this, p = *pid] {
            if (abrirPeticion_)
                abrirPeticion_(p);
        });
        botones->addWidget(abrir);
    }
    if (id) {
        auto* listo = new QPushButton(t(QStringLiteral("Hecho")), tarjeta);
        listo->setObjectName(QStringLiteral("relevo-hecho-") + QString::number(*id));
        ponerClase(listo, "texto");
        // The id is captured by value, since the local one is gone by the time of the click.
        connect(listo, &QPushButton::clicked, this, [this, i = *id] { lanzar(hecho(i)); });
        botones->addWidget(listo);
    }
    botones->addStretch(1);
    c->addLayout(botones);
    return tarjeta;
}

QCoro::Task<> RelevosTarjeta::hecho(qint64 nota)
{
    QPointer<RelevosTarjeta> vivo(this);
    if (!api_)
        co_return;
    auto envio = api_->post(QStringLiteral("/equipo/relevos/") + rutas::segmento(nota) + QStringLiteral("/hecho"), Json::object());
    const std::optional<Json> r = co_await intentar(this, std::move(envio));
    // On failure the note stays in place with its button, so it can be tried again.
    if (!vivo || !r)
        co_return;
    // The list is asked for again instead of removing the card by hand, so it shows what the
    // server now holds.
    auto carga = cargar();
    co_await carga;
}

GuiaTareaTarjeta::GuiaTareaTarjeta(Api* api, qint64 peticion, QWidget* padre)
    : QFrame(padre), api_(api), peticion_(peticion)
{
    setObjectName(QStringLiteral("guia"));
    ponerClase(this, "tarjeta");
    columna_ = new QVBoxLayout(this);
    columna_->setContentsMargins(14, 12, 14, 12);
    columna_->setSpacing(6);
    hide();
    lanzar(cargar());
}

QCoro::Task<> GuiaTareaTarjeta::cargar()
{
    QPointer<GuiaTareaTarjeta> vivo(this);
    Json r;
    if (!api_)
        co_return;
    try {
        auto carga = peticion::guia(*api_, peticion_);
        r = co_await carga;
    } catch (...) {
        if (vivo)
            Q_EMIT cargada();
        co_return;
    }
    if (!vivo)
        co_return;
    const Json& guia = json::en(r, "guia");
    // An empty object counts as no guide, and the card stays hidden.
    conGuia_ = guia.is_object() && !guia.empty();
    if (conGuia_) {
        auto* titulo = new Texto(QStringLiteral("Guía de la tarea"));
        ponerClase(titulo, "etiquetaMedia");
        columna_->addWidget(titulo);
        if (auto t = json::textoSi(guia, "titulo"); t && !t->isEmpty())
            columna_->addWidget(linea(*t));
        // The key in the answer and its heading, in the order they are shown. A section without
        // items gets no heading.
        const std::pair<const char*, const char*> secciones[] = {
            {"pasos", "Pasos"}, {"comprobar", "Comprueba"}, {"accesos", "Accesos"}};
        for (const auto& [clave, nombre] : secciones) {
            const Json& items = json::lista(guia, clave);
            if (items.empty())
                continue;
            auto* sub = new Texto(QString::fromUtf8(nombre));
            ponerClase(sub, "pequeno");
            columna_->addWidget(sub);
            int n = 0;
            for (const Json& item : items) {
                const QString t = textoDe(item);
                // The number rises only for items with text, and starts again in each section:
                // "a", "" and "b" come out as "1. a" and "2. b". The text is put in last, so a
                // percent sign in it is not taken for a place to fill.
                if (!t.isEmpty())
                    columna_->addWidget(linea(QStringLiteral("%1. %2").arg(++n).arg(t)));
            }
        }
    }
    setVisible(conGuia_);
    Q_EMIT cargada();
}
