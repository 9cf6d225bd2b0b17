// The product record "PRODREG.DAT".
#include "ProductRecordWriter.h"

#include "SourceText.h"

#include <fstream>
#include <stdexcept>

namespace discbuilder {

namespace {

// Refuses a value that would not read back as one clean line: a required value that is empty, a
// line break or NUL, blanks at either end, or matching quotes round it. An optional empty value
// passes untouched.
void CheckValue(const char* key, const std::string& value, bool required)
{
    auto refuse = [&](const std::string& why) {
        throw std::invalid_argument(std::string("PRODREG.DAT: ") + key + " " + why);
    };
    if (value.empty()) {
        if (required)
            refuse("is empty");
        return;
    }
    // The length 3 is needed so the NUL is among the characters searched for; a plain C string
    // would end before it.
    if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        refuse("holds a line break or a NUL");
    if (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' || value.back() == '\t')
        refuse("has blanks at its ends");
    // The size check keeps a lone quote from counting as enclosed: "'" passes, while "'abc'" is
    // refused.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        refuse("is enclosed in quotes");
}

}  // namespace

ProductRecord ReadProductSource(const std::filesystem::path& source)
{
    std::ifstream in(source, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + source.string());
    ProductRecord record;
    std::string line;
    // The line counter also counts the skipped blank and "#" lines, so error messages name the
    // line as it stands in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = TrimSource(line);
        if (text.empty() || text[0] == '#')
            continue;
        const auto where = [&] { return source.string() + ":" + std::to_string(number) + ": "; };
        // The value starts after the first "=", so "PRODUCTNAME=a=b" gives "a=b". A repeated key
        // keeps its last value.
        const size_t eq = text.find('=');
        if (eq == std::string::npos)
            throw std::runtime_error(where() + "expected KEY=value");
        const std::string key = TrimSource(text.substr(0, eq));
        const std::string value = Cp1252FromSource(TrimSource(text.substr(eq + 1)), source.string(), number);
        if (key == "PRODUCTNAME")
            record.name = value;
        else if (key == "PRODUCTNUM")
            record.number = value;
        else if (key == "LANGUAGE")
            record.language = value;
        else
            throw std::runtime_error(where() + "unknown key " + key);
    }
    // LANGUAGE may be left out.
    if (record.name.empty() || record.number.empty())
        throw std::runtime_error(source.string() + ": PRODUCTNAME and PRODUCTNUM are needed");
    return record;
}

std::string WriteProductRecord(const ProductRecord& record)
{
    CheckValue("PRODUCTNAME", record.name, true);
    CheckValue("PRODUCTNUM", record.number, true);
    CheckValue("LANGUAGE", record.language, false);
    if (record.name.find(']') != std::string::npos)
        throw std::invalid_argument("PRODREG.DAT: PRODUCTNAME holds \"]\", which cannot stand in a section name");
    // Each line ends with CR LF, and no LANGUAGE line is written when it is empty.
    std::string bytes = "[PRODUCT]\r\n";
    bytes += "PRODUCTNAME=" + record.name + "\r\n";
    bytes += "PRODUCTNUM=" + record.number + "\r\n";
    if (!record.language.empty())
        bytes += "LANGUAGE=" + record.language + "\r\n";
    return bytes;
}

std::filesystem::path WriteSampleProductRecord(const std::filesystem::path& sampleFolder,
                                               const std::filesystem::path& discFolder)
{
    const std::filesystem::path source = sampleFolder / "setup" / "product.txt";
    // Without a product source, nothing is written and the returned path is empty.
    if (!std::filesystem::exists(source))
        return {};
    const std::string bytes = WriteProductRecord(ReadProductSource(source));
    std::filesystem::create_directories(discFolder / "Setup");
    const std::filesystem::path target = discFolder / "Setup" / "PRODREG.DAT";
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A file that cannot be opened or fully written throws here.
    if (!out)
        throw std::runtime_error("cannot write " + target.string());
    return target;
}

}  // namespace discbuilder
