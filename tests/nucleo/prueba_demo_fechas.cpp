#include <QtTest>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>

#include "api.h"
#include "demo.h"
#include "demo_prueba.h"
#include "fechas.h"
#include "idioma.h"
#include "plataforma/sistema_falso.h"
#include "reloj.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/pagina.h"

namespace {

// Every day the data set names once its dates are moved, as the screens read them (local calendar).
QSet<QDate> diasMovidos(const Json& j)
{
    static const QRegularExpression forma(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}(T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})?)?$)"));
    QSet<QDate> dias;
    if (j.is_object() || j.is_array()) {
        for (const auto& [clave, valor] : j.items()) {
            if (j.is_object())
                dias += diasMovidos(Json(clave));
            dias += diasMovidos(valor);
        }
    } else if (j.is_string()) {
        const QString texto = QString::fromStdString(j.get<std::string>());
        if (forma.match(texto).hasMatch())
            if (const auto f = leerFecha(texto))
                dias.insert(f->date());
    }
    return dias;
}

// What a person reads on a page: labels, buttons and the rows of its lists.
QStringList textosVisibles(QWidget* pagina)
{
    QStringList textos;
    for (QLabel* l : pagina->findChildren<QLabel*>())
        if (l->isVisibleTo(pagina) && !l->text().isEmpty())
            textos << l->text();
    for (QAbstractButton* b : pagina->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(pagina) && !b->text().isEmpty())
            textos << b->text();
    for (QAbstractItemView* v : pagina->findChildren<QAbstractItemView*>()) {
        QAbstractItemModel* m = v->model();
        if (!m || !v->isVisibleTo(pagina))
            continue;
        const auto papeles = m->roleNames().keys();
        for (int fila = 0; fila < m->rowCount(); ++fila)
            for (int papel : papeles) {
                const QVariant valor = m->data(m->index(fila, 0), papel);
                if (valor.typeId() == QMetaType::QString && !valor.toString().isEmpty())
                    textos << valor.toString();
            }
    }
    return textos;
}

// Every loader of the page has its answer (or its error).
bool cargada(QWidget* pagina)
{
    const auto cargadores = pagina->findChildren<Cargador*>();
    return !cargadores.isEmpty()
           && std::all_of(cargadores.begin(), cargadores.end(), [](Cargador* c) { return c->hayDatos() || c->error(); });
}

