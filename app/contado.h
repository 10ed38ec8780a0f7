#pragma once
// Lines of counts whose words agree with each count.

#include <QList>
#include <QString>

// One count of a line of counts and the words after it, in the singular for a count of one and in the
// plural otherwise ("1 abierta", "2 abiertas").
struct Contado {
    QString cifra;
    const char* uno;
    const char* varios;
};
// A line of counts translated as a whole ("1 abierta · 2 atascadas"): each count's words agree with it,
// the pieces joined by " · " and followed by `cola` (" · cerrada"), so every language has the whole line
// as one template, in each of its forms, to order and word as it needs.
QString lineaContada(const QList<Contado>& partes, const char* cola = "");
