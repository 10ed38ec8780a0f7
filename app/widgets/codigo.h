#pragma once
// The read-only code viewer: line numbers, marked lines, selection and copy, both scroll bars.
// Only the rows in sight are laid out and painted, so a file of any length scrolls smoothly.

#include "widgets/controlador_codigo.h"
#include "widgets/resaltado.h"
#include "widgets/teclas_codigo.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QSet>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

class VisorCodigo : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit VisorCodigo(QWidget* padre = nullptr);
    VisorCodigo(const QString& texto, const QString& lenguaje, QWidget* padre = nullptr);

    // A different text or language is coloured again when shown; the same one costs nothing.
    void ponerTexto(const QString& texto, const QString& lenguaje);
    QString texto() const { return texto_; }
    QString lenguaje() const { return lenguaje_; }

    // Marked lines and the current one are 0-based; the current line wins over a mark.
    void ponerMarcadas(const QSet<int>& lineas);
    void ponerActual(std::optional<int> linea);
    QSet<int> marcadas() const { return marcadas_; }
    std::optional<int> actual() const { return actual_; }

    // Brings a line into sight, centred when it was out of it.
    void mostrarLinea(int linea);

    int numeroLineas();
    int anchoMargen();      // the gutter with the line numbers
    double anchoContenido(); // estimated width of the longest line, capped
    QRectF rectFila(int linea); // where a row lies in the viewport

    QString seleccion() const;
    void seleccionarTodo();
    void copiar() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    struct Fila {
        qsizetype inicio;
        qsizetype largo;       // without the line break, nor a CR before it
        std::size_t primerTramo;
        std::size_t tramos;
    };
    struct Pos {
        int linea = 0;
        int columna = 0;
        auto operator<=>(const Pos&) const = default;
    };

    void preparar();
    void ajustarBarras();
    QTextLayout* disposicion(int fila);
    Pos posEn(QPointF punto);
    void arrastrarA(QPointF punto);
    void desplazarAlArrastrar();
    std::pair<Pos, Pos> rango() const;
    qsizetype desplazamiento(Pos p) const;

    QString texto_;
    QString lenguaje_;
    QSet<int> marcadas_;
    std::optional<int> actual_;

    bool preparado_ = false;
    std::vector<Fila> filas_;
    std::vector<Tramo> tramosFila_; // offsets from the start of their row
    double ancho_ = 0;
    double anchoCaracter_ = 8;
    QHash<int, std::shared_ptr<QTextLayout>> disposiciones_;

    std::optional<Pos> ancla_;
    Pos cursor_;
    bool arrastrando_ = false;
    QPointF ultimoRaton_;
    QTimer* autodesplazar_ = nullptr;
};