const QStringList kMeses{"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
const QStringList kSemana{"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};

// The dates a text names that no moved day of the data set matches: "24/11", "24/11/2026",
// "24 de noviembre", "23 – 29 de noviembre", "Martes 24".
QStringList fechasAjenas(const QString& texto, const QSet<QDate>& dias)
{
    QStringList ajenas;
    const auto hay = [&](int dia, int mes, int ano, int semana) {
        for (const QDate& d : dias)
            if (d.day() == dia && (mes == 0 || d.month() == mes) && (ano == 0 || d.year() == ano)
                && (semana == 0 || d.dayOfWeek() == semana))
                return true;
        return false;
    };
    static const QRegularExpression barras(QStringLiteral(R"((?<![\d/])(\d{1,2})/(\d{1,2})(?:/(\d{4}))?(?![\d/]))"));
    for (auto it = barras.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        const int dia = m.captured(1).toInt(), mes = m.captured(2).toInt();
        if (mes >= 1 && mes <= 12 && dia >= 1 && dia <= 31 && !hay(dia, mes, m.captured(3).toInt(), 0))
            ajenas << m.captured(0);
    }
    static const QRegularExpression conMes(
        QStringLiteral(R"((?<!\d)(\d{1,2})(?: – (\d{1,2}))? de (%1)(?: de (\d{4}))?)").arg(kMeses.join(QLatin1Char('|'))),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = conMes.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        const int mes = int(kMeses.indexOf(m.captured(3).toLower())) + 1;
        for (const QString& dia : {m.captured(1), m.captured(2)})
            if (!dia.isEmpty() && !hay(dia.toInt(), mes, m.captured(4).toInt(), 0))
                ajenas << m.captured(0);
    }
    static const QRegularExpression conDia(QStringLiteral(R"(\b(%1) (\d{1,2})(?!\d))").arg(kSemana.join(QLatin1Char('|'))),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto it = conDia.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        if (!hay(m.captured(2).toInt(), 0, 0, int(kSemana.indexOf(m.captured(1).toLower())) + 1))
            ajenas << m.captured(0);
    }
    return ajenas;
}

} // namespace

// The demonstration seen on other days than the one its data sets were written for: every date a
// screen shows is one of the data set's moved days, and the week agenda marks today's row as today.
class PruebaDemoFechas : public QObject {
    Q_OBJECT
    SistemaFalso sistema;

private Q_SLOTS:
    void initTestCase()
    {
        Sistema::poner(&sistema);
        Idioma::poner(QStringLiteral("es"));
    }
    void cleanup() { ponerReloj({}); }

    void fechasDeHoy_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<QStringList>("paginas");
        const QStringList jefe{"SemanaPagina", "HoyPagina", "ResumenPagina", "CitasPagina", "PagosPagina"};
        const QStringList cliente{"Armazon", "PagosPagina", "CitasPagina", "ServicioPagina 101", "ServicioPagina 102"};
        // A Wednesday in spring, a Sunday before the data sets' day and a Monday more than a year later.
        for (const QDate& hoy : {QDate(2027, 3, 10), QDate(2026, 8, 2), QDate(2028, 1, 17)}) {
            const QByteArray dia = hoy.toString(Qt::ISODate).toLatin1();
            QTest::newRow("jefe " + dia) << "jefe" << hoy << jefe;
            QTest::newRow("cliente " + dia) << "cliente" << hoy << cliente;
        }
    }
    void fechasDeHoy()
    {
        QFETCH(QString, conjunto);
        QFETCH(QDate, hoy);
        QFETCH(QStringList, paginas);
        ponerReloj([hoy] { return QDateTime(hoy, QTime(11, 0)); });

        auto servidor = terminar(ServidorDemo::cargar(conjunto));
        QVERIFY_BIEN(servidor);
        QSet<QDate> dias = diasMovidos(servidor.valor->datos());
        dias.insert(hoy);

        DemoPrueba demostracion;
        QVERIFY(demostracion.empezar(conjunto));
        // A page's name, and the id it opens when one follows.
        for (const QString& nombre : paginas) {
            const QStringList partes = nombre.split(QLatin1Char(' '));
            Pagina* p = demostracion.abrir(partes.first(),
                                           partes.size() > 1 ? Json{{"id", partes.at(1).toLongLong()}} : Json::object());
            QTRY_VERIFY2(cargada(p), qPrintable(nombre));
            for (const QString& texto : textosVisibles(p)) {
                const QStringList ajenas = fechasAjenas(texto, dias);
                QVERIFY2(ajenas.isEmpty(), qPrintable(nombre + QStringLiteral(": «") + texto + QStringLiteral("» nombra ")
                                                      + ajenas.join(QStringLiteral(", "))));
                // A date without a time is shown without one.
                QVERIFY2(!texto.contains(QRegularExpression(QStringLiteral(R"(\d\d/\d\d 00:00)"))), qPrintable(nombre + texto));
            }
            if (partes.first() == QLatin1String("SemanaPagina")) {
                QStringList marcados;
                for (QLabel* l : p->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^dia-\\d+$"))))
                    if (l->text().endsWith(QStringLiteral(" · hoy")))
                        marcados << l->text();
                QCOMPARE(marcados, QStringList{tituloDia(hoy.toString(Qt::ISODate)) + QStringLiteral(" · hoy")});
            }
            p->cerrar();
        }
        QVERIFY(demostracion.soltar());
    }
};

QTEST_MAIN(PruebaDemoFechas)
#include "prueba_demo_fechas.moc"
