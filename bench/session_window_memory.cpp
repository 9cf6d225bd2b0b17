// Resident memory over a reader's session with the program's window: the presenter shows the
// desktop in its real window on a virtual X display of the benchmark's own (Xvfb), while the
// session is replayed in this process on the sample disc.
//
//   bench_session_window_memory [--headless] [--stop-at-end]
//
// Not part of ctest (a session takes a minute or two). Build it in a release build without the
// sanitizers, whose shadow memory would be measured instead:
//   cmake --build build/release-t --target bench_session_window_memory
//   build/release-t/bin/bench_session_window_memory
//
// The program starts as the application tests start it, with the online services on (the sample
// update set served by the update server on loopback, the scripted test dialer, the clock in July
// 1999), the movie library, simulation runtime, bubble viewer and message centre beside the
// program. Then the same road twice, each part reached from the toolbar's Home menu as the reader
// reaches it: articles opened as search results, searches of topics and words, every media item
// of every kind, Browse Media, the monthly spotlight, the dictionary, the atlas with its distance
// calculator (two places, the route, Show on Map) and its overlays, both browsing views (a
// category at random, a century and an era), Update Now and the pages of the online view, the
// message centre, and printouts of an article. The modal boxes and dialogs are answered by the
// benchmark as the tests answer them (the presenter shows them; nobody waits for a reader).
//
// Printed: the resident memory and the heap in use (malloc's own count) after each part, each
// round's end, and the targets: round 2 adds less than 10 % to the resident memory round 1 ended
// with, and the whole session stays under 100 MB resident with the window. --headless runs the
// same road without the presenter (to tell the window's share). --stop-at-end ends the process at
// once at the end (for heaptrack: what is allocated then shows as leaked).
//
// The figures are this process's: beside the program it holds the test support, the disc builder,
// the update server and the libraries they link, some 15-20 MB that the program run by itself
// (scripts/start) does not have.

#include "../tests/shell/app/ScriptedOnlineAppTest.h"
#include "MemoryComposition.h"
#include "SessionSteps.h"
#include "VirtualDisplay.h"

#include "base/VLMessages.h"
#include "explore/AtlasDistanceCalculator.h"
#include "explore/AtlasMainWin.h"
#include "explore/JustLookingListContainer.h"
#include "explore/JustLookingMainWin.h"
#include "explore/JustLookingShowListBox.h"
#include "explore/JustLookingChoiceWnd.h"
#include "explore/TimeFrameMainWin.h"
#include "explore/TimeMachineWnd.h"
#include "explore/TimeStatWnd.h"
#include "online/Cloud.h"
#include "online/VLPlusMainWin.h"
#include "widgets/Thumbnail.h"
#include "widgets/VLListWindow.h"

#include <DialogDriver.h>

#include <host/Input.h>
#include <host/Presenter.h>
#include <host/UiScript.h>

#include <commctrl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

bool g_window = true;
bool g_stopAtEnd = false;
std::unique_ptr<bench::VirtualDisplay> g_display;
bench::FigureLog g_figures;

void Record(const std::string& when) { g_figures.Record(when); }


constexpr int kBrowseMediaRow = 1;
constexpr int kSpotlightRow = 2;
constexpr int kAtlasRow = 4;
constexpr int kDictionaryRow = 5;
constexpr int kDidoDovovRow = 6;

class SessionWindowMemory : public bench::SessionSteps<apptest::ScriptedOnlineAppTest> {
protected:
    void SetUp() override
    {
        SessionSteps::SetUp();
        for (const char* name : {"QuickTime.qts", "libARAISF.so", "libIPX32_53.so"})
            fs::copy_file(fs::path(VL_LIBRARY_DIR) / name, Prog() / name);
        fs::create_symlink(fs::path(VL_LIBRARY_DIR) / "libbulletin.so", Prog() / "libbulletin.so");
        PutMonthlyUpdateArticle();
        host::SetPrintFolder((dir.path() / "print").string());
    }
    void TearDown() override
    {
        host::SetPrintFolder("");
        if (host::PresenterActive())
            host::StopPresenter();
        SessionSteps::TearDown();
    }

    template <class View>
    View* ViewOf(int id)
    {
        return dynamic_cast<View*>(Frame()->GetDlgItem(id));
    }

