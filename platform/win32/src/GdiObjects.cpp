// The handle table and the drawing objects: pens, brushes, bitmaps, stock objects; selecting,
// deleting and describing them.
#include "GdiInternal.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace gdi {

namespace {
// The live objects: a set of pointers kept in one array by open addressing, so that making and
// deleting an object (a DC for every paint, a region for every clip) allocates nothing for the
// table. Erased slots are marked and reused; the array is rebuilt when they pile up.
class HandleTable {
public:
    // Probes forward from the object's home slot, wrapping through the mask. An erased marker does
    // not end the search, because the object may have been placed past it before that slot was
    // freed; only a never-used null slot proves absence. An empty array means nothing was ever
    // inserted, and Mask would underflow on it.
    bool count(Object* o) const
    {
        if (m_slots.empty())
            return false;
        for (size_t i = Home(o);; i = (i + 1) & Mask()) {
            if (m_slots[i] == o)
                return true;
            if (!m_slots[i])
                return false;
        }
    }
    void insert(Object* o)
    {
        // m_used counts erased as well as live slots, so the array is rebuilt before a null slot
        // could run out; rebuilding sizes for m_live + 1 and drops every erased marker. On the
        // very first insert the array is empty, so 1 * 2 > 0 forces a rebuild to 64 slots. Staying
        // at most half used keeps a null slot in every probe sequence, which ends the loops.
        if ((m_used + 1) * 2 > m_slots.size())
            Rebuild(m_live + 1);
        // The first erased slot seen is remembered but probing goes on to a null slot, so an
        // object already present further along is found and the insert does nothing, leaving no
        // duplicate.
        size_t free = SIZE_MAX;
        size_t i = Home(o);
        for (;; i = (i + 1) & Mask()) {
            if (m_slots[i] == o)
                return;
            if (m_slots[i] == Erased() && free == SIZE_MAX)
                free = i;
            if (!m_slots[i])
                break;
        }
        // A null slot is spent only when no erased slot could be reused; reusing an erased slot
        // leaves m_used unchanged.
        if (free == SIZE_MAX) {
            free = i;
            ++m_used;
        }
        m_slots[free] = o;
        ++m_live;
    }
    void erase(Object* o)
    {
        if (m_slots.empty())
            return;
        for (size_t i = Home(o);; i = (i + 1) & Mask()) {
            if (m_slots[i] == o) {
                // The slot is marked rather than nulled so probes for other objects that passed
                // through it keep going. Erasing an object that is absent changes nothing.
                m_slots[i] = Erased();
                --m_live;
                return;
            }
            if (!m_slots[i])
                return;
        }
    }

private:
    // Pointer value 1 marks a freed slot; no allocated Object can sit at that address, and Rebuild
    // skips it along with null.
    static Object* Erased() { return reinterpret_cast<Object*>(std::uintptr_t(1)); }
    // Valid only because Rebuild keeps the size a power of two.
    size_t Mask() const { return m_slots.size() - 1; }
    size_t Home(Object* o) const
    {
        // Multiplies the pointer value by a fixed 64-bit constant and keeps the bits from 32
        // upward, masked to the table size, so aligned heap addresses that differ only in a few
        // bits still spread over different slots.
        return size_t((std::uint64_t(reinterpret_cast<std::uintptr_t>(o)) * 0x9E3779B97F4A7C15ull) >> 32) & Mask();
    }
    // A power of two at least four times the live objects: half full at most before the next.
    void Rebuild(size_t live)
    {
        // Example: 40 live objects need 160 slots, so 64 doubles to 128 and then to 256. Never
        // fewer than 64.
        size_t size = 64;
        while (size < live * 4)
            size *= 2;
        // The new null-filled array is swapped in first so insert writes into it while the old
        // contents are walked. The counters restart because insert recounts them, and insert
        // cannot recurse into Rebuild here since the live objects fill at most a quarter of the
        // new size.
        std::vector<Object*> old(size, nullptr);
        old.swap(m_slots);
        m_used = m_live = 0;
        for (Object* o : old)
            if (o && o != Erased())
                insert(o);
    }

