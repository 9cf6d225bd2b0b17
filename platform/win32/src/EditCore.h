// The core the edit control and the rich edit control are both made of: the text and its
// selection, the lines it is laid out in and the first of them on show, the formatting
// rectangle, the text limit and the modified flag; and what both controls do alike with them:
// positions that step over a "\r\n" pair as one, words, the clipboard, the caret, the mouse
// (press, drag, release, double click), the navigation and deletion keys, the control
// characters, and the EM_ and WM_ messages they answer alike. Not installed.
//
// The part that needs no window is plain functions on `EditCoreState`, which both controls'
// states derive from. The part that touches the window is `EditCore<State>`: what really
// differs between the controls it finds, by the state's type, as functions beside that type
// (each control's state lives in its own source file, with these next to it):
//
//   size_t CharFromPos(HWND, State&, POINT)      the character nearest a client point
//   POINT  PosFromChar(HWND, State&, size_t)     where a character starts
//   int    LineOf(const State&, size_t)          the display line of a character (s.lines[...])
//   size_t Vertical(HWND, State&, int delta)     the character `delta` lines above or below the caret
//   int    VisibleLines(HWND, const State&)
//   RECT   FormatRect(HWND, const State&)
//   void   SetSelection(HWND, State&, size_t anchor, size_t caret)   through MoveSelection
//   bool   ScrollCaret(HWND, State&)             scrolls the caret into view
//   void   ScrollLines(HWND, State&, int dy)
//   void   UpdateScrollBars(HWND, State&)
//   void   Relayout(HWND, State&)                lays the lines out again (the rectangle changed)
//   int    CaretHeight(const State&)
//   const std::string& TextForGet(const State&, std::string& scratch)   the text WM_GETTEXT gives
//   bool   IsWordChar(const State&, char)        what a word is made of
//   bool   MovesByLine(HWND, const State&)       Up/Down/PgUp/PgDn move by lines (else by character)
//   bool   DragScrolls(HWND, const State&)       dragging past the top or bottom scrolls
//   bool   CopyToClipboard(HWND, State&)         the selection onto the clipboard; false when not
//   void   ReplaceSelection(HWND, State&, const std::string&, bool typed)   as the user, notified
//   void   TypeCharacter(HWND, State&, char)     a printable character typed
//   bool   OwnControlCharacter(HWND, State&, unsigned char)   a control's own Ctrl+ key; true when taken
#pragma once

#include "ControlsInternal.h"
#include "LineScrolling.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace controls {

struct EditCoreState {
    std::string text;
    size_t anchor = 0;  // selection: anchor .. caret (either order)
    size_t caret = 0;
    bool selecting = false;  // mouse selection in progress
    bool focused = false;
    size_t limit = 32767;  // what the user may type
    bool modified = false;
    int firstLine = 0;  // the first line on show (the lines themselves are each control's own)
    RECT format{};      // EM_SETRECT's formatting rectangle, when formatSet
    bool formatSet = false;
};

inline LONG Style(HWND hwnd) { return GetWindowLongA(hwnd, GWL_STYLE); }
inline bool Multi(HWND hwnd) { return (Style(hwnd) & ES_MULTILINE) != 0; }
inline bool ReadOnly(HWND hwnd) { return (Style(hwnd) & ES_READONLY) != 0; }
// Lines wrap at the right edge: multi-line without horizontal scrolling.
inline bool WordWraps(HWND hwnd)
{
    LONG style = Style(hwnd);
    return (style & ES_MULTILINE) && !(style & ES_AUTOHSCROLL) && !(style & WS_HSCROLL);
}

inline size_t SelStart(const EditCoreState& s) { return std::min(s.anchor, s.caret); }
inline size_t SelEnd(const EditCoreState& s) { return std::max(s.anchor, s.caret); }

