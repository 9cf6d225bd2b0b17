// The message centre in the running program on the sample disc: a manifest with message lines in
// the download folder, the online manager's message-centre step (the one Update Now takes last)
// giving "You have 3 new messages." and the dialog, and the Online menu's Message Centre (9050)
// opening it again later with what the reader did; screenshots of the dialog and the viewer.
#include "AppTestSupport.h"

#include "base/DataFolders.h"
#include "base/VLMessages.h"
#include "online/Cloud.h"

#include <MessageLinesWriter.h>

#include <DialogDriver.h>
#include <ListViewText.h>

#include <host/UiScript.h>

#include <commctrl.h>

namespace apptest {
namespace {

std::vector<std::string> Subjects(HWND dlg, int column = 0) { return ui::dialog::ListViewColumn(dlg, 1007, column); }

class MessageCentreAppTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        std::filesystem::create_symlink(std::filesystem::path(VL_LIBRARY_DIR) / "libbulletin.so",
                                        Prog() / "libbulletin.so");
        // The sample update set's three messages, as the manifest "online.upd" brings them (one
        // speaks of the checksum, as a message may).
        discbuilder::WriteManifestWithMessages(
            Prog() / "download" / "online.upd", {"LASTUPDATE:946684800"},
            {{false, "WELCOME", 3, 946684800, "Welcome to Veltra Online",
              "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Welcome! {\\b New articles} arrive every month.\\par}"},
             {false, "TIPS01", 2, 946771200, "Tips for searching",
              "Use quotes for exact phrases: 100% sure. Downloads: compare the checksum: it must match."},
             {true, "QUIZ0100", 1, 946857600, "Monthly quiz", "quiz=1"}});
    }
};

TEST_F(MessageCentreAppTest, NewMessagesAreToldShownAndOpenedAgainFromTheOnlineMenu)
{
    ASSERT_TRUE(Start(kBrowseRow));
    ui::PumpUntilIdle();
    ASSERT_NE(nullptr, Frame());
    CCloud* cloud = GetAppCloud();
    ASSERT_NE(nullptr, cloud);
    EXPECT_EQ(GetDownloadDir(), "T:\\prog\\download\\");

    // The message-centre step of the update: the count, then the list by priority.
    host::AnswerMessageBox("You have 3 new messages.", IDOK);
    ui::dialog::Drive([&](HWND dlg) {
        EXPECT_EQ(Subjects(dlg), (std::vector<std::string>{"Welcome to Veltra Online", "Tips for searching",
                                                           "Monthly quiz"}));
        EXPECT_EQ(Subjects(dlg, 3), (std::vector<std::string>{"UnRead", "UnRead", "UnRead"}));
        // The welcome message read in the viewer.
        HWND list = GetDlgItem(dlg, 1007);
        LVITEMA select{};
        select.stateMask = LVIS_SELECTED;
        select.state = LVIS_SELECTED;
        SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
        ui::dialog::Pump(dlg);
        ui::dialog::Drive([&](HWND viewer) {
            EXPECT_EQ(ui::dialog::Text(viewer, 1000), "Welcome! New articles arrive every month.\r\n");
            ui::dialog::Screenshot(viewer, "message-centre-viewer.png");
            ui::dialog::Click(viewer, IDOK);
        });
        ui::dialog::Click(dlg, 1004);
        ui::dialog::Screenshot(dlg, "message-centre-dialog.png");
        ui::dialog::Click(dlg, IDOK);
    });
    cloud->SetMessagesWaiting(TRUE);
    cloud->RunMessageCenter();
    EXPECT_FALSE(cloud->HasMessagesWaiting());
    auto log = host::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].caption, "Veltra Message Centre");

    // Later, the Online menu's Message Centre: the same messages, the welcome one read.
    ui::dialog::Drive([&](HWND dlg) {
        EXPECT_EQ(Subjects(dlg, 3), (std::vector<std::string>{"Read", "UnRead", "UnRead"}));
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "message-centre-over-program.png");
        ui::dialog::Click(dlg, IDOK);
    });
    Frame()->SendMessage(WM_COMMAND, ID_MESSAGE_CENTRE);
    ui::PumpUntilIdle();
    EXPECT_EQ(host::MessageBoxLog().size(), 1u) << "nothing new: no count";
    EXPECT_TRUE(std::filesystem::exists(Prog() / "download" / "vlmc.maf"));
}

}  // namespace
}  // namespace apptest
