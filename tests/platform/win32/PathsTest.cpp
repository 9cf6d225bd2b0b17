#include "FilesTestSupport.h"

#include "FileSystem.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

TEST(Wildcards, FollowThePlatformRules)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.*", "readme.txt", true},
        {"*.*", "README", true},  // "*.*" also takes names without a dot
        {"*.*", ".profile", true},
        {"*", "a.b.c", true},
        {"VM*.*", "vmAB12CD", true},
        {"VM*.*", "VMAB12CD.TMP", true},
        {"VM*.*", "xvm1", false},
        {"*.TXT", "notes.txt", true},
        {"*.TXT", "notes.txt.bak", false},
        {"*.txt", "notes", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"file?.dat", "file.dat", true},  // '?' may stand for nothing before the dot
        {"file?.dat", "file12.dat", false},
        {"ab??", "ab", true},  // ... and at the end of the name
        {"*.", "makefile", true},
        {"*.", "make.file", false},
        {"????????.???", "AUTOEXEC.BAT", true},
        {"*abc*", "xxABCxx", true},
        {"\xC9T\xC9.*", "\xE9t\xE9.doc", true},  // letters above 0x7F fold too
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

class Paths : public TestDrive {};

TEST_F(Paths, FullPathNamesAreMadeAgainstTheCurrentDirectory)
{
    ASSERT_TRUE(CreateDirectory("T:\\Work", nullptr));
    ASSERT_TRUE(SetCurrentDirectory("work"));
    struct Case {
        const char* input;
        const char* full;
    };
    const Case cases[] = {
        {"file.txt", "T:\\work\\file.txt"},
        {".\\a\\..\\b", "T:\\work\\b"},
        {"..\\..\\..\\x", "T:\\x"},
        {"\\top\\name", "T:\\top\\name"},
        {"T:rel", "T:\\work\\rel"},
        {"Q:rel", "Q:\\rel"},
        {"c:/dir//sub/", "C:\\dir\\sub\\"},
        {"name. . ", "T:\\work\\name"},
        {"T:\\", "T:\\"},
    };
    for (const Case& c : cases) {
        char buffer[MAX_PATH];
        LPSTR filePart = nullptr;
        DWORD length = GetFullPathName(c.input, MAX_PATH, buffer, &filePart);
        EXPECT_STREQ(buffer, c.full) << c.input;
        EXPECT_EQ(length, std::strlen(c.full)) << c.input;
    }
    char buffer[MAX_PATH];
    LPSTR filePart = nullptr;
    GetFullPathName("dir\\leaf.dat", MAX_PATH, buffer, &filePart);
    EXPECT_STREQ(filePart, "leaf.dat");
    // A buffer too small gets the size needed, terminator included, and is left alone.
    char small[4] = "xyz";
    EXPECT_EQ(GetFullPathName("abc", sizeof small, small, nullptr), std::strlen("T:\\work\\abc") + 1);
    EXPECT_STREQ(small, "xyz");
}

TEST_F(Paths, EveryComponentIsMatchedWithoutRegardToCase)
{
    Write("Data/SubDir/File.TXT", "content");
    Write("Data/Caf\xC3\xA9/Menu.txt", "menu");  // the host name is UTF-8
    struct Case {
        const char* platform;
        const char* hostRelative;
    };
    const Case cases[] = {
        {"T:\\data\\subdir\\file.txt", "Data/SubDir/File.TXT"},
        {"t:\\DATA\\SUBDIR\\FILE.TXT", "Data/SubDir/File.TXT"},
        {"\\Data\\subDIR\\new.txt", "Data/SubDir/new.txt"},      // missing names are kept as written
        {"T:\\data\\Missing\\Deeper", "Data/Missing/Deeper"},
        {"T:\\DATA\\CAF\xC9\\MENU.TXT", "Data/Caf\xC3\xA9/Menu.txt"},  // Windows-1252 E acute
    };
    for (const Case& c : cases) {
        auto hostPath = host::ToHostPath(c.platform);
        ASSERT_TRUE(hostPath) << c.platform;
        EXPECT_EQ(*hostPath, Host(c.hostRelative).string()) << c.platform;
    }
    EXPECT_EQ(ReadAll("t:\\data\\caf\xE9\\menu.TXT"), "menu");
    EXPECT_FALSE(host::ToHostPath("Q:\\unmapped"));

    // Back again: the host spelling, in the platform's code page.
    EXPECT_EQ(host::FromHostPath(Host("Data/Caf\xC3\xA9/Menu.txt").string()), "T:\\Data\\Caf\xE9\\Menu.txt");
    EXPECT_EQ(host::FromHostPath(Host("").string()), "T:\\");
    EXPECT_EQ(host::FromHostPath("/usr/share"), "C:\\usr\\share");  // C: is the host's root
}

