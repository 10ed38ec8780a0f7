#pragma once
// The title of a card that folds: a checkable tool button with its icon beside the title. When a narrow
// window or a large text size leaves it less than its line, the title ends in "…" instead of pushing
// the card past the window or being cut by the button's frame; the whole title stays its accessible
// name and its tooltip.
//
//   auto* t = new CabeceraPlegable(t("Borrador de Orsen (IA) · solo lo ve el equipo"));
//   t->setIcon(icono("auto_awesome", verde));

#include <QToolButton>

class CabeceraPlegable : public QToolButton {
    Q_OBJECT
public:
    explicit CabeceraPlegable(const QString& titulo, QWidget* padre = nullptr);
    QString titulo() const { return titulo_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void cortar();
    QString titulo_;
};
