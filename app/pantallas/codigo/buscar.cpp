/*
 * Two search pages, one for file names and one for text inside files, with the list model and the
 * delegate that show the text matches. Both pages number their requests, and a reply is shown only
 * if its number is still the latest. In the text page a reply fills the model and marks its files;
 * the page owns that selection and the model reads it through a pointer, so changes to it have to
 * be announced. Replacing works from the search that is on show, waits for the queued changes and
 * then searches again.
 */
#include "pantallas/codigo/buscar.h"

#include <QApplication>
#include <algorithm>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/codigo/archivo.h"
#include "pantallas/codigo/codigo_mas.h"
#include "pantallas/codigo/filas_codigo.h"
#include "pantallas/codigo/tipos_archivo.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/estilo_codigo.h"
#include "widgets/fila_partible.h"
#include "widgets/rueda.h"
#include "widgets/texto.h"

namespace {

// The POST and then every change it queued, one after the other; the first that fails ends it.
QCoro::Task<Json> sustituirYEsperar(QPointer<Api> api, qint64 proyectoId, QString recursoId, codigo::BusquedaTexto b,
                                    QString por, QStringList rutas)
{
    // The Api may be destroyed while this coroutine is suspended, so the pointer is tested here
    // and again before each wait. A lost Api is thrown as an error and so reaches the caller the
    // same way as a failed request.
    if (!api)
        throw ApiError(QString::fromUtf8(codigo::kNoSeHaPodido), 0);
    QCoro::Task<Json> envio = codigo::sustituir(*api, proyectoId, recursoId, std::move(b), std::move(por), std::move(rutas));
    const Json r = co_await std::move(envio);
    // The changes are awaited in the order of the reply. If the second of three fails, the
    // exception leaves the loop and the third is not waited for.
    for (const Json& cambio : json::lista(r, "cambios")) {
        if (!api)
            throw ApiError(QString::fromUtf8(codigo::kNoSeHaPodido), 0);
        QCoro::Task<Json> espera = esperarCambio(api, proyectoId, cambio);
        co_await std::move(espera);
    }
    co_return r;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// File names

BuscarArchivoPagina::BuscarArchivoPagina(Api* api, qint64 proyectoId, Json recurso, bool puedeGestionar,
                                         std::optional<QString> rama, QWidget* padre)
    : Pagina(QString(), padre), api_(api), proyectoId_(proyectoId), recurso_(std::move(recurso)),
      puedeGestionar_(puedeGestionar), rama_(std::move(rama))
{
    setObjectName(QStringLiteral("BuscarArchivoPagina"));
    ponerAtras(true);
    campo_ = new QLineEdit;
    campo_->setObjectName(QStringLiteral("campo"));
    soloAyuda(campo_, QStringLiteral("Nombre del archivo…"));
    campo_->setFrame(false);
    campo_->setMinimumWidth(220);
    campo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ponerAccion(campo_);

    // Holds the search back while the user types: each change of the text restarts the single-shot
    // timer, so a request leaves only once the field has been still for kPausaMs.
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kPausaMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (!estaCerrada())
            lanzar(buscar(campo_->text().trimmed()));
    });
    connect(campo_, &QLineEdit::textChanged, this, [this] { timer_->start(); });
    connect(campo_, &QLineEdit::returnPressed, this, [this] {
        // Enter searches at once. Without the stop, the pending timer would send the same text a
        // second time.
        timer_->stop();
        lanzar(buscar(campo_->text().trimmed()));
    });

    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    barra_ = barraFinaCodigo(QStringLiteral("buscando"), contenido());
    capas->addWidget(barra_);
    nada_ = new Texto(QStringLiteral("Nada con ese nombre."), contenido());
    nada_->setObjectName(QStringLiteral("nada"));
    nada_->setAlignment(Qt::AlignCenter);
    nada_->setContentsMargins(16, 24, 16, 16);
    capas->addWidget(nada_);
    modelo_ = new ModeloFilasCodigo(this);
    vista_ = vistaFilasCodigo(modelo_, QStringLiteral("resultados"), contenido());
    vista_->setAccessibleName(t(QStringLiteral("Archivos encontrados")));
    connect(vista_, &QListView::clicked, this, [this](const QModelIndex& i) { lanzar(abrir(i.row())); });
    capas->addWidget(vista_, 1);
    pintar();
    // Focus is asked for once control is back in the event loop, after the constructor has ended.
    // The guarded pointer covers a field destroyed before then.
    QTimer::singleShot(0, campo_, [c = QPointer<QLineEdit>(campo_)] {
        if (c)
            c->setFocus();
    });
}

