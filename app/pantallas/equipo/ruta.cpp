/*
 * Plans a visiting round over a list of leads and shows it as a page. The functions in equipo do
 * the geometry: they pick the first leads, order them from the starting point, measure the legs
 * and write the Google Maps links. In the page, ticking a box goes through elegir to reordenar,
 * which computes the order and calls pintar; changing between walking and driving calls pintar
 * alone. elegidos_ and orden_ both hold positions in leads_, so that array must keep its order
 * while the page lives.
 */
#include "pantallas/equipo/ruta.h"
#include "contado.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "pantallas/equipo/piezas_equipo.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/comunes.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// Stops per link: one destination and up to eight waypoints before it.
constexpr int kParadasPorTramo = 9;
// Upper limit on the improvement passes in ordenarRuta, which normally stop earlier, at the first
// pass that changes nothing.
constexpr int kPasadasMaximas = 50;
// The initial selection looks at no more than the first 40 leads and takes at most 8 of them.
constexpr int kPrimerosMirados = 40;
constexpr int kPrimerosElegidos = 8;
const QColor kAzulRuta(0x38, 0x71, 0xFA);

// A missing coordinate becomes 0, which is a real place on the map. The initial selection and the
// checkboxes therefore admit only leads that pass paradaPosible.
equipo::PuntoRuta puntoRutaDe(const Json& lead)
{
    return {json::numero(lead, "lat").value_or(0), json::numero(lead, "lng").value_or(0)};
}

// The stop's number in a blue circle.
class NumeroParadaRuta : public QWidget {
public:
    explicit NumeroParadaRuta(int n) : n_(n) { setFixedSize(28, 28); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kAzulRuta);
        p.drawEllipse(rect());
        p.setPen(Qt::white);
        p.setFont(fuenteTema(13, QFont::Bold));
        p.drawText(rect(), Qt::AlignCenter, QString::number(n_));
    }

private:
    int n_;
};

// Deletes at once instead of later, so the old widgets are gone before new ones with the same
// object names are added; Qt also drops them from the layout. It must not be called from a signal
// of a widget inside the zone, which would be destroyed while still emitting. The mode chips and
// the checkboxes lie outside both zones.
void vaciarZonaRuta(QWidget* zona)
{
    for (QWidget* w : zona->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete w;
}

// The shortest digits that read back as the same double, in plain notation without an exponent and
// with a point whatever the system's locale.
QString coordenadaRuta(double v) { return QString::number(v, 'f', QLocale::FloatingPointShortest); }

QString puntoDeLead(const Json& lead) { return json::comoTexto(json::en(lead, "lat")) + QLatin1Char(',') + json::comoTexto(json::en(lead, "lng")); }

} // namespace

