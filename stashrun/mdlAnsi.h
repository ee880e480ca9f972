#pragma once
// Text conversion at the Win32 boundary for stashrun's own code: the conversions of the
// registry class, whose library the program links (the rules are written once, there).

#include "stashrun/registry/RegistryAnsi.h" // ToAnsi, ToAnsiName, FromAnsi, FromAnsiUpToNul
