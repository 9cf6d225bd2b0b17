/*
 * Turns the FOLDOC dictd database into one article source per entry. ReadFoldoc keeps each text
 * offset of the index once, in index order and up to the limit. It converts each entry's text to
 * the Western code page and splits it into a title (its first headword line) and paragraphs.
 * MakeArticleSources numbers the entries from kFirstRin and maps their lower-cased titles to those
 * numbers, so brace references can become links. It also turns numbered senses into sections and a
 * leading domain marker into a category. WriteArticleSources chains the two and writes each text
 * back out as UTF-8.
 */
#include "FoldocSource.h"

#include <DictdDatabase.h>
#include <SourceText.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace foldoc {

namespace {

// UTF-8 to the Western code page; characters it lacks become spaces (a few become their plain
// equivalents).
std::string ToWestern(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The lead byte fixes how many continuation bytes follow (3, 2 or 1). A stray continuation
        // byte (0x80-0xBF) or a sequence that would run past the end becomes one space.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out += ' ';
            ++i;
            continue;
        }
        // Worked: "é" is C3 A9; 0xC3 & (0x3F >> 1) = 3, then (3 << 6) | 0x29 = 0xE9, which lies in
        // 0xA0-0xFF and is written as that single byte.
        std::uint32_t code = c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            code = (code << 6) | (cc & 0x3F);
        }
        // On a bad continuation byte only the lead is consumed, so the following bytes are read
        // again on their own.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
        if (!ok)
            out += ' ';
        else if (code >= 0xA0 && code <= 0xFF)
            out += static_cast<char>(code);
        else if (code == 0x2018 || code == 0x2019)
            out += '\'';
        else if (code == 0x201C || code == 0x201D)
            out += '"';
        else if (code == 0x2013 || code == 0x2014)
            out += '-';
        else
            out += ' ';
    }
    return out;
}