// A drive whose folder is reached through a symbolic link: the host hands back the names it
// resolves (the program's file, the working folder), and the platform still finds the drive.
TEST_F(Paths, HostPathsThroughLinksFindTheirDrive)
{
    namespace fs = std::filesystem;
    dir.Write("real/sub/file.txt", "through a link");
    dir.Write("real/deep/f", "deep");
    dir.Write("elsewhere/f", "elsewhere");
    fs::create_directory_symlink("real", dir.path() / "alias");
    fs::create_directory_symlink("../elsewhere", dir.path() / "drive" / "out");
    fs::create_symlink("real/sub/file.txt", dir.path() / "shortcut");
    host::MapDrive('L', (dir.path() / "alias").string());
    host::MapDrive('N', (dir.path() / "real" / "deep").string());
    struct Case {
        const char* hostRelative;  // below the test's folder
        const char* platform;
    };
    const Case cases[] = {
        {"alias/sub/file.txt", "L:\\sub\\file.txt"},  // as the drive's folder is spelt
        {"real/sub/file.txt", "L:\\sub\\file.txt"},   // as the host resolves it
        {"real", "L:\\"},
        {"real/sub/../sub/new.txt", "L:\\sub\\new.txt"},
        {"alias/deep/f", "N:\\f"},  // the drive whose folder holds it most closely
        {"real/deep/f", "N:\\f"},
        {"drive/out/f", "T:\\out\\f"},  // a link inside a drive keeps its name there
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::FromHostPath((dir.path() / c.hostRelative).string()), std::string(c.platform)) << c.hostRelative;
    EXPECT_EQ(ReadAll("L:\\SUB\\FILE.TXT"), "through a link");
    EXPECT_EQ(host::ToHostPath("L:\\sub\\file.txt"), (dir.path() / "alias" / "sub" / "file.txt").string());

    // Relative host names are taken against the working folder, spelt as the shell spelt it
    // while that names the folder, else as the host resolves it: one drive either way.
    const fs::path savedFolder = fs::current_path();
    const char* savedPwd = std::getenv("PWD");
    const std::string pwd = savedPwd ? savedPwd : "";
    const std::string linked = (dir.path() / "alias" / "sub").string();
    fs::current_path(linked);
    const std::string resolved = fs::canonical(".").string();
    for (const std::string& spelling : {linked, std::string("/"), std::string()}) {  // "/": another folder's
        if (spelling.empty())
            unsetenv("PWD");
        else
            setenv("PWD", spelling.c_str(), 1);
        EXPECT_EQ(host::detail::HostWorkingFolder(), spelling == linked ? linked : resolved) << spelling;
        EXPECT_EQ(host::FromHostPath(host::detail::HostWorkingFolder()), "L:\\sub") << spelling;
        EXPECT_EQ(host::FromHostPath("file.txt"), "L:\\sub\\file.txt") << spelling;
    }
    fs::current_path(savedFolder);
    if (savedPwd)
        setenv("PWD", pwd.c_str(), 1);
    else
        unsetenv("PWD");

    // Where no drive holds the path's folder, its last name counts as resolved too: a link to a
    // file of a drive.
    ASSERT_TRUE(host::UnmapDrive('C'));
    EXPECT_EQ(host::FromHostPath((dir.path() / "shortcut").string()), "L:\\sub\\file.txt");
    EXPECT_FALSE(host::FromHostPath((dir.path() / "elsewhere" / "f").string()));
}