// The position one step before / after i; a "\r\n" pair is one step.
size_t Prev(const EditCoreState& s, size_t i);
size_t Next(const EditCoreState& s, size_t i);
// i moved off the middle of a "\r\n" pair (to its start).
size_t OutsideLineBreak(const std::string& text, size_t i);
// Ctrl+Left / Ctrl+Right: to the start of the word before / the next word.
template <class IsWord>
size_t WordLeft(const EditCoreState& s, size_t i, IsWord isWord)
{
    while (i > 0 && !isWord(s.text[i - 1]))
        --i;
    while (i > 0 && isWord(s.text[i - 1]))
        --i;
    return i;
}
template <class IsWord>
size_t WordRight(const EditCoreState& s, size_t i, IsWord isWord)
{
    while (i < s.text.size() && isWord(s.text[i]))
        ++i;
    while (i < s.text.size() && !isWord(s.text[i]))
        ++i;
    return i;
}
// What a double click at `at` selects: the word there with the spaces after it.
template <class IsWord>
std::pair<size_t, size_t> WordAt(const EditCoreState& s, size_t at, IsWord isWord)
{
    size_t from = at, to = at;
    while (from > 0 && isWord(s.text[from - 1]))
        --from;
    while (to < s.text.size() && isWord(s.text[to]))
        ++to;
    while (to < s.text.size() && s.text[to] == ' ')
        ++to;
    return {from, to};
}
// The formatting rectangle: EM_SETRECT's, else the client area less the margins.
RECT FormatRectWithin(HWND hwnd, const EditCoreState& s, int left, int top, int right);
// The selected text onto the clipboard as CF_TEXT; false when nothing is selected or the
// clipboard is not to be had.
bool CopySelection(HWND hwnd, const EditCoreState& s);
// The clipboard's CF_TEXT (empty when there is none or it is not to be had).
std::string ClipboardText(HWND hwnd);
// EM_GETSEL: the selection into the DWORDs wParam and lParam point at (either may be 0); the
// result packs both, each capped at 0xFFFF.
LRESULT GetSelection(const EditCoreState& s, WPARAM wParam, LPARAM lParam);

template <class State>
struct EditCore {
    // What a word is made of, in this control.
    static auto WordChars(const State& s)
    {
        return [&s](char ch) { return IsWordChar(s, ch); };
    }
    static void PlaceCaret(HWND hwnd, State& s)
    {
        if (!s.focused)
            return;
        POINT p = PosFromChar(hwnd, s, s.caret);
        SetCaretPos(p.x, p.y);
    }

    static void Refresh(HWND hwnd, State& s)
    {
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateScrollBars(hwnd, s);
        PlaceCaret(hwnd, s);
    }

    static void MoveCaret(HWND hwnd, State& s, size_t to, bool extend)
    {
        SetSelection(hwnd, s, extend ? s.anchor : to, to);
        ScrollCaret(hwnd, s);
    }

    // The selection removed as the user (no-op when it is empty).
    static void DeleteSelection(HWND hwnd, State& s) { ReplaceSelection(hwnd, s, std::string(), false); }

    // Moves the selection (kept within the text, never inside a "\r\n" pair), repainting and
    // placing the caret; false when it stood there already.
    static bool MoveSelection(HWND hwnd, State& s, size_t anchor, size_t caret)
    {
        anchor = OutsideLineBreak(s.text, std::min(anchor, s.text.size()));
        caret = OutsideLineBreak(s.text, std::min(caret, s.text.size()));
        if (anchor == s.anchor && caret == s.caret)
            return false;
        s.anchor = anchor;
        s.caret = caret;
        InvalidateRect(hwnd, nullptr, TRUE);
        PlaceCaret(hwnd, s);
        return true;
    }

