// Writes flag increment files ("flg%05ld.inc"): the update records that add entries to the online
// article index, remove them, or are comments, as a checked text file whose trailer is
// "CHECKSUM:" and eight hexadecimal digits (in capitals: the program's reader stops at it).
//
// Record lines, fields separated by "|":
//   add      "+|RIT|title|year (OC, OL) or URL (WS)|time stamp|type|category|description|
//            keywords|topics" (keywords and topics separated by ";")
//   remove   "-|RIT"
//   comment  ";" and the text
//
// The readable sources (sample/updates/increments/flgNNNNN.txt) hold one record a line: an add
// is "+|" and the ten fields of a flagfile.txt row (RIT, type, category, year, time stamp, title,
// URL, description, keywords, topics), a remove "-|RIT", a comment ";text"; blank lines and lines
// beginning with "#" are skipped.
#pragma once

#include "ContentDatabaseWriter.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace discbuilder {

struct IncrementRecord {
    enum class Kind { Add, Remove, Comment };
    Kind kind = Kind::Add;
    FlagFileEntry entry;  // Add: every field; Remove: the RIT
    std::string comment;  // Comment: the text after ";"
};

// "flg00001.inc" for 1.
std::string IncrementFileName(int number);

// One record as its line (without a line end). A field that holds "|", a line end or (keywords
// and topics) ";" throws std::invalid_argument, as does a record type other than OC, OL or WS.
std::string IncrementLine(const IncrementRecord& record);

// Content followed by its trailer "CHECKSUM:XXXXXXXX" and CR LF (the checksum of
// ChecksumTextWriter.h). Content that holds "checksum:" in any case throws std::invalid_argument.
std::string CheckedIncrementText(std::string_view content);

// The whole file of the records: their lines, each ended by CR LF, and the trailer.
std::string IncrementText(const std::vector<IncrementRecord>& records);

// Writes IncrementText(records) to a host file, creating its folder; std::runtime_error when it
// cannot be written.
void WriteIncrementFile(const std::filesystem::path& file, const std::vector<IncrementRecord>& records);

// The records of a source file; std::runtime_error naming the file and line for a line that is
// no record.
std::vector<IncrementRecord> ReadIncrementSource(const std::filesystem::path& file);

// Writes flgNNNNN.inc into outFolder for every flgNNNNN.txt of sourceFolder; the names written,
// in order.
std::vector<std::string> WriteSampleIncrements(const std::filesystem::path& sourceFolder,
                                               const std::filesystem::path& outFolder);

}  // namespace discbuilder
