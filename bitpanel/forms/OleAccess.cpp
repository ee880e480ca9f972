#include "OleAccess.h"

#include <memory>
#include <string>
#include <type_traits>

namespace forms {

namespace {

struct FreeLibraryDelete {
    void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};
using Library = std::unique_ptr<std::remove_pointer_t<HMODULE>, FreeLibraryDelete>;

// The library of that name in the system folder, by its full path; none when it cannot be
// loaded.
[[nodiscard]] Library LoadSystemLibrary(const char* name) {
    std::string path(MAX_PATH, '\0');
    const UINT count = GetSystemDirectoryA(path.data(), MAX_PATH);
    if (count == 0 || count >= MAX_PATH)
        return nullptr;
    path.resize(count);
    path += '\\';
    path += name;
    return Library(LoadLibraryExA(path.c_str(), nullptr, 0));
}

template <class Function>
[[nodiscard]] bool Bind(Function& function, const Library& library, const char* name) noexcept {
    const FARPROC address = library ? GetProcAddress(library.get(), name) : nullptr;
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(address));
    return function != nullptr;
}

// COM on this thread, from CoInitializeEx to CoUninitialize. A thread whose COM another part of
// the process set up already as multithreaded (RPC_E_CHANGED_MODE) serves its objects from
// there, and leaves COM as it found it.
class Apartment {
  public:
    explicit Apartment(const Library& ole32) noexcept {
        decltype(&::CoInitializeEx) initialize = nullptr;
        if (!Bind(initialize, ole32, "CoInitializeEx") ||
            !Bind(uninitialize_, ole32, "CoUninitialize"))
            return;
        const HRESULT result = initialize(nullptr, COINIT_APARTMENTTHREADED);
        usable_ = SUCCEEDED(result) || result == RPC_E_CHANGED_MODE;
        if (!SUCCEEDED(result))
            uninitialize_ = nullptr;
    }
    ~Apartment() {
        if (uninitialize_)
            uninitialize_();
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;

    [[nodiscard]] bool Usable() const noexcept { return usable_; }

  private:
    decltype(&::CoUninitialize) uninitialize_ = nullptr;
    bool usable_ = false;
};

// What the first call loads, for the process. The libraries are declared first: they go last,
// after COM has been shut down.
struct Loaded {
    Loaded()
        : ole32(LoadSystemLibrary("ole32.dll")), oleaut32(LoadSystemLibrary("oleaut32.dll")),
          oleacc(LoadSystemLibrary("oleacc.dll")), apartment(ole32) {
        complete =
            apartment.Usable() && Bind(functions.LresultFromObject, oleacc, "LresultFromObject") &&
            Bind(functions.AccessibleObjectFromWindow, oleacc, "AccessibleObjectFromWindow") &&
            Bind(functions.CoDisconnectObject, ole32, "CoDisconnectObject") &&
            Bind(functions.SysAllocStringLen, oleaut32, "SysAllocStringLen");
    }

    Library ole32;
    Library oleaut32;
    Library oleacc;
    Apartment apartment;
    OleAccess functions{};
    bool complete = false;
};

} // namespace

const OleAccess* LoadOleAccess() noexcept {
    try {
        static const Loaded loaded;
        return loaded.complete ? &loaded.functions : nullptr;
    } catch (...) {
        // Only the path's string can throw (std::bad_alloc).
        return nullptr;
    }
}

} // namespace forms
