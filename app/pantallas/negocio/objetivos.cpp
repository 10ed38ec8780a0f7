/*
 * Shows the month's goals as cards and edits them in a separate form. ObjetivosPagina's loader
 * fetches the data, construir turns each answer into a new list, and the button there hands the
 * same answer to MetasPagina. The form fills its fields through metaInicial, reads them back
 * through leerMetas and sends them for the month it was opened with. A successful save closes it
 * with true, which makes the goals page load again. The free functions hold the rules for numbers
 * and states and touch no widget.
 */
#include "pantallas/negocio/objetivos.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "paginas.h"
#include "pantallas/negocio/piezas.h"
#include "pantallas/negocio/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

namespace {

// The 1e15 bound keeps a later cast to qint64 in range and stays under 2^53, where a double still
// holds every whole number exactly. Infinity and NaN fail the first test, so a true result can be
// cast without further checks.
bool enteroObjetivo(double v) { return std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15; }

} // namespace

// Whatever is not a JSON number gives the dash, a text such as "12" included. With a tipo other
// than "euros", 12.0 gives "12" and 4.36 is rounded to 4.4 before conComa sets the mark.
QString valorObjetivo(const Json& valor, const QString& tipo)
{
    if (!valor.is_number())
        return QStringLiteral("—");
    const double v = valor.get<double>();
    if (tipo == QLatin1String("euros"))
        return euros(v);
    if (enteroObjetivo(v))
        return QString::number(static_cast<qint64>(v));
    return conComa(QString::number(v, 'f', 1));
}

// A state not listed here gives an empty text, which tarjeta tests for before it translates.
QString ritmoObjetivo(const QString& estado)
{
    if (estado == QLatin1String("hecho"))
        return QStringLiteral("Conseguido");
    if (estado == QLatin1String("bien"))
        return QStringLiteral("Vas bien");
    if (estado == QLatin1String("justo"))
        return QStringLiteral("Vas justo");
    if (estado == QLatin1String("detras"))
        return QStringLiteral("Vas por detrás");
    if (estado == QLatin1String("sin_datos"))
        return QStringLiteral("Aún sin datos");
    return {};
}

// Green is the fallback: besides "hecho" and "bien" it covers "sin_datos" and unknown states.
QRgb colorRitmoObjetivo(const QString& estado)
{
    if (estado == QLatin1String("justo"))
        return Colores::ambar;
    if (estado == QLatin1String("detras"))
        return Colores::rojo;
    return Colores::verde;
}

// The first entry with this metrica decides, even if its meta is not a number; later duplicates
// are not looked at.
QString metaInicial(const Json& objetivos, const QString& clave)
{
    if (!objetivos.is_array())
        return {};
    for (const Json& o : objetivos) {
        if (json::texto(o, "metrica") != clave)
            continue;
        const Json& meta = json::en(o, "meta");
        if (!meta.is_number())
            return {};
        const double v = meta.get<double>();
        if (enteroObjetivo(v))
            return QString::number(static_cast<qint64>(v));
        // valorObjetivo would not do here: it rounds to one decimal, so saving an untouched form
        // would turn a goal of 4.36 into 4.4.
        return numeroParaCampo(meta);
    }
    return {};
}

// Reading goes on after a bad text, but only the first bad label is kept. The bad fields are then
// absent from metas, so malo has to be checked before metas is used.
MetasLeidas leerMetas(const QList<QPair<QString, QPair<QString, QString>>>& campos)
{
    MetasLeidas r;
    for (const auto& [clave, campo] : campos) {
        const QString texto = campo.second.trimmed();
        // Blank is 0, which the server takes as no goal; "1.500" is fifteen hundred, as people type it.
        std::optional<double> n = texto.isEmpty() ? std::optional<double>(0) : numeroDe(texto);
        if (!n) {
            if (!r.malo)
                r.malo = campo.first;
            continue;
        }
        // Whole figures are stored as JSON integers, so 1500 does not go out as 1500.0; a blank
        // field becomes the integer 0.
        if (enteroObjetivo(*n))
            r.metas[json::s(clave)] = static_cast<qint64>(*n);
        else
            r.metas[json::s(clave)] = *n;
    }
    return r;
}

