/*
 * Compares two texts line by line and folds away the unchanged lines far from a change. Both texts
 * are split into lines, their equal head and tail are set aside, and only the middle goes to the
 * search for a shortest script. The steps of that script index the middle, so they are shifted
 * back to places in the whole texts. The list this gives is the input of both the tally and the
 * folding. Nothing is kept between calls.
 */
#include "widgets/diferencias.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace {

struct Paso {
    QChar t;
    int x; // old middle line, -1 for an added line
    int y; // new middle line, -1 for a removed line
};

// The shortest line script (greedy forward Myers with a stored trace), or none past
// maxCambiosDif changes: the trace grows with the square of the changes.
std::optional<std::vector<Paso>> myers(QList<QStringView> viejas, QList<QStringView> nuevas)
{
    const int n = int(viejas.size());
    const int m = int(nuevas.size());
    std::vector<Paso> pasos;
    if (n == 0 && m == 0)
        return pasos;
    // With one side empty the script is all additions or all removals: it needs no search, and the
    // change limit does not apply.
    if (n == 0) {
        for (int y = 0; y < m; ++y)
            pasos.push_back({u'+', -1, y});
        return pasos;
    }
    if (m == 0) {
        for (int x = 0; x < n; ++x)
            pasos.push_back({u'-', x, -1});
        return pasos;
    }

    // Lines become small numbers, so following a diagonal compares integers.
    QHash<QStringView, int> numeros;
    numeros.reserve(n + m);
    std::vector<int> a(static_cast<std::size_t>(n));
    std::vector<int> b(static_cast<std::size_t>(m));
    // Equal lines share a number, from either text. The keys are views into the caller's strings,
    // which must stay alive during the call.
    const auto numero = [&numeros](QStringView linea) {
        auto it = numeros.find(linea);
        if (it == numeros.end())
            it = numeros.insert(linea, int(numeros.size()));
        return it.value();
    };
    for (int i = 0; i < n; ++i)
        a[std::size_t(i)] = numero(viejas[i]);
    for (int j = 0; j < m; ++j)
        b[std::size_t(j)] = numero(nuevas[j]);

    const int max = n + m;
    // Diagonal k = x - y lives at index base + k. The spare slot at each end keeps k - 1 and k + 1
    // inside the array even when k is -max or max.
    const int base = max + 1;
    std::vector<int32_t> v(std::size_t(2 * max + 3), 0);
    // trazas[d] holds V for diagonals -(d-1)..(d-1) as it stood before pass d.
    std::vector<std::vector<int32_t>> trazas;
    int x = 0;
    int y = 0;
    int fin = -1;
    for (int d = 0; d <= max; ++d) {
        if (d > maxCambiosDif)
            return std::nullopt;
        if (d == 0)
            trazas.emplace_back();
        else
            trazas.emplace_back(v.begin() + (base - (d - 1)), v.begin() + (base + d));
        for (int k = -d; k <= d; k += 2) {
            // v holds the furthest x reached on each diagonal. Coming from k + 1 adds a line (x
            // stays), from k - 1 removes one (x + 1); the further x wins and a tie goes to the
            // removal. The outermost diagonals have one neighbour only. At d = 0 this reads v[base
            // + 1], still 0, so the walk starts at x = 0.
            if (k == -d || (k != d && v[std::size_t(base + k - 1)] < v[std::size_t(base + k + 1)]))
                x = v[std::size_t(base + k + 1)];
            else
                x = v[std::size_t(base + k - 1)] + 1;
            y = x - k;
            while (x < n && y < m && a[std::size_t(x)] == b[std::size_t(y)]) {
                ++x;
                ++y;
            }
            v[std::size_t(base + k)] = x;
            if (x >= n && y >= m) {
                fin = d;
                break;
            }
        }
        if (fin >= 0)
            break;
    }

    x = n;
    y = m;
    // Walks back from the end, repeating each pass's choice from the V it saw, so the test here
    // must match the one in the search. Old A, B against new B, C ends at d = 2 and yields + C,
    // equal B, - A, reversed below.
    for (int d = fin; d >= 0; --d) {
        const std::vector<int32_t>& traza = trazas[std::size_t(d)];
        // The trace of d = 0 is empty and reads as 0: px is 0 and py -1, so the loop below takes
        // the leading equal lines down to x = 0.
        const auto leer = [&](int k) {
            const int i = k + (d - 1);
            return i >= 0 && i < int(traza.size()) ? traza[std::size_t(i)] : 0;
        };
        const int k = x - y;
        const int previa = (k == -d || (k != d && leer(k - 1) < leer(k + 1))) ? k + 1 : k - 1;
        const int px = leer(previa);
        const int py = px - previa;
        while (x > px && y > py) {
            pasos.push_back({u' ', x - 1, y - 1});
            --x;
            --y;
        }
        if (d > 0) {
            if (x == px)
                pasos.push_back({u'+', -1, py});
            else
                pasos.push_back({u'-', px, -1});
        }
        x = px;
        y = py;
    }
    std::reverse(pasos.begin(), pasos.end());
    return pasos;
}

} // namespace

