// The registration status tool.
#include "vorbreg/StatusTool.h"

#include "vorbreg/ProductStatusDialog.h"

#include "common/VorbCommandLine.h"

#include <vorb.h>
#include <vorbregr.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The language mode numbers that LanguageMode() reports.
constexpr int kLanguageJapanese = 15;
constexpr int kLanguageKorean = 16;
// The grey used both by the dialog's brush and as the text background in the WM_CTLCOLOR messages.
constexpr COLORREF kBackground = RGB(192, 192, 192);
// What a list row needs beside its text's width: the row's inset at both ends.
constexpr int kListTextMargin = 8;

// The command line's folder: its text without blanks at either end and without enclosing
// double quotes.
std::string FolderOf(LPCSTR commandLine)
{
    // Example: `  "a b"  ` gives `a b`. A lone quote stays, because both ends must be quotes
    // before they are dropped.
    std::string text = commandLine ? commandLine : "";
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

// A formatted resource text: "%d" takes the number, "%%" is one "%"; nothing else is read.
std::string FormatCount(const std::string& format, int count)
{
    // Example: "%d open, 100%%" with 3 gives "3 open, 100%"; any other "%" is copied as it stands.
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
            out += std::to_string(count);
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace

CStatusTool::CStatusTool(HINSTANCE instance, LPCSTR commandLine) : m_instance(instance)
{
    std::string folder = FolderOf(commandLine);
    m_files = RegistrationFiles::For(folder.empty() ? CurrentFolder() : folder);
    std::string language = m_files.Language();
    // Any other language gives mode 0, the plain font and the shorter heading lines.
    m_language = language == "JPN" ? kLanguageJapanese : language == "KOR" ? kLanguageKorean : 0;
}

CStatusTool::~CStatusTool()
{
    // The status dialog goes first, then the main dialog, then the wizard's window before its
    // library. The resource library is freed last, after every dialog made from it is gone.
    m_status.reset();
    if (m_main && IsWindow(m_main))
        DestroyWindow(m_main);
    if (m_wizard && IsWindow(m_wizard))
        DestroyWindow(m_wizard);
    m_wizardLibrary.reset();
    if (m_resources)
        FreeLibrary(m_resources);
}

HWND CStatusTool::StatusDialog() const
{
    return m_status ? m_status->Window() : nullptr;
}

bool CStatusTool::Open()
{
    m_resources = LoadLibrary("VORBREGR.DLL");
    if (!m_resources) {
        MessageBox(nullptr, "The registration texts \"VORBREGR.DLL\" are missing: product registration cannot start.",
                   "Product Registration", MB_OK | MB_ICONSTOP);
        return false;
    }
    m_title = Text(IDS_VORBREG_TITLE);
    // CreateDialogParam sends WM_INITDIALOG before it returns, so OnInit has already filled the
    // list and set m_listed and m_registered when they are checked below.
    HWND dialog = CreateDialogParam(m_resources, MAKEINTRESOURCE(IDD_VORBREG_MAIN), nullptr, MainProc,
                                    reinterpret_cast<LPARAM>(this));
    if (!dialog || !IsWindow(dialog))
        return false;
    // With nothing listed, destroying the dialog runs OnDestroy, which posts the quit message, so
    // Run returns 0 at once.
    if (m_listed == 0) {
        // Thanks for registering only where something was registered.
        UINT text = m_registered > 0 ? IDS_VORBREG_NOTHING_TO_REGISTER : IDS_VORBREG_NOTHING_INSTALLED;
        MessageBox(dialog, Text(text).c_str(), m_title.c_str(), MB_OK | MB_ICONINFORMATION);
        DestroyWindow(dialog);  // ends the message loop
        return true;
    }
    ShowWindow(dialog, SW_SHOW);
    return true;
}

int CStatusTool::Run()
{
    MSG msg{};
    // The loop ends on WM_QUIT (0) and also on a GetMessage error (-1).
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        // The targets are read again for each message, because the status dialog and the wizard
        // come and go while the loop runs.
        HWND targets[] = {m_main, StatusDialog(), m_wizard};
        bool handled = false;
        for (HWND target : targets)
            if (target && IsWindow(target) && IsDialogMessage(target, &msg)) {
                handled = true;
                break;
            }
        if (!handled) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return static_cast<int>(msg.wParam);
}

std::string CStatusTool::FontFace() const
{
    // The resource library's face is used only for Japanese, and only when that text is not empty.
    if (m_language == kLanguageJapanese) {
        std::string face = Text(IDS_VORBREG_FONT_FACE);
        if (!face.empty())
            return face;
    }
    return "MS Sans Serif";
}

void CStatusTool::HeadingLines(int language, const RECT& client, RECT& first, RECT& second)
{
    // Example: Japanese or Korean lines span 12–36 and 38–62 pixels from the top; the others span
    // 10–32 and 34–56. Both lines are inset 12 pixels from each side.
    const bool tall = language == kLanguageJapanese || language == kLanguageKorean;
    const int top = tall ? 12 : 10;
    const int height = tall ? 24 : 22;
    const int step = tall ? 26 : 24;
    first = RECT{12, top, client.right - 12, top + height};
    second = RECT{12, top + step, client.right - 12, top + step + height};
}

std::string CStatusTool::Text(UINT id) const
{
    char text[1024] = "";
    LoadString(m_resources, id, text, sizeof text);
    return text;
}

int CStatusTool::Ask(UINT textId, UINT type) const
{
    return MessageBox(m_main, Text(textId).c_str(), m_title.c_str(), type);
}

INT_PTR CALLBACK CStatusTool::MainProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Before WM_INITDIALOG there is no object yet, and the message is left to the default
    // handling.
    auto* self = reinterpret_cast<CStatusTool*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CStatusTool*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        // m_main is set before OnMessage runs, because OnInit works through m_main.
        self->m_main = dialog;
    }
    return self ? self->OnMessage(message, wParam, lParam) : FALSE;
}

