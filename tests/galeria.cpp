// Renders the common views in light and dark to PNG files: galeria <folder>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "reloj.h"
#include "tema.h"
#include "widgets/pestanas.h"
#include "widgets/avatar.h"
#include "widgets/comunes.h"
#include "widgets/graficos.h"
#include "widgets/qr.h"
#include "widgets/texto.h"

namespace {

// Puts a widget inside a frame with the card style. The layout makes the frame the parent of
// `dentro`, and the frame itself has no parent until the caller places it.
QFrame* tarjeta(QWidget* dentro, int relleno = 14)
{
    auto* t = new QFrame;
    ponerClase(t, "tarjeta");
    auto* l = new QVBoxLayout(t);
    l->setContentsMargins(relleno, relleno, relleno, relleno);
    l->addWidget(dentro);
    return t;
}

// Lays the widgets out in a flowing row, so the same row can serve both the 900 and the 420 pixel
// pages.
QWidget* fila(std::initializer_list<QWidget*> hijos, int hueco = 10)
{
    auto* w = new QWidget;
    auto* l = new DisposicionFluida(w, hueco);
    for (QWidget* h : hijos)
        l->addWidget(h);
    return w;
}

// Builds the whole sample page as one widget without a parent, which the caller must delete. Icons
// and tints take their colour from `oscuro` while the page is built, so each theme needs a new
// page, and `oscuro` must match the theme applied to the application.
QWidget* pagina(bool oscuro, int ancho)
{
    auto* raiz = new QWidget;
    raiz->setAutoFillBackground(true);
    auto* columna = new QVBoxLayout(raiz);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    auto* barra = new QWidget;
    ponerClase(barra, "barraApp");
    // A plain QWidget paints nothing of its own; this attribute asks for the style's background to
    // be drawn behind the bar.
    barra->setAttribute(Qt::WA_StyledBackground);
    auto* filaBarra = new QHBoxLayout(barra);
    filaBarra->setContentsMargins(16, 10, 12, 10);
    auto* titulo = new Texto(QStringLiteral("Inicio"));
    ponerClase(titulo, "tituloBarra");
    // The stretch gives the title the spare width and keeps the search button and the avatar at
    // the right edge.
    filaBarra->addWidget(titulo, 1);
    auto* buscar = new QToolButton;
    ponerClase(buscar, "icono");
    buscar->setIcon(icono(QStringLiteral("search"), temaKorvela(oscuro).sobreSuperficie));
    buscar->setIconSize(QSize(24, 24));
    buscar->setToolTip(QStringLiteral("Buscar"));
    // The button shows only an icon, so its name for screen readers has to be set by hand.
    buscar->setAccessibleName(QStringLiteral("Buscar"));
    filaBarra->addWidget(buscar);
    filaBarra->addWidget(new MiAvatar(QStringLiteral("Marta Ruiz"), QString(), 18));
    columna->addWidget(barra);

    auto* lista = new Lista(QMargins(16, 12, 16, 40));
    lista->anadir(new Saludo(QStringLiteral("tavi"), QStringLiteral("Hola, Marta"),
                             QStringLiteral("Tu web va bien: 312 visitas esta semana. Tienes una petición esperando tu respuesta.")));

    auto* verTodo = new QPushButton(QStringLiteral("Ver todo"));
    ponerClase(verTodo, "texto");
    lista->anadir(new Titulo(QStringLiteral("Esta semana"), verTodo));
    // The cells differ in their optional parts, with and without a detail line, a colour or a tap
    // action, to show each form side by side. cambioPorcentaje may give no value, and the detail
    // is then empty.
    lista->anadir(new Rejilla(QList<QWidget*>{
        new Cifra(QStringLiteral("Visitas"), numero(1234), QStringLiteral("+12 % frente a la anterior"), {}, [] {}),
        new Cifra(QStringLiteral("Cobrado"), euros(4820.5), {}, QColor(Colores::verde)),
        new Cifra(QStringLiteral("Pendiente"), euros(310), QStringLiteral("2 facturas"), QColor(Colores::ambar)),
        new Cifra(QStringLiteral("Reservas"), QStringLiteral("18"), cambioPorcentaje(18, 24).value_or(QString())),
        new Cifra(QStringLiteral("Tiempo medio"), duracion(95)),
        new Cifra(QStringLiteral("Ruta de hoy"), distancia(12850), {}, QColor(Colores::azul)),
    }));

    lista->anadir(new Titulo(QStringLiteral("Visitas de la web")));
    Json serie = Json::array();
    const int valores[] = {12, 18, 9, 22, 30, 14, 0, 8, 25, 19, 33, 27, 16, 41};
    // The 14 must match the length of `valores`. Day 0 is 1 March and day 13 is 14 March, the day
    // on which main fixes the clock. One value is zero, so a day without visits is drawn too.
    for (int i = 0; i < 14; ++i)
        serie.push_back(Json{{"dia", QDate(2026, 3, 1).addDays(i).toString(Qt::ISODate).toStdString()}, {"n", valores[i]}});
    lista->anadir(tarjeta(new BarrasDias(serie)));

    lista->anadir(new Titulo(QStringLiteral("Estados")));
    auto* chips = new QWidget;
    auto* filaChips = new DisposicionFluida(chips, 6);
    // Each pair is a state key and the text shown. The texts are read as UTF-8 because some have
    // accents.
    const std::pair<const char*, const char*> estados[] = {
        {"pagado", "Pagado"}, {"pendiente", "Pendiente"}, {"rechazada", "Rechazada"}, {"previsto", "Previsto"},
        {"spam", "Spam"}, {"en_revision", "En revisión"}, {"publicada", "Publicada"}, {"otro", "Borrador"}};
    for (const auto& [estado, texto] : estados)
        filaChips->addWidget(new EstadoChip(QString::fromUtf8(estado), QString::fromUtf8(texto)));
    lista->anadir(chips);

    lista->anadir(new Titulo(QStringLiteral("Personas y fotos")));
    auto* conIcono = new Avatar(QStringLiteral("Equipo"), Json(), 22);
    conIcono->ponerIcono(QStringLiteral("groups"));
    auto* conFondo = new Avatar(QStringLiteral("Óscar"), Json(), 22);
    conFondo->ponerFondo(tintada(oscuro, QColor(Colores::verde), 0.2));
    // The row mixes names, an icon, a tinted background, an empty name and pictures. Names under
    // `.invalid` are reserved and never resolve, so the last thumbnail has an address but can
    // never load its picture, while the one before it has no address.
    lista->anadir(fila({new Avatar(QStringLiteral("Lucía Pérez"), Json(), 22), new Avatar(QStringLiteral("jordi"), Json(42), 22),
                        conIcono, conFondo, new Avatar(QString(), Json(""), 16),
                        new Miniatura(std::nullopt, 64, 48, QStringLiteral("image")),
                        new Miniatura(QStringLiteral("https://invalid.invalid/x.png"), 48, 48, QStringLiteral("description"))}));

    lista->anadir(new Titulo(QStringLiteral("Fechas")));
    auto* fechas = new QVBoxLayout;
    auto* cajaFechas = new QWidget;
    cajaFechas->setLayout(fechas);
    fechas->setContentsMargins(0, 0, 0, 0);
    // Chosen around the fixed clock of 14 March at 12:00: 2 minutes before, 2 hours 45 minutes
    // before, the evening of the previous day, and 12 days back. Together they take haceCuanto
    // through different distances.
    for (const char* f : {"2026-03-14T11:58:00", "2026-03-14T09:15:00", "2026-03-13T18:40:00", "2026-03-02T08:05:00"}) {
        auto* l = new Literal(haceCuanto(QString::fromLatin1(f)) + QStringLiteral("  ·  ") + fechaLarga(QString::fromLatin1(f)));
        ponerClase(l, "secundario");
        fechas->addWidget(l);
    }
    lista->anadir(tarjeta(cajaFechas));

    lista->anadir(new Titulo(QStringLiteral("Controles")));
    auto* contorno = new QPushButton(QStringLiteral("Contorno"));
    ponerClase(contorno, "contorno");
    auto* texto = new QPushButton(QStringLiteral("Texto"));
    ponerClase(texto, "texto");
    auto* peligro = new QPushButton(QStringLiteral("Eliminar"));
    ponerClase(peligro, "peligro");
    auto* apagado = new QPushButton(QStringLiteral("Apagado"));
    apagado->setEnabled(false);
    lista->anadir(fila({new QPushButton(QStringLiteral("Guardar")), contorno, texto, peligro, apagado}));
    auto* campo = new QLineEdit;
    campo->setPlaceholderText(QStringLiteral("Correo electrónico"));
    auto* enfocado = new QLineEdit(QStringLiteral("marta@ejemplo.es"));
    // Only a mark: main looks for this property and gives the field the focus once the page is on
    // screen.
    enfocado->setProperty("galeriaFoco", true);
    auto* camposFila = new QWidget;
    auto* lc = new QHBoxLayout(camposFila);
    lc->setContentsMargins(0, 12, 0, 12);
    lc->addWidget(campo);
    lc->addWidget(enfocado);
    lista->anadir(camposFila);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Castellano"), QStringLiteral("Català"), QStringLiteral("English")});
    auto* marca = new QCheckBox(QStringLiteral("Avisos"));
    marca->setChecked(true);
    auto* radio = new QRadioButton(QStringLiteral("Oscuro"));
    radio->setChecked(true);
    lista->anadir(fila({combo, marca, radio, new QCheckBox(QStringLiteral("Sonido"))}, 16));
    auto* barraInferior = new QWidget;
    ponerClase(barraInferior, "barraInferior");
    barraInferior->setAttribute(Qt::WA_StyledBackground);
    barraInferior->setMinimumHeight(altoBarraInferior());
    auto* filaBarraInf = new QHBoxLayout(barraInferior);
    const std::pair<const char*, const char*> pestanas[] = {{"home", "Inicio"}, {"event", "Reservas"}, {"payments", "Pagos"}, {"menu", "Más"}};
    // No button group ties these tabs together, so the flag is what leaves just the first one
    // checked.
    bool primera = true;
    for (const auto& [ic, tx] : pestanas) {
        auto* b = new QToolButton;
        ponerClase(b, "pestana");
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIcon(icono(QString::fromLatin1(ic), temaKorvela(oscuro).sobreSuperficie));
        b->setIconSize(QSize(24, 24));
        b->setText(QString::fromUtf8(tx));
        b->setCheckable(true);
        b->setChecked(primera);
        primera = false;
        filaBarraInf->addWidget(b, 1);
    }
    lista->anadir(barraInferior);
    auto* snack = new QFrame;
    ponerClase(snack, "snack");
    auto* filaSnack = new QHBoxLayout(snack);
    filaSnack->setContentsMargins(16, 6, 8, 6);
    auto* textoSnack = new Texto(QStringLiteral("Guardado. Se enviará al volver internet."));
    // Lets the message break into several lines on the narrow page.
    textoSnack->setWordWrap(true);
    filaSnack->addWidget(textoSnack, 1);
    filaSnack->addWidget(new QPushButton(QStringLiteral("Deshacer")));
    auto* cajaSnack = new QWidget;
    auto* ls = new QVBoxLayout(cajaSnack);
    ls->setContentsMargins(0, 12, 0, 12);
    ls->addWidget(snack);
    lista->anadir(cajaSnack);

    auto* sinNada = new QPushButton(QStringLiteral("Reintentar"));
    ponerClase(sinNada, "contorno");
    // The card gets no padding of its own here, unlike the default of 14 used for the other cards.
    lista->anadir(tarjeta(new Vacio(QStringLiteral("No hay conexión con el servidor. Lo que ves puede no estar al día."),
                                    QStringLiteral("cloud_off"), sinNada),
                          0));
    lista->anadir(new Titulo(QStringLiteral("Tu tarjeta")));
    lista->anadir(new QrGrande(QStringLiteral("https://korvela.es/t/peluqueria-marta"), QStringLiteral("Tu tarjeta"),
                               QStringLiteral("Enséñalo o compártelo: teléfono, WhatsApp, horario y cómo llegar.")));
    // The links do nothing when pressed, since the page exists only to be drawn.
    auto* pie = new EnlacesLegales(QStringLiteral("https://korvela.es"), [](const QString&) {});
    pie->setContentsMargins(0, 16, 0, 0);
    lista->anadir(pie);
    columna->addWidget(lista, 1);

    // The page is captured in one piece at this size. The narrow one is taller because its rows
    // wrap more, so sections added above may call for larger heights.
    raiz->resize(ancho, ancho < 600 ? 2700 : 2050);
    return raiz;
}

// One line per kind of text field: enabled, focused and disabled side by side. Each line is a window
// of its own, so its middle field can hold the focus while it is drawn.
QImage campos(bool oscuro)
{
    // `crear` is a function and not a widget because every line needs three separate instances.
    // `nombre` is both the label on the line and what decides the height.
    struct Tipo {
        const char* nombre;
        std::function<QWidget*()> crear;
    };
    const Tipo tipos[] = {
        {"QLineEdit", [] { return new QLineEdit(QStringLiteral("marta@ejemplo.es")); }},
        {"QTextEdit", [] { return new QTextEdit(QStringLiteral("Cambiar el logo de la portada")); }},
        {"QPlainTextEdit", [] { return new QPlainTextEdit(QStringLiteral("Cambiar el logo de la portada")); }},
        {"QSpinBox", [] { auto* s = new QSpinBox; s->setValue(12); return s; }},
        {"QDoubleSpinBox", [] { auto* s = new QDoubleSpinBox; s->setValue(49.9); return s; }},
        {"QDateEdit", [] { return new QDateEdit(QDate(2026, 3, 14)); }},
        {"QTimeEdit", [] { return new QTimeEdit(QTime(9, 30)); }},
        {"QDateTimeEdit", [] { return new QDateTimeEdit(QDateTime(QDate(2026, 3, 14), QTime(9, 30))); }},
        {"QComboBox", [] { auto* c = new QComboBox; c->addItems({QStringLiteral("Castellano"), QStringLiteral("English")}); return c; }},
    };
    QList<QImage> lineas;
    for (const Tipo& tipo : tipos) {
        // Lives on the stack, so the line and its fields are destroyed at the end of each pass; by
        // then the grab has copied the picture.
        QWidget linea;
        linea.setAutoFillBackground(true);
        auto* capas = new QHBoxLayout(&linea);
        capas->setContentsMargins(16, 8, 16, 8);
        capas->setSpacing(16);
        auto* nombre = new QLabel(QString::fromLatin1(tipo.nombre));
        nombre->setFixedWidth(120);
        capas->addWidget(nombre);
        QWidget* enfocado = nullptr;
        for (const char* estado : {"activo", "foco", "apagado"}) {
            QWidget* w = tipo.crear();
            // The two multi-line editors get 64 pixels of height and the other kinds 44, so the
            // three states of a line match in size.
            w->setFixedSize(200, qstrcmp(tipo.nombre, "QTextEdit") == 0 || qstrcmp(tipo.nombre, "QPlainTextEdit") == 0 ? 64 : 44);
            w->setEnabled(qstrcmp(estado, "apagado") != 0);
            // Remembered for the focus call below, which relies on "foco" being in the list of
            // states.
            if (qstrcmp(estado, "foco") == 0)
                enfocado = w;
            capas->addWidget(w);
        }
        linea.show();
        // The order counts: a field shows its focus only in an active window, so the line is shown
        // and activated before setFocus.
        linea.activateWindow();
        enfocado->setFocus();
        QApplication::processEvents();
        // The second round handles events that were posted while the first one ran, such as
        // repaints after the focus change.
        QApplication::processEvents();
        lineas << linea.grab().toImage();
    }
    int alto = 0;
    int ancho = 0;
    // The lines are stacked, so the heights add up and the widest line sets the width.
    for (const QImage& l : lineas) {
        alto += l.height();
        ancho = qMax(ancho, l.width());
    }
    QImage todo(ancho, alto, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and a line narrower than the widest leaves a strip at
    // its right, so the background is painted first.
    todo.fill(temaKorvela(oscuro).fondo);
    QPainter pintor(&todo);
    int y = 0;
    for (const QImage& l : lineas) {
        pintor.drawImage(0, y, l);
        y += l.height();
    }
    return todo;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Saving an image does not create folders, so the whole path is made beforehand.
    QDir().mkpath(carpeta);
    // Fixes the present at noon on 14 March 2026, so relative dates such as those in pagina come
    // out the same on every run. It has to be set before any page is built.
    ponerReloj([] { return QDateTime(QDate(2026, 3, 14), QTime(12, 0)); });
    for (const bool oscuro : {false, true}) {
        // The theme goes on first, because campos creates, shows and captures its windows within
        // the same call.
        aplicarTema(app, temaKorvela(oscuro));
        campos(oscuro).save(QStringLiteral("%1/campos-%2.png").arg(carpeta, oscuro ? QStringLiteral("oscuro") : QStringLiteral("claro")));
    }
    for (const QString& lengua : {QStringLiteral("es"), QStringLiteral("en")}) {
        // The language is set before the pages are built, so their widgets are created under it.
        Idioma::poner(lengua);
        for (const bool oscuro : {false, true}) {
            for (const int ancho : {900, 420}) {
                // English is drawn only at the narrow width: 4 pages in Spanish, from two themes
                // and two widths, and 2 in English. With the two field sheets that makes 8 files.
                if (lengua == QLatin1String("en") && ancho != 420)
                    continue;
                aplicarTema(app, temaKorvela(oscuro));
                QWidget* p = pagina(oscuro, ancho);
                p->show();
                // The focus is given after show and before the events are processed, so it is
                // already visible in the capture.
                for (QLineEdit* e : p->findChildren<QLineEdit*>())
                    if (e->property("galeriaFoco").toBool())
                        e->setFocus();
                QApplication::processEvents();
                QApplication::processEvents();
                // For example, the dark theme in Spanish at 420 gives "oscuro-es-420.png". Theme,
                // language and width are all in the name, so no page overwrites another.
                const QString nombre = QStringLiteral("%1/%2-%3-%4.png").arg(carpeta, oscuro ? QStringLiteral("oscuro") : QStringLiteral("claro"), lengua).arg(ancho);
                p->grab().save(nombre);
                // The page has no parent that would delete it, and removing it now keeps it from
                // staying open behind the next one.
                delete p;
            }
        }
    }
    // The program never enters the event loop; the processEvents calls above do all the drawing,
    // and it ends after the last page.
    return 0;
}
