#include "FilesTestSupport.h"

#include <cstring>

namespace {

// Names a search returns, in order, joined by spaces; or the error of FindFirstFile.
std::string Search(const char* pattern)
{
    WIN32_FIND_DATA data;
    HANDLE search = FindFirstFile(pattern, &data);
    if (search == INVALID_HANDLE_VALUE)
        return "<error " + std::to_string(GetLastError()) + ">";
    std::string names = data.cFileName;
    while (FindNextFile(search, &data))
        names += std::string(" ") + data.cFileName;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    return names;
}

}  // namespace

class Find : public TestDrive {
protected:
    void SetUp() override
    {
        TestDrive::SetUp();
        Write("Disc/VMab12cd", "1234");
        Write("Disc/vmZZ.TMP", "");
        Write("Disc/readme.txt", "r");
        Write("Disc/Index.IDX", "");
        Write("Disc/makefile", "");
        Write("Disc/Sub/inner.txt", "");
    }
};

TEST_F(Find, PatternsSelectAndOrderNames)
{
    struct Case {
        const char* pattern;
        const char* names;
    };
    const Case cases[] = {
        {"T:\\disc\\*.*", ". .. Index.IDX makefile readme.txt Sub VMab12cd vmZZ.TMP"},
        {"T:\\DISC\\*", ". .. Index.IDX makefile readme.txt Sub VMab12cd vmZZ.TMP"},
        {"T:\\disc\\VM*.*", "VMab12cd vmZZ.TMP"},
        {"T:\\disc\\*.txt", "readme.txt"},
        {"T:\\disc\\*.", ". .. makefile Sub VMab12cd"},
        {"T:\\disc\\?????.idx", "Index.IDX"},
        {"T:\\disc\\README.TXT", "readme.txt"},  // no wildcard: the one name, as the host spells it
        {"T:\\disc\\sub", "Sub"},
        {"T:\\disc\\*.zip", "<error 2>"},
        {"T:\\nowhere\\*.*", "<error 3>"},
        {"T:\\disc\\", "<error 2>"},
        {"Q:\\*.*", "<error 3>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Search(c.pattern), c.names) << c.pattern;
    // A drive's root has no "." and "..".
    EXPECT_EQ(Search("T:\\*"), "Disc");
    // Relative patterns use the current directory.
    ASSERT_TRUE(SetCurrentDirectory("T:\\disc\\sub"));
    EXPECT_EQ(Search("*.*"), ". .. inner.txt");
}

TEST_F(Find, EntriesCarryAttributesSizesAndTimes)
{
    ASSERT_TRUE(SetFileAttributes("T:\\disc\\readme.txt", FILE_ATTRIBUTE_READONLY));
    WIN32_FIND_DATA data;
    HANDLE search = FindFirstFile("T:\\disc\\vm*", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "VMab12cd");
    EXPECT_EQ(data.nFileSizeLow, 4u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    // A find handle is closed with FindClose, not CloseHandle.
    EXPECT_FALSE(CloseHandle(search));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindClose(search));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FindNextFile(search, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    search = FindFirstFile("T:\\disc\\s*", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    FindClose(search);
    search = FindFirstFile("T:\\disc\\readme.*", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    FindClose(search);
    // A file handle is not a find handle.
    HANDLE file = CreateFile("T:\\disc\\makefile", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(FindNextFile(file, &data));
    EXPECT_FALSE(FindClose(file));
    EXPECT_TRUE(CloseHandle(file));
}

// A host name the platform cannot spell is not listed: opened by the name it would be given, it
// would be another file, a path with a folder more, or a wildcard. Asked for by that name, the
// reader gets the platform's own error.
TEST_F(Find, NamesThePlatformCannotSpellAreNotListed)
{
    for (const char* odd : {"a\\b", "a1..", "a1 ", "x\xC0\xAF", "x\xC1\x9C", "x\xFF", "what?", "a:b", "tab\t"})
        Write(std::string("odd/") + odd, "odd");
    Write("odd/caf\xC3\xA9", "spelt");
    Write("odd/ lead", "spelt");
    EXPECT_EQ(Search("T:\\odd\\*"), " lead . .. caf\xE9");
    EXPECT_EQ(Search("T:\\odd\\a*"), "<error 2>");
    EXPECT_EQ(Search("T:\\odd\\x*"), "<error 2>");
    struct Case {
        const char* path;
        DWORD error;
    };
    const Case readers[] = {
        {"T:\\odd\\a1..", ERROR_FILE_NOT_FOUND},  // the platform's "a1", which is not there
        {"T:\\odd\\a1 ", ERROR_FILE_NOT_FOUND},
        {"T:\\odd\\a\\b", ERROR_PATH_NOT_FOUND},  // "b" in a folder "a"
        {"T:\\odd\\what?", ERROR_INVALID_NAME},
        {"T:\\odd\\a:b", ERROR_INVALID_NAME},
        {"T:\\odd\\x?", ERROR_INVALID_NAME},
    };
    for (const Case& c : readers) {
        SetLastError(0);
        EXPECT_EQ(ReadAll(c.path), "<error " + std::to_string(c.error) + ">") << c.path;
    }
    EXPECT_EQ(ReadAll("T:\\odd\\CAF\xC9"), "spelt");
}
