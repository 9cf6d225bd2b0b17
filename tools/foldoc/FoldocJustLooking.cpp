/*
 * Turns FOLDOC dictionary entries into the sample sources of the browsing view and the show list.
 * ReadFoldoc loads the entries. MakeJustLookingRows gives each entry with a non-blank title an
 * items row and a shows row, plus a first-line row when it has text, all keyed by a number derived
 * from its position. WriteJustLookingSources writes these as UTF-8: the items and shows files are
 * replaced and the first lines are appended.
 */
#include "FoldocJustLooking.h"

#include <SourceText.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace foldoc {

namespace {

// Titles are cut to 100 characters, and first lines to 200 plus "...".
constexpr std::size_t kShowTitleLength = 100;
constexpr std::size_t kFirstLineLength = 200;

std::string Clean(std::string text)
{
    // '|' separates the row fields, so it becomes '/'. Line breaks and tabs become spaces so each
    // row stays on one line. Only trailing spaces are dropped.
    for (char& ch : text)
        if (ch == '|' || ch == '\r' || ch == '\n' || ch == '\t')
            ch = ch == '|' ? '/' : ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The paragraph without its sense number and domain marker, its cross-references as plain text.
std::string PlainParagraph(std::string p)
{
    // For example, "1. <programming> A {compiler} for X" loses "1. " (digits=1), then the text
    // through '>', then the braces, and its leading space is skipped, giving "A compiler for X".
    std::size_t digits = 0;
    while (digits < p.size() && p[digits] >= '0' && p[digits] <= '9')
        ++digits;
    if (digits > 0 && p.compare(digits, 2, ". ") == 0)
        p = p.substr(digits + 2);
    if (!p.empty() && p[0] == '<') {
        const std::size_t close = p.find('>');
        if (close != std::string::npos)
            p = p.substr(close + 1);
    }
    std::string out;
    for (char ch : p)
        if (ch != '{' && ch != '}')
            out += ch;
    const std::size_t first = out.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first);
}

void Write(const std::filesystem::path& path, const std::string& text, std::ios::openmode mode)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | mode);
    // The rows are held in Windows-1252 and converted here. The folder is created first, so a new
    // sources folder works.
    out << discbuilder::Utf8FromCp1252(text);  // every source is UTF-8
    if (!out)
        throw std::runtime_error(path.string() + ": cannot be written");
}

}  // namespace

std::string JustLookingCategory(const FoldocEntry& entry)
{
    // The first paragraph that starts with '<' after its leading digits, dots and spaces decides.
    // The name between '<' and '>' goes to CategoryOfDomain, whose result picks one of these ten
    // codes. A '<' without a '>' moves on to the next paragraph, and with no marker at all the
    // result is codes[0].
    static const char* const codes[10] = {"IND", "HUM", "IND", "SOC", "PHY", "IND", "REC", "SOC", "HIS", "LIF"};
    for (const std::string& p : entry.paragraphs) {
        std::size_t start = p.find_first_not_of("0123456789. ");
        if (start == std::string::npos || p[start] != '<')
            continue;
        const std::size_t close = p.find('>', start);
        if (close != std::string::npos)
            return codes[CategoryOfDomain(p.substr(start + 1, close - start - 1))];
    }
    return codes[0];
}

std::string FirstLineOf(const FoldocEntry& entry)
{
    for (const std::string& p : entry.paragraphs) {
        std::string text = Clean(PlainParagraph(p));
        if (text.empty())
            continue;
        // The line keeps the first sentence, through the period of the first ". ".
        const std::size_t end = text.find(". ");
        if (end != std::string::npos)
            text = text.substr(0, end + 1);
        // An overlong sentence is cut at 200 and then back to its last space, but only when that
        // space lies past 100. For example, a space at 180 gives 180 characters plus "...".
        if (text.size() > kFirstLineLength) {
            text = text.substr(0, kFirstLineLength);
            const std::size_t blank = text.rfind(' ');
            if (blank != std::string::npos && blank > kFirstLineLength / 2)
                text = text.substr(0, blank);
            text += "...";
        }
        return text;
    }
    return std::string();
}

JustLookingRows MakeJustLookingRows(const std::vector<FoldocEntry>& entries)
{
    JustLookingRows rows;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FoldocEntry& entry = entries[i];
        // Cutting can end on a space, so the title is trimmed again. A blank title skips the
        // entry, but i still advances, which leaves a gap in the numbers.
        std::string title = Clean(entry.title).substr(0, kShowTitleLength);
        while (!title.empty() && title.back() == ' ')
            title.pop_back();
        if (title.empty())
            continue;
        const std::int32_t rin = kFirstRin + static_cast<std::int32_t>(i);
        const std::string number = std::to_string(rin);
        const std::string category = JustLookingCategory(entry);
        rows.items += title + "|" + number + "|" + category + "|Artcl|1|Y\n";
        rows.shows += title + "|" + number + "|Artcl|" + category + "\n";
        const std::string firstLine = FirstLineOf(entry);
        if (!firstLine.empty()) {
            char key[16];
            // The key is the number in seven zero-padded digits, e.g. 1234 gives "0001234".
            std::snprintf(key, sizeof key, "%07d", static_cast<int>(rin));
            rows.firstLines += std::string(key) + "|" + firstLine + "\n";
        }
    }
    return rows;
}

std::size_t WriteJustLookingSources(const std::filesystem::path& dictdFolder, const std::filesystem::path& sourcesFolder,
                                    std::size_t limit)
{
    const std::vector<FoldocEntry> entries =
        ReadFoldoc(dictdFolder / "foldoc.index", dictdFolder / "foldoc.dict.dz", limit);
    const JustLookingRows rows = MakeJustLookingRows(entries);
    Write(sourcesFolder / "database" / "dadavaveroz.txt",
          "# The browsing view's items: one per FOLDOC article.\n" + rows.items, std::ios::trunc);
    // firstlines.txt is appended to, so rows already in it stay. The other two files are replaced.
    Write(sourcesFolder / "database" / "firstlines.txt", rows.firstLines, std::ios::app);
    Write(sourcesFolder / "lists" / "shows.txt", "# The show list: one row per FOLDOC article.\n" + rows.shows,
          std::ios::trunc);
    // The count includes entries that were skipped for a blank title.
    return entries.size();
}

}  // namespace foldoc
