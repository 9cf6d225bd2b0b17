// The message centre's messages: reading a manifest's message lines, merging them into the list,
// and the archive "vlmc.maf" written and read back byte for byte, damaged copies included.
#include "BulletinTestSupport.h"

#include "common/CheckedText.h"
#include "messages/MessageItem.h"
#include "messages/MessageList.h"

#include <ChecksumTextWriter.h>

#include <afx.h>

#include <gtest/gtest.h>

namespace bulletintest {
namespace {

using discbuilder::MessageLine;

TEST(MessageLineTest, ParsesTheFieldsAndRefusesWhatBreaksTheGrammar)
{
    struct Case {
        const char* line;
        int result;
        MessageType type;
        MessagePriority priority;
        const char* id;
        const char* subject;
        const char* text;
    } const cases[] = {
        {"MT|42|2|946684800|Hello|a|b", 0, MessageTypeText, MessagePriNormal, "42", "Hello", "a|b"},
        {"MD|AB012345|1|946684800|Quiz|answers=3", 0, MessageTypeLibrary, MessagePriLow, "AB012345", "Quiz", "answers=3"},
        {"MT|x|3|0|Urgent|now\r", 0, MessageTypeText, MessagePriHigh, "x", "Urgent", "now"},
        // No message at all: not an error.
        {"", 0, MessageTypeNone, MessagePriInvalid, "", "", ""},
        {"; a comment|MT|1", 0, MessageTypeNone, MessagePriInvalid, "", "", ""},
        // The type word.
        {"MX|42|2|946684800|Hello|text", 22, MessageTypeUnknown, MessagePriInvalid, "", "", ""},
        {"mt|42|2|946684800|Hello|text", 22, MessageTypeUnknown, MessagePriInvalid, "", "", ""},
        // The id: not empty, and able to name a file; never a path or a device.
        {"MT||2|946684800|Hello|text", 22, MessageTypeBadId, MessagePriInvalid, "", "", ""},
        {"MT|123456789|2|946684800|Hello|text", 0, MessageTypeText, MessagePriNormal, "123456789", "Hello", "text"},
        {"MT|a b|2|946684800|Hello|text", 0, MessageTypeText, MessagePriNormal, "a b", "Hello", "text"},
        {"MD|MSG-2000.01_x~|2|946684800|Hello|text", 0, MessageTypeLibrary, MessagePriNormal, "MSG-2000.01_x~", "Hello",
         "text"},
        {"MT|COM0|2|946684800|Hello|text", 0, MessageTypeText, MessagePriNormal, "COM0", "Hello", "text"},
        {"MT|console|2|946684800|Hello|text", 0, MessageTypeText, MessagePriNormal, "console", "Hello", "text"},
        {"MD|..\\evil|2|946684800|Hello|text", 22, MessageTypeBadId, MessagePriInvalid, "", "", ""},
        {"MD|../evil|2|946684800|Hello|text", 22, MessageTypeBadId, MessagePriInvalid, "", "", ""},
        {"MT|c:x|2|946684800|Hello|text", 22, MessageTypeBadId, MessagePriInvalid, "", "", ""},
        {"MT|a*|2|946684800|Hello|text", 22, MessageTypeBadId, MessagePriInvalid, "", "", ""},
        {"MT|a?|2|946684800|Hello|text", 22, MessageTypeBadId, MessagePriInvalid, "", "", ""},
        {"MT|\"a\"|2|946684800|Hello|text", 22, MessageTypeBadId, MessagePriInvalid, "", "", ""},
        {"MT|<a>|2|946684800|Hello|text", 22, MessageTypeBadId, MessagePriInvalid, "", "", ""},
        {"MT|a\tb|2|946684800|Hello|text", 22, MessageTypeBadId, MessagePriInvalid, "", "", ""},
        {"MT|a\x7f|2|946684800|Hello|text", 22, MessageTypeBadId, MessagePriInvalid, "", "", ""},
        {"MT|CON|2|946684800|Hello|text", 22, MessageTypeBadId, MessagePriInvalid, "", "", ""},
        {"MT|nul.txt|2|946684800|Hello|text", 22, MessageTypeBadId, MessagePriInvalid, "", "", ""},
        {"MT|Lpt9 .a|2|946684800|Hello|text", 22, MessageTypeBadId, MessagePriInvalid, "", "", ""},
        // Priorities 0 to 4: only 1 to 3 are priorities.
        {"MT|42|0|946684800|Hello|text", 22, MessageTypeBadPriority, MessagePriInvalid, "42", "", ""},
        {"MT|42|4|946684800|Hello|text", 22, MessageTypeBadPriority, MessagePriInvalid, "42", "", ""},
        {"MT|42||946684800|Hello|text", 22, MessageTypeBadPriority, MessagePriInvalid, "42", "", ""},
        // A date past 32 bits, or not a number.
        {"MT|42|2|4294967296|Hello|text", 22, MessageTypeText, MessagePriNormal, "42", "", ""},
        {"MT|42|2|-1|Hello|text", 22, MessageTypeText, MessagePriNormal, "42", "", ""},
        {"MT|42|2||Hello|text", 22, MessageTypeText, MessagePriNormal, "42", "", ""},
        // Empty subject or text, and a line that ends early.
        {"MT|42|2|946684800||text", 22, MessageTypeText, MessagePriNormal, "42", "", ""},
        {"MT|42|2|946684800|Hello|", 22, MessageTypeText, MessagePriNormal, "42", "Hello", ""},
        {"MT|42|2|946684800|Hello", 22, MessageTypeText, MessagePriNormal, "42", "Hello", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CMessageItem item;
        EXPECT_EQ(item.parseMsgLine(c.line), c.result);
        EXPECT_EQ(item.GetMsgType(), c.type);
        if (c.type == MessageTypeNone || c.type == MessageTypeUnknown)
            continue;
        EXPECT_EQ(item.GetMsgPriority(), c.priority);
        if (c.type != MessageTypeBadId) {
            EXPECT_STREQ(item.GetMsgID(), c.id);
        }
        if (c.result == 0) {
            EXPECT_STREQ(item.GetMsgSubj(), c.subject);
            EXPECT_STREQ(item.GetMsgText(), c.text);
            EXPECT_EQ(item.GetMsgStatus(), MessageStatUnRead);
        }
    }
    CMessageItem dated("MT|42|3|946684800|Hello|a|b");
    EXPECT_EQ(dated.GetMsgDate().GetTime(), 946684800);
    EXPECT_STREQ(dated.GetMsgPriStr(), "High");
    EXPECT_STREQ(dated.GetMsgStatStr(), "UnRead");
    EXPECT_EQ(dated.GetMsgDateStr(), CTime(946684800).Format("%m/%d/%Y"));
}

std::string g_traced;
void Capture(LPCSTR text) { g_traced += text; }

// Ids up to the longest a file name takes with its extension; a line refused for its id says so
// in the log.
TEST(MessageLineTest, AnIdThatCannotNameAFileIsRefusedAndLogged)
{
    const std::string longest(CMessageItem::LongestId, 'x');
    CMessageItem item;
    EXPECT_EQ(item.parseMsgLine(("MT|" + longest + "|2|1|s|t").c_str()), 0);
    EXPECT_EQ(std::string(item.GetMsgID()), longest);

    g_traced.clear();
    AfxSetTraceSink(&Capture);
    const int tooLong = item.parseMsgLine(("MT|" + longest + "y|2|1|s|t").c_str());
    const std::string afterLong = g_traced;
    g_traced.clear();
    const int slash = item.parseMsgLine("MT|a/b\x01|2|1|s|t");
    const std::string afterSlash = g_traced;
    g_traced.clear();
    item.parseMsgLine("MT||2|1|s|t");
    item.parseMsgLine("MT|fine|2|1|s|t");
    AfxSetTraceSink(nullptr);
    EXPECT_EQ(tooLong, kMessageLineInvalid);
    EXPECT_EQ(slash, kMessageLineInvalid);
    EXPECT_NE(afterLong.find("cannot name a file"), std::string::npos) << afterLong;
    EXPECT_EQ(afterSlash, "Message centre: a message line refused: its id \"a/b?\" cannot name a file.\n");
    EXPECT_EQ(g_traced, "") << "an empty id breaks the line's grammar; a good id says nothing";
}

TEST(MessageLineTest, TheWriterWritesWhatTheReaderReads)
{
    const MessageLine written{true, "Ab12", 3, 4000000000u, "Subject", "text|with|bars"};
    CMessageItem item;
    ASSERT_EQ(item.parseMsgLine(discbuilder::FormatMessageLine(written).c_str()), 0);
    EXPECT_EQ(item.GetMsgType(), MessageTypeLibrary);
    EXPECT_STREQ(item.GetMsgID(), "Ab12");
    EXPECT_EQ(item.GetMsgPriority(), MessagePriHigh);
    EXPECT_EQ(static_cast<std::uint32_t>(item.GetMsgDate().GetTime()), 4000000000u);
    EXPECT_STREQ(item.GetMsgText(), "text|with|bars");
    // The writer refuses what the reader would refuse.
    for (const MessageLine& bad : {MessageLine{false, "", 2, 0, "s", "t"}, MessageLine{false, "a/b", 2, 0, "s", "t"},
                                   MessageLine{false, "id", 4, 0, "s", "t"}, MessageLine{false, "id", 2, 0, "s|x", "t"},
                                   MessageLine{false, "id", 2, 0, "s", ""}, MessageLine{false, "id", 2, 0, "s", "a\nb"}})
        EXPECT_THROW(discbuilder::FormatMessageLine(bad), std::invalid_argument) << bad.id << " " << bad.subject;
    EXPECT_THROW(discbuilder::AppendMessageLines("LASTUPDATE:1\r\n", {written}), std::invalid_argument);
    // Nor may a line hold a NUL byte; the trailer's tag is a message's word like any other.
    for (const MessageLine& bad : {MessageLine{false, "id", 2, 0, std::string("a\0b", 3), "t"},
                                   MessageLine{false, "id", 2, 0, "s", std::string("\0t", 2)}})
        EXPECT_THROW(discbuilder::FormatMessageLine(bad), std::invalid_argument) << bad.subject;
    EXPECT_NO_THROW(discbuilder::FormatMessageLine({false, "id", 2, 0, "Checksum: x", "see CHECKSUM:0"}));
}

// The writer takes every id the reader takes, and only those: what it writes reads back as the
// same id.
TEST(MessageLineTest, TheWriterTakesTheIdsTheReaderTakes)
{
    const std::string longest(CMessageItem::LongestId, 'x');
    for (const std::string& id : {std::string("spring-99"), std::string("A1"), std::string("MSG-2000.01_x~"),
                                  std::string("a b"), std::string("COM0"), std::string("console"), longest}) {
        SCOPED_TRACE(id);
        CMessageItem item;
        ASSERT_EQ(item.parseMsgLine(discbuilder::FormatMessageLine({true, id, 2, 1, "s", "t"}).c_str()), 0);
        EXPECT_EQ(std::string(item.GetMsgID()), id);
    }
    for (const std::string& id : {std::string(""), longest + "y", std::string("a|b"), std::string("c:x"),
                                  std::string("..\\evil"), std::string("CON"), std::string("nul.txt"),
                                  std::string("Lpt9 .a"), std::string("a\tb"), std::string("a\0b", 3)}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(CMessageItem::IsValidId(CString(id.data(), static_cast<int>(id.size()))));
        EXPECT_THROW(discbuilder::FormatMessageLine({true, id, 2, 1, "s", "t"}), std::invalid_argument);
    }
}

class MessageListTest : public BulletinTest {
protected:
    // A parse and merge as the library's entry point runs it: read, merge, write.
    int ParseUpdate()
    {
        CMessageList list;
        return list.UpdateArchive(kUpdates);
    }
    // Ids, with a '-' after a deleted one, in list order.
    static std::string Ids(const CMessageList& list)
    {
        std::string ids;
        POSITION pos = list.GetHeadPosition();
        while (pos != NULL) {
            const CMessageItem* item = list.GetNext(pos);
            ids += std::string(item->GetMsgID()) + (item->IsDeleted() ? "-" : "") + " ";
        }
        return ids;
    }
    std::string ArchiveIds()
    {
        CMessageList list;
        EXPECT_TRUE(list.ReadArchive(kUpdates));
        return Ids(list);
    }
    // Marks a message of the archive deleted and gives it a status.
    void Change(const char* id, BOOL deleted, MessageStatus status)
    {
        CMessageList list;
        ASSERT_TRUE(list.ReadArchive(kUpdates));
        CMessageItem key;
        ASSERT_EQ(key.parseMsgLine(CString("MT|") + id + "|2|1|s|t"), 0);
        CMessageItem* item = list.Find(key);
        ASSERT_NE(item, nullptr);
        item->MarkDeleted(deleted);
        item->SetMsgStatus(status);
        ASSERT_TRUE(list.WriteArchive(kUpdates));
    }
};

TEST_F(MessageListTest, MergeAddsNewIdsOnceAndBringsBackDeletedOnes)
{
    const auto a = Text("A1", 2, 100, "First", "one");
    const auto b = Text("B2", 3, 200, "Second", "two");
    const auto c = Text("C3", 1, 300, "Third", "three");

    // Lines before the trailer are the manifest's own; a repeated line counts once; damaged lines
    // are passed over.
    Write("online.upd", discbuilder::AppendRawLines(
                            discbuilder::ManifestWithMessages({"MT|Z9|2|1|Looks like a message|x"}, {}),
                            {discbuilder::FormatMessageLine(a), discbuilder::FormatMessageLine(b),
                             discbuilder::FormatMessageLine(a), "MT||2|1|s|t", "; comment", "", "XX|D4|2|1|s|t"}));
    EXPECT_EQ(ParseUpdate(), 2);
    EXPECT_EQ(ArchiveIds(), "A1 B2 ");

    struct Step {
        const char* what;
        std::vector<MessageLine> manifest;
        std::function<void()> before;
        int count;
        const char* ids;
    } const steps[] = {
        {"nothing new", {a, b}, [] {}, 0, "A1 B2 "},
        {"a new one at the end", {c, a}, [] {}, 1, "A1 B2 C3 "},
        {"deleted while unacknowledged: brought back", {a, b, c}, [&] { Change("B2", TRUE, MessageStatRead); }, 1,
         "A1 B2 C3 "},
        {"deleted and not listed: stays deleted", {a}, [&] { Change("B2", TRUE, MessageStatAckRequested); }, 0,
         "A1 B2- C3 "},
        {"deleted and acknowledged: dropped at the next write", {a}, [&] { Change("B2", TRUE, MessageStatAcknowledged); },
         0, "A1 C3 "},
        {"then listed again: added again", {b}, [] {}, 1, "A1 C3 B2 "},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        Manifest(step.manifest);
        EXPECT_EQ(ParseUpdate(), step.count);
        EXPECT_EQ(ArchiveIds(), step.ids);
    }
    // A message brought back keeps what it had: its status stays.
    CMessageList list;
    ASSERT_TRUE(list.ReadArchive(kUpdates));
    CMessageItem key("MT|B2|2|1|s|t");
    ASSERT_NE(list.Find(key), nullptr);
    EXPECT_EQ(list.Find(key)->GetMsgStatus(), MessageStatUnRead) << "added again after it was dropped";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MessageListTest, OnlyMessageLinesThatVerifyAreMergedAndAKnownIdKeepsWhatTheReaderHas)
{
    const auto a = Text("A1", 2, 100, "First", "one");
    const auto b = Text("B2", 3, 200, "Second", "The whole of the second message, long enough to be cut in two.");
    Manifest({a, b});
    const std::string whole = Read("online.upd");
    const std::size_t closing = whole.rfind("CHECKSUM:");
    ASSERT_NE(closing, std::string::npos);
    std::string changed = whole;
    changed[whole.find("second message")] = 'S';
    std::string lower = whole;
    lower.replace(closing, 9, "checksum:");
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"the closing trailer's digits cut", whole.substr(0, closing + 9 + 7)},
        {"the closing trailer cut after its tag", whole.substr(0, closing + 9)},
        {"a character after the closing trailer's digits", whole.substr(0, closing + 9 + 8) + "x\r\n"},
        {"a message line changed", changed},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        Write("online.upd", c.bytes);
        EXPECT_EQ(ParseUpdate(), 0);
        EXPECT_EQ(ArchiveIds(), "");
    }
    // The closing trailer's tag in any case, and without its line end.
    for (const std::string& bytes : {lower, whole.substr(0, whole.size() - 2)}) {
        std::filesystem::remove(Host("vlmc.maf"));
        Write("online.upd", bytes);
        EXPECT_EQ(ParseUpdate(), 2);
        EXPECT_EQ(ArchiveIds(), "A1 B2 ");
    }

