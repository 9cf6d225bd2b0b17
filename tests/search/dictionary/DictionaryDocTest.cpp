// The definitions file reader: the sliding window across its refill boundaries in both
// directions, headwords, proportional seeks, and damaged definitions files.
#include "DictionaryTestSupport.h"

namespace {

// Fixture with helpers that build a definitions file large enough to need several window refills,
// and that turn entries and line arrays into string vectors that gtest can compare and print.
class DictionaryDocTest : public DictionaryTest {
protected:
    // Enough entries with long lines for the file to span several windows.
    void WriteBigDictionary()
    {
        // Names run from word100000 to word101999, so every headword has the same length and the
        // words sort in the order they are written.
        std::vector<std::string> words;
        for (int i = 0; i < 2000; ++i)
            words.push_back("word" + std::to_string(100000 + i));
        WriteWords(words, 6);
        // The file must be more than three windows long, or the refill counts and window crossings
        // below would never happen.
        ASSERT_GT(m_files.definitions.size(), 3u * CDictionaryDoc::kBufferSize);
    }
    // The lines the file holds for entry i.
    std::vector<std::string> ExpectedLines(std::size_t i) const
    {
        // An entry's first line comes before its other lines, in the order the reader returns
        // them.
        std::vector<std::string> lines = {m_files.entries[i].firstLine};
        lines.insert(lines.end(), m_files.entries[i].lines.begin(), m_files.entries[i].lines.end());
        return lines;
    }
    static std::vector<std::string> Lines(const CStringArray& array)
    {
        std::vector<std::string> lines;
        // Each element is copied through LPCSTR into a std::string so that a mismatch prints as
        // text.
        for (INT_PTR i = 0; i < array.GetSize(); ++i)
            lines.push_back(static_cast<LPCSTR>(array[i]));
        return lines;
    }
};

}  // namespace

TEST_F(DictionaryDocTest, ReadsEveryEntryForwardAcrossTheWindows)
{
    WriteBigDictionary();
    CDictionaryDoc doc;
    ASSERT_TRUE(doc.IsOpen());
    // The entry start and the window both begin at byte 0, so the first ReadEntryLines returns
    // entry 0.
    doc.SetEntryStart(0);
    doc.ReadAt(0);
    std::size_t refills = 0;
    // A refill is counted each time the window's file offset differs from the last one seen.
    __int64 lastWindow = doc.GetBufferOffset();
    for (std::size_t i = 0; i < m_files.entries.size(); ++i) {
        CDictionaryEntry* entry = doc.ReadEntryLines(FALSE);
        ASSERT_NE(nullptr, entry);
        ASSERT_EQ(ExpectedLines(i), Lines(entry->m_lines)) << "entry " << i;
        if (doc.GetBufferOffset() != lastWindow) {
            ++refills;
            lastWindow = doc.GetBufferOffset();
        }
    }
    // The file is more than three windows long, so reading it straight through must move the
    // window at least three times.
    EXPECT_GE(refills, 3u);
    // Past the last entry a read returns an empty entry rather than null, and the reader reports
    // the end.
    EXPECT_TRUE(doc.ReadEntryLines(FALSE)->m_lines.IsEmpty());
    EXPECT_TRUE(doc.IsAtEnd());
    // Every entry contributes seven lines, so 2000 entries leave 14000 lines accumulated in
    // reading order.
    EXPECT_EQ(static_cast<INT_PTR>(m_files.entries.size() * 7), doc.GetEntry()->m_accumulated.GetSize());
}

