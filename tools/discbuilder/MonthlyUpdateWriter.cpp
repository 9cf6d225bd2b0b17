/*
 * Builds the monthly update set's files in memory. Each Add function reads one part of the source
 * folder, formats checked texts (content followed by a "CHECKSUM:" trailer and CR LF), and stores
 * them in content.files under their names. Those parts are article updates, month-in-brief texts
 * with their GIF pictures, spotlight article records and message lines. AddManifestLists derives
 * its lists from whatever content.files holds when it runs, including the first line of each month
 * file. It then puts the resulting manifest lines ahead of the existing ones.
 */
#include "MonthlyUpdateWriter.h"

#include "ArticleRecordWriter.h"
#include "ArticleSource.h"
#include "ChecksumTextWriter.h"
#include "GifWriter.h"
#include "IncrementWriter.h"
#include "OnlineItemWriter.h"
#include "PictureItemSource.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace discbuilder {

namespace {

namespace fs = std::filesystem;

void CheckField(const std::string& field, const char* what, bool bar = true)
{
    // With bar false only line ends are refused, which lets a comment hold '|'.
    if (field.find_first_of(bar ? "|\r\n" : "\r\n") != std::string::npos)
        throw std::invalid_argument(std::string(what) + " holds a separator or a line end: " + field);
}

// The source files of a folder with this extension, in name order.
std::vector<fs::path> SourceFiles(const fs::path& folder, const std::string& extension = ".txt")
{
    std::vector<fs::path> files;
    // A missing folder gives no files, so a source without that part adds nothing.
    if (!fs::is_directory(folder))
        return files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A source's lines without line ends; "#" lines (the source's notes) are dropped.
std::vector<std::string> SourceLines(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only "#" lines are dropped. Empty lines are kept because the article update sources use
        // a blank line to start their second section.
        if (!line.empty() && line[0] == '#')
            continue;
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = line.find(separator, start);
        // Always yields at least one field. "a||b" gives {"a","","b"} and "" gives {""}.
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // rfind starting at position 0 can only match at the start, so this is a prefix test.
    return text.rfind(prefix, 0) == 0;
}

// The file's name from its source's: the stem and the first version.
std::string VersionedName(const fs::path& source)
{
    // "abc.txt" becomes "abc.001".
    return source.stem().string() + ".001";
}

}  // namespace

std::string CheckedUpdateText(const std::string& content)
{
    return content + ManifestTrailer(content) + "\r\n";
}

std::string ArticleUpdateText(const std::vector<UpdatedArticle>& articles, const std::vector<UpdateArticleTitle>& titles,
                              const std::string& comment)
{
    std::vector<std::string> lines;
    // The comment, prefixed with ";", is always the first line when present.
    if (!comment.empty()) {
        CheckField(comment, "a comment", false);
        lines.push_back(";" + comment);
    }
    for (const UpdatedArticle& article : articles) {
        if (article.title.empty() || article.code.empty())
            throw std::invalid_argument("an updated article needs a title and a code");
        CheckField(article.title, "an article title");
        CheckField(article.code, "an article code");
        std::string line = article.title + "|" + article.code;
        for (const std::string& update : article.updates) {
            if (update.empty())
                throw std::invalid_argument("an empty update code");
            CheckField(update, "an update code");
            line += "|" + update;
        }
        lines.push_back(line);
    }
    // The blank line that separates article lines from update title lines is written even when
    // there are no titles. A title and a link may be empty; a code may not.
    lines.push_back("");
    for (const UpdateArticleTitle& title : titles) {
        if (title.code.empty())
            throw std::invalid_argument("an update title line needs its code");
        CheckField(title.code, "an update code");
        CheckField(title.title, "an update title");
        CheckField(title.link, "a link text");
        lines.push_back(title.code + "|" + title.title + "|" + title.link);
    }
    return CheckedUpdateText(JoinTextLines(lines));
}

std::string MonthInBriefText(const std::string& pictureName, const std::vector<MonthEntry>& entries)
{
    // The picture name is the first line and may be empty. Days are checked only against 1..31,
    // not against the month's length.
    CheckField(pictureName, "a picture name");
    std::vector<std::string> lines = {pictureName};
    for (const MonthEntry& entry : entries) {
        if (entry.day < 1 || entry.day > 31)
            throw std::invalid_argument("day " + std::to_string(entry.day) + " is no day of a month");
        CheckField(entry.text, "an entry");
        lines.push_back(std::to_string(entry.day) + "|" + entry.text);
    }
    return CheckedUpdateText(JoinTextLines(lines));
}

