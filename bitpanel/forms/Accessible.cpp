#include "bitpanel/forms/Accessible.h"

#include "bitpanel/forms/MessageLoop.h"
#include "OleAccess.h"

#include <atomic>
#include <exception>
#include <memory>

namespace forms {

namespace {

[[nodiscard]] bool IsSelf(const VARIANT& child) noexcept {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

void SetLong(VARIANT& variant, long value) noexcept {
    variant.vt = VT_I4;
    variant.lVal = value;
}

} // namespace

// The COM shell. Every method but IUnknown's checks, in this order: an object that its server
// disconnected gives RPC_E_DISCONNECTED; a child ID other than CHILDID_SELF (the object has no
// children) E_INVALIDARG; a window that is gone E_FAIL. What the answers or the default action
// throw goes to the message loop (as from a window procedure), and the call gives E_FAIL.
class AccessibleObject final : public IAccessible, public IOleWindow {
  public:
    AccessibleObject(HWND hwnd, const AccessibleServer& server, const OleAccess& ole) noexcept
        : hwnd_(hwnd), server_(&server), ole_(ole) {}
    AccessibleObject(const AccessibleObject&) = delete;
    AccessibleObject& operator=(const AccessibleObject&) = delete;

    void Disconnect() noexcept {
        if (!server_)
            return;
        server_ = nullptr;
        ole_.CoDisconnectObject(Identity(), 0);
    }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, IID_IAccessible))
            *object = static_cast<IAccessible*>(this);
        else if (IsEqualIID(iid, IID_IOleWindow))
            *object = static_cast<IOleWindow*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    // The count owns the object (made by std::make_unique and released into its first
    // reference): the last Release deletes it.
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    // IDispatch: screen readers call IAccessible itself; there is no type information.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        return server_ ? S_OK : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return NotHere(); }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return NotHere();
    }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        return NotHere();
    }

    // IOleWindow: the window the object stands for (WindowFromAccessibleObject asks this).
    STDMETHODIMP GetWindow(HWND* hwnd) override {
        if (!hwnd)
            return E_POINTER;
        *hwnd = nullptr;
        return Call(Self(), [&](const AccessibleServer&) {
            *hwnd = hwnd_;
            return S_OK;
        });
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return NotHere(); }

    // IAccessible: the answers.
    STDMETHODIMP get_accName(VARIANT child, BSTR* name) override {
        return Text(child, name, &AccessibleAnswers::name);
    }
    STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override {
        return Text(child, value, &AccessibleAnswers::value);
    }
    STDMETHODIMP get_accDescription(VARIANT child, BSTR* description) override {
        return Text(child, description, &AccessibleAnswers::description);
    }
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override {
        return Text(child, action, &AccessibleAnswers::defaultAction);
    }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return Text(child, shortcut, &AccessibleAnswers::keyboardShortcut);
    }
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override {
        return Number(child, role, &AccessibleAnswers::role);
    }
    STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override {
        return Number(child, state, &AccessibleAnswers::state);
    }
    STDMETHODIMP accDoDefaultAction(VARIANT child) override {
        return Call(child, [](const AccessibleServer& server) {
            if (server.Answers().defaultAction.empty())
                return DISP_E_MEMBERNOTFOUND;
            server.DoDefaultAction();
            return S_OK;
        });
    }

    // IAccessible: the window's place in the screen and in the window tree. The parent is the
    // accessible object of the parent window (the system's standard one, unless it serves its
    // own); the object has no children.
    STDMETHODIMP accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                             VARIANT child) override {
        if (!left || !top || !width || !height)
            return E_POINTER;
        *left = *top = *width = *height = 0;
        return Call(child, [&](const AccessibleServer&) {
            RECT rect{};
            if (!GetWindowRect(hwnd_, &rect))
                return E_FAIL;
            *left = rect.left;
            *top = rect.top;
            *width = rect.right - rect.left;
            *height = rect.bottom - rect.top;
            return S_OK;
        });
    }
    STDMETHODIMP get_accParent(IDispatch** parent) override {
        if (!parent)
            return E_POINTER;
        *parent = nullptr;
        return Call(Self(), [&](const AccessibleServer&) {
            return ole_.AccessibleObjectFromWindow(GetAncestor(hwnd_, GA_PARENT), OBJID_CLIENT,
                                                   IID_IDispatch, reinterpret_cast<void**>(parent));
        });
    }
    STDMETHODIMP get_accChildCount(LONG* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        return Call(Self(), [](const AccessibleServer&) { return S_OK; });
    }
    STDMETHODIMP get_accChild(VARIANT, IDispatch** child) override {
        if (!child)
            return E_POINTER;
        *child = nullptr;
        return Call(Self(), [](const AccessibleServer&) { return E_INVALIDARG; });
    }
    STDMETHODIMP get_accFocus(VARIANT* focus) override {
        if (!focus)
            return E_POINTER;
        VariantInitEmpty(*focus);
        return Call(Self(), [&](const AccessibleServer&) {
            if (GetFocus() != hwnd_)
                return S_FALSE;
            SetLong(*focus, CHILDID_SELF);
            return S_OK;
        });
    }
    STDMETHODIMP accHitTest(LONG x, LONG y, VARIANT* hit) override {
        if (!hit)
            return E_POINTER;
        VariantInitEmpty(*hit);
        return Call(Self(), [&](const AccessibleServer&) {
            RECT rect{};
            if (!GetWindowRect(hwnd_, &rect) || !PtInRect(&rect, POINT{x, y}))
                return S_FALSE;
            SetLong(*hit, CHILDID_SELF);
            return S_OK;
        });
    }
    STDMETHODIMP get_accSelection(VARIANT* selection) override {
        if (!selection)
            return E_POINTER;
        VariantInitEmpty(*selection);
        return Call(Self(), [](const AccessibleServer&) { return S_FALSE; });
    }

    // IAccessible: what the object does not do.
    STDMETHODIMP get_accHelp(VARIANT child, BSTR* help) override {
        if (help)
            *help = nullptr;
        return Unsupported(child);
    }
    STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        if (file)
            *file = nullptr;
        if (topic)
            *topic = 0;
        return Unsupported(child);
    }
    STDMETHODIMP accSelect(LONG, VARIANT child) override { return Unsupported(child); }
    STDMETHODIMP accNavigate(LONG, VARIANT start, VARIANT* end) override {
        if (end)
            VariantInitEmpty(*end);
        return Unsupported(start);
    }
    STDMETHODIMP put_accName(VARIANT child, BSTR) override { return Unsupported(child); }
    STDMETHODIMP put_accValue(VARIANT child, BSTR) override { return Unsupported(child); }

  private:
    ~AccessibleObject() = default;
    friend std::default_delete<AccessibleObject>;

    [[nodiscard]] IUnknown* Identity() noexcept { return static_cast<IAccessible*>(this); }

    [[nodiscard]] static VARIANT Self() noexcept {
        VARIANT self{};
        SetLong(self, CHILDID_SELF);
        return self;
    }
    static void VariantInitEmpty(VARIANT& variant) noexcept {
        variant = VARIANT{};
        variant.vt = VT_EMPTY;
    }
    [[nodiscard]] HRESULT NotHere() const noexcept {
        return server_ ? E_NOTIMPL : RPC_E_DISCONNECTED;
    }

    template <class Answer> HRESULT Call(const VARIANT& child, Answer&& answer) noexcept {
        if (!server_)
            return RPC_E_DISCONNECTED;
        if (!IsSelf(child))
            return E_INVALIDARG;
        if (!IsWindow(hwnd_))
            return E_FAIL;
        try {
            return answer(*server_);
        } catch (...) {
            KeepForLoop(std::current_exception());
            return E_FAIL;
        }
    }

    HRESULT Text(const VARIANT& child, BSTR* text, std::wstring AccessibleAnswers::*field) {
        if (!text)
            return E_POINTER;
        *text = nullptr;
        return Call(child, [&](const AccessibleServer& server) {
            const std::wstring answer = server.Answers().*field;
            if (answer.empty())
                return S_FALSE;
            *text = ole_.SysAllocStringLen(answer.data(), static_cast<UINT>(answer.size()));
            return *text ? S_OK : E_OUTOFMEMORY;
        });
    }

    HRESULT Number(const VARIANT& child, VARIANT* number, long AccessibleAnswers::*field) {
        if (!number)
            return E_POINTER;
        VariantInitEmpty(*number);
        return Call(child, [&](const AccessibleServer& server) {
            SetLong(*number, server.Answers().*field);
            return S_OK;
        });
    }

    HRESULT Unsupported(const VARIANT& child) {
        return Call(child, [](const AccessibleServer&) { return DISP_E_MEMBERNOTFOUND; });
    }

    std::atomic<ULONG> references_{1};
    const HWND hwnd_;
    const AccessibleServer* server_; // none once disconnected
    const OleAccess& ole_;
};

