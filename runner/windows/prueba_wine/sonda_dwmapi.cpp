// Takes the place of dwmapi.dll beside the program under Wine. Only the function the program
// imports is here; it records the dark title-bar request on the window and reports success.
#include <windows.h>

#include <cstdint>

#include "sonda.h"

namespace {
HANDLE g_sonda_cargada = nullptr;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DwmSetWindowAttribute(HWND window, DWORD attribute, const void* value, DWORD size)
{
    if (!IsWindow(window) || !value)
        return E_INVALIDARG;
    if (attribute == kAtributoModoOscuro) {
        // A 4-byte BOOL is what Windows takes for this attribute; anything else is recorded as a
        // call without a value, so that the run reports it.
        if (size == sizeof(BOOL)) {
            const BOOL dark = *static_cast<const BOOL*>(value);
            SetPropW(window, kPropiedadOscura, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(dark ? 2 : 1)));
        } else {
            RemovePropW(window, kPropiedadOscura);
        }
        const auto calls = reinterpret_cast<std::uintptr_t>(GetPropW(window, kPropiedadLlamadas));
        SetPropW(window, kPropiedadLlamadas, reinterpret_cast<HANDLE>(calls + 1));
    }
    return S_OK;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*)
{
    // Held for the life of the process; the system closes it at the end.
    if (reason == DLL_PROCESS_ATTACH)
        g_sonda_cargada = CreateEventW(nullptr, TRUE, FALSE, kSondaCargada);
    return TRUE;
}
