// The first run's two agreements: the notice with its language and printing, the licence text
// from the disc in that language, and what ends them.
#include "base/AppServices.h"
#include "shell/LicenseAgreementDlg.h"
#include "shell/ProofOfEntitlementDlg.h"

#include "resource.h"

#include <host/Drives.h>
#include <host/Printer.h>
#include <host/Surface.h>

#include <TempDir.h>
#include <UiTest.h>

#include "../ShellUiTest.h"

#include <afxwin.h>

#include <string>

namespace {

std::string ItemText(HWND hDialog, int nId)
{
    // The buffer is zero-filled so the string is terminated even if nothing is copied; longer text
    // is cut at 4095 bytes.
    char buffer[4096] = {};
    ::GetDlgItemText(hDialog, nId, buffer, sizeof buffer);
    return buffer;
}

// BM_CLICK makes the button act as if the user clicked it, so the dialog receives the same
// command.
void Press(HWND hDialog, int nId)
{
    ::SendMessage(::GetDlgItem(hDialog, nId), BM_CLICK, 0, 0);
}

// Disc 1's data in T:\data (the profile's [Files] "DataDir") with both licence texts.
class AgreementsTest : public ShellUiTest {
protected:
    void SetUp() override
    {
        ShellUiTest::SetUp();
        // The English text has two lines. The French one holds a byte above 0x7F, which must reach
        // the edit control unchanged.
        dir.Write("t/data/Licnengl.txt", "English licence.\r\nSecond line.");
        dir.Write("t/data/Licnfren.txt", "Licence fran\xE7" "aise.");
        // Jobs go to a folder inside the test directory and earlier ones are cleared, so
        // PrintedJobs shows only this test's jobs.
        host::SetPrintFolder((dir.path() / "print").string());
        host::ClearPrintedJobs();
    }
    void TearDown() override
    {
        host::SetPrintFolder("");
        ShellUiTest::TearDown();
    }
};

TEST_F(AgreementsTest, TheNoticesLanguageChoosesTheLicenceText)
{
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        std::string shown;
        // The queued handlers run one per modal loop, in order: the first answers the notice, the
        // second the licence that RunFirstRunAgreements shows after it. Both must be queued before
        // the call, since it blocks.
        host::RunInNextModalLoop([language](HWND hNotice) {
            EXPECT_EQ(ProofOfEntitlementDlg::s_szNotice, ItemText(hNotice, IDC_POE_TEXT));
            EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(hNotice, IDC_POE_ENGLISH)) << "English first";
            if (language == 1)
                Press(hNotice, IDC_POE_FRENCH);
            Press(hNotice, IDOK);
        });
        host::RunInNextModalLoop([&shown](HWND hLicence) {
            shown = ItemText(hLicence, IDC_LICENSE_TEXT);
            EXPECT_EQ(LicenseAgreementDlg::s_szNote, ItemText(hLicence, IDC_LICENSE_NOTE));
            // The licence text has the focus when the dialog opens.
            EXPECT_EQ(::GetDlgItem(hLicence, IDC_LICENSE_TEXT), ::GetFocus());
            Press(hLicence, IDOK);
        });
        EXPECT_EQ(IDOK, RunFirstRunAgreements(NULL));
        EXPECT_EQ(language == 1 ? "Licence fran\xE7" "aise." : "English licence.\r\nSecond line.", shown);
    }
}

