// The Web Sites page on the sample database: the search expression the word and operator boxes
// make, the characters a word box takes, the sites a search lists, the pane collapsed until the
// first search, Enter in a box, the result list's wrapped links, its scrolling by whole entries,
// pressing and releasing a link, and opening a chosen site through the prompt.
#include "online/OnlineMessages.h"
#include "online/WebSitesWnd.h"

#include "base/AppDatabase.h"
#include "base/AppServices.h"
#include "base/ResourceLibrary.h"
#include "base/Rin.h"
#include "base/VLDatabase.h"

#include <ContentDatabaseSource.h>
#include <TempDir.h>
#include <TranslatedPump.h>
#include <UiTest.h>

#include <host/Display.h>
#include <host/Drives.h>

#include <sqlite3.h>
#include <JetTextCollation.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// The pane with its prompt and browser replaced by a scripted answer and a record.
class TestPane : public CWebSitesListWnd {
public:
    // Each prompt returns this scripted answer in place of showing a dialog. It defaults to IDOK.
    int promptAnswer = IDOK;
    // Counts prompt calls, so a test can tell whether a selection got as far as the prompt.
    int prompts = 0;
    std::vector<std::string> launched;

protected:
    int RunWebLinkPrompt() override
    {
        ++prompts;
        return promptAnswer;
    }
    // Records the address in place of opening a browser. The CString converts to std::string
    // through its character-pointer operator.
    void LaunchBrowser(const CString& strUrl) override { launched.emplace_back(strUrl); }
};

// A parent that records what its children post to it.
class Parent : public CWnd {
public:
    // The wParam and lParam of one posted site-selected message.
    struct Posted {
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Posted> selected;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // g_nWebSitesSiteSelected is a variable, not a constant. So it is compared here at run
        // time, rather than matched by a case label or a fixed message-map entry.
        if (message == g_nWebSitesSiteSelected) {
            selected.push_back({wParam, lParam});
            // Handled messages stop here and get no default processing.
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Fixture for the Web Sites pane. It maps drive T to a temporary folder and writes the sample
// content database into it. It then opens that database as the application database and creates a
// 900x700 main window to hold the pane.
class WebSitesTest : public ui::UiTest {
protected:
    void SetUp() override
    {
        ui::UiTest::SetUp();
        ResetAppServices();
        ASSERT_TRUE(LoadAppPalettes());
        host::MapDrive('T', (dir.path() / "t").string(), DRIVE_FIXED, "TESTDRIVE");
        std::filesystem::create_directories(dir.path() / "t");
        // The database is written to the host path under the mapped folder, so
        // OpenDatabase("T:\\") finds it through the drive letter.
        discbuilder::WriteContentDatabase(std::filesystem::path(VL_SAMPLE_DIR) / "database", DatabaseHost());
        ASSERT_TRUE(db.OpenDatabase("T:\\"));
        SetAppDatabase(&db);
        ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700, nullptr,
                                  nullptr));
        app.m_pMainWnd = &main;
    }
    // Pending posted messages are pumped first, so none reaches a destroyed pane. The pane goes
    // before its parent, and the application database is cleared before it is closed.
    void TearDown() override
    {
        ui::PumpUntilIdle();
        pane.DestroyWindow();
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        SetAppDatabase(NULL);
        db.Close();
        host::ResetDrives();
        ResetAppServices();
        ui::UiTest::TearDown();
    }
    // The host file path of the database. The prompt test opens it directly with SQLite to change
    // a table behind the open database.
    std::string DatabaseHost() const { return (dir.path() / "t" / "vl00i1.mdb").string(); }

