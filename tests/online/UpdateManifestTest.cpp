// The update manifest: manifests written by the disc builder's writer read back (keys, comments,
// skipped values, unknown keys, the flag increments' size order), each check that keeps a
// damaged or hostile manifest from fetching anything, and the months the update notice shows.
#include "online/UpdateManifest.h"

#include "MessageLinesWriter.h"
#include "UpdateManifestWriter.h"

#include <host/Drives.h>

#include <TempDir.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Copied into a std::string so it compares directly with the texts that ReadLines and ReadBytes
// return.
const std::string kDamaged = CUpdateManifest::damagedText;

class UpdateManifestTest : public ::testing::Test {
protected:
    // The temporary directory is mapped as fixed drive T, so manifests are read through a drive
    // path such as "T:\\online.upd".
    void SetUp() override { host::MapDrive('T', dir.str(), DRIVE_FIXED, "TESTDRIVE"); }
    void TearDown() override { host::ResetDrives(); }

    // Writes the manifest with these content lines and reads it; the error text ("" when read).
    std::string ReadLines(const Lines& lines, CUpdateManifest& manifest,
                          const std::vector<discbuilder::MessageLine>& messages = {})
    {
        // The writer appends the trailer that Read verifies, followed by the message lines.
        return ReadBytes(discbuilder::ManifestWithMessages(lines, messages), manifest);
    }
    std::string ReadBytes(const std::string& bytes, CUpdateManifest& manifest)
    {
        // The file name is the same each time, so each call overwrites the last manifest.
        dir.Write("online.upd", bytes);
        CString error;
        const auto result = manifest.Read("T:\\online.upd", error);
        // Read must report readDone exactly when it leaves the error empty, so an empty returned
        // string means the manifest was read.
        EXPECT_EQ(result == CUpdateManifest::readDone, error.IsEmpty()) << error;
        return std::string(error);
    }
    static Lines Names(const CUpdateManifest& manifest, CUpdateManifest::Kind kind)
    {
        Lines names;
        for (INT_PTR i = 0; i < manifest.GetNames(kind).GetSize(); ++i)
            names.push_back(std::string(manifest.GetNames(kind)[i]));
        return names;
    }
    static std::vector<long> Sizes(const CUpdateManifest& manifest, CUpdateManifest::Kind kind)
    {
        std::vector<long> sizes;
        for (INT_PTR i = 0; i < manifest.GetSizes(kind).GetSize(); ++i)
            sizes.push_back(manifest.GetSizes(kind)[i]);
        return sizes;
    }

    TempDir dir;
};

TEST_F(UpdateManifestTest, WriterRoundTripsEveryList)
{
    discbuilder::UpdateManifestLists lists;
    lists.newestIncrement = "flg00003";
    // The sizes run newest first: 300 belongs to flg00003 and 100 to flg00001.
    lists.incrementSizes = {300, 200, 100};
    lists.articleUpdates = {{"up199906.001", 812}, {"up199907.001", 640}};
    lists.months = {{"mb199906.001", 900}, {"mb199907.001", 1000}};
    lists.monthPictures = {{"mb199906.gif", 70}, {"mb199907.gif", 80}};
    lists.spotlights = {{"yb199907.rcv", 1234}};
    // The message lines after the trailer are the message centre's: nothing of them is read here.
    discbuilder::MessageLine message;
    message.id = "MT1";
    message.date = 930000000;
    message.subject = "UP:up200001.001";
    message.text = "MB:x";
    CUpdateManifest manifest;
    ASSERT_EQ(ReadLines(discbuilder::UpdateManifestLines(lists), manifest, {message}), "");

    EXPECT_EQ(Names(manifest, CUpdateManifest::kindArticleUpdate), (Lines{"up199906.001", "up199907.001"}));
    EXPECT_EQ(Sizes(manifest, CUpdateManifest::kindArticleUpdate), (std::vector<long>{812, 640}));
    EXPECT_EQ(Names(manifest, CUpdateManifest::kindMonth), (Lines{"mb199906.001", "mb199907.001"}));
    EXPECT_EQ(Sizes(manifest, CUpdateManifest::kindMonthPicture), (std::vector<long>{70, 80}));
    EXPECT_EQ(Names(manifest, CUpdateManifest::kindSpotlight), (Lines{"yb199907.rcv"}));
    EXPECT_EQ(std::string(manifest.GetNewestIncrement()), "flg00003");

    CStringArray names;
    CArray<long, long> sizes;
    CString error;
    // An empty last-applied name counts as none applied, so all three increments are listed oldest
    // first with the sizes reversed: flg00001.inc with 100 through flg00003.inc with 300.
    ASSERT_TRUE(manifest.ListIncrements("", names, sizes, error));
    ASSERT_EQ(names.GetSize(), 3);
    EXPECT_EQ(std::string(names[0]), "flg00001.inc");
    EXPECT_EQ(sizes[0], 100);
    EXPECT_EQ(std::string(names[2]), "flg00003.inc");
    EXPECT_EQ(sizes[2], 300);

    CStringArray months;
    // The months 199906 and 199907 come out as a month name and year.
    manifest.GetNoticeMonths(months);
    ASSERT_EQ(months.GetSize(), 2);
    EXPECT_EQ(std::string(months[0]), "June 1999");
    EXPECT_EQ(std::string(months[1]), "July 1999");
}

