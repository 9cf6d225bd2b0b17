// The plain owner-drawn list control and the tree-shaped list window: rows after insertion,
// expansion and collapse, deletion with descendants, the notifications (TVN_SELCHANGED, NM_DBLCLK
// after the rows changed) and their records, row heights that follow the text and the width,
// and the colours rows are painted in.
#include "widgets/VLListCtrl.h"
#include "widgets/VLListWindow.h"
#include "widgets/ListRowPainting.h"

#include "base/AppServices.h"
#include "base/ResourceLibrary.h"

#include "WidgetTestSupport.h"

#include <host/Display.h>
#include <host/Input.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The id the list is created with; the recorder checks that each notice names it as its sender.
const UINT kListId = 301;

// A parent that records the tree-view notifications it receives, with the row count at that
// moment.
class CNotifyRecorder : public CWnd {
public:
    // One notification as the parent saw it: itemNew's handle, state and value, ptDrag as the
    // point, itemOld's handle, and rowsThen, the row count read while the notice was being
    // handled.
    struct Notice {
        UINT code;
        HWND from;
        UINT_PTR id;
        HTREEITEM item;
        UINT state;
        LPARAM value;
        POINT point;
        // Only meaningful when list is set; otherwise -1. The double-click test uses it to prove
        // the rows changed before the parent heard of it.
        int rowsThen;
        HTREEITEM oldItem;
    };
    std::vector<Notice> notices;
    // Set by MakeList, so rowsThen counts the rows of the list currently under test.
    CListBox* list = nullptr;

    // Just the codes, so a whole sequence of notices compares in one assertion.
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const Notice& n : notices)
            codes.push_back(n.code);
        return codes;
    }

protected:
    // Every notification is read as an NMTREEVIEW, whatever its code. The result is 0 and TRUE is
    // returned, so the notice counts as handled.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* pNotify = reinterpret_cast<NMTREEVIEW*>(lParam);
        notices.push_back({pNotify->hdr.code, pNotify->hdr.hwndFrom, pNotify->hdr.idFrom, pNotify->itemNew.hItem,
                           pNotify->itemNew.state, pNotify->itemNew.lParam, pNotify->ptDrag,
                           list != nullptr ? list->GetCount() : -1, pNotify->itemOld.hItem});
        *pResult = 0;
        return TRUE;
    }
};

class ListWindowTest : public BitmapTest {
protected:
    void SetUp() override
    {
        BitmapTest::SetUp();
        // The fixture stops at once if the app palettes cannot be loaded, so every test starts
        // with them in place.
        ASSERT_TRUE(LoadAppPalettes());
        // The parent is visible, so the painting tests can read the lists' pixels from the
        // desktop.
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "Lists",
                                    WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 500, 400), nullptr,
                                    0));
        ui::PumpUntilIdle();
    }
    void TearDown() override
    {
        // The list object is released first, while its parent window still exists.
        list.reset();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
        BitmapTest::TearDown();
    }

    // Each call replaces the previous list; the unique_ptr reset destroys the old object. The
    // given style bits are added to the fixed ones, and the window sits 10 px inside the parent's
    // corner.
    CVLListWindow& MakeList(int width = 300, int height = 260, DWORD style = 0)
    {
        list = std::make_unique<CVLListWindow>();
        EXPECT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | style,
                                 CRect(10, 10, 10 + width, 10 + height), &parent, kListId));
        parent.list = list.get();
        return *list;
    }
    // stateMask is set equal to state, so only the bits passed in are set. The handle InsertItem
    // returns is passed back as it is, NULL included, which the unknown-parent check relies on.
    HTREEITEM Insert(HTREEITEM hParent, const char* text, HTREEITEM after = TVI_LAST, LPARAM value = 0,
                     UINT state = 0)
    {
        TVINSERTSTRUCT insert = {};
        insert.hParent = hParent;
        insert.hInsertAfter = after;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
        insert.item.pszText = const_cast<LPSTR>(text);
        insert.item.lParam = value;
        insert.item.state = insert.item.stateMask = state;
        return list->InsertItem(&insert);
    }
    // The texts of the rows, top to bottom.
    std::string Rows() const
    {
        std::string out;
        for (int i = 0; i < list->GetCount(); ++i)
            out += (i ? "," : "") + std::string(list->GetItemText(list->GetItemIdAt(i)));
        return out;
    }
    // A point 40 px right of the row's left edge, halfway down it, in screen coordinates because
    // host::Click takes the point in that form.
    CPoint RowPoint(int row) const
    {
        CRect r;
        list->GetItemRect(row, &r);
        CPoint p(r.left + 40, (r.top + r.bottom) / 2);
        list->ClientToScreen(&p);
        return p;
    }
    void ClickRow(int row)
    {
        // The clock moves 1000 ahead first, so this click stands apart from any earlier one.
        // DoubleClickRow sends its two clicks with no advance between them.
        ui::AdvanceClock(1000);
        CPoint p = RowPoint(row);
        host::Click(p.x, p.y);
        // Pumping lets the resulting notifications reach the recorder before the test reads them.
        ui::PumpUntilIdle();
    }
    void DoubleClickRow(int row)
    {
        ui::AdvanceClock(1000);
        CPoint p = RowPoint(row);
        host::Click(p.x, p.y);
        host::Click(p.x, p.y);
        ui::PumpUntilIdle();
    }

    CNotifyRecorder parent;
    std::unique_ptr<CVLListWindow> list;
};

