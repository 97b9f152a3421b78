// Names for screen readers. A screen reader names a box after the label in
// front of it in the window's order of controls, which the window arranges
// (window.cpp); where the system offers Dynamic Annotation (oleacc's
// IAccPropServices, Windows 7 and later), each box gets its exact name as
// well, without the label's colon. The service is reached through COM
// alone, so the program imports nothing from oleacc.

#include "internal.h"

// The service's GUIDs are defined here, once, rather than linked from a
// library of GUIDs.
#include <initguid.h>

#include <oleacc.h>

namespace toolkit::detail {

namespace {

// OBJID_CLIENT and CHILDID_SELF, written out: the header casts in C style.
constexpr DWORD kClientObject = 0xFFFFFFFCu;
constexpr DWORD kSelf = 0;

IAccPropServices *g_services = nullptr;
bool g_looked = false;

IAccPropServices *services()
{
    if (!g_looked) {
        g_looked = true;
        void *object = nullptr;
        // Fails before COM is started (start() starts it) and where the
        // service is missing; the boxes are then named by their labels alone.
        if (CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IAccPropServices, &object) >= 0)
            g_services = static_cast<IAccPropServices *>(object);
    }
    return g_services;
}

} // namespace

void setAccessibleName(HWND control, std::u16string_view name)
{
    if (IAccPropServices *s = services()) {
        const std::wstring text = wide(name);
        s->SetHwndPropStr(control, kClientObject, kSelf, PROPID_ACC_NAME, text.c_str());
    }
}

void clearAccessibleName(HWND control)
{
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
    g_looked = false;
}

} // namespace toolkit::detail
