// Dictionary look-up benchmark: the whole GCIDE dictionary (Debian's dict-gcide) converted by
// tools/gcide and written by the disc builder, and a fixed word list looked up side by side in
// one run:
//   - the engine: CDictionarySearchEngine::LookUp (suffix passes, nearest word) alone, and with
//     the entry's lines read through CDictionaryDoc's window, as the pane does (the rounds after
//     the first find the file's pieces kept; the first round is also shown apart);
//   - the baseline: a plain binary search over the same index words held sorted in memory, alone
//     and with a read of the entry's bytes from DICTDEFS.ROM (one pread on an open file);
//   - dictd, where it is installed: a dictd server started on a loopback port over the same
//     GCIDE database, each word a "DEFINE gcide WORD" on one open connection, once as a plain
//     client and once with the client acknowledging at once (TCP_QUICKACK): without it a reply
//     that dictd writes in pieces waits for the client's delayed acknowledgement (some 40 ms),
//     which measures TCP rather than dictd.
// Prints the median and 95th percentile of each and the ratios engine / baseline and engine /
// dictd.
//
//   bench_dictionary_lookup [DICTD_FOLDER [ROUNDS]]
// (ROUNDS, 20 unless given, repeats the word list for the engine and the plain search: more rounds
// give a profiler enough to see; dictd always answers 20 rounds.)
#include "search/DictionaryDoc.h"
#include "search/DictionarySearchEngine.h"

#include "LatencyStats.h"

#include <DictionaryWriter.h>
#include <GcideSource.h>

#include <host/Drives.h>

#include <afxwin.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kWords[] = {
    "apple", "apples", "berries", "boxes", "walked", "tallest", "running", "dictionary", "encyclopedia",
    "zebra", "quantum", "volcano", "jazz", "aviation", "photosynthesis", "printing", "broadcast",
    "lake", "abacus", "zymurgy", "ice cream", "well-being", "xylophone", "yesterday", "nearest",
    "computers", "languages", "thinking", "happiest", "churches", "qwertyuiop", "a", "the", "of",
};

using bench::Clock;
using bench::Micros;
using bench::Stats;
using bench::Summarise;

// A dictd server on a free loopback port; stopped when destroyed.
class DictdServer {
public:
    bool Start(const std::filesystem::path& dictd, const std::filesystem::path& work)
    {
        const char* candidates[] = {"/usr/sbin/dictd", "/usr/bin/dictd"};
        std::string program;
        for (const char* c : candidates)
            if (access(c, X_OK) == 0)
                program = c;
        if (program.empty())
            return false;
        m_port = 26280 + getpid() % 1000;
        const std::filesystem::path conf = work / "dictd.conf";
        std::ofstream(conf) << "global { listen_to 127.0.0.1 }\naccess { allow * }\ndatabase gcide { data "
                            << (dictd / "gcide.dict.dz").string() << " index " << (dictd / "gcide.index").string()
                            << " }\n";
        m_pid = fork();
        if (m_pid == 0) {
            const std::string port = std::to_string(m_port);
            // Its debugging chatter is not ours to print.
            const int devNull = open("/dev/null", O_WRONLY);
            if (devNull >= 0) {
                dup2(devNull, 1);
                dup2(devNull, 2);
            }
            // dictd drops its privileges: it keeps no files of its own here.
            execl(program.c_str(), "dictd", "-c", conf.string().c_str(), "-p", port.c_str(), "-d", "nodetach",
                  "--pid-file", "/dev/null", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100; ++i) {
            usleep(100000);
            if (Connect())
                return true;
        }
        return false;
    }
    ~DictdServer()
    {
        if (m_socket >= 0)
            close(m_socket);
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // One DEFINE; the bytes of the answer (up to the final status line).
    std::size_t Define(const std::string& word)
    {
        m_quickAck = false;
        return Send(word);
    }
    // The same, the client acknowledging every piece of the answer at once.
    std::size_t DefineQuickAck(const std::string& word)
    {
        m_quickAck = true;
        return Send(word);
    }

private:
    std::size_t Send(const std::string& word)
    {
        const std::string command = "DEFINE gcide \"" + word + "\"\r\n";
        if (send(m_socket, command.data(), command.size(), 0) < 0)
            return 0;
        return ReadUntilStatus();
    }

    bool Connect()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        // Each command is one small write: no waiting for more to send.
        const int noDelay = 1;
        setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(m_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(m_socket);
            m_socket = -1;
            return false;
        }
        m_buffer.clear();
        ReadLine();  // the banner
        return true;
    }
    std::string ReadLine()
    {
        for (;;) {
            const std::size_t end = m_buffer.find("\r\n");
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 2);
                return line;
            }
            char chunk[65536];
            if (m_quickAck) {
                // Cleared by the stack after use: set again before every read.
                const int quickAck = 1;
                setsockopt(m_socket, IPPROTO_TCP, TCP_QUICKACK, &quickAck, sizeof quickAck);
            }
            const ssize_t n = recv(m_socket, chunk, sizeof chunk, 0);
            if (n <= 0)
                return std::string();
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }
    std::size_t ReadUntilStatus()
    {
        std::size_t bytes = 0;
        for (;;) {
            const std::string line = ReadLine();
            bytes += line.size();
            if (line.empty() && m_buffer.empty() && bytes == 0)
                return 0;
            // 250 ends a found definition, 552 a word without one; 5xx errors end too.
            if (line.compare(0, 3, "250") == 0 || line.compare(0, 3, "552") == 0 || line.compare(0, 1, "5") == 0)
                return bytes;
        }
    }