// A path reached through a link inside a drive: the drive whose folder, as the host resolves it,
// lies deepest and holds the path wins (a link's own drive where that lies as deep), however
// long the folders' names.
TEST_F(Paths, TheDeepestResolvedFolderWinsWhateverTheNamesLengths)
{
    namespace fs = std::filesystem;
    for (const std::string name : {"o", "a-folder-with-a-much-longer-name"}) {
        dir.Write(name + "/x/h", "h");
        fs::create_directory_symlink("../" + name + "/x", Host("to-" + name));
        const std::string path = Host("to-" + name + "/h").string();
        host::MapDrive('O', (dir.path() / name).string());  // as deep as the link's own drive
        EXPECT_EQ(host::FromHostPath(path), "T:\\to-" + name + "\\h") << name;
        host::MapDrive('X', (dir.path() / name / "x").string());  // deeper
        EXPECT_EQ(host::FromHostPath(path), "X:\\h") << name;
        host::UnmapDrive('X');
    }
}

namespace {

// The file a host path names (device and inode, links followed), if it names one.
std::optional<std::pair<dev_t, ino_t>> Identity(const std::string& hostPath)
{
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0 && lstat(hostPath.c_str(), &st) != 0)
        return std::nullopt;
    return std::make_pair(st.st_dev, st.st_ino);
}

}  // namespace

// Host path -> drive path -> host path names the file the host path names, or the host path maps
// to nothing: ".." taken as the host takes it after a link, "." and "//", and names the platform
// cannot spell.
TEST_F(Paths, HostPathsMapToTheFileTheyNameOrToNothing)
{
    namespace fs = std::filesystem;
    Write("f", "drive f");
    Write("sub/g", "g");
    Write("NOTES", "notes");
    Write("caf\xC3\xA9", "cafe");
    for (const char* odd : {"a\\b", "a1..", "a ", "\xC0\xAF", "x\xC1\x9C", "\xFF", "what?", "a:b"})
        Write(odd, "odd");
    dir.Write("out/f", "out f");
    dir.Write("out/x/h", "h");
    fs::create_directory_symlink("../out/x", Host("lnk"));
    fs::create_symlink("sub/g", Host("flnk"));
    fs::create_symlink("nowhere", Host("dang"));
    fs::create_symlink("loop", Host("loop"));
    host::MapDrive('O', (dir.path() / "out").string());
    ASSERT_TRUE(host::UnmapDrive('C'));  // what no drive's folder holds maps to nothing
    struct Case {
        const char* hostRelative;  // below the test's folder
        const char* platform;      // nullptr: nothing
    };
    const Case cases[] = {
        {"drive/lnk/../f", "O:\\f"},  // ".." after a link: out of where the link leads
        {"drive/lnk/..", "O:\\"},
        {"drive/lnk/../..", nullptr},  // the test's folder
        {"drive/lnk/h", "T:\\lnk\\h"},  // the link keeps its name in its drive
        {"drive/lnk/./h", "T:\\lnk\\h"},
        {"drive/sub/../f", "T:\\f"},
        {"drive//sub/./g", "T:\\sub\\g"},
        {"drive/sub/", "T:\\sub"},
        {"out/x/../../drive/f", "T:\\f"},
        {"drive/sub/g/.", nullptr},  // a file is no folder
        {"drive/f/", nullptr},
        {"drive/flnk/../f", nullptr},  // nor is a link to one
        {"drive/flnk", "T:\\flnk"},
        {"drive/dang/../f", nullptr},  // a link that leads nowhere
        {"drive/loop/../f", nullptr},  // ... or round in a loop
        {"drive/loop", "T:\\loop"},
        {"drive/missing/../f", nullptr},  // a folder not made yet holds nothing
        {"drive/missing/.", nullptr},
        {"drive/missing/new", "T:\\missing\\new"},  // names to be made
        {"drive/new", "T:\\new"},
        {"drive/new/", "T:\\new"},
        {"drive/notes", nullptr},  // would be taken for "NOTES"
        {"drive/NOTES", "T:\\NOTES"},
        {"drive/caf\xC3\xA9", "T:\\caf\xE9"},
        {"drive/a\\b", nullptr},  // names the platform cannot spell
        {"drive/a1..", nullptr},
        {"drive/a ", nullptr},
        {"drive/\xC0\xAF", nullptr},  // an overlong "/"
        {"drive/x\xC1\x9C", nullptr},  // an overlong "\"
        {"drive/\xFF", nullptr},
        {"drive/what?", nullptr},
        {"drive/a:b", nullptr},
    };
    for (const Case& c : cases) {
        const std::string hostPath = dir.str() + "/" + c.hostRelative;
        const std::optional<std::string> platform = host::FromHostPath(hostPath);
        EXPECT_EQ(platform, c.platform ? std::optional<std::string>(c.platform) : std::nullopt) << c.hostRelative;
        if (!platform)
            continue;
        const std::optional<std::string> back = host::ToHostPath(*platform);
        ASSERT_TRUE(back) << c.hostRelative;
        EXPECT_EQ(Identity(*back), Identity(hostPath)) << c.hostRelative << " came back as " << *back;
    }
    // A file made through the host path is the one the drive path names.
    const std::string made = dir.str() + "/drive/lnk/../made";
    ASSERT_EQ(host::FromHostPath(made), "O:\\made");
    std::ofstream(made) << "made";
    EXPECT_EQ(ReadAll("O:\\made"), "made");
}

