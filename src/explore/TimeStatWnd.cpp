/*
 * Builds a strip window that owns three child fields, each painting a label picture at an offset
 * with white text centred over a dark fill. The strip's constructor allocates the fields from the
 * parallel tables below. OnCreate lays the fields out left to right by their label sizes and
 * creates them without WS_VISIBLE, so they stay hidden until ShowFields is called. SetField and
 * GetField reach a field by index. OnSize keeps a picture button vertically centred at the right
 * edge, and OnCommand forwards that button's command to the parent.
 */
#include "explore/TimeStatWnd.h"

#include "base/PaletteSelector.h"
#include "widgets/Dib.h"

#include <algorithm>

namespace {

// The three tables are parallel: entry i gives field i its window name, label resource and drawing
// offset, and field i is laid out left of field i+1.
const char* const s_aFieldNames[TIMESTAT_FIELD_COUNT] = {"TmFrameSel", "TmFrameTitle", "TmFrameCat"};
const UINT s_aLabelBitmaps[TIMESTAT_FIELD_COUNT] = {542, 543, 540};
// Where each field draws its label inside its own client area; a negative y draws the label partly
// above the field's top edge, where it is clipped.
const POINT s_aOffsets[TIMESTAT_FIELD_COUNT] = {{0, 0}, {0, -9}, {0, 0}};
const int kFieldTop = 0;
const int kFieldLeft = 4;
const int kFieldGap = 4;
// Fallback field height, used only when a field has no label picture.
const int kStripHeight = 40;

}  // namespace

// ---- one field ----

IMPLEMENT_DYNAMIC(CTimeStatField, CWnd)

BEGIN_MESSAGE_MAP(CTimeStatField, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CTimeStatField::CTimeStatField(UINT nLabelBitmap, CPoint ptOffset) : m_label(nLabelBitmap), m_ptOffset(ptOffset) {}

CTimeStatField::~CTimeStatField()
{
    // Only a field that still has a window is destroyed here; one never created, or already gone
    // with its parent, is skipped.
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

CSize CTimeStatField::GetLabelSize()
{
    // The label's pixel size is the field's size, so a field is exactly as big as its picture;
    // without a picture it falls back to 150 by kStripHeight.
    if (CDib* pLabel = Label())
        return CSize(static_cast<int>(pLabel->GetWidth()), static_cast<int>(pLabel->GetHeight()));
    return CSize(150, kStripHeight);
}

BOOL CTimeStatField::Create(LPCSTR lpszName, CPoint ptAt, CWnd* pParentWnd, UINT nID)
{
    const CSize size = GetLabelSize();
    // Arrow cursor and no background brush; all painting is left to OnPaint.
    LPCSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW));
    // No WS_VISIBLE: the field is created hidden and appears only through ShowFields.
    return CWnd::Create(lpszClass, lpszName, WS_CHILD | WS_CLIPSIBLINGS, CRect(ptAt, size), pParentWnd, nID);
}

void CTimeStatField::SetText(LPCSTR lpszText)
{
    // A NULL pointer is taken as an empty string, so SetText(NULL) clears the text.
    CString strText = lpszText != NULL ? lpszText : "";
    if (strText == m_strText)
        return;
    m_strText = strText;
    // Before the window exists the text is only stored; the first paint shows it.
    if (GetSafeHwnd() != NULL)
        Invalidate(FALSE);
}

BOOL CTimeStatField::OnEraseBkgnd(CDC*)
{
    // Erasing is skipped because OnPaint fills the whole client area itself, so the background is
    // not painted twice.
    return TRUE;
}

void CTimeStatField::OnPaint()
{
    CPaintDC dc(this);
    CAppPaletteSelector palette(&dc);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(32, 64, 104));
    if (CDib* pLabel = Label())
        pLabel->Draw(&dc, m_ptOffset.x, m_ptOffset.y);
    // The text below the label's caption, one line or two.
    const int nLines = m_strText.Find('\n') >= 0 ? 2 : 1;
    CFont font;
    // One line gets a 17-pixel character height and two lines get 12 pixels; the negative value
    // asks CreateFont for character height rather than cell height.
    font.CreateFont(nLines == 1 ? -17 : -12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    CFont* pOldFont = dc.SelectObject(&font);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF crOld = dc.SetTextColor(RGB(255, 255, 255));
    // The text box is inset 4 pixels on each side, 12 from the top and 1 from the bottom.
    CRect text(client.left + 4, client.top + 12, client.right - 4, client.bottom - 1);
    CRect measure(text);
    // With DT_CALCRECT nothing is drawn; measure only receives the height the text needs.
    dc.DrawText(m_strText, &measure, DT_CENTER | DT_CALCRECT | DT_NOPREFIX);
    // Centred by hand because DT_VCENTER works only for single-line text. For example, a 28-pixel
    // box holding 17-pixel text starts 5 pixels lower, and text taller than the box clamps to an
    // offset of 0.
    CRect centred(text.left, text.top + std::max(0, (text.Height() - measure.Height()) / 2), text.right, text.bottom);
    dc.DrawText(m_strText, &centred, DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The DC's colour, mode and font are restored, so the temporary font is deselected before it
    // is destroyed at scope end.
    dc.SetTextColor(crOld);
    dc.SetBkMode(nOldMode);
    dc.SelectObject(pOldFont);
}

// ---- the strip ----

IMPLEMENT_DYNAMIC(CTimeStatWnd, CWnd)

BEGIN_MESSAGE_MAP(CTimeStatWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
END_MESSAGE_MAP()

CTimeStatWnd::CTimeStatWnd()
{
    // The fields exist before any window does, so OnCreate can ask their label sizes; the strip
    // deletes them in its destructor.
    for (int i = 0; i < TIMESTAT_FIELD_COUNT; ++i)
        m_pFields[i] = new CTimeStatField(s_aLabelBitmaps[i], CPoint(s_aOffsets[i]));
}

CTimeStatWnd::~CTimeStatWnd()
{
    // The strip's window, and with it the fields' windows, goes before the field objects are
    // deleted.
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    for (CTimeStatField*& pField : m_pFields) {
        delete pField;
        pField = NULL;
    }
}

BOOL CTimeStatWnd::Create(LPCSTR lpszName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    LPCSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW));
    return CWnd::Create(lpszClass, lpszName, dwStyle, rect, pParentWnd, nID);
}

int CTimeStatWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Fields start at x = 4, each 4 pixels after the last; for example, labels 150 and 120 wide
    // put the second field at 158 and the third at 282.
    int x = kFieldLeft;
    for (int i = 0; i < TIMESTAT_FIELD_COUNT; ++i) {
        const CSize size = m_pFields[i]->GetLabelSize();
        // The rectangle is kept so that OnPaint can fill behind each field.
        m_rcFields[i] = CRect(CPoint(x, kFieldTop), size);
        if (!m_pFields[i]->Create(s_aFieldNames[i], m_rcFields[i].TopLeft(), this, 0))
            return -1;
        x += size.cx + kFieldGap;
    }
    // The button is also created hidden; its 10-by-10 placeholder size is replaced by
    // SizeToBitmap.
    if (!m_wndShowMachine.Create("", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 10, 10), this, TIMESTAT_SHOW_MACHINE))
        return -1;
    m_wndShowMachine.LoadStateBitmaps(TIMESTAT_BUTTON_BITMAP, TIMESTAT_BUTTON_PRESSED);
    m_wndShowMachine.SizeToBitmap();
    // Places the button for the creation size from the create struct.
    OnSize(0, lpCreateStruct->cx, lpCreateStruct->cy);
    return 0;
}

void CTimeStatWnd::OnSize(UINT, int cx, int cy)
{
    // A WM_SIZE that arrives before the button exists is ignored.
    if (m_wndShowMachine.GetSafeHwnd() == NULL)
        return;
    CRect button;
    m_wndShowMachine.GetWindowRect(&button);
    // The button sits 6 pixels from the right edge, vertically centred and clamped at 0. For
    // example, a 600-by-40 strip with a 30-by-20 button puts it at (564, 10).
    m_wndShowMachine.SetWindowPos(NULL, std::max(0, cx - button.Width() - 6), std::max(0, (cy - button.Height()) / 2), 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTimeStatWnd::SetField(int nIndex, LPCSTR lpszText)
{
    if (nIndex >= 0 && nIndex < TIMESTAT_FIELD_COUNT)
        m_pFields[nIndex]->SetText(lpszText);
}

CString CTimeStatWnd::GetField(int nIndex) const
{
    // An out-of-range index gives an empty string.
    return nIndex >= 0 && nIndex < TIMESTAT_FIELD_COUNT ? m_pFields[nIndex]->GetText() : CString();
}

void CTimeStatWnd::ShowFields(BOOL bShow)
{
    // Fields without a window, either before OnCreate or after a failed create, are skipped.
    for (CTimeStatField* pField : m_pFields)
        if (pField->GetSafeHwnd() != NULL)
            pField->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

BOOL CTimeStatWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CTimeStatWnd::OnPaint()
{
    CPaintDC dc(this);
    CAppPaletteSelector palette(&dc);
    CRect client;
    GetClientRect(&client);
    CBrush ground(static_cast<COLORREF>(0x0100001E));
    dc.FillRect(&client, &ground);
    // Each field's rectangle is filled whenever its window exists, hidden or not.
    for (int i = 0; i < TIMESTAT_FIELD_COUNT; ++i)
        if (m_pFields[i]->GetSafeHwnd() != NULL)
            dc.FillSolidRect(&m_rcFields[i], RGB(32, 64, 104));
}

BOOL CTimeStatWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The show-the-time-machine button speaks to the view.
    if (LOWORD(wParam) == TIMESTAT_SHOW_MACHINE && GetParent() != NULL) {
        // wParam and lParam go on unchanged, so the parent sees the button's ID and window as the
        // sender; returning TRUE stops the normal routing.
        GetParent()->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}
