/*
 * Fills the page's list box from the article update files of the download folder, and opens the
 * double-clicked row in the article view. At creation the page posts itself a load message that
 * runs LoadList, which reads the files through CArticleUpdateFiles. LoadList adds one row for each
 * article, followed by a tab-indented row for each of its updates, and stores a CRin number as
 * each row's item data. OpenSelected turns that item data back into a CReference. PaintContent
 * draws the frame and caption band around wherever OnSize last placed the list.
 */
#include "online/ArticleUpdatesWnd.h"

#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/Rin.h"
#include "base/VLMessages.h"
#include "online/ArticleUpdateFiles.h"
#include "online/OnlineMessages.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

const CString s_strIntro("Monthly Article Updates, current information of encyclopedic quality.  The following articles have been updated on your CD-ROM.  Make a selection to view an article update.");
// What the list says while no article update has been downloaded.
const CString s_strNoUpdates("No article updates have been downloaded yet.  Use Veltra's Update Now feature on the What's Online screen to get the latest ones.");
// Fills the caption band and is also the caption text's background, so the opaque text blends into
// the band.
const COLORREF kBandColour = PALETTERGB(96, 95, 172);

}  // namespace

IMPLEMENT_DYNAMIC(ArticleUpdatesWnd, CPlusPageWnd)

BEGIN_MESSAGE_MAP(ArticleUpdatesWnd, CPlusPageWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_REGISTERED_MESSAGE(g_nArticleUpdatesLoadData, OnLoadData)
    ON_LBN_DBLCLK(ArticleUpdatesWnd::listId, OnListDoubleClick)
END_MESSAGE_MAP()

ArticleUpdatesWnd::ArticleUpdatesWnd() = default;

ArticleUpdatesWnd::~ArticleUpdatesWnd() = default;

BOOL ArticleUpdatesWnd::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CPlusPageWnd::Create(ARTICLEUPDATESWND_TITLE, rect, pParentWnd, nID);
}

int ArticleUpdatesWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPlusPageWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The list starts at a fixed place; OnSize moves it under the intro text whenever the page is
    // sized.
    if (!m_list.Create(CRect(158, 247, 631, 455), this, listId))
        return -1;
    // The data loads after the page first shows.
    PostMessage(g_nArticleUpdatesLoadData, 0, 0);
    return 0;
}

void ArticleUpdatesWnd::OnSize(UINT nType, int cx, int cy)
{
    CPlusPageWnd::OnSize(nType, cx, cy);
    if (m_list.GetSafeHwnd() == NULL)
        return;
    // The list sits 30 pixels below the intro and ends 10 pixels short of the right and bottom
    // edges, but never left of x = 550 or above y = 260: an 800 x 600 page gives right 790 and
    // bottom 590, a 500 x 200 page gives 550 and 260.
    const CRect list(m_rcIntro.left, m_rcIntro.bottom + 30, std::max(cx - 10, 550), std::max(cy - 10, 260));
    CRect current;
    m_list.GetWindowRect(&current);
    ScreenToClient(&current);
    if (current == list)
        return;
    m_list.MoveWindow(&list);
    // The frame and caption band around the list go with it.
    for (CRect area : {current, list}) {
        // PaintContent draws a 1-pixel frame and a band captionBand pixels high outside the list,
        // so the old and new areas are grown by that much before being invalidated.
        area.InflateRect(1, captionBand, 1, 1);
        InvalidateRect(&area);
    }
}

void ArticleUpdatesWnd::OnSetFocus(CWnd* pOldWnd)
{
    CPlusPageWnd::OnSetFocus(pOldWnd);
    if (m_list.GetSafeHwnd() != NULL)
        m_list.SetFocus();
}

LRESULT ArticleUpdatesWnd::OnLoadData(WPARAM, LPARAM)
{
    LoadList();
    return 0;
}

void ArticleUpdatesWnd::LoadList()
{
    // Cleared first so no message shows while loading or after a failure; only a load that ends
    // without an exception sets the no-updates text.
    m_list.SetEmptyText("");
    m_list.ResetContent();
    LPCSTR lpszFailure = NULL;
    try {
        CArticleUpdateFiles files;
        files.Load(GetDownloadDir());
        for (const CArticleUpdateFiles::ArticleLine& article : files.GetArticles()) {
            // An article row stores its content code's number and an update row its online code's
            // number; OpenSelected tells the two apart with IsOnline.
            const CRin rin(article.strCode, FALSE);
            const int nRow = m_list.AddString(article.strTitle);
            // A negative AddString result means the row could not be added; it is handled as
            // running out of memory, and the rows added so far stay.
            if (nRow < 0)
                AfxThrowMemoryException();
            m_list.SetItemData(nRow, rin.GetNumber());
            for (const CString& strCode : article.updateCodes) {
                CArticleUpdateFiles::UpdateLine update;
                // An update code that no update section names still gets a row, blank after the
                // tab.
                const CString strRow = "\t" + (files.LookupUpdate(strCode, update) ? update.strTitle : CString());
                const CRin updateRin(strCode, TRUE);
                const int nUpdateRow = m_list.AddString(strRow);
                if (nUpdateRow < 0)
                    AfxThrowMemoryException();
                m_list.SetItemData(nUpdateRow, updateRin.GetNumber());
            }
        }
    } catch (CMemoryException* e) {
        e->Delete();
        lpszFailure = "Unable to load article updates data: insufficient memory.";
    } catch (const std::bad_alloc&) {
        lpszFailure = "Unable to load article updates data: insufficient memory.";
    } catch (CException* e) {
        e->Delete();
        lpszFailure = "Unable to load article updates data: an unexpected error occurred.";
    }
    if (lpszFailure != NULL)
        AfxMessageBox(lpszFailure);
    else
        m_list.SetEmptyText(s_strNoUpdates);
}

