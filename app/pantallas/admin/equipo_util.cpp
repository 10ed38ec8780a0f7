#include "pantallas/admin/equipo_util.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/admin/servidor_equipo.h"
#include "tema.h"
#include "widgets/hoja.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// The relief-note sheet, filled with what was typed before; {texto, para} or null when dismissed.
QCoro::Task<Json> hojaRelevo(QWidget* contexto, Json personas, QString texto, std::optional<qint64> para)
{
    auto* hoja = hojaConAsa(contexto, QStringLiteral("hoja-relevo"));
    auto* titulo = new Texto(QStringLiteral("Dejar una nota de relevo"));
    ponerClase(titulo, "etiquetaMedia");
    hoja->cuerpo()->addWidget(titulo);
    hoja->cuerpo()->addSpacing(12);
    auto* campo = new QPlainTextEdit(texto);
    campo->setObjectName(QStringLiteral("texto-relevo"));
    campo->setPlaceholderText(t(QStringLiteral("Qué tiene que saber quien siga")));
    campo->setAccessibleName(t(QStringLiteral("Nota de relevo")));
    campo->setTabChangesFocus(true);
    campo->setFixedHeight(campo->fontMetrics().lineSpacing() * 4 + 16);
    hoja->cuerpo()->addWidget(campo);
    hoja->cuerpo()->addSpacing(8);
    auto* quien = new QComboBox;
    quien->setObjectName(QStringLiteral("para"));
    quien->setAccessibleName(t(QStringLiteral("Para")));
    quien->addItem(t(QStringLiteral("Para todo el equipo")));
    for (const Json& p : personas) {
        const std::optional<qint64> id = json::entero(p, "id");
        if (!id)
            continue;
        quien->addItem(json::texto(p, "nombre"), QVariant::fromValue(*id));
        if (para && *para == *id)
            quien->setCurrentIndex(quien->count() - 1);
    }
    hoja->cuerpo()->addWidget(quien);
    hoja->cuerpo()->addSpacing(12);
    auto* guardar = new QPushButton(t(QStringLiteral("Guardar la nota")));
    guardar->setObjectName(QStringLiteral("guardar-relevo"));
    hoja->cuerpo()->addWidget(guardar);
    QObject::connect(guardar, &QPushButton::clicked, hoja, [hoja, campo, quien] {
        Json v = Json::object();
        v["texto"] = json::s(campo->toPlainText());
        if (quien->currentData().isValid())
            v["para"] = quien->currentData().toLongLong();
        hoja->terminar(v);
    });
    campo->setFocus();
    auto espera = hoja->mostrar();
    co_return co_await espera;
}

// The saved-answers sheet: the chosen item's position, or null when dismissed.
QCoro::Task<Json> hojaRespuestas(QWidget* contexto, Json respuestas)
{
    auto* hoja = hojaConAsa(contexto, QStringLiteral("hoja-respuestas"));
    auto* titulo = new Texto(QStringLiteral("Respuestas guardadas"));
    ponerClase(titulo, "etiquetaMedia");
    hoja->cuerpo()->addWidget(titulo);
    hoja->cuerpo()->addSpacing(8);
    auto* zona = new QScrollArea;
    zona->setFrameShape(QFrame::NoFrame);
    zona->setWidgetResizable(true);
    zona->setAccessibleName(t(QStringLiteral("Respuestas guardadas")));
    auto* lista = new QWidget;
    auto* columna = new QVBoxLayout(lista);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    if (respuestas.empty())
        columna->addWidget(new Texto(QStringLiteral("Aún no hay respuestas guardadas.")));
    int i = 0;
    for (const Json& r : respuestas) {
        const int posicion = i++;
        auto* fila = new Tocable([hoja, posicion] { hoja->terminar(posicion); });
        fila->setObjectName(QStringLiteral("respuesta-%1").arg(posicion));
        ponerClase(fila, "tarjeta");
        auto* c = new QVBoxLayout(fila);
        c->setContentsMargins(12, 8, 12, 8);
        QString nombre = json::texto(r, "titulo");
        const QString cuerpo = json::texto(r, "texto");
        if (nombre.isEmpty())
            nombre = cuerpo.section(QLatin1Char('\n'), 0, 0);
        fila->setAccessibleName(nombre);
        auto* n = new Literal(nombre);
        n->setWordWrap(true);
        ponerClase(n, "etiquetaMedia");
        c->addWidget(n);
        if (!cuerpo.isEmpty() && cuerpo != nombre) {
            auto* vista = new Literal(cuerpo.left(160));
            vista->setWordWrap(true);
            ponerClase(vista, "pequeno");
            c->addWidget(vista);
        }
        columna->addWidget(fila);
    }
    columna->addStretch(1);
    zona->setWidget(lista);
    zona->setMinimumHeight(std::min(360, 80 * static_cast<int>(std::max<std::size_t>(respuestas.size(), 1))));
    hoja->cuerpo()->addWidget(zona, 1);
    auto espera = hoja->mostrar();
    co_return co_await espera;
}

} // namespace

