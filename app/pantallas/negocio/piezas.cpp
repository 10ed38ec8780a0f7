/*
 * Shared pieces for the business pages: widgets with one look (tool row, button, long text field
 * with a counter) and coroutines that open pages or run a request. The coroutines hold guarded
 * pointers where an object may die during a wait, and check them before use. A page that edits
 * data closes with true, and irYRecargar turns that into a reload of the page underneath.
 */
#include "pantallas/negocio/piezas.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "api.h"
#include "iconos.h"
#include "ayudas.h"
#include "paginas.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"

Tocable* filaNegocio(const QString& nombre, const QString& icono, const QString& titulo, const TextoConDatos& subtitulo,
                     std::function<void()> alTocar)
{
    auto* f = new Tocable(std::move(alTocar));
    f->setObjectName(nombre);
    f->setProperty("icono", icono);
    auto* capas = new QHBoxLayout(f);
    capas->setContentsMargins(14, 12, 10, 12);
    capas->setSpacing(14);
    // The colour is a function of the widget, so it comes from the palette and not from a value
    // fixed here.
    capas->addWidget(new IconoVista(icono, 24, [](const QWidget* w) { return w->palette().color(QPalette::Highlight); }, f), 0,
                     Qt::AlignVCenter);
    auto* arriba = new Texto(titulo);
    arriba->setFont(fuenteTema(15, QFont::DemiBold));
    arriba->setWordWrap(true);
    auto* abajo = new Texto;
    abajo->ponerTexto(subtitulo.plantilla, subtitulo.datos);
    abajo->setWordWrap(true);
    ponerClase(abajo, "secundario");
    // The stretch of 1 gives the texts all the spare width and keeps the chevron at the right
    // edge.
    capas->addLayout(columnaTitulo(arriba, abajo), 1);
    capas->addWidget(new IconoVista(QStringLiteral("chevron_right"), 20,
                                    [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }, f),
                     0, Qt::AlignVCenter);
    return f;
}

// An empty string counts as absent, so callers need only one test.
std::optional<QString> textoSiHay(const Json& m, const char* clave)
{
    std::optional<QString> v = json::textoSi(m, clave);
    if (!v || v->isEmpty())
        return std::nullopt;
    return v;
}

QPushButton* botonNegocio(const QString& nombre, const QString& texto, const QString& nombreIcono, const char* clase)
{
    auto* b = new BotonEnLineas(t(texto));
    b->setIcon(iconoBoton(nombreIcono, clase));
    b->setObjectName(nombre);
    // The untranslated text is kept as a property because the language handler below rebuilds the
    // label from it. To change the label for good, change this property too; setText alone lasts
    // until the next language change.
    b->setProperty("texto", texto);
    if (clase)
        ponerClase(b, clase);
    QObject::connect(Idioma::avisador(), &Idioma::cambiado, b, [b] { b->setText(t(b->property("texto").toString())); });
    return b;
}

std::optional<qint64> cuentaDe(const Json& args) { return json::entero(args, "cuenta"); }

// Without an Api or a loaded user the page gets an empty object as its user. The result of the
// page is dropped; use irYRecargar when closing it should refresh something.
QCoro::Task<> abrirPaginaNegocio(QWidget* contexto, Api* api, QString nombre, Json args)
{
    const Json usuario = api && api->usuario ? *api->usuario : Json::object();
    QCoro::Task<Json> abierta = ir(contexto, crearPagina(nombre, api, usuario, args));
    co_await std::move(abierta);
}

// Returns two pointers: vista, which holds field and counter and goes into the layout, and campo,
// from which the text is read.
CampoLargo campoLargo(const QString& nombre, int maximo, int lineas, const QString& ayuda)
{
    auto* vista = new QWidget;
    auto* columna = new QVBoxLayout(vista);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(2);
    auto* campo = new QPlainTextEdit;
    campo->setObjectName(nombre);
    if (!ayuda.isEmpty()) {
        campo->setPlaceholderText(t(ayuda));
        campo->setAccessibleName(t(ayuda));
    }
    medirLineas(campo, 2, lineas, true);
    auto* contador = new Literal;
    contador->setObjectName(QStringLiteral("contador"));
    contador->setAlignment(Qt::AlignRight);
    ponerClase(contador, "secundario");
    auto pintar = [campo, contador, maximo] {
        // Typing or pasting past the limit keeps the first `maximo` characters.
        QString texto = campo->toPlainText();
        if (texto.size() > maximo) {
            texto.truncate(maximo);
            // Without the blocker, setPlainText would emit textChanged and run this lambda again
            // from inside itself. The new text also puts the cursor at the start, hence the move
            // to the end. With maximo 500, a paste that makes 520 is cut to 500 and the counter
            // reads 500/500.
            const QSignalBlocker quieto(campo);
            campo->setPlainText(texto);
            campo->moveCursor(QTextCursor::End);
        }
        contador->setText(QString::number(texto.size()) + u'/' + QString::number(maximo));
    };
    QObject::connect(campo, &QPlainTextEdit::textChanged, contador, pintar);
    // Called once by hand so the counter shows its 0/maximo before anything is typed.
    pintar();
    columna->addWidget(campo);
    columna->addWidget(contador);
    return {vista, campo};
}

// paso is taken by value so that the callable, with its captures, lives in this coroutine until
// the request ends. The exception for a missing Api reaches whoever awaits the task, not the line
// that creates it.
QCoro::Task<Json> conSesionNegocio(QPointer<Api> api, std::function<QCoro::Task<Json>(Api&)> paso)
{
    if (!api)
        throw std::runtime_error("Sin sesión"); // sin traducir: the page goes with its session
    QCoro::Task<Json> tarea = paso(*api);
    co_return co_await std::move(tarea);
}

QCoro::Task<> irYRecargar(QWidget* contexto, Pagina* pagina, QPointer<Cargador> cargador)
{
    QPointer<QWidget> vivo(contexto);
    QCoro::Task<Json> abierta = ir(contexto, pagina);
    const Json r = co_await std::move(abierta);
    // The type is tested first because a page may close with something other than a boolean. Both
    // the context and the loader are checked after the wait, since either can go while the other
    // page is open.
    if (!(r.is_boolean() && r.get<bool>()) || !montada(vivo) || !cargador)
        co_return;
    QCoro::Task<> recarga = cargador->recargar();
    co_await std::move(recarga);
}
