/*
 * Shows the code and data pieces of one project (folders, GitHub repositories, databases) and lets
 * a manager add, share, export and remove them. The main page reads one JSON answer and builds all
 * its cards from it; nearly all its writes go through escribir(), which reloads the whole answer
 * on success, so no card is patched in place. A nested list of prepared downloads reads its own
 * part again on a timer while something is in progress. The add page turns a form into a request
 * body and closes with true, which makes the main page reload. Work is done in coroutines that
 * hold their page through a QPointer and check it after each wait before touching it.
 */
#include "pantallas/codigo/codigo_pagina.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "dia_corto.h"
#include "fechas.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/codigo/anadir_pieza.h"
#include "pantallas/codigo/codigo_mas.h"
#include "pantallas/codigo/copias.h"
#include "pantallas/codigo/explorar.h"
#include "pantallas/codigo/git.h"
#include "pantallas/codigo/historial.h"
#include "pantallas/codigo/servidor.h"
#include "rutas.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/boton_lineas.h"
#include "widgets/fila_igual.h"
#include "widgets/fila_partible.h"
#include "widgets/interruptor.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/rueda.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"
#include "widgets/dialogo.h"
#include "widgets/etiqueta_encima.h"

namespace {

// Shared by all the download lists. It is read each time a list starts its timer, so a new value
// counts from the next start and not for a pause already running.
int esperaDescargasMs = 4000;

// `resto` is appended exactly as given, so it brings its own "/" or "?" and must already be
// encoded: project 7 with "/exportaciones" gives "/proyectos/7/codigo/exportaciones", and with
// "?sugerencias=1" it gives the address of the main answer.
QString rutaCodigoPagina(qint64 proyectoId, const QString& resto)
{
    return QStringLiteral("/proyectos/") + QString::number(proyectoId) + QStringLiteral("/codigo") + resto;
}

// The Api comes as a QPointer by value, so the coroutine's frame keeps its own guarded copy. If
// the Api is already gone, the read ends as an ApiError with status 0, the same type its caller
// gets from other failures here, rather than calling through a null pointer.
QCoro::Task<Json> leerCodigoPagina(QPointer<Api> api, qint64 proyectoId)
{
    if (!api)
        throw ApiError(QString::fromUtf8(codigo::kNoSeHaPodido), 0);
    QCoro::Task<Json> lectura = api->get(rutaCodigoPagina(proyectoId, QStringLiteral("?sugerencias=1")));
    co_return co_await std::move(lectura);
}

// The write counterpart of leerCodigoPagina(). Path and body are taken by value because the
// coroutine may still need them after the caller's own variables have ended.
QCoro::Task<Json> enviarCodigoPagina(QPointer<Api> api, QString ruta, Json cuerpo)
{
    if (!api)
        throw ApiError(QString::fromUtf8(codigo::kNoSeHaPodido), 0);
    QCoro::Task<Json> envio = api->post(ruta, std::move(cuerpo));
    co_return co_await std::move(envio);
}

// The folder goes as a query parameter built by codigo::_q and not as part of the path, since it
// contains "/" itself. An empty `ruta` is the starting point that ElegirCarpetaPagina asks for
// first.
QCoro::Task<Json> leerCarpetasServidor(QPointer<Api> api, QString ruta)
{
    if (!api)
        throw ApiError(QString::fromUtf8(codigo::kNoSeHaPodido), 0);
    QCoro::Task<Json> lectura = api->get(QStringLiteral("/proyectos/carpetas") + codigo::_q({{QStringLiteral("ruta"), ruta}}));
    co_return co_await std::move(lectura);
}

Texto* encabezadoCodigoPagina(const QString& texto)
{
    auto* s = new Texto(texto);
    s->setFont(fuenteTema(15, QFont::Bold));
    s->setContentsMargins(0, 12, 0, 2);
    return s;
}

// Paths and addresses are long words: they break anywhere, up to three lines, rather than widen a
// narrow page.
Literal* lineaPequenaCodigo(const QString& texto, const QString& nombre)
{
    auto* l = new TextoEnLineas(texto, 3);
    l->setObjectName(nombre);
    ponerClase(l, "secundarioMedio");
    return l;
}

// Any other type falls to the folder icon, so a new type from the server still gets a picture
// without a change here.
QString iconoTipoPieza(const QString& tipo)
{
    if (tipo == QLatin1String("repo"))
        return QStringLiteral("hub");
    if (tipo == QLatin1String("base"))
        return QStringLiteral("storage");
    return QStringLiteral("folder");
}

// The colour is a function of the widget rather than a fixed value, so it is taken from the
// palette the widget has when it is asked for.
IconoVista* iconoCodigoPagina(const QString& nombre)
{
    return new IconoVista(nombre, 24, [](const QWidget* w) { return w->palette().color(QPalette::Text); });
}

// These two states decide both whether a row shows the spinner and whether the list keeps reading.
// A new "still working" state has to be added here, or its row would be drawn as expired and the
// timer would stop.
bool enMarchaDescarga(const Json& d)
{
    const QString e = json::texto(d, "estado");
    return e == QLatin1String("pendiente") || e == QLatin1String("preparando");
}

} // namespace

namespace codigo {

// Drops the suggestions marked "ya" and keeps the order of the rest. construir() uses the result
// for the count on the button, the "sugerencia-N" numbers and the hint in empty sections, so all
// three agree.
Json sugerenciasVisibles(const Json& datos)
{
    Json r = Json::array();
    for (const Json& s : json::lista(datos, "sugerencias"))
        if (!json::verdad(s, "ya"))
            r.push_back(s);
    return r;
}

// Copies only the fields that belong to the suggestion's type. A database suggestion becomes tipo
// "base", its nombre, origen "carpeta" and its carpeta_ruta; a type outside the three sends just
// tipo and nombre.
Json cuerpoSugerencia(const Json& s)
{
    const QString tipo = json::texto(s, "tipo");
    Json c = Json::object();
    c["tipo"] = json::s(tipo);
    c["nombre"] = json::s(json::texto(s, "nombre"));
    if (tipo == QLatin1String("carpeta"))
        c["ruta"] = json::s(json::texto(s, "ruta"));
    else if (tipo == QLatin1String("repo"))
        c["repo"] = json::s(json::texto(s, "repo"));
    else if (tipo == QLatin1String("base")) {
        // A suggested database takes its connection data from the web's folder, so the body names
        // that folder and carries no host, user or password.
        c["origen"] = "carpeta";
        c["carpeta_ruta"] = json::s(json::texto(s, "carpeta_ruta"));
    }
    return c;
}

// Removal wins over the text: with `quitar` the body is just {"quitar": true} and whatever was
// typed stays out of it. Otherwise the blanks that often come along with a pasted token are cut,
// so " abc " is sent as "abc".
Json cuerpoToken(const QString& token, bool quitar)
{
    Json c = Json::object();
    if (quitar)
        c["quitar"] = true;
    else
        c["token"] = json::s(token.trimmed());
    return c;
}

} // namespace codigo

// ---- Prepared downloads ----

void Descargas::ponerEspera(int ms)
{
    // It changes the value common to every list, not a single one. Called before a list is built,
    // it already rules that list's first pause.
    esperaDescargasMs = ms;
}

// Anything but an array is replaced by an empty one, so pintar() and vigilar() can walk lista_
// without checking its type. The list is painted from the data the page already has, and the first
// read of its own comes only if something is in progress.
Descargas::Descargas(Api* api, qint64 proyectoId, Json descargas, QWidget* padre)
    : QWidget(padre), api_(api), proyectoId_(proyectoId), lista_(descargas.is_array() ? std::move(descargas) : Json::array()),
      temporizador_(new QTimer(this))
{
    setObjectName(QStringLiteral("descargas"));
    // Single shot, because the next pause is started by vigilar() at the end of releer(). A read
    // slower than the pause therefore never has a second one running beside it.
    temporizador_->setSingleShot(true);
    connect(temporizador_, &QTimer::timeout, this, [this] { lanzar(releer()); });
    filas_ = new QVBoxLayout(this);
    filas_->setContentsMargins(0, 0, 0, 0);
    pintar();
    vigilar();
}