TEST_F(ListWindowTest, RowsFollowInsertionExpansionAndCollapse)
{
    MakeList();
    HTREEITEM a = Insert(TVI_ROOT, "A");
    HTREEITEM b = Insert(TVI_ROOT, "B");
    HTREEITEM a1 = Insert(a, "A1");
    HTREEITEM a2 = Insert(a, "A2");
    HTREEITEM a21 = Insert(a2, "A21");
    ASSERT_TRUE(a && b && a1 && a2 && a21);
    EXPECT_EQ(5, list->GetItemCount());

    // Each action runs on the tree left by the steps before it, so the order of the table matters.
    struct Step {
        const char* name;
        std::function<void()> action;
        const char* rows;
    } steps[] = {
        {"children of a collapsed item have no rows", [] {}, "A,B"},
        {"expanding shows the children in tree order", [&] { list->Expand(a, TVE_EXPAND); }, "A,A1,A2,B"},
        {"a grandchild under its parent", [&] { list->Expand(a2, TVE_EXPAND); }, "A,A1,A2,A21,B"},
        {"collapsing hides the whole subtree", [&] { list->Expand(a, TVE_COLLAPSE); }, "A,B"},
        {"expanding again keeps the inner state", [&] { list->Expand(a, TVE_TOGGLE); }, "A,A1,A2,A21,B"},
        {"sorted under an expanded parent stays under it", [&] { Insert(a, "a15", TVI_SORT); },
         "A,A1,a15,A2,A21,B"},
        {"first child goes right under its parent", [&] { Insert(a, "A0", TVI_FIRST); }, "A,A0,A1,a15,A2,A21,B"},
        {"after an item with shown children: after them", [&] { Insert(a, "A3", a2); },
         "A,A0,A1,a15,A2,A21,A3,B"},
        {"at the end of the top level", [&] { Insert(TVI_ROOT, "C"); }, "A,A0,A1,a15,A2,A21,A3,B,C"},
        {"sorted at the top level goes between the others", [&] { Insert(TVI_ROOT, "b2", TVI_SORT); },
         "A,A0,A1,a15,A2,A21,A3,B,b2,C"},
        {"a child of a hidden expanded item adds no row", [&] {
             list->Expand(a, TVE_COLLAPSE);
             Insert(a2, "A22");
         },
         "A,B,b2,C"},
        {"and shows when its ancestors open", [&] { list->Expand(a, TVE_EXPAND); },
         "A,A0,A1,a15,A2,A21,A22,A3,B,b2,C"},
    };
    for (const Step& step : steps) {
        step.action();
        EXPECT_EQ(step.rows, Rows()) << step.name;
    }
    // 7 is none of the expand codes, so nothing changes and FALSE comes back.
    EXPECT_FALSE(list->Expand(a, 7)) << "another code";
    // 0x7FFFFFF0 is used throughout as a handle the list never gave out.
    EXPECT_FALSE(list->Expand(reinterpret_cast<HTREEITEM>(0x7FFFFFF0), TVE_EXPAND));
    EXPECT_EQ(NULL, Insert(reinterpret_cast<HTREEITEM>(0x7FFFFFF0), "orphan")) << "unknown parent";

    // The walk by relation and the item members.
    EXPECT_EQ(a, list->GetRootItem());
    EXPECT_EQ(b, list->GetNextSiblingItem(a));
    EXPECT_EQ(a, list->GetParentItem(a2));
    // Top-level items report TREE_ROOT_ID as their parent, not NULL.
    EXPECT_EQ(TREE_ROOT_ID, list->GetParentItem(a));
    EXPECT_TRUE(list->ItemHasChildren(a2));
    EXPECT_FALSE(list->ItemHasChildren(b));
    EXPECT_EQ(CString("A21"), list->GetItemText(list->GetChildItem(a2)));
    EXPECT_TRUE(list->SetItemValue(a21, 77));
    EXPECT_EQ(77, list->GetItemValue(a21));
    EXPECT_FALSE(list->SetItemValue(reinterpret_cast<HTREEITEM>(0x7FFFFFF0), 1));
    // Row indexes past the end or below zero give NULL, not a clamped row.
    EXPECT_EQ(NULL, list->GetItemIdAt(99));
    EXPECT_EQ(NULL, list->GetItemIdAt(-1));
}

