// Device contexts: the desktop and its display contexts, memory and information contexts, the
// saved-state stack, device capabilities, coordinates and drawing attributes.
#include "GdiInternal.h"

#include <errhandlingapi.h>
#include <host/Display.h>
#include <winerror.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <utility>

namespace gdi {

namespace {
// Process-wide display settings and the single desktop surface that display contexts draw into,
// with the record of rows that changed since they were last presented.
struct DisplayState {
    int width = 1024, height = 768;
    host::DisplayMode mode = host::DisplayMode::TrueColor;
    std::shared_ptr<host::Surface> desktop;
    // The row range drawn since the presenter last collected it; TakeDesktopChanges reads it and
    // resets it.
    host::ChangedRows changes; // rows of the desktop drawn since the presenter last took them
};

// Allocated on first use and never deleted, so the display state stays valid for any call made
// while the process is exiting.
DisplayState& Disp()
{
    static auto* d = new DisplayState;
    return *d;
}

// Replaces the desktop with a new surface at the current size and mode: 8 bits with the system
// colours in Palette256 mode, 32 bits in every other mode. Contexts made earlier keep the shared
// pointer to the previous surface.
void MakeDesktop()
{
    auto& d = Disp();
    if (d.mode == host::DisplayMode::Palette256)
        d.desktop = std::make_shared<host::Surface>(d.width, d.height, 8, SystemColors());
    else
        d.desktop = std::make_shared<host::Surface>(d.width, d.height, 32);
    // Marking every row after hooking the tracker makes the presenter copy the whole new surface,
    // not just the rows drawn later.
    d.desktop->TrackChanges(&d.changes);
    d.changes.MarkRows(0, d.height);
}
} // namespace

// Builds the desktop lazily on first use; callers in this file hold Lock() around it.
std::shared_ptr<host::Surface> Desktop()
{
    auto& d = Disp();
    if (!d.desktop)
        MakeDesktop();
    return d.desktop;
}

void MarkDesktopChanged()
{
    auto& d = Disp();
    d.changes.MarkRows(0, d.height);
}

bool PaletteDisplay()
{
    return Disp().mode == host::DisplayMode::Palette256;
}

// Every new context starts with the stock pen, brush, font and palette, and memory contexts also
// start with the stock bitmap. Each one is passed to SelectInto so that the later Unselect in
// ReleaseState is balanced; non-memory contexts pass a null bitmap. Register makes the handle
// findable by AsDC.
DC* NewDC(DcKind kind, std::shared_ptr<host::Surface> surface)
{
    auto* dc = new DC(kind);
    dc->surface = std::move(surface);
    dc->st.pen = HPEN(GetStockObject(BLACK_PEN));
    dc->st.brush = HBRUSH(GetStockObject(WHITE_BRUSH));
    dc->st.font = HFONT(GetStockObject(SYSTEM_FONT));
    dc->st.palette = HPALETTE(GetStockObject(DEFAULT_PALETTE));
    dc->st.bitmap = kind == DcKind::Memory ? StockBitmap() : nullptr;
    for (HGDIOBJ h : {HGDIOBJ(dc->st.pen), HGDIOBJ(dc->st.brush), HGDIOBJ(dc->st.font), HGDIOBJ(dc->st.palette),
                      HGDIOBJ(dc->st.bitmap)})
        SelectInto(h);
    Register(dc);
    return dc;
}

namespace {
// Undoes HoldState. Every DcState, whether current or saved, holds exactly one selection on each
// of its five objects, and this gives them back.
void ReleaseState(DcState& s)
{
    for (HGDIOBJ h : {HGDIOBJ(s.pen), HGDIOBJ(s.brush), HGDIOBJ(s.font), HGDIOBJ(s.palette), HGDIOBJ(s.bitmap)})
        Unselect(h);
}

void HoldState(DcState& s)
{
    for (HGDIOBJ h : {HGDIOBJ(s.pen), HGDIOBJ(s.brush), HGDIOBJ(s.font), HGDIOBJ(s.palette), HGDIOBJ(s.bitmap)})
        SelectInto(h);
}

// Ends the printer job first, then releases the current state and every saved state before
// Destroy, so no selection counts stay held by a context that is gone.
void FreeDC(DC* dc)
{
    if (dc->kind == DcKind::Printer)
        EndPrinterDC(*dc);
    ReleaseState(dc->st);
    for (auto& s : dc->saved)
        ReleaseState(s);
    Destroy(dc);
}

// The display's capabilities, which memory and information contexts share.
int DisplayCaps(int index)
{
    // HORZSIZE and VERTSIZE are millimetres at 96 pixels per inch: 1024 * 254 / 960 gives 270
    // (integer division). In Report16Colors mode this reports 4 bits and 16 colours, even though
    // MakeDesktop still builds a 32-bit surface for that mode.
    auto& d = Disp();
    bool pal = d.mode == host::DisplayMode::Palette256;
    bool c16 = d.mode == host::DisplayMode::Report16Colors;
    switch (index) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return d.width * 254 / 960;
    case VERTSIZE: return d.height * 254 / 960;
    case HORZRES:
    case DESKTOPHORZRES: return d.width;
    case VERTRES:
    case DESKTOPVERTRES: return d.height;
    case BITSPIXEL: return pal ? 8 : c16 ? 4 : 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return pal ? 20 : c16 ? 16 : -1;
    case CURVECAPS: return 0xFF;
    case LINECAPS: return 0xFE;
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0x7807;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
               RC_FLOODFILL | RC_STRETCHDIB | (pal ? RC_PALETTE : 0);
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return pal ? 256 : 0;
    case NUMRESERVED: return pal ? 20 : 0;
    case COLORRES: return pal ? 18 : 24;
    case VREFRESH: return 60;
    case BLTALIGNMENT: return 0;
    default: return 0;
    }
}

// Resolves a handle and sets ERROR_INVALID_HANDLE when it is not a context, so callers only need
// to return their own failure value.
DC* DcOrError(HDC hdc)
{
    DC* dc = AsDC(hdc);
    if (!dc)
        SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}
} // namespace

} // namespace gdi

