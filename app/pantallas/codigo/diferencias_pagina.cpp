/*
 * Compares two texts line by line and, when the caller supplies a button text, adds a bottom bar
 * to go on or back. The constructor creates the comparison view before the bar, because the bar
 * takes its count of added and removed lines from that view. Both buttons leave through cerrar:
 * going back passes no value, going on passes a JSON object with the trimmed message and note.
 * Nothing is saved here; whoever opened the page receives the two texts.
 */
#include "pantallas/codigo/diferencias_pagina.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "pantallas/codigo/paleta_codigo.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/estilo_codigo.h"
#include "widgets/comunes.h"
#include "widgets/fila_igual.h"
#include "widgets/texto.h"
#include "widgets/vista_diferencias.h"

DiferenciasPagina::DiferenciasPagina(RevisionCambios revision, QWidget* padre)
    : Pagina(QString(), padre), revision_(std::move(revision))
{
    setObjectName(QStringLiteral("DiferenciasPagina"));
    ponerTitulo(revision_.titulo.plantilla, revision_.titulo.datos);
    ponerAtras(true);

    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);

    auto* explicacion = new Texto(revision_.explicacion);
    explicacion->setObjectName(QStringLiteral("explicacion"));
    explicacion->setWordWrap(true);
    explicacion->setFont(fuenteTema(12));
    explicacion->setContentsMargins(14, 10, 14, 6);
    QPalette gris = explicacion->palette();
    gris.setColor(QPalette::WindowText, EstiloCodigo::secundario());
    explicacion->setPalette(gris);

    vista_ = new VistaDiferencias(revision_.antes, revision_.despues, explicacion, contenido());
    vista_->setObjectName(QStringLiteral("diferencias"));
    capas->addWidget(vista_, 1);
    // The diff's list is a keyboard stop: it reads as the page it is on.
    for (auto* lista : vista_->findChildren<QAbstractScrollArea*>())
        nombrarComoSuPagina(lista);
    // Has to follow the creation of vista_: construirBarra() calls vista_->cuenta() and
    // dereferences revision_.boton, so it runs only when there is a button text.
    if (revision_.boton)
        capas->addWidget(construirBarra());
    oscurecerPaginaCodigo(this);
}

QWidget* DiferenciasPagina::construirBarra()
{
    auto* barra = new QWidget(contenido());
    barra->setObjectName(QStringLiteral("barra-revision"));
    ponerBarraCodigo(barra);
    auto* capas = new QVBoxLayout(barra);
    capas->setContentsMargins(14, 10, 14, 12);
    capas->setSpacing(8);
    // mensaje_ stays null when there is no initial message; seguir() uses that to tell a hidden
    // field from one the user has emptied.
    if (revision_.mensajeInicial) {
        auto* etiqueta = new Texto(QStringLiteral("Mensaje del cambio (GitHub)"), barra);
        ponerClase(etiqueta, "pequeno");
        capas->addWidget(etiqueta);
        mensaje_ = new QLineEdit(*revision_.mensajeInicial, barra);
        mensaje_->setObjectName(QStringLiteral("mensaje"));
        // setMaxLength also cuts the text already there: an initial message of 320 characters is
        // shown, and returned, as its first 300.
        mensaje_->setMaxLength(kMaxMensaje);
        ponerEtiqueta(mensaje_, etiqueta);
        capas->addWidget(mensaje_);
    }
    // conNota alone decides whether the note is shown. With it and no notaInicial the field opens
    // empty; without it a notaInicial still travels in the result.
    if (revision_.conNota) {
        auto* etiqueta = new Texto(QStringLiteral("Nota para el historial del cliente (opcional)"), barra);
        ponerClase(etiqueta, "pequeno");
        capas->addWidget(etiqueta);
        nota_ = new QLineEdit(revision_.notaInicial.value_or(QString()), barra);
        nota_->setObjectName(QStringLiteral("nota"));
        nota_->setMaxLength(kMaxNota);
        nota_->setPlaceholderText(t(QStringLiteral("Ej.: Nuevo teléfono en el pie de página")));
        ponerEtiqueta(nota_, etiqueta);
        capas->addWidget(nota_);
    }
    // Two equal buttons: their words go on to more lines rather than be cut at a narrow width, and both
    // keep one width and one height.
    auto* fila = new DisposicionFilaIgual(nullptr, 10);
    auto* volver = new BotonEnLineas(t(QStringLiteral("Volver")), barra);
    volver->setObjectName(QStringLiteral("volver"));
    ponerClase(volver, "contorno");
    connect(volver, &QPushButton::clicked, this, [this] { cerrar(); });
    auto* seguir = new BotonEnLineas(t(*revision_.boton), barra);
    seguir->setObjectName(QStringLiteral("seguir"));
    // Two equal texts can be neither saved nor restored from here.
    const auto [anadidas, quitadas] = vista_->cuenta();
    seguir->setEnabled(anadidas + quitadas > 0);
    // The this-> is needed: in this function the local button seguir hides the method of the same
    // name.
    connect(seguir, &QPushButton::clicked, this, [this] { this->seguir(); });
    fila->addWidget(volver);
    fila->addWidget(seguir);
    capas->addLayout(fila);
    return barra;
}

void DiferenciasPagina::seguir()
{
    // A hidden field gives its initial text, trimmed.
    const QString mensaje = mensaje_ ? mensaje_->text() : revision_.mensajeInicial.value_or(QString());
    const QString nota = nota_ ? nota_->text() : revision_.notaInicial.value_or(QString());
    // Both keys are present in the result even when empty, so a field holding only spaces gives an
    // empty string and not a missing key.
    Json r = Json::object();
    r["mensaje"] = json::s(mensaje.trimmed());
    r["nota"] = json::s(nota.trimmed());
    cerrar(std::move(r));
}