    void Articles()
    {
        Home(apptest::kSearchTopicsRow);
        for (LONG rin : {1001, 1002, 1003, 1004, 1005, 1006, 1007})
            OpenResult(rin);
    }
    void Searches()
    {
        Home(apptest::kSearchTopicsRow);
        const char* topics[] = {"aviation", "volcano", "jazz", "printing press"};
        const char* words[] = {"water", "jazz", "lakes", "radio"};
        for (int i = 0; i < 8; ++i)
            Search((i % 2) == 1 ? words[i / 2] : topics[i / 2], (i % 2) == 1);
    }
    void MediaOfEveryKind()
    {
        const auto kinds = bench::MediaItemsByKind();
        Home(kBrowseMediaRow);
        for (const auto& [kind, numbers] : kinds)
            for (LONG number : numbers)
                ShowMedia(number);
    }
    void SpotlightAndDictionary()
    {
        Home(kSpotlightRow);
        Home(kDictionaryRow);
    }
    void Atlas()
    {
        Home(kAtlasRow);
        auto* atlas = ViewOf<CAtlasMainWin>(IDW_ATLAS);
        if (atlas == nullptr) {
            ADD_FAILURE() << "no atlas";
            return;
        }
        ClickMiddle(atlas->GetButton(CAtlasMainWin::btnOverlays));
        Settle();
        ClickMiddle(atlas->GetButton(CAtlasMainWin::btnDistance));
        CAtlasDistanceCalculator* calc = atlas->GetDistanceCalculator();
        if (calc == nullptr) {
            ADD_FAILURE() << "no distance calculator";
            return;
        }
        calc->GetEdit(1).SetWindowText("");
        calc->GetEdit(2).SetWindowText("");
        ClickMiddle(&calc->GetEdit(1));
        host::TypeText("Vienna");
        host::PressKey(VK_RETURN);
        Settle();
        host::TypeText("Buenos Aires");
        host::PressKey(VK_RETURN);
        for (int i = 0; i < 5; ++i)  // the markers blink
            Settle();
        EXPECT_EQ(calc->GetKilometresText(), "11,814");
        ClickMiddle(calc->GetButton(IDC_DISTCALC_SHOW1));
        Settle();
        ClickMiddle(atlas->GetButton(CAtlasMainWin::btnZoomOut));
        Settle();
        ClickMiddle(atlas->GetButton(CAtlasMainWin::btnArticle));
        Settle();
    }
    void BrowsingViews()
    {
        Home(apptest::kBrowseRow);
        if (auto* view = ViewOf<CJustLookingMainWin>(IDW_JUSTLOOKING)) {
            ClickMiddle(view->GetCategoryChoice());
            Settle();
            CJustLookingListContainer* list = view->GetCategoryList();
            list->GetListBox().SetCurSel(1);
            list->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_JL_CATEGORYLIST, LBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(list->GetListBox().GetSafeHwnd()));
            Settle();
            ClickMiddle(view->GetDlgItem(IDC_JL_RANDOM));
            Settle();
            if (view->GetThumbnailCount() > 0)
                ClickMiddle(view->GetThumbnail(0));
            Settle();
        } else {
            ADD_FAILURE() << "no browsing view";
        }
        Home(kDidoDovovRow);
        if (auto* view = ViewOf<CTimeFrameMainWin>(IDW_TIMEFRAME)) {
            CTimeMachineWnd* machine = view->GetTimeMachine();
            ClickMiddle(machine->GetButton(TM_ID_CENTURY));
            machine->GetDateCtrl().SetValue(1900);
            ClickMiddle(machine->GetButton(TM_ID_SEARCH));
            Settle();
            ClickMiddle(&view->GetStatWnd()->GetShowButton());
            ClickMiddle(machine->GetButton(TM_ID_ERA));
            ClickMiddle(&machine->GetEraFace());
            if (machine->IsEraListOpen()) {
                CRect row;
                machine->GetEraList().GetItemRect(1, &row);
                ClickClient(machine->GetEraList(), row.CenterPoint());
            }
            ClickMiddle(machine->GetButton(TM_ID_SEARCH));
            Settle();
        } else {
            ADD_FAILURE() << "no Dido Dovov";
        }
    }
    // Update Now from the main menu (the message centre's step at its end answered), then the
    // online view's pages.
    void Online()
    {
        host::AnswerMessageBoxWith("new message", [](const host::MessageBoxRecord&) {
            ui::dialog::Drive([](HWND dlg) { ui::dialog::Click(dlg, IDOK); });
            return IDOK;
        });
        Home(apptest::kUpdateNowRow);
        for (int i = 0; i < 5; ++i)
            Settle();
        while (host::PendingMessageBoxAnswers() > 0 || host::PendingModalActions() > 0) {
            // Nothing new came (the second round): the answers wait for no box.
            host::ResetUiScript();
        }
        Frame()->SendMessage(WM_COMMAND, ID_VIEW_VLPLUS);
        Settle();
        auto* view = ViewOf<CVLPlusMainWin>(IDW_VLPLUS);
        if (view == nullptr) {
            ADD_FAILURE() << "no online view";
            return;
        }
        for (int entry : {0, 1, 2, 3, 4}) {
            Frame()->SendMessage(WM_COMMAND, ID_VIEW_VLPLUS);
            Settle();
            ClickMiddle(&view->GetEntryButton(entry));
            Settle();
        }
    }
    void MessageCentre()
    {
        ui::dialog::Drive([](HWND dlg) {
            HWND list = GetDlgItem(dlg, 1007);
            LVITEMA select{};
            select.stateMask = LVIS_SELECTED;
            select.state = LVIS_SELECTED;
            SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
            ui::dialog::Pump(dlg);
            ui::dialog::Click(dlg, IDOK);
        });
        Frame()->SendMessage(WM_COMMAND, ID_MESSAGE_CENTRE);
        Settle();
        host::ResetUiScript();
    }
    void Printouts()
    {
        Home(apptest::kSearchTopicsRow);
        OpenResult(1002);
        for (int i = 0; i < 3; ++i)
            PrintArticle(i);
    }

    // One round of the road; the figures after each part.
    void Round(int n)
    {
        const std::string round = "round " + std::to_string(n) + ": ";
        Articles();
        Record(round + "articles");
        Searches();
        Record(round + "searches");
        MediaOfEveryKind();
        Record(round + "media of every kind");
        SpotlightAndDictionary();
        Record(round + "spotlight, dictionary");
        Atlas();
        Record(round + "atlas, distance calculator");
        BrowsingViews();
        Record(round + "both browsing views");
        Online();
        Record(round + "Update Now, online pages");
        MessageCentre();
        Record(round + "message centre");
        Printouts();
        Record(round + "printouts");
        Home(apptest::kSearchTopicsRow);
        Record(round + "end, Home menu, Search Topics");
    }
};

