#include <afxpriv.h>

#include "../win32/FilesTestSupport.h"

#include <host/SharedFiles.h>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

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

namespace {

// The two writers of whole files: a document's save through CMirrorFile, and the platform's own
// writer of profiles and registry files (host::ReplaceHostFile). Each writes `text` to the file
// named `name` (on the host: `hostPath`) and answers the platform's error code.
struct WholeFileWriter {
    const char* name;
    std::function<DWORD(std::string name, const std::string& hostPath, const std::string& text)> write;
};

const WholeFileWriter kWriters[] = {
    {"document save",
     [](std::string name, const std::string&, const std::string& text) {
         CMirrorFile file;
         CFileException error;
         if (!file.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &error))
             return static_cast<DWORD>(error.m_lOsError);
         try {
             file.Write(text.data(), static_cast<UINT>(text.size()));
             file.Close();
         } catch (CFileException* e) {
             const DWORD result = static_cast<DWORD>(e->m_lOsError);
             e->Delete();
             return result;
         }
         return static_cast<DWORD>(NO_ERROR);
     }},
    {"profile writer",
     [](std::string, const std::string& hostPath, const std::string& text) {
         return host::ReplaceHostFile(hostPath, text);
     }},
};

struct stat Stat(const std::filesystem::path& path)
{
    struct stat st {};
    EXPECT_EQ(0, ::lstat(path.c_str(), &st)) << path;
    return st;
}

}  // namespace

class WholeFile : public MirrorFile {
protected:
    // Writes the file named `relative` on the test drive.
    DWORD Save(const WholeFileWriter& writer, const std::string& relative, const std::string& text) const
    {
        std::string name = "T:\\" + relative;
        std::replace(name.begin(), name.end(), '/', '\\');
        return writer.write(name, Host(relative).string(), text);
    }

    void Clear() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(Host("")))
            std::filesystem::remove_all(entry.path());
    }
};

// A name that is a symbolic link saves into the link's target, and the link stays a link, also
// when the target is yet to be made or lies where no drive reaches; beside the link nothing is
// left.
TEST_F(WholeFile, ASymbolicLinkSavesIntoItsTarget)
{
    host::UnmapDrive('C');  // no drive covers the far target's folder
    for (const auto& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        Clear();
        Write("real/target.txt", "the old text");
        std::filesystem::create_symlink("real/target.txt", Host("link.txt"));
        std::filesystem::create_symlink("real/new.txt", Host("dangling.txt"));
        std::filesystem::create_symlink(Host("link.txt"), Host("chain.txt"));
        TempDir elsewhere;
        elsewhere.Write("far.txt", "far away");
        std::filesystem::create_symlink(elsewhere.path() / "far.txt", Host("far.txt"));
        EXPECT_EQ(static_cast<DWORD>(NO_ERROR), Save(writer, "far.txt", "changed from afar"));
        EXPECT_EQ("changed from afar", elsewhere.Read("far.txt"));
        EXPECT_EQ(std::vector<std::string>{"far.txt"}, Names(elsewhere.path()));
        EXPECT_EQ(static_cast<DWORD>(NO_ERROR), Save(writer, "link.txt", "the new text"));
        EXPECT_EQ("the new text", Read("real/target.txt"));
        EXPECT_EQ(static_cast<DWORD>(NO_ERROR), Save(writer, "chain.txt", "through two links"));
        EXPECT_EQ("through two links", Read("real/target.txt"));
        EXPECT_EQ(static_cast<DWORD>(NO_ERROR), Save(writer, "dangling.txt", "a new file"));
        EXPECT_EQ("a new file", Read("real/new.txt"));
        for (const char* link : {"link.txt", "chain.txt", "dangling.txt", "far.txt"})
            EXPECT_TRUE(std::filesystem::is_symlink(Host(link))) << link;
        EXPECT_EQ((std::vector<std::string>{"chain.txt", "dangling.txt", "far.txt", "link.txt", "real"}), Names(Host("")));
        EXPECT_EQ((std::vector<std::string>{"new.txt", "target.txt"}), Names(Host("real")));
    }
}

// A file with two names keeps both on the new contents (the same file, written in place, its
// permissions its own); a drive too full for them leaves both on the old ones. Either way no
// copy stays beside it.
TEST_F(WholeFile, AFileWithTwoNamesKeepsBoth)
{
    for (const auto& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        Clear();
        Write("doc.txt", "old");
        ASSERT_EQ(0, ::chmod(Host("doc.txt").c_str(), 0640));
        std::filesystem::create_hard_link(Host("doc.txt"), Host("other name.txt"));
        const ino_t inode = Stat(Host("doc.txt")).st_ino;
        EXPECT_EQ(static_cast<DWORD>(NO_ERROR), Save(writer, "doc.txt", "the new, longer text"));
        EXPECT_EQ("the new, longer text", Read("doc.txt"));
        EXPECT_EQ("the new, longer text", Read("other name.txt"));
        EXPECT_EQ(inode, Stat(Host("other name.txt")).st_ino);
        EXPECT_EQ(static_cast<DWORD>(NO_ERROR), Save(writer, "other name.txt", "short"));
        EXPECT_EQ("short", Read("doc.txt"));
        EXPECT_EQ(0640u, Stat(Host("doc.txt")).st_mode & 07777);
        EXPECT_EQ((std::vector<std::string>{"doc.txt", "other name.txt"}), Names(Host("")));

        host::SetDriveFreeSpace('T', 40, 1000000);
        EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), Save(writer, "doc.txt", std::string(60, 'x')));
        host::ClearDriveFreeSpace('T');
        EXPECT_EQ("short", Read("doc.txt"));
        EXPECT_EQ("short", Read("other name.txt"));
        EXPECT_EQ((std::vector<std::string>{"doc.txt", "other name.txt"}), Names(Host("")));
        EXPECT_TRUE(CMirrorFile::GetKeptCopy("T:\\doc.txt").IsEmpty());
    }
}

// The copy of the old contents that a write killed half way left beside a file with two names
// is told by GetKeptCopy (also through a link). It is the one whole copy while the file may be
// cut: a write that cannot finish leaves it, and a write that ends whole keeps it elsewhere.
TEST_F(WholeFile, ACopyLeftByAnUnfinishedWriteStaysUntilTheFileIsWholeAgain)
{
    for (const auto& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        Clear();
        Write("doc.txt", "cut sh");
        Write("doc.txt.~old", "cut short by a kill");
        std::filesystem::create_hard_link(Host("doc.txt"), Host("again.txt"));
        std::filesystem::create_symlink("doc.txt", Host("link.txt"));
        EXPECT_STREQ("T:\\doc.txt.~old", CMirrorFile::GetKeptCopy("T:\\doc.txt"));
        EXPECT_STREQ("T:\\doc.txt.~old", CMirrorFile::GetKeptCopy("T:\\link.txt"));
        EXPECT_TRUE(CMirrorFile::GetKeptCopy("T:\\again.txt").IsEmpty());

        host::SetDriveFreeSpace('T', 10, 1000000);
        EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), Save(writer, "link.txt", std::string(40, 'x')));
        host::ClearDriveFreeSpace('T');
        EXPECT_EQ("cut short by a kill", Read("doc.txt.~old"));

        EXPECT_EQ(static_cast<DWORD>(NO_ERROR), Save(writer, "link.txt", "mended"));
        EXPECT_EQ("mended", Read("again.txt"));
        EXPECT_EQ("cut short by a kill", Read("doc.txt.damaged"));
        EXPECT_EQ((std::vector<std::string>{"again.txt", "doc.txt", "doc.txt.damaged", "link.txt"}), Names(Host("")));
        EXPECT_TRUE(CMirrorFile::GetKeptCopy("T:\\doc.txt").IsEmpty());
    }
}