    // The pane as the page makes it, under the main window.
    void MakePane()
    {
        // A 472x248 pane at (20, 20), with ID 1. The collapse test checks these sizes.
        ASSERT_TRUE(pane.Create(WEBSITESLISTWND_TITLE, CRect(20, 20, 492, 268), &main, 1));
        pane.ShowWindow(SW_SHOW);
        ui::PumpUntilIdle();
    }
    // Sets all three word boxes and both operator selections at once. Selection 0 is "and", so the
    // defaults join the words with "&".
    void SetWords(const char* w1, const char* w2, const char* w3, int op1 = 0, int op2 = 0)
    {
        pane.GetWordBox(0).SetWindowText(w1);
        pane.GetWordBox(1).SetWindowText(w2);
        pane.GetWordBox(2).SetWindowText(w3);
        pane.GetOperatorBox(0).SetCurSel(op1);
        pane.GetOperatorBox(1).SetCurSel(op2);
    }
    std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        CWebSitesResultList& list = pane.GetResultList();
        // Titles come back in list order, so each case also checks the order of the results.
        for (int i = 0; i < list.GetCount(); ++i)
            titles.emplace_back(list.GetEntry(i).strTitle);
        return titles;
    }
    static COLORREF At(CWnd& wnd, int x, int y)
    {
        CPoint p(x, y);
        wnd.ClientToScreen(&p);
        return host::DesktopPixel(p.x, p.y);
    }
    static CPoint OnScreen(CWnd& wnd, CPoint p)
    {
        wnd.ClientToScreen(&p);
        return p;
    }

    CWinApp app{"vl00i1se"};
    TempDir dir;
    CVLDatabase db;
    CWnd main;
    TestPane pane;
};

TEST(WebSitesExpressionTest, TheWordsAndOperatorsMakeTheExpression)
{
    // The operator-box selections as the expected expressions read them: 0 is "&", 1 is "|" and 2
    // is "!".
    enum { And, Or, Not };
    const struct {
        const char* words[3];
        int op1, op2;
        const char* expression;
    } cases[] = {
        {{"jazz", "", ""}, And, And, "jazz"},
        {{"jazz", "music", ""}, And, Or, "jazz & music"},
        {{"jazz", "music", ""}, Or, And, "jazz | music"},
        {{"jazz", "music", ""}, Not, And, "jazz ! music"},
        {{"jazz", "music", "history"}, And, Or, "jazz & music | history"},
        {{"jazz", "music", "history"}, Or, Not, "jazz | music ! history"},
        {{"jazz", "music", "history"}, Not, And, "jazz ! music & history"},
        // Only word 3: the word alone, neither operator used.
        {{"", "", "flight"}, Not, Not, "flight"},
        {{"", "museum", ""}, Not, Or, "museum"},
        // Words 1 and 3 are joined by operator box 2.
        {{"history", "", "museum"}, And, Not, "history ! museum"},
        {{"", "art", "museum"}, Not, Or, "art | museum"},
        // No selection reads as "and".
        {{"a", "b", ""}, CB_ERR, And, "a & b"},
        {{"", "", ""}, And, And, ""},
    };
    for (const auto& c : cases) {
        const CString words[3] = {c.words[0], c.words[1], c.words[2]};
        // Rule shown by the cases: empty words are skipped. Each later non-empty word is joined by
        // the operator box before its position: word 2 by box 1, word 3 by box 2. For example, "",
        // "art", "museum" with Not and Or gives "art | museum": box 1 is unused because word 1 is
        // empty.
        EXPECT_EQ(CString(c.expression), CWebSitesListWnd::BuildExpression(words, c.op1, c.op2))
            << c.words[0] << "/" << c.words[1] << "/" << c.words[2];
    }
    // The three extra word characters are not searched.
    EXPECT_EQ(CString("OKeeffe"), CWebSitesEdit::SearchWord("O'Keeffe"));
    EXPECT_EQ(CString("twentyfirst"), CWebSitesEdit::SearchWord("twenty-first"));
    EXPECT_EQ(CString("USA"), CWebSitesEdit::SearchWord("U.S.A."));
    // A word made only of the three extra characters becomes empty, which a search then treats as
    // no word.
    EXPECT_EQ(CString(""), CWebSitesEdit::SearchWord("-'.'-"));
}

