#pragma once
// Two versions of a text compared line by line: a summary, then the changes with three lines
// of context around them, on the dark code background.

#include "widgets/diferencias.h"

#include <QWidget>

class QLabel;
class QListView;
class QStackedWidget;
class Literal;
class Texto;
class ModeloDiferencias;

class VistaDiferencias : public QWidget {
    Q_OBJECT
public:
    // The header, when given, goes above the summary (the caller explains the colours there).
    VistaDiferencias(const QString& viejo, const QString& nuevo, QWidget* cabecera = nullptr,
                     QWidget* padre = nullptr);

    void ponerTextos(const QString& viejo, const QString& nuevo);
    std::pair<int, int> cuenta() const { return cuenta_; }

private:
    std::pair<int, int> cuenta_;
    Literal* mas_ = nullptr;
    Literal* menos_ = nullptr;
    Texto* resumen_ = nullptr;
    QStackedWidget* cuerpo_ = nullptr;
    Texto* iguales_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloDiferencias* modelo_ = nullptr;
};
