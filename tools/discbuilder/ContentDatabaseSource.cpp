/*
 * Turns the pipe-separated text sources of a folder into the content database. ReadSourceTable
 * reads each file: it skips blank and "#" lines, converts UTF-8 to the disc's code page, and
 * demands an exact field count. WriteContentDatabase then feeds the rows to one
 * ContentDatabaseWriter in a fixed order: flag file entries with the Back in Time topics drawn
 * from them, first lines, timelines, random browser rows followed by FinishDadaVaveroz, table
 * data, and system settings, ending with Close. Numeric fields go through Number, which throws
 * naming the file and field.
 */
#include "ContentDatabaseSource.h"

#include "ContentDatabaseWriter.h"
#include "SourceText.h"

#include <fstream>
#include <set>
#include <stdexcept>

namespace discbuilder {

// Every bar starts a new field, so "a||b" gives "a", "" and "b", a trailing bar gives a trailing
// empty field, and an empty line gives one empty field.
std::vector<std::string> SplitSourceLine(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = line.find('|', start);
        fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return fields;
        start = bar + 1;
    }
}

namespace {

// Unlike SplitSourceLine, this drops empty items, so "k1;;k2;" gives "k1" and "k2", and an empty
// field gives none.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    if (text.empty())
        return items;
    std::size_t start = 0;
    for (;;) {
        std::size_t semi = text.find(';', start);
        std::string item = text.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        if (!item.empty())
            items.push_back(item);
        if (semi == std::string::npos)
            return items;
        start = semi + 1;
    }
}

// A whole decimal number of a field (sign allowed); the file and field name the error.
long long Number(const std::filesystem::path& file, const std::string& text, const char* what)
{
    std::size_t used = 0;
    long long value = 0;
    try {
        // std::stoll throws on text with no digits or on overflow; the catch turns both cases into
        // used = 0, which the size test below then reports.
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The empty test is needed because an empty field leaves used at 0, which equals the size.
    // Trailing text such as "12x" stops parsing at used = 2 of 3 and is refused.
    if (text.empty() || used != text.size())
        throw std::runtime_error(file.string() + ": " + what + " \"" + text + "\" is no whole number");
    return value;
}

}  // namespace

std::vector<std::vector<std::string>> ReadSourceTable(const std::filesystem::path& file, std::size_t fields)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error(file.string() + ": cannot be read");
    std::vector<std::vector<std::string>> rows;
    std::string line;
    // number counts every physical line, including skipped ones, so error messages point at the
    // real line of the file.
    for (int number = 1; std::getline(in, line); ++number) {
        // Strips the CR of CR LF files, which getline leaves in place.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // The sources are UTF-8; the disc's text is in the Western code page.
        std::vector<std::string> row = SplitSourceLine(Cp1252FromSource(line, file.string(), number));
        // A field that itself holds a "|" adds a field, so such a line fails here.
        if (row.size() != fields)
            throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": " + std::to_string(row.size()) +
                                     " fields, expected " + std::to_string(fields));
        rows.push_back(std::move(row));
    }
    return rows;
}

FlagFileEntry FlagFileEntryFromSource(const std::filesystem::path& file, const std::vector<std::string>& f)
{
    if (f.size() != 10)
        throw std::runtime_error(file.string() + ": a flag file entry has " + std::to_string(f.size()) +
                                 " fields, expected 10");
    FlagFileEntry e;
    e.rit = f[0];
    e.type = f[1];
    e.category = f[2];
    // The year is kept as a double but must be written as a whole number.
    e.year = static_cast<double>(Number(file, f[3], "year"));
    e.timeStamp = f[4];
    e.title = f[5];
    e.url = f[6];
    e.description = f[7];
    e.keywords = SplitList(f[8]);
    e.mtlNumbers = SplitList(f[9]);
    return e;
}

// Example: "Space (1969)", "Space (1981)", "Radio" give the single topic "Space". The set keeps
// each topic once, and the vector keeps the order of first appearance.
std::vector<std::string> BackInTimeTopics(const std::vector<std::string>& titles)
{
    std::vector<std::string> topics;
    std::set<std::string> seen;
    for (const std::string& title : titles) {
        std::size_t paren = title.find(" (");
        if (paren == std::string::npos)
            continue;
        std::string topic = title.substr(0, paren);
        if (seen.insert(topic).second)
            topics.push_back(topic);
    }
    return topics;
}

void WriteContentDatabase(const std::filesystem::path& sourceFolder, const std::string& databaseHostPath,
                          std::uint32_t seed, const std::vector<DadaVaverozItem>& extraItems)
{
    ContentDatabaseWriter db(databaseHostPath);

    const std::filesystem::path flagFile = sourceFolder / "flagfile.txt";
    std::vector<std::string> backInTimeTitles;
    for (const auto& f : ReadSourceTable(flagFile, 10)) {
        FlagFileEntry e = FlagFileEntryFromSource(flagFile, f);
        // Only the "OC" (Back in Time) rows feed the topic list.
        if (e.type == "OC")
            backInTimeTitles.push_back(e.title);
        db.AddFlagFileEntry(e);
    }
    // The topics are added after all flag entries.
    for (const std::string& topic : BackInTimeTopics(backInTimeTitles))
        db.AddOurCenturyItem(topic);

    for (const auto& f : ReadSourceTable(sourceFolder / "firstlines.txt", 2))
        db.AddFirstLine(f[0], f[1]);

    const std::filesystem::path timelines = sourceFolder / "timelines.txt";
    for (const auto& f : ReadSourceTable(timelines, 4))
        db.AddTimeline(static_cast<std::int32_t>(Number(timelines, f[0], "timeline number")), f[1],
                       static_cast<std::int32_t>(Number(timelines, f[2], "article number")), f[3]);

    const std::filesystem::path items = sourceFolder / "dadavaveroz.txt";
    for (const auto& f : ReadSourceTable(items, 6)) {
        // The result is discarded; the call only refuses a content number that is not whole.
        Number(items, f[1], "content number");
        db.AddDadaVaverozItem({f[0], f[1], f[2], f[3], f[4], f[5]});
    }
    // The extra items come after the file's rows and before FinishDadaVaveroz, which gives
    // ordinals to every item added so far.
    for (const DadaVaverozItem& item : extraItems)
        db.AddDadaVaverozItem(item);
    db.FinishDadaVaveroz(seed);

    const std::filesystem::path tableData = sourceFolder / "tabledata.txt";
    for (const auto& f : ReadSourceTable(tableData, 3))
        db.AddTableData(f[0], f[1], static_cast<std::int32_t>(Number(tableData, f[2], "number")));

    // Each one-field row calls SetLastFlagIncrement, so with several rows every one of them is
    // applied in turn.
    for (const auto& f : ReadSourceTable(sourceFolder / "system.txt", 1))
        db.SetLastFlagIncrement(f[0]);

    // Close commits the single transaction that all the inserts above ran under.
    db.Close();
}

}  // namespace discbuilder
