#include <windows.h>

#include <exterror.h>

#include <host/Paths.h>

#include <TempDir.h>

#include <host/Drives.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char kSample[] =
    "; settings of the test\r\n"
    "[Settings]\r\n"
    "  Name = Value with spaces  \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Number = 0x1F\r\n"
    "Negative=-5\r\n"
    "Text=abc\r\n"
    "Empty=\r\n"
    ";Hidden=1\r\n"
    "\r\n"
    "[Other]\r\n"
    "a=1\r\n";

// A Windows folder and a profile in a fresh temp folder.
class Profile : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::SetSystemRoot(dir.str());
        dir.Write("test.ini", kSample);
        file = *host::FromHostPath(dir.str() + "/test.ini");
    }
    void TearDown() override { host::SetSystemRoot(""); }

    std::string Get(const char* section, const char* key, const char* def, DWORD size, DWORD& result)
    {
        char buffer[256];
        std::memset(buffer, 'X', sizeof buffer);
        result = GetPrivateProfileString(section, key, def, buffer, size, file.c_str());
        return std::string(buffer, result);
    }

    TempDir dir;
    std::string file;
};

TEST_F(Profile, ReadsValuesByTheDocumentedRules)
{
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        DWORD size;
        const char* expected;
        DWORD result;
    } cases[] = {
        {"Settings", "Name", "d", 100, "Value with spaces", 17},   // blanks around "=" and value dropped
        {"SETTINGS", "nAmE", "d", 100, "Value with spaces", 17},   // sections and keys ignore case
        {"Settings", "Quoted", "d", 100, "  padded  ", 10},        // quotes stripped, inner blanks kept
        {"Settings", "Single", "d", 100, "x", 1},
        {"Settings", "Empty", "d", 100, "", 0},                    // present but empty: no default
        {"Settings", "Missing", "def  ", 100, "def", 3},           // default without trailing blanks
        {"Settings", "Missing", nullptr, 100, "", 0},
        {"Settings", ";Hidden", "d", 100, "d", 1},                 // comment lines are not keys
        {"Nowhere", "Name", "d", 100, "d", 1},
        {"Settings", "Name", "d", 6, "Value", 5},                  // cut to nSize - 1
        {"Settings", "Missing", "long default", 5, "long", 4},
        {"Other", "a", "d", 1, "", 0},
    };
    for (const Case& c : cases) {
        DWORD result;
        std::string got = Get(c.section, c.key, c.def, c.size, result);
        EXPECT_EQ(got, c.expected) << c.section << "/" << c.key << " size " << c.size;
        EXPECT_EQ(result, c.result) << c.section << "/" << c.key << " size " << c.size;
    }
}

