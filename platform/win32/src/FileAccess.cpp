// Who may write a host file, and what a file at a kept copy's name is.
#include "FileAccess.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace host::detail {

namespace {

constexpr const char kAccessAttribute[] = "system.posix_acl_access";
constexpr unsigned kWrite = 2;

// The entries' tags and the form's version, as the file systems keep them.
enum : std::uint16_t {
    kUserObj = 0x01,
    kUser = 0x02,
    kGroupObj = 0x04,
    kGroup = 0x08,
    kMask = 0x10,
    kOther = 0x20,
};
constexpr std::uint32_t kVersion = 2;
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kEntrySize = 8;

std::uint32_t Little(const unsigned char* bytes, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

void PutLittle(std::string& out, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// The attribute's bytes: an empty text where the file has none (or its file system keeps none),
// nothing where it cannot be read.
std::optional<std::string> ReadAttribute(int fd, const std::string& path)
{
    // A descriptor opened only to name the file (O_PATH) is not read from: its name in /proc is.
    const std::string procName = fd >= 0 ? "/proc/self/fd/" + std::to_string(fd) : std::string();
    enum class By { descriptor, proc, name } by = fd >= 0 ? By::descriptor : By::name;
    const auto get = [&](char* buffer, std::size_t size) -> ssize_t {
        switch (by) {
        case By::descriptor: return fgetxattr(fd, kAccessAttribute, buffer, size);
        case By::proc: return getxattr(procName.c_str(), kAccessAttribute, buffer, size);
        case By::name: break;
        }
        return lgetxattr(path.c_str(), kAccessAttribute, buffer, size);
    };
    const auto failed = [] {
        return errno == ENODATA || errno == ENOTSUP ? std::optional<std::string>(std::string()) : std::nullopt;
    };
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0 && errno == EBADF && by == By::descriptor) {
            by = By::proc;
            continue;
        }
        if (size < 0)
            return failed();
        if (size > (1 << 20))
            return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = get(value.data(), value.size());
        if (got < 0 && errno == ERANGE)
            continue;  // grown in between
        if (got < 0)
            return failed();
        value.resize(static_cast<std::size_t>(got));
        return value;
    }
    return std::nullopt;
}

// The permission a group entry gives (the owning group's, or a named one's), the mask applied;
// nothing where the list has no entry for the group.
std::optional<unsigned> GroupEntry(const AccessList& list, gid_t gid)
{
    if (gid == list.group)
        return list.groupObj & list.mask;
    for (const auto& [id, perm] : list.groups)
        if (id == gid)
            return perm & list.mask;
    return std::nullopt;
}

// Whether every user may write the file.
bool EveryoneMayWrite(const AccessList& file)
{
    if (!(file.other & kWrite) || !(file.groupObj & file.mask & kWrite))
        return false;
    for (const auto& entry : file.users)
        if (!(entry.second & file.mask & kWrite))
            return false;
    for (const auto& entry : file.groups)
        if (!(entry.second & file.mask & kWrite))
            return false;
    return true;
}

// The groups the user and group database gives the user `uid` (his own and those that list him):
// what a process of that user is given when it starts. Empty for a user it does not know.
std::vector<gid_t> DatabaseGroups(uid_t uid)
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    while (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (found == nullptr)
        return {};
    std::vector<gid_t> groups(64);
    for (;;) {
        int count = static_cast<int>(groups.size());
        if (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) >= 0) {
            groups.resize(static_cast<std::size_t>(count));
            return groups;
        }
        if (count <= static_cast<int>(groups.size()) || groups.size() >= 65536)
            return {found->pw_gid};
        groups.resize(static_cast<std::size_t>(count));
    }
}

// Whether every member of the group `gid` may write the file: every user may; or the file lets
// the group write and no member has a named entry of the file that does not.
Known MembersMayWrite(gid_t gid, const AccessList& file)
{
    if (EveryoneMayWrite(file))
        return Known::yes;
    const std::optional<unsigned> perm = GroupEntry(file, gid);
    if (!perm || !(*perm & kWrite))
        return Known::no;
    for (const auto& [uid, userPerm] : file.users) {
        if (userPerm & file.mask & kWrite)
            continue;
        const std::vector<gid_t> groups = DatabaseGroups(uid);
        if (std::find(groups.begin(), groups.end(), gid) != groups.end())
            return Known::no;
    }
    return Known::yes;
}

