#include "stashrun/mdlAllerlei.h"

#include "stashrun/GatherRunFacts.h"

#include <stdexcept>
#include <utility>

std::wstring GetCurrentDir() {
    Reading<std::wstring> dir = ReadCurrentDirAnsi();
    if (!dir.WasRead())
        throw std::runtime_error("the current directory could not be read");
    return std::move(*dir.value);
}
