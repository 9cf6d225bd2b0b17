/*
 * Shows an about dialog that starts small, with the title, two notices and three picture buttons,
 * and grows to nearly screen height when Credits or Acknowledgments is pressed, showing that
 * page's text in a scrolling box under a framed heading. CreateControls builds the buttons and
 * loads both pages from a data folder into boxes; a missing folder or unreadable page sets
 * m_bCreateFailed, which OnCreate checks after the base class's OnCreate. m_bEnlarged is the
 * shared state: ShowPage and Enlarge set it, OnBack clears it, and Layout and OnPaint read it to
 * place or hide the Back button, the page boxes and the heading.
 */
#include "shell/CreditsWin.h"

#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/PaletteSelector.h"
#include "widgets/Dib.h"
#include "widgets/MiniArtThumb.h"

#include "resource.h"

// Page files, joined to the DDT_INFO_DAT11 folder in CreateControls.
const char CCreditsWin::s_szCreditsPage[] = "vl00crd.htm";
const char CCreditsWin::s_szAcknowledgmentsPage[] = "vl00ack.htm";

namespace {

// The picture whose size every button has.
const UINT kButtonSizePicture = 189;

// Per button: command, window text and five picture ids, the first four loaded as state bitmaps
// and the hover one as a DIB; each row repeats its normal picture for disabled.
struct BUTTON_PICTURES {
    UINT nCommand;
    LPCSTR lpszName;
    UINT nNormal, nSelected, nFocused, nDisabled, nHover;
};
// Acknowledgments, Credits, Close, Back.
const BUTTON_PICTURES kButtons[4] = {
    {ID_CREDITS_ACKNOWLEDGMENTS, "Acknowledgments", 484, 481, 482, 484, 483},
    {ID_CREDITS_CREDITS, "Credits", 497, 494, 495, 497, 496},
    {ID_CREDITS_CLOSE, "Close", 493, 490, 491, 493, 492},
    {ID_CREDITS_BACK, "Back", 501, 498, 499, 501, 500},
};
// Index of Back in kButtons; Layout rows up only the first three and places this one apart.
const int kBack = 3;

const char kNotice[] =
    "Copyright \xA9 1999 Veltra Publishing Ltd. All rights reserved. Veltra, Veltra Jubilee and the "
    "Veltra globe are trademarks of Veltra Publishing Ltd.";
const char kPartnerNotice[] =
    "Text retrieval technology copyright \xA9 1997-1999 Quillon Systems. Quillon is a trademark of "
    "Quillon Systems. Restricted rights: use, duplication or disclosure is subject to the "
    "restrictions of the licence agreement that came with this product.";

// PALETTERGB maps to the nearest colour of the palette that CAppPaletteSelector selects.
const COLORREF kGround = PALETTERGB(198, 198, 222);

}  // namespace

BEGIN_MESSAGE_MAP(CCreditsWin, CGenericTabWinDialog)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONUP()
    ON_COMMAND(ID_CREDITS_ACKNOWLEDGMENTS, OnAcknowledgments)
    ON_COMMAND(ID_CREDITS_CREDITS, OnCredits)
    ON_COMMAND(ID_CREDITS_CLOSE, OnCloseButton)
    ON_COMMAND(ID_CREDITS_BACK, OnBack)
END_MESSAGE_MAP()

CCreditsWin::CCreditsWin() : CGenericTabWinDialog("About Veltra Jubilee 2000") {}

// Buttons are members and are only destroyed as windows; the page boxes come from new in
// MakePageBox and are destroyed, then deleted; both loops tolerate NULL or never-created windows.
CCreditsWin::~CCreditsWin()
{
    for (CRollOverButton& button : m_buttons)
        if (button.GetSafeHwnd() != NULL)
            button.DestroyWindow();
    for (CMiniArtThumb* pBox : {m_pCreditsBox, m_pAcknowledgmentsBox}) {
        if (pBox != NULL && pBox->GetSafeHwnd() != NULL)
            pBox->DestroyWindow();
        delete pBox;
    }
}

