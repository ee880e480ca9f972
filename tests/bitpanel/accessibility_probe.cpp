// Reads the running panel as a screen reader does, from another process, through Windows'
// accessibility layer: each window's object from AccessibleObjectFromWindow (OBJID_CLIENT),
// and what the object says. Arguments:
//   read          one line for each slot, in the order of the panel's buttons, and one for the
//                 text box:
//                   slot 1: name=1; description=bit 0, value 1; role=check button;
//                     state=focused focusable; action=Toggle; shortcut=1; window=own;
//                     location=window; parent=panel client
//                 (one line) where window=own says that WindowFromAccessibleObject gives the
//                 slot's button, location=window that accLocation is the button's rectangle on
//                 the screen, parent=panel client that the parent is a client object of the
//                 panel's window; and
//                   mask box: name=Mask; value=; role=text; state=focusable
//                 and one for the button outside the window:
//                   quit button: name=Quit The Crap; role=push button; state=invisible
//                     offscreen; action=; shortcut=Alt+Q
//   action DIGIT  runs the default action of the slot captioned DIGIT
//   events        a WinEvent hook, out of context, on the panel's process: prints "watching"
//                 once it is set, then "statechange CAPTION" for each EVENT_OBJECT_STATECHANGE
//                 of the client object of one of the panel's windows, until the panel's process
//                 has ended (at most 60 s)
//   loaded        what of the accessibility layer the panel's process holds: "NAME PATH" for each
//                 of oleacc.dll and oleaut32.dll that is loaded. (Under Wine every program
//                 that shows a window gets ole32.dll and a COM apartment window from Wine's
//                 own X11 driver at its start, so these tell nothing of the program.)
//   after-close   takes every slot's and the text box's object, closes the panel (WM_CLOSE),
//                 waits for its process to end, then calls each object: prints every result
//                 and exits 0 when each call failed
// Exits 1 when there is no panel, 2 when a step fails.

#include "PanelWindows.h"
#include "bitpanel/forms/Accessible.h"
#include "tests/Handles.h"

#include <windows.h>

#include <oleacc.h>
#include <tlhelp32.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using forms::ComRef;

// A string that the object allocated for the caller.
class Bstr {
  public:
    Bstr() = default;
    ~Bstr() { SysFreeString(text_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR* operator&() noexcept { return &text_; }
    [[nodiscard]] std::string Utf8() const {
        if (!text_)
            return "";
        const int length = static_cast<int>(SysStringLen(text_));
        std::string text(static_cast<std::size_t>(length) * 3, '\0');
        text.resize(static_cast<std::size_t>(
            WideCharToMultiByte(CP_UTF8, 0, text_, length, text.data(),
                                static_cast<int>(text.size()), nullptr, nullptr)));
        return text;
    }

  private:
    BSTR text_ = nullptr;
};

std::string Hex(HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
    return text;
}

VARIANT Self() {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// A text answer, or the error of the call.
template <class Method> std::string TextAnswer(IAccessible& object, Method method) {
    Bstr text;
    const HRESULT result = (object.*method)(Self(), &text);
    return FAILED(result) ? "error " + Hex(result) : text.Utf8();
}

std::string RoleName(long role) {
    switch (role) {
    case ROLE_SYSTEM_CHECKBUTTON:
        return "check button";
    case ROLE_SYSTEM_PUSHBUTTON:
        return "push button";
    case ROLE_SYSTEM_TEXT:
        return "text";
    case ROLE_SYSTEM_CLIENT:
        return "client";
    default:
        return std::to_string(role);
    }
}

std::string Role(IAccessible& object) {
    VARIANT role{};
    const HRESULT result = object.get_accRole(Self(), &role);
    if (FAILED(result))
        return "error " + Hex(result);
    return role.vt == VT_I4 ? RoleName(role.lVal) : "not a number";
}

// The state's flags by name, lowest first.
std::string State(IAccessible& object) {
    static const std::pair<long, const char*> kNames[] = {
        {STATE_SYSTEM_UNAVAILABLE, "unavailable"}, {STATE_SYSTEM_FOCUSED, "focused"},
        {STATE_SYSTEM_PRESSED, "pressed"},         {STATE_SYSTEM_CHECKED, "checked"},
        {STATE_SYSTEM_READONLY, "read-only"},      {STATE_SYSTEM_INVISIBLE, "invisible"},
        {STATE_SYSTEM_OFFSCREEN, "offscreen"},     {STATE_SYSTEM_FOCUSABLE, "focusable"}};
    VARIANT state{};
    const HRESULT result = object.get_accState(Self(), &state);
    if (FAILED(result))
        return "error " + Hex(result);
    if (state.vt != VT_I4)
        return "not a number";
    std::string names;
    long rest = state.lVal;
    for (const auto& [flag, name] : kNames) {
        if (state.lVal & flag) {
            names += (names.empty() ? "" : " ") + std::string(name);
            rest &= ~flag;
        }
    }
    if (rest)
        names += (names.empty() ? "" : " ") + Hex(rest);
    return names.empty() ? "none" : names;
}

std::string Window(IAccessible& object, HWND own) {
    HWND hwnd = nullptr;
    const HRESULT result = WindowFromAccessibleObject(&object, &hwnd);
    if (FAILED(result))
        return "error " + Hex(result);
    return hwnd == own ? "own" : "another";
}

std::string Location(IAccessible& object, HWND own) {
    LONG left = 0, top = 0, width = 0, height = 0;
    const HRESULT result = object.accLocation(&left, &top, &width, &height, Self());
    if (FAILED(result))
        return "error " + Hex(result);
    RECT rect{};
    GetWindowRect(own, &rect);
    if (left == rect.left && top == rect.top && width == rect.right - rect.left &&
        height == rect.bottom - rect.top)
        return "window";
    return std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(width) + "x" +
           std::to_string(height);
}

std::string Parent(IAccessible& object, HWND panel) {
    IDispatch* dispatch = nullptr;
    const HRESULT result = object.get_accParent(&dispatch);
    const ComRef<IDispatch> parent(dispatch);
    if (FAILED(result) || !parent)
        return "error " + Hex(result);
    IAccessible* accessible = nullptr;
    if (FAILED(parent->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&accessible))))
        return "no IAccessible";
    const ComRef<IAccessible> parentObject(accessible);
    HWND hwnd = nullptr;
    WindowFromAccessibleObject(accessible, &hwnd);
    return (hwnd == panel ? "panel " : "another window's ") + Role(*accessible);
}

ComRef<IAccessible> ObjectOf(HWND hwnd) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))))
        return ComRef<IAccessible>();
    return ComRef<IAccessible>(object);
}