// The licence text has a scroll bar beside it only when it is longer than its box.
TEST_F(AgreementsTest, TheLicenceTextScrollsOnlyWhenItIsLongerThanItsBox)
{
    std::string longText;
    for (int i = 1; i <= 60; ++i)
        longText += "Clause " + std::to_string(i) + " of the licence.\r\n";
    const struct {
        std::string text;
        bool bar;
    } cases[] = {{"English licence.\r\nSecond line.", false}, {longText, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        dir.Write("t/data/Licnengl.txt", c.text);
        // The flag starts opposite to the expected value, so the check fails if the licence
        // handler never runs.
        bool bar = !c.bar;
        host::RunInNextModalLoop([](HWND hNotice) { Press(hNotice, IDOK); });
        host::RunInNextModalLoop([&bar](HWND hLicence) {
            // The scroll bar shows as the WS_VSCROLL style bit on the text control.
            bar = (::GetWindowLong(::GetDlgItem(hLicence, IDC_LICENSE_TEXT), GWL_STYLE) & WS_VSCROLL) != 0;
            Press(hLicence, IDOK);
        });
        EXPECT_EQ(IDOK, RunFirstRunAgreements(NULL));
        EXPECT_EQ(c.bar, bar);
    }
}

TEST_F(AgreementsTest, DecliningEitherAgreementOrAMissingTextEndsWithCancel)
{
    host::RunInNextModalLoop([](HWND hNotice) { Press(hNotice, IDCANCEL); });
    EXPECT_EQ(IDCANCEL, RunFirstRunAgreements(NULL));

    host::RunInNextModalLoop([](HWND hNotice) { Press(hNotice, IDOK); });
    host::RunInNextModalLoop([](HWND hLicence) { Press(hLicence, IDCANCEL); });
    EXPECT_EQ(IDCANCEL, RunFirstRunAgreements(NULL));

    // The text cannot be read: the framework's report, then Cancel without the reader.
    std::filesystem::remove(dir.path() / "t" / "data" / "Licnengl.txt");
    // With English chosen, the deleted Licnengl.txt cannot be read. The single message box is
    // answered with OK, and its text must name the file.
    host::RunInNextModalLoop([](HWND hNotice) { Press(hNotice, IDOK); });
    host::AnswerNextMessageBox(IDOK);
    EXPECT_EQ(IDCANCEL, RunFirstRunAgreements(NULL));
    ASSERT_EQ(1u, host::MessageBoxLog().size());
    EXPECT_NE(std::string::npos, host::MessageBoxLog()[0].text.find("Licnengl.txt"));
}

TEST_F(AgreementsTest, PrintingTheNoticeMakesOnePageAndCancellingPrintsNothing)
{
    host::RunInNextModalLoop([](HWND hNotice) {
        // The first print dialog is cancelled, leaving no job and the notice open; the second is
        // accepted as it stands and makes the one job.
        host::CancelCommonDialog("print");
        Press(hNotice, IDC_POE_PRINT);
        EXPECT_TRUE(host::PrintedJobs().empty());
        EXPECT_TRUE(::IsWindow(hNotice)) << "the notice stays open";
        host::AnswerCommonDialog("print", "");
        Press(hNotice, IDC_POE_PRINT);
        Press(hNotice, IDCANCEL);
    });
    // The notice runs here on its own, without the licence.
    ProofOfEntitlementDlg notice(NULL);
    EXPECT_EQ(IDCANCEL, notice.DoModal());

    std::vector<host::PrintedJob> jobs = host::PrintedJobs();
    ASSERT_EQ(1u, jobs.size());
    EXPECT_EQ("Proof Of Entitlement", jobs[0].docName);
    ASSERT_EQ(1u, jobs[0].pages.size());
    // Ink lies only inside the inch-wide margins (the page is the printable area).
    const host::Surface& page = *jobs[0].pages[0];
    const host::PrinterSettings printer = host::GetPrinter();
    int nInkTop = -1;
    // Scans rows from the top for the first pixel that is not 0xFFFFFF. The break leaves only the
    // column loop; the row loop's condition then stops at the row found.
    for (int y = 0; y < page.Height() && nInkTop < 0; ++y)
        for (int x = 0; x < page.Width(); ++x)
            if (page.Get(x, y) != 0xFFFFFF) {
                nInkTop = y;
                break;
            }
    // The first ink row must lie no more than 5 pixels above one inch and below an inch and a
    // half; at 300 dpi that is rows 295 to 449.
    EXPECT_GE(nInkTop, printer.dpi - 5) << "the text starts an inch down";
    EXPECT_LT(nInkTop, printer.dpi + printer.dpi / 2);
}

}  // namespace
