#include "PadDoc.h"

#include <afxpriv.h>

IMPLEMENT_DYNCREATE(CPadDoc, CDocument)

CPadDoc::CPadDoc() = default;

void CPadDoc::DeleteContents()
{
    POSITION pos = GetFirstViewPosition();
    if (auto* view = dynamic_cast<CEditView*>(GetNextView(pos)))
        if (view->m_hWnd != NULL)
            view->SetWindowText(NULL);
    CDocument::DeleteContents();
}

void CPadDoc::Serialize(CArchive& ar)
{
    POSITION pos = GetFirstViewPosition();
    auto* view = dynamic_cast<CEditView*>(GetNextView(pos));
    if (view == NULL)
        return;
    view->SerializeRaw(ar);
    if (!ar.IsStoring())
        view->Invalidate();
}

BOOL CPadDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    const BOOL bOpened = CDocument::OnOpenDocument(lpszPathName);
    // A save into a file with several names writes the file in place, its old contents kept
    // aside until the new ones are whole: a copy still there means that save never finished.
    const CString strKept = CMirrorFile::GetKeptCopy(lpszPathName);
    if (!strKept.IsEmpty()) {
        CString strText;
        strText.Format("A save of %s did not finish, and the file may be cut short.\n"
                       "The text it had before that save is kept in %s.",
                       lpszPathName, static_cast<LPCSTR>(strKept));
        AfxMessageBox(strText, MB_ICONEXCLAMATION);
    }
    return bOpened;
}
