// Paging store benchmark: allocations per second in the pre-allocated pool, page round trips
// (one block written out, another read back) per second through the swap file, and the blocks
// word search makes on a large corpus (thousands of live hit-list pages, shortened last pages,
// set names and word-list pages) against the same operations on malloc in the same run, the
// quickest of five turns of each side.
//
//   bench_paging_store [TEXT]   (only the rows whose titles hold TEXT)
#include "search/PagingStore.h"

#include <afxwin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Allocations(const char* title, unsigned minSize, unsigned maxSize)
{
    VmShutdown();
    VmSetPoolMaximum(VM_DEFAULT_POOL_MAXIMUM);
    VmInit();
    VmInitPool(TRUE);
    std::mt19937 random(1);
    std::uniform_int_distribution<unsigned> size(minSize, maxSize);
    std::vector<VMHANDLE> live;
    const unsigned count = 300000;
    auto start = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < count; ++i) {
        if (live.size() >= 48) {
            std::size_t at = random() % live.size();
            VmFree(live[at]);
            live[at] = live.back();
            live.pop_back();
        }
        VMHANDLE h = VmAlloc(size(random), FALSE);
        if (h)
            live.push_back(h);
    }
    double seconds = Seconds(start);
    VmStatistics s;
    VmGetStatistics(&s);
    std::printf("%-40s %12.0f allocations/s  (%lu compactions, %lu page-outs)\n", title, count / seconds,
                static_cast<unsigned long>(s.compactions), static_cast<unsigned long>(s.pageOuts));
    for (VMHANDLE h : live)
        VmFree(h);
}

void RoundTrips(const char* title, BOOL dirty)
{
    VmShutdown();
    VmSetPoolMaximum(64000);  // eight blocks of 8,000 bytes cannot all stay in memory
    if (VmInit() != VM_INIT_OK) {
        std::printf("%-40s no swap file\n", title);
        return;
    }
    VmInitPool(TRUE);
    std::vector<VMHANDLE> blocks;
    for (unsigned i = 0; i < 16; ++i)
        blocks.push_back(VmAlloc(8000, TRUE));
    VmStatistics before;
    VmGetStatistics(&before);
    const unsigned count = 40000;
    auto start = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < count; ++i) {
        auto* p = static_cast<unsigned char*>(VmLock(blocks[i % blocks.size()], dirty, TRUE));
        if (p)
            p[i % 8000] ^= dirty ? 1 : 0;
        VmLock(blocks[i % blocks.size()], FALSE, FALSE);
    }
    double seconds = Seconds(start);
    VmStatistics after;
    VmGetStatistics(&after);
    unsigned long trips = after.pageIns - before.pageIns;
    std::printf("%-40s %12.0f round trips/s  (%lu page-ins, %lu writes of 8,000 bytes, %lu transfers)\n", title,
                trips / seconds, trips, static_cast<unsigned long>(after.swapWrites - before.swapWrites),
                static_cast<unsigned long>(after.swapTransfers - before.swapTransfers));
    VmShutdown();
}

// One operation of the word-search workload: allocate (and fill) a block of `size` bytes into
// slot `slot`, read a block back, or free it.
struct Step {
    enum Kind { Allocate, Read, Free } kind;
    unsigned slot;
    unsigned size;
};

// The blocks word search makes: hit-list pages of 20,480 bytes (2,048 records of 10 bytes), the
// shortened last page of each list, set names and wildcard expansions of a few bytes, word-list
// pages of 1,024 bytes per index page; `live` of them alive at a time.
std::vector<Step> WordSearchSteps(unsigned live, unsigned count)
{
    std::mt19937 random(7);
    std::vector<Step> steps;
    std::vector<unsigned> sizes(live, 0);  // 0: the slot is empty
    for (unsigned i = 0; i < count; ++i) {
        unsigned slot = random() % live;
        if (sizes[slot] == 0) {
            unsigned kind = random() % 20;
            unsigned size = kind < 6    ? 4 + random() % 40            // names, expansions
                            : kind < 14 ? 10 * (1 + random() % 2048)  // last pages
                            : kind < 17 ? 1024 * (1 + random() % 8)   // word-list pages
                                        : 20480;                      // whole pages
            steps.push_back({Step::Allocate, slot, size});
            sizes[slot] = size;
        } else if (random() % 3) {
            steps.push_back({Step::Read, slot, sizes[slot]});
        } else {
            steps.push_back({Step::Free, slot, sizes[slot]});
            sizes[slot] = 0;
        }
    }
    for (unsigned slot = 0; slot < live; ++slot)
        if (sizes[slot])
            steps.push_back({Step::Free, slot, sizes[slot]});
    return steps;
}

