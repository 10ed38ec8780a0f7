#pragma once
// The mailto: link to one address, built in one place for every page that writes to someone.

#include <QCoroTask>
#include <QString>
#include <optional>

class QWidget;

// "mailto:" to `email` (trimmed, percent-encoded but for "@", so "?", "&" and "#" in it cannot add
// fields), with the subject and the body percent-encoded when given. Empty when the text names more
// than one mailbox: a mail program decodes the address and then splits it at "," or ";", reads
// "Name <a@b>" forms and drops blanks, so a second "@", any of ",;<>", a blank or a control character,
// before or after percent-decoding, would add a recipient.
QString enlaceCorreo(const QString& email, const std::optional<QString>& asunto = std::nullopt,
                     const std::optional<QString>& cuerpo = std::nullopt);

// Shown when `enlaceCorreo` gives no link.
QString mensajeSinCorreo();

// Opens a link from `enlaceCorreo` as `enlaceAbierto` does; for no link, says that this address
// cannot be written to. Whether a mail program took it.
QCoro::Task<bool> correoAbierto(QWidget* contexto, QString enlace);
