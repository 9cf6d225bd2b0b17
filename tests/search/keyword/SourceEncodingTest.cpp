// Accented words reach the word index through every tool that writes the disc builder's sources:
// the reference disc's converters write UTF-8, the builder reads UTF-8 (its code page on the
// disc), and a source that is not UTF-8 stops the build at its line instead of losing the words.
#include "KeywordTestSupport.h"

#include <ArticleSource.h>
#include <ContentDatabaseSource.h>
#include <ErasWriter.h>
#include <FoldocJustLooking.h>
#include <FoldocSource.h>
#include <SourceText.h>

#include <TempDir.h>
#include <Utf8.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

class SourceEncodingTest : public KeywordTest {
protected:
    // A dictd database of FOLDOC's shape in the folder (dictd reads an uncompressed text as well):
    // each entry its headword line, a blank line and its indented paragraphs.
    static void WriteFoldoc(const std::filesystem::path& folder, const std::vector<std::pair<std::string, std::string>>& entries)
    {
        std::string text, index;
        for (const auto& [headword, body] : entries) {
            const std::string entry = headword + "\n\n   " + body + "\n\n";
            index += headword + "\t" + Base64(text.size()) + "\t" + Base64(entry.size()) + "\n";
            text += entry;
        }
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "foldoc.index", std::ios::binary) << index;
        std::ofstream(folder / "foldoc.dict.dz", std::ios::binary) << text;
    }

    static std::string Base64(std::size_t value)
    {
        static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        do {
            out.insert(out.begin(), digits[value % 64]);
            value /= 64;
        } while (value != 0);
        return out;
    }

    static std::string Bytes(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // The number of articles the word (upper case, as the index keeps it) is found in.
    int ArticlesWith(const char* word)
    {
        std::set<WORD> records;
        for (const KEYWORD_OCCURRENCE& r : Records(RunKeywordQuery(word)))
            records.insert(r.wRecord);
        return static_cast<int>(records.size());
    }

    TempDir sources;
};

