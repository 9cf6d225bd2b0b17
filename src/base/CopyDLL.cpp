/*
 * Copies one file while a modal box is showing. OnCreate centres the box topmost and posts
 * WM_COPYDLL_START, so the copy starts only after the dialog is up. OnStartCopy paints the box,
 * copies into a side file and renames that over the destination. It then posts WM_COPYDLL_DONE
 * with the outcome, which OnCopyDone turns into IDOK or IDCANCEL.
 */
#include "base/CopyDLL.h"

#include "base/PaletteSelector.h"

#include "resource.h"

namespace {

const int kWidth = 445;
const int kHeight = 150;

}  // namespace

BEGIN_MESSAGE_MAP(CCopyDLL, CDialog)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_MESSAGE(WM_COPYDLL_START, OnStartCopy)
    ON_MESSAGE(WM_COPYDLL_DONE, OnCopyDone)
END_MESSAGE_MAP()

CCopyDLL::CCopyDLL(LPCSTR lpszName, LPCSTR lpszSource, LPCSTR lpszDestination, CWnd* pParent)
    : CDialog(IDD_COPY_DLL, pParent),
      m_strName(lpszName),
      m_strSource(lpszSource),
      m_strDestination(lpszDestination)
{
}

int CCopyDLL::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Over everything, in the middle of the screen, shown at once; the copy starts once the
    // box has been put up.
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    // Example: on an 800 x 600 screen the box goes at x = (800 - 445) / 2 = 177 and y = (600 -
    // 150) / 2 = 225.
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    SetWindowPos(&wndTopMost, x, y, kWidth, kHeight, SWP_SHOWWINDOW);
    PostMessage(WM_COPYDLL_START);
    return 0;
}

BOOL CCopyDLL::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A plain panel: no caption, system menu or frame; the title still names the program.
    ModifyStyle(WS_CAPTION | WS_SYSMENU, 0);
    // SWP_FRAMECHANGED makes the non-client area be measured again, so the removed frame takes
    // effect at once.
    ModifyStyleEx(WS_EX_DLGMODALFRAME, 0, SWP_FRAMECHANGED);
    SetWindowText("Veltra 2000");
    return TRUE;
}

void CCopyDLL::OnPaint()
{
    CPaintDC dc(this);
    CAppPaletteSelector palette(&dc);
    CRect rect;
    GetClientRect(&rect);
    // PALETTERGB takes the nearest colour of the selected palette, which is why the palette
    // selector comes first.
    CBrush brush(PALETTERGB(0xC6, 0xC6, 0xDE));
    dc.FillRect(&rect, &brush);
    CFont font;
    font.CreateFont(15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial Bold");
    CFont* pOldFont = dc.SelectObject(&font);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(10, 45, CString("Veltra is updating its settings to match your new screen resolution."));
    dc.TextOut(10, 60, CString("This will take a few seconds to complete. Please wait."));
    dc.SelectObject(pOldFont);
}

LRESULT CCopyDLL::OnStartCopy(WPARAM, LPARAM)
{
    // Paints the box now, before the copy blocks the message loop, so its text is shown during the
    // wait.
    UpdateWindow();
    CWaitCursor wait;
    const CString strSide = SideFileOf(m_strDestination);
    // The && skips the rename when the copy fails. With FALSE, CopyFile overwrites a side file
    // left by an earlier run.
    const BOOL bCopied = ::CopyFile(m_strSource, strSide, FALSE) &&
                         ::MoveFileEx(strSide, m_strDestination, MOVEFILE_REPLACE_EXISTING);
    if (!bCopied) {
        ::DeleteFile(strSide);
        CString strMessage;
        strMessage.Format("Copy file failed:  %s", (LPCSTR)m_strSource);
        AfxMessageBox(strMessage, MB_OK);
        PostMessage(WM_COPYDLL_DONE, 0);
    } else {
        PostMessage(WM_COPYDLL_DONE, 1);
    }
    return 0;
}

LRESULT CCopyDLL::OnCopyDone(WPARAM wParam, LPARAM)
{
    // wParam is 1 only when both the copy and the rename succeeded.
    EndDialog(wParam != 0 ? IDOK : IDCANCEL);
    return 0;
}
