/*
 * Builds the pieces the console's screens are made of: small widgets, a list model with the
 * delegate and view that show it, and two base pages. An answer of the server goes through a
 * page's loader to `construir`; a list page turns its records into `FilaLista` values, puts them
 * in a `ModeloLista` and shows that in a `VistaLista`. Height and painting of a row both come from
 * `formaListaAdmin`, so measuring and drawing have to stay in step. A tap travels back as an id,
 * opens the record's page and reloads the list once that page closes. The coroutines hold
 * `QPointer` guards and test them after a wait, because the page, dialog or model may be gone by
 * then.
 */
#include "formato.h"
#include "pantallas/admin/piezas_admin.h"

#include <QCalendarWidget>
#include <limits>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "ayudas.h"
#include "api.h"
#include "pantallas/admin/admin.h"
#include "pantallas/admin/equipo_mas.h"
#include "fechas.h"
#include "iconos.h"
#include "idioma.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fin_de_fila.h"
#include "widgets/hoja.h"
#include "widgets/imagenes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"
#include "widgets/dialogo.h"
#include "widgets/titulo_dialogo.h"

namespace {

// A value of a change as its text; null as a dash.
QString valorCambioAdmin(const Json& v) { return v.is_null() ? QStringLiteral("—") : json::comoTexto(v); }

// These three sizes serve both `alto` and `paint`; changing one moves the two together, while a
// number written in just one of them would make texts overflow their card.
constexpr int kRellenoListaAdmin = 12;
constexpr int kHuecoListaAdmin = 4;
constexpr int kCirculoListaAdmin = 40;

QFont fuenteTituloListaAdmin(bool tachado)
{
    QFont f = fuenteTema(15, QFont::Bold);
    f.setStrikeOut(tachado);
    return f;
}
QFont fuenteLineaListaAdmin() { return fuenteTema(13); }

} // namespace