// A reader takes back the copy that an unfinished write left before it reads: written into the
// file in place (every name has it, permissions and owner stay), found through a link, and
// removed once the file is whole; what the file held is kept beside it and named in the notice.
// Without a copy, or with one that a live writer holds, nothing is taken back.
TEST_F(WholeFile, AReaderTakesBackTheCopyThatAnUnfinishedWriteLeft)
{
    Write("real/doc.txt", "the new te");
    Write("real/doc.txt.~old", "the old text, whole");
    ASSERT_EQ(0, ::chmod(Host("real/doc.txt").c_str(), 0640));
    ASSERT_EQ(0, ::chmod(Host("real/doc.txt.~old").c_str(), 0600));
    std::filesystem::create_hard_link(Host("real/doc.txt"), Host("second.txt"));
    std::filesystem::create_symlink("real/doc.txt", Host("link.txt"));
    const struct stat before = Stat(Host("real/doc.txt"));

    CString strNotice;
    EXPECT_TRUE(CMirrorFile::TakeBackKeptCopy("T:\\link.txt", strNotice));
    EXPECT_EQ("A save of T:\\link.txt did not finish, and the file may have been cut short: what it held before "
              "that save has been put back. What it held until then has been kept as T:\\real\\doc.txt.damaged.",
              std::string(strNotice));
    EXPECT_EQ("the new te", Read("real/doc.txt.damaged"));
    EXPECT_EQ(0640u, Stat(Host("real/doc.txt.damaged")).st_mode & 07777);
    EXPECT_EQ("the old text, whole", Read("second.txt"));
    const struct stat after = Stat(Host("real/doc.txt"));
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(2u, after.st_nlink);
    EXPECT_EQ(0640u, after.st_mode & 07777);
    EXPECT_TRUE(std::filesystem::is_symlink(Host("link.txt")));
    EXPECT_EQ((std::vector<std::string>{"doc.txt", "doc.txt.damaged"}), Names(Host("real")));
    EXPECT_FALSE(CMirrorFile::TakeBackKeptCopy("T:\\link.txt", strNotice)) << "nothing left to take back";

    // A live writer holds its copy while it writes: the reader waits for it, and finds the file
    // whole and the copy gone.
    Write("real/doc.txt.~old", "the old text, whole");
    const int held = ::open(Host("real/doc.txt.~old").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(0, ::flock(held, LOCK_EX));
    std::thread writer([&] {
        std::ofstream(Host("real/doc.txt"), std::ios::binary | std::ios::trunc) << "the newest text";
        std::filesystem::remove(Host("real/doc.txt.~old"));
        ::close(held);
    });
    EXPECT_FALSE(CMirrorFile::TakeBackKeptCopy("T:\\real\\doc.txt", strNotice));
    writer.join();
    EXPECT_EQ("the newest text", Read("second.txt"));
}

// What a take-back writes over may be the newer save (a write killed once the file was whole,
// before its copy went; a file of the reader's own under that name): it is kept under the first
// free "<name>.damaged" name, as private as the file, and the notice says where. Bytes that are
// the copy's own are not kept twice. The names have no last one: with ninety-nine taken the next
// is used.
TEST_F(WholeFile, ATakeBackKeepsWhatItWritesOver)
{
    const struct {
        const char* name;
        const char* file;  // what the file holds when it is read
        int taken;         // how many of the names "doc.txt.damaged", "...2" ... are taken
        const char* said;  // the notice's last sentence ("" none)
        const char* keptAs;
    } cases[] = {
        {"the newer save, whole", "the newer save, whole and longer", 0,
         " What it held until then has been kept as T:\\doc.txt.damaged.", "doc.txt.damaged"},
        {"a name kept before", "cut", 1, " What it held until then has been kept as T:\\doc.txt.damaged2.",
         "doc.txt.damaged2"},
        {"the copy's own bytes", "the old text", 0, "", ""},
        {"ninety-nine names taken", "the newer save", 99,
         " What it held until then has been kept as T:\\doc.txt.damaged100.", "doc.txt.damaged100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        Write("doc.txt", c.file);
        ASSERT_EQ(0, ::chmod(Host("doc.txt").c_str(), 0604));
        Write("doc.txt.~old", "the old text");
        for (int i = 1; i <= c.taken; ++i)
            Write("doc.txt.damaged" + (i > 1 ? std::to_string(i) : std::string()), "kept before");
        CString strNotice;
        EXPECT_TRUE(CMirrorFile::TakeBackKeptCopy("T:\\doc.txt", strNotice));
        EXPECT_EQ("the old text", Read("doc.txt"));
        EXPECT_FALSE(std::filesystem::exists(Host("doc.txt.~old")));
        EXPECT_EQ(std::string("A save of T:\\doc.txt did not finish, and the file may have been cut short: what it "
                              "held before that save has been put back.") +
                      c.said,
                  std::string(strNotice));
        for (int i = 1; i <= c.taken; ++i)
            EXPECT_EQ("kept before", Read("doc.txt.damaged" + (i > 1 ? std::to_string(i) : std::string())));
        if (*c.keptAs) {
            EXPECT_EQ(c.file, Read(c.keptAs));
            EXPECT_EQ(0604u, Stat(Host(c.keptAs)).st_mode & 07777);
        }
        EXPECT_EQ(static_cast<std::size_t>(1 + c.taken + (*c.keptAs ? 1 : 0)), Names(Host("")).size());
    }

    // The platform's own readers say it on the standard error.
    Clear();
    Write("app.ini", "[s]\r\nk=newer\r\n");
    Write("app.ini.~old", "[s]\r\nk=older\r\n");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(host::TakeBackBeforeReading(Host("app.ini").string()));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("What it held until then has been kept as T:\\app.ini.damaged.")) << said;
    EXPECT_EQ("[s]\r\nk=newer\r\n", Read("app.ini.damaged"));
    EXPECT_EQ("[s]\r\nk=older\r\n", Read("app.ini"));
}

// A kept copy that an earlier write in place left beside the name (killed half way, or left by a
// take-back that had no room to keep what it would write over) goes before a whole write takes
// the name, by either road: the rename (the file has one name now, or is new) and the write in
// place (two names). The next reader then finds the new contents, not the copy put back. A copy
// whose bytes differ from the file's may be the one whole version there is: it is kept under the
// first free "<name>.damaged" name and the writer says so; one that holds the file's own bytes
// just goes. A write that does not finish leaves the copy where it was.
TEST_F(WholeFile, AWholeWritePutsAStaleKeptCopyAway)
{
    const struct {
        const char* name;
        bool exists;
        bool secondName;
    } roads[] = {
        {"one name: renamed", true, false},
        {"a new file", false, false},
        {"two names: in place", true, true},
    };
    const struct {
        const char* name;
        const char* file;  // what the file holds beside the copy "OLD whole"
        bool takenBackOnAFullDisk;  // the copy was left by a take-back that had no room
        const char* damagedTaken;  // "X2.txt.damaged" is taken already ("" not)
        const char* keptAs;  // where the copy is kept ("" it goes)
    } copies[] = {
        {"left by a killed write, the file cut", "NEWER cut", false, "", "X2.txt.damaged"},
        {"left by a take-back that had no room", "NEWER cut", true, "", "X2.txt.damaged"},
        {"the first damaged name taken", "NEWER cut", false, "kept before", "X2.txt.damaged2"},
        {"the file whole beside it", "OLD whole", false, "", ""},
    };
    for (const auto& writer : kWriters) {
        for (const auto& road : roads) {
            for (const auto& copy : copies) {
                if (!road.exists && !*copy.keptAs)
                    continue;  // no file to hold the copy's bytes
                if (!road.exists && copy.takenBackOnAFullDisk)
                    continue;  // no file to take it back into
                SCOPED_TRACE(std::string(writer.name) + ", " + road.name + ", " + copy.name);
                Clear();
                if (road.exists)
                    Write("X2.txt", copy.file);
                if (road.secondName)
                    std::filesystem::create_hard_link(Host("X2.txt"), Host("twin.txt"));
                Write("X2.txt.~old", "OLD whole");
                if (*copy.damagedTaken)
                    Write("X2.txt.damaged", copy.damagedTaken);
                if (copy.takenBackOnAFullDisk) {
                    host::SetDriveFreeSpace('T', 2, 1000000);
                    CString strNotice;
                    EXPECT_TRUE(CMirrorFile::TakeBackKeptCopy("T:\\X2.txt", strNotice));
                    EXPECT_NE(std::string::npos, std::string(strNotice).find("Putting it back is tried again"))
                        << strNotice;
                    host::ClearDriveFreeSpace('T');
                }

                host::SetDriveFreeSpace('T', 10, 1000000);
                EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), Save(writer, "X2.txt", std::string(40, 'x')));
                host::ClearDriveFreeSpace('T');
                EXPECT_EQ("OLD whole", Read("X2.txt.~old"));

                testing::internal::CaptureStderr();
                EXPECT_EQ(static_cast<DWORD>(NO_ERROR), Save(writer, "X2.txt", "SAVED"));
                const std::string said = testing::internal::GetCapturedStderr();
                EXPECT_EQ("SAVED", Read("X2.txt"));
                EXPECT_FALSE(std::filesystem::exists(Host("X2.txt.~old")));
                std::vector<std::string> names{"X2.txt"};
                if (road.secondName) {
                    EXPECT_EQ("SAVED", Read("twin.txt"));
                    names.push_back("twin.txt");
                }
                if (*copy.damagedTaken)
                    names.push_back("X2.txt.damaged");
                if (*copy.keptAs) {
                    EXPECT_EQ("OLD whole", Read(copy.keptAs));
                    names.push_back(copy.keptAs);
                }
                std::sort(names.begin(), names.end());
                EXPECT_EQ(names, Names(Host("")));
                // The profile writer says it on the standard error; the document's save, to its
                // caller (below).
                const std::string notice = std::string("An earlier save of T:\\X2.txt did not finish, and the file "
                                           "may have been cut short: what it held before that save has been kept "
                                           "as T:\\") + copy.keptAs + ".";
                if (std::string(writer.name) == "profile writer") {
                    EXPECT_EQ(*copy.keptAs != 0, said.find(notice) != std::string::npos) << said;
                }

                // No later read puts anything back over the save.
                CString strNotice;
                EXPECT_FALSE(CMirrorFile::TakeBackKeptCopy("T:\\X2.txt", strNotice));
                EXPECT_EQ("SAVED", Read("X2.txt"));
            }
        }
    }

    // The document's save names the copy kept in its notice, by the platform's names; a save
    // with nothing to keep has none.
    for (const char* file : {"NEWER cut", "OLD whole"}) {
        SCOPED_TRACE(file);
        Clear();
        Write("X2.txt", file);
        Write("X2.txt.~old", "OLD whole");
        CMirrorFile mirror;
        ASSERT_TRUE(mirror.Open("T:\\X2.txt", kCreate));
        mirror.Write("SAVED", 5);
        mirror.Close();
        EXPECT_EQ(std::string(file) == "OLD whole"
                      ? std::string()
                      : "An earlier save of T:\\X2.txt did not finish, and the file may have been cut short: what it "
                        "held before that save has been kept as T:\\X2.txt.damaged.",
                  std::string(mirror.GetSetAsideNotice()));
    }

    // A program file, which always gets a new file in its place (a running program keeps its
    // own), whatever names it has: the same.
    Clear();
    Write("prog", "cut sh");
    std::filesystem::create_hard_link(Host("prog"), Host("twin"));
    Write("prog.~old", "the older program, whole");
    {
        host::SideFile side(Host("prog").string(), 0755);
        ASSERT_TRUE(side.Made());
        ASSERT_EQ(3, ::write(side.Descriptor(), "new", 3));
        EXPECT_EQ(static_cast<DWORD>(NO_ERROR), side.RenameOver());
        EXPECT_EQ(Host("prog.damaged").string(), side.SetAside());
    }
    EXPECT_EQ("new", Read("prog"));
    EXPECT_EQ("cut sh", Read("twin"));
    EXPECT_EQ("the older program, whole", Read("prog.damaged"));
    EXPECT_EQ(0755u, Stat(Host("prog")).st_mode & 07777);
    EXPECT_EQ((std::vector<std::string>{"prog", "prog.damaged", "twin"}), Names(Host("")));
}

// Writes into a file with two names killed at any moment (in a child process, killed as soon as
// its copy of the old contents is there): a reader that takes the copy back finds the file whole,
// on one of the texts, under both names, with no copy left.
TEST_F(WholeFile, KilledWritesInPlaceAreMadeWholeByTheNextReader)
{
    const std::string texts[] = {std::string(120000, 'a') + "end", std::string(80000, 'b') + "END"};
    Write("doc.txt", texts[0]);
    std::filesystem::create_hard_link(Host("doc.txt"), Host("second.txt"));
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        for (const auto& writer : kWriters) {
            const pid_t child = ::fork();
            if (child == 0) {
                for (int i = 0;; ++i)
                    writer.write("T:\\doc.txt", Host("doc.txt").string(), texts[(i + round) % 2]);
            }
            // Killed once its copy is made (while it writes in place), or a little later.
            while (!std::filesystem::exists(Host("doc.txt.~old")))
                ASSERT_EQ(0, ::waitpid(child, nullptr, WNOHANG)) << "the writer ended by itself";
            for (int spin = 0; spin < round * 1000; ++spin)
                std::this_thread::yield();
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            CString strNotice;
            CMirrorFile::TakeBackKeptCopy("T:\\doc.txt", strNotice);
            const std::string text = Read("doc.txt");
            EXPECT_TRUE(text == texts[0] || text == texts[1]) << text.size() << " bytes";
            EXPECT_EQ(text, Read("second.txt"));
            EXPECT_FALSE(std::filesystem::exists(Host("doc.txt.~old")));
        }
    }
}

// The new file takes the old one's permission bits (a private file stays private, a group that
// may only read still may only read) and, where the process may give it, its owner and group.
TEST_F(WholeFile, TheNewFileKeepsTheOldOnesPermissionsAndOwner)
{
    const mode_t modes[] = {0600, 0640, 0604, 0664, 0700};
    const bool mayGiveOwner = ::geteuid() == 0;
    for (const auto& writer : kWriters) {
        for (mode_t mode : modes) {
            SCOPED_TRACE(std::string(writer.name) + " " + std::to_string(mode));
            Clear();
            Write("real/priv.txt", "private");
            std::filesystem::create_symlink("real/priv.txt", Host("link.txt"));
            ASSERT_EQ(0, ::chmod(Host("real/priv.txt").c_str(), mode));
            if (mayGiveOwner) {
                ASSERT_EQ(0, ::chown(Host("real/priv.txt").c_str(), 65534, 65534));
            }
            for (const char* name : {"real/priv.txt", "link.txt"}) {
                EXPECT_EQ(static_cast<DWORD>(NO_ERROR), Save(writer, name, "still private"));
                const struct stat st = Stat(Host("real/priv.txt"));
                EXPECT_EQ(mode, st.st_mode & 07777);
                if (mayGiveOwner) {
                    EXPECT_EQ(65534u, st.st_uid);
                    EXPECT_EQ(65534u, st.st_gid);
                }
            }
            EXPECT_EQ("still private", Read("real/priv.txt"));
        }
    }
}