void BuscarArchivoPagina::hideEvent(QHideEvent* e)
{
    // Only a closed page drops its pending search. One that is merely hidden keeps the timer
    // running.
    if (estaCerrada())
        timer_->stop();
    Pagina::hideEvent(e);
}

void BuscarArchivoPagina::pintar()
{
    barra_->setVisible(ocupado_);
    // The notice needs a query that has finished and found nothing; an empty field or a search in
    // progress does not count as no results.
    nada_->setVisible(!consulta_.isEmpty() && !ocupado_ && resultados_.empty());
}

QCoro::Task<> BuscarArchivoPagina::buscar(QString q)
{
    // The number goes up before the empty check, so clearing the field also retires a request on
    // its way. If "ab" went out as 4, clearing makes it 5, and the reply to 4 no longer matches.
    const int n = ++peticion_;
    consulta_ = q;
    ocupado_ = !q.isEmpty();
    if (q.isEmpty()) {
        resultados_ = Json::array();
        modelo_->ponerFilas({});
        pintar();
        co_return;
    }
    pintar();
    if (!api_)
        co_return;
    QPointer<BuscarArchivoPagina> vivo(this);
    // The exception is kept and dealt with after the block, once it is known that the page is
    // still there to show a message.
    std::exception_ptr fallo;
    try {
        QCoro::Task<Json> lectura = codigo::buscarArchivos(*api_, proyectoId_, codigo::idRecurso(recurso_), q, rama_);
        const Json r = co_await std::move(lectura);
        if (montada(vivo) && n == vivo->peticion_) {
            // resultados_ and the model's rows are filled in the same order and together, because
            // abrir() uses the tapped row as an index into resultados_.
            resultados_ = json::lista(r, "resultados");
            std::vector<FilaCodigo> filas;
            for (const Json& e : resultados_) {
                const QString nombre = json::texto(e, "nombre");
                filas.push_back({QStringLiteral("description"), colorArchivo(nombre), nombre, json::texto(e, "ruta"), false, true});
            }
            modelo_->ponerFilas(std::move(filas));
        }
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!montada(vivo))
        co_return;
    if (fallo)
        avisar(this, fallo);
    // An older request that ends late must not hide the bar while a newer one is still waiting.
    if (n == peticion_) {
        ocupado_ = false;
        pintar();
    }
}

QCoro::Task<> BuscarArchivoPagina::abrir(int fila)
{
    // The negative case comes first, since the cast to an unsigned type would turn -1 into a huge
    // index.
    if (fila < 0 || std::size_t(fila) >= resultados_.size())
        co_return;
    OpcionesArchivo o;
    o.ruta = json::texto(resultados_[std::size_t(fila)], "ruta");
    o.rama = rama_;
    o.puedeGestionar = puedeGestionar_;
    QCoro::Task<Json> pagina = ::ir(this, new ArchivoPagina(api_, proyectoId_, recurso_, o));
    co_await std::move(pagina);
}

// ---------------------------------------------------------------------------------------------------
// Results of a text search

void ModeloResultadosTexto::ponerResultados(const Json& resultados, bool marcable)
{
    // The rows are replaced between the begin and end of a reset, so that attached views drop
    // their old indexes and ask for everything again.
    beginResetModel();
    marcable_ = marcable;
    filas_.clear();
    if (resultados.is_array()) {
        // Flattens the reply into one list: a heading row for each file, followed by its match
        // rows. Two files with three and one matches make six rows.
        for (const Json& r : resultados) {
            Fila titulo;
            titulo.esArchivo = true;
            titulo.ruta = json::texto(r, "ruta");
            titulo.nombre = json::texto(r, "nombre");
            titulo.total = json::texto(r, "total");
            filas_.push_back(titulo);
            for (const Json& l : json::lista(r, "lineas")) {
                Fila f;
                // Each match row repeats the path of its file, so a tap on it can open the file
                // without looking back for the heading.
                f.ruta = titulo.ruta;
                // The number is held within 0 and 2^30 before it is narrowed to int. A match
                // without a number leaves `linea` unset and gets a dot as its prefix.
                if (const std::optional<qint64> n = json::entero(l, "linea"))
                    f.linea = int(std::clamp<qint64>(*n, 0, 1 << 30));
                f.prefijo = f.linea ? QString::number(*f.linea) + QStringLiteral("  ") : QStringLiteral("· ");
                f.antes = json::texto(l, "antes");
                f.coincide = json::texto(l, "coincide");
                f.despues = json::texto(l, "despues");
                // The whole line in one string, which data() returns as the display and accessible
                // text; the separate pieces serve the delegate.
                f.entera = f.prefijo + f.antes + f.coincide + f.despues;
                filas_.push_back(std::move(f));
            }
        }
    }
    endResetModel();
}