TEST_F(WebSitesTest, AWordBoxTakesOnlyWordCharacters)
{
    // A new pane puts the focus in the first word box, so typed text goes there.
    MakePane();
    CWebSitesEdit& box = pane.GetWordBox(0);
    EXPECT_EQ(&box, CWnd::GetFocus()) << "the first word box has the focus";
    host::TypeText("O'Ke-effe 1.9@x #");
    ui::PumpUntilIdle();
    CString text;
    box.GetWindowText(text);
    // The blanks, "@" and "#" were refused. Letters, digits, the apostrophe, the hyphen and the
    // period were kept: "O'Ke-effe 1.9@x #" becomes "O'Ke-effe1.9x".
    EXPECT_EQ(CString("O'Ke-effe1.9x"), text);
    host::PressKey(VK_BACK);
    // Two backspaces remove "x" and then "9", leaving "O'Ke-effe1.".
    host::PressKey(VK_BACK);
    ui::PumpUntilIdle();
    box.GetWindowText(text);
    EXPECT_EQ(CString("O'Ke-effe1."), text);
    // Letters of the code page count as letters.
    box.SendMessage(WM_CHAR, 0xE9, 0);
    box.GetWindowText(text);
    EXPECT_EQ(CString("O'Ke-effe1.\xE9"), text);
}

TEST_F(WebSitesTest, SearchesListTheSitesOfTheSampleDatabase)
{
    // All cases share one pane. Each search replaces the previous list rather than adding to it.
    MakePane();
    enum { And, Or, Not };
    const struct {
        const char *w1, *w2, *w3;
        int op1, op2;
        std::vector<std::string> titles;
    } cases[] = {
        {"museum", "", "", And, And, {"Flight History Museum", "Printing Heritage", "Painter's Gallery"}},
        {"history", "museum", "", And, And, {"Flight History Museum", "Printing Heritage"}},
        {"history", "museum", "", Not, And, {"Jazz Archive"}},
        {"jazz", "volcano", "", Or, And, {"Jazz Archive", "Volcano Watch"}},
        {"", "", "flight", Not, Not, {"Flight History Museum", "Moon Maps"}},
        {"history", "", "museum", And, Not, {"Jazz Archive"}},
        {"flight", "space", "moon", And, Or, {"Moon Maps"}},
        {"Mu-se.um", "", "", And, And, {"Flight History Museum", "Printing Heritage", "Painter's Gallery"}},
        {"O'Keeffe", "", "", And, And, {"Painter's Gallery"}},
        {"zebra", "", "", And, And, {}},
        {"jazz", "jazz", "", Not, And, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.w1) + "/" + c.w2 + "/" + c.w3);
        SetWords(c.w1, c.w2, c.w3, c.op1, c.op2);
        // Search reads the boxes fresh on every call.
        pane.Search();
        // "Mu-se.um" finds the same three sites as "museum", because the extra characters are
        // stripped before searching and the match ignores case. "jazz ! jazz" finds nothing.
        EXPECT_EQ(c.titles, Titles());
    }

    // Each entry carries the site's item number, its title and its description.
    SetWords("volcano", "", "");
    pane.Search();
    ASSERT_EQ(1, pane.GetResultList().GetCount());
    const CWebSitesResultList::CSiteEntry& entry = pane.GetResultList().GetEntry(0);
    // The entry's item number must equal the number CRin derives from the site's item code.
    EXPECT_EQ(CRin("ws000003", FALSE).GetNumber(), static_cast<DWORD>(entry.nRin));
    EXPECT_EQ(CString("Reports from the observatories."), entry.strDescription);
    int nMin = -1, nMax = -1;
    pane.GetResultList().GetScrollRange(SB_VERT, &nMin, &nMax);
    EXPECT_EQ(0, nMin);
    // With one entry the range is 0 to 1: the maximum equals the entry count, not the last index.
    EXPECT_EQ(1, nMax) << "the range reaches the number of entries";
}

TEST_F(WebSitesTest, NoWordsBeepAndLeaveTheListAlone)
{
    MakePane();
    SetWords("jazz", "", "");
    pane.Search();
    ASSERT_EQ(1, pane.GetResultList().GetCount());
    // Beeps are counted against the log's size before the search, since earlier steps may already
    // have beeped.
    const size_t beeps = host::MessageBeeps().size();
    // Every box here reduces to nothing: the extra characters are stripped and a blank-only word
    // counts as empty. So the search has no words, beeps once and keeps the previous "Jazz
    // Archive" result.
    SetWords("", "'-.", "  ");
    pane.Search();
    ASSERT_EQ(beeps + 1, host::MessageBeeps().size());
    EXPECT_EQ(static_cast<UINT>(MB_ICONASTERISK), host::MessageBeeps().back());
    EXPECT_EQ(std::vector<std::string>{"Jazz Archive"}, Titles());
}