// Whether everyone the file `copy` lets write may write the file `file` (its owner aside).
Known OnlyWritersMayWrite(const AccessList& copy, const AccessList& file)
{
    Known answer = Known::yes;
    const auto with = [&](Known known) { answer = std::min(answer, known); };
    for (const auto& [uid, perm] : copy.users)
        if (uid != copy.owner && (perm & copy.mask & kWrite))
            with(UserMayWrite(uid, file));
    if (copy.groupObj & copy.mask & kWrite)
        with(MembersMayWrite(copy.group, file));
    for (const auto& [gid, perm] : copy.groups)
        if (perm & copy.mask & kWrite)
            with(MembersMayWrite(gid, file));
    if (copy.other & kWrite)
        with(EveryoneMayWrite(file) ? Known::yes : Known::no);
    return answer;
}

// Whether the file `copy` lets no one but its owner write it.
bool OnlyItsOwnerMayWrite(const AccessList& copy)
{
    if ((copy.groupObj & copy.mask & kWrite) || (copy.other & kWrite))
        return false;
    for (const auto& entry : copy.users)
        if ((entry.second & copy.mask & kWrite) && entry.first != copy.owner)
            return false;
    for (const auto& entry : copy.groups)
        if (entry.second & copy.mask & kWrite)
            return false;
    return true;
}

}  // namespace

std::optional<AccessList> DecodeAccessList(const std::string& value, uid_t owner, gid_t group)
{
    AccessList list;
    list.owner = owner;
    list.group = group;
    list.extended = true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(value.data());
    if (value.size() < kHeaderSize || (value.size() - kHeaderSize) % kEntrySize != 0 ||
        Little(bytes, 4) != kVersion)
        return std::nullopt;
    bool userObj = false, groupObj = false, other = false, mask = false;
    for (std::size_t at = kHeaderSize; at < value.size(); at += kEntrySize) {
        const std::uint32_t tag = Little(bytes + at, 2);
        const unsigned perm = Little(bytes + at + 2, 2);
        const std::uint32_t id = Little(bytes + at + 4, 4);
        if (perm > 7)
            return std::nullopt;
        bool* once = nullptr;
        switch (tag) {
        case kUserObj: once = &userObj; list.user = perm; break;
        case kGroupObj: once = &groupObj; list.groupObj = perm; break;
        case kOther: once = &other; list.other = perm; break;
        case kMask: once = &mask; list.mask = perm; break;
        case kUser: list.users.emplace_back(static_cast<uid_t>(id), perm); break;
        case kGroup: list.groups.emplace_back(static_cast<gid_t>(id), perm); break;
        default: return std::nullopt;
        }
        if (once != nullptr) {
            if (*once)
                return std::nullopt;
            *once = true;
        }
    }
    if (!userObj || !groupObj || !other || ((!list.users.empty() || !list.groups.empty()) && !mask))
        return std::nullopt;
    // A user or a group named twice.
    const auto twice = [](auto entries) {
        std::sort(entries.begin(), entries.end());
        return std::adjacent_find(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
                   return a.first == b.first;
               }) != entries.end();
    };
    if (twice(list.users) || twice(list.groups))
        return std::nullopt;
    return list;
}

std::string EncodeAccessList(const AccessList& list)
{
    std::string out;
    PutLittle(out, kVersion, 4);
    const auto entry = [&](std::uint16_t tag, unsigned perm, std::uint32_t id) {
        PutLittle(out, tag, 2);
        PutLittle(out, perm & 7, 2);
        PutLittle(out, id, 4);
    };
    constexpr std::uint32_t kNoId = 0xffffffffu;
    auto users = list.users;
    auto groups = list.groups;
    std::sort(users.begin(), users.end());
    std::sort(groups.begin(), groups.end());
    entry(kUserObj, list.user, kNoId);
    for (const auto& [uid, perm] : users)
        entry(kUser, perm, uid);
    entry(kGroupObj, list.groupObj, kNoId);
    for (const auto& [gid, perm] : groups)
        entry(kGroup, perm, gid);
    entry(kMask, list.mask, kNoId);
    entry(kOther, list.other, kNoId);
    return out;
}

std::optional<std::string> ReadAccessListValue(int fd, const std::string& path) { return ReadAttribute(fd, path); }

