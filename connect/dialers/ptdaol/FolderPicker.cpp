/*
 * Turns the classic open-file dialog into a folder chooser. PickFolder sets it up with the
 * dialer's template and FolderHook, which hides the file list and the other file controls once the
 * dialog starts. A placeholder name is preset so that OK can be pressed without picking a file,
 * and the folder is then cut from the returned path.
 */
#include "dialers/ptdaol/FolderPicker.h"

#include "dialers/ptdaol/resource.h"

#include <commdlg.h>
#include <dlgs.h>
#include <windows.h>

namespace {

// The name the file edit holds: OK on it answers the folder shown.
const char kFolderItself[] = "(this folder)";

UINT_PTR CALLBACK FolderHook(HWND hDlg, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        for (int id : {lst1, stc2, cmb1, chx1, pshHelp})
            if (HWND item = GetDlgItem(hDlg, id))
                ShowWindow(item, SW_HIDE);
        return TRUE;
    }
    return 0;
}

}  // namespace

BOOL PickFolder(CWnd* pParent, CString& strFolder)
{
    char path[MAX_PATH] = {};
    lstrcpyn(path, kFolderItself, sizeof path);
    const DWORD attributes = strFolder.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributes(strFolder);
    const BOOL startThere = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = pParent->GetSafeHwnd();
    ofn.hInstance = AfxGetResourceHandle();
    ofn.lpstrFilter = "All Files (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrInitialDir = startThere ? static_cast<LPCSTR>(strFolder) : NULL;
    ofn.lpstrTitle = "Select a Directory";
    ofn.Flags = OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    ofn.lpfnHook = FolderHook;
    ofn.lpTemplateName = MAKEINTRESOURCE(IDD_SELECT_FOLDER);
    if (!GetOpenFileName(&ofn))
        return FALSE;
    // nFileOffset counts the characters before the file name. "C:\AOL30\(this folder)" gives
    // "C:\AOL30\", which is trimmed to "C:\AOL30", while "C:\" keeps its backslash because its
    // length is 3.
    CString folder(path, ofn.nFileOffset);
    if (folder.GetLength() > 3 && folder.Right(1) == "\\")
        folder = folder.Left(folder.GetLength() - 1);
    if (folder.IsEmpty())
        return FALSE;
    strFolder = folder;
    return TRUE;
}