TEST_F(DictionaryDocTest, ReadsEveryEntryBackwardAcrossTheWindows)
{
    WriteBigDictionary();
    CDictionaryDoc doc;
    const std::size_t last = m_files.entries.size() - 1;
    doc.SetEntryStart(m_files.entryOffsets[last]);
    // The window starts kForwardLead bytes before the last entry, clamped at 0, and Position then
    // moves onto the entry itself.
    doc.ReadAt(std::max<__int64>(m_files.entryOffsets[last] - CDictionaryDoc::kForwardLead, 0));
    doc.Position(m_files.entryOffsets[last]);
    ASSERT_EQ(ExpectedLines(last), Lines(doc.ReadEntryLines(FALSE)->m_lines));
    // Backward reads must leave this forward position alone, so it is taken once and checked after
    // each read.
    const __int64 resume = doc.GetCurrentOffset();
    // The post-decrement runs i from last-1 down to 0 inclusive.
    for (std::size_t i = last; i-- > 0;) {
        // Each backward read is preceded by SetInsertMode(TRUE, 0).
        doc.SetInsertMode(TRUE, 0);
        CDictionaryEntry* entry = doc.ReadEntryLines(TRUE);
        ASSERT_EQ(ExpectedLines(i), Lines(entry->m_lines)) << "entry " << i;
        // After each backward read the entry start is the file offset of the entry just returned.
        ASSERT_EQ(m_files.entryOffsets[i], doc.GetEntryStart());
        ASSERT_EQ(resume, doc.GetCurrentOffset()) << "forward reading goes on after the last entry read";
    }
    doc.SetInsertMode(FALSE);
    // Either flag shows that the reader has reached the first entry.
    EXPECT_TRUE(doc.IsAtFirstEntry() || doc.GetEntryStart() == 0);
    EXPECT_TRUE(doc.ReadEntryLines(TRUE)->m_lines.IsEmpty()) << "nothing before the first entry";
    // The accumulated lines are the whole file in order.
    std::vector<std::string> all;
    for (std::size_t i = 0; i < m_files.entries.size(); ++i) {
        std::vector<std::string> lines = ExpectedLines(i);
        all.insert(all.end(), lines.begin(), lines.end());
    }
    // Backward reads put their lines in front of the lines already accumulated, so after reading
    // all the way back they hold the whole file from entry 0 on.
    EXPECT_EQ(all, Lines(doc.GetEntry()->m_accumulated));
}

TEST_F(DictionaryDocTest, WindowLeadsAndByteSteps)
{
    WriteBigDictionary();
    CDictionaryDoc doc;
    // Each case gives the window start expected after positioning. For example, forward to 100000
    // puts the window 20480 bytes before it, at 79520, and backward puts it 61440 bytes before it,
    // at 38560. Offsets closer to the start than those leads clamp the window to 0.
    struct Case {
        __int64 offset;
        BOOL backward;
        __int64 window;
    } cases[] = {
        {100000, FALSE, 100000 - 20480},
        {100000, TRUE, 100000 - 61440},
        {15000, FALSE, 0},
        {50000, TRUE, 0},
    };
    for (const Case& c : cases) {
        // Reading far away first makes every Position move the window instead of finding the
        // offset already loaded.
        doc.ReadAt(200000);
        doc.SetBackward(c.backward);
        doc.Position(c.offset);
        EXPECT_EQ(c.window, doc.GetBufferOffset()) << c.offset << (c.backward ? " backward" : " forward");
        EXPECT_EQ(c.offset, doc.GetCurrentOffset());
        // The byte under the cursor must be the file's byte at that offset, whichever way the
        // window was placed.
        EXPECT_EQ(static_cast<BYTE>(m_files.definitions[static_cast<std::size_t>(c.offset)]), doc.Current());
    }
    // Stepping over the window's end forward and its start backward loses no byte.
    doc.SetBackward(FALSE);
    doc.ReadAt(1000);
    for (int i = 0; i < CDictionaryDoc::kBufferSize + 10; ++i)
        doc.Next();
    // Stepping one byte past the window's end refills it starting exactly at the old end, 1000 +
    // kBufferSize, and no byte is skipped.
    EXPECT_EQ(1000 + CDictionaryDoc::kBufferSize, doc.GetBufferOffset());
    EXPECT_EQ(1000 + CDictionaryDoc::kBufferSize + 10, doc.GetCurrentOffset());
    EXPECT_EQ(static_cast<BYTE>(m_files.definitions[1000 + CDictionaryDoc::kBufferSize + 10]), doc.Current());
    doc.SetBackward(TRUE);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(doc.Back());
    // Twenty steps back from kBufferSize + 10 cross the window start and land 10 bytes before it.
    EXPECT_EQ(1000 + CDictionaryDoc::kBufferSize - 10, doc.GetCurrentOffset());
    EXPECT_EQ(static_cast<BYTE>(m_files.definitions[1000 + CDictionaryDoc::kBufferSize - 10]), doc.Current());
    // The backward refill puts the new window kBackwardLead bytes before the old start.
    EXPECT_EQ(1000 + CDictionaryDoc::kBufferSize - CDictionaryDoc::kBackwardLead, doc.GetBufferOffset());
}