TEST_F(ListWindowTest, DeletingAnExpandedItemTakesItsDescendantsRows)
{
    MakeList();
    HTREEITEM a = Insert(TVI_ROOT, "A");
    HTREEITEM a1 = Insert(a, "A1");
    HTREEITEM a11 = Insert(a1, "A11");
    Insert(TVI_ROOT, "B");
    list->Expand(a, TVE_EXPAND);
    list->Expand(a1, TVE_EXPAND);
    ASSERT_EQ("A,A1,A11,B", Rows());
    ASSERT_EQ(4, list->GetItemCount());
    // B is selected so that deleting A does not take the selection with it.
    list->SelectItem(list->GetNextSiblingItem(a));  // B
    ui::PumpUntilIdle();

    // A1 and A11 go with A, so four rows drop to one.
    EXPECT_TRUE(list->DeleteItem(a));
    EXPECT_EQ("B", Rows());
    EXPECT_EQ(1, list->GetItemCount());
    EXPECT_EQ(CString("B"), list->GetItemText(list->GetCurrentItemId())) << "the selection stays on B";
    // Stale ids are never found again, not even after new insertions.
    for (HTREEITEM gone : {a, a1, a11}) {
        EXPECT_FALSE(list->DeleteItem(gone));
        EXPECT_EQ(CString(), list->GetItemText(gone));
        EXPECT_FALSE(list->SelectItem(gone));
    }
    HTREEITEM c = Insert(TVI_ROOT, "C");
    // A new item does not reuse a deleted handle, so a stale handle stays unknown.
    EXPECT_NE(a, c);
    EXPECT_EQ(CString(), list->GetItemText(a));

    // ResetContent empties rows and tree.
    list->ResetContent();
    EXPECT_EQ(0, list->GetCount());
    EXPECT_EQ(0, list->GetItemCount());
    EXPECT_EQ(NULL, list->GetRootItem());

    // AddString: sorted when the list was created with LBS_SORT.
    MakeList(300, 260, LBS_SORT);
    // AddString returns the index where the text landed. beta goes in at 0, Alpha sorts before it
    // regardless of case and also lands at 0, and gamma lands at 2.
    EXPECT_EQ(0, list->AddString("beta"));
    EXPECT_EQ(0, list->AddString("Alpha"));
    EXPECT_EQ(2, list->AddString("gamma"));
    EXPECT_EQ("Alpha,beta,gamma", Rows());
    // The window itself never carries LBS_SORT or LBS_HASSTRINGS, yet the rows above came out
    // sorted. The window is owner-drawn with variable heights instead.
    EXPECT_EQ(0, list->GetStyle() & (LBS_SORT | LBS_HASSTRINGS));
    EXPECT_NE(0u, list->GetStyle() & LBS_OWNERDRAWVARIABLE);
}

