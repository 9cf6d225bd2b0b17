// Who may write a host file, as the kernel judges it: its permission bits, or its POSIX access
// list where it has one; and what a file at a kept copy's name is, as far as that can be known.
#pragma once

#include <sys/stat.h>

#include <host/SharedFiles.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host::detail {

// An answer the host may not be able to give: ordered, so that the least of several answers is
// their sum (one no makes no, else one not known makes not known).
enum class Known { no, unknown, yes };

// The permissions of a file by class, as its access list (or, without one, its permission bits)
// gives them: each entry read, write and execute (4, 2, 1). With named entries the group class
// is limited by the mask, which the permission bits' group part shows.
struct AccessList {
    uid_t owner = 0;
    gid_t group = 0;
    unsigned user = 0;      // the owner's
    unsigned groupObj = 0;  // the owning group's (limited by the mask)
    unsigned other = 0;
    unsigned mask = 7;
    bool extended = false;  // an access list beyond the permission bits
    std::vector<std::pair<uid_t, unsigned>> users;   // named users (limited by the mask)
    std::vector<std::pair<gid_t, unsigned>> groups;  // named groups (limited by the mask)
};

// The access list of the file `st` describes, read through the descriptor `fd` (also one opened
// with O_PATH) or, with -1, the name `path` (not followed). Nothing when it cannot be read or does
// not hold together (a damaged attribute): who may write the file is then not known.
std::optional<AccessList> ReadAccessList(int fd, const std::string& path, const struct stat& st);

// The access list attribute of a file as the file system keeps it ("system.posix_acl_access"),
// read as ReadAccessList reads it: empty where the file has none.
std::optional<std::string> ReadAccessListValue(int fd, const std::string& path);

// Gives the open file `fd` the access list attribute `value` (empty: none, the permission bits
// alone): 0, or the errno of the failure.
int GiveAccessListValue(int fd, const std::string& value);

// The access list in the form the file system keeps it ("system.posix_acl_access").
std::string EncodeAccessList(const AccessList& list);

// The access list "system.posix_acl_access" value `value` of a file owned by `owner` and `group`:
// nothing when it is damaged (short, another version, unknown, repeated or missing entries).
std::optional<AccessList> DecodeAccessList(const std::string& value, uid_t owner, gid_t group);

// Whether the user `uid` may write the file `file`, as far as the user and group database tells:
// the superuser and the file's owner may; a named entry decides for its user; else the groups
// the database gives the user, else everyone else's part. A process may be given groups the
// database does not list (by whatever started it): where `given` (a group the user's file has,
// which its maker belonged to or its folder gave) would change the answer, it is not known.
Known UserMayWrite(uid_t uid, const AccessList& file, std::optional<gid_t> given = std::nullopt);

// What stands at a kept copy's name: the regular file `copy` (its stat; `copyFd` a descriptor on
// it, or -1 to read it by `copyPath`) beside the file `file` (likewise `fileFd`, `filePath`; the
// path also says whether this process may write it). A writer's copy has one name, was made by one
// who may write the file, and lets write no one whom the file does not.
CopyVerdict JudgeKeptCopy(int copyFd, const std::string& copyPath, const struct stat& copy, int fileFd,
                          const std::string& filePath, const struct stat& file);

// The name of the user `uid` in the user database, else "user <uid>".
std::string UserName(uid_t uid);

}  // namespace host::detail