// Called after every change of lista_. It stops the timer first and starts it only if some
// download is pending or being prepared, so once all are finished (or the list is empty) the reads
// end by themselves until the page is rebuilt.
void Descargas::vigilar()
{
    temporizador_->stop();
    if (std::any_of(lista_.begin(), lista_.end(), enMarchaDescarga))
        temporizador_->start(esperaDescargasMs);
}

// Does now the read that the timer had due and says whether there was one. While a read is under
// way the timer is stopped, so the answer is false and no second read begins.
bool Descargas::adelantar()
{
    if (!temporizador_->isActive())
        return false;
    temporizador_->stop();
    lanzar(releer());
    return true;
}

// Reads the list again, repaints it and arms the timer for the next round. If the read fails, `r`
// stays empty, the old rows remain on screen and vigilar() still runs; as lista_ has not changed,
// a download in progress leads to another try.
QCoro::Task<> Descargas::releer()
{
    QPointer<Descargas> vivo(this);
    QPointer<Api> api = api_;
    std::optional<Json> r;
    try {
        if (api) {
            QCoro::Task<Json> lectura = api->get(rutaCodigoPagina(proyectoId_, QStringLiteral("/exportaciones")));
            r = co_await std::move(lectura);
        }
    } catch (...) {
        // A failed read is silent: the next one comes 4 s later while something is in progress.
    }
    // The list may have been destroyed during the wait, for example by a reload of the page that
    // replaces it. This check must come before any use of a member.
    if (!vivo)
        co_return;
    if (r) {
        const Json& nueva = json::lista(*r, "descargas");
        lista_ = nueva.is_array() ? nueva : Json::array();
        pintar();
    }
    vigilar();
}