    // Indexed by Home; null ends a probe, the erased marker does not.
    std::vector<Object*> m_slots; // null: never used; Erased(): free again
    size_t m_used = 0;            // slots not null
    // Objects actually present; always at most m_used.
    size_t m_live = 0;
};

// Created on first use and never deleted, so the table stays usable however late other static
// objects are torn down.
HandleTable& Table()
{
    static auto* t = new HandleTable;
    return *t;
}

// Indexed by the stock object constants, up to DC_PEN; MakeStock fills the used entries.
Object* g_stock[DC_PEN + 1];
HBITMAP g_stockBitmap;
// Set once the stock objects exist: they never change or go away after that, so reading them
// needs no lock.
std::atomic<bool> g_stockReady{false};

Pen* MakePen(UINT style, int width, COLORREF c)
{
    auto* p = new Pen;
    p->style = style;
    p->width = width;
    p->color = c;
    return p;
}

Brush* MakeBrush(UINT style, COLORREF c, ULONG_PTR hatch = 0)
{
    auto* b = new Brush;
    b->style = style;
    b->color = c;
    b->hatch = hatch;
    return b;
}

Font* MakeFont(int height, int weight, const char* face, BYTE pitch)
{
    auto* f = new Font;
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    f->lf.lfCharSet = ANSI_CHARSET;
    f->lf.lfPitchAndFamily = pitch;
    // Copies at most LF_FACESIZE - 1 characters, so longer face names are cut short.
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    return f;
}

void MakeStock()
{
    // Every stock object is flagged stock and entered in the table, so Lookup finds it while
    // DeleteObject and Unselect never free it.
    auto add = [](int i, Object* o) {
        o->stock = true;
        Table().insert(o);
        g_stock[i] = o;
    };
    add(WHITE_BRUSH, MakeBrush(BS_SOLID, RGB(255, 255, 255)));
    add(LTGRAY_BRUSH, MakeBrush(BS_SOLID, RGB(192, 192, 192)));
    add(GRAY_BRUSH, MakeBrush(BS_SOLID, RGB(128, 128, 128)));
    add(DKGRAY_BRUSH, MakeBrush(BS_SOLID, RGB(64, 64, 64)));
    add(BLACK_BRUSH, MakeBrush(BS_SOLID, RGB(0, 0, 0)));
    add(NULL_BRUSH, MakeBrush(BS_NULL, 0));
    add(WHITE_PEN, MakePen(PS_SOLID, 1, RGB(255, 255, 255)));
    add(BLACK_PEN, MakePen(PS_SOLID, 1, RGB(0, 0, 0)));
    add(NULL_PEN, MakePen(PS_NULL, 1, 0));
    add(OEM_FIXED_FONT, MakeFont(12, FW_NORMAL, "Terminal", FIXED_PITCH | FF_MODERN));
    add(ANSI_FIXED_FONT, MakeFont(13, FW_NORMAL, "Courier", FIXED_PITCH | FF_MODERN));
    add(ANSI_VAR_FONT, MakeFont(13, FW_NORMAL, "MS Sans Serif", VARIABLE_PITCH | FF_SWISS));
    add(SYSTEM_FONT, MakeFont(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS));
    add(DEVICE_DEFAULT_FONT, MakeFont(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS));
    // The default palette holds the 20 static colours in order, so its entry i corresponds to
    // StaticSlot(i), which SlotOf relies on for stock palettes.
    auto* pal = new Palette;
    for (auto& q : StaticColors())
        pal->entries.push_back(PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
    add(DEFAULT_PALETTE, pal);
    add(SYSTEM_FIXED_FONT, MakeFont(16, FW_NORMAL, "Fixedsys", FIXED_PITCH | FF_MODERN));
    add(DEFAULT_GUI_FONT, MakeFont(-11, FW_NORMAL, "MS Shell Dlg", VARIABLE_PITCH | FF_SWISS));
    auto* dcb = MakeBrush(BS_SOLID, RGB(255, 255, 255));
    dcb->dcBrush = true;
    add(DC_BRUSH, dcb);
    auto* dcp = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    dcp->dcPen = true;
    add(DC_PEN, dcp);
    // The 1x1 monochrome bitmap lives outside g_stock; CreateBitmap returns it for zero sizes.
    Bitmap* bm = NewBitmap(1, 1, 1, MonoColors());
    bm->monoDdb = true;
    bm->stock = true;
    Table().insert(bm);
    g_stockBitmap = HBITMAP(bm);
    // Stored last, with release order, so a reader that sees true with acquire order also sees
    // every entry written above.
    g_stockReady.store(true, std::memory_order_release);
}

void EnsureStock()
{
    static std::once_flag once;
    // call_once runs MakeStock exactly once even when several threads arrive together.
    std::call_once(once, MakeStock);
}
} // namespace

host::RecursiveLock& Lock()
{
    // Recursive because public calls that hold it call others that take it again, such as
    // CreateBitmap calling SetBitmapBits.
    static auto* lock = new host::RecursiveLock;
    return *lock;
}

HGDIOBJ Register(Object* o)
{
    Table().insert(o);
    // The handle is the object's own address; Lookup checks it against the table before use.
    return HGDIOBJ(o);
}

Object* g_recentObjects[kRecentObjects];

Object* LookupInTable(Object* o)
{
    // Stock objects are created first so a stock handle is recognised even when GetStockObject has
    // not been called yet.
    EnsureStock();
    if (!Table().count(o))
        return nullptr;
    // A found object is remembered in its recent slot; Destroy clears that slot when it frees the
    // object.
    RecentSlot(o) = o;
    return o;
}

void Destroy(Object* o)
{
    // A palette gives back the system slots it owns before it is freed.
    if (o->type == OBJ_PAL)
        ForgetPalette(static_cast<Palette*>(o));
    Table().erase(o);
    if (RecentSlot(o) == o)
        RecentSlot(o) = nullptr;
    delete o;
}

void SelectInto(HGDIOBJ h)
{
    // Counts selections so DeleteObject can defer freeing; an unknown handle is ignored.
    if (Object* o = Lookup(h))
        ++o->selected;
}

void Unselect(HGDIOBJ h)
{
    Object* o = Lookup(h);
    if (!o)
        return;
    // The count never goes below zero, even when unselecting an object that was never selected.
    if (o->selected > 0)
        --o->selected;
    if (o->type == OBJ_BITMAP && o->selected == 0)
        static_cast<Bitmap*>(o)->selectedInto = nullptr;
    // Finishes a deletion that DeleteObject deferred because the object was selected; stock
    // objects never reach Destroy.
    if (o->deletePending && o->selected == 0 && !o->stock)
        Destroy(o);
}

HBITMAP StockBitmap()
{
    EnsureStock();
    return g_stockBitmap;
}

bool BitmapSizeOk(long long w, long long h)
{
    // 2^28 pixels (1 GB at 32 bits) is far beyond any picture the programs use.
    if (w < 0 || h < 0 || w * h > (1LL << 28) || w > 0x7FFFFF || h > 0x7FFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

Bitmap* NewBitmap(int w, int h, int bpp, std::shared_ptr<host::ColorTable> colors)
{
    // The bitmap is not registered; callers either Register it or enter it in the table
    // themselves.
    auto* b = new Bitmap;
    b->surface = std::make_shared<host::Surface>(w, h, bpp, std::move(colors));
    return b;
}

} // namespace gdi

using namespace gdi;

HGDIOBJ WINAPI GetStockObject(int i)
{
    // Indexes outside the g_stock array give null.
    if (i < 0 || i > DC_PEN)
        return nullptr;
    // After the first creation the objects never change, so later calls skip the lock.
    if (!g_stockReady.load(std::memory_order_acquire)) {
        std::lock_guard lk(Lock());
        EnsureStock();
    }
    return g_stock[i];
}

DWORD WINAPI GetObjectType(HGDIOBJ h)
{
    std::lock_guard lk(Lock());
    Object* o = Lookup(h);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Returns one of the OBJ_ constants the object was created with.
    return o->type;
}

BOOL WINAPI DeleteObject(HGDIOBJ h)
{
    std::lock_guard lk(Lock());
    Object* o = Lookup(h);
    // DCs are never deleted here.
    if (!o || o->type == OBJ_DC || o->type == OBJ_MEMDC)
        return FALSE;
    // Deleting a stock object reports success and frees nothing.
    if (o->stock)
        return TRUE;
    if (o->selected > 0) {
        // A selected object is freed later, by Unselect once its count reaches zero.
        o->deletePending = true;
        return TRUE;
    }
    Destroy(o);
    return TRUE;
}

// ---- Pens and brushes ---------------------------------------------------------------------------

HPEN WINAPI CreatePen(int style, int width, COLORREF color)
{
    std::lock_guard lk(Lock());
    // Only the style bits are checked; bits outside PS_STYLE_MASK pass through unchanged.
    if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Wide pens are always solid.
    int s = style & PS_STYLE_MASK;
    // Example: PS_DASH with width 3 becomes PS_SOLID; width 1 keeps the dashes.
    if (width > 1 && s >= PS_DASH && s <= PS_DASHDOTDOT)
        s = PS_SOLID;
    // A negative width is stored as 0.
    return HPEN(Register(MakePen(UINT((style & ~PS_STYLE_MASK) | s), std::max(width, 0), color)));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* lp)
{
    return lp ? CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD, const DWORD*)
{
    if (!lb)
        return nullptr;
    // A null brush gives a null pen; otherwise only the brush colour is used, and the dash array
    // is ignored.
    if (lb->lbStyle == BS_NULL)
        return CreatePen(PS_NULL, 0, 0);
    // PS_GEOMETRIC is dropped so the style passes CreatePen's range check.
    return CreatePen(int(style & ~PS_GEOMETRIC), int(width), lb->lbColor);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF c)
{
    std::lock_guard lk(Lock());
    return HBRUSH(Register(MakeBrush(BS_SOLID, c)));
}

HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF c)
{
    std::lock_guard lk(Lock());
    // Styles outside the hatch constants give null.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    return HBRUSH(Register(MakeBrush(BS_HATCHED, c, ULONG_PTR(hatch))));
}

// The brush keeps its own copy of the bitmap, so the bitmap may be deleted afterwards.
HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm)
{
    std::lock_guard lk(Lock());
    Bitmap* bm = As<Bitmap>(hbm, OBJ_BITMAP);
    if (!bm)
        return nullptr;
    const host::Surface& s = *bm->surface;
    // Pixel-by-pixel copy through Get and Set, keeping the source's size, depth and colour table.
    auto copy = std::make_shared<host::Surface>(s.Width(), s.Height(), s.BitsPerPixel(), s.Colors());
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            copy->Set(x, y, s.Get(x, y));
    // The hatch field keeps the bitmap handle, which GetObjectA reports back even after the bitmap
    // is deleted.
    Brush* b = MakeBrush(BS_PATTERN, 0, ULONG_PTR(hbm));
    b->pattern = copy;
    // Monochrome when the source is a monochrome DDB or has 1 bit per pixel.
    b->patternMono = bm->monoDdb || s.BitsPerPixel() == 1;
    return HBRUSH(Register(b));
}