TEST_F(Profile, ReadsIntegers)
{
    struct Case {
        const char* key;
        int def;
        UINT expected;
    } cases[] = {
        {"Number", 7, 31u}, {"Negative", 7, static_cast<UINT>(-5)}, {"Empty", 7, 7u},
        {"Missing", 9, 9u}, {"Text", 7, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileInt("settings", c.key, c.def, file.c_str()), c.expected) << c.key;
}

TEST_F(Profile, ListsSectionsAndKeysWithDoubleNulAndTruncation)
{
    struct Case {
        const char* section;  // nullptr: section names
        DWORD size;
        std::string expected;
        DWORD result;
    } cases[] = {
        {nullptr, 100, std::string("Settings\0Other\0\0", 16), 15},
        {nullptr, 16, std::string("Settings\0Other\0\0", 16), 15},
        {nullptr, 15, std::string("Settings\0Othe\0\0", 15), 13},   // cut: two NULs, nSize - 2
        {nullptr, 10, std::string("Settings\0\0", 10), 8},
        {"OTHER", 100, std::string("a\0\0", 3), 2},
        {"Nowhere", 100, std::string("\0\0", 2), 0},
    };
    for (const Case& c : cases) {
        char buffer[128];
        std::memset(buffer, 'X', sizeof buffer);
        DWORD result = c.section ? GetPrivateProfileString(c.section, nullptr, "d", buffer, c.size, file.c_str())
                                 : GetPrivateProfileSectionNames(buffer, c.size, file.c_str());
        EXPECT_EQ(result, c.result) << (c.section ? c.section : "(names)") << " size " << c.size;
        EXPECT_EQ(std::string(buffer, c.expected.size()), c.expected) << "size " << c.size;
    }
    char keys[200];
    DWORD n = GetPrivateProfileString("Settings", nullptr, "", keys, sizeof keys, file.c_str());
    EXPECT_EQ(std::string(keys, n), std::string("Name\0Quoted\0Single\0Number\0Negative\0Text\0Empty\0", 46));
}

TEST_F(Profile, AMissingFileGivesTheDefault)
{
    std::string missing = *host::FromHostPath(dir.str() + "/missing.ini");
    char buffer[32] = "XXXX";
    SetLastError(0);
    EXPECT_EQ(GetPrivateProfileString("s", "k", "fallback", buffer, sizeof buffer, missing.c_str()), 8u);
    EXPECT_STREQ(buffer, "fallback");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetPrivateProfileInt("s", "k", 42, missing.c_str()), 42u);
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(GetPrivateProfileSectionNames(buffer, sizeof buffer, missing.c_str()), 0u);
    EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
}

