/*
 * Shows the board of one zone: six figures, the load of each agent and person, the agents' hit
 * rate, and the stuck and person-needing requests, which can be opened or reassigned. The
 * functions in namespace admin turn the server's Json into lists and lines of text, and construir
 * lays them out from each answer. Choosing a zone installs a new loader, and a successful
 * reassignment ends in a reload, so the view is rebuilt from the server's data and not patched in
 * place. The reassignment waits several times and checks after each wait that the page is still
 * there before using it again.
 */
#include "pantallas/admin/tablero_zona.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "contado.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/equipo_mas.h"
#include "pantallas/admin/servidor.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/titulo_dialogo.h"

namespace {

// A count of the answer: 0 when missing, otherwise as the server sent it.
QString cuentaTablero(const Json& m, std::string_view clave)
{
    const Json& v = json::en(m, clave);
    return v.is_null() ? QStringLiteral("0") : json::comoTexto(v);
}

// A simple choice among labels (not translated), in a sheet over the page, as the app's other
// choices are: the index chosen, or none when dismissed.
QCoro::Task<std::optional<int>> elegirEntreTablero(QWidget* contexto, QString titulo, QStringList opciones)
{
    auto* h = new Hoja(contexto);
    h->setObjectName(QStringLiteral("pasarsela"));
    h->setWindowTitle(t(titulo));
    h->cuerpo()->addWidget(tituloDialogo(titulo, h));
    QPointer<Hoja> viva(h);
    for (int i = 0; i < opciones.size(); ++i) {
        // A name from the server: an "&" in it is shown, not taken for a shortcut.
        auto* b = new QPushButton(QString(opciones.at(i)).replace(QLatin1Char('&'), QLatin1String("&&")), h);
        b->setObjectName(QStringLiteral("opcion-%1").arg(i));
        ponerClase(b, "texto");
        // The index is captured by value, one per button. The sheet is the connection's context,
        // so the connection ends with it.
        QObject::connect(b, &QPushButton::clicked, h, [viva, i] {
            if (viva)
                viva->terminar(i);
        });
        h->cuerpo()->addWidget(b, 0, Qt::AlignLeft);
    }
    QCoro::Task<Json> espera = h->mostrar();
    const Json elegida = co_await std::move(espera);
    // The sheet's result is the index passed to terminar. Anything that is not an integer within
    // the options counts as dismissed: with three options, 0 to 2 are accepted.
    const std::optional<qint64> i = json::entero(elegida);
    if (!i || *i < 0 || *i >= opciones.size())
        co_return std::nullopt;
    co_return static_cast<int>(*i);
}

// A figure of the board: the value large and extra-bold over its label, small and centred.
QFrame* cifraTablero(const admin::CifraTablero& c)
{
    auto* tarjeta = new QFrame;
    ponerClase(tarjeta, "tarjeta");
    auto* columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(10, 12, 10, 12);
    columna->setSpacing(2);
    auto* valor = new Literal(c.valor, tarjeta);
    valor->setObjectName(QStringLiteral("valor"));
    valor->setFont(fuenteTema(20, QFont::ExtraBold));
    valor->setAlignment(Qt::AlignCenter);
    if (c.mal)
        ponerTinta(valor, QColor(Colores::rojo));
    columna->addWidget(valor);
    auto* etiqueta = new Texto(c.etiqueta, tarjeta);
    etiqueta->setObjectName(QStringLiteral("etiqueta"));
    etiqueta->setFont(fuenteTema(11));
    etiqueta->setAlignment(Qt::AlignCenter);
    etiqueta->setWordWrap(true);
    ponerClase(etiqueta, "secundario");
    columna->addWidget(etiqueta);
    // Cards in a row share the height of the tallest, so the spare room goes below the label and
    // the values stay level when one label wraps.
    columna->addStretch(1);
    return tarjeta;
}

} // namespace

