// Printing: a printer DC, a two-page job recorded page by page and written as a PDF file.
#include <windows.h>

#include <host/Drives.h>
#include <host/Printer.h>

#include <PdfReader.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>

namespace {

class Printing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // At 100 dpi these are device pixels: paper of 850 by 1100 with margins of 25 and 30
        // leaves a printable area of 850-2*25 = 800 by 1100-2*30 = 1040, which is what HORZRES,
        // VERTRES and the recorded page width report below.
        host::PrinterSettings p;
        p.dpi = 100;
        p.paperWidth = 850;
        p.paperHeight = 1100;
        p.marginX = 25;
        p.marginY = 30;
        host::SetPrinter(p);
        // Spooled files go into the test's own temporary directory, so AbortedJobsLeaveNoFile can
        // require it to stay empty.
        host::SetPrintFolder(m_dir.str());
        // Starts each test with an empty job list, so PrintedJobs sees only what the test itself
        // printed.
        host::ClearPrintedJobs();
    }
    void TearDown() override
    {
        // Puts back default printer settings and drops the recorded jobs, so later tests do not
        // inherit this fixture's paper or pages.
        host::SetPrinter(host::PrinterSettings{});
        host::ClearPrintedJobs();
    }
    TempDir m_dir;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The n-th image stream of a PDF written by the spooler, inflated.
std::string ImageStream(const std::string& pdf, int n)
{
    // Steps to the (n+1)-th "/Subtype /Image" and moves one past each match so the next search
    // finds the following one; for n = 1 the second image object is used.
    size_t pos = 0;
    for (int i = 0; i <= n; ++i) {
        pos = pdf.find("/Subtype /Image", pos);
        if (pos == std::string::npos)
            return {};
        pos += 1;
    }
    // The stream length is the number after "/Length " (8 characters), and the data begins after
    // "stream\n" (7 characters).
    size_t len = pdf.find("/Length ", pos);
    size_t size = std::stoul(pdf.substr(len + 8));
    size_t start = pdf.find("stream\n", len) + 7;
    // Sized for a whole 850 by 1100 RGB sheet, more than the 800 by 1040 printable image;
    // uncompress reports the real size in outLen, and resize trims to it.
    std::string out(850 * 1100 * 3, '\0');
    uLongf outLen = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &outLen, reinterpret_cast<const Bytef*>(pdf.data() + start),
                   uLong(size)) != Z_OK)
        return {};
    out.resize(outLen);
    return out;
}

TEST_F(Printing, TwoPageJobIsRecordedAndWrittenAsPdf)
{
    HDC dc = CreateDC(nullptr, "Default Printer", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 100);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1040);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 850);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 30);
    DOCINFO di{sizeof(DOCINFO), "Article: Moon", nullptr, nullptr, 0};
    int job = StartDoc(dc, &di);
    ASSERT_GT(job, 0);
    ASSERT_GT(StartPage(dc), 0);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 100, 100, 200, 150);
    // A negative height asks for a character height of 40 pixels.
    HFONT f = CreateFont(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
    SelectObject(dc, f);
    TextOut(dc, 100, 300, "Moon", 4);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(StartPage(dc), 0);
    RECT r{0, 0, 10, 10};
    FillRect(dc, &r, HBRUSH(GetStockObject(GRAY_BRUSH)));
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    // The font is selected out before DeleteObject so it is not deleted while still in the DC.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    DeleteDC(dc);

    auto jobs = host::PrintedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].pages.size(), 2u);
    EXPECT_EQ(jobs[0].docName, "Article: Moon");
    // Pages are recorded at the printable size, 800 wide, not the 850 of the paper.
    const host::Surface& p1 = *jobs[0].pages[0];
    EXPECT_EQ(p1.Width(), 800);
    // (150, 120) lies inside the rectangle drawn from (100, 100) to (200, 150); (50, 50) lies
    // outside it and stays white.
    EXPECT_EQ(p1.GetColor(150, 120), RGB(0, 0, 0));
    EXPECT_EQ(p1.GetColor(50, 50), RGB(255, 255, 255));
    // Counts black pixels in a 120 by 60 box at the text origin; a 40-pixel "Moon" has to blacken
    // more than 200 of them.
    int ink = 0;
    for (int y = 300; y < 360; ++y)
        for (int x = 100; x < 220; ++x)
            ink += p1.GetColor(x, y) == RGB(0, 0, 0);
    EXPECT_GT(ink, 200) << "the text is on the page";
    EXPECT_EQ(jobs[0].pages[1]->GetColor(5, 5), RGB(128, 128, 128));

    std::string pdf = ReadFile(jobs[0].file);
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
    // 850 and 1100 pixels at 100 dpi are 8.5 by 11 inches, and at 72 points per inch that is 612
    // by 792.
    EXPECT_NE(pdf.find("/MediaBox [0 0 612.00 792.00]"), std::string::npos);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    std::string img = ImageStream(pdf, 0);
    // One RGB byte triple for each pixel of the 800 by 1040 printable area.
    ASSERT_EQ(img.size(), size_t(800 * 1040 * 3));
    // Byte offset of pixel (150, 120): (120*800 + 150)*3 = 288450, the red byte of a pixel inside
    // the black rectangle.
    size_t at = (size_t(120) * 800 + 150) * 3;
    EXPECT_EQ(img[at], 0);
    // The BYTE cast is needed because char may be signed, where a stored 255 would read as -1;
    // (50*800 + 50)*3 = 120150 is a white pixel.
    EXPECT_EQ(BYTE(img[(size_t(50) * 800 + 50) * 3]), 255);
    std::string img2 = ImageStream(pdf, 1);
    EXPECT_EQ(BYTE(img2[0]), 128);
}