    // The manifest's trailer in any case: found as the manifest's check finds it.
    const std::string content = discbuilder::JoinTextLines({"LASTUPDATE:946684800"});
    for (const std::string& trailer : {discbuilder::ChecksumTrailer(content), std::string("ChEcKsUm:") +
                                                                              discbuilder::ChecksumTrailer(content).substr(9)}) {
        SCOPED_TRACE(trailer);
        std::filesystem::remove(Host("vlmc.maf"));
        Write("online.upd", content + trailer + "\r\n" +
                                discbuilder::MessageLinesSection(
                                    {discbuilder::FormatMessageLine(a), discbuilder::FormatMessageLine(b)}));
        EXPECT_EQ(ParseUpdate(), 2);
        EXPECT_EQ(ArchiveIds(), "A1 B2 ");
    }

    // A known id is the message the reader has: a line that changes it changes nothing, and a
    // deleted one comes back with nothing else of it changed.
    Change("A1", FALSE, MessageStatAcknowledged);
    Change("B2", TRUE, MessageStatRead);
    const std::string before = Read("vlmc.maf");
    Manifest({Text("A1", 2, 100, "First", "one, corrected"), Text("B2", 1, 300, "Second again", "two")});
    EXPECT_EQ(ParseUpdate(), 1) << "B2 brought back";
    EXPECT_EQ(ArchiveIds(), "A1 B2 ");
    CMessageList list;
    ASSERT_TRUE(list.ReadArchive(kUpdates));
    const CMessageItem* a1 = list.Find(CMessageItem("MT|A1|2|1|s|t"));
    const CMessageItem* b2 = list.Find(CMessageItem("MT|B2|2|1|s|t"));
    ASSERT_NE(a1, nullptr);
    ASSERT_NE(b2, nullptr);
    EXPECT_STREQ(a1->GetMsgText(), "one");
    EXPECT_EQ(a1->GetMsgStatus(), MessageStatAcknowledged);
    EXPECT_STREQ(b2->GetMsgSubj(), "Second");
    EXPECT_EQ(b2->GetMsgPriority(), MessagePriHigh);
    EXPECT_EQ(b2->GetMsgDate().GetTime(), 200);
    EXPECT_EQ(b2->GetMsgStatus(), MessageStatRead);
    EXPECT_FALSE(b2->IsDeleted());
    // The same lines again: nothing new, nothing written differently but the deleted flag.
    EXPECT_EQ(ParseUpdate(), 0);
    Change("B2", TRUE, MessageStatRead);
    EXPECT_TRUE(Read("vlmc.maf") == before);
    EXPECT_TRUE(Boxes().empty());
}

// One file whose lines repeat an id with a field changed (as a server that corrects a message
// in place may send it): the id is one message, announced once, and the next reading of the same
// file announces none; the first line of the id is the message.
TEST_F(MessageListTest, AnIdRepeatedWithAChangedFieldCountsOnce)
{
    const std::vector<MessageLine> lines = {
        Text("A1", 2, 100, "First", "one"),   Text("A1", 2, 100, "First", "one, corrected"),
        Text("A1", 3, 150, "First!", "one"),  Text("B2", 2, 200, "Second", "two"),
        {true, "A1", 2, 100, "First", "one"},
    };
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "with the closing trailer" : "the lines alone");
        std::filesystem::remove(Host("vlmc.maf"));
        std::vector<std::string> raw;
        for (const MessageLine& line : lines)
            raw.push_back(discbuilder::FormatMessageLine(line));
        const std::string manifest = discbuilder::ManifestWithMessages({"LASTUPDATE:946684800"}, {});
        std::string text = discbuilder::AppendRawLines(manifest, raw);
        if (!closed) {
            text = manifest;
            for (const std::string& line : raw)
                text += line + "\r\n";
        }
        Write("online.upd", text);
        EXPECT_EQ(ParseUpdate(), 2);
        EXPECT_EQ(ArchiveIds(), "A1 B2 ");
        EXPECT_EQ(ParseUpdate(), 0);
        CMessageList list;
        ASSERT_TRUE(list.ReadArchive(kUpdates));
        const CMessageItem* a1 = list.Find(CMessageItem("MT|A1|2|1|s|t"));
        ASSERT_NE(a1, nullptr);
        EXPECT_STREQ(a1->GetMsgText(), "one");
        EXPECT_EQ(a1->GetMsgType(), MessageTypeText);
    }
    EXPECT_TRUE(Boxes().empty());
}