namespace admin {

// The order and number of these figures are tied to construir, which places them by index in two
// rows of three; adding or removing one means changing the loop there too.
QList<CifraTablero> cifrasTablero(const Json& r)
{
    const Json& tb = json::mapa(r, "tablero");
    // In the board these two keys hold the requests themselves, so they are counted here. In the
    // record of one agent or person the same keys hold ready counts, which lineaResponsable prints
    // as they are.
    const qsizetype atascadas = equipo_mas::_l(json::en(tb, "atascadas")).size();
    const qsizetype persona = equipo_mas::_l(json::en(tb, "necesitan_persona")).size();
    const Json& horas = json::en(tb, "horas_medio");
    const Json& ia = json::en(tb, "ia");
    // The dash means the answer has no `ia` map. A map without `ia_mes` shows "$0,00" instead.
    QString textoIa = QStringLiteral("—");
    if (ia.is_object())
        // The board writes the month's AI spending with the sign in front: "$3,20".
        textoIa = QStringLiteral("$") + conComa(QString::number(json::numero(ia, "ia_mes").value_or(0), 'f', 2));
    // Just the two counted lists can turn red, and only above zero. Average hours of 5 read "5 h",
    // and null reads as a dash, so that no data is not taken for zero hours.
    return {
        {cuentaTablero(tb, "abiertas"), QStringLiteral("abiertas"), false},
        {QString::number(atascadas), QStringLiteral("atascadas"), atascadas > 0},
        {QString::number(persona), QStringLiteral("necesitan a una persona"), persona > 0},
        {cuentaTablero(tb, "hechas_mes"), QStringLiteral("hechas este mes"), false},
        {horas.is_null() ? QStringLiteral("—") : json::comoTexto(horas) + QStringLiteral(" h"), QStringLiteral("de media"), false},
        {textoIa, QStringLiteral("IA este mes"), false},
    };
}

// Agents come first, then people, leaving out whoever has the request now. With agents A and B,
// people Eva and Luis, and Luis responsible, the result is A, B, Eva.
QList<DestinoReasignar> destinosReasignar(const Json& tablero, const QString& responsable)
{
    // The match is by name, the one thing the request says about its responsible. An empty name
    // matches nobody, so an unassigned request offers every destination.
    const auto suya = [&](const QString& nombre) { return !responsable.isEmpty() && nombre == responsable; };
    QList<DestinoReasignar> r;
    // An agent is referred to by its name, so `ref` is the label without the icon.
    for (const Json& a : json::lista(tablero, "agentes"))
        if (!suya(json::comoTexto(a)))
            r << DestinoReasignar{QStringLiteral("agente"), json::comoTexto(a), QStringLiteral("🤖 ") + json::comoTexto(a)};
    // A person is referred to by id; the name serves for the label and the match.
    for (const Json& p : equipo_mas::_l(json::en(tablero, "personas")))
        if (!suya(json::texto(p, "nombre")))
            r << DestinoReasignar{QStringLiteral("persona"), json::texto(p, "id"), json::texto(p, "nombre")};
    return r;
}

// Each count is followed by its singular and plural words, in that order.
QString lineaResponsable(const Json& p)
{
    return lineaContada({{cuentaTablero(p, "abiertas"), "abierta", "abiertas"},
                         {cuentaTablero(p, "atascadas"), "atascada", "atascadas"},
                         {cuentaTablero(p, "necesitan_persona"), "necesita persona", "necesitan persona"},
                         {cuentaTablero(p, "hechas_mes"), "hecha", "hechas"}});
}

// The gaps are filled in order: agent A with 80, 8 and 2 gives "🤖 A: 80 % (8 👍 · 2 👎)". The
// percentage comes from the server and is not worked out from the two votes.
QString lineaAcierto(const Json& a)
{
    return Idioma::rellenar(QStringLiteral("🤖 {}: {} % ({} 👍 · {} 👎)"), // sin traducir: server figures only
                            {json::texto(a, "agente"), json::texto(a, "acierto"), json::texto(a, "bien"), json::texto(a, "mal")});
}

// `dias` is used twice: to pick the singular or plural text and to fill the third gap. 1 ends in
// "1 día" and 3 in "3 días".
QString lineaPeticionTablero(const Json& p)
{
    const QString dias = json::texto(p, "dias");
    return contada(dias, QStringLiteral("{} · {} · {} día"), QStringLiteral("{} · {} · {} días"),
                   {json::texto(p, "cliente"), json::texto(p, "responsable"), dias});
}

} // namespace admin

