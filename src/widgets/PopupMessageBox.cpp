/*
 * A fixed-size box that shows one line of text above a centred OK picture button. The constructor
 * keeps the text and an optional screen position. CreateControls places and sizes the window, then
 * makes the button and puts it under the text. OnPaint draws the text in a band across the top of
 * the client area. When no position is given, the box is centred over the application's main
 * window, or over the screen when there is no main window.
 */
#include "widgets/PopupMessageBox.h"

#include "base/AppServices.h"
#include "base/PaletteSelector.h"

namespace {

const int kBoxWidth = 220;
const int kBoxHeight = 150;
// Resource ids passed to the button's LoadStateBitmaps, first and second picture in that order.
const UINT kOKPicture = 551;
const UINT kOKPressedPicture = 550;

}  // namespace

BEGIN_MESSAGE_MAP(CPopupMessageBox, CGenericTabWinDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CPopupMessageBox::CPopupMessageBox(LPCSTR lpszText, LPCSTR lpszTitle, const POINT* pPosition)
    : CGenericTabWinDialog(lpszTitle), m_strText(lpszText), m_bHasPosition(pPosition != NULL)
{
    if (pPosition != NULL)
        m_ptPosition = *pPosition;
}

CPopupMessageBox::~CPopupMessageBox()
{
    // The button has a window only if CreateControls got far enough to make it.
    if (m_btnOK.GetSafeHwnd() != NULL)
        m_btnOK.DestroyWindow();
}

BOOL CPopupMessageBox::CreateControls()
{
    InitControls();
    CPoint position = m_ptPosition;
    // Example: with a 1024 by 768 screen and no main window, over is (0, 0, 1024, 768) and the box
    // goes to ((1024 - 220) / 2, (768 - 150) / 2), which is (402, 309).
    if (!m_bHasPosition) {
        CRect over(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
        if (CWnd* pMain = GetAppMainWnd(); pMain != NULL && pMain->GetSafeHwnd() != NULL)
            pMain->GetWindowRect(&over);
        position.SetPoint(over.left + (over.Width() - kBoxWidth) / 2, over.top + (over.Height() - kBoxHeight) / 2);
    }
    SetWindowPos(NULL, position.x, position.y, kBoxWidth, kBoxHeight, SWP_NOZORDER | SWP_NOACTIVATE);

    // The box stays usable (closing it answers) when the button cannot be made.
    if (!m_btnOK.Create("OK", WS_CHILD | WS_TABSTOP | BS_OWNERDRAW, CRect(0, 0, 10, 10), this, IDOK) ||
        !m_btnOK.LoadStateBitmaps(kOKPicture, kOKPressedPicture))
        return TRUE;
    // The button takes its picture's size, which is read back below to centre it. For example, a
    // 60-pixel-wide button in a 210-wide client area goes to x 75. The y of 80 puts it just below
    // the text band, which ends at 70.
    m_btnOK.SizeToBitmap();
    CRect button, client;
    m_btnOK.GetWindowRect(&button);
    GetClientRect(&client);
    // Centred under the message, which is centred across the client area.
    m_btnOK.SetWindowPos(NULL, (client.Width() - button.Width()) / 2, 80, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return TRUE;
}

void CPopupMessageBox::OnPaint()
{
    CPaintDC dc(this);
    CAppPaletteSelector palette(&dc);
    if (m_strText.IsEmpty())
        return;
    CRect client;
    GetClientRect(&client);
    // The text band runs from y 10 to 70. DT_VCENTER only works with DT_SINGLELINE, so a long
    // message runs on one line and is not wrapped.
    CRect band(0, 10, client.Width(), 70);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_strText, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
