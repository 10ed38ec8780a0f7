#include "demo/censo.h"

#include <QHash>
#include <QRegularExpression>

#include "demo/demo.h"

// Names at file scope of one folder share a unity batch: these live in a namespace of their own.
namespace demo::censado {

// What a number inside a text is by its form alone.
enum class Forma {
    // A reference to other records.
    Referencia,
    // A date, a time of day, a phone, an address, a code: always a value of its own.
    Propia,
    // A bare number: what it is depends on where it stands.
    Numero,
};

struct Pieza {
    Forma forma;
    QString texto;
};

// The forms that tell a number's kind by themselves, in the order they are looked for.
const QList<QRegularExpression>& formasPropias()
{
    static const QList<QRegularExpression> formas{
        // The marks of days, months and quarters, which move with the data.
        QRegularExpression(QStringLiteral(R"(\{(mes|Mes|mesCorto|año|trimestre|t|día|días|semana|Semana|hora|antes|anual):[0-9T/:+.Z-]+\})")),
        // Addresses: web, mail, a path of folders.
        QRegularExpression(QStringLiteral(R"((https?|webcal)://\S+|wa\.me/\S+|[\w.+-]+@[\w-]+\.[\w.]+|(/[\w.%~-]+){2,}\S*)")),
        // A bank account.
        QRegularExpression(QStringLiteral(R"(\b[A-Z]{2}\d{2}( \d{4}){5}\b)")),
        // A day, a moment, a month, a quarter; "24/11" and "24/11/2026".
        QRegularExpression(QStringLiteral(R"(\d{4}-\d{2}-\d{2}(T\d{2}:\d{2}(:\d{2}(\.\d+)?)?(Z|[+-]\d{2}:\d{2})?)?|\b\d{4}-(\d{2}|T[1-4])\b|\b\d{1,2}/\d{1,2}(/\d{2,4})?\b)")),
        // A phone, with its groups of digits, or nine digits and more together.
        QRegularExpression(QStringLiteral(R"((\+\d{2,3} )?\b\d{3}( \d{2,3}){2,3}\b|\b\d{9,}\b)")),
        // A time of day or a clip's length.
        QRegularExpression(QStringLiteral(R"(\b\d{1,2}:\d{2}\b)")),
        // A length of time: what a record lasts, how often it runs, how far a day is ("cada 5 minutos").
        QRegularExpression(QStringLiteral(R"(\b\d+([.,]\d+)? ?(segundos?|minutos?|min|horas?|h|días?|semanas?|meses|años?)\b)")),
        // A version.
        QRegularExpression(QStringLiteral(R"(\b\d+\.\d+\.\d+\b)")),
        // A colour, a reference ("#1043"), a code of letters and digits ("F-2026-0455", "kv_7f3a", "2x1").
        QRegularExpression(QStringLiteral(R"(#[0-9A-Fa-f]{6}\b|#\d+\b|[\w-]*[A-Za-z][\w-]*\d[\w-]*|[\w-]*\d[\w-]*[A-Za-z][\w-]*)")),
    };
    return formas;
}

const QRegularExpression& referencia()
{
    static const QRegularExpression r(QStringLiteral(R"(\{(cuenta|suma|euros|dato|filas|hay|valores|sitios):[^{}]+\})"));
    return r;
}

// The pieces of a text that hold digits, each with its form. What a form takes is blanked with a letter,
// so that a code around a mark ("F-{año:2026-09}-0412") still reads as one code.
QList<Pieza> piezas(QString t)
{
    QList<Pieza> r;
    const auto tomar = [&](const QRegularExpression& forma, Forma cual, QChar relleno) {
        for (auto it = forma.globalMatch(t); it.hasNext();) {
            const auto m = it.next();
            if (cual != Forma::Propia || m.captured(0).contains(QRegularExpression(QStringLiteral("[0-9{]"))))
                r.append({cual, m.captured(0)});
        }
        QString limpio;
        qsizetype copiado = 0;
        for (auto it = forma.globalMatch(t); it.hasNext();) {
            const auto m = it.next();
            limpio += QStringView(t).mid(copiado, m.capturedStart() - copiado);
            limpio += QString(m.capturedLength(), relleno);
            copiado = m.capturedEnd();
        }
        limpio += QStringView(t).mid(copiado);
        t = limpio;
    };
    tomar(referencia(), Forma::Referencia, u'X');
    for (const QRegularExpression& forma : formasPropias())
        tomar(forma, Forma::Propia, u'X');
    static const QRegularExpression numero(QStringLiteral(R"(\d+([.,]\d+)*)"));
    for (auto it = numero.globalMatch(t); it.hasNext();)
        r.append({Forma::Numero, it.next().captured(0)});
    return r;
}

// A place's path, split once.
struct Patron {
    const LugarCifra* lugar;
    QStringList pasos;
};

// One step: a key, "*" for any, a key's start or end ("*_id", "precio*"), or several of those ("hoy|ayer").
bool pasoCoincide(const QString& patron, const QString& paso)
{
    if (patron.contains(u'|')) {
        for (const QString& uno : patron.split(u'|'))
            if (pasoCoincide(uno, paso))
                return true;
        return false;
    }
    if (patron == u'*')
        return true;
    if (patron.size() > 1 && patron.startsWith(u'*'))
        return paso.endsWith(QStringView(patron).mid(1));
    if (patron.size() > 1 && patron.endsWith(u'*'))
        return paso.startsWith(QStringView(patron).chopped(1));
    return patron == paso;
}

bool coincide(const QStringList& patron, qsizetype i, const QStringList& camino, qsizetype j)
{
    if (i == patron.size())
        return j == camino.size();
    if (patron[i] == QLatin1String("**")) {
        for (qsizetype k = j; k <= camino.size(); ++k)
            if (coincide(patron, i + 1, camino, k))
                return true;
        return false;
    }
    if (j == camino.size())
        return false;
    return pasoCoincide(patron[i], camino[j]) && coincide(patron, i + 1, camino, j + 1);
}

const QRegularExpression& rutasDe(const LugarCifra& lugar)
{
    static QHash<const char*, QRegularExpression> hechas;
    auto it = hechas.find(lugar.rutas);
    if (it == hechas.end())
        it = hechas.insert(lugar.rutas, QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(lugar.rutas))));
    return *it;
}

