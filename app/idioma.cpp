/*
 * Keeps the app's language and turns Spanish source texts into Catalan or English. Idioma::poner
 * sets the language; Spanish texts then pass through unchanged, while others go to the dictionary
 * of that language, loaded on first use. A text is looked up as an exact key, then in the memo of
 * earlier results, and last against templates whose "{}" gaps match any text. All of this lives in
 * one Estado without a lock, so calls must not overlap between threads. The counting functions at
 * the end choose a singular or plural key and hand it to the same translation.
 */
#include "idioma.h"
#include "contado.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

#include "json.h"

namespace {

// One dictionary key with gaps, ready to match. "Hace {} min" has the prefix "Hace " and the
// suffix " min".
struct Plantilla {
    QRegularExpression patron;
    int largoPatron = 0;
    QString prefijo; // fixed text before the first gap: a cheap test before the pattern
    QString sufijo;  // fixed text after the last gap
    // The translation split at its gaps, so n gaps give n + 1 pieces.
    QStringList piezas;
    bool comprobar = false;
};

// One language's dictionary and what is derived from it. The templates and the set of values are
// built only when first needed, each guarded by its own flag.
struct Lengua {
    std::map<QString, QString> diccionario; // ordered by key, as built
    QHash<QString, QString> exacto;
    // Memo of texts that were no exact key, including those that no template matched.
    QHash<QString, QString> hechos;
    std::vector<Plantilla> plantillas;
    bool compiladas = false;
    QSet<QString> valores;
    bool conValores = false;
};

struct Estado {
    QString actual = QStringLiteral("es");
    Lengua ca;
    Lengua en;
    bool cargado = false;
};

Estado& estado()
{
    static Estado e;
    return e;
}

std::map<QString, QString> cargarDe(const QString& carpeta)
{
    std::map<QString, QString> d;
    QStringList ficheros;
    QDirIterator it(carpeta, {QStringLiteral("*.json")}, QDir::Files);
    while (it.hasNext())
        ficheros << it.next();
    // QDirIterator promises no order. Sorted, a key present in two files takes its value from the
    // later path on every run.
    ficheros.sort();
    for (const QString& f : ficheros) {
        QFile fichero(f);
        if (!fichero.open(QIODevice::ReadOnly))
            continue;
        const Json j = json::leer(fichero.readAll());
        if (!j.is_object())
            continue;
        for (auto e = j.begin(); e != j.end(); ++e)
            if (e.value().is_string())
                d[json::q(e.key())] = json::q(e.value().get<std::string>());
    }
    return d;
}

void ponerDiccionario(Lengua& l, std::map<QString, QString> d)
{
    // Starting from an empty Lengua drops the memo, templates and values of the former dictionary,
    // which would otherwise keep answering.
    l = Lengua{};
    l.diccionario = std::move(d);
    l.exacto.reserve(static_cast<qsizetype>(l.diccionario.size()));
    for (const auto& [k, v] : l.diccionario)
        l.exacto.insert(k, v);
}

void asegurarCarga()
{
    Estado& e = estado();
    if (e.cargado)
        return;
    // Set before loading, so the resources are read once even if they yield nothing.
    e.cargado = true;
    ponerDiccionario(e.ca, cargarDe(QStringLiteral(":/assets/idioma/ca")));
    ponerDiccionario(e.en, cargarDe(QStringLiteral(":/assets/idioma/en")));
}

Lengua& lengua()
{
    asegurarCarga();
    Estado& e = estado();
    // Anything but English gives Catalan, Spanish included, so the translating functions return
    // before this when the language is Spanish.
    return e.actual == QLatin1String("en") ? e.en : e.ca;
}

bool esLetra(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0xC0 && u <= 0xFF);
}

