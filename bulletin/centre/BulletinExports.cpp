// The library's three entry points. Each reads the archive beside the manifest, works, and
// writes it back.
#include "centre/BulletinApp.h"
#include "centre/MessageCentreDlg.h"
#include "resource.h"

namespace {

// The count of new messages that the archive update reports; vlMessageCenter treats 0 as nothing
// new.
int ParseUpdate(const CString& strUpdates)
{
    CMessageList messages;
    return messages.UpdateArchive(strUpdates);
}

void ShowCentre(const CString& strUpdates, const CString& strObjectUrl, const CString& strDownloadDir)
{
    // The dialog's list is filled from the archive before DoModal, which returns when the dialog
    // closes.
    CMessageCentreDlg dialog(strUpdates, strObjectUrl, strDownloadDir, CWnd::GetActiveWindow());
    dialog.GetMessages().ReadArchive(strUpdates);
    dialog.DoModal();
}

}  // namespace

BULLETIN_API int vlMessageCenterParseUpdate(const CString& strUpdates)
{
    // When the library cannot start, this returns 0, the same answer as no new messages.
    BULLETIN_ENTRY(0);
    return ParseUpdate(strUpdates);
}

BULLETIN_API void vlMessageCenterShow(const CString& strUpdates, const CString& strObjectUrl,
                                      const CString& strDownloadDir)
{
    // The empty argument makes the macro's failure path a bare return.
    BULLETIN_ENTRY();
    ShowCentre(strUpdates, strObjectUrl, strDownloadDir);
}

BULLETIN_API void vlMessageCenter(const CString& strUpdates, const CString& strObjectUrl, const CString& strDownloadDir)
{
    BULLETIN_ENTRY();
    const int nCount = ParseUpdate(strUpdates);
    // With nothing new, neither the notice nor the centre is shown.
    if (nCount == 0)
        return;
    CString strFormat, strText, strTitle;
    strFormat.LoadString(IDS_NEW_MESSAGES);
    strTitle.LoadString(IDS_CENTRE_TITLE);
    // The second argument picks the ending: a count of 1 gives ".", and a count of 3 gives "s.".
    strText.Format(strFormat, nCount, nCount == 1 ? "." : "s.");
    ::MessageBox(::GetActiveWindow(), strText, strTitle, MB_OK | MB_ICONINFORMATION);
    // The entry's hold lasts to the end of the function, so Leave runs only after the dialog has
    // closed.
    ShowCentre(strUpdates, strObjectUrl, strDownloadDir);
}
