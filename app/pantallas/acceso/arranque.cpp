/*
 * Shows a logo and a spinner while it asks the Api whether there is a session and who its user is,
 * then replaces itself in the navigator with the page the answer calls for. The constructor builds
 * both faces of the stack, spinner and failure, and queues decidir() on the event loop; the retry
 * button runs the same coroutine again. error_ selects the face, so each change to it is followed
 * by a call to pintar(). A 401 counts as logged out, while other failures stay on this page.
 */
#include "pantallas/acceso/arranque.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "preferencias.h"
#include "tema.h"
#include "widgets/navegador.h"
#include "widgets/rueda.h"
#include "widgets/texto.h"

Arranque::Arranque(Api* api, QWidget* padre) : Pagina(QString(), padre), api_(api)
{
    setObjectName(QStringLiteral("arranque"));
    ponerBarra(false);
    auto* capas = new QVBoxLayout(contenido());
    capas->addStretch(1);

    auto* logo = new QLabel(contenido());
    logo->setObjectName(QStringLiteral("logo"));
    logo->setAlignment(Qt::AlignCenter);
    const QPixmap imagen = imagenDeRecurso(QStringLiteral(":/assets/logo.png"), QSize(QWIDGETSIZE_MAX, 64));
    // A null pixmap would leave a gap, so the name stands in for it as text.
    if (!imagen.isNull())
        logo->setPixmap(imagen);
    else
        logo->setText(QStringLiteral("Korvela"));
    capas->addWidget(logo);

    estado_ = new QStackedWidget(contenido());
    rueda_ = new QWidget(estado_);
    auto* r = new QVBoxLayout(rueda_);
    r->addWidget(new Rueda(36, 4, rueda_), 0, Qt::AlignHCenter | Qt::AlignTop);
    estado_->addWidget(rueda_);

    fallo_ = new QWidget(estado_);
    fallo_->setObjectName(QStringLiteral("fallo"));
    auto* f = new QVBoxLayout(fallo_);
    f->setSpacing(12);
    textoFallo_ = new Texto(QString(), fallo_);
    textoFallo_->setObjectName(QStringLiteral("error"));
    textoFallo_->setAlignment(Qt::AlignCenter);
    textoFallo_->setWordWrap(true);
    f->addWidget(textoFallo_);
    auto* reintentar = new QPushButton(t(QStringLiteral("Reintentar")), fallo_);
    reintentar->setObjectName(QStringLiteral("reintentar"));
    connect(reintentar, &QPushButton::clicked, this, [this] { lanzar(decidir()); });
    f->addWidget(reintentar, 0, Qt::AlignHCenter);
    auto* sigue = new Texto(QStringLiteral("Tu sesión sigue abierta."), fallo_);
    sigue->setObjectName(QStringLiteral("sigue-abierta"));
    ponerClase(sigue, "textoPequeno");
    sigue->setAlignment(Qt::AlignCenter);
    f->addWidget(sigue);
    f->addStretch(1);
    estado_->addWidget(fallo_);
    capas->addWidget(estado_, 2);

    pintar();
    // After the next frame: the decision replaces this page, so it must be in its navigator first.
    QTimer::singleShot(0, this, [this] { lanzar(decidir()); });
}

QCoro::Task<> Arranque::decidir()
{
    // The page may be destroyed while a co_await is suspended, so this is tested after each one
    // before a member is touched.
    QPointer<Arranque> vivo(this);
    // A retry drops the old failure first, which brings the spinner back before the first wait.
    if (error_) {
        error_ = nullptr;
        pintar();
    }
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    // Log-in is the default: destino changes only once yo() has answered, so both no session and a
    // 401 end there with an empty user.
    QString destino = QStringLiteral("EntrarPagina");
    Json usuario = Json::object();
    try {
        QCoro::Task<bool> conSesion = api->tieneSesion();
        const bool sesion = co_await conSesion;
        if (!vivo || !api)
            co_return;
        if (sesion) {
            // An installation older than this preference: the what's-new check must see an update.
            if (api->prefs().versionUsada.isEmpty() && !api->demo && !api->verComo) {
                QCoro::Task<> marcar =
                    api->prefs().cambiar([](Preferencias& p) { p.versionUsada = QStringLiteral("anterior"); });
                co_await marcar;
                if (!vivo || !api)
                    co_return;
            }
            QCoro::Task<Json> yo = api->yo();
            usuario = co_await yo;
            if (!vivo || !api)
                co_return;
            api->usuario = usuario;
            destino = QStringLiteral("Armazon");
        }
    } catch (const ApiError& e) {
        if (!vivo)
            co_return;
        // A 401 falls through to the replacement below with destino still at log-in. A 503, for
        // example, is kept in error_ and shown instead.
        if (e.codigo != 401) {
            error_ = std::current_exception();
            pintar();
            co_return;
        }
    } catch (...) {
        if (!vivo)
            co_return;
        error_ = std::current_exception();
        pintar();
        co_return;
    }
    // The 401 path arrives with only the page checked, so the Api is tested again before it goes
    // to the new page.
    if (!api)
        co_return;
    if (auto* nav = Navegador::de(this))
        nav->reemplazar(crearPagina(destino, api, usuario, Json::object()));
}

void Arranque::pintar()
{
    if (error_) {
        textoFallo_->ponerTexto(mensajeDe(error_));
        estado_->setCurrentWidget(fallo_);
    } else {
        estado_->setCurrentWidget(rueda_);
    }
}
