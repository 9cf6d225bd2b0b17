/*
 * Shows a modal prompt whose message is a picture, with owner-drawn OK and Cancel buttons, and
 * reports which one ended it. DoModal reads the picture to size the window and centres it over the
 * main window. It disables the main window, creates the prompt and runs MFC's modal loop, which
 * OnCommand and OnClose end with an id. The picture is read again on every paint rather than kept.
 */
#include "online/WebLinkPromptWnd.h"

#include "base/AppServices.h"
#include "base/PaletteSelector.h"
#include "widgets/Dib.h"

#include "resource.h"

IMPLEMENT_DYNAMIC(CWebLinkPromptWnd, CWnd)

BEGIN_MESSAGE_MAP(CWebLinkPromptWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CWebLinkPromptWnd::CWebLinkPromptWnd() = default;

CWebLinkPromptWnd::~CWebLinkPromptWnd()
{
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

int CWebLinkPromptWnd::DoModal()
{
    CSize picture;
    try {
        // The picture is read here only for its size. If it cannot be read, the prompt is never
        // shown and the caller gets IDCANCEL, so nothing is opened.
        CDib message(messagePicture);
        picture.cx = message.GetWidth();
        picture.cy = message.GetHeight();
    } catch (CException* e) {
        e->Delete();
        return IDCANCEL;
    }
    CWnd* pMain = GetAppMainWnd();
    CRect over(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    if (pMain != NULL && pMain->GetSafeHwnd() != NULL)
        pMain->GetWindowRect(&over);
    // The client area is centred first. For example, a 400-pixel picture over a 1000-pixel-wide
    // main window at left 100 gets left 100 + (1000 - 400) / 2 = 400. Frame and caption are then
    // added outward, so the client area stays exactly the picture's size.
    CRect rect(CPoint(over.left + (over.Width() - picture.cx) / 2, over.top + (over.Height() - picture.cy) / 2),
               picture);
    const int cxFrame = ::GetSystemMetrics(SM_CXDLGFRAME), cyFrame = ::GetSystemMetrics(SM_CYDLGFRAME);
    rect.left -= cxFrame;
    rect.right += cxFrame;
    rect.top -= cyFrame + ::GetSystemMetrics(SM_CYCAPTION);
    rect.bottom += cyFrame;

    const BOOL bMainShown = pMain != NULL && pMain->GetSafeHwnd() != NULL;
    // The owner is disabled only while the loop runs. It is enabled and activated again before the
    // prompt is destroyed, so focus returns to it.
    if (bMainShown)
        pMain->EnableWindow(FALSE);
    CString strTitle;
    if (!strTitle.LoadString(IDS_APP_TITLE))
        strTitle.Empty();
    LPCSTR lpszClass = AfxRegisterWndClass(CS_BYTEALIGNCLIENT, ::LoadCursor(NULL, IDC_ARROW),
                                           static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
    int nResult = IDCANCEL;
    if (CreateEx(WS_EX_DLGMODALFRAME, lpszClass, strTitle, WS_POPUP | WS_CAPTION, rect,
                 bMainShown ? pMain : NULL, 0)) {
        // MLF_SHOWONIDLE shows the window when the loop first goes idle. The loop returns whatever
        // EndModalLoop was given.
        nResult = RunModalLoop(MLF_SHOWONIDLE);
        ShowWindow(SW_HIDE);
    }
    if (bMainShown) {
        pMain->EnableWindow(TRUE);
        pMain->SetActiveWindow();
    }
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    // Any other id, for example one from a control-less command, is reported as IDCANCEL.
    return nResult == IDOK ? IDOK : IDCANCEL;
}

int CWebLinkPromptWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    // If a button or its pictures fail, returning -1 makes CreateEx fail, and DoModal then returns
    // IDCANCEL.
    if (!m_btnOk.Create("OK", dwStyle, CRect(CPoint(okLeft, buttonTop), CSize(buttonWidth, buttonHeight)), this,
                        IDOK) ||
        !m_btnOk.LoadStateBitmaps(okPicture, okPressedPicture))
        return -1;
    if (!m_btnCancel.Create("Cancel", dwStyle,
                            CRect(CPoint(cancelLeft, buttonTop), CSize(buttonWidth, buttonHeight)), this, IDCANCEL) ||
        !m_btnCancel.LoadStateBitmaps(cancelPicture, cancelPressedPicture))
        return -1;
    return 0;
}

void CWebLinkPromptWnd::OnPaint()
{
    CPaintDC dc(this);
    CPalettePaintDC palette(&dc, FALSE);
    try {
        CDib message(messagePicture);
        message.Draw(&dc, 0, 0);
    } catch (CException* e) {
        e->Delete();
    }
}

void CWebLinkPromptWnd::OnClose()
{
    EndModalLoop(IDCANCEL);
}

BOOL CWebLinkPromptWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A command without a control (a key or a script) ends the window with its id; the buttons'
    // clicks end it with theirs.
    if (lParam == 0) {
        EndModalLoop(static_cast<int>(LOWORD(wParam)));
        return TRUE;
    }
    const UINT nId = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (nId == IDOK || nId == IDCANCEL)) {
        EndModalLoop(static_cast<int>(nId));
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}
