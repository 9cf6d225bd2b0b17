// What the edit control and the rich edit control do alike with their text and its selection:
// positions that step over a "\r\n" pair as one, words, the clipboard, the caret, the mouse
// (press, drag, release, double click), the navigation and deletion keys and the control
// characters. Not installed.
//
// The part that needs no window is plain functions on `TextSelectionState`, which both controls'
// states derive from. The part that touches the window is `TextSelection<Control>`: the control
// passes what really differs as static functions of `Control` (its own state type `State`):
//
//   size_t CharFromPos(HWND, State&, POINT)      the character nearest a client point
//   POINT  PosFromChar(HWND, State&, size_t)     where a character starts
//   int    LineOf(const State&, size_t)          the display line of a character (s.lines[...])
//   size_t Vertical(HWND, State&, int delta)     the character `delta` lines above or below the caret
//   int    VisibleLines(HWND, const State&)
//   RECT   FormatRect(HWND, const State&)
//   void   SetSelection(HWND, State&, size_t anchor, size_t caret)
//   bool   ScrollCaret(HWND, State&)             scrolls the caret into view
//   void   ScrollLines(HWND, State&, int dy)
//   void   UpdateScrollBars(HWND, State&)
//   bool   IsWordChar(char)                      what a word is made of
//   bool   MovesByLine(HWND)                     Up/Down/PgUp/PgDn move by lines (else by character)
//   bool   DragScrolls(HWND)                     dragging past the top or bottom scrolls
//   void   ReplaceSelection(HWND, State&, const std::string&, bool typed)   as the user, notified
//   void   TypeCharacter(HWND, State&, char)     a printable character typed
//   bool   OwnControlCharacter(HWND, State&, unsigned char)   a control's own Ctrl+ key; true when taken
#pragma once

#include "ControlsInternal.h"


#include <algorithm>
#include <string>
#include <utility>

namespace controls {

struct TextSelectionState {
    std::string text;
    size_t anchor = 0;  // selection: anchor .. caret (either order)
    size_t caret = 0;
    bool selecting = false;  // mouse selection in progress
    bool focused = false;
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

inline size_t SelStart(const TextSelectionState& s) { return std::min(s.anchor, s.caret); }
inline size_t SelEnd(const TextSelectionState& s) { return std::max(s.anchor, s.caret); }

// The position one step before / after i; a "\r\n" pair is one step.
size_t Prev(const TextSelectionState& s, size_t i);
size_t Next(const TextSelectionState& s, size_t i);
// i moved off the middle of a "\r\n" pair (to its start).
size_t OutsideLineBreak(const std::string& text, size_t i);
// Ctrl+Left / Ctrl+Right: to the start of the word before / the next word.
size_t WordLeft(const TextSelectionState& s, size_t i, bool (*isWordChar)(char));
size_t WordRight(const TextSelectionState& s, size_t i, bool (*isWordChar)(char));
// What a double click at `at` selects: the word there with the spaces after it.
std::pair<size_t, size_t> WordAt(const TextSelectionState& s, size_t at, bool (*isWordChar)(char));
// The selected text onto the clipboard as CF_TEXT; false when nothing is selected or the
// clipboard is not to be had.
bool CopySelection(HWND hwnd, const TextSelectionState& s);
// The clipboard's CF_TEXT (empty when there is none or it is not to be had).
std::string ClipboardText(HWND hwnd);
// EM_GETSEL: the selection into the DWORDs wParam and lParam point at (either may be 0); the
// result packs both, each capped at 0xFFFF.
LRESULT GetSelection(const TextSelectionState& s, WPARAM wParam, LPARAM lParam);

template <class Control>
struct TextSelection {
    using State = typename Control::State;

    static void PlaceCaret(HWND hwnd, State& s)
    {
        if (!s.focused)
            return;
        POINT p = Control::PosFromChar(hwnd, s, s.caret);
        SetCaretPos(p.x, p.y);
    }

    static void Refresh(HWND hwnd, State& s)
    {
        InvalidateRect(hwnd, nullptr, TRUE);
        Control::UpdateScrollBars(hwnd, s);
        PlaceCaret(hwnd, s);
    }