TEST_F(WebSitesTest, ThePaneStaysCollapsedUntilTheFirstSearch)
{
    MakePane();
    CRect rect;
    pane.GetWindowRect(&rect);
    // The pane starts at its full 248-pixel height; only Collapse shrinks it.
    EXPECT_EQ(248, rect.Height());
    pane.Collapse();
    pane.GetWindowRect(&rect);
    EXPECT_EQ(static_cast<int>(CWebSitesListWnd::collapsedHeight), rect.Height());
    EXPECT_EQ(472, rect.Width());
    EXPECT_TRUE(pane.IsCollapsed());

    // Sized while collapsed: the width follows, the height waits for the search.
    pane.MoveWindow(20, 20, 500, 300);
    pane.GetWindowRect(&rect);
    EXPECT_EQ(CSize(500, static_cast<int>(CWebSitesListWnd::collapsedHeight)), rect.Size());

    // No words: still collapsed.
    SetWords("", "", "");
    pane.Search();
    EXPECT_TRUE(pane.IsCollapsed());

    SetWords("zebra", "", "");
    // Even a search that finds nothing expands the pane.
    pane.Search();
    EXPECT_FALSE(pane.IsCollapsed());
    pane.GetWindowRect(&rect);
    EXPECT_EQ(CSize(500, 300), rect.Size());
    // The result list fills the pane below the word boxes.
    CRect list, word;
    pane.GetResultList().GetWindowRect(&list);
    pane.GetWordBox(0).GetWindowRect(&word);
    pane.ScreenToClient(&list);
    pane.ScreenToClient(&word);
    CRect client;
    pane.GetClientRect(&client);
    // The list keeps an 8-pixel margin on the left, right and bottom, and starts 15 pixels below
    // the first word box.
    EXPECT_EQ(CRect(8, word.bottom + 15, client.right - 8, client.bottom - 8), list);
    // The empty list says so.
    pane.UpdateWindow();
    EXPECT_EQ(0, pane.GetResultList().GetCount());

    // Collapsing again empties the list; collapsing twice changes nothing.
    SetWords("jazz", "", "");
    // The search expands the pane before Collapse shrinks it again.
    pane.Search();
    // Collapse also empties the list.
    pane.Collapse();
    EXPECT_EQ(0, pane.GetResultList().GetCount());
    // A second Collapse is harmless.
    pane.Collapse();
    SetWords("jazz", "", "");
    pane.Search();
    pane.GetWindowRect(&rect);
    // The remembered 500x300 size survives collapsing, so the next search restores it.
    EXPECT_EQ(CSize(500, 300), rect.Size());
}

TEST_F(WebSitesTest, EnterInAWordBoxPressesGo)
{
    MakePane();
    pane.Collapse();
    pane.GetWordBox(1).SetFocus();
    host::TypeText("jazz");
    host::PressKey(VK_RETURN);
    // The keys are pumped with message translation so typed keys reach the box as characters. The
    // result shows that Enter ran the search from the second word box alone.
    ui::PumpTranslated();
    EXPECT_EQ(std::vector<std::string>{"Jazz Archive"}, Titles());
    EXPECT_FALSE(pane.IsCollapsed());
    // The characters typed did not beep, and Enter itself typed nothing.
    CString text;
    pane.GetWordBox(1).GetWindowText(text);
    // The box still reads "jazz", so Enter added no character to it.
    EXPECT_EQ(CString("jazz"), text);
}