// The selection lives in the page and the model cannot tell which path changed, so it announces
// the check state of all its rows. An empty model has no valid range to announce.
void ModeloResultadosTexto::avisarSeleccion()
{
    if (!filas_.empty())
        Q_EMIT dataChanged(index(0), index(int(filas_.size()) - 1), {Qt::CheckStateRole});
}

// A flat list: rows have no children, so a valid parent reports none.
int ModeloResultadosTexto::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : int(filas_.size()); }

QVariant ModeloResultadosTexto::data(const QModelIndex& i, int papel) const
{
    if (!i.isValid() || i.row() >= int(filas_.size()))
        return {};
    const Fila& f = filas_[std::size_t(i.row())];
    switch (papel) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return f.esArchivo ? f.ruta : f.entera;
    case EsArchivo:
        return f.esArchivo;
    case Ruta:
        return f.ruta;
    case Nombre:
        return f.nombre;
    case Total:
        return f.total;
    case Marcable:
        return f.esArchivo && marcable_;
    case Qt::CheckStateRole:
        // Match rows, and headings that cannot be marked, return no check state at all instead of
        // an unchecked one.
        if (!f.esArchivo || !marcable_)
            return {};
        return seleccion_ && seleccion_->contains(f.ruta) ? Qt::Checked : Qt::Unchecked;
    case Prefijo:
        return f.prefijo;
    case Antes:
        return f.antes;
    case Coincide:
        return f.coincide;
    case Despues:
        return f.despues;
    case Linea:
        // An invalid QVariant stands for a match without a number; tocar() tests for it before
        // converting.
        return f.linea ? QVariant(*f.linea) : QVariant();
    default:
        return {};
    }
}

// The square for the mark, shared by paint() and the click handler so that what is drawn and what
// responds stay together. In a row at 0,0 and 40 high, center().y() is 19, so the square starts at
// 12,8 and is 22 px each way.
QRect DelegadoResultadosTexto::zonaMarca(const QRect& fila) { return {fila.left() + 12, fila.center().y() - 11, 22, 22}; }

namespace {

// A match line's text: its number in grey, then the text around the match, the match bold on yellow.
// Laid out `ancho` wide, up to two lines; where its text ends, to know whether it was cut.
struct LineaResultado {
    // QTextLayout cannot be copied, so the pointer is what lets this struct be returned and moved.
    std::unique_ptr<QTextLayout> capa;
    qreal alto = 0;
    bool cortada = false;
};

// Both paint() and sizeHint() lay the line out through here, which keeps the measured height equal
// to the painted one. A change made in only one of them would clip rows or leave gaps.
LineaResultado disponerLinea(const QModelIndex& i, const QPalette& paleta, int ancho)
{
    const QString prefijo = i.data(ModeloResultadosTexto::Prefijo).toString();
    const QString antes = i.data(ModeloResultadosTexto::Antes).toString();
    const QString coincide = i.data(ModeloResultadosTexto::Coincide).toString();
    const QString todo = prefijo + antes + coincide + i.data(ModeloResultadosTexto::Despues).toString();
    QTextCharFormat gris;
    gris.setForeground(paleta.color(QPalette::PlaceholderText));
    QTextCharFormat marcado;
    marcado.setFontWeight(QFont::Bold);
    marcado.setBackground(QColor(255, 213, 0, 90));
    LineaResultado r;
    // Code grows with the text size as every other text does.
    r.capa = std::make_unique<QTextLayout>(todo, fuenteCodigoTema(12));
    // The ranges are offsets into the joined text. With a prefix of 4 characters and 5 before the
    // match, grey covers 0 to 3 and the bold range starts at 9. Text outside both ranges takes the
    // painter's pen.
    r.capa->setFormats({{0, int(prefijo.size()), gris}, {int(prefijo.size() + antes.size()), int(coincide.size()), marcado}});
    r.capa->beginLayout();
    int fin = 0;
    for (int hechas = 0; hechas < 2; ++hechas) {
        QTextLine l = r.capa->createLine();
        // The layout has run out of text, so a short match stops after a single line.
        if (!l.isValid())
            break;
        // A very narrow row could give a width of zero or less, so at least one pixel is used.
        l.setLineWidth(qMax(1, ancho));
        l.setPosition(QPointF(0, r.alto));
        r.alto += l.height();
        fin = l.textStart() + l.textLength();
    }
    r.capa->endLayout();
    // `fin` is where the last line that was laid out ends. With 120 characters and two lines of 50
    // it is 100, so the text is cut.
    r.cortada = fin < todo.size();
    return r;
}

// The width a match line's text has in a row `fila` wide.
int anchoLinea(int fila) { return fila - 58; }

} // namespace