    // The caret comes with the focus and goes with it; the selection shows the change.
    static void ShowFocus(HWND hwnd, State& s, bool focused)
    {
        s.focused = focused;
        if (focused) {
            CreateCaret(hwnd, nullptr, 1, CaretHeight(s));
            PlaceCaret(hwnd, s);
            ShowCaret(hwnd);
        } else {
            s.selecting = false;
            DestroyCaret();
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        controls::Notify(hwnd, focused ? EN_SETFOCUS : EN_KILLFOCUS);
    }

    // The messages both controls answer alike: the mouse, the keys and characters, the clipboard
    // (WM_COPY, WM_CUT, WM_CLEAR), the text, the wheel, and the EM_ messages on the selection,
    // the lines, the formatting rectangle and the modified flag. False for any other message;
    // else the answer is in result.
    static bool Message(HWND hwnd, State& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
    {
        result = 0;
        switch (msg) {
        case WM_KEYDOWN:
            KeyDown(hwnd, s, static_cast<UINT>(wParam));
            return true;
        case WM_CHAR:
            Char(hwnd, s, static_cast<char>(wParam));
            return true;
        case WM_COPY:
            CopyToClipboard(hwnd, s);
            return true;
        case WM_CUT:
            Cut(hwnd, s);
            return true;
        case WM_CLEAR:
            Clear(hwnd, s);
            return true;
        case EM_GETSEL:
            result = GetSelection(s, wParam, lParam);
            return true;
        case WM_ERASEBKGND:
            result = 1;  // the paint fills the ground
            return true;
        case WM_GETDLGCODE:
            result = EditDialogCode(hwnd, Multi(hwnd), lParam);
            return true;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            ShowFocus(hwnd, s, msg == WM_SETFOCUS);
            return true;
        case WM_GETTEXT: {
            if (wParam == 0 || !lParam)
                return true;
            std::string scratch;
            const std::string& t = TextForGet(s, scratch);
            size_t n = std::min(t.size(), static_cast<size_t>(wParam) - 1);
            memcpy(reinterpret_cast<char*>(lParam), t.data(), n);
            reinterpret_cast<char*>(lParam)[n] = '\0';
            result = static_cast<LRESULT>(n);
            return true;
        }
        case WM_GETTEXTLENGTH: {
            std::string scratch;
            result = static_cast<LRESULT>(TextForGet(s, scratch).size());
            return true;
        }
        case WM_MOUSEWHEEL:
            if (!Multi(hwnd))
                return false;  // a single line leaves the wheel to its parent
            ScrollLines(hwnd, s, WheelLines(wParam));
            return true;
        case EM_GETMODIFY:
            result = s.modified;
            return true;
        case EM_SETMODIFY:
            s.modified = wParam != 0;
            return true;
        case EM_GETLIMITTEXT:
            result = static_cast<LRESULT>(s.limit);
            return true;
        case EM_SETREADONLY: {
            LONG style = Style(hwnd);
            SetWindowLongA(hwnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
            InvalidateRect(hwnd, nullptr, TRUE);
            result = TRUE;
            return true;
        }
        case EM_GETRECT:
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = FormatRect(hwnd, s);
            return true;
        case EM_SETRECT:
        case EM_SETRECTNP:
            s.formatSet = lParam != 0;
            if (lParam)
                s.format = *reinterpret_cast<const RECT*>(lParam);
            Relayout(hwnd, s);
            if (msg == EM_SETRECT)
                Refresh(hwnd, s);
            return true;
        default:
            return Mouse(hwnd, s, msg, wParam, lParam) || Lines(hwnd, s, msg, wParam, result);
        }
    }

    // EM_LINEINDEX, EM_LINELENGTH, EM_LINEFROMCHAR and EM_POSFROMCHAR; false for any other message.
    static bool Lines(HWND hwnd, State& s, UINT msg, WPARAM wParam, LRESULT& result)
    {
        switch (msg) {
        case EM_LINEINDEX: {
            int line = static_cast<int>(wParam);
            if (line < 0)
                line = LineOf(s, s.caret);
            result = line >= static_cast<int>(s.lines.size()) ? -1 : static_cast<LRESULT>(s.lines[static_cast<size_t>(line)].start);
            return true;
        }
        case EM_LINELENGTH: {
            int index = static_cast<int>(wParam);
            if (index < 0) {
                // The characters on the selection's lines that are not selected.
                const auto& first = s.lines[static_cast<size_t>(LineOf(s, SelStart(s)))];
                const auto& last = s.lines[static_cast<size_t>(LineOf(s, SelEnd(s)))];
                result = static_cast<LRESULT>((SelStart(s) - first.start) +
                                              (last.start + last.length - std::min(SelEnd(s), last.start + last.length)));
            } else if (static_cast<size_t>(index) <= s.text.size()) {
                result = static_cast<LRESULT>(s.lines[static_cast<size_t>(LineOf(s, static_cast<size_t>(index)))].length);
            }
            return true;
        }
        case EM_LINEFROMCHAR: {
            int index = static_cast<int>(wParam);
            result = LineOf(s, index < 0 ? SelStart(s) : std::min(static_cast<size_t>(index), s.text.size()));
            return true;
        }
        case EM_POSFROMCHAR: {
            if (wParam > s.text.size()) {
                result = -1;
                return true;
            }
            POINT p = PosFromChar(hwnd, s, static_cast<size_t>(wParam));
            result = MAKELRESULT(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
            return true;
        }
        default:
            return false;
        }
    }

    // WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_CAPTURECHANGED and WM_LBUTTONDBLCLK; false
    // for any other message.
    static bool Mouse(HWND hwnd, State& s, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        switch (msg) {
        case WM_LBUTTONDOWN:
            if (!s.focused)
                SetFocus(hwnd);
            MoveCaret(hwnd, s, CharFromPos(hwnd, s, p), (wParam & MK_SHIFT) != 0);
            s.selecting = true;
            SetCapture(hwnd);
            return true;
        case WM_MOUSEMOVE:
            if (s.selecting) {
                RECT fr = FormatRect(hwnd, s);
                // Dragging past an edge scrolls that way.
                if (DragScrolls(hwnd, s) && p.y < fr.top)
                    ScrollLines(hwnd, s, -1);
                else if (DragScrolls(hwnd, s) && p.y >= fr.bottom)
                    ScrollLines(hwnd, s, 1);
                MoveCaret(hwnd, s, CharFromPos(hwnd, s, p), true);
            }
            return true;
        case WM_LBUTTONUP:
            if (s.selecting) {
                s.selecting = false;
                if (GetCapture() == hwnd)
                    ReleaseCapture();
            }
            return true;
        case WM_CAPTURECHANGED:
            s.selecting = false;
            return true;
        case WM_LBUTTONDBLCLK: {
            // A double click selects the word under the mouse.
            auto [from, to] = WordAt(s, CharFromPos(hwnd, s, p), WordChars(s));
            SetSelection(hwnd, s, from, to);
            ScrollCaret(hwnd, s);
            return true;
        }
        default:
            return false;
        }
    }

    // WM_KEYDOWN: the caret keys (Shift extends the selection, Ctrl moves by words and to the
    // ends of the text), Delete (Shift+Delete cuts) and Insert (Ctrl copies, Shift pastes).
    // Ctrl+Tab types a tab: it brings no character, and Tab alone moves on in a dialog.
    static void KeyDown(HWND hwnd, State& s, UINT vk)
    {
        bool shift = GetKeyState(VK_SHIFT) < 0;
        bool ctrl = GetKeyState(VK_CONTROL) < 0;
        if (vk == VK_TAB && ctrl) {
            Char(hwnd, s, '\t');
            return;
        }
        size_t c = s.caret;
        const auto& l = s.lines[static_cast<size_t>(LineOf(s, c))];
        switch (vk) {
        case VK_LEFT:
            if (!shift && !ctrl && SelStart(s) != SelEnd(s))
                MoveCaret(hwnd, s, SelStart(s), false);
            else
                MoveCaret(hwnd, s, ctrl ? WordLeft(s, c, WordChars(s)) : Prev(s, c), shift);
            break;
        case VK_RIGHT:
            if (!shift && !ctrl && SelStart(s) != SelEnd(s))
                MoveCaret(hwnd, s, SelEnd(s), false);
            else
                MoveCaret(hwnd, s, ctrl ? WordRight(s, c, WordChars(s)) : Next(s, c), shift);
            break;
        case VK_HOME:
            MoveCaret(hwnd, s, ctrl ? 0 : l.start, shift);
            break;
        case VK_END:
            MoveCaret(hwnd, s, ctrl ? s.text.size() : l.start + l.length, shift);
            break;
        case VK_UP:
        case VK_DOWN:
            if (MovesByLine(hwnd, s))
                MoveCaret(hwnd, s, Vertical(hwnd, s, vk == VK_UP ? -1 : 1), shift);
            else
                MoveCaret(hwnd, s, vk == VK_UP ? Prev(s, c) : Next(s, c), shift);
            break;
        case VK_PRIOR:
        case VK_NEXT:
            if (MovesByLine(hwnd, s)) {
                int page = std::max(1, VisibleLines(hwnd, s) - 1);
                MoveCaret(hwnd, s, Vertical(hwnd, s, vk == VK_PRIOR ? -page : page), shift);
            }
            break;
        case VK_DELETE:
            if (ReadOnly(hwnd))
                break;
            if (shift) {
                SendMessageA(hwnd, WM_CUT, 0, 0);
                break;
            }
            if (SelStart(s) == SelEnd(s)) {
                if (c >= s.text.size())
                    break;
                s.anchor = Next(s, c);
            }
            DeleteSelection(hwnd, s);
            break;
        case VK_INSERT:
            if (ctrl)
                SendMessageA(hwnd, WM_COPY, 0, 0);
            else if (shift)
                SendMessageA(hwnd, WM_PASTE, 0, 0);
            break;
        default:
            break;
        }
    }

    // WM_CHAR: Ctrl+C, Ctrl+V and Ctrl+X, the control's own Ctrl+ keys, then (unless read-only,
    // which beeps) Backspace, Enter and Tab (multi-line only) and the printable characters.
    static void Char(HWND hwnd, State& s, char ch)
    {
        unsigned char u = static_cast<unsigned char>(ch);
        switch (u) {
        case 0x03:  // Ctrl+C
            SendMessageA(hwnd, WM_COPY, 0, 0);
            return;
        case 0x16:  // Ctrl+V
            SendMessageA(hwnd, WM_PASTE, 0, 0);
            return;
        case 0x18:  // Ctrl+X
            SendMessageA(hwnd, WM_CUT, 0, 0);
            return;
        default:
            if (OwnControlCharacter(hwnd, s, u))
                return;
            break;
        }
        if (ReadOnly(hwnd)) {
            MessageBeep(MB_OK);
            return;
        }
        if (u == '\b') {
            if (SelStart(s) == SelEnd(s)) {
                if (s.caret == 0)
                    return;
                s.anchor = Prev(s, s.caret);
            }
            DeleteSelection(hwnd, s);
            return;
        }
        if (u == '\r' || u == '\n') {
            if (Multi(hwnd))
                ReplaceSelection(hwnd, s, "\r\n", false);
            return;
        }
        if (u == '\t') {
            if (Multi(hwnd))
                ReplaceSelection(hwnd, s, "\t", true);
            return;
        }
        if (u < 0x20 || u == 0x7F)
            return;
        TypeCharacter(hwnd, s, ch);
    }

    // WM_CUT and WM_CLEAR: the selection goes (onto the clipboard for a cut) unless read-only.
    static void Cut(HWND hwnd, State& s)
    {
        if (!ReadOnly(hwnd) && CopyToClipboard(hwnd, s))
            DeleteSelection(hwnd, s);
    }
    static void Clear(HWND hwnd, State& s)
    {
        if (!ReadOnly(hwnd) && SelStart(s) != SelEnd(s))
            DeleteSelection(hwnd, s);
    }
};

}  // namespace controls