// Who may write: a file that is read-only (its owner has no write bit, whatever the group and
// the others may do) is refused by both writers with the platform's access-denied error, and so
// is a file that the user running the program may not open for writing, though the folder would
// let that user put a new file in its place. Either way the file stays as it was, its owner's.
TEST_F(WholeFile, OnlyAFileTheUserMayWriteIsReplaced)
{
    for (const auto& writer : kWriters) {
        for (mode_t mode : {0464, 0446, 0444, 0400}) {
            SCOPED_TRACE(std::string(writer.name) + " " + std::to_string(mode));
            Clear();
            Write("ro.txt", "read-only");
            ASSERT_EQ(0, ::chmod(Host("ro.txt").c_str(), mode));
            EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_READONLY),
                      ::GetFileAttributes("T:\\ro.txt") & FILE_ATTRIBUTE_READONLY);
            EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), Save(writer, "ro.txt", "written"));
            EXPECT_EQ("read-only", Read("ro.txt"));
            EXPECT_EQ(mode, Stat(Host("ro.txt")).st_mode & 07777);
            EXPECT_EQ(std::vector<std::string>{"ro.txt"}, Names(Host("")));
            // Not read-only any more: the owner may write it again.
            ASSERT_TRUE(::SetFileAttributes("T:\\ro.txt", FILE_ATTRIBUTE_NORMAL));
            EXPECT_EQ(static_cast<DWORD>(NO_ERROR), Save(writer, "ro.txt", "written"));
            EXPECT_EQ("written", Read("ro.txt"));
        }
    }

    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's files need a test that may switch users";
    // As the unprivileged user "nobody", in a folder that user may write: the superuser's file
    // that user may only read, and one of that user's own that is read-only.
    constexpr uid_t kNobody = 65534;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    std::filesystem::permissions(Host(""), std::filesystem::perms::all);
    for (const auto& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        Clear();
        Write("root's.txt", "the superuser's");
        ASSERT_EQ(0, ::chmod(Host("root's.txt").c_str(), 0640));
        ASSERT_EQ(0, ::chown(Host("root's.txt").c_str(), 0, 0));
        Write("own.txt", "nobody's, read-only");
        ASSERT_EQ(0, ::chown(Host("own.txt").c_str(), kNobody, kNobody));
        ASSERT_EQ(0, ::chmod(Host("own.txt").c_str(), 0464));
        int results[2];
        ASSERT_EQ(0, ::pipe(results));
        const pid_t child = ::fork();
        if (child == 0) {
            DWORD answers[2] = {0xFFFFFFFF, 0xFFFFFFFF};
            if (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) {
                answers[0] = writer.write("T:\\root's.txt", Host("root's.txt").string(), "taken over");
                answers[1] = writer.write("T:\\own.txt", Host("own.txt").string(), "written");
            }
            const ssize_t sent = ::write(results[1], answers, sizeof answers);
            ::_exit(sent == static_cast<ssize_t>(sizeof answers) ? 0 : 1);
        }
        ::close(results[1]);
        DWORD answers[2] = {};
        EXPECT_EQ(static_cast<ssize_t>(sizeof answers), ::read(results[0], answers, sizeof answers));
        ::close(results[0]);
        ::waitpid(child, nullptr, 0);
        EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), answers[0]);
        EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), answers[1]);
        EXPECT_EQ("the superuser's", Read("root's.txt"));
        EXPECT_EQ(0u, Stat(Host("root's.txt")).st_uid);
        EXPECT_EQ(0640u, Stat(Host("root's.txt")).st_mode & 07777);
        EXPECT_EQ("nobody's, read-only", Read("own.txt"));
        EXPECT_EQ((std::vector<std::string>{"own.txt", "root's.txt"}), Names(Host("")));
    }
}

// Another user's file that the user running the program may write (through its group, or
// because anyone may) keeps its owner, group and bits when that user writes it: a new file in its
// place could not be given them, so it is written in place, its old contents kept beside it until
// the new ones are whole. In a folder that user may not write there is no room for either, and
// the file is left as it was.
TEST_F(WholeFile, AnotherUsersFileTheUserMayWriteKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's files need a test that may switch users";
    constexpr uid_t kNobody = 65534;
    const struct {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool folderWritable;
        DWORD result;
    } cases[] = {
        {"the superuser's, the group's to write", 0, kNobody, 0660, true, NO_ERROR},
        {"the superuser's, anyone's to write", 0, 0, 0666, true, NO_ERROR},
        {"the superuser's, the group's, set-group-id", 0, kNobody, 02660, true, NO_ERROR},
        {"anyone's to write, in the superuser's folder", 0, 0, 0666, false, ERROR_ACCESS_DENIED},
    };
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    for (const auto& writer : kWriters) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ", " + c.name);
            Clear();
            std::filesystem::permissions(Host(""), std::filesystem::perms::all);
            Write("shared.txt", "the superuser's text");
            ASSERT_EQ(0, ::chown(Host("shared.txt").c_str(), c.owner, c.group));
            ASSERT_EQ(0, ::chmod(Host("shared.txt").c_str(), c.mode));
            Write("shared.txt.~old", "a stale copy");
            if (!c.folderWritable) {
                std::filesystem::remove(Host("shared.txt.~old"));
                std::filesystem::permissions(Host(""), std::filesystem::perms::owner_all |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::group_exec |
                                                           std::filesystem::perms::others_read |
                                                           std::filesystem::perms::others_exec);
            }
            const ino_t inode = Stat(Host("shared.txt")).st_ino;
            int results[2];
            ASSERT_EQ(0, ::pipe(results));
            const pid_t child = ::fork();
            if (child == 0) {
                DWORD answer = 0xFFFFFFFF;
                if (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0)
                    answer = writer.write("T:\\shared.txt", Host("shared.txt").string(), "written by nobody");
                const ssize_t sent = ::write(results[1], &answer, sizeof answer);
                ::_exit(sent == static_cast<ssize_t>(sizeof answer) ? 0 : 1);
            }
            ::close(results[1]);
            DWORD answer = 0;
            EXPECT_EQ(static_cast<ssize_t>(sizeof answer), ::read(results[0], &answer, sizeof answer));
            ::close(results[0]);
            ::waitpid(child, nullptr, 0);
            EXPECT_EQ(c.result, answer);
            EXPECT_EQ(c.result == NO_ERROR ? "written by nobody" : "the superuser's text", Read("shared.txt"));
            const struct stat st = Stat(Host("shared.txt"));
            EXPECT_EQ(inode, st.st_ino);
            EXPECT_EQ(c.owner, st.st_uid);
            EXPECT_EQ(c.group, st.st_gid);
            EXPECT_EQ(c.mode, st.st_mode & 07777);
            // The stale copy, whole and not the file's bytes, is kept aside by the write.
            std::vector<std::string> names{"shared.txt"};
            if (c.folderWritable)
                names.push_back("shared.txt.damaged");
            EXPECT_EQ(names, Names(Host("")));
        }
    }
}

