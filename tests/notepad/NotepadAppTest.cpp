// The plain-text editor in the test process: files kept byte for byte, files it cannot hold
// refused, the question before changes are lost, the recent-file list, its window (wrapping
// view, toolbar, status bar and its key indicators, the View toggles) and its pictures.
#include "MainFrame.h"
#include "PadApp.h"
#include "PadDoc.h"
#include "PadView.h"
#include "resource.h"

#include <host/Desktop.h>
#include <host/Display.h>
#include <host/Drives.h>
#include <host/Input.h>
#include <host/Printer.h>
#include <host/UiScript.h>

#include <dlgs.h>

#include <PdfReader.h>
#include <TempDir.h>
#include <UiTest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class NotepadAppTest : public ui::UiTest {
protected:
    TempDir dir;
    std::unique_ptr<CPadApp> app;
    std::string profile;

    void SetUp() override
    {
        ui::UiTest::SetUp();
        host::MapDrive('T', dir.str());
        profile = "T:\\notepad.ini";
    }

    void TearDown() override
    {
        Stop();
        host::UnmapDrive('T');
        host::UnmapDrive('R');
        ui::UiTest::TearDown();
    }

    // Starts the editor with a command line, as the class library's WinMain would.
    BOOL Start(const char* commandLine = "")
    {
        app = std::make_unique<CPadApp>();
        cmdLine = commandLine;
        app->m_lpCmdLine = cmdLine.data();
        app->m_pszProfileName = profile.c_str();
        app->m_nCmdShow = SW_SHOWNORMAL;
        app->SetCurrentHandles();
        BOOL ok = app->InitInstance();
        ui::PumpUntilIdle();
        Idle();
        return ok;
    }

    // Ends it the way its message loop does: the window goes, then ExitInstance.
    void Stop()
    {
        if (!app)
            return;
        if (app->m_pMainWnd != nullptr && app->m_pMainWnd->m_hWnd != nullptr)
            app->m_pMainWnd->DestroyWindow();
        app->m_pMainWnd = nullptr;
        ui::PumpUntilIdle();
        app->ExitInstance();
        app.reset();
        // A WM_QUIT left by the main window's end must not reach the next start.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    void Idle()
    {
        for (LONG i = 0; i < 4 && app->OnIdle(i); ++i) {
        }
    }

    CMainFrame* Frame() const { return static_cast<CMainFrame*>(app->m_pMainWnd); }
    CPadView* View() const { return static_cast<CPadView*>(Frame()->GetActiveView()); }
    CPadDoc* Doc() const { return static_cast<CPadDoc*>(Frame()->GetActiveDocument()); }
    std::string Title() const
    {
        CString title;
        Frame()->GetWindowText(title);
        return static_cast<LPCSTR>(title);
    }
    std::string Text() const
    {
        CString text;
        View()->GetWindowText(text);
        return std::string(static_cast<LPCSTR>(text), static_cast<size_t>(text.GetLength()));
    }
    void Type(const std::string& text)
    {
        int end = View()->GetWindowTextLength();
        View()->GetEditCtrl().SetSel(end, end);
        View()->GetEditCtrl().ReplaceSel(text.c_str(), TRUE);
    }
    void Command(UINT id)
    {
        Frame()->SendMessage(WM_COMMAND, id);
        ui::PumpUntilIdle();
        if (app && app->m_pMainWnd)
            Idle();
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& box : host::MessageBoxLog())
            texts.push_back(box.text);
        return texts;
    }

    std::string cmdLine;
};

// The process runs as another user (its effective user and group) while the object lives: the
// superuser's tests of what that user may write.
class EffectiveUser {
public:
    explicit EffectiveUser(uid_t user)
    {
        m_switched = ::setegid(user) == 0 && ::seteuid(user) == 0;
    }
    ~EffectiveUser()
    {
        if (::seteuid(0) != 0 || ::setegid(0) != 0)
            std::abort();  // the rest of the tests would run as the other user
    }
    EffectiveUser(const EffectiveUser&) = delete;
    EffectiveUser& operator=(const EffectiveUser&) = delete;
    bool Switched() const { return m_switched; }

private:
    bool m_switched = false;
};

// ---- Files kept byte for byte, and those that are refused ----------------------------------------