HBRUSH WINAPI CreateDIBPatternBrushPt(const void* packed, UINT usage)
{
    std::lock_guard lk(Lock());
    DibView v;
    if (!packed || !ParseDib(static_cast<const BITMAPINFO*>(packed), usage, nullptr, v))
        return nullptr;
    std::vector<BYTE> scratch;
    auto view = DibSurface(v, static_cast<const BYTE*>(packed) + v.headerBytes, scratch);
    // Indexed DIBs keep their depth and colour table; any other depth is stored as 32 bits per
    // pixel.
    auto copy = std::make_shared<host::Surface>(v.width, v.height, view->Indexed() ? view->BitsPerPixel() : 32,
                                                view->Colors());
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x)
            copy->Set(x, y, view->Get(x, y));
    Brush* b = MakeBrush(BS_DIBPATTERNPT, 0);
    b->pattern = copy;
    return HBRUSH(Register(b));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb)
        return nullptr;
    switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    // Gives the stock null brush, so deleting it later is a no-op.
    case BS_NULL: return HBRUSH(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(int(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8: return CreatePatternBrush(HBITMAP(lb->lbHatch));
    // lbColor carries the DIB colour usage here, as Win32 defines for this brush style.
    case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), lb->lbColor);
    default: return nullptr;
    }
}

