// Feeds arbitrary article update files to their reader under AddressSanitizer and UBSan. The
// input is cut at each NUL byte into up to three files, "up199907.001", "up199907.002" and
// "up199908.001" (two versions of one month and another month); the first byte's lowest bit
// chooses whether the harness puts each file's checksum right.
// Besides crashes, leaks and hangs, the run stops on a broken promise of the reader:
// - only files whose checksum verifies are read, of one month only its greatest version;
// - the merged articles are ordered by title (case ignored), each article code once, with the
//   update codes of the files' article lines;
// - every update line read is found by its code, and an article's updates are lines of an
//   update section;
// - the same folder reads the same way again.
#include "FuzzSupport.h"

#include "online/ArticleUpdateFiles.h"

#include <MonthlyUpdateWriter.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kNames[] = {"up199907.001", "up199907.002", "up199908.001"};

std::string g_input;

void Check(bool ok, const char* what)
{
    if (!ok)
        fuzz::Fail(what, g_input);
}

std::string Describe(const CArticleUpdateFiles& files)
{
    std::string text;
    for (const auto& file : files.GetFiles()) {
        text += std::string(file.strName) + ":";
        for (const auto& a : file.articles) {
            text += std::string(a.strTitle) + "|" + std::string(a.strCode);
            for (const CString& code : a.updateCodes)
                text += "|" + std::string(code);
            text += "\n";
        }
        for (const auto& u : file.updates)
            text += std::string(u.strCode) + "|" + std::string(u.strTitle) + "|" + std::string(u.strLinkText) + "\n";
    }
    return text;
}

// Whether a file's article section (its lines up to the first empty or "checksum" line) holds a
// line other than a comment: only such a line can make the reader refuse a file whose checksum
// is right. Lines end as the reader ends them: at CR LF, at LF, or at a CR alone.
bool HasArticleLine(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        std::string head = line.substr(0, 8);
        std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (line.empty() || head == "checksum")
            return false;
        if (line[0] != ';')
            return true;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return false;
}

}  // namespace

void FuzzSetUp() { std::filesystem::create_directories(fuzz::ScratchFolder() / "up"); }

void WriteFuzzSeeds(const fuzz::SeedSink& seeds)
{
    const std::string first = discbuilder::ArticleUpdateText(
        {{"Moon", "001001", {"up000101", "up000102"}}, {"apollo", "001007", {"up000103"}}},
        {{"up000101", "Apollo 11", "Read about the landing"}, {"up000102", "Rocks", "More"},
         {"up000103", "Crew", "The crew"}},
        "July");
    const std::string second = discbuilder::ArticleUpdateText({{"Moon", "001001", {"up000201"}}},
                                                              {{"up000201", "Later", "Again"}});
    seeds.Add("one", "\x01" + first);
    seeds.Add("two", "\x01" + first + std::string(1, '\0') + second);
    // A comment line ended by a lone CR before an article line that the reader refuses.
    seeds.Add("lone-cr", "\x01; comment\rApollo|1x\r\n\r\nup000101|Apollo 11|Read\r\n");
    seeds.Add("three-raw", std::string(1, '\0') + first + std::string(1, '\0') + second + std::string(1, '\0') + second);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    g_input.assign(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    const auto folder = fuzz::ScratchFolder() / "up";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<std::string> parts, contents;
    std::size_t start = 0;
    for (int i = 0; i < 3 && start <= g_input.size(); ++i) {
        std::size_t end = i == 2 ? std::string::npos : g_input.find('\0', start);
        if (end == std::string::npos)
            end = g_input.size();
        const std::string part = g_input.substr(start, end - start);
        parts.push_back(part);
        contents.push_back((pData[0] & 1) ? fuzz::WithTrailer(part) : part);
        std::ofstream out(folder / kNames[i], std::ios::binary);
        out.write(contents.back().data(), static_cast<std::streamsize>(contents.back().size()));
        start = end + 1;
    }

    CArticleUpdateFiles files;
    files.Load("T:\\up");
    // With every checksum right, each month written is read once, in its greatest version.
    std::vector<CString> read;
    for (const auto& file : files.GetFiles())
        read.push_back(file.strName);
    const auto has = [&](const char* name) { return std::find(read.begin(), read.end(), CString(name)) != read.end(); };
    Check(read.size() <= 2 && !(has(kNames[0]) && has(kNames[1])), "one month read twice");
    if (pData[0] & 1) {
        // Each month's greatest version is read, unless an article line gave cause to refuse it.
        const std::size_t greatest[] = {contents.size() >= 2 ? 1u : 0u, 2};
        for (std::size_t month = 0; month < (contents.size() == 3 ? 2u : 1u); ++month) {
            const std::size_t i = greatest[month];
            Check(has(kNames[i]) || HasArticleLine(parts[i]), "a file whose checksum is right was not read");
        }
        Check(contents.size() == 1 || !has(kNames[0]), "a month read in a smaller version");
    }

    const auto& articles = files.GetArticles();
    for (std::size_t i = 0; i < articles.size(); ++i) {
        if (i > 0)
            Check(articles[i - 1].strTitle.CompareNoCase(articles[i].strTitle) <= 0, "articles out of title order");
        for (std::size_t j = 0; j < i; ++j)
            Check(articles[j].strCode.CompareNoCase(articles[i].strCode) != 0, "an article code twice");
        for (const CString& code : articles[i].updateCodes)
            Check(!code.IsEmpty(), "an empty update code kept");
    }
    for (const auto& file : files.GetFiles()) {
        for (const auto& u : file.updates) {
            CArticleUpdateFiles::UpdateLine found;
            Check(files.LookupUpdate(u.strCode, found) && found.strCode.CompareNoCase(u.strCode) == 0,
                  "an update line not found by its code");
        }
        for (const auto& a : file.articles) {
            const DWORD number = static_cast<DWORD>(std::strtoul(a.strCode, nullptr, 10));
            for (const auto& u : files.GetUpdatesOf(number)) {
                bool bListed = false;
                for (const auto& f : files.GetFiles())
                    for (const auto& line : f.updates)
                        bListed = bListed || (line.strCode == u.strCode && line.strTitle == u.strTitle);
                Check(bListed, "an article's update that no update section holds");
            }
        }
    }

    CArticleUpdateFiles again;
    again.Load("T:\\up\\");
    Check(Describe(again) == Describe(files), "a second read differs");
    return 0;
}
