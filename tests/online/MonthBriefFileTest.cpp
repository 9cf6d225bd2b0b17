// Month In Brief files: the reader against the disc builder's writer (round trip), the lines the
// reader skips, damaged and truncated copies, the choice of file for a month, the calendar
// arithmetic, and the rich text built for a month (golden strings).
#include "CloudTestSupport.h"

#include "online/MonthBriefFile.h"
#include "online/MonthBriefRtf.h"

#include <ChecksumTextWriter.h>
#include <MonthlyUpdateWriter.h>

#include <string>
#include <vector>

using namespace cloudtest;

namespace {

// Fixture for the month-file tests: each test gets an empty "dl" folder on the host, which the
// code under test reaches as the drive path T:\dl\.
class MonthBriefFileTest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        // The folder is made before any test writes to it, so FindMonthFile and
        // FindNewestMonthFile first see an empty folder that exists.
        std::filesystem::create_directories(Host("dl"));
    }
    // Writes a file of the download folder; returns its drive path.
    CString Put(const std::string& name, const std::string& bytes) const
    {
        dir.Write("t/dl/" + name, bytes);
        return CString(("T:\\dl\\" + name).c_str());
    }
    // Copies the entries into (day, text) pairs so that EXPECT_EQ can compare whole lists and
    // print both sides when they differ.
    static std::vector<std::pair<int, std::string>> Entries(const CMonthBriefFile& file)
    {
        std::vector<std::pair<int, std::string>> entries;
        for (int i = 0; i < file.GetEntries().GetSize(); ++i)
            entries.emplace_back(file.GetEntries()[i].nDay, static_cast<LPCSTR>(file.GetEntries()[i].strText));
        return entries;
    }
};

TEST_F(MonthBriefFileTest, ReadsWhatTheDiscBuilderWrites)
{
    // The days run out of order (4 after 31), and day 3 has two entries. The expected list is this
    // list unchanged, so Read keeps file order and neither sorts nor merges. Braces and a
    // backslash come back as written.
    const std::vector<discbuilder::MonthEntry> written = {
        {1, "A new parliament meets."}, {3, "First of the third."}, {3, "Second of the third."},
        {31, "The month's last day, with {braces} and a \\backslash."}, {4, "Back to the fourth."}};
    const std::string bytes = discbuilder::MonthInBriefText("brief199907.gif", written);
    CMonthBriefFile file;
    // Read takes the month and year as well as the path, because they decide which day numbers
    // count as days of the month.
    ASSERT_EQ(file.Read(Put("mb199907.001", bytes), 7, 1999), CMonthBriefFile::readOk);
    EXPECT_STREQ(file.GetPictureName(), "brief199907.gif");
    std::vector<std::pair<int, std::string>> expected;
    for (const auto& entry : written)
        expected.emplace_back(entry.day, entry.text);
    EXPECT_EQ(Entries(file), expected);

    // A month with no picture and no entries.
    ASSERT_EQ(file.Read(Put("mb199908.001", discbuilder::MonthInBriefText("", {})), 8, 1999), CMonthBriefFile::readOk);
    EXPECT_STREQ(file.GetPictureName(), "");
    EXPECT_TRUE(Entries(file).empty());

    // The sample update set's months, as the update server hands them out.
    discbuilder::UpdateSetContent content;
    // AddMonthsInBrief fills content.files, keyed by file name, from the sample updates folder.
    discbuilder::AddMonthsInBrief(std::filesystem::path(VL_SAMPLE_DIR) / "updates", content);
    ASSERT_EQ(content.files.count("mb199907.001"), 1u);
    ASSERT_EQ(file.Read(Put("mb199907.001", content.files.at("mb199907.001")), 7, 1999), CMonthBriefFile::readOk);
    EXPECT_STREQ(file.GetPictureName(), "brief199907.gif");
    ASSERT_FALSE(Entries(file).empty());
    EXPECT_EQ(Entries(file)[0], std::make_pair(1, std::string("A new parliament meets for the first time in its restored hall.")));
}

