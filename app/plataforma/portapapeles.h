#pragma once
// Text put on the system clipboard. Secrets (keys, recovery codes) are marked so that clipboard
// history, cloud clipboard sync and password-manager watchers leave them out where the system allows.

#include <QString>

class QMimeData;

void copiarTexto(const QString& texto, bool secreto = false);

// Adds the platform's "do not keep this" marks to clipboard data.
void marcarSecreto(QMimeData* datos);
