#pragma once
// Texts are written in Spanish in the code and translated when shown.

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>

class Idioma : public QObject {
    Q_OBJECT
public:
    // Sets the language from the preference: "auto", "es", "ca" or "en".
    static void poner(const QString& preferencia, const QLocale& sistema = QLocale::system());
    static QString actual();
    static QLocale locale();
    static bool catalan() { return actual() == QLatin1String("ca"); }
    static bool ingles() { return actual() == QLatin1String("en"); }

    static QString t(const QString& texto);
    // A template's own words in the current language, its gaps "{}" filled in order with `datos` as
    // they are: names, titles and other data from the server or the user are never translated.
    static QString t(const QString& plantilla, const QStringList& datos);
    // A text that carries data inside ("Mensaje: " and what the user wrote): the words of the template
    // it matches are translated, its gaps are kept as they are.
    static QString soloPlantilla(const QString& texto);
    // The template with its gaps filled, untranslated.
    static QString rellenar(const QString& plantilla, const QStringList& datos);

    // Replaces the built-in dictionaries (tests only); forgets every compiled template and memo.
    static void usarDiccionarios(std::map<QString, QString> ca, std::map<QString, QString> en);
    static std::size_t tamanoMemo();

    // Emits cambiado() whenever the language changes.
    static Idioma* avisador();

Q_SIGNALS:
    void cambiado();

private:
    Idioma() = default;
};

inline QString t(const QString& texto) { return Idioma::t(texto); }

// A Spanish text, or a template whose gaps "{}" take data that is never translated.
struct TextoConDatos {
    QString plantilla;
    QStringList datos;
    TextoConDatos(QString p = {}, QStringList d = {}) : plantilla(std::move(p)), datos(std::move(d)) {}
    // As written, untranslated.
    QString escrito() const { return Idioma::rellenar(plantilla, datos); }
};
inline QString t(const QString& plantilla, const QStringList& datos) { return Idioma::t(plantilla, datos); }

// Decimal numbers with the language's decimal sign.
namespace ComaDecimal {
QString conComa(const QString& texto);
}
using ComaDecimal::conComa;