void DelegadoResultadosTexto::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const
{
    // The style draws only the row's background and its selected or hovered state.
    // initStyleOption() fills in the text and the check box from the model, so these are removed
    // first; otherwise they would show beneath what is painted by hand below.
    QStyleOptionViewItem fondo(o);
    initStyleOption(&fondo, i);
    fondo.text.clear();
    fondo.icon = QIcon();
    fondo.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const QWidget* w = o.widget;
    QStyle* estilo = w ? w->style() : QApplication::style();
    estilo->drawControl(QStyle::CE_ItemViewItem, &fondo, p, w);
    p->save();
    if (i.data(ModeloResultadosTexto::EsArchivo).toBool()) {
        const QRect marca = zonaMarca(o.rect);
        if (i.data(ModeloResultadosTexto::Marcable).toBool()) {
            QStyleOptionViewItem c(o);
            // The kit's 18 px box, centred where a tap marks it.
            c.rect = QRect(0, 0, 18, 18);
            c.rect.moveCenter(marca.center());
            // The focus flag is taken off so that the row's focus is not drawn around the little
            // box as well.
            c.state = (c.state & ~QStyle::State_HasFocus)
                | (i.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
            estilo->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &c, p, w);
        } else {
            icono(QStringLiteral("description"), colorArchivo(i.data(ModeloResultadosTexto::Nombre).toString()))
                .paint(p, marca);
        }
        QFont negrita = o.font;
        negrita.setBold(true);
        const QString total = i.data(ModeloResultadosTexto::Total).toString();
        const QFontMetrics fm(negrita);
        // Room for the total is set aside before the path is measured, so the two do not overlap.
        // With a row 400 wide and a total of 22 px, 30 are reserved: the path gets 312 px from x
        // 45 and the total starts at 366.
        const int anchoTotal = o.fontMetrics.horizontalAdvance(total) + 8;
        const QRect texto(marca.right() + 12, o.rect.top(), o.rect.right() - 12 - anchoTotal - marca.right() - 12, o.rect.height());
        p->setPen(o.palette.color(QPalette::Text));
        p->setFont(negrita);
        // Shortened in the middle, so a long path keeps both its first folders and the file name
        // at its end.
        p->drawText(texto, Qt::AlignVCenter | Qt::AlignLeft, fm.elidedText(i.data().toString(), Qt::ElideMiddle, texto.width()));
        p->setFont(o.font);
        p->drawText(o.rect.adjusted(0, 0, -12, 0), Qt::AlignVCenter | Qt::AlignRight, total);
        p->restore();
        return;
    }
    // These margins are tied to the measuring code: 46 and 12 add up to the 58 that anchoLinea()
    // takes off, and 4 above and below are the 8 that sizeHint() adds. Change them together.
    const QRect zona = o.rect.adjusted(46, 4, -12, -4);
    const LineaResultado linea = disponerLinea(i, o.palette, anchoLinea(o.rect.width()));
    const QFont mono = linea.capa->font();
    const qreal y = linea.alto;
    p->setPen(o.palette.color(QPalette::Text));
    linea.capa->draw(p, zona.topLeft());
    if (linea.cortada) {
        // Cut after two lines: an ellipsis over the end of the second.
        const QFontMetrics fm(mono);
        const QString puntos = QStringLiteral("…");
        // A box at the right end of the last line, as high as one line of the code font. It is
        // filled first so the letters beneath do not show through the ellipsis.
        const QRect tapa(zona.left() + zona.width() - fm.horizontalAdvance(puntos) - 2, zona.top() + int(y) - fm.height(),
                         fm.horizontalAdvance(puntos) + 2, fm.height());
        p->fillRect(tapa, o.palette.color(QPalette::Base));
        p->setFont(mono);
        p->drawText(tapa, Qt::AlignRight | Qt::AlignVCenter, puntos);
    }
    p->restore();
}

