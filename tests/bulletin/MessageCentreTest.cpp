// The built library "bulletin.dll" loaded from a program folder and driven through its exports:
// the new-message count box, the message centre dialog (rows and icons, sorting, View, Mark as
// Read, Delete with its questions, Close) and the text viewer, with screenshots of both.
#include "BulletinTestSupport.h"

#include "messages/MessageList.h"

#include <DialogDriver.h>
#include <ListViewText.h>

#include <afx.h>
#include <commctrl.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace bulletintest {
namespace {

// Signature used for the parse export: it takes the updates path and returns an int that the tests
// compare with the number of new messages, e.g. 4 after a four-message manifest.
typedef int (*PARSEPROC)(const CString&);
typedef void (*SHOWPROC)(const CString&, const CString&, const CString&);

// Control id of the message list view; every list helper below reaches the list through it.
constexpr int kList = 1007;

HWND List(HWND dlg) { return GetDlgItem(dlg, kList); }
int Rows(HWND dlg) { return static_cast<int>(SendMessageA(List(dlg), LVM_GETITEMCOUNT, 0, 0)); }

// Texts of one column for every row, in the order the list holds them now; the sort and order
// checks compare whole vectors of these.
std::vector<std::string> Column(HWND dlg, int column) { return ui::dialog::ListViewColumn(dlg, kList, column); }
// Reads the whole column and indexes it with at(), so a row of -1 from RowOf becomes a huge size_t
// and throws std::out_of_range instead of reading past the end.
std::string CellText(HWND dlg, int row, int column) { return Column(dlg, column).at(static_cast<size_t>(row)); }
// Image index of each row, read one item at a time; the tests expect 0 for the unread icon and 1
// for the read one.
std::vector<int> Images(HWND dlg)
{
    std::vector<int> images;
    for (int i = 0; i < Rows(dlg); ++i) {
        LVITEMA item{};
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        SendMessageA(List(dlg), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        images.push_back(item.iImage);
    }
    return images;
}
// Finds the first row whose subject cell matches exactly; on no match it records a non-fatal
// failure and returns -1, so the test keeps running.
int RowOf(HWND dlg, const std::string& subject)
{
    const auto subjects = Column(dlg, 0);
    for (size_t i = 0; i < subjects.size(); ++i)
        if (subjects[i] == subject)
            return static_cast<int>(i);
    ADD_FAILURE() << "no row " << subject;
    return -1;
}
// Makes exactly the given rows selected; an empty list clears the selection.
void Select(HWND dlg, const std::vector<std::string>& subjects)
{
    // State 0 under the LVIS_SELECTED mask with item index -1 deselects every row at once, so
    // earlier selections do not linger.
    LVITEMA clear{};
    clear.stateMask = LVIS_SELECTED;
    SendMessageA(List(dlg), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
    for (const std::string& subject : subjects) {
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        SendMessageA(List(dlg), LVM_SETITEMSTATE, static_cast<WPARAM>(RowOf(dlg, subject)), reinterpret_cast<LPARAM>(&item));
    }
    // Pumps messages so the dialog handles the selection-change notifications and updates its
    // buttons before the caller checks them.
    ui::dialog::Pump(dlg);
}
// A click (or a double click) on a row, as the mouse gives it.
void ClickRow(HWND dlg, const std::string& subject, bool twice = false)
{
    // LVM_GETITEMRECT takes the kind of rectangle wanted in the left field, so LVIR_BOUNDS goes
    // there before the call.
    RECT r{};
    r.left = LVIR_BOUNDS;
    SendMessageA(List(dlg), LVM_GETITEMRECT, static_cast<WPARAM>(RowOf(dlg, subject)), reinterpret_cast<LPARAM>(&r));
    // 20 pixels in from the row's left edge and halfway down it, which lands inside the first
    // column's cell.
    POINT p{r.left + 20, (r.top + r.bottom) / 2};
    ClientToScreen(List(dlg), &p);
    ui::dialog::ClickAt(dlg, p.x, p.y);
    if (twice)
        ui::dialog::ClickAt(dlg, p.x, p.y);
    // Advances the host clock after the click or double click, so that calls made one after
    // another stay apart in time.
    host::StepClock(1000);
}
// A click on a column's heading.
void ClickHeading(HWND dlg, int column)
{
    // The first row's rectangle is used only for its top: the header lies above it, so first.top /
    // 2 is halfway down the header.
    RECT first{};
    first.left = LVIR_BOUNDS;
    SendMessageA(List(dlg), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    int x = 0;
    // Sums the widths of the columns to the left; for column 2 that is width(0) + width(1), and 15
    // more pixels lands inside column 2's heading.
    for (int i = 0; i < column; ++i)
        x += static_cast<int>(SendMessageA(List(dlg), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
    POINT p{x + 15, first.top / 2};
    ClientToScreen(List(dlg), &p);
    ui::dialog::ClickAt(dlg, p.x, p.y);
    host::StepClock(1000);
}
bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
bool Visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
std::string WindowText(HWND hwnd)
{
    // The buffer holds one more byte for the terminator that GetWindowTextA writes; the resize
    // then trims the string back to n characters.
    const int n = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    GetWindowTextA(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    return text;
}
// Converts a child's screen rectangle into the parent's client coordinates; a RECT is passed as
// two POINTs, its top-left and bottom-right corners.
RECT ClientRectOf(HWND child, HWND parent)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Loads the built library afresh for each test and looks up its three exports; the test bodies
// queue dialog callbacks and message-box answers first, then call an export that opens the
// windows.
class MessageCentreTest : public BulletinTest {
protected:
    void SetUp() override
    {
        BulletinTest::SetUp();
        // The library is linked from the test binary's folder into dir/t/prog, the place from
        // which the next line loads T:\prog\bulletin.dll.
        const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        std::filesystem::create_directories(dir.path() / "t" / "prog");
        std::filesystem::create_symlink(bin / "libbulletin.so", dir.path() / "t" / "prog" / "libbulletin.so");
        library = LoadLibrary("T:\\prog\\bulletin.dll");
        ASSERT_NE(library, nullptr);
        parse = reinterpret_cast<PARSEPROC>(GetProcAddress(library, "vlMessageCenterParseUpdate"));
        show = reinterpret_cast<SHOWPROC>(GetProcAddress(library, "vlMessageCenterShow"));
        run = reinterpret_cast<SHOWPROC>(GetProcAddress(library, "vlMessageCenter"));
        // Fatal if any export is missing, so no test ever calls through a null pointer.
        ASSERT_TRUE(parse && show && run);
    }
    void TearDown() override
    {
        // SetUp can stop at a failed load and leave library null, so it is freed only if it was
        // loaded; this happens before the base teardown.
        if (library != nullptr)
            FreeLibrary(library);
        BulletinTest::TearDown();
    }
    // Show opens the centre directly with no count box, after parse has recorded the messages; Run
    // shows the count box first, and nothing at all when no message is new. Both pass the same URL
    // and download folder.
    void Show() { show(kUpdates, "http://127.0.0.1:8417/nph-get_object/", "T:\\dl\\"); }
    void Run() { run(kUpdates, "http://127.0.0.1:8417/nph-get_object/", "T:\\dl\\"); }
    // The archive's messages by id: status and deleted flag.
    std::map<std::string, std::pair<int, int>> Archive()
    {
        std::map<std::string, std::pair<int, int>> out;
        CMessageList list;
        // Non-fatal: if the archive cannot be read, the map returned holds whatever the list did
        // read.
        EXPECT_TRUE(list.ReadArchive(kUpdates));
        POSITION pos = list.GetHeadPosition();
        while (pos != NULL) {
            const CMessageItem* item = list.GetNext(pos);
            out[static_cast<LPCSTR>(item->GetMsgID())] = {item->GetMsgStatus(), item->IsDeleted()};
        }
        return out;
    }

    HMODULE library = nullptr;
    PARSEPROC parse = nullptr;
    SHOWPROC show = nullptr;
    SHOWPROC run = nullptr;
};

// Ordinals 1, 2 and 3 must resolve to the same addresses as the parse, show and run exports looked
// up by name.
TEST_F(MessageCentreTest, TheExportsByOrdinalAreTheExportsByName)
{
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(1)), reinterpret_cast<FARPROC>(parse));
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(2)), reinterpret_cast<FARPROC>(show));
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(3)), reinterpret_cast<FARPROC>(run));
}

TEST_F(MessageCentreTest, NewMessagesAreCountedShownAndListedByPriority)
{
    // Priorities 1, 2 and 3 in the manifest become Low, Normal and High; the list shows High first
    // whatever the manifest order.
    Manifest({Text("LOW1", 1, 946684800, "Low news", "l"), Text("HIGH1", 3, 946771200, "Urgent news", "h"),
              Text("NORM1", 2, 946857600, "Normal news", "n")});
    // Answers are queued before Run, because the count box appears inside the Run call.
    host::AnswerMessageBox("You have 3 new messages.", IDOK);
    // The callback runs on the dialog that the next call opens, here the centre that Run shows
    // after the count box.
    ui::dialog::Drive([&](HWND dlg) {
        EXPECT_EQ(WindowText(dlg), "Veltra Message Centre");
        EXPECT_EQ(Column(dlg, 0), (std::vector<std::string>{"Urgent news", "Normal news", "Low news"}));
        // Dates are expected in the form CTime gives the same timestamp, so the check holds in any
        // local time zone.
        auto day = [](time_t t) { return std::string(static_cast<LPCSTR>(CTime(t).Format("%m/%d/%Y"))); };
        EXPECT_EQ(Column(dlg, 1), (std::vector<std::string>{day(946771200),
                                                            day(946857600),
                                                            day(946684800)}));
        EXPECT_EQ(Column(dlg, 2), (std::vector<std::string>{"High", "Normal", "Low"}));
        EXPECT_EQ(Column(dlg, 3), (std::vector<std::string>{"UnRead", "UnRead", "UnRead"}));
        EXPECT_EQ(Images(dlg), (std::vector<int>{0, 0, 0}));
        // Idle: Close shown over the hidden Cancel; View enabled while the list has messages,
        // Mark as Read and Delete grey while none is selected.
        EXPECT_TRUE(Visible(dlg, IDOK));
        EXPECT_FALSE(Visible(dlg, 1012));
        EXPECT_TRUE(Enabled(dlg, 1004));
        EXPECT_FALSE(Enabled(dlg, 1003) || Enabled(dlg, 1008));
        ui::dialog::Click(dlg, IDOK);
    });
    Run();
    auto log = host::MessageBoxLog();
    // The count box is the only message box: opening the centre adds none.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].caption, "Veltra Message Centre");
    EXPECT_EQ(log[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));

    // Nothing new: nothing shown. One more: the singular.
    Run();
    // The log still holds one entry, because the three messages are already archived and none is
    // new.
    EXPECT_EQ(host::MessageBoxLog().size(), 1u);
    // The manifest now drops HIGH1 and NORM1 and adds NEW1; only NEW1 is new, which gives the
    // singular text.
    Manifest({Text("LOW1", 1, 946684800, "Low news", "l"), Text("NEW1", 2, 1, "Another", "x")});
    host::AnswerMessageBox("You have 1 new message.", IDOK);
    ui::dialog::Drive([&](HWND dlg) {
        // Four rows: the archive keeps the two messages the manifest no longer lists, beside LOW1
        // and NEW1.
        EXPECT_EQ(Rows(dlg), 4);
        ui::dialog::Click(dlg, IDOK);
    });
    Run();
    EXPECT_EQ(Archive().size(), 4u);
}

TEST_F(MessageCentreTest, EveryColumnSortsBothWays)
{
    // Subjects, dates, priorities and statuses each in a different order.
    Manifest({Text("M1", 2, 300, "banana", "1"), Text("M2", 3, 100, "Cherry", "2"), Text("M3", 1, 200, "apple", "3"),
              Text("M4", 2, 100, "date", "4")});
    // parse records the four messages so that Show lists them without a count box.
    ASSERT_EQ(parse(kUpdates), 4);
    ui::dialog::Drive([&](HWND dlg) {
        // M4 read, so that the status column has two values.
        Select(dlg, {"date"});
        // Marks the selected row read.
        ui::dialog::Click(dlg, 1003);
        struct Case {
            int column;
            std::vector<std::string> first;
            std::vector<std::string> reverse;
        } const cases[] = {
            {0, {"apple", "banana", "Cherry", "date"}, {"date", "Cherry", "banana", "apple"}},
            // Equal dates fall back to the subjects.
            {1, {"Cherry", "date", "apple", "banana"}, {"banana", "apple", "date", "Cherry"}},
            // High first; equal priorities by date, older first.
            {2, {"Cherry", "date", "banana", "apple"}, {"apple", "banana", "date", "Cherry"}},
            {3, {"date", "x", "x", "x"}, {"x", "x", "x", "date"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.column);
            // The first click on a heading sorts one way, the second sorts the reverse, which must
            // be the exact mirror of the first.
            ClickHeading(dlg, c.column);
            auto first = Column(dlg, 0);
            ClickHeading(dlg, c.column);
            auto reverse = Column(dlg, 0);
            if (c.column == 3) {
                // "Read" before "UnRead"; the unread ones keep no defined order among themselves.
                EXPECT_EQ(first[0], "date");
                EXPECT_EQ(reverse[3], "date");
                EXPECT_EQ(Column(dlg, 3), (std::vector<std::string>{"UnRead", "UnRead", "UnRead", "Read"}));
                continue;
            }
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(reverse, c.reverse);
            // Sorting reorders rows but never drops any: four date cells remain.
            EXPECT_EQ(Column(dlg, 1).size(), 4u);
        }
        ui::dialog::Click(dlg, IDOK);
    });
    Show();
}

TEST_F(MessageCentreTest, ViewShowsOneMessageAndMarksItRead)
{
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Plain {\\b bold} end.\\par}";
    Manifest({Text("RTF1", 3, 100, "Rich", rtf), Text("PCT1", 2, 200, "Percent", "100% sure: %s %d %1 stays"),
              {true, "LIB1", 1, 300, "Library", "args"}});
    ASSERT_EQ(parse(kUpdates), 3);
    ui::dialog::Drive([&](HWND dlg) {
        // View follows the selection: one row.
        Select(dlg, {"Rich", "Percent"});
        // View is enabled only while exactly one row is selected.
        EXPECT_FALSE(Enabled(dlg, 1004));
        // Two rows double-clicked: told, nothing opened.
        host::AnswerMessageBox("Only one message can be read at a time.  Please select a single message to view.", IDOK);
        // The double-click notification is sent directly, since a real click on a row would reduce
        // the selection to that row.
        NMHDR notify{List(dlg), static_cast<UINT_PTR>(kList), static_cast<UINT>(NM_DBLCLK)};
        SendMessageA(dlg, WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&notify));
        EXPECT_EQ(Boxes(), std::vector<std::string>{
                               "Only one message can be read at a time.  Please select a single message to view."});
        // A single click selects only this row, which re-enables View.
        ClickRow(dlg, "Rich");
        EXPECT_TRUE(Enabled(dlg, 1004));

        // A double click on one row opens the viewer with its rich text.
        ui::dialog::Drive([&](HWND viewer) {
            EXPECT_EQ(WindowText(viewer), "Veltra Message");
            HWND text = GetDlgItem(viewer, 1000);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(GetDlgItem(viewer, 1001), nullptr) << "the placeholder is gone";
            EXPECT_NE(GetWindowLongA(text, GWL_STYLE) & 0x4000, 0);
            // The RTF control codes are not shown: the control's text is the rendered words and a
            // paragraph break.
            EXPECT_EQ(WindowText(text), "Plain bold end.\r\n");
            ui::dialog::Screenshot(viewer, "bulletin-viewer-rtf.png");
            ui::dialog::Click(viewer, IDOK);
        });
        // After the viewer closes, the row's status cell and icon both show it read.
        ClickRow(dlg, "Rich", true);
        EXPECT_EQ(CellText(dlg, RowOf(dlg, "Rich"), 3), "Read");
        EXPECT_EQ(Images(dlg)[static_cast<size_t>(RowOf(dlg, "Rich"))], 1);

        // Plain text with '%' signs, unchanged; the viewer keeps its layout when resized.
        ClickRow(dlg, "Percent");
        // Queued for the viewer that the View button click below opens.
        ui::dialog::Drive([&](HWND viewer) {
            HWND text = GetDlgItem(viewer, 1000);
            EXPECT_EQ(WindowText(text), "100% sure: %s %d %1 stays");
            RECT client, before, ok;
            GetClientRect(viewer, &client);
            before = ClientRectOf(text, viewer);
            // Margins to the right and bottom edges are recorded, so that after the resize the
            // text control must keep its left and top and grow by the 200 × 100 the window grew.
            const int right = client.right - before.right, bottom = client.bottom - before.bottom;
            const int okBottom = client.bottom - ClientRectOf(GetDlgItem(viewer, IDOK), viewer).bottom;
            RECT window;
            GetWindowRect(viewer, &window);
            SetWindowPos(viewer, nullptr, 0, 0, window.right - window.left + 200, window.bottom - window.top + 100,
                         SWP_NOMOVE | SWP_NOZORDER);
            // Pumps so the viewer handles WM_SIZE before its controls are measured.
            ui::dialog::Pump(viewer);
            GetClientRect(viewer, &client);
            RECT after = ClientRectOf(text, viewer);
            EXPECT_EQ(after.left, before.left);
            EXPECT_EQ(after.top, before.top);
            EXPECT_EQ(client.right - after.right, right);
            EXPECT_EQ(client.bottom - after.bottom, bottom);
            ok = ClientRectOf(GetDlgItem(viewer, IDOK), viewer);
            // After the resize the OK button stays centred, allowing 1 pixel for integer halving.
            EXPECT_LE(std::abs((ok.left + ok.right) / 2 - client.right / 2), 1);
            EXPECT_EQ(client.bottom - ok.bottom, okBottom);
            ui::dialog::Screenshot(viewer, "bulletin-viewer-resized.png");
            ui::dialog::Click(viewer, IDOK);
        });
        ui::dialog::Click(dlg, 1004);

        // A library message not downloaded yet, with no connection to fetch it.
        ClickRow(dlg, "Library");
        const std::string noConnection = "Unable to connect to your Internet Service Provider, message not downloaded.";
        host::AnswerMessageBox(noConnection, IDOK);
        // With no connection, View shows only the error box and opens no viewer.
        ui::dialog::Click(dlg, 1004);
        EXPECT_EQ(Boxes(), std::vector<std::string>{noConnection});
        // A failed fetch leaves the row unread.
        EXPECT_EQ(CellText(dlg, RowOf(dlg, "Library"), 3), "UnRead");
        ui::dialog::Screenshot(dlg, "bulletin-centre.png");
        ui::dialog::Click(dlg, IDOK);
    });
    // Statuses reach the archive: both viewed messages saved as read, and the library one still
    // unread.
    Show();
    const auto archive = Archive();
    EXPECT_EQ(archive.at("RTF1").first, MessageStatRead);
    EXPECT_EQ(archive.at("PCT1").first, MessageStatRead);
    EXPECT_EQ(archive.at("LIB1").first, MessageStatUnRead);
}