std::string MonthPictureGif(const std::string& look, int width, int height)
{
    // Width and height must be at least 1 and at most kMonthPictureWidth by kMonthPictureHeight.
    if (width < 1 || width > kMonthPictureWidth || height < 1 || height > kMonthPictureHeight)
        throw std::invalid_argument("a month's picture is at most " + std::to_string(kMonthPictureWidth) + " x " +
                                    std::to_string(kMonthPictureHeight) + " pixels");
    return GifOf(DrawArt(look, width, height));
}

void AddArticleUpdates(const fs::path& sourceFolder, UpdateSetContent& content)
{
    for (const fs::path& file : SourceFiles(sourceFolder / "articleupdates")) {
        std::vector<UpdatedArticle> articles;
        std::vector<UpdateArticleTitle> titles;
        std::string comment;
        // False until the first blank line, after which every line is an update title line. A ";"
        // line may appear anywhere, and the last one wins.
        bool second = false;
        for (const std::string& line : SourceLines(file)) {
            if (!line.empty() && line[0] == ';') {
                comment = line.substr(1);
                continue;
            }
            if (line.empty()) {
                second = true;
                continue;
            }
            const auto fields = Split(line, '|');
            if (!second) {
                if (fields.size() < 2)
                    throw std::runtime_error(file.string() + ": an article line needs a title and a code: " + line);
                // Fields after the first two are update codes, so "T|C|u1|u2" gives title T, code
                // C and updates {u1,u2}.
                articles.push_back({fields[0], fields[1], std::vector<std::string>(fields.begin() + 2, fields.end())});
            } else {
                if (fields.size() != 3)
                    throw std::runtime_error(file.string() + ": an update line has three fields: " + line);
                titles.push_back({fields[0], fields[1], fields[2]});
            }
        }
        content.files[VersionedName(file)] = ArticleUpdateText(articles, titles, comment);
    }
}

void AddMonthsInBrief(const fs::path& sourceFolder, UpdateSetContent& content)
{
    for (const fs::path& file : SourceFiles(sourceFolder / "months")) {
        const std::string stem = file.stem().string();  // mbYYYYMM
        if (stem.size() != 8 || !StartsWith(stem, "mb"))
            throw std::runtime_error(file.string() + ": a month source is named mbYYYYMM.txt");
        // The digit check runs before stoi, so stoi cannot throw here. The last two digits must be
        // 01..12, so a stem ending in 13 is rejected.
        if (stem.find_first_not_of("0123456789", 2) != std::string::npos || std::stoi(stem.substr(6, 2)) < 1 ||
            std::stoi(stem.substr(6, 2)) > 12)
            throw std::runtime_error(file.string() + ": a month source is named mbYYYYMM.txt");
        std::string picture;
        std::string look;
        int width = 0, height = 0;
        std::vector<MonthEntry> entries;
        for (const std::string& line : SourceLines(file)) {
            if (line.empty())
                continue;
            if (StartsWith(line, "picture:")) {
                // "picture:" is eight characters long, and the spaces after it are removed.
                picture = line.substr(8);
                picture.erase(0, picture.find_first_not_of(' '));
                continue;
            }
            if (StartsWith(line, "art:")) {
                std::istringstream fields(line.substr(4));
                // Three whitespace-separated values are read; any further tokens are ignored.
                if (!(fields >> look >> width >> height))
                    throw std::runtime_error(file.string() + ": the art line is \"art: LOOK WIDTH HEIGHT\": " + line);
                continue;
            }
            const auto bar = line.find('|');
            if (bar == std::string::npos)
                throw std::runtime_error(file.string() + ": an entry is \"day|text\": " + line);
            // std::stoi throws std::invalid_argument for a day that is not a number. The day's
            // range is checked later by MonthInBriefText.
            entries.push_back({std::stoi(line.substr(0, bar)), line.substr(bar + 1)});
        }
        content.files[VersionedName(file)] = MonthInBriefText(picture, entries);
        // An art line without a picture line is ignored. A picture line without an art line
        // throws.
        if (!picture.empty()) {
            if (look.empty())
                throw std::runtime_error(file.string() + ": the picture " + picture + " needs its art line");
            content.files[picture] = MonthPictureGif(look, width, height);
        }
    }
}

