// Feeds arbitrary Month In Brief files to their reader and the page's rich text under
// AddressSanitizer and UBSan. The first byte chooses the month and year the file is read for
// and (lowest bit) whether the harness puts the checksum right; the rest is the file.
// Besides crashes, leaks and hangs, the run stops on a broken promise:
// - a file that fails its check gives no picture and no entries;
// - the entries' days are days of the month, their texts without "|" or line ends, the picture
//   name empty or a plain picture name;
// - the page's rich text reads back whole through the rich edit control's reader, its text the
//   headings and the entries' texts exactly (no entry carries rich-text commands of its own).
#include "FuzzSupport.h"

#include "online/DownloadName.h"
#include "online/MonthBriefFile.h"
#include "online/MonthBriefRtf.h"

#include <MonthlyUpdateWriter.h>

#include <host/RtfReader.h>

#include <fstream>
#include <string>

namespace {

const char kPath[] = "T:\\mb199907.001";
const int kYears[] = {1999, 2000, 1900, 2004};

std::string g_input;

void Check(bool ok, const char* what)
{
    if (!ok)
        fuzz::Fail(what, g_input);
}

// The text the reader gives for the page of these entries.
std::string ExpectedText(int nMonth, const CArray<MONTH_BRIEF_ENTRY>& entries)
{
    std::string text;
    int nLastDay = 0;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        if (entries[i].nDay != nLastDay) {
            nLastDay = entries[i].nDay;
            text += std::string(CMonthBriefFile::GetMonthName(nMonth)) + " " + std::to_string(nLastDay) + "\r\n";
        }
        for (int c = 0; c < entries[i].strText.GetLength(); ++c) {
            const unsigned char ch = static_cast<unsigned char>(entries[i].strText[c]);
            text += ch < 0x20 || ch == 0x7F ? ' ' : static_cast<char>(ch);
        }
        text += "\r\n\r\n";
    }
    return text + "\r\n";
}

}  // namespace

void FuzzSetUp() { fuzz::ScratchFolder(); }

void WriteFuzzSeeds(const fuzz::SeedSink& seeds)
{
    const std::string july = discbuilder::MonthInBriefText(
        "mb199907.gif", {{1, "Canada Day."}, {4, "Fireworks {and} \\par"}, {4, "Caf\xe9 au lait"}, {31, "End."}});
    seeds.Add("july", std::string(1, '\x0d') + july);
    seeds.Add("nopicture", std::string(1, '\x0d') + discbuilder::MonthInBriefText("", {{15, "Middle"}}));
    seeds.Add("raw", std::string(1, '\x0c') + july);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    g_input.assign(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    const int nMonth = 1 + (pData[0] >> 1) % 12;
    const int nYear = kYears[(pData[0] >> 5) % 4];
    const std::string bytes = (pData[0] & 1) ? fuzz::WithTrailer(g_input) : g_input;
    {
        std::ofstream out(fuzz::ScratchFolder() / "mb199907.001", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    CMonthBriefFile file;
    const int nRead = file.Read(kPath, nMonth, nYear);
    Check(nRead == CMonthBriefFile::readOk || nRead == CMonthBriefFile::readCorrupt, "an unknown read result");
    if (nRead != CMonthBriefFile::readOk) {
        Check(file.GetPictureName().IsEmpty() && file.GetEntries().GetSize() == 0, "a failed file left entries");
        return 0;
    }
    Check(file.GetPictureName().IsEmpty() || GetDownloadKind(file.GetPictureName()) == downloadGif,
          "a picture name of no picture form");
    const auto& entries = file.GetEntries();
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        Check(entries[i].nDay >= 1 && entries[i].nDay <= CMonthBriefFile::GetDaysInMonth(nMonth, nYear),
              "an entry's day outside the month");
        Check(entries[i].strText.FindOneOf("|\r\n") < 0, "an entry's text with a bar or a line end");
        Check(entries[i].strText.GetLength() <= CMonthBriefFile::maxLineLength, "an entry longer than a line");
    }

    const CString strRtf = CMonthBriefRtf::Entries(nMonth, entries);
    const host::RtfDocument doc = host::ReadRtf(std::string_view(strRtf, strRtf.GetLength()));
    Check(doc.status == host::RtfStatus::Ok, "the page's rich text does not read whole");
    Check(doc.text == ExpectedText(nMonth, entries), "the page's text is not the headings and the entries");
    return 0;
}