// The pane is no dialog, yet Tab moves through its boxes as in one: left to right across the
// row (word, operator, word, operator, word, Go) and Shift+Tab back.
TEST_F(WebSitesTest, TabMovesThroughTheBoxesLeftToRight)
{
    MakePane();
    host::TypeText("jazz");
    host::PressKey(VK_TAB);
    ui::PumpTranslated();
    // The first Tab from the first word box lands on the first operator box, not the second word
    // box.
    ASSERT_EQ(static_cast<CWnd*>(&pane.GetOperatorBox(0)), CWnd::GetFocus()) << "the and/or box after the first word";
    host::PressKey(VK_TAB);
    // A second Tab moves to the second word box, which receives "music".
    host::TypeText("music");
    ui::PumpTranslated();
    CString first, second;
    pane.GetWordBox(0).GetWindowText(first);
    pane.GetWordBox(1).GetWindowText(second);
    EXPECT_EQ(CString("jazz"), first);
    EXPECT_EQ(CString("music"), second);

    CWnd* const row[] = {&pane.GetWordBox(0), &pane.GetOperatorBox(0), &pane.GetWordBox(1),
                         &pane.GetOperatorBox(1), &pane.GetWordBox(2), &pane.GetGoButton()};
    // Each box's screen position lies right of the one before: the order is the row's.
    for (size_t i = 1; i < std::size(row); ++i) {
        CRect before, after;
        row[i - 1]->GetWindowRect(&before);
        row[i]->GetWindowRect(&after);
        EXPECT_LT(before.left, after.left) << "box " << i;
    }
    // Starts at 3 because the two Tabs above already put the focus on row[2].
    for (size_t i = 3; i < std::size(row); ++i) {
        host::PressKey(VK_TAB);
        ui::PumpTranslated();
        EXPECT_EQ(row[i], CWnd::GetFocus()) << "Tab " << i;
    }
    // Walks back from Go to the first word box. Shift is held only around each Tab press.
    for (size_t i = std::size(row) - 1; i > 0; --i) {
        host::KeyDown(VK_SHIFT);
        host::PressKey(VK_TAB);
        host::KeyUp(VK_SHIFT);
        ui::PumpTranslated();
        EXPECT_EQ(row[i - 1], CWnd::GetFocus()) << "Shift+Tab from " << i;
    }
}

TEST_F(WebSitesTest, ChosenSitesOpenThroughThePrompt)
{
    MakePane();
    SetWords("museum", "", "");
    pane.Search();
    ASSERT_EQ(3, pane.GetResultList().GetCount());
    // Entry 1 of the three "museum" results, in list order.
    const int nPrinting = pane.GetResultList().GetEntry(1).nRin;

    // OK: the site's address goes to the browser.
    pane.PostMessage(g_nWebSitesSiteSelected, 1, nPrinting);
    ui::PumpUntilIdle();
    EXPECT_EQ(1, pane.prompts);
    EXPECT_EQ(std::vector<std::string>{"http://printing.example.org/"}, pane.launched);

    // Cancel: nothing opens.
    pane.promptAnswer = IDCANCEL;
    pane.PostMessage(g_nWebSitesSiteSelected, 1, nPrinting);
    ui::PumpUntilIdle();
    EXPECT_EQ(2, pane.prompts);
    // Cancel still counts as a prompt, but the browser list stays at one address.
    EXPECT_EQ(1u, pane.launched.size());

    // A site gone from the table since the search: told, no prompt.
    sqlite3* sql = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(DatabaseHost().c_str(), &sql));
    InstallJetTextCollation(sql);
    // The site's row is deleted directly in the file, on a second connection, after the search
    // listed it.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(sql, "DELETE FROM [Flag File] WHERE RIT = 'ws000005'", nullptr, nullptr, nullptr));
    sqlite3_close(sql);
    pane.promptAnswer = IDOK;
    // The message box is modal, so its answer is queued before the selection is posted.
    host::AnswerMessageBox("The selected web site is no longer available.", IDOK);
    pane.PostMessage(g_nWebSitesSiteSelected, 1, nPrinting);
    ui::PumpUntilIdle();
    // The prompt count stays at 2: the site is looked up when it is chosen, and a missing site
    // ends the flow before any prompt.
    EXPECT_EQ(2, pane.prompts);
    EXPECT_EQ(1u, pane.launched.size());
    ASSERT_FALSE(host::MessageBoxLog().empty());
    // The notice must use the information icon. Only the icon bits of the logged type are
    // compared.
    EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), host::MessageBoxLog().back().type & MB_ICONMASK);
}

// ---- the result list ----