// The trailer's word inside a message ("checksum:", any case, mid-line, even at the start of the
// text) is the message's own, in both forms of the file; so is a text that ends like a trailer.
TEST_F(MessageListTest, AMessageThatSpeaksOfTheChecksumIsAMessage)
{
    const std::vector<MessageLine> messages = {
        Text("A1", 2, 100, "Before", "plain"),
        Text("C1", 2, 110, "Checks", "compare the checksum: it must match"),
        Text("C2", 2, 120, "CHECKSUM: a subject", "Checksum:00000000"),
        Text("C3", 2, 130, "Last", "ends like one CHECKSUM:0123ABCD"),
    };
    std::vector<std::string> raw;
    for (const MessageLine& m : messages)
        raw.push_back(discbuilder::FormatMessageLine(m));
    const std::string manifest = discbuilder::ManifestWithMessages({"LASTUPDATE:946684800"}, {});
    std::string alone = manifest;
    for (const std::string& line : raw)
        alone += line + "\r\n";
    const struct {
        const char* what;
        std::string bytes;
    } forms[] = {
        {"with the closing trailer", discbuilder::AppendRawLines(manifest, raw)},
        {"the lines alone", alone},
        {"the lines alone, the last without its end", alone.substr(0, alone.size() - 2)},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.what);
        std::filesystem::remove(Host("vlmc.maf"));
        Write("online.upd", form.bytes);
        CStringArray lines;
        EXPECT_NE(ReadMessageLines(CString(kUpdates), lines), messageLinesDamaged);
        EXPECT_EQ(ParseUpdate(), 4);
        EXPECT_EQ(ArchiveIds(), "A1 C1 C2 C3 ");
        CMessageList list;
        ASSERT_TRUE(list.ReadArchive(kUpdates));
        for (const MessageLine& m : messages) {
            const CMessageItem* item = list.Find(CMessageItem(discbuilder::FormatMessageLine(m).c_str()));
            ASSERT_NE(item, nullptr) << m.id;
            EXPECT_EQ(std::string(item->GetMsgSubj()), m.subject);
            EXPECT_EQ(std::string(item->GetMsgText()), m.text);
        }
    }
    EXPECT_TRUE(Boxes().empty());
}

