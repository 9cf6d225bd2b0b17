/*
 * Draws a white, bordered child window that shows the update-age text followed by an underlined
 * link, and turns a completed click on that link into a main-menu Update Now request. OnPaint lays
 * out both texts word by word through one CWordLayout, so the link continues on the line where the
 * age text ended. It records the rectangle of each link word in m_linkRects. The mouse handlers
 * hit-test against those rectangles: a button-down on the link captures the mouse and marks it
 * pressed, moves while captured track whether the pointer is still on it, and the button-up
 * releases capture and sends the request only if the pointer is over the link.
 */
#include "online/ChronologyPromptWnd.h"

#include "base/ResourceLibrary.h"
#include "base/VLMessages.h"
#include "online/OnlineUpdater.h"
#include "online/PlusPageWnd.h"

namespace {

// The hand cursor of the program's resources.
constexpr UINT kHandCursor = 262;
// The room kept inside the window's edges.
constexpr int kLeftMargin = 5;
constexpr int kTopMargin = 2;
constexpr int kRightMargin = 4;
// The text's size, tenths of a point.
constexpr int kPointSize = 100;
// The main menu's Update Now, with the update notice.
constexpr LPARAM kUpdateNowWithNotice = 2;

const COLORREF kLinkColor = RGB(0, 0, 255);
const COLORREF kPressedColor = RGB(255, 0, 0);

// Lays words out from a running position, wrapping at blanks; each word drawn is reported, with
// the blank drawn before it on its line.
class CWordLayout {
public:
    // The layout starts at the area's top-left corner, and m_x and m_y carry over between Write
    // calls, so consecutive texts share lines.
    CWordLayout(CDC* pDC, const CRect& area) : m_pDC(pDC), m_area(area), m_x(area.left), m_y(area.top) {}

    template <typename Drawn>
    void Write(const CString& strText, Drawn drawn)
    {
        // Metrics and the blank's width come from whatever font is selected when Write is called,
        // so the underlined link is measured with its own widths and line height.
        const TEXTMETRIC tm = Metrics();
        const int nBlank = m_pDC->GetTextExtent(" ", 1).cx;
        int i = 0;
        while (i < strText.GetLength()) {
            // Runs of blanks are skipped; a word is the span up to the next blank or the end of
            // the text.
            if (strText[i] == ' ') {
                ++i;
                continue;
            }
            int j = i;
            while (j < strText.GetLength() && strText[j] != ' ')
                ++j;
            const CString strWord = strText.Mid(i, j - i);
            const CSize size = m_pDC->GetTextExtent(strWord);
            int nLeft = m_x;
            // A word moves to the next line only when it is not first on its line, so a word wider
            // than the area is drawn at the left edge and overflows on the right. Example: area
            // 5..100, m_x 80, word 30 wide: 110 > 100, so the word starts at 5, one tmHeight +
            // tmExternalLeading lower.
            if (m_x > m_area.left && m_x + size.cx > m_area.right) {
                m_x = m_area.left;
                nLeft = m_x;
                m_y += tm.tmHeight + tm.tmExternalLeading;
            } else if (i > 0 && m_x > m_area.left) {
                // The blank between two words of one text on one line takes the text's look
                // (an underlined link stays one line) and is drawn with the word after it, so a
                // click on it is a click on the text.
                nLeft = m_x - nBlank;
                m_pDC->TextOut(nLeft, m_y, " ", 1);
            }
            m_pDC->TextOut(m_x, m_y, strWord);
            // The reported rectangle runs from the drawn blank (or the word's own left edge) to
            // the word's right edge, one text height tall.
            drawn(CRect(nLeft, m_y, m_x + size.cx, m_y + tm.tmHeight));
            // Advancing by the word plus one blank leaves exactly the gap that nLeft = m_x -
            // nBlank fills on the next word.
            m_x += size.cx + nBlank;
            i = j;
        }
    }

private:
    TEXTMETRIC Metrics() const
    {
        TEXTMETRIC tm{};
        m_pDC->GetTextMetrics(&tm);
        return tm;
    }

    CDC* m_pDC;
    CRect m_area;
    int m_x;
    int m_y;
};

}  // namespace

