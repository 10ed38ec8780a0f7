#pragma once
// The floating message at the bottom of the window: one at a time, each new one replaces the last.
// It lays itself over its home (the root view) and follows its size. `avisar` finds it.
//
// While a sheet or dialog is open over the home and would cover that place, the message shows at the
// bottom of the topmost of them instead, where the user is looking; it goes home when that one closes,
// and moves up into one that opens while it shows (a form offered again after its failure).

#include <QFrame>
#include <QPointer>

class QTimer;
class Texto;

class Mensajero : public QFrame {
    Q_OBJECT
public:
    explicit Mensajero(QWidget* casa);
    ~Mensajero() override;

    // The message of the home at or above `w`.
    static Mensajero* de(const QWidget* w);

    // Spanish source text, translated when shown; `datos` fill its gaps untranslated.
    void mostrar(const QString& texto, const QStringList& datos = {});
    void quitar();
    // The shown text (translated), empty when nothing shows.
    QString texto() const;
    bool mostrando() const { return !isHidden(); }
    QWidget* casa() const { return casa_; }

    static constexpr int duracionMs = 4000;

Q_SIGNALS:
    // Each message given, as shown; moving to another window on the way is not a new one.
    void mostrado(const QString& texto);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The window the message shows in: the home, or the topmost sheet or dialog that covers its place.
    QWidget* anfitrion() const;
    void mudarA(QWidget* donde);
    void colocar();
    QRect lugarEn(const QWidget* donde) const;

    QWidget* casa_ = nullptr;
    Texto* texto_ = nullptr;
    QTimer* reloj_ = nullptr;
    // Watches the application for windows opening, only while a message shows.
    QObject* vigia_ = nullptr;
};
