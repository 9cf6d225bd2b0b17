// The sample update set's monthly files as the program reads them: a manifest whose lists name
// every article update, Month In Brief file, picture, "Spotlight On" article and flag increment
// of the set with its true size, each checked file verifying, and the writers refusing what would
// read back as something else.
#include "online/UpdateManifest.h"

#include "base/TextFile.h"

#include <MonthlyUpdateWriter.h>
#include <UpdateSetWriter.h>

#include <host/Drives.h>

#include <TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

TEST(MonthlyUpdateSetTest, TheManifestListsEveryUpdateFileOfTheSampleSet)
{
    TempDir out;
    discbuilder::WriteUpdateSet(fs::path(VL_SAMPLE_DIR) / "updates", out.path());
    host::MapDrive('T', out.str(), DRIVE_FIXED, "TESTDRIVE");
    CUpdateManifest manifest;
    CString error;
    ASSERT_EQ(manifest.Read("T:\\online.upd", error), CUpdateManifest::readDone) << error;

    const auto expect = [&](CUpdateManifest::Kind kind, std::vector<std::string> names) {
        ASSERT_EQ(manifest.GetNames(kind).GetSize(), static_cast<INT_PTR>(names.size()));
        for (INT_PTR i = 0; i < manifest.GetNames(kind).GetSize(); ++i) {
            EXPECT_EQ(std::string(manifest.GetNames(kind)[i]), names[static_cast<size_t>(i)]);
            EXPECT_EQ(manifest.GetSizes(kind)[i], static_cast<long>(fs::file_size(out.path() / names[static_cast<size_t>(i)])));
        }
    };
    expect(CUpdateManifest::kindArticleUpdate, {"up199906.001", "up199907.001"});
    expect(CUpdateManifest::kindMonth, {"mb199906.001", "mb199907.001"});
    expect(CUpdateManifest::kindMonthPicture, {"brief199906.gif", "brief199907.gif"});
    expect(CUpdateManifest::kindSpotlight, {"yb199907.rcv"});

    CStringArray names;
    CArray<long, long> sizes;
    ASSERT_TRUE(manifest.ListIncrements("flg00000.inc", names, sizes, error)) << error;
    ASSERT_EQ(names.GetSize(), 3);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        EXPECT_EQ(sizes[i], static_cast<long>(fs::file_size(out.path() / std::string(names[i]))));
        EXPECT_TRUE(CTextFile::OpenVerified("T:\\" + names[i])) << names[i];
    }
    for (const char* name : {"up199906.001", "up199907.001", "mb199906.001", "mb199907.001"})
        EXPECT_TRUE(CTextFile::OpenVerified(CString("T:\\") + name)) << name;

    CTextFile month("T:\\mb199907.001", CFile::modeRead);
    CString line;
    ASSERT_TRUE(month.ReadLine(line));
    EXPECT_EQ(std::string(line), "brief199907.gif");
    host::ResetDrives();
}

TEST(MonthlyUpdateSetTest, WritersRefuseFieldsThatWouldReadBackOtherwise)
{
    using discbuilder::ArticleUpdateText;
    using discbuilder::MonthInBriefText;
    EXPECT_THROW(ArticleUpdateText({{"A|B", "001001", {}}}, {}), std::invalid_argument);
    EXPECT_THROW(ArticleUpdateText({{"", "001001", {}}}, {}), std::invalid_argument);
    EXPECT_THROW(ArticleUpdateText({{"A", "001001", {""}}}, {}), std::invalid_argument);
    EXPECT_THROW(ArticleUpdateText({}, {{"up000101", "Title\r\nCHECKSUM:0", "link"}}), std::invalid_argument);
    EXPECT_THROW(MonthInBriefText("a.gif", {{0, "x"}}), std::invalid_argument);
    EXPECT_THROW(MonthInBriefText("a.gif", {{32, "x"}}), std::invalid_argument);
    EXPECT_THROW(MonthInBriefText("a.gif", {{3, "a|b"}}), std::invalid_argument);
    EXPECT_NO_THROW(MonthInBriefText("", {{31, "x"}}));
}

}  // namespace
