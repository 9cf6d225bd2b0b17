// Feeds arbitrary message archives "vlmc.maf" to the message centre's archive reader under
// AddressSanitizer and UBSan: in memory, and as the file beside a manifest.
// Besides crashes, leaks and hangs, the run stops on a broken promise of the reader:
// - an archive that reads holds messages within the grammar, each id once, and writes back
//   no longer than it was; written, read back and written again it gives the same messages and
//   the same bytes (see MessageFuzzChecks.h);
// - a damaged archive read from its file keeps the messages read before the damage (those the
//   memory reading gives), is moved aside as "vlmc.bad" byte for byte, shows one box, and the
//   messages kept are written back as the archive at once; one that reads is left where it was;
// - the file and the memory reading agree.
#include "FuzzSupport.h"
#include "MessageFuzzChecks.h"

#include <MessageLinesWriter.h>

#include <afxwin.h>

#include <host/UiScript.h>

#include <fstream>
#include <iterator>

namespace {

const char kUpdates[] = "T:\\dl\\online.upd";

std::string ReadHost(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

void FuzzSetUp()
{
    std::filesystem::create_directories(fuzz::ScratchFolder() / "dl");
    new CWinApp("Bulletin Fuzz");  // shows the errors in message boxes
    host::SetUiFailureHandler([](const std::string&) {});  // the boxes are counted below
}

void WriteFuzzSeeds(const fuzz::SeedSink& seeds)
{
    // Archives as the list writes them, of messages that the disc builder's writer wrote.
    using discbuilder::MessageLine;
    const std::vector<MessageLine> messages = {
        {false, "A1", 3, 946684800, "First", "one|two"},
        {true, "LIB00001", 2, 4294967295u, "Library", "args"},
        {false, "C3", 1, 0, std::string(300, 's'), std::string(1000, 't')},
    };
    CMessageList list;
    seeds.Add("empty", fuzz::StoreList(list));
    for (std::size_t i = 0; i < messages.size(); ++i) {
        CMessageItem item;
        if (item.parseMsgLine(discbuilder::FormatMessageLine(messages[i]).c_str()) != 0)
            fuzz::Fail("a written message line does not read", "");
        if (i == 1) {
            item.MarkDeleted(TRUE);
            item.SetMsgStatus(MessageStatRead);
        }
        list.Merge(item);
        seeds.Add("messages" + std::to_string(i + 1), fuzz::StoreList(list));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string input(reinterpret_cast<const char*>(pData), nSize);

    CMessageList list;
    const bool bRead = fuzz::LoadList(list, input);
    if (bRead) {
        fuzz::CheckList(list, input);
        if (fuzz::StoreList(list).size() > input.size())
            fuzz::Fail("an archive that reads writes back longer", input);
    }

    // The same bytes as the file beside the manifest.
    const auto dl = fuzz::ScratchFolder() / "dl";
    std::filesystem::remove(dl / "vlmc.bad");
    {
        std::ofstream out(dl / "vlmc.maf", std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    host::ResetUiScript();
    CMessageList fromFile;
    const BOOL bFileRead = fromFile.ReadArchive(kUpdates);
    const std::size_t nBoxes = host::MessageBoxLog().size();
    if (bFileRead) {
        if (!bRead && !input.empty())
            fuzz::Fail("the file reads where the memory did not", input);
        if (nBoxes != 0)
            fuzz::Fail("an archive that read showed a box", input);
        if (fuzz::DescribeList(fromFile) != fuzz::DescribeList(list))
            fuzz::Fail("the file gives other messages than the memory", input);
        if (ReadHost(dl / "vlmc.maf") != input)
            fuzz::Fail("an archive that read was changed", input);
    } else {
        if (bRead)
            fuzz::Fail("the file does not read where the memory did", input);
        if (fuzz::DescribeList(fromFile) != fuzz::DescribeList(list))
            fuzz::Fail("a damaged archive kept other messages than those before the damage", input);
        if (nBoxes != 1)
            fuzz::Fail("a damaged archive did not show one box", input);
        if (ReadHost(dl / "vlmc.bad") != input)
            fuzz::Fail("a damaged archive was not moved aside as it was", input);
        if (ReadHost(dl / "vlmc.maf") != fuzz::StoreList(fromFile))
            fuzz::Fail("the messages kept from a damaged archive were not written back", input);
    }
    return 0;
}
