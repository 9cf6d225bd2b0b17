// Library messages: their names, their signatures, the helper program that runs them, View on
// one in the message centre (on unless the profile's [Online] "LibraryMessages" is 0), and the
// centre closed while its requests are at any point of their way.
#include "BulletinTestSupport.h"

#include <MessageSigner.h>

#include "messages/AckUrl.h"
#include "messages/MessageItem.h"
#include "messages/MessageList.h"
#include "messages/MessageSignature.h"
#include "messages/ObjectUrl.h"

#include <commctrl.h>
#include <windows.h>

#include <DialogDriver.h>
#include <ListViewText.h>
#include <UpdateServer.h>
#include <portix/EngineSettings.h>
#include <portix/Status.h>
#include <portixcmn/PortixCmn.h>
#include <host/Paths.h>

#include <gtest/gtest.h>
#include <sodium.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace bulletintest {
namespace {

namespace fs = std::filesystem;

typedef void (*SHOWPROC)(const CString&, const CString&, const CString&);

fs::path BinDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

std::string ReadHost(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LibraryMessageNames, TheIdNamesTheLibraryAndNothingElseReachesAPath)
{
    const struct {
        const char* id;
        const char* name;
    } cases[] = {
        {"AB012345", "AB012300"},  // eight characters, '0' third: the first six and "00"
        {"AB112345", "AB112345"},
        {"AB01234", "AB01234"},    // seven characters keep their name
        {"vlm0703", "vlm0703"},
        {"ABCDEFGHI", "ABCDEFGHI"},  // nine characters
        {"AB0 2.x", "AB0 2.x"},
        {"../x", ""},
        {"a\\b", ""},
        {"AUX", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CMessageItem::LibraryName(c.id)), c.name) << c.id;
}

TEST(LibraryMessageAck, TheAddressDropsTheLastTwoSegments)
{
    const struct {
        const char* object;
        const char* ack;
    } cases[] = {
        {"http://127.0.0.1:8417/x/a/b/get", "http://127.0.0.1:8417/x/a/nph-ack_message"},
        {"http://127.0.0.1:8417/cgi-bin/nph-get_object/", "http://127.0.0.1:8417/cgi-bin/nph-ack_message"},
        {"get", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(AckUrl(c.object)), c.ack) << c.object;
}

TEST(LibraryMessageUrl, TheFileNameIsEscapedInTheObjectAddress)
{
    const struct {
        const char* file;
        const char* url;
    } cases[] = {
        {"AB012345.sig", "http://127.0.0.1:8417/nph-get_object/AB012345.sig"},
        {"MSG-2000.01_x~.dll", "http://127.0.0.1:8417/nph-get_object/MSG-2000.01_x~.dll"},
        {"a b#c%d&e+f.sig", "http://127.0.0.1:8417/nph-get_object/a%20b%23c%25d%26e%2Bf.sig"},
        {"\xe9t\xe9.dll", "http://127.0.0.1:8417/nph-get_object/%E9t%E9.dll"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(ObjectUrl("http://127.0.0.1:8417/nph-get_object/", c.file)), c.url) << c.file;
}

class LibraryMessageTest : public BulletinTest {
protected:
    void SetUp() override
    {
        BulletinTest::SetUp();
        ASSERT_GE(sodium_init(), 0);
        // The helper is a process of its own: it learns the drive map and where its boxes go from
        // its environment.
        setenv("VL_DRIVES", ("T=" + (dir.path() / "t").string() + ",fixed,TESTDRIVE").c_str(), 1);
        // A system tree (and so a registry with the connection settings) of the test's own.
        fs::create_directories(dir.path() / "system");
        host::SetSystemRoot((dir.path() / "system").string());
        setenv("VL_SYSTEM_ROOT", (dir.path() / "system").c_str(), 1);
        setenv("VL_MESSAGEBOX_LOG", BoxLog().c_str(), 1);
        // The reader's answer to the box a library message shows in the helper.
        std::ofstream(dir.path() / "answers.txt") << "OK\tShown by the helper\nOK\tHello from the sample\n";
        setenv("VL_MESSAGEBOX_SCRIPT", (dir.path() / "answers.txt").c_str(), 1);
        fs::create_directories(dir.path() / "t" / "prog");
        // The program (and so its profile) lives in the test's own folder: tests running side by
        // side must not share one profile next to the test binary.
        host::SetProgramPlatformPath("T:\\prog\\vl00i1se.exe");
        for (const char* name : {"libbulletin.so", "msghost", "libportixcmn.so", "libptdtest.so", "libptdgenrc.so"})
            fs::create_symlink(BinDir() / name, dir.path() / "t" / "prog" / name);
    }
    void TearDown() override
    {
        if (library != nullptr)
            FreeLibrary(library);
        host::SetProgramPlatformPath("");
        unsetenv("VL_DRIVES");
        unsetenv("VL_SYSTEM_ROOT");
        host::SetSystemRoot("");
        unsetenv("VL_MESSAGEBOX_LOG");
        unsetenv("VL_MESSAGEBOX_SCRIPT");
        BulletinTest::TearDown();
    }
    fs::path BoxLog() const { return dir.path() / "boxes.log"; }
    // The texts of the boxes the helper showed.
    std::vector<std::string> HelperBoxes() const
    {
        std::vector<std::string> texts;
        std::ifstream in(BoxLog());
        std::string line;
        while (std::getline(in, line)) {
            // pid, caption, text, type, answer; the test's own boxes are logged too
            const size_t a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
            if (line.substr(0, a) != std::to_string(GetCurrentProcessId()))
                texts.push_back(line.substr(b + 1, c - b - 1));
        }
        return texts;
    }

    // A built library copied into the download folder as "<name>.dll", signed for the id with
    // the development key (or not at all).
    void PutLibrary(const std::string& built, const std::string& id, bool sign = true)
    {
        const fs::path target = Host(std::string(CMessageItem::LibraryName(id.c_str())) + ".dll");
        fs::copy_file(BinDir() / built, target, fs::copy_options::overwrite_existing);
        if (sign) {
            std::string error;
            ASSERT_TRUE(discbuilder::WriteMessageSignature(target, id, error)) << error;
        }
    }

    // Runs the helper as the message centre does: its exit code.
    int RunHelper(const std::string& arguments)
    {
        Write("text.txt", "Hello from the sample");
        std::string command = "\"T:\\prog\\msghost.exe\" " + arguments;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessA("T:\\prog\\msghost.exe", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process))
            return -100;
        DWORD code = static_cast<DWORD>(-101);  // the helper did not end
        if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(waits::kDeadline.count() * 1000)) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &code);
        else
            TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return static_cast<int>(code);
    }

