// The window-free part of the core the edit and rich edit controls share.
#include "EditCore.h"

#include <cstring>

namespace controls {

// Position 0 stays at 0, and a "\r\n" just before i is stepped over whole: in "a\r\nb", i=3 gives
// 1.
size_t Prev(const EditCoreState& s, size_t i)
{
    if (i == 0)
        return 0;
    if (i >= 2 && s.text[i - 1] == '\n' && s.text[i - 2] == '\r')
        return i - 2;
    return i - 1;
}

size_t Next(const EditCoreState& s, size_t i)
{
    // At or past the end the result is the text's size, so stepping never leaves the text.
    if (i >= s.text.size())
        return s.text.size();
    if (s.text[i] == '\r' && i + 1 < s.text.size() && s.text[i + 1] == '\n')
        return i + 2;
    return i + 1;
}

size_t OutsideLineBreak(const std::string& text, size_t i)
{
    // A position between '\r' and '\n' moves back onto the '\r': in "a\r\nb", i=2 gives 1.
    return (i > 0 && i < text.size() && text[i - 1] == '\r' && text[i] == '\n') ? i - 1 : i;
}

RECT FormatRectWithin(HWND hwnd, const EditCoreState& s, int left, int top, int right)
{
    // A rectangle set through EM_SETRECT wins, and the margins are then ignored.
    if (s.formatSet)
        return s.format;
    RECT r;
    GetClientRect(hwnd, &r);
    r.left += left;
    r.top += top;
    r.right -= right;
    // The width is kept from going negative when the margins exceed the client area.
    if (r.right < r.left)
        r.right = r.left;
    return r;
}

bool CopySelection(HWND hwnd, const EditCoreState& s)
{
    // With an empty selection the clipboard is left as it was.
    if (SelStart(s) == SelEnd(s))
        return false;
    std::string text = s.text.substr(SelStart(s), SelEnd(s) - SelStart(s));
    if (!OpenClipboard(hwnd))
        return false;
    EmptyClipboard();
    // The extra byte holds the terminating NUL that CF_TEXT needs.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (mem) {
        memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
        GlobalUnlock(mem);
        // Once SetClipboardData succeeds the clipboard owns `mem`; it is freed here only when the
        // call fails.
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

LRESULT GetSelection(const EditCoreState& s, WPARAM wParam, LPARAM lParam)
{
    DWORD a = static_cast<DWORD>(SelStart(s)), b = static_cast<DWORD>(SelEnd(s));
    if (wParam)
        *reinterpret_cast<DWORD*>(wParam) = a;
    if (lParam)
        *reinterpret_cast<DWORD*>(lParam) = b;
    // The packed result caps each end at 0xFFFF; the pointers receive the full values.
    return MAKELRESULT(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
}

}  // namespace controls