// The places of a table that hold for one answer of one set.
QList<Patron> deRuta(std::span<const LugarCifra> tabla, const QString& conjunto, const QString& ruta)
{
    QList<Patron> r;
    for (const LugarCifra& l : tabla) {
        if (*l.conjunto && conjunto != QLatin1String(l.conjunto))
            continue;
        if (rutasDe(l).match(ruta).hasMatch())
            for (const QString& camino : QString::fromUtf8(l.camino).split(QStringLiteral(", ")))
                r.append({&l, camino.split(u'.', Qt::SkipEmptyParts)});
    }
    return r;
}

const LugarCifra* buscar(const QList<Patron>& patrones, const QStringList& camino, Censo& censo)
{
    for (const Patron& p : patrones)
        if (coincide(p.pasos, 0, camino, 0)) {
            if (!censo.usados.contains(p.lugar))
                censo.usados << p.lugar;
            return p.lugar;
        }
    return nullptr;
}

// One answer under census.
struct Recorrido {
    const QString& conjunto;
    const QString& ruta;
    const Json& hechos;
    QList<Patron> derivadas;
    QList<Patron> permitidas;
    QList<Patron> propias;
    QList<Patron> contenidos;
    QList<Patron> alResponder;
    Censo& censo;

    void fallo(const QStringList& camino, const QString& valor, const QString& por)
    {
        QString corto = valor.simplified();
        if (corto.size() > 90)
            corto = corto.left(87) + QStringLiteral("…");
        censo.fallos << QStringLiteral("%1 %2 %3 = «%4»: %5").arg(conjunto, ruta, camino.join(u'.'), corto, por);
    }