TEST_F(ListWindowTest, ClicksNotifyTheParentWithTreeViewRecords)
{
    MakeList();
    // The heading starts collapsed, so the rows are Heading and Other, and row 1 is Other.
    HTREEITEM a = Insert(TVI_ROOT, "Heading", TVI_LAST, 11, TVIS_BOLD);
    Insert(a, "Child one", TVI_LAST, 12);
    Insert(a, "Child two", TVI_LAST, 13);
    HTREEITEM b = Insert(TVI_ROOT, "Other", TVI_LAST, 14);
    ui::PumpUntilIdle();

    ClickRow(1);
    ASSERT_EQ(std::vector<UINT>{TVN_SELCHANGED}, parent.Codes());
    const CNotifyRecorder::Notice& sel = parent.notices[0];
    EXPECT_EQ(list->GetSafeHwnd(), sel.from);
    EXPECT_EQ(kListId, sel.id);
    EXPECT_EQ(b, sel.item);
    // Both itemNew and itemOld carry the newly selected item.
    EXPECT_EQ(b, sel.oldItem) << "old and new item both carry the item";
    EXPECT_EQ(14, sel.value);
    EXPECT_EQ(UINT(TVIS_SELECTED), sel.state);
    // A selection change carries no point; the double click below carries the mouse point.
    EXPECT_EQ(0, sel.point.x);
    // Clicking the same row again reports nothing new.
    ClickRow(1);
    EXPECT_EQ(1u, parent.notices.size());

    // A double click toggles the heading; the parent hears NM_DBLCLK after the rows changed.
    parent.notices.clear();
    // The first click of the pair can also select row 0, so the checks below read the last notice
    // rather than the first.
    DoubleClickRow(0);
    ASSERT_FALSE(parent.notices.empty());
    const CNotifyRecorder::Notice& dbl = parent.notices.back();
    EXPECT_EQ(UINT(NM_DBLCLK), dbl.code);
    EXPECT_EQ(a, dbl.item);
    EXPECT_EQ(11, dbl.value);
    EXPECT_EQ(UINT(TVIS_BOLD | TVIS_SELECTED), dbl.state);
    // Four rows: Heading, both children and Other, so the rows changed before NM_DBLCLK was sent.
    EXPECT_EQ(4, dbl.rowsThen) << "the children were shown before the notice";
    EXPECT_GT(dbl.point.x, 0) << "the mouse point";
    EXPECT_EQ("Heading,Child one,Child two,Other", Rows());

    // After the refill a double click on a child names the child, not the row's old item.
    parent.notices.clear();
    // Row 2 is now "Child two", value 13, not the row's old item Other.
    DoubleClickRow(2);
    ASSERT_FALSE(parent.notices.empty());
    EXPECT_EQ(UINT(NM_DBLCLK), parent.notices.back().code);
    EXPECT_EQ(13, parent.notices.back().value);
    EXPECT_EQ("Heading,Child one,Child two,Other", Rows()) << "a leaf has nothing to toggle";

    // Double-clicking the heading again folds it; the selection goes to the heading.
    DoubleClickRow(0);
    EXPECT_EQ("Heading,Other", Rows());
    EXPECT_EQ(a, list->GetCurrentItemId());

    // With toggling off, a double click only reports.
    list->SetToggleOnDoubleClick(FALSE);
    parent.notices.clear();
    DoubleClickRow(0);
    EXPECT_EQ("Heading,Other", Rows());
    EXPECT_EQ(UINT(NM_DBLCLK), parent.notices.back().code);
}

