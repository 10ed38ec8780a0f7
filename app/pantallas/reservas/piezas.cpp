#include "pantallas/reservas/piezas.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QLineEdit>
#include <QVBoxLayout>

#include "idioma.h"
#include "iconos.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fila_partible.h"
#include "widgets/hoja.h"
#include "widgets/lugar.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace reservas {

Lista* listaReservas(int espacio)
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(espacio);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return lista;
}

Tocable* filaReservas(const QString& nombre, const QString& icono, const QString& titulo, const QString& subtitulo,
                      std::function<void()> alTocar, QWidget* alFinal)
{
    auto* f = new Tocable(std::move(alTocar));
    f->setObjectName(nombre);
    ponerClase(f, "tarjeta");
    // Too narrow for its text beside what ends it, what ends it goes under the text.
    auto* capas = new FilaPartible(f);
    capas->setContentsMargins(12, 10, 12, 10);
    capas->setSpacing(14);
    if (!icono.isEmpty())
        capas->addWidget(new IconoVista(icono, 24, [](const QWidget* w) { return w->palette().color(QPalette::Text); }, f), 0,
                         Qt::AlignVCenter);
    capas->addLayout(columnaTitulo(titulo, subtitulo, QFont::DemiBold), 1);
    if (alFinal)
        capas->addWidget(alFinal, 0, Qt::AlignVCenter);
    return f;
}

QPushButton* botonReservas(const QString& nombre, const QString& texto, const QString& icono, const char* clase)
{
    auto* b = icono.isEmpty() ? new BotonEnLineas(t(texto)) : new BotonEnLineas(iconoBoton(icono, clase), t(texto));
    b->setObjectName(nombre);
    b->setMinimumHeight(40);
    if (clase)
        ponerClase(b, clase);
    return b;
}

void cambiarCargador(QVBoxLayout* capas, QPointer<Cargador>& actual, Cargador* nuevo, bool conLugar)
{
    if (actual && conLugar && actual->contenido()) {
        const LugarLectura lugar = LugarLectura::de(actual->contenido());
        if (!lugar.vacio()) {
            auto una = std::make_shared<QMetaObject::Connection>();
            *una = QObject::connect(nuevo, &Cargador::cambiado, nuevo, [nuevo, lugar, una] {
                QObject::disconnect(*una);
                if (nuevo->contenido())
                    lugar.devolverA(nuevo->contenido());
            });
        }
    }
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

QSize DelegadoFilas::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return medidaFila(kAlto); }

void DelegadoFilas::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QWidget* w = op.widget;
    const QRect r = op.rect.adjusted(0, 4, 0, -4);
    QPainterPath marco;
    marco.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p->fillPath(marco, op.palette.color(QPalette::Base));
    p->setPen(op.state & QStyle::State_HasFocus ? op.palette.color(QPalette::Highlight) : op.palette.color(QPalette::Mid));
    p->drawPath(marco);

    int x = r.left() + 14;
    const QString insignia = i.data(RolInsignia).toString();
    if (!insignia.isEmpty()) {
        const QRect circulo(x, r.center().y() - 17, 34, 34);
        const QColor azul = tinta(w, QColor(0x3871FA));
        p->setPen(Qt::NoPen);
        p->setBrush(tintada(w, azul, 0.16));
        p->drawEllipse(circulo);
        p->setPen(azul);
        p->setFont(fuenteTema(14, QFont::Bold));
        p->drawText(circulo, Qt::AlignCenter, insignia);
        x = circulo.right() + 14;
    } else if (const QString nombre = i.data(RolIcono).toString(); !nombre.isEmpty()) {
        const QRect zona(x, r.center().y() - 12, 24, 24);
        icono(nombre, op.palette.color(QPalette::Text)).paint(p, zona);
        x = zona.right() + 14;
    }

    int derecha = r.right() - 14;
    if (i.data(RolFlecha).toBool()) {
        const QRect zona(derecha - 20, r.center().y() - 10, 20, 20);
        icono(QStringLiteral("chevron_right"), op.palette.color(QPalette::PlaceholderText)).paint(p, zona);
        derecha = zona.left() - 8;
    }
    const QString chip = i.data(RolChip).toString();
    if (!chip.isEmpty()) {
        const QFont fc = fuenteTema(12, QFont::DemiBold);
        const int ancho = QFontMetrics(fc).horizontalAdvance(chip) + 20;
        const QRect zona(derecha - ancho, r.center().y() - 12, ancho, 24);
        const QColor color = colorEstado(i.data(RolClase).toString());
        QPainterPath pastilla;
        pastilla.addRoundedRect(zona, 12, 12);
        p->fillPath(pastilla, tintada(w, color, 0.16));
        p->setPen(tinta(w, color));
        p->setFont(fc);
        p->drawText(zona, Qt::AlignCenter, chip);
        derecha = zona.left() - 10;
    }
    const int ancho = derecha - x;
    const QFont ft = fuenteTema(15, QFont::DemiBold);
    p->setFont(ft);
    p->setPen(op.palette.color(QPalette::Text));
    const QRect zonaTitulo(x, r.top() + 12, ancho, QFontMetrics(ft).height());
    p->drawText(zonaTitulo, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(ft).elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, ancho));
    const QFont fs = fuenteTema(13);
    p->setFont(fs);
    p->setPen(op.palette.color(QPalette::PlaceholderText));
    const QRect zonaSub(x, zonaTitulo.bottom() + 4, ancho, QFontMetrics(fs).height());
    p->drawText(zonaSub, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(fs).elidedText(i.data(RolSubtitulo).toString(), Qt::ElideRight, ancho));
    p->restore();
}

QListView* vistaFilas(const QString& nombre, QAbstractItemModel* modelo, std::function<void(int)> alTocar)
{
    auto* vista = new QListView;
    vista->setObjectName(nombre);
    vista->setModel(modelo);
    vista->setItemDelegate(new DelegadoFilas(vista));
    vista->setUniformItemSizes(true);
    vista->setFrameShape(QFrame::NoFrame);
    vista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int filas = modelo->rowCount();
    vista->setVisible(filas > 0);
    vista->setFixedHeight(filas * DelegadoFilas::kAlto + 2);
    QObject::connect(vista, &QListView::activated, vista, [alTocar](const QModelIndex& i) { alTocar(i.row()); });
    QObject::connect(vista, &QListView::clicked, vista, [vista, alTocar](const QModelIndex& i) {
        // Where a single click also activates, the click is left to that signal.
        if (!vista->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, vista))
            alTocar(i.row());
    });
    return vista;
}

QLineEdit* campoReservas(const QString& nombre, const QString& etiqueta, const QString& texto)
{
    auto* c = new QLineEdit(texto);
    c->setObjectName(nombre);
    return conEtiqueta(c, etiqueta);
}

} // namespace reservas
