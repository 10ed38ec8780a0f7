/*
 * Shows a quarter's income, expenses and VAT, and delivers its ZIP by sharing or saving it. The
 * page keeps the query of the chosen quarter and one loader; choosing another quarter rewrites the
 * query and replaces the loader, whose answer `construir` turns into the body. The helper
 * functions turn the totals into figures, warnings and the message to share. Both buttons go
 * through `zip`, which downloads the file named by the answer on screen and not by a new query.
 */
#include "pantallas/pagos/trimestre.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "pantallas/pagos/piezas.h"
#include "plataforma/selector_archivos.h"
#include "pantallas/pagos/servidor.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"

namespace {

// A count as the server wrote it; 0 when absent.
QString cuentaTrimestre(const Json& totales, std::string_view clave)
{
    const Json& v = json::en(totales, clave);
    // Only null becomes "0"; any other value is shown as it came, even if it is not a number.
    return v.is_null() ? QStringLiteral("0") : json::comoTexto(v);
}

// An absent or non-numeric count is taken as 0, so it raises no warning.
bool hayTrimestre(const Json& totales, std::string_view clave) { return json::numero(totales, clave).value_or(0) > 0; }

// Gives "2025-3", the key of each entry in the selector. `elegir` splits it at the first dash, so
// the year must not contain one.
QString valorTrimestre(const Json& d) { return json::texto(d, "anio") + QLatin1Char('-') + json::texto(d, "t"); }

} // namespace

// The order matters: `construir` cuts this list into pairs for income, expenses and difference, so
// a figure added or moved here shifts the ones after it under another title.
QList<CifraLibro> cifrasTrimestre(const Json& totales)
{
    // Only a result below 0 turns red; 0 or an absent result stays green.
    const bool perdidas = json::numero(totales, "rendimiento").value_or(0) < 0;
    return {
        {QStringLiteral("ingresos-base"), QStringLiteral("Base"), euros(json::en(totales, "ingresos_base")),
         t(QStringLiteral("{} factura(s)"), {cuentaTrimestre(totales, "facturas")}), std::nullopt},
        {QStringLiteral("iva-repercutido"), QStringLiteral("IVA repercutido"), euros(json::en(totales, "iva_repercutido")), {},
         QColor(Colores::azul)},
        {QStringLiteral("gastos-base"), QStringLiteral("Base"), euros(json::en(totales, "gastos_base")),
         t(QStringLiteral("{} gasto(s) · {} con ticket"), {cuentaTrimestre(totales, "gastos"), cuentaTrimestre(totales, "tickets")}),
         std::nullopt},
        {QStringLiteral("iva-soportado"), QStringLiteral("IVA soportado"), euros(json::en(totales, "iva_soportado")), {},
         QColor(Colores::ambar)},
        // The VAT difference is a figure even when absent.
        {QStringLiteral("iva-diferencia"), QStringLiteral("IVA (repercutido − soportado)"),
         euros(json::numero(totales, "iva_diferencia").value_or(0)), {}, std::nullopt},
        {QStringLiteral("rendimiento"), QStringLiteral("Ingresos − gastos"), euros(json::en(totales, "rendimiento")),
         QStringLiteral("Bases, sin IVA"), QColor(perdidas ? Colores::rojo : Colores::verde)},
    };
}

QStringList avisosTrimestre(const Json& totales)
{
    // One line for each count above 0, in this order. With 2 expenses lacking a ticket and the
    // rest at 0 there is a single line; with none the list is empty and the page leaves the whole
    // card out.
    QStringList lineas;
    if (hayTrimestre(totales, "gastos_sin_ticket"))
        lineas << t(QStringLiteral("{} gasto(s) sin foto del ticket."), {cuentaTrimestre(totales, "gastos_sin_ticket")});
    if (hayTrimestre(totales, "iva_supuesto"))
        lineas << t(QStringLiteral("En {} gasto(s) no consta el IVA: se supone el general (21 %)."),
                    {cuentaTrimestre(totales, "iva_supuesto")});
    if (hayTrimestre(totales, "cobros_sin_factura"))
        lineas << t(QStringLiteral("{} cobro(s) sin factura emitida (van en una hoja aparte)."),
                    {cuentaTrimestre(totales, "cobros_sin_factura")});
    return lineas;
}