using namespace gdi;

// ---- The desktop --------------------------------------------------------------------------------

namespace host {

// Sizes below 1 are raised to 1, so a request of 0 by -5 gives a 1 by 1 desktop. The desktop is
// rebuilt at once.
void SetDisplaySize(int width, int height)
{
    std::lock_guard lk(Lock());
    Disp().width = std::max(width, 1);
    Disp().height = std::max(height, 1);
    MakeDesktop();
}

SIZE GetDisplaySize()
{
    std::lock_guard lk(Lock());
    return SIZE{Disp().width, Disp().height};
}

// The system palette is reset before the desktop is rebuilt, so a Palette256 surface is made from
// the reset system colours.
void SetDisplayMode(DisplayMode mode)
{
    std::lock_guard lk(Lock());
    Disp().mode = mode;
    ResetSystemPalette();
    MakeDesktop();
}

DisplayMode GetDisplayMode()
{
    std::lock_guard lk(Lock());
    return Disp().mode;
}

std::shared_ptr<Surface> DesktopSurface()
{
    std::lock_guard lk(Lock());
    return Desktop();
}

void SetDesktopChangeListener(void (*listener)())
{
    std::lock_guard lk(Lock());
    // The listener is kept in the change tracker's firstChange field, where the tracker itself
    // picks it up.
    Disp().changes.firstChange = listener;
}

// Copies the changed rows out and clears the record before returning. When all is true, the whole
// surface is taken. The range is clamped to the surface: with top -3, bottom 900 and a height of
// 768, copy gets rows 0 to 768. The return value says whether copy ran, and the callback runs
// while Lock() is held.
bool TakeDesktopChanges(bool all, const std::function<void(const Surface&, int top, int bottom)>& copy)
{
    std::lock_guard lk(Lock());
    auto desktop = Desktop();
    auto& changes = Disp().changes;
    if (all) {
        changes.top = 0;
        changes.bottom = desktop->Height();
    }
    if (changes.Empty())
        return false;
    const int top = std::max(changes.top, 0), bottom = std::min(changes.bottom, desktop->Height());
    changes.top = changes.bottom = 0;
    if (top < bottom)
        copy(*desktop, top, bottom);
    return top < bottom;
}

// Sets the origin and visible area through SetDisplayDCArea, so the clip is recomputed there.
HDC CreateDisplayDC(POINT origin, HRGN visibleRegion)
{
    std::lock_guard lk(Lock());
    DC* dc = NewDC(DcKind::Display, Desktop());
    SetDisplayDCArea(HDC(dc), origin, visibleRegion);
    return HDC(dc);
}

// Fills in the fields directly on the new context instead of going through SetDisplayDCArea; the
// owner is stored as given.
HDC CreateDisplayDC(POINT origin, const RECT* visibleRects, size_t count, void* owner)
{
    std::lock_guard lk(Lock());
    DC* dc = NewDC(DcKind::Display, Desktop());
    dc->origin = origin;
    dc->vis = Rgn::FromRects(visibleRects, count);
    dc->owner = owner;
    return HDC(dc);
}

// A handle that is not a region clears the visible region. InvalidateClip is needed because both
// the origin and the visible area feed the computed clip.
void SetDisplayDCArea(HDC hdc, POINT origin, HRGN visibleRegion)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc)
        return;
    dc->origin = origin;
    if (auto* r = As<Region>(visibleRegion, OBJ_REGION))
        dc->vis = r->rgn;
    else
        dc->vis.reset();
    dc->InvalidateClip();
}

