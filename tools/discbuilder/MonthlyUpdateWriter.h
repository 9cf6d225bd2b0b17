// Writes the monthly files of the update set and the manifest lines that name them:
//
//   article update files "up" + year + month + "." + version (checked text):
//     comment    ";" and a text, where a line may stand (the program skips it)
//     section 1  "article title|article code|update code|..." one line an updated article
//     (an empty line)
//     section 2  "update code|update title|link text" one line an update article
//     trailer    "CHECKSUM:" and eight hexadecimal digits
//   Month In Brief files "mb" + year + month + "." + version (checked text):
//     the picture's file name (may be empty), then "day|text" one line an entry, then the trailer
//   their pictures: GIF files drawn here, one a month
//   "Spotlight On" articles "yb" + century digit + year (2) + "9" + month + ".rcv": article records
//   flag increment files "flg%05d.inc" (IncrementWriter.h)
//
// Readable sources below the update sources' folder (sample/updates/README.md):
//   articleupdates/upYYYYMM.txt  the file's two sections as they stand ("#" lines are notes)
//   months/mbYYYYMM.txt          "picture: NAME", then "day|text" lines
//   spotlight/ybCYY9MM.txt       an article source (ArticleSource.h)
//   increments/flgNNNNN.txt      increment sources (IncrementWriter.h)
//   messages.txt                 message lines "MT|id|priority|date|subject|text" or "MD|..."
#pragma once

#include "MessageLinesWriter.h"
#include "UpdateManifestWriter.h"
#include "UpdateSetWriter.h"

#include <string>
#include <vector>

namespace discbuilder {

struct UpdatedArticle {
    std::string title;
    std::string code;                  // the article's RIN or RIT text ("001001")
    std::vector<std::string> updates;  // update codes ("up000101")
};

struct UpdateArticleTitle {
    std::string code;
    std::string title;
    std::string link;
};

// The whole article update file, with the comment line ";" + comment first when one is given. A field holding "|" or a line end, an article without title or
// code, or an update line without code throws std::invalid_argument.
std::string ArticleUpdateText(const std::vector<UpdatedArticle>& articles, const std::vector<UpdateArticleTitle>& titles,
                              const std::string& comment = "");

struct MonthEntry {
    int day = 1;
    std::string text;
};

// The whole Month In Brief file. A day outside 1-31 or a text holding a line end throws
// std::invalid_argument; the texts may hold "|" only as the end of the entry (it is cut there when
// read), so a "|" in a text throws too.
std::string MonthInBriefText(const std::string& pictureName, const std::vector<MonthEntry>& entries);

// The room the Month In Brief page gives a month's picture beside its calendar.
constexpr int kMonthPictureWidth = 155;
constexpr int kMonthPictureHeight = 120;
// A month's picture: the art generator's look (PictureItemSource.h DrawArt) at that size, as a
// GIF. A size beyond the page's room throws std::invalid_argument.
std::string MonthPictureGif(const std::string& look, int width, int height);

// Text with its trailer "CHECKSUM:%08X" and CR LF (the text ends with CR LF).
std::string CheckedUpdateText(const std::string& content);

// The set's parts (UpdateSetWriter.h).
void AddArticleUpdates(const std::filesystem::path& sourceFolder, UpdateSetContent& content);
void AddMonthsInBrief(const std::filesystem::path& sourceFolder, UpdateSetContent& content);
void AddSpotlightArticles(const std::filesystem::path& sourceFolder, UpdateSetContent& content);
void AddMessageLines(const std::filesystem::path& sourceFolder, UpdateSetContent& content);
// Last: the manifest's lists of every update file the parts before it added ("FL" and "FLSZ" only
// when no part wrote them).
void AddManifestLists(const std::filesystem::path& sourceFolder, UpdateSetContent& content);

// The lists of the update files among these files (sizes their lengths): names ordered, the
// newest increment and the increments' sizes newest first.
UpdateManifestLists ManifestListsOf(const std::map<std::string, std::string>& files);

}  // namespace discbuilder
