#pragma once
// Texts are written in Spanish in the code and translated when shown.

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QString>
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

// Decimal numbers with the language's decimal sign.
namespace ComaDecimal {
QString conComa(const QString& texto);
}
using ComaDecimal::conComa;
