// Word search benchmark: a fixed query set on the reference corpus (the FOLDOC dictionary as
// articles, indexed by the disc builder), timed side by side in one run:
//   - the keyword engine, each query with an empty result cache (words read from the files);
//   - the oracle: a plain scan of every article text, then the query by brute force;
//   - Xapian's library in this process, where libxapian-dev is installed (scripts/install-deps
//     bench): the same texts indexed once (one document per article, positions kept), the
//     database opened once and warmed; each query returning every match unranked (as the engine
//     does) and, as `quest -m 100` does, the best 100 ranked.
// Each query is answered by the oracle first; its scan sweeps the caches, so the engine and Xapian
// then each run the query once untimed (both warmed alike) before their timed runs; those first
// runs after the scan are reported on their own line.
// Prints the median and 95th percentile of each and the ratios engine / Xapian, over all queries
// and over the scoped ones (same paragraph or heading, which Xapian can only ask as a plain AND).
//
// Then the whole path of the search pane on the sample disc: word queries typed into the pane's
// first field and the Search button pressed, through the spelling check, the search engine's
// word search, the title lookups and the result list's rows, until the list is filled; beside
// the keyword engine alone on the same queries. Prints both and the ratio pane / engine.
//
//   bench_keyword_search [DICTD_FOLDER [LIMIT [PANE_RUNS [RUNS [scoped]]]]]
// (PANE_RUNS, 15 unless given, repeats each pane query: more runs give a profiler enough to see.
// RUNS, 7 unless given, repeats each corpus query on the engine and on Xapian: a 95th percentile
// of a few runs per query is little more than the slowest run, which a loaded machine decides.
// "scoped" runs only the scoped corpus queries, for a profile of those.)
#include "base/AppServices.h"
#include "base/ResourceLibrary.h"
#include "base/VLMessages.h"
#include "search/KeywordIndex.h"
#include "search/PagingStore.h"
#include "search/QueryParser.h"
#include "search/SearchEngine.h"
#include "search/SearchTabWin.h"
#include "search/SpellCheckDlg.h"

#include <ArticleSource.h>
#include <FoldocSource.h>
#include <KeywordIndexWriter.h>
#include <KeywordOracle.h>
#include <SampleDisc.h>

#include <host/Drives.h>
#include <host/Paths.h>

#include <afxwin.h>

#include <unistd.h>

#ifdef VL_HAVE_XAPIAN
#include <xapian.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct BenchQuery {
    const char* query;   // our query language
    const char* xapian;  // the nearest Xapian query
};

const BenchQuery kQueries[] = {
    {"language", "language"},
    {"compiler", "compiler"},
    {"unix or linux", "unix OR linux"},
    {"compiler and language", "compiler AND language"},
    {"memory without cache", "memory AND NOT cache"},
    {"\"operating system\"", "\"operating system\""},
    {"\"programming language\"", "\"programming language\""},
    {"programming language", "programming NEAR/1 language"},
    {"source andw1 code", "source NEAR/1 code"},
    {"network andh protocol", "network AND protocol"},
    {"software anda hardware", "software AND hardware"},
    {"data andp structure", "data AND structure"},
    {"(unix or c) and (program or system)", "(unix OR c) AND (program OR system)"},
    {"algol nearw3 language", "algol NEAR/3 language"},
    {"standard &p3 ansi", "standard AND ansi"},
    {"A1990D or A1995D", "1990 OR 1995"},
    {"language /d1", "language"},
    {"\"@computer program\"", "computer AND program"},
    {"protocol withoutp internet", "protocol AND NOT internet"},
    {"jargon file", "jargon NEAR/1 file"},
};

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The calling thread's processor time in milliseconds: on a loaded machine it leaves out the
// time the thread waited for a processor, which wall time takes in.
double ThreadCpuMilliseconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Figures {
    double median = 0, p95 = 0;
};

Figures Summarise(std::vector<double> v)
{
    Figures f;
    if (v.empty())
        return f;
    std::sort(v.begin(), v.end());
    f.median = v[v.size() / 2];
    f.p95 = v[std::min(v.size() - 1, static_cast<std::size_t>(v.size() * 0.95))];
    return f;
}

#ifdef VL_HAVE_XAPIAN
// The texts indexed by Xapian's library into folder/xapian; one document per article.
void BuildXapian(const std::filesystem::path& folder, const std::vector<discbuilder::IndexedArticle>& articles)
{
    Xapian::WritableDatabase db((folder / "xapian").string(), Xapian::DB_CREATE_OR_OVERWRITE);
    Xapian::TermGenerator generator;
    for (const discbuilder::IndexedArticle& article : articles) {
        Xapian::Document document;
        generator.set_document(document);
        for (const auto& section : article.sections)
            for (const std::string& paragraph : section) {
                generator.index_text(paragraph);
                generator.increase_termpos();
            }
        document.add_boolean_term("Q" + std::to_string(article.rin));
        db.add_document(document);
    }
    db.commit();
}

