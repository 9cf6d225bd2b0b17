// Who may write a host file: its access list as the file systems keep it, read whole or not at
// all, and judged as the kernel judges it where the user database can tell.
#include <FileAccess.h>

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace {

using host::detail::AccessList;
using host::detail::DecodeAccessList;
using host::detail::EncodeAccessList;
using host::detail::Known;
using host::detail::UserMayWrite;

// Users and groups that no user database here knows.
constexpr uid_t kOwner = 40001, kNamed = 40002, kStranger = 40003;
constexpr gid_t kGroup = 40010, kNamedGroup = 40011, kOtherGroup = 40012;

std::string Entry(std::uint16_t tag, std::uint16_t perm, std::uint32_t id)
{
    std::string out;
    for (int i = 0; i < 2; ++i)
        out.push_back(static_cast<char>((tag >> (8 * i)) & 0xff));
    for (int i = 0; i < 2; ++i)
        out.push_back(static_cast<char>((perm >> (8 * i)) & 0xff));
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((id >> (8 * i)) & 0xff));
    return out;
}

const std::string kHeader("\x02\x00\x00\x00", 4);
const std::string kValid = kHeader + Entry(0x01, 6, ~0u) + Entry(0x02, 6, kNamed) + Entry(0x04, 4, ~0u) +
                           Entry(0x08, 6, kNamedGroup) + Entry(0x10, 6, ~0u) + Entry(0x20, 4, ~0u);

TEST(FileAccessTest, AnAccessListIsReadWholeAndWrittenAsTheFileSystemsKeepIt)
{
    const std::optional<AccessList> list = DecodeAccessList(kValid, kOwner, kGroup);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->extended);
    EXPECT_EQ(6u, list->user);
    EXPECT_EQ(4u, list->groupObj);
    EXPECT_EQ(6u, list->mask);
    EXPECT_EQ(4u, list->other);
    EXPECT_EQ((std::vector<std::pair<uid_t, unsigned>>{{kNamed, 6}}), list->users);
    EXPECT_EQ((std::vector<std::pair<gid_t, unsigned>>{{kNamedGroup, 6}}), list->groups);
    EXPECT_EQ(kValid, EncodeAccessList(*list));
}