TEST_F(SessionWindowMemory, TwoRoundsOfTheSameRoad)
{
    // The display of a reader's X server: true colour (the fixture's 8-bit palette is the tests'
    // quickest fade).
    host::SetDisplayMode(host::DisplayMode::TrueColor);
    Record("before start-up");
    if (g_window) {
        std::string error;
        ASSERT_TRUE(host::StartPresenter("vl00i1se", &error)) << error;
        // The benchmark answers the boxes and dialogs itself, as the tests do.
        host::SetInteractive(false);
        host::WaitForPresenterFrame();
        Record("the window open");
    }
    ASSERT_TRUE(Start(apptest::kSearchTopicsRow));
    Settle();
    ASSERT_NE(nullptr, Frame());
    Record("frame with the search pane");
    bench::PrintResidentComposition(getpid(), "\nThis process after start-up");
    std::printf("\n");

    Round(1);
    const bench::Figure end1 = g_figures.Back();
    Round(2);
    const bench::Figure end2 = g_figures.Back();
    if (g_stopAtEnd) {
        std::fflush(stdout);
        _exit(0);
    }

    const bench::Figure& start = g_figures[g_window ? 2 : 1];  // the frame with the search pane
    std::printf("\n%s\n", g_window ? "With the window (presenter on Xvfb)" : "Headless");
    std::printf("round 1: resident %.1f -> %.1f MB, heap in use %.1f -> %.1f MB\n", start.resident, end1.resident,
                start.heap, end1.heap);
    std::printf("round 2 / round 1 end, resident: %.3f (target below 1.10)\n", end2.resident / end1.resident);
    std::printf("round 2 / round 1 end, heap in use: %.3f (%.1f MB -> %.1f MB)\n", end2.heap / end1.heap, end1.heap,
                end2.heap);
    std::printf("highest resident of the session: %.1f MB (target below 100 MB)\n", g_figures.Peak());
    malloc_trim(0);
    std::printf("resident at the end after returning the allocator's free memory: %.1f MB\n", bench::ResidentMb());
    bench::PrintResidentComposition(getpid(), "\nThis process at the end");
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--headless"))
            g_window = false;
        else if (!std::strcmp(argv[i], "--stop-at-end"))
            g_stopAtEnd = true;
    }
    if (g_window) {
        g_display = bench::VirtualDisplay::Start("bench_session_window_memory");
        if (!g_display)
            return 1;
        setenv("DISPLAY", g_display->Name().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
    }
    std::printf("A session of two rounds of the same road, %s, in this process\n",
                g_window ? "with the window on a virtual display" : "headless");
    return RUN_ALL_TESTS();
}
