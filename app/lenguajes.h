#pragma once
// Which colouring rules a file gets, from its name alone.

#include <QString>

// The colouring language key of a file name: "php", "js", "json", "css", "html", "md", "dart",
// "py", "yaml", "sql", "sh", "c", or "texto" for plain text.
QString lenguajeDe(const QString& nombre);