class ResultListTest : public ui::UiTest {
protected:
    // Fixture for the result list alone. It sits under a Parent that records the site-selected
    // messages the list posts, with no pane or database involved.
    void SetUp() override
    {
        ui::UiTest::SetUp();
        ResetAppServices();
        ASSERT_TRUE(LoadAppPalettes());
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500, nullptr,
                                    nullptr));
        // A 452x162 list at (8, 50), with ID 106.
        ASSERT_TRUE(list.Create("Web Sites List", WS_VISIBLE, CRect(8, 50, 460, 212), &parent, 106));
    }
    void TearDown() override
    {
        list.DestroyWindow();
        parent.DestroyWindow();
        ResetAppServices();
        ui::UiTest::TearDown();
    }
    // Entries of one to several lines: entry i has i % 4 sentences after its title.
    void Fill(int nCount)
    {
        for (int i = 0; i < nCount; ++i) {
            CString strDescription;
            strDescription.Format("About site %d.", i);
            for (int n = 0; n < i % 4; ++n)
                strDescription += " Another sentence that makes the description of this site longer.";
            CString strTitle;
            strTitle.Format("Site %d", i);
            list.AddEntry(1000 + i, strTitle, strDescription);
        }
        // The scroll range is refreshed after adding entries, and the list is painted so pixel
        // checks see the drawn entries.
        list.UpdateScrollRange();
        list.UpdateWindow();
    }
    void Scroll(UINT nCode, UINT nPos = 0)
    {
        // The scroll code goes in the low word and the thumb position in the high word, as a
        // scroll bar sends them.
        list.SendMessage(WM_VSCROLL, MAKEWPARAM(nCode, nPos), 0);
        ui::PumpUntilIdle();
    }
    CPoint OnScreen(CPoint p)
    {
        list.ClientToScreen(&p);
        return p;
    }
    COLORREF At(CPoint p)
    {
        p = OnScreen(p);
        return host::DesktopPixel(p.x, p.y);
    }
    // A point on the underline of an entry's first line.
    CPoint Underline(int nIndex)
    {
        const std::vector<CRect> rects = list.GetLinkRects(nIndex);
        EXPECT_FALSE(rects.empty());
        if (rects.empty())
            return CPoint(-1, -1);
        return CPoint(rects.front().left + 2, rects.front().top + UnderlineOffset());
    }
    int UnderlineOffset()
    {
        CClientDC dc(&list);
        CFont font;
        // The offset holds only if the list draws its links in 11-point Arial, the same font
        // measured here.
        font.CreatePointFont(110, "Arial", &dc);
        CFont* pOld = dc.SelectObject(&font);
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        dc.SelectObject(pOld);
        return tm.tmAscent + 2;
    }

    CWinApp app{"vl00i1se"};
    Parent parent;
    CWebSitesResultList list;
};

TEST_F(ResultListTest, EntriesAreWrappedUnderlinedLinksOfTheirDrawnHeight)
{
    Fill(6);
    const int h = list.GetLineHeight();
    ASSERT_GT(h, 0);
    CRect client;
    list.GetClientRect(&client);
    int y = 0;
    // Only entries that start inside the client area are checked. Rectangles are compared against
    // a running y from 0, so lines must stack with no gap.
    for (int i = 0; i < list.GetCount() && y < client.bottom; ++i) {
        SCOPED_TRACE(i);
        const std::vector<CRect> rects = list.GetLinkRects(i);
        ASSERT_FALSE(rects.empty());
        // An entry's drawn height is its line count times the line height. For example, 3 lines of
        // 18 pixels gives 54.
        EXPECT_EQ(static_cast<int>(rects.size()) * h, list.GetEntry(i).nDrawnHeight);
        for (const CRect& r : rects) {
            EXPECT_EQ(y, r.top);
            EXPECT_EQ(h, r.Height());
            EXPECT_EQ(static_cast<int>(CWebSitesResultList::textLeft), r.left);
            EXPECT_LE(r.right, CWebSitesResultList::textLeft + client.Width() - CWebSitesResultList::rightMargin);
            y += h;
        }
        // Entries with two or three extra sentences must take more than one line.
        if (i % 4 >= 2) {
            EXPECT_GT(rects.size(), 1u) << "a long entry wraps";
        }
    }
    // Blue, underlined.
    EXPECT_EQ(RGB(0, 0, 255), At(Underline(0)));
    // A point near the top right edge, past any text, is the white background.
    EXPECT_EQ(RGB(255, 255, 255), At(CPoint(client.right - 3, 2)));
}

