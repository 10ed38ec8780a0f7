// In the demonstration, a figure and the page it leads to tell the same thing: the team's day and the
// hours page show one running time, every figure of both home pages equals the rows its tap opens,
// and the figures that open nothing equal the pages that show the same count.
#include <QtTest>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

#include "api.h"
#include "demo_prueba.h"
#include "formato.h"
#include "idioma.h"
#include "json.h"
#include "reloj.h"
#include "soporte.h"
#include "widgets/comunes.h"
#include "widgets/pagina.h"

namespace {

QString textoVisible(const QWidget* en, const QString& nombre)
{
    for (const QLabel* l : en->findChildren<QLabel*>(nombre))
        if (l->isVisible())
            return l->text();
    for (const QAbstractButton* b : en->findChildren<QAbstractButton*>(nombre))
        if (b->isVisible())
            return b->text();
    return {};
}

int primerNumero(const QString& texto)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\d+")).match(texto);
    return m.hasMatch() ? m.captured().toInt() : -1;
}

template <typename W>
W* visibleEn(const QWidget* en, const QString& nombre = {})
{
    for (W* w : en->findChildren<W*>(nombre))
        if (w->isVisible())
            return w;
    return nullptr;
}

// The number a figure tells, and the one of its caption when it has one: a tile's value is its
// accessible name after ": " and its caption the note below it; a notice's are the first numbers of
// its title and of its subtitle.
int numeroDeCifra(const QWidget* w)
{
    if (const QString nombre = w->accessibleName(); nombre.contains(QStringLiteral(": ")))
        return primerNumero(nombre.section(QStringLiteral(": "), 1));
    const QLabel* titulo = w->findChild<QLabel*>(QStringLiteral("titulo"));
    return primerNumero(titulo ? titulo->text() : QString());
}

int numeroDeNota(const QWidget* w)
{
    if (const QLabel* sub = w->findChild<QLabel*>(QStringLiteral("subtitulo")))
        return primerNumero(sub->text());
    const QList<QLabel*> textos = w->findChildren<QLabel*>();
    return textos.size() >= 2 ? primerNumero(textos.last()->text()) : -1;
}

// A tile that opens nothing, found by its label: the value and the caption as shown.
struct Mostrada {
    QString valor;
    QString nota;
};
std::optional<Mostrada> cifraConEtiqueta(const QWidget* en, const QString& etiqueta)
{
    for (const Cifra* c : en->findChildren<Cifra*>()) {
        const QList<QLabel*> textos = c->findChildren<QLabel*>();
        if (!c->isVisible() || textos.isEmpty() || textos.first()->text() != etiqueta)
            continue;
        Mostrada m;
        for (const QWidget* w : c->findChildren<QWidget*>())
            if (!qobject_cast<const QLabel*>(w) && !w->accessibleName().isEmpty())
                m.valor = w->accessibleName();
        if (textos.size() >= 2)
            m.nota = textos.last()->text();
        return m;
    }
    return std::nullopt;
}

// The inbox's shown items, as the server sent them (the delegate draws `etiqueta` in the pill).
QList<Json> itemsDeBandeja(const QWidget* en)
{
    QList<Json> items;
    if (const auto* vista = visibleEn<QAbstractItemView>(en, QStringLiteral("bandeja-lista")))
        for (int i = 0; i < vista->model()->rowCount(); ++i)
            items << json::leer(vista->model()->index(i, 0).data(Qt::UserRole + 1).toString().toUtf8());
    return items;
}

// A web contact card's shown state: its subtitle's last line starts with it ("Sin contestar · hace 2 h").
QStringList estadosDeContactos(const QWidget* en)
{
    QStringList estados;
    for (const QWidget* w : en->findChildren<QWidget*>())
        if (w->objectName().startsWith(QStringLiteral("contacto-")) && w->isVisible())
            if (const QLabel* sub = w->findChild<QLabel*>(QStringLiteral("subtitulo")))
                estados << sub->text().split(u'\n').last().section(QStringLiteral(" · "), 0, 0);
    return estados;
}

