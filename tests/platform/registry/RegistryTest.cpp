// The registry: keys and values of both roots, sizes and errors as the platform reports them,
// the file each root lives in, and a second process that sees what this one wrote.
#include <windows.h>

#include <host/Drives.h>
#include <host/Paths.h>
#include <host/Registry.h>

#include <TempDir.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class Registry : public ::testing::Test {
protected:
    void SetUp() override { host::SetSystemRoot(dir.str()); }
    void TearDown() override
    {
        // Every handle that Create and Open recorded is closed before the system root is cleared
        // on the next line, so no handle is still open when the fixture lets go of the temporary
        // tree.
        for (HKEY key : opened)
            RegCloseKey(key);
        host::SetSystemRoot("");
    }

    // Creates or opens the key and records the handle for TearDown to close. A failing call is a
    // non-fatal expectation tagged with the path, so the test goes on. The optional disposition
    // tells whether the key was new or already there.
    HKEY Create(HKEY root, const char* path, REGSAM access = KEY_ALL_ACCESS, DWORD* disposition = nullptr)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, 0, access, nullptr, &key, disposition), ERROR_SUCCESS)
            << path;
        opened.push_back(key);
        return key;
    }
    // Unlike Create, returns the status so a test can expect an error, and records the handle only
    // on success.
    LSTATUS Open(HKEY root, const char* path, HKEY& key, REGSAM access = KEY_ALL_ACCESS)
    {
        LSTATUS status = RegOpenKeyEx(root, path, 0, access, &key);
        if (status == ERROR_SUCCESS)
            opened.push_back(key);
        return status;
    }
    // The size passed counts the terminator only when withZero is set: "with zero" is 9
    // characters, so it is written as 10 bytes; with false it is written as 9.
    static LSTATUS SetText(HKEY key, const char* name, const std::string& text, bool withZero = true)
    {
        return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + (withZero ? 1 : 0)));
    }
    // The value's bytes as stored, or "<error N>".
    static std::string Query(HKEY key, const char* name, DWORD* type = nullptr)
    {
        // The first call passes no buffer and only learns the value's size and type.
        DWORD size = 0;
        LSTATUS status = RegQueryValueEx(key, name, nullptr, type, nullptr, &size);
        if (status != ERROR_SUCCESS)
            return "<error " + std::to_string(status) + ">";
        // The buffer is filled with 0x7F so that any byte the second call does not write shows up
        // in the comparison.
        std::string bytes(size, '\x7F');
        status = RegQueryValueEx(key, name, nullptr, type, reinterpret_cast<BYTE*>(bytes.data()), &size);
        if (status != ERROR_SUCCESS)
            return "<error " + std::to_string(status) + ">";
        // Cut to the size the second call reports, in case it differs from the first.
        bytes.resize(size);
        return bytes;
    }

    TempDir dir;
    std::vector<HKEY> opened;
};

TEST_F(Registry, ValuesOfBothRootsRoundTripWithTheirTypes)
{
    // Both roots run the same checks, so each root must give the same case rules, sizes and
    // errors.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        DWORD disposition = 0;
        // The trailing backslash is accepted. The key is created new, along with its parents.
        HKEY key = Create(root, "SOFTWARE\\Maker\\Product\\", KEY_ALL_ACCESS, &disposition);
        EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
        // The parent key is reached in other case, so it is reported as opened, not created.
        Create(root, "software\\MAKER", KEY_ALL_ACCESS, &disposition);
        EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY)) << "names ignore case";

        EXPECT_EQ(SetText(key, "Counted", "with zero"), ERROR_SUCCESS);
        EXPECT_EQ(SetText(key, "Uncounted", "no zero", false), ERROR_SUCCESS);
        EXPECT_EQ(SetText(key, nullptr, "default"), ERROR_SUCCESS);
        DWORD number = 0x12345678;
        EXPECT_EQ(RegSetValueEx(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
        // A REG_DWORD of 2 bytes is refused as an invalid parameter.
        EXPECT_EQ(RegSetValueEx(key, "Bad", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 2),
                  ERROR_INVALID_PARAMETER);

        DWORD type = 0;
        // "counted" finds "Counted", and the size includes the terminator: 9 characters plus 1
        // makes 10.
        EXPECT_EQ(Query(key, "counted", &type), std::string("with zero", 10));
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        // "no zero" was written as 7 bytes, but 8 come back: the platform stores the terminator.
        EXPECT_EQ(Query(key, "Uncounted"), std::string("no zero", 8)) << "stored with its terminator";
        // The empty name reads the default value, which was written with a null name.
        EXPECT_EQ(Query(key, ""), std::string("default", 8));
        std::string dword = Query(key, "Number", &type);
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        ASSERT_EQ(dword.size(), 4u);
        DWORD back = 0;
        std::memcpy(&back, dword.data(), 4);
        EXPECT_EQ(back, number);

        // A key reached again from its root sees the same values.
        HKEY again = nullptr;
        ASSERT_EQ(Open(root, "Software\\Maker\\Product", again, KEY_READ), ERROR_SUCCESS);
        EXPECT_EQ(Query(again, "Counted"), std::string("with zero", 10));
    }
    // The roots are separate.
    HKEY key = nullptr;
    // The same variable is reused for both handles; both are recorded, so both are closed at
    // teardown.
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Product", key), ERROR_SUCCESS);
    EXPECT_EQ(SetText(key, "OnlyUser", "x"), ERROR_SUCCESS);
    ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Maker\\Product", key), ERROR_SUCCESS);
    // Error 2 is ERROR_FILE_NOT_FOUND: the value written under the user root does not exist under
    // the machine root.
    EXPECT_EQ(Query(key, "OnlyUser"), "<error 2>");
}