// Printed to a file that is there already: the new document replaces it whole, and a drive
// without room for it leaves the old file as it was.
TEST_F(Printing, PrintingOverAFileReplacesItWholeOrNotAtAll)
{
    std::filesystem::create_directories(m_dir.path() / "t");
    // Drive T: is backed by a subdirectory of the test folder, so the output path below lands on a
    // real file the test can read.
    host::MapDrive('T', (m_dir.path() / "t").string(), DRIVE_FIXED, "TESTDRIVE");
    std::ofstream(m_dir.path() / "t" / "out.pdf", std::ios::binary) << "the old printout";
    // Returns EndDoc's result, or -1 as soon as StartDoc, StartPage or EndPage fails; DeleteDC
    // runs in both cases.
    const auto print = [] {
        HDC dc = CreateDC(nullptr, "Default Printer", nullptr, nullptr);
        DOCINFO di{sizeof(DOCINFO), "To a file", "T:\\out.pdf", nullptr, 0};
        int result = StartDoc(dc, &di) > 0 && StartPage(dc) > 0 && EndPage(dc) > 0 ? EndDoc(dc) : -1;
        DeleteDC(dc);
        return result;
    };
    // Limits the free space on T: so the finished document cannot fit there.
    ASSERT_TRUE(host::SetDriveFreeSpace('T', 200, 1000000));
    EXPECT_LE(print(), 0);
    EXPECT_EQ(ReadFile((m_dir.path() / "t" / "out.pdf").string()), "the old printout");
    // Exactly one entry in the folder: the failed job left no temporary or partial file beside the
    // old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.path() / "t"), {}), 1) << "nothing beside it";
    ASSERT_TRUE(host::ClearDriveFreeSpace('T'));
    EXPECT_GT(print(), 0);
    EXPECT_EQ(ReadFile((m_dir.path() / "t" / "out.pdf").string()).substr(0, 5), "%PDF-");
    // Drops the mapping of T: so later tests do not see it.
    host::ResetDrives();
}