// A NUL byte has no place in a line of text: message lines that hold one are damaged, in either
// form and wherever it stands, and none of them is used; never a line cut at it. An archive whose
// message holds one is damaged too.
TEST_F(MessageListTest, AMessageLineHoldingANulByteIsDamagedOnEveryRoad)
{
    const std::string good = discbuilder::FormatMessageLine(Text("A1", 2, 100, "First", "one"));
    const std::string manifest = discbuilder::ManifestWithMessages({"LASTUPDATE:946684800"}, {});
    for (const std::string& nul : {std::string("\0MT|N1|2|1|s|t", 14), std::string("MT|N1|2|1|s|t\0rest", 18),
                                   std::string("\0", 1)}) {
        for (const bool closed : {true, false}) {
            SCOPED_TRACE(closed ? "with the closing trailer" : "the lines alone");
            std::filesystem::remove(Host("vlmc.maf"));
            Write("online.upd", closed ? discbuilder::AppendRawLines(manifest, {good, nul})
                                       : manifest + good + "\r\n" + nul + "\r\n");
            CStringArray lines;
            EXPECT_EQ(ReadMessageLines(CString(kUpdates), lines), messageLinesDamaged);
            EXPECT_EQ(lines.GetSize(), 0);
            EXPECT_EQ(ParseUpdate(), 0);
            EXPECT_EQ(ArchiveIds(), "");
        }
    }
    EXPECT_TRUE(Boxes().empty());

    // The archive's road: a text with a NUL byte in it is not one the centre wrote.
    Write("vlmc.maf", ArchiveBytes()
                          .Long(2)
                          .Record(7, 2, 1, 0, "A1", 1, "s", "t")
                          .Record(7, 2, 1, 0, "B2", 2, "s", std::string("before\0after", 12))
                          .bytes);
    host::AnswerMessageBox("vlmc.maf", IDOK);
    {
        CMessageList list;
        EXPECT_FALSE(list.ReadArchive(kUpdates));
        EXPECT_EQ(Ids(list), "A1 ");
    }
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("bad format"), std::string::npos) << boxes[0];
}

