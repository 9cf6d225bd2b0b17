// The open and save dialog the user sees: the file name edit over the list of the files in the
// current folder that match the filter, the folder list (the folder's parents and its
// subfolders), the file type and drive combo boxes, OK, Cancel and the read-only box.
#include "CommonDialogInternal.h"
#include <dlgs.h>

#include <algorithm>
#include <string>
#include <strings.h>
#include <vector>

namespace commdlg {
namespace {

// The control ids the classic dialog uses (callers' hooks and templates know them).
constexpr int kReadOnly = chx1;
constexpr int kFolderPath = stc1;
constexpr int kTypeLabel = stc2;
constexpr int kNameLabel = stc3;
constexpr int kDriveLabel = stc4;
constexpr int kFileList = lst1;
constexpr int kFolderList = lst2;
constexpr int kTypeCombo = cmb1;
constexpr int kDriveCombo = cmb2;
constexpr int kNameEdit = edt1;
// Unlike the other ids this one has no dlgs.h name; it is only the Folders label's id and no code
// here looks it up.
constexpr int kFoldersLabel = 0xFFFF;

// Case-blind ordering for std::sort; strcasecmp compares byte by byte, so "Readme" and "readme"
// compare equal.
bool LessNoCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

bool IsFolder(const std::string& path)
{
    DWORD a = GetFileAttributes(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, including FILE_ATTRIBUTE_DIRECTORY, so a missing
    // path must be ruled out before the directory bit is tested.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder's full name: "." and ".." resolved, no trailing backslash except at a drive's root.
std::string FullFolder(const std::string& path)
{
    char full[MAX_PATH] = {};
    // When GetFullPathName returns 0 (failure), the path is kept as given.
    std::string out = GetFullPathName(path.c_str(), sizeof full, full, nullptr) ? std::string(full) : path;
    // The size above 3 keeps a root's backslash: "C:\Work\\" becomes "C:\Work", and "C:\" stays as
    // it is.
    while (out.size() > 3 && out.back() == '\\')
        out.pop_back();
    // A bare drive such as "C:" becomes its root "C:\", so that folder_[0] and the first three
    // characters are always the drive and its root.
    if (out.size() == 2 && out[1] == ':')
        out += '\\';
    return out;
}

// Pieces between separators, with spaces trimmed at both ends and empty pieces dropped: "*.txt;
// *.doc;;" gives {"*.txt", "*.doc"}, and an empty list gives none.
std::vector<std::string> Split(const std::string& list, char separator)
{
    std::vector<std::string> out;
    size_t at = 0;
    // The <= lets the loop also take the piece after the last separator; at then passes the end
    // and the loop stops.
    while (at <= list.size()) {
        size_t end = list.find(separator, at);
        if (end == std::string::npos)
            end = list.size();
        std::string part = list.substr(at, end - at);
        while (!part.empty() && part.front() == ' ')
            part.erase(part.begin());
        while (!part.empty() && part.back() == ' ')
            part.pop_back();
        if (!part.empty())
            out.push_back(part);
        at = end + 1;
    }
    return out;
}

// The entries of a folder: its files matching any of the patterns, or its subfolders; sorted
// without regard to case, hidden entries left out.
std::vector<std::string> List(const std::string& folder, const std::string& patterns, bool folders)
{
    std::vector<std::string> out;
    // Folders are found with the single pattern "*" and `patterns` is ignored; files are found
    // with each pattern of the list in turn, so an empty list finds no files.
    for (const std::string& pattern : folders ? std::vector<std::string>{"*"} : Split(patterns, ';')) {
        WIN32_FIND_DATA found;
        HANDLE h = FindFirstFile(FileRules::Combine(folder, pattern).c_str(), &found);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        do {
            std::string name = found.cFileName;
            bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            // Entries of the other kind, "." and "..", and hidden entries are all skipped.
            if (isFolder != folders || name == "." || name == ".." || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN))
                continue;
            out.push_back(name);
        } while (FindNextFile(h, &found));
        FindClose(h);
    }
    std::sort(out.begin(), out.end(), LessNoCase);
    // Two patterns can match the same file (for example "*.c;*.*"); after the sort those repeats
    // sit next to each other, and unique removes them, ignoring case.
    out.erase(std::unique(out.begin(), out.end(),
                          [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }),
              out.end());
    return out;
}

class FileDialog : public DialogWindow {
public:
    // The controls are laid out in dialog units on a 268 by 134 dialog. The read-only box exists
    // only without OFN_HIDEREADONLY, so later code checks Item(kReadOnly) before it uses the box.
    FileDialog(const FileRules& rules, FileChoice& choice)
        : DialogWindow(rules.Title(), 268, 134), rules_(rules), choice_(choice)
    {
        const DWORD list = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
        const DWORD combo = CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
        Add("Static", "File &name:", kNameLabel, SS_LEFT, 6, 6, 90, 9);
        Add("Edit", "", kNameEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 6, 16, 90, 12);
        Add("ListBox", "", kFileList, list, 6, 32, 90, 68);
        Add("Static", "List files of &type:", kTypeLabel, SS_LEFT | WS_GROUP, 6, 104, 90, 9);
        Add("ComboBox", "", kTypeCombo, combo, 6, 114, 90, 60);
        Add("Static", "&Folders:", kFoldersLabel, SS_LEFT | WS_GROUP, 110, 6, 96, 9);
        Add("Static", "", kFolderPath, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 110, 16, 96, 9);
        Add("ListBox", "", kFolderList, list, 110, 32, 96, 68);
        Add("Static", "Dri&ves:", kDriveLabel, SS_LEFT | WS_GROUP, 110, 104, 96, 9);
        Add("ComboBox", "", kDriveCombo, combo, 110, 114, 96, 68);
        Add("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 212, 6, 50, 14);
        Add("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 212, 24, 50, 14);
        if (!(rules.Flags() & OFN_HIDEREADONLY))
            Add("Button", "&Read only", kReadOnly, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 212, 68, 50, 12);
    }

private:
    void OnInit() override
    {
        const std::vector<FileFilter>& filters = rules_.Filters();
        for (const FileFilter& f : filters)
            Send(kTypeCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
        // filterIndex_ is 1-based. 0, or a value past the list (5 with three filters), falls back
        // to 1; with no filters it is 0, the pattern is "*.*", and the combo is left with no
        // selection (-1).
        filterIndex_ = choice_.filterIndex;
        if (filterIndex_ == 0 || filterIndex_ > filters.size())
            filterIndex_ = filters.empty() ? 0 : 1;
        pattern_ = filterIndex_ ? filters[filterIndex_ - 1].pattern : "*.*";
        Send(kTypeCombo, CB_SETCURSEL, filterIndex_ ? filterIndex_ - 1 : static_cast<WPARAM>(-1));

        // One combo entry for each set bit of the drive mask. The text is the lower-case letter
        // plus any volume label, such as "c: [System]"; the item data is the upper-case letter,
        // which Enter and ChangeDrive compare against.
        DWORD drives = GetLogicalDrives();
        for (int i = 0; i < 26; ++i) {
            if (!(drives & (1u << i)))
                continue;
            char root[] = {static_cast<char>('A' + i), ':', '\\', '\0'};
            char label[MAX_PATH] = {};
            GetVolumeInformation(root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0);
            std::string text = std::string(1, static_cast<char>('a' + i)) + ":";
            if (label[0])
                text += std::string(" [") + label + "]";
            LRESULT at = Send(kDriveCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            Send(kDriveCombo, CB_SETITEMDATA, static_cast<WPARAM>(at), 'A' + i);
        }

        std::string folder = rules_.InitialFolder();
        std::string name = choice_.path;
        // An initial name with a folder part, such as "docs\a.txt", starts the dialog in that
        // folder under the initial folder if the folder exists, and leaves "a.txt" as the name.
        size_t split = NameStart(name);
        if (split > 0 && IsFolder(FileRules::Combine(folder, name.substr(0, split)))) {
            folder = FileRules::Combine(folder, name.substr(0, split));
            name = name.substr(split);
        }
        if (!IsFolder(folder)) {
            // A starting folder that is gone: the current folder instead.
            char current[MAX_PATH] = {};
            GetCurrentDirectory(sizeof current, current);
            folder = current;
        }
        Enter(folder);
        // The edit shows the filter's pattern when there is no name or the name is itself a
        // pattern.
        SetDlgItemTextA(dlg_, kNameEdit, name.empty() || HasWildcards(name) ? pattern_.c_str() : name.c_str());
        // A wildcard name replaces the filter's pattern; the files are filled again because Enter
        // listed them with the old pattern.
        if (!name.empty() && HasWildcards(name)) {
            pattern_ = name;
            FillFiles();
        }
        if (HWND check = Item(kReadOnly))
            SendMessageA(check, BM_SETCHECK, choice_.readOnly ? BST_CHECKED : BST_UNCHECKED, 0);
    }

    bool OnCommand(int id, int code) override
    {
        switch (id) {
        case IDOK: Ok(); return true;
        case kFileList:
            if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
                int at = static_cast<int>(Send(kFileList, LB_GETCURSEL));
                // The bounds check also covers LB_ERR (-1) when nothing is selected; files_
                // matches the list rows one to one.
                if (at >= 0 && at < static_cast<int>(files_.size()))
                    SetDlgItemTextA(dlg_, kNameEdit, files_[static_cast<size_t>(at)].c_str());
                // A double-click also accepts the name it has just copied into the edit.
                if (code == LBN_DBLCLK && at >= 0)
                    Ok();
            }
            return true;
        case kFolderList:
            if (code == LBN_DBLCLK)
                EnterSelectedFolder();
            return true;
        case kTypeCombo:
            if (code == CBN_SELCHANGE) {
                int at = static_cast<int>(Send(kTypeCombo, CB_GETCURSEL));
                if (at >= 0 && static_cast<size_t>(at) < rules_.Filters().size()) {
                    // The combo index is 0-based and the filter index is 1-based.
                    filterIndex_ = static_cast<DWORD>(at) + 1;
                    pattern_ = rules_.Filters()[static_cast<size_t>(at)].pattern;
                    std::string typed = Text(kNameEdit);
                    // A name the user typed is kept; only an empty edit or a pattern in it is
                    // replaced by the new pattern.
                    if (typed.empty() || HasWildcards(typed))
                        SetDlgItemTextA(dlg_, kNameEdit, pattern_.c_str());
                    FillFiles();
                }
            }
            return true;
        case kDriveCombo:
            if (code == CBN_SELCHANGE)
                ChangeDrive();
            return true;
        default: return false;
        }
    }

    // OK (or Enter): in the folder list enters the folder; a pattern filters the file list; a
    // folder's name enters it; anything else is the answer, checked by the rules.
    void Ok()
    {
        // Enter pressed in the folder list opens the selected folder instead of accepting a name.
        if (GetFocus() == Item(kFolderList)) {
            EnterSelectedFolder();
            return;
        }
        std::string typed = Text(kNameEdit);
        while (!typed.empty() && typed.back() == ' ')
            typed.pop_back();
        while (!typed.empty() && typed.front() == ' ')
            typed.erase(typed.begin());
        if (typed.empty()) {
            MessageBeep(MB_OK);
            Focus(kNameEdit);
            return;
        }
        if (HasWildcards(typed)) {
            // For "src\*.cpp" the split is 4: "src" is entered relative to folder_, and "*.cpp"
            // becomes the pattern and the edit's text.
            size_t split = NameStart(typed);
            if (split > 0) {
                std::string folder = FileRules::Combine(folder_, typed.substr(0, split));
                if (!IsFolder(folder)) {
                    Warn(typed + "\nPath does not exist.\nCheck the path and try again.");
                    Focus(kNameEdit);
                    return;
                }
                Enter(folder);
            }
            pattern_ = typed.substr(split);
            SetDlgItemTextA(dlg_, kNameEdit, pattern_.c_str());
            FillFiles();
            Focus(kNameEdit);
            return;
        }
        std::string path = FileRules::Combine(folder_, typed);
        // A typed folder name opens that folder, and the edit goes back to the pattern.
        if (IsFolder(path)) {
            Enter(path);
            SetDlgItemTextA(dlg_, kNameEdit, pattern_.c_str());
            Focus(kNameEdit);
            return;
        }
        std::string answer = typed;
        // Accept may rewrite answer into the full path; when it refuses, the dialog stays open
        // with the focus back in the edit.
        if (!rules_.Accept(dlg_, folder_, filterIndex_, answer)) {
            Focus(kNameEdit);
            return;
        }
        choice_.path = answer;
        choice_.filterIndex = filterIndex_;
        // Read-only can be true only when the box exists.
        choice_.readOnly = Item(kReadOnly) && Send(kReadOnly, BM_GETCHECK) == BST_CHECKED;
        End(IDOK);
    }

    void Enter(const std::string& folder)
    {
        // Each path is normalised first, so folder_[0] is the drive letter. Both lists are then
        // filled again, and the drive combo selects the entry whose upper-case letter matches that
        // drive.
        folder_ = FullFolder(folder);
        SetDlgItemTextA(dlg_, kFolderPath, folder_.c_str());
        FillFolders();
        FillFiles();
        for (int i = 0, n = static_cast<int>(Send(kDriveCombo, CB_GETCOUNT)); i < n; ++i)
            if (toupper(static_cast<unsigned char>(folder_[0])) == Send(kDriveCombo, CB_GETITEMDATA, static_cast<WPARAM>(i)))
                Send(kDriveCombo, CB_SETCURSEL, static_cast<WPARAM>(i));
    }

    void EnterSelectedFolder()
    {
        int at = static_cast<int>(Send(kFolderList, LB_GETCURSEL));
        if (at >= 0 && at < static_cast<int>(folderTargets_.size()))
            Enter(folderTargets_[static_cast<size_t>(at)]);
    }

    void ChangeDrive()
    {
        int at = static_cast<int>(Send(kDriveCombo, CB_GETCURSEL));
        if (at < 0)
            return;
        // The item data is the upper-case letter stored in OnInit.
        char letter = static_cast<char>(Send(kDriveCombo, CB_GETITEMDATA, static_cast<WPARAM>(at)));
        std::string root = std::string(1, letter) + ":\\";
        // Choosing the drive already in use does nothing.
        if (toupper(static_cast<unsigned char>(folder_[0])) == letter)
            return;
        if (!IsFolder(root)) {
            Warn(root + " is not accessible.\n\nThe device is not ready.", MB_OK | MB_ICONSTOP);
            // Entering the same folder again puts the combo's selection back on the drive in use.
            Enter(folder_);  // the combo shows the drive in use again
            return;
        }
        Enter(root);
    }

    // The folder list: the drive's root and each folder down to the current one, each indented
    // one step more, then the current folder's subfolders one step further in.
    void FillFolders()
    {
        Send(kFolderList, LB_RESETCONTENT);
        folderTargets_.clear();
        // For folder_ "C:\Work\Src" the parts are {"Work", "Src"}. The rows are "C:\", "  Work"
        // and "    Src", and each subfolder is indented six spaces.
        std::vector<std::string> parts = Split(folder_.substr(std::min<size_t>(3, folder_.size())), '\\');
        std::string path = folder_.substr(0, 3);
        std::vector<std::pair<std::string, std::string>> entries;  // text, target
        entries.emplace_back(path, path);
        for (size_t i = 0; i < parts.size(); ++i) {
            path = FileRules::Combine(path, parts[i]);
            entries.emplace_back(std::string(2 * (i + 1), ' ') + parts[i], path);
        }
        // current is the row of folder_ itself (2 in that example), and that row is the one
        // selected.
        int current = static_cast<int>(entries.size()) - 1;
        for (const std::string& sub : List(folder_, "", true))
            entries.emplace_back(std::string(2 * (parts.size() + 1), ' ') + sub, FileRules::Combine(folder_, sub));
        for (const auto& [text, target] : entries) {
            Send(kFolderList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            folderTargets_.push_back(target);
        }
        Send(kFolderList, LB_SETCURSEL, static_cast<WPARAM>(current));
    }

    void FillFiles()
    {
        // files_ and the list's rows stay in the same order, so a row index picks the name
        // directly.
        files_ = List(folder_, pattern_, false);
        Send(kFileList, LB_RESETCONTENT);
        for (const std::string& f : files_)
            Send(kFileList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
    }

    // rules_ and choice_ are references and must outlive the dialog; choice_ is written only when
    // Ok ends the dialog with IDOK.
    const FileRules& rules_;
    FileChoice& choice_;
    std::string folder_;
    std::string pattern_;
    // 1-based; 0 only when there are no filters.
    DWORD filterIndex_ = 0;
    std::vector<std::string> files_;
    // The full path of each folder-list row, in row order.
    std::vector<std::string> folderTargets_;
};

}  // namespace

bool ShowFileDialog(HWND owner, const FileRules& rules, FileChoice& choice,
                    const std::optional<host::DialogTemplate>& custom, LPOFNHOOKPROC hook, LPARAM hookParam)
{
    FileDialog dialog(rules, choice);
    // The template and the hook must be set before Run shows the dialog.
    if (custom)
        dialog.UseTemplate(*custom);
    if (hook)
        dialog.SetHook(hook, hookParam);
    INT_PTR r = dialog.Run(owner);
    // Run gives -1 when the dialog could not be made, and that is recorded as CDERR_DIALOGFAILURE;
    // only IDOK counts as an answer, and choice has been filled by then.
    if (r == -1)
        SetError(CDERR_DIALOGFAILURE);
    return r == IDOK;
}

}  // namespace commdlg