TEST_F(DictionaryDocTest, WordListLinesBothWays)
{
    WriteWords({"apple", "berry", "cherry"});
    CDictionaryDoc doc;
    doc.ReadAt(0);
    std::vector<std::string> heads;
    // ReadWordListLine is called until the end flag is set, and every line it returns is
    // collected.
    while (!doc.IsAtEnd()) {
        CDictionaryLines* lines = doc.ReadWordListLine(FALSE);
        ASSERT_NE(nullptr, lines);
        for (const std::string& line : Lines(lines->m_lines))
            heads.push_back(line);
    }
    const std::string mark = "\xBD\xB3";
    EXPECT_EQ((std::vector<std::string>{mark + "apple", mark + "berry", mark + "cherry"}), heads);
    // The forward loop left the end flag set, so it is cleared before reading backward.
    doc.SetAtEnd(FALSE);
    doc.SetEntryStart(m_files.entryOffsets[2]);
    doc.Position(m_files.entryOffsets[2]);
    // Backward from the third entry's start, the reader returns the second headword, then the
    // first, then an empty result.
    EXPECT_EQ(std::vector<std::string>{mark + "berry"}, Lines(doc.ReadWordListLine(TRUE)->m_lines));
    EXPECT_EQ(std::vector<std::string>{mark + "apple"}, Lines(doc.ReadWordListLine(TRUE)->m_lines));
    EXPECT_TRUE(doc.ReadWordListLine(TRUE)->m_lines.IsEmpty());
}

TEST_F(DictionaryDocTest, HeadwordsOfLines)
{
    struct Case {
        std::string line;
        BOOL wordList;
        std::string headword;
    } cases[] = {
        {"\xBD\xB3" "apple\xBF\xB4 \xB6" "Ap\"ple\xB4, n.", FALSE, "apple"},
        {"\xBD\xB3" "apple, n.", FALSE, "apple"},
        {"\xBD\xB3" "ice cream\xB4 n.", FALSE, "ice cream"},
        {"\xBD\xB6\xB3" "box (n.)", TRUE, "box"},
        {"\xBD\xB6\xB3" "box (n.)", FALSE, "box (n.)"},
        {"\xBDplain", FALSE, "plain"},
    };
    // The same box line gives "box" in word-list mode but keeps its bracket in definitions mode,
    // so the mode flag changes where the headword is cut.
    for (const Case& c : cases)
        EXPECT_EQ(c.headword, static_cast<LPCSTR>(CDictionaryDoc::HeadwordOf(c.line.c_str(), c.wordList))) << c.line;

    CStringArray lines;
    lines.Add("text");
    lines.Add("\xBD\xB3" "first\xBF");
    lines.Add("more text");
    lines.Add("\xBD\xB3" "second\xBF");
    // The definitions file must exist before the reader is constructed, even though FindHeading
    // only looks at the array passed in.
    WriteWords({"apple"});
    CDictionaryDoc doc;
    doc.FindHeading(lines, 2, FALSE);
    EXPECT_STREQ("second", doc.GetHeading());
    lines.SetSize(3);
    doc.FindHeading(lines, 2, FALSE);
    EXPECT_STREQ("first", doc.GetHeading()) << "none below the top: searched from line 0";
    lines.RemoveAll();
    doc.FindHeading(lines, 0, FALSE);
    EXPECT_STREQ("first", doc.GetHeading()) << "none at all: the heading stays";
}