// The lines alone after the manifest's trailer, as a server of the file's first format writes
// them (no closing trailer): every line is read as it comes.
TEST_F(MessageListTest, MessageLinesWithoutAClosingTrailerAreMergedAsTheyCome)
{
    const auto a = Text("A1", 2, 100, "First", "one");
    const auto b = Text("B2", 3, 200, "Second", "two|and a bar");
    const std::string manifest = discbuilder::ManifestWithMessages({"LASTUPDATE:946684800"}, {});
    const std::string la = discbuilder::FormatMessageLine(a), lb = discbuilder::FormatMessageLine(b);
    const struct {
        const char* what;
        std::string lines;
    } cases[] = {
        {"CR LF", la + "\r\n" + lb + "\r\n"},
        {"LF alone, the last line without its end", la + "\n" + lb},
        {"blank and comment lines among them", "\r\n; a comment\r\n" + la + "\r\n\r\n" + lb + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Host("vlmc.maf"));
        Write("online.upd", manifest + c.lines);
        EXPECT_EQ(ParseUpdate(), 2);
        EXPECT_EQ(ArchiveIds(), "A1 B2 ");
        CMessageList list;
        ASSERT_TRUE(list.ReadArchive(kUpdates));
        const CMessageItem* item = list.Find(CMessageItem(lb.c_str()));
        ASSERT_NE(item, nullptr);
        EXPECT_STREQ(item->GetMsgText(), "two|and a bar");
    }
    // Only line ends after the trailer: no message.
    std::filesystem::remove(Host("vlmc.maf"));
    Write("online.upd", manifest + "\r\n\r\n");
    EXPECT_EQ(ParseUpdate(), 0);
    EXPECT_EQ(ArchiveIds(), "");
    EXPECT_TRUE(Boxes().empty());
}