TEST_F(NotepadAppTest, OpenAndSaveUnchangedKeepsEveryByte)
{
    std::string high;
    for (int c = 0x80; c <= 0xFF; ++c)
        high += static_cast<char>(c);
    std::string atLimit;
    while (atLimit.size() < CEditView::nMaxSize)
        atLimit += "A line of the largest file the editor holds, ending in CR LF.\r\n";
    atLimit.resize(CEditView::nMaxSize);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.txt", ""},
        {"crlf.txt", "first line\r\nsecond line\r\n"},
        {"lf.txt", "bare\nline feeds\nonly"},
        {"high.txt", high},
        {"limit.txt", atLimit},
    };
    ASSERT_TRUE(Start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        std::string path = std::string("T:\\") + c.name;
        ASSERT_NE(app->OpenDocumentFile(path.c_str()), nullptr);
        EXPECT_EQ(Title(), std::string(c.name) + " - Veltra Notepad");
        EXPECT_EQ(Text().size(), c.bytes.size());
        EXPECT_FALSE(Doc()->IsModified());
        Command(ID_FILE_SAVE);
        EXPECT_TRUE(dir.Read(c.name) == c.bytes);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / (std::string(c.name) + ".~1")));
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(NotepadAppTest, FilesTheControlCannotHoldWholeAreRefused)
{
    std::string tooLarge(CEditView::nMaxSize + 1, 'x');
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"large.txt", tooLarge, "The file is too large to open."},
        {"nul.txt", std::string("before\0after", 12), "Unexpected file format."},
    };
    ASSERT_TRUE(Start());
    Type("kept");
    Doc()->SetModifiedFlag(FALSE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        host::AnswerMessageBox(c.message, IDOK);
        std::string path = std::string("T:\\") + c.name;
        EXPECT_EQ(app->OpenDocumentFile(path.c_str()), nullptr);
        // Nothing of it is shown, and nothing can be saved back over it.
        EXPECT_EQ(Text(), "");
        EXPECT_EQ(Title(), "Untitled - Veltra Notepad");
        EXPECT_TRUE(Doc()->GetPathName().IsEmpty());
        EXPECT_TRUE(dir.Read(c.name) == c.bytes);
    }
    EXPECT_EQ(Messages().size(), 2u);
}

// ---- The question before changes are lost --------------------------------------------------------

TEST_F(NotepadAppTest, ClosingAChangedDocumentAsksFirst)
{
    enum class Ends { Saved, Dropped, StaysOpen };
    const struct {
        const char* what;
        bool titled;
        int answer;
        const char* saveAs;  // the Save As answer: a path, "" to cancel, nullptr when not asked
        Ends ends;
    } cases[] = {
        {"yes saves", true, IDYES, nullptr, Ends::Saved},
        {"no drops the changes", true, IDNO, nullptr, Ends::Dropped},
        {"cancel keeps it open", true, IDCANCEL, nullptr, Ends::StaysOpen},
        {"yes on untitled asks for a name", false, IDYES, "T:\\named.txt", Ends::Saved},
        {"cancelled Save As keeps it open", false, IDYES, "", Ends::StaysOpen},
    };
    ASSERT_TRUE(Start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::ResetUiScript();
        Command(ID_FILE_NEW);
        std::string file = c.titled ? "T:\\notes.txt" : "T:\\named.txt";
        std::filesystem::remove(dir.path() / "named.txt");
        if (c.titled) {
            dir.Write("notes.txt", "old\r\n");
            ASSERT_NE(app->OpenDocumentFile(file.c_str()), nullptr);
        }
        Type("new words");
        ASSERT_TRUE(Doc()->IsModified());
        std::string title = c.titled ? "notes.txt" : "Untitled";
        host::AnswerMessageBox("Save changes to " + title + "?", c.answer);
        if (c.saveAs != nullptr) {
            if (*c.saveAs)
                host::AnswerCommonDialog("save", c.saveAs);
            else
                host::CancelCommonDialog("save");
        }
        Command(ID_FILE_CLOSE);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], "Save changes to " + title + "?");
        std::string onDisk = dir.Read(c.titled ? "notes.txt" : "named.txt");
        switch (c.ends) {
        case Ends::Saved:
            EXPECT_EQ(onDisk, c.titled ? "old\r\nnew words" : "new words");
            EXPECT_EQ(Title(), "Untitled - Veltra Notepad");
            EXPECT_EQ(Text(), "");
            break;
        case Ends::Dropped:
            EXPECT_EQ(onDisk, "old\r\n");
            EXPECT_EQ(Title(), "Untitled - Veltra Notepad");
            EXPECT_EQ(Text(), "");
            break;
        case Ends::StaysOpen:
            EXPECT_EQ(onDisk, c.titled ? "old\r\n" : "");
            EXPECT_EQ(Title(), title + " - Veltra Notepad");
            EXPECT_TRUE(Doc()->IsModified());
            EXPECT_NE(Text().find("new words"), std::string::npos);
            break;
        }
        Doc()->SetModifiedFlag(FALSE);
    }
}