namespace admin {

QString _euros(const Json& valor)
{
    // `QString::number` writes a point whatever the locale and never groups thousands, so one
    // replacement is enough: 0.5 becomes "0.50" and then "0,50".
    QString r = QString::number(json::numero(valor).value_or(0.0), 'f', 2);
    r.replace(QLatin1Char('.'), QLatin1Char(','));
    return conUnidad(r, QStringLiteral("€"));
}

QString _detalle(const Json& entrada)
{
    const Json& detalle = json::en(entrada, "detalle");
    const Json& campos = json::en(detalle, "cambios");
    // Without an object of changes the text is empty, and `cambios` then leaves the detail out of
    // the row's subtitle.
    if (!campos.is_object())
        return {};
    QStringList lineas;
    for (const auto& [campo, valor] : campos.items()) {
        const QString nombre = json::q(campo);
        // An array of exactly two values is read as before and after: `"rol": ["a", null]` gives
        // "rol: a → —". A value of another shape, a longer array included, is written whole after
        // the name.
        if (valor.is_array() && valor.size() == 2)
            lineas << nombre + QStringLiteral(": ") + valorCambioAdmin(valor[0]) + QStringLiteral(" → ")
                    + valorCambioAdmin(valor[1]);
        else
            lineas << nombre + QStringLiteral(": ") + json::comoTexto(valor);
    }
    return lineas.join(QLatin1Char('\n'));
}

// The returned box has no parent, so the caller takes it over by adding it to a layout. The result
// must be tested first: a list that is no array, or holds no object, gives null rather than an
// empty section.
QWidget* cambios(const Json& lista)
{
    QList<QWidget*> filas;
    if (lista.is_array()) {
        for (const Json& e : lista) {
            if (!e.is_object())
                continue;
            QStringList sub;
            if (const QString cuando = fechaLarga(json::texto(e, "fecha")); !cuando.isEmpty())
                sub << cuando;
            if (const QString d = _detalle(e); !d.isEmpty())
                sub << d;
            // The number in the name is the count of rows made so far, not the position in the
            // list, so skipped entries leave no gap: the names run "cambio-0", "cambio-1" and on.
            auto* f = fila(QStringLiteral("cambio-%1").arg(filas.size()), QStringLiteral("history"),
                           json::texto(e, "accion") + QStringLiteral(" · ") + json::texto(e, "quien"), sub.join(QLatin1Char('\n')));
            filas << f;
        }
    }
    if (filas.isEmpty())
        return nullptr;
    auto* caja = new QWidget;
    caja->setObjectName(QStringLiteral("admin-cambios"));
    auto* columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(new Titulo(QStringLiteral("Últimos cambios")));
    columna->addWidget(tarjetaConFilas(QStringLiteral("lista-cambios"), filas, 6));
    return caja;
}

// ---- Search bar

BarraBuscar::BarraBuscar(const QString& pista, QWidget* padre) : QFrame(padre)
{
    setObjectName(QStringLiteral("barra-buscar"));
    auto* capas = new QHBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(6);
    campo_ = new QLineEdit(this);
    campo_->setObjectName(QStringLiteral("admin-buscar"));
    soloAyuda(campo_, pista);
    campo_->setInputMethodHints(Qt::ImhNoPredictiveText);
    campo_->addAction(icono(QStringLiteral("search"), QPalette::PlaceholderText), QLineEdit::LeadingPosition);
    capas->addWidget(campo_, 1);
    auto* ir = new QToolButton(this);
    ir->setObjectName(QStringLiteral("admin-buscar-ir"));
    ir->setIcon(icono(QStringLiteral("arrow_forward"), QPalette::ButtonText));
    ir->setToolTip(t(QStringLiteral("Buscar")));
    ir->setAccessibleName(t(QStringLiteral("Buscar")));
    capas->addWidget(ir);
    // The arrow and Enter raise the same signal, which carries no text; the receiver reads
    // `texto()` when it handles it.
    connect(ir, &QToolButton::clicked, this, &BarraBuscar::buscar);
    connect(campo_, &QLineEdit::returnPressed, this, &BarraBuscar::buscar);
}

QString BarraBuscar::texto() const { return campo_->text(); }

// ---- Rows and sheets

QWidget* campo(const QString& etiqueta, QWidget* control)
{
    auto* caja = new QWidget;
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* l = new Texto(etiqueta, caja);
    ponerClase(l, "secundario");
    // A long label takes a second line over its control rather than end in "…".
    l->setWordWrap(true);
    col->addWidget(l);
    col->addWidget(control);
    // By now the layout has made `caja` the parent of both label and control, so they live and die
    // with the returned box.
    ponerEtiqueta(control, l);
    return caja;
}

Tocable* fila(const QString& nombre, const QString& nombreIcono, const QString& titulo, const QString& subtitulo,
              std::function<void()> alTocar, const QString& alFinal, const QColor& colorIcono, int lineasSubtitulo)
{
    auto* f = new Tocable(std::move(alTocar));
    f->setObjectName(nombre);
    ponerClase(f, "fila");
    f->setProperty("icono", nombreIcono);
    // The accessible name holds the whole subtitle, even where `lineasSubtitulo` cuts it on the
    // screen.
    f->setAccessibleName(subtitulo.isEmpty() ? titulo : titulo + QStringLiteral(". ") + subtitulo);
    auto* capas = new QHBoxLayout(f);
    capas->setContentsMargins(8, 10, 8, 10);
    capas->setSpacing(14);
    capas->addWidget(new IconoVista(nombreIcono, 24,
                                    [colorIcono](const QWidget* w) {
                                        // The colour is given as a function of the widget, not as
                                        // a fixed value, so it can be worked out from the palette
                                        // the widget has when asked.
                                        return colorIcono.isValid() ? tinta(w, colorIcono) : w->palette().color(QPalette::Text);
                                    },
                                    f),
                     0, Qt::AlignVCenter);
    // The limited form needs both a positive limit and a subtitle; otherwise the plain column
    // below is used, with no limit passed on.
    if (lineasSubtitulo > 0 && !subtitulo.isEmpty()) {
        auto* abajo = new TextoEnLineas(subtitulo, lineasSubtitulo);
        abajo->setFont(fuenteTema(13));
        ponerClase(abajo, "secundario");
        capas->addLayout(columnaTitulo(rotulo(titulo, false, 15), abajo), 1);
    } else {
        capas->addLayout(columnaTitulo(titulo, subtitulo), 1);
    }
    if (!alFinal.isEmpty())
        capas->addWidget(new IconoVista(alFinal, 20, [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }, f),
                         0, Qt::AlignVCenter);
    return f;
}

Tocable* opcionHoja(Hoja* h, const QString& nombre, const QString& nombreIcono, const QString& titulo, const QString& subtitulo,
                    const Json& valor)
{
    // The action keeps a guarded pointer to the sheet and its own copy of `valor`, so a tap that
    // arrives after the sheet is gone does nothing. `h` itself is used at once below and must not
    // be null.
    QPointer<Hoja> viva(h);
    auto* f = fila(nombre, nombreIcono, titulo, subtitulo, [viva, valor] {
        if (viva)
            viva->terminar(valor);
    });
    h->cuerpo()->addWidget(f);
    return f;
}

QFrame* tarjetaRegistro(const QString& nombre, const QString& titulo, const QStringList& lineas, QWidget* delante, QWidget* detras)
{
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(nombre);
    ponerClase(tarjeta, "tarjeta");
    // This local layout hides the function `fila` for the rest of the method.
    auto* fila = new QHBoxLayout(tarjeta);
    // With a control at the end the right margin drops from 16 to 12. `delante` and `detras`
    // become children of the card once they are added.
    fila->setContentsMargins(16, 14, detras ? 12 : 16, 14);
    fila->setSpacing(14);
    if (delante)
        fila->addWidget(delante, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    QLabel* arriba = rotulo(titulo, false, 18, QFont::ExtraBold);
    arriba->setObjectName(QStringLiteral("titulo"));
    col->addWidget(arriba);
    // No label is made for an empty list: an empty one would still take a line's height and the
    // column's spacing.
    if (!lineas.isEmpty()) {
        QLabel* abajo = rotulo(lineas.join(QLatin1Char('\n')), false, 14);
        abajo->setObjectName(QStringLiteral("lineas"));
        ponerClase(abajo, "secundario");
        col->addWidget(abajo);
    }
    fila->addLayout(col, 1);
    if (detras)
        fila->addWidget(detras, 0, Qt::AlignTop);
    return tarjeta;
}

QToolButton* botonMasOpciones(const QString& nombre, QWidget* padre)
{
    auto* boton = new QToolButton(padre);
    boton->setObjectName(nombre);
    boton->setIcon(icono(QStringLiteral("more_vert"), QPalette::ButtonText));
    boton->setAccessibleName(t(QStringLiteral("Más opciones")));
    boton->setToolTip(t(QStringLiteral("Más opciones")));
    ponerClase(boton, "icono");
    // The menu is a child of the button, so it goes away with it and callers must not delete it;
    // they fill it through `menu()`.
    ponerMenuEnIcono(boton, new QMenu(boton));
    return boton;
}

Lista* listaAdmin()
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(10);
    // The limit is on the inner widget and not on the scrolling area, which still takes the page's
    // whole width: in a viewport 1000 wide, 120 stay free at either side.
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return lista;
}

QPushButton* botonAdmin(const QString& nombre, const QString& texto, const QString& nombreIcono, const char* clase)
{
    // A red text button's icon is red with it (the palette's error colour), not the primary blue.
    auto* b = new BotonEnLineas(iconoBoton(nombreIcono, clase), t(texto));
    b->setObjectName(nombre);
    b->setMinimumHeight(44);
    if (clase)
        ponerClase(b, clase);
    return b;
}

QVBoxLayout* dialogoEdicion(QDialog* dialogo, const QString& nombre, const QString& titulo, const QString& prefijo)
{
    dialogo->setObjectName(nombre);
    dialogo->setWindowTitle(t(titulo));
    auto* capas = new QVBoxLayout(dialogo);
    capas->setContentsMargins(24, 24, 24, 16);
    capas->setSpacing(12);
    QLabel* cabeza = tituloDialogo(titulo, dialogo);
    capas->addWidget(cabeza);
    auto* zona = new QScrollArea(dialogo);
    zona->setWidgetResizable(true);
    zona->setFrameShape(QFrame::NoFrame);
    auto* dentro = new QWidget;
    auto* col = new QVBoxLayout(dentro);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    // The inner widget has to have its layout before it is handed to the scroll area; Qt does not
    // show a widget whose layout is set afterwards.
    zona->setWidget(dentro);
    // The scrolling zone takes the stretch, so many fields scroll inside it while the title and
    // the buttons stay in view.
    capas->addWidget(zona, 1);
    capas->addWidget(botonesGuardar(dialogo, prefijo));
    return col;
}

QWidget* botonesGuardar(QDialog* dialogo, const QString& prefijo)
{
    const BotonesDialogo botones = botonesDialogo(dialogo, {.si = QStringLiteral("Guardar"),
                                                            .nombreNo = prefijo + QStringLiteral("-cancelar"),
                                                            .nombreSi = prefijo + QStringLiteral("-guardar")});
    // As an auto-default button, "Guardar" could be pressed by an Enter typed in one of the
    // dialog's fields.
    botones.si->setAutoDefault(false);
    return botones.caja;
}

// ---- Long lists

void ModeloLista::poner(QList<FilaLista> filas)
{
    beginResetModel();
    filas_ = std::move(filas);
    // Pictures are kept by row number, so those of the old rows would appear on the new ones if
    // they stayed.
    fotos_.clear();
    // A new count makes the picture loads still on their way drop their result. It must change
    // before `cargarFotosDesde`, which hands the current count to the new loads.
    ++vez_;
    endResetModel();
    cargarFotosDesde(0);
}

void ModeloLista::anadir(QList<FilaLista> filas)
{
    // An empty page must stop here, since `beginInsertRows` needs a last row that is not before
    // the first.
    if (filas.isEmpty())
        return;
    const int desde = static_cast<int>(filas_.size());
    // The last row is inclusive: 5 rows added to 20 are announced as 20 to 24. `vez_` stays as it
    // is, because the earlier rows keep their numbers and their pending pictures are still good.
    beginInsertRows({}, desde, desde + static_cast<int>(filas.size()) - 1);
    filas_ += std::move(filas);
    endInsertRows();
    cargarFotosDesde(desde);
}

void ModeloLista::cargarFotosDesde(int fila)
{
    // Starts one load per row with a usable address, without waiting for any of them; the other
    // rows keep their icon.
    for (int i = fila; i < filas_.size(); ++i)
        if (imagenes::direccionValida(filas_.at(i).foto))
            lanzar(cargarFoto(vez_, i, filas_.at(i).foto));
}

// `url` is taken by value because the coroutine goes on after its caller has returned, when a
// reference into `filas_` could no longer hold.
QCoro::Task<> ModeloLista::cargarFoto(int vez, int fila, QString url)
{
    QPointer<ModeloLista> vivo(this);
    QCoro::Task<QImage> carga = imagenes::cargar(url, kCirculoListaAdmin * 3);
    const QImage imagen = co_await std::move(carga);
    // `vivo` has to be tested first, as the rest reads members. Then a picture for rows since
    // replaced, or one that failed to load, is dropped, and the row keeps its icon.
    if (!vivo || vez != vez_ || imagen.isNull() || fila >= filas_.size())
        co_return;
    fotos_.insert(fila, imagen);
    Q_EMIT dataChanged(index(fila), index(fila), {FotoRol});
}

int ModeloLista::filaConId(qint64 id) const
{
    for (int i = 0; i < filas_.size(); ++i)
        if (filas_.at(i).id == id)
            return i;
    return -1;
}

// A flat list: rows have no children, so a valid parent has none to report.
int ModeloLista::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : static_cast<int>(filas_.size()); }