TEST_F(ResultListTest, LinesBreakAtBlanksAndALongWordStandsAlone)
{
    CClientDC dc(&list);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(110, "Arial", &dc));
    CFont* pOld = dc.SelectObject(&font);
    // The wrap width is exactly the title's extent, so "Flight History Museum" fits on one line.
    const int nWidth = dc.GetTextExtent("Flight History Museum").cx;
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"Flight History Museum", {"Flight History Museum"}},
        {"Flight History Museum  -  Aircraft", {"Flight History Museum", "-  Aircraft"}},
        {"Supercalifragilisticexpialidociousness and more", {"Supercalifragilisticexpialidociousness", "and more"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CStringArray lines;
        CWebSitesResultList::BreakIntoLines(&dc, c.text, nWidth, lines);
        std::vector<std::string> got;
        for (INT_PTR i = 0; i < lines.GetSize(); ++i)
            got.emplace_back(lines[i]);
        EXPECT_EQ(c.lines, got);
    }
    dc.SelectObject(pOld);
}

TEST_F(ResultListTest, ScrollingMovesByWholeEntriesAndNeverPastTheLast)
{
    // Empty: nothing moves, the list says no site matched (dark text two lines down).
    Scroll(SB_LINEDOWN);
    EXPECT_EQ(0, list.GetTopIndex());
    list.UpdateWindow();
    const int h = list.GetLineHeight();
    ASSERT_GT(h, 0);
    int dark = 0;
    // Counts black pixels in the third line band, where the list's no-match message is drawn. More
    // than 50 means text is there.
    for (int y = 2 * h; y < 3 * h; ++y)
        for (int x = CWebSitesResultList::textLeft; x < 300; ++x)
            dark += At(CPoint(x, y)) == RGB(0, 0, 0);
    EXPECT_GT(dark, 50);
    EXPECT_TRUE(list.GetLinkRects(0).empty());

    // Twelve entries, so the last possible top index is 11.
    Fill(12);
    CRect client;
    list.GetClientRect(&client);
    // The entries that fit from the top together: what a page moves by.
    auto fitting = [&](int nFrom) {
        int n = 0, y = 0;
        for (int i = nFrom; i < list.GetCount(); ++i) {
            y += list.GetEntry(i).nDrawnHeight;
            if (y > client.Height())
                break;
            ++n;
        }
        return std::max(1, n);
    };
    const struct {
        UINT code;
        UINT pos;
        // -1 means the result must be before + fitting(before). -2 only requires a move upward
        // that stays at or above 0.
        int top;  // -1: as a page down from the top before
    } steps[] = {
        {SB_LINEDOWN, 0, 1},  {SB_LINEDOWN, 0, 2},  {SB_LINEUP, 0, 1},     {SB_LINEUP, 0, 0},  {SB_LINEUP, 0, 0},
        {SB_PAGEDOWN, 0, -1}, {SB_TOP, 0, 0},       {SB_THUMBTRACK, 5, 5}, {SB_BOTTOM, 0, 11}, {SB_LINEDOWN, 0, 11},
        {SB_PAGEDOWN, 0, 11}, {SB_THUMBPOSITION, 12, 11}, {SB_PAGEUP, 0, -2}, {SB_TOP, 0, 0},  {SB_PAGEUP, 0, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.code) + " from " + std::to_string(list.GetTopIndex()));
        const int before = list.GetTopIndex();
        int expected = s.top;
        if (s.top == -1)
            expected = before + fitting(before);
        Scroll(s.code, s.pos);
        if (s.top == -2) {
            EXPECT_LT(list.GetTopIndex(), before);
            EXPECT_GE(list.GetTopIndex(), 0);
        } else {
            EXPECT_EQ(expected, list.GetTopIndex());
        }
        // The scroll bar's position always equals the top index.
        EXPECT_EQ(list.GetTopIndex(), list.GetScrollPos(SB_VERT));
        // The first entry shown stands at the top of the list.
        list.UpdateWindow();
        const std::vector<CRect> rects = list.GetLinkRects(list.GetTopIndex());
        ASSERT_FALSE(rects.empty());
        // Whatever entry is on top, its first line is drawn at y 0. Scrolling never leaves part of
        // an entry above the top.
        EXPECT_EQ(0, rects.front().top);
    }

    // A line down scrolls the content by the first entry's height: the second entry's picture
    // moves up to the top unchanged.
    Scroll(SB_TOP);
    list.UpdateWindow();
    const CPoint second = Underline(1);
    Scroll(SB_LINEDOWN);
    EXPECT_EQ(RGB(0, 0, 255), At(CPoint(second.x, Underline(1).y)));
    // Entry 1's underline moves up by exactly entry 0's drawn height, and is still blue at its new
    // place.
    EXPECT_EQ(Underline(1).y, second.y - list.GetEntry(0).nDrawnHeight);
}

