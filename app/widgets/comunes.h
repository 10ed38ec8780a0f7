#pragma once
// The small views every screen is built from. Each is drawn from the values it is given.

#include <QFont>
#include <QFrame>
#include <QLayout>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <optional>

#include "idioma.h"

class QLabel;
class QPainter;
class QStyleOptionViewItem;
class QVBoxLayout;
class Texto;

// "+12 %", "−8 %", "igual", or nothing when the earlier value is too small to compare.
std::optional<QString> cambioPorcentaje(double actual, double anterior);

// A Material icon painted in a colour that follows the widget's palette (light or dark).
// A card that holds rows one under the other, with the side margin given.
QFrame* tarjetaConFilas(const QString& nombre, const QList<QWidget*>& filas, int margenLateral = 0);

// A painted list row's card: rounded, in the theme's card colour, `hueco` above and below; its border
// takes the brand colour under the pointer or focus when `resaltable`. Gives the rect inside `relleno`.
QRect pintarTarjetaFila(QPainter* p, const QStyleOptionViewItem& op, int hueco, int relleno, bool resaltable = true);

// What a painted list row asks of its view: its height alone. A list view stretches its rows to its own
// width; a row that asked for the width the view had when it laid them out keeps that width once the
// window narrows or the view's scroll bar appears, and the list then scrolls sideways.
inline QSize medidaFila(int alto) { return {0, alto}; }

// The width a painted row's line of text has from `izquierda`, `arriba` and `alto` high: up to
// `derecha`, or short of whatever of `alLado` (an amount, an icon) sits beside it on its band. One
// above or below them runs on to the row's end. Never less than 40.
int anchoJunto(const QList<QRect>& alLado, int izquierda, int derecha, int arriba, int alto);

// The text column of a list row: the title (named "titulo") over its second line (named "subtitulo"),
// left out when null. The labels keep the look their caller gave them.
QVBoxLayout* columnaTitulo(QLabel* titulo, QLabel* subtitulo = nullptr, int hueco = 2);
// The same for the server's or user's words shown as they are: 15 points over 13, the second line
// greyed and left out when empty.
QVBoxLayout* columnaTitulo(const QString& titulo, const QString& subtitulo, int pesoTitulo = QFont::Normal);

class IconoVista : public QWidget {
    Q_OBJECT
public:
    using Color = std::function<QColor(const QWidget*)>;
    IconoVista(const QString& nombre, int tam, Color color, QWidget* padre = nullptr);
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString nombre_;
    int tam_;
    Color color_;
};

// A small disc in a state's colour, `lado` pixels across.
class PuntoEstado : public QWidget {
    Q_OBJECT
public:
    PuntoEstado(const QColor& color, int lado, QWidget* padre = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor color_;
};

// The scrolling body of a page.
// A scroll area that holds a page's content is a keyboard stop (the arrows scroll it): it takes the
// page's title as its accessible name each time it is shown, unless it was given a name.
void nombrarComoSuPagina(QAbstractScrollArea* zona);

class Lista : public QScrollArea {
    Q_OBJECT
public:
    explicit Lista(const QMargins& relleno = QMargins(16, 16, 16, 16), const QList<QWidget*>& hijos = {}, QWidget* padre = nullptr);
    // Rows go above the closing stretch, so a short list stays at the top.
    void anadir(QWidget* hijo, Qt::Alignment alineacion = {});
    void anadirEspacio(int alto);
    // The system's bottom safe area (none on the desktop) goes under the bottom padding only.
    void ponerZonaSegura(int abajo);
    QVBoxLayout* columna() const { return columna_; }

private:
    void ajustarMargenes();
    QVBoxLayout* columna_;
    QMargins relleno_;
    int zonaSegura_ = 0;
};

class Titulo : public QWidget {
    Q_OBJECT
public:
    explicit Titulo(const QString& texto, QWidget* extra = nullptr, QWidget* padre = nullptr);
};

// Stands in for an empty list.
class Vacio : public QWidget {
    Q_OBJECT
public:
    Vacio(const QString& texto, const QString& icono, QWidget* accion = nullptr, QWidget* padre = nullptr);
};

// A pill with a state's colour and the server's own words for it. Given less than its words, in a
// narrow row, it cuts them with "…" rather than push the row past its window.
class EstadoChip : public QWidget {
    Q_OBJECT
public:
    EstadoChip(const std::optional<QString>& estado, const QString& texto, QWidget* padre = nullptr);
    QColor fondo() const;
    QColor colorTexto() const;
    QString texto() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    std::optional<QString> estado_;
    QString texto_;
};

// The assistant's greeting card: Tavi for clients, Orsen for the team. Header and text are Spanish
// texts or templates whose data (the person's name) is shown as it is.
class Saludo : public QFrame {
    Q_OBJECT
public:
    Saludo(const QString& persona, const TextoConDatos& cabecera, const TextoConDatos& texto, QWidget* padre = nullptr);
};

// A figure tile; tappable when given an action.
class Cifra : public QFrame {
    Q_OBJECT
public:
    Cifra(const QString& etiqueta, const QString& valor, const QString& nota = {}, std::optional<QColor> color = {},
          std::function<void()> alTocar = {}, QWidget* padre = nullptr);

    // The least width that shows its figure at its size and no piece of its words cut.
    int anchoEntero() const;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::function<void()> alTocar_;
};

// Two columns below 600 logical pixels, three from there on; 10 between columns and rows.
class DisposicionRejilla : public QLayout {
public:
    explicit DisposicionRejilla(QWidget* padre = nullptr);
    ~DisposicionRejilla() override;
    static int columnasPara(int ancho) { return ancho >= 600 ? 3 : 2; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    void setGeometry(const QRect& r) override;

private:
    int colocar(const QRect& r, bool mover) const;
    QList<QLayoutItem*> items_;
};

// Widgets in lines that wrap when the width runs out; each line centred or from the left.
class DisposicionFluida : public QLayout {
public:
    explicit DisposicionFluida(QWidget* padre = nullptr, int hueco = 8, bool centrar = false);
    ~DisposicionFluida() override;

    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    void setGeometry(const QRect& r) override;

private:
    int colocar(const QRect& r, bool mover) const;
    QList<QLayoutItem*> items_;
    int hueco_;
    bool centrar_;
};

class Rejilla : public QWidget {
    Q_OBJECT
public:
    explicit Rejilla(const QList<QWidget*>& hijos = {}, QWidget* padre = nullptr);
    void anadir(QWidget* hijo);
};

// Terms of use, contracting and privacy, opened on the web site.
class EnlacesLegales : public QWidget {
    Q_OBJECT
public:
    using Abrir = std::function<void(const QString&)>;
    // `abrir` opens a link; without one `abrirEnlace` does (its allow-list, its message).
    explicit EnlacesLegales(const QString& sitio, Abrir abrir = {}, QWidget* padre = nullptr);
};
