/*
 * Converts eras between the UTF-8 readable source and ERASORT.dat. ParseErasSource reads headers
 * and "number|title" items into EraSource lists in the disc's code page, and WriteErasFile checks
 * the reader's limits and emits CR LF text. WriteSampleEras chains reading, parsing, an on-disc
 * check of every item and writing. ErasByDecade builds eras from indexed articles by counting the
 * year mentions in their texts, and ErasSourceText turns eras back into source text that
 * ParseErasSource accepts.
 */
#include "ErasWriter.h"

#include "SourceText.h"

#include "search/KeywordTokenizer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

namespace discbuilder {

std::vector<EraSource> ParseErasSource(const std::string& text, const std::string& name)
{
    std::vector<EraSource> eras;
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        ++lineNumber;
        // Conversion happens before trimming, and lineNumber counts skipped lines too, so errors
        // name the real line.
        const std::string line = TrimSource(Cp1252FromSource(raw, name, lineNumber));
        if (line.empty() || line[0] == '#')
            continue;
        auto fail = [&](const std::string& why) {
            throw std::runtime_error(name + ":" + std::to_string(lineNumber) + ": " + why);
        };
        // "[]" is accepted and gives an empty era title.
        if (line.front() == '[') {
            if (line.back() != ']')
                fail("a header is \"[title]\"");
            eras.push_back(EraSource{line.substr(1, line.size() - 2), {}});
            continue;
        }
        // Only the first bar splits the line, so a title that holds more bars is kept here and
        // then refused by WriteErasFile.
        const std::size_t bar = line.find('|');
        if (bar == std::string::npos)
            fail("an item is \"number|title\"");
        if (eras.empty())
            fail("an item before the first era's header");
        const std::string number = TrimSource(line.substr(0, bar));
        // Digits only and at most nine of them, so std::stoul cannot throw and the value fits in
        // 32 bits (999999999 is below 2^32). A sign, as in "+5", and the value 0 are refused.
        if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos ||
            std::stoul(number) == 0)
            fail("\"" + number + "\" is not a content number");
        eras.back().items.push_back(
            EraItem{static_cast<std::uint32_t>(std::stoul(number)), TrimSource(line.substr(bar + 1))});
    }
    return eras;
}

std::string WriteErasFile(const std::vector<EraSource>& eras)
{
    auto checkField = [](const std::string& text, const char* what) {
        // The length is counted in bytes of code-page text, which is one byte per character.
        if (text.size() > kErasMaxField)
            throw std::invalid_argument(std::string("ERASORT.dat: ") + what + " \"" + text.substr(0, 40) +
                                        "...\" is longer than 351 characters");
        if (text.find_first_of("[]|\r\n") != std::string::npos)
            throw std::invalid_argument(std::string("ERASORT.dat: ") + what + " \"" + text +
                                        "\" holds a bracket, a bar or a line end");
    };
    std::string file;
    std::size_t slots = 0;
    for (std::size_t e = 0; e < eras.size(); ++e) {
        const EraSource& era = eras[e];
        checkField(era.title, "the era title");
        file += "[" + era.title + "]\r\n";
        // Example: eras with 3, 0 and 200 items take 3, 1+1 = 2 and 1+200 = 201 slots, 206 in
        // total, checked against 125 × 3 = 375.
        slots += (e > 0 ? 1 : 0) + std::max<std::size_t>(era.items.size(), 1);
        for (const EraItem& item : era.items) {
            checkField(item.title, "the item title");
            if (item.number == 0)
                throw std::invalid_argument("ERASORT.dat: an item of \"" + era.title + "\" has the number 0");
            file += std::to_string(item.number) + "|" + item.title + "\r\n";
        }
    }
    // No eras give 0 slots against 0 and an empty file.
    if (slots > kErasSlotsPerEra * eras.size())
        throw std::invalid_argument("ERASORT.dat: the eras take " + std::to_string(slots) + " item slots, more than " +
                                    std::to_string(kErasSlotsPerEra) + " per era");
    // The byte count includes the CR LF line ends.
    if (file.size() > kErasMaxFile)
        throw std::invalid_argument("ERASORT.dat: " + std::to_string(file.size()) + " bytes, more than 65,535");
    return file;
}