namespace {

// What may stand at a name the writer makes (a side file's, the kept copy's, a set-aside copy's)
// without being a file of the writer's.
enum class Planted { linkToFile, linkToFolder, danglingLink, pipe, folder };

const struct {
    const char* name;
    Planted kind;
} kPlanted[] = {
    {"a link to a file", Planted::linkToFile},      {"a link to a folder", Planted::linkToFolder},
    {"a dangling link", Planted::danglingLink},     {"a pipe", Planted::pipe},
    {"a folder", Planted::folder},
};

// The user running the program is "nobody" in a child process, which sends back what `run`
// answers: the superuser's tests of other users' files.
constexpr uid_t kNobody = 65534;

// What `run` answers in a child process that has first become another user (`become`); `failed`
// where it could not.
std::string AnswerAs(const std::function<bool()>& become, const std::string& failed,
                     const std::function<std::string()>& run)
{
    int results[2];
    if (::pipe(results) != 0)
        return "<no pipe>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(results[0]);
        const std::string answer = become() ? run() : failed;
        const ssize_t sent = ::write(results[1], answer.data(), answer.size());
        ::_exit(sent == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    ::close(results[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t got; (got = ::read(results[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    ::close(results[0]);
    ::waitpid(child, nullptr, 0);
    return answer;
}

std::string AsNobody(const std::function<std::string()>& run)
{
    return AnswerAs([] { return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0; },
                    "<could not become nobody>", run);
}

// The same as the user `uid`, with the groups the user and group database gives that user.
std::string AsUser(uid_t uid, const std::function<std::string()>& run)
{
    return AnswerAs(
        [uid] {
            const struct passwd* user = ::getpwuid(uid);
            return user != nullptr && ::initgroups(user->pw_name, user->pw_gid) == 0 &&
                   ::setresgid(user->pw_gid, user->pw_gid, user->pw_gid) == 0 && ::setresuid(uid, uid, uid) == 0;
        },
        "<could not become user " + std::to_string(uid) + ">", run);
}

// Makes the new file `path` holding `text`, with the permission bits `mode`, as the user `uid`
// (his own file, with the group the folder gives): "made", or why not.
std::string MakeAs(uid_t uid, const std::string& path, const std::string& text, mode_t mode)
{
    return AsUser(uid, [&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        const bool made = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0)
            ::close(fd);
        return std::string(made ? "made" : "not made");
    });
}

// The users of the tables below, as the user and group database knows them: the file's owner
// ("bin"), a member of the file's group ("daemon", whose own group it is) and a stranger to it
// ("nobody"). Found: all three there, and only "daemon" in the group.
struct DatabaseUsers {
    uid_t owner = 0, member = 0, stranger = 0;
    gid_t group = 0;
    bool found = false;
};

DatabaseUsers FindDatabaseUsers()
{
    DatabaseUsers users;
    // Each answer of the database is read before the next overwrites it.
    const auto user = [](const char* name) -> std::optional<std::pair<uid_t, gid_t>> {
        const struct passwd* entry = ::getpwnam(name);
        return entry ? std::optional(std::pair(entry->pw_uid, entry->pw_gid)) : std::nullopt;
    };
    const auto owner = user("bin"), member = user("daemon"), stranger = user("nobody");
    const struct group* group = ::getgrnam("daemon");
    if (!owner || !member || !stranger || !group || member->second != group->gr_gid ||
        owner->second == group->gr_gid || stranger->second == group->gr_gid || group->gr_mem[0] != nullptr)
        return users;
    users = {owner->first, member->first, stranger->first, group->gr_gid, true};
    return users;
}

}  // namespace

class PlantedNames : public WholeFile {
protected:
    static constexpr const char* kNeedsUsers =
        "needs the superuser, the users bin, daemon and nobody, and the group daemon with no listed members";
    // The users of the tables (FindDatabaseUsers), where this test may become them: not found
    // otherwise. The test's folder is opened to them.
    DatabaseUsers SwitchableUsers() const
    {
        if (::geteuid() != 0)
            return {};
        const DatabaseUsers users = FindDatabaseUsers();
        if (users.found)
            std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
        return users;
    }

    // Puts a thing of the kind at `relative`: a link reaches "other/precious.txt" (the file
    // "PRECIOUS"), the folder "other" or the name "other/missing.txt".
    void Plant(Planted kind, const std::string& relative) const
    {
        Write("other/precious.txt", "PRECIOUS");
        switch (kind) {
        case Planted::linkToFile: std::filesystem::create_symlink(Host("other/precious.txt"), Host(relative)); break;
        case Planted::linkToFolder: std::filesystem::create_symlink(Host("other"), Host(relative)); break;
        case Planted::danglingLink: std::filesystem::create_symlink(Host("other/missing.txt"), Host(relative)); break;
        case Planted::pipe: ASSERT_EQ(0, ::mkfifo(Host(relative).c_str(), 0666)); break;
        case Planted::folder: Write(relative + "/inside.txt", "inside"); break;
        }
    }

    // Nothing a link reaches changed, and the thing is there as it was (`stays`) or gone.
    void ExpectUntouched(Planted kind, const std::string& relative, bool stays) const
    {
        EXPECT_EQ("PRECIOUS", Read("other/precious.txt"));
        EXPECT_EQ(std::vector<std::string>{"precious.txt"}, Names(Host("other")));
        struct stat st {};
        const bool there = ::lstat(Host(relative).c_str(), &st) == 0;
        EXPECT_EQ(stays, there) << relative;
        if (!there)
            return;
        switch (kind) {
        case Planted::linkToFile:
        case Planted::linkToFolder:
        case Planted::danglingLink: EXPECT_TRUE(S_ISLNK(st.st_mode)); break;
        case Planted::pipe: EXPECT_TRUE(S_ISFIFO(st.st_mode)); break;
        case Planted::folder: EXPECT_EQ("inside", Read(relative + "/inside.txt")); break;
        }
    }
};

// A link, a pipe or a folder at a name the writer makes is never written through nor followed,
// on either road (a file with one name, replaced by the rename; one with two, written in place):
// at a side file's name it is stepped past; at the kept copy's name the rename leaves it, and
// the write in place puts its own copy there in its stead (the name goes, a link's target stays
// as it was), except for a folder, which may hold anything: that write is refused and names it.
TEST_F(PlantedNames, AreNeverWrittenThroughOnEitherRoad)
{
    const struct {
        const char* name;
        bool secondName;
    } roads[] = {{"one name: renamed", false}, {"two names: in place", true}};
    for (const auto& writer : kWriters) {
        for (const auto& road : roads) {
            for (const char* at : {"doc.txt.~old", "doc.txt.~1"}) {
                for (const auto& planted : kPlanted) {
                    SCOPED_TRACE(std::string(writer.name) + ", " + road.name + ", " + planted.name + " at " + at);
                    Clear();
                    Write("doc.txt", "the old text");
                    if (road.secondName)
                        std::filesystem::create_hard_link(Host("doc.txt"), Host("twin.txt"));
                    Plant(planted.kind, at);
                    const bool keptCopysName = std::string(at) == "doc.txt.~old";
                    const bool refused = road.secondName && keptCopysName && planted.kind == Planted::folder;
                    const bool replaced = road.secondName && keptCopysName && !refused;
                    EXPECT_EQ(static_cast<DWORD>(refused ? ERROR_ACCESS_DENIED : NO_ERROR),
                              Save(writer, "doc.txt", "the new text"));
                    const char* text = refused ? "the old text" : "the new text";
                    EXPECT_EQ(text, Read("doc.txt"));
                    if (road.secondName) {
                        EXPECT_EQ(text, Read("twin.txt"));
                    }
                    ExpectUntouched(planted.kind, at, !replaced);
                    std::vector<std::string> names{"doc.txt", "other"};
                    if (road.secondName)
                        names.push_back("twin.txt");
                    if (!replaced)
                        names.push_back(at);
                    std::sort(names.begin(), names.end());
                    EXPECT_EQ(names, Names(Host("")));
                }
            }
        }
    }

    // The document's save that a folder at the kept copy's name refused names that folder.
    Clear();
    Write("doc.txt", "the old text");
    std::filesystem::create_hard_link(Host("doc.txt"), Host("twin.txt"));
    Plant(Planted::folder, "doc.txt.~old");
    CMirrorFile file;
    ASSERT_TRUE(file.Open("T:\\doc.txt", kCreate));
    file.Write("new", 3);
    EXPECT_EQ((std::pair<int, std::string>{CFileException::accessDenied, "T:\\doc.txt.~old"}),
              FileFailure([&] { file.Close(); }));
    EXPECT_EQ("the old text", Read("twin.txt"));
}

// The reader's take-back never follows a link, nor reads a pipe, at the kept copy's name: there
// is nothing to take back, and the file is read as it is. At a set-aside copy's name such a
// thing is stepped past.
TEST_F(PlantedNames, AreNeverFollowedByTheTakeBack)
{
    for (const auto& planted : kPlanted) {
        SCOPED_TRACE(planted.name);
        Clear();
        Write("doc.txt", "the newer text");
        Plant(planted.kind, "doc.txt.~old");
        CString strNotice;
        EXPECT_FALSE(CMirrorFile::TakeBackKeptCopy("T:\\doc.txt", strNotice));
        EXPECT_TRUE(CMirrorFile::GetKeptCopy("T:\\doc.txt").IsEmpty());
        EXPECT_EQ("the newer text", Read("doc.txt"));
        ExpectUntouched(planted.kind, "doc.txt.~old", true);

        Clear();
        Write("doc.txt", "the newer text");
        Write("doc.txt.~old", "the old text");
        Plant(planted.kind, "doc.txt.damaged");
        EXPECT_TRUE(CMirrorFile::TakeBackKeptCopy("T:\\doc.txt", strNotice));
        EXPECT_NE(std::string::npos, std::string(strNotice).find("has been kept as T:\\doc.txt.damaged2."))
            << strNotice;
        EXPECT_EQ("the old text", Read("doc.txt"));
        EXPECT_EQ("the newer text", Read("doc.txt.damaged2"));
        ExpectUntouched(planted.kind, "doc.txt.damaged", true);
        EXPECT_EQ((std::vector<std::string>{"doc.txt", "doc.txt.damaged", "doc.txt.damaged2", "other"}),
                  Names(Host("")));
    }
}

// A regular file planted at the kept copy's name by someone who may make names in the folder
// but may not write the file is never taken back into it, whatever its group; where its group is
// one through which its maker might write the file (a group the database does not list for him
// may have been given him), the reader is told it stands there. A copy made by one who may write
// the file (its owner, the superuser, anyone where everyone may) is taken back.
TEST_F(PlantedNames, ACopyPlantedByANonWriterIsNeverTakenBack)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "copies of other users need a test that may give files away";
    const struct {
        unsigned fileMode;
        uid_t copyOwner;
        gid_t copyGroup;
        bool takenBack;
        const char* what;
    } cases[] = {
        {0644, 65534, 65534, false, "a stranger's copy of a file only its owner may write"},
        {0664, 65534, 65534, false, "a stranger's copy of a file its group may write"},
        {0664, 65534, 0, false, "a stranger's copy given the file's group, as a folder may give its own"},
        {0644, 65534, 0, false, "the same, where the group may not write"},
        {0664, 0, 65534, true, "the superuser's copy, whatever its group"},
        {0666, 65534, 65534, true, "a file everyone may write"},
        {0644, 0, 0, true, "the owner's own copy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        Write("doc.txt", "the newer text");
        Write("doc.txt.~old", "planted text");
        ASSERT_EQ(0, ::chown(Host("doc.txt").c_str(), 0, 0));
        ASSERT_EQ(0, ::chmod(Host("doc.txt").c_str(), c.fileMode));
        ASSERT_EQ(0, ::chown(Host("doc.txt.~old").c_str(), c.copyOwner, c.copyGroup));
        CString strNotice;
        const bool notKnown = !c.takenBack && c.copyGroup == 0 && (c.fileMode & 0020);
        EXPECT_EQ(c.takenBack || notKnown, CMirrorFile::TakeBackKeptCopy("T:\\doc.txt", strNotice)) << strNotice;
        EXPECT_EQ(notKnown, std::string(strNotice).find("made by nobody, who is not known to be allowed to write it: "
                                                        "it was not put back") != std::string::npos)
            << strNotice;
        EXPECT_EQ(c.takenBack ? "planted text" : "the newer text", Read("doc.txt"));
        EXPECT_EQ(!c.takenBack, std::filesystem::exists(Host("doc.txt.~old")));
    }
}

// A link planted at the kept copy's name of a file with two names, pointing at a file the user
// may write: every save of that file, by the profile writer and by the profile functions, leaves
// the link's target as it was.
TEST_F(PlantedNames, ALinkAtTheKeptCopysNameNeverTakesASaveElsewhere)
{
    Write("data/notes.dat", "[notes]\r\nfirst=1\r\n");
    std::filesystem::create_hard_link(Host("data/notes.dat"), Host("data/second.dat"));
    Write("other/precious.txt", "PRECIOUS");
    const auto plant = [&] { std::filesystem::create_symlink("../other/precious.txt", Host("data/notes.dat.~old")); };
    plant();
    EXPECT_EQ(static_cast<DWORD>(NO_ERROR), host::ReplaceHostFile(Host("data/notes.dat").string(), "[notes]\r\n"));
    EXPECT_EQ("[notes]\r\n", Read("data/second.dat"));
    EXPECT_EQ("PRECIOUS", Read("other/precious.txt"));
    for (const char* value : {"2", "3"}) {
        SCOPED_TRACE(value);
        if (!std::filesystem::is_symlink(Host("data/notes.dat.~old")))
            plant();
        EXPECT_TRUE(::WritePrivateProfileString("notes", "second", value, "T:\\data\\notes.dat"));
        EXPECT_EQ(std::string("[notes]\r\nsecond=") + value + "\r\n", Read("data/second.dat"));
        EXPECT_EQ("PRECIOUS", Read("other/precious.txt"));
    }
    EXPECT_EQ((std::vector<std::string>{"notes.dat", "second.dat"}), Names(Host("data")));
}

// Another user's file that "nobody" may write is written in place by that user: a link or a pipe
// at the kept copy's name (in a folder that user may write) is replaced, never followed, though
// the link's target is the superuser's file that user may write; a folder there refuses the write.
TEST_F(PlantedNames, AreNeverFollowedWhenAnotherUsersFileIsWrittenInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's files need a test that may switch users";
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    for (const auto& writer : kWriters) {
        for (const auto& planted : kPlanted) {
            SCOPED_TRACE(std::string(writer.name) + ", " + planted.name);
            Clear();
            std::filesystem::permissions(Host(""), std::filesystem::perms::all);
            Write("shared.txt", "the superuser's text");
            ASSERT_EQ(0, ::chown(Host("shared.txt").c_str(), 0, kNobody));
            ASSERT_EQ(0, ::chmod(Host("shared.txt").c_str(), 0660));
            Plant(planted.kind, "shared.txt.~old");
            ASSERT_EQ(0, ::chmod(Host("other/precious.txt").c_str(), 0666));
            const bool refused = planted.kind == Planted::folder;
            const std::string answer = AsNobody([&] {
                return std::to_string(writer.write("T:\\shared.txt", Host("shared.txt").string(), "nobody's text"));
            });
            EXPECT_EQ(std::to_string(refused ? ERROR_ACCESS_DENIED : NO_ERROR), answer);
            EXPECT_EQ(refused ? "the superuser's text" : "nobody's text", Read("shared.txt"));
            EXPECT_EQ(0u, Stat(Host("shared.txt")).st_uid);
            EXPECT_EQ(0660u, Stat(Host("shared.txt")).st_mode & 07777);
            ExpectUntouched(planted.kind, "shared.txt.~old", refused);
        }
    }
}

// A regular file that a neighbour put at the kept copy's name, in a shared folder that keeps
// names their owners' (mode 1777), is no kept copy when that neighbour may not write the file:
// the rename leaves it as it is; the write in place moves it aside, as it is, to the first free
// damaged name where it may (the superuser may), and where it may not ("nobody" may not) refuses
// the save and names it. Nothing is ever written over the file with no whole copy of it beside it.
TEST_F(PlantedNames, ANeighboursFileAtTheKeptCopysNameIsNoKeptCopy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a neighbour's files need a test that may switch users";
    constexpr uid_t kNeighbour = 1;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const auto prepare = [&](bool secondName) {
        Clear();
        std::filesystem::create_directories(Host("shared"));
        ASSERT_EQ(0, ::chmod(Host("shared").c_str(), 01777));
        Write("shared/doc.txt", "the old text");
        ASSERT_EQ(0, ::chown(Host("shared/doc.txt").c_str(), kNobody, kNobody));
        ASSERT_EQ(0, ::chmod(Host("shared/doc.txt").c_str(), 0644));
        if (secondName)
            std::filesystem::create_hard_link(Host("shared/doc.txt"), Host("shared/twin.txt"));
        Write("shared/doc.txt.~old", "planted");
        ASSERT_EQ(0, ::chown(Host("shared/doc.txt.~old").c_str(), kNeighbour, kNeighbour));
        ASSERT_EQ(0, ::chmod(Host("shared/doc.txt.~old").c_str(), 0644));
    };
    const struct {
        const char* name;
        bool asNobody;
        bool secondName;
        DWORD result;
        bool plantedStays;
        bool setAside;  // moved to "doc.txt.damaged"
    } cases[] = {
        {"the superuser, in place", false, true, NO_ERROR, false, true},
        {"nobody, in place", true, true, ERROR_ACCESS_DENIED, true, false},
        {"the superuser, renamed", false, false, NO_ERROR, true, false},
        {"nobody, renamed", true, false, NO_ERROR, true, false},
    };
    for (const auto& writer : kWriters) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ", " + c.name);
            prepare(c.secondName);
            const ino_t planted = Stat(Host("shared/doc.txt.~old")).st_ino;
            const auto save = [&] { return std::to_string(Save(writer, "shared/doc.txt", "the new text")); };
            EXPECT_EQ(std::to_string(c.result), c.asNobody ? AsNobody(save) : save());
            const char* text = c.result == NO_ERROR ? "the new text" : "the old text";
            EXPECT_EQ(text, Read("shared/doc.txt"));
            if (c.secondName) {
                EXPECT_EQ(text, Read("shared/twin.txt"));
            }
            struct stat st {};
            EXPECT_EQ(c.plantedStays, ::lstat(Host("shared/doc.txt.~old").c_str(), &st) == 0 && st.st_ino == planted);
            if (c.plantedStays) {
                EXPECT_EQ("planted", Read("shared/doc.txt.~old"));
            }
            if (c.setAside) {
                EXPECT_EQ("planted", Read("shared/doc.txt.damaged"));
                EXPECT_EQ(planted, Stat(Host("shared/doc.txt.damaged")).st_ino);
            }
            std::vector<std::string> names{"doc.txt"};
            if (c.setAside)
                names.push_back("doc.txt.damaged");
            if (c.plantedStays)
                names.push_back("doc.txt.~old");
            if (c.secondName)
                names.push_back("twin.txt");
            EXPECT_EQ(names, Names(Host("shared")));
            // Never taken back.
            CString strNotice;
            EXPECT_FALSE(CMirrorFile::TakeBackKeptCopy("T:\\shared\\doc.txt", strNotice)) << strNotice;
        }
    }

    // The refusal names the neighbour's file, in the document's save and in the profile writer's.
    prepare(true);
    EXPECT_EQ("1:" + std::string("T:\\shared\\doc.txt.~old") + "|" + Host("shared/doc.txt.~old").string(), AsNobody([&] {
        CMirrorFile file;
        if (!file.Open("T:\\shared\\doc.txt", kCreate))
            return std::string("<not opened>");
        file.Write("new", 3);
        const auto [cause, name] = FileFailure([&] { file.Close(); });
        std::string obstacle;
        const DWORD error = host::ReplaceHostFile(Host("shared/doc.txt").string(), "new", std::nullopt, &obstacle);
        return std::to_string(cause == CFileException::accessDenied && error == ERROR_ACCESS_DENIED) + ":" + name +
               "|" + obstacle;
    }));
    EXPECT_EQ("the old text", Read("shared/twin.txt"));

    // Writes in place by the superuser killed at any moment once they have begun (texts long
    // enough to be caught half written): the next reader finds the file whole, on one of them.
    const std::string texts[] = {std::string(4 << 20, 'a') + "end", std::string(3 << 20, 'b') + "END"};
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        prepare(true);
        std::ofstream(Host("shared/doc.txt"), std::ios::binary | std::ios::trunc) << texts[0];
        const ino_t planted = Stat(Host("shared/doc.txt.~old")).st_ino;
        const pid_t child = ::fork();
        if (child == 0) {
            for (int i = 1;; ++i)
                host::ReplaceHostFile(Host("shared/doc.txt").string(), texts[i % 2]);
        }
        // Killed once the neighbour's file has left the kept copy's name or the file is changing.
        const int file = ::open(Host("shared/doc.txt").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(file, 0);
        for (char first = 'a';;) {
            struct stat st {};
            if ((::lstat(Host("shared/doc.txt.~old").c_str(), &st) == 0 && st.st_ino != planted) ||
                (::pread(file, &first, 1, 0) == 1 && first != 'a'))
                break;
            ASSERT_EQ(0, ::waitpid(child, nullptr, WNOHANG)) << "the writer ended by itself";
        }
        ::close(file);
        for (int spin = 0; spin < round * 1000; ++spin)
            std::this_thread::yield();
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        testing::internal::CaptureStderr();
        host::TakeBackBeforeReading(Host("shared/doc.txt").string());
        testing::internal::GetCapturedStderr();
        const std::string text = Read("shared/doc.txt");
        EXPECT_TRUE(text == texts[0] || text == texts[1]) << text.size() << " bytes, starting " << text.substr(0, 3);
        EXPECT_EQ(text, Read("shared/twin.txt"));
    }
}

// A reader who may not write the file (it is read-only; it is another user's) writes nothing and
// reads the file as it is; when a whole kept copy beside it holds other bytes, the reader is told
// that the file may be cut short and where the whole copy lies. A copy holding the file's own
// bytes says nothing. The platform's own readers say it once on the standard error.
TEST_F(WholeFile, AReaderWhoMayNotWriteIsToldWhereTheWholeCopyLies)
{
    const std::string told = "A save of T:\\X2.txt did not finish, and the file may have been cut short: what it "
                             "held before that save lies whole in T:\\X2.txt.~old. This user may not write the file, "
                             "so it is read as it is.";
    for (const char* file : {"NEWER cut", "OLD whole"}) {
        SCOPED_TRACE(file);
        Clear();
        Write("X2.txt", file);
        Write("X2.txt.~old", "OLD whole");
        ASSERT_EQ(0, ::chmod(Host("X2.txt").c_str(), 0444));
        const bool differs = std::string(file) != "OLD whole";
        CString strNotice;
        EXPECT_EQ(differs, CMirrorFile::TakeBackKeptCopy("T:\\X2.txt", strNotice));
        EXPECT_EQ(differs ? told : std::string(), std::string(strNotice));
        for (const char* read : {"first", "second"}) {
            SCOPED_TRACE(read);
            testing::internal::CaptureStderr();
            EXPECT_FALSE(host::TakeBackBeforeReading(Host("X2.txt").string()));
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(differs && std::string(read) == "first", said.find(told) != std::string::npos) << said;
        }
        EXPECT_EQ(file, Read("X2.txt"));
        EXPECT_EQ("OLD whole", Read("X2.txt.~old"));
        EXPECT_EQ((std::vector<std::string>{"X2.txt", "X2.txt.~old"}), Names(Host("")));
    }

    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's files need a test that may switch users";
    // The superuser's file, which "nobody" may only read.
    Clear();
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    Write("X2.txt", "NEWER cut");
    Write("X2.txt.~old", "OLD whole");
    EXPECT_EQ(told, AsNobody([] {
        CString strNotice;
        return CMirrorFile::TakeBackKeptCopy("T:\\X2.txt", strNotice) ? std::string(strNotice) : "<nothing said>";
    }));
    EXPECT_EQ("NEWER cut", Read("X2.txt"));
    EXPECT_EQ("OLD whole", Read("X2.txt.~old"));
}

// Two writes in place of one file at the same moment (two processes, each writing it over and
// over): each waits while the other holds its kept copy, and then writes; neither is refused,
// and the file ends whole on one of the texts, under both names, with no copy left.
TEST_F(WholeFile, WritesInPlaceAtTheSameMomentWaitForEachOther)
{
    const std::string texts[] = {std::string(1 << 20, 'a'), std::string((1 << 20) + 7, 'b')};
    for (const auto& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        Clear();
        Write("doc.txt", texts[0]);
        std::filesystem::create_hard_link(Host("doc.txt"), Host("twin.txt"));
        pid_t children[2];
        for (int k = 0; k < 2; ++k) {
            children[k] = ::fork();
            if (children[k] == 0) {
                int refused = 0;
                for (int i = 0; i < 20; ++i)
                    if (writer.write("T:\\doc.txt", Host("doc.txt").string(), texts[k]) != NO_ERROR)
                        ++refused;
                ::_exit(refused);
            }
        }
        for (pid_t child : children) {
            int status = -1;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status));
            EXPECT_EQ(0, WEXITSTATUS(status)) << "writes refused";
        }
        const std::string text = Read("doc.txt");
        EXPECT_TRUE(text == texts[0] || text == texts[1]) << text.size() << " bytes";
        EXPECT_EQ(text, Read("twin.txt"));
        EXPECT_EQ((std::vector<std::string>{"doc.txt", "twin.txt"}), Names(Host("")));
    }
}