TEST_F(NotepadAppTest, AFailedSaveKeepsTheOldFileAndTheChanges)
{
    // A read-only drive stands for a folder the user may not write to.
    dir.Write("ro/locked.txt", "the old text\r\n");
    host::MapDrive('R', (dir.path() / "ro").string(), DRIVE_CDROM);
    ASSERT_TRUE(Start());
    ASSERT_NE(app->OpenDocumentFile("R:\\locked.txt"), nullptr);
    Type("more");
    // The file is read-only there, so Yes asks for a name; the same one is chosen again.
    host::AnswerMessageBox("Save changes to locked.txt?", IDYES);
    host::AnswerCommonDialog("save", "R:\\locked.txt");
    host::AnswerMessageBox("already exists", IDYES);
    host::AnswerMessageBox("R:\\locked.txt", IDOK);
    // Closing the window: the save fails, so the program stays with its changes.
    Frame()->SendMessage(WM_CLOSE);
    ui::PumpUntilIdle();
    ASSERT_NE(app->m_pMainWnd, nullptr);
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_NE(Messages()[2].find("Unable to write to R:\\locked.txt"), std::string::npos) << Messages()[2];
    EXPECT_EQ(dir.Read("ro/locked.txt"), "the old text\r\n");
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Text(), "the old text\r\nmore");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "ro"), {}), 1);
    Doc()->SetModifiedFlag(FALSE);
}

