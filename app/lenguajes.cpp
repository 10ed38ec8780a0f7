/*
 * Picks the colouring key of a file by lower-casing its name, matching two lock files whole and
 * looking up the rest by extension in a table that is built once, on the first lookup.
 */
#include "lenguajes.h"

#include <QHash>

namespace {

const QHash<QString, QString>& porExtension()
{
    static const QHash<QString, QString> tabla = [] {
        QHash<QString, QString> t;
        const std::pair<const char*, const char*> grupos[] = {
            {"php", "php"},
            {"js", "js mjs cjs jsx ts tsx vue svelte"},
            {"json", "json webmanifest map"},
            {"css", "css scss less sass"},
            {"html", "html htm xml svg plist"},
            {"md", "md markdown"},
            {"dart", "dart"},
            {"py", "py"},
            {"yaml", "yaml yml"},
            {"sql", "sql"},
            {"sh", "sh bash zsh"},
            {"c", "kt kts java swift gradle c cpp h cs go rs"},
        };
        for (const auto& [clave, extensiones] : grupos)
            for (const QString& e : QString::fromLatin1(extensiones).split(u' '))
                t.insert(e, QString::fromLatin1(clave));
        return t;
    }();
    return tabla;
}

} // namespace

QString lenguajeDe(const QString& nombre)
{
    const QString n = nombre.toLower();
    if (n == u"composer.lock" || n == u"package-lock.json")
        return QStringLiteral("json");
    // Only the last dot counts, so "a.min.js" gives "js". A name without a dot gets an empty
    // extension, which the table lacks, so "Makefile" ends as "texto".
    const qsizetype punto = n.lastIndexOf(u'.');
    const QString extension = punto < 0 ? QString() : n.mid(punto + 1);
    return porExtension().value(extension, QStringLiteral("texto"));
}
