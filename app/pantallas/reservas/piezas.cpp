#include "pantallas/reservas/piezas.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "idioma.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace reservas {

Hoja* hojaReservas(QWidget* contexto, const QString& nombre)
{
    auto* hoja = new Hoja(contexto);
    hoja->setObjectName(nombre);
    auto* asa = new QFrame(hoja);
    ponerClase(asa, "asa");
    hoja->cuerpo()->addWidget(asa, 0, Qt::AlignHCenter);
    hoja->cuerpo()->addSpacing(12);
    return hoja;
}

QLabel* rotulo(const QString& texto, bool nuestro, double tam, int peso)
{
    QLabel* l = nuestro ? static_cast<QLabel*>(new Texto(texto)) : static_cast<QLabel*>(new Literal(texto));
    l->setFont(fuenteTema(tam, peso));
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    return l;
}

Tocable* filaReservas(const QString& nombre, const QString& icono, const QString& titulo, const QString& subtitulo,
                      std::function<void()> alTocar, QWidget* alFinal)
{
    auto* f = new Tocable(std::move(alTocar));
    f->setObjectName(nombre);
    ponerClase(f, "tarjeta");
    auto* capas = new QHBoxLayout(f);
    capas->setContentsMargins(12, 10, 12, 10);
    capas->setSpacing(14);
    if (!icono.isEmpty())
        capas->addWidget(new IconoVista(icono, 24, [](const QWidget* w) { return w->palette().color(QPalette::Text); }, f), 0,
                         Qt::AlignVCenter);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    QLabel* arriba = rotulo(titulo, false, 15, QFont::DemiBold);
    arriba->setObjectName(QStringLiteral("titulo"));
    columna->addWidget(arriba);
    if (!subtitulo.isEmpty()) {
        QLabel* abajo = rotulo(subtitulo, false, 13);
        abajo->setObjectName(QStringLiteral("subtitulo"));
        ponerClase(abajo, "secundario");
        columna->addWidget(abajo);
    }
    capas->addLayout(columna, 1);
    if (alFinal)
        capas->addWidget(alFinal, 0, Qt::AlignVCenter);
    return f;
}

QPushButton* botonReservas(const QString& nombre, const QString& texto, const QString& icono, const char* clase)
{
    auto* b = icono.isEmpty() ? new QPushButton(t(texto)) : new QPushButton(::icono(icono, QPalette::ButtonText), t(texto));
    b->setObjectName(nombre);
    b->setMinimumHeight(40);
    if (clase)
        ponerClase(b, clase);
    return b;
}

void cambiarCargador(QVBoxLayout* capas, QPointer<Cargador>& actual, Cargador* nuevo)
{
    if (actual) {
        capas->removeWidget(actual);
        actual->hide();
        actual->deleteLater();
    }
    actual = nuevo;
    capas->addWidget(nuevo);
    if (auto* fab = nuevo->parentWidget()->findChild<BotonFlotante*>())
        fab->raise();
}

QLineEdit* campoReservas(const QString& nombre, const QString& etiqueta, const QString& texto)
{
    auto* c = new QLineEdit(texto);
    c->setObjectName(nombre);
    c->setPlaceholderText(t(etiqueta));
    c->setAccessibleName(t(etiqueta));
    c->setToolTip(t(etiqueta));
    return c;
}

} // namespace reservas