    // The message centre, with the program's profile as a fresh install has it (no
    // "LibraryMessages" key) or with library messages switched off.
    void LoadCentre(bool libraryMessages)
    {
        char module[MAX_PATH] = {};
        const DWORD n = GetModuleFileName(nullptr, module, MAX_PATH);
        ASSERT_GT(n, 3u);
        std::string ini(module, n - 3);
        ini += "ini";
        ASSERT_EQ(ini, "T:\\prog\\vl00i1se.ini");
        WritePrivateProfileStringA("Online", "LibraryMessages", libraryMessages ? nullptr : "0", ini.c_str());
        library = LoadLibrary("T:\\prog\\bulletin.dll");
        ASSERT_NE(library, nullptr);
        show = reinterpret_cast<SHOWPROC>(GetProcAddress(library, "vlMessageCenterShow"));
        ASSERT_NE(show, nullptr);
    }
    void Show() { show(kUpdates, "http://127.0.0.1:1/nph-get_object/", "T:\\dl\\"); }
    std::map<std::string, CMessageItem> Archive()
    {
        std::map<std::string, CMessageItem> out;
        CMessageList list;
        EXPECT_TRUE(list.ReadArchive(kUpdates));
        POSITION pos = list.GetHeadPosition();
        while (pos != NULL) {
            const CMessageItem* item = list.GetNext(pos);
            out[static_cast<LPCSTR>(item->GetMsgID())] = *item;
        }
        return out;
    }