void compilar(Lengua& l)
{
    if (l.compiladas)
        return;
    l.compiladas = true;
    const QString hueco = QStringLiteral("{}");
    for (const auto& [clave, traduccion] : l.diccionario) {
        if (!clave.contains(hueco))
            continue;
        const QStringList fijas = clave.split(hueco);
        QStringList escapadas;
        for (const QString& f : fijas)
            escapadas << QRegularExpression::escape(f);
        // This string is only measured, for the sort below; the pattern that matches is the
        // anchored one.
        const QString patron = QLatin1Char('^') + escapadas.join(QStringLiteral("(.*?)")) + QLatin1Char('$');
        Plantilla p;
        // Anchored, so the template must cover the whole text, and a gap may span line breaks.
        // Gaps are lazy: the first takes as little as the rest allows.
        p.patron = QRegularExpression(QRegularExpression::anchoredPattern(escapadas.join(QStringLiteral("(.*?)"))),
                                      QRegularExpression::DotMatchesEverythingOption);
        p.patron.optimize();
        p.largoPatron = static_cast<int>(patron.size());
        p.prefijo = fijas.first();
        p.sufijo = fijas.last();
        p.piezas = traduccion.split(hueco);
        const QString fijo = fijas.join(QString());
        const int letras = static_cast<int>(std::count_if(fijo.begin(), fijo.end(), esLetra));
        bool signos = false;
        for (QChar c : fijo)
            if (c == QChar(0xAB) || c == QChar(0xBB) || c == QLatin1Char('(') || c == QLatin1Char(')')
                || c == QLatin1Char(':') || c == QLatin1Char('/'))
                signos = true;
        // A template whose fixed text is one word ("{} tarde", "Llamar {}") would swallow any text
        // that ends or starts with that word, such as the server's "Por la tarde": its gaps must be
        // data (a figure) or one of the app's own texts.
        const bool unaPalabra = !fijo.trimmed().isEmpty() && !fijo.trimmed().contains(QLatin1Char(' '));
        // Short or one-word fixed text needs its gaps checked, unless a quote mark, bracket, colon
        // or slash makes it distinctive. "{} de {}" has two letters and is checked; "{}: {}" is
        // not.
        p.comprobar = (letras <= 4 || unaPalabra) && !signos;
        l.plantillas.push_back(std::move(p));
    }
    // aplicable takes the first match, so longer, more specific templates go first. Equal lengths
    // keep the key order of the dictionary, which makes the choice repeatable.
    std::stable_sort(l.plantillas.begin(), l.plantillas.end(),
                     [](const Plantilla& a, const Plantilla& b) { return a.largoPatron > b.largoPatron; });
}

// A gap passes when it is blank, holds a digit, or is a text the dictionary knows as a key or as a
// translation.
bool pasaHueco(Lengua& l, const QString& hueco)
{
    const QString h = hueco.trimmed();
    if (h.isEmpty())
        return true;
    for (QChar c : h)
        if (c.isDigit())
            return true;
    if (l.exacto.contains(h))
        return true;
    if (!l.conValores) {
        l.conValores = true;
        for (const auto& [k, v] : l.diccionario)
            l.valores.insert(v);
    }
    return l.valores.contains(h);
}

// The first template that applies to the whole text: its translated pieces and the text's gaps.
std::optional<std::pair<const Plantilla*, QStringList>> aplicable(Lengua& l, const QString& texto)
{
    compilar(l);
    for (const Plantilla& p : l.plantillas) {
        // The prefix and suffix may overlap in a short text, so passing this test is not yet a
        // match.
        if (!texto.startsWith(p.prefijo) || !texto.endsWith(p.sufijo))
            continue;
        const QRegularExpressionMatch m = p.patron.match(texto);
        if (!m.hasMatch())
            continue;
        if (p.comprobar) {
            bool todos = true;
            for (int i = 1; i <= m.lastCapturedIndex() && todos; ++i)
                todos = pasaHueco(l, m.captured(i));
            // A gap that fails rules out this template only; shorter ones still get their turn.
            if (!todos)
                continue;
        }
        QStringList huecos;
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            huecos << m.captured(i);
        // The pointer goes into l.plantillas, which stays put until the dictionary is replaced.
        return std::pair(&p, huecos);
    }
    return std::nullopt;
}

// A gap that ends in a digit, followed by a space and a unit ("{} %", "{} €"): the number and its
// unit must not fall on two lines, so the space becomes a no-break one.
bool unidadTrasCifra(const QString& hueco, const QString& pieza)
{
    if (hueco.isEmpty() || !hueco.back().isDigit() || pieza.size() < 2 || pieza.at(0) != u' ')
        return false;
    const QChar u = pieza.at(1);
    // The unit must end there: " % menos" is joined to its figure, " €5" is not.
    return (u == u'%' || u == u'€' || u == u'$') && (pieza.size() == 2 || !pieza.at(2).isLetterOrNumber());
}

