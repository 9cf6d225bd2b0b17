// The text message viewer.
#include "centre/MessageViewDlg.h"

#include "resource.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CMessageViewDlg, CDialog)
ON_WM_SIZE()
END_MESSAGE_MAP()

CMessageViewDlg::CMessageViewDlg(const CString& strText, CWnd* pParent)
    : CDialog(IDD_MESSAGE_VIEW, pParent), m_strText(strText)
{
}

BOOL CMessageViewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString strTitle;
    if (strTitle.LoadString(IDS_MESSAGE_TITLE))
        SetWindowText(strTitle);

    // The rich edit takes the placeholder's place and style, with a sunken edge.
    CRect rect;
    DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY;
    if (CWnd* pPlaceholder = GetDlgItem(IDC_MESSAGE_PLACEHOLDER)) {
        pPlaceholder->GetWindowRect(&rect);
        ScreenToClient(&rect);
        dwStyle = pPlaceholder->GetStyle();
        pPlaceholder->DestroyWindow();
    }
    if (!m_text.Create(dwStyle | ES_SUNKEN, rect, this, IDC_MESSAGE_TEXT))
        return TRUE;

    // The text as it came, never interpreted as a format of ours: rich text when it says so.
    const BOOL bRichText = std::strncmp(m_strText, "{\\rtf", 5) == 0;
    m_nStreamed = 0;
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(this);
    stream.pfnCallback = &CMessageViewDlg::StreamText;
    m_text.StreamIn(bRichText ? SF_RTF : SF_TEXT, stream);
    m_text.SetSel(0, 0);

    // The margins and the button's place as the template has them.
    CRect client, button;
    GetClientRect(&client);
    m_margins.SetRect(rect.left, rect.top, client.right - rect.right, client.bottom - rect.bottom);
    if (CWnd* pOK = GetDlgItem(IDOK)) {
        pOK->GetWindowRect(&button);
        ScreenToClient(&button);
        m_nButtonBottom = client.bottom - button.bottom;
    }
    m_bArranged = TRUE;
    return TRUE;
}

DWORD CALLBACK CMessageViewDlg::StreamText(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
    auto* self = reinterpret_cast<CMessageViewDlg*>(dwCookie);
    const int nLeft = self->m_strText.GetLength() - self->m_nStreamed;
    const LONG n = nLeft < cb ? nLeft : cb;
    if (n > 0)
        std::memcpy(pbBuff, static_cast<LPCSTR>(self->m_strText) + self->m_nStreamed, static_cast<size_t>(n));
    self->m_nStreamed += n;
    *pcb = n;
    return 0;
}

void CMessageViewDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        Arrange(cx, cy);
}

void CMessageViewDlg::Arrange(int cx, int cy)
{
    if (!m_bArranged || m_text.GetSafeHwnd() == NULL)
        return;
    const int width = cx - m_margins.left - m_margins.right;
    const int height = cy - m_margins.top - m_margins.bottom;
    m_text.MoveWindow(m_margins.left, m_margins.top, width > 0 ? width : 0, height > 0 ? height : 0);
    if (CWnd* pOK = GetDlgItem(IDOK)) {
        CRect button;
        pOK->GetWindowRect(&button);
        ScreenToClient(&button);
        const int left = (cx - button.Width()) / 2;
        const int top = cy - m_nButtonBottom - button.Height();
        pOK->MoveWindow(left, top, button.Width(), button.Height());
    }
    // The old places of the text's edge and the button are background again.
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}
