// Shared by the dialog manager's sources and the common dialogs. Not installed.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

namespace host {
struct DialogTemplate;
}

namespace dialog {

// Creates a modeless dialog from a parsed template.
HWND Create(HINSTANCE instance, const host::DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param);
// Runs a modal dialog from a parsed template and returns what EndDialog passed (-1 on failure).
INT_PTR RunModal(HINSTANCE instance, const host::DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param);
// The dialog's base units; (0, 0) for windows that are no dialogs.
SIZE BaseUnits(HWND dlg);
// Whether the window is a dialog of the dialog manager.
bool IsDialog(HWND hwnd);
// Moves the focus as WM_NEXTDLGCTL (wParam, lParam as it has them) does: for a dialog that
// message goes to it; any other window that holds controls has the focus moved among its
// children directly (no dialog procedure there to act on the message).
void NextControl(HWND window, WPARAM wParam, LPARAM lParam);

}  // namespace dialog