TEST_F(Printing, TheWordsOfEachPageLieOverItsImageAsText)
{
    HDC dc = CreateDC(nullptr, "Default Printer", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFO di{sizeof(DOCINFO), "Words", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &di), 0);
    HFONT f = CreateFont(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
    HGDIOBJ old = SelectObject(dc, f);
    ASSERT_GT(StartPage(dc), 0);
    // With TA_BOTTOM the y of 200 is the bottom of the text cell, so the baseline of a 30-pixel
    // font falls between 180 and 200.
    SetTextAlign(dc, TA_BOTTOM | TA_LEFT);
    TextOut(dc, 100, 200, "Moon (full) \\ rises", 20);
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    RECT r{100, 400, 300, 600};
    DrawText(dc, "Wrapped words of a box", -1, &r, DT_WORDBREAK);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(StartPage(dc), 0);
    TextOut(dc, 50, 50, "Second", 6);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteDC(dc);

    const auto jobs = host::PrintedJobs();
    ASSERT_EQ(1u, jobs.size());
    ASSERT_EQ(2u, jobs[0].texts.size());
    const host::PageTexts& words = jobs[0].texts[0];
    // Splitting at spaces gives at least "Moon", "(full)", "\" and "rises".
    ASSERT_GE(words.size(), 4u);
    // Each word on its own, at its pen position, bottom-aligned text on its baseline.
    EXPECT_EQ("Moon", words[0].text);
    EXPECT_EQ(100, words[0].x);
    EXPECT_LT(words[0].baseline, 200);
    EXPECT_GT(words[0].baseline, 180);
    EXPECT_EQ("(full)", words[1].text);
    // The second word starts to the right of the end of the first, leaving room for the space
    // between them.
    EXPECT_GT(words[1].x, words[0].x + words[0].width);

    // Parentheses and the backslash are special in PDF literal strings, so finding the exact text
    // here checks that they survive the trip through the file.
    const auto pages = pdf_reader::PageTexts(jobs[0].file);
    ASSERT_EQ(2u, pages.size());
    EXPECT_NE(std::string::npos, pages[0].find("Moon (full) \\ rises")) << pages[0];
    // DT_WORDBREAK may wrap the box's text onto several lines, so only single words are looked
    // for.
    for (const char* w : {"Wrapped", "words", "box"})
        EXPECT_NE(std::string::npos, pages[0].find(w)) << w;
    // The TextOut line near the top of the page comes before the wrapped box lower down.
    EXPECT_LT(pages[0].find("rises"), pages[0].find("Wrapped"));
    EXPECT_EQ(std::string::npos, pages[0].find("Second"));
    EXPECT_NE(std::string::npos, pages[1].find("Second"));
}

BOOL CALLBACK Refuse(HDC, int)
{
    return FALSE;
}

TEST_F(Printing, AbortedJobsLeaveNoFile)
{
    HDC dc = CreateDC("WINSPOOL", "Default Printer", nullptr, nullptr);
    DOCINFO di{sizeof(DOCINFO), "Cancelled", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &di), 0);
    // A second StartDoc while a job is open fails.
    EXPECT_EQ(StartDoc(dc, &di), SP_ERROR) << "one job at a time";
    StartPage(dc);
    // AbortDoc ends the job, so the following EndPage has no page to end.
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    ASSERT_GT(StartDoc(dc, &di), 0);
    // The abort procedure is consulted at EndPage; since Refuse returns FALSE the page reports
    // SP_APPABORT and the job is gone before EndDoc.
    SetAbortProc(dc, Refuse);
    StartPage(dc);
    EXPECT_EQ(EndPage(dc), SP_APPABORT);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    DeleteDC(dc);
    // Neither the aborted nor the cancelled job is recorded or written into the print folder.
    EXPECT_TRUE(host::PrintedJobs().empty());
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.path()));
    EXPECT_EQ(CreateDC(nullptr, "No Such Printer", nullptr, nullptr), nullptr);
}

TEST_F(Printing, DevModeChoosesPaperAndOrientation)
{
    DEVMODE dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    dm.dmPaperSize = DMPAPER_A4;
    HDC dc = CreateDC(nullptr, "Default Printer", nullptr, &dm);
    // Landscape A4 at 100 dpi: the 8.27 by 11.69 inch sheet turned sideways gives 1169 by 827.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 1169);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 827);
    // An information context without DEVMODE keeps the fixture's 850-pixel paper, unaffected by
    // the other DC's landscape A4.
    HDC ic = CreateIC(nullptr, "Default Printer", nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(ic, PHYSICALWIDTH), 850);
    // Measuring works on the printer without a page.
    SIZE sz{};
    EXPECT_TRUE(GetTextExtentPoint32(ic, "abc", 3, &sz));
    EXPECT_GT(sz.cx, 0);
    DeleteDC(ic);
    DeleteDC(dc);
}

} // namespace
