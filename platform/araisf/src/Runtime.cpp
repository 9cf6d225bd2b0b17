// ARAISF.dll: runs simulation libraries (araisf/AraSimPlugin.h) in child windows of the caller.
// Each simulation is one window of the class "AraSimWindow"; the window is the handle the caller
// gets, and destroying it stops the simulation and unloads its library.
#include <araisf/AraSimPlugin.h>

#include <host/Exports.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Same linkage and visibility as the simulations' entries, so the table below can find these
// functions.
#define ARA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// IsSimulationWindow compares class names against this, reading them into a 32-byte buffer that
// holds it.
const char kClassName[] = "AraSimWindow";
// The window's only timer; WM_TIMER ignores any other id.
const UINT_PTR kTickTimer = 1;

// One per window. AraCreateSimulation allocates it, WM_NCCREATE stores it in GWLP_USERDATA, and
// WM_NCDESTROY frees it together with the palette and the library. pInstance is null before
// WM_CREATE succeeds and after WM_DESTROY, and every callback checks it.
struct Simulation {
    HMODULE hLibrary = nullptr;
    ARASIM_INFO info{};
    PFN_ARASIM_START pfnStart = nullptr;
    PFN_ARASIM_STOP pfnStop = nullptr;
    PFN_ARASIM_PAINT pfnPaint = nullptr;
    PFN_ARASIM_INPUT pfnInput = nullptr;
    PFN_ARASIM_TICK pfnTick = nullptr;
    PFN_ARASIM_COLORS pfnColors = nullptr;  // optional
    HPALETTE hPalette = nullptr;            // of the simulation's colours, when it names them
    void* pInstance = nullptr;
    // The caller's counter: raised once the window exists and lowered, never below zero, when it
    // goes.
    DWORD* pContext = nullptr;
    // True from a left button-down's SetCapture until the button-up or the loss of capture.
    bool bCaptured = false;
};

Simulation* SimulationOf(HWND hwnd)
{
    // Null before WM_NCCREATE and after WM_NCDESTROY clears the slot.
    return reinterpret_cast<Simulation*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
}

// Only the bare file name is shown, and the box is owned by the caller's window.
void Report(HWND hwndOwner, const std::string& file, const char* reason)
{
    std::string text = "The simulation \"" + file + "\" cannot be started: " + reason;
    MessageBox(hwndOwner, text.c_str(), "Simulation", MB_OK | MB_ICONEXCLAMATION);
}

