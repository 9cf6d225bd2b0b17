// The sample update set as the disc builder writes it and the program reads it: a manifest whose
// checksum line the program's checked text reader verifies (with message lines after it too),
// one file for every online item the sample database's flag rows name, every file under a name
// the download grammar accepts; sources whose names disagree with their numbers are refused.
#include "online/DownloadName.h"
#include "online/TextFile.h"

#include <OnlineItemWriter.h>
#include <MessageLinesWriter.h>
#include <UpdateSetWriter.h>

#include <TempDir.h>

#include <host/Paths.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

BOOL Verifies(const fs::path& file)
{
    const auto path = host::FromHostPath(file.string());
    return path.has_value() && CTextFile::OpenVerified(path->c_str());
}

class UpdateSetTest : public ::testing::Test {};

TEST_F(UpdateSetTest, TheSampleSetHoldsEveryOnlineItemOfTheFlagRowsUnderDownloadNames)
{
    TempDir out;
    const auto report = discbuilder::WriteUpdateSet(fs::path(VL_SAMPLE_DIR) / "updates", out.path() / "set");
    ASSERT_FALSE(report.files.empty());
    EXPECT_EQ(report.files[0].filename(), "online.upd");
    EXPECT_TRUE(Verifies(out.path() / "set" / "online.upd"));

    std::ifstream flags(fs::path(VL_SAMPLE_DIR) / "database" / "flagfile.txt");
    std::string line;
    int online = 0;
    while (std::getline(flags, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::string rit = line.substr(0, line.find('|'));
        const std::string type = line.substr(rit.size() + 1, 2);
        if (type == "OC" || type == "OL") {
            ++online;
            EXPECT_TRUE(fs::exists(out.path() / "set" / (rit + ".rcv"))) << rit;
        }
    }
    EXPECT_EQ(online, 9);
    EXPECT_TRUE(fs::exists(out.path() / "set" / "pc001006.grf"));
    for (const fs::path& file : report.files) {
        const std::string name = file.filename().string();
        if (name != "online.upd") {
            EXPECT_NE(GetDownloadKind(name.c_str()), downloadNone) << name;
        }
    }
    // An online article's record carries its number.
    std::ifstream rcv(out.path() / "set" / "yb001927.rcv", std::ios::binary);
    unsigned char head[4] = {};
    rcv.read(reinterpret_cast<char*>(head), 4);
    EXPECT_EQ(head[0] | head[1] << 8 | head[2] << 16 | head[3] << 24, 15001927);
}

TEST_F(UpdateSetTest, TheManifestVerifiesWithMessageLinesAfterItsChecksumAndFailsWhenTouched)
{
    TempDir out;
    discbuilder::UpdateSetContent content;
    content.manifestLines = {"FL:flg00002.inc", "FLSZ:1200|800"};
    content.messageLines = {"MSG:AB012345|1|Welcome"};
    const std::string text = discbuilder::UpdateManifestText(content);
    EXPECT_NE(text.find("\r\nCHECKSUM:"), std::string::npos);
    // The message lines closed by their own trailer.
    const std::string lines = "MSG:AB012345|1|Welcome\r\n";
    EXPECT_EQ(text.substr(text.find("\r\nCHECKSUM:") + 21), lines + discbuilder::ManifestTrailer(lines) + "\r\n");
    out.Write("good.upd", text);
    EXPECT_TRUE(Verifies(out.path() / "good.upd"));
    // A changed byte, a lost line end or a cut before the checksum: refused.
    std::string changed = text;
    changed[text.find("FLSZ:1200") + 5] = '3';
    std::string noLineEnd = text;
    noLineEnd.erase(noLineEnd.find("\r\nFLSZ"), 1);
    for (const auto& [name, bytes] :
         std::vector<std::pair<std::string, std::string>>{{"changed.upd", changed},
                                                          {"nolineend.upd", noLineEnd},
                                                          {"cut.upd", text.substr(0, text.find("CHECKSUM:") - 3)},
                                                          {"empty.upd", ""}}) {
        out.Write(name, bytes);
        EXPECT_FALSE(Verifies(out.path() / name)) << name;
    }
}

TEST_F(UpdateSetTest, OnlineNumbersNameTheirFilesAndASourceMustUseThatName)
{
    struct Case {
        std::uint32_t number;
        const char* rit;
    } const cases[] = {{15001922, "yb001922"}, {18000101, "ma000101"}, {11001006, "pc001006"},
                       {10001001, "001001"},   {1001, ""},             {14000001, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(discbuilder::OnlineRitText(c.number), c.rit) << c.number;

    TempDir source;
    source.Write("articles/yb001930.txt", "number: 15001922\ntitle: Misnamed\ncategory: 1\ndate: 99/03/01\n\n= One\nText.\n");
    EXPECT_THROW(discbuilder::WriteUpdateSet(source.path(), source.path() / "set"), std::runtime_error);
}

}  // namespace