const char CChronologyPromptWnd::LinkText[] = "Click here to update now.";

IMPLEMENT_DYNAMIC(CChronologyPromptWnd, CWnd)

BEGIN_MESSAGE_MAP(CChronologyPromptWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CChronologyPromptWnd::CChronologyPromptWnd() = default;

CChronologyPromptWnd::~CChronologyPromptWnd() = default;

BOOL CChronologyPromptWnd::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    LPCSTR lpszClass =
        AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW, NULL, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)), NULL);
    return CWnd::Create(lpszClass, "Chronology Prompt", WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER, rect, pParentWnd, nID);
}

void CChronologyPromptWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect area;
    GetClientRect(&area);
    area.left += kLeftMargin;
    area.top += kTopMargin;
    area.right -= kRightMargin;
    // Emptied on every paint, so hit tests match only the latest layout.
    m_linkRects.RemoveAll();

    CFont font;
    // If either font cannot be made, nothing is drawn and no link rectangles exist, so clicks on
    // the window do nothing.
    if (!font.CreatePointFont(kPointSize, g_strPlusPlainFace))
        return;
    LOGFONT lf{};
    font.GetLogFont(&lf);
    lf.lfUnderline = TRUE;
    CFont underlined;
    if (!underlined.CreateFontIndirect(&lf))
        return;

    CFont* pOld = dc.SelectObject(&font);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF crOld = dc.SetTextColor(RGB(0, 0, 0));
    CWordLayout layout(&dc, area);
    // The age text is drawn black, and its rectangles are thrown away.
    layout.Write(COnlineUpdater::GetUpdateAgeText(), [](const CRect&) {});
    layout.Write(" ", [](const CRect&) {});
    dc.SelectObject(&underlined);
    // The link is red while pressed and blue otherwise.
    dc.SetTextColor(m_bLinkPressed ? kPressedColor : kLinkColor);
    layout.Write(LinkText, [this](const CRect& rect) { m_linkRects.Add(rect); });
    // The colour, mode and font are restored in reverse order of their change.
    dc.SetTextColor(crOld);
    dc.SetBkMode(nOldMode);
    dc.SelectObject(pOld);
}

// A linear search over the last paint's rectangles; before the first paint there are none, so the
// answer is FALSE.
BOOL CChronologyPromptWnd::IsOnLink(CPoint point) const
{
    for (int i = 0; i < m_linkRects.GetSize(); ++i)
        if (m_linkRects[i].PtInRect(point))
            return TRUE;
    return FALSE;
}

void CChronologyPromptWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd::OnMouseMove(nFlags, point);
    const BOOL bOnLink = IsOnLink(point);
    ::SetCursor(bOnLink ? LoadProgramCursor(kHandCursor, IDC_HAND) : ::LoadCursor(NULL, IDC_ARROW));
    // The pressed look follows the pointer only during capture: dragging off the link turns it
    // blue and dragging back turns it red. The window is repainted only when the look changes.
    if (GetCapture() == this && bOnLink != m_bLinkPressed) {
        m_bLinkPressed = bOnLink;
        Invalidate();
    }
}

void CChronologyPromptWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDown(nFlags, point);
    if (!IsOnLink(point))
        return;
    // Capture makes the button-up arrive here even if the button is released outside the window.
    SetCapture();
    m_bLinkPressed = TRUE;
    Invalidate();
}

void CChronologyPromptWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonUp(nFlags, point);
    // A release without this window's capture is ignored; that happens when the press began off
    // the link.
    if (GetCapture() != this)
        return;
    ReleaseCapture();
    m_bLinkPressed = FALSE;
    Invalidate();
    // Releasing away from the link cancels the click, after the link has been redrawn unpressed.
    if (!IsOnLink(point))
        return;
    // The request is sent only when a main window with a live handle exists; SendMessage runs the
    // update before this handler returns.
    if (CWnd* pMain = AfxGetMainWnd(); pMain != NULL && pMain->GetSafeHwnd() != NULL)
        pMain->SendMessage(VLM_MAIN_MENU_CHOICE, static_cast<WPARAM>(kChoiceOnline), kUpdateNowWithNotice);
}
