// Internal model of the graphics engine: objects behind GDI handles, regions, device contexts.
#pragma once

#include <host/Surface.h>
#include <wingdi.h>

#include "RecursiveLock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace gdi {

// ---- Regions: horizontal bands, each with sorted disjoint spans [x0, x1) -------------------------

// A list of ints that keeps its first N in place and goes to the heap only beyond them: the
// regions drawing works with (a rectangle, a rectangle with a corner cut off) fit in place.
template <size_t N> class IntList {
public:
    IntList() = default;
    IntList(const IntList& o) { Assign(o.data(), o.size()); }
    IntList(IntList&& o) noexcept { Take(o); }
    IntList& operator=(const IntList& o)
    {
        if (this != &o)
            Assign(o.data(), o.size());
        return *this;
    }
    IntList& operator=(IntList&& o) noexcept
    {
        if (this != &o) {
            delete[] m_heap;
            m_heap = nullptr;
            m_cap = N;
            Take(o);
        }
        return *this;
    }
    ~IntList() { delete[] m_heap; }

    int* data() { return m_heap ? m_heap : m_local; }
    const int* data() const { return m_heap ? m_heap : m_local; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    int& operator[](size_t i) { return data()[i]; }
    int operator[](size_t i) const { return data()[i]; }
    void clear() { m_size = 0; }
    void push_back(int v)
    {
        if (m_size == m_cap)
            Grow(m_size + 1);
        data()[m_size++] = v;
    }
    void resize(size_t n)
    {
        if (n > m_cap)
            Grow(n);
        for (size_t i = m_size; i < n; ++i)
            data()[i] = 0;
        m_size = n;
    }
    void Assign(const int* p, size_t n)
    {
        m_size = 0;
        if (n > m_cap)
            Grow(n);
        std::copy(p, p + n, data());
        m_size = n;
    }

private:
    void Grow(size_t need)
    {
        size_t cap = std::max(need, m_cap * 2);
        int* heap = new int[cap];
        std::copy(data(), data() + m_size, heap);
        delete[] m_heap;
        m_heap = heap;
        m_cap = cap;
    }
    void Take(IntList& o)
    {
        if (o.m_heap) {
            m_heap = o.m_heap;
            m_cap = o.m_cap;
            o.m_heap = nullptr;
            o.m_cap = N;
        } else {
            std::copy(o.m_local, o.m_local + o.m_size, m_local);
        }
        m_size = o.m_size;
        o.m_size = 0;
    }

    int m_local[N];
    int* m_heap = nullptr;
    size_t m_size = 0, m_cap = N;
};

// The spans of one band or row: pairs x0, x1, sorted, neither overlapping nor touching.
class Spans {
public:
    Spans() = default;
    Spans(const int* p, size_t n) : m_p(p), m_n(n) {}
    size_t size() const { return m_n; }
    bool empty() const { return m_n == 0; }
    int operator[](size_t i) const { return m_p[i]; }
    int front() const { return m_p[0]; }
    int back() const { return m_p[m_n - 1]; }
    const int* begin() const { return m_p; }
    const int* end() const { return m_p + m_n; }
    bool operator==(const Spans& o) const { return m_n == o.m_n && std::equal(m_p, m_p + m_n, o.m_p); }

private:
    const int* m_p = nullptr;
    size_t m_n = 0;
};

struct Band {
    int top, bottom;
    Spans xs;
};

class Rgn {
public:
    Rgn() = default;
    explicit Rgn(const RECT& r);
    static Rgn FromRows(int top, const std::vector<std::vector<int>>& rows);
    // The union of rectangles (overlapping, touching or apart; corners either way round, as
    // CreateRectRgn takes them), the same region as ORing them in one by one.
    static Rgn FromRects(const RECT* rects, size_t count);

    bool Empty() const { return m_bands.empty(); }
    RECT Box() const;
    int Complexity() const; // NULLREGION, SIMPLEREGION or COMPLEXREGION
    bool Contains(int x, int y) const;
    bool Intersects(const RECT& r) const;
    void Offset(int dx, int dy);
    size_t BandCount() const { return m_bands.size() / 3; }
    Band BandAt(size_t i) const
    {
        return Band{m_bands[3 * i], m_bands[3 * i + 1], Spans(m_xs.data() + First(i), m_bands[3 * i + 2] - First(i))};
    }
    // The bands top to bottom, for range-for.
    class BandRange {
    public:
        struct Iter {
            const Rgn* g;
            size_t i;
            Band operator*() const { return g->BandAt(i); }
            Iter& operator++()
            {
                ++i;
                return *this;
            }
            bool operator!=(const Iter& o) const { return i != o.i; }
        };
        explicit BandRange(const Rgn& g) : m_g(g) {}
        Iter begin() const { return Iter{&m_g, 0}; }
        Iter end() const { return Iter{&m_g, m_g.BandCount()}; }

    private:
        const Rgn& m_g;
    };
    BandRange Bands() const { return BandRange(*this); }
    // Spans of the region on row y (empty when the row is outside the region).
    Spans RowSpans(int y) const
    {
        if (m_bands.size() == 3) // one band: most clip regions
            return y >= m_bands[0] && y < m_bands[1] ? Spans(m_xs.data(), m_xs.size()) : Spans();
        return FindRowSpans(y);
    }
    // The rectangle when the region is one (a single band of one span).
    bool IsRect() const { return m_bands.size() == 3 && m_xs.size() == 2; }
    bool operator==(const Rgn& o) const;

    static Rgn Combine(const Rgn& a, const Rgn& b, int mode);

private:
    Spans FindRowSpans(int y) const;
    size_t First(size_t band) const { return band == 0 ? 0 : size_t(m_bands[3 * band - 1]); }
    // Adds a band below the others from the spans appended to m_xs since `start`: dropped when
    // there are none, joined to the band above when it touches it with the same spans.
    void EndBand(int top, int bottom, size_t start);
    IntList<9> m_bands; // per band: top, bottom, end of its spans in m_xs
    IntList<8> m_xs;    // every band's spans, one band after another
};

// Rows of a filled shape: for each row from top, the spans [x0, x1) covered.
Rgn EllipseRgn(int l, int t, int r, int b);
Rgn RoundRectRgn(int l, int t, int r, int b, int w, int h);
Rgn PolygonRgn(const POINT* pts, const INT* counts, int polys, int mode);

// ---- Objects ------------------------------------------------------------------------------------
struct Object {
    explicit Object(DWORD t) : type(t) {}
    virtual ~Object() = default;
    DWORD type;
    bool stock = false;
    int selected = 0;           // number of device contexts that have it selected
    bool deletePending = false; // DeleteObject while selected: freed when deselected
};

struct Pen : Object {
    Pen() : Object(OBJ_PEN) {}
    UINT style = PS_SOLID; // full style incl. end-cap/join bits
    int width = 1;
    COLORREF color = 0;
    bool dcPen = false;
};

struct Brush : Object {
    Brush() : Object(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    ULONG_PTR hatch = 0;
    std::shared_ptr<host::Surface> pattern; // BS_PATTERN / BS_DIBPATTERN
    bool patternMono = false;              // monochrome pattern: text/background colours
    bool dcBrush = false;
};

struct Bitmap : Object {
    Bitmap() : Object(OBJ_BITMAP) {}
    std::shared_ptr<host::Surface> surface;
    bool dib = false;               // a DIB section: bits visible to the program
    bool monoDdb = false;           // a monochrome device bitmap
    BITMAPINFOHEADER dibHeader{};   // DIB sections (their bits are the surface's own)
    SIZE dimension{0, 0};
    HDC selectedInto = nullptr;
};

struct Palette : Object {
    Palette() : Object(OBJ_PAL) {}
    std::vector<PALETTEENTRY> entries;
    std::vector<int> mapping; // logical index -> system palette index (8-bit display), -1 unmapped
};

struct Region : Object {
    Region() : Object(OBJ_REGION) {}
    Rgn rgn;
};

struct RealFont;
struct Font : Object {
    Font() : Object(OBJ_FONT) {}
    LOGFONTA lf{};
    std::shared_ptr<RealFont> real; // resolved lazily
};

struct PrintJob;

enum class DcKind { Display, Memory, Info, Printer };

struct DcState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int charExtra = 0;
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
    POINT brushOrg{0, 0};
    POINT pos{0, 0};
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    std::optional<Rgn> clip; // device coordinates, relative to the DC origin
    bool paletteBackground = false;
};

struct DC : Object {
    explicit DC(DcKind k) : Object(k == DcKind::Memory ? OBJ_MEMDC : OBJ_DC), kind(k) {}
    DcKind kind;
    std::shared_ptr<host::Surface> surface;
    POINT origin{0, 0};       // device origin on the surface
    std::optional<Rgn> vis;   // visible region in surface coordinates (display DCs)
    DcState st;
    std::vector<DcState> saved;
    void* owner = nullptr;
    std::shared_ptr<PrintJob> job;
    ABORTPROC abortProc = nullptr;
    // Caches
    bool clipDirty = true;
    Rgn effClip; // surface coordinates
    const Rgn& Clip();
    void InvalidateClip() { clipDirty = true; }

    // Logical -> surface coordinates (MM_TEXT).
    int Sx(int lx) const { return lx - st.windowOrg.x + st.viewportOrg.x + origin.x; }
    int Sy(int ly) const { return ly - st.windowOrg.y + st.viewportOrg.y + origin.y; }
    // Logical -> device coordinates (relative to the DC origin).
    int Dx(int lx) const { return lx - st.windowOrg.x + st.viewportOrg.x; }
    int Dy(int ly) const { return ly - st.windowOrg.y + st.viewportOrg.y; }
};

// Handle table. All graphics calls hold the engine lock while they work.
host::RecursiveLock& Lock();
HGDIOBJ Register(Object* o);
// The objects found last, one per slot by a hash of the handle: drawing looks the same few DCs,
// fonts and bitmaps up again and again, and finds them here without going to the table. Kept
// under the engine's lock as the table is; an object leaves its slot when it is destroyed.
constexpr size_t kRecentObjects = 64;
extern Object* g_recentObjects[kRecentObjects];
inline Object*& RecentSlot(const Object* o)
{
    return g_recentObjects[(reinterpret_cast<std::uintptr_t>(o) >> 4) & (kRecentObjects - 1)];
}
Object* LookupInTable(Object* o); // the handle's object when the table holds it, kept as recent
inline Object* Lookup(HGDIOBJ h)
{
    auto* o = static_cast<Object*>(h);
    if (!o)
        return nullptr;
    return RecentSlot(o) == o ? o : LookupInTable(o);
}
template <class T> T* As(HGDIOBJ h, DWORD type)
{
    Object* o = Lookup(h);
    return (o && o->type == type) ? static_cast<T*>(o) : nullptr;
}
inline DC* AsDC(HDC h)
{
    Object* o = Lookup(h);
    return (o && (o->type == OBJ_DC || o->type == OBJ_MEMDC)) ? static_cast<DC*>(o) : nullptr;
}
void Destroy(Object* o);
void Unselect(HGDIOBJ h);
void SelectInto(HGDIOBJ h);

// Display.
std::shared_ptr<host::Surface> Desktop();
// The whole desktop is to be shown again (its colours changed); called under the GDI's lock.
void MarkDesktopChanged();
bool PaletteDisplay(); // the display holds 8-bit palette indices
std::shared_ptr<host::ColorTable> SystemColors();
const host::ColorTable& StaticColors(); // the 20 static colours
std::shared_ptr<host::ColorTable> MonoColors();
bool IsSystemPaletteSurface(const host::Surface& s);
// The colour table a new bitmap of this depth gets (the system palette for 8 bits on a
// palette display, the halftone table otherwise, the 16 standard colours for 4 bits).
std::shared_ptr<host::ColorTable> DefaultColors(int bpp);
host::ColorTable HalftoneColors();
HBITMAP StockBitmap();


// Colour resolution: the pixel value that a COLORREF draws with on the DC's surface.
DWORD Resolve(DC& dc, COLORREF c);
// The RGB colour a COLORREF stands for on this DC (palette-relative forms looked up).
COLORREF ResolveRgb(DC& dc, COLORREF c);
// The pixel value a literal colour coming from another surface (a DIB's colour table, a
// true-colour bitmap, a pattern) takes on the DC's surface: on a surface of system palette slots
// the realised slot of the selected palette's nearest entry, so that a colour lands where the
// same colour given as PALETTERGB does; elsewhere the surface's nearest colour.
DWORD SourceColorValue(DC& dc, COLORREF rgb);
// The pixel value of entry i of the DC's selected palette (DIB_PAL_COLORS colour tables).
DWORD PaletteEntryValue(DC& dc, size_t i);
Palette* SelectedPalette(DC& dc);
void ForgetPalette(Palette* p);
bool PaletteForeground(DC& dc);

// Painting primitives in surface coordinates, clipped to the DC.
struct Paint {
    // Solid value, or a brush pattern with optional transparency mask.
    bool solid = true;
    DWORD value = 0;
    std::vector<DWORD> pat; // pattern values (w*h)
    std::vector<BYTE> patMask; // 1 = paint (hatched brushes in transparent mode); empty = all
    int pw = 1, ph = 1, ox = 0, oy = 0; // pattern size and origin (surface coordinates)
    bool none = false; // null brush or pen
    DWORD At(int x, int y) const
    {
        if (solid)
            return value;
        int px = ((x - ox) % pw + pw) % pw, py = ((y - oy) % ph + ph) % ph;
        return pat[size_t(py) * pw + px];
    }
    bool Paints(int x, int y) const
    {
        if (patMask.empty())
            return true;
        int px = ((x - ox) % pw + pw) % pw, py = ((y - oy) % ph + ph) % ph;
        return patMask[size_t(py) * pw + px] != 0;
    }
};
Paint BrushPaint(DC& dc, HBRUSH hbr, bool forBlt = false);
Paint PenPaint(DC& dc);
DWORD Rop2(int rop2, DWORD pen, DWORD dst);
// Fills [x0, x1) on row y (surface coordinates) with the paint through ROP2, clipped.
void FillSpan(DC& dc, int y, int x0, int x1, const Paint& p, int rop2);
void FillRgnSurface(DC& dc, const Rgn& r, const Paint& p, int rop2);
void PlotPixel(DC& dc, int x, int y, const Paint& p, int rop2);

// Ternary raster operation on pixel values.
DWORD Rop3(DWORD rop, DWORD p, DWORD s, DWORD d);
bool RopNeedsSource(DWORD rop);
bool RopNeedsPattern(DWORD rop);

// Packed DIB parsing shared by DIB functions, pattern brushes and the clipboard.
struct DibView {
    const BITMAPINFOHEADER* hdr = nullptr;
    int width = 0, height = 0, bpp = 0;
    bool topDown = false;
    std::shared_ptr<host::ColorTable> colors;
    DWORD masks[3] = {0, 0, 0};
    DWORD compression = BI_RGB; // BI_RLE8 and BI_RLE4 are decoded by DibSurface
    size_t headerBytes = 0; // header + colour table
    size_t imageBytes = 0;
    std::vector<WORD> paletteIndexes; // DIB_PAL_COLORS: the colour table's palette indexes
};
bool ParseDib(const BITMAPINFO* bmi, UINT usage, DC* dc, DibView& out);
int ColorTableSize(const BITMAPINFOHEADER& h);
// Surface over DIB bits (converted to a plain layout if they use bit fields).
std::shared_ptr<host::Surface> DibSurface(const DibView& v, const void* bits, std::vector<BYTE>& scratch);

// Copies pixels from a source surface into a DC through a raster operation, stretching when the
// sizes differ. srcDc gives the background colour for colour->monochrome conversion.
// srcValues, when given, holds the destination value of each value of an indexed source.
void Blt(DC& dst, int dx, int dy, int dw, int dh, const host::Surface* src, DC* srcDc, int sx, int sy, int sw,
         int sh, DWORD rop, const host::Surface* mask = nullptr, int mx = 0, int my = 0,
         const std::vector<DWORD>* srcValues = nullptr);
// Draws an icon's bitmaps into the DC as DrawIconEx does with memory DCs and StretchBlt: with
// drawMask the mask (source sw x sh, drawn w x h) ANDed in black and white, then with drawImage
// the colour bitmap XORed over it (copied when the mask is not drawn), all under one hold of the
// engine's lock. False, drawing nothing, when the DC or a bitmap is not valid or the DC's
// surface is monochrome (whose colour conversion needs the source DC's own background).
bool DrawIconBitmaps(HDC hdc, int x, int y, int w, int h, HBITMAP mask, HBITMAP color, int sw, int sh, bool drawMask,
                     bool drawImage);
// The destination values of a DIB_PAL_COLORS colour table on the DC (the entries' slots on the
// palette display); empty for other DIBs, whose colour tables hold colours.
std::vector<DWORD> DibPaletteValues(DC& dc, const DibView& v);

// A system colour (COLOR_...) from the window part of the platform when it is linked in, else
// the standard colour.
COLORREF SysColor(int index, COLORREF fallback);

// Device contexts.
DC* NewDC(DcKind kind, std::shared_ptr<host::Surface> surface);
DC* NewPrinterDC(LPCSTR device, const DEVMODEA* dm, bool infoOnly);
bool IsPrinterName(LPCSTR device);
int PrinterCaps(DC& dc, int index);
// Keeps a word drawn on a printer page (surface coordinates: left, baseline; its height and
// width) for the text of the printed document.
void NotePrintedText(DC& dc, int x, int baseline, int height, int width, const char* s, int n);
void EndPrinterDC(DC& dc);

// New bitmap objects. Sizes beyond what the engine will allocate are refused up front.
Bitmap* NewBitmap(int w, int h, int bpp, std::shared_ptr<host::ColorTable> colors);
bool BitmapSizeOk(long long w, long long h);

// Text: the realised font of a DC, measuring and drawing single lines (logical coordinates).
struct RealFont;
RealFont& FontOf(DC& dc);
int TextWidth(DC& dc, const char* s, int n);
int FontHeight(DC& dc);
int FontExternalLeading(DC& dc);
int FontAveCharWidth(DC& dc);
// Draws one line with its top-left cell corner at (x, y), clipped to `clip` (logical) when given;
// underlines character `underlineAt` when it is not negative.
void DrawTextLine(DC& dc, int x, int y, const char* s, int n, const RECT* clip, int underlineAt);

} // namespace gdi
