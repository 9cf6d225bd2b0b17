// The sample disc's articles laid out with the page's own fonts: every line kind and style the
// layout knows appears, every table loads and lays out, idle layout finishes every article; two
// pages are drawn from their page lines into pictures to look at.
#include "ArticleTestSupport.h"

#include "article/ArticlePageLayout.h"
#include "article/ArticleSection.h"
#include "article/ArticleTable.h"
#include "widgets/Dib.h"

#include <SampleDisc.h>
#include <host/Surface.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace article_test {
namespace {

// Client rectangle every article is laid out in; its 612-pixel width is also the bound each page
// line's x is checked against.
const RECT kClient = {0, 0, 612, 480};

// Page layout for these tests: the base layout with one fixed text size, and thumbnail windows
// that are never shown.
class SamplePageLayout : public CArticlePageLayout {
public:
    // The text size is set before any layout runs, so every article here is measured with the same
    // fonts and line height.
    SamplePageLayout() { SetTextSize(1); }
    // ResetPage runs here, while the object is still a SamplePageLayout; run from the base
    // destructor instead, any virtual calls inside it would no longer reach this class's
    // overrides.
    ~SamplePageLayout() override { ResetPage(); }

protected:
    // Each thumbnail gets its own 140 x 105 popup static window at y 4000, created without
    // WS_VISIBLE; the document and index arguments are not used. DrawPage paints a grey box of the
    // same 140 x 105 size.
    CWnd* CreateThumbnailWindow(CArticleDocument*, int) override
    {
        auto* pWnd = new CWnd;
        pWnd->CreateEx(0, "STATIC", "", WS_POPUP, 0, 4000, 140, 105, NULL, 0);
        return pWnd;
    }
};

// Draws the page lines the way a page shows them, enough to see the layout: text in its style
// fonts (small styles raised or lowered), pictures, icon lines with their titles, thumbnails as
// grey boxes. Returns the bitmap's host PNG path.
std::string DrawPage(SamplePageLayout& layout, CArticleDocument& doc, CDC& dc, const std::string& png)
{
    const int nHeight = layout.GetLineHeight();
    // At most 1400 pixels of lines are drawn: with a 20-pixel line height only the first 70 lines
    // appear, even on a longer page.
    const int nLines = std::min(layout.GetLineCount(), 1400 / nHeight);
    CBitmap bitmap;
    HDC hScreen = ::GetDC(NULL);  // a colour bitmap: the memory context alone holds one bit
    // 620 pixels wide, with 4 pixels of margin above and below the lines: 70 lines of 20 pixels
    // give 1408 rows.
    bitmap.Attach(::CreateCompatibleBitmap(hScreen, 620, nLines * nHeight + 8));
    ::ReleaseDC(NULL, hScreen);
    // The old bitmap is kept so it can be selected back before the picture is read out of the
    // bitmap.
    CBitmap* pOldBitmap = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 620, nLines * nHeight + 8, RGB(255, 255, 231));
    // Transparent text keeps the pale fill and the grey thumbnail boxes showing behind the
    // letters.
    dc.SetBkMode(TRANSPARENT);
    CFont* pOldFont = dc.SelectObject(layout.GetFont(0));
    // Each section is loaded from the document once, on the first line that needs it, and freed
    // with the map when drawing ends.
    std::map<int, std::unique_ptr<CArticleSection>> sections;
    for (int i = 0; i < nLines; ++i) {
        const PageLine& line = layout.GetLine(i);
        const int y = 4 + i * nHeight;
        if (line.nKind == PAGE_LINE_PICTURE) {
            // A picture spans several page lines; only the first of them draws it, and the rest
            // are skipped.
            if (line.nLineInParagraph == 0) {
                int nPicture = 0;
                // The picture's number is found by counting up until a picture offset equals the
                // line's start; its byte size is the gap to the next offset.
                while (layout.GetPictureOffset(nPicture) != line.dwStart)
                    ++nPicture;
                CDib dib(doc.GetPictureArea() + line.dwStart,
                         layout.GetPictureOffset(nPicture + 1) - layout.GetPictureOffset(nPicture));
                dib.Draw(&dc, line.x, y);
            }
            continue;
        }
        // Icon lines keep the item number in dwStart; the title is the media caption, the table
        // title, or for any higher kind the extra item's title.
        if (line.nKind >= PAGE_LINE_MEDIA_ICON) {
            dc.FillSolidRect(8, y + 2, 18, nHeight - 4, RGB(40, 90, 160));
            // A text line drawn earlier may have left a style font selected, so slot 0 is put back
            // for the title.
            dc.SelectObject(layout.GetFont(0));
            LPCSTR title = line.nKind == PAGE_LINE_MEDIA_ICON   ? doc.GetMediaCaption(static_cast<int>(line.dwStart))
                           : line.nKind == PAGE_LINE_TABLE_ICON ? doc.GetTableTitle(static_cast<int>(line.dwStart))
                                                                : doc.GetExtraItemTitle(static_cast<int>(line.dwStart));
            if (title != nullptr)
                dc.TextOut(line.x, y, title);
            continue;
        }
        if ((line.nKind == PAGE_LINE_THUMBNAIL_LEFT || line.nKind == PAGE_LINE_THUMBNAIL_RIGHT) &&
            (i == 0 || layout.GetLine(i - 1).nThumbnailSlot != line.nThumbnailSlot ||
             layout.GetLine(i - 1).nKind != line.nKind)) {
            // Left thumbnails stand at x 0, right ones end at the text width: with a 580-pixel
            // text width the box starts at x 440.
            const int xThumb = line.nKind == PAGE_LINE_THUMBNAIL_LEFT ? 0 : layout.GetTextWidth() - 140;
            dc.FillSolidRect(xThumb, y, 140, 105, RGB(170, 170, 170));
        }
        if (line.nLength == 0)
            continue;
        // operator[] makes an empty pointer for a section number not seen before, which the next
        // step fills.
        auto& pSection = sections[line.nSection];
        if (!pSection)
            pSection.reset(doc.GetSection(line.nSection));
        const BYTE* pStyles = pSection->GetStyleTable();
        LPCSTR pText = reinterpret_cast<LPCSTR>(pSection->GetText());
        DWORD dwOffset = line.dwStart;
        const DWORD dwEnd = line.dwStart + line.nLength;
        int nStyle = line.nStyleIndex;
        DWORD dwStyleStart = line.nStyleStart;
        int x = line.x;
        // The line is drawn one style run at a time, from the style entry the line records and the
        // text offset where that entry began. Each entry is a 16-bit word: bit 0 set means a
        // styled run with its style code in bits 1 to 4 and its length from bit 5 up; bit 0 clear
        // means a plain run with its length from bit 1 up.
        while (dwOffset < dwEnd) {
            // Past the end of the style list the entry is 0, and the run then reaches to the end
            // of the line.
            WORD wEntry = nStyle < pSection->GetShortListCount() ? ArticleWord(pStyles + 2 * nStyle) : 0;
            // For example 1 | (2 << 1) | (5 << 5) is a run of 5 characters in style 2, and 15 << 1
            // a plain run of 15.
            DWORD dwLength = (wEntry & 1) ? wEntry >> 5 : wEntry >> 1;
            DWORD dwRunEnd = nStyle < pSection->GetShortListCount() ? dwStyleStart + dwLength : dwEnd;
            const int nSlot = CArticlePageLayout::StyleFontSlot(wEntry);
            dc.SelectObject(layout.GetFont(nSlot));
            const int n = static_cast<int>(std::min(dwRunEnd, dwEnd) - dwOffset);
            // Text in font slots 5 and 9 is drawn a quarter of a line lower, 5 pixels for a
            // 20-pixel line.
            const int dy = (nSlot == 5 || nSlot == 9) ? nHeight / 4 : 0;
            // n is 0 when the current run ended exactly where the text stands; then only the style
            // moves on.
            if (n > 0) {
                dc.TextOut(x, y + dy, pText + dwOffset, n);
                x += dc.GetTextExtent(pText + dwOffset, n).cx;
                dwOffset += static_cast<DWORD>(n);
            }
            // The next entry is taken only once this run is used up; when the run goes past the
            // line's end, the loop stops at the line's end instead.
            if (dwOffset >= dwRunEnd) {
                dwStyleStart = dwRunEnd;
                ++nStyle;
            }
        }
    }
    // Font and bitmap are selected out of the context before the bitmap is turned into a surface.
    dc.SelectObject(pOldFont);
    dc.SelectObject(pOldBitmap);
    auto pSurface = host::SurfaceOfBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
    EXPECT_TRUE(pSurface && pSurface->WritePng(png));
    // When VL_SCREENSHOT_DIR is set, a copy under the same file name goes there, replacing an
    // older one.
    if (const char* keep = std::getenv("VL_SCREENSHOT_DIR"))
        std::filesystem::copy_file(png, std::filesystem::path(keep) / std::filesystem::path(png).filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    return png;
}

class SampleArticleLayoutTest : public ArticleTest {};

TEST_F(SampleArticleLayoutTest, EverySampleArticleLaysOutWithEveryKindOfLine)
{
    // The sample disc is built fresh into the host folder "sample"; its report lists where each
    // article's record lies.
    discbuilder::SampleDiscReport disc = discbuilder::BuildSampleDisc(VL_SAMPLE_DIR, HostT("sample"));
    // The reader finds its data through the DataDir entry of its ini file, here pointed at the
    // built disc's data folder.
    ASSERT_TRUE(WritePrivateProfileString("Files", "DataDir", "T:\\sample\\info_dat\\", "T:\\vl00i1se.ini"));
    CDC dc;
    // One memory context serves both the layout's measuring and the drawn pages.
    dc.CreateCompatibleDC(NULL);
    // kinds, styles and the counters gather over all articles and are checked only after the loop.
    std::set<int> kinds, styles;
    int nTables = 0, nFrozen = 0, nFootnoted = 0, nWrapped = 0;
    int nLongest = 0;
    for (const auto& place : disc.articles) {
        SCOPED_TRACE(place.rin);
        CArticleDocument doc;
        ASSERT_TRUE(OpenDocument(doc, "T:\\sample\\info_dat\\vl.dat", static_cast<LONG>(place.block),
                                 place.blockCount));
        SamplePageLayout layout;
        // Only the first page is laid out here; the idle passes below lay out the rest.
        layout.LayoutSections(&dc, &doc, kClient, CArticlePageLayout::targetFirstPage);
        LONG lCount = 0;
        // OnIdle returns true while work remains; the cap of 2100 calls fails an article whose
        // layout never ends instead of hanging the test.
        while (layout.OnIdle(lCount, &dc, &doc, kClient))
            ASSERT_LT(++lCount, 10 * 210);
        EXPECT_TRUE(layout.IsComplete(&doc));
        EXPECT_GT(layout.GetLineCount(), 0);
        for (int i = 0; i < layout.GetLineCount(); ++i) {
            const PageLine& line = layout.GetLine(i);
            kinds.insert(line.nKind);
            ASSERT_LE(line.x + 0, 612);
        }
        // The titles are in section order, so title s belongs to section s.
        std::unique_ptr<CStringArray> pTitles(doc.GetSectionTitles());
        for (int s = 0; s < doc.GetSectionCount(); ++s) {
            std::unique_ptr<CArticleSection> pSection(doc.GetSection(s));
            // The section's first line is its heading: the outline's title, in bold, alone.
            int nFirst = 0;
            // The first page line of section s is found by scanning from the top.
            while (nFirst < layout.GetLineCount() && layout.GetLine(nFirst).nSection != s)
                ++nFirst;
            ASSERT_LT(nFirst, layout.GetLineCount()) << "section " << s;
            const PageLine& heading = layout.GetLine(nFirst);
            EXPECT_EQ(std::string(pTitles->GetAt(s)),
                      std::string(reinterpret_cast<const char*>(pSection->GetText()) + heading.dwStart, heading.nLength));
            EXPECT_EQ(1, CArticlePageLayout::StyleFontSlot(ArticleWord(pSection->GetStyleTable() + 2 * heading.nStyleIndex)))
                << "bold";
            EXPECT_NE(0, layout.GetLine(nFirst + 1).nLength) << "no blank line under the heading";
            // The style codes of all styled entries are gathered: entry 1 | (7 << 1) | (1 << 5)
            // adds code 7.
            for (int e = 0; e < pSection->GetShortListCount(); ++e) {
                WORD wEntry = ArticleWord(pSection->GetStyleTable() + 2 * e);
                if (wEntry & 1)
                    styles.insert((wEntry >> 1) & 0x0F);
            }
            // Lines per section; the longest section across all articles must reach 30 lines.
            int nLines = 0;
            for (int i = 0; i < layout.GetLineCount(); ++i)
                nLines += layout.GetLine(i).nSection == s;
            nLongest = std::max(nLongest, nLines);
        }
        // One font set serves every table of the article.
        CTableFontSet fonts(11);
        for (int t = 0; t < doc.GetTableCount(); ++t) {
            CArticleTable table(&doc, t, &fonts);
            ASSERT_FALSE(table.IsDamaged()) << table.GetDamage();
            ++nTables;
            nFrozen += table.GetFrozenColumnEdge() > 0;
            // A table counts as footnoted only when it has both footnote lines and footnotes.
            nFootnoted += table.GetFootnoteLineCount() > 0 && table.HasFootnotes();
            for (int r = 0; r < table.GetRunCount(); ++r)
                nWrapped += table.GetRunLayout(r).nLines > 1;
            EXPECT_GT(table.GetLineCount(), 0);
        }
        // Only articles 1002 and 1003 are drawn, as page-1002.png and page-1003.png in the test
        // folder.
        if (place.rin == 1002 || place.rin == 1003)
            DrawPage(layout, doc, dc, (dir.path() / ("page-" + std::to_string(place.rin) + ".png")).string());
    }
    // Exact sets: a kind or style code missing from the sample, or an extra one appearing, fails
    // the test.
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 6, 7, 8}));
    EXPECT_EQ(styles, (std::set<int>{0, 2, 4, 5, 6, 7, 8, 9}));
    EXPECT_GE(nTables, 2);
    EXPECT_GE(nFrozen, 1);
    EXPECT_GE(nFootnoted, 1);
    EXPECT_GE(nWrapped, 1);
    EXPECT_GE(nLongest, 30);  // the long section
}

}  // namespace
}  // namespace article_test