// A take-back that cannot keep elsewhere the bytes it would write over (a full disk; a folder the
// user may not write) writes nothing: the file and its kept copy stay as they are, the reader is
// told where each lies and why, and the next read, with room, takes the copy back. The platform's
// own readers say it once on the standard error.
TEST_F(WholeFile, ATakeBackThatCannotKeepWhatItWouldWriteOverWritesNothing)
{
    const std::string left =
        "A save of T:\\X2.txt did not finish, and the file may have been cut short. What it held before that save, "
        "kept in T:\\X2.txt.~old, could not be put back (";
    const std::string both = "): what it holds now, perhaps a later save, could not be kept elsewhere first, so both "
                             "are left as they are and the file is read as it is. Putting it back is tried again the "
                             "next time the file is read.";
    const auto expectLeft = [&] {
        EXPECT_EQ("NEWEST\n", Read("X2.txt"));
        EXPECT_EQ("OLD\n", Read("X2.txt.~old"));
        EXPECT_EQ((std::vector<std::string>{"X2.txt", "X2.txt.~old"}), Names(Host("")));
    };
    const auto expectTakenBack = [&] {
        CString strNotice;
        EXPECT_TRUE(CMirrorFile::TakeBackKeptCopy("T:\\X2.txt", strNotice));
        EXPECT_EQ("A save of T:\\X2.txt did not finish, and the file may have been cut short: what it held before "
                  "that save has been put back. What it held until then has been kept as T:\\X2.txt.damaged.",
                  std::string(strNotice));
        EXPECT_EQ("OLD\n", Read("X2.txt"));
        EXPECT_EQ("NEWEST\n", Read("X2.txt.damaged"));
        EXPECT_EQ((std::vector<std::string>{"X2.txt", "X2.txt.damaged"}), Names(Host("")));
    };

    // The disk full.
    Write("X2.txt", "NEWEST\n");
    Write("X2.txt.~old", "OLD\n");
    host::SetDriveFreeSpace('T', 4, 1000000);
    CString strNotice;
    EXPECT_TRUE(CMirrorFile::TakeBackKeptCopy("T:\\X2.txt", strNotice));
    EXPECT_EQ(left + "the disk is full" + both, std::string(strNotice));
    expectLeft();
    for (const char* read : {"first", "second"}) {
        SCOPED_TRACE(read);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(host::TakeBackBeforeReading(Host("X2.txt").string()));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string(read) == "first", said.find(left + "the disk is full" + both) != std::string::npos)
            << said;
        expectLeft();
    }
    host::ClearDriveFreeSpace('T');
    expectTakenBack();

    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder the reader may not write needs a test that may switch users";
    // "nobody" may write the superuser's file, through its group, but not its folder.
    Clear();
    Write("X2.txt", "NEWEST\n");
    Write("X2.txt.~old", "OLD\n");
    ASSERT_EQ(0, ::chown(Host("X2.txt").c_str(), 0, kNobody));
    ASSERT_EQ(0, ::chmod(Host("X2.txt").c_str(), 0660));
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    std::filesystem::permissions(Host(""), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                               std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
    const std::string said = AsNobody([] {
        CString strNotice;
        return CMirrorFile::TakeBackKeptCopy("T:\\X2.txt", strNotice) ? std::string(strNotice) : "<nothing said>";
    });
    EXPECT_EQ(left + "this user may not make files in its folder T:\\" + both, said);
    expectLeft();
    expectTakenBack();
}


