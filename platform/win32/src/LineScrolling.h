// How the controls that scroll by lines or rows (edit, rich edit, list box, list view) read the scroll
// bar's requests and the mouse wheel. Not installed.
#pragma once

#include <windows.h>

namespace controls {

// The lines a WM_VSCROLL or EM_SCROLL request (its wParam: the SB_ code, and for SB_THUMBTRACK
// and SB_THUMBPOSITION the thumb's position) moves a view that shows `first` as its first of
// `count` lines, `page` lines a page: negative moves up. SB_TOP and SB_BOTTOM ask for the first
// and the last line; the caller keeps the result within its range. False for a code that does
// not scroll (SB_ENDSCROLL).
bool ScrollRequestLines(WPARAM wParam, int first, int page, int count, int& delta);

// The lines a WM_MOUSEWHEEL (its wParam) scrolls: three a notch, negative moves up.
int WheelLines(WPARAM wParam);

}  // namespace controls