    // Selects the one row of this subject.
    static void SelectSubject(HWND dlg, const std::string& subject)
    {
        const auto rows = ui::dialog::ListViewColumn(dlg, 1007, 0);
        const auto row = std::find(rows.begin(), rows.end(), subject) - rows.begin();
        ASSERT_LT(static_cast<size_t>(row), rows.size()) << subject;
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED;
        SendMessageA(GetDlgItem(dlg, 1007), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
        item.state = LVIS_SELECTED;
        SendMessageA(GetDlgItem(dlg, 1007), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        ui::dialog::Pump(dlg);
    }

    HMODULE library = nullptr;
    SHOWPROC show = nullptr;
};

TEST_F(LibraryMessageTest, OnlyTheSignatureOfThisLibraryUnderThisIdWithThisKeyPasses)
{
    const std::string bytes = "\x7f" "ELF pretend library bytes";
    const std::string key = discbuilder::DevelopmentMessageKey();
    ASSERT_EQ(key.size(), 64u);
    unsigned char otherPublic[32], otherSecret[64];
    crypto_sign_keypair(otherPublic, otherSecret);
    const std::string other(reinterpret_cast<const char*>(otherSecret), 64);
    std::string changed = bytes;
    changed[5] ^= 1;

    const struct {
        const char* what;
        std::string library;
        std::string signature;  // empty: no ".sig" file
        bool passes;
    } cases[] = {
        {"good", bytes, discbuilder::SignMessageLibrary(key, "AB012345", bytes), true},
        {"another key", bytes, discbuilder::SignMessageLibrary(other, "AB012345", bytes), false},
        {"one byte changed", changed, discbuilder::SignMessageLibrary(key, "AB012345", bytes), false},
        {"another id's signature", bytes, discbuilder::SignMessageLibrary(key, "AB012399", bytes), false},
        {"no signature", bytes, "", false},
        {"cut signature", bytes, discbuilder::SignMessageLibrary(key, "AB012345", bytes).substr(0, 63), false},
        {"signature with a tail", bytes, discbuilder::SignMessageLibrary(key, "AB012345", bytes) + "x", false},
    };
    for (const auto& c : cases) {
        Write("AB012300.dll", c.library);
        std::filesystem::remove(Host("AB012345.sig"));
        if (!c.signature.empty())
            Write("AB012345.sig", c.signature);
        EXPECT_EQ(CMessageSignature::VerifyFiles("AB012345", "T:\\dl\\AB012300.dll", "T:\\dl\\AB012345.sig") != FALSE,
                  c.passes)
            << c.what;
    }
    // An id outside the grammar is refused before any file is read.
    EXPECT_FALSE(CMessageSignature::VerifyFiles("../x", "T:\\dl\\AB012300.dll", "T:\\dl\\AB012345.sig"));
}

TEST_F(LibraryMessageTest, TheHelperRunsOnlyASignedLibraryByItsName)
{
    PutLibrary("libvl_sample_message.so", "vlm0703");
    PutLibrary("libbulletin_noentry.so", "NOENTRY1");
    PutLibrary("libbulletin_crash.so", "CRASH1");
    PutLibrary("libvl_sample_message.so", "UNSIGNED", false);
    const struct {
        const char* what;
        std::string arguments;
        int code;
    } cases[] = {
        {"signed", "\"T:\\dl\\vlm0703.dll\" vlm0703 \"T:\\dl\\text.txt\"", 0},
        {"no entry", "\"T:\\dl\\NOENTRY1.dll\" NOENTRY1 \"T:\\dl\\text.txt\"", 5},
        {"unsigned", "\"T:\\dl\\UNSIGNED.dll\" UNSIGNED \"T:\\dl\\text.txt\"", 3},
        {"another id's name", "\"T:\\dl\\vlm0703.dll\" NOENTRY1 \"T:\\dl\\text.txt\"", 3},
        {"an id outside the grammar", "\"T:\\dl\\vlm0703.dll\" ../x \"T:\\dl\\text.txt\"", 2},
        {"no text file", "\"T:\\dl\\vlm0703.dll\" vlm0703", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunHelper(c.arguments), c.code) << c.what;
    EXPECT_EQ(HelperBoxes(), std::vector<std::string>{"Hello from the sample"});

    // A crash ends the helper, not its caller.
    const int crash = RunHelper("\"T:\\dl\\CRASH1.dll\" CRASH1 \"T:\\dl\\text.txt\"");
    EXPECT_NE(crash, 0);
    EXPECT_NE(crash, 5);
}

TEST_F(LibraryMessageTest, ViewRunsAVerifiedLibraryInTheHelperAndSurvivesItsFaults)
{
    Manifest({{true, "vlm0703", 1, 100, "Sample", "Shown by the helper"},
              {true, "CRASH1", 2, 200, "Crash", "c"},
              {true, "NOENTRY1", 2, 300, "No entry", "n"},
              {true, "BADSIG1", 2, 400, "Bad signature", "b"},
              {true, "ABSENT1", 2, 500, "Absent", "a"}});
    PutLibrary("libvl_sample_message.so", "vlm0703");
    PutLibrary("libbulletin_crash.so", "CRASH1");
    PutLibrary("libbulletin_noentry.so", "NOENTRY1");
    PutLibrary("libvl_sample_message.so", "BADSIG1");
    Write("BADSIG1.sig", std::string(64, 'x'));
    LoadCentre(true);
    CMessageList list;
    ASSERT_EQ(list.UpdateArchive(kUpdates), 5);

    const struct {
        const char* subject;
        std::vector<std::string> boxes;
    } cases[] = {
        {"Sample", {}},
        {"Crash", {"The Message DLL was downloaded successfully but could not be run by the application."}},
        {"No entry", {"Could not get the address of the message function NOENTRY1."}},
        {"Bad signature", {"The message could not be verified and was not run."}},
        // Failed (4): the next View only makes it absent (1), the one after that downloads.
        {"Bad signature", {}},
        {"Bad signature", {"Unable to connect to your Internet Service Provider, message not downloaded."}},
        // Not here and no connection to fetch it with.
        {"Absent", {"Unable to connect to your Internet Service Provider, message not downloaded."}},
    };
    ui::dialog::Drive([&](HWND dlg) {
        for (const auto& c : cases) {
            for (const auto& box : c.boxes)
                host::AnswerMessageBox(box, IDOK);
            SelectSubject(dlg, c.subject);
            ui::dialog::Click(dlg, 1004);
            EXPECT_EQ(Boxes(), c.boxes) << c.subject;
            EXPECT_TRUE(IsWindowEnabled(dlg)) << c.subject;
        }
        ui::dialog::Click(dlg, IDOK);
    });
    Show();
    EXPECT_EQ(HelperBoxes(), std::vector<std::string>{"Shown by the helper"});
    auto archive = Archive();
    EXPECT_EQ(archive["vlm0703"].GetMsgStatus(), MessageStatRead);
    EXPECT_EQ(archive["CRASH1"].GetMsgStatus(), MessageStatUnRead);
    EXPECT_FALSE(Exists("BADSIG1.dll")) << "a library that fails its check is removed";
    EXPECT_FALSE(Exists("BADSIG1.sig"));
    EXPECT_FALSE(Exists("vlm0703.txt")) << "the text's file goes with the helper";
}

// On with the profile as a fresh install has it; [Online] "LibraryMessages" 0 switches them off.
TEST_F(LibraryMessageTest, OnByDefaultAndOffOnlyWhenTheProfileSaysSo)
{
    Manifest({{true, "vlm0703", 1, 100, "Sample", "Shown by the helper"}});
    PutLibrary("libvl_sample_message.so", "vlm0703");
    auto view = [&](const std::vector<std::string>& boxes) {
        ui::dialog::Drive([&](HWND dlg) {
            LVITEMA item{};
            item.stateMask = LVIS_SELECTED;
            item.state = LVIS_SELECTED;
            SendMessageA(GetDlgItem(dlg, 1007), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
            ui::dialog::Pump(dlg);
            for (const auto& box : boxes)
                host::AnswerMessageBox(box, IDOK);
            ui::dialog::Click(dlg, 1004);
            EXPECT_EQ(Boxes(), boxes);
            ui::dialog::Click(dlg, IDOK);
        });
        Show();
    };
    LoadCentre(false);
    CMessageList list;
    ASSERT_EQ(list.UpdateArchive(kUpdates), 1);
    view({"This message cannot be shown."});
    EXPECT_TRUE(HelperBoxes().empty());

    FreeLibrary(library);
    LoadCentre(true);
    view({});
    EXPECT_EQ(HelperBoxes(), std::vector<std::string>{"Shown by the helper"});
}

// The same against the loopback update server, through the engine and the scripted provider
// (connected from the start, so the automatic acknowledgements run too).
class LibraryMessageOnlineTest : public LibraryMessageTest {
protected:
    void SetUp() override
    {
        LibraryMessageTest::SetUp();
        ASSERT_EQ(dlrSetConfiguredIsp("Scripted Provider"), 0);
        ASSERT_EQ(dlrSetSupportDll("Scripted Provider", "ISPWSOCK.DLL"), 0);
        ASSERT_EQ(dlrSetDialerDll("Scripted Provider", "PTDTEST.DLL"), 0);
        server = std::make_unique<updateserver::UpdateServer>(updateserver::Options(set.str()));
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
    }
    void TearDown() override
    {
        if (dialer != nullptr)
            FreeLibrary(dialer);
        server.reset();
        LibraryMessageTest::TearDown();
    }
    // The scripted dialer, loaded ahead of the engine (which then shares it) so that a case
    // decides what the connection answers before the message centre is loaded.
    void HoldDialer()
    {
        dialer = LoadLibrary("T:\\prog\\PTDTEST.DLL");
        ASSERT_NE(dialer, nullptr);
    }
    void DialerAnswer(const char* operation, int code)
    {
        auto set = reinterpret_cast<void (*)(const char*, int)>(GetProcAddress(dialer, "ScriptSetAnswer"));
        ASSERT_NE(set, nullptr);
        set(operation, code);
    }
    // The connect and disconnect calls the dialer has had since the last look; its answers are
    // forgotten with them.
    std::vector<std::string> DialerConnections()
    {
        auto calls = reinterpret_cast<int (*)(char*, int)>(GetProcAddress(dialer, "ScriptCalls"));
        auto reset = reinterpret_cast<void (*)()>(GetProcAddress(dialer, "ScriptReset"));
        std::vector<std::string> out;
        if (calls == nullptr || reset == nullptr) {
            ADD_FAILURE() << "the scripted dialer lacks ScriptCalls or ScriptReset";
            return out;
        }
        std::string text(65536, '\0');
        calls(text.data(), static_cast<int>(text.size()));
        std::istringstream lines(text.c_str());
        std::string line;
        while (std::getline(lines, line))
            if (line == "connect" || line == "disconnect")
                out.push_back(line);
        reset();
        return out;
    }
    void Unload()
    {
        FreeLibrary(library);
        library = nullptr;
    }
    void ShowOnline() { show(kUpdates, (server->BaseUrl() + "nph-get_object/").c_str(), "T:\\dl\\"); }
    static bool PumpUntil(HWND dlg, const std::function<bool()>& done) { return ui::dialog::PumpUntil(dlg, done); }
    // Dispatches one message at a time until the condition holds: nothing queued after the
    // message that made it hold is dispatched.
    static bool PumpOneUntil(HWND dlg, const std::function<bool()>& done)
    {
        return waits::Until(done, [dlg] {
            MSG msg;
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                return 0;
            if (!IsDialogMessageA(dlg, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            return 1;
        });
    }
    static bool WaitUntil(const std::function<bool()>& done) { return waits::WaitUntil(done); }
    // The engine's partial file of an output file of the download folder holds this many bytes:
    // the transfer has all its body.
    bool PartialHolds(const std::string& output, std::uintmax_t bytes) const
    {
        for (const auto& entry : fs::directory_iterator(Host("")))
            if (entry.path().filename().string().rfind(output + ".ptx", 0) == 0) {
                std::error_code error;
                return fs::file_size(entry.path(), error) == bytes && !error;
            }
        return false;
    }
    // Partial files of the engine left in the download folder.
    std::vector<std::string> PartialFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Host("")))
            if (entry.path().filename().string().find(".ptx") != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    }
    static void Command(HWND dlg, int id) { SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static bool Visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
    static void SelectFirst(HWND dlg)
    {
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        SendMessageA(GetDlgItem(dlg, 1007), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
        ui::dialog::Pump(dlg);
    }
    std::vector<std::string> Fetched() const
    {
        std::vector<std::string> names;
        for (const auto& r : server->Requests())
            names.push_back(r.name);
        return names;
    }
    std::string LastFetched() const
    {
        const auto names = Fetched();
        return names.empty() ? std::string() : names.back();
    }
    void SampleSet()
    {
        std::string error;
        ASSERT_TRUE(discbuilder::WriteSampleMessageLibrary(set.path(), error)) << error;
        Manifest({{true, discbuilder::kSampleMessageId, 1, 100, "Sample", "Shown by the helper"}});
        LoadCentre(true);
        CMessageList list;
        ASSERT_EQ(list.UpdateArchive(kUpdates), 1);
    }

    // From another thread, while the centre closes: a message for the program's thread every few
    // milliseconds (a steady timer, say), each moving the clock on by `step` milliseconds as time
    // would. `seen` runs after each one. The stream stops when told, or by itself after
    // kLongest messages (a wait it never lets end is then seen to outlast its deadline).
    class CSteadyStream {
    public:
        CSteadyStream(std::uint64_t step, std::function<void()> seen)
            : m_thread(::GetCurrentThreadId()), m_step(step), m_seen(std::move(seen)), m_worker([this] { Run(); })
        {
        }
        ~CSteadyStream() { Stop(); }
        void Stop()
        {
            m_stop = true;
            if (m_worker.joinable())
                m_worker.join();
        }
        // Whether it stopped by itself.
        bool RanOut() const { return m_posted >= kLongest; }
        static constexpr int kLongest = 4000;

    private:
        void Run()
        {
            while (!m_stop && m_posted < kLongest) {
                PostThreadMessageA(m_thread, WM_NULL, 0, 0);
                host::StepClock(m_step);
                ++m_posted;
                m_seen();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        DWORD m_thread;
        std::uint64_t m_step;
        std::function<void()> m_seen;
        std::atomic<bool> m_stop{false};
        std::atomic<int> m_posted{0};
        std::thread m_worker;
    };

    // The message "Note" (TXT1) unread in the archive, the server holding up its acknowledgement.
    void StalledNote()
    {
        fs::remove(Host("vlmc.maf"));
        Manifest({Text("TXT1", 2, 200, "Note", "n")});
        CMessageList list;
        ASSERT_EQ(list.UpdateArchive(kUpdates), 1);
        server->ClearFaults();
        server->AddFault("nph-ack_message", updateserver::Fault::StallAfter(0, 600000));
    }

    TempDir set;
    std::unique_ptr<updateserver::UpdateServer> server;
    HMODULE dialer = nullptr;
};

TEST_F(LibraryMessageOnlineTest, ALibraryMessageDownloadsVerifiesRunsAndIsAcknowledged)
{
    SampleSet();
    // The library comes slowly enough to be seen coming (in several chunks even as the optimised
    // build makes it, about 15 KB).
    server->AddFault("nph-get_object/vlm0703.dll", updateserver::Fault::SlowChunks(2048, 30));
    ui::dialog::Drive([&](HWND dlg) {
        SelectFirst(dlg);
        ui::dialog::Click(dlg, 1004);
        // Downloading: Cancel in Close's place and the keyboard's focus on it, the rest disabled,
        // the bar following the bytes.
        EXPECT_TRUE(Visible(dlg, 1012));
        EXPECT_FALSE(Visible(dlg, IDOK));
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 1012));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 1007)));
        HWND bar = GetDlgItem(dlg, 1005);
        EXPECT_TRUE(PumpUntil(dlg, [&] { return SendMessageA(bar, PBM_GETPOS, 0, 0) > 0; }));
        EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0),
                  static_cast<LRESULT>(fs::file_size(set.path() / "vlm0703.dll")));
        ASSERT_TRUE(PumpUntil(dlg, [&] { return !server->Acknowledged().empty(); }));
        PumpUntil(dlg, [&] { return Visible(dlg, IDOK); });
        EXPECT_FALSE(Visible(dlg, 1012));
        ui::dialog::Screenshot(dlg, "bulletin-library-message.png");
        ui::dialog::Click(dlg, IDOK);
    });
    ShowOnline();
    EXPECT_EQ(HelperBoxes(), std::vector<std::string>{"Shown by the helper"});
    EXPECT_EQ(Fetched(), (std::vector<std::string>{"nph-get_object/vlm0703.sig", "nph-get_object/vlm0703.dll",
                                                   "nph-ack_message"}));
    EXPECT_EQ(server->Acknowledged(), std::vector<std::string>{"vlm0703"});
    EXPECT_EQ(Archive()["vlm0703"].GetMsgStatus(), MessageStatAcknowledged);
    EXPECT_EQ(Read("vlm0703.dll"), ReadHost(set.path() / "vlm0703.dll"));
}

// An id of any characters a file name takes (a blank, dots, more than eight characters) names the
// files, travels escaped in the addresses and reaches the helper whole.
TEST_F(LibraryMessageOnlineTest, AnIdThatCanNameAFileGoesTheWholeRoad)
{
    const std::string id = "Note 2000-01.x";
    std::string error;
    ASSERT_TRUE(discbuilder::WriteSampleMessageLibrary(set.path(), error)) << error;
    fs::copy_file(set.path() / "vlm0703.dll", set.path() / (id + ".dll"));
    ASSERT_TRUE(discbuilder::WriteMessageSignature(set.path() / (id + ".dll"), id, error)) << error;
    Write("online.upd",
          discbuilder::AppendRawLines(discbuilder::ManifestWithMessages({"LASTUPDATE:946684800"}, {}),
                                      {discbuilder::FormatMessageLineUnchecked(
                                          {true, id, 1, 100, "Odd id", "Shown by the helper"})}));
    LoadCentre(true);
    CMessageList list;
    ASSERT_EQ(list.UpdateArchive(kUpdates), 1);
    ui::dialog::Drive([&](HWND dlg) {
        SelectFirst(dlg);
        ui::dialog::Click(dlg, 1004);
        EXPECT_TRUE(PumpUntil(dlg, [&] { return !server->Acknowledged().empty(); }));
        PumpUntil(dlg, [&] { return Visible(dlg, IDOK); });
        ui::dialog::Click(dlg, IDOK);
    });
    ShowOnline();
    EXPECT_EQ(HelperBoxes(), std::vector<std::string>{"Shown by the helper"});
    EXPECT_EQ(Fetched(), (std::vector<std::string>{"nph-get_object/" + id + ".sig", "nph-get_object/" + id + ".dll",
                                                   "nph-ack_message"}));
    EXPECT_EQ(server->Acknowledged(), std::vector<std::string>{id});
    EXPECT_EQ(Archive()[id].GetMsgStatus(), MessageStatAcknowledged);
}

TEST_F(LibraryMessageOnlineTest, AFailedOrCancelledDownloadLeavesNoFileAndReturnsToIdle)
{
    SampleSet();
    const struct {
        const char* what;
        const char* name;  // the file the fault is on, none for a missing file
        updateserver::Fault fault;
        int cancelBy;  // 0, the Cancel button (1012) or View (1004) on the message being downloaded
        std::vector<std::string> boxes;
        bool atArrival = false;  // cancel once the signature has come, before its notice is seen
    } cases[] = {
        {"library missing", "nph-get_object/vlm0703.dll", updateserver::Fault::WithStatus(404, "Not Found"), 0,
         {"The requested message could not be found."}},
        {"server error", "nph-get_object/vlm0703.sig", updateserver::Fault::WithStatus(500, "Oops"), 0,
         {"Error encountered.  Error code 16390 : 500\n"}},
        {"cancelled", "nph-get_object/vlm0703.dll", updateserver::Fault::SlowChunks(64, 200), 1012, {}},
        {"cancelled from View's question", "nph-get_object/vlm0703.dll", updateserver::Fault::SlowChunks(64, 200), 1004,
         {"Message is being downloaded.  Would you like to cancel the message download?"}},
        // The engine may already have ended the transfer the reader cancels: the library must not
        // follow it.
        {"cancelled as the signature arrives", "nph-get_object/vlm0703.dll", updateserver::Fault::SlowChunks(64, 200),
         1012, {}, true},
    };
    ui::dialog::Drive([&](HWND dlg) {
        SelectFirst(dlg);
        for (const auto& c : cases) {
            server->ClearFaults();
            server->AddFault(c.name, c.fault);
            if (c.atArrival)  // past the click's own pumping
                server->AddFault("nph-get_object/vlm0703.sig", updateserver::Fault::SlowChunks(32, 300));
            for (const auto& box : c.boxes)
                host::AnswerMessageBox(box, c.cancelBy == 1004 ? IDYES : IDOK);
            const size_t started = Fetched().size();
            ui::dialog::Click(dlg, 1004);
            if (c.atArrival) {
                // Not pumped: the signature arrives and its last notice waits in the queue while
                // Cancel is pressed.
                ASSERT_TRUE(WaitUntil([&] { return Fetched().size() > started; })) << c.what;
                ASSERT_EQ(Fetched().size(), started + 1) << c.what;
                ASSERT_TRUE(WaitUntil([&] { return PartialHolds("vlm0703.sig", crypto_sign_BYTES); })) << c.what;
            } else if (c.cancelBy != 0) {
                ASSERT_TRUE(PumpUntil(dlg, [&] { return Fetched().size() > started && LastFetched() == c.name; }))
                    << c.what;
            }
            if (c.cancelBy != 0) {
                // View reaching the message being downloaded (its button is disabled meanwhile).
                if (c.cancelBy == 1004 || c.atArrival)  // sent: nothing queued is seen first
                    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(c.cancelBy, BN_CLICKED), 0);
                else
                    ui::dialog::Click(dlg, 1012);
            }
            EXPECT_TRUE(PumpUntil(dlg, [&] { return Visible(dlg, IDOK); })) << c.what;
            EXPECT_EQ(Boxes(), c.boxes) << c.what;
            EXPECT_FALSE(Exists("vlm0703.dll")) << c.what;
            EXPECT_FALSE(Exists("vlm0703.sig")) << c.what;
            // Failed (4): the next View makes it absent again and downloads nothing.
            const size_t before = Fetched().size();
            ui::dialog::Click(dlg, 1004);
            EXPECT_EQ(Fetched().size(), before) << c.what;
        }
        ui::dialog::Click(dlg, IDOK);
    });
    ShowOnline();
    EXPECT_TRUE(HelperBoxes().empty());
}

