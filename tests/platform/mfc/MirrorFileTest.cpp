#include <afxpriv.h>

#include "../win32/FilesTestSupport.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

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

// A new file beside the file that a writer still holds is that writer's: the next free name is
// taken and both saves end whole, the later one last. Opened to read or to add to a file, it is a
// plain file.
TEST_F(MirrorFile, TakesAFreeNameBesideALiveWriterAndMirrorsOnlyANewFile)
{
    Write("notes.dat", "old");
    {
        CMirrorFile first;
        ASSERT_TRUE(first.Open("T:\\notes.dat", kCreate));
        EXPECT_STREQ("T:\\notes.dat.~1", first.GetMirrorName());
        first.Write("first", 5);
        CMirrorFile second;
        ASSERT_TRUE(second.Open("T:\\notes.dat", kCreate));
        EXPECT_STREQ("T:\\notes.dat.~2", second.GetMirrorName());
        second.Write("second", 6);
        first.Close();
        EXPECT_EQ("first", Read("notes.dat"));
        second.Close();
    }
    EXPECT_EQ("second", Read("notes.dat"));
    EXPECT_EQ(std::vector<std::string>{"notes.dat"}, Names(Host("")));
    {
        CMirrorFile file;
        ASSERT_TRUE(file.Open("T:\\notes.dat", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
        EXPECT_TRUE(file.GetMirrorName().IsEmpty());
        file.SeekToEnd();
        file.Write("er", 2);
        file.Close();
    }
    EXPECT_EQ("seconder", Read("notes.dat"));
    CFileException error;
    CMirrorFile missing;
    EXPECT_FALSE(missing.Open("T:\\no such folder\\notes.dat", kCreate, &error));
    EXPECT_EQ(CFileException::badPath, error.m_cause);
}

// Saves killed at every write and between the last write and the rename (in a child process):
// each leaves the old file whole, and together they leave at most one new file beside it, which
// the next save takes away. Only names that a save makes are taken for leftovers.
TEST_F(MirrorFile, KilledSavesLeaveTheOldFileAndAtMostOneSideFile)
{
    const std::string before = "the old bytes of the file";
    const std::string after(120, 'n');
    constexpr std::size_t kPiece = 10;
    Write("notes.dat", before);
    Write("notes.dat.~x", "not a side file");
    Write("notes.dat.~", "not one either");
    Write("other.dat.~3", "another file's");
    // Killed (SIGKILL) once `limit` bytes are written, or after all of them before the rename.
    const auto killedSave = [&](std::size_t limit) {
        const pid_t child = ::fork();
        if (child == 0) {
            CMirrorFile file;
            if (!file.Open("T:\\notes.dat", kCreate))
                ::_exit(2);
            for (std::size_t done = 0; done < after.size(); done += kPiece) {
                if (done >= limit)
                    ::kill(::getpid(), SIGKILL);
                file.Write(after.data() + done, kPiece);
            }
            file.Flush();
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    };
    for (std::size_t limit = 0; limit <= after.size(); limit += kPiece) {
        SCOPED_TRACE(limit);
        const int status = killedSave(limit);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        EXPECT_EQ(before, Read("notes.dat"));
        const std::vector<std::string> expected{"notes.dat",     "notes.dat.~",  "notes.dat.~1",
                                                "notes.dat.~x", "other.dat.~3"};
        EXPECT_EQ(expected, Names(Host("")));
    }
    // Killed while the drive was full: the same.
    {
        host::SetDriveFreeSpace('T', 30, 1000000);
        const pid_t child = ::fork();
        if (child == 0) {
            CMirrorFile file;
            file.Open("T:\\notes.dat", kCreate);
            try {
                file.Write(after.data(), after.size());
            } catch (CFileException* e) {
                e->Delete();
            }
            ::kill(::getpid(), SIGKILL);
        }
        ::waitpid(child, nullptr, 0);
        host::ClearDriveFreeSpace('T');
        EXPECT_EQ(before, Read("notes.dat"));
    }
    CMirrorFile file;
    ASSERT_TRUE(file.Open("T:\\notes.dat", kCreate));
    EXPECT_STREQ("T:\\notes.dat.~1", file.GetMirrorName());
    file.Write(after.data(), after.size());
    file.Close();
    EXPECT_EQ(after, Read("notes.dat"));
    const std::vector<std::string> expected{"notes.dat", "notes.dat.~", "notes.dat.~x", "other.dat.~3"};
    EXPECT_EQ(expected, Names(Host("")));
}
