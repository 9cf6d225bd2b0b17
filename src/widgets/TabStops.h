// Dialog keys for windows that are no dialogs (the main views and their pages): Tab and
// Shift+Tab move the focus round the window's tab stops (its children with WS_TABSTOP, shown and
// enabled, in z-order, wrapping) as the dialog manager does, and Enter on a focused button
// presses it. Children without WS_TABSTOP (panels that run their own keys) keep these keys.
#pragma once

#include <afxwin.h>

// Called from a window's PreTranslateMessage with the window as hRoot: TRUE when the message was
// one of these keys and was handled (the caller then returns TRUE).
BOOL RunTabStopKeys(HWND hRoot, MSG* pMsg);