// A drive without room for the new file: the save fails with the class library's message, the
// old file stays whole beside no half-written copy, and the document keeps its changes.
TEST_F(NotepadAppTest, ASaveOntoAFullDiskKeepsTheOldFileAndTheChanges)
{
    dir.Write("full/notes.txt", "the old text\r\n");
    host::MapDrive('F', (dir.path() / "full").string());
    ASSERT_TRUE(host::SetDriveFreeSpace('F', 8, 1000000));
    ASSERT_TRUE(Start("F:\\notes.txt"));
    Type("more than eight bytes");
    host::AnswerMessageBox("Destination disk drive is full.", IDOK);
    Command(ID_FILE_SAVE);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(dir.Read("full/notes.txt"), "the old text\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "full"), {}), 1);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Text(), "the old text\r\nmore than eight bytes");
    // With room again the same save goes through.
    ASSERT_TRUE(host::ClearDriveFreeSpace('F'));
    Command(ID_FILE_SAVE);
    EXPECT_EQ(dir.Read("full/notes.txt"), "the old text\r\nmore than eight bytes");
    EXPECT_FALSE(Doc()->IsModified());
}

// A file the user may write in a folder that user may not make files in ("nobody", the
// superuser's file that the group may write, in the superuser's folder): a save, which writes its
// new file there first, is refused with a message that names the folder, and the text stays.
TEST_F(NotepadAppTest, ASaveTheFolderCannotHoldNamesTheFolderAndKeepsTheText)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's files need a test that may switch users";
    constexpr uid_t kNobody = 65534;
    const std::filesystem::path f660 = dir.Write("shared/f660", "the superuser's text\r\n");
    ASSERT_EQ(::chown(f660.c_str(), 0, kNobody), 0);
    ASSERT_EQ(::chmod(f660.c_str(), 0660), 0);
    ASSERT_EQ(::chmod((dir.path() / "shared").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    host::MapDrive('E', (dir.path() / "shared").string());
    ASSERT_TRUE(Start("E:\\f660"));
    Type("nobody's line");
    {
        EffectiveUser nobody(kNobody);
        ASSERT_TRUE(nobody.Switched());
        host::AnswerMessageBox("Unable to write to E:\\f660", IDOK);
        Command(ID_FILE_SAVE);
    }
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Unable to write to E:\\f660, this user may not make files in its folder E:\\, where a "
                             "save writes the new file first.");
    EXPECT_EQ(dir.Read("shared/f660"), "the superuser's text\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "shared"), {}), 1);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Text(), "the superuser's text\r\nnobody's line");
    // Where the user may make files, the same save goes through.
    Command(ID_FILE_SAVE);
    EXPECT_EQ(dir.Read("shared/f660"), "the superuser's text\r\nnobody's line");
    EXPECT_FALSE(Doc()->IsModified());
    host::UnmapDrive('E');
}

// Another writer's kept copy that this user may not remove (daemon's, in a folder that keeps names
// their owners'), beside the file whose text it holds: a save would leave it behind, and the next
// read would put it back over the new text. The save is refused, naming the copy and who may
// remove it, and the text stays in the editor.
TEST_F(NotepadAppTest, ASaveTheNextReadWouldUndoIsRefusedNamingWhoMayRemoveTheCopy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's files need a test that may switch users";
    constexpr uid_t kNobody = 65534, kDaemon = 1;
    const std::filesystem::path notes = dir.Write("sticky/notes.txt", "the old text\r\n");
    ASSERT_EQ(::chmod(notes.c_str(), 0666), 0);
    ASSERT_EQ(::chmod((dir.path() / "sticky").c_str(), 01777), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    host::MapDrive('E', (dir.path() / "sticky").string());
    ASSERT_TRUE(Start("E:\\notes.txt"));
    // Left by daemon's save, killed once the file was whole again.
    const std::filesystem::path copy = dir.Write("sticky/notes.txt.~old", "the old text\r\n");
    ASSERT_EQ(::chown(copy.c_str(), kDaemon, kDaemon), 0);
    Type("nobody's line");
    {
        EffectiveUser nobody(kNobody);
        ASSERT_TRUE(nobody.Switched());
        host::AnswerMessageBox("Unable to write to E:\\notes.txt", IDOK);
        Command(ID_FILE_SAVE);
    }
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Unable to write to E:\\notes.txt, E:\\notes.txt.~old stands in the way of the save: it is "
                             "not a file this program may replace. Only daemon (its owner) or the superuser may remove it.");
    EXPECT_EQ(dir.Read("sticky/notes.txt"), "the old text\r\n");
    EXPECT_TRUE(Doc()->IsModified());
    host::UnmapDrive('E');
}

// A save that did not finish, met on a full disk: what the file holds now cannot be kept aside,
// so nothing is put back over it. The box says where each text lies, the editor shows the file
// as it is, and the next open, with room, puts the older text back.
TEST_F(NotepadAppTest, AnUnfinishedSaveMetOnAFullDiskLeavesBothTexts)
{
    dir.Write("full/X2.txt", "NEWEST\r\n");
    dir.Write("full/X2.txt.~old", "OLD\r\n");
    host::MapDrive('F', (dir.path() / "full").string());
    ASSERT_TRUE(host::SetDriveFreeSpace('F', 4, 1000000));
    host::AnswerMessageBox("A save of F:\\X2.txt did not finish", IDOK);
    ASSERT_TRUE(Start("F:\\X2.txt"));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0],
              "A save of F:\\X2.txt did not finish, and the file may have been cut short. What it held before that "
              "save, kept in F:\\X2.txt.~old, could not be put back (the disk is full): what it holds now, perhaps a "
              "later save, could not be kept elsewhere first, so both are left as they are and the file is read as "
              "it is. Putting it back is tried again the next time the file is read.");
    EXPECT_EQ(Text(), "NEWEST\r\n");
    EXPECT_EQ(dir.Read("full/X2.txt.~old"), "OLD\r\n");
    Stop();
    ASSERT_TRUE(host::ClearDriveFreeSpace('F'));
    host::AnswerMessageBox("What it held until then has been kept as F:\\X2.txt.damaged.", IDOK);
    ASSERT_TRUE(Start("F:\\X2.txt"));
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Text(), "OLD\r\n");
    EXPECT_EQ(dir.Read("full/X2.txt.damaged"), "NEWEST\r\n");
    host::UnmapDrive('F');
}

TEST_F(NotepadAppTest, SavingReplacesTheFileOnlyOnceTheNewOneIsWhole)
{
    dir.Write("page.txt", "one\r\n");
    ASSERT_TRUE(Start("T:\\page.txt"));
    EXPECT_EQ(Title(), "page.txt - Veltra Notepad");
    Type("two\r\n");
    Command(ID_FILE_SAVE);
    EXPECT_EQ(dir.Read("page.txt"), "one\r\ntwo\r\n");
    EXPECT_FALSE(Doc()->IsModified());
    // Save As writes the other file and the document takes its name.
    host::AnswerCommonDialog("save", "T:\\copy.txt");
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(dir.Read("copy.txt"), "one\r\ntwo\r\n");
    EXPECT_EQ(Title(), "copy.txt - Veltra Notepad");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);  // and the profile
}