TEST_F(DictionaryDocTest, SeekProportionalFindsTheNextEntry)
{
    WriteBigDictionary();
    CDictionaryDoc doc;
    // SeekProportional(0, 20) lands on the first entry.
    doc.SeekProportional(0, 20);
    EXPECT_EQ(m_files.entries.front().headword, static_cast<LPCSTR>(doc.GetHeading()));
    // Gives the index of the first entry that starts at or after the offset. It assumes that such
    // an entry exists.
    auto entryFrom = [&](std::size_t offset) {
        std::size_t i = 0;
        while (m_files.entryOffsets[i] < offset)
            ++i;
        return i;
    };
    // 20 of 20 is expected to land on the first entry starting at or after 500 bytes before the
    // file's end.
    doc.SeekProportional(20, 20);
    std::size_t i = entryFrom(m_files.definitions.size() - 500);
    EXPECT_EQ(m_files.entries[i].headword, static_cast<LPCSTR>(doc.GetHeading())) << "500 bytes before the end";
    doc.SeekProportional(10, 20);
    i = entryFrom(m_files.definitions.size() / 2);
    EXPECT_EQ(m_files.entries[i].headword, static_cast<LPCSTR>(doc.GetHeading()));
    // The current offset is left on the found entry's start, so the next forward read begins
    // there.
    EXPECT_EQ(m_files.entryOffsets[i], doc.GetCurrentOffset());
}

TEST_F(DictionaryDocTest, EntryEndingAtTheDataEndSetsAtEnd)
{
    // A separator byte sits between the two entries, and an end-of-data byte follows the second
    // entry, with trailing bytes after it that belong to no entry.
    WriteDataFile("DICTDEFS.ROM", "\xBD\xB3one\xBF\nfirst line\n\xCA\n\xBD\xB3two\xBF\nlast line\n\x1A" "after");
    CDictionaryDoc doc;
    doc.ReadAt(0);
    EXPECT_EQ(2, doc.ReadEntryLines(FALSE)->m_lines.GetSize());
    // After the first entry, data still follows, so the end flag stays clear.
    EXPECT_FALSE(doc.IsAtEnd());
    CDictionaryEntry* entry = doc.ReadEntryLines(FALSE);
    ASSERT_EQ(2, entry->m_lines.GetSize());
    EXPECT_STREQ("last line", entry->m_lines[1]);
    // The end-of-data byte both ends the second entry's lines and sets the end flag, so the
    // trailing bytes are never read as a line.
    EXPECT_TRUE(doc.IsAtEnd());
}

TEST_F(DictionaryDocTest, DamagedDefinitionsFiles)
{
    // Missing: the message, then nothing to read.
    {
        // The message box answer is queued before the constructor, which shows the message when it
        // cannot open the file.
        host::AnswerMessageBox(">>> Error opening dict_definition_file", IDOK);
        CDictionaryDoc doc;
        EXPECT_FALSE(doc.IsOpen());
        doc.ReadAt(0);
        // With no file, reads return empty entries rather than null, and they set the end flag.
        EXPECT_TRUE(doc.ReadEntryLines(FALSE)->m_lines.IsEmpty());
        EXPECT_TRUE(doc.IsAtEnd());
        doc.SeekProportional(5, 10);
        EXPECT_TRUE(doc.ReadWordListLine(FALSE)->m_lines.IsEmpty());
    }
    // Truncated in mid-entry, a line far longer than the line buffer, no entry end, stray codes.
    const std::string longLine(5000, 'x');
    // The four inputs are: a file cut off mid-line, a 5000-byte line, separators with blank lines
    // and a lone mark, and text with no marks.
    for (const std::string& bytes :
         {std::string("\xBD\xB3one\xBF\nfirst li"), "\xBD\xB3one\xBF\n" + longLine + "\nnext\n\xCA\n\x1A",
          std::string("\xCA\xCA\xCA\n\n\n\xBD"), std::string("no marks at all")}) {
        WriteDataFile("DICTDEFS.ROM", bytes);
        CDictionaryDoc doc;
        doc.ReadAt(0);
        // At most four entries are read, so an input that never sets the end flag cannot loop
        // forever.
        for (int i = 0; i < 4 && !doc.IsAtEnd(); ++i) {
            CDictionaryEntry* entry = doc.ReadEntryLines(FALSE);
            for (INT_PTR k = 0; k < entry->m_lines.GetSize(); ++k)
                EXPECT_LE(entry->m_lines[k].GetLength(), CDictionaryDoc::kMaxLine);
        }
        // Backward reads and proportional seeks from the file's end have no expectations here.
        // They only have to return on each damaged input.
        doc.SetEntryStart(static_cast<__int64>(bytes.size()));
        doc.Position(static_cast<__int64>(bytes.size()));
        doc.ReadEntryLines(TRUE);
        doc.ReadWordListLine(TRUE);
        doc.SeekProportional(10, 10);
        doc.SeekProportional(3, 10);
    }
}