    // A hand-typed number (alone, or bare inside a text) where it stands. A place left to another reason
    // covers a derived figure and a number nothing else places; a record's own value there stays its own.
    void numero(const QStringList& camino, const QString& valor, const QString& texto)
    {
        if (const LugarCifra* d = buscar(derivadas, camino, censo)) {
            if (buscar(permitidas, camino, censo))
                ++censo.permitidas;
            else
                fallo(camino, texto, QStringLiteral("escrito a mano (%1: %2)").arg(valor, QString::fromUtf8(d->razon)));
            return;
        }
        if (buscar(propias, camino, censo))
            ++censo.propias;
        else if (buscar(permitidas, camino, censo))
            ++censo.permitidas;
        else
            fallo(camino, texto, QStringLiteral("ningún lugar dice qué es %1").arg(valor));
    }

    void texto(const QStringList& camino, const QString& t)
    {
        const QList<Pieza> ps = piezas(t);
        if (ps.isEmpty())
            return;
        if (buscar(contenidos, camino, censo)) {
            ++censo.propias;
            return;
        }
        for (const Pieza& p : ps) {
            if (p.forma == Forma::Referencia) {
                // Where the table expects a figure, the reference is what keeps its place in use.
                buscar(derivadas, camino, censo);
                ++censo.derivadas;
            }
            else if (p.forma == Forma::Propia)
                ++censo.propias;
            else
                numero(camino, p.texto, t);
        }
    }

    void valor(const Json& v, QStringList& camino)
    {
        if (const LugarCifra* l = buscar(alResponder, camino, censo)) {
            if (v.is_null())
                ++censo.derivadas;
            else
                fallo(camino, QString::fromStdString(v.dump()), QStringLiteral("escrito a mano (%1: lo pone el servidor al responder)").arg(QString::fromUtf8(l->razon)));
            return;
        }
        if (v.is_object() || v.is_array()) {
            qsizetype i = 0;
            for (const auto& [clave, hijo] : v.items()) {
                // What a set copies from the other one ("{de}", "{filas}") is a reference as a whole.
                if (v.is_object() && (clave == "{de}" || clave == "{filas}")) {
                    ++censo.derivadas;
                    continue;
                }
                camino << (v.is_array() ? QString::number(i++) : json::q(clave));
                valor(hijo, camino);
                camino.removeLast();
            }
            return;
        }
        if (v.is_number())
            numero(camino, QString::fromStdString(v.dump()), QString::fromStdString(v.dump()));
        if (!v.is_string())
            return;
        const QString t = json::q(v.get_ref<const std::string&>());
        if (t.contains(QLatin1String("{h:"))) {
            // A fact counts where it is put, as what it holds.
            Json puesto = v;
            ponerHechos(puesto, hechos);
            if (puesto != v) {
                valor(puesto, camino);
                return;
            }
        }
        texto(camino, t);
    }
};

} // namespace demo::censado

namespace demo {

Censo censar(const QString& conjunto, const ConjuntoEscrito& escrito, const TablasCenso& tablas)
{
    using namespace censado;
    Censo censo;
    for (const auto& [clave, respuesta] : escrito.respuestas.items()) {
        const QString ruta = json::q(clave);
        Recorrido r{conjunto,
                    ruta,
                    escrito.hechos,
                    deRuta(tablas.derivadas, conjunto, ruta),
                    deRuta(tablas.permitidas, conjunto, ruta),
                    deRuta(tablas.propias, conjunto, ruta),
                    deRuta(tablas.contenidos, conjunto, ruta),
                    deRuta(tablas.alResponder, conjunto, ruta),
                    censo};
        QStringList camino;
        r.valor(respuesta, camino);
    }
    return censo;
}

} // namespace demo