// The pieces with the gaps between them; missing gaps are empty.
QString coser(const QStringList& piezas, const QStringList& huecos)
{
    // QString::split gives at least one piece, even for an empty text, so first() is valid here.
    QString r = piezas.first();
    for (int i = 1; i < piezas.size(); ++i) {
        // value() gives an empty string past the end of the list; data beyond the last gap is
        // ignored.
        const QString hueco = huecos.value(i - 1);
        r += hueco;
        if (unidadTrasCifra(hueco, piezas.at(i))) {
            r += QChar(0x00A0);
            r += QStringView(piezas.at(i)).mid(1);
        } else {
            r += piezas.at(i);
        }
    }
    return r;
}

// The whole text is level 0 and its gaps are translated at levels 1 and 2; gaps found at level 2
// stay as they are, which bounds the recursion.
QString traducir(const QString& texto, int nivel)
{
    if (texto.isEmpty())
        return texto;
    Lengua& l = lengua();
    if (auto it = l.exacto.constFind(texto); it != l.exacto.constEnd())
        return *it;
    if (auto it = l.hechos.constFind(texto); it != l.hechos.constEnd())
        return *it;
    // With no match the text itself is the result and is stored too, so an unknown text does not
    // run through every template again.
    QString resultado = texto;
    if (auto encontrada = aplicable(l, texto)) {
        QStringList huecos = encontrada->second;
        if (nivel < 2)
            for (QString& h : huecos)
                h = traducir(h, nivel + 1);
        resultado = coser(encontrada->first->piezas, huecos);
    }
    // The memo may have been filled by the nested calls above: look it up again by reference.
    QHash<QString, QString>& hechos = lengua().hechos;
    // The memo is emptied whole once past 4000 entries, which bounds its memory when texts carry
    // changing figures.
    if (hechos.size() > 4000)
        hechos.clear();
    hechos.insert(texto, resultado);
    return resultado;
}

// Qt's own texts (dialog buttons, file dialogs) follow the chosen language.
void traducirQt(const QString& codigo)
{
    static QTranslator* instalado = nullptr;
    static QString de;
    // A translator needs the application object; before it exists nothing is installed, and a
    // later call can still do it.
    if (!QCoreApplication::instance() || (instalado && de == codigo))
        return;
    auto* nuevo = new QTranslator();
    // Loaded before the old one is removed: on failure the installed translator and its code stay,
    // and the next call tries again.
    if (!nuevo->load(QStringLiteral("qtbase_") + codigo, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete nuevo;
        return;
    }
    if (instalado) {
        QCoreApplication::removeTranslator(instalado);
        // QCoreApplication does not own installed translators, so the old one is deleted here,
        // after its removal.
        delete instalado;
    }
    QCoreApplication::installTranslator(nuevo);
    instalado = nuevo;
    de = codigo;
}

} // namespace

Idioma* Idioma::avisador()
{
    static Idioma* a = new Idioma();
    return a;
}

void Idioma::poner(const QString& preferencia, const QLocale& sistema)
{
    QString codigo = preferencia;
    // "ca_ES" gives "ca". A system language that is neither Catalan nor English, such as "fr_FR",
    // ends as Spanish below.
    if (codigo == QLatin1String("auto"))
        codigo = sistema.name().section(QLatin1Char('_'), 0, 0);
    if (codigo != QLatin1String("ca") && codigo != QLatin1String("en"))
        codigo = QStringLiteral("es");
    const bool cambia = estado().actual != codigo;
    estado().actual = codigo;
    // Must follow the assignment above, since locale() reads the current language.
    if (cambia)
        QLocale::setDefault(locale());
    // Runs even without a change: the app starts as "es", and Qt's own texts still need their
    // translator then.
    traducirQt(codigo);
    // Sent last, so listeners that redraw already find the new language and default locale.
    if (cambia)
        Q_EMIT avisador()->cambiado();
}