namespace admin {

QCoro::Task<bool> dejarRelevo(QWidget* contexto, Api* api, qint64 peticion)
{
    QPointer<QWidget> vivo(contexto);
    QPointer<Api> sesion(api);
    if (!sesion)
        co_return false;
    auto carga = relevosEquipo(*sesion);
    const Json r = co_await carga; // a failure goes to the caller
    if (!vivo || !montada(vivo))
        co_return false;
    const Json personas = json::lista(r, "personas");
    QString texto;
    std::optional<qint64> para;
    while (true) {
        auto hoja = hojaRelevo(vivo, personas, texto, para);
        const Json v = co_await hoja;
        if (!v.is_object() || !vivo || !montada(vivo) || !sesion)
            co_return false;
        texto = json::texto(v, "texto");
        para = json::entero(v, "para");
        if (texto.trimmed().isEmpty())
            co_return false;
        auto envio = guardarRelevo(*sesion, texto.trimmed(), para, peticion);
        auto hecho = intentar(vivo, std::move(envio), QStringLiteral("Nota de relevo guardada."));
        const std::optional<Json> guardado = co_await hecho;
        if (guardado)
            co_return true;
        // A refused save keeps what was typed.
        if (!vivo || !montada(vivo))
            co_return false;
    }
}

QString textoRespuesta(const Json& item, const std::optional<Json>& usada)
{
    if (usada)
        if (auto listo = json::textoSi(*usada, "texto"); listo && !listo->isEmpty())
            return *listo;
    if (auto listo = json::textoSi(item, "listo"); listo && !listo->isEmpty())
        return *listo;
    return json::texto(item, "texto");
}

QCoro::Task<std::optional<QString>> elegirRespuesta(QWidget* contexto, Api* api, qint64 peticion)
{
    QPointer<QWidget> vivo(contexto);
    QPointer<Api> sesion(api);
    if (!sesion)
        co_return std::nullopt;
    auto carga = respuestasGuardadas(*sesion, peticion);
    const Json r = co_await carga; // a failure goes to the caller
    if (!vivo || !montada(vivo))
        co_return std::nullopt;
    const Json respuestas = json::lista(r, "respuestas");
    auto hoja = hojaRespuestas(vivo, respuestas);
    const Json elegida = co_await hoja;
    const std::optional<qint64> i = json::entero(elegida);
    if (!i || *i < 0 || *i >= static_cast<qint64>(respuestas.size()) || !vivo || !montada(vivo) || !sesion)
        co_return std::nullopt;
    const Json item = respuestas[static_cast<std::size_t>(*i)];
    std::optional<Json> usada;
    try {
        auto uso = usarRespuesta(*sesion, json::texto(item, "id"), peticion);
        usada = co_await uso;
    } catch (...) {
        // The text is still the item's own.
    }
    if (!vivo)
        co_return std::nullopt;
    co_return textoRespuesta(item, usada);
}

} // namespace admin