// The first load names no zone, so the server decides which board to send and cabecera reads the
// zone back from the answer.
TableroZonaPagina::TableroZonaPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Tablero de zona"), api, padre)
{
    setObjectName(QStringLiteral("TableroZonaPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api] { return admin::tablero(*api, std::nullopt); });
}

// The loader captures copies of the pointer and the zone, not the page, so a load under way keeps
// the zone it started with even if `zona_` changes meanwhile.
void TableroZonaPagina::elegirZona(const QString& zona)
{
    zona_ = zona;
    Api* api = api_;
    const std::optional<QString> z = zona_;
    ponerCargador([api, z] { return admin::tablero(*api, z); });
}

QWidget* TableroZonaPagina::construir(const Json& datos)
{
    const Json& tb = json::mapa(datos, "tablero");
    Lista* lista = admin::listaAdmin();
    lista->anadir(cabecera(tb, json::mapa(datos, "zonas")));

    const QList<admin::CifraTablero> cifras = admin::cifrasTablero(datos);
    // Row and column give the index, from 0 to 5: row 1, column 2 is 5, the last figure. A shorter
    // list would make at() go out of range.
    for (int fila = 0; fila < 2; ++fila) {
        auto* caja = new QWidget;
        caja->setObjectName(QStringLiteral("cifras-%1").arg(fila));
        auto* capas = new QHBoxLayout(caja);
        capas->setContentsMargins(0, 0, 0, 0);
        capas->setSpacing(10);
        for (int i = 0; i < 3; ++i) {
            const admin::CifraTablero& c = cifras.at(fila * 3 + i);
            QFrame* cifra = cifraTablero(c);
            cifra->setObjectName(QStringLiteral("cifra-%1").arg(fila * 3 + i));
            // Equal stretch gives the three cards the same share of the width, whatever their
            // text.
            capas->addWidget(cifra, 1);
        }
        lista->anadir(caja);
    }

    lista->anadir(new Titulo(QStringLiteral("Por agente y persona")));
    QList<QWidget*> filas;
    // The size before each append numbers the row, so names run from responsable-0 upwards.
    for (const Json& r : equipo_mas::_l(json::en(tb, "responsables")))
        filas << admin::fila(QStringLiteral("responsable-%1").arg(filas.size()), QStringLiteral("person"), json::texto(r, "nombre"),
                             admin::lineaResponsable(r));
    // With nobody on the list the heading stays and the card is left out, unlike the sections
    // below, which drop their heading as well.
    if (!filas.isEmpty())
        lista->anadir(tarjetaConFilas(QStringLiteral("responsables"), filas, 6));

    if (const QList<Json> acierto = equipo_mas::_l(json::en(datos, "acierto")); !acierto.isEmpty()) {
        lista->anadir(new Titulo(QStringLiteral("Acierto de los agentes (30 días)")));
        auto* caja = new QWidget;
        caja->setObjectName(QStringLiteral("acierto"));
        auto* col = new QVBoxLayout(caja);
        col->setContentsMargins(4, 0, 4, 0);
        for (const Json& a : acierto)
            col->addWidget(admin::rotulo(admin::lineaAcierto(a), false, 14));
        lista->anadir(caja);
    }
    // The section also gets the whole board, because reassigning needs its agents and people.
    if (const QList<Json> atascadas = equipo_mas::_l(json::en(tb, "atascadas")); !atascadas.isEmpty())
        lista->anadir(seccionPeticiones(QStringLiteral("atascadas"), QStringLiteral("Atascadas"), atascadas, tb));
    if (const QList<Json> persona = equipo_mas::_l(json::en(tb, "necesitan_persona")); !persona.isEmpty())
        lista->anadir(seccionPeticiones(QStringLiteral("necesitan-persona"), QStringLiteral("Necesitan a una persona"), persona, tb));
    // Takes up the spare height, so a short board stays at the top.
    lista->columna()->addStretch(1);
    return lista;
}

// With fewer than two zones there is nothing to choose, so the board's name stands in for the
// selector.
QWidget* TableroZonaPagina::cabecera(const Json& tb, const Json& zonas)
{
    if (zonas.size() < 2) {
        auto* nombre = new Texto(json::texto(tb, "nombre"));
        nombre->setObjectName(QStringLiteral("tablero-nombre"));
        nombre->setFont(fuenteTema(18, QFont::Bold));
        nombre->setWordWrap(true);
        return nombre;
    }
    auto* caja = new QWidget;
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* etiqueta = new Texto(QStringLiteral("Zona"), caja);
    ponerClase(etiqueta, "secundario");
    col->addWidget(etiqueta);
    auto* elegir = new Desplegable(caja);
    elegir->setObjectName(QStringLiteral("tablero-zona"));
    elegir->setAccessibleName(t(QStringLiteral("Zona")));
    // Each entry shows the translated name and keeps the zone's key as its data; the key is what
    // goes back to the server.
    for (const auto& [clave, nombre] : zonas.items())
        elegir->addItem(t(json::comoTexto(nombre)), json::q(clave));
    // The selection follows the board received, not `zona_`, which is still unset on the first
    // load. A zone missing from the list gives -1, which leaves nothing selected.
    elegir->setCurrentIndex(elegir->findData(json::texto(tb, "zona")));
    // `activated` fires on the user's choice and not on setCurrentIndex, so showing the current
    // zone does not start another load.
    connect(elegir, &QComboBox::activated, this, [this, elegir](int i) {
        if (i >= 0)
            elegirZona(elegir->itemData(i).toString());
    });
    col->addWidget(elegir);
    return caja;
}

QWidget* TableroZonaPagina::seccionPeticiones(const QString& nombre, const QString& titulo, const QList<Json>& peticiones,
                                              const Json& tb)
{
    auto* caja = new QWidget;
    caja->setObjectName(nombre);
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(new Titulo(titulo));
    for (const Json& p : peticiones) {
        // A request whose id cannot be read still gets its card. The missing id is dealt with on
        // tapping, where idOAviso yields none and nothing is opened.
        const std::optional<qint64> id = json::idRegistro(p, "id");
        auto* tarjeta = new Tocable([this, id] {
            if (const std::optional<qint64> i = idOAviso(this, id))
                lanzar(abrirPeticion(*i));
        });
        // 0 serves only for naming the widget when there is no id; the tap handler keeps the
        // optional and does not take it for request 0.
        tarjeta->setObjectName(QStringLiteral("tablero-%1").arg(id.value_or(0)));
        ponerClase(tarjeta, "tarjeta");
        auto* fila = new QHBoxLayout(tarjeta);
        fila->setContentsMargins(14, 10, 8, 10);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        QLabel* cabeza = equipo_mas::_crudo(json::en(p, "titulo"), fuenteTema(15, QFont::DemiBold));
        cabeza->setWordWrap(true);
        textos->addWidget(cabeza);
        QLabel* sub = admin::rotulo(admin::lineaPeticionTablero(p), false, 13);
        ponerClase(sub, "secundario");
        textos->addWidget(sub);
        fila->addLayout(textos, 1);
        auto* reasignar = new QPushButton(t(QStringLiteral("Reasignar")), tarjeta);
        reasignar->setObjectName(QStringLiteral("reasignar-%1").arg(id.value_or(0)));
        ponerClase(reasignar, "texto");
        // The request and the board are captured by value, because the click comes long after the
        // references given to this method have ended. `this->` is needed: the local button hides
        // the method of the same name.
        connect(reasignar, &QPushButton::clicked, this, [this, p, tb] { lanzar(this->reasignar(p, tb)); });
        fila->addWidget(reasignar, 0, Qt::AlignVCenter);
        tarjeta->setAccessibleName(json::texto(p, "titulo"));
        col->addWidget(tarjeta);
    }
    return caja;
}

QCoro::Task<> TableroZonaPagina::abrirPeticion(qint64 id)
{
    if (!api_)
        co_return;
    // Without a stored user the page is given an empty object. `equipo` is passed along with the
    // id to the page being opened.
    QCoro::Task<Json> abierta =
        ir(this, crearPagina(QStringLiteral("PeticionPagina"), api_, api_->usuario.value_or(Json::object()), {{"id", id}, {"equipo", true}}));
    co_await std::move(abierta);
}

// Both arguments are copies held in the coroutine's frame, so they stay valid through the waits
// even if the board is rebuilt meanwhile.
QCoro::Task<> TableroZonaPagina::reasignar(Json peticion, Json tb)
{
    // The page may be destroyed during a wait; from the first one on, the code goes through this
    // pointer and not through `this`.
    QPointer<TableroZonaPagina> vivo(this);
    // A request without a readable id cannot be reassigned: request 0 is nobody's.
    const std::optional<qint64> id = idOAviso(this, json::idRegistro(peticion, "id"));
    if (!id)
        co_return;
    const QList<admin::DestinoReasignar> destinos = admin::destinosReasignar(tb, json::texto(peticion, "responsable"));
    // Checked before opening the sheet, which would otherwise come up with no options.
    if (destinos.isEmpty()) {
        avisar(this, QStringLiteral("En esta zona no hay nadie más a quien pasársela."));
        co_return;
    }
    // The labels keep the order of `destinos`, so the index chosen in the sheet also picks the
    // destination.
    QStringList etiquetas;
    for (const admin::DestinoReasignar& d : destinos)
        etiquetas << d.etiqueta;
    QCoro::Task<std::optional<int>> pedida = elegirEntreTablero(this, QStringLiteral("Pasársela a…"), etiquetas);
    const std::optional<int> i = co_await std::move(pedida);
    // Ends quietly when the sheet was dismissed, or when the page or its Api went away while it
    // was open.
    if (!i || !vivo || !montada(vivo) || !vivo->api_)
        co_return;
    const admin::DestinoReasignar& destino = destinos.at(*i);
    const QString ruta = admin::rutaAsignar(*id);
    Json cuerpo{{"asignado_tipo", json::s(destino.tipo)}, {"asignado_ref", json::s(destino.ref)}};

    // The outcome is stored because co_await is not allowed inside a catch handler, and the
    // question to the user further down has to wait for an answer.
    std::optional<ApiError> rechazo;
    std::exception_ptr otro;
    bool hecho = false;
    try {
        QCoro::Task<Json> envio = vivo->api_->post(ruta, cuerpo);
        co_await std::move(envio);
        hecho = true;
    } catch (const ApiError& e) {
        rechazo = e;
    } catch (...) {
        otro = std::current_exception();
    }
    if (!vivo || !montada(vivo))
        co_return;
    if (!hecho) {
        // `otro` must be tested first: when it is set `rechazo` is empty, and the short circuit
        // avoids dereferencing it. A rejection marked `necesita_confirmar` becomes a question;
        // other failures are shown and end the attempt.
        if (otro || !json::verdad(rechazo->datos, "necesita_confirmar")) {
            avisar(vivo, otro ? otro : std::make_exception_ptr(*rechazo));
            co_return;
        }
        // The server's own message is the text of the question, so the user reads its reason
        // before insisting.
        QCoro::Task<bool> pregunta = confirmar(vivo, QStringLiteral("Está fuera"), rechazo->mensaje,
                                               {.si = QStringLiteral("Asignar igual"), .no = QStringLiteral("Cancelar")});
        const bool si = co_await std::move(pregunta);
        if (!si || !vivo || !montada(vivo) || !vivo->api_)
            co_return;
        // The same body is sent again with `forzar` added, so the second attempt differs from the
        // first in nothing else.
        cuerpo["forzar"] = true;
        QCoro::Task<std::optional<Json>> forzada = intentar(vivo, vivo->api_->post(ruta, cuerpo));
        const std::optional<Json> r = co_await std::move(forzada);
        // An empty result means the forced attempt did not go through, so neither the success
        // notice nor the reload may follow.
        if (!r || !vivo || !montada(vivo))
            co_return;
    }
    // Reached after a first attempt that was accepted or after a forced one. The reload then
    // brings the new responsible and the changed counts.
    avisar(vivo, QStringLiteral("Reasignada."));
    QCoro::Task<> carga = vivo->recargar();
    co_await std::move(carga);
}

// Registers the page during static initialisation, under the name it is created by. The two Json
// arguments are ignored, so the page opens without a preset zone.
static const RegistroPagina registroTableroZona(QStringLiteral("TableroZonaPagina"),
                                                [](Api* api, const Json&, const Json&) -> Pagina* { return new TableroZonaPagina(api); });
