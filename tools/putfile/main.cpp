// vlputfile [--from FILE] [--mode OCTAL] [--program] TARGET
// vlputfile --take-back TARGET
//
// Puts the bytes of standard input (or of FILE) into the host file TARGET the way the programs
// write their own files (host::ReplaceHostFile): written beside it, flushed and put in its place,
// so that a kill or a full disk leaves the old file or the new one, whole. A symbolic link keeps
// pointing at its target, which gets the bytes; a file with several names (hard links) keeps them
// all; the file keeps its permission bits and owner (a new file: the process's usual ones, or
// OCTAL), another user's file being written in place where a new one could not be given them. A
// read-only file is not replaced. A copy "TARGET.~old" that a killed write or a take-back left goes
// before the new bytes take the file's place; where it differs from the file it is kept as
// "TARGET.damaged" (or the first free "TARGET.damaged2" ...), said on the standard error; so is a
// file there that is no writer's copy (made by no one who may write TARGET, with other names, one
// others may write), found by a write in place, moved to such a name as it was; and one whose maker
// is not known to be allowed to write TARGET, moved by either write. Another write in place of
// TARGET is waited for, a while.
//
// --program: TARGET is a program or a library that may be running. It is never written in
// place, whatever names it has: a new file takes the name (a running program keeps its own,
// untouched), with the permission bits OCTAL (the built file's) and the old file's owner.
//
// --take-back: before TARGET is read, a whole copy that a write in place killed half way left
// beside it ("TARGET.~old") is written back into it, as the programs' own readers do, and said on
// the standard error; what TARGET held is kept first as "TARGET.damaged" (or the first free
// "TARGET.damaged2" ...), named in that message; nothing else is written. Only a writer's copy is
// put back: one whose maker is not known to be allowed to write TARGET is left, and said so.
// Where what TARGET held cannot be kept (a full disk, a folder this user may not write), nothing
// is written over it: TARGET and its copy stay as they are, the message says where each lies and
// why, and the next --take-back tries again. A write in place that holds the copy all the wait long (stopped half way) leaves TARGET to
// be read as it is: said, as what is read may be incomplete. Exit code 0 in every case.
//
// Exit codes, each with a message on the standard error: 0 written; 2 the file is read-only;
// 3 access denied (the user may not write it or its folder, or a name beside it that the writer
// makes holds what it may not replace: a folder at "TARGET.~old", or another user's file there in
// a folder that keeps names their owners', also another writer's kept copy that would stay behind
// for the next reader to put back; the message names it and who may remove it); 4 the disk is full; 1 anything
// else (another write of TARGET that went on all the wait long; the error's number). On every
// failure the file is as it was.
#include <windows.h>

#include <host/SharedFiles.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr int kOtherFailure = 1;
constexpr int kReadOnly = 2;
constexpr int kAccessDenied = 3;
constexpr int kDiskFull = 4;

int Usage(const char* why)
{
    std::fprintf(stderr,
                 "vlputfile: %s\nUsage: vlputfile [--from FILE] [--mode OCTAL] [--program] TARGET\n"
                 "       vlputfile --take-back TARGET\n",
                 why);
    return kOtherFailure;
}

// A program file's new bytes take its name as a new file: never written in place.
DWORD ReplaceProgramFile(const std::string& target, const std::string& bytes, mode_t mode, std::string& obstacle)
{
    host::SideFile side(target, mode);
    obstacle = side.Obstacle();
    if (!side.Made())
        return side.Error();
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = write(side.Descriptor(), bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return wrote < 0 && (errno == ENOSPC || errno == EDQUOT) ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
        done += static_cast<std::size_t>(wrote);
    }
    if (fsync(side.Descriptor()) != 0)
        return errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
    const DWORD error = side.RenameOver();
    obstacle = side.Obstacle();
    if (!side.SetAside().empty())
        std::fprintf(stderr, "vlputfile: %s\n", host::SetAsideNotice(target, side).c_str());
    return error;
}

}  // namespace

int main(int argc, char** argv)
{
    std::optional<std::string> from;
    std::optional<mode_t> mode;
    bool program = false, takeBack = false;
    std::string target;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--from" && i + 1 < argc) {
            from = argv[++i];
        } else if (arg == "--mode" && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long bits = std::strtoul(argv[++i], &end, 8);
            if (!*argv[i] || *end || bits > 07777)
                return Usage("--mode takes permission bits in octal (0644).");
            mode = static_cast<mode_t>(bits);
        } else if (arg == "--program") {
            program = true;
        } else if (arg == "--take-back") {
            takeBack = true;
        } else if (!arg.empty() && arg[0] != '-' && target.empty()) {
            target = arg;
        } else {
            return Usage(("what is " + arg + "?").c_str());
        }
    }
    if (target.empty())
        return Usage("no file to write given.");
    if (program && !mode)
        return Usage("--program needs the new file's --mode.");
    if (takeBack) {
        if (program || mode || from)
            return Usage("--take-back writes nothing else.");
        host::TakeBackBeforeReading(target);
        return 0;
    }

    std::string bytes;
    {
        std::ifstream file;
        if (from) {
            file.open(*from, std::ios::binary);
            if (!file) {
                std::fprintf(stderr, "vlputfile: cannot read %s (%s); %s is left as it was.\n", from->c_str(),
                             std::strerror(errno), target.c_str());
                return kOtherFailure;
            }
        }
        std::istream& in = from ? static_cast<std::istream&>(file) : std::cin;
        std::ostringstream all;
        all << in.rdbuf();
        if (in.bad()) {
            std::fprintf(stderr, "vlputfile: cannot read the new contents; %s is left as it was.\n", target.c_str());
            return kOtherFailure;
        }
        bytes = std::move(all).str();
    }

    std::string obstacle;
    const DWORD error = program ? ReplaceProgramFile(target, bytes, *mode, obstacle)
                                : host::ReplaceHostFile(target, bytes, mode, &obstacle);
    if (error == NO_ERROR)
        return 0;
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) {
        std::fprintf(stderr, "vlputfile: the disk is full: %s is left as it was.\n", target.c_str());
        return kDiskFull;
    }
    if (error == ERROR_ACCESS_DENIED && !obstacle.empty()) {
        // What lies around the file refused it: the folder the new bytes are written in first,
        // or a name the writer makes beside the file that holds what it may not replace.
        const std::string who = host::WhoMayRemove(obstacle);
        std::fprintf(stderr,
                     "vlputfile: access denied: writing %s needs %s, which this user may not write or replace%s; it "
                     "is left as it was.\n",
                     target.c_str(), obstacle.c_str(), who.empty() ? "" : (" (only " + who + " may remove it)").c_str());
        return kAccessDenied;
    }
    if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) {
        // Read-only: its owner may not write it (the permission the reader sets to keep it).
        struct stat st {};
        if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
            std::fprintf(stderr, "vlputfile: %s is read-only: it is left as it was.\n", target.c_str());
            return kReadOnly;
        }
        std::fprintf(stderr, "vlputfile: access denied: this user may not write %s (or its folder); it is left as it was.\n",
                     target.c_str());
        return kAccessDenied;
    }
    if (error == ERROR_SHARING_VIOLATION) {
        std::fprintf(stderr, "vlputfile: another save of %s is under way: it is left as it was.\n", target.c_str());
        return kOtherFailure;
    }
    std::fprintf(stderr, "vlputfile: could not write %s (error %lu of the platform): it is left as it was.\n",
                 target.c_str(), static_cast<unsigned long>(error));
    return kOtherFailure;
}