QSize DelegadoResultadosTexto::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const
{
    // A heading is at least 40 px high and grows with the font: a font 30 px high gives 48.
    if (i.data(ModeloResultadosTexto::EsArchivo).toBool())
        return {200, std::max(40, o.fontMetrics.height() + 18)};
    // Laid out as it is painted, at the width its row has now: the list lays its rows out again when
    // it changes width or the text size changes.
    const auto* vista = qobject_cast<const QAbstractItemView*>(o.widget);
    // The viewport is measured rather than the list, as it leaves out the scroll bar. With no
    // widget at all, 400 serves as the width.
    const int fila = vista ? vista->viewport()->width() : (o.widget ? o.widget->width() : 400);
    // Rounded up so that a fractional height does not lose its last pixel: 30.5 becomes 31, and 39
    // with the margins.
    return {200, qCeil(disponerLinea(i, o.palette, anchoLinea(fila)).alto) + 8};
}

// ---------------------------------------------------------------------------------------------------
// Text search

BuscarTextoPagina::BuscarTextoPagina(Api* api, qint64 proyectoId, Json recurso, bool puedeGestionar,
                                     std::optional<QString> rama, AlAbrir alAbrir, QWidget* padre)
    : Pagina(QStringLiteral("Buscar en todos los archivos"), padre), api_(api), proyectoId_(proyectoId),
      recurso_(std::move(recurso)), puedeGestionar_(puedeGestionar), rama_(std::move(rama)), alAbrir_(std::move(alAbrir))
{
    setObjectName(QStringLiteral("BuscarTextoPagina"));
    // Both flags have to be set before construir(), which decides by them which widgets exist. The
    // option chips are built only outside a repository, and the replace field, button and wheel
    // only when `permite_` is true.
    repo_ = json::texto(recurso_, "tipo") == QLatin1String("repo");
    permite_ = puedeGestionar_ && !repo_;
    if (!alAbrir_) {
        // Opened by name: the file page goes on top of the search.
        QPointer<Api> a = api_;
        // The function captures copies of what it needs and not the page itself; the page to open
        // from comes in as `contexto` on each call.
        alAbrir_ = [a, proyectoId, r = recurso_, puedeGestionar, rm = rama_](QWidget* contexto, QString ruta, std::optional<int> linea,
                                                                            std::optional<QString> texto) {
            OpcionesArchivo o;
            o.ruta = ruta;
            o.rama = rm;
            o.puedeGestionar = puedeGestionar;
            o.linea = linea;
            o.texto = texto;
            lanzar(::ir(contexto, new ArchivoPagina(a, proyectoId, r, o)));
        };
    }
    ponerAtras(true);
    construir();
    pintar();
}

