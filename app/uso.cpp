#include "uso.h"

namespace {
bool activo_ = true;
}

void Uso::ponerActivo(bool activo) { activo_ = activo; }

bool Uso::activo() { return activo_; }
