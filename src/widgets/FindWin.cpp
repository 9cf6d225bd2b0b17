/*
 * A find dialog on CGenericTabWinDialog: CreateControls builds two picture buttons, an edit field
 * and a bold font, places the window near the main window and lays it out, and OnFind runs the
 * search when the Find button or Enter sends IDOK. A hit ends the dialog with FINDWIN_FOUND and
 * keeps the found reference until TakeHitReference hands it over. A miss shows a popup box and
 * returns the keys to the edit field for another try.
 */
#include "widgets/FindWin.h"

#include "base/AppServices.h"
#include "base/PaletteSelector.h"
#include "base/Reference.h"
#include "widgets/PopupMessageBox.h"

const char CFindWin::s_szPrompt[] = "Enter a word to find within this article";
const char CFindWin::s_szNotFound[] = "Text not found.";

namespace {

// Outer size in pixels; Layout places the controls within the client area this leaves.
const int kWidth = 277;
const int kHeight = 135;
// Normal and pressed bitmap resource ids of the two buttons.
const UINT kCancelPicture = 486, kCancelPressedPicture = 485;
const UINT kFindPicture = 592, kFindPressedPicture = 593;
const DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_OWNERDRAW;

}  // namespace

IMPLEMENT_DYNAMIC(CFindWin, CGenericTabWinDialog)

BEGIN_MESSAGE_MAP(CFindWin, CGenericTabWinDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_COMMAND(IDOK, OnFind)
END_MESSAGE_MAP()

CFindWin::CFindWin() : CGenericTabWinDialog("FIND") {}

// Frees a hit that TakeHitReference never took.
CFindWin::~CFindWin()
{
    delete m_pHitReference;
}

// Passes ownership to the caller; a second call returns NULL until another search hits.
CReference* CFindWin::TakeHitReference()
{
    CReference* pReference = m_pHitReference;
    m_pHitReference = NULL;
    return pReference;
}

// A button whose pictures cannot be loaded keeps its 10 x 10 creation size.
BOOL CFindWin::CreateControls()
{
    InitControls();
    if (m_btnCancel.Create("Cancel", kButtonStyle, CRect(0, 0, 10, 10), this, IDCANCEL) &&
        m_btnCancel.LoadStateBitmaps(kCancelPicture, kCancelPressedPicture))
        m_btnCancel.SizeToBitmap();
    if (m_btnFind.Create("Find", kButtonStyle, CRect(0, 0, 10, 10), this, IDOK) &&
        m_btnFind.LoadStateBitmaps(kFindPicture, kFindPressedPicture))
        m_btnFind.SizeToBitmap();
    m_editWord.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, CRect(10, 30, 100, 50), this,
                      100);

    CClientDC dc(this);
    // The negative height asks for a 10-point character height: at 96 pixels per inch MulDiv(10,
    // 96, 72) gives 13, so -13; 600 is the weight.
    m_font.CreateFont(-::MulDiv(10, dc.GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, 600, FALSE, FALSE, FALSE,
                      ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_SWISS, "Arial");

    // A popup's position is in screen coordinates, so this is 10, 82 from the main window's
    // top-left, or from the screen's corner when there is no main window.
    CPoint position(10, 82);
    if (CWnd* pMain = GetAppMainWnd(); pMain != NULL && pMain->GetSafeHwnd() != NULL) {
        CRect main;
        pMain->GetWindowRect(&main);
        position.Offset(main.left, main.top);
    }
    SetWindowPos(NULL, position.x, position.y, kWidth, kHeight, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    Layout();
    if (m_editWord.GetSafeHwnd() != NULL)
        m_editWord.SetFocus();
    return TRUE;
}

void CFindWin::Layout()
{
    CRect client;
    GetClientRect(&client);
    for (CDibButton* pButton : {&m_btnCancel, &m_btnFind}) {
        if (pButton->GetSafeHwnd() == NULL)
            continue;
        CRect button;
        pButton->GetWindowRect(&button);
        // Cancel sits 8 pixels from the left, Find 8 from the right: with a client 260 wide and a
        // button 80 wide, x is 260 - 80 - 8 = 172. Both end 10 pixels above the bottom.
        const int x = pButton == &m_btnCancel ? 8 : client.Width() - button.Width() - 8;
        pButton->SetWindowPos(NULL, x, client.Height() - button.Height() - 10, 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_editWord.GetSafeHwnd() == NULL)
        return;
    // Without the font the field is 20 high; with it, the height of "A" plus 8.
    int nHeight = 20;
    if (m_font.GetSafeHandle() != NULL) {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(&m_font);
        nHeight = dc.GetTextExtent("A", 1).cy + 8;
        dc.SelectObject(pOld);
    }
    m_editWord.SetWindowPos(NULL, 10, 30, client.Width() - 20, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFindWin::OnSize(UINT nType, int cx, int cy)
{
    CGenericTabWinDialog::OnSize(nType, cx, cy);
    // Layout skips each control that has no window yet, so a size change before CreateControls is
    // harmless.
    if (GetSafeHwnd() != NULL)
        Layout();
}

void CFindWin::OnPaint()
{
    CPaintDC dc(this);
    // The prompt is drawn over the ground OnEraseBkgnd painted, with no background box of its own.
    CAppPaletteSelector palette(&dc);
    dc.SetBkMode(TRANSPARENT);
    CFont* pOld = m_font.GetSafeHandle() != NULL ? dc.SelectObject(&m_font) : NULL;
    dc.TextOut(10, 10, s_szPrompt);
    if (pOld != NULL)
        dc.SelectObject(pOld);
}

CReference* CFindWin::FindWord(const CString& strWord)
{
    // With no finder set, nothing is searched and the result is NULL; a found reference belongs to
    // this window.
    return m_finder ? m_finder(strWord, m_nArticle) : NULL;
}

void CFindWin::OnFind()
{
    CString strWord;
    m_editWord.GetWindowText(strWord);
    // An empty word does nothing and the dialog stays open.
    if (strWord.IsEmpty())
        return;
    m_strWord = strWord;
    // The previous hit is freed first, so at most one is held.
    delete m_pHitReference;
    m_pHitReference = FindWord(strWord);
    if (m_pHitReference != NULL) {
        // RunTabDialog then returns FINDWIN_FOUND and the caller can take the reference.
        EndTabDialog(FINDWIN_FOUND);
        return;
    }
    CRect window;
    GetWindowRect(&window);
    // The message appears 10 pixels right of this window and 16 below its top, in screen
    // coordinates.
    const POINT position{window.right + 10, window.top + 16};
    CPopupMessageBox box(s_szNotFound, "FIND", &position);
    // Disabled while the box runs its own modal loop, so only the box takes input; enabled and
    // activated again afterwards, with the keys back in the edit field.
    EnableWindow(FALSE);
    box.RunTabDialog();
    // The box gave the main window back when it ended: this window is still the modal one.
    if (m_pOwnerWnd != NULL && m_pOwnerWnd->GetSafeHwnd() != NULL)
        m_pOwnerWnd->EnableWindow(FALSE);
    EnableWindow(TRUE);
    SetActiveWindow();
    m_editWord.SetFocus();
}