TEST_F(UpdateManifestTest, LinesKeysAndValues)
{
    CUpdateManifest manifest;
    ASSERT_EQ(ReadLines({"; UP:up199901.001 is a comment",
                         "UP:up199906.001| up199905.001||up199907.002",  // a blank first: skipped, so is ""
                         "UPSZ:10| 99|20",
                         "up:up199902.001",         // keys are compared exactly
                         "UPDATE:up199903.001",     // an unknown key
                         "no colon at all",
                         "MB:mb199907.001",
                         "MBSZ:5",
                         "MBGIF:mb199907.gif",
                         "MBGIFSZ:6"},
                        manifest),
              "");
    // A value that begins with a blank is skipped, and so is an empty one, in both lists. "
    // up199905.001", the empty name and " 99" all drop out, leaving two names paired with two
    // sizes. The lowercase key, the unknown key and the line without a colon are all ignored
    // without an error.
    EXPECT_EQ(Names(manifest, CUpdateManifest::kindArticleUpdate), (Lines{"up199906.001", "up199907.002"}));
    EXPECT_EQ(Sizes(manifest, CUpdateManifest::kindArticleUpdate), (std::vector<long>{10, 20}));
    EXPECT_EQ(Names(manifest, CUpdateManifest::kindMonth), (Lines{"mb199907.001"}));

    // No lines before the trailer: an empty manifest that reads.
    CUpdateManifest empty;
    // With no content lines, the trailer alone still verifies.
    ASSERT_EQ(ReadLines({}, empty), "");
    EXPECT_FALSE(empty.HasNoticeItems());
    CStringArray names;
    CArray<long, long> sizes;
    CString error;
    // Nothing to list is success, not an error.
    EXPECT_TRUE(empty.ListIncrements("flg00001.inc", names, sizes, error));
    EXPECT_EQ(names.GetSize(), 0);
}

TEST_F(UpdateManifestTest, FlagIncrementsFollowTheLastAppliedOne)
{
    struct Case {
        const char* fl;
        const char* sizes;
        const char* applied;
        Lines names;
        std::vector<long> expectSizes;
        std::string error;
    } const cases[] = {
        // Sizes newest first: 8 gets 20 and 9 gets 30, the 10 is dropped.
        {"FL:flg00009", "FLSZ:30|20|10", "flg00007.inc", {"flg00008.inc", "flg00009.inc"}, {20, 30}, ""},
        {"FL:flg00009", "FLSZ:30|20|10", "flg00006.inc", {"flg00007.inc", "flg00008.inc", "flg00009.inc"}, {10, 20, 30}, ""},
        // Not newer: nothing listed, and no sizes needed.
        {"FL:flg00007", "", "flg00007.inc", {}, {}, ""},
        {"FL:flg00002", "FLSZ:5|4", "", {"flg00001.inc", "flg00002.inc"}, {4, 5}, ""},  // none applied yet
        {"FL:flg00005", "", "flg00007.inc", {}, {}, ""},
        {"FL:flg00009", "FLSZ:30", "flg00007.inc", {}, {},
         "Invalid online.upd format.  Missing flag increment file size information."},
        // 600 ahead of the last one: more than one run fetches.
        {"FL:flg00607", "FLSZ:1", "flg00007.inc", {}, {}, kDamaged},
        {"FL:flg00507", "FLSZ:1", "flg00007.inc", {}, {}, "Invalid online.upd format.  Missing flag increment file size information."},
    };
    // After flg00007.inc, with FL flg00009 and FLSZ 30|20|10, two increments are due; sizes are
    // taken newest first, so 9 gets 30, 8 gets 20 and 10 is unused. After flg00006.inc all three
    // are due. FLSZ:30 with two due fails for missing sizes. flg00507 is refused only for its
    // missing sizes, while flg00607 is refused as damaged.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fl) + " " + c.sizes + " after " + c.applied);
        CUpdateManifest manifest;
        // Every case reads without error; problems with the flag increments show only when
        // ListIncrements is given a last-applied name.
        ASSERT_EQ(ReadLines({c.fl, c.sizes}, manifest), "");
        CStringArray names;
        CArray<long, long> sizes;
        CString error;
        // ListIncrements must return true exactly when it leaves no error text.
        EXPECT_EQ(manifest.ListIncrements(c.applied, names, sizes, error), c.error.empty());
        EXPECT_EQ(std::string(error), c.error);
        Lines got;
        std::vector<long> gotSizes;
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            got.push_back(std::string(names[i]));
            gotSizes.push_back(sizes[i]);
        }
        EXPECT_EQ(got, c.names);
        EXPECT_EQ(gotSizes, c.expectSizes);
    }
}