TEST_F(ListWindowTest, RowHeightsFollowTheTextAndTheWidth)
{
    MakeList(300, 300);
    HTREEITEM shortRow = Insert(TVI_ROOT, "Moon");
    HTREEITEM longRow =
        Insert(TVI_ROOT, "A very long title that cannot fit on one line of a narrow list and has to wrap around");
    HTREEITEM heading = Insert(TVI_ROOT, "Heading", TVI_LAST, 0, TVIS_BOLD);
    Insert(heading, "  indented by blanks");
    ASSERT_NE(nullptr, longRow);
    ASSERT_NE(nullptr, shortRow);
    // one is the height of a single-line row, wide the height of the long title in a 300 px list.
    const int one = list->GetItemHeight(0);
    const int wide = list->GetItemHeight(1);
    EXPECT_GT(one, 10);
    // A row's height is its text height plus 2 (checked below). If one is 20, a line is 18 px, and
    // two lines give 38, at least 36.
    EXPECT_GE(wide, 2 * one - 4) << "the long title wraps";

    // Measuring is drawing without ink: the text height plus 2.
    CClientDC dc(list.get());
    RECT rect = {0, 0, 200, 0};
    // With both flags FALSE, DrawRow only measures. It returns the text height and moves
    // rect.bottom to fit the row.
    int textHeight = list->DrawRow(&dc, shortRow, rect, FALSE, FALSE);
    EXPECT_EQ(textHeight + 2, rect.bottom - rect.top);
    RECT none = {0, 0, 200, 0};
    // An unknown item measures as 0 and its rect stays at zero height.
    EXPECT_EQ(0, list->DrawRow(&dc, reinterpret_cast<HTREEITEM>(0x7FFFFFF0), none, FALSE, FALSE));

    // A row is laid out once for drawing and measuring alike, and again when what it was laid out
    // for changes: its text, the width, the font size.
    auto measured = [&](HTREEITEM item, int width) {
        // Each measure starts from a zero-height rect of the given width; the result is the height
        // DrawRow leaves in it.
        RECT r = {0, 0, width, 0};
        list->DrawRow(&dc, item, r, FALSE, FALSE);
        return static_cast<int>(r.bottom - r.top);
    };
    const int longAt200 = measured(longRow, 200);
    EXPECT_GT(longAt200, textHeight + 2);
    EXPECT_EQ(longAt200, measured(longRow, 200));
    EXPECT_GT(measured(longRow, 100), longAt200);
    // The text is changed in the tree node directly, behind the list's back. The next measure must
    // still see it and lay the row out anew.
    list->GetTree().FindNodeById(longRow)->m_strText = "Short now";
    EXPECT_EQ(textHeight + 2, measured(longRow, 200));
    list->SetRowFontSize(220);
    EXPECT_GT(measured(shortRow, 200), textHeight + 2);
    // Back at 110, the short row measures as it did at the start.
    list->SetRowFontSize(110);
    EXPECT_EQ(textHeight + 2, measured(shortRow, 200));
    // The long text is put back for the resize check below.
    list->GetTree().FindNodeById(longRow)->m_strText =
        "A very long title that cannot fit on one line of a narrow list and has to wrap around";

    // Narrowing the window measures every row again.
    list->SetWindowPos(nullptr, 0, 0, 120, 300, SWP_NOMOVE | SWP_NOZORDER);
    ui::PumpUntilIdle();
    EXPECT_GT(list->GetItemHeight(1), wide);
    EXPECT_EQ(one, list->GetItemHeight(0)) << "a short row stays one line";
}

// A row's height as the list box measured it when the row went in agrees with the row laid out
// again in a window's own context, whatever the font size and weight it went in with.
TEST_F(ListWindowTest, RowsMeasureAlikeInEveryFontTheyGoInWith)
{
    MakeList(200, 600);
    const char* kLong = "A very long title that cannot fit on one line of a narrow list and has to wrap around";
    struct Case {
        const char* text;
        int nFontSize;
        UINT nState;
    };
    const Case cases[] = {
        {"Moon", 110, 0},
        {kLong, 110, 0},
        {"Heading", 110, TVIS_BOLD},
        {"Moon", 220, 0},
        {kLong, 220, 0},
        {"Heading", 220, TVIS_BOLD},
        {"  blanks at both ends  ", 220, 0},
        {"", 110, 0},
        {"Moon", 110, 0},
        {kLong, 80, TVIS_BOLD},
    };
    CClientDC dc(list.get());
    int nRow = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.nFontSize));
        // The size is set before the row goes in, so the list measures the row at that size on
        // insertion.
        list->SetRowFontSize(c.nFontSize);
        const HTREEITEM item = Insert(TVI_ROOT, c.text, TVI_LAST, 0, c.nState);
        ASSERT_NE(nullptr, item);
        ASSERT_EQ(nRow, list->FindRow(item));
        // Rows are as wide as the client area beside a scroll bar, shown or not.
        RECT client;
        list->GetClientRect(&client);
        // When no scroll bar is shown, its width is taken off anyway, since rows keep the same
        // width either way.
        if ((list->GetStyle() & WS_VSCROLL) == 0)
            client.right -= CVLListCtrl::GetScrollBarWidth();
        RECT rect = {0, 0, client.right, 0};
        // Laid out anew in the window's context: a row is laid out again when its width changes.
        list->GetTree().FindNodeById(item)->m_strText = CString(c.text) + " ";
        list->DrawRow(&dc, item, rect, FALSE, FALSE);
        list->GetTree().FindNodeById(item)->m_strText = c.text;
        rect = {0, 0, client.right, 0};
        list->DrawRow(&dc, item, rect, FALSE, FALSE);
        // The fresh measure must equal the height the list recorded when the row went in.
        EXPECT_EQ(rect.bottom - rect.top, list->GetItemHeight(nRow));
        ++nRow;
    }
}