// An acknowledgement asked for and never answered is never kept as asked for: it is written as
// due, and an archive that still holds one (an older one) reads it as due.
TEST_F(MessageListTest, AnAcknowledgementLeftUnansweredIsDueAgain)
{
    Write("vlmc.maf", ArchiveBytes()
                          .Long(2)
                          .Record(7, 2, 4, 0, "DONE1", 100, "Done", "a")
                          .Record(7, 2, 3, 0, "ASKED1", 200, "Asked", "b")
                          .bytes);
    CMessageList list;
    ASSERT_TRUE(list.ReadArchive(kUpdates));
    CMessageItem* asked = list.Find(CMessageItem("MT|ASKED1|2|1|s|t"));
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->GetMsgStatus(), MessageStatRead);
    EXPECT_EQ(list.GetNextMsgToAck(), asked);

    asked->SetMsgStatus(MessageStatAckRequested);
    ASSERT_TRUE(list.WriteArchive(kUpdates));
    EXPECT_TRUE(Read("vlmc.maf") == ArchiveBytes()
                                        .Long(2)
                                        .Record(7, 2, 4, 0, "DONE1", 100, "Done", "a")
                                        .Record(7, 2, 2, 0, "ASKED1", 200, "Asked", "b")
                                        .bytes);
    EXPECT_EQ(asked->GetMsgStatus(), MessageStatAckRequested) << "the list itself keeps what it has";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MessageListTest, AManifestWithoutTrailerAddsNothingAndAMissingOneIsTold)
{
    Write("online.upd", "LASTUPDATE:1\r\nMT|A1|2|1|Subject|text\r\n");
    EXPECT_EQ(ParseUpdate(), 0);
    EXPECT_EQ(ArchiveIds(), "");

    std::filesystem::remove(Host("online.upd"));
    std::filesystem::remove(Host("vlmc.maf"));
    host::AnswerMessageBox("Error encountered while processing messages.", IDOK);
    EXPECT_EQ(ParseUpdate(), 0);
    const auto log = host::MessageBoxLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().caption, "Veltra Message Centre Error");
    EXPECT_EQ(log.back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_NE(log.back().text.find("\r\nPath: T:\\dl\\online.upd"), std::string::npos) << log.back().text;
    EXPECT_FALSE(Exists("vlmc.maf")) << "nothing written after a failed parse";
}

// An id beyond letters and digits goes from the tools' manifest through the merge into the
// archive and back.
TEST_F(MessageListTest, AnIdOfAnyFileNameCharactersRoundTrips)
{
    Manifest({Text("spring-99", 2, 100, "Spring", "text"), Text("MSG 2000.01_x~", 1, 200, "Other", "more")});
    EXPECT_EQ(ParseUpdate(), 2);
    EXPECT_EQ(ArchiveIds(), "spring-99 MSG 2000.01_x~ ");
}