// A kept copy's maker is its owner, whatever group its folder gave it. Over folders that keep
// names their makers', leave new files their makers' group or give their own (2775, 3777), and
// files their group or everyone may write: a copy counts as a writer's, taken back by the read
// and put away as a save's leftover (by the rename and in place, saying an earlier save did not
// finish), only when its owner may write the file; one whose owner may not is a neighbour's file,
// never read into the file, left by the rename and moved aside by the write in place, saying so
// truly. A stranger's copy with the file's group, which its group may write, may be the copy of
// a member that the database does not list (the group given by whatever started him): never
// read into the file, the reader is told it stands there, and both saves move it aside saying
// only that.
TEST_F(PlantedNames, ACopysMakerIsItsOwnerNotItsGroup)
{
    const DatabaseUsers users = SwitchableUsers();
    if (!users.found)
        GTEST_SKIP() << kNeedsUsers;
    const struct {
        const char* name;
        uid_t uid;
    } makers[] = {{"the file's owner", users.owner},
                  {"a member of the file's group", users.member},
                  {"a stranger to the file's group", users.stranger},
                  {"the superuser", 0}};
    enum class Road { read, renamed, inPlace };
    const struct {
        const char* name;
        Road road;
    } roads[] = {{"the read", Road::read}, {"a save by the rename", Road::renamed}, {"a save in place", Road::inPlace}};
    const auto said = [](const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    };
    for (const mode_t folderMode : {0755, 0777, 01777, 02775, 03777}) {
        for (const mode_t fileMode : {0644, 0664, 0666}) {
            for (const auto& maker : makers) {
                for (const auto& road : roads) {
                    // The saves (each flushed to the disc) in a folder of each kind: one that
                    // leaves a new file its maker's group, one that gives its own.
                    if (road.road != Road::read && folderMode != 0755 && folderMode != 03777)
                        continue;
                    std::ostringstream trace;
                    trace << std::oct << "folder " << folderMode << ", file " << fileMode << ", " << maker.name << ", "
                          << road.name;
                    SCOPED_TRACE(trace.str());
                    Clear();
                    std::filesystem::create_directories(Host("f"));
                    ASSERT_EQ(0, ::chown(Host("f").c_str(), 0, users.group));
                    ASSERT_EQ(0, ::chmod(Host("f").c_str(), folderMode));
                    Write("f/a.dat", "NEWER");
                    ASSERT_EQ(0, ::chown(Host("f/a.dat").c_str(), users.owner, users.group));
                    ASSERT_EQ(0, ::chmod(Host("f/a.dat").c_str(), fileMode));
                    if (road.road == Road::inPlace)
                        std::filesystem::create_hard_link(Host("f/a.dat"), Host("f/twin.dat"));
                    // Made by the maker where the folder lets it (the folder then gives the group);
                    // else given to the maker with the group the folder would give.
                    const std::string copy = Host("f/a.dat.~old").string();
                    const bool mayMake = maker.uid == 0 || (folderMode & 0002) != 0;
                    if (mayMake && maker.uid != 0) {
                        ASSERT_EQ("made", MakeAs(maker.uid, copy, "COPY", 0644));
                    } else {
                        Write("f/a.dat.~old", "COPY");
                        const gid_t given = (folderMode & S_ISGID) ? users.group : ::getpwuid(maker.uid)->pw_gid;
                        ASSERT_EQ(0, ::chown(copy.c_str(), maker.uid, given));
                        ASSERT_EQ(0, ::chmod(copy.c_str(), 0644));
                    }
                    if (folderMode & S_ISGID) {
                        EXPECT_EQ(users.group, Stat(copy).st_gid);  // the folder's, whoever made it
                    }
                    const bool writers = maker.uid == 0 || maker.uid == users.owner ||
                                         ((fileMode & 0020) && maker.uid == users.member) || (fileMode & 0002);
                    const bool notKnown = !writers && (fileMode & 0020) && (folderMode & S_ISGID);
                    const std::string unknownMaker =
                        "T:\\f\\a.dat.~old stands beside T:\\f\\a.dat, made by nobody, who is not known to be "
                        "allowed to write it: it was not put back, and if a save of T:\\f\\a.dat by nobody was cut "
                        "short, the file may be incomplete.";
                    std::vector<std::string> names{"a.dat"};
                    if (road.road == Road::inPlace)
                        names.push_back("twin.dat");
                    if (road.road == Road::read) {
                        CString strNotice;
                        EXPECT_EQ(writers || notKnown, CMirrorFile::TakeBackKeptCopy("T:\\f\\a.dat", strNotice))
                            << strNotice;
                        EXPECT_EQ(notKnown, std::string(strNotice) == unknownMaker) << strNotice;
                        EXPECT_EQ(writers ? "COPY" : "NEWER", Read("f/a.dat"));
                        names.push_back(writers ? "a.dat.damaged" : "a.dat.~old");
                        if (writers) {
                            EXPECT_EQ("NEWER", Read("f/a.dat.damaged"));
                        }
                    } else {
                        testing::internal::CaptureStderr();
                        EXPECT_EQ(static_cast<DWORD>(NO_ERROR), host::ReplaceHostFile(Host("f/a.dat").string(), "SAVED"));
                        const std::string told = testing::internal::GetCapturedStderr();
                        EXPECT_EQ("SAVED", Read("f/a.dat"));
                        if (road.road == Road::inPlace) {
                            EXPECT_EQ("SAVED", Read("f/twin.dat"));
                        }
                        const bool leftAsItIs = !writers && !notKnown && road.road == Road::renamed;
                        names.push_back(leftAsItIs ? "a.dat.~old" : "a.dat.damaged");
                        EXPECT_EQ("COPY", Read(leftAsItIs ? "f/a.dat.~old" : "f/a.dat.damaged"));
                        EXPECT_EQ(writers, said(told, "An earlier save of T:\\f\\a.dat did not finish")) << told;
                        EXPECT_EQ(!writers && !notKnown && !leftAsItIs,
                                  said(told, "A file that no one who may write T:\\f\\a.dat made stood at "
                                             "T:\\f\\a.dat.~old, where a save keeps its copy of the file: it has been "
                                             "moved, as it was, to T:\\f\\a.dat.damaged."))
                            << told;
                        EXPECT_EQ(notKnown,
                                  said(told, "A file made by nobody, who is not known to be allowed to write "
                                             "T:\\f\\a.dat, stood at T:\\f\\a.dat.~old, where a save keeps its copy "
                                             "of the file: it has been moved, as it was, to T:\\f\\a.dat.damaged. It "
                                             "was not put back: if a save of T:\\f\\a.dat by nobody was cut short, it "
                                             "holds what the file held before that save."))
                            << told;
                        CString strNotice;
                        EXPECT_FALSE(CMirrorFile::TakeBackKeptCopy("T:\\f\\a.dat", strNotice)) << strNotice;
                        EXPECT_EQ("SAVED", Read("f/a.dat"));
                    }
                    std::sort(names.begin(), names.end());
                    EXPECT_EQ(names, Names(Host("f")));
                }
            }
        }
    }
}

// A shared folder that keeps names their owners' (1777), and a file with two names that another
// user may write too (through its group, or everyone may): that writer's save in place, killed
// half way, left its copy, which the file's owner may not remove. The owner's read puts it back
// and says that it stays and who may remove it; from then on every save by the owner is refused
// before anything is written, naming it, rather than said to succeed and be undone by the next
// read; and the reads have nothing more to say.
TEST_F(PlantedNames, AnotherWritersCopyThatStaysRefusesTheSavesAReadWouldUndo)
{
    const DatabaseUsers users = SwitchableUsers();
    if (!users.found)
        GTEST_SKIP() << kNeedsUsers;
    const struct {
        const char* name;
        gid_t group;
        mode_t mode;
    } setups[] = {{"the other writer in the file's group", users.group, 0664},
                  {"a file everyone may write", kNobody, 0666}};
    const std::string notes = "T:\\shared\\notes.txt";
    const std::string stays = " Its copy T:\\shared\\notes.txt.~old could not be removed (only daemon (its owner) or the "
                              "superuser may remove it): until it is, saves of the file are refused.";
    for (const auto& setup : setups) {
        SCOPED_TRACE(setup.name);
        Clear();
        std::filesystem::create_directories(Host("shared"));
        ASSERT_EQ(0, ::chmod(Host("shared").c_str(), 01777));
        Write("shared/notes.txt", "the new text, cut");
        ASSERT_EQ(0, ::chown(Host("shared/notes.txt").c_str(), kNobody, setup.group));
        ASSERT_EQ(0, ::chmod(Host("shared/notes.txt").c_str(), setup.mode));
        std::filesystem::create_hard_link(Host("shared/notes.txt"), Host("shared/twin.txt"));
        // The copy the other writer's killed save left: its own file.
        const std::string copy = Host("shared/notes.txt.~old").string();
        ASSERT_EQ("made", MakeAs(users.member, copy, "the old text", setup.mode));

        // The owner's read puts it back, and says it stays.
        EXPECT_EQ("A save of " + notes +
                      " did not finish, and the file may have been cut short: what it held before that save has been "
                      "put back. What it held until then has been kept as T:\\shared\\notes.txt.damaged." + stays,
                  AsNobody([] {
                      CString strNotice;
                      return CMirrorFile::TakeBackKeptCopy("T:\\shared\\notes.txt", strNotice) ? std::string(strNotice)
                                                                                               : "<nothing said>";
                  }));
        EXPECT_EQ("the old text", Read("shared/notes.txt"));
        EXPECT_EQ("the new text, cut", Read("shared/notes.txt.damaged"));

        // Every save by the owner is refused, naming the copy, and writes nothing.
        for (const auto& writer : kWriters) {
            SCOPED_TRACE(writer.name);
            EXPECT_EQ("denied", AsNobody([&] {
                const DWORD error = writer.write(notes, Host("shared/notes.txt").string(), "the owner's text");
                return std::string(error == ERROR_ACCESS_DENIED ? "denied" : std::to_string(error));
            }));
            EXPECT_EQ("the old text", Read("shared/notes.txt"));
            EXPECT_EQ("the old text", Read("shared/twin.txt"));
            EXPECT_EQ("<nothing said>", AsNobody([] {
                CString strNotice;
                return CMirrorFile::TakeBackKeptCopy("T:\\shared\\notes.txt", strNotice) ? std::string(strNotice)
                                                                                         : "<nothing said>";
            }));
        }
        EXPECT_EQ("1:T:\\shared\\notes.txt.~old|" + copy, AsNobody([&] {
            CMirrorFile file;
            if (!file.Open(notes.c_str(), kCreate))
                return std::string("<not opened>");
            file.Write("new", 3);
            const auto [cause, name] = FileFailure([&] { file.Close(); });
            std::string obstacle;
            const DWORD error = host::ReplaceHostFile(Host("shared/notes.txt").string(), "new", std::nullopt, &obstacle);
            return std::to_string(cause == CFileException::accessDenied && error == ERROR_ACCESS_DENIED) + ":" + name +
                   "|" + obstacle;
        }));
        EXPECT_EQ((std::vector<std::string>{"notes.txt", "notes.txt.damaged", "notes.txt.~old", "twin.txt"}),
                  Names(Host("shared")));

        // Once the copy is gone (its owner removed it), the owner's saves go on.
        std::filesystem::remove(copy);
        EXPECT_EQ("0", AsNobody([&] {
            return std::to_string(host::ReplaceHostFile(Host("shared/notes.txt").string(), "the owner's text"));
        }));
        EXPECT_EQ("the owner's text", Read("shared/twin.txt"));
    }
}