// --- AccessibleServer ------------------------------------------------------------------------

AccessibleServer::AccessibleServer() noexcept = default;

AccessibleServer::~AccessibleServer() {
    Disconnect();
}

void AccessibleServer::Serve(HWND hwnd, std::function<AccessibleAnswers()> answers,
                             std::function<void()> defaultAction) {
    answers_ = std::move(answers);
    defaultAction_ = std::move(defaultAction);
    // The window is subclassed once, for its life.
    if (original_ || !hwnd)
        return;
    hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc)));
}

void AccessibleServer::Disconnect() noexcept {
    hwnd_ = nullptr;
    if (object_) {
        object_->Disconnect();
        object_.Reset();
    }
}

LRESULT AccessibleServer::Answer(WPARAM wParam) {
    const OleAccess* ole = LoadOleAccess();
    if (!ole)
        return 0;
    if (!object_)
        object_ = ComRef(std::make_unique<AccessibleObject>(hwnd_, *this, *ole).release());
    const LRESULT result =
        ole->LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(object_.get()));
    return FAILED(static_cast<HRESULT>(result)) ? 0 : result;
}

// The subclass of a serving window: WM_GETOBJECT for the client area while it serves; at the
// window's last message the object is disconnected and the window gets its own procedure back.
LRESULT CALLBACK AccessibleServer::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    auto* server = reinterpret_cast<AccessibleServer*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    const WNDPROC original = server->original_;
    if (message == WM_GETOBJECT && server->hwnd_ &&
        static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT) {
        if (const LRESULT served = CatchForLoop([&] { return server->Answer(wParam); }))
            return served;
    } else if (message == WM_NCDESTROY) {
        server->Disconnect();
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    }
    return CallWindowProcA(original, hwnd, message, wParam, lParam);
}

} // namespace forms
