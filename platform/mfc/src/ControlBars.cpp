// CControlBar, CToolBar and CStatusBar: the frame's bars, their drawing, their buttons and panes,
// and their update at idle time through the frame's command routing.
#include <afxext.h>

#include <algorithm>

// Runtime class information for the three bar classes, each tied to the base named here, so the
// dynamic_cast calls in this file and the class library's own class checks work on them.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

// The raised look of a button face or a bar's edge; sunken swaps the edges' colours.
void Edge(HDC hdc, const RECT& r, bool sunken)
{
    // These are system colour brushes from GetSysColorBrush, so nothing here deletes them.
    HBRUSH light = ::GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    HBRUSH dark = ::GetSysColorBrush(COLOR_BTNSHADOW);
    HBRUSH topLeft = sunken ? dark : light;
    HBRUSH bottomRight = sunken ? light : dark;
    // Each edge is a one-pixel strip inside r. RECT right and bottom are exclusive, so the bottom
    // and right strips start one pixel in. For r = {0,0,23,22} the bottom strip is row 21. The
    // bottom and right strips are drawn last, so the two shared corner pixels take the
    // bottom-right colour.
    RECT top = {r.left, r.top, r.right, r.top + 1};
    RECT left = {r.left, r.top, r.left + 1, r.bottom};
    RECT bottom = {r.left, r.bottom - 1, r.right, r.bottom};
    RECT right = {r.right - 1, r.top, r.right, r.bottom};
    ::FillRect(hdc, &top, topLeft);
    ::FillRect(hdc, &left, topLeft);
    ::FillRect(hdc, &bottom, bottomRight);
    ::FillRect(hdc, &right, bottomRight);
}

// Separators between toolbar buttons.
constexpr int kSeparatorWidth = 8;
// The gap around the toolbar's buttons and the status bar's panes.
constexpr int kBarBorder = 2;

// Repaints one item (button or pane) of a bar.
template <class Bar>
void InvalidateItem(Bar& bar, int nIndex)
{
    // Any bar with GetItemRect and InvalidateRect fits. Only that item's client rectangle is
    // repainted, not the whole bar.
    CRect rect;
    bar.GetItemRect(nIndex, &rect);
    bar.InvalidateRect(&rect);
}

// The style of a bar's item; 0 for an index out of range.
template <class Items>
UINT ItemStyle(const Items& items, int nIndex)
{
    // Both bounds are checked, so with three items an index of -1 or 3 gives 0 and never reads
    // past the vector.
    return nIndex >= 0 && static_cast<size_t>(nIndex) < items.size() ? items[static_cast<size_t>(nIndex)].style : 0;
}

// Gives a bar's item a new style and repaints it; nothing for an index out of range or the same style.
template <class Bar, class Items>
void SetItemStyle(Bar& bar, Items& items, int nIndex, UINT nStyle)
{
    // Returning early on an unchanged style saves a repaint; the Enable and SetCheck overrides
    // below can call this on every idle pass.
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= items.size() || items[static_cast<size_t>(nIndex)].style == nStyle)
        return;
    items[static_cast<size_t>(nIndex)].style = nStyle;
    InvalidateItem(bar, nIndex);
}

// The command id of a bar's item; ID_SEPARATOR for an index out of range.
template <class Items>
UINT ItemId(const Items& items, int nIndex)
{
    // ID_SEPARATOR is the fallback, so a bad index looks like a gap to callers and not like a
    // command.
    return nIndex >= 0 && static_cast<size_t>(nIndex) < items.size() ? items[static_cast<size_t>(nIndex)].id : ID_SEPARATOR;
}

// The index of the first item with this command id that counts (counts(item)); -1 when none.
template <class Items, class Counts>
int ItemIndex(const Items& items, UINT nIDFind, Counts counts)
{
    // Linear scan. counts lets each bar choose which items are found: the toolbar passes over
    // separators, so looking up ID_SEPARATOR there gives -1. The status bar counts all panes, so
    // the same lookup finds its message pane.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id == nIDFind && counts(items[i]))
            return static_cast<int>(i);
    return -1;
}

