/*
 * Trims and splits sample source lines, and converts the UTF-8 sources to the disc's Windows-1252
 * text and back. DecodeOne checks one character. DecodeUtf8 and Cp1252FromUtf8 turn a bad byte
 * into U+FFFD and go on, while Cp1252FromSource throws at the first bad byte, naming the line it
 * has counted. Both conversions pass each decoded code to AppendCp1252.
 */
#include "SourceText.h"

#include <Utf8.h>
#include <host/Resources.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace discbuilder {

std::string TrimSource(const std::string& text)
{
    // An all-blank text has no b and gives "". Otherwise e is at or after b, e.g. "  ab \r" gives
    // b=2, e=3, "ab".
    std::size_t b = text.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    std::size_t e = text.find_last_not_of(" \t\r");
    return text.substr(b, e - b + 1);
}

std::vector<std::string> SplitSourceFields(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::stringstream in(text);
    std::string field;
    // getline yields no trailing empty field, so "a|b|" gives two fields and an empty text gives
    // none.
    while (std::getline(in, field, separator))
        fields.push_back(TrimSource(field));
    return fields;
}

namespace {

// One UTF-8 character at i: its code and its length, or 0 when the bytes there are not one (a
// continuation byte first, a sequence cut short, an overlong form, a code past U+10FFFF).
std::size_t DecodeOne(const std::string& text, std::size_t i, char32_t& code)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
        code = c;
        return 1;
    }
    // A lead byte from 0xC0 to 0xDF takes 1 continuation byte, 0xE0 to 0xEF takes 2, and 0xF0 to
    // 0xF7 takes 3. A continuation byte (0x80 to 0xBF) or 0xF8 and up gives -1. The size test
    // rejects a sequence whose last byte would lie past the text.
    const int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC0 && c < 0xE0 ? 1 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size())
        return 0;
    // 0x3F >> extra keeps the lead byte's payload bits. For "é" (C3 A9): 0xC3 & 0x1F = 3, then (3
    // << 6) | 0x29 = 0xE9.
    code = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((cc & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (cc & 0x3F);
    }
    // This is the smallest code each length may carry. C0 80 decodes to 0, which is below 0x80, so
    // it is rejected as overlong.
    static const char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[extra] || code > 0x10FFFF)
        return 0;
    return static_cast<std::size_t>(extra) + 1;
}

void AppendCp1252(std::string& out, char32_t code)
{
    // Only 0xA0 to 0xFF are kept as the same byte, because Windows-1252 puts other characters at
    // 0x80 to 0x9F. Those codes and the rest of the BMP go through the host's table, and codes
    // above U+FFFF become '?'.
    if (code < 0x80 || (code >= 0xA0 && code < 0x100))
        out += static_cast<char>(code);
    else if (code <= 0xFFFF)
        out += host::Cp1252FromResourceChar(static_cast<char16_t>(code));
    else
        out += '?';
}

}  // namespace

char32_t DecodeUtf8(const std::string& text, std::size_t& i)
{
    char32_t code = 0;
    const std::size_t length = DecodeOne(text, i, code);
    if (length == 0) {
        // Skipping just one byte lets the next call start again on the following byte.
        ++i;
        return 0xFFFD;
    }
    i += length;
    return code;
}

std::string Cp1252FromUtf8(const std::string& utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size();)
        AppendCp1252(out, DecodeUtf8(utf8, i));
    return out;
}

std::string Cp1252FromSource(const std::string& utf8, const std::string& name, int firstLine)
{
    std::string out;
    out.reserve(utf8.size());
    // Lines are counted on decoded '\n' only, so the error names the line holding the bad byte.
    int line = firstLine;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t code = 0;
        const std::size_t length = DecodeOne(utf8, i, code);
        if (length == 0) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(utf8[i]));
            throw std::runtime_error(name + ":" + std::to_string(line) + ": the byte " + byte +
                                     " is not UTF-8 (every source is UTF-8; see sample/README.md)");
        }
        if (code == '\n')
            ++line;
        AppendCp1252(out, code);
        i += length;
    }
    return out;
}

std::string Utf8FromCp1252(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Each byte maps to one character through the host's table, which utf8::Append then encodes.
    for (const char ch : text)
        utf8::Append(out, host::ResourceCharFromCp1252(static_cast<unsigned char>(ch)));
    return out;
}

}  // namespace discbuilder
