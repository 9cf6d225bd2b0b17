// The subject index: the query normaliser, the writer's block layout read back by the engine,
// match classes and ranking on a small fixture index, and damaged index files.
#include "TopicTestSupport.h"

#include "search/SubjectNormalizer.h"
#include "search/TopicEngine.h"

#include "base/HitList.h"
#include "base/ReferenceList.h"
#include "search/TPReference.h"

#include <cstring>
#include <set>

namespace {

// Reads a little-endian 16-bit value from the two bytes at at and at + 1, so the bytes 0x34 then
// 0x12 give 0x1234. The caller must keep at + 1 inside the string.
std::uint16_t U16(const std::string& s, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

class SubjectIndexTest : public TopicTest {
protected:
    // The ASSERT_TRUE only leaves this helper on failure, as gtest's fatal assertions do. The
    // calling test goes on to run its queries against whatever the open left behind.
    void Open(const std::vector<discbuilder::SubjectHeading>& headings)
    {
        WriteSubjects(headings);
        ASSERT_TRUE(OpenSubjectIndex());
    }
};

TEST(SubjectNormalizerTest, QueriesNormaliseAsTheIndexStoresTitles)
{
    struct Case {
        const char* text;
        const char* normal;
        int suffix;
        bool comma;
    };
    // In these cases a leading The, A or An is dropped unless it is the whole text. A possessive
    // or quoted letter loses its apostrophe. A trailing Jr or Sr is removed and reported, but not
    // as the first word. A final IES becomes Y after the first character. Periods vanish inside
    // words but split digits. Bracketed qualifiers are dropped, while parentheses lose only their
    // signs. Only the first comma is kept, spaced as ", ". A trailing comma is dropped and leaves
    // comma false. A byte above 0x7F is uppercased too (0xE9 to 0xC9).
    const Case cases[] = {
        {"The Beatles'", "BEATLES", subject_text::kSuffixNone, false},
        {"BEATLES", "BEATLES", subject_text::kSuffixNone, false},
        {"Smith, John Jr.", "SMITH, JOHN", subject_text::kSuffixJr, true},
        {"John Smith Sr", "JOHN SMITH", subject_text::kSuffixSr, false},
        {"Jr Smith", "JR SMITH", subject_text::kSuffixNone, false},  // the first word is no suffix
        {"cities", "CITY", subject_text::kSuffixNone, false},
        {"Cities, ancient", "CITY, ANCIENT", subject_text::kSuffixNone, true},
        {"ies", "IES", subject_text::kSuffixNone, false},  // not after the first character
        {"Newton's laws", "NEWTON LAWS", subject_text::kSuffixNone, false},
        {"rock 'n' roll", "ROCK N ROLL", subject_text::kSuffixNone, false},
        {"U.S. Army", "US ARMY", subject_text::kSuffixNone, false},
        {"St. Louis", "ST LOUIS", subject_text::kSuffixNone, false},
        {"3.5 inch", "3 5 INCH", subject_text::kSuffixNone, false},
        {"Napoleon [emperor]", "NAPOLEON", subject_text::kSuffixNone, false},
        {"  a   volcano  ", "VOLCANO", subject_text::kSuffixNone, false},
        {"An apple", "APPLE", subject_text::kSuffixNone, false},
        {"The", "THE", subject_text::kSuffixNone, false},
        {"X-ray (medicine)", "X-RAY MEDICINE", subject_text::kSuffixNone, false},
        {"one, two, three", "ONE, TWO THREE", subject_text::kSuffixNone, true},
        {"trailing,", "TRAILING", subject_text::kSuffixNone, false},
        {"a,b", "A, B", subject_text::kSuffixNone, true},
        {"caf\xE9", "CAF\xC9", subject_text::kSuffixNone, false},
        {"", "", subject_text::kSuffixNone, false},
    };
    // Each expectation streams the case's raw text, so a failure names the query that produced it.
    for (const Case& c : cases) {
        const subject_text::NormalizedText n = subject_text::Normalize(c.text);
        EXPECT_EQ(c.normal, n.text) << c.text;
        EXPECT_EQ(c.suffix, n.suffix) << c.text;
        EXPECT_EQ(c.comma, n.comma) << c.text;
    }

    // An empty expectation means no inverted query. A single word, a ruler's name ending in a
    // numeral, and a text ending in OF all give none. A numeral at the end travels with the word
    // before it: POPE JOHN PAUL II becomes PAUL II, POPE JOHN.
    const std::pair<const char*, const char*> inverted[] = {
        {"JOHN KENNEDY", "KENNEDY, JOHN"},
        {"JOHN F KENNEDY", "KENNEDY, JOHN F"},
        {"DUKE OF WELLINGTON", "WELLINGTON, DUKE OF"},
        {"POPE JOHN PAUL II", "PAUL II, POPE JOHN"},
        {"HENRY VIII", ""},
        {"VOLCANO", ""},
        {"KING OF", ""},
    };
    for (const auto& [query, expected] : inverted)
        EXPECT_EQ(expected, subject_text::MakeInvertedQuery(query)) << query;
}

TEST_F(SubjectIndexTest, TheWritersBlocksAndMasterKeysReadBack)
{
    // Enough headings for many blocks, with long and short records.
    std::vector<discbuilder::SubjectHeading> headings;
    // There are 1,500 distinct six-digit titles from Topic 100000 to Topic 110493. None is a
    // prefix of another, so each exact query below can match only its own heading.
    for (int i = 0; i < 1500; ++i)
        headings.push_back(Heading("Topic " + std::to_string(100000 + i * 7), 1 + i % 9));
    const auto& files = WriteSubjects(headings);
    // The writer pads the sorted subject file to a whole number of fixed-size blocks, and the
    // master index holds one 6-byte key per block.
    ASSERT_EQ(0u, files.subject.size() % discbuilder::kSubjectBlock);
    const std::size_t blocks = files.subject.size() / discbuilder::kSubjectBlock;
    ASSERT_GT(blocks, 10u);
    ASSERT_EQ(blocks * 6, files.master.size()) << "one master key per block";

    // Walk the file as the reader does: every block starts with the marker, no record straddles
    // two blocks, the first record of block i is master key i's title, a 0 length ends it all.
    std::vector<std::string> firstTitles;
    // Reading starts just past the marker of block 0. Every block's first 11 bytes are checked
    // against the marker before the records are walked.
    std::size_t pos = std::strlen(discbuilder::kSubjectMarker), records = 0;
    for (std::size_t b = 0; b < blocks; ++b)
        ASSERT_EQ(discbuilder::kSubjectMarker, files.subject.substr(b * discbuilder::kSubjectBlock, 11)) << b;
    // A record holds a 2-byte length and 8 more bytes, then a zero-terminated title at offset 10.
    // Reading through c_str() stops at that zero.
    firstTitles.push_back(files.subject.c_str() + pos + 10);
    while (U16(files.subject, pos) != 0) {
        const std::size_t length = U16(files.subject, pos);
        const std::size_t next = pos + length;
        // A record is never shorter than 12 bytes, so pos always moves forward and the walk cannot
        // loop.
        ASSERT_GE(length, 12u);
        const std::size_t block = pos / discbuilder::kSubjectBlock;
        const std::string title = files.subject.c_str() + pos + 10;
        ASSERT_EQ(files.titles[records], title);
        ++records;
        // A record that crosses a block boundary must be padded to the end of its block and then
        // skip the next block's marker. For block 0, next must equal kSubjectBlock + 11, and the
        // title found there becomes block 1's first title.
        if (next / discbuilder::kSubjectBlock != block) {
            ASSERT_EQ((block + 1) * discbuilder::kSubjectBlock + 11, next) << "an extended record ends at the next marker";
            firstTitles.push_back(files.subject.c_str() + next + 10);
        }
        pos = next;
    }
    EXPECT_EQ(headings.size(), records);
    ASSERT_EQ(blocks, firstTitles.size());
    std::string previous;
    for (std::size_t b = 0; b < blocks; ++b) {
        // A master entry is one byte giving how many characters it shares with the previous key,
        // then up to five new characters, ended early by a zero. For example, previous key TOPIC 1
        // with a shared count of 6 and the characters 2 gives TOPIC 2. The rebuilt key must be a
        // prefix of its block's first title.
        const std::size_t shared = static_cast<unsigned char>(files.master[b * 6]);
        std::string key = previous.substr(0, shared);
        for (int k = 1; k <= 5 && files.master[b * 6 + k] != 0; ++k)
            key += files.master[b * 6 + k];
        EXPECT_EQ(firstTitles[b].substr(0, key.size()), key) << "master key " << b;
        previous = key;
    }

    // The engine finds every title as an exact match wherever its block lies.
    ASSERT_TRUE(OpenSubjectIndex());
    // Every 37th heading is sampled, so titles from many different blocks are looked up. Class 1
    // is an exact title match, and the display text must come back unchanged.
    for (std::size_t i = 0; i < headings.size(); i += 37) {
        const std::vector<SubjectResultInfo> results = Results(headings[i].display);
        ASSERT_FALSE(results.empty()) << headings[i].display;
        EXPECT_EQ(1, results[0].nClass);
        EXPECT_EQ(headings[i].display, std::string(results[0].strDisplay));
    }
    // The first and the last title, and one beyond every key.
    EXPECT_EQ(1u, Results(headings.front().display).size());
    EXPECT_EQ(1u, Results(headings.back().display).size());
    // These queries sort after the last key and before the first one, so they test the lookup at
    // both ends of the master index.
    EXPECT_TRUE(Results("Zzzz").empty());
    EXPECT_TRUE(Results("Aaaa").empty());
}

TEST_F(SubjectIndexTest, MatchClassesAndRankingOnAFixtureIndex)
{
    // The third argument of the Smith, John heading is the flag set that the existing comment
    // describes. The counts given to the other headings decide the order within a match class
    // below.
    Open({
        Heading("City", 3),
        Heading("City planning", 9),
        Heading("Horse", 2),
        Heading("Horse racing", 4),
        Heading("Box", 1),
        Heading("Kennedy, John", 5),
        Heading("Kennedy, John F.", 8),
        Heading("Kennedy Space Center", 2),
        Heading("Henry VIII", 6),
        Heading("Smith, John", 3, 0x40 | 0x08),  // the elder: not wanted by a query with JR
        Heading("Smith, John Jr.", 2),
        Heading("Napoleon [general]", 4),
        Heading("Napoleon [emperor]", 2),
        Heading("Volcano", 3),
        Heading("Volcano eruptions", 7),
        Heading("Mud volcano", 2),
        Heading("Jet-lag", 2),
        Heading("Lake", 10),
        Heading("Lake [large]", 180),
    });

    // nPluralLength is the number of plural letters trimmed from the query. horses gives 1, BOXES
    // and volcanoes give 2. CITIES gives 0 because the normaliser has already turned it into CITY.
    struct Expect {
        const char* display;
        int nClass;
        int plural;
    };
    struct Case {
        const char* query;
        std::vector<Expect> results;  // in order
    };
    // Class 2 (a title beginning with the query word) always follows class 1 here, even when its
    // count is higher: City planning has 9 against 3. Titles where the word comes later, such as
    // Mud volcano, are not returned. A hyphen ends the word, so jet finds Jet-lag. Within a class,
    // Kennedy, John F. (8) precedes Kennedy, John (5), unless the query names a title exactly.
    const Case cases[] = {
        {"CITIES", {{"City", 1, 0}, {"City planning", 2, 0}}},
        {"horses", {{"Horse", 1, 1}, {"Horse racing", 2, 1}}},
        {"BOXES", {{"Box", 1, 2}}},
        {"volcano", {{"Volcano", 1, 0}, {"Volcano eruptions", 2, 0}}},
        {"the volcanoes", {{"Volcano", 1, 2}, {"Volcano eruptions", 2, 2}}},
        {"jet", {{"Jet-lag", 2, 0}}},
        {"John Kennedy", {{"Kennedy, John F.", 1, 0}, {"Kennedy, John", 1, 0}}},
        // Typed inverted: the heading whose title is the query itself moves to the top.
        {"Kennedy, John", {{"Kennedy, John", 1, 0}, {"Kennedy, John F.", 1, 0}}},
        {"Henry VIII", {{"Henry VIII", 1, 0}}},
        {"Smith, John Jr.", {{"Smith, John Jr.", 1, 0}}},
        {"Napoleon [emperor]", {{"Napoleon [emperor]", 1, 0}, {"Napoleon [general]", 1, 0}}},
        {"Napoleon [gen]", {{"Napoleon [general]", 1, 0}, {"Napoleon [emperor]", 1, 0}}},
        {"nothing like it", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const std::vector<SubjectResultInfo> results = Results(c.query);
        // On a count mismatch, the message prints every returned display title so the whole wrong
        // list can be seen.
        ASSERT_EQ(c.results.size(), results.size()) << ::testing::PrintToString(Displays(results));
        for (std::size_t i = 0; i < results.size(); ++i) {
            EXPECT_EQ(c.results[i].display, std::string(results[i].strDisplay)) << i;
            EXPECT_EQ(c.results[i].nClass, results[i].nClass) << i;
            EXPECT_EQ(c.results[i].plural, results[i].nPluralLength) << i;
        }
    }

    // The query as the engine took it.
    Results("Smith, John Jr.");
    EXPECT_STREQ("SMITH, JOHN", GetSubjectQuery());
    EXPECT_EQ(subject_text::kSuffixJr, GetSubjectQuerySuffix());
    Results("Henry VIII");
    // HENRY VIII has no inversion in the normaliser table above, so the engine keeps an empty
    // inverted query and runs no second pass.
    EXPECT_STREQ("", GetSubjectInvertedQuery()) << "no inverted pass";

    // A heading with 180 sub-entries scores 180 x 10 x 1.2 = 2,160: it ranks above one with ten,
    // and the score keeps its value.
    const std::vector<SubjectResultInfo> lakes = Results("lake");
    ASSERT_EQ(2u, lakes.size());
    EXPECT_STREQ("Lake [large]", lakes[0].strDisplay);
    // The expected 120 for the plain Lake heading follows the same formula: 10 sub-entries x 10 x
    // 1.2.
    EXPECT_EQ(2160, lakes[0].nScore);
    EXPECT_EQ(120, lakes[1].nScore);
}

TEST_F(SubjectIndexTest, TopicReferencesCarryTheirSubEntries)
{
    discbuilder::SubjectHeading volcano = Heading("Volcano", 0);
    // Each entry is given a target number, a hit value, a label index and a title. The special
    // targets kSubjectSeeAlso and kSubjectSee become titles prefixed with See also and See. Target
    // 0 leaves the entry unplaced, and a number missing from the ROM_LINK table takes the default
    // record of its range.
    volcano.entries = {{1002, 0x3000205u, 0, "Volcano"},
                       {1002, 0x0000001u, 3, "Where volcanoes form"},
                       {discbuilder::kSubjectSeeAlso, 0, 0, "Great Lakes"},
                       {discbuilder::kSubjectSee, 0, 0, "Lava"},
                       {0, 0, 0, "An entry without a target"},
                       {999999, 0, 0, "Not on the disc"}};
    Open({volcano, Heading("Lava", 1)});
    // Only 1002 and 1006 are loaded into the ROM_LINK table, so 999999 cannot be found there.
    LoadRomLink({1002, 1006});

    CTopicEngine engine;
    CReferenceList list;
    engine.Search("volcano", &list);
    ASSERT_EQ(1, list.GetCount());
    CTPReference* topic = DYNAMIC_DOWNCAST(CTPReference, list.GetAtIndex(0));
    ASSERT_NE(nullptr, topic);
    EXPECT_STREQ("Volcano", topic->GetTitle());
    // The entry count and the sub-list both hold all six entries, including the unplaced one and
    // the one not on the disc.
    EXPECT_EQ(6, topic->GetEntryCount());
    CReferenceList* subs = topic->GetSubList();
    ASSERT_NE(nullptr, subs);
    ASSERT_EQ(6, subs->GetCount());

    struct Expect {
        const char* title;
        LONG number;
        LONG entryCode;
        DWORD hit;
        int label;
    };
    const Expect expected[] = {
        {"Volcano", 1002, REFENTRY_RESULT, 0x3000205u, 0},
        {"Where volcanoes form", 1002, REFENTRY_RESULT, 1, 3},
        {"See also Great Lakes", 0, REFENTRY_RESULT, 0, 0},
        {"See Lava", 0, REFENTRY_RESULT, 0, 0},
        {"An entry without a target", 0, REFENTRY_UNPLACED, 0, 0},
        {"Not on the disc", 1, REFENTRY_RESULT, 0, 0},  // placed by the default record of its range
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        CTPReference* sub = DYNAMIC_DOWNCAST(CTPReference, subs->GetAtIndex(i));
        ASSERT_NE(nullptr, sub);
        EXPECT_STREQ(expected[i].title, sub->GetTitle());
        EXPECT_EQ(expected[i].number, sub->GetNumber());
        EXPECT_EQ(expected[i].entryCode, sub->GetEntryCode());
        EXPECT_EQ(REFKIND_ARTICLE, sub->GetKind());
        EXPECT_EQ(expected[i].label, sub->GetMediaNoteIndex());
        // Every sub-reference carries a one-element hit list, even when its hit value is 0.
        CHitList* hits = DYNAMIC_DOWNCAST(CHitList, sub->GetData());
        ASSERT_NE(nullptr, hits);
        ASSERT_EQ(1, hits->GetCount());
        EXPECT_EQ(expected[i].hit, hits->GetAt(0)->GetValue());
    }
    EXPECT_EQ(2, subs->GetAtIndex(0)->GetBlock()) << "1002 placed at its block";
}

TEST_F(SubjectIndexTest, LongQueriesAndCrowdedIndexesStayInBounds)
{
    // Thousands of short headings that all begin with the query's word: the result table keeps
    // its 2,000 best and the list its 100.
    std::vector<discbuilder::SubjectHeading> headings;
    // There are 4,000 titles Q 0 to Q 3999. Each begins with the word Q but none equals it, so
    // every match is class 2 and only the caps limit the list.
    for (int i = 0; i < 4000; ++i) {
        discbuilder::SubjectHeading h;
        h.display = "Q " + std::to_string(i);
        headings.push_back(h);
    }
    Open(headings);
    const std::vector<SubjectResultInfo> results = Results("q");
    EXPECT_EQ(100u, results.size());
    for (const SubjectResultInfo& r : results)
        EXPECT_EQ(2, r.nClass);

    // A query longer than the query buffer is cut, with a message, and still searched.
    const std::string longQuery = "Q 12 " + std::string(400, 'x');
    // BoxesOf gathers the message boxes raised while its callable runs, so the too-long message
    // can be compared as text.
    std::vector<std::string> boxes = BoxesOf([&] { Results(longQuery); });
    EXPECT_EQ(std::vector<std::string>{SUBJECT_MSG_QUERY_TOO_LONG}, boxes);
    // The 405-character query is kept as its first 199 characters.
    EXPECT_EQ(199, GetSubjectQuery().GetLength() + 0) << "cut to the buffer";
}

TEST_F(SubjectIndexTest, DamagedIndexFilesGiveMessagesNotCrashes)
{
    // The 600 headings run from Entry 1000 to Entry 1599, enough for the subject file to span
    // several blocks.
    const std::vector<discbuilder::SubjectHeading> headings = [] {
        std::vector<discbuilder::SubjectHeading> h;
        for (int i = 0; i < 600; ++i)
            h.push_back(Heading("Entry " + std::to_string(1000 + i), 3));
        return h;
    }();
    struct Case {
        const char* name;
        const char* file;
        // A null damage callback makes the loop delete the file, which tests the open failing
        // rather than reading bad data.
        std::function<void(std::string&)> damage;  // null: the file is missing
        bool opens;
        std::vector<std::string> messages;  // of the open, then of a search
        const char* query = nullptr;          // searched first when given
    };
    // Writes length as two little-endian bytes at at. For -40 these are 0xD8 then 0xFF, the same
    // bytes as 65496, so the reader sees a negative length or a very large one depending on how it
    // interprets them.
    auto setLength = [](std::string& s, std::size_t at, int length) {
        s[at] = static_cast<char>(length & 0xFF);
        s[at + 1] = static_cast<char>((length >> 8) & 0xFF);
    };
    // Offset 11 is the length of the first record, just after block 0's marker, and its title
    // begins at 21. Byte 6 is the shared count of the second master entry, which can share at most
    // the five characters of the first. Byte 0 gives the first entry a shared count although no
    // key comes before it.
    const Case cases[] = {
        {"no master index", "MASTER.NDX", nullptr, false, {">>> Error opening master index file"}},
        {"no subject index", "SSUBJECT.NDX", nullptr, false, {">>> Error opening sorted subject index file"}},
        {"empty master index", "MASTER.NDX", [](std::string& s) { s.clear(); }, false, {">>> Error reading master index file"}},
        {"master prefix beyond its key", "MASTER.NDX", [](std::string& s) { s[6] = static_cast<char>(200); }, false,
         {">>> Error reading master index file"}},
        {"first master entry with a prefix", "MASTER.NDX", [](std::string& s) { s[0] = 3; }, false,
         {">>> Error reading master index file"}},
        {"no markers", "SSUBJECT.NDX", [](std::string& s) {
             for (std::size_t at = 0; at < s.size(); at += discbuilder::kSubjectBlock)
                 s.replace(at, 11, "%FIRST-XXX%");
         }, true,
         {">>> First record indicator not found in subject index"}},
        {"record length below the smallest record", "SSUBJECT.NDX", [&](std::string& s) { setLength(s, 11, 3); }, true,
         {SUBJECT_MSG_DAMAGED_RECORD}},
        {"negative record length", "SSUBJECT.NDX", [&](std::string& s) { setLength(s, 11, -40); }, true,
         {SUBJECT_MSG_DAMAGED_RECORD}},
        {"title without its end", "SSUBJECT.NDX",
         [&](std::string& s) {
             // Zero bytes in the first 40 bytes of the title are overwritten, and the record is
             // then shortened to 30 bytes. No terminator falls inside the record.
             for (std::size_t i = 21; i < 21 + 40; ++i)
                 if (s[i] == 0)
                     s[i] = 'X';
             setLength(s, 11, 30);
         },
         true, {SUBJECT_MSG_DAMAGED_RECORD}},
        {"record running past the file", "SSUBJECT.NDX", [&](std::string& s) { setLength(s, 11, 30000); }, true, {}},
        {"cut in a record", "SSUBJECT.NDX", [](std::string& s) { s.resize(300); }, true, {}},
        // More keys than 2^31 / 6,144 blocks: a query that sorts after every key names a block
        // whose position a 32-bit product would wrap.
        {"master index longer than the subject index", "MASTER.NDX",
         [](std::string& s) {
             // The last 6-byte key is appended 400,000 times. With 6,144-byte blocks, 400,000 x
             // 6,144 = 2,457,600,000 exceeds 2^31 = 2,147,483,648. A query of zzzz sorts after
             // every key and so lands on one of those far blocks.
             const std::string last = s.substr(s.size() - 6);
             s.reserve(s.size() + 6 * 400000);
             for (int i = 0; i < 400000; ++i)
                 s += last;
         },
         true, {SUBJECT_MSG_DAMAGED_RECORD}, "zzzz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index files are written afresh for each case, so damage from one case never reaches
        // the next.
        WriteSubjects(headings);
        if (c.damage) {
            std::string bytes = ReadData(c.file);
            c.damage(bytes);
            WriteData(c.file, bytes);
        } else {
            std::filesystem::remove(DataFolder() / c.file);
        }
        BOOL opened = FALSE;
        // Messages from the open and from the searches are gathered in order, and only the first
        // one is compared with the case.
        std::vector<std::string> boxes = BoxesOf([&] { opened = OpenSubjectIndex(); });
        EXPECT_EQ(c.opens, opened != FALSE);
        if (opened) {
            std::vector<std::string> more = BoxesOf([&] {
                if (c.query != nullptr)
                    Results(c.query);
                Results("Entry 1000");
                Results("entry");
            });
            boxes.insert(boxes.end(), more.begin(), more.end());
        }
        // One message per search at most; the first search shows it.
        if (!c.messages.empty()) {
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(c.messages[0], boxes[0]);
        } else {
            EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
        }
        // The index is closed before the next case rewrites its files.
        CloseSubjectIndex();
    }
}

}  // namespace