// A damaged attribute (short, another version, a piece of an entry, an unknown or repeated entry,
// named entries without a mask) is not read at all: who may write the file is then not known.
// Every cut and every changed byte of a good one is read whole or not at all.
TEST(FileAccessTest, ADamagedAccessListIsNotRead)
{
    const struct {
        const char* what;
        std::string value;
    } cases[] = {
        {"nothing", ""},
        {"a short header", std::string("\x02\x00", 2)},
        {"no entries", kHeader},
        {"another version", std::string("\x01\x00\x00\x00", 4) + kValid.substr(4)},
        {"a piece of an entry", kValid + "\x01\x00\x06"},
        {"an unknown entry", kValid + Entry(0x40, 6, 0)},
        {"a second owner's entry", kValid + Entry(0x01, 7, ~0u)},
        {"a user named twice", kValid + Entry(0x02, 4, kNamed)},
        {"a permission beyond read, write and run", kHeader + Entry(0x01, 8, ~0u) + Entry(0x04, 4, ~0u) +
                                                      Entry(0x20, 4, ~0u)},
        {"named entries without a mask", kHeader + Entry(0x01, 6, ~0u) + Entry(0x02, 6, kNamed) +
                                           Entry(0x04, 4, ~0u) + Entry(0x20, 4, ~0u)},
        {"no one else's entry", kHeader + Entry(0x01, 6, ~0u) + Entry(0x04, 4, ~0u)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(DecodeAccessList(c.value, kOwner, kGroup)) << c.what;
    }
    for (std::size_t size = 0; size < kValid.size(); ++size)
        EXPECT_FALSE(DecodeAccessList(kValid.substr(0, size), kOwner, kGroup)) << size << " bytes";
    for (std::size_t at = 0; at < kValid.size(); ++at)
        for (const char change : {'\x00', '\x07', '\x7f', '\xff'}) {
            std::string value = kValid;
            value[at] = change;
            if (const std::optional<AccessList> list = DecodeAccessList(value, kOwner, kGroup)) {
                EXPECT_LE(list->user | list->groupObj | list->mask | list->other, 7u) << at;
            }
        }
}

// A file's access list is read through its name, through a descriptor open for reading and
// through one that only names the file (O_PATH), alike; a file without one is read by its bits.
TEST(FileAccessTest, AnAccessListIsReadThroughAnyDescriptor)
{
    TempDir dir;
    dir.Write("plain", "");
    dir.Write("listed", "");
    const std::string listed = (dir.path() / "listed").string(), plain = (dir.path() / "plain").string();
    ::chmod(plain.c_str(), 0640);
    const std::string value = kHeader + Entry(0x01, 6, ~0u) + Entry(0x02, 6, kNamed) + Entry(0x04, 4, ~0u) +
                              Entry(0x10, 6, ~0u) + Entry(0x20, 4, ~0u);
    if (::setxattr(listed.c_str(), "system.posix_acl_access", value.data(), value.size(), 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system keeps no access lists";
    for (const int flags : {O_RDONLY, O_PATH}) {
        for (const bool byName : {false, true}) {
            SCOPED_TRACE(std::string(flags == O_PATH ? "O_PATH" : "O_RDONLY") + (byName ? ", by name" : ""));
            const int fd = ::open(listed.c_str(), flags | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            struct stat st {};
            ASSERT_EQ(0, ::fstat(fd, &st));
            const std::optional<AccessList> list = host::detail::ReadAccessList(byName ? -1 : fd, listed, st);
            ::close(fd);
            ASSERT_TRUE(list);
            EXPECT_TRUE(list->extended);
            EXPECT_EQ((std::vector<std::pair<uid_t, unsigned>>{{kNamed, 6}}), list->users);
            EXPECT_EQ(Known::yes, UserMayWrite(kNamed, *list));
        }
    }
    struct stat st {};
    ASSERT_EQ(0, ::stat(plain.c_str(), &st));
    const std::optional<AccessList> list = host::detail::ReadAccessList(-1, plain, st);
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->extended);
    EXPECT_EQ(6u, list->user);
    EXPECT_EQ(4u, list->groupObj);
    EXPECT_EQ(0u, list->other);
}

// Who may write: the superuser and the owner always; a named user by his entry under the mask,
// whatever his groups; everyone else by his groups, else by everyone's part. A group the user's
// file has (that a launcher may have given him beyond the database) that would change the answer
// leaves it unknown.
TEST(FileAccessTest, WhoMayWriteIsJudgedAsTheHostJudgesIt)
{
    AccessList plain;
    plain.owner = kOwner;
    plain.group = kGroup;
    plain.user = 4;  // even without his write bit: he may give it himself
    plain.groupObj = 6;
    plain.other = 4;
    AccessList listed = *DecodeAccessList(kValid, kOwner, kGroup);
    AccessList masked = listed;
    masked.mask = 4;
    AccessList everyone = plain;
    everyone.groupObj = 4;
    everyone.other = 6;
    const struct {
        const char* what;
        const AccessList& file;
        uid_t uid;
        std::optional<gid_t> given;
        Known answer;
    } cases[] = {
        {"the superuser", plain, 0, std::nullopt, Known::yes},
        {"the owner", plain, kOwner, std::nullopt, Known::yes},
        {"a stranger", plain, kStranger, std::nullopt, Known::no},
        {"a stranger with another group", plain, kStranger, kOtherGroup, Known::no},
        {"a stranger with the file's group, which may write", plain, kStranger, kGroup, Known::unknown},
        {"a named user", listed, kNamed, std::nullopt, Known::yes},
        {"a named user, under a mask that lets no one write", masked, kNamed, std::nullopt, Known::no},
        {"a named user with a group that may write", masked, kNamed, kNamedGroup, Known::no},
        {"a stranger with a named group that may write", listed, kStranger, kNamedGroup, Known::unknown},
        {"a stranger with the owning group, which may not", listed, kStranger, kGroup, Known::no},
        {"anyone, where everyone may", everyone, kStranger, std::nullopt, Known::yes},
        {"anyone with the group, which alone may not", everyone, kStranger, kGroup, Known::unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer, UserMayWrite(c.uid, c.file, c.given)) << c.what;
    }
}

}  // namespace