QVariant ModeloLista::data(const QModelIndex& i, int rol) const
{
    if (!i.isValid() || i.row() >= filas_.size())
        return {};
    const FilaLista& f = filas_.at(i.row());
    switch (rol) {
    case Qt::DisplayRole:
        return f.titulo;
    case Qt::AccessibleTextRole:
        // The parts are read as sentences: title "Ana", lines "uno" and "dos" and figure "5 €"
        // give "Ana. uno. dos. 5 €".
        return (QStringList{f.titulo, f.lineas.join(QStringLiteral(". "))} + (f.cifra.isEmpty() ? QStringList() : QStringList{f.cifra}))
            .join(QStringLiteral(". "));
    case IdRol:
        return f.id;
    case ClaveRol:
        return f.clave;
    case LineasRol:
        return f.lineas;
    case IconoRol:
        return f.icono;
    case ColorRol:
        return f.colorIcono;
    case FotoRol:
        // `value` gives a null image for a row without a picture and adds nothing to the hash; the
        // delegate takes null as the sign to draw the icon.
        return fotos_.value(i.row());
    case ApagadoRol:
        return f.apagado;
    case FinalRol:
        return f.alFinal;
    case CifraRol:
        return f.cifra;
    default:
        return {};
    }
}

namespace {

QFont fuenteCifraListaAdmin() { return fuenteTema(15, QFont::Black); }

// The text column of a row of the console's lists `ancho` wide: from past the circle to short of the
// end icon.
int columnaListaAdmin(const QModelIndex& i, int ancho)
{
    // For a row 360 wide: 360 - 1 - 24 = 335 inside the card, less 40 for the circle and 14 for
    // its gap = 281. An end icon takes 28 more (20 and a gap of 8), which leaves 253. `paint`
    // places its parts with these same numbers.
    const int dentro = ancho - 1 - 2 * kRellenoListaAdmin;
    return dentro - kCirculoListaAdmin - 14 - (i.data(ModeloLista::FinalRol).toString().isEmpty() ? 0 : 28);
}

// A row's texts as the list keeps them: the title and each of the model's lines in as many lines as
// their words take.
QList<TextoDeFila> textosListaAdmin(const QModelIndex& i)
{
    // The title must stay first: `formaListaAdmin` takes `first()` as the title and counts the
    // lines from 1.
    QList<TextoDeFila> textos{
        {i.data(Qt::DisplayRole).toString(), fuenteTituloListaAdmin(i.data(ModeloLista::ApagadoRol).toBool()), kTodasLasLineas, true}};
    for (const QString& l : i.data(ModeloLista::LineasRol).toStringList())
        textos << TextoDeFila{l, fuenteLineaListaAdmin(), kTodasLasLineas, true};
    return textos;
}

// Whether the row's figure goes under its texts at that width.
bool cifraDebajoListaAdmin(const QModelIndex& i, int ancho)
{
    const QString cifra = i.data(ModeloLista::CifraRol).toString();
    if (cifra.isEmpty())
        return false;
    // The column passed on already leaves out the end icon, so the texts and the figure are
    // weighed against the room they really share.
    return finDebajo(textosListaAdmin(i), QFontMetrics(fuenteCifraListaAdmin()).horizontalAdvance(cifra), columnaListaAdmin(i, ancho));
}

// A line cut with "…" is a piece longer than the column it was broken at (an address, a phone). Clear
// of what ends the row, its line reaches the card's edge: there it shows as much of the piece as that
// room holds, whole when it fits.
QString lineaConSitio(const QString& linea, const QModelIndex& i, const QFontMetrics& m, int ancho)
{
    if (!linea.endsWith(QChar(0x2026)))
        return linea;
    // Without its "…" the line is the start of the piece it was cut from. "administracion@eje…" is
    // looked up as "administracion@eje", and the first longer piece of the title or lines that
    // begins so is taken as its source.
    const QString inicio = linea.chopped(1);
    for (const QString& texto : QStringList{i.data(Qt::DisplayRole).toString()} + i.data(ModeloLista::LineasRol).toStringList())
        for (const QString& pieza : palabrasUnidas(texto))
            if (pieza.size() > inicio.size() && pieza.startsWith(inicio))
                return m.horizontalAdvance(pieza) <= ancho ? pieza : m.elidedText(pieza, Qt::ElideRight, ancho);
    // No piece starts like this line, so it stays as it was broken.
    return linea;
}

// A row's texts at its width, each on as many lines as it takes: beside the figure, or across the
// whole column when the figure goes under them.
struct FormaListaAdmin {
    bool debajo = false;
    QStringList titulo;
    QStringList lineas;
    int bloque = 0; // the texts' height, with the figure under them
    // Room added above the texts (> 0) or under them (< 0), so that a line holding a long piece lies
    // clear of what ends the row, where it has the card's whole width.
    int aparte = 0;
};

// Where the texts' block of `f` starts, from the middle of the row.
int arribaListaAdmin(const FormaListaAdmin& f) { return -((f.bloque + std::abs(f.aparte)) / 2) + std::max(f.aparte, 0); }

// Works out the whole layout of a row from its data and width alone. `alto` and `paint` each call
// it, and must get the same result, or the card's height would not fit the lines drawn in it.
FormaListaAdmin formaListaAdmin(const QModelIndex& i, int ancho)
{
    FormaListaAdmin f;
    f.debajo = cifraDebajoListaAdmin(i, ancho);
    const QString cifra = i.data(ModeloLista::CifraRol).toString();
    const bool alFinal = !i.data(ModeloLista::FinalRol).toString().isEmpty();
    // The width a line has when it lies clear of the end icon and of the figure, as against
    // `columna`, the width beside them.
    const int toda = columnaListaAdmin(i, ancho) + (alFinal ? 28 : 0);
    int columna = columnaListaAdmin(i, ancho);
    if (!cifra.isEmpty() && !f.debajo)
        columna -= QFontMetrics(fuenteCifraListaAdmin()).horizontalAdvance(cifra) + kHuecoFin;
    // A long figure in a narrow row could leave nothing, or less than nothing, to break the texts
    // to; 40 is the least they get.
    columna = qMax(40, columna);
    constexpr int kTodas = std::numeric_limits<int>::max();
    const QList<TextoDeFila> textos = textosListaAdmin(i);
    f.titulo = lineasPorPartes(textos.first().texto, textos.first().fuente, columna, kTodas);
    for (qsizetype k = 1; k < textos.size(); ++k)
        f.lineas << lineasPorPartes(textos.at(k).texto, textos.at(k).fuente, columna, kTodas);
    const QFontMetrics mTitulo(textos.first().fuente);
    const QFontMetrics mLinea(fuenteLineaListaAdmin());
    const QFontMetrics mCifra(fuenteCifraListaAdmin());
    // The title counts for one line even when empty, and 2 more separate it from the lines.
    // `paint` moves down by the same amounts, as it does by the 4 above a figure that goes under.
    const int titulo = static_cast<int>(std::max<qsizetype>(1, f.titulo.size())) * mTitulo.lineSpacing() + 2;
    f.bloque = titulo + static_cast<int>(f.lineas.size()) * mLinea.lineSpacing() + (f.debajo ? 4 + mCifra.lineSpacing() : 0);
    // Nothing stands beside the texts, so there is no band for a long line to avoid.
    if (columna >= toda)
        return f;
    // The band about the middle that what ends the row takes (as paint sets it beside the lines): the
    // icon, and the figure beside the texts.
    int banda = alFinal ? -10 : 0;
    // Both ends count, measured from the row's middle: an icon 20 high that starts at -10 ends at
    // 9. A figure 19 high takes -9 to 9.
    int bandaFin = alFinal ? 9 : 0;
    if (!cifra.isEmpty() && !f.debajo) {
        banda = std::min(banda, -mCifra.height() / 2);
        bandaFin = std::max(bandaFin, -mCifra.height() / 2 + mCifra.height() - 1);
    }
    // The lines cut in the column that the whole width shows whole: where they start in the block.
    const auto larga = [&](const QString& linea, const QFontMetrics& m) {
        return linea.endsWith(QChar(0x2026)) && !lineaConSitio(linea, i, m, toda).endsWith(QChar(0x2026));
    };
    // Pairs of a line's start, from the top of the block, and its height. The lines come after
    // `titulo`, which includes the gap of 2: with a title spacing of 20 and one title line, the
    // first starts at 22.
    QList<QPair<int, int>> largas;
    for (qsizetype k = 0; k < f.titulo.size(); ++k)
        if (larga(f.titulo.at(k), mTitulo))
            largas.append({static_cast<int>(k) * mTitulo.lineSpacing(), mTitulo.lineSpacing()});
    for (qsizetype k = 0; k < f.lineas.size(); ++k)
        if (larga(f.lineas.at(k), mLinea))
            largas.append({titulo + static_cast<int>(k) * mLinea.lineSpacing(), mLinea.lineSpacing()});
    // With no line to gain by it, the row gets no extra height.
    if (largas.isEmpty())
        return f;
    // Tries an amount of room on a copy, so `f` is unchanged until one is chosen. A long line is
    // clear when it ends before the band or starts after it; touching an edge does not count.
    const auto libres = [&](int aparte) {
        FormaListaAdmin g = f;
        g.aparte = aparte;
        const int arriba = arribaListaAdmin(g);
        return std::all_of(largas.cbegin(), largas.cend(), [&](const QPair<int, int>& l) {
            return arriba + l.first + l.second < banda || arriba + l.first > bandaFin;
        });
    };
    // The least room that clears them all, above or under; none clears them when it would take more
    // than the block itself.
    for (int aparte = 0; aparte <= 2 * (f.bloque + bandaFin - banda); aparte += 2)
        for (const int signo : {-1, 1})
            if (libres(signo * aparte)) {
                // The smallest room wins, and under is tried before above. Take a title of 20 and
                // one long line of 17, a block of 39, and a band from -10 to 9. The long line
                // starts at 3. With 12 above, the block starts at -13 and the line at 9, still in
                // the band; with 14, at -12 and 10, which is clear.
                f.aparte = signo * aparte;
                return f;
            }
    // No amount within the limit clears them: the row keeps its height and the long pieces stay
    // cut beside what ends it.
    return f;
}

} // namespace

