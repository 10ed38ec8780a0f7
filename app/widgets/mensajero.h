#pragma once
// The floating message at the bottom of the window: one at a time, each new one replaces the last.
// It lays itself over its parent (the root view) and follows its size. `avisar` finds it.

#include <QFrame>

class QTimer;
class Texto;

class Mensajero : public QFrame {
    Q_OBJECT
public:
    explicit Mensajero(QWidget* padre);

    static Mensajero* de(const QWidget* w);

    // Spanish source text, translated when shown; `datos` fill its gaps untranslated.
    void mostrar(const QString& texto, const QStringList& datos = {});
    void quitar();
    // The shown text (translated), empty when nothing shows.
    QString texto() const;
    bool mostrando() const { return !isHidden(); }

    static constexpr int duracionMs = 4000;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void colocar();

    Texto* texto_ = nullptr;
    QTimer* reloj_ = nullptr;
};