void SetDisplayDCArea(HDC hdc, POINT origin, const RECT* visibleRects, size_t count)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc)
        return;
    dc->origin = origin;
    dc->vis = Rgn::FromRects(visibleRects, count);
    dc->InvalidateClip();
}

// Handles that are not contexts are ignored, with no error set.
void ReleaseDisplayDC(HDC hdc)
{
    std::lock_guard lk(Lock());
    if (DC* dc = AsDC(hdc))
        FreeDC(dc);
}

bool IsDisplayDC(HDC hdc)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    return dc && dc->kind == DcKind::Display;
}

void SetDisplayDCOwner(HDC hdc, void* owner)
{
    std::lock_guard lk(Lock());
    if (DC* dc = AsDC(hdc))
        dc->owner = owner;
}

void* GetDisplayDCOwner(HDC hdc)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    return dc ? dc->owner : nullptr;
}

bool SaveDesktopPng(const std::string& hostPath, const RECT* area)
{
    std::lock_guard lk(Lock());
    return Desktop()->WritePng(hostPath, area);
}

// Points outside the desktop give CLR_INVALID instead of reading the surface.
COLORREF DesktopPixel(int x, int y)
{
    std::lock_guard lk(Lock());
    auto d = Desktop();
    if (x < 0 || y < 0 || x >= d->Width() || y >= d->Height())
        return CLR_INVALID;
    return d->GetColor(x, y);
}

std::shared_ptr<Surface> SurfaceOfBitmap(HBITMAP hbm)
{
    std::lock_guard lk(Lock());
    Bitmap* b = As<Bitmap>(hbm, OBJ_BITMAP);
    return b ? b->surface : nullptr;
}

std::shared_ptr<Surface> SurfaceOfDC(HDC hdc)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    return dc ? dc->surface : nullptr;
}

} // namespace host

// ---- Creating and deleting ----------------------------------------------------------------------

namespace {
// The display is chosen when the driver is DISPLAY (case ignored) and the device is null, empty or
// DISPLAY. Information contexts get no surface. Other devices go to the printer code, and anything
// else fails with ERROR_INVALID_PRINTER_NAME.
HDC CreateDevice(LPCSTR driver, LPCSTR device, const DEVMODEA* dm, bool info)
{
    std::lock_guard lk(Lock());
    if (driver && strcasecmp(driver, "DISPLAY") == 0 && (!device || !*device || strcasecmp(device, "DISPLAY") == 0)) {
        DC* dc = NewDC(info ? DcKind::Info : DcKind::Display, info ? nullptr : Desktop());
        return HDC(dc);
    }
    if (IsPrinterName(device) || (driver && strcasecmp(driver, "WINSPOOL") == 0 && IsPrinterName(device)))
        return HDC(NewPrinterDC(device, dm, info));
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
}
} // namespace

HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODEA* dm)
{
    return CreateDevice(driver, device, dm, false);
}