// Save keeps the file the user named: through a symbolic link it changes the link's target and
// the link stays; a file with a second name keeps both on the new text; a private file stays
// private. A copy of the old text that an unfinished save left beside the file is taken back on
// open.
TEST_F(NotepadAppTest, SavingKeepsLinksNamesAndPermissions)
{
    dir.Write("real/target.txt", "linked\r\n");
    std::filesystem::create_symlink("real/target.txt", dir.path() / "link.txt");
    dir.Write("doc.txt", "named twice\r\n");
    std::filesystem::create_hard_link(dir.path() / "doc.txt", dir.path() / "second.txt");
    dir.Write("priv.txt", "private\r\n");
    std::filesystem::permissions(dir.path() / "priv.txt", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    for (const char* name : {"link.txt", "doc.txt", "priv.txt"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Start((std::string("T:\\") + name).c_str()));
        Type("edited\r\n");
        Command(ID_FILE_SAVE);
        EXPECT_FALSE(Doc()->IsModified());
        Stop();
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.txt"));
    EXPECT_EQ(dir.Read("real/target.txt"), "linked\r\nedited\r\n");
    EXPECT_EQ(dir.Read("doc.txt"), "named twice\r\nedited\r\n");
    EXPECT_EQ(dir.Read("second.txt"), "named twice\r\nedited\r\n");
    EXPECT_EQ(dir.Read("priv.txt"), "private\r\nedited\r\n");
    EXPECT_EQ(std::filesystem::status(dir.path() / "priv.txt").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(Messages().empty());

    // A save killed half way through writing the file in place: cut short, its old text kept
    // beside it. Opening it puts the old text back (under both names), keeps the cut text beside
    // it, says so and where, and shows it; the next open finds nothing more to say.
    dir.Write("doc.txt.~old", "named twice\r\nedited\r\n");
    std::filesystem::resize_file(dir.path() / "doc.txt", 14);
    host::AnswerMessageBox("A save of T:\\doc.txt did not finish, and the file may have been cut short: what it "
                           "held before that save has been put back. What it held until then has been kept as "
                           "T:\\doc.txt.damaged.",
                           IDOK);
    ASSERT_TRUE(Start("T:\\doc.txt"));
    EXPECT_EQ(Text(), "named twice\r\nedited\r\n");
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(dir.Read("second.txt"), "named twice\r\nedited\r\n");
    EXPECT_EQ(dir.Read("doc.txt.damaged"), "named twice\r\ne");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "doc.txt.~old"));
    Stop();
    ASSERT_TRUE(Start("T:\\doc.txt"));
    EXPECT_EQ(Messages().size(), 1u);
}

// A copy of older text that a save killed half way left beside a file that has one name now:
// Save As over that file, answered Yes, writes the new text and keeps the copy under another
// name, saying where, so that the next open shows the new text and has nothing to say.
TEST_F(NotepadAppTest, SaveAsOverAFileKeepsTheCopyAnUnfinishedSaveLeftAside)
{
    dir.Write("X2.txt", "the older te");
    dir.Write("X2.txt.~old", "the older text\r\n");
    dir.Write("draft.txt", "the new text\r\n");
    ASSERT_TRUE(Start("T:\\draft.txt"));
    host::AnswerCommonDialog("save", "T:\\X2.txt");
    host::AnswerMessageBox("already exists", IDYES);
    host::AnswerMessageBox("An earlier save of T:\\X2.txt did not finish", IDOK);
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(dir.Read("X2.txt"), "the new text\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "X2.txt.~old"));
    EXPECT_EQ(dir.Read("X2.txt.damaged"), "the older text\r\n");
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], "An earlier save of T:\\X2.txt did not finish, and the file may have been cut short: "
                             "what it held before that save has been kept as T:\\X2.txt.damaged.");
    Stop();
    ASSERT_TRUE(Start("T:\\X2.txt"));
    EXPECT_EQ(Text(), "the new text\r\n");
    EXPECT_EQ(Messages().size(), 2u) << "nothing more to say";
    EXPECT_EQ(dir.Read("X2.txt"), "the new text\r\n");
}

