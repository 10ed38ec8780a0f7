#pragma once
// Usage counting (Part 1.116). MINIMAL for now: only the process-wide switch that the preferences set
// (Part 1.113). Counting and sending are built later in this same class.

class Uso {
public:
    // The counting switch, set from the preference `uso` whenever the preferences load or change.
    static void ponerActivo(bool activo);
    static bool activo();
};
