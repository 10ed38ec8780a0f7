#pragma once
// A long walk (every page, every tab) split into shares that ctest runs as tests of their own, so that
// none outlives ctest's limit on a busy machine. A class marked KORVELA_PORCIONES(N) becomes N ctest
// tests, `<area>.<Class>.1` … `<area>.<Class>.N`; each gets KORVELA_PORCION="i/N" and keeps the rows its
// _data functions offer through enPorcion. Run by hand without it, the class walks every row.

// Read by tests/CMakeLists.txt from the test's source; in the code it only checks the count.
#define KORVELA_PORCIONES(n) static_assert((n) > 1, "una porción sola no parte nada")

// First line of a function whose rows are dealt out: a share may hold none of them, and a function
// without rows would run once with no data.
#define SALTAR_SI_PORCION_VACIA()                                                                          \
    do {                                                                                                   \
        if (!QTest::currentDataTag())                                                                      \
            QSKIP("Esta porción no tiene filas de esta prueba.");                                          \
    } while (false)

#include <QList>

namespace pruebas {

// Whether the next row a _data function offers belongs to this run's share. Called once per row, in
// the order the rows are offered: rows are dealt out in turn, so each share gets pages of both data
// sets and of every kind.
bool enPorcion();

// For rows of very unequal cost (a page that opens dozens of dialogs beside one that shows a list):
// which of the rows a _data function offers, in that order, with these estimated costs, belong to
// this run's share. The heaviest go first, each to the share with the least cost so far, so that a
// share that got a heavy row gets few others. Run by hand without a share, every row.
QList<bool> enPorcionPorPesos(const QList<double>& pesos);

// For a class of many checks rather than a long list of rows: whether the test function running now
// belongs to this run's share. Decided by the function's name, so a function is always in the same
// share and all its rows run together; called from init().
bool funcionEnPorcion();

} // namespace pruebas

// First line of init() in a class whose functions are dealt out.
#define SALTAR_SI_FUNCION_AJENA()                                                                         \
    do {                                                                                                   \
        if (!pruebas::funcionEnPorcion())                                                                  \
            QSKIP("Esta función es de otra porción.");                                                     \
    } while (false)