void ArticleUpdatesWnd::OnListDoubleClick()
{
    OpenSelected();
}

void ArticleUpdatesWnd::OpenSelected()
{
    const int nSelected = m_list.GetCurSel();
    if (nSelected < 0)
        return;
    try {
        DWORD dwArticle = static_cast<DWORD>(m_list.GetItemData(nSelected));
        DWORD dwUpdate = 0;
        if (CRin(dwArticle).IsOnline()) {
            // An update row: its article is the nearest article row above it.
            dwUpdate = dwArticle;
            dwArticle = 0;
            // Example: with rows article 120, update A and update B, choosing B (row 2) skips row
            // 1 (an online number) and stops at row 0, opening article 120 with B's number as the
            // update.
            for (int i = nSelected - 1; i >= 0; --i) {
                const DWORD dwRow = static_cast<DWORD>(m_list.GetItemData(i));
                if (!CRin(dwRow).IsOnline()) {
                    dwArticle = dwRow;
                    break;
                }
            }
            if (dwArticle == 0)
                return;
        }
        auto pReference = std::make_unique<CReference>(static_cast<LONG>(dwArticle), "");
        // Placed through the content index when there is one; the number is the article's
        // either way.
        pReference->SetNumber(static_cast<LONG>(dwArticle));
        pReference->SetKind(REFKIND_ARTICLE);
        pReference->SetUpdateNumber(static_cast<LONG>(dwUpdate));
        // The unique_ptr is moved into the posted VLM_OPEN_WINDOW message, so the reference
        // belongs to that message from here on.
        PostOwned(GetAppMainWnd(), VLM_OPEN_WINDOW, IDW_ARTICLE, std::move(pReference));
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox("Insufficient memory to complete operation.");
    } catch (const std::bad_alloc&) {
        AfxMessageBox("Insufficient memory to complete operation.");
    } catch (CException* e) {
        e->Delete();
    }
}

CPoint ArticleUpdatesWnd::GetIntroOrigin() const
{
    return CPoint(160, 4);
}

void ArticleUpdatesWnd::PaintContent(CDC* pDC, const CRect&)
{
    if (m_list.GetSafeHwnd() == NULL)
        return;
    CRect frame;
    m_list.GetWindowRect(&frame);
    ScreenToClient(&frame);
    // The frame is 1 pixel left of the list, and its top is captionBand pixels above the list, the
    // band's height.
    frame.left -= 1;
    frame.top -= captionBand;
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&black);
    pDC->MoveTo(frame.left, frame.top);
    pDC->LineTo(frame.left, frame.bottom);
    pDC->LineTo(frame.right, frame.bottom);
    // LineTo leaves out its end point, so ending one above the top brings the right edge up to
    // frame.top; the band itself forms the top edge.
    pDC->LineTo(frame.right, frame.top - 1);
    pDC->SelectObject(pOldPen);
    // FillSolidRect leaves out the right edge, hence right + 1 to cover the right frame line's
    // column.
    const CRect band(frame.left, frame.top, frame.right + 1, frame.top + captionBand);
    pDC->FillSolidRect(&band, kBandColour);

    LOGFONT lf = {};
    lf.lfHeight = -14;
    lf.lfWeight = FW_BOLD;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = 0x20;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = 0x26;
    lstrcpynA(lf.lfFaceName, g_strPlusPlainFace, LF_FACESIZE);
    CFont font;
    // Without the font, the frame and band stay but the caption is left out.
    if (!font.CreateFontIndirect(&lf))
        return;
    CFont* pOldFont = pDC->SelectObject(&font);
    const COLORREF crOldText = pDC->SetTextColor(RGB(255, 255, 255));
    const COLORREF crOldBk = pDC->SetBkColor(kBandColour);
    const int nOldMode = pDC->SetBkMode(OPAQUE);
    pDC->TextOut(band.left + 13, band.top + 3, "SELECT AN ARTICLE UPDATE");
    pDC->SetBkMode(nOldMode);
    pDC->SetBkColor(crOldBk);
    pDC->SetTextColor(crOldText);
    pDC->SelectObject(pOldFont);
}

const CString& ArticleUpdatesWnd::GetIntroText() const
{
    return s_strIntro;
}