int CCreditsWin::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CGenericTabWinDialog::OnCreate(lpCreateStruct) == -1 || m_bCreateFailed)
        return -1;
    return 0;
}

BOOL CCreditsWin::CreateControls()
{
    // A button whose Create fails is skipped, so all later code checks GetSafeHwnd before touching
    // a button.
    InitControls();
    try {
        CDib sizePicture;
        sizePicture.LoadFromResourceId(kButtonSizePicture);
        m_sizeButton.SetSize(sizePicture.GetWidth(), sizePicture.GetHeight());
    } catch (CResourceException* e) {
        e->Delete();
    }
    for (int i = 0; i < 4; ++i) {
        const BUTTON_PICTURES& pictures = kButtons[i];
        CRollOverButton& button = m_buttons[i];
        if (!button.Create(pictures.lpszName, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_OWNERDRAW,
                           CRect(0, 0, m_sizeButton.cx, m_sizeButton.cy), this, pictures.nCommand))
            continue;
        button.LoadStateBitmaps(pictures.nNormal, pictures.nSelected, pictures.nFocused, pictures.nDisabled);
        button.LoadDib(pictures.nHover);
    }
    // Back stays hidden until a page is shown.
    if (m_buttons[kBack].GetSafeHwnd() != NULL)
        m_buttons[kBack].ShowWindow(SW_HIDE);

    // Sized to the normal size and kept hidden while it is centred.
    SetWindowPos(&wndTop, 0, 0, m_sizeNormal.cx, m_sizeNormal.cy, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOACTIVATE);
    CentreOnDesktop();

    CString strFolder;
    if (!GetDataDir(strFolder, DDT_INFO_DAT11, 1, TRUE)) {
        m_bCreateFailed = TRUE;
        return FALSE;
    }
    m_pCreditsBox = MakePageBox(strFolder + s_szCreditsPage);
    // Acknowledgments is only tried when Credits loaded; a Credits box left behind by a failed
    // Acknowledgments load is freed by the destructor.
    m_pAcknowledgmentsBox = m_pCreditsBox != NULL ? MakePageBox(strFolder + s_szAcknowledgmentsPage) : NULL;
    if (m_pCreditsBox == NULL || m_pAcknowledgmentsBox == NULL) {
        m_bCreateFailed = TRUE;
        return FALSE;
    }
    Layout();
    return TRUE;
}

// Reads the whole file as raw bytes; ReleaseBuffer takes the count actually read, so a short read
// shortens the text. Any CException yields NULL without a message; the box is created with an
// empty rect and hidden until Layout moves it.
CMiniArtThumb* CCreditsWin::MakePageBox(const CString& strPath)
{
    CString strText;
    try {
        CFile file(strPath, CFile::modeRead | CFile::shareDenyNone);
        const UINT nLength = static_cast<UINT>(file.GetLength());
        LPSTR pBuffer = strText.GetBuffer(static_cast<int>(nLength));
        const UINT nRead = file.Read(pBuffer, nLength);
        strText.ReleaseBuffer(static_cast<int>(nRead));
    } catch (CException* e) {
        e->Delete();
        return NULL;
    }
    CMiniArtThumb* pBox = new CMiniArtThumb(TRUE);
    pBox->SetBkColor(PALETTERGB(255, 255, 255));
    // On failure the object is deleted here and the caller only sees NULL.
    if (!pBox->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL, CRect(0, 0, 0, 0), this)) {
        delete pBox;
        return NULL;
    }
    pBox->SetText(strText);
    pBox->ShowWindow(SW_HIDE);
    return pBox;
}