// A row starts with the read icon only for a message read (its acknowledgement due) or
// acknowledged; one kept with its acknowledgement unanswered is read with it due again.
TEST_F(MessageCentreTest, ARowStartsReadOnlyWhenReadOrAcknowledged)
{
    // The archive file is written directly: a count of 4 and then four records that differ in
    // their third field and in subject, each subject naming the state its record stands for.
    Write("vlmc.maf", ArchiveBytes()
                          .Long(4)
                          .Record(7, 2, 1, 0, "S1", 100, "Unread", "t")
                          .Record(7, 2, 2, 0, "S2", 200, "Read", "t")
                          .Record(7, 2, 3, 0, "S3", 300, "Acknowledgement sent", "t")
                          .Record(7, 2, 4, 0, "S4", 400, "Acknowledged", "t")
                          .bytes);
    // Show opens the centre from the archive alone, with no manifest parsed.
    ui::dialog::Drive([&](HWND dlg) {
        EXPECT_EQ(Column(dlg, 0),
                  (std::vector<std::string>{"Unread", "Read", "Acknowledgement sent", "Acknowledged"}));
        EXPECT_EQ(Images(dlg), (std::vector<int>{0, 1, 1, 1}));
        EXPECT_EQ(Column(dlg, 3), (std::vector<std::string>{"UnRead", "Read", "Read", "Read"}));
        ui::dialog::Click(dlg, IDOK);
    });
    Show();
}

