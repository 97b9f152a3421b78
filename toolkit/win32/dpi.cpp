// DPI awareness and the units of the Win32 backend.
//
// The program is DPI-aware per monitor, so the system does not stretch its
// bitmap: windows, controls and fonts are laid out in device pixels at the
// DPI of the monitor each window stands on, 15 twips a pixel at 96 dpi and
// 10 at 144. The functions that tell a window's DPI came with Windows 10;
// the program also runs on Windows 7, so they are looked up at run time and
// the system DPI stands in where they are missing. Nothing here is imported
// that Windows 7 lacks.

#include "internal.h"

#include <dwmapi.h>

namespace toolkit::detail {

// Loaded from the system folder by its full path, never from beside the
// program or the current folder.
HMODULE systemLibrary(const wchar_t *file)
{
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    std::wstring full(path, length);
    full += L'\\';
    full += file;
    return LoadLibraryW(full.c_str());
}

namespace {

// The DPI at which a pixel is 15 twips, the one the toolkit's own
// conversion is written for.
constexpr UINT kStandardDpi = 96;

HMODULE user32()
{
    static const HMODULE module = GetModuleHandleW(L"user32.dll");
    return module;
}

// The DPI_AWARENESS_CONTEXT values, written out: the header's macros cast in
// C style, and name them only for builds that need Windows 10.
enum class Awareness : std::intptr_t { PerMonitor = -3, PerMonitorV2 = -4 };

DPI_AWARENESS_CONTEXT awarenessContext(Awareness awareness)
{
    return reinterpret_cast<DPI_AWARENESS_CONTEXT>(static_cast<std::intptr_t>(awareness));
}

UINT systemDpi()
{
    using GetDpiForSystem = UINT(WINAPI *)();
    static const auto getDpiForSystem = lookUp<GetDpiForSystem>(user32(), "GetDpiForSystem");
    if (getDpiForSystem)
        return getDpiForSystem();
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kStandardDpi;
}

} // namespace

// The manifest declares the awareness; this covers a program started
// without it. Once the awareness is set, by the manifest or an earlier call,
// the system refuses to change it, which is as good as success.
void becomeDpiAware()
{
    using SetContext = BOOL(WINAPI *)(DPI_AWARENESS_CONTEXT);
    if (const auto set = lookUp<SetContext>(user32(), "SetProcessDpiAwarenessContext")) {
        if (set(awarenessContext(Awareness::PerMonitorV2)) || GetLastError() == ERROR_ACCESS_DENIED)
            return;
        if (set(awarenessContext(Awareness::PerMonitor)) || GetLastError() == ERROR_ACCESS_DENIED)
            return;
    }
    using SetAware = BOOL(WINAPI *)();
    if (const auto setAware = lookUp<SetAware>(user32(), "SetProcessDPIAware"))
        setAware();
}

UINT dpiOf(HWND window)
{
    using GetDpiForWindow = UINT(WINAPI *)(HWND);
    static const auto getDpiForWindow = lookUp<GetDpiForWindow>(user32(), "GetDpiForWindow");
    if (getDpiForWindow && window) {
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    }
    return systemDpi();
}

// The system DPI is the primary monitor's as it was at sign-in; the monitor's
// own, where Windows 8.1 and later tell it, follows a change of its scale.
UINT primaryScreenDpi()
{
    using GetDpiForMonitor = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
    static const auto getDpiForMonitor =
        lookUp<GetDpiForMonitor>(systemLibrary(L"shcore.dll"), "GetDpiForMonitor");
    if (getDpiForMonitor) {
        const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
        UINT x = 0;
        UINT y = 0;
        constexpr int kEffectiveDpi = 0;
        if (getDpiForMonitor(primary, kEffectiveDpi, &x, &y) >= 0 && x > 0)
            return x;
    }
    return systemDpi();
}

// Through the toolkit's own conversion, scaled from its 96 dpi: one rounding
// rule for every backend.
int devicePixels(Twips twips, UINT dpi)
{
    return pixelsFromTwips(twips * static_cast<Twips>(dpi) / static_cast<Twips>(kStandardDpi));
}

Twips twipsFromDevice(int pixels, UINT dpi)
{
    return twipsFromPixels(pixels) * static_cast<Twips>(kStandardDpi) / static_cast<Twips>(dpi);
}

RECT frameFor(DWORD style, DWORD exStyle, UINT dpi)
{
    using AdjustForDpi = BOOL(WINAPI *)(RECT *, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = lookUp<AdjustForDpi>(user32(), "AdjustWindowRectExForDpi");
    RECT rect{0, 0, 0, 0};
    if (!adjustForDpi || !adjustForDpi(&rect, style, FALSE, exStyle, dpi))
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return RECT{-rect.left, -rect.top, rect.right, rect.bottom};
}

int systemMetric(int index, UINT dpi)
{
    using MetricForDpi = int(WINAPI *)(int, UINT);
    static const auto metricForDpi = lookUp<MetricForDpi>(user32(), "GetSystemMetricsForDpi");
    if (metricForDpi)
        return metricForDpi(index, dpi);
    return GetSystemMetrics(index);
}

// On Windows 10 and 11 a window's rectangle includes borders that DWM does
// not draw; the extended frame bounds are what the user sees. Windows 7
// without composition, and Wine, answer nothing, and the window rectangle
// is what is seen there.
std::optional<RECT> visibleBounds(HWND window)
{
    using GetAttribute = HRESULT(WINAPI *)(HWND, DWORD, void *, DWORD);
    static const auto getAttribute =
        lookUp<GetAttribute>(systemLibrary(L"dwmapi.dll"), "DwmGetWindowAttribute");
    if (!getAttribute)
        return std::nullopt;
    RECT bounds{};
    if (getAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &bounds, sizeof bounds) < 0 ||
        bounds.right <= bounds.left || bounds.bottom <= bounds.top)
        return std::nullopt;
    return bounds;
}

} // namespace toolkit::detail