// Example: a 1024×768 screen and a 400×300 window put its corner at (312, 234).
void CCreditsWin::CentreOnDesktop()
{
    CRect window;
    GetWindowRect(&window);
    const int cxScreen = ::GetSystemMetrics(SM_CXSCREEN);
    const int cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(NULL, (cxScreen - window.Width()) / 2, (cyScreen - window.Height()) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Fills the whole client so no default erase flickers; OnPaint fills it again.
BOOL CCreditsWin::OnEraseBkgnd(CDC* pDC)
{
    CAppPaletteSelector palette(pDC);
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kGround);
    return TRUE;
}

void CCreditsWin::OnPaint()
{
    CPaintDC dc(this);
    CAppPaletteSelector palette(&dc);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kGround);

    CFont font;
    // CreatePointFont takes tenths of a point: 90 is 9 points.
    font.CreatePointFont(90, "Times New Roman", &dc);
    CFont* pOldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));

    CString strTitle;
    strTitle.LoadString(IDS_APP_TITLE);
    CRect title(client.left, client.top + kTopBand, client.right, client.top + 2 * kTopBand);
    dc.DrawText(strTitle, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    // The zero-height rect plus DT_CALCRECT makes its bottom grow to the wrapped text height; the
    // right edge is restored after, since the measuring may narrow it, and the partner notice
    // starts 10 pixels lower in an 80-pixel band.
    CRect notice(client.left + kSideMargin, title.bottom + 5, client.right - kTopBand, title.bottom + 5);
    dc.DrawText(kNotice, -1, &notice, DT_WORDBREAK | DT_CALCRECT);
    notice.right = client.right - kTopBand;
    dc.DrawText(kNotice, -1, &notice, DT_WORDBREAK);
    CRect partner(notice.left, notice.bottom + 10, notice.right, notice.bottom + 10 + 80);
    dc.DrawText(kPartnerNotice, -1, &partner, DT_WORDBREAK);

    if (m_bEnlarged) {
        dc.SetTextColor(PALETTEINDEX(58));
        CPen pen(PS_SOLID, 1, PALETTEINDEX(58));
        CPen* pOldPen = dc.SelectObject(&pen);
        // A NULL brush makes Rectangle draw only the outline, one pixel outside m_rectHeading.
        HGDIOBJ hOldBrush = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(NULL_BRUSH));
        CRect box = m_rectHeading;
        box.InflateRect(1, 1);
        dc.Rectangle(&box);
        ::SelectObject(dc.GetSafeHdc(), hOldBrush);
        dc.SelectObject(pOldPen);
        CRect band(client.left + 170, m_rectHeading.top + 2, client.right - 170, m_rectHeading.top + 22);
        dc.DrawText(m_strHeading, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        // In the small state any page box still visible is hidden whenever the dialog paints.
        for (CMiniArtThumb* pBox : {m_pCreditsBox, m_pAcknowledgmentsBox})
            if (pBox != NULL && pBox->GetSafeHwnd() != NULL && pBox->IsWindowVisible())
                pBox->ShowWindow(SW_HIDE);
    }
    dc.SelectObject(pOldFont);
}

void CCreditsWin::OnSize(UINT nType, int cx, int cy)
{
    CGenericTabWinDialog::OnSize(nType, cx, cy);
    // Runs on every size change, including those Enlarge and OnBack cause.
    CentreOnDesktop();
    Layout();
}