INT_PTR CStatusTool::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInit();
        // OnInit sets the focus itself, and FALSE keeps the dialog manager from moving it.
        return FALSE;  // the focus is set
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_VORBREG_PRODUCTS:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                OnSelectionChange();
            return TRUE;
        case IDC_VORBREG_REGISTER: OnRegister(); return TRUE;
        case IDC_VORBREG_STATUS: OnStatus(); return TRUE;
        case IDC_VORBREG_EXIT:
        case IDCANCEL: OnExit(); return TRUE;
        default: break;
        }
        break;
    case VORB_WM_DONE:
        OnWizardDone();
        return TRUE;
    case WM_CLOSE:
        OnExit();
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        SetBkColor(reinterpret_cast<HDC>(wParam), kBackground);
        // The returned brush paints the dialog and control backgrounds; it is made in OnInit.
        return reinterpret_cast<INT_PTR>(m_background);
    case WM_PAINT:
        OnPaint();
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    default:
        break;
    }
    (void)lParam;
    return FALSE;
}

void CStatusTool::OnInit()
{
    if (HICON icon = LoadIcon(m_resources, MAKEINTRESOURCE(IDI_VORBREG))) {
        SendMessage(m_main, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessage(m_main, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    SetWindowTextA(m_main, m_title.c_str());
    m_background = CreateSolidBrush(kBackground);
    // 16 pixels high. The loop below is skipped when the font could not be made.
    m_font = CreateFont(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, FontFace().c_str());
    for (HWND child = GetWindow(m_main, GW_CHILD); child && m_font; child = GetWindow(child, GW_HWNDNEXT))
        SendMessage(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);

    FillList();
    HWND list = GetDlgItem(m_main, IDC_VORBREG_PRODUCTS);
    if (m_listed > 0) {
        SendMessage(list, LB_SETCURSEL, 0, 0);
        OnSelectionChange();
        SetFocus(list);
        return;
    }
    SetFocus(GetDlgItem(m_main, IDC_VORBREG_EXIT));  // Open() says there is nothing and closes
}

void CStatusTool::EnableButtons(BOOL enable)
{
    for (int id : {IDC_VORBREG_REGISTER, IDC_VORBREG_STATUS, IDC_VORBREG_EXIT})
        EnableWindow(GetDlgItem(m_main, id), enable);
}

void CStatusTool::OnWizardDone()
{
    // The wizard has written the product's new status: the list shows what is still open (a
    // product just registered leaves it), the same product stays selected when it is still
    // there, and the radio follows the status.
    EnableButtons(TRUE);
    // The slot is kept before FillList empties the list and the selection with it.
    const int selected = SelectedSlot();
    FillList();
    InvalidateRect(m_main, nullptr, TRUE);  // the heading counts the products listed
    if (m_listed == 0) {
        MessageBox(m_main, Text(IDS_VORBREG_NOTHING_TO_REGISTER).c_str(), m_title.c_str(), MB_OK | MB_ICONINFORMATION);
        DestroyWindow(m_main);
        return;
    }
    HWND list = GetDlgItem(m_main, IDC_VORBREG_PRODUCTS);
    LRESULT index = 0;
    // The list item whose data is the kept slot is selected again; when the product has left the
    // list, the first item is.
    for (LRESULT i = 0; i < m_listed; ++i)
        if (SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == selected)
            index = i;
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    OnSelectionChange();
}

void CStatusTool::FillList()
{
    HWND list = GetDlgItem(m_main, IDC_VORBREG_PRODUCTS);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    const std::string& globalList = m_files.globalList;
    // Slots are read only up to NUMPROD; a list without a usable NUMPROD shows nothing.
    auto count = ParseSlotNumber(ReadProfileText(globalList, "PRODLIST", "NUMPROD"));
    m_listed = 0;
    m_registered = 0;
    int widest = 0;
    HDC dc = GetDC(list);
    // The list's font is selected so the names are measured as the list draws them.
    HGDIOBJ oldFont = dc ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(list, WM_GETFONT, 0, 0))) : nullptr;
    for (int slot = 1; count && slot <= *count; ++slot) {
        std::string name = ReadProfileText(globalList, "PRODLIST", SlotKey("PRODNAME", slot));
        if (name.empty())
            continue;  // a slot without a product has no status to show
        // Uninstalled products are not offered, nor are the ones registered already; a product
        // that was only installed is.
        std::string status = ReadProfileText(globalList, name, "STATUS");
        if (!status.empty() && status[0] == '9')
            continue;
        // Registered products are only counted; Open uses the count to pick between its two
        // messages.
        if (IsRegisteredStatus(status, ReadProfileText(globalList, name, "REGNUM"))) {
            ++m_registered;
            continue;
        }
        LRESULT index = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (index >= 0) {
            // Each item keeps its slot as item data, so a product is found by its slot and not by
            // its place in the list.
            SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(index), slot);
            ++m_listed;
            SIZE size{};
            if (dc && GetTextExtentPoint32A(dc, name.c_str(), static_cast<int>(name.size()), &size))
                widest = std::max(widest, static_cast<int>(size.cx));
        }
    }
    if (dc) {
        if (oldFont)
            SelectObject(dc, oldFont);
        ReleaseDC(list, dc);
    }
    // The list scrolls sideways only over a name wider than itself, up to 600 pixels.
    SendMessage(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(std::min(widest + kListTextMargin, 600)), 0);
}