    pid_t m_pid = -1;
    int m_port = 0;
    int m_socket = -1;
    bool m_quickAck = false;
    std::string m_buffer;
};

// The baseline: the index words sorted in memory, a binary search for the word as the index
// writes it, and the entry's bytes read from the definitions file.
class PlainSearch {
public:
    PlainSearch(const discbuilder::DictionaryFiles& files, const std::filesystem::path& definitions)
        : m_offsets(files.entryOffsets), m_length(files.definitions.size())
    {
        for (const discbuilder::DictionaryIndexEntry& e : files.index)
            m_index.emplace_back(e.word, e.offset);
        std::sort(m_index.begin(), m_index.end());
        m_fd = open(definitions.c_str(), O_RDONLY);
    }
    ~PlainSearch()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // The offset of the first index word at or after the word.
    std::uint32_t Find(const char* word) const
    {
        const std::string key = discbuilder::DictionaryIndexWord(word);
        auto it = std::lower_bound(m_index.begin(), m_index.end(), std::make_pair(key, std::uint32_t(0)));
        if (it == m_index.end())
            --it;
        return it->second;
    }
    // The entry's bytes at that offset; how many.
    std::size_t ReadEntry(std::uint32_t offset)
    {
        auto next = std::upper_bound(m_offsets.begin(), m_offsets.end(), offset);
        const std::size_t end = next == m_offsets.end() ? m_length : *next;
        m_entry.resize(end - offset);
        const ssize_t n = pread(m_fd, m_entry.data(), m_entry.size(), static_cast<off_t>(offset));
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

private:
    std::vector<std::pair<std::string, std::uint32_t>> m_index;
    std::vector<std::uint32_t> m_offsets;
    std::size_t m_length = 0;
    std::string m_entry;
    int m_fd = -1;
};

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path dictd = argc > 1 ? argv[1] : "/usr/share/dictd";
    if (!std::filesystem::exists(dictd / "gcide.index")) {
        std::printf("bench_dictionary_lookup: %s has no gcide.index (install dict-gcide)\n", dictd.string().c_str());
        return 1;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vl-bench-dict-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "data");

    const auto t0 = Clock::now();
    std::vector<discbuilder::DictionaryEntry> entries =
        discbuilder::ParseDictionarySource(gcide::FormatDictionarySource(gcide::ReadGcide(dictd / "gcide.index", dictd / "gcide.dict.dz")));
    const discbuilder::DictionaryFiles files = discbuilder::BuildDictionary(std::move(entries));
    discbuilder::WriteDictionary(files, folder / "data");
    std::printf("dictionary: %zu entries, %zu index words, DICTDEFS.ROM %zu bytes, dicmain.ndx %zu, dicmstr.ndx %zu (built in %.1f s)\n",
                files.entries.size(), files.index.size(), files.definitions.size(), files.mainIndex.size(),
                files.masterIndex.size(), Micros(Clock::now() - t0) / 1e6);

    host::MapDrive('T', folder.string(), DRIVE_FIXED, "BENCH");
    CWinApp app("vl00i1se");
    app.m_pszProfileName = "T:\\vl00i1se.ini";
    ::WritePrivateProfileString("Files", "DataDir", "T:\\data", "T:\\vl00i1se.ini");