namespace equipo {

// Great-circle distance by the haversine formula, in metres: a straight line over the ground, not
// the length of the streets. The factor is the Earth's mean diameter, so one degree of latitude
// comes to about 111,195 m.
double metrosEntre(double lat1, double lng1, double lat2, double lng2)
{
    constexpr double pi = 3.141592653589793;
    const double r1 = lat1 * pi / 180, r2 = lat2 * pi / 180;
    const double dLat = (lat2 - lat1) * pi / 180, dLng = (lng2 - lng1) * pi / 180;
    const double a = std::pow(std::sin(dLat / 2), 2) + std::cos(r1) * std::cos(r2) * std::pow(std::sin(dLng / 2), 2);
    // Rounding can push the root slightly above 1 for opposite points of the globe, and asin would
    // then give NaN.
    return 12742000.0 * std::asin(std::min(1.0, std::sqrt(a)));
}

// Returns positions in puntos, in visiting order. It builds a first route by always going to the
// nearest stop left, then improves it by reversing stretches (2-opt). The route is open: it starts
// at the origin and doesn't come back, so the last stop has no leg after it. The result is a good
// order, not necessarily the shortest.
QList<int> ordenarRuta(PuntoRuta origen, const QList<PuntoRuta>& puntos)
{
    const int n = static_cast<int>(puntos.size());
    if (n == 0)
        return {};
    // Index 0 is the origin, i + 1 the point i: every distance is computed once.
    std::vector<double> tabla(static_cast<size_t>(n + 1) * static_cast<size_t>(n + 1));
    const auto punto = [&](int i) { return i == 0 ? origen : puntos.at(i - 1); };
    for (int i = 0; i <= n; ++i)
        for (int j = i; j <= n; ++j) {
            const PuntoRuta a = punto(i), b = punto(j);
            const double d = i == j ? 0 : metrosEntre(a.lat, a.lng, b.lat, b.lng);
            tabla[static_cast<size_t>(i) * (n + 1) + j] = d;
            tabla[static_cast<size_t>(j) * (n + 1) + i] = d;
        }
    const auto d = [&](int i, int j) { return tabla[static_cast<size_t>(i + 1) * (n + 1) + (j + 1)]; }; // -1 is the origin

    std::vector<int> candidatos(static_cast<size_t>(n));
    std::iota(candidatos.begin(), candidatos.end(), 0);
    QList<int> orden;
    int actual = -1;
    while (!candidatos.empty()) {
        // Sorted again from each new position, since the distances change with it. Being stable,
        // it keeps equally distant stops in the order they already had.
        std::stable_sort(candidatos.begin(), candidatos.end(), [&](int a, int b) { return d(actual, a) < d(actual, b); });
        actual = candidatos.front();
        orden.append(actual);
        candidatos.erase(candidatos.begin());
    }

    bool cambio = true;
    for (int pasada = 0; cambio && pasada < kPasadasMaximas; ++pasada) {
        cambio = false;
        for (int j = 0; j < n - 1; ++j)
            for (int k = j + 1; k < n; ++k) {
                // Reversing the stretch from j to k changes only the legs at its two ends; those
                // inside keep their length because the table is symmetric. With three stops, j = 0
                // and k = 1, if the end legs are 300 + 900 m now and would be 400 + 500 m
                // reversed, the route gets 300 m shorter.
                const int prev = j == 0 ? -1 : orden.at(j - 1);
                const bool hayNext = k + 1 < n;
                const int next = hayNext ? orden.at(k + 1) : -1;
                const double antes = d(prev, orden.at(j)) + (hayNext ? d(orden.at(k), next) : 0);
                const double despues = d(prev, orden.at(k)) + (hayNext ? d(orden.at(j), next) : 0);
                // A gain must exceed 10 cm. Without that margin, rounding noise between equal
                // routes could keep reversing them until the passes run out.
                if (antes > despues + 0.1) {
                    std::reverse(orden.begin() + j, orden.begin() + k + 1);
                    cambio = true;
                }
            }
    }
    return orden;
}

// Splits the route into links of up to kParadasPorTramo stops, each starting where the previous
// one ended. Twenty stops give three links, with 9, 9 and 2 stops; no stops give an empty list.
QStringList enlacesRuta(PuntoRuta origen, const QList<Json>& paradas, bool enCoche)
{
    QStringList enlaces;
    QString desde = coordenadaRuta(origen.lat) + QLatin1Char(',') + coordenadaRuta(origen.lng);
    // Encodes the commas and the "|" between waypoints as well, so each value stays whole inside
    // the query.
    const auto codificar = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    for (qsizetype i = 0; i < paradas.size(); i += kParadasPorTramo) {
        const QList<Json> tramo = paradas.mid(i, kParadasPorTramo);
        const QString hasta = puntoDeLead(tramo.last());
        QString e = QStringLiteral("https://www.google.com/maps/dir/?api=1&origin=") + codificar(desde) + QStringLiteral("&destination=") +
                    codificar(hasta);
        // The last stop is already the destination, so a stretch of one stop carries no waypoints.
        if (tramo.size() > 1) {
            QStringList paso;
            for (qsizetype k = 0; k + 1 < tramo.size(); ++k)
                paso << puntoDeLead(tramo.at(k));
            e += QStringLiteral("&waypoints=") + codificar(paso.join(QLatin1Char('|')));
        }
        e += QStringLiteral("&travelmode=") + (enCoche ? QStringLiteral("driving") : QStringLiteral("walking"));
        enlaces << e;
        desde = hasta;
    }
    return enlaces;
}

// Both coordinates must be present and finite: a NaN would spread through the distances and break
// the ordering that the sort relies on.
bool paradaPosible(const Json& lead)
{
    const std::optional<double> lat = json::numero(lead, "lat"), lng = json::numero(lead, "lng");
    return lat && lng && std::isfinite(*lat) && std::isfinite(*lng);
}

// Takes, in list order, leads whose "contactado" is null and that have a usable position. The
// result holds positions in the array, not the leads themselves.
QList<int> primerosElegidos(const Json& leads)
{
    QList<int> elegidos;
    if (!leads.is_array())
        return elegidos;
    for (int i = 0; i < static_cast<int>(leads.size()) && i < kPrimerosMirados && elegidos.size() < kPrimerosElegidos; ++i) {
        const Json& lead = leads.at(static_cast<size_t>(i));
        if (json::en(lead, "contactado").is_null() && paradaPosible(lead))
            elegidos.append(i);
    }
    return elegidos;
}

// One leg per stop, the first measured from the origin, so tramos[k] is the way to stop k. An
// empty route gives an empty list.
QList<double> tramosRuta(PuntoRuta origen, const QList<Json>& paradas)
{
    QList<double> tramos;
    PuntoRuta desde = origen;
    for (const Json& lead : paradas) {
        const PuntoRuta hasta = puntoRutaDe(lead);
        tramos.append(metrosEntre(desde.lat, desde.lng, hasta.lat, hasta.lng));
        desde = hasta;
    }
    return tramos;
}

// Assumes 25 km/h by car and 4.5 km/h on foot: 1500 m is 20 minutes walking and 3.6 driving.
double minutosDeCamino(double metros, bool enCoche) { return metros / 1000 / (enCoche ? 25.0 : 4.5) * 60; }

} // namespace equipo

