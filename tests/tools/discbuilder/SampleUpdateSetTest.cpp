// The sample update set holds what its flag rows name: every online article that a row of the
// disc's flag file or of a flag increment lists is in the set under its RIT (so that choosing the
// row downloads and opens it), with the row's title, and every online article source is named by
// a row. The set's welcome message counts the article updates the set carries.
#include <gtest/gtest.h>

#include "ArticleSource.h"
#include "SampleRows.h"
#include "UpdateSetWriter.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kSample = VL_SAMPLE_DIR;

struct FlagRow {
    std::string where, rit, type, title;
};

// The rows of the flag file and the adds of every increment.
std::vector<FlagRow> FlagRows()
{
    std::vector<FlagRow> rows;
    for (const auto& r : SampleRows(kSample / "database" / "flagfile.txt"))
        rows.push_back({"flagfile.txt", r.at(0), r.at(1), r.at(5)});
    for (const auto& entry : std::filesystem::directory_iterator(kSample / "updates" / "increments"))
        for (const auto& r : SampleRows(entry.path()))
            if (r.at(0) == "+")
                rows.push_back({entry.path().filename().string(), r.at(1), r.at(2), r.at(6)});
    return rows;
}

TEST(SampleUpdateSetTest, EveryOnlineArticleRowHasItsArticleAndEveryArticleItsRow)
{
    discbuilder::UpdateSetContent content;
    for (discbuilder::UpdateSetPart part : discbuilder::UpdateSetParts())
        part(kSample / "updates", content);

    std::set<std::string> named;
    for (const FlagRow& row : FlagRows()) {
        if (row.type != "OC" && row.type != "OL")
            continue;  // web sites open in the browser
        SCOPED_TRACE(row.where + ": " + row.rit);
        named.insert(row.rit);
        EXPECT_TRUE(content.files.count(row.rit + ".rcv")) << "the set serves the row's article";
        const std::filesystem::path source = kSample / "updates" / "articles" / (row.rit + ".txt");
        ASSERT_TRUE(std::filesystem::exists(source));
        EXPECT_EQ(row.title, discbuilder::ReadArticleSource(source).title) << "the article is the row's";
    }
    ASSERT_GE(named.size(), 10u);

    std::set<std::uint32_t> discArticles;
    for (const auto& a : discbuilder::ReadArticleSources(kSample / "articles"))
        discArticles.insert(static_cast<std::uint32_t>(a.rin));
    for (const auto& entry : std::filesystem::directory_iterator(kSample / "updates" / "articles")) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_TRUE(named.count(entry.path().stem().string())) << "a flag row names the article";
        for (const auto& link : discbuilder::ReadArticleSource(entry.path()).links) {
            if (link.target.rfind("vl://", 0) == 0) {
                EXPECT_TRUE(discArticles.count(static_cast<std::uint32_t>(std::stoul(link.target.substr(5, 6)))))
                    << link.target << " leads to an article of the disc";
            }
        }
    }
}

TEST(SampleUpdateSetTest, WelcomeMessageCountsTheArticleUpdates)
{
    std::size_t updates = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSample / "updates" / "articleupdates"))
        for (const auto& r : SampleRows(entry.path()))
            if (r.size() == 3 && r[0].rfind("up", 0) == 0 && r[1] != r[0])
                ++updates;
    ASSERT_GT(updates, 0u);

    const std::map<std::string, std::size_t> numbers = {{"one", 1}, {"two", 2},   {"three", 3}, {"four", 4},
                                                        {"five", 5}, {"six", 6},  {"seven", 7}, {"eight", 8}};
    bool counted = false;
    for (const auto& r : SampleRows(kSample / "updates" / "messages.txt")) {
        const std::string text = r.at(5);
        const std::size_t at = text.find(" article updates");
        if (at == std::string::npos)
            continue;
        const std::size_t word = text.rfind(' ', at - 1);
        std::string number = text.substr(word == std::string::npos ? 0 : word + 1,
                                         at - (word == std::string::npos ? 0 : word + 1));
        for (char& c : number)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        SCOPED_TRACE(text);
        ASSERT_TRUE(numbers.count(number)) << number;
        EXPECT_EQ(updates, numbers.at(number)) << "the message counts the updates the reader finds listed";
        counted = true;
    }
    EXPECT_TRUE(counted);
}


// The notice an update carries is shown in the article's ARTICLE UPDATE pane: it says what the
// update added to which article, in the mini-article mark-up (which has no links).
TEST(SampleUpdateSetTest, EveryArticleUpdateNoticeSaysWhatChanged)
{
    std::map<std::string, std::string> articleOf;  // update code -> the title of its article
    std::vector<std::vector<std::string>> notices;
    for (const auto& entry : std::filesystem::directory_iterator(kSample / "updates" / "articleupdates"))
        for (const auto& r : SampleRows(entry.path())) {
            if (r.size() == 3 && r[0].rfind("up", 0) == 0 && r[1].rfind("00", 0) != 0)
                notices.push_back(r);
            else
                for (std::size_t i = 2; i < r.size(); ++i)
                    articleOf[r[i]] = r[0];
        }
    ASSERT_FALSE(notices.empty());
    for (const auto& n : notices) {
        SCOPED_TRACE(n[0] + ": " + n[2]);
        ASSERT_TRUE(articleOf.count(n[0]));
        EXPECT_EQ(n[2].rfind("<B>", 0), 0u) << "the notice opens with its heading";
        EXPECT_NE(n[2].find("<I>" + articleOf[n[0]] + "</I>"), std::string::npos) << "the notice names its article";
        EXPECT_EQ(n[2].find("Read the"), std::string::npos) << "a notice is no link";
        EXPECT_GT(n[2].size(), 80u) << "the notice says what changed";
    }
}

}  // namespace
