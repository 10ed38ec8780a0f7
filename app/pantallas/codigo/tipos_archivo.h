#pragma once
// File kinds, sizes and downloads of the code workspace.
//
//   colorArchivo("index.php")        the colour of its icon, by its colouring language
//   tamanoTexto(1536)                "1,5 KB" (the language's decimal mark, no thousands separator)
//   avisoCodigo("Solo lectura")      a full-width strip tinted with the colour
//   co_await codigo::_bajar(this, api, ruta, "app.js", tamano);   refused over 25 MiB

#include <QColor>
#include <QCoroTask>
#include <QFrame>
#include <QString>
#include <optional>

class Api;
class QWidget;

QColor colorArchivo(const QString& nombre);

// Empty without a value; bytes below 1 KiB, then KB and MB with one decimal.
QString tamanoTexto(std::optional<double> bytes);

// The notice strip of the code pages: the colour at 16 % behind the text (translated when shown).
class AvisoCodigo : public QFrame {
    Q_OBJECT
public:
    explicit AvisoCodigo(const QString& texto, QColor color = QColor::fromRgba(0xFFFD971F), QWidget* padre = nullptr);
    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor color_;
};

inline AvisoCodigo* avisoCodigo(const QString& texto, QColor color = QColor::fromRgba(0xFFFD971F))
{
    return new AvisoCodigo(texto, color);
}

namespace codigo {

// The largest file downloaded here (25 MiB); a larger one is fetched from the web or a ZIP.
inline constexpr qint64 kMaxBajar = 26214400;

// Downloads a file of a piece and hands it over: a kind that is only shown opens with the system's
// program; any other (code, scripts) is saved where the person says, never run, and the place is told.
QCoro::Task<> _bajar(QWidget* contexto, Api* api, QString ruta, QString nombre, std::optional<double> tamano = std::nullopt);

} // namespace codigo