int CStatusTool::SelectedSlot(std::string* name) const
{
    HWND list = GetDlgItem(m_main, IDC_VORBREG_PRODUCTS);
    LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (index < 0)
        return 0;
    // The name is read again from the global list through the slot, not taken from the list item's
    // text.
    int slot = static_cast<int>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    if (name)
        *name = ReadProfileText(m_files.globalList, "PRODLIST", SlotKey("PRODNAME", slot));
    return slot;
}

void CStatusTool::OnSelectionChange()
{
    std::string product;
    if (SelectedSlot(&product) == 0)
        return;
    // The radio is set from the local record's STATUS, not from the global list's: "6" checks
    // Later and anything else checks Not yet.
    std::string status = ReadProfileText(m_files.localRecord, product, "STATUS");
    CheckRadioButton(m_main, IDC_VORBREG_NOT_YET, IDC_VORBREG_LATER,
                     status == "6" ? IDC_VORBREG_LATER : IDC_VORBREG_NOT_YET);
}

void CStatusTool::OnRegister()
{
    int slot = SelectedSlot();
    if (slot == 0) {
        Ask(IDS_VORBREG_SELECT_PRODUCT, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
        return;
    }
    std::string folder = ReadProfileText(m_files.globalList, "PRODLIST", SlotKey("DEFDIR", slot));
    // The previous wizard goes first: its window, then its library.
    if (m_wizard && IsWindow(m_wizard))
        DestroyWindow(m_wizard);
    m_wizard = nullptr;
    m_wizardLibrary.reset();
    // The wizard library is looked for in the folder that the slot's DEFDIR names.
    std::string path = FolderWithBackslash(folder) + "vorb.dll";
    auto library = std::make_unique<CWizardLibrary>(path);
    // The library must both load and provide Register; otherwise the user is told and nothing is
    // started.
    if (!library->IsLoaded() || !library->Register()) {
        MessageBox(m_main, "Could not locate VORB.DLL", path.c_str(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Not yet checked starts the wizard with VORB_MODE_NEW; Later starts it with VORB_MODE_OPEN.
    int mode = IsDlgButtonChecked(m_main, IDC_VORBREG_NOT_YET) == BST_CHECKED ? VORB_MODE_NEW : VORB_MODE_OPEN;
    // The library is stored before the wizard is made, so it stays loaded for as long as the
    // wizard's window exists.
    m_wizardLibrary = std::move(library);
    // An empty DEFDIR is passed as nullptr.
    m_wizard = m_wizardLibrary->Register()(m_instance, m_main, 0, folder.empty() ? nullptr : folder.c_str(), mode);
    if (m_wizard && IsWindow(m_wizard)) {
        // Until the wizard says it is done (VORB_WM_DONE) it owns the product's registration:
        // a status shown now would be out of date at once.
        m_status.reset();
        EnableButtons(FALSE);
    }
}

void CStatusTool::OnStatus()
{
    std::string product;
    if (SelectedSlot(&product) == 0) {
        Ask(IDS_VORBREG_SELECT_PRODUCT, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
        return;
    }
    // The old status dialog is destroyed before a new one is made, so at most one is open.
    m_status.reset();
    m_status = std::make_unique<CProductStatusDialog>(m_resources, m_main, m_files.globalList, product);
}

void CStatusTool::OnExit()
{
    // While the wizard is up the Exit button is disabled, so Cancel and closing the window are
    // ignored as well.
    if (!IsWindowEnabled(GetDlgItem(m_main, IDC_VORBREG_EXIT)))
        return;  // the wizard is still open
    if (Ask(IDS_VORBREG_QUIT, MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDYES)
        DestroyWindow(m_main);
}

void CStatusTool::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_main, &paint);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = m_font ? SelectObject(dc, m_font) : nullptr;
    RECT client{};
    GetClientRect(m_main, &client);
    RECT line1{};
    RECT line2{};
    HeadingLines(m_language, client, line1, line2);
    // The heading's "%d" takes the number of products listed, which is why OnWizardDone repaints
    // after refilling the list.
    std::string heading = FormatCount(Text(IDS_VORBREG_HEADING), m_listed);
    std::string more = Text(IDS_VORBREG_HEADING_MORE);
    DrawText(dc, heading.c_str(), -1, &line1, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    DrawText(dc, more.c_str(), -1, &line2, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (old)
        SelectObject(dc, old);
    EndPaint(m_main, &paint);
}

void CStatusTool::OnDestroy()
{
    m_status.reset();
    if (m_wizard && IsWindow(m_wizard))
        DestroyWindow(m_wizard);
    m_wizard = nullptr;
    if (m_font)
        DeleteObject(m_font);
    if (m_background)
        DeleteObject(m_background);
    m_font = nullptr;
    m_background = nullptr;
    // Clearing the user data makes MainProc ignore any message that comes after this one; the quit
    // message then ends Run.
    SetWindowLongPtrA(m_main, DWLP_USER, 0);
    m_main = nullptr;
    PostQuitMessage(0);
}

int RunStatusTool(HINSTANCE instance, LPCSTR commandLine)
{
    // A second copy, or the wizard starter holding "VORBREG", makes this run end with 0 before any
    // window is made.
    CInstanceMutex mutex("VORBREG");
    if (!mutex.IsFirstInstance())
        return 0;
    CStatusTool tool(instance, commandLine);
    if (!tool.Open())
        return 1;
    return tool.Run();
}
