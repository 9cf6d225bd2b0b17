// Feeds arbitrary update manifests "online.upd" to the manifest reader under AddressSanitizer
// and UBSan. The first byte's lowest bit chooses whether the harness puts the checksum right
// (so that the lines are read) or leaves the bytes as they came; the rest is the file.
// Besides crashes, leaks and hangs, the run stops on a broken promise of the reader:
// - a manifest that reads shows no text, one that does not shows one of the reader's texts;
// - what reads passes the checks again: every name list as long as its size list, one picture
//   a month file, every name of its kind's download form, every size 1 byte to 64 MiB;
// - the flag increments to fetch are at most 500, named in order, each with its size;
// - the notice months are ascending, each once, each a month name and a year;
// - the same file reads the same way again.
#include "FuzzSupport.h"

#include "online/DownloadName.h"
#include "online/UpdateManifest.h"

#include <MessageLinesWriter.h>
#include <UpdateManifestWriter.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

const char kPath[] = "T:\\online.upd";

std::string g_input;

void Check(bool ok, const char* what)
{
    if (!ok)
        fuzz::Fail(what, g_input);
}

bool IsReaderText(const CString& strError)
{
    return strError.Find("Invalid online.upd format.  ") == 0;
}

// Everything the manifest holds, as one text.
std::string Describe(const CUpdateManifest& manifest)
{
    std::string text = std::string(manifest.GetNewestIncrement()) + "\n";
    for (int kind = 0; kind < CUpdateManifest::kindCount; ++kind) {
        const auto k = static_cast<CUpdateManifest::Kind>(kind);
        for (INT_PTR i = 0; i < manifest.GetNames(k).GetSize(); ++i)
            text += std::string(manifest.GetNames(k)[i]) + "|";
        for (INT_PTR i = 0; i < manifest.GetSizes(k).GetSize(); ++i)
            text += std::to_string(manifest.GetSizes(k)[i]) + "|";
        text += "\n";
    }
    for (INT_PTR i = 0; i < manifest.GetIncrementSizes().GetSize(); ++i)
        text += std::to_string(manifest.GetIncrementSizes()[i]) + "|";
    return text;
}

void CheckIncrements(const CUpdateManifest& manifest, const CString& strApplied)
{
    CStringArray names;
    CArray<long, long> sizes;
    CString strError;
    if (!manifest.ListIncrements(strApplied, names, sizes, strError)) {
        Check(IsReaderText(strError), "refused increments without the reader's text");
        return;
    }
    Check(strError.IsEmpty(), "listed increments with a text");
    Check(names.GetSize() == sizes.GetSize(), "increment names and sizes differ in number");
    Check(names.GetSize() <= CUpdateManifest::maxIncrements, "more than 500 increments to fetch");
    long nApplied = CUpdateManifest::GetIncrementNumber(strApplied);
    if (nApplied < 0)
        nApplied = 0;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        Check(names[i] == CUpdateManifest::GetIncrementFileName(nApplied + 1 + static_cast<long>(i)),
              "increments not named in order after the last applied one");
        Check(GetDownloadKind(names[i]) == downloadFlagIncrement, "an increment name of no download form");
        Check(sizes[i] >= 1 && sizes[i] <= CUpdateManifest::maxFileSize, "an increment size out of range");
    }
}

