#pragma once
// The title of every dialog, in one role: the type of the app bar's titles (20, bold) in the text
// colour, following the text size and the theme as the style sheet does. `tituloDialogo` names its label
// "titulo".
//
//   capas->addWidget(tituloDialogo(QStringLiteral("Nuevo código"), dialogo));
//   capas->addWidget(tituloDialogo(json::texto(p, "nombre"), dialogo, false));   a name, untranslated

class QLabel;
class QString;
class QWidget;

QLabel* tituloDialogo(const QString& titulo, QWidget* padre, bool traducir = true);
// The same role for a title label made elsewhere.
void ponerTituloDialogo(QLabel* rotulo);
