// The framework's own texts: the program's string table answers first, so a program may word
// them its own way; the class library's default wording answers otherwise.
#include <afxwin.h>

namespace {

// One fallback entry, pairing a framework string id with the default text that AfxLoadString gives
// when the program's string table has nothing usable for that id.
struct FrameworkText {
    UINT id;
    const char* text;
};

// AfxLoadString searches this table from front to back, so if an id appears twice, only its first
// entry is ever returned. Entries containing %1 or %2 are templates that AfxFormatString1 and
// AfxFormatString2 fill in.
constexpr FrameworkText kTexts[] = {
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {AFX_IDS_HELPMODEMESSAGE, "Select an object on which to get Help"},
    {AFX_IDS_UNTITLED, "Untitled"},
    {ID_INDICATOR_EXT, "EXT"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {ID_INDICATOR_OVR, "OVR"},
    {ID_INDICATOR_REC, "REC"},
    {AFX_IDS_ALLFILTER, "All Files (*.*)"},
    {AFX_IDS_OPENFILE, "Open"},
    {AFX_IDS_SAVEFILE, "Save As"},
    {AFX_IDS_SAVEFILECOPY, "Save As"},
    {AFX_IDS_PRINTONPORT, "on %1"},
    {AFX_IDS_PRINTPAGENUM, "Page %u"},
    {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
    {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
    {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
    {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
    {AFX_IDP_FILE_TOO_LARGE, "The file is too large to open."},
    {AFX_IDP_FAILED_TO_START_PRINT, "Could not start print job."},
    {AFX_IDP_FAILED_INVALID_FORMAT, "Unexpected file format."},
    {AFX_IDP_FAILED_INVALID_PATH, "%1\nCannot find this file.\nPlease verify that the correct path and file name are given."},
    {AFX_IDP_FAILED_DISK_FULL, "Destination disk drive is full."},
    {AFX_IDP_FAILED_ACCESS_READ, "Unable to read from %1, it is opened by someone else."},
    {AFX_IDP_FAILED_ACCESS_WRITE, "Unable to write to %1, it is read-only or opened by someone else."},
    {AFX_IDP_FAILED_IO_ERROR_READ, "An unexpected error occurred while reading %1."},
    {AFX_IDP_FAILED_IO_ERROR_WRITE, "An unexpected error occurred while writing %1."},
    {AFX_IDP_FILE_NOT_FOUND, "%1\nFile not found."},
    {AFX_IDP_FAILED_FOLDER_WRITE,
     "Unable to write to %1, this user may not make files in its folder %2, where a save writes the new file "
     "first."},
    {AFX_IDP_FAILED_NAME_IN_THE_WAY,
     "Unable to write to %1, %2 stands in the way of the save: it is not a file this program may replace."},
};

}  // namespace

BOOL AFXAPI AfxLoadString(UINT nIDS, CString& rString)
{
    // An entry that exists in the string table but is empty counts as missing, so the default
    // wording below still applies to it.
    if (rString.LoadString(nIDS) && !rString.IsEmpty())
        return TRUE;
    for (const FrameworkText& t : kTexts)
        if (t.id == nIDS) {
            rString = t.text;
            return TRUE;
        }
    // For an id found in neither place, the caller gets an empty string and FALSE.
    rString.Empty();
    return FALSE;
}

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2)
{
    CString format;
    // The result is not checked: for an unknown id the format is empty, so rString ends up empty
    // too.
    AfxLoadString(nIDS, format);
    rString.Empty();
    for (int i = 0; i < format.GetLength(); ++i) {
        // Only %1 and %2 are placeholders. %2 is replaced only when lpsz2 is non-NULL; otherwise
        // it is copied as written. A trailing lone % and sequences such as "%u" are kept. Example:
        // "Save changes to %1?" with lpsz1 "a.txt" gives "Save changes to a.txt?".
        if (format[i] == '%' && i + 1 < format.GetLength() && (format[i + 1] == '1' || (format[i + 1] == '2' && lpsz2 != NULL))) {
            const LPCSTR lpsz = format[i + 1] == '1' ? lpsz1 : lpsz2;
            // A NULL argument inserts nothing, so "%1\nFile not found." with lpsz1 NULL becomes
            // "\nFile not found.".
            rString += lpsz != NULL ? lpsz : "";
            // Skips the placeholder digit that was just consumed.
            ++i;
        } else {
            rString += format[i];
        }
    }
}

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1)
{
    // Because the second argument is NULL, any %2 in the text stays literally in the result.
    AfxFormatString2(rString, nIDS, lpsz1, NULL);
}