TEST_F(MonthBriefFileTest, SkipsCommentsEmptyLinesAndEntriesThatAreNoDayOfTheMonth)
{
    // "1|" + longText is maxLineLength + 2 characters and is dropped. "2|" plus maxLineLength - 2
    // characters is exactly maxLineLength long and is kept whole.
    const std::string longText(CMonthBriefFile::maxLineLength, 'x');  // "1|" + this is too long
    // The first line that is not a comment is the picture line. After it, ';' lines and empty
    // lines are skipped. The text ends at a second '|'. Day 31 fails for June's 30 days, and 0,
    // 00, 123, -1, a missing number and a missing bar all fail. "05" reads as day 5, and "7|"
    // gives an entry with empty text.
    const std::vector<std::string> lines = {
        "; a comment before the picture",
        "june1999.gif",
        "; a comment among the entries",
        "",
        "1|The first.|a second field is no part of the text",
        "30|June's last day.",
        "31|June has no 31st.",
        "0|No day 0.",
        "00|Nor 00.",
        "05|Leading zero.",
        "123|Three digits.",
        "x|No number.",
        "|No day at all.",
        "12 no bar",
        "-1|Negative.",
        "1|" + longText,
        "2|" + longText.substr(0, CMonthBriefFile::maxLineLength - 2),
        "7|",
    };
    CMonthBriefFile file;
    // The joined lines go through ChecksumText, like every hand-built file here. That is why Read
    // returns readOk rather than readCorrupt.
    ASSERT_EQ(file.Read(Put("mb199906.001", discbuilder::ChecksumText(discbuilder::JoinTextLines(lines))), 6, 1999),
              CMonthBriefFile::readOk);
    EXPECT_STREQ(file.GetPictureName(), "june1999.gif");
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "The first."}, {30, "June's last day."}, {5, "Leading zero."},
        {2, longText.substr(0, CMonthBriefFile::maxLineLength - 2)}, {7, ""}};
    EXPECT_EQ(Entries(file), expected);

    // February's last day depends on the year.
    const std::string february = discbuilder::ChecksumText(discbuilder::JoinTextLines({"", "29|Leap day."}));
    // The same bytes are read for two years. Day 29 is kept in February 2000, a leap year because
    // it divides by 400, and dropped in February 1999.
    ASSERT_EQ(file.Read(Put("mb200002.001", february), 2, 2000), CMonthBriefFile::readOk);
    EXPECT_EQ(Entries(file).size(), 1u);
    ASSERT_EQ(file.Read(Put("mb199902.001", february), 2, 1999), CMonthBriefFile::readOk);
    EXPECT_TRUE(Entries(file).empty());
}