// A kept copy that an earlier write left beside the file whole serves as a write in place's own;
// when that write fails half way (here: the file grows past what the process may write), the old
// contents go back at once, and the copy with them, as when the write made its own copy.
TEST_F(WholeFile, AWriteInPlaceThatFailsHalfWayPutsTheOldContentsBack)
{
    const std::string old(4096, 'o');
    for (const bool ownCopy : {false, true}) {
        SCOPED_TRACE(ownCopy ? "its own copy" : "the copy an earlier write left");
        Clear();
        Write("doc.txt", old);
        std::filesystem::create_hard_link(Host("doc.txt"), Host("twin.txt"));
        if (!ownCopy)
            Write("doc.txt.~old", old);
        const pid_t child = ::fork();
        if (child == 0) {
            int result = 2;
            {
                host::SideFile side(Host("doc.txt").string());
                const std::string text(2 << 20, 'n');
                if (side.Made() &&
                    ::write(side.Descriptor(), text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
                    ::signal(SIGXFSZ, SIG_IGN);
                    const struct rlimit limit = {1 << 20, 1 << 20};
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                    result = side.Replace() == NO_ERROR ? 0 : 1;
                }
            }
            ::_exit(result);
        }
        int status = -1;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_EQ(old, Read("doc.txt"));
        EXPECT_EQ(old, Read("twin.txt"));
        EXPECT_EQ((std::vector<std::string>{"doc.txt", "twin.txt"}), Names(Host("")));
    }
}

// A neighbour's file at the kept copy's name, in a folder that does not keep names their owners'
// (0777), readable or not: a save in place by a writer of the file moves it aside, as it is, to
// the first free damaged name, says so truly, and saves. Nothing of it is lost, and it is never
// read into the file.
TEST_F(PlantedNames, ANeighboursFileInAFolderThatKeepsNoNamesIsMovedAside)
{
    const DatabaseUsers users = SwitchableUsers();
    if (!users.found)
        GTEST_SKIP() << kNeedsUsers;
    const std::string moved = "A file that no one who may write T:\\shared\\doc.txt made stood at "
                              "T:\\shared\\doc.txt.~old, where a save keeps its copy of the file: it has been moved, "
                              "as it was, to T:\\shared\\doc.txt.damaged.";
    for (const mode_t planted : {0600, 0644}) {
        for (const auto& writer : kWriters) {
            SCOPED_TRACE(std::string(writer.name) + (planted == 0600 ? ", unreadable" : ", readable"));
            Clear();
            std::filesystem::create_directories(Host("shared"));
            ASSERT_EQ(0, ::chmod(Host("shared").c_str(), 0777));
            Write("shared/doc.txt", "the old text");
            ASSERT_EQ(0, ::chown(Host("shared/doc.txt").c_str(), kNobody, kNobody));
            ASSERT_EQ(0, ::chmod(Host("shared/doc.txt").c_str(), 0644));
            std::filesystem::create_hard_link(Host("shared/doc.txt"), Host("shared/twin.txt"));
            const std::string at = Host("shared/doc.txt.~old").string();
            ASSERT_EQ("made", MakeAs(users.member, at, "planted", planted));
            const ino_t plantedFile = Stat(at).st_ino;
            const std::string answer = AsNobody([&] {
                const bool document = std::string(writer.name) == "document save";
                if (document) {
                    CMirrorFile file;
                    if (!file.Open("T:\\shared\\doc.txt", kCreate))
                        return std::string("<not opened>");
                    file.Write("the new text", 12);
                    const auto failure = FileFailure([&] { file.Close(); });
                    return std::to_string(failure.first) + "|" + std::string(file.GetSetAsideNotice());
                }
                testing::internal::CaptureStderr();
                const DWORD error = host::ReplaceHostFile(Host("shared/doc.txt").string(), "the new text");
                const std::string said = testing::internal::GetCapturedStderr();
                return std::to_string(error == NO_ERROR ? -1 : static_cast<int>(error)) + "|" + said;
            });
            EXPECT_EQ(0u, answer.rfind("-1|", 0)) << answer;
            EXPECT_NE(std::string::npos, answer.find(moved)) << answer;
            EXPECT_EQ("the new text", Read("shared/doc.txt"));
            EXPECT_EQ("the new text", Read("shared/twin.txt"));
            EXPECT_EQ("planted", Read("shared/doc.txt.damaged"));
            const struct stat kept = Stat(Host("shared/doc.txt.damaged"));
            EXPECT_EQ(plantedFile, kept.st_ino);
            EXPECT_EQ(users.member, kept.st_uid);
            EXPECT_EQ(planted, kept.st_mode & 07777);
            EXPECT_EQ((std::vector<std::string>{"doc.txt", "doc.txt.damaged", "twin.txt"}), Names(Host("shared")));
        }
    }
}

namespace {

// A file's access list as the file systems keep it ("system.posix_acl_access"): the owner's,
// named users', the owning group's and named groups' permissions (read 4, write 2), the mask and
// everyone else's.
std::string AccessListValue(unsigned user, const std::vector<std::pair<std::uint32_t, unsigned>>& users,
                            unsigned group, const std::vector<std::pair<std::uint32_t, unsigned>>& groups,
                            unsigned mask, unsigned other)
{
    std::string value;
    const auto put = [&](std::uint32_t number, int bytes) {
        for (int i = 0; i < bytes; ++i)
            value.push_back(static_cast<char>((number >> (8 * i)) & 0xff));
    };
    const auto entry = [&](std::uint16_t tag, unsigned perm, std::uint32_t id) {
        put(tag, 2);
        put(perm, 2);
        put(id, 4);
    };
    put(2, 4);
    entry(0x01, user, ~0u);
    for (const auto& [uid, perm] : users)
        entry(0x02, perm, uid);
    entry(0x04, group, ~0u);
    for (const auto& [gid, perm] : groups)
        entry(0x08, perm, gid);
    entry(0x10, mask, ~0u);
    entry(0x20, other, ~0u);
    return value;
}

bool GiveAccessList(const std::filesystem::path& path, const std::string& value)
{
    return ::setxattr(path.c_str(), "system.posix_acl_access", value.data(), value.size(), 0) == 0;
}

}  // namespace

// What stands at the kept copy's name, against who reads or saves the file, on the read and both
// save roads (one name: renamed, unless the saver cannot give the new file the old one's owner
// and group; two names: in place). Only a writer's own copy is put back: one with one name, made
// by one who may write the file as the host judges it (access lists too: a named user, a named
// group), that no one else may write. A copy with another name, one its group or everyone may
// write, one made by a stranger whom the file's access list denies, is nothing of the file's:
// never read into it, nothing said, left by the rename and moved aside in place, each move said
// truly. A copy whose maker may write the file only through a group the database does not list
// for him is not known to be a writer's: never put back, the reader is told so, and both saves
// move it aside saying only that. The writers' copies come from real saves in place, killed half
// way (the file grown past what the process may write).
TEST_F(PlantedNames, OnlyAWritersOwnCopyIsPutBack)
{
    const DatabaseUsers users = SwitchableUsers();
    if (!users.found)
        GTEST_SKIP() << kNeedsUsers;
    {
        Write("probe", "");
        if (!GiveAccessList(Host("probe"), AccessListValue(6, {{kNobody, 6}}, 4, {}, 6, 4)))
            GTEST_SKIP() << "the test folder's file system keeps no access lists";
        Clear();
    }
    const std::string oldText = "the old text, whole";
    const std::string cut(128 << 10, 'n');  // what a killed save left in the file
    const std::string file = "T:\\s\\a.dat", kept = "T:\\s\\a.dat.~old", damaged = "T:\\s\\a.dat.damaged";
    // Who saves and is killed half way: a user with the database's groups, or nobody with the
    // group daemon given as a launcher would (not listed for him).
    enum class Maker { owner, nobody, daemon, nobodyInDaemon, none };
    // What else stands there: a second name of the superuser's file that the group may write
    // (as it is, or with its other name gone), the owner's file that everyone may write, or a
    // file of daemon's.
    enum class Plant { none, link, linkAlone, everyones, daemons };
    enum class Is { writers, notWriters, notKnown };
    enum class Why { none, maker, secondName, othersWrite };
    struct Row {
        const char* name;
        gid_t group;     // the file's
        mode_t mode;     // the file's
        std::string acl;  // the file's access list, or none
        Maker maker;      // whose killed save left the copy; none: planted
        Plant plant;
        Is is;
        Why why;
        bool nobodyWrites;  // the file lets nobody write it
    };
    const Row rows[] = {
        {"the owner's own copy", users.group, 0644, "", Maker::owner, Plant::none, Is::writers, Why::none, false},
        {"the copy of a writer by a named user entry", users.group, 0664,
         AccessListValue(6, {{kNobody, 6}}, 4, {}, 6, 4), Maker::nobody, Plant::none, Is::writers, Why::none, true},
        {"the copy of a writer by a named group entry", users.owner, 0664,
         AccessListValue(6, {}, 4, {{users.group, 6}}, 6, 4), Maker::daemon, Plant::none, Is::writers, Why::none, false},
        {"the copy of a writer by a group the database does not list", users.group, 0664, "", Maker::nobodyInDaemon,
         Plant::none, Is::notKnown, Why::none, false},
        {"a copy with a second name", users.group, 0644, "", Maker::none, Plant::link, Is::notWriters, Why::secondName, false},
        {"a copy its group may write (a link whose other name went)", users.group, 0644, "", Maker::none,
         Plant::linkAlone, Is::notWriters, Why::othersWrite, false},
        {"a copy everyone may write", users.group, 0644, "", Maker::none, Plant::everyones, Is::notWriters, Why::othersWrite, false},
        {"a stranger's copy beside a file whose access list denies him", users.group, 0664,
         AccessListValue(6, {{kNobody, 6}}, 4, {}, 6, 4), Maker::none, Plant::daemons, Is::notWriters, Why::maker, true},
    };
    enum class Who { owner, root, nobody };
    const struct {
        const char* name;
        Who who;
    } whos[] = {{"the file's owner", Who::owner}, {"the superuser", Who::root}, {"nobody", Who::nobody}};
    enum class Road { read, oneName, twoNames };
    const struct {
        const char* name;
        Road road;
    } roads[] = {{"the read", Road::read}, {"a save, one name", Road::oneName}, {"a save, two names", Road::twoNames}};
    const auto as = [&](Who who, const std::function<std::string()>& run) {
        return who == Who::root ? run() : who == Who::owner ? AsUser(users.owner, run) : AsNobody(run);
    };
    for (const Row& row : rows) {
        // The file and what stands at its kept copy's name.
        const auto prepare = [&](bool secondName) {
            Clear();
            std::filesystem::create_directories(Host("s"));
            ASSERT_EQ(0, ::chmod(Host("s").c_str(), 0777));
            Write("s/a.dat", oldText);
            ASSERT_EQ(0, ::chown(Host("s/a.dat").c_str(), users.owner, row.group));
            ASSERT_EQ(0, ::chmod(Host("s/a.dat").c_str(), row.mode));
            if (!row.acl.empty()) {
                ASSERT_TRUE(GiveAccessList(Host("s/a.dat"), row.acl));
            }
            std::filesystem::create_hard_link(Host("s/a.dat"), Host("s/twin.dat"));
            const std::string at = Host("s/a.dat.~old").string();
            if (row.maker != Maker::none) {
                // A save in place killed once its copy is made and the file half written.
                const std::function<bool()> become = [&] {
                    const gid_t daemonGroup = users.group;
                    switch (row.maker) {
                    case Maker::owner: return ::initgroups("bin", ::getpwuid(users.owner)->pw_gid) == 0 &&
                                              ::setresgid(users.owner, users.owner, users.owner) == 0 &&
                                              ::setresuid(users.owner, users.owner, users.owner) == 0;
                    case Maker::daemon: return ::setgroups(1, &daemonGroup) == 0 &&
                                               ::setresgid(users.member, users.member, users.member) == 0 &&
                                               ::setresuid(users.member, users.member, users.member) == 0;
                    case Maker::nobody: return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
                                               ::setresuid(kNobody, kNobody, kNobody) == 0;
                    case Maker::nobodyInDaemon: return ::setgroups(1, &daemonGroup) == 0 &&
                                                       ::setresgid(kNobody, kNobody, kNobody) == 0 &&
                                                       ::setresuid(kNobody, kNobody, kNobody) == 0;
                    case Maker::none: break;
                    }
                    return false;
                };
                const std::string killed = AnswerAs(become, "<could not become the writer>", [&] {
                    host::SideFile side(Host("s/a.dat").string());
                    const std::string text(2 * cut.size(), 'n');
                    if (!side.Made() || ::write(side.Descriptor(), text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                        return std::string("<no side file>");
                    const struct rlimit limit = {cut.size(), cut.size()};
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                    return "<not killed: " + std::to_string(side.Replace()) + ">";
                });
                ASSERT_EQ("", killed);
                ASSERT_TRUE(cut == Read("s/a.dat")) << "the killed save did not leave the file half written";
                ASSERT_EQ(oldText, Read("s/a.dat.~old"));
                for (const auto& entry : std::filesystem::directory_iterator(Host("s")))
                    if (entry.path().filename().string().rfind("a.dat.~", 0) == 0 && entry.path().filename() != "a.dat.~old")
                        std::filesystem::remove(entry.path());  // the killed save's side file
            } else {
                std::ofstream(Host("s/a.dat"), std::ios::binary | std::ios::trunc) << cut;
                switch (row.plant) {
                case Plant::link:
                case Plant::linkAlone:
                    Write("s/team.txt", oldText);
                    ASSERT_EQ(0, ::chown(Host("s/team.txt").c_str(), 0, users.group));
                    ASSERT_EQ(0, ::chmod(Host("s/team.txt").c_str(), 0664));
                    std::filesystem::create_hard_link(Host("s/team.txt"), at);
                    if (row.plant == Plant::linkAlone)
                        std::filesystem::remove(Host("s/team.txt"));
                    break;
                case Plant::everyones:
                    Write("s/a.dat.~old", oldText);
                    ASSERT_EQ(0, ::chown(at.c_str(), users.owner, users.owner));
                    ASSERT_EQ(0, ::chmod(at.c_str(), 0666));
                    break;
                case Plant::daemons: ASSERT_EQ("made", MakeAs(users.member, at, oldText, 0644)); break;
                case Plant::none: break;
                }
            }
            if (!secondName)
                std::filesystem::remove(Host("s/twin.dat"));
        };
        const std::string maker = row.maker == Maker::owner ? "bin" : row.maker == Maker::daemon ? "daemon" : "nobody";
        for (const auto& who : whos) {
            const bool mayWrite = who.who != Who::nobody || row.nobodyWrites;
            for (const auto& road : roads) {
                if (road.road != Road::read && !mayWrite)
                    continue;  // refused, as every save of a file the user may not write
                SCOPED_TRACE(std::string(row.name) + ", " + who.name + ", " + road.name);
                prepare(road.road == Road::twoNames);
                if (HasFatalFailure())
                    return;
                std::string told;
                if (road.road == Road::read) {
                    told = as(who.who, [] {
                        CString strNotice;
                        return CMirrorFile::TakeBackKeptCopy("T:\\s\\a.dat", strNotice) ? std::string(strNotice)
                                                                                         : "<nothing said>";
                    });
                } else {
                    told = as(who.who, [&] {
                        CMirrorFile mirror;
                        if (!mirror.Open(file.c_str(), kCreate))
                            return std::string("<not opened>");
                        mirror.Write("SAVED", 5);
                        const auto failure = FileFailure([&] { mirror.Close(); });
                        return failure.first != -1 ? "<refused: " + failure.second + ">"
                                                   : std::string(mirror.GetSetAsideNotice());
                    });
                }
                // What the file holds after, what stays at the kept copy's name, what was said.
                std::string holds = cut, said = "<nothing said>";
                bool copyStays = true;
                if (road.road == Road::read) {
                    if (row.is == Is::writers && mayWrite) {
                        holds = oldText;
                        copyStays = false;
                        said = "A save of " + file + " did not finish, and the file may have been cut short: what it "
                               "held before that save has been put back. What it held until then has been kept as " +
                               damaged + ".";
                    } else if (row.is == Is::writers) {
                        said = "A save of " + file + " did not finish, and the file may have been cut short: what it "
                               "held before that save lies whole in " + kept +
                               ". This user may not write the file, so it is read as it is.";
                    } else if (row.is == Is::notKnown) {
                        said = kept + " stands beside " + file + ", made by " + maker +
                               ", who is not known to be allowed to write it: it was not put back, and if a save of " +
                               file + " by " + maker + " was cut short, the file may be incomplete.";
                    }
                } else {
                    holds = "SAVED";
                    // The rename needs the old file's owner and group for the new one.
                    const bool inPlace = road.road == Road::twoNames || who.who == Who::nobody ||
                                         (who.who == Who::owner && row.group != users.owner);
                    copyStays = row.is == Is::notWriters && !inPlace;
                    const std::string moved = ", where a save keeps its copy of the file: it has been moved, as it "
                                              "was, to " + damaged + ".";
                    if (copyStays)
                        said = "";
                    else if (row.is == Is::writers)
                        said = "An earlier save of " + file + " did not finish, and the file may have been cut short: "
                               "what it held before that save has been kept as " + damaged + ".";
                    else if (row.is == Is::notKnown)
                        said = "A file made by " + maker + ", who is not known to be allowed to write " + file +
                               ", stood at " + kept + moved + " It was not put back: if a save of " + file + " by " +
                               maker + " was cut short, it holds what the file held before that save.";
                    else if (row.why == Why::maker)
                        said = "A file that no one who may write " + file + " made stood at " + kept + moved;
                    else if (row.why == Why::secondName)
                        said = "A file with more than one name stood at " + kept + ", where a save keeps its copy of "
                               "the file (a save's copy has only one): that name of it has been moved to " + damaged +
                               ", and its contents are as they were.";
                    else
                        said = "A file that users who may not write " + file + " may write stood at " + kept + moved;
                }
                const auto text = [&](const std::string& bytes) { return bytes == cut ? "<the cut text>" : bytes; };
                EXPECT_EQ(said, told);
                EXPECT_EQ(text(holds), text(Read("s/a.dat")));
                if (road.road == Road::twoNames) {
                    EXPECT_EQ(text(holds), text(Read("s/twin.dat")));
                }
                EXPECT_EQ(copyStays, std::filesystem::exists(Host("s/a.dat.~old")));
                const bool setAside = road.road != Road::read ? !copyStays : !copyStays && holds != cut;
                if (setAside) {
                    EXPECT_EQ(text(road.road == Road::read ? cut : oldText), text(Read("s/a.dat.damaged")));
                }
                if (row.why == Why::secondName) {
                    EXPECT_EQ(oldText, Read("s/team.txt"));
                }
                // Nothing of the copy is ever read into the file later.
                if (road.road != Road::read) {
                    CString strNotice;
                    if (!copyStays) {
                        EXPECT_FALSE(CMirrorFile::TakeBackKeptCopy(file.c_str(), strNotice)) << strNotice;
                    }
                    EXPECT_EQ("SAVED", Read("s/a.dat"));
                }
                // The access list of the file stays as it was, on every road.
                if (!row.acl.empty()) {
                    char value[256];
                    const ssize_t size = ::getxattr(Host("s/a.dat").c_str(), "system.posix_acl_access", value, sizeof value);
                    EXPECT_EQ(row.acl, std::string(value, size > 0 ? static_cast<std::size_t>(size) : 0));
                }
            }
        }
    }
}

// A reader beside a write in place stopped half way (it holds its kept copy all the wait long)
// reads the file as it is and is told that another save is under way and what is read may be
// incomplete; the platform's own readers say it once on the standard error. Once that write is
// killed, the next reader makes the file whole.
TEST_F(WholeFile, AReaderBesideAStoppedWriteIsToldWhatItReadsMayBeIncomplete)
{
    host::SetKeptCopyWait(std::chrono::milliseconds(200));
    const std::string texts[] = {std::string(8 << 20, 'a'), std::string(8 << 20, 'b')};
    Write("doc.txt", texts[0]);
    std::filesystem::create_hard_link(Host("doc.txt"), Host("twin.txt"));
    const pid_t child = ::fork();
    if (child == 0) {
        for (int i = 1;; ++i)
            host::ReplaceHostFile(Host("doc.txt").string(), texts[i % 2]);
    }
    // Stopped while it holds its copy.
    for (;;) {
        if (std::filesystem::exists(Host("doc.txt.~old"))) {
            ::kill(child, SIGSTOP);
            int status = 0;
            ::waitpid(child, &status, WUNTRACED);
            if (std::filesystem::exists(Host("doc.txt.~old")))
                break;
            ::kill(child, SIGCONT);
        }
        ASSERT_EQ(0, ::waitpid(child, nullptr, WNOHANG)) << "the writer ended by itself";
    }
    const std::string told = "Another save of T:\\doc.txt is under way and has not finished: the file is read as it "
                             "is, and what is read may be incomplete.";
    CString strNotice;
    EXPECT_TRUE(CMirrorFile::TakeBackKeptCopy("T:\\doc.txt", strNotice));
    EXPECT_EQ(told, std::string(strNotice));
    for (const char* read : {"first", "second"}) {
        SCOPED_TRACE(read);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(host::TakeBackBeforeReading(Host("doc.txt").string()));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string(read) == "first", said.find(told) != std::string::npos) << said;
    }
    EXPECT_TRUE(std::filesystem::exists(Host("doc.txt.~old")));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    host::SetKeptCopyWait(std::chrono::seconds(10));
    EXPECT_TRUE(CMirrorFile::TakeBackKeptCopy("T:\\doc.txt", strNotice));
    const std::string text = Read("doc.txt");
    EXPECT_TRUE(text == texts[0] || text == texts[1]) << text.size() << " bytes";
    EXPECT_EQ(text, Read("twin.txt"));
}

#ifdef VL_PUTFILE_PROGRAM
namespace {

// Runs the file writer's tool with the arguments (quoted by the caller), the bytes given on its
// standard input: its exit code and what it said.
// `as`: a command that runs it as another user ("setpriv ...").
std::pair<int, std::string> RunPutFile(const std::string& arguments, const std::string& input = "",
                                       const std::string& as = "")
{
    const std::string command = "printf '%s' '" + input + "' | " + as + " " VL_PUTFILE_PROGRAM " " + arguments + " 2>&1";
    FILE* tool = ::popen(command.c_str(), "r");
    if (tool == nullptr)
        return {-1, "<not run>"};
    std::string said;
    char buffer[512];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, tool)) > 0;)
        said.append(buffer, got);
    const int status = ::pclose(tool);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

}  // namespace