// Host text in the platform's code page: what is not well-formed UTF-8 (overlong forms, which
// would spell "/" and "\", surrogates, stray bytes) is shown as '?', as is what the code page
// lacks; only a name that can be spelt exactly is a file name.
TEST(HostText, OnlyWellFormedUtf8IsSpelt)
{
    struct Case {
        const char* host;
        const char* text;  // Utf8ToCp1252
        const char* name;  // PlatformNameOf; nullptr: cannot be spelt
    };
    const Case cases[] = {
        {"caf\xC3\xA9", "caf\xE9", "caf\xE9"},
        {"\xE2\x82\xAC" "5", "\x80" "5", "\x80" "5"},  // the euro sign
        {"\xC2\x81", "\x81", "\x81"},  // a byte the code page leaves unassigned
        {" lead", " lead", " lead"},
        {"\xCE\xA9", "?", nullptr},  // Omega: not in the code page
        {"a\xC0\xAF" "b", "a??b", nullptr},  // overlong "/"
        {"a\xC1\x9C" "b", "a??b", nullptr},  // overlong "\"
        {"\xE0\x80\xAF", "???", nullptr},
        {"\xED\xA0\x80", "???", nullptr},  // a surrogate
        {"\xF4\x90\x80\x80", "????", nullptr},  // beyond U+10FFFF
        {"a\xFF" "b", "a?b", nullptr},
        {"cut\xC3", "cut?", nullptr},
        {"a\\b", "a\\b", nullptr},
        {"a1..", "a1..", nullptr},
        {"a1 ", "a1 ", nullptr},
        {"what?", "what?", nullptr},
        {"tab\t", "tab\t", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::detail::Utf8ToCp1252(c.host), c.text) << c.host;
        EXPECT_EQ(host::detail::PlatformNameOf(c.host), c.name ? std::optional<std::string>(c.name) : std::nullopt)
            << c.host;
    }
}