TEST_F(UpdateManifestTest, DamagedOrHostileManifestsAreRefusedWithTheirText)
{
    const std::string kArticleSizes = "Invalid online.upd format.  Missing Article Update file size information.";
    const std::string kMonthSizes = "Invalid online.upd format.  Missing Month-In-Brief file size information.";
    const std::string kPictureSizes = "Invalid online.upd format.  Missing Month-In-Brief graphic size information.";
    const std::string kSpotlightSizes = "Invalid online.upd format.  Missing \"Spotlight On\" file size information.";
    // A 300-character name, used to make a picture name too long.
    const std::string kLong(300, 'a');
    struct Case {
        Lines lines;
        std::string error;
    } const cases[] = {
        {{"UP:up199906.001|up199907.001", "UPSZ:10"}, kArticleSizes},
        {{"UP:up199906.001", "UPSZ:10|20"}, kArticleSizes},
        {{"MB:mb199907.001", "MBSZ:", "MBGIF:a.gif", "MBGIFSZ:1"}, kMonthSizes},
        // The picture lists: their own counts, and one picture a month file.
        {{"MB:mb199907.001", "MBSZ:1", "MBGIF:a.gif", "MBGIFSZ:1|2"}, kPictureSizes},
        {{"MB:mb199907.001", "MBSZ:1"}, kPictureSizes},
        {{"SO:yb199907.rcv"}, kSpotlightSizes},
        // Names outside their kind's form.
        {{"UP:../up199907.001", "UPSZ:1"}, kDamaged},
        {{"UP:..\\up199907.001", "UPSZ:1"}, kDamaged},
        {{"UP:x\\up199907.001", "UPSZ:1"}, kDamaged},
        {{"UP:C:up19907.001", "UPSZ:1"}, kDamaged},
        {{"UP:.up199907.001", "UPSZ:1"}, kDamaged},
        {{"UP:\\up199907.001", "UPSZ:1"}, kDamaged},
        {{"UP:C:\\up199907.001", "UPSZ:1"}, kDamaged},
        {{"MB:mb199907.001", "MBSZ:1", "MBGIF:" + kLong + ".gif", "MBGIFSZ:1"}, kDamaged},
        {{"UP:mb199907.001", "UPSZ:1"}, kDamaged},  // a month file in the article updates' list
        {{"SO:yb199907.rcv.exe", "SOSZ:1"}, kDamaged},
        {{"SO:yb199907", "SOSZ:1"}, kDamaged},
        {{"SO:yb199807.rcv", "SOSZ:1"}, kDamaged},  // no "9" before the month
        {{"UP:up199913.001", "UPSZ:1"}, kDamaged},  // month 13
        {{"SO:yb199913.rcv", "SOSZ:1"}, kDamaged},
        {{"UP:up199900.001", "UPSZ:1"}, kDamaged},
        {{"FL:flg0009"}, kDamaged},
        {{"FL:../flg00009"}, kDamaged},
        // Sizes: 1 byte to 64 MiB, digits only.
        {{"UP:up199907.001", "UPSZ:0"}, kDamaged},
        {{"UP:up199907.001", "UPSZ:67108865"}, kDamaged},
        {{"UP:up199907.001", "UPSZ:12x"}, kDamaged},
        {{"UP:up199907.001", "UPSZ:-5"}, kDamaged},
        {{"FL:flg00002", "FLSZ:1|4294967296"}, kDamaged},
        // A line longer than 4 KB.
        {{"UP:up199907.001", "UPSZ:1", "XX:" + std::string(4100, 'x')}, kDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front().substr(0, 60));
        CUpdateManifest manifest;
        // Each refusal must give its exact text. A missing-size text names its list, while a bad
        // name, a bad size or an overlong line gives kDamaged.
        EXPECT_EQ(ReadLines(c.lines, manifest), c.error);
    }

    // The largest size and the longest line still read.
    CUpdateManifest edge;
    // 67108864 is exactly 64 MiB and reads, while one byte more is refused. "XX:" plus 4093
    // characters makes a 4096-character line, which reads, while the 4103-character line above
    // does not.
    EXPECT_EQ(ReadLines({"UP:up199907.001", "UPSZ:67108864", "XX:" + std::string(4093, 'x')}, edge), "");
}