// An unfinished save met on a full disk leaves both texts; a save made once there is room again,
// before any other open, keeps the older text under another name and says where, and the next
// open shows what was saved.
TEST_F(NotepadAppTest, ASaveAfterBothTextsWereLeftKeepsTheOlderOne)
{
    dir.Write("full/X2.txt", "NEWER cut\r\n");
    dir.Write("full/X2.txt.~old", "OLD whole\r\n");
    host::MapDrive('F', (dir.path() / "full").string());
    ASSERT_TRUE(host::SetDriveFreeSpace('F', 4, 1000000));
    host::AnswerMessageBox("could not be put back (the disk is full)", IDOK);
    ASSERT_TRUE(Start("F:\\X2.txt"));
    ASSERT_TRUE(host::ClearDriveFreeSpace('F'));
    Type("SAVED\r\n");
    host::AnswerMessageBox("An earlier save of F:\\X2.txt did not finish", IDOK);
    Command(ID_FILE_SAVE);
    EXPECT_FALSE(Doc()->IsModified());
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], "An earlier save of F:\\X2.txt did not finish, and the file may have been cut short: "
                             "what it held before that save has been kept as F:\\X2.txt.damaged.");
    EXPECT_EQ(dir.Read("full/X2.txt"), "NEWER cut\r\nSAVED\r\n");
    EXPECT_EQ(dir.Read("full/X2.txt.damaged"), "OLD whole\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "full" / "X2.txt.~old"));
    Stop();
    ASSERT_TRUE(Start("F:\\X2.txt"));
    EXPECT_EQ(Text(), "NEWER cut\r\nSAVED\r\n");
    EXPECT_EQ(Messages().size(), 2u);
    host::UnmapDrive('F');
}

// A file the user may not write, a whole copy of older text beside it: the editor shows the file
// as it is and says that it may be cut short and where the whole copy lies; nothing is written.
TEST_F(NotepadAppTest, AFileTheUserMayNotWriteTellsWhereTheWholeCopyLies)
{
    dir.Write("ro.txt", "NEWER cut\r\n");
    dir.Write("ro.txt.~old", "OLD whole\r\n");
    std::filesystem::permissions(dir.path() / "ro.txt", std::filesystem::perms::owner_read);
    host::AnswerMessageBox("lies whole in", IDOK);
    ASSERT_TRUE(Start("T:\\ro.txt"));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "A save of T:\\ro.txt did not finish, and the file may have been cut short: what it "
                             "held before that save lies whole in T:\\ro.txt.~old. This user may not write the file, "
                             "so it is read as it is.");
    EXPECT_EQ(Text(), "NEWER cut\r\n");
    EXPECT_EQ(dir.Read("ro.txt.~old"), "OLD whole\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ro.txt.damaged"));
}

// ---- Recent files --------------------------------------------------------------------------------

TEST_F(NotepadAppTest, RecentFilesKeepTheNewestFourAcrossARestart)
{
    ASSERT_TRUE(Start());
    HMENU fileMenu = ::GetSubMenu(::GetMenu(Frame()->m_hWnd), 0);
    CMenu* file = nullptr;
    auto menuTexts = [&] {
        Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(fileMenu), 0);
        file = CMenu::FromHandle(fileMenu);
        std::vector<std::string> texts;
        for (UINT i = 0; i < file->GetMenuItemCount(); ++i) {
            UINT id = file->GetMenuItemID(static_cast<int>(i));
            if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE16) {
                CString text;
                file->GetMenuString(i, text, MF_BYPOSITION);
                texts.push_back(static_cast<LPCSTR>(text));
            }
        }
        return texts;
    };
    // While empty: the one item, greyed.
    EXPECT_EQ(menuTexts(), std::vector<std::string>{"Recent File"});
    EXPECT_TRUE(::GetMenuState(fileMenu, ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);

    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) {
        dir.Write(name, name);
        ASSERT_NE(app->OpenDocumentFile((std::string("T:\\") + name).c_str()), nullptr);
    }
    const std::vector<std::string> expected = {"&1 T:\\e.txt", "&2 T:\\d.txt", "&3 T:\\c.txt", "&4 T:\\b.txt"};
    EXPECT_EQ(menuTexts(), expected);
    EXPECT_FALSE(::GetMenuState(fileMenu, ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);

    Stop();
    ASSERT_TRUE(Start());
    fileMenu = ::GetSubMenu(::GetMenu(Frame()->m_hWnd), 0);
    EXPECT_EQ(menuTexts(), expected);

    // An entry whose file is gone says so and leaves the list.
    std::filesystem::remove(dir.path() / "d.txt");
    host::AnswerMessageBox("Cannot find this file", IDOK);
    Command(ID_FILE_MRU_FILE2);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("T:\\d.txt\n", 0), 0u) << Messages()[0];
    EXPECT_EQ(menuTexts(), (std::vector<std::string>{"&1 T:\\e.txt", "&2 T:\\c.txt", "&3 T:\\b.txt"}));
    // A working entry opens its file and comes first.
    Command(ID_FILE_MRU_FILE3);
    EXPECT_EQ(Title(), "b.txt - Veltra Notepad");
    EXPECT_EQ(menuTexts(), (std::vector<std::string>{"&1 T:\\b.txt", "&2 T:\\e.txt", "&3 T:\\c.txt"}));
}