// ---- Bitmaps ------------------------------------------------------------------------------------

namespace {
int DdbStride(int w, int bpp)
{
    // Device-dependent rows are padded to whole 16-bit words. Example: 10 pixels at 1 bpp is (10 +
    // 15) / 16 = 1 word, or 2 bytes; 3 pixels at 24 bpp is 87 / 16 = 5 words, or 10 bytes.
    return ((w * bpp + 15) / 16) * 2;
}
} // namespace

HBITMAP WINAPI CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits)
{
    std::lock_guard lk(Lock());
    if (w < 0 || h < 0 || planes != 1 ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A zero width or height returns the shared stock 1x1 monochrome bitmap instead of a new one.
    if (w == 0 || h == 0)
        return StockBitmap();
    if (!BitmapSizeOk(w, h))
        return nullptr;
    Bitmap* b = NewBitmap(w, h, int(bpp), bpp == 1 ? MonoColors() : DefaultColors(int(bpp)));
    b->monoDdb = bpp == 1;
    HBITMAP hbm = HBITMAP(Register(b));
    // The initial bits are read as DDB rows, stride times height bytes.
    if (bits)
        SetBitmapBits(hbm, DWORD(DdbStride(w, int(bpp)) * h), bits);
    return hbm;
}

HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bm)
{
    return bm ? CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits) : nullptr;
}