HDC WINAPI CreateICA(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODEA* dm)
{
    return CreateDevice(driver, device, dm, true);
}

// A null reference is allowed, but a non-null handle that is not a context fails. The new context
// draws on the stock bitmap's surface until a bitmap is selected.
HDC WINAPI CreateCompatibleDC(HDC hdc)
{
    std::lock_guard lk(Lock());
    if (hdc && !AsDC(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Bitmap* stock = As<Bitmap>(StockBitmap(), OBJ_BITMAP);
    DC* dc = NewDC(DcKind::Memory, stock->surface);
    // Storing the printer context as owner is what makes GetDeviceCaps answer with the printer's
    // capabilities for this memory context.
    if (DC* ref = AsDC(hdc); ref && ref->kind == DcKind::Printer)
        dc->owner = ref; // compatible with the printer: measured at the printer's resolution
    return HDC(dc);
}

BOOL WINAPI DeleteDC(HDC hdc)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    if (!dc)
        return FALSE;
    FreeDC(dc);
    return TRUE;
}

// The pushed copy gets its own selections through HoldState, so objects stay selected while either
// the current or the saved state uses them. The return value is the new 1-based depth.
int WINAPI SaveDC(HDC hdc)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->st);
    HoldState(dc->saved.back());
    return int(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int n)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    if (!dc)
        return FALSE;
    int depth = int(dc->saved.size());
    // Negative values count back from the top: with depth 3, -1 gives 3 and -3 gives 1, while 0 or
    // -4 fail.
    int target = n < 0 ? depth + n + 1 : n; // the saved state to come back to (1-based)
    if (target < 1 || target > depth)
        return FALSE;
    // Saved states above the target are dropped, and their selections are released.
    while (int(dc->saved.size()) > target) {
        ReleaseState(dc->saved.back());
        dc->saved.pop_back();
    }
    DcState s = std::move(dc->saved.back());
    dc->saved.pop_back();
    // The current state's selections are released. The restored state already holds its own from
    // SaveDC, so the counts stay balanced.
    ReleaseState(dc->st);
    bool bitmapChanged = s.bitmap != dc->st.bitmap;
    dc->st = std::move(s);
    // Only memory contexts draw on a bitmap, so only they rebind their surface and mark the bitmap
    // as selected into this context again.
    if (bitmapChanged && dc->kind == DcKind::Memory) {
        if (Bitmap* b = As<Bitmap>(dc->st.bitmap, OBJ_BITMAP)) {
            dc->surface = b->surface;
            b->selectedInto = hdc;
        }
    }
    dc->InvalidateClip();
    return TRUE;
}

// Printers, and memory contexts made compatible with a still-valid printer, report printer
// capabilities. Everything else reports the display's.
int WINAPI GetDeviceCaps(HDC hdc, int index)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    if (!dc)
        return 0;
    if (dc->kind == DcKind::Printer)
        return PrinterCaps(*dc, index);
    if (dc->kind == DcKind::Memory && dc->owner) {
        if (DC* printer = AsDC(HDC(dc->owner)); printer && printer->kind == DcKind::Printer)
            return PrinterCaps(*printer, index);
    }
    return DisplayCaps(index);
}

BOOL WINAPI GetDCOrgEx(HDC hdc, LPPOINT p)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    if (!dc || !p)
        return FALSE;
    *p = dc->origin;
    return TRUE;
}