QString Idioma::actual() { return estado().actual; }

QLocale Idioma::locale()
{
    const QString a = actual();
    if (a == QLatin1String("ca"))
        return QLocale(QLocale::Catalan, QLocale::Spain);
    if (a == QLatin1String("en"))
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    return QLocale(QLocale::Spanish, QLocale::Spain);
}

QString Idioma::t(const QString& texto)
{
    if (estado().actual == QLatin1String("es"))
        return texto;
    return traducir(texto, 0);
}

// Here the data goes in as given, neither translated nor memoised, unlike the gaps of the
// one-argument form. A template with no translation is filled in Spanish.
QString Idioma::t(const QString& plantilla, const QStringList& datos)
{
    if (estado().actual == QLatin1String("es"))
        return rellenar(plantilla, datos);
    const Lengua& l = lengua();
    const QString traducida = l.exacto.value(plantilla, plantilla);
    return coser(traducida.split(QStringLiteral("{}")), datos);
}

// Translates the fixed words and leaves what fills the gaps untouched, for texts whose gaps must
// not be translated by chance.
QString Idioma::soloPlantilla(const QString& texto)
{
    if (estado().actual == QLatin1String("es") || texto.isEmpty())
        return texto;
    Lengua& l = lengua();
    if (auto it = l.exacto.constFind(texto); it != l.exacto.constEnd())
        return *it;
    const auto encontrada = aplicable(l, texto);
    return encontrada ? coser(encontrada->first->piezas, encontrada->second) : texto;
}

QString Idioma::rellenar(const QString& plantilla, const QStringList& datos)
{
    return coser(plantilla.split(QStringLiteral("{}")), datos);
}

void Idioma::usarDiccionarios(std::map<QString, QString> ca, std::map<QString, QString> en)
{
    Estado& e = estado();
    // Marks loading as done, or the first lookup would replace these dictionaries with those in
    // the resources.
    e.cargado = true;
    ponerDiccionario(e.ca, std::move(ca));
    ponerDiccionario(e.en, std::move(en));
}

std::size_t Idioma::tamanoMemo() { return static_cast<std::size_t>(lengua().hechos.size()); }

QString lineaContada(const QList<Contado>& partes, const char* cola)
{
    QStringList plantilla;
    QStringList cifras;
    for (const Contado& p : partes) {
        // The line is built as one template, such as "{} cita · {} clientes", so the dictionary
        // needs that whole line, tail included, as a key.
        plantilla << QStringLiteral("{} ") + QString::fromUtf8(esUno(p.cifra) ? p.uno : p.varios);
        cifras << p.cifra;
    }
    return t(plantilla.join(QStringLiteral(" · ")) + QString::fromUtf8(cola), cifras);
}

bool esUno(const QString& cifra)
{
    // "1", "1,0" and "1.00" count as one; "1,5" does not, nor does "1.000", whose three zeros mean
    // a thousand.
    static const QRegularExpression uno(QStringLiteral("^1(?:[.,]0{1,2})?$"));
    return uno.match(cifra.trimmed()).hasMatch();
}

QString contada(const QString& cifra, const QString& uno, const QString& varios, const QStringList& datos)
{
    // cifra only picks the form; to be shown it must also be in datos.
    return t(esUno(cifra) ? uno : varios, datos);
}

QString contadas(const QString& primera, const QString& segunda, const std::array<QString, 4>& formas, const QStringList& datos)
{
    return t(formaContada(primera, segunda, formas), datos);
}

const QString& formaContada(const QString& primera, const QString& segunda, const std::array<QString, 4>& formas)
{
    // Order of the forms: 0 both plural, 1 only the second is one, 2 only the first is one, 3 both
    // are one. The result refers into formas, so it must not outlive that array.
    return formas[(esUno(primera) ? 2 : 0) + (esUno(segunda) ? 1 : 0)];
}

QString ComaDecimal::conComa(const QString& texto)
{
    if (Idioma::ingles())
        return texto;
    QString r = texto;
    // Every dot is replaced, so the text must hold no dots other than decimal points: "4.5"
    // becomes "4,5".
    return r.replace(QLatin1Char('.'), QLatin1Char(','));
}
