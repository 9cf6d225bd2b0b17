// Reading what a list view shows, for tests of dialogs that hold one.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace ui::dialog {

// The texts of one column of the dialog's list view `id`, row by row.
inline std::vector<std::string> ListViewColumn(HWND dlg, int id, int column = 0)
{
    std::vector<std::string> out;
    HWND list = GetDlgItem(dlg, id);
    const int n = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[MAX_PATH] = {};
        LVITEMA item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        out.push_back(text);
    }
    return out;
}

}  // namespace ui::dialog
