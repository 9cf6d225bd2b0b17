// Resident memory over a reader's session, replayed headless in this process on the sample disc.
//
//   bench_session_memory [ROUNDS] [--stop-at-start | --stop-at-end]
//
// The program starts as the application tests start it (its own program folder, the sample disc
// in a CD-ROM drive, the movie library beside the program); then a session of ROUNDS (default
// 50) articles opened as search results, ROUNDS media items of every kind shown in the media
// view, ROUNDS searches typed into the search pane (topics and words in turn), ROUNDS / 5
// printouts of the open article, and the toolbar's Home button back to the main menu.
//
// Printed: the resident memory and the heap in use (malloc's own count) at the start-up main
// menu, at the first Home menu over the frame, after each part of the session and at the main
// menu at the end, with the ratio end / start (target: within 10 %), and what the resident
// memory at the start-up menu consists of (heap, other anonymous memory, the program's and the
// system's shared objects, other mapped files). Build it in a release build without the
// sanitizers: their shadow memory and quarantine would be measured instead. Runs of different
// ROUNDS tell growth per round (a leak, a cache without bound) from what the first use of each
// view loads once (libraries, fonts, decoders).
//
// For a heap profile (heaptrack) --stop-at-start and --stop-at-end end the process at once at the
// start-up main menu or at the main menu at the end: what is allocated then shows as leaked, and
// the difference of the two profiles (heaptrack_print --diff) is what the session left behind.

#include "MemoryComposition.h"
#include "SessionSteps.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

int g_rounds = 50;
// Where the process ends at once (for a heap profiler): "" (never), "start" or "end".
std::string g_stopAt;
bench::FigureLog g_figures;

void StopHereIf(const char* point)
{
    if (*point && g_stopAt == point) {
        std::fflush(stdout);
        _exit(0);
    }
}

void Record(const std::string& when) { g_figures.Record(when); }

class SessionMemory : public bench::SessionSteps<apptest::AppTest> {
protected:
    // Home, the main menu measured once it can be driven, then its row chosen.
    void HomeAndMeasure(const char* when, int nRow, const char* stopPoint = "")
    {
        static std::string s_when, s_stopPoint;
        s_when = when;
        s_stopPoint = stopPoint;
        apptest::BeforeChoosing() = [](CMainMenuWnd*) {
            Record(s_when);
            StopHereIf(s_stopPoint.c_str());
        };
        Home(nRow);
        apptest::BeforeChoosing() = NULL;
    }
};

TEST_F(SessionMemory, Replay)
{
    for (const char* name : {"QuickTime.qts", "libARAISF.so", "libIPX32_53.so"})
        fs::copy_file(fs::path(VL_LIBRARY_DIR) / name, Prog() / name);
    host::SetPrintFolder((dir.path() / "print").string());

    apptest::BeforeChoosing() = [](CMainMenuWnd*) {
        Record("start-up main menu");
        bench::PrintResidentComposition(getpid(), "\nThis process at the start-up main menu");
        std::printf("\n");
        StopHereIf("start");
    };
    ASSERT_TRUE(Start(apptest::kSearchTopicsRow));
    apptest::BeforeChoosing() = NULL;
    Settle();
    ASSERT_NE(nullptr, Frame());
    Record("frame with the search pane");
    HomeAndMeasure("first Home menu over the frame", apptest::kSearchTopicsRow);

    // Articles.
    const LONG articles[] = {1001, 1002, 1003, 1004, 1005, 1006, 1007};
    for (int i = 0; i < g_rounds; ++i)
        OpenResult(articles[i % std::size(articles)]);
    Record(std::to_string(g_rounds) + " articles");

    // Media items of every kind.
    for (const auto& [kind, numbers] : bench::MediaItemsByKind()) {
        for (int i = 0; i < g_rounds; ++i)
            ShowMedia(numbers[static_cast<std::size_t>(i) % numbers.size()]);
        Record(std::to_string(g_rounds) + " media items of kind " + kind);
    }

    // Searches: topics and words in turn, typed as the reader types them.
    OpenResult(1002);
    const char* topics[] = {"aviation", "volcano", "photosynthesis", "jazz", "printing press", "great lakes", "broadcasting"};
    const char* words[] = {"water", "jazz", "volcano", "lakes", "printing", "radio"};
    for (int i = 0; i < g_rounds; ++i) {
        const bool wordMode = (i % 2) == 1;
        Search(wordMode ? words[(i / 2) % std::size(words)] : topics[(i / 2) % std::size(topics)], wordMode);
    }
    Record(std::to_string(g_rounds) + " searches");

    // Printouts of the open article.
    OpenResult(1002);
    for (int i = 0; i < std::max(1, g_rounds / 5); ++i)
        PrintArticle(i);
    Record(std::to_string(std::max(1, g_rounds / 5)) + " printouts");

    HomeAndMeasure("main menu at the end", apptest::kSearchTopicsRow, "end");
    host::SetPrintFolder("");

    const bench::Figure& start = g_figures.Front();
    const bench::Figure& end = g_figures.Back();
    const bench::Figure& home = g_figures[2];
    std::printf("\nresident at the end / at the start-up menu: %.2f (target 1.10 at most)\n", end.resident / start.resident);
    std::printf("resident at the end / at the first Home menu: %.2f\n", end.resident / home.resident);
    std::printf("heap in use at the end / at the first Home menu: %.2f (%.1f MB -> %.1f MB)\n", end.heap / home.heap,
                home.heap, end.heap);
    // What of the growth is freed memory the allocator still holds.
    malloc_trim(0);
    std::printf("resident at the end after returning the allocator's free memory: %.1f MB (%.2f of the start)\n",
                bench::ResidentMb(), bench::ResidentMb() / start.resident);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--stop-at-start") || !std::strcmp(argv[i], "--stop-at-end"))
            g_stopAt = argv[i] + std::strlen("--stop-at-");
        else
            g_rounds = std::max(1, std::atoi(argv[i]));
    }
    std::printf("Session of %d rounds, headless, in this process\n", g_rounds);
    return RUN_ALL_TESTS();
}
