// Every page the app registers, opened in the demonstration of both data sets once its data came: what
// it shows reads as the language's dates, months, amounts and decimals and as words, never as the
// values and keys the server sent.
#include <QtTest>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextDocumentFragment>

#include <vector>

#include "api.h"
#include "demo_prueba.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "soporte.h"
#include "widgets/pagina.h"

namespace {

// Capitals that are words of the language, not keys.
const QSet<QString> kSiglasValores = {
    QStringLiteral("IVA"),  QStringLiteral("IRPF"), QStringLiteral("NIF"),  QStringLiteral("CIF"),  QStringLiteral("DNI"),
    QStringLiteral("SEO"),  QStringLiteral("URL"),  QStringLiteral("PDF"),  QStringLiteral("CSV"),  QStringLiteral("API"),
    QStringLiteral("SMS"),  QStringLiteral("SSL"),  QStringLiteral("DNS"),  QStringLiteral("FTP"),  QStringLiteral("SSH"),
    QStringLiteral("SQL"),  QStringLiteral("TPV"),  QStringLiteral("IBAN"), QStringLiteral("BIC"),  QStringLiteral("SEPA"),
    QStringLiteral("CRM"),  QStringLiteral("RGPD"), QStringLiteral("GPS"),  QStringLiteral("PIN"),  QStringLiteral("HTML"),
    QStringLiteral("CSS"),  QStringLiteral("PHP"),  QStringLiteral("JSON"), QStringLiteral("HTTP"), QStringLiteral("HTTPS"),
    QStringLiteral("WWW"),  QStringLiteral("USD"),  QStringLiteral("EUR"),  QStringLiteral("PYME"), QStringLiteral("CTA"),
    QStringLiteral("SMTP"), QStringLiteral("NPS"),  QStringLiteral("ZIP"),  QStringLiteral("SPF"),  QStringLiteral("DKIM"),
    QStringLiteral("MIT"),  QStringLiteral("BSD"),  QStringLiteral("GNU"),  QStringLiteral("LGPL"), QStringLiteral("GPL"),
};

// Pages whose capitals are what people type: discount codes are written as customers enter them.
const QSet<QString> kPaginasConCodigos = {QStringLiteral("CodigosPagina")};

// Why a shown text is a raw value (empty when it reads well). `esBoton`: a button's or tab's label,
// which starts with a capital like any name. `conCodigos`: capitals are codes people type.
QString valorCrudo(QString texto, bool esBoton = false, bool conCodigos = false)
{
    // Licence names carry their version as published.
    static const QRegularExpression licencia(QStringLiteral("\\b(GNU |)(L?GPL|Apache|MPL) \\d+(\\.\\d+)*"));
    texto.remove(licencia);
    static const QRegularExpression fecha(QStringLiteral("(?<![\\d-])(19|20)\\d\\d-(0[1-9]|1[0-2])(-\\d\\d)?(?![\\d])"));
    // A thousands dot has three digits after it; version numbers and addresses have several dots.
    static const QRegularExpression decimal(QStringLiteral("(?<![\\d.])\\d+\\.(\\d{1,2}|\\d{4,})(?![\\d.])"));
    static const QRegularExpression clave(QStringLiteral("(?<![\\w])[A-Z][A-Z0-9]*(_[A-Z0-9]+)+(?!\\w)|(?<![\\w])[A-Z]{3,}(?!\\w)"));
    static const QRegularExpression dolarDelante(QStringLiteral("\\$\\s?\\d"));
    if (fecha.match(texto).hasMatch())
        return QStringLiteral("fecha ISO");
    if (decimal.match(texto).hasMatch())
        return QStringLiteral("punto decimal");
    if (dolarDelante.match(texto).hasMatch())
        return QStringLiteral("importe sin formato");
    for (auto it = clave.globalMatch(texto); !conCodigos && it.hasNext();) {
        const QString palabra = it.next().captured(0);
        if (!kSiglasValores.contains(palabra))
            return QStringLiteral("clave en mayúsculas");
    }
    // A part that was missing leaves its separator at an edge; a bullet at the start of a line is no gap.
    const QString limpio = texto.trimmed();
    if (texto.startsWith(QStringLiteral(" ") + QChar(0xB7)) || limpio == QChar(0xB7) || limpio.endsWith(QStringLiteral(" ") + QChar(0xB7)))
        return QStringLiteral("separador suelto");
    // An address ("t.korvela.es/alta") is written as it is typed.
    static const QRegularExpression direccion(QStringLiteral("^\\S*[./@]\\S*\\w"));
    if (esBoton && !limpio.isEmpty() && limpio.at(0).isLower() && !direccion.match(limpio).hasMatch())
        return QStringLiteral("clave sin nombre");
    return {};
}

struct TextoVisto {
    QString texto;
    bool esBoton = false;
    const QWidget* control = nullptr;
};

// Forms that a screen shows on purpose, as its rule prescribes: a value shown as the server sent it, a
// key in capitals, "$" before the AI figure. Each entry names the page, the control (its object name or
// that of a named ancestor; empty for any control of the page), a pattern the whole text matches, and
// the rule it follows. Anything else that reads raw still fails.
struct FormaPrescrita {
    const char* pagina;
    const char* control;
    const char* patron;
    const char* regla;
};
const std::vector<FormaPrescrita> kFormasPrescritas = {
    {"CuentasColaboradorPagina", "cuentas-mes", R"(\d{4}-\d{2})", "the shown month is the month key the screen asks for, untranslated"},
    {"InvitacionPagina", "invitado", " · ", "the invited person's name, \" · \" and e-mail as they come; the sweep opens it with no invitation"},
    {"RedesClientesPagina", "subtitulo", R"([A-ZÁÉÍÓÚÜÑ][A-ZÁÉÍÓÚÜÑ0-9_]* · \d+ \+ \d+ / \d+ este mes(\n.*)*)",
     "a client's first line starts with the plan key in capitals, accents kept"},
    {"TableroZonaPagina", "cifra-5", R"(\$\d+,\d{2})", "\"$\" before the month's AI figure, two decimals"},
};

bool prescrita(const QString& pagina, const TextoVisto& v)
{
    for (const FormaPrescrita& f : kFormasPrescritas) {
        if (QString::fromUtf8(f.pagina) != pagina)
            continue;
        const QString control = QString::fromUtf8(f.control);
        bool enControl = control.isEmpty();
        for (const QWidget* w = v.control; !enControl && w; w = w->parentWidget())
            enControl = w->objectName() == control;
        const QRegularExpression patron(QRegularExpression::anchoredPattern(QString::fromUtf8(f.patron)));
        if (enControl && patron.match(v.texto).hasMatch())
            return true;
    }
    return false;
}

// The texts a person reads on `pagina`: labels, buttons, tabs and the rows of its lists.
QList<TextoVisto> textosVisibles(const QWidget* pagina)
{
    QList<TextoVisto> r;
    for (const QLabel* l : pagina->findChildren<QLabel*>())
        if (l->isVisible())
            r << TextoVisto{l->textFormat() == Qt::PlainText ? l->text() : QTextDocumentFragment::fromHtml(l->text()).toPlainText(), false, l};
    for (const QAbstractButton* b : pagina->findChildren<QAbstractButton*>())
        if (b->isVisible())
            r << TextoVisto{b->text(), true, b};
    for (const QTabBar* barra : pagina->findChildren<QTabBar*>())
        if (barra->isVisible())
            for (int i = 0; i < barra->count(); ++i)
                r << TextoVisto{barra->tabText(i), true, barra};
    for (const QAbstractItemView* v : pagina->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = v->isVisible() ? v->model() : nullptr;
        for (int fila = 0; m && fila < m->rowCount(v->rootIndex()); ++fila)
            for (int col = 0; col < m->columnCount(v->rootIndex()); ++col)
                r << TextoVisto{m->index(fila, col, v->rootIndex()).data(Qt::DisplayRole).toString(), false, v};
    }
    // Painted texts (a figure's value) are read through the name they give a screen reader.
    for (const QWidget* w : pagina->findChildren<QWidget*>())
        if (w->isVisible() && !qobject_cast<const QLabel*>(w) && !qobject_cast<const QAbstractButton*>(w))
            r << TextoVisto{w->accessibleName(), false, w};
    return r;
}

} // namespace

class PruebaValoresDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Idioma::poner(QStringLiteral("es")); }

    void reconoce_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("esBoton");
        QTest::addColumn<bool>("crudo");
        struct Caso {
            const char* texto;
            bool crudo;
            bool esBoton = false;
        };
        const Caso casos[] = {
            {"Contactado el 2026-12-11", true},
            {"2026-12", true},
            {"6.5 h", true},
            {"8.4", true},
            {"Coste 0.1234", true},
            {"$4,80", true},
            {"BASICO", true},
            {"plan_pro", false},
            {"ESTADO_PENDIENTE", true},
            {" · Sin datos aún", true},
            {"Ana ·", true},
            {"1.500 €", false},
            {"1.234,50 €", false},
            {"4,80 $", false},
            {"IVA 21 %", false},
            {"Versión 1.28.0", false},
            {"+34 600 11 22 33", false},
            {"11 de diciembre de 2026", false},
            {"Ana · hace 2 h", false},
            {"10:30", false},
            {"Licencia: GNU LGPL 2.1", false},
            {"· Dos cambios al mes", false},
            {" · ", true},
            {"telegram (1)", true, true},
            {"Telegram (1)", false, true},
            {"t.korvela.es/alta/panaderia", false, true},
            {"trabajando", false},
        };
        for (const Caso& c : casos)
            QTest::addRow("%s%s", c.texto, c.esBoton ? " (botón)" : "") << QString::fromUtf8(c.texto) << c.esBoton << c.crudo;
    }
    // The checker itself: what it must catch and what it must let through.
    void reconoce()
    {
        QFETCH(QString, texto);
        QFETCH(bool, esBoton);
        QFETCH(bool, crudo);
        QCOMPARE(!valorCrudo(texto, esBoton).isEmpty(), crudo);
    }

    void paginas_data() { DemoPrueba::filasDePaginas(); }
    void paginas()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, conjunto);
        DemoPrueba d;
        QVERIFY(d.empezar(conjunto));
        const QPointer<Pagina> pagina = d.abrir(nombre);
        QVERIFY(pagina);
        QVERIFY(d.quieta());
        QVERIFY(pagina);
        QStringList crudos;
        for (const TextoVisto& v : textosVisibles(pagina)) {
            const QString por = valorCrudo(v.texto, v.esBoton, kPaginasConCodigos.contains(nombre));
            if (!por.isEmpty() && !prescrita(nombre, v))
                crudos << por + QStringLiteral(": «") + v.texto + QStringLiteral("»");
        }
        QVERIFY2(crudos.isEmpty(), qPrintable(crudos.join(QLatin1Char('\n'))));
        QVERIFY(d.soltar());
    }
};

KORVELA_PORCIONES(8);
QTEST_MAIN(PruebaValoresDemo)
#include "prueba_valores_demo.moc"
