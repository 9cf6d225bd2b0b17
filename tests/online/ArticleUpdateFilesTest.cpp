// The article update files as the program reads them from the download folder: the update set's
// files round trip through the disc builder's writer; which files are read (names, versions,
// checks, order); how the files merge by article code; the updates of one article; damaged and
// truncated copies, which are removed and never read past.
#include "online/ArticleUpdateFiles.h"

#include "base/Rin.h"

#include <ChecksumTextWriter.h>
#include <MonthlyUpdateWriter.h>
#include <UpdateSetWriter.h>

#include <host/Drives.h>
#include <host/Paths.h>

#include <TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using discbuilder::ArticleUpdateText;
using discbuilder::UpdateArticleTitle;
using discbuilder::UpdatedArticle;

class ArticleUpdateFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir.path() / "prog");
        fs::create_directories(dir.path() / "dl");
        host::MapDrive('T', dir.str(), DRIVE_FIXED, "TESTDRIVE");
        host::SetProgramPlatformPath("T:\\prog\\vl00i1se.exe");
    }
    void TearDown() override
    {
        host::SetProgramPlatformPath("");
        host::ResetDrives();
    }
    void Put(const std::string& name, const std::string& bytes) const { dir.Write("dl/" + name, bytes); }
    bool Exists(const std::string& name) const { return fs::exists(dir.path() / "dl" / name); }
    std::set<std::string> Folder() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path() / "dl"))
            names.insert(entry.path().filename().string());
        return names;
    }
    // The merged articles as "title|code|update|update...".
    static std::vector<std::string> Articles(const CArticleUpdateFiles& files)
    {
        std::vector<std::string> rows;
        for (const auto& article : files.GetArticles()) {
            std::string row = std::string(article.strTitle) + "|" + std::string(article.strCode);
            for (const CString& code : article.updateCodes)
                row += "|" + std::string(code);
            rows.push_back(row);
        }
        return rows;
    }
    static std::vector<std::string> Names(const CArticleUpdateFiles& files)
    {
        std::vector<std::string> names;
        for (const auto& file : files.GetFiles())
            names.push_back(std::string(file.strName));
        return names;
    }
    static std::vector<std::string> UpdatesOf(const CArticleUpdateFiles& files, const char* articleCode)
    {
        std::vector<std::string> rows;
        for (const auto& update : files.GetUpdatesOf(CRin(articleCode, FALSE).GetNumber()))
            rows.push_back(std::string(update.strCode) + "|" + std::string(update.strTitle) + "|" +
                           std::string(update.strLinkText));
        return rows;
    }

    TempDir dir;
};

using Rows = std::vector<std::string>;

TEST_F(ArticleUpdateFilesTest, TheUpdateSetsFilesReadBackAsWritten)
{
    TempDir set;
    discbuilder::WriteUpdateSet(fs::path(VL_SAMPLE_DIR) / "updates", set.path());
    for (const auto& entry : fs::directory_iterator(set.path()))
        if (entry.path().filename().string().rfind("up", 0) == 0)
            fs::copy_file(entry.path(), dir.path() / "dl" / entry.path().filename());

    CArticleUpdateFiles files;
    files.Load("T:\\dl");
    EXPECT_EQ(Names(files), (Rows{"up199906.001", "up199907.001"}));
    // Aviation is updated in both months: one entry, June's update first.
    EXPECT_EQ(Articles(files), (Rows{"Aviation|001001|up000101|up000103", "Jazz|001004|up000104",
                                     "Printing Press|001005|up000105", "Volcano|001002|up000102"}));
    CArticleUpdateFiles::UpdateLine update;
    ASSERT_TRUE(files.LookupUpdate("UP000103", update));
    EXPECT_EQ(std::string(update.strTitle), "Around the World in a Balloon");
    EXPECT_EQ(std::string(update.strLinkText).rfind("<B>Around the World in a Balloon</B><P>New in <I>Aviation</I>: ", 0), 0u);
    const Rows aviation = UpdatesOf(files, "001001");
    ASSERT_EQ(aviation.size(), 2u);
    EXPECT_EQ(aviation[0].rfind("up000101|Solar Wings: a flight on sunlight alone|<B>Solar Wings</B>", 0), 0u);
    EXPECT_EQ(aviation[1].rfind("up000103|Around the World in a Balloon|<B>Around the World", 0), 0u);
    EXPECT_EQ(UpdatesOf(files, "001003"), Rows{});

    // A second Load starts afresh.
    fs::remove(dir.path() / "dl" / "up199906.001");
    files.Load("T:\\dl\\");
    EXPECT_EQ(Names(files), Rows{"up199907.001"});
    EXPECT_EQ(Articles(files).front(), "Aviation|001001|up000103");
}