TEST_F(MonthBriefFileTest, APictureLineMustBeAPlainPictureName)
{
    // Accepted names have letters, digits, '_' or '-' before ".gif", in any case, with at most 32
    // characters before the dot: 26 letters plus "012345" pass, and one more digit fails. Paths,
    // drives, spaces, other extensions and an empty stem give no picture.
    const struct {
        const char* line;
        const char* picture;
    } cases[] = {
        {"brief199907.gif", "brief199907.gif"},
        {"Brief_1999-07.GIF", "Brief_1999-07.GIF"},
        {"abcdefghijklmnopqrstuvwxyz012345.gif", "abcdefghijklmnopqrstuvwxyz012345.gif"},
        {"abcdefghijklmnopqrstuvwxyz0123456.gif", ""},  // 33 letters
        {"..\\..\\windows\\win.gif", ""},
        {"C:\\brief.gif", ""},
        {"sub/brief.gif", ""},
        {"brief.bmp", ""},
        {".gif", ""},
        {"brief 1999.gif", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CMonthBriefFile file;
        const std::string bytes =
            discbuilder::ChecksumText(discbuilder::JoinTextLines({c.line, "4|An entry after the picture."}));
        ASSERT_EQ(file.Read(Put("mb199907.001", bytes), 7, 1999), CMonthBriefFile::readOk);
        EXPECT_STREQ(file.GetPictureName(), c.picture);
        // A rejected picture line is still used up as the picture line and is never read as an
        // entry, so the "4|" line stays the single entry.
        EXPECT_EQ(Entries(file).size(), 1u) << "the picture line is never an entry";
    }
}

TEST_F(MonthBriefFileTest, DamagedAndTruncatedCopiesFailTheirCheck)
{
    const std::string good = discbuilder::MonthInBriefText(
        "brief199907.gif", {{1, "One."}, {2, "Two."}, {3, "Three, a little longer to fill a line or two."}});
    CMonthBriefFile file;
    ASSERT_EQ(file.Read(Put("mb199907.001", good), 7, 1999), CMonthBriefFile::readOk);

    // Prefixes of 0, 7, 14 and so on bytes, up to one short of the whole file, all fail. Each
    // failed Read also clears the picture and entries left by the good Read before it.
    for (size_t length = 0; length < good.size(); length += 7) {
        SCOPED_TRACE(length);
        EXPECT_EQ(file.Read(Put("mb199907.001", good.substr(0, length)), 7, 1999), CMonthBriefFile::readCorrupt);
        EXPECT_TRUE(Entries(file).empty());
        EXPECT_STREQ(file.GetPictureName(), "");
    }
    std::string flipped = good;
    // One changed bit inside the file is enough for readCorrupt.
    flipped[20] ^= 0x01;
    EXPECT_EQ(file.Read(Put("mb199907.001", flipped), 7, 1999), CMonthBriefFile::readCorrupt);
    // Bytes of every value, with no line end for long stretches.
    std::string noise;
    // 131 is odd, so (i * 131 + 7) & 0xFF passes through all 256 byte values in every 256 steps.
    // Each value, the newline among them, therefore comes once per 256 bytes.
    for (int i = 0; i < 20000; ++i)
        noise += static_cast<char>((i * 131 + 7) & 0xFF);
    EXPECT_EQ(file.Read(Put("mb199907.001", noise), 7, 1999), CMonthBriefFile::readCorrupt);
    // A name that was never written gives readUnreadable, which is kept apart from readCorrupt.
    EXPECT_EQ(file.Read("T:\\dl\\mb199907.009", 7, 1999), CMonthBriefFile::readUnreadable);
}

TEST_F(MonthBriefFileTest, TheGreatestNameOfAMonthIsUsed)
{
    const CString strDir = "T:\\dl\\";
    EXPECT_STREQ(CMonthBriefFile::FindMonthFile(strDir, 1999, 7), "");
    EXPECT_STREQ(CMonthBriefFile::FindNewestMonthFile(strDir), "");
    // Only the first three names are month files. The rest are decoys: a longer extension, a
    // five-digit date, another prefix, month 13, and the picture.
    for (const char* name : {"mb199907.001", "mb199907.002", "mb199906.009", "mb199907.txt.bak", "mb19990.001",
                             "up199912.001", "mb199913.001", "brief199907.gif"})
        Put(name, "x");
    // This folder is named as a month file for August, but FindMonthFile(…, 8) still returns "",
    // so folders are passed over.
    std::filesystem::create_directories(Host("dl/mb199908.001"));  // a folder is no month file
    EXPECT_STREQ(CMonthBriefFile::FindMonthFile(strDir, 1999, 7), "mb199907.002");
    EXPECT_STREQ(CMonthBriefFile::FindMonthFile(strDir, 1999, 6), "mb199906.009");
    EXPECT_STREQ(CMonthBriefFile::FindMonthFile(strDir, 1999, 8), "");
    // The newest month is July, and its greatest name .002 is chosen. mb199913.001 sorts after it
    // but is not a valid month, and up199912.001 has the wrong prefix.
    EXPECT_STREQ(CMonthBriefFile::FindNewestMonthFile(strDir), "mb199907.002");
    Put("MB199907.003", "x");
    // The upper-case .003 beats .002, so names are compared without case. The test compares
    // without case because the case of the name returned is left open.
    EXPECT_EQ(CMonthBriefFile::FindMonthFile(strDir, 1999, 7).CompareNoCase("mb199907.003"), 0) << "case ignored";

    int nYear = 0, nMonth = 0;
    // "mb200012.001" gives year 2000 and month 12. Month 00 and an empty name are refused.
    ASSERT_TRUE(CMonthBriefFile::ParseMonthFileName("mb200012.001", nYear, nMonth));
    EXPECT_EQ(nYear, 2000);
    EXPECT_EQ(nMonth, 12);
    EXPECT_FALSE(CMonthBriefFile::ParseMonthFileName("", nYear, nMonth));
    EXPECT_FALSE(CMonthBriefFile::ParseMonthFileName("mb199900.001", nYear, nMonth));
}

TEST(MonthCalendarArithmetic, MonthLengthsAndWeekdays)
{
    const struct {
        int month, year, days;
    } lengths[] = {{2, 2000, 29}, {2, 1900, 28}, {2, 1996, 29}, {2, 1999, 28}, {2, 2100, 28}, {2, 2400, 29},
                   {1, 1999, 31}, {4, 1999, 30},  {12, 1999, 31}, {0, 1999, 0},   {13, 1999, 0}};
    for (const auto& c : lengths)
        EXPECT_EQ(CMonthBriefFile::GetDaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;

    const struct {
        // 29 February and 1 March 2000 give 3 and 4, so the leap day carries the weekday on by
        // one. 31 December 1999 and 1 January 2000 give 6 and 7.
        int day, month, year, weekday;  // 1 = Sunday
    } dates[] = {{1, 1, 1997, 4}, {1, 7, 1999, 5}, {1, 2, 2000, 3},  {29, 2, 2000, 3}, {1, 3, 2000, 4},
                 {1, 1, 1900, 2}, {1, 8, 1999, 1}, {31, 12, 1999, 6}, {1, 1, 2000, 7}, {1, 5, 1999, 7}};
    for (const auto& c : dates)
        EXPECT_EQ(CMonthBriefFile::GetWeekday(c.day, c.month, c.year), c.weekday)
            << c.day << "/" << c.month << "/" << c.year;
    EXPECT_STREQ(CMonthBriefFile::GetMonthName(1), "JANUARY");
    EXPECT_STREQ(CMonthBriefFile::GetMonthName(9), "SEPTEMBER");
    // A month number outside 1 to 12 gives an empty name.
    EXPECT_STREQ(CMonthBriefFile::GetMonthName(0), "");
}

// Converts to std::string so that whole documents compare with EXPECT_EQ and print when they
// differ.
std::string Rtf(const CString& text)
{
    return static_cast<LPCSTR>(text);
}

TEST(MonthBriefRtf, TheDocumentsOfAMonth)
{
    // Every expected document is this prolog, then its body, then closing.
    const std::string prolog =
        "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}{\\f1\\froman\\fcharset2 Symbol;}"
        "{\\f2\\froman Times New Roman;}{\\f3\\fswiss\\fprq2 Arial;}}{\\colortbl\\red0\\green0\\blue0;}\\deflang1033";
    const std::string closing = "\\pard\\plain\\f3\\fs20 \\par }";

    CArray<MONTH_BRIEF_ENTRY> entries;
    // The two day-3 entries share one bold "JULY 3" heading. Each entry is followed by "\par
    // \par".
    for (const auto& [day, text] : std::vector<std::pair<int, const char*>>{
             {3, "Rain."}, {3, "More rain."}, {4, "Sun."}})
        entries.Add(MONTH_BRIEF_ENTRY{day, text});
    EXPECT_EQ(Rtf(CMonthBriefRtf::Entries(7, entries)),
              prolog + "\\pard\\plain\\f3\\fs20\\b JULY 3\\plain\\f3\\fs20 \\par Rain.\\par \\par More rain.\\par \\par "
                       "\\pard\\plain\\f3\\fs20\\b JULY 4\\plain\\f3\\fs20 \\par Sun.\\par \\par " +
                  closing);

    // NoEntry and Corrupted have a message but no day heading. Corrupted names the month in upper
    // case and gives the year.
    EXPECT_EQ(Rtf(CMonthBriefRtf::NoEntry()),
              prolog + "\\par \\par There is no entry available for this month.\\par \\par " + closing);
    EXPECT_EQ(Rtf(CMonthBriefRtf::Corrupted(2, 2000)),
              prolog + "\\par \\par The Month In Brief information for FEBRUARY 2000 has been corrupted.\\par "
                       "Use Veltra's Update Now feature on the What's Online screen to restore.\\par \\par " +
                  closing);

    // Entry texts are plain text: rich-text commands, objects and other bytes arrive escaped.
    CArray<MONTH_BRIEF_ENTRY> hostile;
    // Braces and backslashes get a backslash before them, so \object and \par stay as text and do
    // not become commands.
    hostile.Add(MONTH_BRIEF_ENTRY{12, "{\\object\\objemb {\\*\\objdata 0102}}\\par x"});
    // Bytes above 0x7F come out as \' and two lower-case hex digits, and the tab becomes a space.
    hostile.Add(MONTH_BRIEF_ENTRY{12, "Caf\xE9 M\xFCnchen \x93quoted\x94\ttab"});
    EXPECT_EQ(Rtf(CMonthBriefRtf::Entries(12, hostile)),
              prolog +
                  "\\pard\\plain\\f3\\fs20\\b DECEMBER 12\\plain\\f3\\fs20 \\par "
                  "\\{\\\\object\\\\objemb \\{\\\\*\\\\objdata 0102\\}\\}\\\\par x\\par \\par "
                  "Caf\\'e9 M\\'fcnchen \\'93quoted\\'94 tab\\par \\par " +
                  closing);
}

}  // namespace