std::string Lower(std::string s)
{
    for (char& ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// Tabs, carriage returns and newlines count as spaces; runs shrink to one space and leading and
// trailing spaces go, so "  a\t\tb " becomes "a b".
std::string CollapseSpaces(const std::string& s)
{
    std::string out;
    for (char ch : s) {
        if (ch == '\t' || ch == '\r' || ch == '\n')
            ch = ' ';
        if (ch == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += ch;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

struct RawEntry {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::vector<std::string> keys;
};

// Plain text in the article source's markup: "*", "[" and "\" are written with a backslash.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        if (ch == '*' || ch == '[' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out;
}

// The sense number a paragraph starts with ("2. ..."), 0 for none.
int SenseNumber(const std::string& paragraph)
{
    // At most three digits are read, and they must be followed by ". ". So "12. x" gives 12, while
    // "1234. x" meets a fourth digit instead of '.' and gives 0.
    std::size_t i = 0;
    while (i < paragraph.size() && i < 3 && std::isdigit(static_cast<unsigned char>(paragraph[i])))
        ++i;
    if (i == 0 || i + 1 >= paragraph.size() || paragraph[i] != '.' || paragraph[i + 1] != ' ')
        return 0;
    return std::atoi(paragraph.substr(0, i).c_str());
}

}  // namespace

int CategoryOfDomain(const std::string& domains)
{
    // Only the domain before the first comma counts, lower-cased with spaces collapsed: "
    // Operating  System, unix" becomes "operating system" and yields 5.
    std::string first = Lower(domains.substr(0, domains.find(',')));
    first = CollapseSpaces(first);
    if (first.empty())
        return 0;
    static const std::pair<const char*, int> table[] = {
        {"language", 1},   {"programming", 2}, {"networking", 3}, {"hardware", 4}, {"architecture", 4},
        {"operating system", 5}, {"jargon", 6}, {"company", 7},   {"business", 7}, {"standard", 8},
        {"protocol", 8},
    };
    for (const auto& [name, category] : table)
        if (first == name)
            return category;
    // A non-empty domain missing from the table falls into 9; 0 is kept for an empty one.
    return 9;
}

std::vector<FoldocEntry> ReadFoldoc(const std::filesystem::path& indexFile, const std::filesystem::path& dictFile,
                                    std::size_t limit)
{
    const dictd::Database db = dictd::ReadDatabase(indexFile, dictFile, "foldoc.index");
    const std::string& dict = db.text;
    std::vector<RawEntry> raws;
    std::map<std::uint64_t, std::size_t> byOffset;
    for (const dictd::IndexEntry& item : db.index) {
        RawEntry raw;
        raw.offset = item.offset;
        raw.length = item.length;
        // Several headwords can point at the same text; only the first index item for an offset
        // makes an entry, so entries follow index order without repeats. The limit counts these
        // distinct entries, with 0 meaning all.
        auto it = byOffset.find(raw.offset);
        if (it != byOffset.end())
            continue;
        byOffset[raw.offset] = raws.size();
        raws.push_back(raw);
        if (limit != 0 && raws.size() >= limit)
            break;
    }

    std::vector<FoldocEntry> entries;
    for (const RawEntry& raw : raws) {
        const std::string text = ToWestern(dict.substr(static_cast<std::size_t>(raw.offset), static_cast<std::size_t>(raw.length)));
        FoldocEntry entry;
        std::istringstream body(text);
        bool inHeadwords = true;
        std::string paragraph;
        std::string line;
        auto flush = [&]() {
            std::string p = CollapseSpaces(paragraph);
            if (!p.empty())
                entry.paragraphs.push_back(p);
            paragraph.clear();
        };
        while (std::getline(body, line)) {
            const bool blank = line.find_first_not_of(" \t\r") == std::string::npos;
            // Lines up to the first blank line are headwords; only the first becomes the title,
            // collapsed and cut to 200 characters, and the rest are dropped.
            if (inHeadwords) {
                if (blank) {
                    inHeadwords = false;
                } else if (entry.title.empty()) {
                    entry.title = CollapseSpaces(line).substr(0, 200);
                }
                continue;
            }
            // After the headwords, blank lines end paragraphs and other lines are joined with a
            // space; flush collapses each paragraph and discards empty ones.
            if (blank) {
                flush();
                continue;
            }
            paragraph += ' ';
            paragraph += line;
        }
        flush();
        // An entry whose text begins with a blank line has no title and is skipped, so later
        // entries each move down one content number.
        if (entry.title.empty())
            continue;
        entries.push_back(entry);
    }
    return entries;
}

std::vector<ArticleSourceFile> MakeArticleSources(const std::vector<FoldocEntry>& entries)
{
    // Lower-cased title to content number, for case-insensitive lookup of references; emplace
    // keeps the first entry when two titles match once lower-cased.
    std::map<std::string, std::int32_t> rins;
    for (std::size_t i = 0; i < entries.size(); ++i)
        rins.emplace(Lower(entries[i].title), kFirstRin + static_cast<std::int32_t>(i));

    std::vector<ArticleSourceFile> files;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FoldocEntry& entry = entries[i];
        const std::int32_t rin = kFirstRin + static_cast<std::int32_t>(i);
        int category = 0;
        std::ostringstream body;
        // Senses become sections only when at least two paragraphs are numbered, so a lone "1.
        // ..." stays ordinary text.
        int senses = 0;
        for (const std::string& p : entry.paragraphs)
            if (SenseNumber(p) > 0)
                ++senses;
        body << "= " << entry.title << "\n";
        for (std::string p : entry.paragraphs) {
            const int sense = senses >= 2 ? SenseNumber(p) : 0;
            if (sense > 0) {
                body << "\n= Sense " << sense << "\n";
                // Drops the "2." and its space, keeping the sense's text.
                p = p.substr(p.find(' ') + 1);
            }
            // A leading domain marker names the article's category.
            if (!p.empty() && p[0] == '<') {
                const std::size_t close = p.find('>');
                if (close != std::string::npos) {
                    // Only the first marker of the entry sets the category; later markers are
                    // still cut from their paragraphs.
                    if (category == 0)
                        category = CategoryOfDomain(p.substr(1, close - 1));
                    p = CollapseSpaces(p.substr(close + 1));
                }
            }
            // Cross-references in braces become links.
            std::string out;
            std::size_t pos = 0;
            // Walks the brace pairs: text between them is escaped, and each inside becomes a link
            // or escaped text. An unmatched '{' leaves the rest of the paragraph as plain escaped
            // text.
            while (pos < p.size()) {
                const std::size_t open = p.find('{', pos);
                const std::size_t close = open == std::string::npos ? open : p.find('}', open);
                if (close == std::string::npos) {
                    out += Escaped(p.substr(pos));
                    break;
                }
                out += Escaped(p.substr(pos, open - pos));
                std::string label = CollapseSpaces(p.substr(open + 1, close - open - 1));
                const std::size_t url = label.find(" (");
                if (url != std::string::npos && label.back() == ')')
                    label = label.substr(0, url);
                auto target = rins.find(Lower(label));
                if (target != rins.end() && !label.empty() && label.size() <= 127 &&
                    label.find_first_of("*[]()\\") == std::string::npos) {
                    char number[16];
                    std::snprintf(number, sizeof number, "%06d", target->second);
                    out += "[" + label + "](vl://" + number + ")";
                } else {
                    out += Escaped(label);
                }
                pos = close + 1;
            }
            // A paragraph that held only the domain marker is now empty and is left out.
            if (out.empty())
                continue;
            // A leading '#' or '=' would read as a markup line, so it gets a backslash.
            if (out[0] == '#' || out[0] == '=')
                out = "\\" + out;
            body << "\n" << out << "\n";
        }
        std::ostringstream text;
        text << "number: " << rin << "\n";
        text << "title: " << entry.title << "\n";
        if (category > 0)
            text << "category: " << category << "\n";
        text << "\n" << body.str();
        char name[32];
        std::snprintf(name, sizeof name, "%06d.txt", rin);
        files.push_back(ArticleSourceFile{name, text.str()});
    }
    return files;
}

std::size_t WriteArticleSources(const std::filesystem::path& dictdFolder, const std::filesystem::path& outFolder,
                                std::size_t limit)
{
    const std::vector<ArticleSourceFile> files =
        MakeArticleSources(ReadFoldoc(dictdFolder / "foldoc.index", dictdFolder / "foldoc.dict.dz", limit));
    std::filesystem::create_directories(outFolder);
    for (const ArticleSourceFile& file : files) {
        // Each file is opened truncated, and its Western code page text is written back as UTF-8.
        // A failed stream stops the run with the file's path in the error.
        std::ofstream out(outFolder / file.fileName, std::ios::binary | std::ios::trunc);
        out << discbuilder::Utf8FromCp1252(file.text);  // every source is UTF-8
        if (!out)
            throw std::runtime_error((outFolder / file.fileName).string() + ": cannot be written");
    }
    return files.size();
}

}  // namespace foldoc
