#pragma once
// A control's accessible object: what a screen reader, or any program that reads the screen
// through Windows' accessibility layer (MSAA, and UI Automation over it), learns of the control.
// A control that serves one answers WM_GETOBJECT for OBJID_CLIENT with an IAccessible of its
// own instead of the system's standard object, which knows no more of a button that paints
// itself than its caption.
//
// The object is a thin COM shell over AccessibleAnswers: at every call it asks its server for
// them afresh, and the server the control, which answers from the same state it paints, so the
// object keeps no copy. It holds the window handle and the server, never the control. When the
// window is destroyed, the server disconnects it (CoDisconnectObject): calls of other processes
// then fail with RPC_E_DISCONNECTED from COM, and a holder in this process gets the same from
// the object itself; a call on an object whose window has gone otherwise gets E_FAIL. A screen
// reader may hold an object past the panel's end: neither process comes to harm.
//
// Its lifetime is its reference count. The control holds one reference, in a ComRef (the
// owner of one reference, given back by its destructor); each WM_GETOBJECT hands another to
// COM (LresultFromObject), which gives it back when the other process lets go or the object is
// disconnected. The object deletes itself when the last reference goes.

#include <oleacc.h>
#include <windows.h>

#include <functional>
#include <string>
#include <utility>

namespace forms {

// What a control's accessible object says, in MSAA's terms. An empty text is no answer.
struct AccessibleAnswers {
    std::wstring name;
    std::wstring description;
    std::wstring value;
    long role = ROLE_SYSTEM_CLIENT;
    long state = 0; // STATE_SYSTEM_ flags
    std::wstring defaultAction;
    std::wstring keyboardShortcut;
};

// One reference to a COM object, released when the owner goes.
template <class Interface> class ComRef {
  public:
    ComRef() = default;
    // Takes over a reference that the caller holds.
    explicit ComRef(Interface* object) noexcept : object_(object) {}
    ~ComRef() { Reset(); }
    ComRef(ComRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ComRef& operator=(ComRef&& other) noexcept {
        if (this != &other) {
            Reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    [[nodiscard]] Interface* get() const noexcept { return object_; }
    Interface* operator->() const noexcept { return object_; }
    Interface& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    void Reset() noexcept {
        if (object_)
            std::exchange(object_, nullptr)->Release();
    }

  private:
    Interface* object_ = nullptr;
};

class AccessibleObject;

// The accessible object that one window serves: made at the first request, kept for the later
// ones, and disconnected when the window goes (WM_NCDESTROY) or the server does. The server
// lives as long as the control that owns it, which outlives its window.
class AccessibleServer {
  public:
    AccessibleServer() noexcept;
    ~AccessibleServer();
    AccessibleServer(const AccessibleServer&) = delete;
    AccessibleServer& operator=(const AccessibleServer&) = delete;

    // From now on the window answers WM_GETOBJECT for OBJID_CLIENT with the object (its window
    // procedure is subclassed for that; every other request and message goes on as before).
    // answers() is asked at each call on the object; defaultAction() runs its default action.
    void Serve(HWND hwnd, std::function<AccessibleAnswers()> answers,
               std::function<void()> defaultAction);
    // The object is disconnected and let go; the window serves none from now on.
    void Disconnect() noexcept;

    [[nodiscard]] AccessibleAnswers Answers() const { return answers_(); }
    void DoDefaultAction() const { defaultAction_(); }

  private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    [[nodiscard]] LRESULT Answer(WPARAM wParam);

    HWND hwnd_ = nullptr; // while it serves
    WNDPROC original_ = nullptr;
    std::function<AccessibleAnswers()> answers_;
    std::function<void()> defaultAction_;
    ComRef<AccessibleObject> object_;
};

} // namespace forms
