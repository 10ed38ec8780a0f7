#pragma once
// The team's cards on a request come from the team's tools: the relief notes and the task guide.

#include "pantallas/admin/equipo_mas.h"
#include "pantallas/admin/equipo_util.h"