// FOLDOC's UTF-8 through foldoc2articles, foldoc2justlooking and vldecadeeras, then the builder.
TEST_F(SourceEncodingTest, AccentedWordsOfTheReferenceCorpusAreFoundInTheWordIndex)
{
    const std::filesystem::path dictd = sources.path() / "dictd";
    WriteFoldoc(dictd, {
        {"G\xC3\xB6" "del's Incompleteness Theorem",
         "<mathematics> Kurt G\xC3\xB6" "del showed in 1931 that a {naive set theory} cannot prove itself."},
        {"naive set theory", "A na\xC3\xAFve approach of 1908, after Paul Erd\xC3\xB6s and M\xC3\xBCller."},
        {"Erd\xC3\xB6s number", "Distance from Paul Erd\xC3\xB6s; see {G\xC3\xB6" "del's Incompleteness Theorem}."},
    });
    const std::filesystem::path folder = sources.path() / "disc";
    ASSERT_EQ(3u, foldoc::WriteArticleSources(dictd, folder / "articles"));
    ASSERT_EQ(3u, foldoc::WriteJustLookingSources(dictd, folder));

    // The files are UTF-8 with the letters as written.
    const std::string first = Bytes(folder / "articles" / "100001.txt");
    EXPECT_NE(std::string::npos, first.find("title: G\xC3\xB6" "del's Incompleteness Theorem")) << first;
    EXPECT_NE(std::string::npos, first.find("Kurt G\xC3\xB6" "del showed")) << first;
    EXPECT_NO_THROW(discbuilder::Cp1252FromSource(first, "100001.txt"));

    // The builder reads them in the disc's code page.
    const std::vector<discbuilder::ArticleRecordSource> read = discbuilder::ReadArticleSources(folder / "articles");
    ASSERT_EQ(3u, read.size());
    EXPECT_EQ("G\xF6" "del's Incompleteness Theorem", read[0].title);
    EXPECT_EQ("Erd\xF6s number", read[2].title);
    const auto items = discbuilder::ReadSourceTable(folder / "database" / "dadavaveroz.txt", 6);
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ("G\xF6" "del's Incompleteness Theorem", items[0][0]);
    const auto shows = discbuilder::ReadSourceTable(folder / "lists" / "shows.txt", 4);
    ASSERT_EQ(3u, shows.size());
    EXPECT_EQ("Erd\xF6s number", shows[2][0]);
    const auto firstLines = discbuilder::ReadSourceTable(folder / "database" / "firstlines.txt", 2);
    ASSERT_EQ(3u, firstLines.size());
    EXPECT_NE(std::string::npos, firstLines[1][1].find("na\xEFve")) << firstLines[1][1];

    // Every accented word is in the word index, under its plain spelling and as typed.
    std::vector<discbuilder::IndexedArticle> articles;
    for (const discbuilder::ArticleRecordSource& source : read)
        articles.push_back(discbuilder::IndexedArticleFrom(source, source.category));
    OpenIndex(articles);
    for (const char* word : {"GODEL", "ERDOS", "NAIVE", "MULLER"})
        EXPECT_EQ(1, FindKeyword(word, NULL)) << word;
    const struct {
        const char* word;
        int articles;
    } cases[] = {
        {"godel", 2}, {"G\xD6" "DEL", 2}, {"g\xF6" "del", 2}, {"erdos", 2}, {"Erd\xF6s", 2}, {"naive", 2},
        {"na\xEFve", 2}, {"muller", 1}, {"M\xFCller", 1}, {"g?del", 2}, {"erd*", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.articles, ArticlesWith(c.word)) << c.word;

    // The eras that vldecadeeras writes keep the titles' letters too.
    const std::vector<discbuilder::EraSource> eras = discbuilder::ErasByDecade(articles, 1900, 1939, "Computing in the ", 124);
    ASSERT_FALSE(eras.empty());
    const std::string erasText = discbuilder::ErasSourceText(eras);
    EXPECT_NE(std::string::npos, erasText.find("|G\xC3\xB6" "del's Incompleteness Theorem")) << erasText;
    const std::vector<discbuilder::EraSource> again = discbuilder::ParseErasSource(erasText, "eras.txt");
    ASSERT_EQ(eras.size(), again.size());
    EXPECT_EQ(eras.back().items.front().title, again.back().items.front().title);
}

// A source that is not UTF-8 (a Latin-1 byte written as it is, a cut sequence, an overlong one)
// stops the build naming the file and the line.
TEST_F(SourceEncodingTest, ASourceThatIsNotUtf8StopsTheBuildAtItsLine)
{
    const struct {
        const char* bytes;
        const char* where;
    } cases[] = {
        {"number: 1\ntitle: G\xF6" "del\n", ":2: the byte 0xF6"},
        {"number: 1\ntitle: Godel\n\n= One\nna\xC3", ":5: the byte 0xC3"},
        {"number: 1\ntitle: Godel\n\n\xC0\xAF\n", ":4: the byte 0xC0"},
        {"number: 1\ntitle: Godel\n\n\x80\n", ":4: the byte 0x80"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path file = sources.path() / "bad" / "articles" / "100001.txt";
        WriteBytes(file, c.bytes);
        try {
            discbuilder::ReadArticleSources(file.parent_path());
            ADD_FAILURE() << "read without a word: " << c.bytes;
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(std::string::npos, what.find("100001.txt" + std::string(c.where))) << what;
        }
    }
    // The tables of the database and the lists, and the eras, the same.
    const std::filesystem::path table = sources.path() / "bad" / "database" / "firstlines.txt";
    WriteBytes(table, "# first lines\n0100001|Fine\n0100002|G\xF6" "del\n");
    try {
        discbuilder::ReadSourceTable(table, 2);
        ADD_FAILURE() << "a Latin-1 table read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("firstlines.txt:3: the byte 0xF6")) << e.what();
    }
    try {
        discbuilder::ParseErasSource("[Era]\n1|Fine\n2|G\xF6" "del\n", "eras.txt");
        ADD_FAILURE() << "a Latin-1 era read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("eras.txt:3: the byte 0xF6")) << e.what();
    }
    // UTF-8 of characters the disc's code page has, and of one it lacks (marked, not refused).
    EXPECT_EQ("G\xF6" "del \x80 ?", discbuilder::Cp1252FromSource("G\xC3\xB6" "del \xE2\x82\xAC \xE4\xB8\xAD", "s"));
    EXPECT_EQ("G\xC3\xB6" "del \xE2\x82\xAC", discbuilder::Utf8FromCp1252("G\xF6" "del \x80"));
}

// The tools' one UTF-8 encoder: the bytes of each length at its bounds, and each read back whole
// by the builder's decoder.
TEST(Utf8Encoding, EachLengthAtItsBoundsReadsBackWhole)
{
    const struct {
        char32_t code;
        const char* bytes;
    } cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xF6, "\xC3\xB6"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        const std::string text = utf8::Encode(c.code);
        EXPECT_EQ(std::string(c.bytes), text) << std::hex << static_cast<unsigned>(c.code);
        std::size_t i = 0;
        EXPECT_EQ(c.code, discbuilder::DecodeUtf8(text + "!", i)) << std::hex << static_cast<unsigned>(c.code);
        EXPECT_EQ(text.size(), i);
    }
}

}  // namespace
