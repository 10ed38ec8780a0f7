#pragma once
// The mailto: link to one address, built in one place for every page that writes to someone.

#include <QString>
#include <optional>

// "mailto:" to `email` (trimmed, percent-encoded but for "@", so "?", "&" and "," in it cannot add
// recipients or fields), with the subject and the body percent-encoded when given.
QString enlaceCorreo(const QString& email, const std::optional<QString>& asunto = std::nullopt,
                     const std::optional<QString>& cuerpo = std::nullopt);