void AddSpotlightArticles(const fs::path& sourceFolder, UpdateSetContent& content)
{
    for (const fs::path& file : SourceFiles(sourceFolder / "spotlight")) {
        const ArticleRecordSource source = ReadArticleSource(file);
        // The file's stem must equal the RIT text of the record's own number.
        if (OnlineRitText(static_cast<std::uint32_t>(source.rin)) != file.stem().string())
            throw std::runtime_error(file.string() + ": the file name is not the RIT text of its number");
        content.files[file.stem().string() + ".rcv"] = WriteArticleRecord(source);
    }
}

void AddMessageLines(const fs::path& sourceFolder, UpdateSetContent& content)
{
    const fs::path file = sourceFolder / "messages.txt";
    if (!fs::exists(file))
        return;
    for (const std::string& line : SourceLines(file)) {
        if (line.empty())
            continue;
        const auto fields = Split(line, '|');
        // At least six fields are needed. The text is rejoined from field 5 onward with '|', so
        // "MT|A1|2|0|S|x|y" gives the text "x|y". stoi and stoul throw on fields that are not
        // numbers, and FormatMessageLine checks the rest.
        if (fields.size() < 6 || (fields[0] != "MT" && fields[0] != "MD"))
            throw std::runtime_error(file.string() + ": a message is \"MT|id|priority|date|subject|text\": " + line);
        MessageLine message;
        message.library = fields[0] == "MD";
        message.id = fields[1];
        message.priority = std::stoi(fields[2]);
        message.date = static_cast<std::uint32_t>(std::stoul(fields[3]));
        message.subject = fields[4];
        for (std::size_t i = 5; i < fields.size(); ++i)
            message.text += (i > 5 ? "|" : "") + fields[i];
        content.messageLines.push_back(FormatMessageLine(message));
    }
}

UpdateManifestLists ManifestListsOf(const std::map<std::string, std::string>& files)
{
    UpdateManifestLists lists;
    std::vector<std::pair<std::string, long>> increments;
    for (const auto& [name, bytes] : files) {
        const ManifestItem item{name, static_cast<long>(bytes.size())};
        // "Dated" names have a '.' at index 8 and more than nine characters, such as
        // "mb000001.001".
        const bool dated = name.size() > 9 && name[8] == '.';
        if (StartsWith(name, "flg") && name.size() == 12 && name.substr(8) == ".inc")
            increments.emplace_back(name.substr(0, 8), item.size);
        else if (dated && StartsWith(name, "up"))
            lists.articleUpdates.push_back(item);
        else if (dated && StartsWith(name, "mb"))
            lists.months.push_back(item);
        else if (dated && StartsWith(name, "yb") && (name[2] == '1' || name[2] == '2') && name[5] == '9' &&
                 name.substr(8) == ".rcv")  // not a Back in Time article ("yb00...")
            lists.spotlights.push_back(item);
    }
    // Each month file's picture, in the months' order.
    for (const ManifestItem& month : lists.months) {
        const auto file = files.find(month.name);
        const std::string text = file->second;
        // The picture name is the month file's first line up to CR LF, and it must be a name in
        // the set's files. A month with an empty picture line therefore throws here.
        const std::string picture = text.substr(0, text.find("\r\n"));
        if (picture.empty() || files.count(picture) == 0)
            throw std::runtime_error(month.name + " names no picture of the set");
        lists.monthPictures.push_back({picture, static_cast<long>(files.at(picture).size())});
    }
    // Keys are zero-padded, so sorting them by name orders them by number. The newest is the last
    // key and the sizes are listed newest first. With flg00001.inc at 100 bytes and flg00002.inc
    // at 80, the newest is "flg00002" and the sizes are {80,100}.
    std::sort(increments.begin(), increments.end());
    if (!increments.empty())
        lists.newestIncrement = increments.back().first;
    for (auto it = increments.rbegin(); it != increments.rend(); ++it)
        lists.incrementSizes.push_back(it->second);
    return lists;
}

void AddManifestLists(const fs::path&, UpdateSetContent& content)
{
    UpdateManifestLists lists = ManifestListsOf(content.files);
    for (const std::string& line : content.manifestLines) {
        // When the manifest lines already hold an FL: or FLSZ: line, the increment entries derived
        // from the files are cleared.
        if (StartsWith(line, "FL:") || StartsWith(line, "FLSZ:")) {
            lists.newestIncrement.clear();
            lists.incrementSizes.clear();
        }
    }
    const auto lines = UpdateManifestLines(lists);
    // The generated lines go in front of the lines the manifest already holds.
    content.manifestLines.insert(content.manifestLines.begin(), lines.begin(), lines.end());
}

}  // namespace discbuilder