// ---- Objects ------------------------------------------------------------------------------------

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    Object* o = Lookup(h);
    if (!dc || !o)
        return nullptr;
    // The new object is selected before the old one is released, so reselecting the current object
    // never drops its count to zero in between.
    auto swap = [&](auto& slot) -> HGDIOBJ {
        HGDIOBJ old = slot;
        SelectInto(h);
        slot = static_cast<std::remove_reference_t<decltype(slot)>>(h);
        Unselect(old);
        return old;
    };
    switch (o->type) {
    case OBJ_PEN: return swap(dc->st.pen);
    case OBJ_BRUSH: return swap(dc->st.brush);
    case OBJ_FONT: return swap(dc->st.font);
    // Bitmaps go only into memory contexts. A non-stock bitmap already selected into a different
    // context is refused, while the stock bitmap may be shared and never records an owner.
    case OBJ_BITMAP: {
        auto* b = static_cast<Bitmap*>(o);
        if (dc->kind != DcKind::Memory)
            return nullptr;
        if (!b->stock && b->selectedInto && b->selectedInto != hdc)
            return nullptr;
        HGDIOBJ old = swap(dc->st.bitmap);
        if (!b->stock)
            b->selectedInto = hdc;
        dc->surface = b->surface;
        dc->InvalidateClip();
        return old;
    }
    // Regions become the clip through SelectClipRgn, and its integer result is returned cast to a
    // handle. Other types, palettes included, return null.
    case OBJ_REGION: return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(hdc, HRGN(h))));
    default: return nullptr;
    }
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN: return dc->st.pen;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_FONT: return dc->st.font;
    case OBJ_BITMAP: return dc->st.bitmap;
    case OBJ_PAL: return dc->st.palette;
    default: return nullptr;
    }
}

// Both DC colour setters return the previous colour, or CLR_INVALID for a bad handle.
COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF c)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    if (!dc)
        return CLR_INVALID;
    return std::exchange(dc->st.dcBrushColor, c);
}

COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF c)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    if (!dc)
        return CLR_INVALID;
    return std::exchange(dc->st.dcPenColor, c);
}

// ---- Coordinates --------------------------------------------------------------------------------

// Only MM_TEXT (one logical unit is one pixel, y grows downwards) is offered.
int WINAPI SetMapMode(HDC hdc, int mode)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    if (!dc)
        return 0;
    // Any mode other than MM_TEXT fails with ERROR_NOT_SUPPORTED and leaves the state unchanged.
    if (mode != MM_TEXT) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    return std::exchange(dc->st.mapMode, mode);
}

int WINAPI GetMapMode(HDC hdc)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    return dc ? dc->st.mapMode : 0;
}

namespace {
// The old value is written out before the change. With an offset, a window origin of (10,5) moved
// by (3,-2) becomes (13,3). The clip is invalidated because origins feed the device mapping.
BOOL SetPoint(HDC hdc, POINT DcState::*member, int x, int y, LPPOINT old, bool offset)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    if (!dc)
        return FALSE;
    POINT& p = dc->st.*member;
    if (old)
        *old = p;
    p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
    dc->InvalidateClip();
    return TRUE;
}

// Copies a point or an extent of the state out.
template <class T> BOOL GetPoint(HDC hdc, T DcState::*member, T* out)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    if (!dc || !out)
        return FALSE;
    *out = dc->st.*member;
    return TRUE;
}

// Reports the current extent but stores nothing, so a later Get returns the extent unchanged.
BOOL SetExt(HDC hdc, SIZE DcState::*member, int x, int y, LPSIZE old)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->st.*member;
    // Extents only matter in the scaled mapping modes, which are not offered.
    (void)x;
    (void)y;
    return TRUE;
}
} // namespace

BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT p)
{
    return SetPoint(hdc, &DcState::windowOrg, x, y, p, false);
}
BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT p)
{
    return SetPoint(hdc, &DcState::windowOrg, x, y, p, true);
}
BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT p)
{
    return GetPoint(hdc, &DcState::windowOrg, p);
}
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT p)
{
    return SetPoint(hdc, &DcState::viewportOrg, x, y, p, false);
}
BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT p)
{
    return SetPoint(hdc, &DcState::viewportOrg, x, y, p, true);
}
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT p)
{
    return GetPoint(hdc, &DcState::viewportOrg, p);
}
BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT p)
{
    return SetPoint(hdc, &DcState::brushOrg, x, y, p, false);
}
BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT p)
{
    return GetPoint(hdc, &DcState::brushOrg, p);
}
// The current position is only read here; nothing in this file sets it.
BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT p)
{
    return GetPoint(hdc, &DcState::pos, p);
}
BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE s)
{
    return SetExt(hdc, &DcState::windowExt, x, y, s);
}
BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE s)
{
    return SetExt(hdc, &DcState::viewportExt, x, y, s);
}
BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE s)
{
    return GetPoint(hdc, &DcState::windowExt, s);
}
BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE s)
{
    return GetPoint(hdc, &DcState::viewportExt, s);
}