// Throws away the rows and builds them again from lista_. Nothing is kept from one painting to the
// next, so the "descarga-N" names always follow the current order, starting at 0.
void Descargas::pintar()
{
    // takeAt() hands over the layout item but deleting that item does not delete its widget, so
    // both are released. The widget goes with deleteLater() so that one still handling an event
    // can finish it.
    while (QLayoutItem* item = filas_->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    if (lista_.empty()) {
        auto* nada = new Texto(QStringLiteral(
            "Ninguna en los últimos 7 días. Las pides desde el menú de cada pieza (ZIP o copia de la base de datos)."));
        nada->setObjectName(QStringLiteral("sin-descargas"));
        nada->setWordWrap(true);
        nada->setFont(fuenteTema(13));
        filas_->addWidget(nada);
        return;
    }
    int i = 0;
    for (const Json& d : lista_) {
        const QString estado = json::texto(d, "estado");
        auto* tarjeta = new QFrame;
        tarjeta->setObjectName(QStringLiteral("descarga-") + QString::number(i++));
        ponerClase(tarjeta, "tarjeta");
        // Too narrow for its lines beside the button or the chip, those go under them.
        auto* h = new FilaPartible(tarjeta);
        h->setContentsMargins(12, 10, 12, 10);
        h->addWidget(iconoCodigoPagina(json::texto(d, "tipo") == QLatin1String("base") ? QStringLiteral("storage")
                                                                                        : QStringLiteral("folder_zip")));
        auto* textos = new QVBoxLayout;
        textos->addWidget(new Literal(json::texto(d, "recurso")));
        // The detail line joins only the parts that exist: who asked, how long ago, the expiry
        // when the file is ready, and the error. A ready download without `quien` or error reads
        // as the time followed by " · hasta …".
        QStringList partes;
        if (const auto quien = json::textoSi(d, "quien"); quien && !quien->isEmpty())
            partes << *quien;
        partes << haceCuanto(json::textoSi(d, "pedida"));
        if (estado == QLatin1String("lista"))
            if (const auto expira = json::textoSi(d, "expira"); expira && !expira->isEmpty())
                partes << t(QStringLiteral("hasta {}"), {diaOFechaCorta(expira)});
        if (const auto error = json::textoSi(d, "error"); error && !error->isEmpty())
            partes << *error;
        textos->addWidget(lineaPequenaCodigo(partes.join(QStringLiteral(" · ")), QStringLiteral("detalle")));
        h->addLayout(textos, 1);
        // The state picks one of three endings for the row: "lista" gives the download button,
        // "pendiente" and "preparando" give the spinner, and the rest a chip. Within the chip only
        // "error" reads "No se pudo"; every other state is shown as "Caducada".
        if (estado == QLatin1String("lista")) {
            const QString url = json::texto(d, "url");
            // With an empty size text the label would be "Descargar " with a blank at the end,
            // which trimmed() removes.
            auto* bajar = new BotonEnLineas(t(QStringLiteral("Descargar {}"), {json::texto(d, "tamano_texto")}).trimmed());
            bajar->setObjectName(QStringLiteral("descargar"));
            ponerClase(bajar, "tonal");
            // The address is captured by value: `d` refers into lista_, which the next successful
            // read replaces while the button may still be on screen.
            connect(bajar, &QPushButton::clicked, this, [this, url] { lanzar(abrirEnlace(this, url)); });
            h->addWidget(bajar);
        } else if (enMarchaDescarga(d)) {
            auto* rueda = new Rueda(22, 2);
            rueda->setObjectName(QStringLiteral("preparando"));
            h->addWidget(rueda);
        } else {
            auto* chip = estado == QLatin1String("error") ? new EstadoChip(QStringLiteral("fallido"), t(QStringLiteral("No se pudo")))
                                                          : new EstadoChip(QStringLiteral("cancelada"), t(QStringLiteral("Caducada")));
            chip->setObjectName(QStringLiteral("estado"));
            h->addWidget(chip);
        }
        filas_->addWidget(tarjeta);
    }
}

// ---- The page ----

CodigoPagina::CodigoPagina(Api* api, qint64 proyectoId, QWidget* padre)
    : Pagina(QStringLiteral("Código y datos"), padre), api_(api), proyectoId_(proyectoId)
{
    setObjectName(QStringLiteral("CodigoPagina"));
    ponerAtras(true);
    // Coming back from the history changes nothing on this page: no reload.
    historial_ = ponerAccion(QStringLiteral("history"), QStringLiteral("Historial del cliente"), [this] {
        lanzar(::ir(this, new HistorialCodigoPagina(api_, proyectoId_)));
    });
    historial_->setObjectName(QStringLiteral("historial"));
    // Hidden, like the add button below, until an answer says that the user can manage the
    // project; ponerGestion() shows both together.
    historial_->hide();
    // This runs while anadir_ is not yet set. It works because the one place that uses anadir_
    // here, ponerGestion(), is reached from construir() through a zero timer, and so after this
    // constructor has returned.
    recargarTodo();
    auto* anadir = new BotonFlotante(QStringLiteral("add"), QStringLiteral("Añadir"), this);
    anadir->setObjectName(QStringLiteral("anadir-pieza"));
    anadir->hide();
    connect(anadir, &QPushButton::clicked, this, [this] { lanzar(abrirAnadir()); });
    anadir_ = anadir;
}

// Hands the add page the project's folders, taken from the last answer, because a database can
// take its connection data from one of them. They are copies, so a later reload does not affect
// the open form.
QCoro::Task<> CodigoPagina::abrirAnadir()
{
    QPointer<CodigoPagina> vivo(this);
    Json carpetas = Json::array();
    for (const Json& r : json::lista(ultima_, "recursos"))
        if (json::texto(r, "tipo") == QLatin1String("carpeta"))
            carpetas.push_back(r);
    QCoro::Task<Json> pagina = ::ir(this, new AnadirPiezaPagina(api_, proyectoId_, std::move(carpetas)));
    const Json r = co_await std::move(pagina);
    // AnadirPiezaPagina closes with true only after the server accepted the piece. Leaving it in
    // another way gives a different result and saves a reload.
    if (r == Json(true) && montada(vivo))
        vivo->recargarTodo();
}

// Puts a new loader in place of the current content, so every card, the download list and its
// timer are rebuilt from a single fresh answer.
void CodigoPagina::recargarTodo()
{
    QPointer<Api> a = api_;
    // The read captures the guarded Api and the id, not `this`, so it does not depend on the page
    // while it is under way. Only the builder uses the page.
    cargador_ = new Cargador([a, p = proyectoId_] { return leerCodigoPagina(a, p); },
                             [this](Cargador*, const Json& datos) { return construir(datos); });
    cargador_->setObjectName(QStringLiteral("listado"));
    ponerContenido(cargador_);
}

void CodigoPagina::ponerGestion(bool gestiona)
{
    gestiona_ = gestiona;
    historial_->setVisible(gestiona);
    anadir_->setVisible(gestiona);
}

// Turns one answer into the whole scrolling page. `puede_gestionar` divides it: a manager gets the
// suggestions, the GitHub token and the activity log, while a reader gets a notice and only the
// sections that have pieces.
QWidget* CodigoPagina::construir(const Json& datos)
{
    // Kept because abrirAnadir() needs the folders later, when this answer's own reference is no
    // longer at hand.
    ultima_ = datos;
    const bool gestiona = json::verdad(datos, "puede_gestionar");
    // The buttons are touched only when the right differs from the one in force. With the page as
    // the timer's context, the call is dropped if the page is destroyed first.
    if (gestiona != gestiona_) {
        // After the frame that shows this answer.
        QTimer::singleShot(0, this, [this, gestiona] { ponerGestion(gestiona); });
    }
    auto* lista = new Lista;
    const Json& proyecto = json::mapa(datos, "proyecto");
    auto* titulo = new Literal(json::texto(proyecto, "titulo"));
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setFont(fuenteTema(20, QFont::Bold));
    titulo->setWordWrap(true);
    lista->anadir(titulo);

    const Json& textos = json::mapa(datos, "textos");
    // contains() has to come first: operator[] on a const Json object requires the key to exist.
    // The is_object() test makes a null client count as having none.
    const bool tieneCliente = proyecto.contains("cliente") && proyecto["cliente"].is_object();
    if (gestiona) {
        QStringList intro{tieneCliente ? t(QStringLiteral("Cliente: {}."), {json::texto(proyecto["cliente"], "nombre")})
                                       : t(QStringLiteral("Aún sin cliente."))};
        intro << t(QStringLiteral("Tú lo ves todo y lo cambias; el cliente solo ve y descarga lo que le autorices aquí."));
        if (const QString secretos = json::texto(textos, "secretos"); !secretos.isEmpty())
            intro << secretos;
        auto* p = new Literal(intro.join(QLatin1Char(' ')));
        p->setObjectName(QStringLiteral("intro"));
        p->setWordWrap(true);
        lista->anadir(p);
    } else {
        auto* tarjeta = new QFrame;
        tarjeta->setObjectName(QStringLiteral("solo-lectura"));
        ponerClase(tarjeta, "tarjeta");
        tarjeta->setStyleSheet(QStringLiteral("QFrame#solo-lectura { border-color: %1; }").arg(QColor::fromRgba(Colores::ambar).name()));
        auto* h = new QHBoxLayout(tarjeta);
        h->addWidget(iconoCodigoPagina(QStringLiteral("visibility")));
        const QString texto = json::texto(textos, "solo_lectura");
        auto* l = new Literal(texto.isEmpty() ? t(QStringLiteral("Solo lectura.")) : texto);
        l->setWordWrap(true);
        h->addWidget(l, 1);
        lista->anadir(tarjeta);
    }

    const Json sugerencias = codigo::sugerenciasVisibles(datos);
    const Json& recursos = json::lista(datos, "recursos");
    // The fixed order of this list is the order of the sections on screen. Pieces are matched by
    // their exact type, so supporting a new type needs an entry here as well as an icon.
    for (const auto& [tipo, cabecera] : {std::pair{"carpeta", "Carpetas"}, std::pair{"repo", "Repositorios de GitHub"},
                                         std::pair{"base", "Bases de datos"}}) {
        const QString tipoQ = QString::fromLatin1(tipo);
        Json piezas = Json::array();
        for (const Json& r : recursos)
            if (json::texto(r, "tipo") == tipoQ)
                piezas.push_back(r);
        // A reader does not see empty sections. A manager does, because there the heading tells
        // what could be added and the line below says whether a suggestion of that type is waiting
        // further down.
        if (piezas.empty() && !gestiona)
            continue;
        auto* h = encabezadoCodigoPagina(QString::fromUtf8(cabecera));
        h->setObjectName(QStringLiteral("seccion-") + tipoQ);
        lista->anadir(h);
        if (piezas.empty()) {
            const bool hay = std::any_of(sugerencias.begin(), sugerencias.end(),
                                         [&](const Json& s) { return json::texto(s, "tipo") == tipoQ; });
            auto* v = new Texto(hay ? QStringLiteral("Ninguna todavía: abajo hay sugerencias.") : QStringLiteral("Ninguna todavía."));
            v->setObjectName(QStringLiteral("vacia-") + tipoQ);
            lista->anadir(v);
        }
        for (const Json& r : piezas)
            lista->anadir(tarjetaPieza(datos, r));
    }

    lista->anadir(encabezadoCodigoPagina(QStringLiteral("Descargas preparadas")));
    // A new list each time, starting from the downloads in this same answer. That is how an export
    // just requested appears and starts being followed: exportar() reloads the page, and this list
    // finds it in progress.
    lista->anadir(new Descargas(api_, proyectoId_, json::lista(datos, "descargas")));

    if (gestiona && !sugerencias.empty()) {
        lista->anadir(encabezadoCodigoPagina(QStringLiteral("Encontrado en el servidor")));
        auto* exp = new Texto(QStringLiteral(
            "Por el dominio del proyecto: su carpeta, su GitHub y su base de datos. El cliente no las verá hasta que le des acceso."));
        exp->setWordWrap(true);
        lista->anadir(exp);
        // With a single suggestion the button on its own card already does the same, so the joint
        // one appears from two on.
        if (sugerencias.size() >= 2) {
            auto* todo = new BotonEnLineas(iconoBoton(QStringLiteral("playlist_add"), "tonal"),
                                         t(QStringLiteral("Añadir todo lo encontrado ({})"), {QString::number(sugerencias.size())}));
            todo->setObjectName(QStringLiteral("anadir-todo"));
            ponerClase(todo, "tonal");
            connect(todo, &QPushButton::clicked, this, [this] { lanzar(anadirTodo()); });
            lista->anadir(todo);
        }
        int i = 0;
        for (const Json& s : sugerencias) {
            const QString tipo = json::texto(s, "tipo");
            auto* tarjeta = new QFrame;
            tarjeta->setObjectName(QStringLiteral("sugerencia-") + QString::number(i++));
            ponerClase(tarjeta, "tarjeta");
            auto* h = new FilaPartible(tarjeta);
            h->setContentsMargins(12, 10, 12, 10);
            h->addWidget(iconoCodigoPagina(iconoTipoPieza(tipo)));
            auto* col = new QVBoxLayout;
            auto* nombre = new Literal(json::texto(s, "nombre"));
            nombre->setFont(fuenteTema(14, QFont::Bold));
            col->addWidget(nombre);
            // The place shown is the first that has text: the suggestion's own folder, then the
            // GitHub address for a repository, then the folder a database was found in. A database
            // without `ruta` therefore shows its `carpeta_ruta`.
            QString donde = json::texto(s, "ruta");
            if (donde.isEmpty() && tipo == QLatin1String("repo"))
                donde = QStringLiteral("github.com/") + json::texto(s, "repo");
            if (donde.isEmpty())
                donde = json::texto(s, "carpeta_ruta");
            col->addWidget(lineaPequenaCodigo(donde, QStringLiteral("donde")));
            col->addWidget(lineaPequenaCodigo(json::texto(s, "motivo"), QStringLiteral("motivo")));
            h->addLayout(col, 1);
            auto* anadir = new QPushButton(t(QStringLiteral("Añadir")));
            anadir->setObjectName(QStringLiteral("anadir"));
            ponerClase(anadir, "texto");
            // The suggestion is captured by value because `sugerencias` is a local that ends with
            // this method, long before the click.
            connect(anadir, &QPushButton::clicked, this, [this, s] { lanzar(anadirSugerencia(s)); });
            h->addWidget(anadir);
            lista->anadir(tarjeta);
        }
    }

    if (gestiona) {
        lista->anadir(encabezadoCodigoPagina(QStringLiteral("GitHub")));
        // The answer says only whether a token is stored, never which one. The flag chooses the
        // icon and texts here and, passed on to token(), whether the dialog offers to remove it.
        const bool guardado = json::verdad(datos, "github_token");
        auto* tarjeta = new QFrame;
        tarjeta->setObjectName(QStringLiteral("github"));
        ponerClase(tarjeta, "tarjeta");
        auto* h = new FilaPartible(tarjeta);
        h->setContentsMargins(12, 10, 12, 10);
        h->addWidget(iconoCodigoPagina(guardado ? QStringLiteral("verified") : QStringLiteral("key")));
        auto* col = new QVBoxLayout;
        auto* tit = new Texto(guardado ? QStringLiteral("Token de GitHub guardado") : QStringLiteral("Sin token de GitHub"));
        tit->setFont(fuenteTema(14, QFont::Bold));
        tit->setWordWrap(true);
        col->addWidget(tit);
        auto* exp = new Texto(guardado ? QStringLiteral("Sirve para los repositorios privados y para subir los cambios.")
                                       : QStringLiteral("Sin token solo se ven los repositorios públicos y no se pueden subir cambios."));
        exp->setWordWrap(true);
        col->addWidget(exp);
        h->addLayout(col, 1);
        auto* boton = new QPushButton(t(guardado ? QStringLiteral("Cambiar") : QStringLiteral("Poner")));
        boton->setObjectName(QStringLiteral("token"));
        connect(boton, &QPushButton::clicked, this, [this, guardado] { lanzar(token(guardado)); });
        h->addWidget(boton);
        lista->anadir(tarjeta);
    }

    const Json& registro = json::lista(datos, "registro");
    if (gestiona && !registro.empty()) {
        lista->anadir(encabezadoCodigoPagina(QStringLiteral("Lo último que se ha hecho")));
        int n = 0;
        for (const Json& e : registro) {
            // At most 20 entries are drawn, named "registro-0" to "registro-19"; `n` grows when
            // each row is named, so the check stops the loop before a 21st row is made.
            if (n == 20)
                break;
            auto* fila = new QWidget;
            fila->setObjectName(QStringLiteral("registro-") + QString::number(n++));
            auto* h = new QHBoxLayout(fila);
            h->setContentsMargins(0, 4, 0, 4);
            h->addWidget(iconoCodigoPagina(json::verdad(e, "cliente") ? QStringLiteral("person") : QStringLiteral("engineering")));
            auto* col = new QVBoxLayout;
            QStringList linea{json::texto(e, "quien"), json::texto(e, "accion")};
            if (const auto que = json::textoSi(e, "que"))
                linea << *que;
            // A path is one long word: it breaks anywhere rather than widen a narrow page.
            auto* l = new TextoEnLineas(linea.join(QLatin1Char(' ')), 4);
            l->setObjectName(QStringLiteral("linea"));
            col->addWidget(l);
            QStringList bajo{haceCuanto(json::textoSi(e, "fecha"))};
            if (const auto d = json::textoSi(e, "detalle"); d && !d->isEmpty())
                bajo << *d;
            col->addWidget(lineaPequenaCodigo(bajo.join(QStringLiteral(" · ")), QStringLiteral("cuando")));
            h->addLayout(col, 1);
            lista->anadir(fila);
        }
    }
    return lista;
}

// Builds the card of one piece: a tap anywhere opens it through abrirPieza(), and the menu holds
// the other actions. Each action captures its own copy of `r`, since the card outlives the
// reference received here.
QWidget* CodigoPagina::tarjetaPieza(const Json& datos, const Json& r)
{
    const bool gestiona = json::verdad(datos, "puede_gestionar");
    const QString tipo = json::texto(r, "tipo");
    auto* tarjeta = new Tocable([this, r] { lanzar(abrirPieza(r)); });
    tarjeta->setObjectName(QStringLiteral("pieza-") + codigo::idRecurso(r));
    tarjeta->setAccessibleName(json::texto(r, "nombre"));
    ponerClase(tarjeta, "tarjeta");
    auto* h = new QHBoxLayout(tarjeta);
    h->setContentsMargins(12, 10, 12, 10);
    h->addWidget(iconoCodigoPagina(iconoTipoPieza(tipo)));
    auto* col = new QVBoxLayout;
    // A name of several words takes a second line rather than end in "…".
    auto* nombre = new Literal(json::texto(r, "nombre"));
    nombre->setWordWrap(true);
    nombre->setFont(fuenteTema(14, QFont::Bold));
    col->addWidget(nombre);
    if (const auto d = json::textoSi(r, "detalle"); d && !d->isEmpty())
        col->addWidget(lineaPequenaCodigo(*d, QStringLiteral("detalle")));
    if (const auto a = json::textoSi(r, "aviso"); a && !a->isEmpty()) {
        auto* aviso = new Literal(*a);
        aviso->setObjectName(QStringLiteral("aviso"));
        aviso->setWordWrap(true);
        ponerColorTexto(aviso, QColor::fromRgba(Colores::rojo));
        col->addWidget(aviso);
    }
    const Json& git = json::mapa(r, "git");
    if (const auto resumen = json::textoSi(git, "resumen"))
        col->addWidget(lineaPequenaCodigo(t(QStringLiteral("GitHub: {}"), {*resumen}), QStringLiteral("git")));
    if (r.contains("copias") && r["copias"].is_object())
        col->addWidget(lineaPequenaCodigo(json::texto(r["copias"], "texto"), QStringLiteral("copias")));
    if (gestiona) {
        const bool ve = json::verdad(r, "cliente");
        auto* chip = ve ? new EstadoChip(QStringLiteral("activa"), t(QStringLiteral("el cliente lo ve")))
                        : new EstadoChip(QStringLiteral("pendiente"), t(QStringLiteral("solo tú")));
        chip->setObjectName(QStringLiteral("acceso"));
        col->addWidget(chip, 0, Qt::AlignLeft);
    }
    h->addLayout(col, 1);

    auto* menuBoton = new QToolButton;
    menuBoton->setObjectName(QStringLiteral("menu"));
    menuBoton->setIcon(icono(QStringLiteral("more_vert"), QPalette::ButtonText));
    menuBoton->setToolTip(t(QStringLiteral("Más opciones")));
    menuBoton->setAccessibleName(t(QStringLiteral("Más opciones")));
    ponerClase(menuBoton, "icono");
    auto* menu = new QMenu(menuBoton);
    menu->setObjectName(QStringLiteral("menu-pieza"));
    // Adds an entry with a fixed key as its data, so an action can be recognised whatever the
    // language of its text. The menu owns the action and is the context of the connection, so both
    // go when the menu goes.
    auto opcion = [menu](const char* clave, const QString& texto, std::function<void()> f) {
        QAction* a = menu->addAction(texto);
        a->setData(QString::fromLatin1(clave));
        QObject::connect(a, &QAction::triggered, menu, std::move(f));
        return a;
    };
    // Only the wording changes between a database and the other types; both entries run the same
    // exportar().
    const bool base = tipo == QLatin1String("base");
    opcion("exportar", t(base ? QStringLiteral("Descargar una copia") : QStringLiteral("Descargar ZIP")),
           [this, r] { lanzar(exportar(r)); });
    if (gestiona) {
        // The automatic copies are offered only for databases, and only when the answer carries
        // the `fase11` flag. The page is opened through abrirYRecargar() because the card shows a
        // line about those copies, which may have changed.
        if (base && json::verdad(datos, "fase11"))
            opcion("copias", t(QStringLiteral("Copias automáticas")),
                   [this, r] { lanzar(abrirYRecargar(new CopiasPagina(api_, proyectoId_, r))); });
        if (r.contains("git") && r["git"].is_object())
            opcion("git", t(QStringLiteral("GitHub: traer lo último")),
                   [this, r] { lanzar(abrirYRecargar(new GitPagina(api_, proyectoId_, r))); });
        if (json::verdad(r, "laravel"))
            opcion("limpiar", t(QStringLiteral("Limpiar las cachés de la web")), [this, r] {
                // The page and the piece go in as parameters, not captures. A coroutine copies its
                // parameters into its frame, while the captures live in the lambda object, which
                // is destroyed at the end of this statement, possibly with the coroutine still
                // waiting.
                lanzar([](QPointer<CodigoPagina> p, Json rec) -> QCoro::Task<> {
                    if (!p)
                        co_return;
                    QCoro::Task<bool> l = limpiarCaches(p, p->api_, p->proyectoId_, std::move(rec));
                    co_await std::move(l);
                }(this, r));
            });
        const bool ve = json::verdad(r, "cliente");
        QAction* acceso = opcion("cliente", t(ve ? QStringLiteral("Quitar acceso al cliente") : QStringLiteral("Dar acceso al cliente")),
                                 [this, r] { lanzar(cambiarCliente(r)); });
        const Json& proyecto = json::mapa(datos, "proyecto");
        // Taking access away is possible at any time, but giving it needs a client: with no client
        // in the project and the piece not shared, the entry is visible but disabled.
        acceso->setEnabled(ve || (proyecto.contains("cliente") && !proyecto["cliente"].is_null()));
        opcion("quitar", t(QStringLiteral("Quitar del proyecto")), [this, r] { lanzar(quitar(r)); });
    }
    ponerMenuEnIcono(menuBoton, menu);
    h->addWidget(menuBoton);
    return tarjeta;
}

// The common path of this page's writes: send, stop if it failed, show a notice and reload. The
// arguments come by value because they are used after the wait. With `mensaje` the server's own
// text is preferred and `hecho` is the fallback; without it `hecho` is always shown.
QCoro::Task<> CodigoPagina::escribir(QString ruta, Json cuerpo, QString hecho, bool mensaje)
{
    QPointer<CodigoPagina> vivo(this);
    QCoro::Task<Json> envio = enviarCodigoPagina(api_, ruta, std::move(cuerpo));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await std::move(intento);
    // An empty result means the write did not go through, so the page stays as it was. If the page
    // is no longer mounted, neither the notice nor the reload is done.
    if (!r || !montada(vivo))
        co_return;
    // For "add everything" the order is `message`, then `aviso`, then `hecho`. If the answer has
    // no `message` but its `aviso` has text, that text is shown; if both are empty, the notice is
    // "Añadido.".
    QString texto = mensaje ? json::texto(*r, "message") : QString();
    if (texto.isEmpty() && mensaje && ruta.endsWith(QLatin1String("/sugerencias/anadir")))
        texto = json::texto(*r, "aviso");
    // `hecho` is one of the app's own texts and is passed as such. What the server wrote goes in
    // as the value of "{}", so it is treated as data and not as a source text.
    if (texto.isEmpty())
        avisar(this, hecho);
    else
        avisar(this, QStringLiteral("{}"), {texto});
    recargarTodo();
}

QCoro::Task<> CodigoPagina::anadirSugerencia(Json s)
{
    QCoro::Task<> e = escribir(rutaCodigoPagina(proyectoId_, QStringLiteral("/recursos")), codigo::cuerpoSugerencia(s),
                               QStringLiteral("Añadido."), false);
    co_await std::move(e);
}

// The body is empty on purpose: it names no suggestion, so what gets added is decided by the
// server when it answers, not by the list on screen.
QCoro::Task<> CodigoPagina::anadirTodo()
{
    QCoro::Task<> e = escribir(rutaCodigoPagina(proyectoId_, QStringLiteral("/sugerencias/anadir")), Json::object(),
                               QStringLiteral("Añadido."), true);
    co_await std::move(e);
}

// Builds the address of an action on a piece, or returns empty when rutas::segura gives none, in
// which case the callers stop. For project 7, id 12 and "/cliente" it is
// "/proyectos/7/codigo/recursos/12/cliente".
std::optional<QString> CodigoPagina::rutaPieza(const Json& r, const QString& accion)
{
    return rutas::segura(this, [&] {
        return rutaCodigoPagina(proyectoId_, QStringLiteral("/recursos/") + rutas::segmento(codigo::idRecurso(r)) + accion);
    });
}

// One action for both directions: it sends the opposite of the access the piece had when its card
// was built. The path is worked out first, so nothing is asked about a piece that cannot be
// addressed.
QCoro::Task<> CodigoPagina::cambiarCliente(Json r)
{
    QPointer<CodigoPagina> vivo(this);
    const auto ruta = rutaPieza(r, QStringLiteral("/cliente"));
    if (!ruta)
        co_return;
    const bool dar = !json::verdad(r, "cliente");
    // Only giving access asks first, since it shows the piece to someone else and sends them a
    // notice. Taking it away goes straight to the server.
    if (dar) {
        QCoro::Task<bool> pregunta = confirmar(this, t(QStringLiteral("Dar acceso al cliente")),
                                               t(QStringLiteral("El cliente podrá ver y descargar «{}» (nunca cambiarlo). Le llega un aviso."),
                                                 {json::texto(r, "nombre")}),
                                               {.si = QStringLiteral("Dar acceso")});
        // The answer is awaited before montada() is evaluated, so the check reflects the page as
        // it is after the dialog and not before it.
        if (!co_await std::move(pregunta) || !montada(vivo))
            co_return;
    }
    Json cuerpo = Json::object();
    cuerpo["cliente"] = dar;
    QCoro::Task<> e = escribir(*ruta, std::move(cuerpo), dar ? QStringLiteral("El cliente ya lo ve.") : QStringLiteral("El cliente ya no lo ve."), false);
    co_await std::move(e);
}

QCoro::Task<> CodigoPagina::quitar(Json r)
{
    QPointer<CodigoPagina> vivo(this);
    const auto ruta = rutaPieza(r, QStringLiteral("/quitar"));
    if (!ruta)
        co_return;
    QCoro::Task<bool> pregunta = confirmar(this, t(QStringLiteral("Quitar del proyecto")),
                                           t(QStringLiteral("«{}» deja de estar en el proyecto. No se borra nada del servidor ni de GitHub."),
                                             {json::texto(r, "nombre")}),
                                           {.si = QStringLiteral("Quitar"), .peligro = true});
    if (!co_await std::move(pregunta) || !montada(vivo))
        co_return;
    QCoro::Task<> e = escribir(*ruta, Json::object(), QStringLiteral("Quitado."), false);
    co_await std::move(e);
}

// Asks the server to prepare the file; nothing is downloaded here. The reload at the end of
// escribir() brings the new request into the list of prepared downloads, where its button appears
// once it is ready.
QCoro::Task<> CodigoPagina::exportar(Json r)
{
    const auto ruta = rutas::segura(this, [&] { return codigo::rutaRecurso(proyectoId_, codigo::idRecurso(r), QStringLiteral("/exportar")); });
    if (!ruta)
        co_return;
    QCoro::Task<> e = escribir(*ruta, Json::object(), QStringLiteral("Preparando la descarga."), true);
    co_await std::move(e);
}

// A piece that does not open inside the app is exported instead, so a tap on its card has the same
// effect as the first entry of its menu. Coming back from the explorer does not reload this page.
QCoro::Task<> CodigoPagina::abrirPieza(Json r)
{
    if (!json::verdad(r, "se_abre")) {
        QCoro::Task<> e = exportar(std::move(r));
        co_await std::move(e);
        co_return;
    }
    QCoro::Task<Json> pagina = ::ir(this, new ExplorarPagina(api_, proyectoId_, r, gestiona_, QString()));
    co_await std::move(pagina);
}

// Reloads whatever the opened page returned, unlike abrirAnadir(), because those pages can change
// what the card shows without reporting it in their result.
QCoro::Task<> CodigoPagina::abrirYRecargar(Pagina* pagina)
{
    QPointer<CodigoPagina> vivo(this);
    QCoro::Task<Json> abierta = ::ir(this, pagina);
    co_await std::move(abierta);
    if (montada(vivo))
        vivo->recargarTodo();
}

// Asks for the token and sends it, or its removal, in one request. `quitarlo` and `escrito` are
// captured by reference by the dialog's handlers; they live in this coroutine's frame, which stays
// alive while the dialog is awaited.
QCoro::Task<> CodigoPagina::token(bool guardado)
{
    QPointer<CodigoPagina> vivo(this);
    auto* dialogo = new QDialog(this);
    dialogo->setObjectName(QStringLiteral("dialogo-token"));
    // The dialog and its field are deleted after it closes, so nothing below the wait may read
    // `campo`.
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(dialogo);
    tituloDialogoCodigo(dialogo, v, QStringLiteral("Token de GitHub"));
    auto* exp = new Texto(QStringLiteral(
        "Sirve para los repositorios privados y para subir los cambios. Se guarda cifrado en el servidor y no se vuelve a enseñar."));
    exp->setWordWrap(true);
    v->addWidget(exp);
    auto* etiquetaToken = new Literal(t(QStringLiteral("Token ({})"), {QStringLiteral("github_pat_…")})); // sin traducir
    v->addWidget(etiquetaToken);
    auto* campo = new QLineEdit;
    campo->setObjectName(QStringLiteral("campo-token"));
    campo->setEchoMode(QLineEdit::Password);
    // Beyond hiding the characters on screen, these hints ask the on-screen keyboard not to store
    // or predict the token, nor to start it with a capital.
    campo->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    etiquetaToken->setBuddy(campo);
    campo->setAccessibleName(t(QStringLiteral("Token de GitHub")));
    v->addWidget(campo);
    const BotonesDialogo botones = botonesDialogo(dialogo, {.si = QStringLiteral("Guardar"), .nombreSi = QStringLiteral("guardar")});
    bool quitarlo = false;
    if (guardado) {
        QPushButton* q = otroBotonDialogo(botones.caja, QStringLiteral("Quitar"), QStringLiteral("quitar"), true);
        // The flag must be set before accept(), since accept() ends the dialog and the code after
        // the wait reads it. Removing is thus an accepted dialog as well, told apart from saving
        // only by `quitarlo`.
        connect(q, &QPushButton::clicked, dialogo, [dialogo, &quitarlo] {
            quitarlo = true;
            dialogo->accept();
        });
    }
    v->addWidget(botones.caja);
    QString escrito;
    // Copies the text at the moment of accepting, while the field still exists. If the dialog is
    // cancelled, `escrito` stays empty and is not used.
    connect(dialogo, &QDialog::accepted, dialogo, [campo, &escrito] { escrito = campo->text(); });
    QCoro::Task<int> espera = esperarDialogo(dialogo);
    const int r = co_await std::move(espera);
    if (r != QDialog::Accepted || !montada(vivo))
        co_return;
    // This path has no project id, unlike the others here: the token is not stored per project
    // from this page's point of view.
    QCoro::Task<> e = escribir(QStringLiteral("/proyectos/github"), codigo::cuerpoToken(escrito, quitarlo), QStringLiteral("Hecho."), true);
    co_await std::move(e);
}

// ---- Adding a piece by hand ----

namespace codigo {

// Sends only what belongs to the chosen type, although the form hands over every field. Someone
// who types a repository and then switches to "carpeta" sends tipo, cliente, ruta and, if written,
// nombre, but no repo.
Json cuerpoPieza(const FormaPieza& f)
{
    // A key that is not in the form gives an empty text, so a partly filled FormaPieza is valid
    // input. Everything read through here is trimmed.
    auto campo = [&f](const char* clave) { return f.campos.value(QString::fromLatin1(clave)).trimmed(); };
    Json c = Json::object();
    c["tipo"] = json::s(f.tipo);
    if (const QString nombre = campo("nombre"); !nombre.isEmpty())
        c["nombre"] = json::s(nombre);
    c["cliente"] = f.cliente;
    if (f.tipo == QLatin1String("carpeta")) {
        c["ruta"] = json::s(campo("ruta"));
    } else if (f.tipo == QLatin1String("repo")) {
        c["repo"] = json::s(campo("repo"));
        if (const QString rama = campo("rama"); !rama.isEmpty())
            c["rama"] = json::s(rama);
    } else if (f.tipo == QLatin1String("base")) {
        c["origen"] = json::s(f.origen);
        if (f.origen == QLatin1String("carpeta")) {
            // Without a chosen folder the key is still present, with null, rather than left out or
            // sent as 0.
            c["carpeta_id"] = f.carpetaId ? Json(*f.carpetaId) : Json(nullptr);
        } else {
            c["motor"] = json::s(f.motor);
            if (f.motor == QLatin1String("sqlite")) {
                c["ruta"] = json::s(campo("sqlite"));
            } else {
                c["host"] = json::s(campo("host"));
                bool ok = false;
                // Text that is not a whole number falls back to the usual MySQL port: "3307" is
                // sent as 3307, while an empty field or "abc" becomes 3306.
                const int puerto = campo("puerto").toInt(&ok);
                c["puerto"] = ok ? puerto : 3306;
                c["base"] = json::s(campo("base"));
                c["usuario"] = json::s(campo("usuario"));
                // Blanks may belong to a password: it goes as typed.
                c["clave"] = json::s(f.campos.value(QStringLiteral("clave")));
            }
        }
    }
    return c;
}

} // namespace codigo

AnadirPiezaPagina::AnadirPiezaPagina(Api* api, qint64 proyectoId, Json carpetas, QWidget* padre)
    : Pagina(QStringLiteral("Añadir al proyecto"), padre), api_(api), proyectoId_(proyectoId),
      carpetas_(Json::array())
{
    // A folder without an id that reads cannot be named to the server: it is not offered.
    if (carpetas.is_array())
        for (Json& c : carpetas)
            if (json::idRegistro(c, "id"))
                carpetas_.push_back(std::move(c));
    setObjectName(QStringLiteral("AnadirPiezaPagina"));
    ponerAtras(true);
    auto* cuerpo = new QWidget;
    auto* v = new QVBoxLayout(cuerpo);
    // One column of whole-width rows, each shown or hidden as a widget: a form layout's hidden rows
    // come back with no height once a wrapped help text is among them.
    auto* formulario = new QVBoxLayout;
    v->addLayout(formulario);

    // The kind as one segmented choice: three joined buttons, each with its icon.
    auto* segmentos = new QWidget;
    segmentos->setObjectName(QStringLiteral("tipo"));
    segmentos->setAccessibleName(t(QStringLiteral("Qué añades")));
    QList<BotonEnLineas*> botones;
    for (const auto& [valor, texto, marca] : {std::tuple{"carpeta", "Carpeta", "folder"}, std::tuple{"repo", "GitHub", "hub"},
                                              std::tuple{"base", "Base de datos", "storage"}}) {
        // Narrow, a segment's words go on to a second line rather than be cut at both ends.
        auto* b = new BotonEnLineas(iconoElegible(QString::fromLatin1(marca), rolIconoBoton("contorno")), t(QString::fromUtf8(texto)));
        b->setObjectName(QStringLiteral("tipo-") + QString::fromLatin1(valor));
        b->setProperty("tipo", QString::fromLatin1(valor));
        ponerClase(b, "contorno");
        botones << b;
    }
    // The group that comes back is kept because tipoElegido() reads the choice from it. The first
    // button is checked before any handler is connected, so mostrar() does not run while the later
    // fields are still missing.
    tipo_ = filaSegmentos(segmentos, botones);
    tipo_->buttons().constFirst()->setChecked(true);
    formulario->addWidget(segmentos);

    // Every field carries its label inside, as the app's other forms do; a drop-down has its label above.
    auto campo = [this, formulario](const char* clave, const QString& etiqueta, const QString& inicial = {}) {
        auto* e = conEtiqueta(new QLineEdit(inicial), etiqueta);
        e->setObjectName(QString::fromLatin1(clave));
        // The key is both the object name and the index in campos_. mostrar() and cuerpoPieza()
        // look fields up by the same words, so renaming one here means changing it there too.
        campos_.insert(QString::fromLatin1(clave), e);
        formulario->addWidget(e);
        return e;
    };
    campo("nombre", QStringLiteral("Nombre (opcional: «Web», «App»…)"));
    // The folder's field with its help under it, in one cell: the help goes with the field.
    auto* ruta = conEtiqueta(new QLineEdit, QStringLiteral("Carpeta del servidor"));
    ruta->setObjectName(QStringLiteral("ruta"));
    // Registered by hand because campo() would add the bare field to the form; here it goes inside
    // filaRuta_ so that field and help are shown and hidden together.
    campos_.insert(QStringLiteral("ruta"), ruta);
    auto* ayudaRuta = new Texto(QStringLiteral("Tiene que estar dentro de las carpetas de las webs o de la de apps del servidor. "
                                               "Nunca la del propio panel ni la de Velmaro."));
    ayudaRuta->setObjectName(QStringLiteral("ayuda-ruta"));
    ayudaRuta->setWordWrap(true);
    ponerClase(ayudaRuta, "pequeno");
    filaRuta_ = new QWidget;
    auto* conAyuda = new QVBoxLayout(filaRuta_);
    conAyuda->setContentsMargins(0, 0, 0, 0);
    conAyuda->setSpacing(4);
    conAyuda->addWidget(ruta);
    conAyuda->addWidget(ayudaRuta);
    formulario->addWidget(filaRuta_);
    auto* elegir = new QPushButton(icono(QStringLiteral("folder_open"), QPalette::Highlight), t(QStringLiteral("Elegir carpeta")));
    elegir->setObjectName(QStringLiteral("elegir-carpeta"));
    ponerClase(elegir, "contorno");
    connect(elegir, &QPushButton::clicked, this, [this] { lanzar(elegirCarpeta()); });
    formulario->addWidget(elegir);
    elegir_ = elegir;
    campo("repo", QStringLiteral("Repositorio («dueño/nombre» o su dirección)"));
    campo("rama", QStringLiteral("Rama (vacío = la principal)"));

    origen_ = new Desplegable;
    origen_->setObjectName(QStringLiteral("origen"));
    origen_->setAccessibleName(t(QStringLiteral("Datos de conexión")));
    origen_->addItem(carpetas_.empty() ? t(QStringLiteral("De la carpeta de la web (antes añade la carpeta)"))
                                       : t(QStringLiteral("De la carpeta de la web (sin escribir contraseñas)")),
                     QStringLiteral("carpeta"));
    origen_->addItem(t(QStringLiteral("Los escribo a mano (se guardan cifrados)")), QStringLiteral("manual"));
    formulario->addWidget(conEtiquetaEncima(origen_, QStringLiteral("Datos de conexión")));

    carpeta_ = new Desplegable;
    carpeta_->setObjectName(QStringLiteral("carpeta"));
    carpeta_->setAccessibleName(t(QStringLiteral("Carpeta de la web")));
    // The dereference relies on the filter at the top of this constructor, which kept only folders
    // whose id can be read. That id is the item's data and what anadir() sends as carpetaId.
    for (const Json& c : carpetas_)
        carpeta_->addItem(json::texto(c, "nombre") + QStringLiteral(" · ") + json::texto(c, "detalle"),
                          *json::idRegistro(c, "id"));
    formulario->addWidget(conEtiquetaEncima(carpeta_, QStringLiteral("Carpeta de la web")));

    motor_ = new Desplegable;
    motor_->setObjectName(QStringLiteral("motor"));
    motor_->setAccessibleName(t(QStringLiteral("Tipo")));
    motor_->addItem(t(QStringLiteral("MySQL / MariaDB")), QStringLiteral("mysql"));
    motor_->addItem(t(QStringLiteral("SQLite (un archivo)")), QStringLiteral("sqlite"));
    formulario->addWidget(conEtiquetaEncima(motor_, QStringLiteral("Tipo")));

    // The usual local values are filled in from the start. They remain in the hidden fields for
    // the other types, but cuerpoPieza() then leaves them out.
    campo("host", QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
    campo("puerto", QStringLiteral("Puerto"), QStringLiteral("3306"));
    campo("base", QStringLiteral("Nombre de la base de datos"));
    campo("usuario", QStringLiteral("Usuario"));
    campo("clave", QStringLiteral("Contraseña"))->setEchoMode(QLineEdit::Password);
    campo("sqlite", QStringLiteral("Archivo .sqlite del servidor"));

    filaCliente_ = new FilaInterruptor(QStringLiteral("El cliente lo puede ver y descargar"),
                                       QStringLiteral("Nunca cambiar nada. Se puede quitar cuando quieras."));
    cliente_ = filaCliente_->interruptor();
    cliente_->setObjectName(QStringLiteral("cliente"));
    // Here the requested position is accepted at once: nothing is sent to the server until
    // anadir() reads the switch.
    connect(cliente_, &Interruptor::pedido, cliente_, [c = cliente_](bool si) { c->setChecked(si); });
    v->addWidget(filaCliente_);

    auto* boton = new QPushButton(icono(QStringLiteral("check"), QPalette::HighlightedText), t(QStringLiteral("Añadir")));
    boton->setObjectName(QStringLiteral("anadir"));
    connect(boton, &QPushButton::clicked, this, [this] { lanzar(anadir()); });
    v->addWidget(boton);
    v->addStretch();

    // In a group with one choice, a change signals twice, once for the button released and once
    // for the one pressed. Only the second matters, when tipoElegido() already finds the new
    // button.
    connect(tipo_, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool elegido) {
        if (elegido)
            mostrar();
    });
    for (QComboBox* c : {origen_, motor_})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { mostrar(); });
    // A database typed by hand shows more fields than a short window holds: the form scrolls rather
    // than squeeze them.
    auto* zona = new Lista(QMargins());
    zona->setObjectName(QStringLiteral("anadir-pieza"));
    zona->anadir(cuerpo);
    ponerContenido(zona);
    // The first pass, needed because no signal has fired yet: it leaves visible just the fields of
    // a folder, the type checked at the start. It must come after every field has been created.
    mostrar();
}

