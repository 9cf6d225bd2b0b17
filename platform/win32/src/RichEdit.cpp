// The rich edit control of the system library "RICHED32.DLL" (window class "RichEdit"): text in
// runs of character formats (face, size, bold, italic, underline, colour), word-wrapped into
// lines of their own heights, with the caret, selection by mouse and keyboard, the clipboard,
// scrolling, and the EM_ interface of the edit control and of the rich edit control (streams in
// RTF and plain text, searching, character formats). Paragraphs end with "\r\n".
#include "EditCore.h"
#include "ModuleTable.h"

#include <host/RtfReader.h>

#include <richedit.h>
#include <winclip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>

namespace controls {
namespace {

using host::RtfCharFormat;

// One laid-out line. Layout appends lines in text order, so both start and top rise from line to
// line; LineOf and ScrollCaret depend on that order for their binary searches.
struct Line {
    size_t start = 0;
    size_t length = 0;       // without the paragraph end
    // Only paragraph lines carry the 2; GetLine copies length + breakLength bytes, and Paint uses
    // a nonzero value to mark a selected paragraph end.
    size_t breakLength = 0;  // 2 after a paragraph ("\r\n"), 0 for a wrapped line or the last one
    // Distance from the top of the document, not of the window; LineY subtracts the first visible
    // line's top to get a screen position.
    int top = 0;             // in the document, pixels
    int height = 0;
    // Baseline offset from the line's top. Paint lowers each run by ascent minus the run face's
    // ascent, so mixed sizes share one baseline.
    int ascent = 0;
};

// A character format with the font and widths made for it on first use.
struct Face {
    RtfCharFormat format;
    // Owned by the face and deleted in DropFaces. It stays null when CreateFontIndirectA fails,
    // and then measuring and painting use the stock system font.
    HFONT font = nullptr;
    bool measured = false;
    // Advance width of every byte value 0..255 in this font. CharWidth indexes it by the unsigned
    // byte, so any byte of text has a width.
    std::array<int, 256> widths{};
    int height = 0;
    int ascent = 0;
};

// Per-window state. Besides these fields, this file also uses text, anchor, caret, firstLine,
// limit, modified and focused from EditCoreState.
struct RichState : EditCoreState {
    // Must stay exactly as long as text. SetContent and Replace change the two together, and
    // WM_SETFONT and EM_SETCHARFORMAT only rewrite values in place.
    std::vector<uint32_t> formatOf;  // one format index per byte of text
    // Faces are only appended, until DropFaces at WM_NCDESTROY, so an index kept in formatOf,
    // defaultFormat or typingFormat stays valid while the window lives.
    std::vector<std::unique_ptr<Face>> faces;
    // Maps the FaceKey string to its index in faces, so equal formats share one face, one font and
    // one set of widths.
    std::map<std::string, uint32_t> faceIndex;
    uint32_t defaultFormat = 0;
    uint32_t typingFormat = 0;  // the format of text typed or inserted at the caret
    std::vector<Line> lines;
    // Converted in TabWidth: 720 twips at 96 dpi gives MulDiv(720, 96, 1440) = 48 pixels between
    // tab stops. RTF input replaces it with the document's default tab.
    int defaultTab = 720;  // twips
    // Notify and NotifySelChange test this mask; EM_SETEVENTMASK replaces it whole.
    DWORD eventMask = ENM_NONE;
    bool systemBackground = true;
    COLORREF background = 0;
    // The control only reads this font's LOGFONT and hands it back for WM_GETFONT; DropFaces
    // deletes only the faces' own fonts, not this one.
    HFONT setFont = nullptr;
    bool hideSelection = false;
    bool vscroll = false;  // created with WS_VSCROLL: the bar shows while the text needs it
    // Set by the first message so that the default format exists before WM_CREATE or any other
    // handler uses it.
    bool created = false;
};

// The window's RichState, reached through the shared StateOf.
RichState& S(HWND hwnd) { return StateOf<RichState>(hwnd); }

using Text = EditCore<RichState>;

// Vertical dots per inch of the screen, falling back to 96 when the device reports zero or less.
// It is used to convert points and twips to pixels.
int ScreenDpi()
{
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

// Builds a key from every format field: the face name, then family, charset, size, the three
// effect flags run together, autoColor, and the colour as 8 hex digits. For example, bold and
// underlined but not italic writes "101".
std::string FaceKey(const RtfCharFormat& f)
{
    char buf[96];
    snprintf(buf, sizeof buf, "|%d|%d|%d|%d%d%d|%d|%08X", f.family, f.charset, f.halfPoints, f.bold, f.italic, f.underline,
             f.autoColor, static_cast<unsigned>(f.color));
    return f.face + buf;
}

// Interns a format. An existing key returns its index; otherwise a new Face is appended
// unmeasured, with no font, and its index is recorded.
uint32_t IndexOf(RichState& s, const RtfCharFormat& f)
{
    std::string key = FaceKey(f);
    auto it = s.faceIndex.find(key);
    if (it != s.faceIndex.end())
        return it->second;
    auto face = std::make_unique<Face>();
    face->format = f;
    s.faces.push_back(std::move(face));
    uint32_t index = static_cast<uint32_t>(s.faces.size() - 1);
    s.faceIndex.emplace(key, index);
    return index;
}

// Fonts, widths and heights of a format, made on first use.
Face& Measured(HWND hwnd, RichState& s, uint32_t index)
{
    // An out-of-range index falls back to the last face. This needs faces to be non-empty, which
    // the default format interned on the first message provides.
    Face& face = *s.faces[std::min<size_t>(index, s.faces.size() - 1)];
    if (face.measured)
        return face;
    const RtfCharFormat& f = face.format;
    LOGFONTA lf{};
    // A negative lfHeight asks for character height. Points are halfPoints / 2, and pixels are
    // points * dpi / 72, so 20 half-points at 96 dpi gives MulDiv(20, 96, 144) = 13, that is -13.
    lf.lfHeight = -MulDiv(f.halfPoints, ScreenDpi(), 144);
    lf.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = f.italic;
    lf.lfUnderline = f.underline;
    lf.lfCharSet = static_cast<BYTE>(f.charset);
    // The face goes through the platform's font map; without a name the family chooses.
    lf.lfPitchAndFamily = static_cast<BYTE>(std::clamp(f.family, 0, 5) << 4);
    lstrcpynA(lf.lfFaceName, f.face.c_str(), LF_FACESIZE);
    face.font = CreateFontIndirectA(&lf);
    HDC dc = GetDC(hwnd);
    // When font creation failed, the metrics come from the stock system font, the same font Paint
    // falls back to.
    HGDIOBJ old = SelectObject(dc, face.font ? face.font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // Height and ascent are at least 1, so no line laid out from this face is zero pixels tall.
    face.height = std::max<int>(1, tm.tmHeight);
    face.ascent = std::max<int>(1, tm.tmAscent);
    // Fills the whole 256-entry table in one call, covering every byte CharWidth can look up.
    GetCharWidth32A(dc, 0, 255, face.widths.data());
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    face.measured = true;
    return face;
}

// Deletes every face's font and forgets all indices; it is called only from WM_NCDESTROY, just
// before the state itself is dropped.
void DropFaces(RichState& s)
{
    for (auto& face : s.faces)
        if (face->font)
            DeleteObject(face->font);
    s.faces.clear();
    s.faceIndex.clear();
}

// The control's default format: the font given with WM_SETFONT, else MS Sans Serif 10 points.
RtfCharFormat DefaultFormat(const RichState& s)
{
    RtfCharFormat f;
    f.face = "MS Sans Serif";
    f.halfPoints = 20;
    if (s.setFont) {
        LOGFONTA lf{};
        if (GetObjectA(s.setFont, sizeof lf, &lf)) {
            f.face = lf.lfFaceName;
            // A positive lfHeight (cell height) and a negative one (character height) are both
            // taken as a pixel size.
            int px = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
            if (px > 0)
                f.halfPoints = std::max(1, MulDiv(px, 144, ScreenDpi()));
            f.bold = lf.lfWeight >= FW_BOLD;
            f.italic = lf.lfItalic != 0;
            f.underline = lf.lfUnderline != 0;
        }
    }
    return f;
}

// The rectangle in client coordinates that layout, hit testing and painting all measure from.
RECT FormatRect(HWND hwnd, const RichState& s) { return FormatRectWithin(hwnd, s, 1, 0, 1); }

// Pixels from x to the next tab stop. With a 48-pixel step, x = 50 gives (1 + 1) * 48 - 50 = 46,
// and x = 48 gives a full 48, so a tab on a stop still advances a whole step.
int TabWidth(HWND hwnd, RichState& s, int x)
{
    (void)hwnd;
    int step = std::max(1, MulDiv(s.defaultTab, ScreenDpi(), 1440));
    return (x / step + 1) * step - x;
}

// Width of one character at x (from the line's start).
int CharWidth(HWND hwnd, RichState& s, size_t i, int x)
{
    // Tabs depend on x, so callers must pass the running x from the start of the line.
    unsigned char c = static_cast<unsigned char>(s.text[i]);
    if (c == '\t')
        return TabWidth(hwnd, s, x);
    // Paragraph-end bytes take no room, so a "\r\n" never widens a line or forces a wrap.
    if (c == '\r' || c == '\n')
        return 0;
    return Measured(hwnd, s, s.formatOf[i]).widths[c];
}

// Works out the line's height and ascent from the faces of its bytes, stamps the running top on
// it, appends it to lines and moves top down by its height.
void FinishLine(HWND hwnd, RichState& s, Line& l, int& top)
{
    int height = 0, ascent = 0;
    for (size_t i = l.start; i < l.start + l.length; ++i) {
        Face& f = Measured(hwnd, s, s.formatOf[i]);
        ascent = std::max(ascent, f.ascent);
        height = std::max(height, f.ascent + (f.height - f.ascent));
    }
    if (height == 0) {
        // An empty line takes the height of its paragraph end, or of the format before it.
        size_t at = l.start < s.text.size() ? l.start : (l.start > 0 ? l.start - 1 : 0);
        // With no text at all there is no byte to look at, so the typing format sets the height of
        // the single empty line.
        Face& f = Measured(hwnd, s, s.text.empty() ? s.typingFormat : s.formatOf[at]);
        ascent = f.ascent;
        height = f.height;
    }
    int descent = 0;
    for (size_t i = l.start; i < l.start + l.length; ++i) {
        Face& f = Measured(hwnd, s, s.formatOf[i]);
        descent = std::max(descent, f.height - f.ascent);
    }
    // For a non-empty line, height is the largest ascent plus the largest descent. This can exceed
    // every single face's height when a tall face and a deep face share the line.
    if (l.length)
        height = ascent + descent;
    l.top = top;
    l.height = height;
    l.ascent = ascent;
    top += height;
    s.lines.push_back(l);
}

// Splits the text into lines: at paragraph ends, and where the next word no longer fits.
void Layout(HWND hwnd, RichState& s)
{
    s.lines.clear();
    RECT fr = FormatRect(hwnd, s);
    int width = std::max<int>(1, fr.right - fr.left);
    bool wrap = WordWraps(hwnd);
    const std::string& t = s.text;
    size_t pos = 0;
    int top = 0;
    for (;;) {
        // Single-line controls never split at "\r\n": the whole text is one paragraph, wrapped
        // only if WordWraps says so.
        size_t hard = Multi(hwnd) ? t.find("\r\n", pos) : std::string::npos;
        size_t paraEnd = hard == std::string::npos ? t.size() : hard;
        size_t start = pos;
        int x = 0;
        size_t lastBreak = std::string::npos;  // just after the last space on the line
        for (size_t i = start; i < paraEnd; ++i) {
            int w = CharWidth(hwnd, s, i, x);
            // A break happens only when a non-space byte would cross the right edge. Spaces may
            // hang past the edge, and i > start ensures that a single byte wider than the line
            // still goes on a line of its own.
            if (wrap && x + w > width && i > start && t[i] != ' ') {
                // The line is cut after the last space or tab on it, or, in a word with no space,
                // just before the overflowing byte.
                size_t brk = lastBreak != std::string::npos && lastBreak > start ? lastBreak : i;
                Line l{start, brk - start, 0};
                FinishLine(hwnd, s, l, top);
                start = brk;
                lastBreak = std::string::npos;
                x = 0;
                // Widths are measured again from the new start because tab widths depend on x.
                // With 20-pixel bytes and width 100, "aaa bbb" overflows at the second b: "aaa "
                // becomes a line, and x restarts at 20 for the first b, then 40.
                for (size_t k = start; k < i; ++k)
                    x += CharWidth(hwnd, s, k, x);
                w = CharWidth(hwnd, s, i, x);
            }
            x += w;
            if (t[i] == ' ' || t[i] == '\t')
                lastBreak = i + 1;
        }
        if (hard == std::string::npos) {
            Line l{start, paraEnd - start, 0};
            FinishLine(hwnd, s, l, top);
            break;
        }
        // A paragraph line records its "\r\n" in breakLength. When the text ends with "\r\n", the
        // next pass finds no more breaks and adds a final empty line.
        Line l{start, paraEnd - start, 2};
        FinishLine(hwnd, s, l, top);
        pos = hard + 2;
    }
}

int LineOf(const RichState& s, size_t index)
{
    // The last line that starts at or before the index (a wrap point belongs to the next line).
    auto it = std::upper_bound(s.lines.begin(), s.lines.end(), index, [](size_t i, const Line& l) { return i < l.start; });
    // Reached only when lines is empty, since Layout's first line starts at 0.
    if (it == s.lines.begin())
        return 0;
    return static_cast<int>(it - s.lines.begin()) - 1;
}

// Height of the whole laid-out document in pixels.
int Bottom(const RichState& s) { return s.lines.empty() ? 0 : s.lines.back().top + s.lines.back().height; }

// Lines wholly visible from the first visible line (at least one).
int VisibleLines(HWND hwnd, const RichState& s)
{
    RECT fr = FormatRect(hwnd, s);
    int room = fr.bottom - fr.top;
    int n = 0;
    if (s.lines.empty())
        return 1;
    // Lines are counted while their bottom, measured from the first visible line's top, stays
    // within the format rectangle's height.
    int base = s.lines[static_cast<size_t>(s.firstLine)].top;
    for (size_t i = static_cast<size_t>(s.firstLine); i < s.lines.size(); ++i) {
        if (s.lines[i].top + s.lines[i].height - base > room)
            break;
        ++n;
    }
    // Reports at least one line, even when the first visible line is taller than the room.
    return std::max(1, n);
}

// Screen y of a line's top. Lines above firstLine get a y above the format rectangle.
int LineY(HWND hwnd, const RichState& s, int line)
{
    RECT fr = FormatRect(hwnd, s);
    return fr.top + s.lines[static_cast<size_t>(line)].top - s.lines[static_cast<size_t>(s.firstLine)].top;
}

// Pixel offset of an index from the line's start. Indices past the line's text, such as its
// paragraph end, get the full line width.
int XWithin(HWND hwnd, RichState& s, const Line& l, size_t index)
{
    int x = 0;
    for (size_t i = l.start; i < std::min(index, l.start + l.length); ++i)
        x += CharWidth(hwnd, s, i, x);
    return x;
}

int LineLeft(HWND hwnd, const RichState& s) { return FormatRect(hwnd, s).left; }

// Client position of a character: the format rectangle's left edge plus its x in its line, and the
// top of its line.
POINT PosFromChar(HWND hwnd, RichState& s, size_t index)
{
    int line = LineOf(s, index);
    const Line& l = s.lines[static_cast<size_t>(line)];
    return POINT{LineLeft(hwnd, s) + XWithin(hwnd, s, l, index), LineY(hwnd, s, line)};
}

size_t CharFromPos(HWND hwnd, RichState& s, POINT p)
{
    // A point below every line falls on the last line.
    int line = static_cast<int>(s.lines.size()) - 1;
    // Takes the first line, from the first visible one on, whose bottom lies below the point.
    for (size_t i = static_cast<size_t>(s.firstLine); i < s.lines.size(); ++i)
        if (p.y < LineY(hwnd, s, static_cast<int>(i)) + s.lines[i].height) {
            line = static_cast<int>(i);
            break;
        }
    if (p.y < FormatRect(hwnd, s).top)
        line = std::max(0, s.firstLine - 1);
    const Line& l = s.lines[static_cast<size_t>(line)];
    int x = 0;
    int target = p.x - LineLeft(hwnd, s);
    for (size_t i = l.start; i < l.start + l.length; ++i) {
        int w = CharWidth(hwnd, s, i, x);
        // Snaps to the nearer edge of a character: with w = 10 at x = 30, a target of 34 returns i
        // and a target of 35 moves on to i + 1.
        if (target < x + w / 2)
            return i;
        x += w;
    }
    return l.start + l.length;
}

// Change, update and scroll notices go out only when their ENM_ bit is set in the event mask.
// Other codes carry the all-ones marker and are always passed to the shared Notify.
void Notify(HWND hwnd, RichState& s, WORD code)
{
    DWORD need = code == EN_CHANGE ? ENM_CHANGE : code == EN_UPDATE ? ENM_UPDATE
                 : (code == EN_VSCROLL || code == EN_HSCROLL) ? ENM_SCROLL : 0xFFFFFFFFu;
    if (need != 0xFFFFFFFFu && !(s.eventMask & need))
        return;
    controls::Notify(hwnd, code);
}

void NotifySelChange(HWND hwnd, RichState& s)
{
    if (!(s.eventMask & ENM_SELCHANGE))
        return;
    // The notice goes to the parent as WM_NOTIFY; without a parent nothing is sent.
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    SELCHANGE sc{};
    sc.nmhdr.hwndFrom = hwnd;
    sc.nmhdr.idFrom = static_cast<UINT_PTR>(GetWindowLongPtrA(hwnd, GWLP_ID));
    sc.nmhdr.code = EN_SELCHANGE;
    sc.chrg.cpMin = static_cast<LONG>(SelStart(s));
    sc.chrg.cpMax = static_cast<LONG>(SelEnd(s));
    size_t n = SelEnd(s) - SelStart(s);
    // A selection type by length: 0 gives SEL_EMPTY, 1 gives SEL_TEXT, and more gives SEL_TEXT |
    // SEL_MULTICHAR. EM_SELECTIONTYPE uses the same rule.
    sc.seltyp = static_cast<WORD>(n == 0 ? SEL_EMPTY : (n == 1 ? SEL_TEXT : SEL_TEXT | SEL_MULTICHAR));
    SendMessageA(parent, WM_NOTIFY, sc.nmhdr.idFrom, reinterpret_cast<LPARAM>(&sc));
}

void UpdateScrollBars(HWND hwnd, RichState& s)
{
    // Only a control created with WS_VSCROLL keeps a scroll bar.
    if (!s.vscroll)
        return;
    int visible = 1;
    {
        // The page: the lines that fit from the top of the document.
        RECT fr = FormatRect(hwnd, s);
        int n = 0;
        for (const Line& l : s.lines) {
            if (l.top + l.height > fr.bottom - fr.top)
                break;
            ++n;
        }
        visible = std::max(1, n);
    }
    // Scrolled past the last full page (EM_LINESCROLL goes up to the last line), the range grows
    // so that the thumb still shows the first visible line.
    int last = std::max(static_cast<int>(s.lines.size()) - 1, s.firstLine + visible - 1);
    // The range runs 0..last, the page is the counted lines and the position is firstLine.
    // ES_DISABLENOSCROLL adds SIF_DISABLENOSCROLL, so an unneeded bar is disabled instead of
    // hidden.
    SCROLLINFO si{sizeof si, SIF_ALL | ((Style(hwnd) & ES_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0u), 0, last,
                  static_cast<UINT>(visible), s.firstLine, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

void Relayout(HWND hwnd, RichState& s)
{
    Layout(hwnd, s);
    // After layout the text may have fewer lines, so firstLine is pulled back into 0..lines-1.
    s.firstLine = std::clamp(s.firstLine, 0, std::max(0, static_cast<int>(s.lines.size()) - 1));
}

// Scrolls just enough to bring the caret's line into view. It returns true, and repaints, only
// when firstLine changed; single-line controls never scroll here.
bool ScrollCaret(HWND hwnd, RichState& s)
{
    if (!Multi(hwnd))
        return false;
    int line = LineOf(s, s.caret);
    int before = s.firstLine;
    if (line < s.firstLine) {
        s.firstLine = line;
    } else if (line >= s.firstLine + VisibleLines(hwnd, s)) {
        // The first line from which the caret's line still fits: the first whose top is no
        // more than a page above that line's bottom.
        RECT fr = FormatRect(hwnd, s);
        const Line& l = s.lines[static_cast<size_t>(line)];
        int need = l.top + l.height - (fr.bottom - fr.top);
        // Finds the first line whose top is at or below need. With a 100-pixel page and a caret
        // line at top 230 and height 20, need is 150.
        auto it = std::lower_bound(s.lines.begin(), s.lines.end(), need, [](const Line& x, int top) { return x.top < top; });
        // The caret's own line is the upper limit, so a line taller than the page becomes the
        // first visible line itself.
        s.firstLine = std::min(line, static_cast<int>(it - s.lines.begin()));
    }
    if (before == s.firstLine)
        return false;
    Text::Refresh(hwnd, s);
    return true;
}

void SetSelection(HWND hwnd, RichState& s, size_t anchor, size_t caret)
{
    // When MoveSelection reports false, the typing format and the selection notice are left alone.
    if (!Text::MoveSelection(hwnd, s, anchor, caret))
        return;
    // Typing goes on in the format of the character before the caret.
    if (!s.text.empty())
        s.typingFormat = s.formatOf[s.caret > 0 ? s.caret - 1 : 0];
    NotifySelChange(hwnd, s);
}

// Replaces the whole text with one in runs (or in the typing format when runs is empty).
void SetContent(HWND hwnd, RichState& s, std::string text, std::vector<uint32_t> formats)
{
    // When the formats do not match the text byte for byte, every byte gets the default format.
    if (formats.size() != text.size())
        formats.assign(text.size(), s.defaultFormat);
    s.text = std::move(text);
    s.formatOf = std::move(formats);
    // New content puts the caret, the anchor and the view back at the start.
    s.anchor = s.caret = 0;
    s.firstLine = 0;
    // Typing continues in the format of the first byte, or in the default format for empty text.
    s.typingFormat = s.text.empty() ? s.defaultFormat : s.formatOf[0];
    Relayout(hwnd, s);
    Text::Refresh(hwnd, s);
}

// Replaces the selection; `formats` gives the inserted bytes' formats (else the typing format).
bool Replace(HWND hwnd, RichState& s, const std::string& insertIn, const std::vector<uint32_t>* formats, bool notify)
{
    size_t a = SelStart(s), b = SelEnd(s);
    std::string insert = insertIn;
    // Free room once the selection is removed, never below zero. With a limit of 10, a text of 8
    // and a 2-byte selection, room is 10 - 6 = 4.
    size_t room = s.limit - std::min(s.limit, s.text.size() - (b - a));
    bool truncated = false;
    if (insert.size() > room) {
        insert.resize(room);
        // A trailing '\r' left by the cut is dropped, so no half of a "\r\n" gets in.
        if (!insert.empty() && insert.back() == '\r')
            insert.pop_back();
        truncated = true;
    }
    // Nothing to insert over an empty selection changes nothing, but EN_MAXTEXT is still sent when
    // the limit caused it.
    if (insert.empty() && a == b) {
        if (truncated && notify)
            controls::Notify(hwnd, EN_MAXTEXT);
        return false;
    }
    uint32_t typing = s.typingFormat;
    s.text.replace(a, b - a, insert);
    // The formats of the removed bytes go too, keeping formatOf the same length as text.
    s.formatOf.erase(s.formatOf.begin() + static_cast<std::ptrdiff_t>(a), s.formatOf.begin() + static_cast<std::ptrdiff_t>(b));
    std::vector<uint32_t> inserted(insert.size(), typing);
    // Given formats cover at most their own length; any bytes past it keep the typing format taken
    // before the edit.
    if (formats)
        for (size_t i = 0; i < insert.size() && i < formats->size(); ++i)
            inserted[i] = (*formats)[i];
    s.formatOf.insert(s.formatOf.begin() + static_cast<std::ptrdiff_t>(a), inserted.begin(), inserted.end());
    s.anchor = s.caret = a + insert.size();
    s.typingFormat = typing;
    s.modified = true;
    Relayout(hwnd, s);
    // EN_UPDATE comes after layout and before the repaint. EN_CHANGE and then EN_MAXTEXT come
    // after it, and all three only when notify is set.
    if (notify)
        Notify(hwnd, s, EN_UPDATE);
    ScrollCaret(hwnd, s);
    Text::Refresh(hwnd, s);
    if (notify) {
        Notify(hwnd, s, EN_CHANGE);
        if (truncated)
            controls::Notify(hwnd, EN_MAXTEXT);
    }
    // The selection notice is sent even when notify is false, as for streamed-in selections.
    NotifySelChange(hwnd, s);
    return true;
}

// Text with its formats from an RTF stream or plain text.
void TakeDocument(RichState& s, const std::string& data, bool rtf, std::string& text, std::vector<uint32_t>& formats)
{
    if (rtf) {
        host::RtfDocument doc = host::ReadRtf(data);
        // Data the reader does not take as RTF falls through and is read as plain text.
        if (doc.status != host::RtfStatus::NotRtf) {
            s.defaultTab = doc.defaultTab;
            text = std::move(doc.text);
            // Bytes not covered by any run keep the default format; each run's format is interned
            // and written over its span.
            formats.assign(text.size(), s.defaultFormat);
            for (const host::RtfRun& r : doc.runs) {
                uint32_t index = IndexOf(s, r.format);
                std::fill(formats.begin() + static_cast<std::ptrdiff_t>(r.start),
                          formats.begin() + static_cast<std::ptrdiff_t>(r.start + r.length), index);
            }
            return;
        }
    }
    // Plain text: lone CR or LF become paragraph ends too.
    text.clear();
    for (size_t i = 0; i < data.size(); ++i) {
        char c = data[i];
        // NUL bytes are dropped. For example, "a\rb\nc\r\nd" becomes "a\r\nb\r\nc\r\nd".
        if (c == '\0')
            continue;
        if (c == '\r' || c == '\n') {
            text += "\r\n";
            if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
        } else {
            text += c;
        }
    }
    // Plain text takes the typing format for all its bytes.
    formats.assign(text.size(), s.typingFormat);
}

LRESULT StreamIn(HWND hwnd, RichState& s, WPARAM flags, EDITSTREAM* es)
{
    if (!es || !es->pfnCallback)
        return 0;
    es->dwError = 0;
    std::string data;
    constexpr LONG kChunk = 4096;
    constexpr size_t kMaxStream = 64u << 20;
    BYTE buffer[kChunk];
    for (;;) {
        LONG got = 0;
        // The callback fills up to one chunk. A nonzero return ends reading and is kept in
        // dwError, but the bytes read so far are still loaded.
        DWORD rc = es->pfnCallback(es->dwCookie, buffer, kChunk, &got);
        if (rc != 0) {
            es->dwError = rc;
            break;
        }
        if (got <= 0)
            break;
        // The count is capped at the buffer size, even if the callback reports more.
        data.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(std::min(got, kChunk)));
        // Reading stops once 64 MiB (64 << 20) have been collected; the last chunk may take the
        // data slightly past that.
        if (data.size() >= kMaxStream)
            break;
    }
    // The low two bits of flags choose the format: SF_RTF and SF_RTFNOOBJS are read as RTF,
    // anything else as plain text.
    bool rtf = (flags & 3) == SF_RTF || (flags & 3) == SF_RTFNOOBJS;
    std::string text;
    std::vector<uint32_t> formats;
    TakeDocument(s, data, rtf, text, formats);
    // A single-line control keeps only the first paragraph and its formats.
    if (!Multi(hwnd)) {
        size_t end = text.find("\r\n");
        if (end != std::string::npos) {
            text.resize(end);
            formats.resize(end);
        }
    }
    if (flags & SFF_SELECTION) {
        // A streamed selection goes through Replace with its own formats. The typing limit
        // applies, and no change notices are sent.
        Replace(hwnd, s, text, &formats, false);
    } else {
        // A whole document comes in whole: the reader bounds it, the typing limit does not.
        SetContent(hwnd, s, std::move(text), std::move(formats));
        s.modified = false;
    }
    // Returns the length of the control's whole text after loading.
    return static_cast<LRESULT>(s.text.size());
}

// RTF of a range, written in the subset that the reader reads.
std::string WriteRtf(RichState& s, size_t from, size_t to)
{
    std::vector<std::string> fonts;
    std::vector<uint32_t> colors;
    // Fonts are numbered in the order their faces first appear in the range.
    auto fontIndex = [&](const std::string& face) {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == face)
                return static_cast<int>(i);
        fonts.push_back(face);
        return static_cast<int>(fonts.size() - 1);
    };
    // Index 0 is the colour table's leading empty entry, meaning automatic colour; explicit
    // colours are numbered from 1 in order of first use.
    auto colorIndex = [&](const RtfCharFormat& f) {
        if (f.autoColor)
            return 0;
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i] == f.color)
                return static_cast<int>(i + 1);
        colors.push_back(f.color);
        return static_cast<int>(colors.size());
    };
    std::string body;
    // A value no format index takes, so the first byte always opens a format group.
    uint32_t current = 0xFFFFFFFFu;
    for (size_t i = from; i < to; ++i) {
        if (s.formatOf[i] != current) {
            current = s.formatOf[i];
            const RtfCharFormat& f = s.faces[current]->format;
            // \plain resets the character formatting before the font, the size and the effects of
            // the new format are set.
            body += "\\plain\\f" + std::to_string(fontIndex(f.face)) + "\\fs" + std::to_string(f.halfPoints);
            body += f.bold ? "\\b" : "";
            body += f.italic ? "\\i" : "";
            body += f.underline ? "\\ul" : "";
            int c = colorIndex(f);
            if (c)
                body += "\\cf" + std::to_string(c);
            // The space ends the last control word before the text that follows.
            body += ' ';
        }
        unsigned char c = static_cast<unsigned char>(s.text[i]);
        // A "\r\n" wholly inside the range becomes \par. A lone '\r', or one at the end of the
        // range, falls through to the hex escape below.
        if (c == '\r' && i + 1 < to && s.text[i + 1] == '\n') {
            body += "\\par\r\n";
            ++i;
        } else if (c == '\t') {
            body += "\\tab ";
        } else if (c == '\\' || c == '{' || c == '}') {
            body += '\\';
            body += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x80) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\'%02x", c);
            body += hex;
        } else {
            body += static_cast<char>(c);
        }
    }
    std::string out = "{\\rtf1\\ansi\\deff0\\deftab" + std::to_string(s.defaultTab) + "{\\fonttbl";
    // An empty range still writes a font table holding the default face.
    if (fonts.empty())
        fonts.push_back(s.faces[s.defaultFormat]->format.face);
    for (size_t i = 0; i < fonts.size(); ++i) {
        std::string name;
        // Characters that would end a table entry or a group are left out of the name.
        for (char c : fonts[i])
            if (c != ';' && c != '{' && c != '}' && c != '\\')
                name += c;
        out += "{\\f" + std::to_string(i) + "\\fnil " + name + ";}";
    }
    out += "}{\\colortbl ;";
    for (uint32_t c : colors)
        out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
               std::to_string((c >> 16) & 0xFF) + ";";
    out += "}\r\n" + body + "\r\n}";
    return out;
}

LRESULT StreamOut(RichState& s, WPARAM flags, EDITSTREAM* es)
{
    if (!es || !es->pfnCallback)
        return 0;
    es->dwError = 0;
    size_t from = 0, to = s.text.size();
    if (flags & SFF_SELECTION) {
        from = SelStart(s);
        to = SelEnd(s);
    }
    bool rtf = (flags & 3) == SF_RTF || (flags & 3) == SF_RTFNOOBJS;
    std::string data = rtf ? WriteRtf(s, from, to) : s.text.substr(from, to - from);
    // Writes in chunks of at most 4096 bytes. It stops on a callback error, kept in dwError, or
    // when the callback takes nothing.
    size_t done = 0;
    while (done < data.size()) {
        LONG chunk = static_cast<LONG>(std::min<size_t>(data.size() - done, 4096));
        LONG wrote = 0;
        DWORD rc = es->pfnCallback(es->dwCookie, reinterpret_cast<LPBYTE>(data.data() + done), chunk, &wrote);
        if (rc != 0) {
            es->dwError = rc;
            break;
        }
        if (wrote <= 0)
            break;
        done += static_cast<size_t>(std::min(wrote, chunk));
    }
    // Returns the number of bytes the callback accepted.
    return static_cast<LRESULT>(rtf ? done : std::min(done, to - from));
}

// Letters and digits as the system's character test sees them, plus underscore and apostrophe.
bool IsWordChar(char c) { return IsCharAlphaNumericA(c) || c == '_' || c == '\''; }

LRESULT Find(RichState& s, WPARAM flags, const CHARRANGE& range, LPCSTR what, CHARRANGE* found)
{
    if (found)
        *found = CHARRANGE{-1, -1};
    if (!what || !*what)
        return -1;
    size_t n = strlen(what);
    size_t from = static_cast<size_t>(std::clamp<LONG>(range.cpMin, 0, static_cast<LONG>(s.text.size())));
    // A negative cpMax searches to the end of the text; both ends are clamped to the text length.
    size_t to = range.cpMax < 0 ? s.text.size() : static_cast<size_t>(std::min<LONG>(range.cpMax, static_cast<LONG>(s.text.size())));
    auto lower = [](char c) {
        char buf[2] = {c, 0};
        CharLowerBuffA(buf, 1);
        return buf[0];
    };
    // A match must lie wholly inside from..to. The first match from the lowest index wins.
    for (size_t i = from; i + n <= to; ++i) {
        bool match = true;
        for (size_t k = 0; k < n && match; ++k)
            match = (flags & FR_MATCHCASE) ? s.text[i + k] == what[k] : lower(s.text[i + k]) == lower(what[k]);
        if (!match)
            continue;
        // The bytes just outside the match are checked against the whole text, not the range, so a
        // word cut by the range edge is not whole.
        if ((flags & FR_WHOLEWORD) &&
            ((i > 0 && IsWordChar(s.text[i - 1])) || (i + n < s.text.size() && IsWordChar(s.text[i + n]))))
            continue;
        if (found)
            *found = CHARRANGE{static_cast<LONG>(i), static_cast<LONG>(i + n)};
        return static_cast<LRESULT>(i);
    }
    return -1;
}

// Pastes the clipboard as plain text. Line ends are normalised and NULs dropped, and the text is
// inserted in the typing format with all notices; read-only controls ignore it.
void Paste(HWND hwnd, RichState& s)
{
    if (ReadOnly(hwnd))
        return;
    std::string clean;
    std::vector<uint32_t> formats;
    TakeDocument(s, ClipboardText(hwnd), false, clean, formats);
    if (!clean.empty())
        Replace(hwnd, s, clean, nullptr, true);
}

// Index on the line delta lines away that lies closest to the caret's pixel x, clamped to the
// first and last lines. It snaps to character halves as CharFromPos does.
size_t Vertical(HWND hwnd, RichState& s, int delta)
{
    int line = LineOf(s, s.caret);
    const Line& from = s.lines[static_cast<size_t>(line)];
    int x = XWithin(hwnd, s, from, s.caret);
    int target = std::clamp(line + delta, 0, static_cast<int>(s.lines.size()) - 1);
    const Line& l = s.lines[static_cast<size_t>(target)];
    int at = 0;
    for (size_t i = l.start; i < l.start + l.length; ++i) {
        int w = CharWidth(hwnd, s, i, at);
        if (x < at + w / 2)
            return i;
        at += w;
    }
    return l.start + l.length;
}

void ScrollLines(HWND hwnd, RichState& s, int dy)
{
    // Clamps the new first line to the existing lines and repaints only when it moved; no scroll
    // notice is sent here.
    int first = std::clamp(s.firstLine + dy, 0, std::max(0, static_cast<int>(s.lines.size()) - 1));
    if (first == s.firstLine)
        return;
    s.firstLine = first;
    Text::Refresh(hwnd, s);
}

void Paint(HWND hwnd, RichState& s)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    // The caret is hidden while painting and shown again at the end, so it is not drawn over.
    if (s.focused)
        HideCaret(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    COLORREF back = s.systemBackground ? GetSysColor(COLOR_WINDOW) : s.background;
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(hdc, &client, brush);
    DeleteObject(brush);
    RECT fr = FormatRect(hwnd, s);
    // Text is clipped to the format rectangle; only the background fill covers the whole client
    // area.
    HRGN clip = CreateRectRgn(fr.left, fr.top, fr.right, fr.bottom);
    SelectClipRgn(hdc, clip);
    SetBkMode(hdc, TRANSPARENT);
    // The DC's original font is kept and restored once every line is drawn.
    HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    bool enabled = IsWindowEnabled(hwnd);
    // The selection shows when the control has focus or ES_NOHIDESEL, unless EM_HIDESELECTION
    // asked to hide it.
    bool showSel = (s.focused || (Style(hwnd) & ES_NOHIDESEL)) && !s.hideSelection;
    size_t a = SelStart(s), b = SelEnd(s);
    std::vector<INT> dx;
    for (int li = s.firstLine; li < static_cast<int>(s.lines.size()); ++li) {
        const Line& l = s.lines[static_cast<size_t>(li)];
        int y = LineY(hwnd, s, li);
        if (y >= fr.bottom)
            break;
        int x = 0;
        size_t i = l.start;
        size_t end = l.start + l.length;
        // The selection's paragraph end shows as a little highlight after the line.
        while (i < end) {
            uint32_t f = s.formatOf[i];
            bool selected = showSel && i >= a && i < b;
            size_t j = i;
            dx.clear();
            int segX = x;
            // A segment is a run of bytes with one format and one selection state; a tab ends its
            // segment right after itself.
            while (j < end && s.formatOf[j] == f && (showSel && j >= a && j < b) == selected) {
                int w = CharWidth(hwnd, s, j, x);
                dx.push_back(w);
                x += w;
                ++j;
                if (s.text[j - 1] == '\t')
                    break;
            }
            Face& face = Measured(hwnd, s, f);
            int left = fr.left + segX;
            if (selected) {
                // The highlight spans the segment's width and the line's full height, not just the
                // face's height.
                RECT r{left, y, fr.left + x, y + l.height};
                FillRect(hdc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            }
            COLORREF color = face.format.autoColor ? GetSysColor(COLOR_WINDOWTEXT) : static_cast<COLORREF>(face.format.color);
            // Disabled grey wins over the selection colour, which wins over the format's own
            // colour.
            if (!enabled)
                color = GetSysColor(COLOR_GRAYTEXT);
            else if (selected)
                color = GetSysColor(COLOR_HIGHLIGHTTEXT);
            SetTextColor(hdc, color);
            SelectObject(hdc, face.font ? face.font : GetStockObject(SYSTEM_FONT));
            std::string piece = s.text.substr(i, j - i);
            for (size_t k = 0; k < piece.size(); ++k)
                if (piece[k] == '\t')
                    piece[k] = ' ';
            // Tabs are drawn as spaces, and dx gives each byte its measured advance, so a tab's
            // space takes the tab's width. With a line ascent of 16 and a face ascent of 10, the
            // run is drawn 6 pixels lower.
            ExtTextOutA(hdc, left, y + l.ascent - face.ascent, 0, nullptr, piece.c_str(), static_cast<UINT>(piece.size()), dx.data());
            i = j;
        }
        // end is the index of the line's '\r'. When it lies inside the selection, a box one space
        // wide in that byte's format marks the paragraph end.
        if (showSel && l.breakLength && end >= a && end < b) {
            Face& face = Measured(hwnd, s, s.formatOf[end]);
            RECT r{fr.left + x, y, fr.left + x + face.widths[' '], y + l.height};
            FillRect(hdc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
    }
    SelectObject(hdc, oldFont);
    SelectClipRgn(hdc, nullptr);
    DeleteObject(clip);
    EndPaint(hwnd, &ps);
    if (s.focused)
        ShowCaret(hwnd);
}

LRESULT ScrollRequest(HWND hwnd, RichState& s, UINT msg, WPARAM wParam)
{
    int delta = 0;
    // ScrollRequestLines turns the request into a line delta, with a page of one line less than
    // the visible count. Requests it does not handle return 0.
    if (!ScrollRequestLines(wParam, s.firstLine, std::max(1, VisibleLines(hwnd, s) - 1), static_cast<int>(s.lines.size()),
                            delta))
        return 0;
    int before = s.firstLine;
    // The last page stays full: scrolling stops when the last line shows at the bottom.
    int maxFirst = 0;
    {
        RECT fr = FormatRect(hwnd, s);
        int room = fr.bottom - fr.top;
        maxFirst = static_cast<int>(s.lines.size()) - 1;
        while (maxFirst > 0 && Bottom(s) - s.lines[static_cast<size_t>(maxFirst - 1)].top <= room)
            --maxFirst;
    }
    // Past maxFirst, for example after EM_LINESCROLL, the upper bound becomes the current line, so
    // scrolling down stays put while scrolling up still works.
    int target = std::clamp(s.firstLine + delta, 0, std::max(maxFirst, s.firstLine + std::min(delta, 0)));
    ScrollLines(hwnd, s, target - s.firstLine);
    // WM_VSCROLL reports EN_VSCROLL, subject to ENM_SCROLL; EM_SCROLL does not.
    if (msg != EM_SCROLL)
        Notify(hwnd, s, EN_VSCROLL);
    // For EM_SCROLL, the low word holds the number of lines moved and the high word holds 1.
    return msg == EM_SCROLL ? MAKELRESULT(s.firstLine - before, 1) : 0;
}

CHARFORMATA CharFormatOf(const RtfCharFormat& f)
{
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    // Every property except strikeout, protection and offset, which RtfCharFormat does not hold.
    cf.dwMask = CFM_ALL & ~CFM_STRIKEOUT & ~CFM_PROTECTED & ~CFM_OFFSET;
    cf.dwEffects = (f.bold ? CFE_BOLD : 0) | (f.italic ? CFE_ITALIC : 0) | (f.underline ? CFE_UNDERLINE : 0) |
                   (f.autoColor ? CFE_AUTOCOLOR : 0);
    // yHeight is in twips, 20 per point, so half-points times 10: 20 half-points give 200 twips,
    // which is 10 points.
    cf.yHeight = f.halfPoints * 10;
    cf.crTextColor = f.autoColor ? 0 : static_cast<COLORREF>(f.color);
    cf.bCharSet = static_cast<BYTE>(f.charset);
    lstrcpynA(cf.szFaceName, f.face.c_str(), LF_FACESIZE);
    return cf;
}

RtfCharFormat Apply(RtfCharFormat f, const CHARFORMATA& cf)
{
    if (cf.dwMask & CFM_BOLD)
        f.bold = (cf.dwEffects & CFE_BOLD) != 0;
    if (cf.dwMask & CFM_ITALIC)
        f.italic = (cf.dwEffects & CFE_ITALIC) != 0;
    if (cf.dwMask & CFM_UNDERLINE)
        f.underline = (cf.dwEffects & CFE_UNDERLINE) != 0;
    if (cf.dwMask & CFM_SIZE)
        f.halfPoints = std::clamp<LONG>(cf.yHeight / 10, 1, host::kRtfMaxHalfPoints);
    if (cf.dwMask & CFM_COLOR) {
        f.autoColor = (cf.dwEffects & CFE_AUTOCOLOR) != 0;
        // Only the low 24 bits of the colour, the red, green and blue bytes, are kept.
        f.color = f.autoColor ? 0 : (cf.crTextColor & 0xFFFFFF);
    }
    if (cf.dwMask & CFM_FACE) {
        // The buffer is one byte longer than szFaceName and zeroed, so the copied name ends with a
        // NUL even if the source has none.
        char name[LF_FACESIZE + 1] = {};
        memcpy(name, cf.szFaceName, LF_FACESIZE);
        f.face = name;
    }
    if (cf.dwMask & CFM_CHARSET)
        f.charset = cf.bCharSet;
    return f;
}

LRESULT GetLine(const RichState& s, int line, LPARAM lParam)
{
    if (!lParam || line < 0 || line >= static_cast<int>(s.lines.size()))
        return 0;
    WORD room = 0;
    // The first WORD of the caller's buffer gives its size in characters; the line then overwrites
    // it.
    memcpy(&room, reinterpret_cast<void*>(lParam), sizeof room);
    const Line& l = s.lines[static_cast<size_t>(line)];
    // The copy includes the line's "\r\n", if it has one, and is cut to the buffer size.
    size_t n = std::min<size_t>(room, l.length + l.breakLength);
    memcpy(reinterpret_cast<char*>(lParam), s.text.data() + l.start, n);
    // A NUL is written only when the buffer has room left after the copy.
    if (n < room)
        reinterpret_cast<char*>(lParam)[n] = '\0';
    return static_cast<LRESULT>(n);
}

// ---- the rich edit's part of the core it shares with the edit ----

int CaretHeight(const RichState& s) { return s.lines.empty() ? 16 : s.lines[static_cast<size_t>(LineOf(s, s.caret))].height; }
// The text itself is returned; the scratch string is not used.
const std::string& TextForGet(const RichState& s, std::string&) { return s.text; }
bool IsWordChar(const RichState&, char c) { return IsWordChar(c); }
bool MovesByLine(HWND, const RichState&) { return true; }
bool DragScrolls(HWND, const RichState&) { return true; }
bool CopyToClipboard(HWND hwnd, RichState& s) { return CopySelection(hwnd, s); }
void TypeCharacter(HWND hwnd, RichState& s, char ch);

// Text goes in in the typing format.
void ReplaceSelection(HWND hwnd, RichState& s, const std::string& text, bool)
{
    // The last flag is ignored: text always goes through Replace with notices and the typing
    // limit.
    Replace(hwnd, s, text, nullptr, true);
}

// Each typed character is a one-byte replacement, so the limit, the typing format and the notices
// apply to it.
void TypeCharacter(HWND hwnd, RichState& s, char ch) { ReplaceSelection(hwnd, s, std::string(1, ch), true); }

// Ctrl+A selects all.
bool OwnControlCharacter(HWND hwnd, RichState& s, unsigned char ch)
{
    if (ch != 0x01)
        return false;
    controls::SetSelection(hwnd, s, 0, s.text.size());
    return true;
}

}  // namespace

LRESULT CALLBACK RichEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    RichState& s = S(hwnd);
    // Any first message other than WM_NCDESTROY interns the default format before anything else
    // reads defaultFormat or typingFormat.
    if (!s.created && msg != WM_NCDESTROY) {
        s.created = true;
        s.defaultFormat = IndexOf(s, DefaultFormat(s));
        s.typingFormat = s.defaultFormat;
        s.formatOf.clear();
    }
    // The shared core sees every message first; only those it does not handle reach this switch.
    if (LRESULT result = 0; Text::Message(hwnd, s, msg, wParam, lParam, result))
        return result;
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        s.vscroll = (cs->style & WS_VSCROLL) != 0;
        // ES_SUNKEN adds the client-edge ex-style, and SWP_FRAMECHANGED makes the new frame take
        // effect.
        if (cs->style & ES_SUNKEN) {
            SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
        // The window name is the first text. It is read as plain text in the typing format, and no
        // limit is applied.
        std::string text = cs->lpszName ? cs->lpszName : "";
        std::string clean;
        std::vector<uint32_t> formats;
        TakeDocument(s, text, false, clean, formats);
        SetContent(hwnd, s, std::move(clean), std::move(formats));
        return 0;
    }
    case WM_NCDESTROY:
        if (s.focused)
            DestroyCaret();
        DropFaces(s);
        // The state is dropped before DefWindowProcA, so nothing after this may use s.
        DropState<RichState>(hwnd);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SIZE:
        // A new size changes the wrap width, so the lines are laid out again.
        Relayout(hwnd, s);
        Text::Refresh(hwnd, s);
        return 0;
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_SETTEXT: {
        // DefWindowProcA keeps the window text; the control then loads the same text as plain
        // text.
        DefWindowProcA(hwnd, msg, wParam, lParam);
        std::string clean;
        std::vector<uint32_t> formats;
        const char* text = reinterpret_cast<const char*>(lParam);
        TakeDocument(s, text ? text : "", false, clean, formats);
        // Text longer than the limit is cut to it, with the formats cut to match.
        if (clean.size() > s.limit) {
            clean.resize(s.limit);
            formats.resize(s.limit);
        }
        SetContent(hwnd, s, std::move(clean), std::move(formats));
        s.modified = false;
        return TRUE;
    }
    case WM_SETFONT: {
        // The font becomes the default format and the format of all text (as SCF_ALL).
        s.setFont = reinterpret_cast<HFONT>(wParam);
        s.defaultFormat = IndexOf(s, DefaultFormat(s));
        s.typingFormat = s.defaultFormat;
        // Every byte of existing text takes the new default format.
        std::fill(s.formatOf.begin(), s.formatOf.end(), s.defaultFormat);
        Relayout(hwnd, s);
        // A nonzero low word of lParam asks for a redraw.
        if (LOWORD(lParam))
            Text::Refresh(hwnd, s);
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.setFont);
    case WM_PASTE:
        Paste(hwnd, s);
        return 0;
    case WM_VSCROLL:
        return ScrollRequest(hwnd, s, msg, wParam);
    case EM_SCROLL:
        return ScrollRequest(hwnd, s, msg, wParam);
    case EM_EXGETSEL:
        if (lParam)
            *reinterpret_cast<CHARRANGE*>(lParam) = CHARRANGE{static_cast<LONG>(SelStart(s)), static_cast<LONG>(SelEnd(s))};
        return 0;
    case EM_SETSEL:
    case EM_EXSETSEL: {
        LONG a, b;
        if (msg == EM_SETSEL) {
            // Both ends are read as signed ints, so -1 passed in either parameter arrives as -1.
            a = static_cast<LONG>(static_cast<int>(wParam));
            b = static_cast<LONG>(static_cast<int>(lParam));
        } else {
            if (!lParam)
                return static_cast<LRESULT>(SelEnd(s));
            a = reinterpret_cast<const CHARRANGE*>(lParam)->cpMin;
            b = reinterpret_cast<const CHARRANGE*>(lParam)->cpMax;
        }
        if (a < 0)  // no selection: the caret stays at the selection's end
            SetSelection(hwnd, s, SelEnd(s), SelEnd(s));
        else if (a == 0 && b == -1)
            SetSelection(hwnd, s, 0, s.text.size());
        else
            SetSelection(hwnd, s, static_cast<size_t>(a), b < 0 ? s.text.size() : static_cast<size_t>(b));
        ScrollCaret(hwnd, s);
        return msg == EM_EXSETSEL ? static_cast<LRESULT>(SelEnd(s)) : 0;
    }
    case EM_REPLACESEL:
        if (lParam) {
            std::string clean;
            std::vector<uint32_t> formats;
            // The text is read as plain text, with line ends normalised, and replaces the
            // selection with all notices.
            TakeDocument(s, reinterpret_cast<const char*>(lParam), false, clean, formats);
            Replace(hwnd, s, clean, nullptr, true);
        }
        return 0;
    case EM_GETSELTEXT: {
        if (!lParam)
            return 0;
        std::string t = s.text.substr(SelStart(s), SelEnd(s) - SelStart(s));
        // The caller's buffer receives the selected bytes followed by a NUL.
        memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
        return static_cast<LRESULT>(t.size());
    }
    case EM_GETTEXTRANGE: {
        auto* tr = reinterpret_cast<TEXTRANGEA*>(lParam);
        if (!tr || !tr->lpstrText)
            return 0;
        LONG from = std::clamp<LONG>(tr->chrg.cpMin, 0, static_cast<LONG>(s.text.size()));
        // A negative cpMax means the end of the text; otherwise the end is clamped between from
        // and the text length.
        LONG to = tr->chrg.cpMax < 0 ? static_cast<LONG>(s.text.size()) : std::clamp<LONG>(tr->chrg.cpMax, from, static_cast<LONG>(s.text.size()));
        memcpy(tr->lpstrText, s.text.data() + from, static_cast<size_t>(to - from));
        tr->lpstrText[to - from] = '\0';
        return to - from;
    }
    case EM_SELECTIONTYPE: {
        size_t n = SelEnd(s) - SelStart(s);
        return n == 0 ? SEL_EMPTY : (n == 1 ? SEL_TEXT : SEL_TEXT | SEL_MULTICHAR);
    }
    case EM_HIDESELECTION:
        s.hideSelection = wParam != 0;
        if (lParam) {
            LONG style = Style(hwnd);
            // A nonzero lParam also changes the style: hiding removes ES_NOHIDESEL and showing
            // adds it.
            SetWindowLongA(hwnd, GWL_STYLE, wParam ? (style & ~ES_NOHIDESEL) : (style | ES_NOHIDESEL));
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_CANUNDO:
        return FALSE;
    case EM_CANPASTE:
        return !ReadOnly(hwnd) && IsClipboardFormatAvailable(CF_TEXT);
    case EM_LIMITTEXT:
    case EM_EXLIMITTEXT: {
        size_t limit = msg == EM_LIMITTEXT ? static_cast<size_t>(wParam) : static_cast<size_t>(lParam);
        s.limit = limit ? limit : 65536;  // 0: the default, 64K characters
        return 0;
    }
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(s.lines.size());
    case EM_EXLINEFROMCHAR: {
        LONG index = static_cast<LONG>(lParam);
        // A negative index asks for the line holding the start of the selection.
        if (index < 0)
            return LineOf(s, SelStart(s));
        return LineOf(s, std::min(static_cast<size_t>(index), s.text.size()));
    }
    case EM_GETLINE:
        return GetLine(s, static_cast<int>(wParam), lParam);
    case EM_LINESCROLL:
        if (!Multi(hwnd))
            return FALSE;
        ScrollLines(hwnd, s, static_cast<int>(lParam));
        return TRUE;
    case EM_SCROLLCARET:
        ScrollCaret(hwnd, s);
        return 0;
    case EM_GETFIRSTVISIBLELINE:
        return s.firstLine;
    case EM_CHARFROMPOS: {
        if (!lParam)
            return 0;
        return static_cast<LRESULT>(CharFromPos(hwnd, s, *reinterpret_cast<const POINT*>(lParam)));
    }
    case EM_STREAMIN:
        return StreamIn(hwnd, s, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT:
        return StreamOut(s, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_FINDTEXT: {
        auto* ft = reinterpret_cast<const FINDTEXTA*>(lParam);
        return ft ? Find(s, wParam, ft->chrg, ft->lpstrText, nullptr) : -1;
    }
    case EM_FINDTEXTEX: {
        auto* ft = reinterpret_cast<FINDTEXTEXA*>(lParam);
        return ft ? Find(s, wParam, ft->chrg, ft->lpstrText, &ft->chrgText) : -1;
    }
    case EM_SETEVENTMASK: {
        DWORD old = s.eventMask;
        // The previous mask is returned.
        s.eventMask = static_cast<DWORD>(lParam);
        return static_cast<LRESULT>(old);
    }
    case EM_GETEVENTMASK:
        return static_cast<LRESULT>(s.eventMask);
    case EM_SETBKGNDCOLOR: {
        // The colour in effect before the change is what gets returned.
        COLORREF old = s.systemBackground ? GetSysColor(COLOR_WINDOW) : s.background;
        // A nonzero wParam goes back to the system window colour; lParam is stored either way.
        s.systemBackground = wParam != 0;
        s.background = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    case EM_GETCHARFORMAT: {
        auto* cf = reinterpret_cast<CHARFORMATA*>(lParam);
        if (!cf || cf->cbSize < sizeof(CHARFORMATA))
            return 0;
        // The selection's format (the first character's, with the mask cleared for properties
        // that vary), or the default format.
        uint32_t first = s.defaultFormat;
        DWORD mask = CFM_ALL & ~CFM_STRIKEOUT & ~CFM_PROTECTED & ~CFM_OFFSET;
        // A nonzero wParam asks for the selection's format; zero asks for the default format, with
        // the full mask.
        if (wParam) {
            size_t a = SelStart(s), b = SelEnd(s);
            // An empty selection reports the typing format.
            first = a < b ? s.formatOf[a] : s.typingFormat;
            for (size_t i = a; i < b; ++i) {
                // Each byte whose format differs from the first clears the mask bit of every
                // property that differs.
                if (s.formatOf[i] == first)
                    continue;
                const RtfCharFormat& x = s.faces[first]->format;
                const RtfCharFormat& y = s.faces[s.formatOf[i]]->format;
                if (x.bold != y.bold) mask &= ~CFM_BOLD;
                if (x.italic != y.italic) mask &= ~CFM_ITALIC;
                if (x.underline != y.underline) mask &= ~CFM_UNDERLINE;
                if (x.halfPoints != y.halfPoints) mask &= ~CFM_SIZE;
                if (x.autoColor != y.autoColor || x.color != y.color) mask &= ~CFM_COLOR;
                if (x.face != y.face) mask &= ~CFM_FACE;
                if (x.charset != y.charset) mask &= ~CFM_CHARSET;
            }
        }
        *cf = CharFormatOf(s.faces[first]->format);
        cf->dwMask = mask;
        // Returns the same mask it stores, naming the properties the whole selection shares.
        return static_cast<LRESULT>(mask);
    }
    case EM_SETCHARFORMAT: {
        auto* cf = reinterpret_cast<const CHARFORMATA*>(lParam);
        if (!cf || cf->cbSize < sizeof(CHARFORMATA))
            return FALSE;
        // The change is applied to each byte's own face, so unmasked properties of differing runs
        // are kept. The typing format changes with it.
        if (wParam & SCF_ALL) {
            for (uint32_t& f : s.formatOf)
                f = IndexOf(s, Apply(s.faces[f]->format, *cf));
            s.typingFormat = IndexOf(s, Apply(s.faces[s.typingFormat]->format, *cf));
        } else if (wParam & SCF_SELECTION) {
            for (size_t i = SelStart(s); i < SelEnd(s); ++i)
                s.formatOf[i] = IndexOf(s, Apply(s.faces[s.formatOf[i]]->format, *cf));
            s.typingFormat = IndexOf(s, Apply(s.faces[s.typingFormat]->format, *cf));
        } else {
            // With neither flag, only the default format changes, and the typing format follows it
            // only while there is no text.
            s.defaultFormat = IndexOf(s, Apply(s.faces[s.defaultFormat]->format, *cf));
            if (s.text.empty())
                s.typingFormat = s.defaultFormat;
        }
        // A format change can alter widths and heights, so the lines are laid out again.
        Relayout(hwnd, s);
        Text::Refresh(hwnd, s);
        return TRUE;
    }
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace controls

namespace {

// "RICHED32.DLL": loading it registers the window class, freeing its last reference removes it.
void AttachRichEdit(HMODULE module)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // CS_GLOBALCLASS lets windows of any module use the class; CS_DBLCLKS makes double clicks
    // arrive as messages.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = controls::RichEditProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = reinterpret_cast<HINSTANCE>(module);
    // The I-beam cursor shows over the whole control.
    wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    wc.lpszClassName = RICHEDIT_CLASSA;
    RegisterClassExA(&wc);
}

// Removes the class registered by AttachRichEdit for the same module handle.
void DetachRichEdit(HMODULE module) { UnregisterClassA(RICHEDIT_CLASSA, reinterpret_cast<HINSTANCE>(module)); }

// A static object whose constructor adds "RICHED32.DLL" to the built-in library table, with its
// attach and detach routines, during static initialisation.
struct Registrar {
    Registrar() { win32::AddBuiltinLibrary({"RICHED32.DLL", AttachRichEdit, DetachRichEdit}); }
} registrar;

}  // namespace