TEST_F(LibraryMessageOnlineTest, CloseDuringADownloadCancelsItAndClosesAtItsNotice)
{
    SampleSet();
    server->AddFault("nph-get_object/vlm0703.dll", updateserver::Fault::SlowChunks(64, 200));
    ui::dialog::Drive([&](HWND dlg) {
        SelectFirst(dlg);
        ui::dialog::Click(dlg, 1004);
        ASSERT_TRUE(PumpUntil(dlg, [&] { return LastFetched() == "nph-get_object/vlm0703.dll"; }));
        // Close stands for Cancel while downloading (Escape reaches the same): the dialog ends at
        // once, and the download is given up as its window goes.
        SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
        EXPECT_FALSE(IsWindowVisible(dlg));
    });
    ShowOnline();
    EXPECT_FALSE(Exists("vlm0703.dll"));
    EXPECT_FALSE(Exists("vlm0703.sig"));
    EXPECT_TRUE(PartialFiles().empty());
    EXPECT_TRUE(HelperBoxes().empty());
}

TEST_F(LibraryMessageOnlineTest, WithTheConnectionUpAtLoadEveryDueAcknowledgementGoesOut)
{
    // Two read messages whose acknowledgements are due, one acknowledged, one unread.
    Write("vlmc.maf", ArchiveBytes()
                          .Long(4)
                          .Record(7, 2, 2, 0, "DUE1", 100, "Due one", "a")
                          .Record(7, 2, 4, 0, "DONE1", 200, "Done", "b")
                          .Record(7, 2, 2, 0, "DUE2", 300, "Due two", "c")
                          .Record(7, 2, 1, 0, "NEW1", 400, "New", "d")
                          .bytes);
    Write("online.upd", "CHECKSUM:0\r\n");
    LoadCentre(true);
    ui::dialog::Drive([&](HWND dlg) {
        EXPECT_TRUE(PumpUntil(dlg, [&] { return server->Acknowledged().size() >= 2; }));
        // The last answer, still on its way, is waited for as the centre closes.
        ui::dialog::Click(dlg, IDOK);
    });
    ShowOnline();
    EXPECT_EQ(server->Acknowledged(), (std::vector<std::string>{"DUE1", "DUE2"}));
    auto archive = Archive();
    EXPECT_EQ(archive["DUE1"].GetMsgStatus(), MessageStatAcknowledged);
    EXPECT_EQ(archive["DUE2"].GetMsgStatus(), MessageStatAcknowledged);
    EXPECT_EQ(archive["NEW1"].GetMsgStatus(), MessageStatUnRead);
    for (const auto& r : server->Requests()) {
        if (r.name == "nph-ack_message") {
            EXPECT_EQ(r.form.count("MESSAGE_ID"), 1u);
        }
    }
}

