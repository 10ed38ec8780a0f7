/*
 * Builds a mailto: link for one address and opens it, or tells the user that it cannot be used.
 * The address is trimmed, then checked, then encoded. A refused one becomes an empty string, which
 * the opening step answers with a message and false.
 */
#include "correo.h"

#include <QStringList>
#include <QUrl>

#include "ayudas.h"
#include "rutas.h"

namespace {

bool partePeligrosa(const QString& t)
{
    if (t.count(QLatin1Char('@')) > 1)
        return true;
    for (const QChar c : t) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return true;
        if (c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return true;
    }
    return false;
}

// Whether the address names one mailbox at most, as written and as each round of percent-decoding
// reads it (a mail program may decode more than once).
bool unBuzon(const QString& email)
{
    QString t = email;
    // Each reading is checked before it is decoded further, and the text passes once decoding
    // changes nothing: "a%2540b" becomes "a%40b", then "a@b", accepted in the third round.
    for (int vuelta = 0; vuelta < 8; ++vuelta) {
        if (partePeligrosa(t))
            return false;
        const QString leido = QUrl::fromPercentEncoding(t.toUtf8());
        if (leido == t)
            return true;
        t = leido;
    }
    return false; // still decoding after that many rounds: no real address
}

} // namespace

QString enlaceCorreo(const QString& email, const std::optional<QString>& asunto, const std::optional<QString>& cuerpo)
{
    const QString direccion = email.trimmed();
    if (!unBuzon(direccion))
        return {};
    QUrl u;
    u.setScheme(QStringLiteral("mailto"));
    // The text is already encoded, so the mode must say so: the default, DecodedMode, would encode
    // each "%" again, turning "a%2Bb" into "a%252Bb".
    u.setPath(QString::fromLatin1(direccion.toUtf8().toPercentEncoding("@")), QUrl::StrictMode);
    QStringList consulta;
    if (asunto)
        consulta << QStringLiteral("subject=") + rutas::consulta(*asunto);
    if (cuerpo)
        consulta << QStringLiteral("body=") + rutas::consulta(*cuerpo);
    if (!consulta.isEmpty())
        u.setQuery(consulta.join(QLatin1Char('&')), QUrl::StrictMode);
    return u.toString(QUrl::FullyEncoded);
}

QString mensajeSinCorreo() { return QStringLiteral("No se puede escribir a esa dirección de correo."); }

QCoro::Task<bool> correoAbierto(QWidget* contexto, QString enlace)
{
    if (enlace.isEmpty()) {
        avisar(contexto, mensajeSinCorreo());
        co_return false;
    }
    QCoro::Task<bool> abrir = enlaceAbierto(contexto, std::move(enlace));
    co_return co_await std::move(abrir);
}
