#pragma once
// A long word from outside (a domain, a file's path, an e-mail address) has no space to wrap at: in a
// narrow window or at a large text size it holds its wrapping label, and the page, wider than the
// window. Given invisible break points (zero-width spaces) after its dots, slashes, hyphens,
// underscores and at signs, and every 20 characters where it has none, it wraps there instead. What
// a person reads is the same text.

#include <QString>

QString conCortes(const QString& texto);

class QLabel;

// The same for what `etiqueta` shows, now and after each change of language (a Texto shows its
// words again in the new language first).
void cortarPalabras(QLabel* etiqueta);
