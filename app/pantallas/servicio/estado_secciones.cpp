/*
 * Builds the widgets of seven sections of the status page, each from its own map of the record. A
 * section starts with its title and adds cards, figures, rows and notes to a flat list, which
 * construir() puts in the page's column in the same order. The widgets are made without a parent
 * and get one when that column takes them. The local helpers fix the shared look, so the section
 * methods mostly choose texts, icons and colours from the values sent. The buttons and the contact
 * form's switch lead back to the view's coroutines through lanzar().
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "contado.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "iconos.h"
#include "idioma.h"
#include "pantallas/servicio/estado_servicio.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/texto.h"

// The sections of the status page, each drawn from its own map of the record.

namespace {

// The colour goes in as a function of the widget, so tinta() can answer for the widget being drawn
// instead of for a value fixed here. base is captured by value because color ends with this call.
IconoVista* iconoEstadoWeb(const QString& nombre, int tam, QRgb color)
{
    const QColor base(color);
    return new IconoVista(nombre, tam, [base](const QWidget* w) { return tinta(w, base); });
}

// Returns the label it was given, so a call can sit inside addWidget(). With a null clase the
// label keeps whatever class it had.
QLabel* lineaEstadoWeb(QLabel* l, const char* clase = nullptr)
{
    l->setWordWrap(true);
    if (clase)
        ponerClase(l, clase);
    return l;
}

// A card: the icon, a bold headline in a colour (none: the text's), and an optional second line.
QFrame* cabeceraEstadoWeb(const QString& nombre, QWidget* icono, QLabel* titulo, std::optional<QRgb> color, QLabel* segunda)
{
    auto* c = new QFrame;
    c->setObjectName(nombre);
    ponerClase(c, "tarjeta");
    auto* fila = new QHBoxLayout(c);
    fila->setContentsMargins(14, 14, 14, 14);
    fila->setSpacing(14);
    fila->addWidget(icono, 0, Qt::AlignVCenter);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    // The two labels get fixed names, which replace any name set by the caller. Only the card's
    // own name tells one section from another.
    titulo->setObjectName(QStringLiteral("titular"));
    // Starts from the label's own font and changes only the weight, so family and size stay as
    // they were.
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    titulo->setWordWrap(true);
    if (color) {
        ponerTinta(titulo, QColor(*color));
    }
    columna->addWidget(titulo);
    if (segunda) {
        segunda->setObjectName(QStringLiteral("segunda"));
        columna->addWidget(lineaEstadoWeb(segunda, "pequeno"));
    }
    // The labels went into a column that had no parent yet; joining it to the card's layout here
    // makes them the card's children. The stretch of 1 gives the texts all the width the icon
    // leaves, which the wrapping needs.
    fila->addLayout(columna, 1);
    return c;
}

// A compact row: an icon and two lines.
QWidget* filaCompactaEstadoWeb(const QString& icono, QRgb color, QLabel* primera, QLabel* segunda)
{
    auto* w = new QWidget;
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(4, 4, 4, 4);
    fila->setSpacing(12);
    // Aligned to the top so that the icon stays beside the first line when either text wraps onto
    // more lines.
    fila->addWidget(iconoEstadoWeb(icono, 22, color), 0, Qt::AlignTop);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(0);
    columna->addWidget(lineaEstadoWeb(primera));
    columna->addWidget(lineaEstadoWeb(segunda, "pequeno"));
    fila->addLayout(columna, 1);
    return w;
}

// A muted note of 13 or 12 px: the class carries the size, which a font set here would lose to it.
QLabel* notaEstadoWeb(const QString& texto, int px, const QString& nombre = {})
{
    // px only picks between two classes and is never applied as a size: 13 or more takes
    // "secundarioMedio", and anything below, such as 12, takes "pequeno".
    auto* l = lineaEstadoWeb(new Texto(texto), px >= 13 ? "secundarioMedio" : "pequeno");
    if (!nombre.isEmpty())
        l->setObjectName(nombre);
    return l;
}

// The score in a disc of its band's colour.
class InsigniaNota : public QWidget {
public:
    InsigniaNota(int n, QRgb color) : n_(n), color_(color)
    {
        setObjectName(QStringLiteral("nota"));
        setFixedSize(52, 52);
        // The number is painted, not held in a label, so without this name a screen reader would
        // have nothing to read out.
        setAccessibleName(QString::number(n));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Both colours are worked out from the widget at each paint and not stored, so a repaint
        // uses whatever tintada() and tinta() give at that moment.
        p.setBrush(tintada(this, QColor(color_), 0.16));
        p.drawEllipse(rect());
        p.setFont(fuenteTema(18, QFont::ExtraBold));
        // The disc was drawn with no pen to avoid an outline; the text needs one set again or it
        // would not appear.
        p.setPen(tinta(this, QColor(color_)));
        p.drawText(rect(), Qt::AlignCenter, QString::number(n_));
    }

private:
    int n_;
    QRgb color_;
};

// Shows a value as it was sent. Only null gives siFalta; a 0 that was really sent goes through
// comoTexto() like any other value. siFalta is read as Latin-1, so a character such as the long
// dash cannot be passed in it.
QString comoEnviado(const Json& m, std::string_view clave, const char* siFalta = "0")
{
    const Json& v = json::en(m, clave);
    return v.is_null() ? QString::fromLatin1(siFalta) : json::comoTexto(v);
}

// The security and legal card: the score's badge, a headline and the review's time.
QFrame* tarjetaRevision(const QString& nombre, int n, Texto* titular, Texto* segunda)
{
    // The band's colour goes to the badge alone. The headline is given no colour, so it keeps that
    // of normal text.
    const BandaNota banda = bandaNota(n);
    return cabeceraEstadoWeb(nombre, new InsigniaNota(n, banda.color), titular, std::nullopt, segunda);
}

// A text button with its icon, at the start of its own row.
QWidget* botonTextoEstadoWeb(const QString& nombreIcono, const QString& texto, const QString& nombre, QObject* dueno,
                             std::function<void()> alPulsar)
{
    auto* b = new QPushButton(iconoBoton(nombreIcono, "texto"), t(texto));
    b->setObjectName(nombre);
    ponerClase(b, "texto");
    // dueno is the context of the connection: when it is destroyed the connection goes too, so a
    // function that captured it cannot run afterwards.
    QObject::connect(b, &QPushButton::clicked, dueno, std::move(alPulsar));
    auto* fila = new QWidget;
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(b);
    // The stretch takes the spare width, which keeps the button at its natural size at the start
    // of the row.
    h->addStretch(1);
    return fila;
}

QWidget* vacioEstadoWeb(const QString& texto, const QString& icono, const QString& nombre)
{
    auto* v = new Vacio(texto, icono);
    v->setObjectName(nombre);
    return v;
}

} // namespace

QList<QWidget*> EstadoServicio::monitor(const Json& m)
{
    QList<QWidget*> vistas{new Titulo(QStringLiteral("¿Funciona tu web?"))};
    // An unpublished site is settled first: it gets one explanatory card and no figures, whatever
    // else the map holds.
    if (json::verdad(m, "sin_publicar")) {
        vistas << cabeceraEstadoWeb(QStringLiteral("estado-monitor"), iconoEstadoWeb(QStringLiteral("schedule"), 34, Colores::azul),
                                    new Texto(QStringLiteral("Tu web aún no está publicada")), std::nullopt,
                                    new Texto(QStringLiteral("Falta que su dominio esté registrado y apunte a nuestro servidor. En "
                                                             "cuanto lo esté, la vigilamos cada 5 minutos.")));
        return vistas;
    }
    // Null means there is no result yet and gives the blue waiting card, and "mal" gives the red
    // one. Every other value keeps the green defaults set below, so a new kind of failure would
    // need its own branch here.
    const Json& estado = json::en(m, "estado");
    QString icono = QStringLiteral("check_circle");
    QRgb color = Colores::verde;
    const char* titular = "Funciona";
    if (estado.is_null()) {
        icono = QStringLiteral("hourglass_empty");
        color = Colores::azul;
        titular = "Empezamos a vigilarla en unos minutos";
    } else if (estado == "mal") {
        icono = QStringLiteral("error");
        color = Colores::rojo;
        titular = "No responde";
    }
    auto* segunda = new Texto;
    if (const std::optional<QString> ultimo = json::textoSi(m, "ultimo_at")) {
        // The time of the response is optional even when there was a check. With ultimo_ms at 340
        // the line ends in "· 340 ms"; with null the whole part is left out, separator included.
        if (const Json& ms = json::en(m, "ultimo_ms"); !ms.is_null())
            segunda->ponerTexto(QStringLiteral("Última comprobación: {} · {} ms"), {haceCuanto(ultimo), json::comoTexto(ms)});
        else
            segunda->ponerTexto(QStringLiteral("Última comprobación: {}"), {haceCuanto(ultimo)});
    } else {
        segunda->ponerTexto(QStringLiteral("La comprobamos cada 5 minutos, día y noche."));
    }
    vistas << cabeceraEstadoWeb(QStringLiteral("estado-monitor"), iconoEstadoWeb(icono, 34, color), new Texto(QString::fromUtf8(titular)),
                                color, segunda);

    const Json& incidencias = json::lista(m, "incidencias");
    const Json& ms = json::en(m, "ms_medio");
    const std::optional<double> caida = json::numero(m, "minutos_caida");
    auto* cifras = new Rejilla;
    cifras->setObjectName(QStringLiteral("monitor-cifras"));
    cifras->anadir(new Cifra(QStringLiteral("Funcionando (30 días)"), porcentaje(json::en(m, "disponibilidad"))));
    cifras->anadir(new Cifra(QStringLiteral("Responde en"), ms.is_null() ? QStringLiteral("—") : t(QStringLiteral("{} ms"), {json::comoTexto(ms)}),
                             QStringLiteral("de media")));
    // The big number is the length of the incident list, while the time below it comes from
    // minutos_caida. With that field missing or at 0 the second line stays empty instead of
    // showing a duration of nothing.
    auto* caidas = new Cifra(QStringLiteral("Caídas"), QString::number(incidencias.size()),
                             caida && *caida > 0 ? duracion(caida) : QString());
    caidas->setObjectName(QStringLiteral("monitor-caidas"));
    cifras->anadir(caidas);
    vistas << cifras;
    for (const Json& i : incidencias) {
        auto* segundaFila = new Texto;
        // An incident with no end is still open, so it has no duration to show. A closed one gives
        // its duration and its reason, with "No responde" standing in when no reason was sent.
        if (json::en(i, "fin").is_null())
            segundaFila->ponerTexto(QStringLiteral("Sigue sin responder"));
        else
            segundaFila->ponerTexto(QStringLiteral("{} · {}"),
                                    {duracion(json::numero(i, "minutos")), t(json::textoSi(i, "motivo").value_or(QStringLiteral("No responde")))});
        auto* fila = filaCompactaEstadoWeb(QStringLiteral("history"), Colores::rojo, new Literal(fechaLarga(json::texto(i, "inicio"))),
                                           segundaFila);
        fila->setObjectName(QStringLiteral("incidencia"));
        vistas << fila;
    }
    return vistas;
}

QList<QWidget*> EstadoServicio::copias(const Json& c)
{
    QList<QWidget*> vistas{new Titulo(QStringLiteral("Copias de seguridad"))};
    if (json::verdad(c, "activas")) {
        // The parts are collected and then joined, so a missing date leaves no loose separator:
        // without ultima the line is just the count of stored copies, which itself falls back to
        // 0.
        QStringList partes;
        if (const std::optional<QString> ultima = json::textoSi(c, "ultima"))
            partes << t(QStringLiteral("Última: {}"), {fechaLarga(*ultima)});
        partes << contada(comoEnviado(c, "guardadas"), QStringLiteral("{} guardada"), QStringLiteral("{} guardadas"));
        vistas << cabeceraEstadoWeb(QStringLiteral("estado-copias"), iconoEstadoWeb(QStringLiteral("backup"), 32, Colores::verde),
                                    new Texto(json::texto(c, "texto")), std::nullopt, new Literal(partes.join(QStringLiteral(" · "))));
    } else {
        vistas << cabeceraEstadoWeb(QStringLiteral("estado-copias"), iconoEstadoWeb(QStringLiteral("cloud_off"), 32, Colores::ambar),
                                    new Texto(QStringLiteral("Tu web todavía no tiene copias automáticas.")), std::nullopt, nullptr);
    }
    // Outside both branches on purpose of the flow: the request can be made with or without
    // automatic copies, since recuperar() only sends a message and does not look at this map.
    vistas << botonTextoEstadoWeb(QStringLiteral("restore"), QStringLiteral("¿Necesitas recuperar algo?"), QStringLiteral("copias-recuperar"),
                                  this, [this] { lanzar(recuperar()); });
    return vistas;
}

QList<QWidget*> EstadoServicio::seguridad(const Json& s)
{
    QList<QWidget*> vistas{new Titulo(QStringLiteral("Seguridad"))};
    if (json::verdad(s, "pendiente")) {
        vistas << vacioEstadoWeb(QStringLiteral("La revisamos cada lunes: aquí verás su nota y qué mejorar."), QStringLiteral("shield"),
                                 QStringLiteral("estado-seguridad"));
        return vistas;
    }
    // The score is rounded once and the same whole number feeds the badge, its band and the second
    // line, so they cannot disagree. A score of 89.6 becomes 90, which shows as 90/100 and falls
    // in the green band.
    const int n = notaRevision(json::en(s, "nota"));
    auto* segunda = new Texto;
    segunda->ponerTexto(QStringLiteral("Nota {}/100 · Revisada {}"), {QString::number(n), haceCuanto(json::textoSi(s, "at"))});
    vistas << tarjetaRevision(QStringLiteral("estado-seguridad"), n, new Texto(QString::fromUtf8(bandaNota(n).titulo)), segunda);
    const Json& hallazgos = json::lista(s, "hallazgos");
    // Returns before the closing note, which speaks of things being repaired and would make no
    // sense under an empty list.
    if (hallazgos.empty()) {
        vistas << lineaEstadoWeb(new Texto(QStringLiteral("No hemos encontrado nada que arreglar.")));
        return vistas;
    }
    for (const Json& h : hallazgos) {
        // "critico" and "alto" share the red and differ only in the icon. Any other level, null
        // included, is drawn as amber information.
        const Json& nivel = json::en(h, "nivel");
        const bool critico = nivel == "critico";
        const bool alto = nivel == "alto";
        auto* fila = filaCompactaEstadoWeb(critico ? QStringLiteral("dangerous") : alto ? QStringLiteral("warning") : QStringLiteral("info"),
                                           critico || alto ? Colores::rojo : Colores::ambar, new Texto(json::texto(h, "titulo")),
                                           new Texto(json::texto(h, "como")));
        fila->setObjectName(QStringLiteral("hallazgo"));
        vistas << fila;
    }
    vistas << notaEstadoWeb(QStringLiteral("Lo arreglamos nosotros: si algo es urgente, ya nos ha llegado el aviso."), 13);
    return vistas;
}

QList<QWidget*> EstadoServicio::velocidad(const Json& v)
{
    QList<QWidget*> vistas{new Titulo(QStringLiteral("Velocidad en el móvil"))};
    if (json::verdad(v, "pendiente")) {
        vistas << vacioEstadoWeb(QStringLiteral("La medimos cada martes con un móvil normal y conexión 4G."), QStringLiteral("speed"),
                                 QStringLiteral("estado-velocidad"));
        return vistas;
    }
    const Json& ahora = json::mapa(v, "ahora");
    const Json& nota = json::en(v, "nota");
    // The words are compared exactly as sent, accent included. Whatever is neither of the two, a
    // null too, comes out red.
    const QRgb color = nota == "rápida" ? Colores::verde : nota == "mejorable" ? Colores::ambar : Colores::rojo;
    auto* cifras = new Rejilla;
    cifras->setObjectName(QStringLiteral("velocidad-cifras"));
    cifras->anadir(new Cifra(QStringLiteral("Se ve lo principal en"), segundos(json::en(ahora, "lcp_ms")), json::texto(v, "nota"),
                             QColor(color)));
    // The earlier measurement is worth showing only if it is a different one. When both carry the
    // same date, or neither has a date, the figure is left out so that a value is not compared
    // with itself.
    if (const Json& antes = json::en(v, "antes"); antes.is_object() && json::en(antes, "fecha") != json::en(ahora, "fecha")) {
        auto* c = new Cifra(QStringLiteral("Antes"), segundos(json::en(antes, "lcp_ms")), json::texto(antes, "fecha"));
        c->setObjectName(QStringLiteral("velocidad-antes"));
        cifras->anadir(c);
    }
    // Weight and number of files are independent: a missing weight shows a dash, while a missing
    // number of files just leaves the second line empty.
    const Json& kb = json::en(ahora, "kb");
    const Json& peticiones = json::en(ahora, "peticiones");
    cifras->anadir(new Cifra(QStringLiteral("Peso de la página"), kb.is_null() ? QStringLiteral("—") : t(QStringLiteral("{} KB"), {json::comoTexto(kb)}),
                             peticiones.is_null() ? QString() : contada(json::comoTexto(peticiones), QStringLiteral("{} archivo"), QStringLiteral("{} archivos"))));
    vistas << cifras;
    vistas << notaEstadoWeb(t(QStringLiteral("Medida el {} con un móvil normal y 4G. Menos de 2,5 s es rápida."), {json::texto(ahora, "fecha")}),
                            13, QStringLiteral("velocidad-nota"));
    return vistas;
}

QList<QWidget*> EstadoServicio::sla(const Json& s)
{
    QList<QWidget*> vistas{new Titulo(QStringLiteral("Tu acuerdo de servicio (SLA)"))};
    // The late answers come as their own field and are not worked out from the other two. A
    // missing value counts as 0, which takes the neutral branch below.
    const qint64 tarde = json::truncado(s, "fuera_de_plazo").value_or(0);
    auto* cifras = new Rejilla;
    cifras->setObjectName(QStringLiteral("sla-cifras"));
    // With en_plazo 9, peticiones 10 and fuera_de_plazo 1 the figure reads "9 / 10" with "1 tarde"
    // in red. With none late the second line is "este mes" and no colour is passed.
    auto* aTiempo = new Cifra(QStringLiteral("Respuestas a tiempo"), comoEnviado(s, "en_plazo") + QStringLiteral(" / ") + comoEnviado(s, "peticiones"),
                              tarde >= 1 ? t(QStringLiteral("{} tarde"), {QString::number(tarde)}) : QStringLiteral("este mes"),
                              tarde >= 1 ? std::optional<QColor>(QColor(Colores::rojo)) : std::nullopt);
    aTiempo->setObjectName(QStringLiteral("sla-a-tiempo"));
    cifras->anadir(aTiempo);
    cifras->anadir(new Cifra(QStringLiteral("Funcionando este mes"), porcentaje(json::en(s, "disponibilidad")),
                             t(QStringLiteral("Comprometido: {}"), {porcentaje(json::en(s, "disponibilidad_objetivo"))})));
    // Only the hours used go through conComa(); the size of the pool is shown as it was sent.
    // Either one missing reads as 0.
    auto* horas = new Cifra(QStringLiteral("Horas de trabajo"),
                            conComa(comoEnviado(s, "horas_usadas")) + QStringLiteral(" / ") + comoEnviado(s, "bolsa_horas") + QStringLiteral(" h"),
                            QStringLiteral("este mes"));
    horas->setObjectName(QStringLiteral("sla-horas"));
    cifras->anadir(horas);
    vistas << cifras;
    auto* tiempos = notaEstadoWeb(t(QStringLiteral("Te respondemos en: {}"), {tiemposRespuesta(json::en(s, "respuesta_horas"))}), 13,
                                  QStringLiteral("sla-tiempos"));
    vistas << tiempos;
    const QString documento = json::texto(s, "documento");
    // The link is captured by value because the click comes long after this call, when a reload
    // may have replaced the record that s belongs to. With an empty link the click does nothing.
    vistas << botonTextoEstadoWeb(QStringLiteral("description"), QStringLiteral("Ver el acuerdo por escrito"),
                                  QStringLiteral("estado-sla-documento"), this, [this, documento] {
                                      if (!documento.isEmpty())
                                          lanzar(abrirEnlace(this, documento));
                                  });
    return vistas;
}

QList<QWidget*> EstadoServicio::legal(const Json& l)
{
    QList<QWidget*> vistas{new Titulo(QStringLiteral("Legal y accesibilidad"))};
    if (json::verdad(l, "pendiente")) {
        vistas << vacioEstadoWeb(QStringLiteral("La revisamos el primer martes de cada mes: aviso legal, privacidad, cookies y accesibilidad."),
                                 QStringLiteral("gavel"), QStringLiteral("estado-legal"));
        return vistas;
    }
    const int n = notaRevision(json::en(l, "nota"));
    const Json& hallazgos = json::lista(l, "hallazgos");
    auto* titular = new Texto;
    if (hallazgos.empty())
        titular->ponerTexto(QStringLiteral("Todo en regla"));
    else
        titular->ponerTexto(hallazgos.size() == 1 ? QStringLiteral("{} cosa por arreglar") : QStringLiteral("{} cosas por arreglar"),
                            {QString::number(hallazgos.size())});
    auto* segunda = new Texto;
    segunda->ponerTexto(QStringLiteral("Revisada {}"), {haceCuanto(json::textoSi(l, "at"))});
    vistas << tarjetaRevision(QStringLiteral("estado-legal"), n, titular, segunda);
    for (const Json& h : hallazgos) {
        // Here "alto" is the one level drawn in red; all the others share the amber information
        // row.
        const bool alto = json::en(h, "nivel") == "alto";
        auto* fila = filaCompactaEstadoWeb(alto ? QStringLiteral("warning") : QStringLiteral("info"), alto ? Colores::rojo : Colores::ambar,
                                           new Texto(json::texto(h, "titulo")), new Texto(json::texto(h, "como")));
        fila->setObjectName(QStringLiteral("hallazgo"));
        vistas << fila;
    }
    // Unlike the closing note of the security section, this one is added with or without findings,
    // because it states a general duty and not something about the list.
    vistas << notaEstadoWeb(QStringLiteral("La accesibilidad es obligatoria desde junio de 2025 para las tiendas online que no son microempresas."),
                            12);
    return vistas;
}

QList<QWidget*> EstadoServicio::formulario(const Json& f)
{
    QList<QWidget*> vistas{new Titulo(QStringLiteral("Formulario de contacto"))};
    const bool apagada = json::verdad(f, "apagada");
    const Json& estado = json::en(f, "estado");
    // These defaults, a clock in amber, stand for a null or unrecognised state.
    QString icono = QStringLiteral("schedule");
    QRgb color = Colores::ambar;
    // Being switched off is tested before the state, so an old failure is not shown in red while
    // no tests are being run. The headline below follows the same precedence.
    if (apagada) {
        icono = QStringLiteral("pause_circle");
        color = Colores::azul;
    } else if (estado == "ok") {
        icono = QStringLiteral("mark_email_read");
        color = Colores::verde;
    } else if (estado == "no_llega" || estado == "error_envio") {
        icono = QStringLiteral("error");
        color = Colores::rojo;
    }
    auto* titular = new Texto(apagada ? QStringLiteral("Prueba apagada") : json::textoSi(f, "texto").value_or(QStringLiteral("Se prueba cada lunes")));
    auto* segunda = new Texto;
    if (const std::optional<QString> fecha = json::textoSi(f, "fecha"))
        segunda->ponerTexto(QStringLiteral("Última prueba: {}"), {fechaCorta(fecha)});
    else
        segunda->ponerTexto(QStringLiteral("Cada lunes enviamos un mensaje de prueba desde tu web y comprobamos que llega."));
    QFrame* tarjeta = cabeceraEstadoWeb(QStringLiteral("estado-formulario"), iconoEstadoWeb(icono, 28, color), titular, std::nullopt, segunda);
    // Employees see the result but get no switch. With no Api or no user loaded the expression is
    // false, so the switch is drawn.
    const bool empleado = api_ && api_->usuario && json::verdad(*api_->usuario, "empleado");
    if (!empleado) {
        // The card becomes a column: its row, then the switch.
        auto* marco = new QFrame;
        // The outer frame takes over the card's name and class. The inner card is then renamed and
        // loses its class, which avoids a card drawn inside another and two widgets with the same
        // name.
        marco->setObjectName(QStringLiteral("estado-formulario"));
        ponerClase(marco, "tarjeta");
        auto* columna = new QVBoxLayout(marco);
        columna->setContentsMargins(0, 0, 0, 8);
        tarjeta->setObjectName(QStringLiteral("formulario-estado"));
        ponerClase(tarjeta, nullptr);
        columna->addWidget(tarjeta);
        auto* fila = new FilaInterruptor(QStringLiteral("Probarlo cada lunes"),
                                         QStringLiteral("Puede que te llegue a tu correo «Mensaje de prueba semanal de Korvela»: no hace "
                                                        "falta contestarlo."));
        // The inner card already has side margins of 14, and the outer column has none, so the
        // same 14 here lines the switch up with the row above.
        fila->setContentsMargins(14, 0, 14, 0);
        fila->interruptor()->setObjectName(QStringLiteral("formulario-prueba"));
        // The record says whether the test is off and the switch shows whether it is on, hence the
        // negation. It is set before the connection is made, so placing the first value cannot
        // send a request.
        fila->ponerValor(!apagada);
        connect(fila->interruptor(), &Interruptor::pedido, this, [this](bool nuevo) { lanzar(cambiarFormulario(nuevo)); });
        columna->addWidget(fila);
        vistas << marco;
    } else {
        vistas << tarjeta;
    }
    return vistas;
}
