/*
 * Builds the labels, rows, buttons, cards and form dialogs that the module screens are put
 * together from, and runs dialogs and sheets as coroutines that end with the person's answer. The
 * builders return their widget without a parent, so the layout or widget that receives it has to
 * adopt it. The waiting functions keep a QPointer across each co_await, because the dialog or the
 * page behind it can be destroyed while the coroutine is suspended, and they test it before
 * touching the widget again.
 */
#include "pantallas/modulos/piezas_modulos.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "idioma.h"
#include "iconos.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/dialogo.h"
#include "widgets/fila_partible.h"
#include "widgets/titulo_dialogo.h"
#include "widgets/texto.h"

namespace modulos {

QLabel* rotuloClase(const QString& texto, bool nuestro, const char* clase)
{
    // The casts give both branches one common type, which the conditional operator needs.
    QLabel* l = nuestro ? static_cast<QLabel*>(new Texto(texto)) : static_cast<QLabel*>(new Literal(texto));
    // Plain text keeps markup in a name from being rendered: a name holding <b> shows those
    // characters.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (clase)
        ponerClase(l, clase);
    return l;
}

QWidget* fila(const QString& nombre, const QString& icono, const QString& titulo, const QString& subtitulo, QWidget* alFinal)
{
    auto* f = new QWidget;
    f->setObjectName(nombre);
    // Too narrow for its text beside what ends it, what ends it goes under the text.
    auto* capas = new FilaPartible(f);
    capas->setContentsMargins(4, 6, 4, 6);
    capas->setSpacing(12);
    // The colour is passed as a function of the widget instead of a fixed value, so it is taken
    // from the palette when the icon asks for it.
    if (!icono.isEmpty())
        capas->addWidget(new IconoVista(icono, 22, [](const QWidget* w) { return w->palette().color(QPalette::Text); }, f), 0,
                         Qt::AlignVCenter);
    QLabel* abajo = subtitulo.isEmpty() ? nullptr : rotuloClase(subtitulo, false, "secundario");
    // The stretch of 1 gives the text all the spare width, which pushes `alFinal` to the far end.
    capas->addLayout(columnaTitulo(rotuloClase(titulo, false), abajo), 1);
    if (alFinal)
        capas->addWidget(alFinal, 0, Qt::AlignVCenter);
    return f;
}

QPushButton* boton(const QString& nombre, const QString& texto, const QString& icono, const char* clase)
{
    auto* b = new BotonEnLineas(iconoBoton(icono, clase), t(texto));
    b->setObjectName(nombre);
    if (clase)
        ponerClase(b, clase);
    return b;
}

// The default `color` is an invalid QColor, and that is what selects the palette's button text
// colour.
QToolButton* botonIcono(const QString& nombre, const QString& icono, const QString& pista, QColor color)
{
    auto* b = new QToolButton;
    b->setObjectName(nombre);
    // A meaning colour is deepened on a light surface and lightened on a dark one, so the icon stands out.
    if (color.isValid())
        seguirTema(b, [b, icono, color](bool oscuro) { b->setIcon(::icono(icono, tinta(oscuro, color))); });
    else
        b->setIcon(::icono(icono, QPalette::ButtonText));
    b->setToolTip(t(pista));
    // The button has no text, so its name for a screen reader has to be set apart from the
    // tooltip.
    b->setAccessibleName(t(pista));
    b->setAutoRaise(true);
    ponerClase(b, "icono");
    return b;
}

QFrame* tarjeta(const QString& nombre, const QList<QWidget*>& hijos)
{
    auto* f = new QFrame;
    f->setObjectName(nombre);
    ponerClase(f, "tarjeta");
    auto* columna = new QVBoxLayout(f);
    columna->setContentsMargins(12, 10, 12, 10);
    columna->setSpacing(4);
    for (QWidget* h : hijos)
        columna->addWidget(h);
    return f;
}

QWidget* titulo(const QString& texto, QWidget* extra) { return new Titulo(texto, extra); }

// `columna` is written through without a test, so it must point to a variable. The layout belongs
// to the returned widget and lasts as long as it does.
QWidget* seccion(const QString& nombre, const QString& texto, QVBoxLayout** columna)
{
    auto* s = new QWidget;
    s->setObjectName(nombre);
    *columna = new QVBoxLayout(s);
    (*columna)->setContentsMargins(0, 0, 0, 0);
    if (!texto.isEmpty())
        (*columna)->addWidget(titulo(texto));
    return s;
}

DialogoModulos::DialogoModulos(QWidget* contexto, const QString& nombre, const QString& titulo, const QString& aceptar)
    : QDialog(contexto)
{
    setObjectName(nombre);
    setWindowTitle(t(titulo));
    auto* capas = new QVBoxLayout(this);
    QLabel* cabecera = tituloDialogo(titulo, this);
    capas->addWidget(cabecera);
    // Long forms scroll inside the dialog.
    auto* zona = new QScrollArea;
    // Resizable makes the inner widget follow the width of the scroll area, so the fields stretch
    // with the dialog.
    zona->setWidgetResizable(true);
    zona->setFrameShape(QFrame::NoFrame);
    zona->setAccessibleName(t(titulo));
    auto* interior = new QWidget;
    cuerpo_ = new QVBoxLayout(interior);
    cuerpo_->setContentsMargins(0, 0, 0, 0);
    cuerpo_->setSpacing(8);
    zona->setWidget(interior);
    // Only the body is inside the scroll area: the heading above and the buttons below stay in
    // view however long the form is.
    capas->addWidget(zona, 1);
    const BotonesDialogo botones = botonesDialogo(this, {.si = aceptar});
    aceptar_ = botones.si;
    capas->addWidget(botones.caja);
}

// Fields appear in the order of the calls, each under its own label.
void DialogoModulos::anadir(const QString& etiqueta, QWidget* campo)
{
    auto* l = rotuloClase(etiqueta, true, "etiquetaMedia");
    ponerEtiqueta(campo, l);
    cuerpo_->addWidget(l);
    cuerpo_->addWidget(campo);
}

} // namespace modulos