TEST_F(MessageCentreTest, DeleteAsksForTheCountAndForEachUnreadMessage)
{
    Manifest({Text("A1", 2, 100, "Alpha", "a"), Text("B1", 2, 200, "Bravo", "b"), Text("C1", 2, 300, "Charlie", "c"),
              Text("D1", 2, 400, "Delta", "d")});
    ASSERT_EQ(parse(kUpdates), 4);
    ui::dialog::Drive([&](HWND dlg) {
        // Mark as Read on two rows.
        Select(dlg, {"Alpha", "Bravo"});
        ui::dialog::Click(dlg, 1003);
        // Rows are in date order, since all four share one priority, so the first two icons are
        // the read ones.
        EXPECT_EQ(Images(dlg), (std::vector<int>{1, 1, 0, 0}));

        // One read message: the singular, No keeps it.
        Select(dlg, {"Alpha"});
        host::AnswerMessageBox("You are about to delete 1 message.\r\nAre you sure you want to do this?", IDNO);
        // No to the count question leaves every row in place.
        ui::dialog::Click(dlg, 1008);
        EXPECT_EQ(Rows(dlg), 4);
        // Only the first line of the question is given here; Yes deletes Alpha.
        host::AnswerMessageBox("You are about to delete 1 message.", IDYES);
        ui::dialog::Click(dlg, 1008);
        EXPECT_EQ(Column(dlg, 0), (std::vector<std::string>{"Bravo", "Charlie", "Delta"}));

        // Three: the plural; the two unread ones are asked about by subject, No keeps Charlie.
        Select(dlg, {"Bravo", "Charlie", "Delta"});
        host::AnswerMessageBox("You are about to delete 3 messages.\r\nAre you sure you want to do this?", IDYES);
        std::vector<std::string> asked;
        // Each Drive queues one callback for one per-message question; they run in order, so
        // Charlie gets No and Delta gets Yes. Control 1010 holds the subject asked about.
        for (int answer : {IDNO, IDYES})
            ui::dialog::Drive([&asked, answer](HWND confirm) {
                asked.push_back(ui::dialog::Text(confirm, 1010));
                EXPECT_EQ(WindowText(confirm), "Veltra Message Centre");
                if (answer == IDNO)
                    ui::dialog::Screenshot(confirm, "bulletin-confirm-delete.png");
                // 7 and 6 are the Windows values of IDNO and IDYES.
                ui::dialog::Click(confirm, answer == IDNO ? 7 : 6);
            });
        ui::dialog::Click(dlg, 1008);
        // Bravo, already read, is deleted without a question of its own.
        EXPECT_EQ(asked, (std::vector<std::string>{"Charlie", "Delta"}));
        EXPECT_EQ(Column(dlg, 0), std::vector<std::string>{"Charlie"});
        const auto log = host::MessageBoxLog();
        EXPECT_EQ(log.back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        ui::dialog::Click(dlg, IDOK);
    });
    Show();
    const auto archive = Archive();
    // Alpha and Bravo were read and deleted; Charlie stays unread and kept; Delta was deleted
    // while still unread.
    EXPECT_EQ(archive.at("A1"), std::make_pair(2, 1));
    EXPECT_EQ(archive.at("B1"), std::make_pair(2, 1));
    EXPECT_EQ(archive.at("C1"), std::make_pair(1, 0));
    EXPECT_EQ(archive.at("D1"), std::make_pair(1, 1));

    // Deleted messages stay hidden; listed again in the manifest they come back as new.
    ui::dialog::Drive([&](HWND dlg) {
        EXPECT_EQ(Column(dlg, 0), std::vector<std::string>{"Charlie"});
        ui::dialog::Click(dlg, IDOK);
    });
    Show();
    // Of the four manifest messages, only Charlie is still in the list, so the three deleted ones
    // count as new again.
    EXPECT_EQ(parse(kUpdates), 3);
}

// Delete and Mark as Read act on the selected messages: with none selected, and so in an empty
// centre, they are grey, and the keyboard reaches neither; one that goes grey under the focus
// hands it on.
TEST_F(MessageCentreTest, DeleteAndMarkAsReadAreGreyWithNothingToActOn)
{
    // The controls Tab reaches from the list, once round.
    auto tabStops = [](HWND dlg) {
        std::vector<int> ids;
        SetFocus(List(dlg));
        // At most 8 Tab presses, so the loop ends even if the focus never comes back to the list;
        // the list itself is left out of the result.
        for (int i = 0; i < 8; ++i) {
            ui::dialog::Key(dlg, VK_TAB);
            const int id = GetDlgCtrlID(GetFocus());
            if (id == kList)
                break;
            ids.push_back(id);
        }
        return ids;
    };
    auto reaches = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    Manifest({Text("A1", 2, 100, "Alpha", "a"), Text("B2", 2, 200, "Beta", "b")});
    ASSERT_EQ(parse(kUpdates), 2);
    ui::dialog::Drive([&](HWND dlg) {
        // Nothing selected yet.
        EXPECT_FALSE(Enabled(dlg, 1003));
        EXPECT_FALSE(Enabled(dlg, 1008));
        auto stops = tabStops(dlg);
        EXPECT_FALSE(reaches(stops, 1003) || reaches(stops, 1008));
        EXPECT_TRUE(reaches(stops, IDOK));
        // A selection, by click or by keyboard, brings them.
        ClickRow(dlg, "Alpha");
        EXPECT_TRUE(Enabled(dlg, 1003) && Enabled(dlg, 1008));
        Select(dlg, {"Alpha", "Beta"});
        EXPECT_TRUE(Enabled(dlg, 1003) && Enabled(dlg, 1008));
        stops = tabStops(dlg);
        EXPECT_TRUE(reaches(stops, 1003) && reaches(stops, 1008));
        Select(dlg, {});
        EXPECT_FALSE(Enabled(dlg, 1003) || Enabled(dlg, 1008));
        // Both read, then deleted from the keyboard: the list empties, Delete goes grey and the
        // focus leaves it for the list.
        Select(dlg, {"Alpha", "Beta"});
        ui::dialog::Click(dlg, 1003);
        // Queued before the key press, since the question appears during it.
        host::AnswerMessageBox("You are about to delete 2 messages.", IDYES);
        ui::dialog::FocusOn(dlg, 1008);
        // Space on the focused Delete button deletes both rows with no per-message question, since
        // both were read.
        ui::dialog::Key(dlg, VK_SPACE);
        EXPECT_EQ(Rows(dlg), 0);
        EXPECT_FALSE(Enabled(dlg, 1008));
        // Delete greys while it holds the focus, and the focus moves to the list rather than
        // staying on a disabled button.
        EXPECT_EQ(GetFocus(), List(dlg));
        ui::dialog::Click(dlg, IDOK);
    });
    Show();
    EXPECT_EQ(Archive().at("A1"), std::make_pair(2, 1));
    EXPECT_EQ(Archive().at("B2"), std::make_pair(2, 1));

    // The empty centre: View, Mark as Read and Delete grey, none of them reached.
    const size_t boxes = host::MessageBoxLog().size();
    ui::dialog::Drive([&](HWND dlg) {
        EXPECT_EQ(Rows(dlg), 0);
        for (int id : {1003, 1004, 1008})
            EXPECT_FALSE(Enabled(dlg, id)) << id;
        const auto stops = tabStops(dlg);
        // With no rows, only Close is reachable by Tab.
        EXPECT_EQ(stops, std::vector<int>{IDOK});
        // Escape closes the centre as Close does.
        ui::dialog::Key(dlg, VK_ESCAPE);
    });
    Show();
    EXPECT_EQ(host::MessageBoxLog().size(), boxes);
}

}  // namespace
}  // namespace bulletintest