// Has the frame's update handlers set the state of each of a bar's items but those skipped
// (skip(item)), through a CCmdUI of the bar's own kind.
template <class CmdUI, class Bar, class Items, class Skip>
void UpdateItems(Bar& bar, const Items& items, CFrameWnd* pTarget, BOOL bDisableIfNoHndler, Skip skip)
{
    // One CCmdUI serves every item. m_pMenu stays NULL from the constructor, so the base class's
    // menu branches never run. Enable, SetCheck and SetText reach the overrides, which use bar and
    // m_nIndex.
    CmdUI state;
    state.bar = &bar;
    state.m_pOther = &bar;
    state.m_nIndexMax = static_cast<UINT>(items.size());
    // m_nIndex is the item's index in items; the overrides use it to find the button or pane to
    // change.
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        if (skip(items[state.m_nIndex]))
            continue;
        // Skipped items keep the previous m_nID but are never routed. DoUpdate then sends
        // CN_UPDATE_COMMAND_UI for this id through the frame's command routing.
        state.m_nID = items[state.m_nIndex].id;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// Runs measure(hdc) on a bar's device context with the bar's font selected.
template <class Measure>
void MeasureWithFont(HWND hWnd, HFONT hFont, Measure measure)
{
    // If the bar has no window yet, hWnd is NULL and GetDC gives the screen's DC, so measuring
    // still works before Create.
    HDC hdc = ::GetDC(hWnd);
    // The old font is put back before ReleaseDC, so the DC is returned in the state it was handed
    // out.
    HGDIOBJ old = ::SelectObject(hdc, hFont);
    measure(hdc);
    ::SelectObject(hdc, old);
    ::ReleaseDC(hWnd, hdc);
}

// Paints a bar's background and hands back its client rectangle.
CRect FillBarFace(CWnd& bar, HDC hdc)
{
    // OnEraseBkgnd and both OnPaint handlers share this, so background and paint always use the
    // same face colour.
    CRect client;
    bar.GetClientRect(&client);
    ::FillRect(hdc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    return client;
}

}  // namespace

// ---- CControlBar --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CControlBar::CControlBar() : m_bAutoDelete(FALSE), m_dwStyle(0) {}

CControlBar::~CControlBar()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

// Only the alignment bits are kept in m_dwStyle, and dwDefaultEdge is used when none are given.
// The window gets just the high word of dwStyle plus WS_CHILD and WS_CLIPSIBLINGS. It starts as an
// empty rectangle.
BOOL CControlBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID, DWORD dwDefaultEdge)
{
    m_dwStyle = dwStyle & CBRS_ALIGN_ANY;
    if (m_dwStyle == 0)
        m_dwStyle = dwDefaultEdge;
    // Arrow cursor and button-face background. AfxRegisterWndClass registers a class only once for
    // the same settings, so every bar shares it.
    LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(NULL, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
    CRect rect(0, 0, 0, 0);
    return CWnd::Create(cls, NULL, (dwStyle & 0xFFFF0000L) | WS_CHILD | WS_CLIPSIBLINGS, rect, pParentWnd, nID);
}

// The last call for the window. The bar object is deleted only when m_bAutoDelete is set; the
// constructor leaves it FALSE.
void CControlBar::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}

// The handle is checked first, so a bar that was never created counts as hidden.
BOOL CControlBar::IsVisible() const
{
    return m_hWnd != NULL && (GetStyle() & WS_VISIBLE) != 0;
}

// NULL when there is no parent or when the parent is not a CFrameWnd.
CFrameWnd* CControlBar::GetDockingFrame() const
{
    return dynamic_cast<CFrameWnd*>(GetParent());
}

// wParam carries bDisableIfNoHndler. Hidden bars skip their update. Commands are routed through
// the owner, else the parent, and only when that window is a CFrameWnd. The result is always 0.
LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!IsVisible())
        return 0;
    CWnd* owner = GetOwner();
    auto* target = dynamic_cast<CFrameWnd*>(owner != NULL ? owner : GetParent());
    if (target != NULL)
        OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}

// Returning TRUE tells the default handling that the background is already erased.
BOOL CControlBar::OnEraseBkgnd(CDC* pDC)
{
    FillBarFace(*this, pDC->GetSafeHdc());
    return TRUE;
}

// ---- CToolBar -----------------------------------------------------------------------------------