void Paint(HWND hwnd, Simulation* sim)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    // Only the part that can be seen is drawn: a window parked far outside its parent (as
    // callers do before they place it) must not cost a picture of its whole size.
    RECT visible = client;
    IntersectRect(&visible, &visible, &ps.rcPaint);
    if (HWND parent = GetParent(hwnd)) {
        RECT parentClient;
        GetClientRect(parent, &parentClient);
        // Treats the rectangle as two points and maps the parent's client area into this window's
        // coordinates. A 320-wide window at x = -5000 in a 640-wide parent gets 5000 to 5640,
        // which misses 0 to 320, so cx is not positive and nothing is drawn.
        MapWindowPoints(parent, hwnd, reinterpret_cast<POINT*>(&parentClient), 2);
        IntersectRect(&visible, &visible, &parentClient);
    }
    const int cx = visible.right - visible.left;
    const int cy = visible.bottom - visible.top;
    if (cx > 0 && cy > 0) {
        // Drawn off-screen first so that the window never shows a half-drawn frame.
        HDC hdcMem = CreateCompatibleDC(hdc);
        HBITMAP hbm = CreateCompatibleBitmap(hdc, cx, cy);
        HGDIOBJ hOld = SelectObject(hdcMem, hbm);
        // The simulation's own colours (PALETTERGB) come through its palette on a palette screen;
        // the window that shows it realises them in the foreground.
        HPALETTE hOldPalMem = nullptr, hOldPal = nullptr;
        if (sim->hPalette) {
            hOldPal = SelectPalette(hdc, sim->hPalette, TRUE);
            RealizePalette(hdc);
            hOldPalMem = SelectPalette(hdcMem, sim->hPalette, TRUE);
            RealizePalette(hdcMem);
        }
        // Shifts the origin so that the simulation draws in client coordinates while the visible
        // part lands at the bitmap's corner. With visible.left 100, client x 100 becomes bitmap x
        // 0.
        SetViewportOrgEx(hdcMem, -visible.left, -visible.top, nullptr);
        // The simulation gets the whole client rectangle, not the visible part, so its layout
        // follows the window's real size.
        FillRect(hdcMem, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (sim->pInstance)
            sim->pfnPaint(sim->pInstance, hdcMem, &client);
        // Reset before the copy so that the source's 0,0 is the bitmap's own corner.
        SetViewportOrgEx(hdcMem, 0, 0, nullptr);
        BitBlt(hdc, visible.left, visible.top, cx, cy, hdcMem, 0, 0, SRCCOPY);
        if (sim->hPalette) {
            SelectPalette(hdcMem, hOldPalMem, TRUE);
            SelectPalette(hdc, hOldPal, TRUE);
        }
        SelectObject(hdcMem, hOld);
        DeleteObject(hbm);
        DeleteDC(hdcMem);
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK SimWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE comes before WM_CREATE and carries the Simulation passed to CreateWindowEx.
    // Messages before it find no simulation and get the default handling.
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    Simulation* sim = SimulationOf(hwnd);
    if (!sim)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: {
        RECT client;
        GetClientRect(hwnd, &client);
        // The client's left and top are 0, so right and bottom are the width and height.
        ARASIM_START start{sizeof(ARASIM_START), hwnd, client.right, client.bottom};
        sim->pInstance = sim->pfnStart(&start);
        // Returning -1 makes CreateWindowEx fail and destroy the window. pfnStop is then skipped
        // because pInstance is null, and WM_NCDESTROY still frees the simulation.
        if (!sim->pInstance)
            return -1;
        // A tick of 0 means the simulation never gets a timer.
        if (sim->info.uTickMilliseconds)
            SetTimer(hwnd, kTickTimer, sim->info.uTickMilliseconds, nullptr);
        return 0;
    }
    case WM_ERASEBKGND:
        // Paint covers the whole visible area, so erasing would only add flicker.
        return 1;
    case WM_PAINT:
        Paint(hwnd, sim);
        return 0;
    case WM_TIMER:
        if (wParam == kTickTimer && sim->pInstance && sim->pfnTick(sim->pInstance))
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE: {
        if (message == WM_LBUTTONDOWN) {
            // Capture keeps a drag's moves and its release coming here while the pointer is
            // outside the window.
            SetCapture(hwnd);
            sim->bCaptured = true;
        } else if (message == WM_LBUTTONUP && sim->bCaptured) {
            sim->bCaptured = false;
            ReleaseCapture();
        }
        // Cast through short because captured positions left of or above the window are negative.
        const int x = static_cast<short>(LOWORD(lParam));
        const int y = static_cast<short>(HIWORD(lParam));
        if (sim->pInstance && sim->pfnInput(sim->pInstance, message, wParam, x, y))
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Capture taken elsewhere clears the flag, so the next button-up does not release another
        // window's capture.
        sim->bCaptured = false;
        return 0;
    case WM_DESTROY:
        // The timer stops before the instance is freed, so no tick can reach a stopped simulation.
        KillTimer(hwnd, kTickTimer);
        if (sim->pInstance)
            sim->pfnStop(sim->pInstance);
        sim->pInstance = nullptr;
        return 0;
    case WM_NCDESTROY: {
        // The slot is cleared first so that any later message finds no simulation. The library is
        // freed only here, after pfnStop ran at WM_DESTROY, because that function's code lives in
        // the library.
        SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
        if (sim->pContext && *sim->pContext > 0)
            --*sim->pContext;
        if (sim->hPalette)
            DeleteObject(sim->hPalette);
        FreeLibrary(sim->hLibrary);
        delete sim;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

bool RegisterSimClass()
{
    // Registers once per process; after a failure the next call tries again.
    static bool registered = false;
    if (registered)
        return true;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = SimWndProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    registered = RegisterClass(&wc) != 0;
    return registered;
}

bool IsSimulationWindow(HWND hwnd)
{
    char name[32] = {};
    return hwnd && IsWindow(hwnd) && GetClassName(hwnd, name, sizeof name) > 0 && std::strcmp(name, kClassName) == 0;
}

template <typename F>
bool Bind(HMODULE module, int ordinal, F& pfn)
{
    // Looks the entry up by ordinal and leaves the pointer null when the library lacks it.
    pfn = reinterpret_cast<F>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
    return pfn != nullptr;
}

}  // namespace

ARA_EXPORT HWND WINAPI AraCreateSimulation(LPCSTR pszFolder, LPCSTR pszFile, DWORD* pContext, HWND hwndParent,
                                           const RECT* pRect, int nFlags)
{
    if (!pszFolder || !pszFile || !pRect || !hwndParent || !IsWindow(hwndParent))
        return nullptr;
    std::string path = pszFolder;
    // Adds a backslash unless the folder is empty or ends in one or in a drive colon: "D:\SIMS"
    // with "si000001" gives "D:\SIMS\si000001", and "D:" gives "D:si000001".
    if (!path.empty() && path.back() != '\\' && path.back() != ':')
        path += '\\';
    path += pszFile;
    // Checked apart from loading so that a missing file and a damaged one get different messages.
    if (GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        Report(hwndParent, pszFile, "the file is missing.");
        return nullptr;
    }
    auto* sim = new Simulation;
    sim->hLibrary = LoadLibrary(path.c_str());
    PFN_ARASIM_DESCRIBE pfnDescribe = nullptr;
    if (!sim->hLibrary) {
        Report(hwndParent, pszFile, "the file is damaged or is not a code library.");
        delete sim;
        return nullptr;
    }
    // Set before Describe runs, because the library rejects a smaller size. The checks run in
    // order, so Describe is called only once all six entries it needs are bound.
    sim->info.cbSize = sizeof(ARASIM_INFO);
    if (!Bind(sim->hLibrary, 1, pfnDescribe) || !Bind(sim->hLibrary, 2, sim->pfnStart) ||
        !Bind(sim->hLibrary, 3, sim->pfnStop) || !Bind(sim->hLibrary, 4, sim->pfnPaint) ||
        !Bind(sim->hLibrary, 5, sim->pfnInput) || !Bind(sim->hLibrary, 6, sim->pfnTick) ||
        !pfnDescribe(&sim->info) || sim->info.dwVersion != ARASIM_VERSION || sim->info.cxPreferred < 0 ||
        sim->info.cyPreferred < 0) {
        Report(hwndParent, pszFile, "the library is not a simulation of this runtime.");
        FreeLibrary(sim->hLibrary);
        delete sim;
        return nullptr;
    }
    // Terminates the title even if the library filled the whole buffer.
    sim->info.szTitle[sizeof sim->info.szTitle - 1] = '\0';
    Bind(sim->hLibrary, 7, sim->pfnColors);
    if (sim->pfnColors) {
        PALETTEENTRY colours[256] = {};
        // The library returns its total count, which may exceed the 256 slots here.
        const UINT n = std::min<UINT>(sim->pfnColors(colours, 256), 256);
        if (n > 0) {
            // Zero-filled, and one entry larger than needed because LOGPALETTE already declares
            // one entry inline.
            std::vector<BYTE> block(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY), 0);
            auto* pLog = reinterpret_cast<LOGPALETTE*>(block.data());
            pLog->palVersion = 0x300;
            pLog->palNumEntries = static_cast<WORD>(n);
            std::copy(colours, colours + n, pLog->palPalEntry);
            sim->hPalette = CreatePalette(pLog);
        }
    }
    // The window does not own the simulation yet, so everything is released here.
    if (!RegisterSimClass()) {
        if (sim->hPalette)
            DeleteObject(sim->hPalette);
        FreeLibrary(sim->hLibrary);
        delete sim;
        return nullptr;
    }
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    if (nFlags & ARASIM_CREATE_VISIBLE)
        style |= WS_VISIBLE;
    // From WM_NCCREATE on the window owns the simulation and frees it when it goes, even when
    // the creation fails later.
    HWND hwnd = CreateWindowEx(0, kClassName, sim->info.szTitle, style, pRect->left, pRect->top,
                               pRect->right - pRect->left, pRect->bottom - pRect->top, hwndParent, nullptr,
                               GetModuleHandle(nullptr), sim);
    if (!hwnd) {
        Report(hwndParent, pszFile, "the simulation did not start.");
        return nullptr;
    }
    // Counted only once the window exists; WM_NCDESTROY undoes it.
    sim->pContext = pContext;
    if (pContext)
        ++*pContext;
    return hwnd;
}

ARA_EXPORT void WINAPI AraDestroySimulation(HWND hwnd)
{
    // Destroying the window stops the simulation and unloads its library through WM_DESTROY and
    // WM_NCDESTROY.
    if (IsSimulationWindow(hwnd))
        DestroyWindow(hwnd);
}

ARA_EXPORT BOOL WINAPI AraGetPreferredRect(HWND hwnd, const RECT* pIn, RECT* pOut)
{
    if (!IsSimulationWindow(hwnd) || !pIn || !pOut)
        return FALSE;
    Simulation* sim = SimulationOf(hwnd);
    if (!sim)
        return FALSE;
    // A simulation without a size of its own takes the rectangle proposed.
    *pOut = *pIn;
    // A 320 by 240 simulation given {10,10,500,400} answers {10,10,330,250}.
    if (sim->info.cxPreferred > 0 && sim->info.cyPreferred > 0) {
        pOut->right = pIn->left + sim->info.cxPreferred;
        pOut->bottom = pIn->top + sim->info.cyPreferred;
    }
    return TRUE;
}

ARA_EXPORT void WINAPI AraNotifySimulation(HWND hwnd)
{
    if (IsSimulationWindow(hwnd)) {
        InvalidateRect(hwnd, nullptr, FALSE);
        // Repaints at once rather than waiting for the next WM_PAINT.
        UpdateWindow(hwnd);
    }
}

ARA_EXPORT UINT WINAPI AraGetSimulationColors(HWND hwnd, PALETTEENTRY* pEntries, UINT nEntries)
{
    Simulation* sim = IsSimulationWindow(hwnd) ? SimulationOf(hwnd) : nullptr;
    if (!sim || !sim->pfnColors)
        return 0;
    // Asks for the count first. With 18 colours and 8 slots it copies and returns 8, and it
    // returns 0 when the library reports none.
    const UINT have = sim->pfnColors(nullptr, 0);
    if (!pEntries)
        return have;
    return sim->pfnColors(pEntries, std::min(have, nEntries)) > 0 ? std::min(have, nEntries) : 0;
}

// Ordinals 2, 3, 5, 7 and 8 pair with these names.
VL_EXPORT_TABLE = {
    {2, "AraCreateSimulation"},
    {3, "AraDestroySimulation"},
    {5, "AraGetPreferredRect"},
    {7, "AraNotifySimulation"},
    {8, "AraGetSimulationColors"},
    {0, nullptr},
};
