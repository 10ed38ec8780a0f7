#include <QtTest>

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "contado.h"
#include "idioma.h"

// A count reads in the singular for one and in the plural otherwise, in every language: the texts that
// join a figure and the word it counts, and a check over the dictionaries that every such template has
// its singular beside it.

namespace {

QString fuentes() { return QStringLiteral(KORVELA_FUENTES); }

// The program's texts: the Spanish keys of the Catalan dictionaries.
QStringList textosDelPrograma()
{
    QStringList r;
    QDirIterator it(fuentes() + QStringLiteral("/assets/idioma/ca"), {QStringLiteral("*.json")}, QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            r << QJsonDocument::fromJson(f.readAll()).object().keys();
    }
    return r;
}

QString sinAcentos(const QString& w)
{
    QString r;
    for (const QChar c : w.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.toLower();
    return r;
}

// `plural` is `singular` in the plural: a noun or an adjective ("día", "días"; "sesión", "sesiones";
// "vez", "veces") or a verb ("queda", "quedan").
bool pluralDe(const QString& singular, const QString& plural)
{
    const QString s = sinAcentos(singular);
    const QString p = sinAcentos(plural);
    return p == s + QLatin1Char('s') || p == s + QStringLiteral("es") || p == s + QLatin1Char('n')
        || (s.endsWith(QLatin1Char('z')) && p == s.chopped(1) + QStringLiteral("ces"));
}

// A text's words, gaps and signs; a written "1" stands where a gap would ("1 tarjeta", "{} tarjetas").
QStringList piezas(const QString& texto)
{
    static const QRegularExpression pieza(QStringLiteral("\\{\\}|\\w+|[^\\w\\s]"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList r;
    for (auto it = pieza.globalMatch(texto); it.hasNext();) {
        const QString p = it.next().captured();
        r << (p == QLatin1String("1") ? QStringLiteral("{}") : p);
    }
    return r;
}

// Two texts that differ only in the number of their words: one the other's singular or plural.
bool parejaEnNumero(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size() || a == b)
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !pluralDe(a[i], b[i]) && !pluralDe(b[i], a[i]))
            return false;
    return true;
}

// Templates whose count is never one where they show, or whose word after the gap is not what it
// counts, each with why.
const QHash<QString, QString>& sinSingular()
{
    static const QHash<QString, QString> r{
        {QStringLiteral("Cada {} meses"), QStringLiteral("one month reads \"Cada mes\", a text of its own")},
        {QStringLiteral("{} {} libres de {}"), QStringLiteral("the first gap is a size with its unit: \"12 GB libres\"")},
        {QStringLiteral("Memoria libre {} de {} · carga {} ({} núcleos)"), QStringLiteral("a server has more than one core")},
        {QStringLiteral("Últimos {} días: {}"), QStringLiteral("one day reads \"Último día: {}\", a text of its own")},
    };
    return r;
}

// Every template of the program with a figure's gap followed by a word in the plural ("{} días",
// "{} de {} sesiones") that has no form of it in the singular.
QStringList pluralesSinSingular(const QStringList& textos)
{
    static const QRegularExpression contado(QStringLiteral("\\{\\}(?: de \\{\\})? (\\w+s)\\b"), QRegularExpression::UseUnicodePropertiesOption);
    // Words after a gap that are not what it counts: units, "más", possessives, numerals.
    static const QSet<QString> otras{QStringLiteral("ms"), QStringLiteral("km"), QStringLiteral("más"), QStringLiteral("mas"),
                                     QStringLiteral("tus"), QStringLiteral("sus"), QStringLiteral("dos"), QStringLiteral("tres"),
                                     QStringLiteral("seis"), QStringLiteral("los"), QStringLiteral("las"), QStringLiteral("les")};
    QHash<qsizetype, QList<QStringList>> porLargo;
    for (const QString& t : textos) {
        const QStringList p = piezas(t);
        porLargo[p.size()] << p;
    }
    QStringList r;
    for (const QString& t : textos) {
        bool plural = false;
        for (auto it = contado.globalMatch(t); it.hasNext();) {
            const QString palabra = it.next().captured(1);
            plural = plural || (palabra.at(0).isLower() && !otras.contains(palabra));
        }
        if (!plural || sinSingular().contains(t))
            continue;
        const QStringList p = piezas(t);
        const QList<QStringList>& iguales = porLargo.value(p.size());
        if (std::none_of(iguales.cbegin(), iguales.cend(), [&](const QStringList& o) { return parejaEnNumero(p, o); }))
            r << t;
    }
    r.sort();
    return r;
}

} // namespace

class PruebaContadas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Idioma::poner(QStringLiteral("es")); }

    void esUno_data()
    {
        QTest::addColumn<QString>("cifra");
        QTest::addColumn<bool>("uno");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("1.0 as JSON writes it") << "1.0" << true;
        QTest::newRow("1,0 as Spanish writes it") << "1,0" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("2") << "2" << false;
        QTest::newRow("21") << "21" << false;
        QTest::newRow("-1") << "-1" << false;
        QTest::newRow("1,5") << "1,5" << false;
        QTest::newRow("a thousand, 1.000") << "1.000" << false;
        QTest::newRow("empty") << "" << false;
    }
    void esUno()
    {
        QFETCH(QString, cifra);
        QFETCH(bool, uno);
        QCOMPARE(::esUno(cifra), uno);
    }

    // Templates the app shows, in each language, for 0, 1, 2 and a one written as a decimal; the count
    // that decides is the last figure of the data ("{} de {} sesiones" agrees with its total).
    void contadas_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("uno");
        QTest::addColumn<QString>("varios");
        QTest::addColumn<QStringList>("datos");
        QTest::addColumn<QString>("esperado");
        const auto fila = [](const char* nombre, const char* idioma, const char* uno, const char* varios, const QStringList& datos,
                             const char* esperado) {
            QTest::newRow(nombre) << QString::fromUtf8(idioma) << QString::fromUtf8(uno) << QString::fromUtf8(varios) << datos
                                  << QString::fromUtf8(esperado);
        };
        const char* dia = "{} día";
        const char* dias = "{} días";
        fila("es 0 días", "es", dia, dias, {"0"}, "0 días");
        fila("es 1 día", "es", dia, dias, {"1"}, "1 día");
        fila("es 2 días", "es", dia, dias, {"2"}, "2 días");
        fila("es 1.0 día", "es", dia, dias, {"1.0"}, "1.0 día");
        fila("ca 1 dia", "ca", dia, dias, {"1"}, "1 dia");
        fila("ca 2 dies", "ca", dia, dias, {"2"}, "2 dies");
        fila("en 1 day", "en", dia, dias, {"1"}, "1 day");
        fila("en 0 days", "en", dia, dias, {"0"}, "0 days");
        const char* tarea = "{} tarea en cola";
        const char* tareas = "{} tareas en cola";
        fila("es 1 tarea", "es", tarea, tareas, {"1"}, "1 tarea en cola");
        fila("es 0 tareas", "es", tarea, tareas, {"0"}, "0 tareas en cola");
        fila("ca 1 tasca", "ca", tarea, tareas, {"1"}, "1 tasca en cua");
        fila("en 2 tasks", "en", tarea, tareas, {"2"}, "2 tasks queued");
        // The count after "de" agrees with the total.
        const char* sesion = "{} de {} sesión";
        const char* sesiones = "{} de {} sesiones";
        fila("es 0 de 1 sesión", "es", sesion, sesiones, {"0", "1"}, "0 de 1 sesión");
        fila("es 1 de 2 sesiones", "es", sesion, sesiones, {"1", "2"}, "1 de 2 sesiones");
        fila("ca 1 de 1 sessió", "ca", sesion, sesiones, {"1", "1"}, "1 de 1 sessió");
        fila("en 2 of 5 sessions", "en", sesion, sesiones, {"2", "5"}, "2 of 5 sessions");
        const char* vez = "La han visto {} vez en 30 días.";
        const char* veces = "La han visto {} veces en 30 días.";
        fila("es 1 vez", "es", vez, veces, {"1"}, "La han visto 1 vez en 30 días.");
        fila("es 2 veces", "es", vez, veces, {"2"}, "La han visto 2 veces en 30 días.");
        fila("en 1 time", "en", vez, veces, {"1"}, "Seen 1 time in 30 days.");
        const char* negocio = "{} negocio de «{}» en tu ciudad, según Google Maps.";
        const char* negocios = "{} negocios de «{}» en tu ciudad, según Google Maps.";
        fila("ca 1 negoci", "ca", negocio, negocios, {"1", "Peluquerías"}, "1 negoci de «Peluquerías» a la teva ciutat, segons Google Maps.");
        fila("en 3 businesses", "en", negocio, negocios, {"3", "Peluquerías"},
             "3 “Peluquerías” businesses in your city, according to Google Maps.");
    }
    void contadas()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, uno);
        QFETCH(QString, varios);
        QFETCH(QStringList, datos);
        QFETCH(QString, esperado);
        Idioma::poner(idioma);
        const auto cifra = std::find_if(datos.crbegin(), datos.crend(), [](const QString& d) { return !d.isEmpty() && d.at(0).isDigit(); });
        QVERIFY(cifra != datos.crend());
        QCOMPARE(contada(*cifra, uno, varios, datos), esperado);
    }

    void lineaDeCuentas()
    {
        QCOMPARE(lineaContada({{QStringLiteral("1.0"), "terminada", "terminadas"},
                               {QStringLiteral("0"), "a la primera", "a la primera"},
                               {QStringLiteral("2"), "reabierta", "reabiertas"}}),
                 QStringLiteral("1.0 terminada · 0 a la primera · 2 reabiertas"));
    }

    // The check over every template: a word counted by a gap has its singular form as well.
    void todaCuentaTieneSingular()
    {
        const QStringList textos = textosDelPrograma();
        QVERIFY(textos.size() > 1000);
        const QStringList mal = pluralesSinSingular(textos);
        QVERIFY2(mal.isEmpty(), qPrintable(QStringLiteral("%1 sin singular:\n").arg(mal.size()) + mal.join(QLatin1Char('\n'))));
    }

    // The check finds what it looks for, and takes a pair in either number as one template.
    void laRevisionVe()
    {
        const QStringList mal = pluralesSinSingular({QStringLiteral("{} días"), QStringLiteral("Te quedan {} cambios"),
                                                     QStringLiteral("Te queda {} cambio"), QStringLiteral("{} de {} sesiones"),
                                                     QStringLiteral("1 tarjeta"), QStringLiteral("{} tarjetas"), QStringLiteral("{} ms"),
                                                     QStringLiteral("{} veces"), QStringLiteral("{} vez"), QStringLiteral("{} reserva(s)")});
        QCOMPARE(mal, (QStringList{QStringLiteral("{} de {} sesiones"), QStringLiteral("{} días")}));
    }
};

QTEST_MAIN(PruebaContadas)
#include "prueba_contadas.moc"
