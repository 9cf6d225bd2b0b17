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
    // A save into a file with several names writes the file in place, its old contents kept
    // aside until the new ones are whole: a copy still there means that save never finished, and
    // the file may be cut short. The text it had before that save is put back before it is read.
    CString strTakenBack;
    if (CMirrorFile::TakeBackKeptCopy(lpszPathName, strTakenBack))
        AfxMessageBox(strTakenBack, MB_OK | MB_ICONEXCLAMATION);
    return CDocument::OnOpenDocument(lpszPathName);
}