// ---- The window ----------------------------------------------------------------------------------

TEST_F(NotepadAppTest, WindowWrapsLongLinesAndHasItsBars)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(Title(), "Untitled - Veltra Notepad");
    EXPECT_FALSE(View()->GetStyle() & WS_HSCROLL);
    EXPECT_FALSE(View()->GetStyle() & ES_AUTOHSCROLL);
    Type(std::string(500, 'w'));
    EXPECT_GT(View()->SendMessage(EM_GETLINECOUNT), 1);

    CToolBar& bar = Frame()->ToolBar();
    const UINT buttons[] = {ID_FILE_NEW,   ID_FILE_OPEN,  ID_FILE_SAVE, ID_SEPARATOR,  ID_EDIT_CUT,
                            ID_EDIT_COPY,  ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT};
    ASSERT_EQ(bar.GetCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bar.GetItemID(i), buttons[i]) << i;
    // Cut and Copy want a selection.
    EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(ID_EDIT_CUT)) & TBBS_DISABLED);
    View()->GetEditCtrl().SetSel(0, 3);
    Idle();
    EXPECT_FALSE(bar.GetButtonStyle(bar.CommandToIndex(ID_EDIT_CUT)) & TBBS_DISABLED);

    CStatusBar& status = Frame()->StatusBar();
    ASSERT_EQ(status.GetCount(), 4);
    EXPECT_EQ(status.GetItemID(1), static_cast<UINT>(ID_INDICATOR_CAPS));
    EXPECT_STREQ(status.GetPaneText(0), "Ready");

    // The View menu's toggles hide and show the bars; the view takes the room.
    CRect before, after;
    View()->GetWindowRect(&before);
    Command(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(bar.IsVisible());
    View()->GetWindowRect(&after);
    EXPECT_LT(after.top, before.top);
    Command(ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(status.IsVisible());
    View()->GetWindowRect(&after);
    EXPECT_GT(after.bottom, before.bottom);
    Command(ID_VIEW_TOOLBAR);
    Command(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(bar.IsVisible() && status.IsVisible());
    View()->GetWindowRect(&after);
    EXPECT_EQ(after, before);
}

TEST_F(NotepadAppTest, KeyIndicatorsFollowTheLockKeys)
{
    ASSERT_TRUE(Start());
    CStatusBar& status = Frame()->StatusBar();
    const struct {
        UINT vk;
        int pane;
        const char* text;
    } keys[] = {{VK_CAPITAL, 1, "CAP"}, {VK_NUMLOCK, 2, "NUM"}, {VK_SCROLL, 3, "SCRL"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.text);
        bool on = (GetKeyState(static_cast<int>(k.vk)) & 1) != 0;
        EXPECT_EQ(std::string(status.GetShownText(k.pane)), on ? k.text : "");
        host::KeyDown(k.vk);
        host::KeyUp(k.vk);
        ui::PumpUntilIdle();
        Idle();
        EXPECT_EQ(std::string(status.GetShownText(k.pane)), on ? "" : k.text);
        host::KeyDown(k.vk);
        host::KeyUp(k.vk);
        ui::PumpUntilIdle();
        Idle();
        EXPECT_EQ(std::string(status.GetShownText(k.pane)), on ? k.text : "");
    }
}

TEST_F(NotepadAppTest, FindAndReplaceThroughTheirDialogs)
{
    ASSERT_TRUE(Start());
    Type("one fish, two fish\r\nred fish");
    auto press = [](HWND dlg, int id) {
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
        ui::PumpUntilIdle();
    };
    Command(ID_EDIT_REPLACE);
    HWND replace = FindWindowA(nullptr, "Replace");
    ASSERT_NE(replace, nullptr);
    SetDlgItemTextA(replace, edt1, "fish");
    SetDlgItemTextA(replace, edt2, "cat");
    press(replace, psh2);  // Replace All
    EXPECT_EQ(Text(), "one cat, two cat\r\nred cat");
    press(replace, IDCANCEL);
    EXPECT_FALSE(IsWindow(replace));

    View()->GetEditCtrl().SetSel(0, 0);
    Command(ID_EDIT_FIND);
    HWND find = FindWindowA(nullptr, "Find");
    ASSERT_NE(find, nullptr);
    SetDlgItemTextA(find, edt1, "RED");
    press(find, IDOK);  // Find Next
    int start = 0, end = 0;
    View()->GetEditCtrl().GetSel(start, end);
    EXPECT_EQ(start, 18);
    EXPECT_EQ(end, 21);
    press(find, IDCANCEL);
    Doc()->SetModifiedFlag(FALSE);
}

// ---- Printing ------------------------------------------------------------------------------------

// The words of a printed page, in order, joined by spaces.
std::string PageWords(const host::PageTexts& words)
{
    std::string joined;
    for (const auto& word : words)
        joined += (joined.empty() ? "" : " ") + word.text;
    return joined;
}

TEST_F(NotepadAppTest, PrintsTheTextPageByPageToThePrinter)
{
    host::SetPrintFolder((dir.path() / "printed").string());
    host::ClearPrintedJobs();
    // Enough numbered lines for a second page, and one line wider than the page.
    std::string text;
    for (int i = 1; i <= 90; ++i)
        text += "Line " + std::to_string(i) + " of the notes.\r\n";
    text += std::string(60, 'w') + " " + std::string(300, 'z') + "\r\nThe end.";
    dir.Write("long.txt", text);
    ASSERT_TRUE(Start("T:\\long.txt"));

    host::AnswerCommonDialog("print", "");
    Command(ID_FILE_PRINT);
    ASSERT_EQ(host::PrintedJobs().size(), 1u);
    host::PrintedJob job = host::PrintedJobs()[0];
    EXPECT_EQ(job.docName, "long.txt");
    ASSERT_GE(job.texts.size(), 2u);
    std::string first = PageWords(job.texts.front());
    std::string last = PageWords(job.texts.back());
    EXPECT_EQ(first.rfind("Line 1 of the notes.", 0), 0u) << first;
    EXPECT_EQ(last.find("Line 1 "), std::string::npos);
    EXPECT_NE(last.find("The end."), std::string::npos) << last;
    // Every line is printed once, in order, across the pages.
    std::string all;
    for (const auto& page : job.texts)
        all += PageWords(page) + " ";
    size_t at = 0;
    for (int i = 1; i <= 90; ++i) {
        size_t next = all.find("Line " + std::to_string(i) + " of", at);
        ASSERT_NE(next, std::string::npos) << i;
        at = next;
    }
    // The PDF written holds the same pages.
    ASSERT_TRUE(std::filesystem::exists(job.file));
    EXPECT_EQ(pdf_reader::PageCount(job.file), static_cast<int>(job.texts.size()));
    std::vector<std::string> pages = pdf_reader::PageTexts(job.file);
    ASSERT_EQ(pages.size(), job.texts.size());
    EXPECT_NE(pages[0].find("Line 1 of the notes."), std::string::npos);
    EXPECT_NE(pages.back().find("The end."), std::string::npos);

    // /p on the command line prints without a dialog and ends the program.
    Stop();
    host::ClearPrintedJobs();
    EXPECT_FALSE(Start("/p T:\\long.txt"));
    ASSERT_EQ(host::PrintedJobs().size(), 1u);
    EXPECT_EQ(host::PrintedJobs()[0].texts.size(), job.texts.size());
}

TEST_F(NotepadAppTest, PicturesOfTheEditorAndItsAboutBox)
{
    dir.Write("letter.txt", "Dear reader,\r\n\r\nThese notes were taken while reading about volcanoes. "
                            "Lava fountains rise from fissures on the flank at night.\r\n");
    ASSERT_TRUE(Start("T:\\letter.txt"));
    Frame()->MoveWindow(40, 40, 520, 360);
    ui::PumpUntilIdle();
    Idle();
    Frame()->UpdateWindow();
    const char* keep = std::getenv("VL_SCREENSHOT_DIR");
    auto shoot = [&](HWND window, const std::string& name) {
        RECT r;
        GetWindowRect(window, &r);
        std::string png = (dir.path() / name).string();
        ASSERT_TRUE(host::SaveDesktopPng(png, &r));
        EXPECT_EQ(dir.Read(name).substr(1, 3), "PNG");
        if (keep)
            std::filesystem::copy_file(png, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    };
    shoot(Frame()->m_hWnd, "notepad-document.png");
    host::RunInNextModalLoop([&](HWND about) {
        CString caption;
        CWnd::FromHandle(about)->GetWindowText(caption);
        EXPECT_STREQ(caption, "About Veltra Notepad");
        shoot(about, "notepad-about.png");
        SendMessageA(about, WM_COMMAND, IDOK, 0);
    });
    Command(ID_APP_ABOUT);
}

}  // namespace