TEST_F(Registry, ErrorsAsThePlatformReportsThem)
{
    // The handle is preset to a non-null value so the next check proves a failed open writes null
    // into it.
    HKEY key = reinterpret_cast<HKEY>(std::uintptr_t{1});
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Missing\\Key", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    // A path with a leading separator, and one with an empty component, are bad path names. A
    // 256-character name is an invalid parameter instead.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "\\Leading", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Double\\\\Slash", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, std::string(256, 'k').c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr),
              ERROR_INVALID_PARAMETER);

    HKEY writable = Create(HKEY_CURRENT_USER, "Errors");
    EXPECT_EQ(Query(writable, "Missing"), "<error 2>");
    EXPECT_EQ(RegDeleteValue(writable, "Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Errors\\Missing"), ERROR_FILE_NOT_FOUND);

    // Access rights of a handle.
    HKEY reading = nullptr;
    // Access rights belong to the handle, not the key: a KEY_READ handle may neither write nor
    // create subkeys.
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Errors", reading, KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(SetText(reading, "Value", "x"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyEx(reading, "Sub", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr), ERROR_ACCESS_DENIED);
    HKEY setting = nullptr;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Errors", setting, KEY_SET_VALUE), ERROR_SUCCESS);
    EXPECT_EQ(SetText(setting, "Value", "x"), ERROR_SUCCESS);
    // A KEY_SET_VALUE handle can write but not read: error 5 is ERROR_ACCESS_DENIED.
    EXPECT_EQ(Query(setting, "Value"), "<error 5>");

    // Buffer sizes: the size alone, too small, just right.
    DWORD size = 0;
    // "x" is stored with its terminator, so the size alone is 2.
    EXPECT_EQ(RegQueryValueEx(writable, "Value", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 2u);
    char buffer[4] = {'a', 'b', 'c', 'd'};
    // A 1-byte buffer is too small. The call fails with ERROR_MORE_DATA and sets size to the 2
    // bytes needed.
    size = 1;
    EXPECT_EQ(RegQueryValueEx(writable, "Value", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 2u);
    size = 2;
    EXPECT_EQ(RegQueryValueEx(writable, "Value", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    // Reading exactly 2 bytes writes "x" and its terminator over "ab", so the buffer is a C string
    // again.
    EXPECT_STREQ(buffer, "x");

    // A key with subkeys stays; a deleted key's handles say so; a closed handle is gone.
    Create(HKEY_CURRENT_USER, "Errors\\Sub");
    // Deleting a key that still has a subkey is refused with ERROR_ACCESS_DENIED; once the subkey
    // is gone, the deletion succeeds.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Errors"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Errors\\Sub"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Errors"), ERROR_SUCCESS);
    // The handle opened before the key was deleted now answers 1018 (ERROR_KEY_DELETED) on read,
    // and the same error on write.
    EXPECT_EQ(Query(writable, "Value"), "<error 1018>");
    EXPECT_EQ(SetText(writable, "Value", "y"), ERROR_KEY_DELETED);
    HKEY closed = nullptr;
    // Created directly rather than through Create, so TearDown does not close this handle a third
    // time.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Closed", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &closed, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    // A second close of the same handle, and any use of it, give ERROR_INVALID_HANDLE.
    EXPECT_EQ(RegCloseKey(closed), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetText(closed, "Value", "z"), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, EnumerationOrderSizesAndEnd)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Enum");
    // Subkeys are created out of order and in mixed case; the grandchild under Alpha must not
    // appear in the listing.
    for (const char* name : {"beta", "Alpha", "gamma"})
        Create(key, name);
    Create(key, "Alpha\\Deeper");
    std::vector<std::string> names;
    char name[64];
    for (DWORD i = 0;; ++i) {
        DWORD count = sizeof name;
        FILETIME written{};
        LSTATUS status = RegEnumKeyEx(key, i, name, &count, nullptr, nullptr, nullptr, &written);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        // The count returned is the name's length without its terminator.
        EXPECT_EQ(count, std::strlen(name));
        // A non-zero high part of the time shows the key's last-write time was set.
        EXPECT_NE(written.dwHighDateTime, 0u);
        names.push_back(name);
    }
    // Subkeys are listed sorted without regard to case: "Alpha", "beta", "gamma".
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    DWORD small = 5;  // "Alpha" needs 6 with its zero
    EXPECT_EQ(RegEnumKeyEx(key, 0, name, &small, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    for (const char* value : {"zulu", "Yankee", "xray"})
        EXPECT_EQ(SetText(key, value, value), ERROR_SUCCESS);
    // Because names ignore case, "ZULU" replaces "zulu".
    EXPECT_EQ(SetText(key, "ZULU", "again"), ERROR_SUCCESS) << "replaces, keeps its place";
    std::vector<std::string> values;
    for (DWORD i = 0;; ++i) {
        DWORD count = sizeof name, type = 0;
        char data[16];
        DWORD size = sizeof data;
        LSTATUS status = RegEnumValue(key, i, name, &count, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        // The data is used as a C string, which relies on SetText storing the terminator.
        values.push_back(std::string(name) + "=" + data);
    }
    // Values keep the order they were written in, unlike keys. The replaced value keeps its first
    // spelling "zulu" and its first place.
    EXPECT_EQ(values, (std::vector<std::string>{"zulu=again", "Yankee=Yankee", "xray=xray"}));
    // Index 1 is "Yankee": 6 characters plus the terminator need 7 bytes, so a 2-byte buffer gets
    // ERROR_MORE_DATA and size becomes 7.
    DWORD count = sizeof name, size = 2;
    char data[2];
    EXPECT_EQ(RegEnumValue(key, 1, name, &count, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 7u);
}

TEST_F(Registry, EachRootIsOnePrivateFileReplacedWhole)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Files");
    EXPECT_EQ(SetText(key, "Value", "kept"), ERROR_SUCCESS);
    Create(HKEY_LOCAL_MACHINE, "Machine");
    std::string user = host::RegistryFile(HKEY_CURRENT_USER);
    std::string machine = host::RegistryFile(HKEY_LOCAL_MACHINE);
    // rfind with position 0 returns 0 only when the file's path starts with the temporary
    // directory.
    EXPECT_EQ(user.rfind(dir.str(), 0), 0u) << user;
    EXPECT_NE(user, machine);
    for (const std::string& file : {user, machine}) {
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0) << file;
        // The mode bits are checked as 0600 for each file and 0700 for the folder: readable by the
        // owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    }
    struct stat folder {};
    ASSERT_EQ(stat((dir.path() / "registry").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    // No name containing ".~" is left behind by the write.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "registry"))
        EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << "no new file left beside one";

    // Another system tree is another registry; back again, the values are there.
    TempDir other;
    // Under another system root, the handle opened before the switch reads ERROR_KEY_DELETED.
    // After switching back, the same handle finds "kept" again.
    host::SetSystemRoot(other.str());
    EXPECT_EQ(Query(key, "Value"), "<error 1018>");
    host::SetSystemRoot(dir.str());
    EXPECT_EQ(Query(key, "Value"), std::string("kept", 5));
}

TEST_F(Registry, DamagedFileKeepsWhatStillReads)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Damaged\\Key");
    EXPECT_EQ(SetText(key, "First", "one"), ERROR_SUCCESS);
    EXPECT_EQ(SetText(key, "Second", "two"), ERROR_SUCCESS);
    std::string file = host::RegistryFile(HKEY_CURRENT_USER);
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The last line cut short, and a line of garbage in the middle.
    std::string damaged = text.substr(0, text.size() - 3);
    // Two lines of garbage go in just after the first line, so the reader must skip bad lines in
    // the middle as well as a cut end.
    damaged.insert(damaged.find('\n') + 1, "K zz \x01\x02\nV 1 zz\n");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << damaged;
    }
    HKEY again = nullptr;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Damaged\\Key", again), ERROR_SUCCESS);
    EXPECT_EQ(Query(again, "First"), std::string("one", 4));
    // First survives the garbage. Second, written last, is expected to be lost.
    EXPECT_EQ(Query(again, "Second"), "<error 2>");
    // Writing again gives a whole file.
    EXPECT_EQ(SetText(again, "Second", "two"), ERROR_SUCCESS);
    EXPECT_EQ(Query(again, "Second"), std::string("two", 4));

    // Not a registry file at all: an empty registry, never a crash.
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        // The length 6 is given explicitly because the literal starts with a NUL byte.
        out << std::string("\0\xff\n\n K", 6);
    }
    HKEY none = nullptr;
    // Unreadable content is read as an empty registry, so even the parent key is missing.
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "Damaged", none), ERROR_FILE_NOT_FOUND);
}

// A registry file written in place (it has a second name) whose write was killed half way: the
// next read takes the whole old text back into it, says so on the standard error, and finds
// every value.
TEST_F(Registry, AReadTakesBackWhatAnUnfinishedWriteInPlaceCut)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Cut\\Key");
    EXPECT_EQ(SetText(key, "First", "one"), ERROR_SUCCESS);
    EXPECT_EQ(SetText(key, "Second", "two"), ERROR_SUCCESS);
    const std::string file = host::RegistryFile(HKEY_CURRENT_USER);
    // The hard link gives the file a second name, so it has to be written in place rather than
    // replaced.
    std::filesystem::create_hard_link(file, dir.path() / "second name");
    // The complete old text is put beside the file as ".~old", as an unfinished in-place write
    // would leave it.
    std::filesystem::copy_file(file, file + ".~old");
    const std::string whole = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    // The last 6 bytes are cut off, as an interrupted write would leave them.
    std::filesystem::resize_file(file, whole.size() - 6);
    // Standard error is captured from here until GetCapturedStderr, to check the message the read
    // prints.
    testing::internal::CaptureStderr();
    HKEY again = nullptr;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Cut\\Key", again), ERROR_SUCCESS);
    EXPECT_EQ(Query(again, "Second"), std::string("two", 4));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("did not finish"), std::string::npos) << said;
    // After the repair, the ".~old" copy is gone, and the second name shows the whole text again.
    // The repair went into the same file, not a new one.
    EXPECT_FALSE(std::filesystem::exists(file + ".~old"));
    std::ifstream in(dir.path() / "second name", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), whole);
}

TEST_F(Registry, AnotherProcessOfTheUserSeesTheChangesBothWays)
{
    HKEY key = Create(HKEY_CURRENT_USER, "SOFTWARE\\Shared");
    ASSERT_EQ(SetText(key, "From", "first process"), ERROR_SUCCESS);

    // The child inherits the environment, so this variable points it at the same system tree.
    setenv("VL_SYSTEM_ROOT", dir.str().c_str(), 1);
    // The peer program's path, turned from a host path into one CreateProcessA accepts.
    auto peer = host::FromHostPath(VL_REGISTRY_PEER);
    ASSERT_TRUE(peer);
    // The key is named in other case; the test then expects the peer to have written Answer.
    std::string command = "\"" + *peer + "\" software\\shared From \"first process\" Answer \"second process\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessA needs a writable command line, hence command.data().
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    // The exit code is preset to 99, so a code that cannot be read fails the later check.
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    unsetenv("VL_SYSTEM_ROOT");
    EXPECT_EQ(code, 0u);
    // "second process" is 14 characters plus the terminator, 15 bytes. The handle opened before
    // the child ran sees its write.
    EXPECT_EQ(Query(key, "Answer"), std::string("second process", 15)) << "the open handle sees the other's write";
}

}  // namespace
