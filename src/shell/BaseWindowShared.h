// What every frame of the run shares between CBaseWindow's files (BaseWindow.cpp and its
// BaseWindow*.cpp continuations); CBaseWindow::ResetSharedState puts it back.
#pragma once

#include <afxwin.h>

namespace base_window {

// Whether each pane was up when ShowMainWindow last left the article view.
inline BOOL s_bSearchPaneWasUp = FALSE;
inline BOOL s_bDictionaryPaneWasUp = FALSE;
// The stored font size is applied once per run.
inline BOOL s_bApplyFontSize = TRUE;
// Each pane is placed the first time it is shown.
inline BOOL s_bFirstSearchPlacing = TRUE;
inline BOOL s_bFirstDictionaryPlacing = TRUE;

}  // namespace base_window
