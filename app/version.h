#pragma once
// The app's version: sent in "X-KV-App", with error reports and device registration, and compared with
// the server's versions.

#include <QString>

namespace version {
inline QString app() { return QStringLiteral("1.28.0"); }      // without the build number
inline QString completa() { return QStringLiteral("1.28.0+39"); } // with the build number
}