// The panel's slots: its buttons captioned with one digit, in the order of the windows.
std::vector<HWND> Slots(HWND panel) {
    std::vector<HWND> slots;
    for (HWND button = FindWindowExA(panel, nullptr, "Button", nullptr); button;
         button = FindWindowExA(panel, button, "Button", nullptr)) {
        const std::string caption = TextOf(button);
        if (caption.size() == 1 && caption[0] >= '0' && caption[0] <= '9')
            slots.push_back(button);
    }
    return slots;
}

HWND MaskBox(HWND panel) {
    return FindWindowExA(panel, nullptr, "Edit", nullptr);
}

// The panel's button that is no slot.
HWND QuitButton(HWND panel) {
    for (HWND button = FindWindowExA(panel, nullptr, "Button", nullptr); button;
         button = FindWindowExA(panel, button, "Button", nullptr)) {
        if (TextOf(button).size() != 1)
            return button;
    }
    return nullptr;
}

int Read(HWND panel) {
    for (const HWND slot : Slots(panel)) {
        const ComRef<IAccessible> object = ObjectOf(slot);
        if (!object)
            return 2;
        std::printf("slot %s: name=%s; description=%s; role=%s; state=%s; action=%s; "
                    "shortcut=%s; window=%s; location=%s; parent=%s\n",
                    TextOf(slot).c_str(), TextAnswer(*object, &IAccessible::get_accName).c_str(),
                    TextAnswer(*object, &IAccessible::get_accDescription).c_str(),
                    Role(*object).c_str(), State(*object).c_str(),
                    TextAnswer(*object, &IAccessible::get_accDefaultAction).c_str(),
                    TextAnswer(*object, &IAccessible::get_accKeyboardShortcut).c_str(),
                    Window(*object, slot).c_str(), Location(*object, slot).c_str(),
                    Parent(*object, panel).c_str());
    }
    const ComRef<IAccessible> box = ObjectOf(MaskBox(panel));
    if (!box)
        return 2;
    std::printf("mask box: name=%s; value=%s; role=%s; state=%s\n",
                TextAnswer(*box, &IAccessible::get_accName).c_str(),
                TextAnswer(*box, &IAccessible::get_accValue).c_str(), Role(*box).c_str(),
                State(*box).c_str());
    const ComRef<IAccessible> quit = ObjectOf(QuitButton(panel));
    if (!quit)
        return 2;
    std::printf("quit button: name=%s; role=%s; state=%s; action=%s; shortcut=%s\n",
                TextAnswer(*quit, &IAccessible::get_accName).c_str(), Role(*quit).c_str(),
                State(*quit).c_str(), TextAnswer(*quit, &IAccessible::get_accDefaultAction).c_str(),
                TextAnswer(*quit, &IAccessible::get_accKeyboardShortcut).c_str());
    return 0;
}