namespace {

// A button's state as its update handler sets it.
class CToolCmdUI : public CCmdUI {
public:
    CToolBar* bar = nullptr;
    // m_bEnableChanged tells DoUpdate that a handler ran, so it doesn't apply its own enable
    // state. A disabled button also loses TBBS_PRESSED, so it can't stay drawn pushed.
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex));
        UINT next = bOn ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED);
        if (!bOn)
            next &= ~TBBS_PRESSED;
        if (next != style)
            bar->SetButtonStyle(static_cast<int>(m_nIndex), next);
    }
    // 1 sets checked, 2 indeterminate, and anything else clears both. The button always becomes a
    // TBBS_CHECKBOX once a handler calls this.
    void SetCheck(int nCheck) override
    {
        UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            style |= TBBS_CHECKED;
        else if (nCheck == 2)
            style |= TBBS_INDETERMINATE;
        bar->SetButtonStyle(static_cast<int>(m_nIndex), style | TBBS_CHECKBOX);
    }
    // Buttons show only images, so text from handlers is dropped.
    void SetText(LPCSTR) override {}
};

}  // namespace

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
END_MESSAGE_MAP()

CToolBar::CToolBar()
    : m_hbmImageWell(NULL), m_sizeButton(23, 22), m_sizeImage(16, 15), m_nPressed(-1), m_bPressedInside(FALSE)
{
}

// The window is destroyed before the image well is deleted.
CToolBar::~CToolBar()
{
    if (m_hWnd != NULL)
        DestroyWindow();
    if (m_hbmImageWell != NULL)
        ::DeleteObject(m_hbmImageWell);
}

// Toolbars go to the top edge unless dwStyle gives an alignment.
BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(pParentWnd, dwStyle, nID, CBRS_TOP);
}

// The old bitmap is deleted only after the new one loads. On failure it stays and the result is
// FALSE.
BOOL CToolBar::LoadBitmap(LPCSTR lpszResourceName)
{
    HBITMAP bitmap = ::LoadBitmap(AfxGetResourceHandle(), lpszResourceName);
    if (bitmap == NULL)
        return FALSE;
    if (m_hbmImageWell != NULL)
        ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = bitmap;
    Invalidate();
    return TRUE;
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    return LoadBitmap(MAKEINTRESOURCE(nIDResource));
}

// Images are counted over real buttons only, so {A, separator, B} gives image indices 0, -1, 1. A
// NULL array gives nIDCount separators. The result is always TRUE.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        UINT id = lpIDArray != NULL ? lpIDArray[i] : ID_SEPARATOR;
        if (id == ID_SEPARATOR)
            m_buttons.push_back({ID_SEPARATOR, TBBS_SEPARATOR, -1});
        else
            m_buttons.push_back({id, TBBS_BUTTON, image++});
    }
    Invalidate();
    return TRUE;
}

// No layout is stored: GetItemRect and OnPaint read the sizes on each call, so a repaint is
// enough.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    Invalidate();
}

// A button counts only when its style is not exactly TBBS_SEPARATOR.
int CToolBar::CommandToIndex(UINT nIDFind) const
{
    return ItemIndex(m_buttons, nIDFind, [](const Button& button) { return button.style != TBBS_SEPARATOR; });
}

UINT CToolBar::GetItemID(int nIndex) const
{
    return ItemId(m_buttons, nIndex);
}

// Rectangles are computed left to right each time. With the default sizes, button 0 is
// {6,2,29,24}, a separator after it is {29,2,37,24} and the next button starts at x = 37. An index
// out of range gives an empty rectangle.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    int x = kBarBorder + 4;
    for (int i = 0; i < GetCount(); ++i) {
        bool separator = (m_buttons[static_cast<size_t>(i)].style & TBBS_SEPARATOR) != 0;
        int width = separator ? kSeparatorWidth : m_sizeButton.cx;
        if (i == nIndex) {
            ::SetRect(lpRect, x, kBarBorder, x + width, kBarBorder + m_sizeButton.cy);
            return;
        }
        x += width;
    }
    ::SetRectEmpty(lpRect);
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    return ItemStyle(m_buttons, nIndex);
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    SetItemStyle(*this, m_buttons, nIndex, nStyle);
}

// The width is as large as anyone could ask for. The height with the defaults is 22 + 4 + 2 = 28.
// Both arguments are ignored.
CSize CToolBar::CalcFixedLayout(BOOL, BOOL)
{
    return CSize(32767, m_sizeButton.cy + 2 * kBarBorder + 2);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateItems<CToolCmdUI>(*this, m_buttons, pTarget, bDisableIfNoHndler,
                            [](const Button& button) { return (button.style & TBBS_SEPARATOR) != 0; });
}

