// The atlas builder reads the land borders of the sample's border lists (land-borders.txt, which
// the chart's full outlines give, and borders.txt for the countries drawn as a dot) and refuses
// a line it cannot stand behind, naming the list and the line; a damaged or missing list gives a
// message, never a crash.
#include <gtest/gtest.h>

#include "SampleAtlas.h"

#include <Atlas.h>
#include <TempDir.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* kMissing = nullptr;  // a list left out of the sample folder

// A sample folder with the sample's outlines and lists and the border lists given.
void WriteSampleFolder(const std::filesystem::path& folder, const char* landBorders, const char* borders)
{
    const std::filesystem::path sample(VL_SAMPLE_DIR);
    std::filesystem::create_directories(folder / "atlas");
    std::filesystem::create_directories(folder / "lists");
    std::filesystem::copy_file(sample / atlas::kCountriesSource, folder / atlas::kCountriesSource);
    for (const char* list : {"lists/places.txt", "lists/shows.txt", discbuilder::kCapitalsSource})
        std::filesystem::copy_file(sample / list, folder / list);
    if (landBorders != kMissing)
        std::ofstream(folder / discbuilder::kLandBordersSource, std::ios::binary) << "# a border a line\n" << landBorders;
    if (borders != kMissing)
        std::ofstream(folder / discbuilder::kBordersSource, std::ios::binary) << "# a border a line\n" << borders;
}

TEST(SampleAtlasBordersTest, ALineTheListsCannotBackIsRefusedWithAMessage)
{
    const char* const land = "FR|France|ES|Spain\nEG|Egypt|IL|Israel\n";  // good lines of land-borders.txt
    const struct {
        const char* landBorders;
        const char* borders;
        const char* list;  // the list the message names
        const char* message;
    } cases[] = {
        // The dot countries' list.
        {land, "SM|San Marino|XX|Nowhere\n", "borders.txt", "the border SM | XX names XX, no country of atlas/countries.txt"},
        {land, "SM|San Marino|IT|Italia\n", "borders.txt", "the border SM | IT calls IT \"Italia\", not its name"},
        {land, "SM|Monaco|IT|Italy\n", "borders.txt", "the border SM | IT calls SM \"Monaco\", not its name"},
        {land, "MC|Monaco|MC|Monaco\n", "borders.txt", "the border MC | MC joins a country to itself"},
        {land, "FR|France|ES|Spain\n", "borders.txt",
         "the border FR | ES joins two countries with outlines; theirs come from atlas/land-borders.txt"},
        {land, "SM|San Marino|IT\n", "borders.txt", "3 fields, expected 4"},
        // The land-border list: a line cut short, a name cut by the file's end, a stray field, an
        // unknown code, a country bordering itself, a line that is no UTF-8, the list missing.
        {"EG|Egypt|IL|Israel\nEG|Egypt|LY\n", "", "land-borders.txt", ":3: 3 fields, expected 4"},
        {"EG|Egypt|IL|Isr", "", "land-borders.txt", "the border EG | IL calls IL \"Isr\", not its name"},
        {"EG|Egypt|IL|Israel|SD\n", "", "land-borders.txt", "5 fields, expected 4"},
        {"EG|Egypt|ZZ|Zembla\n", "", "land-borders.txt", "the border EG | ZZ names ZZ, no country of atlas/countries.txt"},
        {"eg|Egypt|IL|Israel\n", "", "land-borders.txt", "the border eg | IL names eg, no country of atlas/countries.txt"},
        {"EG|Egypt|EG|Egypt\n", "", "land-borders.txt", "the border EG | EG joins a country to itself"},
        {"EG|Egypt|IL|Isra\xC3\n", "", "land-borders.txt", ":2: the byte 0xC3 is not UTF-8"},
        {"EG\n", "", "land-borders.txt", ":2: 1 fields, expected 4"},
        {kMissing, "", "land-borders.txt", "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.landBorders != kMissing ? c.landBorders : "(no land-borders.txt)") + " / " + c.borders);
        TempDir dir;
        WriteSampleFolder(dir.path() / "sample", c.landBorders, c.borders);
        try {
            discbuilder::BuildSampleAtlas(dir.path() / "sample");
            ADD_FAILURE() << "built";
        } catch (const std::runtime_error& error) {
            const std::string what = error.what();
            EXPECT_NE(std::string::npos, what.find(c.list)) << what;
            EXPECT_NE(std::string::npos, what.find(c.message)) << what;
        }
    }
}

}  // namespace
