// Scroll requests and the wheel for the controls that scroll by lines.
#include "LineScrolling.h"

namespace controls {

bool ScrollRequestLines(WPARAM wParam, int first, int page, int count, int& delta)
{
    switch (LOWORD(wParam)) {
    case SB_LINEUP: delta = -1; return true;
    case SB_LINEDOWN: delta = 1; return true;
    case SB_PAGEUP: delta = -page; return true;
    case SB_PAGEDOWN: delta = page; return true;
    case SB_TOP: delta = -first; return true;
    case SB_BOTTOM: delta = count - first; return true;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: delta = HIWORD(wParam) - first; return true;
    default: return false;
    }
}

int WheelLines(WPARAM wParam)
{
    return -3 * static_cast<short>(HIWORD(wParam)) / 120;  // 120: one notch of the wheel
}

}  // namespace controls
