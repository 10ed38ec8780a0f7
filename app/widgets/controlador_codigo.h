#pragma once
// The code editor: the editable text, its cursor and its language, coloured while it is typed.

#include <QPlainTextEdit>

class ColoreadoEditor;

struct PosicionCodigo {
    int linea = 1;   // from 1
    int columna = 1; // from 1
    bool operator==(const PosicionCodigo&) const = default;
};

// The value and the field are one object here: Qt keeps the cursor with the field. The colouring
// is laid over the text and never enters the undo history nor marks the text as modified.
class ControladorCodigo : public QPlainTextEdit {
    Q_OBJECT
public:
    ControladorCodigo(const QString& texto, const QString& lenguaje, QWidget* padre = nullptr);
    ~ControladorCodigo() override;

    QString lenguaje() const { return lenguaje_; }
    // The text as it will be saved: every character kept, and the file's CR LF breaks when it used them.
    QString texto() const;
    // Whether the current text is coloured (it is not past maxResaltarEditor characters).
    bool coloreado() const;

    // The cursor's line and column; 1, 1 before the field was ever used.
    PosicionCodigo posicion() const;
    // Puts a text in place of the selection, or at the end when the field was never used, and
    // leaves the cursor after it: one change, one undo step, one notice.
    void insertar(const QString& texto);

Q_SIGNALS:
    // The text or the cursor changed.
    void cambiado();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QString lenguaje_;
    bool crlf_ = false;
    bool seleccionValida_ = false;
    bool insertando_ = false;
    ColoreadoEditor* coloreado_ = nullptr;
};
