// The sample update set's monthly files as the program reads them: a manifest whose lists name
// every article update, Month In Brief file, picture, "Spotlight On" article and flag increment
// of the set with its true size, each checked file verifying, and the writers refusing what would
// read back as something else.
#include "online/UpdateManifest.h"

#include "online/MonthBriefFile.h"
#include "online/TextFile.h"
#include "widgets/Dib.h"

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

// Each month of the set names its picture, and the set carries it: a picture the program reads,
// of the size the page gives it, with the many colours of a drawing rather than a pattern's few.
TEST(MonthlyUpdateSetTest, EachMonthCarriesAPictureThePageShows)
{
    TempDir out;
    discbuilder::WriteUpdateSet(fs::path(VL_SAMPLE_DIR) / "updates", out.path());
    host::MapDrive('T', out.str(), DRIVE_FIXED, "TESTDRIVE");
    int months = 0;
    for (const auto& entry : fs::directory_iterator(out.path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("mb", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        ++months;
        int year = 0, month = 0;
        ASSERT_TRUE(CMonthBriefFile::ParseMonthFileName(name.c_str(), year, month));
        CMonthBriefFile file;
        ASSERT_EQ(file.Read(CString("T:\\") + name.c_str(), month, year), CMonthBriefFile::readOk);
        EXPECT_GT(file.GetEntries().GetSize(), 0);
        const std::string picture = static_cast<LPCSTR>(file.GetPictureName());
        ASSERT_FALSE(picture.empty());
        ASSERT_TRUE(fs::exists(out.path() / picture));
        CDib dib(("T:\\" + picture).c_str(), 0);
        ASSERT_FALSE(dib.IsEmpty());
        EXPECT_GE(dib.GetWidth(), 120);
        EXPECT_LE(dib.GetWidth(), discbuilder::kMonthPictureWidth);
        EXPECT_GE(dib.GetHeight(), 90);
        EXPECT_LE(dib.GetHeight(), discbuilder::kMonthPictureHeight);
        EXPECT_GT(dib.GetColorCount(), 32u);
    }
    EXPECT_EQ(months, 2);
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
    // A month's picture: a look the art generator knows, no larger than the page's room for it.
    EXPECT_THROW(discbuilder::MonthPictureGif("PhotoMonoplane", 400, 300), std::invalid_argument);
    EXPECT_THROW(discbuilder::MonthPictureGif("NoSuchLook", 144, 108), std::runtime_error);
    EXPECT_EQ(discbuilder::MonthPictureGif("PhotoBand", 144, 108).substr(0, 6), "GIF89a");
}

}  // namespace
