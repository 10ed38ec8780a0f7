#pragma once
// What every dialog shares, so that all of them read alike: the way out as a text button, then the
// dialog's one action as the filled button (red when it destroys), right-aligned in that order; and a
// panel that grows to what it holds, up to its window, before anything in it scrolls.
//
//   BotonesDialogo b = botonesDialogo(d, {.si = QStringLiteral("Guardar")});
//   capas->addWidget(b.caja);                       // "Cancelar" | "Guardar", wired to reject / accept
//   b.si->setEnabled(false);
//   otroBotonDialogo(b.caja, QStringLiteral("Quitar"), QStringLiteral("quitar"), true);   // before them
//
// The order holds because the app's style lays every QDialogButtonBox out this way (tema.cpp); the
// look is given here, by role. `esperarDialogo` sizes each dialog it opens through `ajustarDialogo`.

#include <QString>

class QDialog;
class QDialogButtonBox;
class QPushButton;
class QSize;

struct OpcionesBotones {
    // The way out, a text button that rejects; empty: none (Esc and the window's close still reject).
    QString no = QStringLiteral("Cancelar");
    // The action, the one filled button, which accepts; empty: a dialog that only informs.
    QString si{};
    QString nombreNo = QStringLiteral("cancelar");
    QString nombreSi = QStringLiteral("aceptar");
    // The action destroys something: filled in the danger red.
    bool peligro = false;
    // Whether the box's accept and reject close the dialog; false leaves the wiring to the caller.
    bool cerrar = true;
};

struct BotonesDialogo {
    QDialogButtonBox* caja = nullptr;
    QPushButton* no = nullptr;
    QPushButton* si = nullptr;
};

// The button row of `dialogo` (texts are Spanish source texts, translated here). Add `caja` to the
// dialog's layout, under its content.
BotonesDialogo botonesDialogo(QDialog* dialogo, const OpcionesBotones& op);

// A further action of the row, placed before the way out: a text button, red when it destroys.
// It closes nothing by itself.
QPushButton* otroBotonDialogo(QDialogButtonBox* caja, const QString& texto, const QString& nombre, bool peligro = false);

// The largest a dialog may grow: its window (or, without one, the screen's free area) less a margin.
QSize topeDialogo(const QDialog* dialogo);

// Sizes a shown dialog to what it holds, up to `topeDialogo`: wide enough for its fields' values and
// hints and its one-line texts, tall enough that nothing scrolls until the top is reached; then
// centres it on its window. It does so again whenever its content changes while it is open (it grows,
// never narrows). Sheets place themselves and are left alone.
void ajustarDialogo(QDialog* dialogo);