// A null array is accepted only when n is 0 or less. Each point goes through the context's Dx and
// Dy.
BOOL WINAPI LPtoDP(HDC hdc, LPPOINT pts, int n)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    if (!dc || (!pts && n > 0))
        return FALSE;
    for (int i = 0; i < n; ++i)
        pts[i] = POINT{dc->Dx(pts[i].x), dc->Dy(pts[i].y)};
    return TRUE;
}

BOOL WINAPI DPtoLP(HDC hdc, LPPOINT pts, int n)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    if (!dc || (!pts && n > 0))
        return FALSE;
    // The mapping is treated as a pure offset: if Dx(0) is 20, a device x of 25 maps back to
    // logical 5.
    for (int i = 0; i < n; ++i)
        pts[i] = POINT{pts[i].x - dc->Dx(0), pts[i].y - dc->Dy(0)};
    return TRUE;
}

// ---- Attributes ---------------------------------------------------------------------------------

namespace {
// Returns the previous value, or the caller's error value when the handle is bad.
template <class T> T SetAttr(HDC hdc, T DcState::*member, T value, T error)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    if (!dc)
        return error;
    return std::exchange(dc->st.*member, value);
}

template <class T> T GetAttr(HDC hdc, T DcState::*member, T error)
{
    std::lock_guard lk(Lock());
    DC* dc = DcOrError(hdc);
    return dc ? dc->st.*member : error;
}
} // namespace

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF c)
{
    return SetAttr(hdc, &DcState::textColor, c, COLORREF(CLR_INVALID));
}
COLORREF WINAPI GetTextColor(HDC hdc)
{
    return GetAttr(hdc, &DcState::textColor, COLORREF(CLR_INVALID));
}
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF c)
{
    return SetAttr(hdc, &DcState::bkColor, c, COLORREF(CLR_INVALID));
}
COLORREF WINAPI GetBkColor(HDC hdc)
{
    return GetAttr(hdc, &DcState::bkColor, COLORREF(CLR_INVALID));
}
int WINAPI SetBkMode(HDC hdc, int mode)
{
    // An unknown mode returns 0 without touching the state or setting an error; SetROP2,
    // SetStretchBltMode and SetPolyFillMode check their ranges the same way.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return SetAttr(hdc, &DcState::bkMode, mode, 0);
}
int WINAPI GetBkMode(HDC hdc)
{
    return GetAttr(hdc, &DcState::bkMode, 0);
}
int WINAPI SetROP2(HDC hdc, int rop2)
{
    if (rop2 < R2_BLACK || rop2 > R2_WHITE)
        return 0;
    return SetAttr(hdc, &DcState::rop2, rop2, 0);
}
int WINAPI GetROP2(HDC hdc)
{
    return GetAttr(hdc, &DcState::rop2, 0);
}
int WINAPI SetStretchBltMode(HDC hdc, int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return SetAttr(hdc, &DcState::stretchMode, mode, 0);
}
int WINAPI GetStretchBltMode(HDC hdc)
{
    return GetAttr(hdc, &DcState::stretchMode, 0);
}
int WINAPI SetPolyFillMode(HDC hdc, int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return SetAttr(hdc, &DcState::polyFillMode, mode, 0);
}
int WINAPI GetPolyFillMode(HDC hdc)
{
    return GetAttr(hdc, &DcState::polyFillMode, 0);
}
// No check is made on the alignment flags; any value is stored.
UINT WINAPI SetTextAlign(HDC hdc, UINT align)
{
    return SetAttr(hdc, &DcState::textAlign, align, UINT(GDI_ERROR));
}
UINT WINAPI GetTextAlign(HDC hdc)
{
    return GetAttr(hdc, &DcState::textAlign, UINT(GDI_ERROR));
}
int WINAPI SetTextCharacterExtra(HDC hdc, int extra)
{
    // The setter and getter share the same error value for a bad handle.
    return SetAttr(hdc, &DcState::charExtra, extra, int(0x80000000));
}
int WINAPI GetTextCharacterExtra(HDC hdc)
{
    return GetAttr(hdc, &DcState::charExtra, int(0x80000000));
}
