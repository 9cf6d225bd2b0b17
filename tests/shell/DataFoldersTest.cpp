#include "base/DataFolders.h"

#include "base/AppServices.h"
#include "base/RomFile.h"

#include <TestAppHost.h>

#include <host/Drives.h>

#include "ShellUiTest.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uid_t kNobody = 65534;

// A run of the program's settings writes in a process of its own, as the unprivileged user
// "nobody" when asked (the superuser may switch users): the first failure of the run is
// forgotten first; its answer is what `body` gives there.
std::string RunSettingsWrites(bool asNobody, const std::function<std::string()>& body)
{
    int results[2];
    if (::pipe(results) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        std::string answer = "could not become nobody";
        if (!asNobody || (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0)) {
            AppServices().env.dwUnsavedSettingError = NO_ERROR;
            answer = body();
        }
        const ssize_t sent = ::write(results[1], answer.data(), answer.size());
        ::_exit(sent == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    ::close(results[1]);
    std::string answer;
    char buffer[1024];
    for (ssize_t n; (n = ::read(results[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    ::close(results[0]);
    ::waitpid(child, nullptr, 0);
    return answer;
}

// The recent articles written, as the program keeps them as it goes, and the notice at the end of
// the run: "written" first when they were.
std::string RecentArticlesAndNotice()
{
    std::string answer = WriteAppProfileSection("ARTICLES", "1=1002 Volcano\0") ? "written" : "";
    return answer + std::string(UnsavedAppSettingsNotice());
}

// What the current view heard: (disc, found) of each WM_VL_DISC_SEARCH.
std::vector<std::pair<WPARAM, LPARAM>> g_viewHeard;

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VL_DISC_SEARCH)
        g_viewHeard.emplace_back(wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The report of the framework's error box, captured.
std::vector<std::string> g_errorReports;
int AFXAPI CaptureErrorReport(LPCSTR lpszText, UINT)
{
    g_errorReports.emplace_back(lpszText);
    return IDOK;
}

class DataFolderTest : public ShellUiTest {
protected:
    DataFolderTest() : ShellUiTest("T:\\vl00i1se.ini", false) {}

    void SetUp() override
    {
        ShellUiTest::SetUp();
        g_viewHeard.clear();
        g_errorReports.clear();
        m_oldReportHandler = AfxSetReportErrorHandler(CaptureErrorReport);
    }
    void TearDown() override
    {
        AfxSetReportErrorHandler(m_oldReportHandler);
        if (view.GetSafeHwnd() != NULL)
            DestroyWindow(view.Detach());
        ShellUiTest::TearDown();
    }

    // A CD-ROM drive holding a disc with that label (a folder of its own); the drive list is
    // made again, as the application object makes it.
    std::string HostFolderFor(char letter) const
    {
        std::filesystem::path folder = dir.path() / (std::string("cd") + letter);
        std::filesystem::create_directories(folder);
        return folder.string();
    }
    void Cdrom(char letter, const std::string& label)
    {
        host::MapDrive(letter, HostFolderFor(letter), DRIVE_CDROM, label);
        BuildCDRomDriveList(AppServices().env.cdromDrives, FALSE);
    }
    void MakeView()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ViewProc;
        wc.lpszClassName = "DataFolderTestView";
        RegisterClassA(&wc);
        HWND hwnd = CreateWindowExA(0, "DataFolderTestView", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                    nullptr, nullptr);
        ASSERT_NE(nullptr, hwnd);
        view.Attach(hwnd);
        AppServices().ui.pCurrentView = &view;
    }
    static std::string DataDir(int type, int disc = 1, BOOL prompt = FALSE, BOOL* pResult = nullptr)
    {
        CString dir = "stale";
        BOOL result = GetDataDir(dir, type, disc, prompt);
        if (pResult != nullptr)
            *pResult = result;
        EXPECT_EQ(result != FALSE, !dir.IsEmpty()) << "a result and its folder agree";
        return static_cast<LPCSTR>(dir);
    }
    static std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const host::MessageBoxRecord& box : host::MessageBoxLog())
            texts.push_back(box.text);
        return texts;
    }
    static int CachedDrive(int disc)
    {
        int index = -1;
        return AppServices().env.discDrives.Lookup(static_cast<WORD>(disc), index) ? index : -1;
    }

    CWnd view;

private:
    AFX_REPORT_ERROR_HANDLER m_oldReportHandler = NULL;
};

using Heard = std::vector<std::pair<WPARAM, LPARAM>>;
using Texts = std::vector<std::string>;

TEST_F(DataFolderTest, EveryKindWithDataDirSetAndWithTheDisc)
{
    Cdrom('E', "VL00I1SE");
    struct Case {
        int type;
        const char* withDataDir;
        const char* withDisc;
    } cases[] = {
        {0, "E:\\", "E:\\"},  // the disc root never comes from DataDir
        {1, "D:\\Data\\", "E:\\info_dat\\"},
        {2, "D:\\Data\\", "E:\\info_dat\\"},
        {3, "D:\\Data\\Movies\\", "E:\\info_dat\\Movies\\"},
        {4, "D:\\Data\\Movies\\", "E:\\info_dat\\Movies\\"},
        {5, "D:\\Data\\Photo\\", "E:\\info_dat\\Photo\\"},
        {6, "D:\\Data\\Sound\\", "E:\\info_dat\\Sound\\"},
        {7, "D:\\Data\\Resource\\", "E:\\info_dat\\Resource\\"},
        {8, "D:\\Data\\Wizards\\", "E:\\info_dat\\Wizards\\"},
        {9, "D:\\Data\\VlJubl\\", "E:\\info_dat\\VlJubl\\"},
        {10, "D:\\Data\\Sims\\", "E:\\info_dat\\Sims\\"},
        {11, "D:\\Data\\", "E:\\info_dat\\"},
        {12, "D:\\Data\\", "E:\\info_dat\\"},
        {13, "D:\\Data\\", "E:\\info_dat\\"},
        {14, "D:\\Data\\", "E:\\info_dat\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.withDisc, DataDir(c.type)) << "type " << c.type;
    SetProfile("Files", "DataDir", "D:\\Data");
    for (const Case& c : cases)
        EXPECT_EQ(c.withDataDir, DataDir(c.type)) << "type " << c.type << " with DataDir";
    SetProfile("Files", "DataDir", "D:\\Data\\");
    EXPECT_EQ("D:\\Data\\Movies\\", DataDir(3));

    // The wizards and Jubilee folders the settings name are taken as they are.
    SetProfile("Files", "Wizards", "W:\\Wiz");
    SetProfile("Files", "Jubilee", "J:\\Jub\\");
    EXPECT_EQ("W:\\Wiz\\", DataDir(8));
    EXPECT_EQ("J:\\Jub\\", DataDir(9));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DataFolderTest, DataDirNeedsNoDriveAtAll)
{
    SetProfile("Files", "DataDir", "D:\\Data");
    EXPECT_TRUE(LocateFirstDisc());
    EXPECT_EQ("D:\\Data\\Movies\\", DataDir(3, 1, TRUE));
    EXPECT_EQ(0, AppServices().env.cdromDrives.GetSize());
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DataFolderTest, LabelsMatchWhateverTheirCase)
{
    struct Case {
        const char* cd1Label;  // [Files] "CD1Label", empty: the program's string
        const char* driveLabel;
        bool found;
    } cases[] = {
        {"", "VL00I1SE", true}, {"", "vl00i1se", true}, {"", "Vl00I1se", true}, {"", "VL00I1SE2", false},
        {"", "", false},        {"MyDisc", "MYDISC", true}, {"MyDisc", "VL00I1SE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cd1Label) + " / " + c.driveLabel);
        SetProfile("Files", "CD1Label", c.cd1Label);
        Cdrom('E', c.driveLabel);
        EXPECT_EQ(c.found ? "E:\\info_dat\\" : "", DataDir(1));
        EXPECT_STREQ(*c.cd1Label ? c.cd1Label : "VL00I1SE", GetDiscLabel(1));
    }
}

TEST_F(DataFolderTest, NoCdromAndNoPromptFailsAtOnce)
{
    MakeView();
    BOOL result = TRUE;
    EXPECT_EQ("", DataDir(1, 1, FALSE, &result));
    EXPECT_FALSE(result);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(g_viewHeard.empty());
    // A CD-ROM drive without the disc (or with no disc at all) is no better.
    Cdrom('E', "OTHER");
    host::MapDrive('F', HostFolderFor('F'), DRIVE_CDROM, "VL00I1SE");
    host::SetDriveMedia('F', false);
    BuildCDRomDriveList(AppServices().env.cdromDrives, FALSE);
    EXPECT_EQ("", DataDir(0));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DataFolderTest, PromptForDiscUntilCancelled)
{
    MakeView();
    Cdrom('E', "OTHER");
    const std::uint64_t start = host::ClockMilliseconds();
    std::vector<std::uint64_t> shownAt;
    for (int answer : {IDOK, IDOK, IDCANCEL})
        host::AnswerMessageBoxWith("Please insert Disc 1.", [&shownAt, answer](const host::MessageBoxRecord& box) {
            EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL), box.type & 0xF);
            shownAt.push_back(host::ClockMilliseconds());
            return answer;
        });
    BOOL result = TRUE;
    EXPECT_EQ("", DataDir(1, 1, TRUE, &result));
    EXPECT_FALSE(result);
    EXPECT_EQ((std::vector<std::uint64_t>{start, start + 3000, start + 6000}), shownAt);
    EXPECT_EQ((Heard{{1, 0}, {1, 0}}), g_viewHeard);
}

// The disc folder of a CD-ROM drive is missing: that drive holds no disc, so the reader is asked
// for Disc 1 instead of being sent into an empty drive.
TEST_F(DataFolderTest, CdromWhoseFolderIsMissingAsksForTheDisc)
{
    MakeView();
    host::MapDrive('E', (dir.path() / "no-such-disc").string(), DRIVE_CDROM, "VL00I1SE");
    BuildCDRomDriveList(AppServices().env.cdromDrives, FALSE);
    int asked = 0;
    host::AnswerMessageBoxWith("Please insert Disc 1.", [&asked](const host::MessageBoxRecord&) {
        ++asked;
        return IDCANCEL;
    });
    BOOL result = TRUE;
    EXPECT_EQ("", DataDir(1, 1, TRUE, &result));
    EXPECT_FALSE(result);
    EXPECT_EQ(1, asked);
}

TEST_F(DataFolderTest, DiscInsertedWhileAskedIsFoundAndCached)
{
    MakeView();
    Cdrom('E', "OTHER");
    Cdrom('F', "NOTHING");
    host::AnswerMessageBoxWith("Please insert Disc 1.", [](const host::MessageBoxRecord&) {
        host::SetDriveLabel('F', "VL00I1SE");
        return IDOK;
    });
    EXPECT_EQ("F:\\info_dat\\Photo\\", DataDir(5, 1, TRUE));
    EXPECT_EQ((Heard{{1, 0}, {1, 1}}), g_viewHeard);
    EXPECT_EQ(1, CachedDrive(1));
    // Without a view nobody is told; the cached drive answers without any search.
    AppServices().ui.pCurrentView = NULL;
    EXPECT_EQ("F:\\", DataDir(0, 1, TRUE));
}

TEST_F(DataFolderTest, CachedDriveWhoseDiscChangedIsDropped)
{
    Cdrom('E', "VL00I1SE");
    Cdrom('F', "VL00I1SE");
    EXPECT_EQ("E:\\", DataDir(0));
    EXPECT_EQ(0, CachedDrive(1));

    // The disc moves to F: and E: gets another one: the whole list is searched again.
    host::SetDriveLabel('E', "MUSIC");
    EXPECT_EQ("F:\\", DataDir(0));
    EXPECT_EQ(1, CachedDrive(1));

    // Both hold it now: the cached drive wins over the list order.
    host::SetDriveLabel('E', "VL00I1SE");
    EXPECT_EQ("F:\\info_dat\\", DataDir(1));
    EXPECT_EQ(1, CachedDrive(1));

    // Nowhere: the entry goes and nothing takes its place.
    host::SetDriveMedia('E', false);
    host::SetDriveMedia('F', false);
    EXPECT_EQ("", DataDir(1));
    EXPECT_EQ(-1, CachedDrive(1));
}

TEST_F(DataFolderTest, NamedDriveIsPolledForEightSecondsAfterEachOk)
{
    MakeView();
    SetProfile("File Locations", "CD1", "E:");
    Cdrom('E', "VL00I1SE");
    Cdrom('F', "VL00I1SE");  // never looked at: the settings name the drive
    EXPECT_EQ("E:\\info_dat\\", DataDir(1, 1, TRUE));
    EXPECT_TRUE(BoxTexts().empty());

    host::SetDriveLabel('E', "OTHER");
    std::vector<std::uint64_t> shownAt;
    for (int answer : {IDOK, IDOK, IDCANCEL})
        host::AnswerMessageBoxWith("", [&shownAt, answer](const host::MessageBoxRecord&) {
            shownAt.push_back(host::ClockMilliseconds());
            return answer;
        });
    BOOL result = TRUE;
    EXPECT_EQ("", DataDir(3, 1, TRUE, &result));
    EXPECT_FALSE(result);
    EXPECT_EQ((Texts{"Please insert disc 1 into drive E:", "Please insert disc 1 into drive E:",
                     "Please insert disc 1 into drive E:"}),
              BoxTexts());
    ASSERT_EQ(3u, shownAt.size());
    EXPECT_EQ(8000u, shownAt[1] - shownAt[0]);
    EXPECT_EQ(8000u, shownAt[2] - shownAt[1]);
    EXPECT_EQ((Heard{{1, 0}}), g_viewHeard);
}

TEST_F(DataFolderTest, NamedDriveFindsTheDiscWhilePolling)
{
    SetProfile("File Locations", "CD1", "e:\\");
    Cdrom('E', "OTHER");
    std::uint64_t okAt = 0;
    host::AnswerMessageBoxWith("into drive e:", [&okAt](const host::MessageBoxRecord&) {
        okAt = host::ClockMilliseconds();
        return IDOK;
    });
    // The disc is in after three seconds of polling.
    int listener = host::AddClockStepListener([&okAt](std::uint64_t ticks) {
        if (okAt != 0 && ticks >= okAt + 3000)
            host::SetDriveLabel('E', "VL00I1SE");
    });
    EXPECT_EQ("e:\\", DataDir(0, 1, TRUE));
    host::RemoveClockStepListener(listener);
    EXPECT_EQ(okAt + 3000, host::ClockMilliseconds());
    // Without prompting a missing disc gives FALSE at once.
    host::SetDriveLabel('E', "OTHER");
    EXPECT_EQ("", DataDir(0, 1, FALSE));
}

TEST_F(DataFolderTest, UnknownKindAndHigherDiscs)
{
    Cdrom('E', "VL00I1SE");
    host::AnswerMessageBox("Unknown DataDirType.", IDOK);
    BOOL result = TRUE;
    EXPECT_EQ("", DataDir(15, 1, FALSE, &result));
    EXPECT_FALSE(result);
    ASSERT_EQ(1u, host::MessageBoxLog().size());
    EXPECT_EQ(static_cast<UINT>(MB_ICONEXCLAMATION), host::MessageBoxLog()[0].type & MB_ICONMASK);
    EXPECT_EQ(1u, g_errorReports.size());  // then the framework's box for the exception

    CString dir;
    EXPECT_THROW(
        {
            try {
                GetDataDir(dir, 1, 2, TRUE);
            } catch (CNotSupportedException* e) {
                e->Delete();
                throw 2;
            }
        },
        int);
}

TEST_F(DataFolderTest, DiscFilesReopenInTheDataFolder)
{
    Cdrom('E', "VL00I1SE");
    std::filesystem::create_directories(dir.path() / "cdE" / "info_dat" / "Movies");
    {
        std::ofstream(dir.path() / "cdE" / "info_dat" / "list.dat") << "0123456789";
    }
    CRomFile file;
    ASSERT_TRUE(file.Open("E:\\info_dat\\list.dat", CFile::modeRead | CFile::shareDenyWrite));
    file.Seek(4, CFile::begin);

    // Disc 0 releases the disc files; disc 1 brings them back from "info_dat\", whatever the kind.
    EXPECT_EQ("E:\\", DataDir(0, 0));
    EXPECT_TRUE(CRomFile::IsReleased());
    EXPECT_EQ(4u, file.GetPosition());
    EXPECT_EQ("E:\\info_dat\\Movies\\", DataDir(3, 1));
    EXPECT_FALSE(CRomFile::IsReleased());
    EXPECT_STREQ("E:\\info_dat\\list.dat", file.GetFilePath());
    char ch = 0;
    EXPECT_EQ(1u, file.Read(&ch, 1));
    EXPECT_EQ('4', ch);

    CRomFile::ReleaseAll();
    EXPECT_EQ("E:\\", DataDir(0, 1));
    EXPECT_STREQ("E:\\info_dat\\list.dat", file.GetFilePath());
    EXPECT_EQ(5u, file.GetPosition());
}

TEST_F(DataFolderTest, LocateFirstDiscOffersThePreferences)
{
    CTestAppHost appHost;
    static int s_shown = 0;
    static bool s_insert = false;
    s_shown = 0;
    appHost.preferences = [] {
        ++s_shown;
        if (!s_insert)
            return IDCANCEL;
        host::SetDriveLabel('E', "VL00I1SE");
        return IDOK;
    };
    Cdrom('E', "OTHER");

    s_insert = false;
    host::AnswerMessageBox("Please insert Disc 1.", IDCANCEL);
    EXPECT_FALSE(LocateFirstDisc());
    EXPECT_EQ(1, s_shown);

    s_insert = true;
    host::AnswerMessageBox("Please insert Disc 1.", IDCANCEL);
    EXPECT_TRUE(LocateFirstDisc());
    EXPECT_EQ(2, s_shown);

    // Without a dialog to show, a cancelled prompt ends the search.
    appHost.preferences = nullptr;
    host::SetDriveLabel('E', "OTHER");
    host::AnswerMessageBox("Please insert Disc 1.", IDCANCEL);
    EXPECT_FALSE(LocateFirstDisc());
}

TEST_F(DataFolderTest, ProfileDownloadAndProgramFolders)
{
    EXPECT_STREQ("", GetAppProfileString("Online", "Download", NULL));
    EXPECT_STREQ("dflt", GetAppProfileString("Online", "Download", "dflt"));
    const CString programDir = GetProgramDir();
    ASSERT_FALSE(programDir.IsEmpty());
    EXPECT_EQ('\\', programDir[programDir.GetLength() - 1]);

    struct Case {
        const char* setting;
        std::string expected;
    } cases[] = {
        {"", std::string(programDir) + "download\\"},
        {"E:\\DL", "E:\\DL\\"},
        {"E:\\DL\\", "E:\\DL\\"},
    };
    for (const Case& c : cases) {
        SetDownloadDir(c.setting);
        EXPECT_STREQ(c.setting, GetAppProfileString("Online", "Download", NULL));
        EXPECT_STREQ(c.expected.c_str(), GetDownloadDir());
    }
    EXPECT_TRUE(WriteAppProfileString("Screen", "max", "1"));
    EXPECT_STREQ("1", GetAppProfileString("Screen", "max", NULL));
    EXPECT_FALSE(IsWin32s());
}

// A setting that cannot be written (the drive full) is told once a run, with the drive's reason;
// the profile keeps what it held, and with room again the settings are written.
TEST_F(DataFolderTest, AProfileThatCannotBeWrittenIsToldOnce)
{
    ASSERT_TRUE(WriteAppProfileString("Screen", "max", "1"));
    ASSERT_TRUE(host::SetDriveFreeSpace('T', 10, 10000000));
    host::AnswerMessageBox("Unable to save the program's settings in \"T:\\vl00i1se.ini\".", IDOK);
    EXPECT_FALSE(WriteAppProfileString("Screen", "max", "0"));
    EXPECT_FALSE(WriteAppProfileString("CLEAN UP", "NormalExit", "Y"));
    ASSERT_EQ(1u, host::MessageBoxLog().size());
    EXPECT_NE(std::string::npos, host::MessageBoxLog()[0].text.find("Disk full")) << host::MessageBoxLog()[0].text;
    EXPECT_EQ(static_cast<UINT>(MB_ICONEXCLAMATION), host::MessageBoxLog()[0].type & MB_ICONMASK);
    EXPECT_STREQ("1", GetAppProfileString("Screen", "max", NULL));
    ASSERT_TRUE(host::ClearDriveFreeSpace('T'));
    EXPECT_TRUE(WriteAppProfileString("Screen", "max", "0"));
    EXPECT_STREQ("0", GetAppProfileString("Screen", "max", NULL));
    EXPECT_EQ(1u, host::MessageBoxLog().size());
}

// A profile the program may not write loses what the run changed there: the settings kept as the
// program goes (the recent articles) and those written once the run's windows are gone show no
// box, the file keeps its bytes, and the end of the run says so once on the standard error,
// naming the profile and why. Each case: how the profile is made unwritable, and what the notice says after
// the profile's name.
TEST_F(DataFolderTest, SettingsLostToAProfileAreToldOnceAtTheEnd)
{
    const std::filesystem::path profile = dir.path() / "t" / "vl00i1se.ini";
    const std::string kept = "[Screen]\r\nmax=1\r\n";
    const char kRecent[] = "1=1002 Volcano\0" "2=\0";
    const auto forgetFailures = [] {
        AppServices().env.dwUnsavedSettingError = NO_ERROR;
        AppServices().env.strUnsavedSettingProfile.Empty();
        AppServices().env.bUnsavedSettingsTold = FALSE;
        AppServices().env.bSettingsBoxesEnded = FALSE;
    };
    const auto read = [&profile] {
        std::ifstream in(profile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const struct {
        const char* name;
        mode_t mode;  // 0: a full drive
        const char* why;
    } cases[] = {
        {"read-only to its owner", 0464, " is not written (it is read-only, or this user may not write it). "},
        {"writable by the others only", 0446, " is not written (it is read-only, or this user may not write it). "},
        {"the drive full", 0, " is not written: Disk full while accessing T:\\vl00i1se.ini. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forgetFailures();
        std::filesystem::remove(profile);
        { std::ofstream(profile, std::ios::binary) << kept; }
        if (c.mode != 0)
            ASSERT_EQ(0, ::chmod(profile.c_str(), c.mode));
        else
            ASSERT_TRUE(host::SetDriveFreeSpace('T', 10, 10000000));
        EXPECT_FALSE(WriteAppProfileSection("ARTICLES", kRecent));
        EXPECT_FALSE(WriteAppProfileSection("ARTICLES", kRecent));
        EndAppSettingsBoxes();
        EXPECT_FALSE(WriteAppProfileString("CLEAN UP", "NormalExit", "Y"));
        host::ClearDriveFreeSpace('T');
        EXPECT_EQ(kept, read());
        EXPECT_TRUE(host::MessageBoxLog().empty()) << host::MessageBoxLog()[0].text;
        const std::string notice(UnsavedAppSettingsNotice());
        EXPECT_EQ("vl00i1se: the profile T:\\vl00i1se.ini" + std::string(c.why) +
                      "The settings of this session are not saved" +
                      (c.mode != 0 ? " (such as the recent articles); the file keeps those saved before. Make the "
                                     "file writable to have them saved."
                                   : "; the file keeps those saved before."),
                  notice);
        testing::internal::CaptureStderr();
        TellUnsavedAppSettings();
        TellUnsavedAppSettings();
        EXPECT_EQ(notice + "\n", testing::internal::GetCapturedStderr());
    }

    // Every setting written: nothing to tell.
    forgetFailures();
    std::filesystem::permissions(profile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(WriteAppProfileSection("ARTICLES", kRecent));
    EXPECT_TRUE(WriteAppProfileString("CLEAN UP", "NormalExit", "Y"));
    EXPECT_STREQ("1002 Volcano", GetAppProfileString("ARTICLES", "1", NULL));
    EXPECT_STREQ("Y", GetAppProfileString("CLEAN UP", "NormalExit", NULL));
    EXPECT_STREQ("", UnsavedAppSettingsNotice());
    testing::internal::CaptureStderr();
    TellUnsavedAppSettings();
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

// Another user's profile (the superuser's, 0640), which the user running the program may neither
// read nor write: the run's settings are lost and told as for a read-only one.
TEST_F(DataFolderTest, SettingsLostToAnotherUsersProfileAreTold)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's profile needs a test that may switch users";
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    std::filesystem::permissions(dir.path() / "t", std::filesystem::perms::all);
    const std::filesystem::path profile = dir.path() / "t" / "vl00i1se.ini";
    { std::ofstream(profile, std::ios::binary) << "[Screen]\r\nmax=1\r\n"; }
    ASSERT_EQ(0, ::chown(profile.c_str(), 0, 0));
    ASSERT_EQ(0, ::chmod(profile.c_str(), 0640));
    const std::string answer = RunSettingsWrites(true, RecentArticlesAndNotice);
    EXPECT_EQ(0u, answer.find("vl00i1se: the profile T:\\vl00i1se.ini is not written (it is read-only, or this user "
                              "may not write it). The settings of this session are not saved"))
        << answer;
    struct stat st {};
    ASSERT_EQ(0, ::stat(profile.c_str(), &st));
    EXPECT_EQ(0u, st.st_uid);
    EXPECT_EQ(0640u, st.st_mode & 07777);
}

// A save of the profile refused by what lies around it rather than by the profile: the notice
// at the end of the run names that obstacle; the profile and the obstacle stay as they were. The profile is written in place (it has a second name), so its save
// first keeps its old contents as "vl00i1se.ini.~old", where a folder, or another user's link in
// a folder that keeps names their owners', stands; or the profile's folder is one this user may
// not make the new file in. Each case: how it is set up (as the superuser, in the profile's
// folder), whether the program runs as the unprivileged "nobody", and what the notice says after
// "the profile T:\vl00i1se.ini is not written: ".
TEST_F(DataFolderTest, SettingsLostToWhatStandsInTheProfilesWayNameIt)
{
    const std::filesystem::path folder = dir.path() / "t";
    const std::filesystem::path profile = folder / "vl00i1se.ini";
    const std::filesystem::path kept = folder / "vl00i1se.ini.~old";
    const std::string text = "[Screen]\r\nmax=1\r\n";
    const std::string inTheWay =
        "T:\\vl00i1se.ini.~old stands in the way of the save (it is not a file this program may replace). The "
        "settings of this session are not saved (such as the recent articles); the file keeps those saved before. "
        "Remove it, or have its owner remove it, to have them saved.";
    const struct {
        const char* name;
        bool asNobody;
        std::function<void()> setUp;
        std::string says;
    } cases[] = {
        {"a folder at the kept copy's name", false,
         [&] {
             std::filesystem::create_directory(kept);
             { std::ofstream(kept / "inside") << "x"; }
         },
         inTheWay},
        {"another user's link at the kept copy's name, in a sticky folder", true,
         [&] {
             ASSERT_EQ(0, ::chmod(folder.c_str(), 01777));
             ASSERT_EQ(0, ::chown(profile.c_str(), kNobody, kNobody));
             std::filesystem::create_symlink(dir.path() / "elsewhere", kept);
         },
         inTheWay},
        {"a folder this user may not make files in", true,
         [&] {
             ASSERT_EQ(0, ::chmod(folder.c_str(), 0755));
             ASSERT_EQ(0, ::chown(profile.c_str(), kNobody, kNobody));
         },
         "this user may not make files in its folder T:\\, where a save writes the new file first. The settings of "
         "this session are not saved (such as the recent articles); the file keeps those saved before. Make the "
         "folder writable to have them saved."},
    };
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asNobody && ::geteuid() != 0) {
            std::printf("skipped: %s (needs a test that may switch users)\n", c.name);
            continue;
        }
        std::filesystem::remove_all(kept);
        std::filesystem::remove(profile);
        std::filesystem::remove(dir.path() / "second-name.ini");
        ASSERT_EQ(0, ::chmod(folder.c_str(), 0777));
        { std::ofstream(profile, std::ios::binary) << text; }
        std::filesystem::create_hard_link(profile, dir.path() / "second-name.ini");
        c.setUp();
        const std::filesystem::file_status keptBefore = std::filesystem::symlink_status(kept);
        const std::string answer = RunSettingsWrites(c.asNobody, RecentArticlesAndNotice);
        EXPECT_EQ("vl00i1se: the profile T:\\vl00i1se.ini is not written: " + c.says, answer);
        std::ifstream in(profile, std::ios::binary);
        EXPECT_EQ(text, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        EXPECT_EQ(keptBefore.type(), std::filesystem::symlink_status(kept).type());
    }
    ASSERT_EQ(0, ::chmod(folder.c_str(), 0777));
    std::filesystem::remove_all(kept);
}

TEST_F(DataFolderTest, ProfilePathRule)
{
    EXPECT_STREQ("C:\\VL\\VL00I1SE.ini", MakeAppProfilePath("C:\\VL\\VL00I1SE.EXE"));
    EXPECT_STREQ("C:\\VL\\VL00I1SE.ini", MakeAppProfilePath("C:\\VL\\VL00I1SE.exe"));

    host::SetProgramPlatformPath("T:\\prog\\test_shell.exe");  // the program under its own name
    app.m_pszProfileName = NULL;
    app.SetCurrentHandles();
    const std::string framework = app.m_pszProfileName;
    EXPECT_EQ("test_shell.INI", framework);
    ASSERT_TRUE(InstallAppProfilePath());
    EXPECT_STREQ(GetProgramDir() + "test_shell.ini", app.m_pszProfileName);
    EXPECT_EQ(framework, AppServices().env.pszFrameworkProfileName);
    ASSERT_TRUE(InstallAppProfilePath());  // again: the framework's value stays aside
    EXPECT_EQ(framework, AppServices().env.pszFrameworkProfileName);
    RestoreFrameworkProfileName();
    EXPECT_EQ(framework, app.m_pszProfileName);
    EXPECT_EQ(nullptr, AppServices().env.hProfilePath);
}

TEST_F(DataFolderTest, CdromDriveListInSystemOrder)
{
    host::MapDrive('G', HostFolderFor('G'), DRIVE_CDROM, "B");
    host::MapDrive('D', HostFolderFor('D'), DRIVE_CDROM, "A");
    host::MapDrive('R', HostFolderFor('R'), DRIVE_REMOVABLE, "C");
    CStringArray drives;
    BuildCDRomDriveList(drives, FALSE);
    ASSERT_EQ(2, drives.GetSize());
    EXPECT_STREQ("D:\\", drives[0]);
    EXPECT_STREQ("G:\\", drives[1]);
    BuildCDRomDriveList(drives, TRUE);
    ASSERT_EQ(2, drives.GetSize());
    EXPECT_STREQ("d:\\", drives[0]);
    EXPECT_STREQ("g:\\", drives[1]);
}

}  // namespace