// The first non-separator whose rectangle holds the point; -1 otherwise. PtInRect excludes the
// right and bottom edges, so a point on a shared edge belongs to the button on the right.
int CToolBar::HitTest(CPoint point) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_buttons[static_cast<size_t>(i)].style & TBBS_SEPARATOR)
            continue;
        CRect rect;
        GetItemRect(i, &rect);
        if (rect.PtInRect(point))
            return i;
    }
    return -1;
}

void CToolBar::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    const CRect client = FillBarFace(*this, hdc);
    // A line sets the bar off from the menu above it.
    RECT line = {client.left, client.top, client.right, client.top + 1};
    ::FillRect(hdc, &line, ::GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    // The memory DC exists only when an image well is loaded. Without one, buttons still get their
    // edges but no picture.
    HDC images = m_hbmImageWell != NULL ? ::CreateCompatibleDC(hdc) : NULL;
    HGDIOBJ old = images != NULL ? ::SelectObject(images, m_hbmImageWell) : NULL;
    for (int i = 0; i < GetCount(); ++i) {
        const Button& button = m_buttons[static_cast<size_t>(i)];
        CRect rect;
        GetItemRect(i, &rect);
        if (button.style & TBBS_SEPARATOR) {
            // A shadow column at left+3 and a highlight at left+4, each one row in from the top
            // and bottom, form the groove of an 8-pixel separator.
            RECT shade = {rect.left + 3, rect.top + 1, rect.left + 4, rect.bottom - 1};
            RECT light = {rect.left + 4, rect.top + 1, rect.left + 5, rect.bottom - 1};
            ::FillRect(hdc, &shade, ::GetSysColorBrush(COLOR_BTNSHADOW));
            ::FillRect(hdc, &light, ::GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            continue;
        }
        // A button is drawn down when it is pressed, when it is checked, or while it is tracked
        // and the cursor is still over it. The picture then moves one pixel right and down.
        bool down = (button.style & (TBBS_PRESSED | TBBS_CHECKED)) != 0 || (i == m_nPressed && m_bPressedInside);
        Edge(hdc, rect, down);
        // The picture is centred: with a 23x22 button and a 16x15 image, (23-16)/2 = 3 and
        // (22-15)/2 = 3.
        int x = rect.left + (rect.Width() - m_sizeImage.cx) / 2 + (down ? 1 : 0);
        int y = rect.top + (rect.Height() - m_sizeImage.cy) / 2 + (down ? 1 : 0);
        if (images != NULL)
            ::BitBlt(hdc, x, y, m_sizeImage.cx, m_sizeImage.cy, images, button.image * m_sizeImage.cx, 0, SRCCOPY);
        if (button.style & TBBS_DISABLED) {
            // Greyed: the picture washed out towards the face colour.
            HBRUSH wash = ::CreateSolidBrush(RGB(128, 128, 128));
            // The brush is selected out again before DeleteObject, because a brush still selected
            // into a DC should not be deleted.
            HGDIOBJ oldBrush = ::SelectObject(hdc, wash);
            ::PatBlt(hdc, x, y, m_sizeImage.cx, m_sizeImage.cy, 0x00FA0089);  // DPo
            ::SelectObject(hdc, oldBrush);
            ::DeleteObject(wash);
        }
    }
    // The image well is selected out before DeleteDC, so it can be used again next paint.
    if (images != NULL) {
        ::SelectObject(images, old);
        ::DeleteDC(images);
    }
    ::EndPaint(m_hWnd, &ps);
}

// Misses and disabled buttons are ignored. Capture keeps the move and up messages coming when the
// cursor leaves the bar. UpdateWindow shows the pushed look at once.
void CToolBar::OnLButtonDown(UINT, CPoint point)
{
    int hit = HitTest(point);
    if (hit < 0 || (m_buttons[static_cast<size_t>(hit)].style & TBBS_DISABLED))
        return;
    m_nPressed = hit;
    m_bPressedInside = TRUE;
    SetCapture();
    InvalidateItem(*this, hit);
    UpdateWindow();
}

// Nothing happens unless a press is tracked. The item is repainted only when the cursor crosses
// the button's border.
void CToolBar::OnMouseMove(UINT, CPoint point)
{
    if (m_nPressed < 0)
        return;
    BOOL inside = HitTest(point) == m_nPressed;
    if (inside != m_bPressedInside) {
        m_bPressedInside = inside;
        InvalidateItem(*this, m_nPressed);
    }
}

// Tracking and capture are reset before the command is sent. SendMessage runs the handler at once,
// so the handler finds the bar at rest.
void CToolBar::OnLButtonUp(UINT, CPoint point)
{
    if (m_nPressed < 0)
        return;
    int pressed = m_nPressed;
    BOOL inside = HitTest(point) == pressed;
    m_nPressed = -1;
    m_bPressedInside = FALSE;
    ::ReleaseCapture();
    InvalidateItem(*this, pressed);
    if (!inside)
        return;
    // The command goes to the owner, else the parent. wParam holds the id and BN_CLICKED, and
    // lParam holds the bar's handle, like a click from a child control.
    UINT id = m_buttons[static_cast<size_t>(pressed)].id;
    CWnd* owner = GetOwner();
    if (owner == NULL)
        owner = GetParent();
    if (owner != NULL)
        owner->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

// When the press is cut off, tracking ends without a command and the whole bar is repainted.
void CToolBar::OnCancelMode()
{
    if (m_nPressed >= 0) {
        m_nPressed = -1;
        m_bPressedInside = FALSE;
        ::ReleaseCapture();
        Invalidate();
    }
}

// ---- CStatusBar ---------------------------------------------------------------------------------

namespace {

// An indicator pane's state: shown (its text) or blank.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusBar* bar = nullptr;
    // Disabling blanks the pane on screen (GetShownText) but keeps its text.
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        UINT next = bOn ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
        if (next != style)
            bar->SetPaneStyle(static_cast<int>(m_nIndex), next);
    }
    // A nonzero check draws the pane raised (SBPS_POPOUT); otherwise it is sunken.
    void SetCheck(int nCheck) override
    {
        UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        UINT next = nCheck ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT);
        if (next != style)
            bar->SetPaneStyle(static_cast<int>(m_nIndex), next);
    }
    // SetPaneText repaints only when the text changes.
    void SetText(LPCSTR lpszText) override { bar->SetPaneText(static_cast<int>(m_nIndex), lpszText); }
};

