// CArticleMainWin, continued: output. Printing asks what to print (the print-selection window)
// and has each pane print its part; copy takes the page's selection; save as text writes the
// article's runs to a file the reader names.
#include "article/ArticleMainWin.h"

#include "article/ArticleDocument.h"
#include "article/ArticleOutlineTabWin.h"
#include "article/ArticlePageWin.h"
#include "article/MiniArticleTabWin.h"
#include "article/RelatedArticlesTabWin.h"
#include "base/AppHost.h"
#include "base/ClipboardText.h"
#include "base/OnlineExtrasPane.h"
#include "base/VLMessages.h"
#include "widgets/PrinterChoice.h"
#include "widgets/RollOverButton.h"

#include <mfc/CommonDialogs.h>

#include <memory>

void CArticleMainWin::OnFilePrint()
{
    PrintSelections();
}

void CArticleMainWin::PrintSelections()
{
    if (m_pPage == NULL || m_pPage->GetSafeHwnd() == NULL)
        return;
    // Choices that cannot print here are switched off: the online extras when the article has
    // none (its button is off), the dictionary through its pane when the frame has one.
    UINT nDisabled = 0x02;
    if (m_pOnlineButton == NULL || m_pOnlineButton->GetSafeHwnd() == NULL || !m_pOnlineButton->IsWindowEnabled() ||
        GetOnlineExtrasWnd() == NULL)
        nDisabled |= 0x04;
    if (m_pRelatedButton == NULL || m_pRelatedButton->GetSafeHwnd() == NULL || !m_pRelatedButton->IsWindowEnabled())
        nDisabled |= 0x10;
    if (!m_pPage->HasSelection())
        nDisabled |= 0x40;
    CWnd* pMain = AfxGetMainWnd();
    CWnd* pSearch = pMain != NULL ? pMain->GetDescendantWindow(8007) : NULL;
    if (pSearch == NULL || pSearch->SendMessage(VLM_HAS_RESULTS, 0, 0) == 0)
        nDisabled |= 0x08;
    CWnd* pDictionary = pMain != NULL ? pMain->GetDescendantWindow(IDW_DICTIONARYPANE) : NULL;
    if (pDictionary == NULL)
        nDisabled |= 0x01;
    const UINT nChoice = GetAppHost().RunPrintSelection(this, nDisabled);
    if (nChoice == 0 || nChoice == 2)
        return;
    // One Print dialog for everything ticked, at the first printout.
    CPrinterChoice printer(this);
    for (UINT nScope : {0x200u, 0x100u, 0x80u, 0x40u})
        if (nChoice & nScope)
            m_pPage->SendMessage(VLM_PRINT_ARTICLE, 0, static_cast<LPARAM>(nScope));
    if ((nChoice & 0x20) && m_pOutline != NULL)
        m_pOutline->PrintOutline();
    if ((nChoice & 0x10) && m_pRelated != NULL)
        m_pRelated->PrintRelated();
    if ((nChoice & 0x04) && m_pOnlineExtras != NULL) {
        LPCSTR lpszTitle = m_pDocument != NULL ? m_pDocument->GetTitle() : NULL;
        m_pOnlineExtras->PrintArticle(lpszTitle != NULL ? CString(lpszTitle) : CString());
    }
    if ((nChoice & 0x08) && pSearch != NULL)
        pSearch->SendMessage(VLM_PRINT_RESULTS, 0, 0);
    if ((nChoice & 0x01) && pDictionary != NULL)
        pDictionary->SendMessage(VLM_PRINT_RESULTS, 0, 0);
    // Where the printouts went, in the main frame's status bar (which takes the text over).
    CWnd* pTop = GetTopLevelParent();
    if (printer.IsChosen() && pTop != NULL && pTop->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        CString strWhere;
        strWhere.Format("Printed on %s, to %s", static_cast<LPCSTR>(printer.GetPrinterName()),
                        static_cast<LPCSTR>(printer.GetPortName()));
        pTop->SendMessage(VLM_STATUS_TEXT, 0, reinterpret_cast<LPARAM>(new CString(strWhere)));
    }
}

BOOL CArticleMainWin::CanPrint()
{
    return TRUE;
}

void CArticleMainWin::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    BOOL bEnable = m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL && m_pPage->HasSelection();
    if (!bEnable && m_pUpdatePopup != NULL && m_pUpdatePopup->GetSafeHwnd() != NULL && m_pUpdatePopup->IsWindowVisible())
        bEnable = m_pUpdatePopup->CanCopy();
    pCmdUI->Enable(bEnable);
}

void CArticleMainWin::OnEditCopy()
{
    CWnd* pFocus = CWnd::GetFocus();
    if (pFocus == NULL)
        return;
    if (m_pUpdatePopup != NULL && m_pUpdatePopup->GetSafeHwnd() != NULL &&
        (pFocus == m_pUpdatePopup || m_pUpdatePopup->IsChild(pFocus))) {
        if (m_pUpdatePopup->CanCopy())
            m_pUpdatePopup->CopyToClipboard();
        return;
    }
    if (m_pPage == NULL || m_pPage->GetSafeHwnd() == NULL || (pFocus != m_pPage && !m_pPage->IsChild(pFocus)))
        return;
    std::unique_ptr<CString> pText(m_pPage->GetSelectedText(-1));
    if (pText != nullptr && !pText->IsEmpty())
        CopyTextToClipboard(this, *pText);
}

CString CArticleMainWin::AskSaveFileName()
{
    CFileDialog dialog(FALSE, "txt", "article.txt", 0x806, "Text file (*.txt)|*.txt||", this);
    if (dialog.DoModal() != IDOK)
        return CString();
    return dialog.GetPathName();
}

LRESULT CArticleMainWin::OnSaveAsText(WPARAM, LPARAM)
{
    if (m_pDocument == NULL || !m_pDocument->IsLoaded())
        return 0;
    const CString strPath = AskSaveFileName();
    if (strPath.IsEmpty())
        return 0;
    if (!m_pDocument->SaveAsText(strPath))
        AfxMessageBox("Error writing file.  File not saved.");
    return 0;
}
