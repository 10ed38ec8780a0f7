#pragma once
// The bar of symbol keys under the code editor, for the symbols that are awkward to type.

#include <QPointer>
#include <QScrollArea>

class ControladorCodigo;

class TeclasCodigo : public QScrollArea {
    Q_OBJECT
public:
    // "sangria" is what the tab key puts: "\t" or four spaces, as the file already indents.
    TeclasCodigo(ControladorCodigo* controlador, const QString& sangria, QWidget* padre = nullptr);

    static const QStringList& simbolos();

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    void pulsar(const QString& simbolo);

    QPointer<ControladorCodigo> controlador_;
    QString sangria_;
};