// Seconds for the steps through the paging store (pool bounded at `poolMaximum` bytes with a
// swap file, or growing in memory when 0), and the checksum of what was read.
double StoreRun(const std::vector<Step>& steps, unsigned live, DWORD poolMaximum, unsigned long& sum,
                VmStatistics& statistics)
{
    VmShutdown();
    VmSetPoolMaximum(poolMaximum ? poolMaximum : VM_DEFAULT_POOL_MAXIMUM);
    VmInit();
    VmInitPool(poolMaximum != 0);
    std::vector<VMHANDLE> handles(live, 0);
    sum = 0;
    auto start = std::chrono::steady_clock::now();
    for (const Step& step : steps) {
        VMHANDLE& h = handles[step.slot];
        if (step.kind == Step::Allocate) {
            h = VmAlloc(step.size, FALSE);
            if (auto* p = static_cast<unsigned char*>(VmLock(h, TRUE, TRUE))) {
                std::memset(p, static_cast<int>(step.slot), step.size);
                VmLock(h, FALSE, FALSE);
            }
        } else if (step.kind == Step::Read) {
            if (auto* p = static_cast<const unsigned char*>(VmLock(h, FALSE, TRUE))) {
                sum += p[0] + p[step.size - 1];
                VmLock(h, FALSE, FALSE);
            }
        } else {
            VmFree(h);
            h = 0;
        }
    }
    double seconds = Seconds(start);
    VmGetStatistics(&statistics);
    VmShutdown();
    return seconds;
}

// The same steps on malloc: the baseline.
double MallocRun(const std::vector<Step>& steps, unsigned live, unsigned long& sum)
{
    std::vector<unsigned char*> blocks(live, nullptr);
    sum = 0;
    auto start = std::chrono::steady_clock::now();
    for (const Step& step : steps) {
        unsigned char*& p = blocks[step.slot];
        if (step.kind == Step::Allocate) {
            p = static_cast<unsigned char*>(std::malloc(step.size));
            std::memset(p, static_cast<int>(step.slot), step.size);
        } else if (step.kind == Step::Read) {
            sum += p[0] + p[step.size - 1];
        } else {
            std::free(p);
            p = nullptr;
        }
    }
    return Seconds(start);
}

// Timed runs of each side in the word-search rows (the quickest counts).
const int kTurns = 5;

void WordSearch(const char* title, unsigned live, DWORD poolMaximum)
{
    const std::vector<Step> steps = WordSearchSteps(live, 400000);
    unsigned long storeSum = 0, mallocSum = 0;
    VmStatistics s{};
    // Each side once untimed first: both then work in memory the process has touched already
    // (otherwise the side that runs second finds the heap the first one gave back). Then the
    // sides take turns, and the quickest run of each counts: on a shared machine the others'
    // work only ever adds time.
    StoreRun(steps, live, poolMaximum, storeSum, s);
    MallocRun(steps, live, mallocSum);
    double store = 1e9, plain = 1e9;
    for (int run = 0; run < kTurns; ++run) {
        store = std::min(store, StoreRun(steps, live, poolMaximum, storeSum, s));
        plain = std::min(plain, MallocRun(steps, live, mallocSum));
    }
    std::printf("%-40s %8.3f s, malloc %.3f s: ratio %.1f  (%lu compactions, %lu page-outs, %lu page-ins, %lu "
                "blocks written in %lu transfers%s)\n",
                title, store, plain, store / plain, static_cast<unsigned long>(s.compactions),
                static_cast<unsigned long>(s.pageOuts), static_cast<unsigned long>(s.pageIns),
                static_cast<unsigned long>(s.swapWrites), static_cast<unsigned long>(s.swapTransfers - s.pageIns),
                storeSum == mallocSum ? "" : ", CONTENTS DIFFER");
}

}  // namespace

int main(int argc, char** argv)
{
    CWinApp app("vl00i1se");  // the swap folder setting is read from its profile
    // Only the rows whose titles hold the argument, when one is given (to trace or profile one).
    const char* only = argc > 1 ? argv[1] : "";
    auto row = [only](const char* title) { return std::strstr(title, only) != nullptr; };
    for (const auto& [title, minSize, maxSize] :
         {std::tuple("pool blocks of 15 to 2,000 bytes", 15u, 2000u),
          std::tuple("pool blocks of 2,000 to 20,000 bytes", 2000u, 20000u),
          std::tuple("small blocks of up to 14 bytes", 0u, 14u)})
        if (row(title))
            Allocations(title, minSize, maxSize);
    for (const auto& [title, dirty] :
         {std::pair("page round trips, blocks changed", TRUE), std::pair("page round trips, blocks read only", FALSE)})
        if (row(title))
            RoundTrips(title, dirty);
    for (const auto& [title, poolMaximum] : {std::pair("word search, 4,000 live, pool in memory", DWORD(0)),
                                             std::pair("word search, 4,000 live, 200 KB pool", DWORD(VM_DEFAULT_POOL_MAXIMUM))})
        if (row(title))
            WordSearch(title, 4000, poolMaximum);
    VmShutdown();
    return 0;
}
