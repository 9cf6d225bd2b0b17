// The sample dictionary's entries read as the dictionary pane shows them: GCIDE's syllable and
// stress marks ("Vol*ca\"no") and its backslash forms are converted to the text readers see
// ("Vol-ca'no"), as the GCIDE converter writes them.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

bool Letter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

TEST(SampleDictionaryTest, NoEntryShowsGcidesPronunciationMarks)
{
    std::ifstream in(std::filesystem::path(VL_SAMPLE_DIR) / "dictionary" / "dictionary.txt");
    ASSERT_TRUE(in);
    std::string line;
    int number = 0, entries = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("@ ", 0) == 0)
            ++entries;
        SCOPED_TRACE("line " + std::to_string(number) + ": " + line.substr(0, 80));
        EXPECT_EQ(line.find("\\\\"), std::string::npos) << "a backslash form";
        for (std::size_t i = 1; i + 2 < line.size(); ++i) {
            if (line[i] == '\\' && line[i + 1] == '*' && Letter(line[i - 1]) && Letter(line[i + 2]))
                ADD_FAILURE() << "a syllable mark at " << i;
            if (line[i] == '"' && Letter(line[i - 1]) && Letter(line[i + 1]))
                ADD_FAILURE() << "a stress mark at " << i;
        }
    }
    EXPECT_GT(entries, 1000);
}

}  // namespace