// The pane that holds the status bar window's text: the message pane, else the first.
int TextPane(const CStatusBar& bar)
{
    // -1 when there is no separator pane, so the first pane is used. With no panes at all, index 0
    // is out of range and setting fails quietly.
    return std::max(0, bar.CommandToIndex(ID_SEPARATOR));
}

}  // namespace

// Window-text messages are served from the text pane, so SetWindowText and GetWindowText on the
// bar reach that pane.
BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_PAINT()
ON_WM_SIZE()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_GETTEXT, OnGetText)
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

CStatusBar::CStatusBar() : m_hFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))) {}

CStatusBar::~CStatusBar()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(pParentWnd, dwStyle, nID, CBRS_BOTTOM);
}

// Each indicator's text is the string resource with its id, and its width is that text's width in
// the bar's font plus 8, so 60 pixels gives 68. A missing string leaves an empty pane 8 wide and
// makes the result FALSE. Separators stretch and have no border.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    BOOL ok = TRUE;
    MeasureWithFont(m_hWnd, m_hFont, [&](HDC hdc) {
        for (int i = 0; i < nIDCount; ++i) {
            Pane pane{lpIDArray != NULL ? lpIDArray[i] : ID_SEPARATOR, SBPS_NORMAL, 0, CString()};
            if (pane.id == ID_SEPARATOR) {
                pane.style = SBPS_STRETCH | SBPS_NOBORDERS;
            } else {
                if (!AfxLoadString(pane.id, pane.text))
                    ok = FALSE;
                SIZE extent = {0, 0};
                ::GetTextExtentPoint32A(hdc, pane.text, pane.text.GetLength(), &extent);
                pane.width = extent.cx + 8;
            }
            m_panes.push_back(pane);
        }
    });
    // Layout leaves all rectangles empty until the window exists; OnSize lays them out again.
    Layout();
    Invalidate();
    return ok;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    return ItemIndex(m_panes, nIDFind, [](const Pane&) { return true; });
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return ItemId(m_panes, nIndex);
}

// The rectangles come from the last Layout and are empty before it.
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (nIndex >= 0 && static_cast<size_t>(nIndex) < m_rects.size())
        *lpRect = m_rects[static_cast<size_t>(nIndex)];
    else
        ::SetRectEmpty(lpRect);
}