TEST_F(LibraryMessageOnlineTest, AFileThatCannotBePutInPlaceIsAFileError)
{
    SampleSet();
    // A folder where the library goes: the engine cannot put the downloaded file in its place.
    fs::create_directory(Host("vlm0703.dll"));
    const std::string text = "File error " + std::to_string(EISDIR) + " occurred.";
    ui::dialog::Drive([&](HWND dlg) {
        SelectFirst(dlg);
        host::AnswerMessageBox(text, IDOK);
        ui::dialog::Click(dlg, 1004);
        EXPECT_TRUE(PumpUntil(dlg, [&] { return Visible(dlg, IDOK); }));
        EXPECT_EQ(Boxes(), std::vector<std::string>{text});
        EXPECT_FALSE(Exists("vlm0703.sig")) << "the signature goes with the library that failed";
        ui::dialog::Click(dlg, IDOK);
    });
    ShowOnline();
    EXPECT_TRUE(HelperBoxes().empty());
}

TEST_F(LibraryMessageOnlineTest, AtUnloadTheConnectionIsEndedOnlyWhenTheCentreDialedIt)
{
    SampleSet();
    HoldDialer();
    Unload();
    const struct {
        const char* what;
        bool upAtLoad;
        bool view;  // View on the library message, which fetches it
        std::vector<std::string> calls;
    } cases[] = {
        {"down at load, the centre dialed", false, true, {"connect", "disconnect"}},
        {"up at load", true, true, {}},
        {"down at load, nothing fetched", false, false, {}},
    };
    for (const auto& c : cases) {
        fs::remove(Host("vlm0703.dll"));
        fs::remove(Host("vlm0703.sig"));
        DialerConnections();  // forgets the answers too
        DialerAnswer("isconnected", c.upAtLoad ? PTX_ESTABLISHED : PTX_NOT_ESTABLISHED);
        LoadCentre(true);
        ui::dialog::Drive([&](HWND dlg) {
            if (c.view) {
                SelectFirst(dlg);
                ui::dialog::Click(dlg, 1004);
                EXPECT_TRUE(PumpUntil(dlg, [&] { return Visible(dlg, IDOK); })) << c.what;
            }
            ui::dialog::Click(dlg, IDOK);
            // An acknowledgement still on its way is waited for.
            EXPECT_TRUE(PumpUntil(dlg, [&] { return !IsWindowVisible(dlg); })) << c.what;
        });
        ShowOnline();
        Unload();
        EXPECT_EQ(DialerConnections(), c.calls) << c.what;
    }
    EXPECT_EQ(HelperBoxes(), (std::vector<std::string>{"Shown by the helper", "Shown by the helper"}));
}