void BuscarTextoPagina::construir()
{
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(16, 8, 16, 0);
    capas->setSpacing(8);

    auto* fila = new QHBoxLayout;
    campo_ = new QLineEdit(contenido());
    campo_->setObjectName(QStringLiteral("campo"));
    conEtiqueta(campo_, QStringLiteral("Texto que buscas"));
    connect(campo_, &QLineEdit::returnPressed, this, [this] { lanzar(buscar()); });
    fila->addWidget(campo_, 1);
    auto* lupa = new QToolButton(contenido());
    lupa->setObjectName(QStringLiteral("buscar"));
    lupa->setIcon(icono(QStringLiteral("search"), QPalette::Text));
    lupa->setToolTip(t(QStringLiteral("Buscar")));
    lupa->setAccessibleName(t(QStringLiteral("Buscar")));
    connect(lupa, &QToolButton::clicked, this, [this] { lanzar(buscar()); });
    fila->addWidget(lupa);
    capas->addLayout(fila);

    if (repo_) {
        auto* nota = new Texto(QStringLiteral("GitHub busca solo en la rama principal, sin distinguir mayúsculas."), contenido());
        nota->setObjectName(QStringLiteral("nota-repo"));
        nota->setFont(fuenteTema(12));
        nota->setWordWrap(true);
        capas->addWidget(nota);
    } else {
        // Two toggle chips, on to a second line in a narrow window.
        auto* filaChips = new QWidget(contenido());
        auto* chips = new DisposicionFluida(filaChips, 8);
        chips->setContentsMargins(0, 0, 0, 0);
        for (const auto& [nombre, texto] : {std::pair{"mayus", "Mayúsculas"}, std::pair{"regex", "Expresión regular"}}) {
            auto* chip = new BotonEnLineas(t(QString::fromUtf8(texto)), filaChips);
            chip->setObjectName(QString::fromLatin1(nombre));
            chip->setCheckable(true);
            ponerClase(chip, "chip");
            const bool esRegex = QLatin1String(nombre) == QLatin1String("regex");
            // A toggle only records the option and repaints. The results on show stay as they are
            // until the next search, and sustituir() goes by the options of that shown search, not
            // by the chips.
            connect(chip, &QPushButton::toggled, this, [this, esRegex](bool si) {
                (esRegex ? regex_ : mayus_) = si;
                pintar();
            });
            chips->addWidget(chip);
        }
        capas->addWidget(filaChips);
    }
    if (permite_) {
        por_ = new QLineEdit(contenido());
        por_->setObjectName(QStringLiteral("por"));
        conEtiqueta(por_, QStringLiteral("Sustituir por (opcional)"));
        capas->addWidget(por_);
        pistaRegex_ = new Texto(QStringLiteral("Con expresión regular, «$1» es lo del primer paréntesis."), contenido());
        pistaRegex_->setObjectName(QStringLiteral("pista-regex"));
        pistaRegex_->setFont(fuenteTema(12));
        capas->addWidget(pistaRegex_);
    }
    barra_ = barraFinaCodigo(QStringLiteral("buscando"), contenido());
    capas->addWidget(barra_);
    auto* filaResumen = new FilaPartible;
    resumen_ = new Texto(QString(), contenido());
    resumen_->setObjectName(QStringLiteral("resumen"));
    resumen_->setFont(fuenteTema(14, QFont::Bold));
    resumen_->setWordWrap(true);
    filaResumen->addWidget(resumen_, 1);
    if (permite_) {
        // Its count grows its label: narrow, the words go on to a second line.
        sustituir_ = new BotonEnLineas(QString(), contenido());
        sustituir_->setObjectName(QStringLiteral("sustituir"));
        sustituir_->setIcon(iconoBoton(QStringLiteral("find_replace"), nullptr));
        connect(sustituir_, &QPushButton::clicked, this, [this] { lanzar(sustituir()); });
        filaResumen->addWidget(sustituir_);
        rueda_ = new Rueda(20, 3, contenido());
        rueda_->setObjectName(QStringLiteral("sustituyendo"));
        filaResumen->addWidget(rueda_);
    }
    capas->addLayout(filaResumen);

    modelo_ = new ModeloResultadosTexto(this);
    // The model keeps a pointer to the page's own list, not a copy. After any change to seleccion_
    // the model has to be told, through avisarSeleccion() or a reset, or the boxes on screen go
    // stale.
    modelo_->ponerSeleccion(&seleccion_);
    vista_ = new QListView(contenido());
    vista_->setObjectName(QStringLiteral("resultados"));
    vista_->setAccessibleName(t(QStringLiteral("Coincidencias")));
    vista_->setModel(modelo_);
    vista_->setItemDelegate(new DelegadoResultadosTexto(vista_));
    vista_->setFrameShape(QFrame::NoFrame);
    vista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A row's height follows its lines at the list's width: narrowed, they are measured again.
    vista_->setResizeMode(QListView::Adjust);
    // Makes the list ask for the row heights again, since they depend on the font.
    alAplicarTema(vista_, [v = vista_] { v->doItemsLayout(); });
    vista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ventanilla_ = vista_->viewport();
    // The clicked signal tells the row but not the point, so the filter notes where each press on
    // the viewport lands.
    ventanilla_->installEventFilter(this);
    connect(vista_, &QListView::clicked, this, [this](const QModelIndex& i) {
        const QRect r = vista_->visualRect(i);
        // Only the horizontal position matters, as the signal already settles the row; the row's
        // own centre stands in for the y. The square is widened by 6 px on each side, from 22 to
        // 34, to be easier to hit. A negative x counts as outside the mark.
        tocar(i.row(), pulsadoX_ >= 0 && DelegadoResultadosTexto::zonaMarca(r).adjusted(-6, -6, 6, 6).contains(pulsadoX_, r.center().y()));
    });
    capas->addWidget(vista_, 1);
    QTimer::singleShot(0, campo_, [c = QPointer<QLineEdit>(campo_)] {
        if (c)
            c->setFocus();
    });
}

bool BuscarTextoPagina::eventFilter(QObject* o, QEvent* e)
{
    // The press is only noted. The event still goes on to the base class, so the list handles it
    // as usual.
    if (e->type() == QEvent::MouseButtonPress && ventanilla_ && o == ventanilla_)
        pulsadoX_ = static_cast<QMouseEvent*>(e)->position().toPoint().x();
    return Pagina::eventFilter(o, e);
}

