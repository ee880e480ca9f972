#include "stashrun/registry/RegistryPlatform.h"

#include "WaitingMessages.h"

const RegistryPlatform& RealRegistryPlatform() noexcept {
    static const RegistryPlatform real = {
        ::RegOpenKeyA,
        ::RegCreateKeyA,
        ::RegQueryInfoKeyA,
        ::RegQueryValueExA,
        ::RegSetValueExA,
        ::RegDeleteKeyA,
        ::RegDeleteValueA,
        ::RegCloseKey,
        ::RegEnumKeyA,
        ::RegEnumValueA,
        registry_walks::DispatchWaitingMessages,
    };
    return real;
}