// How many rows of the contacts list show the state `estado` and a day of the last 30 ("hoy", "ayer", a
// weekday or "dd/MM"), as the business hub's figures of the period count them.
int filasDe30Dias(const QWidget* en, const QString& estado)
{
    const QDate hoy = QDate::currentDate();
    int n = 0;
    for (const QWidget* w : en->findChildren<QWidget*>())
        if (w->objectName().startsWith(QStringLiteral("contacto-")) && w->isVisible())
            if (const QLabel* sub = w->findChild<QLabel*>(QStringLiteral("subtitulo"))) {
                const QString linea = sub->text().split(u'\n').last();
                if (linea.section(QStringLiteral(" · "), 0, 0) != estado)
                    continue;
                const QString cuando = linea.section(QStringLiteral(" · "), 1).section(u' ', 0, 0);
                QDate dia = QDate::fromString(cuando + u'/' + QString::number(hoy.year()), QStringLiteral("dd/MM/yyyy"));
                if (dia.isValid() && dia > hoy)
                    dia = dia.addYears(-1);
                if (!dia.isValid() || dia >= hoy.addDays(-29))
                    ++n;
            }
    return n;
}

// The bookings list from top to bottom: each row with the day heading it sits under, its time and state.
struct FilaReserva {
    QString dia;
    QString hora;
    QString estado;
};
QList<FilaReserva> filasDeReservas(const QWidget* en)
{
    QList<const QWidget*> piezas;
    for (const QWidget* w : en->findChildren<QWidget*>())
        if (w->isVisible() && (w->objectName() == QLatin1String("dia") || w->objectName().startsWith(QStringLiteral("reserva-"))))
            piezas << w;
    std::sort(piezas.begin(), piezas.end(), [en](const QWidget* a, const QWidget* b) {
        return a->mapTo(en, QPoint()).y() < b->mapTo(en, QPoint()).y();
    });
    QList<FilaReserva> filas;
    QString dia;
    for (const QWidget* w : piezas) {
        if (const auto* l = qobject_cast<const QLabel*>(w); l && w->objectName() == QLatin1String("dia")) {
            dia = l->text();
            continue;
        }
        const QLabel* hora = w->findChild<QLabel*>(QStringLiteral("hora"));
        const EstadoChip* chip = w->findChild<EstadoChip*>();
        filas << FilaReserva{dia, hora ? hora->text() : QString(), chip ? chip->texto() : QString()};
    }
    return filas;
}

// How many of the opened page's rows a figure counts, by what each row shows:
//   "todas"            every row;
//   "pildora:<texto>"  inbox items whose pill reads that;
//   "estado:<texto>"   web contacts shown in that state, "no:<texto>" those in any other;
//   "dia:<texto>"      bookings under that day's heading, "reserva:<texto>" bookings in that state.
int filasQueCuenta(const QWidget* abierta, const QString& regla)
{
    const QString clase = regla.section(u':', 0, 0);
    const QString valor = regla.section(u':', 1);
    if (clase == QLatin1String("pildora"))
        return static_cast<int>(std::ranges::count_if(itemsDeBandeja(abierta), [&](const Json& i) { return json::texto(i, "etiqueta") == valor; }));
    if (clase == QLatin1String("estado") || clase == QLatin1String("no") || (clase == QLatin1String("todas") && !estadosDeContactos(abierta).isEmpty())) {
        const QStringList estados = estadosDeContactos(abierta);
        if (clase == QLatin1String("todas"))
            return static_cast<int>(estados.size());
        const auto n = estados.count(valor);
        return static_cast<int>(clase == QLatin1String("estado") ? n : estados.size() - n);
    }
    if (clase == QLatin1String("dia") || clase == QLatin1String("reserva")) {
        const QList<FilaReserva> filas = filasDeReservas(abierta);
        return static_cast<int>(std::ranges::count_if(filas, [&](const FilaReserva& f) { return (clase == QLatin1String("dia") ? f.dia : f.estado) == valor; }));
    }
    return static_cast<int>(itemsDeBandeja(abierta).size());
}

bool sinPeticiones(DemoPrueba& d)
{
    for (int i = 0; i < 2; ++i)
        if (!darVueltas(2) || !QTest::qWaitFor([&d] { return d.api()->enCurso() == 0; }, pruebas::kEsperaMs))
            return false;
    return true;
}

