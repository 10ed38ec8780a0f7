#include "widgets/pagina.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "idioma.h"
#include "tema.h"
#include "widgets/fila_partible.h"
#include "widgets/lineas_maximas.h"
#include "widgets/texto.h"

Pagina::Pagina(const QString& titulo, QWidget* padre) : QWidget(padre)
{
    capas_ = new QVBoxLayout(this);
    capas_->setContentsMargins(0, 0, 0, 0);
    capas_->setSpacing(0);

    barra_ = new QWidget(this);
    barra_->setObjectName(QStringLiteral("barra"));
    ponerClase(barra_, "barraApp");
    // Where the title would be cut beside what the bar holds, that goes on a line of its own under it.
    auto* fila = new FilaPartible(barra_);
    fila->setContentsMargins(4, 4, 8, 4);
    fila->setSpacing(4);

    atras_ = new QToolButton(barra_);
    atras_->setObjectName(QStringLiteral("atras"));
    atras_->setAutoRaise(true);
    ponerClase(atras_, "icono");
    atras_->setIcon(icono(QStringLiteral("arrow_back"), QPalette::ButtonText));
    ponerTamanoIcono(atras_, 24);
    atras_->setToolTip(t(QStringLiteral("Atrás")));
    atras_->setAccessibleName(t(QStringLiteral("Atrás")));
    atras_->hide();
    connect(atras_, &QToolButton::clicked, this, &Pagina::alVolver);
    fila->addWidget(atras_);

    titulo_ = new Texto(titulo, barra_);
    titulo_->setObjectName(QStringLiteral("titulo"));
    ponerClase(titulo_, "tituloBarra");
    // A title longer than its line (a narrow window, a large text size) goes on to a second one at a
    // space rather than end in "…"; only a word longer than the line is cut, whole in the tooltip.
    limitarLineas(titulo_, kLineasTitulo);
    // One line beside the back arrow sits on the arrow's middle, as a bar's title does.
    titulo_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titulo_->setVisible(!titulo.isEmpty());
    fila->addWidget(titulo_, 1);

    acciones_ = new QHBoxLayout;
    acciones_->setSpacing(2);
    fila->addLayout(acciones_);
    capas_->addWidget(barra_);

    contenido_ = new QWidget(this);
    contenido_->setObjectName(QStringLiteral("contenido"));
    capas_->addWidget(contenido_, 1);

    auto* volver = new QShortcut(QKeySequence::Back, this);
    volver->setContext(Qt::WidgetWithChildrenShortcut);
    connect(volver, &QShortcut::activated, this, [this] {
        if (atras_->isVisible())
            alVolver();
    });
}

// A discarded page still answers whoever waits for it, so no caller is left hanging.
Pagina::~Pagina() { resultado_.cumplir(nullptr); }

void Pagina::ponerTitulo(const QString& titulo, const QStringList& datos)
{
    titulo_->ponerTexto(titulo, datos);
    titulo_->setVisible(!titulo.isEmpty());
}

void Pagina::ponerTituloEnUnaLinea()
{
    limitarLineas(titulo_, 1);
    titulo_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QString Pagina::titulo() const { return Idioma::rellenar(titulo_->original(), titulo_->datos()); }

QToolButton* Pagina::ponerAccion(const QString& nombreIcono, const QString& nombre, std::function<void()> alPulsar)
{
    auto* b = new QToolButton(barra_);
    b->setObjectName(nombreIcono);
    b->setProperty("icono", nombreIcono);
    b->setAutoRaise(true);
    b->setIcon(icono(nombreIcono, QPalette::ButtonText));
    ponerClase(b, "icono");
    ponerTamanoIcono(b, 24);
    b->setToolTip(t(nombre));
    b->setAccessibleName(t(nombre));
    connect(b, &QToolButton::clicked, this, [f = std::move(alPulsar)] {
        if (f)
            f();
    });
    acciones_->addWidget(b);
    return b;
}

QToolButton* Pagina::accion(const QString& nombreIcono) const
{
    for (QToolButton* b : barra_->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (b != atras_ && b->property("icono").toString() == nombreIcono)
            return b;
    return nullptr;
}

void Pagina::ponerAccion(QWidget* control)
{
    control->setParent(barra_);
    acciones_->insertWidget(0, control);
}

void Pagina::ponerBarra(bool visible) { barra_->setVisible(visible); }
void Pagina::ponerAtras(bool visible) { atras_->setVisible(visible); }
bool Pagina::atrasVisible() const { return !atras_->isHidden(); }

void Pagina::ponerContenido(QWidget* w)
{
    delete capas_->replaceWidget(contenido_, w); // the old layout item is ours
    contenido_->deleteLater();
    contenido_ = w;
    w->setParent(this);
    w->show();
}

void Pagina::cerrar(Json valor)
{
    if (estaCerrada())
        return;
    resultado_.cumplir(std::move(valor));
    Q_EMIT pideCerrar();
}

void Pagina::alVolver() { cerrar(nullptr); }

bool Pagina::elegirPestana(const QString& etiqueta)
{
    Q_UNUSED(etiqueta);
    return false;
}

void Pagina::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::BackButton && atrasVisible()) {
        alVolver();
        return;
    }
    QWidget::mousePressEvent(e);
}
