// Files that the user's processes share (the registry's roots, the profiles, the table of live
// connections): the lock under which one is read, changed and replaced, and the replacement
// itself, so that no process writes over a change another made in between and a kill or a full
// disc at any moment leaves the old file or the new one, whole.
#pragma once

#include <windows.h>

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace host {

// flock(2) on a host file or folder, held for the life of the object.
class HostFileLock {
public:
    // Locks `path`: shared (readers) or exclusive (a change). A folder is locked as it is; a
    // missing file is made, empty and private to the user, to carry the lock. Waits for the
    // holders of a conflicting lock.
    HostFileLock(const std::string& path, bool exclusive);
    ~HostFileLock();
    HostFileLock(const HostFileLock&) = delete;
    HostFileLock& operator=(const HostFileLock&) = delete;

    bool Held() const { return m_fd >= 0; }
    // Why it is not held (the platform's error code).
    DWORD Error() const { return m_error; }

private:
    int m_fd = -1;
    DWORD m_error = NO_ERROR;
};

// What a regular file at the kept copy's name of a file ("<name>.~old", below) is, as far as can
// be known. A writer's kept copy is its own side file renamed: it has one name, its owner may write
// the file, and no one it lets write is someone the file does not let write. Only such a copy is
// ever written into the file.
struct CopyVerdict {
    enum class Is {
        writers,     // a writer's copy, as above
        notWriters,  // shown to be none (`why` says how)
        unknown,     // made by one not known to be allowed to write the file, nor known not to be
    };
    enum class Why {
        none,
        makerMayNotWrite,  // its owner (its maker) may not write the file
        secondName,        // it has other names
        othersMayWrite,    // it lets write some whom the file does not
    };
    Is is = Is::writers;
    Why why = Why::none;
    uid_t maker = 0;  // its owner
};

// The new file that a file replaced whole is written into first: "<name>.~<N>" beside it (N a
// number, the first free one from 1). Its writer holds it (a lock on it that ends with the
// writer's process) from the moment it is made until it has taken the file's place or been
// removed, so that one nobody holds is known for what it is: the leftover of a writer killed half
// way. Making one first removes every such leftover beside the same file: kills leave at most
// one side file, and the next write of the file takes it away.
//
// The file replaced is the one the name stands for: a symbolic link is followed to its target,
// the side file is made beside the target and replaces it, and the link stays a link. The new
// file takes the old one's permission bits and, where the process may give them, its owner and
// group (a new file: the process's usual ones). A file that is read-only (its owner has no write
// bit) or that the process's user may not open for writing is not replaced: ERROR_ACCESS_DENIED.
//
// A file with more than one name (hard links) keeps every name: its old contents are first
// copied aside, whole, to "<name>.~old" beside it (written beside that and renamed to it), the
// new contents are written into the file itself, and the copy is removed once they are whole.
// The writer holds the copy (a lock that ends with its process) from the moment it is made until
// it is removed. So a kept copy that nobody holds is whole, and the file beside it may be cut
// short by a kill: its readers take it back first (TakeBackKeptCopy). Another user's file that
// this user may write, whose owner or group a new file could not be given, is written in place
// the same way: it keeps its owner, group and permission bits. In a folder where this user may
// not make a file beside it there is room for neither: nothing is written (ERROR_ACCESS_DENIED).
//
// A kept copy that an earlier write left beside the name (killed half way, or left by a
// take-back that could not put it back) goes before a write, in place or by the rename, replaces
// the file, so that no reader puts it back over the new contents; but it may be the one whole
// version there is, so a write never removes one whose bytes differ from the file's: it moves it
// to the first free name of "<name>.damaged", "<name>.damaged2" ... (the names a take-back keeps
// bytes under; the copy's owner and bits stay), said by SetAside(). One the write may not move
// or remove (another user's, in a folder that keeps names their owners') refuses the write
// before anything is written: ERROR_ACCESS_DENIED, with the name said by Obstacle(); so does one
// that holds the file's own bytes and would serve as a write in place's copy, since it would stay
// behind for the next reader to put back. A write in place that fails half way puts the old
// contents back at once. Another write in place that holds its kept copy is waited for, a while
// (the write then goes on), as the readers wait.
//
// At the names it makes itself ("<name>.~N", "<name>.~old") the writer opens and writes only
// regular files it made itself, and never follows a link. A side file's name taken by anything
// is stepped past, and only a regular file that no writer holds is removed as a leftover. A kept
// copy is only ever a writer's copy (CopyVerdict, as the take-back judges it: one name; its owner
// the file's owner, the superuser, this process's user where the host lets it write the file, or
// one whom the file's permissions or access list let write it through the groups the user and
// group database gives him; no one it lets write whom the file does not). The writer's own copy
// lets no one but its owner write it, is readable as the file is, and has the file's group, or
// else one through which its maker may write the file, where the process may give it: a group
// tells what its maker belonged to, where the database may not (a launcher may have given it).
// A link (to a file, to a folder, or dangling), a pipe or the like holds nothing of the file's,
// so a write in place replaces that name with its own copy (a link's target is not touched); a
// regular file there that is no writer's copy (a neighbour's, one with other names, one others
// may write), readable or not, is moved aside by a write in place, as it is, to the first free
// damaged name (above; said by SetAside() and SetAsideWas()), and left by a whole write by the
// rename, which waits for none of them. One whose maker is not known to be a writer (his group
// may write the file, and the database does not list him in it) may be what his killed write
// left, or a stranger's: never put back, it is moved aside by both roads where this user may
// move it, saying only that. A folder there, another writer's copy that this user may not read,
// or a link or such a file this user may not replace or move (another's, in a folder that keeps
// names their owners') refuses the write in place: ERROR_ACCESS_DENIED, with the name said by
// Obstacle(). A file replaced by the rename keeps its access list with its permission bits.
class SideFile {
public:
    // Makes and holds a new, empty side file for the host file `hostPath` (which need not
    // exist). `mode`, when given, is the new file's permission bits instead of the old file's.
    explicit SideFile(const std::string& hostPath, std::optional<mode_t> mode = std::nullopt);
    // Removes the side file when it is still there (it did not take the file's place), and
    // lets it go.
    ~SideFile();
    SideFile(const SideFile&) = delete;
    SideFile& operator=(const SideFile&) = delete;

    bool Made() const { return m_fd >= 0; }
    // Why it could not be made (the platform's error code).
    DWORD Error() const { return m_error; }
    // After a failure to make it or to put it in the file's place with ERROR_ACCESS_DENIED: the
    // host path of what stood in the way, where it is not the file itself: the folder in which
    // this user may not make a file, or a name the writer makes that holds what it may not
    // replace (above). Empty otherwise.
    const std::string& Obstacle() const { return m_obstacle; }
    // The side file's host path.
    const std::string& Path() const { return m_path; }
    // The host path of the file it replaces (a symbolic link's target).
    const std::string& Target() const { return m_target; }
    // After Replace or RenameOver: the host path to which a kept copy that an earlier write left,
    // or a file at its name that was none, was moved (above), the writer's to tell
    // (SetAsideNotice); empty when none was.
    const std::string& SetAside() const { return m_setAside; }
    // What SetAside() names was: a writer's copy, or why it was none.
    const CopyVerdict& SetAsideWas() const { return m_setAsideWas; }
    // Open for reading and writing while the object lives.
    int Descriptor() const { return m_fd; }
    // A new file handle of the platform on the side file (reading and writing, shared with no
    // one), for writers that write through handles: INVALID_HANDLE_VALUE with the last error
    // set when it cannot be had (ERROR_ACCESS_DENIED on a drive the map makes read-only). It
    // reaches the file also where no drive covers its folder (a link's target elsewhere).
    HANDLE OpenHandle() const;
    // Puts the side file's contents in the file's place (above): NO_ERROR, or the failure (the
    // side file then goes with the object, the file is as it was).
    DWORD Replace();
    // The last step of Replace for a file that must get a new file in its place whatever it is
    // (a program that may be running keeps its own): renamed over it, with the permission bits
    // the object was made with, a stale kept copy beside it put away (as above). NO_ERROR, or
    // the failure; no check of who may write it.
    DWORD RenameOver();

private:
    // `followLinks` false: the name is replaced as it is, a link there too (a kept copy).
    SideFile(const std::string& hostPath, std::optional<mode_t> mode, bool followLinks);
    DWORD WriteInPlace();
    // WriteInPlace's work: the file (`file`, open; st its stat) copied aside to the kept copy's
    // name `kept`, then written. What stands there: nothing, a kept copy an earlier write left
    // (`stale`, a descriptor that holds it, else -1), put away once the new copy is made, or a
    // file no writer made (`planted`, likewise), which the new copy replaces.
    DWORD WriteKeepingACopy(int file, const struct stat& st, const std::string& kept, int stale, int planted);
    // Puts away the kept copy `kept` that an earlier write left, held by `held`: removed where the
    // file (`file`, open, else -1) holds the same bytes, else moved to a damaged name
    // (m_setAside). NO_ERROR, or why it could not (ERROR_ACCESS_DENIED: m_obstacle names it).
    DWORD PutStaleCopyAway(const std::string& kept, int held, int file);
    // Moves a file at the kept copy's name `kept` of the file (`file`, its stat; its host path
    // `judgedBy`) that is no writer's copy to a damaged name (m_setAside, m_setAsideWas):
    // `allButCopies`, any such file; else one whose maker is not known to be a writer. NO_ERROR
    // also when there is none; else why it could not be moved (ERROR_ACCESS_DENIED: m_obstacle
    // names it).
    DWORD SetAsideWhatIsNoCopy(const std::string& kept, const struct stat& file, const std::string& judgedBy,
                               bool allButCopies);
    // Makes this side file, a new kept copy of the open file `file` (st its stat), one that no one
    // but its owner may write, readable as the file is (its permission bits and access list, given
    // when it takes its name), with a group through which its maker may write the file where it
    // cannot have the file's.
    void LetsOnlyItsOwnerWrite(int file, const struct stat& st);
    // Gives the side file m_accessList, where one was chosen.
    DWORD GiveAccessList() const;
    // Renames the side file, a new kept copy, to its name "<name>.~old" (above), replacing what
    // stands there when that is no regular file, or the file `replaceable` (a descriptor) holds.
    DWORD TakeKeptCopysName(int replaceable = -1);
    // Whether the side file has the old file's owner and group (given now where it had not them
    // yet and the process may give them): a rename would keep them.
    bool KeepsOwner(const struct stat& old) const;

    std::string m_target;
    std::string m_path;
    std::string m_obstacle;
    std::string m_setAside;
    CopyVerdict m_setAsideWas;
    int m_fd = -1;
    DWORD m_error = NO_ERROR;
    std::optional<mode_t> m_mode;  // the new file's permission bits, when not the process's usual
    bool m_modeOfOld = false;      // m_mode is the old file's
    std::optional<std::string> m_accessList;  // the access list it is given (empty: none)
};

// The copy of its old contents that a write into a file with several names left beside it
// ("<name>.~old", above) when it did not finish: its host path, or nothing when there is none.
// `hostPath` may be a symbolic link to the file.
std::optional<std::string> KeptCopyOf(const std::string& hostPath);

// What a take-back (below) did with the bytes of the file that it wrote over, or would have.
struct WrittenOver {
    bool takenBack = false;  // the kept copy's bytes are back in the file, and the copy gone
    bool differed = false;   // the file's bytes were not the kept copy's own
    std::string keptAs;      // the host path of their copy; empty when there is none
    std::string keptCopy;    // not taken back: the kept copy's host path, left where it was
    DWORD why = NO_ERROR;    // not taken back: why (ERROR_DISK_FULL, ERROR_ACCESS_DENIED ...)
    bool mayNotWrite = false;  // not taken back: this user may not write the file
    bool busy = false;         // not taken back: another write held the copy all the wait long
    std::string copyStays;     // taken back, but the copy could not be removed: its host path
    std::string whoMayRemove;  // then: who may remove it (WhoMayRemove)
    std::string makerNotKnown;  // not taken back: the name of its maker, not known to be a writer
};

// What every reader of a file that may be written in place does before it reads: when a write
// did not finish and left its kept copy (above), the copy's bytes are written back into the file
// in place (every name keeps them; permissions and owner stay), flushed, and the copy removed.
// The bytes it writes over may be the newer ones (a write killed after they were whole, before
// the copy went): unless they are the copy's own, they are first copied aside, as private as the
// file, to the first free name of "<name>.damaged", "<name>.damaged2" ... "<name>.damaged99",
// the names a damaged file's copy takes, the first free one (no fixed last one; a name taken by
// anything is stepped past), said in `writtenOver`. Where that copy cannot be made (a full disc,
// a folder this user may not write) nothing is written over those bytes: the file and the kept
// copy stay as they are, `writtenOver` says where each lies and why, and the next reader tries
// again. A copy that a live writer holds is that writer's: the reader waits for it to finish (a
// while; the file is then whole and the copy gone). Only a regular file is a kept copy: a link
// or anything else under its name is neither followed nor read. A reader who may not write the
// file writes nothing; where the copy's bytes differ from the file's, it is told that the file
// may be cut short and where the whole copy lies (`writtenOver`: mayNotWrite). A copy that a
// writer holds all the wait long (stopped half way) leaves the file to be read as it is, perhaps
// half written, and the reader is told (`writtenOver`: busy). A copy put back that this user may
// not remove (another writer's, in a folder that keeps names their owners') stays, said in
// `writtenOver` (copyStays), and the file's saves are refused until it goes; such a copy beside a
// file that holds its bytes is left as it is, with nothing to tell. A file at the copy's name that
// is shown to be no writer's copy (SideFile above) is nothing of the file's: not waited for, not
// read, nothing said. One whose maker is not known to be a writer is never put back, nor waited
// for: the reader is told that it stands there, made by whom, and that the file may be
// incomplete if a save of his was cut short (`writtenOver`: makerNotKnown). True when the
// reader has to be told (TakenBackNotice): a copy was taken back, or one was found and left. A
// kill while it takes back leaves the copy until the file is whole again. `hostPath` may be a
// symbolic link.
bool TakeBackKeptCopy(const std::string& hostPath, WrittenOver* writtenOver = nullptr);

// What the reader is told after TakeBackKeptCopy answered true: the file (the platform's name
// for the host path, else the host path) did not finish a save and holds what it held before it,
// and, when it held other bytes until then, where they were kept; or, when the copy could not be
// put back, where the copy lies, why, that the file is read as it is, and that the next read
// tries again; or that another save of the file is under way and what is read may be incomplete.
std::string TakenBackNotice(const std::string& hostPath, const WrittenOver& writtenOver = {});

// What the writer of the host file `hostPath` tells after its write (`side`) moved what stood at
// the kept copy's name aside (SideFile::SetAside): for a writer's copy, that an earlier save did
// not finish, the file may have been cut short, and what it held before it lies there; for
// anything else, what it was as far as is known (SideFile::SetAsideWas: made by no one who may
// write the file; a file with other names; one that others may write; one made by a user not
// known to be allowed to write the file, not put back) and that it has been moved there as it was.
std::string SetAsideNotice(const std::string& hostPath, const SideFile& side);

// Who may remove the host file `hostPath` where this user may not (its owner, the folder's owner
// and the superuser, in a folder that keeps names their owners'), for messages; empty when this
// user may, or when it is not there.
std::string WhoMayRemove(const std::string& hostPath);

// TakeBackKeptCopy for the platform's own readers (profiles, registry files), which have nobody
// else to tell: a copy taken back is said on the standard error, as the platform's notices are,
// and so is one that could not be (once a process: it is met again at every read). True when a
// copy was taken back (the file changed).
bool TakeBackBeforeReading(const std::string& hostPath);

// How long a writer or a reader waits for another write in place that holds the file's kept
// copy (above): ten seconds, unless a test sets another.
void SetKeptCopyWait(std::chrono::milliseconds wait);

// Removes the side files beside the host file `hostPath` that no writer holds.
void RemoveSideFileLeftovers(const std::string& hostPath);

// Replaces a host file with `text`: a side file (SideFile) written, flushed to the disc and
// renamed over the old one. NO_ERROR, or the failure (ERROR_DISK_FULL, ERROR_ACCESS_DENIED ...):
// then the old file is as it was and the new one gone. A drive whose free space the drive map
// sets (tests) refuses to grow the new file past it, as WriteFile does. The new file takes `mode`
// when given, else the old file's permissions (see SideFile for links and files with several
// names). Writers that other processes share the file with
// hold the lock those take, so that no one writes over a change made in between. On a failure,
// `obstacle` (when given) gets SideFile::Obstacle: what stood in the way, or nothing. A kept copy
// that an earlier write left and this one moved aside is said on the standard error
// (SetAsideNotice), as the platform's notices are.
DWORD ReplaceHostFile(const std::string& hostPath, const std::string& text, std::optional<mode_t> mode = std::nullopt,
                      std::string* obstacle = nullptr);

}  // namespace host
