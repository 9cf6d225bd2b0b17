// Writes the lines of the update manifest "online.upd" that name the files of an update set: the
// newest flag increment and the sizes of the increment files, and the article update, Month In
// Brief, Month In Brief picture and "Spotlight On" files with their sizes.
//
//   FL:flg00003                 the newest flag increment ("flg" and five digits)
//   FLSZ:30|20|10               the increment files' sizes, newest first
//   UP:up199906.001|...         UPSZ:812|...      article update files and sizes
//   MB:mb199907.001|...         MBSZ:...          Month In Brief files
//   MBGIF:mb199907.gif|...      MBGIFSZ:...       their pictures
//   SO:yb199907.rcv|...         SOSZ:...          "Spotlight On" articles
//
// A key whose list is empty is left out. The writer writes what it is given (tests make damaged
// manifests with it: hostile names, wrong counts, month 13); ManifestWithMessages
// (MessageLinesWriter.h) puts the trailer and the message lines after the lines.
#pragma once

#include <string>
#include <vector>

namespace discbuilder {

struct ManifestItem {
    std::string name;
    long size = 0;
};

struct UpdateManifestLists {
    std::string newestIncrement;            // "flg00003"; empty: no FL line
    std::vector<long> incrementSizes;       // newest first, as the file lists them
    std::vector<ManifestItem> articleUpdates;
    std::vector<ManifestItem> months;
    std::vector<ManifestItem> monthPictures;
    std::vector<ManifestItem> spotlights;
};

// "FL:" ... lines in the order above, without line ends.
std::vector<std::string> UpdateManifestLines(const UpdateManifestLists& lists);

// A name list's line and a size list's line: "UP:a|b", "UPSZ:1|2".
std::string ManifestNameLine(const std::string& key, const std::vector<ManifestItem>& items);
std::string ManifestSizeLine(const std::string& key, const std::vector<ManifestItem>& items);

}  // namespace discbuilder
