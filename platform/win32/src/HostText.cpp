// Windows-1252 names on a UTF-8 host: conversion and case folding.
#include "CodePage.h"
#include "FileSystem.h"

#include <optional>

namespace host::detail {

namespace {

// Unicode code points of 0x80..0x9F; the five unassigned bytes stand for the C1 controls of the
// same value so that every byte survives a round trip.
const char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The code page's byte for a code point, if it has one.
std::optional<char> FromCodePoint(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == cp)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// The code point of the well-formed UTF-8 sequence at text[i], with i moved past it; nothing for
// a byte that starts none (a stray continuation byte, a sequence cut short, an overlong form such
// as C0 AF for "/", a surrogate, a code point beyond U+10FFFF), with i moved past that byte only.
std::optional<char32_t> NextCodePoint(const std::string& text, std::size_t& i)
{
    const auto c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80)
        return c;
    std::size_t extra = 0;
    char32_t cp = 0;
    char32_t least = 0;  // the smallest code point that needs this many bytes
    if ((c & 0xE0) == 0xC0) {
        extra = 1, cp = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, cp = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, cp = c & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (i + extra > text.size())
        return std::nullopt;
    for (std::size_t k = 0; k < extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    i += extra;
    return cp;
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else if (c < 0xA0)
            AppendUtf8(out, kHighControls[c - 0x80]);
        else
            AppendUtf8(out, c);
    }
    return out;
}

std::string Utf8ToCp1252(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // What is not UTF-8, or has no byte in the code page, cannot be shown exactly.
        const std::optional<char32_t> cp = NextCodePoint(text, i);
        out += cp ? FromCodePoint(*cp).value_or('?') : '?';
    }
    return out;
}

bool ForbiddenInName(unsigned char c, bool allowWildcards)
{
    if (c < 0x20)
        return true;
    switch (c) {
    case '<': case '>': case ':': case '"': case '|': case '\\': case '/':
        return true;
    case '*': case '?':
        return !allowWildcards;
    default:
        return false;
    }
}

std::optional<std::string> PlatformNameOf(const std::string& hostName)
{
    std::string name;
    name.reserve(hostName.size());
    for (std::size_t i = 0; i < hostName.size();) {
        const std::optional<char32_t> cp = NextCodePoint(hostName, i);
        const std::optional<char> c = cp ? FromCodePoint(*cp) : std::nullopt;
        if (!c || ForbiddenInName(static_cast<unsigned char>(*c), false))
            return std::nullopt;
        name += *c;
    }
    // The platform drops a name's trailing dots and spaces: such a name would be another's.
    if (name.empty() || name.back() == '.' || name.back() == ' ')
        return std::nullopt;
    return name;
}

unsigned char Upper1252(unsigned char c) { return codepage::ToUpper(c); }

bool EqualNoCase1252(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper1252(static_cast<unsigned char>(a[i])) != Upper1252(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace host::detail