// NULL counts as empty text. Unchanged text returns TRUE without a repaint. The pane is repainted
// only with bUpdate and a window.
BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    CString text = lpszNewText != NULL ? lpszNewText : "";
    if (pane.text == text)
        return TRUE;
    pane.text = text;
    if (bUpdate && m_hWnd != NULL)
        InvalidateItem(*this, nIndex);
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].text : CString();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return ItemStyle(m_panes, nIndex);
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    SetItemStyle(*this, m_panes, nIndex, nStyle);
}

// Disabled panes show nothing, while their stored text stays for later.
CString CStatusBar::GetShownText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount() || (m_panes[static_cast<size_t>(nIndex)].style & SBPS_DISABLED))
        return CString();
    return m_panes[static_cast<size_t>(nIndex)].text;
}

// Height is the font's height plus 8, so a 13-pixel font gives 21. Width is as large as anyone
// could ask for.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL)
{
    TEXTMETRICA tm = {};
    MeasureWithFont(m_hWnd, m_hFont, [&](HDC hdc) { ::GetTextMetricsA(hdc, &tm); });
    return CSize(32767, static_cast<int>(tm.tmHeight) + 2 * kBarBorder + 4);
}

// Fixed panes take their width plus a gap, and stretch panes share what is left. Client 400 with a
// stretch pane and two 68-wide panes: fixed = 140 and stretch = 400 - 140 - 4 = 256, giving x
// ranges 2-258, 260-328 and 330-398.
void CStatusBar::Layout()
{
    m_rects.assign(m_panes.size(), CRect(0, 0, 0, 0));
    if (m_hWnd == NULL)
        return;
    CRect client;
    GetClientRect(&client);
    int fixed = 0;
    for (const Pane& pane : m_panes)
        if (!(pane.style & SBPS_STRETCH))
            fixed += pane.width + kBarBorder;
    // Clamped at 0, so a narrow bar gives the stretch pane no width rather than a negative one.
    int stretch = std::max(0, client.Width() - fixed - 2 * kBarBorder);
    int x = kBarBorder;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        int width = (m_panes[i].style & SBPS_STRETCH) ? stretch : m_panes[i].width;
        m_rects[i] = CRect(x, kBarBorder, x + width, client.bottom - kBarBorder);
        x += width + kBarBorder;
    }
}

// Pane rectangles depend on the client width, so every resize lays them out again and repaints.
void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    Layout();
    Invalidate();
}

// The status bar's ID_SEPARATOR panes are never routed, so update handlers can't blank or change
// them.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // The message pane is the frame's to set.
    UpdateItems<CStatusCmdUI>(*this, m_panes, pTarget, bDisableIfNoHndler,
                              [](const Pane& pane) { return pane.id == ID_SEPARATOR; });
}

// Bordered panes are sunken unless popped out; the message pane has no border. Text sits 3 pixels
// in from the sides. Pane 0 is left-aligned and the others are centred.
void CStatusBar::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    FillBarFace(*this, hdc);
    HGDIOBJ oldFont = ::SelectObject(hdc, m_hFont);
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, ::GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < GetCount(); ++i) {
        CRect rect;
        GetItemRect(i, &rect);
        if (!(m_panes[static_cast<size_t>(i)].style & SBPS_NOBORDERS))
            Edge(hdc, rect, !(m_panes[static_cast<size_t>(i)].style & SBPS_POPOUT));
        CString text = GetShownText(i);
        CRect inner = rect;
        inner.DeflateRect(3, 1);
        ::DrawTextA(hdc, text, text.GetLength(), &inner,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (i == 0 ? DT_LEFT : DT_CENTER));
    }
    ::SelectObject(hdc, oldFont);
    ::EndPaint(m_hWnd, &ps);
}

// The result is TRUE even when there is no pane to take the text.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    SetPaneText(TextPane(*this), reinterpret_cast<LPCSTR>(lParam));
    return TRUE;
}

// wParam is the buffer size including the terminator. A buffer of 5 with "Ready" gets "Read" and
// returns 4, the count without the terminator.
LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    CString text = GetPaneText(TextPane(*this));
    auto* buffer = reinterpret_cast<LPSTR>(lParam);
    if (buffer == NULL || wParam == 0)
        return 0;
    int n = std::min(static_cast<int>(wParam) - 1, text.GetLength());
    std::memcpy(buffer, static_cast<LPCSTR>(text), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

// The length without the terminator, as WM_GETTEXTLENGTH reports it.
LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    return GetPaneText(TextPane(*this)).GetLength();
}
