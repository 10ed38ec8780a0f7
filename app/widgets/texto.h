#pragma once
// Labels for every shown text. Both are plain text: nothing from outside is ever read as rich text.

#include <QLabel>

// A Spanish text of the program, shown in the current language and redrawn when it changes.
class Texto : public QLabel {
    Q_OBJECT
public:
    explicit Texto(const QString& texto = {}, QWidget* padre = nullptr, bool traducir = true);
    void ponerTexto(const QString& texto);
    QString original() const { return original_; }
    void ponerTraducir(bool traducir);

private:
    void pintar();
    QString original_;
    bool traducir_ = true;
};

// A text that is never translated: names, numbers, code, server data.
class Literal : public QLabel {
    Q_OBJECT
public:
    explicit Literal(const QString& texto = {}, QWidget* padre = nullptr);
};