// elegidos_ is computed from leads_, and members are initialised in the order the class declares
// them, so leads_ must stay declared before it.
RutaPagina::RutaPagina(Posicion posicion, Json leads, std::function<void(const Json&)> abrirLead, QWidget* padre)
    : Pagina(QStringLiteral("Ruta de visitas"), padre), origen_{posicion.lat, posicion.lng},
      leads_(leads.is_array() ? std::move(leads) : Json::array()), abrirLead_(std::move(abrirLead)),
      elegidos_(equipo::primerosElegidos(leads_))
{
    setObjectName(QStringLiteral("RutaPagina"));
    Lista* lista = equipo::columnaDePagina(QStringLiteral("lista-ruta"));
    modo_ = new FilaChips;
    modo_->setObjectName(QStringLiteral("modo"));
    modo_->ponerOpciones({{t(QStringLiteral("Andando")), QStringLiteral("andando")}, {t(QStringLiteral("En coche")), QStringLiteral("coche")}});
    modo_->ponerElegido(QStringLiteral("andando"));
    for (const auto& [valor, nombreIcono] : {std::pair{"andando", "directions_walk"}, std::pair{"coche", "directions_car"}})
        if (QPushButton* chip = modo_->chip(QString::fromLatin1(valor)))
            chip->setIcon(icono(QString::fromLatin1(nombreIcono), QPalette::ButtonText));
    // Connected after the first choice is set, so nothing can call pintar before resumen_,
    // botones_ and paradas_ exist.
    connect(modo_, &FilaChips::elegido, this, [this](const QString& v) {
        enCoche_ = v == QLatin1String("coche");
        pintar();
    });
    lista->anadir(modo_);
    auto* resumen = new Texto;
    resumen->setObjectName(QStringLiteral("resumen"));
    resumen->setWordWrap(true);
    resumen->setFont(fuenteTema(15, QFont::Bold));
    resumen_ = resumen;
    lista->anadir(resumen_);
    botones_ = new QWidget;
    botones_->setObjectName(QStringLiteral("tramos"));
    new QVBoxLayout(botones_);
    botones_->layout()->setContentsMargins(0, 0, 0, 0);
    lista->anadir(botones_);
    lista->anadir(new Titulo(QStringLiteral("En este orden")));
    paradas_ = new QWidget;
    paradas_->setObjectName(QStringLiteral("paradas"));
    new QVBoxLayout(paradas_);
    paradas_->layout()->setContentsMargins(0, 0, 0, 0);
    lista->anadir(paradas_);
    lista->anadir(new Titulo(QStringLiteral("Elegir negocios")));
    lista->anadir(construirEleccion());
    ponerContenido(lista);
    // Comes last because it ends in pintar, which fills the widgets created above.
    reordenar();
}

QWidget* RutaPagina::construirEleccion()
{
    auto* zona = new QWidget;
    zona->setObjectName(QStringLiteral("eleccion"));
    auto* capas = new QVBoxLayout(zona);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(2);
    // Leads without a position are skipped, but i still counts them: the box's name and its
    // handler use the position in leads_, as elegidos_ does.
    for (int i = 0; i < static_cast<int>(leads_.size()); ++i) {
        const Json& lead = leads_.at(static_cast<size_t>(i));
        if (!equipo::paradaPosible(lead))
            continue;
        auto* caja = new QCheckBox(json::texto(lead, "nombre"));
        caja->setObjectName(QStringLiteral("elegir-%1").arg(i));
        caja->setChecked(elegidos_.contains(i));
        const QString metros = distancia(json::numero(lead, "metros").value_or(0));
        QLabel* abajo = equipo::rotulo(json::en(lead, "contactado").is_null() ? metros : t(QStringLiteral("{} · ya contactado"), {metros}), false, 12);
        ponerClase(abajo, "secundario");
        abajo->setContentsMargins(26, 0, 0, 4);
        capas->addWidget(caja);
        capas->addWidget(abajo);
        connect(caja, &QCheckBox::toggled, this, [this, i](bool si) { elegir(i, si); });
    }
    return zona;
}