// The start script's take-back (vlputfile --take-back) with "X2.txt.damaged" ... "X2.txt.damaged99"
// taken: what the file held goes to the next name, and the message names it.
TEST_F(WholeFile, TheToolsTakeBackUsesTheNextFreeName)
{
    Write("X2.txt", "NEWEST\n");
    Write("X2.txt.~old", "OLD\n");
    for (int i = 1; i <= 99; ++i)
        Write("X2.txt.damaged" + (i > 1 ? std::to_string(i) : std::string()), "kept before");
    const auto [status, said] = RunPutFile("--take-back '" + Host("X2.txt").string() + "'");
    EXPECT_EQ(0, status);
    EXPECT_NE(std::string::npos, said.find("has been kept as ")) << said;
    EXPECT_NE(std::string::npos, said.find("X2.txt.damaged100.")) << said;
    EXPECT_EQ("OLD\n", Read("X2.txt"));
    EXPECT_EQ("NEWEST\n", Read("X2.txt.damaged100"));
    EXPECT_FALSE(std::filesystem::exists(Host("X2.txt.~old")));
}

// The tool's write that finds the copy a killed write or a take-back left beside the file keeps it
// under the first free damaged name and says where; the next take-back has nothing to put back.
TEST_F(WholeFile, TheToolSaysWhereItKeptTheCopyAnEarlierWriteLeft)
{
    Write("X2.txt", "NEWER cut...");
    Write("X2.txt.~old", "OLD whole...");
    const auto [status, said] = RunPutFile("'" + Host("X2.txt").string() + "'", "SAVED");
    EXPECT_EQ(0, status);
    EXPECT_NE(std::string::npos, said.find("vlputfile: An earlier save of ")) << said;
    EXPECT_NE(std::string::npos, said.find(" has been kept as ")) << said;
    EXPECT_NE(std::string::npos, said.find("X2.txt.damaged.")) << said;
    EXPECT_EQ("SAVED", Read("X2.txt"));
    EXPECT_EQ("OLD whole...", Read("X2.txt.damaged"));
    const auto [again, saidAgain] = RunPutFile("--take-back '" + Host("X2.txt").string() + "'");
    EXPECT_EQ(0, again);
    EXPECT_EQ("", saidAgain);
    EXPECT_EQ((std::vector<std::string>{"X2.txt", "X2.txt.damaged"}), Names(Host("")));
}

// The tool's write that a folder at the kept copy's name refuses says so and names it.
TEST_F(PlantedNames, TheToolNamesWhatStandsInTheWay)
{
    Write("doc.txt", "the old text");
    std::filesystem::create_hard_link(Host("doc.txt"), Host("twin.txt"));
    Plant(Planted::folder, "doc.txt.~old");
    const auto [status, said] = RunPutFile("'" + Host("doc.txt").string() + "'", "the new text");
    EXPECT_EQ(3, status);
    EXPECT_EQ("vlputfile: access denied: writing " + Host("doc.txt").string() + " needs " +
                  Host("doc.txt.~old").string() + ", which this user may not write or replace; it is left as it was.\n",
              said);
    EXPECT_EQ("the old text", Read("twin.txt"));
    ExpectUntouched(Planted::folder, "doc.txt.~old", true);
}

// The tool's save that another writer's copy it may not remove would have undone is refused, and
// the message names the copy and who may remove it.
TEST_F(PlantedNames, TheToolSaysWhoMayRemoveACopyThatStays)
{
    const DatabaseUsers users = SwitchableUsers();
    if (!users.found)
        GTEST_SKIP() << kNeedsUsers;
    std::filesystem::create_directories(Host("shared"));
    ASSERT_EQ(0, ::chmod(Host("shared").c_str(), 01777));
    Write("shared/notes.txt", "the old text");
    ASSERT_EQ(0, ::chown(Host("shared/notes.txt").c_str(), kNobody, kNobody));
    ASSERT_EQ(0, ::chmod(Host("shared/notes.txt").c_str(), 0666));
    std::filesystem::create_hard_link(Host("shared/notes.txt"), Host("shared/twin.txt"));
    Write("shared/notes.txt.~old", "the old text");
    ASSERT_EQ(0, ::chown(Host("shared/notes.txt.~old").c_str(), users.member, users.member));
    const std::string file = Host("shared/notes.txt").string();
    const auto [status, said] =
        RunPutFile("'" + file + "'", "the new text", "setpriv --reuid=65534 --regid=65534 --clear-groups");
    EXPECT_EQ(3, status);
    EXPECT_EQ("vlputfile: access denied: writing " + file + " needs " + file +
                  ".~old, which this user may not write or replace (only daemon (its owner) or the superuser may "
                  "remove it); it is left as it was.\n",
              said);
    EXPECT_EQ("the old text", Read("shared/twin.txt"));

}
#endif
