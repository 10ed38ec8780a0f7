#pragma once
// Icons of the app bar by their Material names, with a platform fallback for the back arrow.

#include <QIcon>

class QStyle;

QIcon iconoBarra(const QString& nombre, const QStyle* estilo);