TEST_F(Profile, WritesCreateEditAndDeleteKeepingTheRest)
{
    // A bare name is a file of the Windows folder; the first write creates it.
    EXPECT_TRUE(WritePrivateProfileString("Fresh", "Key", "1", "fresh.ini"));
    EXPECT_EQ(dir.Read("WINDOWS/fresh.ini"), "[Fresh]\r\nKey=1\r\n");
    EXPECT_TRUE(WritePrivateProfileString("FRESH", "KEY", "two words", "fresh.ini"));
    EXPECT_TRUE(WritePrivateProfileString("fresh", "Second", "2", "fresh.ini"));
    EXPECT_TRUE(WritePrivateProfileString("Next", "k", "v", "fresh.ini"));
    EXPECT_EQ(dir.Read("WINDOWS/fresh.ini"), "[Fresh]\r\nKey=two words\r\nSecond=2\r\n[Next]\r\nk=v\r\n");

    // Editing a hand-written file keeps its comments and blank lines; new keys go after the
    // section's last entry.
    EXPECT_TRUE(WritePrivateProfileString("settings", "added", "yes", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Settings", "Negative", nullptr, file.c_str()));  // delete key
    EXPECT_TRUE(WritePrivateProfileString("Other", nullptr, nullptr, file.c_str()));        // delete section
    EXPECT_TRUE(WritePrivateProfileString("Nowhere", "x", nullptr, file.c_str()));          // nothing to delete
    EXPECT_EQ(dir.Read("test.ini"),
              "; settings of the test\r\n"
              "[Settings]\r\n"
              "  Name = Value with spaces  \r\n"
              "Quoted=\"  padded  \"\r\n"
              "Single='x'\r\n"
              "Number = 0x1F\r\n"
              "Text=abc\r\n"
              "Empty=\r\n"
              ";Hidden=1\r\n"
              "added=yes\r\n"
              "\r\n");
    char buffer[64];
    EXPECT_EQ(GetPrivateProfileString("Settings", "Negative", "gone", buffer, sizeof buffer, file.c_str()), 4u);
    EXPECT_EQ(GetPrivateProfileSectionNames(buffer, sizeof buffer, file.c_str()), 9u);
}

TEST_F(Profile, WritesWholeSections)
{
    EXPECT_TRUE(WritePrivateProfileSection("Other", "x=1\0y = 2\0", file.c_str()));
    char buffer[64];
    DWORD n = GetPrivateProfileSection("other", buffer, sizeof buffer, file.c_str());
    EXPECT_EQ(std::string(buffer, n), std::string("x=1\0y=2\0", 8));
    EXPECT_EQ(GetPrivateProfileSection("other", buffer, 6, file.c_str()), 4u);
    EXPECT_EQ(std::string(buffer, 6), std::string("x=1\0\0\0", 6));
    EXPECT_TRUE(WritePrivateProfileSection("New", "k=v\0", file.c_str()));
    EXPECT_EQ(GetPrivateProfileInt("new", "K", 0, file.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileString("new", "K", "", buffer, sizeof buffer, file.c_str()), 1u);
}

TEST_F(Profile, ReadsHostStyleLinesAndWritesThemBackWithCrLf)
{
    dir.Write("lf.ini", "[ Spaced Section ]\nkey = v\n\t[Tabbed]\nx=1");  // LF lines, no final newline
    std::string lf = *host::FromHostPath(dir.str() + "/lf.ini");
    char buffer[64];
    EXPECT_EQ(GetPrivateProfileString("spaced section", "KEY", "", buffer, sizeof buffer, lf.c_str()), 1u);
    EXPECT_EQ(GetPrivateProfileInt("tabbed", "x", 0, lf.c_str()), 1u);
    EXPECT_TRUE(WritePrivateProfileString("Tabbed", "y", "2", lf.c_str()));
    EXPECT_EQ(dir.Read("lf.ini"), "[ Spaced Section ]\r\nkey = v\r\n\t[Tabbed]\r\nx=1\r\ny=2\r\n");
}

TEST_F(Profile, WinIniLivesInTheWindowsFolder)
{
    EXPECT_TRUE(WriteProfileString("windows", "device", "printer,driver,port"));
    EXPECT_EQ(dir.Read("WINDOWS/win.ini"), "[windows]\r\ndevice=printer,driver,port\r\n");
    char buffer[64];
    EXPECT_EQ(GetProfileString("Windows", "Device", "", buffer, sizeof buffer), 19u);
    EXPECT_STREQ(buffer, "printer,driver,port");
    EXPECT_EQ(GetProfileInt("windows", "missing", 3), 3u);
}

TEST_F(Profile, WritingIntoAMissingFolderFails)
{
    std::string path = *host::FromHostPath(dir.str() + "/no/such/folder/x.ini");
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", path.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", file.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace

// Profiles are kept parsed between calls: what another program writes must still be seen, at
// once, even when it writes within the same tick of the file clock and keeps the size.
TEST_F(Profile, SeesChangesMadeBehindItsBack)
{
    char buffer[64];
    for (int round = 0; round < 20; ++round) {
        std::string value = "v" + std::to_string(round % 10);  // same length every round
        dir.Write("test.ini", "[Settings]\r\nText=" + value + "\r\n");
        ASSERT_EQ(GetPrivateProfileString("Settings", "Text", "", buffer, sizeof buffer, file.c_str()), 2u);
        EXPECT_EQ(std::string(buffer), value) << "round " << round;
    }
    // Removed and made again.
    std::filesystem::remove(dir.path() / "test.ini");
    EXPECT_EQ(GetPrivateProfileInt("Settings", "Number", 7, file.c_str()), 7u);
    dir.Write("test.ini", "[Settings]\r\nNumber=9\r\n");
    EXPECT_EQ(GetPrivateProfileInt("Settings", "Number", 7, file.c_str()), 9u);
}

TEST_F(Profile, ItsOwnWritesAreSeenAtOnceAndReachTheFile)
{
    char buffer[64];
    EXPECT_EQ(GetPrivateProfileString("Settings", "Text", "", buffer, sizeof buffer, file.c_str()), 3u);
    for (int round = 0; round < 5; ++round) {
        std::string value = "w" + std::to_string(round);
        ASSERT_TRUE(WritePrivateProfileString("Settings", "Text", value.c_str(), file.c_str()));
        EXPECT_EQ(GetPrivateProfileString("Settings", "Text", "", buffer, sizeof buffer, file.c_str()), 2u);
        EXPECT_EQ(std::string(buffer), value);
        EXPECT_NE(dir.Read("test.ini").find("Text=" + value + "\r\n"), std::string::npos);
    }
    // A change behind its back right after its own write is not lost under the kept copy.
    std::string text = dir.Read("test.ini");
    text.replace(text.find("Text=w4"), 7, "Text=zz");
    dir.Write("test.ini", text);
    EXPECT_EQ(GetPrivateProfileString("Settings", "Text", "", buffer, sizeof buffer, file.c_str()), 2u);
    EXPECT_STREQ(buffer, "zz");
    ASSERT_TRUE(WritePrivateProfileString("Other", "b", "2", file.c_str()));
    EXPECT_NE(dir.Read("test.ini").find("Text=zz\r\n"), std::string::npos);
}

// A profile kept elsewhere through a symbolic link, one with a second name, and a private one:
// a write changes the file the name stands for, every name keeps it, and its permissions stay.
TEST_F(Profile, AWriteKeepsLinksNamesAndPermissions)
{
    namespace fs = std::filesystem;
    dir.Write("kept/real.ini", "[s]\r\nk=linked\r\n");
    fs::create_symlink("kept/real.ini", dir.path() / "linked.ini");
    dir.Write("twice.ini", "[s]\r\nk=named twice\r\n");
    fs::create_hard_link(dir.path() / "twice.ini", dir.path() / "second.ini");
    dir.Write("private.ini", "[s]\r\nk=private\r\n");
    fs::permissions(dir.path() / "private.ini", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(dir.path() / "kept/real.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    for (const char* name : {"linked.ini", "twice.ini", "private.ini"}) {
        SCOPED_TRACE(name);
        const std::string profile = *host::FromHostPath(dir.str() + "/" + name);
        ASSERT_TRUE(WritePrivateProfileString("s", "added", "1", profile.c_str()));
    }
    EXPECT_TRUE(fs::is_symlink(dir.path() / "linked.ini"));
    EXPECT_EQ(dir.Read("kept/real.ini"), "[s]\r\nk=linked\r\nadded=1\r\n");
    EXPECT_EQ(fs::status(dir.path() / "kept/real.ini").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(dir.Read("twice.ini"), "[s]\r\nk=named twice\r\nadded=1\r\n");
    EXPECT_EQ(dir.Read("second.ini"), dir.Read("twice.ini"));
    EXPECT_EQ(dir.Read("private.ini"), "[s]\r\nk=private\r\nadded=1\r\n");
    EXPECT_EQ(fs::status(dir.path() / "private.ini").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(dir.path() / "twice.ini.~old"));
}

// A write into a profile with two names that was killed half way left the file cut short and
// the whole old text beside it: the next read takes that back into the file (both names), keeps
// the cut text beside it, says so and where on the standard error, and reads every key.
TEST_F(Profile, AReadTakesBackWhatAnUnfinishedWriteInPlaceCut)
{
    namespace fs = std::filesystem;
    fs::create_hard_link(dir.path() / "test.ini", dir.path() / "second.ini");
    dir.Write("test.ini.~old", kSample);
    fs::resize_file(dir.path() / "test.ini", 40);
    testing::internal::CaptureStderr();
    DWORD result = 0;
    EXPECT_EQ(Get("Other", "a", "", 256, result), "1");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("A save of " + file + " did not finish"), std::string::npos) << said;
    EXPECT_NE(said.find("What it held until then has been kept as " + file + ".damaged."), std::string::npos) << said;
    EXPECT_EQ(dir.Read("test.ini.damaged"), std::string(kSample).substr(0, 40));
    EXPECT_EQ(dir.Read("second.ini"), kSample);
    EXPECT_FALSE(fs::exists(dir.path() / "test.ini.~old"));
    // Said once: the next read finds nothing to take back.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Get("Settings", "Text", "", 256, result), "abc");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A write refused by what stands beside the profile rather than by the profile (a folder at the
// name under which a write in place keeps the old contents) names that in the platform's extended
// error information, as the platform names it, for as long as the last error is that failure's;
// a write that the file itself refuses names nothing.
TEST_F(Profile, AWriteRefusedByWhatStandsBesideItNamesThat)
{
    namespace fs = std::filesystem;
    fs::create_hard_link(dir.path() / "test.ini", dir.path() / "second.ini");
    fs::create_directory(dir.path() / "test.ini.~old");
    const std::string obstacle = file + ".~old";
    char buffer[MAX_PATH];
    EXPECT_FALSE(WritePrivateProfileString("Other", "a", "2", file.c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_EQ(obstacle.size() + 1, GetLastErrorObstacle(NULL, 0));
    char small[4] = "xyz";
    EXPECT_EQ(obstacle.size() + 1, GetLastErrorObstacle(small, sizeof small));
    EXPECT_STREQ("xyz", small);
    EXPECT_EQ(obstacle.size(), GetLastErrorObstacle(buffer, sizeof buffer));
    EXPECT_EQ(obstacle, buffer);
    EXPECT_EQ(dir.Read("second.ini"), kSample);
    EXPECT_TRUE(fs::is_directory(dir.path() / "test.ini.~old"));

    // The next failure is the file's own (it is read-only): nothing else is named.
    fs::remove(dir.path() / "test.ini.~old");
    fs::permissions(dir.path() / "test.ini", fs::perms::owner_read);
    EXPECT_FALSE(WritePrivateProfileString("Other", "a", "2", file.c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_EQ(0u, GetLastErrorObstacle(buffer, sizeof buffer));

    // Any change of the last error ends what it said.
    fs::permissions(dir.path() / "test.ini", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directory(dir.path() / "test.ini.~old");
    EXPECT_FALSE(WritePrivateProfileString("Other", "a", "2", file.c_str()));
    EXPECT_EQ(obstacle.size(), GetLastErrorObstacle(buffer, sizeof buffer));
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(0u, GetLastErrorObstacle(buffer, sizeof buffer));
}

// One profile name stands for another file once its drive is mapped elsewhere.
TEST_F(Profile, FollowsTheDriveMap)
{
    TempDir other;
    dir.Write("p.ini", "[s]\r\nk=first\r\n");
    other.Write("p.ini", "[s]\r\nk=second\r\n");
    char buffer[64];
    host::MapDrive('Q', dir.str(), DRIVE_FIXED, "ONE");
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", buffer, sizeof buffer, "Q:\\P.INI"), 5u);
    EXPECT_STREQ(buffer, "first");
    host::MapDrive('Q', other.str(), DRIVE_FIXED, "TWO");
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", buffer, sizeof buffer, "Q:\\P.INI"), 6u);
    EXPECT_STREQ(buffer, "second");
    host::UnmapDrive('Q');
}

// Long sections: every key is found, the last one as well as the first.
TEST_F(Profile, FindsEveryKeyOfALongSection)
{
    std::string text = "[Big]\r\n";
    for (int i = 0; i < 3000; ++i)
        text += "key" + std::to_string(i) + "=" + std::to_string(i * 7) + "\r\n";
    dir.Write("big.ini", text);
    std::string big = *host::FromHostPath(dir.str() + "/big.ini");
    for (int i : {0, 1, 1499, 2999})
        EXPECT_EQ(GetPrivateProfileInt("big", ("KEY" + std::to_string(i)).c_str(), -1, big.c_str()), UINT(i * 7));
    EXPECT_EQ(GetPrivateProfileInt("big", "key3000", -1, big.c_str()), UINT(-1));
}

// A profile that another process, a kill or a full disc may meet half-written.
class ProfileUnderFaults : public Profile {
protected:
    void SetUp() override
    {
        Profile::SetUp();
        std::string text = "[Keep]\r\n";
        for (int i = 0; i < 100; ++i)
            text += "line" + std::to_string(i) + "=the user's own setting number " + std::to_string(i) + "\r\n";
        before = text;
        drive.Write("vl.ini", before);
        host::MapDrive('Q', drive.str(), DRIVE_FIXED, "DATA");
    }
    void TearDown() override
    {
        host::UnmapDrive('Q');
        Profile::TearDown();
    }
    // The names in the drive's folder other than the profile.
    std::vector<std::string> Others() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(drive.path()))
            if (entry.path().filename() != "vl.ini")
                names.push_back(entry.path().filename().string());
        return names;
    }
    // Runs `body` in a child process; its wait status.
    template <class Body>
    static int InChild(Body body)
    {
        pid_t child = fork();
        if (child == 0)
            _exit(body());
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    TempDir drive;
    std::string before;
};

TEST_F(ProfileUnderFaults, AFullDiscLeavesTheOldFileWholeAndTheWriteFails)
{
    host::SetDriveFreeSpace('Q', 1000, 100000000);
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileString("Keep", "added", "value", "Q:\\VL.INI"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(drive.Read("vl.ini"), before);
    EXPECT_TRUE(Others().empty()) << Others().front();
    // The value that was not written is not seen either.
    char buffer[32];
    EXPECT_EQ(GetPrivateProfileString("Keep", "added", "none", buffer, sizeof buffer, "Q:\\VL.INI"), 4u);
    // A write that changes nothing needs no room: it succeeds and leaves the file as it is.
    EXPECT_TRUE(WritePrivateProfileString("Keep", "line1", "the user's own setting number 1", "Q:\\VL.INI"));
    EXPECT_EQ(drive.Read("vl.ini"), before);

    host::ClearDriveFreeSpace('Q');
    EXPECT_TRUE(WritePrivateProfileString("Keep", "added", "value", "Q:\\VL.INI"));
    EXPECT_EQ(drive.Read("vl.ini"), before + "added=value\r\n");
}

// Killed while it writes (its file-size limit reached half way through the file): the old file
// stays whole.
TEST_F(ProfileUnderFaults, AWriteCutHalfWayLeavesTheOldFile)
{
    const std::string longValue(before.size(), 'x');
    int status = InChild([&] {
        rlimit limit{before.size() / 2, before.size() / 2};
        setrlimit(RLIMIT_FSIZE, &limit);
        WritePrivateProfileString("Keep", "long", longValue.c_str(), "Q:\\VL.INI");
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    EXPECT_EQ(drive.Read("vl.ini"), before);
    // The next write takes away what the killed one left.
    EXPECT_TRUE(WritePrivateProfileString("Keep", "next", "1", "Q:\\VL.INI"));
    EXPECT_EQ(drive.Read("vl.ini"), before + "next=1\r\n");
    EXPECT_TRUE(Others().empty()) << Others().front();
}

// Two processes, each writing keys of its own into the one profile at the same time: every line
// of both is there at the end.
TEST_F(ProfileUnderFaults, TwoProcessesWritingAtOnceLoseNoLine)
{
    constexpr int kKeys = 200;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = fork();
        if (children[p] == 0) {
            close(go[1]);
            char c;
            if (read(go[0], &c, 1) != 0)  // both start when the pipe closes
                _exit(3);
            for (int i = 0; i < kKeys; ++i) {
                std::string key = "p" + std::to_string(p) + "k" + std::to_string(i);
                if (!WritePrivateProfileString(p ? "Second" : "First", key.c_str(), key.c_str(), "Q:\\VL.INI"))
                    _exit(2);
            }
            _exit(0);
        }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    int missing = 0;
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < kKeys; ++i) {
            std::string key = "p" + std::to_string(p) + "k" + std::to_string(i);
            char buffer[32];
            GetPrivateProfileString(p ? "Second" : "First", key.c_str(), "", buffer, sizeof buffer, "Q:\\VL.INI");
            missing += key != buffer;
        }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(drive.Read("vl.ini").substr(0, before.size()), before);
    EXPECT_TRUE(Others().empty());
}