// Only the fields of the current choices are shown; the hidden ones keep what was typed.
QString AnadirPiezaPagina::tipoElegido() const
{
    const QAbstractButton* b = tipo_->checkedButton();
    return b ? b->property("tipo").toString() : QStringLiteral("carpeta");
}

// Each level depends on the one above: the origin counts only for a database, the engine only when
// typed by hand. Base, manual and sqlite show the origin, the engine and the file, and hide the
// folder list and the five MySQL fields.
void AnadirPiezaPagina::mostrar()
{
    const QString tipo = tipoElegido();
    const QString origen = origen_->currentData().toString();
    const QString motor = motor_->currentData().toString();
    const bool base = tipo == QLatin1String("base");
    const bool manual = base && origen == QLatin1String("manual");
    const bool mysql = manual && motor == QLatin1String("mysql");
    auto ver = [](QWidget* w, bool si) { w->setVisible(si); };
    ver(filaRuta_, tipo == QLatin1String("carpeta"));
    ver(elegir_, tipo == QLatin1String("carpeta"));
    ver(campos_.value(QStringLiteral("repo")), tipo == QLatin1String("repo"));
    ver(campos_.value(QStringLiteral("rama")), tipo == QLatin1String("repo"));
    // For drop-downs it is the parent that is shown or hidden, because conEtiquetaEncima() puts
    // the label and the list in one widget. Hiding only the list would leave its label behind.
    ver(origen_->parentWidget(), base);
    // With no folders there would be nothing to choose, so the list stays hidden; the first item
    // of the origin already says that a folder has to be added before.
    ver(carpeta_->parentWidget(), base && origen == QLatin1String("carpeta") && !carpetas_.empty());
    ver(motor_->parentWidget(), manual);
    for (const char* c : {"host", "puerto", "base", "usuario", "clave"})
        ver(campos_.value(QString::fromLatin1(c)), mysql);
    ver(campos_.value(QStringLiteral("sqlite")), manual && motor == QLatin1String("sqlite"));
    filaCliente_->ponerTitulo(base ? QStringLiteral("El cliente puede descargar copias") : QStringLiteral("El cliente lo puede ver y descargar"));
}