TEST_F(UpdateManifestTest, AFileThatDoesNotVerifyIsDamaged)
{
    const std::string good = discbuilder::ManifestWithMessages({"UP:up199907.001", "UPSZ:10"}, {});
    std::string changed = good;
    changed[changed.find("10")] = '9';  // the size changed after the sum was taken
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a changed byte", changed},
        {"no trailer", "UP:up199907.001\r\nUPSZ:10\r\n"},
        {"cut in its trailer", good.substr(0, good.size() - 6)},
        {"empty", ""},
    };
    // A byte changed after the sum was taken, no trailer, a trailer cut by six bytes, or an empty
    // file all fail verification with the same damaged text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CUpdateManifest manifest;
        EXPECT_EQ(ReadBytes(c.bytes, manifest), kDamaged);
    }
    CUpdateManifest missing;
    CString error;
    // A file that is not there reads as readFailed with that same text, so the caller gets one
    // message either way.
    EXPECT_EQ(missing.Read("T:\\none.upd", error), CUpdateManifest::readFailed);
    EXPECT_EQ(std::string(error), kDamaged);
}

TEST(UpdateManifestNamesTest, DatesAndIncrementNumbers)
{
    struct Case {
        const char* name;
        BOOL spotlight;
        BOOL ok;
        int year, month;
    } const cases[] = {
        {"up199907.001", FALSE, TRUE, 1999, 7},
        {"mb200012.002", FALSE, TRUE, 2000, 12},
        {"yb199907.rcv", TRUE, TRUE, 1999, 7},
        {"yb200901.rcv", TRUE, TRUE, 2000, 1},  // century digit 2, year 00
        {"yb189912.rcv", TRUE, TRUE, 1989, 12},
        {"up199913.001", FALSE, FALSE, 0, 0},
        {"up1999", FALSE, FALSE, 0, 0},
    };
    // A spotlight name holds a century digit, two year digits, a 9 and then the month, so yb189912
    // reads as 1, 89, 9, 12: December 1989. Other names hold a four-digit year and a month, as in
    // up199907.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int year = 0;
        int month = 0;
        EXPECT_EQ(CUpdateManifest::GetNameDate(c.name, c.spotlight, year, month), c.ok);
        // Year and month are compared only on success; what a failed call leaves in them is not
        // checked.
        if (c.ok) {
            EXPECT_EQ(year, c.year);
            EXPECT_EQ(month, c.month);
        }
    }
    EXPECT_EQ(CUpdateManifest::GetIncrementNumber("flg00009.inc"), 9);
    // Upper case and a missing extension are accepted. Four digits or another extension give -1,
    // and the empty name gives 0, matching the empty last-applied name that lists from flg00001.
    EXPECT_EQ(CUpdateManifest::GetIncrementNumber("FLG00012"), 12);
    EXPECT_EQ(CUpdateManifest::GetIncrementNumber(""), 0);
    EXPECT_EQ(CUpdateManifest::GetIncrementNumber("flg0009.inc"), -1);
    EXPECT_EQ(CUpdateManifest::GetIncrementNumber("flg00009.txt"), -1);
    EXPECT_EQ(std::string(CUpdateManifest::GetIncrementFileName(8)), "flg00008.inc");
}

}  // namespace