int DelegadoLista::alto(const QModelIndex& i, int ancho)
{
    const FormaListaAdmin f = formaListaAdmin(i, ancho);
    // Two lines under the title at least, so rows of one list keep one height while their ends fit.
    const int texto = std::max(f.bloque + std::abs(f.aparte),
                               QFontMetrics(fuenteTituloListaAdmin(false)).lineSpacing() + 2 + 2 * QFontMetrics(fuenteLineaListaAdmin()).lineSpacing());
    // With a title spacing of 20 and lines of 17, the least text is 20 + 2 + 34 = 56, and the row
    // 56 + 24 + 8 = 88. The circle alone would ask for 72.
    return std::max(texto, kCirculoListaAdmin) + 2 * kRellenoListaAdmin + 2 * kHuecoListaAdmin;
}

QSize DelegadoLista::sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const
{
    // The width measured here has to be the one `paint` gets as `op.rect`; otherwise the lines
    // would break differently and the height would not match them.
    return medidaFila(alto(i, anchoDeFila(op)));
}

void DelegadoLista::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const
{
    const Tema& tema = temaActual();
    // The view paints its rows with one painter, so font, pen and hints are put back at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect dentro = pintarTarjetaFila(p, op, kHuecoListaAdmin, kRellenoListaAdmin);
    const bool apagado = i.data(ModeloLista::ApagadoRol).toBool();
    // A row whose colour is not valid falls back to the blue.
    const QColor base = i.data(ModeloLista::ColorRol).value<QColor>().isValid() ? i.data(ModeloLista::ColorRol).value<QColor>()
                                                                                 : QColor(Colores::azul);
    const QColor color = tinta(op.widget, base);

    // The circle: the photo, or the icon on a light disc (grey for someone who cannot sign in).
    const QRect circulo(dentro.left(), dentro.center().y() - kCirculoListaAdmin / 2, kCirculoListaAdmin, kCirculoListaAdmin);
    const QImage foto = i.data(ModeloLista::FotoRol).value<QImage>();
    QPainterPath redondo;
    redondo.addEllipse(circulo);
    if (!foto.isNull()) {
        // The round clip is kept between its own save and restore, or it would also cut the texts
        // painted later.
        p->save();
        p->setClipPath(redondo);
        p->drawImage(QRectF(circulo), foto);
        p->restore();
    } else {
        QColor fondo = apagado ? QColor(Colores::gris) : base;
        fondo.setAlphaF(apagado ? 0.25f : 0.12f);
        p->fillPath(redondo, fondo);
        // Taking 9 off each side of the circle of 40 leaves the icon 22.
        icono(i.data(ModeloLista::IconoRol).toString(), apagado ? tinta(op.widget, QColor(Colores::gris)) : color)
            .paint(p, circulo.adjusted(9, 9, -9, -9));
    }

    // What ends the row (its icon, its figure) sits in the middle of its height: a line of text beside
    // it stops short of it, one above or below it runs to the card's edge. A figure that would cut a
    // text beside it goes on a line of its own under the texts.
    const QString alFinal = i.data(ModeloLista::FinalRol).toString();
    int derecha = dentro.right();
    // What stands at the row's end, as rectangles. Text lines ask for their width against these,
    // so each one is widened to the left by the gap the texts must keep.
    QList<QRect> alLado;
    if (!alFinal.isEmpty()) {
        const QRect r(dentro.right() - 20, dentro.center().y() - 10, 20, 20);
        icono(alFinal, op.palette.color(QPalette::PlaceholderText)).paint(p, r);
        alLado << r.adjusted(-8, 0, 0, 0);
        // The figure, when there is one beside the texts, ends here: 28 short of the card's inner
        // edge, the same 28 `columnaListaAdmin` takes off.
        derecha = r.left() - 8;
    }
    const FormaListaAdmin forma = formaListaAdmin(i, op.rect.width());
    const bool debajo = forma.debajo;
    const QString cifra = i.data(ModeloLista::CifraRol).toString();
    const QFont fCifra = fuenteCifraListaAdmin();
    const QFontMetrics mCifra(fCifra);
    if (!cifra.isEmpty() && !debajo) {
        const int w = mCifra.horizontalAdvance(cifra);
        p->setFont(fCifra);
        p->setPen(op.palette.color(QPalette::Text));
        p->drawText(QRect(derecha - w, dentro.top(), w, dentro.height()), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, cifra);
        alLado << QRect(derecha - w - kHuecoFin, dentro.center().y() - mCifra.height() / 2, w + kHuecoFin, mCifra.height());
    }
    const int x = circulo.right() + 14;
    const auto anchoEn = [&](int arriba, int alto) { return anchoJunto(alLado, x, dentro.right(), arriba, alto); };
    const QFont fTitulo = fuenteTituloListaAdmin(apagado);
    const QFontMetrics mTitulo(fTitulo);
    const QFont fLinea = fuenteLineaListaAdmin();
    const QFontMetrics mLinea(fLinea);
    // `lineas` below moves this down line by line, so title, lines and figure must be painted in
    // that order.
    int y = dentro.center().y() + arribaListaAdmin(forma);
    // Each line is broken to the column beside what ends the row; one clear of it reaches the card's
    // edge. An accent above a capital may reach past its line's box, never past the card.
    const auto lineas = [&](const QStringList& textos, const QFontMetrics& m) {
        for (const QString& l : textos) {
            // The width depends on where the line lies: one level with the icon or the figure
            // stops short of it, and one clear of both gets the full width, where `lineaConSitio`
            // can give back what was cut.
            const int ancho = anchoEn(y, m.lineSpacing());
            p->drawText(QRect(x, y, ancho, m.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                        m.elidedText(lineaConSitio(l, i, m, ancho), Qt::ElideRight, ancho));
            y += m.lineSpacing();
        }
    };
    p->setFont(fTitulo);
    p->setPen(op.palette.color(QPalette::Text));
    lineas(forma.titulo, mTitulo);
    // An empty title still takes its line, as it does in the height worked out by
    // `formaListaAdmin`.
    if (forma.titulo.isEmpty())
        y += mTitulo.lineSpacing();
    y += 2;
    p->setFont(fLinea);
    p->setPen(tema.textoSecundario.isValid() ? tema.textoSecundario : op.palette.color(QPalette::PlaceholderText));
    lineas(forma.lineas, mLinea);
    if (debajo) {
        p->setFont(fCifra);
        p->setPen(op.palette.color(QPalette::Text));
        // `derecha` is the last pixel inside, hence the + 1 to turn the two edges into a width.
        p->drawText(QRect(x, y + 4, derecha + 1 - x, mCifra.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    mCifra.elidedText(cifra, Qt::ElideRight, derecha + 1 - x));
    }
    p->restore();
}

VistaLista::VistaLista(ModeloLista* modelo, const QString& nombre, const QString& nombreAccesible, QWidget* padre)
    : QListView(padre)
{
    setObjectName(nombre);
    setAccessibleName(t(nombreAccesible));
    setModel(modelo);
    // A view does not own its delegate, so the delegate is given the view as parent to be freed
    // with it. The model is not owned either; whoever makes it must keep it alive.
    setItemDelegate(new DelegadoLista(this));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tapping a row acts and leaves nothing selected. The arrow keys still move the current row,
    // which is the one Enter and Space act on.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A row's height depends on its width, because the texts wrap, so heights measured at one
    // width do not hold at another.
    seguirAnchoDeFilas(this);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QListView::clicked, this, &VistaLista::tocar);
}

void VistaLista::tocar(const QModelIndex& i)
{
    // A row without an id that reads (kept as 0) opens and picks nothing.
    if (const std::optional<qint64> id = idOAviso(this, i.data(ModeloLista::IdRol).toLongLong()))
        Q_EMIT tocada(*id);
}

void VistaLista::keyPressEvent(QKeyEvent* e)
{
    // The keys do not raise `clicked`, so they call `tocar` themselves and return before the base
    // class also handles them. With no current row they go on to the base class.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && currentIndex().isValid()) {
        tocar(currentIndex());
        return;
    }
    QListView::keyPressEvent(e);
}

} // namespace admin