// Works for a tick by the user and for a call from code. A repeated state or a position out of
// range changes nothing.
void RutaPagina::elegir(int posicion, bool si)
{
    if (si == elegidos_.contains(posicion) || posicion < 0 || posicion >= static_cast<int>(leads_.size()))
        return;
    if (si)
        elegidos_.append(posicion);
    else
        elegidos_.removeOne(posicion);
    // elegidos_ is already updated here, so the toggled signal that setChecked sends back into
    // this method returns at the first check and the route is computed once.
    if (auto* caja = findChild<QCheckBox*>(QStringLiteral("elegir-%1").arg(posicion)); caja && caja->isChecked() != si)
        caja->setChecked(si);
    reordenar();
}

QList<Json> RutaPagina::orden() const
{
    QList<Json> paradas;
    for (int i : orden_)
        paradas.append(leads_.at(static_cast<size_t>(i)));
    return paradas;
}

// Only a change of the ticks changes the order; the mode only changes the time and the links.
void RutaPagina::reordenar()
{
    QList<equipo::PuntoRuta> puntos;
    for (int i : std::as_const(elegidos_))
        puntos.append(puntoRutaDe(leads_.at(static_cast<size_t>(i))));
    orden_.clear();
    // ordenarRuta answers with positions in puntos, which runs parallel to elegidos_; this turns
    // them back into positions in leads_. With elegidos_ {2, 5, 7} and an answer of {1, 0, 2},
    // orden_ becomes {5, 2, 7}.
    for (int k : equipo::ordenarRuta(origen_, puntos))
        orden_.append(elegidos_.at(k));
    pintar();
}

// Rebuilds the summary, the link buttons and the stop rows from orden_ and enCoche_, without
// changing the order.
void RutaPagina::pintar()
{
    const QList<Json> paradas = orden();
    const QList<double> tramos = equipo::tramosRuta(origen_, paradas);
    const double total = std::accumulate(tramos.cbegin(), tramos.cend(), 0.0);
    enlaces_ = equipo::enlacesRuta(origen_, paradas, enCoche_);
    auto* resumen = static_cast<Texto*>(resumen_);
    if (paradas.isEmpty())
        resumen->ponerTexto(QStringLiteral("Marca abajo los negocios que quieres visitar."));
    else
        resumen->ponerTexto(paradas.size() == 1 ? QStringLiteral("{} visita · {} · unos {} de camino")
                                                : QStringLiteral("{} visitas · {} · unos {} de camino"),
                            {QString::number(paradas.size()), distancia(total), duracion(equipo::minutosDeCamino(total, enCoche_))});

    vaciarZonaRuta(botones_);
    for (int i = 0; i < enlaces_.size(); ++i) {
        const QString texto = enlaces_.size() == 1 ? t(QStringLiteral("Abrir la ruta en Google Maps"))
                                                   : t(QStringLiteral("Abrir el tramo {} en Google Maps"), {QString::number(i + 1)});
        // In a narrow window at a large text size its words go on to a second line.
        auto* b = new BotonEnLineas(icono(QStringLiteral("map"), QPalette::ButtonText), texto);
        b->setObjectName(QStringLiteral("tramo-%1").arg(i + 1));
        b->setMinimumHeight(40);
        ponerClase(b, "primario");
        // Copied for the handler, because enlaces_ is replaced on each repaint.
        const QString enlace = enlaces_.at(i);
        connect(b, &QPushButton::clicked, this, [this, enlace] { lanzar(abrirEnlace(this, enlace)); });
        botones_->layout()->addWidget(b);
    }

    vaciarZonaRuta(paradas_);
    for (int k = 0; k < paradas.size(); ++k) {
        const Json& lead = paradas.at(k);
        QStringList partes;
        for (const QString& parte : {json::texto(lead, "categoria"), distancia(tramos.at(k)), json::texto(lead, "direccion")})
            if (!parte.isEmpty())
                partes << parte;
        // The handler holds its own copy of the lead, since paradas ends with this call.
        Tocable* f = equipo::fila(QStringLiteral("parada-%1").arg(k + 1), {}, json::texto(lead, "nombre"), partes.join(QStringLiteral(" · ")),
                                  [this, lead] {
                                      if (abrirLead_)
                                          abrirLead_(lead);
                                  });
        // Puts the number before everything else in the row. The cast is unchecked and relies on
        // equipo::fila laying its rows out with a QHBoxLayout.
        static_cast<QHBoxLayout*>(f->layout())->insertWidget(0, new NumeroParadaRuta(k + 1), 0, Qt::AlignVCenter);
        ponerClase(f, "tarjeta");
        paradas_->layout()->addWidget(f);
    }
}