std::filesystem::path WriteSampleEras(const std::filesystem::path& sampleFolder, const std::filesystem::path& dataFolder,
                                      const std::function<bool(std::uint32_t)>& bOnDisc)
{
    const std::filesystem::path source = sampleFolder / kErasSource;
    // A missing source gives an empty path and writes nothing.
    if (!std::filesystem::exists(source))
        return {};
    std::ifstream in(source, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<EraSource> eras = ParseErasSource(text, source.string());
    for (const EraSource& era : eras)
        for (const EraItem& item : era.items)
            if (bOnDisc && !bOnDisc(item.number))
                throw std::runtime_error(source.string() + ": the item " + std::to_string(item.number) + " of \"" +
                                         era.title + "\" is not on the disc");
    const std::filesystem::path target = dataFolder / kErasFileName;
    // trunc replaces any earlier file, and the stream state is tested only after the whole text is
    // written.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << WriteErasFile(eras);
    if (!out)
        throw std::runtime_error("cannot write " + target.string());
    return target;
}

std::vector<EraSource> ErasByDecade(const std::vector<IndexedArticle>& articles, int firstYear, int lastYear,
                                    const std::string& prefix, std::size_t maxItems)
{
    // decade -> article index -> mentions
    std::map<int, std::map<std::size_t, int>> mentions;
    for (std::size_t a = 0; a < articles.size(); ++a) {
        auto scan = [&](const std::vector<std::string>& paragraphs) {
            for (const std::string& paragraph : paragraphs) {
                const std::vector<keyword_terms::TextToken> tokens = keyword_terms::TokenizeText(paragraph);
                for (std::size_t i = 0; i < tokens.size(); ++i) {
                    const std::string date = keyword_terms::DateWordAt(tokens, i);
                    // Only date words beginning with 'A' count; the year is read from the
                    // characters between the first and the last.
                    if (date.empty() || date[0] != 'A')
                        continue;
                    const int year = std::stoi(date.substr(1, date.size() - 2));
                    if (year >= firstYear && year <= lastYear)
                        ++mentions[year / 10 * 10][a];
                }
            }
        };
        for (const auto& section : articles[a].sections)
            scan(section);
        for (const auto& table : articles[a].tables)
            scan(table);
    }
    std::vector<EraSource> eras;
    for (const auto& [decade, counts] : mentions) {
        std::vector<std::pair<std::size_t, int>> ranked(counts.begin(), counts.end());
        // Most mentions first; ties go to the lower rin, which makes the order independent of
        // article order.
        std::stable_sort(ranked.begin(), ranked.end(), [&](const auto& x, const auto& y) {
            if (x.second != y.second)
                return x.second > y.second;
            return articles[x.first].rin < articles[y.first].rin;
        });
        if (ranked.size() > maxItems)
            ranked.resize(maxItems);
        EraSource era{prefix + std::to_string(decade) + "s", {}};
        for (const auto& [index, count] : ranked) {
            std::string title = articles[index].title;
            // Replaces the characters WriteErasFile refuses with spaces, so the result passes its
            // checks.
            for (char& c : title)
                if (c == '[' || c == ']' || c == '|' || c == '\r' || c == '\n')
                    c = ' ';
            // Cuts to 351 bytes, the field limit of the file.
            if (title.size() > kErasMaxField)
                title.resize(kErasMaxField);
            era.items.push_back(EraItem{static_cast<std::uint32_t>(articles[index].rin), title});
        }
        eras.push_back(era);
    }
    return eras;
}

std::string ErasSourceText(const std::vector<EraSource>& eras)
{
    std::string text;
    for (const EraSource& era : eras) {
        // Converts back to UTF-8 so that ParseErasSource's conversion to the code page restores
        // the same titles.
        text += "[" + Utf8FromCp1252(era.title) + "]\n";
        for (const EraItem& item : era.items)
            text += std::to_string(item.number) + "|" + Utf8FromCp1252(item.title) + "\n";
    }
    return text;
}

}  // namespace discbuilder
