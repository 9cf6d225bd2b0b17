// The message centre at the end of Update Now in the running program: the start-up menu's Update
// Now row against the loopback update server serving the sample update set, with the message
// centre library (and its helper program) in the program's folder. The run ends with the count
// of the sample set's new messages and the dialog; the Online menu opens it again later. The
// sample library message is fetched, verified, shown by the
// helper and acknowledged. Screenshots of the dialog over the program.
#include "ScriptedOnlineAppTest.h"

#include "base/VLMessages.h"

#include <DialogDriver.h>
#include <ListViewText.h>
#include <Waits.h>

#include <host/Clock.h>
#include <host/UiScript.h>

#include <cstdlib>
#include <fstream>

namespace apptest {
namespace {

namespace fs = std::filesystem;

constexpr int kList = 1007;
constexpr int kView = 1004;

// The sample set's messages, the most urgent first: the service hours, the welcome, the library
// message.
const std::vector<std::string> kSubjects = {"Service hours", "Welcome to the July updates", "A new message viewer"};

std::vector<std::string> Column(HWND dlg, int column) { return ui::dialog::ListViewColumn(dlg, kList, column); }

class MessageCentreUpdateAppTest : public ScriptedOnlineAppTest {
protected:
    void SetUp() override
    {
        ScriptedOnlineAppTest::SetUp();
        // The message centre and its helper, as the program ships them beside itself.
        for (const char* name : {"libbulletin.so", "msghost"})
            fs::create_symlink(fs::read_symlink("/proc/self/exe").parent_path() / name, Prog() / name);
        // The helper is a process of its own: it learns the drive map and where its boxes go
        // from its environment.
        setenv("VL_DRIVES", ("T=" + (dir.path() / "t").string() + ",fixed,TESTDRIVE").c_str(), 1);
        setenv("VL_SYSTEM_ROOT", (dir.path() / "system").c_str(), 1);
        setenv("VL_MESSAGEBOX_LOG", (dir.path() / "boxes.log").c_str(), 1);
        // The reader's answer to the box the library message shows in the helper.
        std::ofstream(dir.path() / "answers.txt") << "OK\tA library message\n";
        setenv("VL_MESSAGEBOX_SCRIPT", (dir.path() / "answers.txt").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("VL_DRIVES");
        unsetenv("VL_SYSTEM_ROOT");
        unsetenv("VL_MESSAGEBOX_LOG");
        unsetenv("VL_MESSAGEBOX_SCRIPT");
        ScriptedOnlineAppTest::TearDown();
    }

    // The captions and texts of the boxes another process (the helper) showed.
    std::vector<std::pair<std::string, std::string>> HelperBoxes() const
    {
        std::vector<std::pair<std::string, std::string>> boxes;
        std::ifstream in(dir.path() / "boxes.log");
        std::string line;
        while (std::getline(in, line)) {
            const size_t a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
            if (line.substr(0, a) != std::to_string(GetCurrentProcessId()))
                boxes.emplace_back(line.substr(a + 1, b - a - 1), line.substr(b + 1, c - b - 1));
        }
        return boxes;
    }
    std::vector<std::string> Fetched() const
    {
        std::vector<std::string> names;
        for (const auto& r : server->Requests())
            names.push_back(r.name);
        return names;
    }
    static bool PumpUntil(HWND dlg, const std::function<bool()>& done) { return ui::dialog::PumpUntil(dlg, done); }
    // Close; a request still pending (an acknowledgement) is waited for.
    static void Close(HWND dlg)
    {
        ui::dialog::Click(dlg, IDOK);
        EXPECT_TRUE(PumpUntil(dlg, [&] { return !IsWindowVisible(dlg); }));
    }
    static void Select(HWND dlg, int row)
    {
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        SendMessageA(GetDlgItem(dlg, kList), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        ui::dialog::Pump(dlg);
    }
    // The Online menu's Message Centre, chosen from the menu bar as the reader does (Alt+O, then
    // the item), with the steps run in the dialog it opens.
    void ChooseMessageCentre(std::function<void(HWND)> steps)
    {
        host::RunInNextModalLoop([](HWND) { EXPECT_TRUE(host::ChooseMenuItem(ID_MESSAGE_CENTRE)); });
        ui::dialog::Drive(std::move(steps));
        Frame()->SendMessage(WM_SYSCOMMAND, SC_KEYMENU, 'o');
        ui::PumpUntilIdle();
    }
    std::vector<std::string> CentreBoxes() const
    {
        std::vector<std::string> texts;
        for (const auto& box : host::MessageBoxLog())
            if (box.caption == "Veltra Message Centre")
                texts.push_back(box.text);
        return texts;
    }
};

TEST_F(MessageCentreUpdateAppTest, UpdateNowEndsWithTheNewMessagesAndTheMenuOpensThemAgain)
{
    host::AnswerMessageBox("You have 3 new messages.", IDOK);
    ui::dialog::Drive([&](HWND dlg) {
        EXPECT_EQ(Column(dlg, 0), kSubjects);
        EXPECT_EQ(Column(dlg, 3), (std::vector<std::string>{"UnRead", "UnRead", "UnRead"}));
        // The welcome read in the viewer.
        Select(dlg, 1);
        ui::dialog::Drive([&](HWND viewer) {
            EXPECT_EQ(ui::dialog::Text(viewer, 1000).rfind("Five article updates wait in Article Updates", 0), 0u);
            ui::dialog::Click(viewer, IDOK);
        });
        ui::dialog::Click(dlg, kView);
        EXPECT_TRUE(PumpUntil(dlg, [&] { return !server->Acknowledged().empty(); }));
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "message-centre-after-update-now.png");
        Close(dlg);
    });
    ASSERT_TRUE(Start(kUpdateNowRow));
    ui::PumpUntilIdle();
    EXPECT_EQ(CentreBoxes(), std::vector<std::string>{"You have 3 new messages."});
    EXPECT_TRUE(fs::exists(Prog() / "download" / "vlmc.maf"));

    // Later, from the menu bar: the same three, the welcome read, and no count (nothing new).
    ChooseMessageCentre([&](HWND dlg) {
        EXPECT_EQ(Column(dlg, 0), kSubjects);
        EXPECT_EQ(Column(dlg, 3), (std::vector<std::string>{"UnRead", "Read", "UnRead"}));
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "message-centre-from-the-online-menu.png");
        ui::dialog::Click(dlg, IDOK);
    });
    EXPECT_EQ(host::PendingModalActions(), 0u) << "the menu and the dialog were both seen";
    EXPECT_EQ(CentreBoxes().size(), 1u);
    EXPECT_EQ(server->Acknowledged(), std::vector<std::string>{"vlm0701"});
    EXPECT_TRUE(HelperBoxes().empty()) << "the library message was not viewed: nothing was run";
}

// Library messages are on with the profile as installed: no key is set.
TEST_F(MessageCentreUpdateAppTest, WithLibraryMessagesOnTheSampleOneIsVerifiedRunInTheHelperAndAcknowledged)
{
    host::AnswerMessageBox("You have 3 new messages.", IDOK);
    ui::dialog::Drive([&](HWND dlg) {
        ASSERT_EQ(Column(dlg, 0), kSubjects);
        Select(dlg, 2);
        const size_t before = Fetched().size();
        ui::dialog::Click(dlg, kView);
        EXPECT_TRUE(PumpUntil(dlg, [&] { return !server->Acknowledged().empty(); }));
        EXPECT_TRUE(PumpUntil(dlg, [&] { return IsWindowVisible(GetDlgItem(dlg, IDOK)) != FALSE; }));
        EXPECT_EQ(Column(dlg, 3)[2], "Read");
        const auto fetched = Fetched();
        EXPECT_EQ(std::vector<std::string>(fetched.begin() + static_cast<long>(before), fetched.end()),
                  (std::vector<std::string>{"nph-get_object/vlm0703.sig", "nph-get_object/vlm0703.dll",
                                            "nph-ack_message"}));
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "message-centre-library-message-run.png");
        Close(dlg);
    });
    ASSERT_TRUE(Start(kUpdateNowRow));
    ui::PumpUntilIdle();
    EXPECT_EQ(HelperBoxes(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Veltra Message", "A library message: the message centre fetches it, checks its signature and runs "
                                     "it apart from the program."}}));
    EXPECT_EQ(server->Acknowledged(), std::vector<std::string>{"vlm0703"});
    EXPECT_TRUE(fs::exists(Prog() / "download" / "vlm0703.dll"));
}

}  // namespace
}  // namespace apptest
