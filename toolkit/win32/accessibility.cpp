// Names for screen readers. A screen reader names a box after the label in
// front of it in the window's order of controls, which the window arranges
// (focus.cpp); where the system offers Dynamic Annotation (oleacc's
// IAccPropServices, Windows 7 and later), each box gets its exact name as
// well, without the label's colon.
//
// Those names are set once the first window has painted (messages.cpp):
// the window draws nothing of them, and COM, the service and the libraries
// they load would otherwise come before it appears. A client reads the
// names of a window it has found on the screen, so after it is shown; one
// that asks before they are set gets the label's name, colon and all. COM is
// loaded from the system folder at that point, so the program imports
// nothing from ole32 or oleacc.

#include "internal.h"

// The service's GUIDs are defined here, once, rather than linked from a
// library of GUIDs.
#include <initguid.h>

#include <oleacc.h>

#include <utility>

namespace toolkit::detail {

namespace {

// OBJID_CLIENT and CHILDID_SELF, written out: the header casts in C style.
constexpr DWORD kClientObject = 0xFFFFFFFCu;
constexpr DWORD kSelf = 0;

struct Com {
    using Initialize = HRESULT(WINAPI *)(void *, DWORD);
    using Create = HRESULT(WINAPI *)(REFCLSID, IUnknown *, DWORD, REFIID, void **);
    using Uninitialize = void(WINAPI *)();

    Initialize initialize = nullptr;
    Create create = nullptr;
    Uninitialize uninitialize = nullptr;
    bool started = false;
};

Com g_com;
IAccPropServices *g_services = nullptr;
bool g_ready = false; // names are set as the controls are made
std::vector<std::pair<HWND, std::wstring>> g_waiting;

// Null where COM or the service is missing; the boxes are then named by
// their labels alone.
IAccPropServices *startServices()
{
    HMODULE ole32 = systemLibrary(L"ole32.dll");
    g_com.initialize = lookUp<Com::Initialize>(ole32, "CoInitializeEx");
    g_com.create = lookUp<Com::Create>(ole32, "CoCreateInstance");
    g_com.uninitialize = lookUp<Com::Uninitialize>(ole32, "CoUninitialize");
    if (!g_com.initialize || !g_com.create || !g_com.uninitialize)
        return nullptr;
    g_com.started =
        g_com.initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE) >= 0;
    void *object = nullptr;
    if (g_com.create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                     &object) < 0)
        return nullptr;
    return static_cast<IAccPropServices *>(object);
}

void setName(HWND control, const std::wstring &name)
{
    g_services->SetHwndPropStr(control, kClientObject, kSelf, PROPID_ACC_NAME, name.c_str());
}

} // namespace

void setAccessibleName(HWND control, std::u16string_view name)
{
    if (!g_ready)
        g_waiting.emplace_back(control, wide(name));
    else if (g_services)
        setName(control, wide(name));
}

bool accessibleNamesWaiting()
{
    return !g_ready;
}

void setWaitingAccessibleNames()
{
    if (g_ready)
        return;
    g_ready = true;
    g_services = startServices();
    if (g_services) {
        for (const auto &[control, name] : g_waiting)
            setName(control, name);
    }
    g_waiting.clear();
}

void clearAccessibleName(HWND control)
{
    std::erase_if(g_waiting, [control](const auto &waiting) { return waiting.first == control; });
    if (g_services) {
        MSAAPROPID name = PROPID_ACC_NAME;
        g_services->ClearHwndProps(control, kClientObject, kSelf, &name, 1);
    }
}

void releaseAccessibility()
{
    if (g_services)
        g_services->Release();
    g_services = nullptr;
    if (g_com.started)
        g_com.uninitialize();
    g_com = Com{};
    g_waiting.clear();
    g_ready = false;
}

} // namespace toolkit::detail