// ---- Pages

namespace admin {

PaginaAdmin::PaginaAdmin(const QString& titulo, Api* api, QWidget* padre) : Pagina(titulo, padre), api_(api)
{
    capas_ = new QVBoxLayout(contenido());
    capas_->setContentsMargins(0, 0, 0, 0);
    capas_->setSpacing(0);
}

Cargador* PaginaAdmin::cargador() const { return cargador_; }

// Goes in at the top whether or not a loader is there yet; a second call would put its widget
// above the first.
void PaginaAdmin::ponerArriba(QWidget* arriba) { capas_->insertWidget(0, arriba); }

void PaginaAdmin::ponerCargador(Carga carga)
{
    if (cargador_) {
        // The control that asked for this may be inside the old content: it goes on the next turn.
        capas_->removeWidget(cargador_);
        cargador_->hide();
        cargador_->deleteLater();
    }
    // The loader is a child of `contenido()`, and turns an answer into a widget through the
    // subclass's `construir`. A subclass must therefore have ready what `construir` reads before
    // an answer can come.
    cargador_ = new Cargador(std::move(carga), [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas_->addWidget(cargador_, 1);
}

QCoro::Task<> PaginaAdmin::recargar()
{
    QPointer<Cargador> c = cargador_;
    // Before the first `ponerCargador`, or once the loader is gone, there is nothing to reload.
    if (!c)
        co_return;
    QCoro::Task<> carga = c->recargar();
    co_await std::move(carga);
}

QCoro::Task<> PaginaAdmin::abrirYRecargar(std::function<Pagina*()> crear, bool unaVez)
{
    if ((unaVez && abriendo_) || !api_)
        co_return;
    // Raised before the page is made, so a second tap that comes during the wait finds it set.
    if (unaVez)
        abriendo_ = true;
    QPointer<PaginaAdmin> vivo(this);
    QCoro::Task<Json> abierta = ir(this, crear());
    co_await std::move(abierta);
    if (!vivo)
        co_return;
    // Lowered before the test for being shown: leaving by that return with the flag still up would
    // keep the page from opening anything more with `unaVez`.
    if (unaVez)
        vivo->abriendo_ = false;
    if (!montada(vivo))
        co_return;
    QCoro::Task<> carga = vivo->recargar();
    co_await std::move(carga);
}

QCoro::Task<> PaginaAdmin::guardarYRecargar(QString ruta, Json cuerpo, bool peligro, bool cerrarDespues)
{
    QPointer<PaginaAdmin> vivo(this);
    QCoro::Task<std::optional<Json>> guardado = guardarConfirmando(this, api_, ruta, std::move(cuerpo), peligro);
    const std::optional<Json> r = co_await std::move(guardado);
    // No answer means nothing to show, so the page stays as it is. `vivo` comes before `montada`,
    // which needs the page.
    if (!r || !vivo || !montada(vivo))
        co_return;
    if (cerrarDespues) {
        vivo->cerrar();
        co_return;
    }
    QCoro::Task<> carga = vivo->recargar();
    co_await std::move(carga);
}

QCoro::Task<bool> PaginaAdmin::accionYRecargar(QString ruta, Json cuerpo)
{
    QPointer<PaginaAdmin> vivo(this);
    if (!api_)
        co_return false;
    QCoro::Task<Json> envio = api_->post(ruta, std::move(cuerpo));
    QCoro::Task<bool> accion = equipo_mas::_accion(this, std::move(envio));
    const bool hecho = co_await std::move(accion);
    // Returns the outcome of the write and not of the reload: a write that went still gives true
    // when the page has closed meanwhile.
    if (!hecho || !vivo || !montada(vivo))
        co_return hecho;
    QCoro::Task<> carga = vivo->recargar();
    co_await std::move(carga);
    co_return true;
}

// Takes over the dialog, which is deleted whether it was accepted or not. `cuerpo` runs before
// this page is checked, so it should read from the dialog and not from the page.
QCoro::Task<std::optional<Json>> PaginaAdmin::cuerpoDe(QDialog* dialogo, std::function<Json()> cuerpo)
{
    QPointer<PaginaAdmin> vivo(this);
    QPointer<QDialog> d(dialogo);
    QCoro::Task<int> espera = esperarDialogo(d);
    const int r = co_await std::move(espera);
    std::optional<Json> leido;
    if (d) {
        // The fields are read before the dialog is set to be deleted; a cancelled dialog leaves
        // `leido` without a value.
        if (r == QDialog::Accepted)
            leido = cuerpo();
        d->deleteLater();
    }
    // An accepted body is thrown away when the page is gone or no longer shown, so the caller sees
    // the same as after a cancel.
    if (!vivo || !montada(vivo))
        co_return std::nullopt;
    co_return leido;
}

} // namespace admin

namespace admin {

PaginaListaAdmin::PaginaListaAdmin(const QString& titulo, const QString& pista, QString eleccion, CargaLista carga,
                                   Api* api, QWidget* padre)
    : PaginaAdmin(titulo, api, padre), carga_(std::move(carga)), eleccion_(std::move(eleccion))
{
    auto* caja = new QWidget;
    arriba_ = new QVBoxLayout(caja);
    arriba_->setContentsMargins(16, 12, 16, 4);
    arriba_->setSpacing(10);
    barra_ = new BarraBuscar(pista, caja);
    connect(barra_, &BarraBuscar::buscar, this, &PaginaListaAdmin::buscar);
    arriba_->addWidget(barra_);
    // Nothing is loaded here; a subclass calls `cargar()` once it is ready to build rows.
    ponerArriba(caja);
}

void PaginaListaAdmin::cargar()
{
    // The old rows no longer count from this moment: `modelo()` is null until `construirLista`
    // runs with records.
    modelo_ = nullptr;
    // The session's Api outlives its pages; the choice and search are those of this load.
    Api* api = api_;
    // Everything is captured by value, so a later `recargar()` repeats this same fetch. Text typed
    // since then but not searched for does not change what a reload brings.
    ponerCargador([api, carga = carga_, eleccion = eleccion_, q = barra_->texto()] { return carga(*api, eleccion, q); });
}

void PaginaListaAdmin::buscar()
{
    // Counted here and in `elegir`, not in `cargar`: a first load has number 0, and a plain reload
    // keeps the number it had. It goes up before loading so that the box built from the answer
    // carries the new number.
    ++vez_;
    cargar();
}

void PaginaListaAdmin::elegir(const QString& eleccion, bool siempre)
{
    // Choosing what is already chosen costs no new fetch unless `siempre` asks for it.
    if (eleccion == eleccion_ && !siempre)
        return;
    eleccion_ = eleccion;
    ++vez_;
    cargar();
}

QWidget* PaginaListaAdmin::construirLista(const Json& registros, FilaLista (*fila)(const Json&), const Vista& vista,
                                          QWidget* antes)
{
    auto* caja = new QWidget;
    // For a `caja` of "cuentas" on the second search the name is "cuentas-2", which tells one
    // load's box from another's.
    caja->setObjectName(QStringLiteral("%1-%2").arg(vista.caja).arg(vez_));
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(16, 8, 16, 0);
    col->setSpacing(6);
    if (registros.empty()) {
        // This method owns `antes` from the call on: with no records it is deleted, since the
        // empty state does not show it, and otherwise it becomes a child of the box. The caller
        // must not use it after an empty answer.
        delete antes;
        auto* vacio = new Vacio(vista.vacio, vista.iconoVacio);
        vacio->setObjectName(QStringLiteral("admin-vacio"));
        col->addWidget(vacio);
        col->addStretch(1);
        return caja;
    }
    if (antes)
        col->addWidget(antes);
    QList<FilaLista> filas;
    for (const Json& r : registros)
        if (r.is_object())
            filas << fila(r);
    // The model belongs to the box, so it goes when the box is replaced; `modelo_` is a guarded
    // pointer and turns null with it.
    auto* modelo = new ModeloLista(caja);
    // The rows are in place before the view is made, so the view starts on a full model.
    modelo->poner(std::move(filas));
    modelo_ = modelo;
    auto* lista = new VistaLista(modelo, vista.lista, vista.titulo);
    // The tap starts `abrir` without waiting for it. With the page as context, the connection ends
    // when the page does.
    connect(lista, &VistaLista::tocada, this, [this](qint64 id) { lanzar(abrir(id)); });
    col->addWidget(lista, 1);
    return caja;
}

QCoro::Task<> PaginaListaAdmin::abrir(qint64 id)
{
    // The page is made before the first wait, while this one is surely there.
    QCoro::Task<> abierta = abrirYRecargar([this, id] { return paginaDe(id); }, true);
    co_await std::move(abierta);
}

} // namespace admin