TEST_F(ListWindowTest, TextWrapsAtTheLastBlankThatFits)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(110, "Arial"));
    CFont* pOld = dc.SelectObject(&font);
    // Widths are measured in the 11-point Arial font selected into a memory context.
    auto width = [&](const char* text) { return static_cast<int>(dc.GetTextExtent(text).cx); };
    // Widths are given as the width of a text, so that the cases hold in any font.
    struct Case {
        const char* text;
        const char* firstFits;  // the first line's width: this text's
        const char* restFits;   // the other lines' width: this text's
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Moon", "Moon", "Moon", {"Moon"}},
        {"", "Moon", "Moon", {""}},
        {"alpha beta gamma", "alpha beta", "alpha beta", {"alpha beta", "gamma"}},
        {"alpha   beta", "alpha", "alpha", {"alpha", "beta"}},                      // blanks skipped and dropped
        {"Supercalifragilistic word", "Super", "Super", {"Supercalifragilistic", "word"}},  // a word taken whole
        {"one two three four", "one", "two three four", {"one", "two three four"}},  // continuation width
        {"one two three four", "one two", "one", {"one two", "three", "four"}},
    };
    for (const Case& c : cases) {
        int lastWidth = -1;
        // lastWidth receives the width of the last line. In "one two three four" with a first line
        // as wide as "one", the rest fit a line as wide as "two three four", which gives two
        // lines.
        const std::vector<CString> lines = WrapText(&dc, c.text, width(c.firstFits), width(c.restFits), &lastWidth);
        std::vector<std::string> got(lines.begin(), lines.end());
        EXPECT_EQ(c.lines, got) << c.text;
        EXPECT_EQ(width(c.lines.back().c_str()), lastWidth) << c.text;
        // With no pointer for the last width, the lines must be the same.
        const std::vector<CString> again = WrapText(&dc, c.text, width(c.firstFits), width(c.restFits));
        EXPECT_EQ(got, std::vector<std::string>(again.begin(), again.end())) << "the same without the width";
    }
    dc.SelectObject(pOld);
}