TEST_F(ArticleUpdateFilesTest, WhichFilesAreReadAndInWhatOrder)
{
    const auto file = [](const char* title, const char* code, const char* update, const char* updateTitle) {
        return ArticleUpdateText({{title, code, {update}}}, {{update, updateTitle, "link"}});
    };
    // Versions: the greatest of a base name, case ignored in the base.
    Put("up000001.001", file("Old", "001001", "up000001", "old"));
    Put("UP000001.002", file("New", "001001", "up000002", "new"));
    // Base names read in order whatever the folder lists first; files naming one article merge.
    Put("up199912.001", file("Zebra", "001009", "up000009", "z"));
    Put("up199901.001", file("Apple", "001002", "up000003", "a"));
    Put("up199905.001", file("apple again", "001002", "up000004", "b"));
    // Damaged: removed; names outside the grammar are neither read nor removed.
    std::string damaged = file("Damaged", "001003", "up000005", "d");
    damaged[3] ^= 0x20;
    Put("up199902.001", damaged);
    Put("upnotes.txt", damaged);
    Put("up19990.001", file("Short", "001004", "up000006", "s"));
    Put("up199913.001", file("No month", "001004", "up000006", "s"));
    // A folder of an update file's name cannot be opened (access denied): passed over.
    fs::create_directories(dir.path() / "dl" / "up199903.001");

    CArticleUpdateFiles files;
    files.Load("T:\\dl");
    EXPECT_EQ(Names(files), (Rows{"UP000001.002", "up199901.001", "up199905.001", "up199912.001"}));
    EXPECT_EQ(Articles(files), (Rows{"Apple|001002|up000003|up000004", "New|001001|up000002", "Zebra|001009|up000009"}));
    EXPECT_FALSE(Exists("up199902.001"));
    EXPECT_TRUE(Exists("upnotes.txt"));
    EXPECT_TRUE(Exists("up19990.001"));
    EXPECT_TRUE(Exists("up199913.001"));
    EXPECT_TRUE(Exists("up000001.001"));  // superseded, but the update run's clean-up removes those
    EXPECT_TRUE(Exists("up199903.001"));
}

TEST_F(ArticleUpdateFilesTest, DamagedFilesOutsideADownloadFolderStay)
{
    std::string damaged = ArticleUpdateText({{"Damaged", "001003", {"up000005"}}}, {});
    damaged[0] ^= 0x20;
    // The drive's root and the program folder never lose files to a check.
    dir.Write("up199902.001", damaged);
    dir.Write("prog/up199902.001", damaged);
    CArticleUpdateFiles files;
    files.Load("T:\\");
    files.Load("T:\\prog");
    EXPECT_TRUE(files.GetFiles().empty());
    EXPECT_TRUE(fs::exists(dir.path() / "up199902.001"));
    EXPECT_TRUE(fs::exists(dir.path() / "prog" / "up199902.001"));
    // A missing folder reads as none.
    files.Load("T:\\nowhere");
    EXPECT_TRUE(files.GetFiles().empty());
}