// Gathers the form into a FormaPieza, hidden fields included, and leaves the selection to
// cuerpoPieza(). All widgets are read before the first wait, so the request holds what was there
// at the click.
QCoro::Task<> AnadirPiezaPagina::anadir()
{
    QPointer<AnadirPiezaPagina> vivo(this);
    codigo::FormaPieza f;
    f.tipo = tipoElegido();
    f.origen = origen_->currentData().toString();
    f.motor = motor_->currentData().toString();
    f.cliente = cliente_->isChecked();
    // An empty list has no current data, and converting that to a number would give 0, a folder id
    // nobody chose. Leaving carpetaId unset makes cuerpoPieza() send null.
    if (carpeta_->count() > 0)
        f.carpetaId = carpeta_->currentData().toLongLong();
    for (auto it = campos_.cbegin(); it != campos_.cend(); ++it)
        f.campos.insert(it.key(), it.value()->text());
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    QCoro::Task<Json> envio = api->post(QStringLiteral("/proyectos/") + QString::number(proyectoId_) + QStringLiteral("/codigo/recursos"),
                                        codigo::cuerpoPieza(f));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), QStringLiteral("Añadido."));
    const std::optional<Json> r = co_await std::move(intento);
    // Closing with true is the signal abrirAnadir() waits for to reload. If the request fails the
    // page stays open with everything typed, ready for another try.
    if (r && montada(vivo))
        vivo->cerrar(true);
}