ObjetivosPagina::ObjetivosPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Objetivos del mes"), padre), api_(api)
{
    setObjectName(QStringLiteral("ObjetivosPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // The request holds a guarded pointer: if the Api is gone by the time of a reload,
    // conSesionNegocio throws instead of using a dead object.
    QPointer<Api> a = api_;
    cargador_ = new Cargador([a] { return conSesionNegocio(a, [](Api& x) { return negocio::objetivos(x); }); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

// Builds the whole list anew from the answer it is given, so pointers to its widgets should not be
// kept across a reload.
QWidget* ObjetivosPagina::construir(const Json& datos)
{
    auto* lista = new Lista(QMargins(16, 12, 16, 24));
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QLabel* intro = rotulo(QStringLiteral("Ponte metas y mira cómo vas con el ritmo del mes. Las cifras salen solas de tu web, "
                                                 "tus reservas, tu tarjeta de sellos y tu ficha de Google."),
                                  true, 13);
    ponerClase(intro, "secundario");
    lista->anadir(intro);
    const Json& objetivos = json::lista(datos, "objetivos");
    auto* boton = botonNegocio(QStringLiteral("objetivos-metas"),
                               objetivos.empty() ? QStringLiteral("Ponerme metas") : QStringLiteral("Cambiar mis metas"), QStringLiteral("flag"));
    boton->setEnabled(json::verdad(datos, "disponible"));
    // The answer is captured by value: datos is only a reference, and the click comes after this
    // call has returned.
    connect(boton, &QPushButton::clicked, this, [this, datos] { lanzar(metas(datos)); });
    lista->anadir(boton, Qt::AlignLeft);
    if (objetivos.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Aún no tienes metas este mes."), QStringLiteral("flag"));
        vacio->setObjectName(QStringLiteral("objetivos-vacio"));
        lista->anadir(vacio);
    }
    for (const Json& o : objetivos)
        if (o.is_object())
            lista->anadir(tarjeta(o));
    return lista;
}

// The card's own object name carries the metrica, but its children have the same names in every
// card, so look them up from the card and not from the page.
QWidget* ObjetivosPagina::tarjeta(const Json& o)
{
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("objetivo-") + json::texto(o, "metrica"));
    ponerClase(tarjeta, "tarjeta");
    auto* columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(16, 12, 16, 12);
    columna->setSpacing(6);
    QLabel* titulo = rotulo(json::texto(o, "texto"), true, 15, QFont::Bold);
    titulo->setObjectName(QStringLiteral("titulo"));
    columna->addWidget(titulo);
    const QString tipo = json::texto(o, "tipo");
    const QString estado = json::texto(o, "estado");
    auto* cifras = new Texto;
    cifras->ponerTexto(QStringLiteral("{} / {} · {}"), {valorObjetivo(json::en(o, "actual"), tipo), valorObjetivo(json::en(o, "meta"), tipo),
                                                        ritmoObjetivo(estado).isEmpty() ? QString() : t(ritmoObjetivo(estado))});
    cifras->setObjectName(QStringLiteral("cifras"));
    cifras->setWordWrap(true);
    columna->addWidget(cifras);
    auto* barra = new QProgressBar;
    barra->setObjectName(QStringLiteral("barra"));
    barra->setTextVisible(false);
    // The bar counts tenths of a percent, so 37.5 gives 375. The figure is clamped before scaling:
    // 120 fills the bar at 1000, and a negative or missing one leaves it at 0.
    barra->setRange(0, 1000);
    barra->setFixedHeight(8);
    const double porcentaje = json::numero(o, "porcentaje").value_or(0);
    barra->setValue(static_cast<int>(std::clamp(porcentaje, 0.0, 100.0) * 10));
    ponerTinta(barra, QColor(colorRitmoObjetivo(estado)), QPalette::Highlight);
    barra->setProperty("color", QColor(colorRitmoObjetivo(estado)).name());
    columna->addWidget(barra);
    if (const std::optional<QString> consejo = json::textoSi(o, "consejo")) {
        auto* linea = new Texto;
        linea->ponerTexto(QStringLiteral("💡 {}"), {t(*consejo)});
        linea->setObjectName(QStringLiteral("consejo"));
        linea->setWordWrap(true);
        ponerClase(linea, "secundarioMedio");
        columna->addWidget(linea);
    }
    return tarjeta;
}

// datos is taken by value so that mes, a reference into it, stays valid while the coroutine is
// suspended.
QCoro::Task<> ObjetivosPagina::metas(Json datos)
{
    const Json& mes = json::en(datos, "mes");
    auto* form = new MetasPagina(api_, json::comoTexto(mes), json::lista(datos, "metricas"), json::lista(datos, "objetivos"));
    QCoro::Task<> abierta = irYRecargar(this, form, cargador_);
    co_await std::move(abierta);
}

// Makes one field for each metric, filled with its current goal. campos_ follows the order of
// metricas and keeps the label beside the field, because guardar names that label when a text is
// not a number.
MetasPagina::MetasPagina(Api* api, QString mes, Json metricas, Json objetivos, QWidget* padre)
    : Pagina(QStringLiteral("Mis metas del mes"), padre), api_(api), mes_(std::move(mes))
{
    setObjectName(QStringLiteral("MetasPagina"));
    auto* lista = new Lista(QMargins(16, 12, 16, 24));
    lista->columna()->setSpacing(6);
    lista->widget()->setMaximumWidth(640);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QLabel* pista = rotulo(QStringLiteral("Deja en blanco las que no quieras."), true, 13);
    ponerClase(pista, "secundario");
    lista->anadir(pista);
    for (const Json& m : metricas) {
        const QString clave = json::texto(m, "clave");
        const QString etiqueta = json::texto(m, "texto");
        QLabel* rotuloMeta = rotulo(etiqueta, false, 13, QFont::DemiBold);
        lista->anadir(rotuloMeta);
        auto* campo = new QLineEdit(metaInicial(objetivos, clave));
        campo->setObjectName(QStringLiteral("meta-") + clave);
        ponerEtiqueta(campo, rotuloMeta);
        campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        lista->anadir(campo);
        campos_.append({clave, {etiqueta, campo}});
    }
    auto* guardar = new BotonEspera(QStringLiteral("Guardar"), [this] { return this->guardar(); });
    guardar->setObjectName(QStringLiteral("metas-guardar"));
    lista->anadirEspacio(8);
    lista->anadir(guardar);
    ponerContenido(lista);
}

// Sends every field at once, changed or not, so clearing one sends 0 for it. A single bad text
// stops the whole save before any request is made.
QCoro::Task<> MetasPagina::guardar()
{
    // The page may be destroyed while the request runs, so after the await it is reached through
    // vivo and not through this.
    QPointer<MetasPagina> vivo(this);
    if (!api_)
        co_return;
    QList<QPair<QString, QPair<QString, QString>>> textos;
    for (const auto& [clave, campo] : campos_)
        textos.append({clave, {campo.first, campo.second->text()}});
    MetasLeidas leidas = leerMetas(textos);
    if (leidas.malo) {
        avisar(this, QStringLiteral("«{}» no es un número. Déjalo en blanco o escribe una cifra."), {*leidas.malo});
        co_return;
    }
    QCoro::Task<std::optional<Json>> hecho =
        intentar(this, negocio::guardarObjetivos(*api_, mes_, std::move(leidas.metas)), QStringLiteral("Guardado."));
    const std::optional<Json> r = co_await std::move(hecho);
    // Without a result the form stays open with what was typed. The true passed here is the value
    // irYRecargar waits for before it reloads.
    if (r && montada(vivo))
        vivo->cerrar(true);
}

// The factory ignores both Json arguments: the page needs nothing but the Api.
static const RegistroPagina registroObjetivos(QStringLiteral("ObjetivosPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new ObjetivosPagina(api);
});