// Brings the widgets in line with the page's state, and is called after each change to it. Widgets
// that were not built for this page are tested for null first.
void BuscarTextoPagina::pintar()
{
    barra_->setVisible(buscando_);
    if (pistaRegex_)
        pistaRegex_->setVisible(regex_);
    if (respuesta_) {
        QString plantilla = QStringLiteral("{} coincidencia(s) en {} archivo(s)");
        if (json::verdad(*respuesta_, "recortado"))
            plantilla = QStringLiteral("{} coincidencia(s) en {} archivo(s) (hay más: afina la búsqueda)");
        resumen_->ponerTexto(plantilla, {json::texto(*respuesta_, "total"), json::texto(*respuesta_, "archivos")});
    }
    // Before the first reply there is nothing to sum up, so the label stays hidden.
    resumen_->setVisible(respuesta_.has_value());
    if (sustituir_) {
        const bool hay = respuesta_ && !json::lista(*respuesta_, "resultados").empty();
        sustituir_->setText(t(QStringLiteral("Sustituir en {} archivo(s)"), {QString::number(seleccion_.size())}));
        // The button and the wheel take turns in the same place: with results, one of them shows;
        // without results, neither does.
        sustituir_->setVisible(hay && !sustituyendo_);
        sustituir_->setEnabled(!sustituyendo_ && !seleccion_.isEmpty());
        rueda_->setVisible(hay && sustituyendo_);
    }
}

// Adds or removes one path and keeps the list free of duplicates, because its size is the number
// shown on the button.
void BuscarTextoPagina::marcar(const QString& ruta, bool si)
{
    if (si && !seleccion_.contains(ruta))
        seleccion_.append(ruta);
    else if (!si)
        seleccion_.removeAll(ruta);
    modelo_->avisarSeleccion();
    pintar();
}

void BuscarTextoPagina::tocar(int fila, bool enMarca)
{
    const QModelIndex i = modelo_->index(fila);
    if (!i.isValid())
        return;
    const QString ruta = i.data(ModeloResultadosTexto::Ruta).toString();
    if (i.data(ModeloResultadosTexto::EsArchivo).toBool()) {
        // The mark responds only where replacing is allowed. Elsewhere a tap on the same spot
        // opens the file like the rest of the heading.
        if (enMarca && permite_) {
            marcar(ruta, !seleccion_.contains(ruta));
            return;
        }
        if (alAbrir_)
            alAbrir_(this, ruta, std::nullopt, std::nullopt);
        return;
    }
    const QVariant linea = i.data(ModeloResultadosTexto::Linea);
    // A match hands over both its line, when it has one, and the matched text, so the opener can
    // still find the place without a number.
    if (alAbrir_)
        alAbrir_(this, ruta, linea.isValid() ? std::optional<int>(linea.toInt()) : std::nullopt,
                 i.data(ModeloResultadosTexto::Coincide).toString());
}

QCoro::Task<> BuscarTextoPagina::buscar()
{
    const QString q = campo_->text();
    // Trimming serves only to refuse a blank query. The text is sent as typed, since spaces at its
    // ends may be part of what is sought.
    if (q.trimmed().isEmpty())
        co_return;
    QCoro::Task<> busqueda = buscarCon({q, mayus_, regex_, rama_});
    co_await std::move(busqueda);
}

// Takes the search as a value instead of reading the fields, so sustituir() can repeat the one it
// worked on even if the user has typed something else meanwhile.
QCoro::Task<> BuscarTextoPagina::buscarCon(codigo::BusquedaTexto b)
{
    if (!api_)
        co_return;
    QPointer<BuscarTextoPagina> vivo(this);
    // Only the latest search may show its reply: an older one that arrives later is dropped.
    const int n = ++peticion_;
    buscando_ = true;
    pintar();
    std::exception_ptr fallo;
    try {
        QCoro::Task<Json> lectura = codigo::buscarTexto(*api_, proyectoId_, codigo::idRecurso(recurso_), b);
        const Json r = co_await std::move(lectura);
        if (montada(vivo) && n == vivo->peticion_) {
            respuesta_ = r;
            // Stored together with the reply it belongs to. sustituir() uses this copy, so a query
            // edited but not yet searched cannot slip into a replacement.
            mostrada_ = b;
            // Every file of a new reply starts marked, each path once. The selection is rebuilt
            // before the model is reset, because the view reads the check states from it
            // afterwards.
            seleccion_.clear();
            const Json& resultados = json::lista(r, "resultados");
            for (const Json& e : resultados) {
                const QString ruta = json::texto(e, "ruta");
                if (!seleccion_.contains(ruta))
                    seleccion_.append(ruta);
            }
            modelo_->ponerResultados(resultados, permite_);
        }
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!montada(vivo))
        co_return;
    // Only the latest search may complain. After a failure the earlier reply, its selection and
    // its rows stay in place.
    if (fallo && n == peticion_)
        avisar(this, fallo);
    if (n == peticion_) {
        buscando_ = false;
        pintar();
    }
}

