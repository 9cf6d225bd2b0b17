// Writes the message lines of an update manifest: the lines after its "CHECKSUM:" trailer that
// the message centre library merges into its archive, closed by a trailer of their own (the
// checked texts' "CHECKSUM:" line over the message lines' bytes, their CR LF included), without
// which the readers use none of them. A manifest without message lines has no closing trailer.
//
// A line: TYPE|ID|PRIORITY|DATE|SUBJECT|TEXT, ended by CR LF. TYPE "MD" (a library message) or
// "MT" (a text message); ID any id the message centre takes, one that can name the message's files
// (common/MessageId.h: "spring-99", "A1"; never a path, a device or a control character);
// PRIORITY 1 low, 2 normal, 3 high; DATE decimal seconds since 1 January 1970; SUBJECT not empty
// and free of '|'; TEXT the rest of the line (it may hold '|' and "checksum:"), not empty. None of
// the fields may hold a line end or a NUL byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace discbuilder {

struct MessageLine {
    bool library = false;       // "MD" when set, else "MT"
    std::string id;
    int priority = 2;           // as the file has it: 1 low, 2 normal, 3 high
    std::uint32_t date = 0;     // seconds since 1970
    std::string subject;
    std::string text;
};

// One line without its end. Fields outside the rules above throw std::invalid_argument; so that
// tests can write damaged lines, `Unchecked` writes the fields as they are.
std::string FormatMessageLine(const MessageLine& message);
std::string FormatMessageLineUnchecked(const MessageLine& message);

// The manifest with the lines appended (each ended by CR LF) and their closing trailer. The
// manifest must hold its trailer, "checksum:" in any case (std::invalid_argument otherwise); a
// last line without its end gets one first.
std::string AppendMessageLines(std::string manifest, const std::vector<MessageLine>& messages);
// The same with lines written as they are (damaged ones included).
std::string AppendRawLines(std::string manifest, const std::vector<std::string>& lines);

// The message lines, each ended by CR LF, and their closing trailer line; nothing for no lines.
std::string MessageLinesSection(const std::vector<std::string>& lines);

// "CHECKSUM:" and the eight upper-case hexadecimal digits of the content's checksum (the checked
// text files' sum, TextChecksum), without a line end: the manifest's trailer.
std::string ManifestTrailer(std::string_view content);

// A manifest of these content lines (possibly none), its trailer and the message lines; written
// to a host file by the second form (its folder created; std::runtime_error when it cannot be).
std::string ManifestWithMessages(const std::vector<std::string>& contentLines, const std::vector<MessageLine>& messages);
void WriteManifestWithMessages(const std::filesystem::path& file, const std::vector<std::string>& contentLines,
                               const std::vector<MessageLine>& messages);

}  // namespace discbuilder
