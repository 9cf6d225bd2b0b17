// Pumping as the program's message loop does, for tests of the program's windows: each message
// is offered to the application and to the windows under it (their PreTranslateMessage) before
// it is translated and dispatched, so the keys that windows take there (Tab, Enter, menu keys)
// reach them as in the program.
#pragma once

#include <afxwin.h>

namespace ui {

inline void PumpTranslated()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

}  // namespace ui