TEST_F(LibraryMessageOnlineTest, WithTheConnectionDownAtLoadNoAcknowledgementGoesOutByItself)
{
    Write("vlmc.maf", ArchiveBytes()
                          .Long(2)
                          .Record(7, 2, 2, 0, "DUE1", 100, "Due one", "a")
                          .Record(7, 2, 2, 0, "DUE2", 300, "Due two", "c")
                          .bytes);
    Write("online.upd", "CHECKSUM:0\r\n");
    HoldDialer();
    DialerAnswer("isconnected", PTX_NOT_ESTABLISHED);
    LoadCentre(true);
    // The connection comes up once the library is loaded: the chain still stays off, while the
    // reader's own Mark as Read sends that message's acknowledgement.
    DialerAnswer("isconnected", PTX_ESTABLISHED);
    ui::dialog::Drive([&](HWND dlg) {
        SelectFirst(dlg);
        ui::dialog::Click(dlg, 1003);
        // The answer's last notice: the chain, were it on, would send the next one here (and one
        // at the start already), and closing lets what is on its way finish.
        EXPECT_TRUE(PumpUntil(dlg, [&] { return Exists("DUE1.ack"); }));
        ui::dialog::Click(dlg, IDOK);
    });
    ShowOnline();
    EXPECT_EQ(server->Acknowledged(), std::vector<std::string>{"DUE1"});
    auto archive = Archive();
    EXPECT_EQ(archive["DUE1"].GetMsgStatus(), MessageStatAcknowledged);
    EXPECT_EQ(archive["DUE2"].GetMsgStatus(), MessageStatRead);
}