int GiveAccessListValue(int fd, const std::string& value)
{
    const int result = value.empty() ? fremovexattr(fd, kAccessAttribute)
                                     : fsetxattr(fd, kAccessAttribute, value.data(), value.size(), 0);
    if (result == 0 || (value.empty() && (errno == ENODATA || errno == ENOTSUP)))
        return 0;
    return errno;
}

std::optional<AccessList> ReadAccessList(int fd, const std::string& path, const struct stat& st)
{
    const std::optional<std::string> value = ReadAttribute(fd, path);
    if (!value)
        return std::nullopt;
    if (value->empty()) {
        AccessList list;
        list.owner = st.st_uid;
        list.group = st.st_gid;
        list.user = (st.st_mode >> 6) & 7;
        list.groupObj = (st.st_mode >> 3) & 7;
        list.other = st.st_mode & 7;
        return list;
    }
    return DecodeAccessList(*value, st.st_uid, st.st_gid);
}

Known UserMayWrite(uid_t uid, const AccessList& file, std::optional<gid_t> given)
{
    if (uid == 0 || uid == file.owner)
        return Known::yes;  // the owner may give himself the write bit at any time
    for (const auto& [id, perm] : file.users)
        if (id == uid)
            return perm & file.mask & kWrite ? Known::yes : Known::no;
    const std::vector<gid_t> groups = DatabaseGroups(uid);
    bool member = false, granted = false;
    const auto look = [&](gid_t gid, unsigned perm) {
        if (std::find(groups.begin(), groups.end(), gid) == groups.end())
            return;
        member = true;
        granted = granted || (perm & file.mask & kWrite) != 0;
    };
    look(file.group, file.groupObj);
    for (const auto& [gid, perm] : file.groups)
        look(gid, perm);
    // The group the user's file has: one he may belong to beyond the database.
    const std::optional<unsigned> givenPerm = given ? GroupEntry(file, *given) : std::nullopt;
    const bool givenGrants = givenPerm && (*givenPerm & kWrite);
    const bool givenDenies = givenPerm && !(*givenPerm & kWrite);
    if (granted)
        return Known::yes;
    if (member)
        return givenGrants ? Known::unknown : Known::no;
    if (file.other & kWrite)
        return givenDenies ? Known::unknown : Known::yes;
    return givenGrants ? Known::unknown : Known::no;
}

CopyVerdict JudgeKeptCopy(int copyFd, const std::string& copyPath, const struct stat& copy, int fileFd,
                          const std::string& filePath, const struct stat& file)
{
    CopyVerdict verdict;
    verdict.maker = copy.st_uid;
    const auto none = [&](CopyVerdict::Why why) {
        verdict.is = CopyVerdict::Is::notWriters;
        verdict.why = why;
        return verdict;
    };
    if (copy.st_nlink != 1)
        return none(CopyVerdict::Why::secondName);
    const std::optional<AccessList> fileAccess = ReadAccessList(fileFd, filePath, file);
    const std::optional<AccessList> copyAccess = ReadAccessList(copyFd, copyPath, copy);
    // Its maker: this process's own user as the host judges him (his groups, whatever gave them);
    // anyone else by the file's permissions and the user and group database.
    Known maker = Known::unknown;
    if (copy.st_uid == geteuid() && faccessat(AT_FDCWD, filePath.c_str(), W_OK, AT_EACCESS) == 0)
        maker = Known::yes;
    else if (fileAccess)
        maker = UserMayWrite(copy.st_uid, *fileAccess, copy.st_gid);
    else if (copy.st_uid == 0 || copy.st_uid == file.st_uid)
        maker = Known::yes;
    Known others = Known::unknown;
    if (copyAccess && OnlyItsOwnerMayWrite(*copyAccess))
        others = Known::yes;
    else if (copyAccess && fileAccess)
        others = OnlyWritersMayWrite(*copyAccess, *fileAccess);
    if (maker == Known::no)
        return none(CopyVerdict::Why::makerMayNotWrite);
    if (others == Known::no)
        return none(CopyVerdict::Why::othersMayWrite);
    if (maker == Known::unknown || others == Known::unknown)
        verdict.is = CopyVerdict::Is::unknown;
    return verdict;
}

std::string UserName(uid_t uid)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        return found->pw_name;
    return "user " + std::to_string(uid);
}

}  // namespace host::detail
