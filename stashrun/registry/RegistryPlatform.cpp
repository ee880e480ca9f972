/*
 * Supplies the table that reaches advapi32 directly.
 */
#include "stashrun/registry/RegistryPlatform.h"

const RegistryPlatform& RealRegistryPlatform() noexcept {
    // Filled by position: RegDeleteKeyA and RegDeleteValueA share a signature, so swapping them
    // would still compile.
    static const RegistryPlatform real = {
        ::RegOpenKeyA,    ::RegCreateKeyA, ::RegQueryInfoKeyA, ::RegQueryValueExA,
        ::RegSetValueExA, ::RegDeleteKeyA, ::RegDeleteValueA,  ::RegCloseKey,
        ::RegEnumKeyA,    ::RegEnumValueA,
    };
    return real;
}
