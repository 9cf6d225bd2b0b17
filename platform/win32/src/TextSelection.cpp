// The window-free part of the text and selection the edit and rich edit controls share.
#include "TextSelection.h"

#include <cstring>

namespace controls {

size_t Prev(const TextSelectionState& s, size_t i)
{
    if (i == 0)
        return 0;
    // A "\r\n" pair just before i counts as one step: in "a\r\nb", Prev from 3 gives 1, not 2.
    if (i >= 2 && s.text[i - 1] == '\n' && s.text[i - 2] == '\r')
        return i - 2;
    return i - 1;
}

size_t Next(const TextSelectionState& s, size_t i)
{
    if (i >= s.text.size())
        return s.text.size();
    // At the start of a "\r\n" pair, step over both: in "a\r\nb", Next from 1 gives 3.
    if (s.text[i] == '\r' && i + 1 < s.text.size() && s.text[i + 1] == '\n')
        return i + 2;
    return i + 1;
}

size_t OutsideLineBreak(const std::string& text, size_t i)
{
    // Position 2 in "a\r\nb" lies between '\r' and '\n', so it becomes 1; any other position is
    // returned unchanged.
    return (i > 0 && i < text.size() && text[i - 1] == '\r' && text[i] == '\n') ? i - 1 : i;
}

size_t WordLeft(const TextSelectionState& s, size_t i, bool (*isWordChar)(char))
{
    // First skip the separators just before i, then the word itself, to land on that word's first
    // character.
    while (i > 0 && !isWordChar(s.text[i - 1]))
        --i;
    while (i > 0 && isWordChar(s.text[i - 1]))
        --i;
    return i;
}

size_t WordRight(const TextSelectionState& s, size_t i, bool (*isWordChar)(char))
{
    // First finish the word i is in, then skip the gap after it, to land on the next word's start
    // or the text's end.
    while (i < s.text.size() && isWordChar(s.text[i]))
        ++i;
    while (i < s.text.size() && !isWordChar(s.text[i]))
        ++i;
    return i;
}

std::pair<size_t, size_t> WordAt(const TextSelectionState& s, size_t at, bool (*isWordChar)(char))
{
    size_t from = at, to = at;
    while (from > 0 && isWordChar(s.text[from - 1]))
        --from;
    while (to < s.text.size() && isWordChar(s.text[to]))
        ++to;
    // Only spaces are taken into the selection after the word, not tabs or line breaks.
    while (to < s.text.size() && s.text[to] == ' ')
        ++to;
    return {from, to};
}

bool CopySelection(HWND hwnd, const TextSelectionState& s)
{
    if (SelStart(s) == SelEnd(s))
        return false;
    std::string text = s.text.substr(SelStart(s), SelEnd(s) - SelStart(s));
    if (!OpenClipboard(hwnd))
        return false;
    EmptyClipboard();
    // One more byte than the text so that the terminating null goes onto the clipboard too.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (mem) {
        memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
        GlobalUnlock(mem);
        // When the clipboard does not take the memory, it is still this code's to free.
        if (!SetClipboardData(CF_TEXT, mem))
            GlobalFree(mem);
    }
    CloseClipboard();
    return true;
}

std::string ClipboardText(HWND hwnd)
{
    std::string text;
    if (!OpenClipboard(hwnd))
        return text;
    if (HANDLE mem = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(mem))) {
            text = p;
            GlobalUnlock(mem);
        }
    }
    CloseClipboard();
    return text;
}

LRESULT GetSelection(const TextSelectionState& s, WPARAM wParam, LPARAM lParam)
{
    DWORD a = static_cast<DWORD>(SelStart(s)), b = static_cast<DWORD>(SelEnd(s));
    if (wParam)
        *reinterpret_cast<DWORD*>(wParam) = a;
    if (lParam)
        *reinterpret_cast<DWORD*>(lParam) = b;
    // Each half holds 16 bits, so a position of 70000 reads as 0xFFFF here, while the DWORDs get
    // the full value.
    return MAKELRESULT(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
}

}  // namespace controls