// The centre closed while one of its requests is queued (accepted, nothing of it seen yet),
// running, or finished with its last notices still queued (the engine has ended the transfer and
// refuses the cancel): the dialog ends at once, each request is freed once, by its last notice,
// the library's entry returns only when nothing of it is left with the engine, a download given up
// leaves no file, and an acknowledgement on its way is let finish, so that its message ends
// acknowledged.
TEST_F(LibraryMessageOnlineTest, ClosingAtAnyMomentFreesEachRequestOnceAndLosesNoAcknowledgement)
{
    std::string error;
    ASSERT_TRUE(discbuilder::WriteSampleMessageLibrary(set.path(), error)) << error;
    const auto libraryBytes = fs::file_size(set.path() / "vlm0703.dll");
    const std::string ackBody = "ACK TXT1\r\n";
    enum class At { Queued, Running, Finished };
    enum class Kind { Signature, Library, Ack };
    const struct {
        const char* what;
        Kind kind;
        At at;
    } cases[] = {
        {"signature queued", Kind::Signature, At::Queued},
        {"signature running", Kind::Signature, At::Running},
        {"signature finished, its notices queued", Kind::Signature, At::Finished},
        {"library queued", Kind::Library, At::Queued},
        {"library running", Kind::Library, At::Running},
        {"library finished, its notices queued", Kind::Library, At::Finished},
        {"acknowledgement queued", Kind::Ack, At::Queued},
        {"acknowledgement running", Kind::Ack, At::Running},
        {"acknowledgement finished, its notices queued", Kind::Ack, At::Finished},
    };
    LoadCentre(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"vlmc.maf", "vlm0703.dll", "vlm0703.sig", "TXT1.ack"})
            fs::remove(Host(name));
        Manifest({{true, "vlm0703", 1, 100, "Sample", "Shown by the helper"}, Text("TXT1", 2, 200, "Note", "n")});
        CMessageList list;
        ASSERT_EQ(list.UpdateArchive(kUpdates), 2);
        server->ClearFaults();
        const std::string slow = c.kind == Kind::Signature ? "nph-get_object/vlm0703.sig"
                                 : c.kind == Kind::Library ? "nph-get_object/vlm0703.dll"
                                                           : "nph-ack_message";
        if (c.at == At::Running)
            server->AddFault(slow, updateserver::Fault::SlowChunks(4, 150));
        const size_t acks = server->Acknowledged().size();

        ui::dialog::Drive([&](HWND dlg) {
            const size_t started = Fetched().size();
            SelectSubject(dlg, c.kind == Kind::Ack ? "Note" : "Sample");
            // View (the download) or Mark as Read (the acknowledgement), nothing dispatched after.
            Command(dlg, c.kind == Kind::Ack ? 1003 : 1004);
            if (c.kind == Kind::Library) {
                // The signature's last notice starts the library's request.
                ASSERT_TRUE(PumpOneUntil(dlg, [&] { return Exists("vlm0703.sig"); }));
            }
            switch (c.at) {
            case At::Queued:
                break;
            case At::Running:
                ASSERT_TRUE(PumpUntil(dlg, [&] {
                    return Fetched().size() > started + (c.kind == Kind::Library ? 1 : 0) && LastFetched() == slow;
                }));
                break;
            case At::Finished:
                if (c.kind == Kind::Signature)
                    ASSERT_TRUE(WaitUntil([&] { return PartialHolds("vlm0703.sig", crypto_sign_BYTES); }));
                else if (c.kind == Kind::Library)
                    ASSERT_TRUE(WaitUntil([&] { return PartialHolds("vlm0703.dll", libraryBytes); }));
                else
                    ASSERT_TRUE(WaitUntil([&] { return PartialHolds("TXT1.ack", ackBody.size()); }));
                break;
            }
            Command(dlg, IDOK);
            EXPECT_FALSE(IsWindowVisible(dlg)) << "the dialog ends at once";
        });
        ShowOnline();
        // The dialog returned: nothing of it is in the engine's hands any more.
        EXPECT_TRUE(PartialFiles().empty());
        EXPECT_FALSE(Exists("vlm0703.dll"));
        EXPECT_FALSE(Exists("vlm0703.sig"));
        auto archive = Archive();
        EXPECT_EQ(archive["vlm0703"].GetMsgStatus(), MessageStatUnRead);
        if (c.kind == Kind::Ack) {
            EXPECT_EQ(server->Acknowledged().size(), acks + 1);
            EXPECT_EQ(archive["TXT1"].GetMsgStatus(), MessageStatAcknowledged);
        } else {
            EXPECT_EQ(server->Acknowledged().size(), acks);
            EXPECT_EQ(archive["TXT1"].GetMsgStatus(), MessageStatUnRead);
        }
    }
    // Unloaded after all that, the library is loaded and shown again as if new.
    Unload();
    LoadCentre(true);
    ui::dialog::Drive([&](HWND dlg) { ui::dialog::Click(dlg, IDOK); });
    ShowOnline();
    EXPECT_TRUE(HelperBoxes().empty());
}