QString mensajeTrimestre(const Json& datos)
{
    // The quarter's name is passed apart from the sentence, so the text to translate is the same
    // for every quarter.
    return t(QStringLiteral("Hola, os paso el {} de Korvela: hojas de ingresos y gastos, tickets y facturas."), {json::texto(datos, "texto")});
}

TrimestrePagina::TrimestrePagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Trimestre para la gestoría"), padre), api_(api)
{
    setObjectName(QStringLiteral("TrimestrePagina"));
    capas_ = new QVBoxLayout(contenido());
    capas_->setContentsMargins(0, 0, 0, 0);
    // The first load goes without a query, so the server decides which quarter comes; `construir`
    // then selects that one in the list.
    ponerCargador();
}

void TrimestrePagina::elegir(const QString& valor)
{
    // "2025-3" has its dash at 4, which gives "2025" and "3" and the query "?anio=2025&t=3". A
    // text without a dash leaves the page as it is.
    const qsizetype guion = valor.indexOf(QLatin1Char('-'));
    if (guion < 0)
        return;
    consulta_ = pagos::consultaTrimestre(valor.left(guion), valor.mid(guion + 1));
    ponerCargador();
}

void TrimestrePagina::ponerCargador()
{
    // Null only on the first call, from the constructor.
    if (cargador_) {
        // Asked from inside the old body: it goes on the next turn.
        capas_->removeWidget(cargador_);
        // Hidden at once, so the old body is not seen beside the new loader while its deletion is
        // pending.
        cargador_->hide();
        cargador_->deleteLater();
    }
    // The session's Api outlives its pages.
    Api* api = api_;
    // Each loader holds its own copy, so it stays tied to the quarter it was made for even after
    // `consulta_` changes.
    const QString consulta = consulta_;
    cargador_ = new Cargador([api, consulta] { return pagos::trimestre(*api, consulta); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas_->addWidget(cargador_);
}

QWidget* TrimestrePagina::construir(const Json& datos)
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    QLabel* etiqueta = rotulo(QStringLiteral("Trimestre"), true, 12);
    ponerClase(etiqueta, "secundario");
    lista->anadir(etiqueta);
    auto* selector = new Desplegable;
    selector->setObjectName(QStringLiteral("trimestre"));
    selector->setAccessibleName(t(QStringLiteral("Trimestre")));
    for (const Json& q : json::lista(datos, "lista"))
        if (q.is_object())
            selector->addItem(json::texto(q, "texto"), valorTrimestre(q));
    // Matches the answer's own "2025-3" against the entries; if it is not in the list, findData
    // gives -1 and nothing is selected.
    selector->setCurrentIndex(selector->findData(valorTrimestre(datos)));
    // `activated` fires only when the user picks an entry, so setting the index from code does not
    // start another load. The selector belongs to the body that `elegir` is about to replace,
    // which is why the old loader cannot be deleted on the spot.
    connect(selector, &QComboBox::activated, this, [this, selector](int i) { elegir(selector->itemData(i).toString()); });
    lista->anadir(selector);

    const Json& totales = json::mapa(datos, "totales");
    const QList<CifraLibro> cifras = cifrasTrimestre(totales);
    const QStringList secciones{QStringLiteral("Ingresos"), QStringLiteral("Gastos"), QStringLiteral("Diferencia")};
    for (int s = 0; s < secciones.size(); ++s) {
        lista->anadir(new Titulo(secciones.at(s)));
        // Section 0 takes figures 0 and 1, section 1 takes 2 and 3, section 2 takes 4 and 5.
        lista->anadir(rejillaLibro(cifras.mid(2 * s, 2)));
    }

    if (const QStringList avisos = avisosTrimestre(totales); !avisos.isEmpty()) {
        auto* tarjeta = new QFrame;
        tarjeta->setObjectName(QStringLiteral("trimestre-avisos"));
        ponerClase(tarjeta, "tarjeta");
        auto* capas = new QHBoxLayout(tarjeta);
        capas->setContentsMargins(14, 12, 14, 12);
        capas->setSpacing(12);
        capas->addWidget(new IconoVista(QStringLiteral("info"), 24, [](const QWidget* w) { return tinta(w, QColor(Colores::ambar)); }, tarjeta),
                         0, Qt::AlignTop);
        auto* columna = new QVBoxLayout;
        columna->setSpacing(4);
        columna->addWidget(rotulo(QStringLiteral("Antes de mandarlo"), true, 15, QFont::Bold));
        QLabel* texto = rotulo(avisos.join(QLatin1Char('\n')), false, 13);
        texto->setObjectName(QStringLiteral("avisos"));
        columna->addWidget(texto);
        capas->addLayout(columna, 1);
        lista->anadir(tarjeta);
    }

    auto* mandar = botonPagos(QStringLiteral("trimestre-mandar"), QStringLiteral("Mandar a la gestoría"), QStringLiteral("send"));
    // `datos` is captured by value: the parameter is a reference that may not last until the
    // click, and the copy keeps the ZIP and the message on the quarter shown.
    connect(mandar, &QPushButton::clicked, this, [this, datos] { lanzar(zip(datos, true)); });
    lista->anadir(mandar);
    auto* descargar = botonPagos(QStringLiteral("trimestre-descargar"), QStringLiteral("Descargar el ZIP"), QStringLiteral("download"),
                                 "contorno");
    connect(descargar, &QPushButton::clicked, this, [this, datos] { lanzar(zip(datos, false)); });
    lista->anadir(descargar);
    QLabel* nota = rotulo(QStringLiteral("El ZIP lleva el resumen, las hojas de ingresos y gastos (se abren con Excel), las fotos "
                                              "de los tickets y las facturas. La gestoría decide qué gastos son deducibles y prepara las "
                                              "declaraciones."),
                               true, 12);
    ponerClase(nota, "nota");
    lista->anadir(nota);
    lista->columna()->addStretch(1);
    return lista;
}

namespace {

// Downloads and hands the bytes on as they came: the ZIP may be large. Nothing is opened or shared
// once the page is gone.
QCoro::Task<> entregarZipTrimestre(QPointer<QWidget> vivo, QPointer<Api> api, QString ruta, QString nombre,
                                   std::optional<QString> mensaje)
{
    // The pointers arrive as QPointer so that they can be tested again after the download, when
    // either object may be gone.
    if (!api)
        co_return;
    QCoro::Task<QByteArray> descarga = pagos::zipTrimestre(*api, ruta);
    QByteArray bytes = co_await std::move(descarga);
    if (!montada(vivo) || !api)
        co_return;
    // Holding the shared pointer keeps the device object alive until the sharing or saving has
    // ended.
    const std::shared_ptr<Dispositivo> dispositivo = api->dispositivo();
    // The presence of a message selects the route: with one the file is shared, without one it is
    // opened or saved.
    if (mensaje) {
        QCoro::Task<> compartir = dispositivo->compartirArchivo(nombre, std::move(bytes), mensaje);
        co_await std::move(compartir);
    } else {
        // A type that is not only shown asks where to save it, in a dialog of the page's window.
        QCoro::Task<> abrir = [&] {
            // The owner is in force only while `abrirArchivo` starts, and is released when the
            // lambda returns, before the wait. Awaiting inside its scope would keep it set for as
            // long as the dialog stayed open.
            SelectorArchivos::Dueno dueno(vivo);
            return dispositivo->abrirArchivo(nombre, std::move(bytes));
        }();
        co_await std::move(abrir);
    }
}

} // namespace

QCoro::Task<> TrimestrePagina::zip(Json datos, bool compartir)
{
    if (!api_)
        co_return;
    const QString nombre = json::textoSi(datos, "archivo").value_or(QStringLiteral("trimestre.zip"));
    // A missing `zip` becomes an empty path, which pagos::zipTrimestre turns into an error within
    // the task, so `intentar` receives it just like a failed download.
    QCoro::Task<> entrega = entregarZipTrimestre(this, api_, json::textoSi(datos, "zip").value_or(QString()), nombre,
                                                 compartir ? std::optional<QString>(mensajeTrimestre(datos)) : std::nullopt);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(entrega));
    // The result is not looked at, since no step depends on whether the delivery succeeded.
    co_await std::move(intento);
}