LONG WINAPI GetBitmapBits(HBITMAP hbm, LONG cb, LPVOID out)
{
    std::lock_guard lk(Lock());
    Bitmap* b = As<Bitmap>(hbm, OBJ_BITMAP);
    if (!b)
        return 0;
    const host::Surface& s = *b->surface;
    int stride = DdbStride(s.Width(), s.BitsPerPixel());
    LONG total = LONG(stride) * s.Height();
    // A null buffer asks for the size only.
    if (!out)
        return total;
    LONG n = std::min(cb, total);
    auto* dst = static_cast<BYTE*>(out);
    for (LONG off = 0; off < n;) {
        int y = int(off / stride);
        LONG take = std::min<LONG>(stride, n - off);
        // Each row copies at most the surface's row length; when the DDB stride is longer, the
        // rest is zero-filled. A cb that is not a whole number of rows ends with a partial row.
        std::memcpy(dst + off, s.Row(y), size_t(std::min<LONG>(take, s.Stride())));
        if (take > s.Stride())
            std::memset(dst + off + s.Stride(), 0, size_t(take - s.Stride()));
        off += take;
    }
    return n;
}

LONG WINAPI SetBitmapBits(HBITMAP hbm, DWORD cb, const void* in)
{
    std::lock_guard lk(Lock());
    Bitmap* b = As<Bitmap>(hbm, OBJ_BITMAP);
    // Stock bitmaps are never written.
    if (!b || !in || b->stock)
        return 0;
    host::Surface& s = *b->surface;
    int stride = DdbStride(s.Width(), s.BitsPerPixel());
    LONG total = LONG(stride) * s.Height();
    LONG n = std::min<LONG>(LONG(cb), total);
    auto* src = static_cast<const BYTE*>(in);
    for (LONG off = 0; off < n;) {
        int y = int(off / stride);
        LONG take = std::min<LONG>(stride, n - off);
        // Bytes beyond the surface's row length are skipped, and the last row may be partial.
        std::memcpy(s.Row(y), src + off, size_t(std::min<LONG>(take, s.Stride())));
        off += take;
    }
    return n;
}

