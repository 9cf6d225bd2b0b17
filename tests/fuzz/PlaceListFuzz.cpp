// Feeds arbitrary Distance Calculator place lists to their reader under AddressSanitizer and
// UBSan. The input up to its first NUL byte is "distcalc.dat"; what follows the NUL, when there is
// one, is its index "distcalc.ndx" (else the list builds its own).
// Besides crashes, leaks and hangs, the run stops on a broken promise:
// - a list that opens has no more rows than its file has lines, and each of them reads;
// - every row's latitude and longitude are decimal degrees within -90..90 and -180..180, its
//   name at most 100 characters without a line end;
// - the whole degrees the globe turns to lie on the globe, and the distance between two rows is a
//   distance on the earth.
#include "FuzzSupport.h"

#include "explore/AtlasDistance.h"
#include "explore/AtlasVirtualList.h"

#include <ListFileWriter.h>
#include <SampleAtlas.h>

#include <afxwin.h>
#include <host/UiScript.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string g_input;

void Check(bool ok, const char* what)
{
    if (!ok)
        fuzz::Fail(what, g_input);
}

void WriteScratch(const char* name, const std::string& bytes)
{
    std::ofstream out(fuzz::ScratchFolder() / "info_dat" / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Decimal degrees within -limit..limit, as the list promises them.
bool IsDegrees(const CString& text, double limit)
{
    if (text.IsEmpty() || text.SpanIncluding("+-.0123456789") != text)
        return false;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end != nullptr && *end == '\0' && value >= -limit && value <= limit;
}

}  // namespace

void FuzzSetUp()
{
    const auto& folder = fuzz::ScratchFolder();
    std::filesystem::create_directories(folder / "info_dat");
    host::SetUiFailureHandler([](const std::string&) {});  // the damage box goes unanswered
    auto* app = new CWinApp("vl00i1se");
    app->m_pszProfileName = "T:\\vl00i1se.ini";
    WritePrivateProfileString("Files", "DataDir", "T:\\info_dat\\", "T:\\vl00i1se.ini");
}

void WriteFuzzSeeds(const fuzz::SeedSink& seeds)
{
    const std::vector<discbuilder::AtlasPlace> places = {
        {"Apia", "WS", "-13.8333", "-171.7500", 3000737u, 11, 1100},
        {"North Pole", "XX", "90", "180", 3000735u, 1, 1100},
        {"Paris", "FR", "48.8667", "2.3333", 3000735u, 9, 1100},
        {"South Pole", "XX", "-90.0000", "-180.0000", 3000735u, 2, 1100},
    };
    std::vector<discbuilder::ListFileEntry> search, distances;
    discbuilder::MakePlaceListEntries(places, search, distances);
    const discbuilder::ListFileBytes bytes = discbuilder::MakeListFiles(distances, discbuilder::kPlaceLineLimit);
    seeds.Add("places", bytes.data);
    seeds.Add("places-indexed", bytes.data + std::string(1, '\0') + bytes.index);
    seeds.Add("damaged", "FR|3000735|PPL|220|4|1|9999999999|2.35|Far Town\r\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    g_input.assign(reinterpret_cast<const char*>(pData), nSize);
    const std::size_t nul = g_input.find('\0');
    WriteScratch("distcalc.dat", g_input.substr(0, nul));
    if (nul == std::string::npos)
        std::filesystem::remove(fuzz::ScratchFolder() / "info_dat" / "distcalc.ndx");
    else
        WriteScratch("distcalc.ndx", g_input.substr(nul + 1));

    std::unique_ptr<CAtlasDistCalcVirtualList> list;
    try {
        list = std::make_unique<CAtlasDistCalcVirtualList>();
    } catch (CUserException* e) {
        e->Delete();
        return 0;  // damaged: reported, refused
    }
    const std::string data = g_input.substr(0, nul);
    const long nLines = static_cast<long>(std::count(data.begin(), data.end(), '\n')) + 1;
    const long nRows = list->GetCount();
    Check(nRows >= 0 && nRows <= nLines, "more rows than lines");
    double first[2] = {0.0, 0.0};
    for (long row = 1; row <= nRows; ++row) {
        CVLVirtualData::VLTREEENTRY entry;
        if (list->GetTreeEntry(row, entry) == 0) {
            Check(list->IsDamaged(), "a row that does not read in a list that is not damaged");
            break;
        }
        Check(IsDegrees(entry.strSecond, 90.0), "a latitude that is not decimal degrees within -90..90");
        Check(IsDegrees(entry.strThird, 180.0), "a longitude that is not decimal degrees within -180..180");
        // (A lone CR is no line end in a text file: it stays in the name.)
        Check(entry.strTitle.GetLength() <= CAtlasPlaceList::kNameLength && entry.strTitle.Find('\n') < 0,
              "a name too long or with a line end");
        const double lat = std::atof(entry.strSecond), lon = std::atof(entry.strThird);
        const int tilt = CAtlasDistance::WholeLatitude(lat), turn = CAtlasDistance::WholeLongitude(lon);
        Check(tilt >= -90 && tilt <= 90 && turn >= -180 && turn <= 180, "whole degrees off the globe");
        const CAtlasDistance::Turn middle = CAtlasDistance::Middle(tilt, CAtlasDistance::WholeLatitude(first[0]), FALSE);
        Check(middle.nMiddle >= -90 && middle.nMiddle <= 90, "a middle latitude off the globe");
        long nMiles = 0, nKilometres = 0;
        CAtlasDistance::Compute(first[0], first[1], lat, lon, nMiles, nKilometres);
        Check(nMiles >= 0 && nMiles <= 12440 && nKilometres >= 0 && nKilometres <= 20020,
              "a distance longer than half round the earth");
        if (row == 1) {
            first[0] = lat;
            first[1] = lon;
        }
    }
    return 0;
}