TEST_F(DictionaryDocTest, ReopenReturnsToTheEntryLastRead)
{
    WriteBigDictionary();
    CDictionaryDoc doc;
    const std::size_t i = 500;
    // Only the entry start is set before Close; Reopen is expected to go back to it.
    doc.SetEntryStart(m_files.entryOffsets[i]);
    doc.Close();
    EXPECT_FALSE(doc.IsOpen());
    ASSERT_TRUE(doc.Reopen());
    // The reopened reader's current offset is that entry's start, so the next forward read returns
    // entry 500.
    EXPECT_EQ(m_files.entryOffsets[i], doc.GetCurrentOffset());
    EXPECT_EQ(ExpectedLines(i), Lines(doc.ReadEntryLines(FALSE)->m_lines));
}

TEST_F(DictionaryDocTest, PiecesReadOnceServeAgainUntilTheFileCloses)
{
    WriteBigDictionary();
    CDictionaryDoc doc;
    // Entries far apart and back again: the window moves away and returns to pieces read before
    // (a piece read a second time is kept; the third visit finds it kept).
    for (std::size_t i : {10, 1500, 10, 1999, 1500, 10, 1500, 1999, 10}) {
        // Each visit places the window kForwardLead bytes before the entry, then positions on it,
        // so the visits jump between distant parts of the file.
        doc.SetEntryStart(m_files.entryOffsets[i]);
        doc.ReadAt(static_cast<__int64>(m_files.entryOffsets[i]) - CDictionaryDoc::kForwardLead);
        doc.Position(m_files.entryOffsets[i]);
        EXPECT_EQ(ExpectedLines(i), Lines(doc.ReadEntryLines(FALSE)->m_lines)) << i;
    }
    // Another disc's file at the same place: what was kept of the old one is not shown.
    doc.SetEntryStart(m_files.entryOffsets[10]);
    doc.Close();
    std::vector<std::string> words;
    for (int i = 0; i < 2000; ++i)
        words.push_back("other" + std::to_string(100000 + i));
    // WriteWords replaces m_files, so ExpectedLines below describes the new file and not the old
    // one.
    WriteWords(words, 6);
    ASSERT_TRUE(doc.Reopen());
    for (std::size_t i : {10, 1500, 10, 1500, 10}) {
        doc.SetEntryStart(m_files.entryOffsets[i]);
        doc.ReadAt(static_cast<__int64>(m_files.entryOffsets[i]) - CDictionaryDoc::kForwardLead);
        doc.Position(m_files.entryOffsets[i]);
        // Any piece kept from the earlier file would give the old word's lines here, and the
        // comparison would fail.
        EXPECT_EQ(ExpectedLines(i), Lines(doc.ReadEntryLines(FALSE)->m_lines)) << i;
    }
}