void CCreditsWin::Layout()
{
    if (GetSafeHwnd() == NULL)
        return;
    CRect client;
    GetClientRect(&client);
    const int cxButton = m_sizeButton.cx;
    const int cyButton = m_sizeButton.cy;
    // Example: client width 600 and button width 150 give a gap of 37 and buttons at x 37, 224 and
    // 411; the row's top comes from m_sizeNormal, not the client, so it does not move when
    // enlarged.
    const int nGap = (client.Width() - 3 * cxButton) / 4;
    const int nTop = m_sizeNormal.cy - cyButton - kSideMargin - kTopBand;
    for (int i = 0; i < 3; ++i)
        if (m_buttons[i].GetSafeHwnd() != NULL)
            m_buttons[i].SetWindowPos(NULL, (i + 1) * nGap + i * cxButton, nTop, cxButton, cyButton,
                                      SWP_NOZORDER | SWP_NOACTIVATE);
    // The heading sits between the button row and the page.
    m_rectHeading.SetRect(client.left + 170, nTop + cyButton + 2, client.right - 170, m_sizeNormal.cy - kTopBand - 2);
    if (m_buttons[kBack].GetSafeHwnd() != NULL) {
        if (m_bEnlarged)
            m_buttons[kBack].SetWindowPos(NULL, client.right - kSideMargin - cxButton, client.bottom - cyButton,
                                          cxButton, cyButton, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        else
            m_buttons[kBack].ShowWindow(SW_HIDE);
    }
    if (!m_bEnlarged)
        return;
    // The page runs from the bottom of the normal-size area to 2 pixels above Back, 27 pixels in
    // from each side.
    m_rectPage.SetRect(client.left + 27, client.top + m_sizeNormal.cy - kTopBand, client.right - 27,
                       client.bottom - cyButton - 2);
    for (CMiniArtThumb* pBox : {m_pCreditsBox, m_pAcknowledgmentsBox})
        if (pBox != NULL && pBox->GetSafeHwnd() != NULL)
            pBox->MoveWindow(&m_rectPage);
}

void CCreditsWin::Enlarge()
{
    // Hidden first so the resize is not seen; the flag is set before SetWindowPos, so the OnSize
    // it causes lays out the enlarged state.
    ShowWindow(SW_HIDE);
    m_bEnlarged = TRUE;
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(&wndTop, 0, 0, window.Width(), ::GetSystemMetrics(SM_CYSCREEN) - 60, SWP_NOMOVE | SWP_NOACTIVATE);
    CentreOnDesktop();
}

// The heading is stored before Enlarge, then its rect, widened by 2 to cover the 1-pixel frame, is
// repainted; a hidden dialog is shown last.
void CCreditsWin::ShowPage(LPCSTR lpszHeading, CMiniArtThumb* pShow, CMiniArtThumb* pHide)
{
    m_strHeading = lpszHeading;
    if (!m_bEnlarged)
        Enlarge();
    CRect heading = m_rectHeading;
    heading.InflateRect(2, 2);
    InvalidateRect(&heading);
    if (pHide != NULL && pHide->GetSafeHwnd() != NULL)
        pHide->ShowWindow(SW_HIDE);
    if (pShow != NULL && pShow->GetSafeHwnd() != NULL)
        pShow->ShowWindow(SW_SHOW);
    if (!IsWindowVisible())
        ShowWindow(SW_SHOW);
}

void CCreditsWin::OnAcknowledgments()
{
    ShowPage("Acknowledgments", m_pAcknowledgmentsBox, m_pCreditsBox);
}

void CCreditsWin::OnCredits()
{
    ShowPage("Credits", m_pCreditsBox, m_pAcknowledgmentsBox);
}

void CCreditsWin::OnCloseButton()
{
    EndTabDialog(IDCANCEL);
}

void CCreditsWin::OnBack()
{
    // Cleared first, so the Layout below hides Back and skips the page rect.
    m_bEnlarged = FALSE;
    for (CMiniArtThumb* pBox : {m_pCreditsBox, m_pAcknowledgmentsBox})
        if (pBox != NULL && pBox->GetSafeHwnd() != NULL)
            pBox->ShowWindow(SW_HIDE);
    SetWindowPos(NULL, 0, 0, m_sizeNormal.cx, m_sizeNormal.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CentreOnDesktop();
    Layout();
    Invalidate();
}

void CCreditsWin::OnLButtonUp(UINT nFlags, CPoint point)
{
    ::ReleaseCapture();
    CGenericTabWinDialog::OnLButtonUp(nFlags, point);
}