// An acknowledgement whose answer does not come is given up a while after the centre closed:
// its message is due again (and goes out with the next chain), never left as asked for.
TEST_F(LibraryMessageOnlineTest, AnAcknowledgementThatDoesNotFinishAfterCloseIsDueAgain)
{
    LoadCentre(true);
    StalledNote();
    ui::dialog::Drive([&](HWND dlg) {
        SelectFirst(dlg);
        ui::dialog::Click(dlg, 1003);
        ASSERT_TRUE(PumpUntil(dlg, [&] { return !server->Acknowledged().empty(); }));
        Command(dlg, IDOK);
        EXPECT_FALSE(IsWindowVisible(dlg));
    });
    // Waited for a few seconds as the window goes, then given up.
    ShowOnline();
    EXPECT_TRUE(PartialFiles().empty());
    // Written as read, its acknowledgement due.
    EXPECT_TRUE(Read("vlmc.maf") == ArchiveBytes().Long(1).Record(7, 2, 2, 0, "TXT1", 200, "Note", "n").bytes);
}

// What the reader did is in the archive before Close waits for the engine: a session that ends
// during that wait (the process ends there and then) keeps the read mark. The wait ends at its
// deadline however busy the queue is, and a quit it sees is left for the program, the
// acknowledgement still on its way then given up (due again).
TEST_F(LibraryMessageOnlineTest, CloseKeepsTheReadMarkBeforeItWaitsAndLeavesTheQuitToTheProgram)
{
    LoadCentre(true);
    const std::string readMark = ArchiveBytes().Long(1).Record(7, 2, 2, 0, "TXT1", 200, "Note", "n").bytes;
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "a quit during the wait" : "a steady stream of messages during the wait");
        StalledNote();
        const size_t acks = server->Acknowledged().size();

        std::mutex lock;
        bool markedWhileAcknowledging = false;  // the mark seen while the acknowledgement ran
        bool quitPosted = false;
        const DWORD thread = GetCurrentThreadId();
        std::unique_ptr<CSteadyStream> stream;
        ui::dialog::Drive([&](HWND dlg) {
            SelectFirst(dlg);
            ui::dialog::Click(dlg, 1003);
            ASSERT_TRUE(PumpUntil(dlg, [&] { return server->Acknowledged().size() > acks; }));
            Command(dlg, IDOK);
            stream = std::make_unique<CSteadyStream>(10, [&] {
                if (ReadHost(Host("vlmc.maf")) != readMark)
                    return;
                std::lock_guard<std::mutex> guard(lock);
                if (portix::host::GetEngineLoad().transfers > 0)
                    markedWhileAcknowledging = true;
                if (quit && !quitPosted) {
                    PostThreadMessageA(thread, WM_QUIT, 7, 0);
                    quitPosted = true;
                }
            });
        });
        ShowOnline();
        ASSERT_TRUE(stream);
        stream->Stop();
        EXPECT_FALSE(stream->RanOut()) << "the stream of messages held the wait open";
        EXPECT_TRUE(markedWhileAcknowledging) << "the read mark was written only after the wait";
        EXPECT_TRUE(Read("vlmc.maf") == readMark) << "an acknowledgement given up is due again";
        MSG msg;
        const BOOL quitQueued = PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        EXPECT_EQ(quitQueued != FALSE, quit);
        if (quitQueued) {
            EXPECT_EQ(msg.wParam, 7u);
        }
        EXPECT_TRUE(WaitUntil([] { return portix::host::GetEngineLoad().transfers == 0; }));
    }
}

// An engine that never gives a request its last notice, even past the wait as the centre
// closes: the library stays loaded for that notice, and the next opening of the centre has its
// engine again (here: the acknowledgement left due goes out by itself and is answered).
TEST_F(LibraryMessageOnlineTest, AfterAnEngineThatStayedSilentTheNextOpeningWorks)
{
    LoadCentre(true);
    StalledNote();
    std::unique_ptr<CSteadyStream> stream;
    ui::dialog::Drive([&](HWND dlg) {
        SelectFirst(dlg);
        ui::dialog::Click(dlg, 1003);
        ASSERT_TRUE(PumpUntil(dlg, [&] { return server->Acknowledged().size() == 1; }));
        // The engine's reports for this thread go nowhere from now on: no notice comes.
        HWND reports = FindWindowExA(HWND_MESSAGE, nullptr, "PortixReportWindow", nullptr);
        ASSERT_NE(reports, nullptr);
        DestroyWindow(reports);
        Command(dlg, IDOK);
        // The clock runs on through the whole wait.
        stream = std::make_unique<CSteadyStream>(500, [] {});
    });
    ShowOnline();
    ASSERT_TRUE(stream);
    stream->Stop();
    EXPECT_FALSE(stream->RanOut());
    Unload();
    EXPECT_TRUE(Read("vlmc.maf") == ArchiveBytes().Long(1).Record(7, 2, 2, 0, "TXT1", 200, "Note", "n").bytes);

    server->ClearFaults();
    LoadCentre(true);
    ui::dialog::Drive([&](HWND dlg) {
        EXPECT_TRUE(PumpUntil(dlg, [&] { return server->Acknowledged().size() == 2; }));
        EXPECT_TRUE(PumpUntil(dlg, [&] { return Exists("TXT1.ack"); }));
        Command(dlg, IDOK);
    });
    ShowOnline();
    EXPECT_EQ(Archive()["TXT1"].GetMsgStatus(), MessageStatAcknowledged);
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace bulletintest