    static void MoveCaret(HWND hwnd, State& s, size_t to, bool extend)
    {
        Control::SetSelection(hwnd, s, extend ? s.anchor : to, to);
        Control::ScrollCaret(hwnd, s);
    }

    // The selection removed as the user (no-op when it is empty).
    static void DeleteSelection(HWND hwnd, State& s) { Control::ReplaceSelection(hwnd, s, std::string(), false); }

    // The messages both controls answer alike: the mouse, the keys and characters, WM_COPY,
    // WM_CUT, WM_CLEAR and EM_GETSEL. False for any other message; else the answer is in result.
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
            Control::CopyToClipboard(hwnd, s);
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
        default:
            return Mouse(hwnd, s, msg, wParam, lParam);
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
            MoveCaret(hwnd, s, Control::CharFromPos(hwnd, s, p), (wParam & MK_SHIFT) != 0);
            s.selecting = true;
            SetCapture(hwnd);
            return true;
        case WM_MOUSEMOVE:
            if (s.selecting) {
                RECT fr = Control::FormatRect(hwnd, s);
                // Dragging past an edge scrolls that way.
                if (Control::DragScrolls(hwnd) && p.y < fr.top)
                    Control::ScrollLines(hwnd, s, -1);
                else if (Control::DragScrolls(hwnd) && p.y >= fr.bottom)
                    Control::ScrollLines(hwnd, s, 1);
                MoveCaret(hwnd, s, Control::CharFromPos(hwnd, s, p), true);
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
            auto [from, to] = WordAt(s, Control::CharFromPos(hwnd, s, p), Control::IsWordChar);
            Control::SetSelection(hwnd, s, from, to);
            Control::ScrollCaret(hwnd, s);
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
        const auto& l = s.lines[static_cast<size_t>(Control::LineOf(s, c))];
        switch (vk) {
        case VK_LEFT:
            if (!shift && !ctrl && SelStart(s) != SelEnd(s))
                MoveCaret(hwnd, s, SelStart(s), false);
            else
                MoveCaret(hwnd, s, ctrl ? WordLeft(s, c, Control::IsWordChar) : Prev(s, c), shift);
            break;
        case VK_RIGHT:
            if (!shift && !ctrl && SelStart(s) != SelEnd(s))
                MoveCaret(hwnd, s, SelEnd(s), false);
            else
                MoveCaret(hwnd, s, ctrl ? WordRight(s, c, Control::IsWordChar) : Next(s, c), shift);
            break;
        case VK_HOME:
            MoveCaret(hwnd, s, ctrl ? 0 : l.start, shift);
            break;
        case VK_END:
            MoveCaret(hwnd, s, ctrl ? s.text.size() : l.start + l.length, shift);
            break;
        case VK_UP:
        case VK_DOWN:
            if (Control::MovesByLine(hwnd))
                MoveCaret(hwnd, s, Control::Vertical(hwnd, s, vk == VK_UP ? -1 : 1), shift);
            else
                MoveCaret(hwnd, s, vk == VK_UP ? Prev(s, c) : Next(s, c), shift);
            break;
        case VK_PRIOR:
        case VK_NEXT:
            if (Control::MovesByLine(hwnd)) {
                int page = std::max(1, Control::VisibleLines(hwnd, s) - 1);
                MoveCaret(hwnd, s, Control::Vertical(hwnd, s, vk == VK_PRIOR ? -page : page), shift);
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
            if (Control::OwnControlCharacter(hwnd, s, u))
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
                Control::ReplaceSelection(hwnd, s, "\r\n", false);
            return;
        }
        if (u == '\t') {
            if (Multi(hwnd))
                Control::ReplaceSelection(hwnd, s, "\t", true);
            return;
        }
        if (u < 0x20 || u == 0x7F)
            return;
        Control::TypeCharacter(hwnd, s, ch);
    }

    // WM_CUT and WM_CLEAR: the selection goes (onto the clipboard for a cut) unless read-only.
    static void Cut(HWND hwnd, State& s)
    {
        if (!ReadOnly(hwnd) && Control::CopyToClipboard(hwnd, s))
            DeleteSelection(hwnd, s);
    }
    static void Clear(HWND hwnd, State& s)
    {
        if (!ReadOnly(hwnd) && SelStart(s) != SelEnd(s))
            DeleteSelection(hwnd, s);
    }
};

}  // namespace controls