    const int kRounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    std::vector<double> lookUpTimes, engineTimes, freshTimes;
    {
        CDictionarySearchEngine engine;
        CDictionaryDoc doc;
        std::size_t lines = 0;
        for (int round = 0; round < kRounds; ++round) {
            for (const char* word : kWords) {
                const auto start = Clock::now();
                engine.LookUp(word);
                lookUpTimes.push_back(Micros(Clock::now() - start));
            }
        }
        for (int round = 0; round < kRounds; ++round) {
            for (const char* word : kWords) {
                const auto start = Clock::now();
                const DWORD offset = engine.LookUp(word);
                // As the pane's look-up and its definitions' fresh start: the lines of the entry
                // shown before are let go.
                if (doc.GetEntry() != NULL)
                    doc.GetEntry()->m_accumulated.RemoveAll();
                doc.SetInsertMode(FALSE);
                doc.SetAtEnd(FALSE);
                doc.SetEntryStart(offset);
                doc.ReadAt(static_cast<__int64>(offset) - CDictionaryDoc::kForwardLead);
                doc.Position(offset);
                lines += static_cast<std::size_t>(doc.ReadEntryLines(FALSE)->m_lines.GetSize());
                engineTimes.push_back(Micros(Clock::now() - start));
            }
        }
        std::printf("engine: %zu look-ups, %zu definition lines read\n", engineTimes.size(), lines);
        // Nothing kept, every round: a document of its own for each round (opened outside the
        // timing), so that each entry's piece comes from the file as on a first look-up.
        for (int round = 0; round < kRounds; ++round) {
            CDictionaryDoc fresh;
            for (const char* word : kWords) {
                const auto start = Clock::now();
                const DWORD offset = engine.LookUp(word);
                fresh.SetInsertMode(FALSE);
                fresh.SetAtEnd(FALSE);
                fresh.SetEntryStart(offset);
                fresh.ReadAt(static_cast<__int64>(offset) - CDictionaryDoc::kForwardLead);
                fresh.Position(offset);
                lines += static_cast<std::size_t>(fresh.ReadEntryLines(FALSE)->m_lines.GetSize());
                if (fresh.GetEntry() != NULL)
                    fresh.GetEntry()->m_accumulated.RemoveAll();
                freshTimes.push_back(Micros(Clock::now() - start));
            }
        }
    }
    std::vector<double> plainTimes, plainEntryTimes;
    {
        PlainSearch plain(files, folder / "data" / "DICTDEFS.ROM");
        std::size_t bytes = 0;
        for (int round = 0; round < kRounds; ++round) {
            for (const char* word : kWords) {
                const auto start = Clock::now();
                volatile std::uint32_t found = plain.Find(word);
                (void)found;
                plainTimes.push_back(Micros(Clock::now() - start));
            }
        }
        for (int round = 0; round < kRounds; ++round) {
            for (const char* word : kWords) {
                const auto start = Clock::now();
                bytes += plain.ReadEntry(plain.Find(word));
                plainEntryTimes.push_back(Micros(Clock::now() - start));
            }
        }
        std::printf("plain binary search: %zu look-ups, %zu entry bytes read\n", plainTimes.size(), bytes);
    }
    // The first round: every entry's piece read from the file by both.
    const std::size_t nWords = sizeof kWords / sizeof kWords[0];
    const Stats firstEngine = Summarise(std::vector<double>(engineTimes.begin(), engineTimes.begin() + nWords));
    const Stats firstPlain = Summarise(std::vector<double>(plainEntryTimes.begin(), plainEntryTimes.begin() + nWords));
    const Stats lookUp = Summarise(lookUpTimes), engine = Summarise(engineTimes);
    const Stats plain = Summarise(plainTimes), plainEntry = Summarise(plainEntryTimes);
    std::printf("%-32s median %9.2f us   p95 %9.2f us\n", "engine look-up", lookUp.median, lookUp.p95);
    std::printf("%-32s median %9.2f us   p95 %9.2f us\n", "plain binary search", plain.median, plain.p95);
    std::printf("%-32s median %9.2f us   p95 %9.2f us\n", "engine look-up + entry (pane)", engine.median, engine.p95);
    std::printf("%-32s median %9.2f us   p95 %9.2f us\n", "plain search + entry read", plainEntry.median,
                plainEntry.p95);
    std::printf("ratio engine / plain search, look-up alone: median %.2f, p95 %.2f\n", lookUp.median / plain.median,
                lookUp.p95 / plain.p95);
    std::printf("ratio engine look-up / plain search + entry read: median %.2f, p95 %.2f\n",
                lookUp.median / plainEntry.median, lookUp.p95 / plainEntry.p95);
    std::printf("ratio engine / plain search, with the entry: median %.2f, p95 %.2f\n",
                engine.median / plainEntry.median, engine.p95 / plainEntry.p95);
    std::printf("first round, nothing kept: engine + entry median %.2f us, plain + entry %.2f us: ratio %.2f\n",
                firstEngine.median, firstPlain.median, firstEngine.median / firstPlain.median);
    const Stats fresh = Summarise(freshTimes);
    std::printf("every round a fresh document (nothing kept): engine + entry median %.2f us, p95 %.2f us: ratio to "
                "plain + entry median %.2f, p95 %.2f\n",
                fresh.median, fresh.p95, fresh.median / plainEntry.median, fresh.p95 / plainEntry.p95);

    DictdServer server;
    if (!server.Start(dictd, folder)) {
        std::printf("dictd: not installed or did not start; no ratio\n");
    } else {
        for (const bool quickAck : {false, true}) {
            std::vector<double> dictdTimes;
            std::size_t bytes = 0;
            for (int round = 0; round < 20; ++round) {
                for (const char* word : kWords) {
                    const auto start = Clock::now();
                    bytes += quickAck ? server.DefineQuickAck(word) : server.Define(word);
                    dictdTimes.push_back(Micros(Clock::now() - start));
                }
            }
            const Stats d = Summarise(dictdTimes);
            std::printf("%-32s median %9.1f us   p95 %9.1f us   (%zu bytes of answers)\n",
                        quickAck ? "dictd DEFINE, quick ack" : "dictd DEFINE, delayed ack", d.median, d.p95, bytes);
            std::printf("ratio engine + entry / dictd (%s): median %.3f, p95 %.3f\n", quickAck ? "quick ack" : "delayed ack",
                        engine.median / d.median, engine.p95 / d.p95);
        }
    }
    host::ResetDrives();
    std::filesystem::remove_all(folder);
    return 0;
}