BOOL WINAPI GetBitmapDimensionEx(HBITMAP hbm, LPSIZE sz)
{
    std::lock_guard lk(Lock());
    Bitmap* b = As<Bitmap>(hbm, OBJ_BITMAP);
    if (!b || !sz)
        return FALSE;
    *sz = b->dimension;
    return TRUE;
}

BOOL WINAPI SetBitmapDimensionEx(HBITMAP hbm, int w, int h, LPSIZE old)
{
    std::lock_guard lk(Lock());
    Bitmap* b = As<Bitmap>(hbm, OBJ_BITMAP);
    if (!b)
        return FALSE;
    if (old)
        *old = b->dimension;
    b->dimension = SIZE{w, h};
    return TRUE;
}

BOOL WINAPI GdiFlush()
{
    // Always reports success without doing anything.
    return TRUE;
}

// ---- Describing objects -------------------------------------------------------------------------

int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv)
{
    std::lock_guard lk(Lock());
    Object* o = Lookup(h);
    if (!o)
        return 0;
    // A null buffer gives the full size; otherwise at most c bytes are copied, and a non-positive
    // c copies nothing and returns 0.
    auto give = [&](const void* data, int size) {
        if (!pv)
            return size;
        int n = std::min(c, size);
        if (n <= 0)
            return 0;
        std::memcpy(pv, data, size_t(n));
        return n;
    };
    switch (o->type) {
    case OBJ_PEN: {
        auto* p = static_cast<Pen*>(o);
        LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
        return give(&lp, sizeof lp);
    }
    case OBJ_BRUSH: {
        auto* b = static_cast<Brush*>(o);
        LOGBRUSH lb{b->style, b->color, b->hatch};
        return give(&lb, sizeof lb);
    }
    case OBJ_BITMAP: {
        auto* b = static_cast<Bitmap*>(o);
        const host::Surface& s = *b->surface;
        DIBSECTION ds{};
        ds.dsBm.bmType = 0;
        ds.dsBm.bmWidth = s.Width();
        ds.dsBm.bmHeight = s.Height();
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = WORD(s.BitsPerPixel());
        if (b->dib) {
            ds.dsBm.bmWidthBytes = s.Stride();
            ds.dsBm.bmBits = b->surface->Bits();
            ds.dsBmih = b->dibHeader;
            // A DIB section is described as a DIBSECTION only when the buffer can hold all of it;
            // otherwise only its BITMAP part is given.
            if (pv && c >= int(sizeof(DIBSECTION)))
                return give(&ds, sizeof ds);
        } else {
            // DDBs report the word-padded DDB stride, not the surface's row length.
            ds.dsBm.bmWidthBytes = DdbStride(s.Width(), s.BitsPerPixel());
        }
        return give(&ds.dsBm, sizeof(BITMAP));
    }
    case OBJ_FONT: return give(&static_cast<Font*>(o)->lf, sizeof(LOGFONTA));
    case OBJ_PAL: {
        // Palettes describe only their entry count, as a WORD.
        WORD n = WORD(static_cast<Palette*>(o)->entries.size());
        return give(&n, sizeof n);
    }
    // DCs and every other type describe nothing and return 0.
    default: return 0;
    }
}

BOOL WINAPI UnrealizeObject(HGDIOBJ h)
{
    std::lock_guard lk(Lock());
    Object* o = Lookup(h);
    if (!o)
        return FALSE;
    if (o->type == OBJ_PAL)
        std::fill(static_cast<Palette*>(o)->mapping.begin(), static_cast<Palette*>(o)->mapping.end(), -1);
    return TRUE;
}