TEST_F(MessageListTest, TheArchiveRoundTripsByteForByte)
{
    // Strings on both sides of each length prefix's limits.
    const std::string s254(254, 'a'), s255(255, 'b'), s65534(65534, 'c'), s65535(65535, 'd'), s70000(70000, 'e');
    Manifest({Text("A1", 3, 946684800, s254, s255), Text("B2", 1, 4294967295u, s65534, s65535),
              Text("C3", 2, 0, "short", s70000), {true, "LIB1", 2, 5, "Library", "args"}});
    EXPECT_EQ(ParseUpdate(), 4);
    ArchiveBytes expected;
    expected.Long(4)
        .Record(7, 1, 1, 0, "A1", 946684800, s254, s255)
        .Record(7, 3, 1, 0, "B2", 4294967295u, s65534, s65535)
        .Record(7, 2, 1, 0, "C3", 0, "short", s70000)
        .Record(6, 2, 1, 0, "LIB1", 5, "Library", "args");
    const std::string written = Read("vlmc.maf");
    ASSERT_EQ(written.size(), expected.bytes.size());
    EXPECT_TRUE(written == expected.bytes);
    // The long form of 65534: 0xFFFE after 0xFF would mark wide text.
    const std::string b2 = std::string(1, '\xFF') + "\xFF\xFF" + std::string("\xFE\xFF\x00\x00", 4);
    EXPECT_NE(written.find(b2), std::string::npos);

    // Read back and written again: the same bytes, every field kept.
    CMessageList list;
    ASSERT_TRUE(list.ReadArchive(kUpdates));
    ASSERT_EQ(list.GetNumMsgs(), 4);
    CMessageItem* c3 = list.Find(CMessageItem("MT|C3|2|1|s|t"));
    ASSERT_NE(c3, nullptr);
    EXPECT_EQ(c3->GetMsgText().GetLength(), 70000);
    EXPECT_EQ(c3->GetMsgPriority(), MessagePriNormal);
    ASSERT_TRUE(list.WriteArchive(kUpdates));
    EXPECT_TRUE(Read("vlmc.maf") == expected.bytes);
    EXPECT_FALSE(Exists("vlmc.maf.~1"));

    // A shorter list leaves no stale tail behind it.
    list.RemoveAllMessages();
    ASSERT_TRUE(list.WriteArchive(kUpdates));
    EXPECT_EQ(Read("vlmc.maf"), std::string(4, '\0'));
    // An empty file is an empty archive.
    Write("vlmc.maf", "");
    EXPECT_EQ(ArchiveIds(), "");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MessageListTest, ADamagedArchiveKeepsWhatCameBeforeTheDamageAndIsSetAsideUnderAFreeName)
{
    ArchiveBytes good;
    good.Long(1).Record(7, 2, 1, 0, "A1", 100, "Subject", "Text");
    auto with = [&](std::function<void(ArchiveBytes&)> change) {
        ArchiveBytes b;
        change(b);
        return b.bytes;
    };
    const std::string two = with([](ArchiveBytes& b) {
        b.Long(3).Record(7, 2, 1, 0, "A1", 1, "s", "t").Record(6, 3, 2, 1, "B2", 2, "u", "v");
        b.Record(7, 2, 1, 0, "C3", 3, "w", "x");
    });
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
        const char* kept;  // the ids read before the damage
    } const cases[] = {
        {"cut inside the count", good.bytes.substr(0, 3), "past its end", ""},
        {"cut inside a record", good.bytes.substr(0, good.bytes.size() - 3), "past its end", ""},
        {"cut below the smallest record", good.bytes.substr(0, 30), "past its end", ""},
        {"cut at the last byte", good.bytes.substr(0, good.bytes.size() - 1), "past its end", ""},
        {"cut in the third record", two.substr(0, two.size() - 4), "past its end", "A1 B2- "},
        {"a count of 2^31", with([](ArchiveBytes& b) { b.Long(0x80000000u).Record(7, 2, 1, 0, "A1", 1, "s", "t"); }),
         "bad format", ""},
        {"a count past the bytes", with([](ArchiveBytes& b) { b.Long(0x7FFFFFFFu).Record(7, 2, 1, 0, "A1", 1, "s", "t"); }),
         "past its end", "A1 "},
        {"a length past the end",
         with([](ArchiveBytes& b) {
             b.Long(1).Long(7).Long(2).Long(1).Long(1).Long(0).String("A1").Long(1);
             b.bytes += "\xFF\xFF\xFF";
             b.Long(0x7FFFFFF0u);
             b.bytes += "short";
         }),
         "past its end", ""},
        {"a bad status", with([](ArchiveBytes& b) { b.Long(1).Record(7, 2, 9, 0, "A1", 1, "s", "t"); }), "bad format", ""},
        {"a bad type", with([](ArchiveBytes& b) { b.Long(1).Record(0, 2, 1, 0, "A1", 1, "s", "t"); }), "bad format", ""},
        {"a bad priority", with([](ArchiveBytes& b) { b.Long(1).Record(7, 0, 1, 0, "A1", 1, "s", "t"); }), "bad format",
         ""},
        {"a bad deleted flag", with([](ArchiveBytes& b) { b.Long(1).Record(7, 2, 1, 2, "A1", 1, "s", "t"); }),
         "bad format", ""},
        {"a bad download state", with([](ArchiveBytes& b) { b.Long(1).Record(7, 2, 1, 0, "A1", 1, "s", "t", 7); }),
         "bad format", ""},
        {"an id that is a path", with([](ArchiveBytes& b) { b.Long(1).Record(7, 2, 1, 0, "..\\x", 1, "s", "t"); }),
         "bad format", ""},
        {"bytes after the last record", good.bytes + "x", "bad format", "A1 "},
        {"an id twice",
         with([](ArchiveBytes& b) { b.Long(2).Record(7, 2, 1, 0, "A1", 1, "s", "t").Record(6, 3, 2, 0, "A1", 2, "u", "v"); }),
         "bad format", "A1 "},
    };
    Manifest({Text("N1", 2, 5, "New", "text")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("vlmc.maf", c.bytes);
        host::AnswerMessageBox("vlmc.maf", IDOK);
        {
            CMessageList list;
            EXPECT_FALSE(list.ReadArchive(kUpdates));
            EXPECT_EQ(Ids(list), c.kept);
        }
        auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.error), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("The damaged file has been kept as T:\\dl\\vlmc.bad."), std::string::npos) << boxes[0];
        EXPECT_TRUE(Read("vlmc.bad") == c.bytes) << "the damaged copy kept as it was";
        EXPECT_EQ(ArchiveIds(), c.kept) << "what was read is written back at once";

        // Damaged again: the parse merges into what still reads; the first copy stays, the
        // second has a name of its own.
        Write("vlmc.maf", c.bytes);
        host::AnswerMessageBox("vlmc.maf", IDOK);
        EXPECT_EQ(ParseUpdate(), 1);
        boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("kept as T:\\dl\\vlmc.bad2."), std::string::npos) << boxes[0];
        EXPECT_EQ(ArchiveIds(), std::string(c.kept) + "N1 ");
        EXPECT_TRUE(Read("vlmc.bad") == c.bytes);
        EXPECT_TRUE(Read("vlmc.bad2") == c.bytes);
        for (const char* name : {"vlmc.maf", "vlmc.bad", "vlmc.bad2"})
            std::filesystem::remove(Host(name));
    }
}