// Replaces in the marked files after asking. The order is confirm, send and wait for the changes,
// report, search again; the page is checked after each wait up to the report.
QCoro::Task<> BuscarTextoPagina::sustituir()
{
    // A copy, so the files counted in the question are the ones sent, even if the marks change
    // while the dialog or the request is pending.
    const QStringList rutas = seleccion_;
    if (!permite_ || rutas.isEmpty() || sustituyendo_ || !respuesta_)
        co_return;
    // Refused before the question is asked, so nobody confirms a replacement that will not be
    // sent.
    if (rutas.size() > kMaxSustituir) {
        avisar(this, QStringLiteral("Como mucho 50 archivos de una vez: desmarca algunos."));
        co_return;
    }
    QPointer<BuscarTextoPagina> vivo(this);
    const codigo::BusquedaTexto b = mostrada_;
    // The field exists whenever `permite_` is true, and that was checked above. An empty text goes
    // through as it is.
    const QString por = por_->text();
    QStringList opciones;
    // The question names the options of the search on show, since they change what will be
    // matched.
    if (b.mayus)
        opciones << t(QStringLiteral("Mayúsculas"));
    if (b.regex)
        opciones << t(QStringLiteral("Expresión regular"));
    const QString n = QString::number(rutas.size());
    const QString texto = opciones.isEmpty()
        ? t(QStringLiteral("«{}» por «{}» en {} archivo(s). Cada archivo guarda su versión anterior por si hay que volver atrás."),
            {b.q, por, n})
        : t(QStringLiteral("«{}» por «{}» en {} archivo(s), con {}. Cada archivo guarda su versión anterior por si hay que volver atrás."),
            {b.q, por, n, opciones.join(QStringLiteral(", "))});
    OpcionesConfirmar op;
    op.si = QStringLiteral("Sustituir");
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Sustituir"), texto, op);
    const bool si = co_await std::move(pregunta);
    if (!si || !montada(vivo))
        co_return;
    // Set only once the user has agreed. It hides the button, shows the wheel and makes a second
    // call return at the top.
    sustituyendo_ = true;
    pintar();
    QCoro::Task<Json> paso = sustituirYEsperar(api_, proyectoId_, codigo::idRecurso(recurso_), b, por, rutas);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(paso));
    const std::optional<Json> r = co_await std::move(intento);
    if (!montada(vivo))
        co_return;
    // Cleared before the result is looked at, so a failed attempt also brings the button back.
    sustituyendo_ = false;
    pintar();
    if (!r)
        co_return;
    QString mensaje = json::texto(*r, "message");
    if (mensaje.isEmpty())
        mensaje = t(QStringLiteral("Hecho."));
    // Files the reply lists as skipped are named in the notice, so the user knows which ones
    // remain unchanged.
    QStringList saltados;
    for (const Json& s : json::lista(*r, "saltados"))
        saltados << json::texto(s, "ruta");
    if (saltados.isEmpty())
        avisar(this, QStringLiteral("{}"), {mensaje});
    else
        avisar(this, QStringLiteral("{} Sin cambiar: {}"), {mensaje, saltados.join(QStringLiteral(", "))});
    // The same search runs again, so the list shows the matches that are left and the selection is
    // rebuilt from them.
    QCoro::Task<> otra = buscarCon(b);
    co_await std::move(otra);
}

// ---------------------------------------------------------------------------------------------------

namespace {

// Builds the page from JSON arguments; the second parameter is not used. No parent is passed.
Pagina* abrirBuscarArchivoRegistrado(Api* api, const Json&, const Json& args, qint64 proyectoId)
{
    return new BuscarArchivoPagina(api, proyectoId, json::mapa(args, "recurso"),
                                   json::verdad(args, "puedeGestionar"), json::textoSi(args, "rama"));
}

// No opener is passed either, so a page built this way uses the constructor's own one and opens
// files on top of itself.
Pagina* abrirBuscarTextoRegistrado(Api* api, const Json&, const Json& args, qint64 proyectoId)
{
    return new BuscarTextoPagina(api, proyectoId, json::mapa(args, "recurso"),
                                 json::verdad(args, "puedeGestionar"), json::textoSi(args, "rama"));
}

} // namespace

// Static objects: their constructors run during static initialisation and hand the page's name and
// its function to RegistroPagina, with no call from elsewhere in this code.
static const RegistroPagina registroBuscarArchivoPagina(QStringLiteral("BuscarArchivoPagina"), "proyectoId", abrirBuscarArchivoRegistrado);
static const RegistroPagina registroBuscarTextoPagina(QStringLiteral("BuscarTextoPagina"), "proyectoId", abrirBuscarTextoRegistrado);