// A page of the data set opened by name, once every request it made has come back.
Pagina* abiertaYCargada(DemoPrueba& d, const QString& nombre, const Json& args = Json::object())
{
    Pagina* p = d.abrir(nombre, args);
    return sinPeticiones(d) ? p : nullptr;
}

// The shell of a data set on one of its tabs, settled.
Pagina* armazonEn(DemoPrueba& d, const QString& pestana)
{
    Pagina* armazon = d.abrir(QStringLiteral("Armazon"));
    if (!armazon || !armazon->elegirPestana(pestana) || !sinPeticiones(d))
        return nullptr;
    return armazon;
}

} // namespace

class PruebaCifrasDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Idioma::poner(QStringLiteral("es")); }
    void cleanup() { ponerReloj({}); }

    // At several times of the day the running entry reads the same on both pages.
    void cronometroYHoras_data()
    {
        QTest::addColumn<QTime>("hora");
        QTest::newRow("a los 45 min") << QTime(10, 0);
        QTest::newRow("dos horas después") << QTime(11, 17, 30);
        QTest::newRow("por la tarde") << QTime(18, 5);
    }
    void cronometroYHoras()
    {
        QFETCH(QTime, hora);
        const QDateTime ahora(QDate::currentDate(), hora);
        ponerReloj([ahora] { return ahora; });
        DemoPrueba d;
        QVERIFY(d.empezar(QStringLiteral("jefe")));
        Pagina* hoy = abiertaYCargada(d, QStringLiteral("HoyPagina"));
        QVERIFY(hoy);
        const QString enMarcha = textoVisible(hoy, QStringLiteral("en-marcha"));
        QVERIFY2(enMarcha.startsWith(QStringLiteral("En marcha: ")), qPrintable(enMarcha));
        Pagina* horas = abiertaYCargada(d, QStringLiteral("HorasPagina"));
        QVERIFY(horas);
        const QString parar = textoVisible(horas, QStringLiteral("horas-parar"));
        QCOMPARE(parar, QStringLiteral("Parar (%1)").arg(enMarcha.mid(QStringLiteral("En marcha: ").size())));
        QVERIFY(d.soltar());
    }

    // Every figure of a home page that opens a page is tapped in the shell, as a person would; the page
    // opens unfiltered, as the figure's screen does, and the rows the figure counts are counted there by
    // what each row shows (see filasQueCuenta). A caption's number is checked the same way.
    void cifrasYFilas_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QString>("pestana");
        QTest::addColumn<QString>("cifra");
        QTest::addColumn<QString>("abre");
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<QString>("cuentaNota");
        // The team's day: every inbox item waits for an answer; those handed to a person say so in their pill.
        QTest::newRow("esperan respuesta") << "jefe" << "Hoy" << "cifra-responder" << "BandejaPagina" << "todas" << "";
        QTest::newRow("necesitan a una persona")
            << "jefe" << "Hoy" << "cifra-personas" << "BandejaPagina" << "pildora:Necesita a una persona" << "";
        // The clients' contacts not answered yet, among those the list starts on.
        QTest::newRow("contactos de clientes")
            << "jefe" << "Hoy" << "cifra-contactos" << "ContactosPagina" << "estado:Sin contestar" << "";
        // The client's home: its unanswered contacts, and today's bookings with those still to confirm.
        QTest::newRow("aviso de contactos")
            << "cliente" << "Inicio" << "aviso-contactos" << "ContactosPagina" << "estado:Sin contestar" << "";
        QTest::newRow("reservas de hoy")
            << "cliente" << "Inicio" << "aviso-reservas" << "ReservasPagina" << "dia:Hoy" << "reserva:Por confirmar";
        // The business hub: the unanswered contacts; those that arrived (all the list starts on, none
        // older than its 30 days) with the answered ones in its caption.
        QTest::newRow("sin contestar")
            << "cliente" << "Mi negocio" << "cifra-pendientes" << "ContactosPagina" << "estado:Sin contestar" << "";
        QTest::newRow("han llegado")
            << "cliente" << "Mi negocio" << "cifra-mes" << "ContactosPagina" << "todas" << "no:Sin contestar";
    }
    void cifrasYFilas()
    {
        QFETCH(QString, conjunto);
        QFETCH(QString, pestana);
        QFETCH(QString, cifra);
        QFETCH(QString, abre);
        QFETCH(QString, cuenta);
        QFETCH(QString, cuentaNota);
        DemoPrueba d;
        QVERIFY(d.empezar(conjunto));
        Pagina* armazon = armazonEn(d, pestana);
        QVERIFY(armazon);
        QWidget* tile = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tile = visibleEn<QWidget>(armazon, cifra)), pruebas::kEsperaMs);
        QVERIFY(sinPeticiones(d));
        const int valor = numeroDeCifra(tile);
        QVERIFY2(valor > 0, qPrintable(tile->accessibleName()));
        const int nota = cuentaNota.isEmpty() ? -1 : numeroDeNota(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        Pagina* abierta = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((abierta = visibleEn<Pagina>(d.marco(), abre)), pruebas::kEsperaMs);
        QVERIFY(sinPeticiones(d));
        QCOMPARE(filasQueCuenta(abierta, cuenta), valor);
        if (!cuentaNota.isEmpty())
            QCOMPARE(filasQueCuenta(abierta, cuentaNota), nota);
        QVERIFY(d.soltar());
    }

    // The hub's won contacts of the last 30 days, a figure that opens nothing, are as many as the rows of
    // that period the contacts list shows on its "Ganados" chip.
    void ganadosDelNegocio()
    {
        DemoPrueba d;
        QVERIFY(d.empezar(QStringLiteral("cliente")));
        Pagina* armazon = armazonEn(d, QStringLiteral("Mi negocio"));
        QVERIFY(armazon);
        QWidget* llegados = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((llegados = visibleEn<QWidget>(armazon, QStringLiteral("cifra-mes"))), pruebas::kEsperaMs);
        const std::optional<Mostrada> ganados = cifraConEtiqueta(armazon, QStringLiteral("Ganados"));
        QVERIFY(ganados);
        QTest::mouseClick(llegados, Qt::LeftButton);
        Pagina* contactos = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((contactos = visibleEn<Pagina>(d.marco(), QStringLiteral("ContactosPagina"))), pruebas::kEsperaMs);
        QVERIFY(sinPeticiones(d));
        auto* chip = visibleEn<QAbstractButton>(contactos, QStringLiteral("contactos-estado-ganado"));
        QVERIFY(chip);
        chip->click();
        QVERIFY(sinPeticiones(d));
        // The hub's figures are of the last 30 days; the list holds every contact won.
        QTRY_VERIFY_WITH_TIMEOUT(filasQueCuenta(contactos, QStringLiteral("todas")) > 0, pruebas::kEsperaMs);
        QCOMPARE(filasQueCuenta(contactos, QStringLiteral("todas")), filasQueCuenta(contactos, QStringLiteral("estado:Ganado")));
        QCOMPARE(filasDe30Dias(contactos, QStringLiteral("Ganado")), primerNumero(ganados->valor));
        QVERIFY(d.soltar());
    }

    // The bookings the client's home counts are listed day by day from today, each day's in time order.
    void reservasEnOrden()
    {
        DemoPrueba d;
        QVERIFY(d.empezar(QStringLiteral("cliente")));
        Pagina* p = abiertaYCargada(d, QStringLiteral("ReservasPagina"));
        QVERIFY(p);
        const QList<FilaReserva> filas = filasDeReservas(p);
        QVERIFY(!filas.isEmpty());
        QCOMPARE(filas.first().dia, QStringLiteral("Hoy"));
        QStringList dias;
        for (int i = 0; i < filas.size(); ++i) {
            if (dias.isEmpty() || dias.last() != filas.at(i).dia)
                dias << filas.at(i).dia;
            else
                QVERIFY2(filas.at(i - 1).hora < filas.at(i).hora,
                         qPrintable(filas.at(i).dia + u' ' + filas.at(i - 1).hora + QStringLiteral(" > ") + filas.at(i).hora));
        }
        // A day's heading appears once: its bookings are not split around another day's.
        QCOMPARE(QSet<QString>(dias.begin(), dias.end()).size(), dias.size());
        QVERIFY(d.soltar());
    }

    // The team's figures that open nothing tell what the pages showing the same count tell: what is
    // still to be charged (the day, the summary, and the payments page on its pending ones), the open
    // requests (the projects tab, its list and the summary) and the same requests needing a person on
    // the day's block, the projects tab and the inbox.
    void cifrasDelEquipo()
    {
        DemoPrueba d;
        QVERIFY(d.empezar(QStringLiteral("jefe")));
        Pagina* armazon = armazonEn(d, QStringLiteral("Hoy"));
        QVERIFY(armazon);
        Pagina* hoy = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((hoy = visibleEn<Pagina>(armazon, QStringLiteral("HoyPagina"))), pruebas::kEsperaMs);
        const std::optional<Mostrada> porCobrar = cifraConEtiqueta(hoy, QStringLiteral("Por cobrar"));
        QVERIFY(porCobrar && !porCobrar->valor.isEmpty());
        const QWidget* cifraPersonas = visibleEn<QWidget>(hoy, QStringLiteral("cifra-personas"));
        QVERIFY(cifraPersonas);
        const int personasHoy = numeroDeCifra(cifraPersonas);
        // The titles in the day's block of requests waiting for a person.
        QStringList titulosHoy;
        for (const QWidget* b : hoy->findChildren<QWidget*>())
            if (b->objectName().startsWith(QStringLiteral("bloque-")) && b->isVisible()
                && textoVisible(b, QStringLiteral("titulo-bloque")) == QLatin1String("Esperan a una persona"))
                for (const QLabel* l : b->findChildren<QLabel*>(QStringLiteral("titulo")))
                    titulosHoy << l->text();

        QVERIFY(armazon->elegirPestana(QStringLiteral("Proyectos")));
        QVERIFY(sinPeticiones(d));
        QWidget* abiertas = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((abiertas = visibleEn<QWidget>(armazon, QStringLiteral("cifra-abiertas"))), pruebas::kEsperaMs);
        const QWidget* proyectos = abiertas->window();
        const int nAbiertas = primerNumero(textoVisible(abiertas, QStringLiteral("valor")));
        const QWidget* cifraPersona = visibleEn<QWidget>(armazon, QStringLiteral("cifra-persona"));
        QVERIFY(cifraPersona);
        const int nPersona = primerNumero(textoVisible(cifraPersona, QStringLiteral("valor")));
        int filasAbiertas = 0;
        QStringList titulosProyectos;
        for (const QWidget* f : proyectos->findChildren<QWidget*>())
            if (f->objectName().startsWith(QStringLiteral("peticion-")) && f->isVisible()) {
                ++filasAbiertas;
                const auto chips = f->findChildren<EstadoChip*>();
                const QList<QLabel*> propias = f->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
                if (!propias.isEmpty()
                    && std::ranges::any_of(chips, [](const EstadoChip* c) { return c->texto() == QLatin1String("Necesita a una persona"); }))
                    titulosProyectos << propias.first()->text();
            }
        QCOMPARE(filasAbiertas, nAbiertas);
        QCOMPARE(nPersona, personasHoy);
        QCOMPARE(static_cast<int>(titulosProyectos.size()), nPersona);
        titulosProyectos.sort();
        titulosHoy.sort();
        QCOMPARE(titulosHoy, titulosProyectos);

        // The summary, through its button.
        auto* resumenBoton = visibleEn<QAbstractButton>(armazon, QStringLiteral("resumen"));
        QVERIFY(resumenBoton);
        resumenBoton->click();
        Pagina* resumen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((resumen = visibleEn<Pagina>(d.marco(), QStringLiteral("ResumenPagina"))), pruebas::kEsperaMs);
        QVERIFY(sinPeticiones(d));
        const std::optional<Mostrada> pendiente = cifraConEtiqueta(resumen, QStringLiteral("Pendiente de cobro"));
        const std::optional<Mostrada> peticiones = cifraConEtiqueta(resumen, QStringLiteral("Peticiones abiertas"));
        QVERIFY(pendiente && peticiones);
        QCOMPARE(pendiente->valor, porCobrar->valor);
        QCOMPARE(primerNumero(peticiones->valor), nAbiertas);
        QCOMPARE(primerNumero(peticiones->nota), nPersona);
        resumen->cerrar();
        QVERIFY(sinPeticiones(d));

        // The payments page on its pending ones and its refused ones, both still owed: as many as the
        // summary says, adding up to the figure.
        QAbstractButton* pagosBoton = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((pagosBoton = visibleEn<QAbstractButton>(armazon, QStringLiteral("pagos"))), pruebas::kEsperaMs);
        pagosBoton->click();
        Pagina* pagos = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((pagos = visibleEn<Pagina>(d.marco(), QStringLiteral("PagosPagina"))), pruebas::kEsperaMs);
        QVERIFY(sinPeticiones(d));
        double debido = 0;
        int filasDebidas = 0;
        for (const char* filtro : {"filtro-pendiente", "filtro-fallido"}) {
            QTRY_VERIFY_WITH_TIMEOUT(visibleEn<QAbstractButton>(pagos, QString::fromLatin1(filtro)), pruebas::kEsperaMs);
            visibleEn<QAbstractButton>(pagos, QString::fromLatin1(filtro))->click();
            QVERIFY(sinPeticiones(d));
            static const QRegularExpression total(QStringLiteral(R"re(^Total: (.+)\x{00A0}€ \(IVA incluido\)$)re"));
            QRegularExpressionMatch m;
            QTRY_VERIFY_WITH_TIMEOUT((m = total.match(textoVisible(pagos, QStringLiteral("total")))).hasMatch(), pruebas::kEsperaMs);
            debido += numeroDe(m.captured(1)).value_or(-1e9);
            const auto* lista = visibleEn<QAbstractItemView>(pagos);
            QVERIFY(lista);
            filasDebidas += lista->model()->rowCount();
        }
        QCOMPARE(debido, numeroDe(QString(porCobrar->valor).remove(QStringLiteral("\u00A0€"))).value_or(-1));
        QCOMPARE(filasDebidas, primerNumero(pendiente->nota));
        pagos->cerrar();
        QVERIFY(sinPeticiones(d));

        // The inbox lists the same requests as needing a person.
        QTRY_VERIFY_WITH_TIMEOUT(armazon->isVisible(), pruebas::kEsperaMs);
        QVERIFY(armazon->elegirPestana(QStringLiteral("Bandeja")));
        QVERIFY(sinPeticiones(d));
        Pagina* bandeja = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((bandeja = visibleEn<Pagina>(armazon, QStringLiteral("BandejaPagina"))), pruebas::kEsperaMs);
        QStringList titulosBandeja;
        for (const Json& i : itemsDeBandeja(bandeja))
            if (json::texto(i, "etiqueta") == QLatin1String("Necesita a una persona"))
                titulosBandeja << json::texto(i, "titulo");
        titulosBandeja.sort();
        QCOMPARE(titulosBandeja, titulosProyectos);
        QVERIFY(d.soltar());
    }

    // The default filter of the web contacts, as the data set answers it, lists open contacts only:
    // none already won or lost.
    void contactosAbiertos()
    {
        DemoPrueba d;
        QVERIFY(d.empezar(QStringLiteral("cliente")));
        Pagina* p = abiertaYCargada(d, QStringLiteral("ContactosPagina"));
        QVERIFY(p);
        const auto* elegido = p->findChild<QAbstractButton*>(QStringLiteral("contactos-estado-abiertos"));
        QVERIFY(elegido && elegido->isChecked());
        QStringList filas;
        for (const QLabel* l : p->findChildren<QLabel*>(QStringLiteral("subtitulo")))
            if (l->isVisible())
                filas << l->text();
        QVERIFY(!filas.isEmpty());
        for (const QString& f : filas)
            QVERIFY2(!f.contains(QStringLiteral("Ganado")) && !f.contains(QStringLiteral("Perdido")), qPrintable(f));
        QVERIFY(d.soltar());
    }
};

QTEST_MAIN(PruebaCifrasDemo)
#include "prueba_cifras_demo.moc"
