// Every page the app registers, opened in the demonstration of both data sets with each free text of
// the data wrapped in markup ("<b>…</b>"): no label and no tooltip may read it as rich text, so that
// what a client or the server wrote always shows as it was written, tags included.
#include <QtTest>
#include <QAbstractItemView>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>

#include "api.h"
#include "demo_prueba.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "soporte.h"
#include "widgets/pagina.h"

namespace {

const QString kEtiquetaMarcado = QStringLiteral("<b>");

// Keys whose values the app reads as machine values (states, kinds, addresses, keys): wrapping them
// would only change what the page decides, not test what it shows.
const QSet<std::string> kClavesMaquina = {
    "estado", "tipo",    "clave",  "email", "telefono", "icono",     "url",   "ruta",   "dominio", "codigo",
    "id",     "pagina",  "color",  "plan",  "modelo",   "slug",      "plataforma", "modo", "prioridad", "nivel",
    "destino", "red",    "metrica", "segmento", "rol", "zona",      "huecos", "fuente", "mime",    "version",
    "hash",   "lenguaje", "rama",  "ramas", "remitente", "usuario", "instagram", "logo", "cp",     "pais",
};

bool claveDeMaquina(const std::string& clave)
{
    const auto acaba = [&](std::string_view fin) { return clave.size() >= fin.size() && clave.ends_with(fin); };
    return kClavesMaquina.contains(clave) || acaba("_url") || acaba("_at") || acaba("_id") || acaba("url");
}

// A value that reads as a free text: words, not a date, an address, a code or a key.
bool textoLibre(const QString& v)
{
    static const QRegularExpression fecha(QStringLiteral("^\\d{4}-\\d\\d(-\\d\\d)?([T ]\\d\\d:\\d\\d.*)?$"));
    if (v.trimmed().isEmpty() || fecha.match(v).hasMatch() || v.contains(QStringLiteral("://")))
        return false;
    static const QRegularExpression espacio(QStringLiteral("\\s"));
    if (espacio.match(v).hasMatch())
        return true;
    // One word: a name ("Pamplona", "WordPress") is written with a capital; keys, slugs, codes and
    // numbers are lower case or carry digits.
    static const QRegularExpression digito(QStringLiteral("\\d"));
    return v.at(0).isUpper() && !digito.match(v).hasMatch();
}

// Wraps every free text under `j` in markup; the originals wrapped go to `envueltos`.
void envolverTextos(Json& j, const std::string& clave, int& envueltos)
{
    if (j.is_object()) {
        for (auto& [k, v] : j.items())
            envolverTextos(v, k, envueltos);
    } else if (j.is_array()) {
        for (Json& v : j)
            envolverTextos(v, clave, envueltos);
    } else if (j.is_string() && !claveDeMaquina(clave)) {
        const QString v = json::comoTexto(j);
        if (textoLibre(v)) {
            j = json::s(kEtiquetaMarcado + v + QStringLiteral("</b>"));
            ++envueltos;
        }
    }
}

// Qt reads a text that looks like markup as rich text, in a label set to guess and in any tooltip.
bool seLeeComoMarcado(const QString& texto) { return texto.contains(kEtiquetaMarcado) && Qt::mightBeRichText(texto); }

// What under `pagina` would render the wrapped markup instead of showing it.
QStringList marcadoLeido(const QWidget* pagina)
{
    QStringList r;
    const auto consejo = [&r](const QString& donde, const QString& texto) {
        if (seLeeComoMarcado(texto))
            r << donde + QStringLiteral(" (consejo): ") + texto;
    };
    for (const QLabel* l : pagina->findChildren<QLabel*>()) {
        const bool rica = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (rica && l->text().contains(kEtiquetaMarcado))
            r << describir(l) + QStringLiteral(" (etiqueta): ") + l->text();
    }
    for (const QWidget* w : pagina->findChildren<QWidget*>())
        consejo(describir(w), w->toolTip());
    for (const QTabBar* barra : pagina->findChildren<QTabBar*>())
        for (int i = 0; i < barra->count(); ++i)
            consejo(describir(barra), barra->tabToolTip(i));
    for (const QAbstractItemView* v : pagina->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = v->model();
        for (int fila = 0; m && fila < m->rowCount(v->rootIndex()); ++fila)
            for (int col = 0; col < m->columnCount(v->rootIndex()); ++col)
                consejo(describir(v), m->index(fila, col, v->rootIndex()).data(Qt::ToolTipRole).toString());
    }
    return r;
}

} // namespace

class PruebaMarcadoDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Idioma::poner(QStringLiteral("es")); }

    // The wrapping itself: free texts are wrapped, machine values kept, so the pages still decide as
    // with the shipped data.
    void envuelve()
    {
        const auto datos = [](const char* titulo, const char* nombre, const char* nota) {
            return Json{{"/x", Json{{"titulo", titulo}, {"estado", "En marcha"}, {"nombre", nombre}, {"slug", "horno-sanz"},
                                    {"fecha", "2026-11-24T10:30:00+01:00"}, {"mes", "2026-11"},
                                    {"notas", Json::array({nota, "vacaciones", ""})}, {"enlace_url", "Tu web"},
                                    {"web", "https://panaderialucia.es"}, {"corto", "QW4N8S"}, {"n", 3}}}};
        };
        Json d = datos("Pan de masa madre", "Pamplona", "Llamar el lunes");
        int n = 0;
        envolverTextos(d, {}, n);
        const Json esperado = datos("<b>Pan de masa madre</b>", "<b>Pamplona</b>", "<b>Llamar el lunes</b>");
        QCOMPARE(json::escribir(d), json::escribir(esperado));
        QCOMPARE(n, 3);
    }

    void paginas_data() { DemoPrueba::filasDePaginas(); }
    void paginas()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, conjunto);
        DemoPrueba d;
        int envueltos = 0;
        QVERIFY(d.empezar(conjunto, [&envueltos](Json& datos) { envolverTextos(datos, {}, envueltos); }));
        QVERIFY(envueltos > 100);
        const QPointer<Pagina> pagina = d.abrir(nombre);
        QVERIFY(pagina);
        QVERIFY(d.quieta());
        QVERIFY(pagina);
        const QStringList leidos = marcadoLeido(pagina);
        QVERIFY2(leidos.isEmpty(), qPrintable(leidos.join(QLatin1Char('\n'))));
        QVERIFY(d.soltar());
    }
};

KORVELA_PORCIONES(10);
QTEST_MAIN(PruebaMarcadoDemo)
#include "prueba_marcado_demo.moc"