// An archive kept elsewhere through a symbolic link: when damaged, its bytes are copied aside
// beside the link, what was read is written into the file the link stands for, and the link
// stays one; the next read meets no damage.
TEST_F(MessageListTest, ADamagedArchiveBehindALinkIsCopiedAsideAndTheLinkKept)
{
    const std::string cut =
        ArchiveBytes().Long(2).Record(7, 2, 1, 0, "A1", 1, "s", "t").Record(6, 3, 2, 1, "B2", 2, "u", "v").bytes;
    const std::string damaged = cut.substr(0, cut.size() - 2);
    const std::filesystem::path own = dir.path() / "reader" / "messages.maf";
    std::filesystem::create_directories(own.parent_path());
    {
        std::ofstream out(own, std::ios::binary);
        out << damaged;
    }
    std::filesystem::permissions(own, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink("../../reader/messages.maf", Host("vlmc.maf"));
    host::AnswerMessageBox("vlmc.maf", IDOK);
    {
        CMessageList list;
        EXPECT_FALSE(list.ReadArchive(kUpdates));
        EXPECT_EQ(Ids(list), "A1 ");
    }
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("kept as T:\\dl\\vlmc.bad."), std::string::npos) << boxes[0];
    EXPECT_TRUE(Read("vlmc.bad") == damaged);
    EXPECT_FALSE(std::filesystem::is_symlink(Host("vlmc.bad")));
    EXPECT_EQ(std::filesystem::status(Host("vlmc.bad")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(std::filesystem::is_symlink(Host("vlmc.maf")));
    EXPECT_EQ(std::filesystem::read_symlink(Host("vlmc.maf")), "../../reader/messages.maf");
    EXPECT_EQ(ArchiveIds(), "A1 ");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(Exists("vlmc.bad2"));
}

// A save into an archive with a second name (written in place) that was killed half way left
// it cut short and its whole old bytes beside it: the next read puts them back, keeps the cut
// bytes beside it, says so and where, and reads every message.
TEST_F(MessageListTest, AReadTakesBackWhatAnUnfinishedSaveInPlaceCut)
{
    const std::string whole =
        ArchiveBytes().Long(2).Record(7, 2, 1, 0, "A1", 1, "s", "t").Record(6, 3, 2, 1, "B2", 2, "u", "v").bytes;
    Write("vlmc.maf", whole.substr(0, 20));
    Write("vlmc.maf.~old", whole);
    std::filesystem::create_hard_link(Host("vlmc.maf"), dir.path() / "t" / "twin.maf");
    host::AnswerMessageBox("A save of T:\\dl\\vlmc.maf did not finish", IDOK);
    EXPECT_EQ(ArchiveIds(), "A1 B2- ");
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("What it held until then has been kept as T:\\dl\\vlmc.maf.damaged."), std::string::npos)
        << boxes[0];
    EXPECT_TRUE(Read("vlmc.maf.damaged") == whole.substr(0, 20));
    EXPECT_FALSE(Exists("vlmc.maf.~old"));
    EXPECT_FALSE(Exists("vlmc.bad"));
    EXPECT_TRUE(Read("vlmc.maf") == whole);
    std::ifstream twin(dir.path() / "t" / "twin.maf", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(twin), std::istreambuf_iterator<char>()) == whole);
}

// A damaged archive that cannot be moved aside is left as it is and never written over.
TEST_F(MessageListTest, ADamagedArchiveThatCannotBeSetAsideIsLeftAlone)
{
    const std::string cut = ArchiveBytes().Long(2).Record(7, 2, 1, 0, "A1", 1, "s", "t").bytes;
    Write("vlmc.maf", cut);
    for (int i = 1; i <= 99; ++i)
        Write(i == 1 ? "vlmc.bad" : "vlmc.bad" + std::to_string(i), "earlier");
    Manifest({Text("N1", 2, 5, "New", "text")});
    host::AnswerMessageBox("vlmc.maf", IDOK);
    EXPECT_EQ(ParseUpdate(), 0);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("could not be set aside"), std::string::npos) << boxes[0];
    EXPECT_TRUE(Read("vlmc.maf") == cut);
    EXPECT_EQ(Read("vlmc.bad99"), "earlier");
}

TEST_F(MessageListTest, AWriteThatFailsLeavesTheArchiveAsItWas)
{
    Manifest({Text("A1", 2, 100, "First", "one"), Text("B2", 2, 200, "Second", "two")});
    ASSERT_EQ(ParseUpdate(), 2);
    const std::string before = Read("vlmc.maf");
    Manifest({Text("C3", 2, 300, "Third", "three")});
    // The drive fills up while the new archive is written.
    ASSERT_TRUE(host::SetDriveFreeSpace('T', 16, 1000000));
    host::AnswerMessageBox("vlmc", IDOK);
    EXPECT_EQ(ParseUpdate(), 0) << "not kept: not counted as new";
    ASSERT_TRUE(host::ClearDriveFreeSpace('T'));
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Disk full"), std::string::npos) << boxes[0];
    EXPECT_TRUE(Read("vlmc.maf") == before);
    EXPECT_FALSE(Exists("vlmc.maf.~1"));
    EXPECT_EQ(ArchiveIds(), "A1 B2 ");
}

}  // namespace
}  // namespace bulletintest
