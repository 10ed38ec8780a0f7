#pragma once
// Pickers and choice controls shared by the screens.
//
//   std::optional<QDate> d = co_await elegirDia(this, dia, hoy, hoy.addDays(120));   // nothing: cancelled
//   std::optional<QTime> h = co_await elegirHora(this, QTime(9, 0));                 // 24-hour; nothing: cancelled
//
//   auto* chips = new FilaChips;                          // choice chips in lines that wrap
//   chips->ponerOpciones({{"09:00", "09:00"}, {"09:30", "09:30"}});   // shown text (as given), value
//   chips->ponerElegido("09:30");                        // or std::nullopt
//   connect(chips, &FilaChips::elegido, this, [](const QString& valor) { ... });
//     Tapping the chosen chip keeps it chosen.
//
//   auto* fab = new BotonFlotante("add", "Apuntar una", pagina->contenido());   // bottom right of its parent
//   lista->columna()->addSpacing(BotonFlotante::kHueco);                       // the list's end stays clear
//
//   auto* d = new Desplegable;  d->addItem(texto, valor);   // a combo box that elides what does not fit

#include <QComboBox>
#include <QCoroTask>
#include <QDate>
#include <QPushButton>
#include <QTime>
#include <QWidget>
#include <optional>

class QButtonGroup;

// A day between `primero` and `ultimo` (both included), opened at `inicial` (kept within them), weeks
// from Monday and names in the app's language. The dialog is "selector-dia", its calendar "calendario".
QCoro::Task<std::optional<QDate>> elegirDia(QWidget* contexto, QDate inicial, QDate primero, QDate ultimo);

// A 24-hour time, opened at `inicial`. The dialog is "selector-hora", its field "hora"; `ayuda`, when
// given, heads it as "ayuda" (which time is being chosen).
QCoro::Task<std::optional<QTime>> elegirHora(QWidget* contexto, QTime inicial, QString ayuda = {});

class FilaChips : public QWidget {
    Q_OBJECT
public:
    struct Opcion {
        QString texto; // shown as given (already in the shown language)
        QString valor;
    };
    // `centrar`: each line of chips centred rather than from the left.
    explicit FilaChips(QWidget* padre = nullptr, bool centrar = false);

    void ponerOpciones(const QList<Opcion>& opciones);
    // A control of the same row placed after the chips (an action beside the choices): it wraps with
    // them and always comes last, so the lines read in order.
    void anadirDetras(QWidget* w);
    void ponerElegido(const std::optional<QString>& valor);
    std::optional<QString> valor() const { return elegido_; }
    // The chip of a value (its object name is "chip-" and the value), or null.
    QPushButton* chip(const QString& valor) const;

Q_SIGNALS:
    void elegido(const QString& valor);

private:
    void marcar();
    QButtonGroup* grupo_;
    QList<QPushButton*> chips_;
    QList<QWidget*> detras_;
    std::optional<QString> elegido_;
};

// An extended floating action button: an icon and a label, kept at the bottom right of its parent.
// Every list in its parent leaves room at its end for it while it is shown, as tall as it is at the
// text size of the moment, so the last row scrolls clear of it.
class BotonFlotante : public QPushButton {
    Q_OBJECT
public:
    BotonFlotante(const QString& nombreIcono, const QString& texto, QWidget* padre);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void colocar();
    QString texto_;
};

// A drop-down whose entries and shown choice are cut with an ellipsis when too long.
class Desplegable : public QComboBox {
    Q_OBJECT
public:
    explicit Desplegable(QWidget* padre = nullptr);
    // The chosen entry as drawn: cut to the field's width and ended in "…" when it does not fit.
    QString textoMostrado() const;
    // It asks for room for its entries (its least length of contents), and short of room it gives way
    // down to a few letters and the "…": a long entry never holds a dialog or a column wider than its window.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
};
