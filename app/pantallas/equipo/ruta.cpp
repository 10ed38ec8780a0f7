#include "pantallas/equipo/ruta.h"

#include <QLocale>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

constexpr int kParadasPorTramo = 9;
constexpr int kPasadasMaximas = 50;

QString coordenadaRuta(double v) { return QString::number(v, 'f', QLocale::FloatingPointShortest); }

QString puntoDeLead(const Json& lead) { return json::comoTexto(json::en(lead, "lat")) + QLatin1Char(',') + json::comoTexto(json::en(lead, "lng")); }

} // namespace

namespace equipo {

double metrosEntre(double lat1, double lng1, double lat2, double lng2)
{
    constexpr double pi = 3.141592653589793;
    const double r1 = lat1 * pi / 180, r2 = lat2 * pi / 180;
    const double dLat = (lat2 - lat1) * pi / 180, dLng = (lng2 - lng1) * pi / 180;
    const double a = std::pow(std::sin(dLat / 2), 2) + std::cos(r1) * std::cos(r2) * std::pow(std::sin(dLng / 2), 2);
    return 12742000.0 * std::asin(std::min(1.0, std::sqrt(a)));
}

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
                const int prev = j == 0 ? -1 : orden.at(j - 1);
                const bool hayNext = k + 1 < n;
                const int next = hayNext ? orden.at(k + 1) : -1;
                const double antes = d(prev, orden.at(j)) + (hayNext ? d(orden.at(k), next) : 0);
                const double despues = d(prev, orden.at(k)) + (hayNext ? d(orden.at(j), next) : 0);
                if (antes > despues + 0.1) {
                    std::reverse(orden.begin() + j, orden.begin() + k + 1);
                    cambio = true;
                }
            }
    }
    return orden;
}

QStringList enlacesRuta(PuntoRuta origen, const QList<Json>& paradas, bool enCoche)
{
    QStringList enlaces;
    QString desde = coordenadaRuta(origen.lat) + QLatin1Char(',') + coordenadaRuta(origen.lng);
    const auto codificar = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    for (qsizetype i = 0; i < paradas.size(); i += kParadasPorTramo) {
        const QList<Json> tramo = paradas.mid(i, kParadasPorTramo);
        const QString hasta = puntoDeLead(tramo.last());
        QString e = QStringLiteral("https://www.google.com/maps/dir/?api=1&origin=") + codificar(desde) + QStringLiteral("&destination=") +
                    codificar(hasta);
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

} // namespace equipo