TEST_F(ResultListTest, APressedLinkIsRedWhileThePointerIsOnItAndChoosesOnRelease)
{
    Fill(4);
    const CPoint on = Underline(1);
    // A point 20 pixels right of entry 1's first line, at the same height: blank space beside the
    // link.
    const CPoint off(list.GetLinkRects(1).front().right + 20, on.y);
    const CPoint other = Underline(2);
    const HCURSOR hand = LoadProgramCursor(CWebSitesResultList::linkCursor, IDC_HAND);

    // The hand over a link, the arrow elsewhere.
    host::MouseMove(OnScreen(on).x, OnScreen(on).y);
    ui::PumpUntilIdle();
    EXPECT_EQ(hand, host::CurrentCursor());
    host::MouseMove(OnScreen(off).x, OnScreen(off).y);
    ui::PumpUntilIdle();
    EXPECT_EQ(IDC_ARROW, MAKEINTRESOURCE(host::SystemCursorId(host::CurrentCursor())));

    // Press, move off, on again, release off: nothing chosen.
    host::MouseMove(OnScreen(on).x, OnScreen(on).y);
    host::MouseDown();
    ui::PumpUntilIdle();
    // Pressing on entry 1's link makes it the pressed entry and draws it red.
    EXPECT_EQ(1, list.GetPressedIndex());
    EXPECT_EQ(RGB(255, 0, 0), At(on));
    EXPECT_EQ(RGB(0, 0, 255), At(other)) << "only the pressed entry";
    host::MouseMove(OnScreen(off).x, OnScreen(off).y);
    ui::PumpUntilIdle();
    // Off the link, the press is no longer "on", and the link is drawn blue again. Moving back
    // turns it red.
    EXPECT_FALSE(list.IsPressedOn());
    EXPECT_EQ(RGB(0, 0, 255), At(on));
    host::MouseMove(OnScreen(on).x, OnScreen(on).y);
    ui::PumpUntilIdle();
    EXPECT_EQ(RGB(255, 0, 0), At(on));
    // Onto another entry's link is still off the pressed one.
    host::MouseMove(OnScreen(other).x, OnScreen(other).y);
    host::MouseUp();
    ui::PumpUntilIdle();
    // Releasing anywhere but the pressed link clears the press, releases the capture and posts
    // nothing, even when released over another entry's link.
    EXPECT_EQ(-1, list.GetPressedIndex());
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    EXPECT_TRUE(parent.selected.empty());
    EXPECT_EQ(RGB(0, 0, 255), At(on));

    // Released on the pressed link: chosen, drawn unpressed.
    host::MouseMove(OnScreen(on).x, OnScreen(on).y);
    host::MouseDown();
    host::MouseUp();
    ui::PumpUntilIdle();
    ASSERT_EQ(1u, parent.selected.size());
    EXPECT_EQ(1u, parent.selected[0].wParam);
    // wParam is the entry index (1) and lParam its item number, 1000 + 1 from Fill.
    EXPECT_EQ(1001, parent.selected[0].lParam);
    EXPECT_EQ(RGB(0, 0, 255), At(on));

    // A press beside the links captures nothing.
    host::MouseMove(OnScreen(off).x, OnScreen(off).y);
    host::MouseDown();
    host::MouseUp();
    ui::PumpUntilIdle();
    // A press that starts off every link sets no pressed entry, and its release posts nothing new.
    EXPECT_EQ(-1, list.GetPressedIndex());
    EXPECT_EQ(1u, parent.selected.size());
}

}  // namespace