QCoro::Task<> AnadirPiezaPagina::elegirCarpeta()
{
    QPointer<AnadirPiezaPagina> vivo(this);
    QCoro::Task<Json> pagina = ::ir(this, new ElegirCarpetaPagina(api_));
    const Json r = co_await std::move(pagina);
    // Only the "Usar esta carpeta" button closes the chooser with a string. Any other result, such
    // as going back, leaves the field as it was.
    if (r.is_string() && montada(vivo))
        vivo->campos_.value(QStringLiteral("ruta"))->setText(QString::fromStdString(r.get<std::string>()));
}

ElegirCarpetaPagina::ElegirCarpetaPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Elegir carpeta"), padre), api_(api)
{
    setObjectName(QStringLiteral("ElegirCarpetaPagina"));
    ponerAtras(true);
    ponerTituloEnUnaLinea();
    ir(QString());
}

// Moves to another folder within the same page by replacing its content with a new loader. No page
// is opened per level, so the way up is the "Subir" row that construir() adds.
void ElegirCarpetaPagina::ir(const QString& ruta)
{
    // An empty path is the start of the tree and has no name to show. A real path is passed as the
    // value of "{}", as data and not as a text of the app.
    if (ruta.isEmpty())
        ponerTitulo(QStringLiteral("Elegir carpeta"));
    else
        ponerTitulo(QStringLiteral("{}"), {ruta});
    QPointer<Api> a = api_;
    auto* cargador = new Cargador([a, ruta] { return leerCarpetasServidor(a, ruta); },
        [this](Cargador*, const Json& datos) { return construir(datos); });
    cargador->setObjectName(QStringLiteral("listado"));
    // Last on purpose: `ruta` may be a reference held by the row just tapped, which belongs to the
    // content being replaced. By now the title and the loader have taken what they need from it.
    ponerContenido(cargador);
}

