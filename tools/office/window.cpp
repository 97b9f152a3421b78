// One plain Win32 window in Simplified Chinese. The list is read and checked
// when it is chosen, the telephone number on every change; the save button is
// enabled only while both are clean. The clerk may correct the sheet and save
// it again meanwhile, so saving reads and checks the list once more and writes
// exactly the rows checked then, or nothing. The program is written from the
// template beside the tool, never over it, and whole or not at all.

#include "window.h"

#include "files.h"
#include "make_program.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace office {
namespace {

constexpr wchar_t kClass[] = L"OfficeToolWindow";
constexpr wchar_t kCaption[] = L"生成查询程序";

enum Control : int {
    ListLabel = 101,
    ListPath,
    Choose,
    TelephoneLabel,
    Telephone,
    TelephoneHint,
    Status,
    Faults,
    Save,
    Quit,
    Cancel,
};

// From the sealing worker to the window: rows sealed (wParam) of the total
// (lParam), and the end of the work.
constexpr UINT kSealProgress = WM_APP + 1;
constexpr UINT kSealDone = WM_APP + 2;

// Layout at 96 dpi: left, top, width, height. Every button and box that
// takes the focus has an access key, underlined as Windows shows them; a
// label's key moves to the box after it.
struct Place {
    Control id;
    const wchar_t *cls;
    const wchar_t *text;
    DWORD style;
    DWORD exStyle;
    int x, y, w, h;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
const Place kPlaces[] = {
    {ListLabel, L"Static", L"成绩表（CSV 文件）：", kChild | SS_CENTERIMAGE | SS_NOPREFIX, 0, 16,
     16, 130, 24},
    {ListPath, L"Edit", L"", kChild | ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE, 150, 16, 330,
     24},
    {Choose, L"Button", L"选择成绩表(&O)…", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 490, 14, 110,
     28},
    {TelephoneLabel, L"Static", L"联系电话(&T)：", kChild | SS_CENTERIMAGE, 0, 16, 56, 130, 24},
    {Telephone, L"Edit", L"", kChild | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 150, 56, 180,
     24},
    {TelephoneHint, L"Static", L"区号-号码，半角数字，如 0743-1234567",
     kChild | SS_CENTERIMAGE | SS_NOPREFIX, 0, 340, 56, 260, 24},
    {Status, L"Static", L"请先选择成绩表（在 Excel 或 WPS 中另存为 CSV 的文件）。",
     kChild | SS_NOPREFIX, 0, 16, 96, 584, 24},
    {Faults, L"Edit", L"",
     kChild | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
     WS_EX_CLIENTEDGE, 16, 124, 584, 240},
    {Save, L"Button", L"保存查询程序(&S)…", kChild | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 0,
     370, 378, 130, 30},
    {Quit, L"Button", L"退出(&X)", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 510, 378, 90, 30},
    // In the save button's place while the list is sealed.
    {Cancel, L"Button", L"取消(&C)", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, 370, 378, 130, 30},
};

// Sealing the list derives a key for each row, minutes for a long list on
// an old PC: it runs on a worker thread, and the window shows how far it has
// come and can cancel it. Nothing is written until it has finished.
struct Sealing {
    std::thread worker;
    std::atomic<bool> cancel{false};
    std::wstring out;
    std::wstring note; // what the offer to start the program says first
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // Set by the worker before it posts kSealDone.
    Stamped result;
    bool cancelled = false;
};
constexpr int kClientWidth = 616;
constexpr int kClientHeight = 424;

struct State {
    HWND window = nullptr;
    HFONT font = nullptr;
    int dpi = 96;
    std::wstring listPath;
    std::vector<std::uint8_t> listBytes; // as they were read for list
    std::optional<CheckedList> list;     // the chosen list, checked
    std::optional<Fault> unreadable;     // why the chosen list could not be read
    std::unique_ptr<Sealing> sealing;    // while a program is being made
};

State state;

int scaled(int pixels)
{
    return MulDiv(pixels, state.dpi, 96);
}

HWND item(Control id)
{
    return GetDlgItem(state.window, id);
}

std::wstring textOf(Control id)
{
    HWND control = item(id);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

void setText(Control id, const std::wstring &text)
{
    SetWindowTextW(item(id), text.c_str());
}

int message(const std::wstring &text, UINT type)
{
    return MessageBoxW(state.window, text.c_str(), kCaption, type);
}

// The report's lines as a multi-line box shows them.
std::wstring boxText(const std::string &report)
{
    std::wstring text;
    for (const wchar_t c : wide(report)) {
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    return text;
}

// Shows where the list and the telephone number stand, and allows saving only
// when neither has a fault.
void refresh()
{
    const auto telephoneFault = checkTelephone(utf8(textOf(Telephone)));

    std::wstring status;
    std::vector<Fault> shown; // the report's, in the order the command gives them
    bool clean = false;
    if (state.unreadable) {
        status = wide(state.unreadable->chinese);
    } else if (!state.list) {
        status = L"请先选择成绩表（在 Excel 或 WPS 中另存为 CSV 的文件）。";
    } else if (!state.list->faults.empty()) {
        status = L"名单有 " + std::to_wstring(state.list->faults.size()) +
                 L" 处错误，请在表格中改正、另存为 CSV 后重新选择：";
        shown = state.list->faults;
    } else {
        status = L"名单无误，共 " + std::to_wstring(state.list->rows.size()) + L" 名考生。";
        clean = !telephoneFault;
        status += clean ? L"可以保存查询程序。" : L"";
    }
    if (telephoneFault && state.list)
        shown.push_back(*telephoneFault);
    std::string report = clerksReport(shown);
    if (state.list)
        report += clerksReport(state.list->warnings);
    setText(Status, status);
    setText(Faults, boxText(report));
    EnableWindow(item(Save), clean);
}

// Reads and checks the chosen list as the file now stands; whether it
// differs from what was read before.
bool loadList()
{
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    auto file = readList(state.listPath);
    const bool changed = state.unreadable || !file || file->fault || file->bytes != state.listBytes;
    state.unreadable.reset();
    state.list.reset();
    state.listBytes.clear();
    if (!file) {
        state.unreadable = listFault(whyUnreadable(state.listPath));
    } else if (file->fault) {
        // A folder, a device, a file too large: refused before it was read.
        state.unreadable = std::move(file->fault);
    } else {
        state.listBytes = std::move(file->bytes);
        state.list = checkList(std::string_view(
            reinterpret_cast<const char *>(state.listBytes.data()), state.listBytes.size()));
    }
    SetCursor(previous);
    return changed;
}

void chooseList()
{
    wchar_t path[32768] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = state.window;
    dialog.lpstrFilter = L"CSV 文件 (*.csv)\0*.csv\0所有文件 (*.*)\0*.*\0";
    dialog.lpstrFile = path;
    dialog.nMaxFile = static_cast<DWORD>(std::size(path));
    dialog.lpstrTitle = L"选择成绩表";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog))
        return;
    state.listPath = path;
    setText(ListPath, state.listPath);
    setText(Status, L"正在检查名单…");
    UpdateWindow(state.window);
    loadList();
    refresh();
}

std::wstring folderOf(const std::wstring &path)
{
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

void offerToStart(const std::wstring &path, const std::wstring &note)
{
    if (message(note + L"查询程序已保存：\n" + path + L"\n\n现在启动它试一试吗？",
                MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    std::wstring commandLine = L"\"" + path + L"\"";
    const std::wstring folder = folderOf(path);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        message(L"启动不了这个程序：\n" + path, MB_OK | MB_ICONWARNING);
        return;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// "2020年笔试成绩.csv" gives "2020年笔试成绩-查询程序.exe".
std::wstring programNameFor(const std::wstring &listPath)
{
    std::wstring stem = listPath.substr(folderOf(listPath).size());
    if (const auto dot = stem.find_last_of(L'.'); dot != std::wstring::npos && dot > 0)
        stem.resize(dot);
    return (stem.empty() ? std::wstring() : stem + L"-") + L"查询程序.exe";
}

void startSealing(const std::wstring &out, const std::string &telephone,
                  std::vector<std::uint8_t> program, const std::wstring &note);

void saveProgram()
{
    const std::string telephone = utf8(textOf(Telephone));
    if (!state.list || !state.list->faults.empty() || checkTelephone(telephone))
        return;
    const std::wstring templatePath = toolFolder() + kTemplateName;
    const auto program = readFile(templatePath);
    if (!program) {
        message(L"找不到模板程序 chengji-chaxun.exe：它应与本工具放在同一个文件夹里。\n" +
                    templatePath,
                MB_OK | MB_ICONWARNING);
        return;
    }

    // The office's own program, named after its list: the template's name
    // is the one file never to hand out.
    const std::wstring suggested = folderOf(state.listPath) + programNameFor(state.listPath);
    wchar_t path[32768] = {};
    suggested.copy(path, std::size(path) - 1);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = state.window;
    dialog.lpstrFilter = L"程序 (*.exe)\0*.exe\0";
    dialog.lpstrFile = path;
    dialog.nMaxFile = static_cast<DWORD>(std::size(path));
    dialog.lpstrTitle = L"保存查询程序";
    dialog.lpstrDefExt = L"exe";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameW(&dialog))
        return;
    const std::wstring out = path;
    if (sameFile(out, templatePath) || sameFile(out, toolPath()) || sameFile(out, state.listPath)) {
        message(L"不能覆盖模板程序、本工具或成绩表，请换一个文件名或文件夹。",
                MB_OK | MB_ICONWARNING);
        return;
    }

    // What was checked when the list was chosen may no longer be what the
    // file holds: the program carries the list as it is now, checked now.
    const bool changed = loadList();
    refresh();
    if (state.unreadable) {
        message(L"没有生成程序：" + wide(state.unreadable->chinese), MB_OK | MB_ICONWARNING);
        return;
    }
    if (!state.list->faults.empty()) {
        message(L"成绩表在检查之后又改过了，现在有错误（见窗口中所列），没有生成程序。",
                MB_OK | MB_ICONWARNING);
        return;
    }
    const std::wstring changeNote =
        changed ? L"成绩表在检查之后又改过了，已按保存时的成绩表重新检查：无误，共 " +
                      std::to_wstring(state.list->rows.size()) + L" 名考生。\n\n"
                : L"";

    startSealing(out, telephone, std::move(*program), changeNote);
}

// While the worker seals, nothing that would change the list or the
// number can be touched.
void showSealing(bool sealing)
{
    EnableWindow(item(Choose), !sealing);
    SendMessageW(item(Telephone), EM_SETREADONLY, sealing, 0);
    ShowWindow(item(Save), sealing ? SW_HIDE : SW_SHOW);
    ShowWindow(item(Cancel), sealing ? SW_SHOW : SW_HIDE);
    EnableWindow(item(Cancel), sealing);
    if (sealing)
        SetFocus(item(Cancel));
}

void startSealing(const std::wstring &out, const std::string &telephone,
                  std::vector<std::uint8_t> program, const std::wstring &note)
{
    state.sealing = std::make_unique<Sealing>();
    Sealing &sealing = *state.sealing;
    sealing.out = out;
    sealing.note = note;
    showSealing(true);
    setText(Status, L"正在加密名单…");
    sealing.worker = std::thread([&sealing, window = state.window, list = *state.list, telephone,
                                  program = std::move(program)] {
        candidates::SealingOptions options;
        options.progress = [&](std::size_t sealed, std::size_t total) {
            PostMessageW(window, kSealProgress, sealed, static_cast<LPARAM>(total));
            return !sealing.cancel.load();
        };
        try {
            sealing.result = makeProgram(list, telephone, program, options);
        } catch (const candidates::SealingCancelled &) {
            sealing.cancelled = true;
        } catch (const std::exception &error) {
            sealing.result = {
                .program = {},
                .fault = Fault{.line = 0, .english = error.what(), .chinese = "加密名单时出错。"}};
        }
        PostMessageW(window, kSealDone, 0, 0);
    });
}

std::wstring duration(std::chrono::seconds left)
{
    const auto minutes = left.count() / 60;
    const auto seconds = left.count() % 60;
    return minutes > 0 ? std::to_wstring(minutes) + L" 分 " + std::to_wstring(seconds) + L" 秒"
                       : std::to_wstring(seconds) + L" 秒";
}

void showProgress(std::size_t sealed, std::size_t total)
{
    if (!state.sealing || total == 0)
        return;
    std::wstring status = L"正在加密名单：已完成 " + std::to_wstring(sealed) + L" / " +
                          std::to_wstring(total) + L" 行";
    if (sealed > 0 && sealed < total) {
        const auto spent = std::chrono::steady_clock::now() - state.sealing->started;
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(
            spent * static_cast<double>(total - sealed) / static_cast<double>(sealed));
        status += L"，约还需 " + duration(left + std::chrono::seconds(1));
    }
    setText(Status, status + L"。点“取消”可停止，不会留下任何文件。");
}

// Waits for the worker, which stops within a row or two once cancelled.
std::unique_ptr<Sealing> endSealing(bool cancel)
{
    std::unique_ptr<Sealing> sealing = std::move(state.sealing);
    if (!sealing)
        return sealing;
    if (cancel)
        sealing->cancel = true;
    sealing->worker.join();
    return sealing;
}

void sealingDone()
{
    const std::unique_ptr<Sealing> sealing = endSealing(false);
    if (!sealing)
        return;
    showSealing(false);
    refresh();
    if (sealing->cancelled) {
        setText(Status, L"已取消，没有生成程序。");
        return;
    }
    const Stamped &made = sealing->result;
    if (made.fault) {
        message(L"没有生成程序：" + wide(made.fault->chinese), MB_OK | MB_ICONWARNING);
        return;
    }
    if (!writeWhole(sealing->out, made.program)) {
        message(L"写不进这个文件（可能正在使用或没有权限），没有生成程序：\n" + sealing->out,
                MB_OK | MB_ICONWARNING);
        return;
    }
    offerToStart(sealing->out, sealing->note);
}

HFONT messageFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

LRESULT CALLBACK readOnlyBox(HWND box, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (msg == WM_GETDLGCODE)
        return DefSubclassProc(box, msg, wParam, lParam) & ~(DLGC_WANTALLKEYS | DLGC_WANTTAB);
    return DefSubclassProc(box, msg, wParam, lParam);
}

void createControls(HWND window)
{
    state.window = window;
    state.font = messageFont();
    for (const auto &place : kPlaces) {
        HWND control = CreateWindowExW(
            place.exStyle, place.cls, place.text, place.style, scaled(place.x), scaled(place.y),
            scaled(place.w), scaled(place.h), window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)), nullptr, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    }
    // A multi-line box keeps Tab for itself; the faults are only read, so
    // Tab leaves them as it leaves every other control.
    SetWindowSubclass(item(Faults), readOnlyBox, 0, 0);
}

LRESULT CALLBACK windowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        createControls(window);
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case Choose:
            chooseList();
            return 0;
        case Save:
            saveProgram();
            return 0;
        case Quit:
            DestroyWindow(window);
            return 0;
        case Cancel:
            if (state.sealing)
                state.sealing->cancel = true;
            return 0;
        case IDCANCEL:
            // Esc, which in a dialog would drop the checked list and the
            // number at a stroke: the tool ends only by its button or its
            // close box. While the list is sealed, it cancels the sealing.
            if (state.sealing)
                state.sealing->cancel = true;
            return 0;
        case Telephone:
            if (HIWORD(wParam) == EN_CHANGE)
                refresh();
            return 0;
        default:
            break;
        }
        break;
    case WM_CTLCOLORSTATIC:
        // The faults are read like a document, on the window colour of an
        // editable box rather than greyed as read-only boxes are.
        if (reinterpret_cast<HWND>(lParam) == item(Faults)) {
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        break;
    case kSealProgress:
        showProgress(wParam, static_cast<std::size_t>(lParam));
        return 0;
    case kSealDone:
        sealingDone();
        return 0;
    case WM_DESTROY:
        // Closed while sealing: the sealing stops and nothing is written.
        endSealing(true);
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

HICON programIcon(int size)
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                         size, size, LR_DEFAULTCOLOR));
}

} // namespace

int runWindow()
{
    INITCOMMONCONTROLSEX controls{.dwSize = sizeof(INITCOMMONCONTROLSEX),
                                  .dwICC = ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    HDC screen = GetDC(nullptr);
    state.dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);

    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = windowProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    cls.lpszClassName = kClass;
    cls.hIcon = programIcon(GetSystemMetrics(SM_CXICON));
    cls.hIconSm = programIcon(GetSystemMetrics(SM_CXSMICON));
    RegisterClassExW(&cls);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, scaled(kClientWidth), scaled(kClientHeight)};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    HWND window = CreateWindowExW(0, kClass, kCaption, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                  nullptr, cls.hInstance, nullptr);
    if (!window)
        return 1;
    RECT work{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        SetWindowPos(window, nullptr, work.left + (work.right - work.left - width) / 2,
                     work.top + (work.bottom - work.top - height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(window, SW_SHOWNORMAL);
    SetFocus(item(Choose));

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(window, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DeleteObject(state.font);
    return 0;
}

} // namespace office
