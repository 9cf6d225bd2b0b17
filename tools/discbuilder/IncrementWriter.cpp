/*
 * Turns flag increment records into the lines of an increment file, closes them with a capitalised
 * checksum trailer and writes the result to disk. It also parses the readable sources back into
 * records. ReadIncrementSource formats each parsed record once and discards the result, so that
 * any bad field or type is reported with its file and line while reading. WriteSampleIncrements
 * chains the two steps for every flgNNNNN.txt source of a folder.
 */
#include "IncrementWriter.h"

#include "ChecksumTextWriter.h"
#include "ContentDatabaseSource.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace discbuilder {

namespace {

// Copied over the start of the trailer that ChecksumText produces. sizeof minus one leaves out the
// terminating zero, so exactly nine characters are replaced.
const char kTrailerTag[] = "CHECKSUM:";

// A field as it goes into a line: no separator and no line end.
const std::string& Field(const std::string& text, const char* forbidden)
{
    // Throws when any character of `forbidden` occurs in the text. It returns the same reference
    // so it can sit inside a chain of concatenations.
    if (text.find_first_of(forbidden) != std::string::npos)
        throw std::invalid_argument("increment field \"" + text + "\" holds a separator or a line end");
    return text;
}

// Each item is checked against both "|" and ";", so a keyword can break neither the record's
// fields nor the list's items. {"a","b"} gives "a;b", and an empty vector gives an empty string.
std::string List(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += ';';
        text += Field(items[i], "|;\r\n");
    }
    return text;
}

}  // namespace

// "%05d" pads to five digits, so 42 gives "flg00042.inc". A number above 99999 gets more digits
// and a longer name, and 32 characters hold any int.
std::string IncrementFileName(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "flg%05d.inc", number);
    return name;
}

std::string IncrementLine(const IncrementRecord& record)
{
    const FlagFileEntry& e = record.entry;
    switch (record.kind) {
    // Comments and removes return here. Only an add falls out of the switch into the field
    // building below.
    case IncrementRecord::Kind::Comment: return ";" + Field(record.comment, "\r\n");
    case IncrementRecord::Kind::Remove: return "-|" + Field(e.rit, "|\r\n");
    case IncrementRecord::Kind::Add: break;
    }
    std::string yearOrUrl;
    // The third field depends on the type: the URL for WS and the decimal year for OC and OL, so a
    // year of 1998 gives "1998". Any other type throws before a line is built.
    if (e.type == "WS")
        yearOrUrl = e.url;
    else if (e.type == "OC" || e.type == "OL")
        yearOrUrl = std::to_string(static_cast<long>(e.year));
    else
        throw std::invalid_argument("increment record type \"" + e.type + "\" is none of OC, OL, WS");
    const char* bar = "|\r\n";
    // The type is not passed through Field because it has already matched OC, OL or WS. The order
    // here (title second, type fifth) differs from the source row order that
    // FlagFileEntryFromSource reads.
    return "+|" + Field(e.rit, bar) + "|" + Field(e.title, bar) + "|" + Field(yearOrUrl, bar) + "|" +
           Field(e.timeStamp, bar) + "|" + e.type + "|" + Field(e.category, bar) + "|" + Field(e.description, bar) +
           "|" + List(e.keywords) + "|" + List(e.mtlNumbers);
}

std::string CheckedIncrementText(std::string_view content)
{
    // The slice replaced starts at content.size(), so the tag is written over the trailer that
    // ChecksumText put right after the content.
    std::string text = ChecksumText(content);
    // The trailer begins right after the content; the reader finds it in either case, the
    // program's record reader only in capitals.
    text.replace(content.size(), sizeof kTrailerTag - 1, kTrailerTag);
    return text;
}

std::string IncrementText(const std::vector<IncrementRecord>& records)
{
    std::vector<std::string> lines;
    for (const IncrementRecord& r : records)
        lines.push_back(IncrementLine(r));
    return CheckedIncrementText(JoinTextLines(lines));
}

void WriteIncrementFile(const std::filesystem::path& file, const std::vector<IncrementRecord>& records)
{
    // The whole text is built before any folder is created, so a record that throws leaves nothing
    // on disk.
    const std::string text = IncrementText(records);
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // The stream is closed before its state is checked, so a failure while flushing also reaches
    // the throw.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

std::vector<IncrementRecord> ReadIncrementSource(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error(file.string() + ": cannot be read");
    std::vector<IncrementRecord> records;
    std::string line;
    // `number` counts every physical line, skipped ones included, so the position in each error
    // message matches the file.
    for (int number = 1; std::getline(in, line); ++number) {
        // The CR of a CR LF line is removed, so sources with either line end parse the same.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = file.string() + ":" + std::to_string(number);
        IncrementRecord r;
        if (line[0] == ';') {
            r.kind = IncrementRecord::Kind::Comment;
            r.comment = line.substr(1);
        } else {
            std::vector<std::string> fields = SplitSourceLine(line);
            // A remove must be exactly "-" and the RIT. An add must be "+" and ten fields, which
            // FlagFileEntryFromSource receives without the leading "+".
            if (fields[0] == "-" && fields.size() == 2) {
                r.kind = IncrementRecord::Kind::Remove;
                r.entry.rit = fields[1];
            } else if (fields[0] == "+" && fields.size() == 11) {
                r.entry = FlagFileEntryFromSource(where, std::vector<std::string>(fields.begin() + 1, fields.end()));
            } else {
                throw std::runtime_error(where + ": neither \"+\" and ten fields, \"-\" and a RIT nor a comment");
            }
        }
        try {
            // The formatted line is thrown away. The call only applies IncrementLine's checks, and
            // turns their std::invalid_argument into a std::runtime_error that names the file and
            // line.
            IncrementLine(r);
        } catch (const std::invalid_argument& e) {
            throw std::runtime_error(where + ": " + e.what());
        }
        records.push_back(std::move(r));
    }
    return records;
}

std::vector<std::string> WriteSampleIncrements(const std::filesystem::path& sourceFolder,
                                               const std::filesystem::path& outFolder)
{
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(sourceFolder)) {
        const std::string name = entry.path().filename().string();
        // The name must be exactly "flg", five digits and ".txt", twelve characters in all.
        // "flg00003.txt" passes, while "flg3.txt" and "flg00003.TXT" do not.
        if (name.size() == 12 && name.compare(0, 3, "flg") == 0 && name.compare(8, 4, ".txt") == 0 &&
            std::all_of(name.begin() + 3, name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }))
            sources.push_back(entry.path());
    }
    // Directory order is unspecified, so the paths are sorted to write and report the files in
    // name order.
    std::sort(sources.begin(), sources.end());
    std::vector<std::string> written;
    for (const auto& source : sources) {
        const std::string name = source.stem().string() + ".inc";
        // A source that fails to parse throws before its .inc is written. The files written for
        // earlier sources stay on disk.
        WriteIncrementFile(outFolder / name, ReadIncrementSource(source));
        written.push_back(name);
    }
    return written;
}

}  // namespace discbuilder