QStringList partirLineas(const QString& texto)
{
    QString s = texto;
    // Pairs go first: with the lone \r replaced before them, each \r\n would become two breaks and
    // add an empty line.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    if (s.isEmpty())
        return {};
    QStringList lineas = s.split(u'\n');
    if (lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

QList<LineaDif> diferencias(const QString& viejo, const QString& nuevo)
{
    const QStringList a = partirLineas(viejo);
    const QStringList b = partirLineas(nuevo);
    const int corto = int(qMin(a.size(), b.size()));
    int p = 0;
    while (p < corto && a[p] == b[p])
        ++p;
    int fa = int(a.size());
    int fb = int(b.size());
    // Stopping at p keeps a line from counting in both head and tail: for old "x" and new "x",
    // "x", the head takes the old line and one added line remains.
    while (fa > p && fb > p && a[fa - 1] == b[fb - 1]) {
        --fa;
        --fb;
    }

    QList<LineaDif> salida;
    salida.reserve(a.size() + b.size() - p);
    for (int i = 0; i < p; ++i)
        salida.append({u' ', a[i], i + 1, i + 1});

    QList<QStringView> medioA, medioB;
    medioA.reserve(fa - p);
    medioB.reserve(fb - p);
    for (int i = p; i < fa; ++i)
        medioA.append(a[i]);
    for (int j = p; j < fb; ++j)
        medioB.append(b[j]);
    // An empty script is still a result; only std::nullopt leads to the fallback.
    if (const auto pasos = myers(medioA, medioB)) {
        for (const Paso& s : *pasos) {
            if (s.t == u' ')
                salida.append({u' ', a[p + s.x], p + s.x + 1, p + s.y + 1});
            else if (s.t == u'-')
                salida.append({u'-', a[p + s.x], p + s.x + 1, std::nullopt});
            else
                salida.append({u'+', b[p + s.y], std::nullopt, p + s.y + 1});
        }
    } else {
        // Too many changes for a script: the old middle removed, then the new one added.
        for (int i = p; i < fa; ++i)
            salida.append({u'-', a[i], i + 1, std::nullopt});
        for (int j = p; j < fb; ++j)
            salida.append({u'+', b[j], std::nullopt, j + 1});
    }

    for (int k = 0; fa + k < a.size(); ++k)
        salida.append({u' ', a[fa + k], fa + k + 1, fb + k + 1});
    return salida;
}

std::pair<int, int> cuentaDif(const QList<LineaDif>& lineas)
{
    int mas = 0;
    int menos = 0;
    for (const LineaDif& l : lineas) {
        if (l.marca == u'+')
            ++mas;
        else if (l.marca == u'-')
            ++menos;
    }
    return {mas, menos};
}

QList<EntradaDif> conContexto(const QList<LineaDif>& lineas)
{
    constexpr int contexto = 3;
    const int n = int(lineas.size());
    std::vector<bool> visible(std::size_t(n), false);
    for (int i = 0; i < n; ++i) {
        if (lineas[i].marca == u' ')
            continue;
        // Changes with up to six unchanged lines between them share one visible block.
        for (int j = qMax(0, i - contexto); j <= qMin(n - 1, i + contexto); ++j)
            visible[std::size_t(j)] = true;
    }
    QList<EntradaDif> salida;
    int plegadas = 0;
    // Ten lines with one change at index 5 show 2 to 8, giving a fold of 2, seven lines and a fold
    // of 1.
    for (int i = 0; i < n; ++i) {
        if (visible[std::size_t(i)]) {
            if (plegadas > 0)
                salida.append(plegadas);
            plegadas = 0;
            salida.append(lineas[i]);
        } else {
            ++plegadas;
        }
    }
    if (plegadas > 0)
        salida.append(plegadas);
    return salida;
}
