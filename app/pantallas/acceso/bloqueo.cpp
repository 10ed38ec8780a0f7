/*
 * Covers a root widget with a lock screen and has the device check the user before telling its
 * owner. cubrir() creates the lock, disables the root's direct children and follows its size
 * through an event filter. The first show queues pedir(), and the button can run it again. The
 * outcome leaves only through the two callbacks: nothing here hides or deletes the lock, and it is
 * its destruction that enables the covered widgets again.
 */
#include "pantallas/acceso/bloqueo.h"

#include "api.h"
#include "dispositivo.h"
#include "tareas.h"
#include "idioma.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/texto.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

Bloqueo::Bloqueo(Api* api, std::function<void()> alDesbloquear, std::function<void()> alSalir, QWidget* padre)
    : QWidget(padre), api_(api), alDesbloquear_(std::move(alDesbloquear)), alSalir_(std::move(alSalir))
{
    setObjectName(QStringLiteral("bloqueo"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setFocusPolicy(Qt::StrongFocus);

    auto* columna = new QVBoxLayout(this);
    columna->setSpacing(16);
    columna->addStretch();

    auto* logo = new QLabel(this);
    const QPixmap imagen = imagenDeRecurso(QStringLiteral(":/assets/logo.png"), QSize(QWIDGETSIZE_MAX, 64));
    if (!imagen.isNull())
        logo->setPixmap(imagen);
    logo->setAlignment(Qt::AlignCenter);
    columna->addWidget(logo);

    auto* candado = new QLabel(this);
    seguirTema(candado, [candado](bool oscuro) { candado->setPixmap(icono(QStringLiteral("lock"), temaKorvela(oscuro).primario).pixmap(64, 64)); });
    candado->setAlignment(Qt::AlignCenter);
    columna->addWidget(candado);

    auto* titulo = new Texto(QStringLiteral("Korvela está bloqueada"), this);
    titulo->setFont(fuenteTema(18, QFont::Bold));
    titulo->setAlignment(Qt::AlignCenter);
    columna->addWidget(titulo);

    desbloquear_ = new QPushButton(icono(QStringLiteral("fingerprint"), QPalette::HighlightedText),
                                   t(QStringLiteral("Desbloquear")), this);
    desbloquear_->setObjectName(QStringLiteral("desbloquear"));
    connect(desbloquear_, &QPushButton::clicked, this, [this] { lanzar(pedir()); });
    columna->addWidget(desbloquear_, 0, Qt::AlignHCenter);

    auto* salir = new QPushButton(t(QStringLiteral("Cerrar sesión")), this);
    salir->setObjectName(QStringLiteral("cerrar-sesion"));
    ponerClase(salir, "texto");
    connect(salir, &QPushButton::clicked, this, [this] {
        if (alSalir_)
            alSalir_();
    });
    columna->addWidget(salir, 0, Qt::AlignHCenter);
    columna->addStretch();
}

Bloqueo::~Bloqueo()
{
    // A covered widget may have been destroyed in the meantime; its QPointer is then null and it
    // is skipped.
    for (const QPointer<QWidget>& w : cubiertos_)
        if (w)
            w->setEnabled(true);
}

Bloqueo* Bloqueo::cubrir(QWidget* raiz, Api* api, std::function<void()> alDesbloquear, std::function<void()> alSalir)
{
    // Listed before the lock becomes another child of raiz, or the loop would disable the lock
    // too.
    const QList<QWidget*> debajo = raiz->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    auto* b = new Bloqueo(api, std::move(alDesbloquear), std::move(alSalir), raiz);
    // Keyboard and pointer stay on the lock: what lies beneath is disabled, not closed.
    for (QWidget* w : debajo) {
        // A widget that was already disabled stays off the list, so the destructor does not enable
        // it. With A enabled and B disabled, only A is recorded and restored.
        if (!w->isEnabled())
            continue;
        w->setEnabled(false);
        b->cubiertos_.append(w);
    }
    raiz->installEventFilter(b);
    b->setGeometry(raiz->rect());
    b->raise();
    b->show();
    b->setFocus();
    return b;
}

bool Bloqueo::eventFilter(QObject* objeto, QEvent* evento)
{
    // The lock is in no layout, so it takes its size from raiz's resize events. Returning false
    // lets raiz handle them as well.
    if (objeto == parentWidget() && evento->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

void Bloqueo::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // Each engagement opens the prompt by itself once, right after it is drawn.
    if (primera_) {
        primera_ = false;
        QTimer::singleShot(0, this, [this] { lanzar(pedir()); });
    }
}

QCoro::Task<void> Bloqueo::pedir()
{
    // One prompt at a time, and none for a hidden lock or once the Api is gone.
    if (pidiendo_ || !isVisible() || !api_)
        co_return;
    pidiendo_ = true;
    desbloquear_->setEnabled(false);
    QPointer<Bloqueo> vivo(this);
    // This shared pointer keeps the device object alive until the answer arrives, even if the Api
    // goes first.
    const std::shared_ptr<Dispositivo> dispositivo = api_->dispositivo();
    // The reason goes to the system prompt as written.
    const bool ok = co_await dispositivo->desbloquear(QStringLiteral("Desbloquea Korvela"));
    if (!vivo || !vivo->isVisible())
        co_return;
    // The state is reset before the callback, and nothing touches the lock after it, since the
    // owner may destroy the lock there.
    vivo->pidiendo_ = false;
    vivo->desbloquear_->setEnabled(true);
    if (ok && vivo->alDesbloquear_)
        vivo->alDesbloquear_();
}
