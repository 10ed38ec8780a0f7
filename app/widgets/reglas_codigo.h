#pragma once
// The table of colouring rules per language; private to the colouring.

#include "widgets/resaltado.h"

#include <QHash>

struct Regla {
    QString patron; // ECMAScript-style pattern with non-capturing groups only
    Papel papel;
};

// Language key to its rules, first rule first: at any position the first rule that matches wins.
// Built once, on first use.
const QHash<QString, QList<Regla>>& reglasCodigo();

// "\b(?:w1|w2|...)\b" from a space-separated word list, so a word only matches whole.
QString palabras(const QString& lista);
