/*
 * Formats message lines and appends them after a manifest's checksum trailer, closing them with a
 * trailer of their own. ManifestWithMessages builds the content and its trailer, then passes that
 * to AppendMessageLines. AppendMessageLines validates each message through FormatMessageLine, and
 * AppendRawLines then requires the first trailer and adds the section built by
 * MessageLinesSection. ManifestTrailer produces both trailers, each summing only the bytes before
 * it.
 */
#include "MessageLinesWriter.h"

#include "ChecksumTextWriter.h"

#include "common/MessageId.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace discbuilder {
namespace {

bool HoldsLineEnd(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The reader takes the first "checksum:" (in any case) for the trailer, as the check does.
bool HasTrailer(const std::string& manifest)
{
    // The search runs on a lower-cased copy, so "CHECKSUM:", "Checksum:" and "checksum:" all
    // count.
    return Lower(manifest).find("checksum:") != std::string::npos;
}

}  // namespace

std::string FormatMessageLineUnchecked(const MessageLine& message)
{
    // Nothing is checked here. Priority and date are written as decimals, so a library message
    // "A1" with priority 3, date 0, subject "S" and text "T" gives "MD|A1|3|0|S|T".
    return std::string(message.library ? "MD" : "MT") + "|" + message.id + "|" + std::to_string(message.priority) + "|" +
           std::to_string(message.date) + "|" + message.subject + "|" + message.text;
}

std::string FormatMessageLine(const MessageLine& message)
{
    if (!IsValidMessageId(message.id.data(), message.id.size()))
        throw std::invalid_argument("a message id must be able to name a file: \"" + message.id + "\"");
    if (message.priority < 1 || message.priority > 3)
        throw std::invalid_argument("a message's priority is 1, 2 or 3");
    // The subject may not hold '|', but the text may, because the text is the last field and runs
    // to the line end.
    if (message.subject.empty() || message.subject.find('|') != std::string::npos)
        throw std::invalid_argument("a message's subject is not empty and holds no '|'");
    if (message.text.empty())
        throw std::invalid_argument("a message's text is not empty");
    if (HoldsLineEnd(message.subject) || HoldsLineEnd(message.text))
        throw std::invalid_argument("a message line holds no line end");
    // One search over the joined subject and text covers both fields.
    if ((message.subject + message.text).find('\0') != std::string::npos)
        throw std::invalid_argument("a message line holds no NUL byte");
    return FormatMessageLineUnchecked(message);
}

std::string AppendRawLines(std::string manifest, const std::vector<std::string>& lines)
{
    if (!HasTrailer(manifest))
        throw std::invalid_argument("the manifest has no \"CHECKSUM:\" line to put messages after");
    // A last manifest line without its end gets CR LF, so the first message line starts on a line
    // of its own.
    if (!manifest.empty() && manifest.back() != '\n')
        manifest += "\r\n";
    return manifest + MessageLinesSection(lines);
}

std::string MessageLinesSection(const std::vector<std::string>& lines)
{
    // With no lines the manifest is left unchanged and gets no closing trailer.
    if (lines.empty())
        return "";
    std::string section;
    for (const std::string& line : lines)
        section += line + "\r\n";
    // This trailer sums only the section's bytes, each line's CR LF included, and not the manifest
    // before it.
    return section + ManifestTrailer(section) + "\r\n";
}

std::string AppendMessageLines(std::string manifest, const std::vector<MessageLine>& messages)
{
    std::vector<std::string> lines;
    for (const MessageLine& message : messages)
        lines.push_back(FormatMessageLine(message));
    return AppendRawLines(std::move(manifest), lines);
}

std::string ManifestTrailer(std::string_view content)
{
    char digits[16];
    // "%08X" pads to eight upper-case digits, so a checksum of 0x1A2B gives "00001A2B".
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(TextChecksum(content)));
    return std::string("CHECKSUM:") + digits;
}

std::string ManifestWithMessages(const std::vector<std::string>& contentLines, const std::vector<MessageLine>& messages)
{
    const std::string content = JoinTextLines(contentLines);
    // The manifest's own trailer covers only the content lines. The message section follows it
    // with its own trailer.
    return AppendMessageLines(content + ManifestTrailer(content) + "\r\n", messages);
}

void WriteManifestWithMessages(const std::filesystem::path& file, const std::vector<std::string>& contentLines,
                               const std::vector<MessageLine>& messages)
{
    const std::string text = ManifestWithMessages(contentLines, messages);
    std::error_code error;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace discbuilder