QWidget* ElegirCarpetaPagina::construir(const Json& datos)
{
    auto* lista = new Lista;
    // The server decides with `vale` whether this folder may be chosen; without it the folder can
    // only be walked through. The path returned is the one in the answer, not the one asked for.
    if (json::verdad(datos, "vale")) {
        auto* usar = new QPushButton(t(QStringLiteral("Usar esta carpeta")));
        usar->setObjectName(QStringLiteral("usar"));
        connect(usar, &QPushButton::clicked, this, [this, ruta = json::texto(datos, "ruta")] { cerrar(json::s(ruta)); });
        lista->anadir(usar);
    }
    // Without `arriba` there is no level above to go to, so the row is left out.
    if (const auto arriba = json::textoSi(datos, "arriba")) {
        auto* subir = new Tocable([this, a = *arriba] { ir(a); });
        subir->setObjectName(QStringLiteral("subir"));
        subir->setAccessibleName(t(QStringLiteral("Subir")));
        auto* h = new QHBoxLayout(subir);
        h->addWidget(iconoCodigoPagina(QStringLiteral("arrow_upward")));
        h->addWidget(new Texto(QStringLiteral("Subir")), 1);
        lista->anadir(subir);
    }
    const Json& carpetas = json::lista(datos, "carpetas");
    if (carpetas.empty())
        lista->anadir(new Texto(QStringLiteral("No hay más carpetas dentro.")));
    for (const Json& c : carpetas) {
        auto* fila = new Tocable([this, r = json::texto(c, "ruta")] { ir(r); });
        fila->setAccessibleName(json::texto(c, "nombre"));
        auto* h = new QHBoxLayout(fila);
        h->addWidget(iconoCodigoPagina(QStringLiteral("folder")));
        h->addWidget(new Literal(json::texto(c, "nombre")), 1);
        h->addWidget(iconoCodigoPagina(QStringLiteral("chevron_right")));
        lista->anadir(fila);
    }
    return lista;
}

// Lets the page be created by its name with nothing but the Api and a project id. That is enough
// because CodigoPagina reads the rest itself; the two Json arguments are not used.
static const RegistroPagina registroCodigoPagina(QStringLiteral("CodigoPagina"), "id", [](Api* api, const Json&, const Json&, qint64 id) -> Pagina* {
    return new CodigoPagina(api, id);
});