#include <QPointer>

#include "ayudas.h"
#include "widgets/hoja.h"

namespace modulos {

QCoro::Task<bool> aceptado(QDialog* dialogo)
{
    QPointer<QDialog> vivo(dialogo);
    QCoro::Task<int> espera = esperarDialogo(dialogo);
    const int r = co_await espera;
    // A dialog destroyed during the wait counts as not accepted, whatever result came back.
    if (!vivo)
        co_return false;
    vivo->deleteLater();
    co_return r == QDialog::Accepted;
}

// The parameters are taken by value because they must live in the coroutine's frame through
// several waits. Each turn of the loop shows the dialog once.
QCoro::Task<bool> guardarConDialogo(QDialog* dialogo, QWidget* contexto, EnvioDialogo envio, QString hecho)
{
    QPointer<QDialog> d(dialogo);
    QPointer<QWidget> vivo(contexto);
    while (d) {
        QCoro::Task<int> espera = esperarDialogo(d);
        const int r = co_await espera;
        if (!d)
            co_return false;
        if (r != QDialog::Accepted || !montada(vivo)) {
            d->deleteLater();
            co_return false;
        }
        // `envio` runs once per attempt, so it reads the fields as they are now. When it gives
        // nothing, the loop goes back to testing `d`, and a dialog that has gone ends it with
        // false.
        std::optional<QCoro::Task<Json>> tarea = envio();
        if (!tarea)
            continue;
        QCoro::Task<std::optional<Json>> intento = intentar(vivo, std::move(*tarea), hecho);
        const std::optional<Json> hechoBien = co_await intento;
        if (hechoBien) {
            if (d)
                d->deleteLater();
            // True tells only that the save went through. The page may have closed meanwhile, so
            // the caller has to check it before using it.
            co_return true;
        }
        // Refused: the same dialog opens again, with what was typed, while the page is shown.
        if (!montada(vivo)) {
            if (d)
                d->deleteLater();
            co_return false;
        }
    }
    co_return false;
}

QCoro::Task<QString> elegirEnHoja(QWidget* contexto, QString nombre, QString cabecera, QList<QPair<QString, QString>> opciones)
{
    auto* hoja = new Hoja(contexto);
    hoja->setObjectName(nombre);
    if (!cabecera.isEmpty())
        hoja->cuerpo()->addWidget(rotuloClase(cabecera, false, "tituloMedio"));
    for (const auto& [clave, texto] : opciones) {
        QPushButton* b = boton(clave, texto, {}, "texto");
        // Each button keeps its own copy of the key, since the loop's variables are gone by the
        // time it is clicked.
        const std::string valor = json::s(clave);
        QObject::connect(b, &QPushButton::clicked, hoja, [hoja, valor] { hoja->terminar(valor); });
        hoja->cuerpo()->addWidget(b);
    }
    QPointer<Hoja> h(hoja);
    QCoro::Task<Json> eleccion = hoja->mostrar();
    const Json elegido = co_await eleccion;
    if (h)
        h->deleteLater();
    // An answer that is not a string becomes an empty one, so an option with an empty key could
    // not be told from a dismissal.
    co_return elegido.is_string() ? json::comoTexto(elegido) : QString();
}

QCoro::Task<std::optional<int>> elegirUno(QWidget* contexto, QString nombre, QString titulo, QStringList opciones)
{
    auto* d = new QDialog(contexto);
    d->setObjectName(nombre);
    d->setWindowTitle(t(titulo));
    auto* capas = new QVBoxLayout(d);
    capas->addWidget(tituloDialogo(titulo, d));
    // Shared between the click handlers and this coroutine, so the index can still be read if the
    // dialog has been destroyed. -1 means that nothing was picked.
    auto elegido = std::make_shared<int>(-1);
    for (int i = 0; i < opciones.size(); ++i) {
        // The options are names from the server: shown as they are.
        auto* b = new QPushButton(opciones.at(i), d);
        b->setObjectName(QStringLiteral("opcion-%1").arg(i));
        ponerClase(b, "texto");
        // The index is stored before accept() ends the wait: the third button stores 2 and the
        // function returns 2.
        QObject::connect(b, &QPushButton::clicked, d, [d, elegido, i] {
            *elegido = i;
            d->accept();
        });
        capas->addWidget(b);
    }
    QPointer<QDialog> vivo(d);
    QCoro::Task<int> espera = esperarDialogo(d);
    const int r = co_await espera;
    if (vivo)
        vivo->deleteLater();
    // Both tests are needed, as a dialog accepted by other means than an option leaves the index
    // at -1.
    if (r != QDialog::Accepted || *elegido < 0)
        co_return std::nullopt;
    co_return *elegido;
}

} // namespace modulos