// One query through Xapian: every match unranked, or the best `best` ranked; the matches.
std::size_t RunXapian(Xapian::Database& db, const Xapian::Query& query, Xapian::doccount best)
{
    Xapian::Enquire enquire(db);
    enquire.set_query(query);
    if (best == 0)
        enquire.set_weighting_scheme(Xapian::BoolWeight());
    Xapian::MSet matches = enquire.get_mset(0, best ? best : db.get_doccount());
    std::size_t n = 0;
    for (Xapian::MSetIterator it = matches.begin(); it != matches.end(); ++it)
        n += *it != 0;
    return n;
}
#endif

// Scoped queries: both words in one paragraph or under one heading (Xapian: a plain AND).
bool Scoped(const char* query)
{
    const std::string q = query;
    return q.find("andp") != std::string::npos || q.find("andh") != std::string::npos ||
           q.find("&p") != std::string::npos || q.find("withoutp") != std::string::npos;
}

// The frame as the pane sees it: it takes the article the pane opens and frees it.
class CSinkFrame : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == VLM_OPEN_FOUND_ITEM || message == VLM_OPEN_WINDOW) {
            delete reinterpret_cast<CObject*>(lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

const char* const kPaneQueries[] = {
    "volcano", "water", "light", "radio", "music", "lava or jazz", "water and plates", "radio or music or light",
};

// The search pane's whole path on the sample disc, against the keyword engine alone.
void BenchSearchPane(const std::filesystem::path& folder, int kRuns)
{
    std::printf("\nThe search pane on the sample disc: Search button to the filled result list\n");
    discbuilder::BuildSampleDisc(VL_SAMPLE_DIR, folder / "sample");
    ::WritePrivateProfileString("Files", "DataDir", "T:\\sample\\info_dat\\", "T:\\vl00i1se.ini");
    if (!LoadAppPalettes()) {
        std::printf("the palettes do not load\n");
        return;
    }
    AppServices().env.nScreenWidth = 1024;
    if (auto library = host::FromHostPath(std::string(VL_LIBRARY_DIR) + "/vl_res0.dll"))
        AppServices().env.hResourceLibrary = ::LoadLibrary(library->c_str());
    CSearchEngine engine;
    AppServices().owned.pSearchEngine = &engine;
    if (!engine.Init()) {
        std::printf("the search engine does not open on the sample disc\n");
        return;
    }
    CSinkFrame frame;
    frame.CreateEx(0, AfxRegisterWndClass(0), "Frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 768), nullptr, 0);
    AfxGetApp()->m_pMainWnd = &frame;
    {
        CSearchTabWin pane;
        if (!pane.Create(CPoint(10, 16), &frame)) {
            std::printf("the pane is not made\n");
            return;
        }
        pane.ShowWindow(SW_SHOW);
        pane.SendMessage(WM_COMMAND, IDC_SEARCH_WORD_MODE);
        auto pump = [] {
            MSG msg;
            while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        };
        pump();
        std::vector<double> engineAll, paneAll, paneCpu;
        std::printf("\n%-32s %7s %9s %9s %7s\n", "query", "rows", "engine", "pane", "ratio");
        for (const char* query : kPaneQueries) {
            // Only queries that find something with every word known: no box or pop-up waits.
            CSpellCheckDlg spell(CRect(0, 0, 1, 1), NULL);
            spell.FindMisspelt(query);
            KeywordFreeResults();
            if (!spell.GetMisspelt().empty() || RunKeywordQuery(query) == NULL) {
                std::printf("%-32s skipped (a word the index lacks, or no hit)\n", query);
                continue;
            }
            std::vector<double> alone, whole, wholeCpu;
            for (int run = 0; run < kRuns; ++run) {
                KeywordFreeResults();
                auto t = std::chrono::steady_clock::now();
                RunKeywordQuery(query);
                alone.push_back(Milliseconds(t));
                KeywordFreeResults();
                pane.GetWordField(0).SetWindowText(query);
                const double cpu = ThreadCpuMilliseconds();
                t = std::chrono::steady_clock::now();
                pane.SendMessage(WM_COMMAND, IDC_SEARCH_GO);
                whole.push_back(Milliseconds(t));
                wholeCpu.push_back(ThreadCpuMilliseconds() - cpu);
                pump();
            }
            const Figures a = Summarise(alone), w = Summarise(whole);
            engineAll.insert(engineAll.end(), alone.begin(), alone.end());
            paneAll.insert(paneAll.end(), whole.begin(), whole.end());
            paneCpu.insert(paneCpu.end(), wholeCpu.begin(), wholeCpu.end());
            std::printf("%-32s %7d %9.3f %9.3f %7.1f\n", query, pane.GetResultList().GetCount(), a.median, w.median,
                        w.median / std::max(a.median, 1e-6));
        }
        const Figures a = Summarise(engineAll), w = Summarise(paneAll);
        std::printf("\n%-22s %12s %12s\n", "latency (ms)", "median", "p95");
        std::printf("%-22s %12.3f %12.3f\n", "keyword engine", a.median, a.p95);
        std::printf("%-22s %12.3f %12.3f\n", "pane, button to list", w.median, w.p95);
        std::printf("pane / engine         %12.2f %12.2f\n", w.median / std::max(a.median, 1e-6),
                    w.p95 / std::max(a.p95, 1e-6));
        const Figures c = Summarise(paneCpu);
        std::printf("pane, thread CPU time %12.4f %12.4f  (the clock's own reading included)\n", c.median, c.p95);
    }
    AfxGetApp()->m_pMainWnd = NULL;
    frame.DestroyWindow();
    AppServices().owned.pSearchEngine = NULL;
    engine.Cleanup();
    if (AppServices().env.hResourceLibrary != NULL)
        ::FreeLibrary(AppServices().env.hResourceLibrary);
    AppServices().env.hResourceLibrary = NULL;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path dictd = argc > 1 ? argv[1] : "/usr/share/dictd";
    const std::size_t limit = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 0;

    std::printf("Reading the corpus from %s ...\n", dictd.string().c_str());
    std::vector<discbuilder::IndexedArticle> articles;
    for (const foldoc::ArticleSourceFile& file :
         foldoc::MakeArticleSources(foldoc::ReadFoldoc(dictd / "foldoc.index", dictd / "foldoc.dict.dz", limit))) {
        discbuilder::ArticleRecordSource source = discbuilder::ParseArticleSource(file.text, file.fileName);
        articles.push_back(discbuilder::IndexedArticleFrom(source, source.category));
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vl-bench-keyword-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "data");
    auto start = std::chrono::steady_clock::now();
    const discbuilder::KeywordIndexFiles files = discbuilder::BuildKeywordIndex(articles);
    discbuilder::WriteKeywordIndex(files, folder / "data");
    std::printf("%zu articles, %zu words, %zu occurrences indexed in %.0f ms\n", articles.size(), files.words,
                files.occurrences.size() / 10 - 1, Milliseconds(start));

    host::MapDrive('T', folder.string(), DRIVE_FIXED, "BENCH");
    CWinApp app("vl00i1se");
    app.m_pszProfileName = "T:\\vl00i1se.ini";
    ::WritePrivateProfileString("Files", "DataDir", "T:\\data", "T:\\vl00i1se.ini");
    ::setenv("VMPATH", "T:\\", 1);  // the paging store's swap file beside the index
    if (KeywordInit() != 1) {
        std::printf("the keyword engine does not open\n");
        return 1;
    }

#ifdef VL_HAVE_XAPIAN
    BuildXapian(folder, articles);
    Xapian::Database db((folder / "xapian").string());
    Xapian::QueryParser parser;
    parser.set_database(db);
    const unsigned flags = Xapian::QueryParser::FLAG_BOOLEAN | Xapian::QueryParser::FLAG_PHRASE |
                           Xapian::QueryParser::FLAG_LOVEHATE;
    const bool xapian = true;
#else
    const bool xapian = false;
#endif

    const int kRuns = argc > 4 ? std::max(1, std::atoi(argv[4])) : 7;
    const bool bOnlyScoped = argc > 5 && std::string(argv[5]) == "scoped";
    std::vector<double> engineAll, oracleAll, allAll, bestAll, engineScoped, allScoped;
    std::vector<double> engineFirstAll, allFirst, engineFirstScoped, allFirstScoped;  // first runs after the scan
    std::printf("\n%-40s %8s %8s %9s %9s %9s %9s\n", "query", "records", "xapian", "engine", "oracle", "x-every",
                "x-best100");
    for (const BenchQuery& q : kQueries) {
        if (bOnlyScoped && !Scoped(q.query))
            continue;
        // The plain scan first. It sweeps the processor's caches, so each side then has one run
        // untimed, its first run after the scan (reported apart), before the timed ones.
        std::vector<double> oracle;
        OracleResult expected;
        for (int run = 0; run < 2; ++run) {
            auto t = std::chrono::steady_clock::now();
            KeywordOracle scan(articles, files);  // the plain scan of every text
            expected = scan.Answer(q.query);
            oracle.push_back(Milliseconds(t));
        }
        std::vector<double> engine;
        KeywordFreeResults();
        auto first = std::chrono::steady_clock::now();
        RunKeywordQuery(q.query);
        const double engineFirst = Milliseconds(first);
        DWORD records = 0;
        for (int run = 0; run < kRuns; ++run) {
            KeywordFreeResults();
            auto t = std::chrono::steady_clock::now();
            RESULT_SET* pSet = RunKeywordQuery(q.query);
            engine.push_back(Milliseconds(t));
            records = pSet != NULL ? pSet->dwCount : 0;
        }
        if (expected.kind == OracleResult::Records && expected.records.size() != records && records < KEYWORD_MAX_RECORDS)
            std::printf("  (the oracle finds %zu records)\n", expected.records.size());
        std::vector<double> every, best;
        std::size_t matches = 0;
#ifdef VL_HAVE_XAPIAN
        const Xapian::Query query = parser.parse_query(q.xapian, flags);
        first = std::chrono::steady_clock::now();
        matches = RunXapian(db, query, 0);  // warmed
        const double xapianFirst = Milliseconds(first);
        RunXapian(db, query, 100);
        for (int run = 0; run < kRuns; ++run) {
            auto t = std::chrono::steady_clock::now();
            RunXapian(db, query, 0);
            every.push_back(Milliseconds(t));
            t = std::chrono::steady_clock::now();
            RunXapian(db, query, 100);
            best.push_back(Milliseconds(t));
        }
#endif
        const Figures e = Summarise(engine), o = Summarise(oracle), x = Summarise(every), b = Summarise(best);
        engineAll.insert(engineAll.end(), engine.begin(), engine.end());
        oracleAll.insert(oracleAll.end(), oracle.begin(), oracle.end());
        allAll.insert(allAll.end(), every.begin(), every.end());
        bestAll.insert(bestAll.end(), best.begin(), best.end());
        engineFirstAll.push_back(engineFirst);
#ifdef VL_HAVE_XAPIAN
        allFirst.push_back(xapianFirst);
#endif
        if (Scoped(q.query)) {
            engineScoped.insert(engineScoped.end(), engine.begin(), engine.end());
            allScoped.insert(allScoped.end(), every.begin(), every.end());
            engineFirstScoped.push_back(engineFirst);
#ifdef VL_HAVE_XAPIAN
            allFirstScoped.push_back(xapianFirst);
#endif
        }
        std::printf("%-40s %8lu %8zu %9.3f %9.1f %9.3f %9.3f\n", q.query, static_cast<unsigned long>(records), matches,
                    e.median, o.median, x.median, b.median);
    }
    const Figures e = Summarise(engineAll), o = Summarise(oracleAll), x = Summarise(allAll), b = Summarise(bestAll);
    std::printf("\n%-28s %12s %12s\n", "latency (ms)", "median", "p95");
    std::printf("%-28s %12.3f %12.3f\n", "engine", e.median, e.p95);
    std::printf("%-28s %12.1f %12.1f\n", "oracle (plain scan)", o.median, o.p95);
    std::printf("engine / oracle             %12.4f %12.4f\n", e.median / o.median, e.p95 / o.p95);
    if (xapian) {
        const Figures es = Summarise(engineScoped), xs = Summarise(allScoped);
        std::printf("%-28s %12.3f %12.3f\n", "xapian, every match", x.median, x.p95);
        std::printf("%-28s %12.3f %12.3f\n", "xapian, best 100 ranked", b.median, b.p95);
        std::printf("engine / xapian every match %12.2f %12.2f\n", e.median / x.median, e.p95 / x.p95);
        std::printf("engine / xapian best 100    %12.2f %12.2f\n", e.median / b.median, e.p95 / b.p95);
        std::printf("scoped queries: engine / xapian plain AND %6.2f %12.2f\n", es.median / xs.median, es.p95 / xs.p95);
        const Figures ef = Summarise(engineFirstAll), xf = Summarise(allFirst);
        const Figures efs = Summarise(engineFirstScoped), xfs = Summarise(allFirstScoped);
        std::printf("first run after the scan (ms): engine %.3f / %.3f, xapian %.3f / %.3f (median / p95)\n", ef.median,
                    ef.p95, xf.median, xf.p95);
        std::printf("  engine / xapian every match  %6.2f %12.2f\n", ef.median / xf.median, ef.p95 / xf.p95);
        std::printf("  scoped: engine / plain AND   %6.2f %12.2f\n", efs.median / xfs.median, efs.p95 / xfs.p95);
    } else {
        std::printf("xapian: the library is not installed (scripts/install-deps bench)\n");
    }
    KeywordShutdown();
    VmShutdown();
    BenchSearchPane(folder, argc > 3 ? std::max(1, std::atoi(argv[3])) : 15);
    KeywordShutdown();
    VmShutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
