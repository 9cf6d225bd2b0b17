#include <afxpriv.h>

#include "../win32/FilesTestSupport.h"

#include <functional>
#include <string>

namespace {

// The files in the test drive's folder, by name.
std::vector<std::string> Names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The cause and file name of the CFileException that f throws ("" when none).
std::pair<int, std::string> FileFailure(const std::function<void()>& f)
{
    try {
        f();
    } catch (CFileException* e) {
        std::pair<int, std::string> result{e->m_cause, static_cast<LPCSTR>(e->m_strFileName)};
        e->Delete();
        return result;
    }
    return {-1, ""};
}

// A file whose flush to the disc fails, as a failing drive reports it.
class FailingFlushFile : public CMirrorFile {
public:
    void Flush() override { CFileException::ThrowOsError(ERROR_NOT_READY, m_strFileName); }
};

}  // namespace

class MirrorFile : public TestDrive {
protected:
    static constexpr UINT kCreate = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive;
};

// The old file stays untouched until Close, which puts the new one in its place.
TEST_F(MirrorFile, WritesBesideTheFileAndReplacesItOnClose)
{
    Write("notes.dat", "the old bytes");
    CMirrorFile file;
    ASSERT_TRUE(file.Open("notes.dat", kCreate));
    EXPECT_STREQ("T:\\notes.dat.~1", file.GetMirrorName());
    EXPECT_STREQ("T:\\notes.dat", file.GetFilePath());
    file.Write("new", 3);
    EXPECT_EQ("the old bytes", Read("notes.dat"));
    file.Close();
    EXPECT_EQ("new", Read("notes.dat"));
    EXPECT_EQ(std::vector<std::string>{"notes.dat"}, Names(Host("")));
}

// Every way a save can end before Close leaves the old file whole and no new file behind.
TEST_F(MirrorFile, ASaveThatDoesNotFinishKeepsTheOldFile)
{
    const struct {
        const char* name;
        std::function<std::pair<int, std::string>()> save;
        int cause;  // of the failure that the save reports; -1 none
    } cases[] = {
        {"aborted",
         [] {
             CMirrorFile file;
             file.Open("T:\\notes.dat", kCreate);
             file.Write("partial", 7);
             file.Abort();
             return std::pair<int, std::string>{-1, ""};
         },
         -1},
        {"dropped without Close",
         [] {
             CMirrorFile file;
             file.Open("T:\\notes.dat", kCreate);
             file.Write("partial", 7);
             return std::pair<int, std::string>{-1, ""};
         },
         -1},
        {"flush to the disc fails",
         [] {
             FailingFlushFile file;
             file.Open("T:\\notes.dat", kCreate);
             file.Write("all of it", 9);
             return FileFailure([&] { file.Close(); });
         },
         CFileException::hardIO},
        {"the drive fills up part way",
         [] {
             host::SetDriveFreeSpace('T', 100, 1000000);
             CMirrorFile file;
             file.Open("T:\\notes.dat", kCreate);
             file.Write(std::string(60, 'x').data(), 60);
             auto failure = FileFailure([&] { file.Write(std::string(200, 'y').data(), 200); });
             host::ClearDriveFreeSpace('T');
             return failure;
         },
         CFileException::diskFull},
        {"the old file is read-only",
         [] {
             ::SetFileAttributes("T:\\notes.dat", FILE_ATTRIBUTE_READONLY);
             CMirrorFile file;
             file.Open("T:\\notes.dat", kCreate);
             file.Write("new", 3);
             auto failure = FileFailure([&] { file.Close(); });
             ::SetFileAttributes("T:\\notes.dat", FILE_ATTRIBUTE_NORMAL);
             return failure;
         },
         CFileException::accessDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("notes.dat", "the old bytes");
        const auto failure = c.save();
        EXPECT_EQ(c.cause, failure.first);
        if (c.cause != -1) {
            EXPECT_NE(std::string::npos, failure.second.find("notes.dat")) << failure.second;
        }
        EXPECT_EQ("the old bytes", Read("notes.dat"));
        EXPECT_EQ(std::vector<std::string>{"notes.dat"}, Names(Host("")));
    }
}

// A new file of that name already there belongs to another writer: the next free name is taken.
// Opened to read or to add to a file, it is a plain file.
TEST_F(MirrorFile, TakesAFreeNameAndMirrorsOnlyANewFile)
{
    Write("notes.dat", "old");
    Write("notes.dat.~1", "another writer's");
    {
        CMirrorFile file;
        ASSERT_TRUE(file.Open("T:\\notes.dat", kCreate));
        EXPECT_STREQ("T:\\notes.dat.~2", file.GetMirrorName());
        file.Write("new", 3);
        file.Close();
    }
    EXPECT_EQ("new", Read("notes.dat"));
    EXPECT_EQ("another writer's", Read("notes.dat.~1"));
    {
        CMirrorFile file;
        ASSERT_TRUE(file.Open("T:\\notes.dat", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
        EXPECT_TRUE(file.GetMirrorName().IsEmpty());
        file.SeekToEnd();
        file.Write("er", 2);
        file.Close();
    }
    EXPECT_EQ("newer", Read("notes.dat"));
    CFileException error;
    CMirrorFile missing;
    EXPECT_FALSE(missing.Open("T:\\no such folder\\notes.dat", kCreate, &error));
    EXPECT_EQ(CFileException::badPath, error.m_cause);
}