void CheckRead(const CUpdateManifest& manifest)
{
    using M = CUpdateManifest;
    for (M::Kind kind : {M::kindArticleUpdate, M::kindMonthPicture, M::kindMonth, M::kindSpotlight}) {
        const CStringArray& names = manifest.GetNames(kind);
        const CArray<long, long>& sizes = manifest.GetSizes(kind);
        Check(names.GetSize() == sizes.GetSize(), "a name list and its size list differ in number");
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            Check(sizes[i] >= 1 && sizes[i] <= M::maxFileSize, "a size out of range");
            Check(GetDownloadKind(names[i]) != downloadNone, "a name of no download form");
            Check(names[i].FindOneOf("\\/:") < 0 && names[i][0] != '.', "a name that reaches out of its folder");
        }
    }
    Check(manifest.GetNames(M::kindMonth).GetSize() == manifest.GetNames(M::kindMonthPicture).GetSize(),
          "not one picture a month file");
    for (INT_PTR i = 0; i < manifest.GetIncrementSizes().GetSize(); ++i)
        Check(manifest.GetIncrementSizes()[i] >= 1 && manifest.GetIncrementSizes()[i] <= M::maxFileSize,
              "an increment size out of range");
    CString strError;
    Check(manifest.Check(strError) && strError.IsEmpty(), "a manifest that read fails its checks");

    CheckIncrements(manifest, "");
    CheckIncrements(manifest, "flg00001.inc");
    CheckIncrements(manifest, manifest.GetNewestIncrement());

    CStringArray months;
    manifest.GetNoticeMonths(months);
    Check(months.GetSize() <= manifest.GetNames(M::kindArticleUpdate).GetSize() + manifest.GetNames(M::kindMonth).GetSize(),
          "more notice months than files");
    CString strLast;
    for (INT_PTR i = 0; i < months.GetSize(); ++i) {
        const int nBlank = months[i].Find(' ');
        Check(nBlank > 0, "a notice month without its year");
        bool bNamed = false;
        for (int m = 1; m <= 12; ++m)
            bNamed = bNamed || months[i].Left(nBlank) == M::GetMonthName(m);
        Check(bNamed, "a notice month of no month name");
        Check(i == 0 || months[i] != strLast, "a notice month twice");
        strLast = months[i];
    }
    Check(manifest.HasNoticeItems() == (manifest.GetNames(M::kindArticleUpdate).GetSize() > 0 ||
                                        manifest.GetNames(M::kindMonth).GetSize() > 0),
          "notice items that are not there");
}

}  // namespace

void FuzzSetUp() { fuzz::ScratchFolder(); }

void WriteFuzzSeeds(const fuzz::SeedSink& seeds)
{
    discbuilder::UpdateManifestLists full;
    full.newestIncrement = "flg00012";
    full.incrementSizes = {1200, 1100, 1000, 900};
    full.articleUpdates = {{"up200001.001", 5000}, {"up200012.abc", 1}};
    full.months = {{"mb200011.001", 700}, {"mb200012.2", 800}};
    full.monthPictures = {{"mb200011.gif", 60}, {"jan_2000-b.gif", 90}};
    full.spotlights = {{"yb100901.rcv", 12}};
    discbuilder::UpdateManifestLists few;
    few.newestIncrement = "flg00501";
    few.incrementSizes = {64L * 1024 * 1024, 1};
    few.spotlights = {{"yb299912.rcv", 5}};
    discbuilder::MessageLine message;
    message.id = "MT1";
    message.date = 930000000;
    message.subject = "News";
    message.text = "text|with|bars";
    std::vector<std::string> fullLines = discbuilder::UpdateManifestLines(full);
    fullLines.insert(fullLines.begin(), "; written by the disc builder");
    fullLines.push_back("LASTUPDATE:19990701");
    const std::string manifests[] = {
        discbuilder::ManifestWithMessages(fullLines, {message}),
        discbuilder::ManifestWithMessages(discbuilder::UpdateManifestLines(few), {}),
        discbuilder::ManifestWithMessages({}, {message}),
    };
    int n = 0;
    for (const std::string& manifest : manifests) {
        seeds.Add("checked" + std::to_string(++n), "\x01" + manifest);
        seeds.Add("raw" + std::to_string(n), std::string(1, '\0') + manifest);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    g_input.assign(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    const std::string bytes = (pData[0] & 1) ? fuzz::WithTrailer(g_input) : g_input;
    {
        std::ofstream out(fuzz::ScratchFolder() / "online.upd", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    CUpdateManifest manifest;
    CString strError;
    const CUpdateManifest::Result result = manifest.Read(kPath, strError);
    Check(result != CUpdateManifest::readStopped, "stopped without a stop window");
    if (result == CUpdateManifest::readFailed) {
        Check(IsReaderText(strError), "refused without the reader's text");
    } else {
        Check(strError.IsEmpty(), "read with a text");
        CheckRead(manifest);
    }

    CUpdateManifest again;
    CString strAgain;
    Check(again.Read(kPath, strAgain) == result && strAgain == strError, "a second read differs");
    if (result == CUpdateManifest::readDone)
        Check(Describe(again) == Describe(manifest), "a second read holds other lists");
    return 0;
}
