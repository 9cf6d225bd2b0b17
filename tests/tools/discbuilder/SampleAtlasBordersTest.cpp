// The atlas builder reads the land borders of the countries drawn as a dot from the sample's
// borders table and refuses a line it cannot stand behind, naming the table and the line.
#include <gtest/gtest.h>

#include "SampleAtlas.h"

#include <Atlas.h>
#include <TempDir.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// A sample folder with the sample's outlines and lists and the borders table given.
void WriteSampleFolder(const std::filesystem::path& folder, const std::string& borders)
{
    const std::filesystem::path sample(VL_SAMPLE_DIR);
    std::filesystem::create_directories(folder / "atlas");
    std::filesystem::create_directories(folder / "lists");
    std::filesystem::copy_file(sample / atlas::kCountriesSource, folder / atlas::kCountriesSource);
    for (const char* list : {"lists/places.txt", "lists/shows.txt", discbuilder::kCapitalsSource})
        std::filesystem::copy_file(sample / list, folder / list);
    std::ofstream(folder / discbuilder::kBordersSource) << "# a border a line\n" << borders;
}

TEST(SampleAtlasBordersTest, ALineTheOutlinesCannotBackIsRefused)
{
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"SM|San Marino|XX|Nowhere\n", "the border SM | XX names XX, no country of atlas/countries.txt"},
        {"SM|San Marino|IT|Italia\n", "the border SM | IT calls IT \"Italia\", not its name"},
        {"SM|Monaco|IT|Italy\n", "the border SM | IT calls SM \"Monaco\", not its name"},
        {"MC|Monaco|MC|Monaco\n", "the border MC | MC joins a country to itself"},
        {"FR|France|ES|Spain\n", "the border FR | ES joins two countries with outlines; theirs come from the outlines"},
        {"SM|San Marino|IT\n", "3 fields, expected 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        WriteSampleFolder(dir.path() / "sample", c.line);
        try {
            discbuilder::BuildSampleAtlas(dir.path() / "sample");
            ADD_FAILURE() << "built";
        } catch (const std::runtime_error& error) {
            const std::string what = error.what();
            EXPECT_NE(std::string::npos, what.find("borders.txt")) << what;
            EXPECT_NE(std::string::npos, what.find(c.message)) << what;
        }
    }
}

}  // namespace