TEST_F(ArticleUpdateFilesTest, SectionsAsTheLinesGive)
{
    // Hand-made lines (each file checked): comments, an update code without a title line, an
    // article line without a code, empty update fields, a later title of one code replacing the
    // earlier, a "checksum" line ending a file without its empty line, lines after the update
    // section's end, and a line longer than the reader's buffer.
    const std::string longTitle(5000, 'L');
    Put("up199901.001", discbuilder::CheckedUpdateText(discbuilder::JoinTextLines(
                            {";comment", "Aviation|001001|up000101||up000199|", "no code here", ";x|y|z", "",
                             ";comment", "up000101|First title|first link", "up000101|Second title|second link",
                             "up000150|Not listed|link", "", "Late|001002|up000102"})));
    Put("up199902.001", discbuilder::CheckedUpdateText(discbuilder::JoinTextLines(
                            {"Volcano|001002|up000102", "Checksum and more|001003|up000103"})));
    Put("up199903.001", discbuilder::CheckedUpdateText(discbuilder::JoinTextLines(
                            {longTitle + "|001004|up000104", "", "up000104|" + longTitle + "|link"})));
    Put("up199904.001", discbuilder::CheckedUpdateText(discbuilder::JoinTextLines(
                            {"Aviation|001001|up000107", "", "up000107|July|l", "up000101|Replaced again|third link"})));

    CArticleUpdateFiles files;
    files.Load("T:\\dl");
    EXPECT_EQ(Articles(files), (Rows{"Aviation|001001|up000101|up000199|up000107", longTitle + "|001004|up000104",
                                     "Volcano|001002|up000102"}));
    CArticleUpdateFiles::UpdateLine update;
    ASSERT_TRUE(files.LookupUpdate("up000101", update));
    EXPECT_EQ(std::string(update.strTitle), "Replaced again");
    EXPECT_FALSE(files.LookupUpdate("up000199", update));
    EXPECT_FALSE(files.LookupUpdate("up000102", update));
    ASSERT_TRUE(files.LookupUpdate("up000104", update));
    EXPECT_EQ(std::string(update.strTitle), longTitle);
    // One article's updates: each file's own lines in section order, only the codes its article
    // line lists (the last file's "up000101" line is not among its Aviation codes).
    EXPECT_EQ(UpdatesOf(files, "001001"),
              (Rows{"up000101|First title|first link", "up000101|Second title|second link", "up000107|July|l"}));
    EXPECT_EQ(UpdatesOf(files, "001002"), Rows{});
}

TEST_F(ArticleUpdateFilesTest, AFileWithACodeThatIsNoneIsRefusedWholeAndTheOthersRead)
{
    const std::string good = discbuilder::CheckedUpdateText(
        discbuilder::JoinTextLines({"Aviation|001001|up000101", "", "up000101|Wings|l"}));
    const struct {
        const char* what;
        std::string line;
    } cases[] = {
        {"an article code that is none", "Bad|notacode|up000108"},
        {"an update code that is none", "Volcano|001002|up000102|up0001x2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put("up199901.001", good);
        Put("up199902.001", discbuilder::CheckedUpdateText(discbuilder::JoinTextLines(
                                {"Jazz|001004|up000104", c.line, "", "up000104|Swing|l", "up000101|Replaced|l"})));
        CArticleUpdateFiles files;
        files.Load("T:\\dl");
        EXPECT_EQ(Names(files), Rows{"up199901.001"});
        EXPECT_EQ(Articles(files), Rows{"Aviation|001001|up000101"});
        CArticleUpdateFiles::UpdateLine update;
        ASSERT_TRUE(files.LookupUpdate("up000101", update));
        EXPECT_EQ(std::string(update.strTitle), "Wings");
        EXPECT_TRUE(Exists("up199902.001")) << "refused, not removed: it verifies";
    }
}

TEST_F(ArticleUpdateFilesTest, TruncatedAndDamagedCopiesAreRemovedOrReadWhole)
{
    const std::string whole = ArticleUpdateText(
        {{"Aviation", "001001", {"up000101", "up000103"}}, {"Volcano", "001002", {"up000102"}}},
        {{"up000101", "Solar Wings", "Read it"}, {"up000102", "Montserrat", "Read it"}, {"up000103", "Balloon", "Read"}},
        "Article Updates");
    const Rows wholeRows = {"Aviation|001001|up000101|up000103", "Volcano|001002|up000102"};
    CArticleUpdateFiles files;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        Put("up199901.001", whole.substr(0, length));
        files.Load("T:\\dl");
        // Only the trailer's own line end may go: the check still holds then.
        if (length >= whole.size() - 2) {
            EXPECT_EQ(Articles(files), wholeRows) << length;
            EXPECT_TRUE(Exists("up199901.001"));
        } else {
            EXPECT_TRUE(files.GetArticles().empty()) << length;
            EXPECT_FALSE(Exists("up199901.001")) << length;
        }
    }
    for (std::size_t at = 0; at < whole.size(); ++at) {
        for (const unsigned char change : {0x01, 0x80, 0x7C}) {
            std::string copy = whole;
            copy[at] = static_cast<char>(copy[at] ^ change);
            Put("up199901.001", copy);
            files.Load("T:\\dl");
            // The check catches every change of one byte before the trailer's digits; a change in
            // the trailer's letters or line end that still verifies reads the whole file.
            if (Exists("up199901.001"))
                EXPECT_EQ(Articles(files), wholeRows) << at;
            else
                EXPECT_TRUE(files.GetArticles().empty()) << at;
        }
    }
}

}  // namespace
