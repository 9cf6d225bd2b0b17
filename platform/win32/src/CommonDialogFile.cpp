// GetOpenFileName and GetSaveFileName: the chosen path completed with the folder and the
// default extension, checked as the flags ask, and handed back in the caller's buffers. The
// rules here serve both the scripted answers and the dialog the user sees.
#include "CommonDialogInternal.h"

#include <commdlg.h>

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace commdlg {

// The list is made of NUL-terminated description and pattern pairs, ended by an empty string:
// "Text\0*.txt\0All\0*.*\0\0" gives two filters. A description with no pattern after it is
// dropped.
std::vector<FileFilter> ParseFilters(LPCSTR list)
{
    std::vector<FileFilter> out;
    if (!list)
        return out;
    while (*list) {
        FileFilter f;
        f.description = list;
        list += f.description.size() + 1;
        if (!*list)
            break;
        f.pattern = list;
        list += f.pattern.size() + 1;
        out.push_back(f);
    }
    return out;
}

size_t NameStart(const std::string& path)
{
    // The index just past the last backslash, slash or colon, or 0 when there is none:
    // "C:\a\b.txt" gives 5 and "C:x" gives 2.
    size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? 0 : slash + 1;
}

// Position of the extension (after the dot) in the name part; npos when there is none.
size_t ExtensionStart(const std::string& path)
{
    size_t name = NameStart(path);
    size_t dot = path.rfind('.');
    // A dot in a folder name does not count: for "C:\v1.2\readme" the last dot lies before the
    // name, so the result is npos.
    if (dot == std::string::npos || dot < name)
        return std::string::npos;
    return dot + 1;
}

bool HasWildcards(const std::string& text)
{
    return text.find_first_of("*?") != std::string::npos;
}

namespace {

DWORD Attributes(const std::string& path) { return GetFileAttributes(path.c_str()); }

bool IsAbsolute(const std::string& p)
{
    // Paths that start with a drive letter and colon count as absolute, including drive-relative
    // ones like "C:x", as do paths starting with a separator.
    return (p.size() >= 2 && p[1] == ':') || (!p.empty() && (p[0] == '\\' || p[0] == '/'));
}

}  // namespace

// A missing or empty title becomes "Save As" or "Open". hasDefExt_ records whether lpstrDefExt was
// given at all, because an empty one still lets the current filter supply the extension.
FileRules::FileRules(const OPENFILENAMEA& ofn, bool save)
    : save_(save),
      flags_(ofn.Flags),
      title_(ofn.lpstrTitle && *ofn.lpstrTitle ? ofn.lpstrTitle : (save ? "Save As" : "Open")),
      initialDir_(ofn.lpstrInitialDir ? ofn.lpstrInitialDir : ""),
      defExt_(ofn.lpstrDefExt ? ofn.lpstrDefExt : ""),
      hasDefExt_(ofn.lpstrDefExt != nullptr),
      filters_(ParseFilters(ofn.lpstrFilter))
{
}

std::string FileRules::InitialFolder() const
{
    // Without an initial folder, the process's current directory is used, in a buffer of MAX_PATH
    // characters.
    if (!initialDir_.empty())
        return initialDir_;
    char dir[MAX_PATH] = {};
    GetCurrentDirectory(sizeof dir, dir);
    return dir;
}

std::string FileRules::Combine(const std::string& folder, const std::string& name)
{
    // An absolute name is kept as it is. Otherwise the folder and name are joined with one
    // backslash, unless the folder is empty or already ends in one: "C:\docs" and "a.txt" give
    // "C:\docs\a.txt".
    if (IsAbsolute(name))
        return name;
    return folder + (folder.empty() || folder.back() == '\\' ? "" : "\\") + name;
}

// The extension a name without one gets: the current filter's, when it names one, else the
// default extension.
std::string FileRules::DefaultExtension(DWORD filterIndex) const
{
    if (!hasDefExt_)
        return "";
    // A filter index of 0 counts as the first filter. Only the pattern before any ';' is used, and
    // only when it is "*." plus a wildcard-free extension: "*.txt;*.log" gives "txt", while "*.*"
    // falls back to defExt_.
    DWORD index = filterIndex ? filterIndex : 1;
    if (index <= filters_.size()) {
        std::string pattern = filters_[index - 1].pattern;
        pattern = pattern.substr(0, pattern.find(';'));
        if (pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0 && !HasWildcards(pattern.substr(2)))
            return pattern.substr(2);
    }
    return defExt_;
}

int FileRules::Warn(HWND owner, const std::string& text, UINT type) const
{
    return MessageBoxA(owner, text.c_str(), title_.c_str(), type);
}

// An empty answer is rejected without a message. Each later check shows its warning and returns
// false; on success, answer is replaced by the completed path.
bool FileRules::Accept(HWND owner, const std::string& folder, DWORD filterIndex, std::string& answer) const
{
    if (answer.empty())
        return false;
    std::string path = Combine(folder, answer);
    std::string extension = DefaultExtension(filterIndex);
    // This applies only when the path has a name part and that name has no extension.
    if (NameStart(path) < path.size() && ExtensionStart(path) == std::string::npos && !extension.empty()) {
        // A name without an extension gets the default one, unless (opening) it exists as it is.
        if (save_ || Attributes(path) == INVALID_FILE_ATTRIBUTES)
            path += "." + extension;
    }
    // dir keeps its trailing separator, and it is empty for a bare name.
    std::string dir = path.substr(0, NameStart(path));
    DWORD a = Attributes(path);
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
        Warn(owner, path + "\nThis is a folder. Choose a file.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (NameStart(path) == path.size() || path.find_first_of("<>|\"*?", NameStart(path)) != std::string::npos) {
        Warn(owner, path + "\nThe file name is not valid.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The folder is checked only when one of these flags is set and the path has a folder part.
    if ((flags_ & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_CREATEPROMPT)) && !dir.empty()) {
        DWORD d = Attributes(dir);
        if (d == INVALID_FILE_ATTRIBUTES || !(d & FILE_ATTRIBUTE_DIRECTORY)) {
            Warn(owner, path + "\nPath does not exist.\nCheck the path and try again.", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    if ((flags_ & OFN_NOREADONLYRETURN) && a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY)) {
        Warn(owner, path + "\nThis file is set to read-only.\nTry again with a different file name.",
             MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // When opening, OFN_CREATEPROMPT takes precedence over OFN_FILEMUSTEXIST: a missing file is
    // offered for creation instead of rejected.
    if (!save_ && (flags_ & OFN_CREATEPROMPT) && a == INVALID_FILE_ATTRIBUTES) {
        if (Warn(owner, path + "\nThis file does not exist.\nDo you want to create it?", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
    } else if (!save_ && (flags_ & OFN_FILEMUSTEXIST) && a == INVALID_FILE_ATTRIBUTES) {
        Warn(owner, path + "\nFile not found.\nPlease verify the correct file name was given.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (save_ && (flags_ & OFN_OVERWRITEPROMPT) && a != INVALID_FILE_ATTRIBUTES &&
        Warn(owner, path + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return false;
    answer = path;
    return true;
}

}  // namespace commdlg

namespace {

// Shared by open and save. It checks the structure, loads any custom template, asks through Ask,
// then writes back the path, its offsets, the file title, the filter index and the flags.
BOOL Run(LPOPENFILENAMEA ofn, bool save)
{
    commdlg::SetError(0);
    // A structure shorter than the full OPENFILENAMEA is accepted down to this limit; anything
    // smaller fails with CDERR_STRUCTSIZE.
    if (!ofn || ofn->lStructSize < sizeof(OPENFILENAMEA) - sizeof(LPCSTR) - sizeof(void*) - sizeof(LPARAM)) {
        commdlg::SetError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        commdlg::SetError(CDERR_INITIALIZATION);
        return FALSE;
    }
    DWORD error = 0;
    const std::optional<host::DialogTemplate> custom =
        commdlg::CallerTemplate(ofn->hInstance, ofn->lpTemplateName, (ofn->Flags & OFN_ENABLETEMPLATEHANDLE) != 0,
                                (ofn->Flags & OFN_ENABLETEMPLATE) != 0, error);
    if (error) {
        commdlg::SetError(error);
        return FALSE;
    }
    const LPOFNHOOKPROC hook = (ofn->Flags & OFN_ENABLEHOOK) ? ofn->lpfnHook : nullptr;
    commdlg::FileRules rules(*ofn, save);
    commdlg::FileChoice choice;
    choice.path = ofn->lpstrFile;
    choice.filterIndex = ofn->nFilterIndex;
    choice.readOnly = (ofn->Flags & OFN_READONLY) != 0;
    std::string folder = rules.InitialFolder();

    // Scripted replies are judged with the filter index the caller passed in; the dialog the user
    // sees returns its own choice in choice.
    auto accept = [&](std::string& answer) { return rules.Accept(ofn->hwndOwner, folder, ofn->nFilterIndex, answer); };
    auto show = [&](std::string& answer) {
        if (!commdlg::ShowFileDialog(ofn->hwndOwner, rules, choice, custom, hook, reinterpret_cast<LPARAM>(ofn)))
            return false;
        answer = choice.path;
        return true;
    };
    std::string path;
    if (!commdlg::Ask(ofn->hwndOwner, save ? "save" : "open", rules.Title(), accept, show, path))
        return FALSE;

    if (path.size() + 1 > ofn->nMaxFile) {
        // Too small: the first two bytes tell the size needed.
        if (ofn->nMaxFile >= 2) {
            // A 300-character path with nMaxFile 260 stores 301 in the first two bytes.
            WORD need = static_cast<WORD>(path.size() + 1);
            std::memcpy(ofn->lpstrFile, &need, sizeof need);
        }
        commdlg::SetError(FNERR_BUFFERTOOSMALL);
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    size_t name = commdlg::NameStart(path);
    size_t ext = commdlg::ExtensionStart(path);
    ofn->nFileOffset = static_cast<WORD>(name);
    // Without an extension, nFileExtension points at the terminating NUL. "C:\a\b.txt" gives
    // nFileOffset 5 and nFileExtension 7.
    ofn->nFileExtension = static_cast<WORD>(ext == std::string::npos ? path.size() : ext);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
        std::string t = path.substr(name);
        // The file title is cut to fit the buffer and is always terminated.
        std::size_t n = std::min<std::size_t>(t.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, t.data(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    if (ofn->lpstrFilter && !rules.Filters().empty())
        ofn->nFilterIndex = choice.filterIndex;
    // OFN_HIDEREADONLY always clears OFN_READONLY; otherwise the flag follows the read-only
    // choice.
    if (ofn->Flags & OFN_HIDEREADONLY)
        ofn->Flags &= ~static_cast<DWORD>(OFN_READONLY);
    else if (choice.readOnly)
        ofn->Flags |= OFN_READONLY;
    else
        ofn->Flags &= ~static_cast<DWORD>(OFN_READONLY);
    std::string given = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    std::string got = ext == std::string::npos ? "" : path.substr(ext);
    // The comparison ignores case. A path without an extension differs from any non-empty default
    // extension but matches an empty one.
    if (ofn->lpstrDefExt && strcasecmp(given.c_str(), got.c_str()) != 0)
        ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    else
        ofn->Flags &= ~static_cast<DWORD>(OFN_EXTENSIONDIFFERENT);
    return TRUE;
}

}  // namespace

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) { return Run(ofn, false); }

BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn) { return Run(ofn, true); }

short WINAPI GetFileTitleA(LPCSTR file, LPSTR buffer, WORD size)
{
    // Returns -1 for a null path or one that ends in a separator, the size needed with the
    // terminator when the buffer is missing or too small, and 0 after copying.
    if (!file)
        return -1;
    std::string path = file;
    std::string title = path.substr(commdlg::NameStart(path));
    if (title.empty())
        return -1;
    if (!buffer || size < title.size() + 1)
        return static_cast<short>(title.size() + 1);
    std::memcpy(buffer, title.c_str(), title.size() + 1);
    return 0;
}
