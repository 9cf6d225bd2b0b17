// Feeds arbitrary manifests to the message centre's message-line parser under AddressSanitizer
// and UBSan: the lines after the first one holding "CHECKSUM:" are merged into a message list,
// and every line of the input also goes to the line parser on its own.
// Besides crashes, leaks and hangs, the run stops on a broken promise of the parser:
// - a line reads as a message (0, type MD or MT), as no message (0, type none: a blank or
//   comment line) or is refused (kMessageLineInvalid with the reason as its type);
// - a message's fields keep to the grammar, and the disc builder's writer writes them back
//   into a line that reads as the same message;
// - the merged list counts what it added, holds each id once, and its archive round trips
//   (see MessageFuzzChecks.h); merging the same manifest again adds nothing.
#include "FuzzSupport.h"
#include "MessageFuzzChecks.h"

#include <MessageLinesWriter.h>

#include <fstream>

namespace {

const char kUpdates[] = "T:\\dl\\online.upd";

void CheckLine(const std::string& line, std::string_view input)
{
    CMessageItem item;
    const int nResult = item.parseMsgLine(line.c_str());
    const MessageType type = item.GetMsgType();
    if (nResult != 0 && nResult != kMessageLineInvalid)
        fuzz::Fail("a line result of neither kind", input);
    const bool bMessage = type == MessageTypeLibrary || type == MessageTypeText;
    if (nResult == 0 && !bMessage && type != MessageTypeNone)
        fuzz::Fail("a line read with an error type", input);
    if (nResult != 0 && type == MessageTypeNone)
        fuzz::Fail("a line refused without its reason", input);
    if (nResult != 0 || !bMessage)
        return;
    if (!CMessageItem::IsValidId(item.GetMsgID()) || item.GetMsgSubj().IsEmpty() || item.GetMsgText().IsEmpty() ||
        item.GetMsgSubj().Find('|') >= 0 || item.GetMsgStatus() != MessageStatUnRead)
        fuzz::Fail("a message outside the grammar", input);

    discbuilder::MessageLine written;
    written.library = type == MessageTypeLibrary;
    written.id = item.GetMsgID();
    written.priority = item.GetMsgPriority() == MessagePriLow ? 1 : item.GetMsgPriority() == MessagePriNormal ? 2 : 3;
    written.date = static_cast<std::uint32_t>(item.GetMsgDate().GetTime());
    written.subject = item.GetMsgSubj();
    written.text = item.GetMsgText();
    CMessageItem again;
    if (again.parseMsgLine(discbuilder::FormatMessageLineUnchecked(written).c_str()) != 0 ||
        fuzz::DescribeMessage(again) != fuzz::DescribeMessage(item))
        fuzz::Fail("a message written back reads as another", input);
}

}  // namespace

void FuzzSetUp() { std::filesystem::create_directories(fuzz::ScratchFolder() / "dl"); }

void WriteFuzzSeeds(const fuzz::SeedSink& seeds)
{
    using discbuilder::MessageLine;
    const std::vector<MessageLine> messages = {
        {false, "A1", 3, 946684800, "First", "one|two"},
        {true, "LIB00001", 2, 4294967295u, "Library", "args"},
        {false, "C3", 1, 0, "Third", "x"},
    };
    seeds.Add("messages", discbuilder::ManifestWithMessages({"FL:flg00003", "FLSZ:3|2|1"}, messages));
    seeds.Add("damaged", discbuilder::AppendRawLines(discbuilder::ManifestWithMessages({}, {messages[0]}),
                                                     {"MT||2|1|s|t", "; comment", "", "XX|D4|2|1|s|t",
                                                      "MT|B2|4|1|s|t", "MT|B2|2|4294967296|s|t", "MT|B2|2|1||t"}));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string input(reinterpret_cast<const char*>(pData), nSize);
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        CheckLine(input.substr(start, end - start), input);
        start = end + 1;
    }

    {
        std::ofstream out(fuzz::ScratchFolder() / "dl" / "online.upd", std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    CMessageList list;
    const int nAdded = list.MergeUpdates(kUpdates);
    if (nAdded != list.GetNumMsgs())
        fuzz::Fail("the merge counted other than it added", input);
    fuzz::CheckList(list, input);
    if (list.MergeUpdates(kUpdates) != 0)
        fuzz::Fail("merging the same manifest again added messages", input);
    return 0;
}
