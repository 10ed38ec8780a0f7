#pragma once
// Identifiers of the program's resources.

#define IDI_APP_ICON 101