int Action(HWND panel, const std::string& caption) {
    for (const HWND slot : Slots(panel)) {
        if (TextOf(slot) != caption)
            continue;
        const ComRef<IAccessible> object = ObjectOf(slot);
        const HRESULT result = object ? object->accDoDefaultAction(Self()) : E_FAIL;
        std::printf("default action of %s: %s\n", caption.c_str(), Hex(result).c_str());
        return SUCCEEDED(result) ? 0 : 2;
    }
    return 2;
}

[[nodiscard]] UniqueHandle PanelProcess(HWND panel) {
    DWORD processId = 0;
    GetWindowThreadProcessId(panel, &processId);
    return UniqueHandle(
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
}

DWORD g_panelProcessId = 0;

void CALLBACK StateChanged(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    DWORD processId = 0;
    GetWindowThreadProcessId(hwnd, &processId);
    if (processId != g_panelProcessId || object != OBJID_CLIENT || child != CHILDID_SELF)
        return;
    char caption[64] = {};
    GetWindowTextA(hwnd, caption, sizeof caption);
    std::printf("statechange %s\n", caption);
    std::fflush(stdout);
}

int Events(HWND panel) {
    GetWindowThreadProcessId(panel, &g_panelProcessId);
    const UniqueHandle process = PanelProcess(panel);
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_STATECHANGE, nullptr, &StateChanged,
                        g_panelProcessId, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook || !process)
        return 2;
    MSG msg{};
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue, for the hook
    std::printf("watching\n");
    std::fflush(stdout);
    const ULONGLONG deadline = GetTickCount64() + 60000;
    HANDLE waitFor = process.get();
    while (GetTickCount64() < deadline) {
        const DWORD waited = MsgWaitForMultipleObjects(
            1, &waitFor, FALSE, static_cast<DWORD>(deadline - GetTickCount64()), QS_ALLINPUT);
        if (waited == WAIT_OBJECT_0)
            break;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    UnhookWinEvent(hook);
    return 0;
}

int Loaded(HWND panel) {
    DWORD processId = 0;
    GetWindowThreadProcessId(panel, &processId);
    const HANDLE taken = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
    if (taken == INVALID_HANDLE_VALUE)
        return 2;
    const UniqueHandle snapshot(taken);
    MODULEENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32First(taken, &entry); more; more = Module32Next(taken, &entry)) {
        std::string name = entry.szModule;
        CharLowerBuffA(name.data(), static_cast<DWORD>(name.size()));
        if (name == "oleacc.dll" || name == "oleaut32.dll")
            std::printf("%s %s\n", name.c_str(), entry.szExePath);
    }
    return 0;
}

// Every call on an object whose panel has gone must fail, and neither process may crash.
int AfterClose(HWND panel) {
    std::vector<std::pair<std::string, ComRef<IAccessible>>> objects;
    for (const HWND slot : Slots(panel))
        objects.emplace_back("slot " + TextOf(slot), ObjectOf(slot));
    objects.emplace_back("mask box", ObjectOf(MaskBox(panel)));
    for (const auto& [what, object] : objects) {
        if (!object)
            return 2;
    }
    const UniqueHandle process = PanelProcess(panel);
    if (!process || !PostMessageA(panel, WM_CLOSE, 0, 0) ||
        WaitForSingleObject(process.get(), 20000) != WAIT_OBJECT_0)
        return 2;

    bool allFailed = true;
    for (const auto& [what, object] : objects) {
        Bstr name;
        VARIANT state{};
        LONG left = 0, top = 0, width = 0, height = 0;
        IDispatch* parent = nullptr;
        const HRESULT results[] = {object->get_accName(Self(), &name),
                                   object->get_accState(Self(), &state),
                                   object->accDoDefaultAction(Self()),
                                   object->accLocation(&left, &top, &width, &height, Self()),
                                   object->get_accParent(&parent)};
        const ComRef<IDispatch> parentObject(parent);
        std::printf("%s:", what.c_str());
        for (const HRESULT result : results) {
            std::printf(" %s", Hex(result).c_str());
            allFailed = allFailed && FAILED(result);
        }
        std::printf("\n");
    }
    return allFailed ? 0 : 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 2;
    const HWND panel = FindPanel();
    int status = 1;
    if (panel) {
        if (command == "read")
            status = Read(panel);
        else if (command == "action" && argc > 2)
            status = Action(panel, argv[2]);
        else if (command == "events")
            status = Events(panel);
        else if (command == "loaded")
            status = Loaded(panel);
        else if (command == "after-close")
            status = AfterClose(panel);
        else
            status = 2;
    }
    CoUninitialize();
    return status;
}