TEST_F(ListWindowTest, RowsArePaintedInTheirColours)
{
    // The list window: white on black when selected, black on the background otherwise.
    MakeList(200, 100);
    Insert(TVI_ROOT, "first", TVI_LAST, 1);
    Insert(TVI_ROOT, "second", TVI_LAST, 2);
    list->SetCurSel(1);
    ui::PumpUntilIdle();
    CRect r0, r1;
    list->GetItemRect(0, &r0);
    list->GetItemRect(1, &r1);
    list->ClientToScreen(&r0);
    list->ClientToScreen(&r1);
    // Pixels 3 px in from the right edge lie outside the text. The unselected row 0 reads white
    // there, the selected row 1 black.
    EXPECT_EQ(RGB(255, 255, 255), host::DesktopPixel(r0.right - 3, r0.top + 2));
    EXPECT_EQ(RGB(0, 0, 0), host::DesktopPixel(r1.right - 3, r1.top + 2));

    // The plain list control: system highlight colours for the selected row, its background
    // colour for the others and the empty area.
    class CGreenList : public CVLListCtrl {
    public:
        // A background no system colour would give, so the row fill can be told from the
        // highlight.
        COLORREF GetBkColor() override { return RGB(0, 128, 0); }
    } plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOTIFY,
                             CRect(250, 10, 450, 150), &parent, 302));
    plain.AddString("one");
    plain.AddString("two that is long enough to be wrapped onto a second line here");
    plain.SetCurSel(0);
    ui::PumpUntilIdle();
    CRect p0, p1, client;
    plain.GetItemRect(0, &p0);
    plain.GetItemRect(1, &p1);
    plain.GetClientRect(&client);
    // The long string wraps, so row 1 is taller than row 0.
    EXPECT_GT(p1.Height(), p0.Height()) << "word-wrapped rows are taller";
    plain.ClientToScreen(&p0);
    plain.ClientToScreen(&p1);
    plain.ClientToScreen(&client);
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), host::DesktopPixel(p0.right - 2, p0.top + 1));
    EXPECT_EQ(RGB(0, 128, 0), host::DesktopPixel(p1.right - 2, p1.top + 1));
    // The empty area below the last row is filled with the same background colour.
    EXPECT_EQ(RGB(0, 128, 0), host::DesktopPixel(client.right - 2, client.bottom - 2));
    // With a null item, CompareItem returns 0.
    EXPECT_EQ(0, plain.CompareItem(nullptr));
    plain.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(ListWindowTest, CheckedItemsWithoutTheirDownloadedFileCarryAMark)
{
    app.m_pszProfileName = "T:\\vl00i1se.ini";
    // The Download key in the profile names the download folder; only the first item's file is
    // written into it.
    ASSERT_TRUE(WritePrivateProfileString("Online", "Download", "T:\\dl", "T:\\vl00i1se.ini"));
    dir.Write("t/dl/yb001927.rcv", "record");
    MakeList(300, 200);
    HTREEITEM here = Insert(TVI_ROOT, "Aviation (1927)", TVI_LAST, 15001927);
    HTREEITEM missing = Insert(TVI_ROOT, "Volcano (1980)", TVI_LAST, 15001980);
    HTREEITEM unchecked = Insert(TVI_ROOT, "Jazz", TVI_LAST, 15001981);
    list->CheckItemFile(here);
    list->CheckItemFile(missing);
    // An unknown handle is ignored: no node is marked and nothing fails.
    list->CheckItemFile(reinterpret_cast<HTREEITEM>(0x7FFFFFF0));  // unknown: nothing happens
    ui::PumpUntilIdle();
    CTreeData& tree = list->GetTree();
    EXPECT_TRUE(tree.FindNodeById(here)->m_bChecked);
    EXPECT_TRUE(tree.FindNodeById(here)->m_bFileAvailable);
    EXPECT_TRUE(tree.FindNodeById(missing)->m_bChecked);
    EXPECT_FALSE(tree.FindNodeById(missing)->m_bFileAvailable);
    EXPECT_FALSE(tree.FindNodeById(unchecked)->m_bChecked);

    // The mark (red on white) follows the text of the missing one only.
    auto RedPixels = [&](int row) {
        CRect r;
        list->GetItemRect(row, &r);
        list->ClientToScreen(&r);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += host::DesktopPixel(x, y) == RGB(204, 0, 0);
        return n;
    };
    EXPECT_EQ(0, RedPixels(0));
    EXPECT_GT(RedPixels(1), 10);
    EXPECT_EQ(0, RedPixels(2));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ListWindowTest, AFrameWidthReplacesTheBorder)
{
    CVLListCtrl plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, CRect(10, 10, 210, 110),
                             &parent, 303));
    EXPECT_TRUE(plain.HasStandardFrame());
    CRect before, after;
    plain.GetClientRect(&before);
    // The frame takes 4 px from each side of the client area. If the client was 196 wide before,
    // it is 188 after.
    plain.SetFrameWidth(4);
    plain.GetClientRect(&after);
    EXPECT_FALSE(plain.HasStandardFrame());
    EXPECT_EQ(4, plain.GetFrameWidth());
    EXPECT_EQ(before.Width() - 8, after.Width());
    EXPECT_EQ(before.Height() - 8, after.Height());
    // The width reported for the scroll bar is the system's vertical scroll bar width.
    EXPECT_EQ(::GetSystemMetrics(SM_CXVSCROLL), CVLListCtrl::GetScrollBarWidth());
    plain.DestroyWindow();
}

}  // namespace