TEST_F(Paths, CurrentDirectoryIsUsedForRelativeNames)
{
    ASSERT_TRUE(CreateDirectory("T:\\Docs", nullptr));
    ASSERT_TRUE(SetCurrentDirectory("DOCS"));
    char buffer[MAX_PATH];
    EXPECT_EQ(GetCurrentDirectory(MAX_PATH, buffer), 7u);
    EXPECT_STREQ(buffer, "T:\\DOCS");
    EXPECT_EQ(GetCurrentDirectory(3, buffer), 8u);

    HANDLE file = CreateFile("note.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(std::filesystem::exists(Host("Docs/note.txt")));

    struct Case {
        const char* path;
        DWORD error;
    };
    const Case failures[] = {
        {"missing", ERROR_FILE_NOT_FOUND},
        {"missing\\deeper", ERROR_PATH_NOT_FOUND},
        {"note.txt", ERROR_DIRECTORY},
        {"Q:\\", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : failures) {
        SetLastError(0);
        EXPECT_FALSE(SetCurrentDirectory(c.path)) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    // The current directory cannot be removed while it is current.
    ASSERT_TRUE(SetCurrentDirectory("T:\\docs"));
    ASSERT_TRUE(DeleteFile("note.txt"));
    EXPECT_FALSE(RemoveDirectory("T:\\Docs"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    ASSERT_TRUE(SetCurrentDirectory(".."));
    EXPECT_TRUE(RemoveDirectory("T:\\Docs"));
}

TEST_F(Paths, SystemFoldersLieInTheEmulatedSystemTree)
{
    char windows[MAX_PATH];
    char system[MAX_PATH];
    char temp[MAX_PATH];
    UINT length = GetWindowsDirectory(windows, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(length, std::strlen(windows));
    ASSERT_GT(GetSystemDirectory(system, MAX_PATH), 0u);
    ASSERT_GT(GetTempPath(MAX_PATH, temp), 0u);
    EXPECT_EQ(std::string(system), std::string(windows) + "\\SYSTEM32");
    EXPECT_EQ(std::string(temp).back(), '\\');
    // They exist (created on demand) and are the folders below the configured system root.
    EXPECT_EQ(GetFileAttributes(windows), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributes(temp), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(host::ToHostPath(windows), (dir.path() / "system" / "WINDOWS").string());
    EXPECT_EQ(GetWindowsDirectory(windows, 2), length + 1);
}

TEST_F(Paths, SearchPathLooksThroughTheGivenFolders)
{
    Write("one/tool.dll", "1");
    Write("two/tool.dll", "2");
    Write("two/readme", "r");
    char buffer[MAX_PATH];
    LPSTR filePart = nullptr;
    DWORD length = SearchPath("T:\\missing;T:\\TWO;T:\\one", "TOOL", ".dll", MAX_PATH, buffer, &filePart);
    EXPECT_STREQ(buffer, "T:\\TWO\\TOOL.dll");
    EXPECT_EQ(length, std::strlen(buffer));
    EXPECT_STREQ(filePart, "TOOL.dll");
    // The extension is added only to a name without one.
    EXPECT_EQ(SearchPath("T:\\two", "readme", ".txt", MAX_PATH, buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_GT(SearchPath("T:\\two", "tool.dll", ".txt", MAX_PATH, buffer, nullptr), 0u);
    // Without folders the current directory is searched.
    ASSERT_TRUE(SetCurrentDirectory("T:\\one"));
    EXPECT_GT(SearchPath(nullptr, "tool.dll", nullptr, MAX_PATH, buffer, nullptr), 0u);
    EXPECT_STREQ(buffer, "T:\\one\\tool.dll");
}

TEST(ProgramPath, IsThePlatformFormWithExe)
{
    std::string path = host::ProgramPlatformPath();
    ASSERT_GE(path.size(), 7u);
    EXPECT_EQ(path.substr(1, 2), ":\\");
    EXPECT_EQ(path.substr(path.size() - 4), ".exe");
    EXPECT_NE(path.find("test_win32"), std::string::npos);
}

// The program's folder is a drive reached through a symbolic link (a state folder below a linked
// home): the host names the program's file by where it is, and the program still finds itself.
TEST(ProgramPath, IsFoundThroughADriveReachedByALink)
{
    TempDir dir;
    struct DrivesPutBack {
        ~DrivesPutBack() { host::ResetDrives(); }
    } putBack;
    const std::filesystem::path program = host::ProgramHostPath();
    std::filesystem::create_directory_symlink(program.parent_path(), dir.path() / "programs");
    ASSERT_TRUE(host::UnmapDrive('C'));
    host::MapDrive('P', (dir.path() / "programs").string());
    const std::string expected = "P:\\" + program.filename().string() + ".exe";
    EXPECT_EQ(host::ProgramPlatformPath(), expected);
    char buffer[MAX_PATH] = {};
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, MAX_PATH), expected.size());
    EXPECT_EQ(buffer, expected);
}
