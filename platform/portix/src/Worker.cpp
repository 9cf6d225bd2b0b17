// Transfers over libcurl: one easy handle per request on one multi handle, driven by the worker
// thread. Redirects are followed here, not by libcurl, so that each hop is checked against the
// engine's rules; the body goes to a temporary file beside the output, which replaces the output
// only when the transfer is complete.
#include "Worker.h"

#include "PartialFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

namespace portix {

using Clock = std::chrono::steady_clock;

// One running request. Its address is libcurl's private pointer and the callbacks' context, so it
// is held through a unique_ptr: growing m_transfers never moves it.
struct Transfer {
    std::shared_ptr<Job> job;
    CURL* easy = nullptr;
    // The partial file's descriptor, -1 before it is opened and once it is closed.
    int fd = -1;
    // The partial file; emptied when it could not be created or once it is handed over in the
    // completion report, so End does not unlink it.
    std::string tempPath;
    std::string url;                // the current hop
    // The first address's host; each redirect must stay on it.
    std::string originalHost;
    bool post = false;
    int redirects = 0;
    // The current response.
    int status = 0;
    std::string reason;
    // Set only by a 3xx response that carries a Location header, and reset by every new status
    // line.
    bool redirectPending = false;
    // Set once a final 2xx header block is accepted; body bytes that come before it are dropped.
    bool begun = false;
    // The declared Content-Length, -1 when the server gave none.
    std::int64_t declared = -1;
    std::int64_t received = 0;
    // Updated by every header line, body chunk and redirect; CheckStalls and WaitMilliseconds
    // measure the stall time-out from it.
    Clock::time_point lastActivity;
    // A failure found inside a libcurl callback, reported when the handle is done.
    bool failed = false;
    Report failure;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

// With the increment-then-compare in Redirect, three hops are followed and a fourth fails the
// transfer.
const int kMaxRedirects = 3;

Report MakeReport(int major, int minor, const std::string& minorText, int raw = 0, long total = -1)
{
    Report r;
    r.major = major;
    r.majorText = CodeText(major);
    r.minor = minor;
    r.minorText = minorText;
    r.raw = raw;
    r.total = total;
    return r;
}

// The minor code's text, then the detail when there is one.
Report Remote(int minor, const std::string& detail, int raw = 0)
{
    std::string text = CodeText(minor);
    if (!detail.empty())
        text += " " + detail;
    return MakeReport(PTX_REMOTE_ERROR, minor, text, raw);
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The result is cut to 511 characters.
std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The host (lower case) of an address, with ":port" when `withPort`; empty when it has none.
std::string HostOf(const std::string& url, bool withPort)
{
    std::string result;
    CURLU* parsed = Curl().curl_url();
    // CURLU_NON_SUPPORT_SCHEME lets an address of any scheme parse, so a host can be read even
    // where it will be refused; an address that does not parse gives an empty host.
    if (parsed && Curl().curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* hostName = nullptr;
        char* port = nullptr;
        if (Curl().curl_url_get(parsed, CURLUPART_HOST, &hostName, 0) == CURLUE_OK)
            result = hostName;
        if (withPort && Curl().curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
            result += std::string(":") + port;
        Curl().curl_free(hostName);
        Curl().curl_free(port);
    }
    Curl().curl_url_cleanup(parsed);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string SchemeOf(const std::string& url)
{
    std::string result;
    CURLU* parsed = Curl().curl_url();
    char* scheme = nullptr;
    if (parsed && Curl().curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        Curl().curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK)
        result = scheme;
    Curl().curl_free(scheme);
    Curl().curl_url_cleanup(parsed);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// The identity goes only to the host it was given for ("name" or "name:port").
bool IdentityFor(const CAuthorizationInfo& identity, const std::string& url)
{
    std::string configured = static_cast<LPCSTR>(identity.m_strHost);
    if (configured.empty() || identity.m_strUser.IsEmpty())
        return false;
    for (char& c : configured)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A colon means the configured host has a port unless it begins with '[': "files:8080" is
    // compared as host and port, while "[::1]" is compared as host alone.
    const bool withPort = configured.find(':') != std::string::npos && configured.front() != '[';
    return HostOf(url, withPort) == configured;
}

// Only the first failure is kept, so a later callback cannot overwrite the cause that aborted the
// transfer.
void Fail(Transfer& t, Report report)
{
    if (!t.failed) {
        t.failed = true;
        t.failure = std::move(report);
    }
}

// Called by libcurl once per header line, status line and closing blank line included; returning
// anything other than `length` aborts the transfer, after which Complete reports the kept failure.
size_t OnHeader(char* data, size_t size, size_t count, void* context)
{
    Transfer& t = *static_cast<Transfer*>(context);
    const size_t length = size * count;
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    t.lastActivity = Clock::now();

    // A status line resets the response's state, because interim responses come before the real
    // one on the same handle.
    if (line.compare(0, 5, "HTTP/") == 0) {
        // A new response (an interim one, or the next hop's).
        t.status = 0;
        t.reason.clear();
        t.redirectPending = false;
        size_t space = line.find(' ');
        if (space != std::string::npos) {
            // "HTTP/1.1 302 Found" gives status 302 and reason "Found"; a line with no space
            // leaves status 0.
            t.status = std::atoi(line.c_str() + space + 1);
            size_t reasonAt = line.find(' ', space + 1);
            if (reasonAt != std::string::npos)
                t.reason = line.substr(reasonAt + 1);
        }
        return length;
    }
    if (!line.empty()) {
        if (strncasecmp(line.c_str(), "location:", 9) == 0 && t.status >= 300 && t.status < 400)
            t.redirectPending = true;
        return length;
    }

    // The end of a header block.
    if (t.status < 200)
        return length;  // an interim answer: the real one follows
    if (t.status >= 300 && t.status < 400 && t.redirectPending)
        return length;  // followed when this response is done; its body is dropped
    // Any other 3xx (one without Location) and every 4xx or 5xx fail here, before any body is
    // written.
    if (t.status >= 300) {
        Fail(t, MakeReport(PTX_SERVER_ERROR, t.status, Format("%d: %s", t.status, t.reason.c_str()), t.status));
        return 0;
    }
    curl_off_t declared = -1;
    Curl().curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
    t.declared = declared < 0 ? -1 : declared;
    // The cap is checked against the declared length before any body arrives; an undeclared length
    // (-1) is checked chunk by chunk in OnBody instead.
    if (t.declared > t.job->settings.bodyCap) {
        Fail(t, Remote(PTX_ABORTED_LOCALLY,
                       Format("The server declared %lld bytes; the engine takes at most %lld.",
                              static_cast<long long>(t.declared), static_cast<long long>(t.job->settings.bodyCap))));
        return 0;
    }
    t.begun = true;
    // The declared length is clamped to LONG_MAX for the report, and -1 stays -1.
    Report begun = MakeReport(PTX_XFER_BEGUN, t.status, t.reason, t.status,
                              t.declared > LONG_MAX ? LONG_MAX : static_cast<long>(t.declared));
    t.job->total = begun.total;
    Core::Get().Post(t.job, std::move(begun), false);
    return length;
}

// The body callback: every accepted chunk is appended to the partial file and reported as
// progress.
size_t OnBody(char* data, size_t size, size_t count, void* context)
{
    Transfer& t = *static_cast<Transfer*>(context);
    const size_t length = size * count;
    t.lastActivity = Clock::now();
    // Bodies of redirects and of interim responses never reach the file.
    if (!t.begun)
        return length;  // the body of a redirect
    // Checked before writing, so the file never grows past the cap.
    if (t.received + static_cast<std::int64_t>(length) > t.job->settings.bodyCap) {
        Fail(t, Remote(PTX_ABORTED_LOCALLY, Format("The body is larger than %lld bytes.",
                                                   static_cast<long long>(t.job->settings.bodyCap))));
        return 0;
    }
    size_t done = 0;
    // Short writes and EINTR are retried until the whole chunk is written; a write that returns 0
    // is reported as ENOSPC.
    while (done < length) {
        ssize_t n = ::write(t.fd, data + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            Fail(t, MakeReport(PTX_DEST_FILE_ERROR, error,
                               Format("Writing %s failed: %s", t.tempPath.c_str(), std::strerror(error)), error));
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    t.received += static_cast<std::int64_t>(length);
    // The byte count in the progress report is narrowed to int.
    Core::Get().Post(t.job, MakeReport(PTX_XFER_IN_PROCESS, static_cast<int>(t.received), "", 0, t.job->total),
                     false);
    return length;
}

}  // namespace

Worker::Worker(Core& core) : m_core(core), m_multi(Curl().curl_multi_init()) {}

// Cleans up transfers still held when the worker is destroyed; a Stopping core makes Run return
// without ending them.
Worker::~Worker()
{
    // Transfers still running when the process ends leave nothing behind.
    for (auto& t : m_transfers) {
        Curl().curl_multi_remove_handle(m_multi, t->easy);
        Curl().curl_easy_cleanup(t->easy);
        if (t->fd >= 0)
            ::close(t->fd);
        if (!t->tempPath.empty())
            ::unlink(t->tempPath.c_str());
    }
    m_transfers.clear();
    Curl().curl_multi_cleanup(m_multi);
}

void Worker::Wake()
{
    Curl().curl_multi_wakeup(m_multi);
}

Transfer* Worker::Find(Job* job)
{
    for (auto& t : m_transfers)
        if (t->job.get() == job)
            return t.get();
    return nullptr;
}

// Each round takes new and cancelled jobs from the core, starts and cancels them, lets libcurl
// move data, finishes completed handles, ends stalled ones, then waits until the next stall
// deadline or until Wake.
void Worker::Run()
{
    for (;;) {
        std::vector<std::shared_ptr<Job>> fresh;
        std::vector<Job*> stopping;
        m_core.TakeWork(fresh, stopping);
        // Checked before anything starts, so no transfer is begun once the core stops; those still
        // running are cleaned up by the destructor.
        if (m_core.Stopping())
            return;
        for (auto& job : fresh)
            Start(job);
        for (Job* job : stopping)
            if (Transfer* t = Find(job))
                End(*t, MakeReport(PTX_XFER_CANCELLED, 0, ""));

        int running = 0;
        Curl().curl_multi_perform(m_multi, &running);
        int left = 0;
        while (CURLMsg* message = Curl().curl_multi_info_read(m_multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* done = nullptr;
            // The private pointer is the Transfer set in Start.
            Curl().curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
            if (done)
                Complete(*done, message->data.result);
        }
        CheckStalls();
        Curl().curl_multi_poll(m_multi, nullptr, 0, static_cast<int>(WaitMilliseconds()), nullptr);
    }
}

// Caps the wait at one second while transfers run (at least 1 ms), so a stall is found soon after
// its deadline: with a 30000 ms time-out and 29500 ms since the last activity, the wait is 501 ms.
long Worker::WaitMilliseconds() const
{
    if (m_transfers.empty())
        return 60000;
    long wait = 1000;
    const auto now = Clock::now();
    for (auto& t : m_transfers) {
        auto due = t->lastActivity + std::chrono::milliseconds(t->job->settings.stallTimeoutMs);
        long left = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count()) + 1;
        wait = std::max(1L, std::min(wait, left));
    }
    return wait;
}

void Worker::CheckStalls()
{
    const auto now = Clock::now();
    // Indexed with a manual step because End erases the current element.
    for (size_t i = 0; i < m_transfers.size();) {
        Transfer& t = *m_transfers[i];
        const long stall = t.job->settings.stallTimeoutMs;
        if (now - t.lastActivity > std::chrono::milliseconds(stall)) {
            End(t, Remote(PTX_HOST_CONNECTION_LOST,
                          Format("Nothing arrived from the server for %ld ms.", stall)));
            continue;  // End removed it
        }
        ++i;
    }
}

// Stored in m_transfers before any step can fail, so End can find and erase it on each early exit.
void Worker::Start(const std::shared_ptr<Job>& job)
{
    auto owned = std::make_unique<Transfer>();
    Transfer& t = *owned;
    t.job = job;
    t.url = job->url;
    t.post = job->post;
    t.originalHost = HostOf(job->url, false);
    t.lastActivity = Clock::now();
    m_transfers.push_back(std::move(owned));

    // The body goes to a new file beside the output, never through an existing name or a link;
    // what processes that ended without cleaning up left there goes first.
    RemoveLeftoverPartialFiles(job->outputPath);
    // The counter is shared by every call in the process, and the name also carries the pid, so
    // two transfers never get the same partial name.
    static std::atomic<unsigned> serial{0};
    t.tempPath = PartialFileName(job->outputPath, ++serial);
    // O_EXCL and O_NOFOLLOW make the call fail if the name already exists or is a symbolic link
    // rather than write through it.
    t.fd = ::open(t.tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (t.fd < 0) {
        const int error = errno;
        const std::string path = t.tempPath;
        // Emptied so that End does not unlink a file this transfer did not create.
        t.tempPath.clear();
        End(t, MakeReport(PTX_DEST_FILE_ERROR, error,
                          Format("Cannot create %s: %s", path.c_str(), std::strerror(error)), error));
        return;
    }

    t.easy = Curl().curl_easy_init();
    if (!t.easy) {
        End(t, MakeReport(PTX_MEMORY_ERROR, 0, "No transfer handle could be made."));
        return;
    }
    const host::EngineSettings& s = job->settings;
    // This lets the message loop in Run find the Transfer of a finished handle.
    Curl().curl_easy_setopt(t.easy, CURLOPT_PRIVATE, &t);
    Curl().curl_easy_setopt(t.easy, CURLOPT_URL, t.url.c_str());
    Curl().curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.errorText);
    // Keeps libcurl from using signals, which would otherwise reach every thread of the process.
    Curl().curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
    Curl().curl_easy_setopt(t.easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    Curl().curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().curl_easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, 0L);
    // A connection of its own for every request: an answer that sent more than it declared cannot
    // spoil the next request's answer.
    Curl().curl_easy_setopt(t.easy, CURLOPT_FORBID_REUSE, 1L);
    // The proxy of the connection settings, else straight to the server, whatever the
    // environment says.
    Curl().curl_easy_setopt(t.easy, CURLOPT_PROXY, job->proxy.c_str());
    // The exception list matters only when a proxy is used.
    if (!job->proxy.empty() && !job->noProxy.empty())
        Curl().curl_easy_setopt(t.easy, CURLOPT_NOPROXY, job->noProxy.c_str());
    Curl().curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
    Curl().curl_easy_setopt(t.easy, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().curl_easy_setopt(t.easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.certificateFile.empty())
        Curl().curl_easy_setopt(t.easy, CURLOPT_CAINFO, s.certificateFile.c_str());
    Curl().curl_easy_setopt(t.easy, CURLOPT_USERAGENT, "Portix/3.0");
    Curl().curl_easy_setopt(t.easy, CURLOPT_HEADERFUNCTION, OnHeader);
    Curl().curl_easy_setopt(t.easy, CURLOPT_HEADERDATA, &t);
    Curl().curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, OnBody);
    Curl().curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
    if (t.post) {
        // The size is set before COPYPOSTFIELDS so that libcurl copies exactly that many bytes of
        // the form.
        Curl().curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(job->form.size()));
        Curl().curl_easy_setopt(t.easy, CURLOPT_COPYPOSTFIELDS, job->form.c_str());
    }
    // Credentials are set only when the address's host matches the configured one.
    if (IdentityFor(job->identity, t.url)) {
        Curl().curl_easy_setopt(t.easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        Curl().curl_easy_setopt(t.easy, CURLOPT_USERNAME, static_cast<LPCSTR>(job->identity.m_strUser));
        Curl().curl_easy_setopt(t.easy, CURLOPT_PASSWORD, static_cast<LPCSTR>(job->identity.m_strPassword));
    }
    if (Curl().curl_multi_add_handle(m_multi, t.easy) != CURLM_OK)
        End(t, MakeReport(PTX_MEMORY_ERROR, 0, "The transfer could not be started."));
}

// Follows the pending redirect on the same easy handle; the checks run in order (a Location, the
// scheme, the host, the hop count), and the first to fail ends the transfer.
void Worker::Redirect(Transfer& t)
{
    char* target = nullptr;
    // libcurl resolves the Location against the current address, so a relative target arrives here
    // as an absolute one.
    Curl().curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &target);
    const std::string from = Format("%d: %s", t.status, t.reason.c_str());
    if (!target) {
        End(t, MakeReport(PTX_SERVER_ERROR, t.status, from + " (no usable Location)", t.status));
        return;
    }
    const std::string next = target;
    const std::string scheme = SchemeOf(next);
    if (scheme != "http" && scheme != "https") {
        End(t, MakeReport(PTX_SERVER_ERROR, t.status, from + " (redirect to another scheme refused: " + next + ")",
                          t.status));
        return;
    }
    // Only the host is compared, so a hop to another port of the same host is followed.
    if (HostOf(next, false) != t.originalHost) {
        End(t, MakeReport(PTX_SERVER_ERROR, t.status, from + " (redirect to another host refused: " + next + ")",
                          t.status));
        return;
    }
    if (++t.redirects > kMaxRedirects) {
        End(t, MakeReport(PTX_SERVER_ERROR, t.status,
                          from + Format(" (more than %d redirects)", kMaxRedirects), t.status));
        return;
    }
    // The handle leaves the multi handle before its options change and goes back in, which starts
    // the next hop; `begun` is still false, so the redirect's body was dropped.
    Curl().curl_multi_remove_handle(m_multi, t.easy);
    t.url = next;
    // A form sent to 301, 302 or 303 is not sent again: the next hop is fetched.
    if (t.post && (t.status == 301 || t.status == 302 || t.status == 303)) {
        t.post = false;
        Curl().curl_easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
    }
    Curl().curl_easy_setopt(t.easy, CURLOPT_URL, t.url.c_str());
    // When the identity names a port, a hop to another port of the same host no longer matches,
    // and the credentials are removed for it.
    if (!IdentityFor(t.job->identity, t.url)) {
        Curl().curl_easy_setopt(t.easy, CURLOPT_USERNAME, nullptr);
        Curl().curl_easy_setopt(t.easy, CURLOPT_PASSWORD, nullptr);
    }
    t.status = 0;
    t.reason.clear();
    t.redirectPending = false;
    t.lastActivity = Clock::now();
    if (Curl().curl_multi_add_handle(m_multi, t.easy) != CURLM_OK)
        End(t, MakeReport(PTX_MEMORY_ERROR, 0, "The transfer could not be continued."));
}

// The order matters: a failure kept by a callback outranks libcurl's code, which it caused; then a
// pending redirect, a missing header, a short body and the close of the file are checked before
// the core decides the end.
void Worker::Complete(Transfer& t, CURLcode result)
{
    if (t.failed) {
        End(t, t.failure);
        return;
    }
    // libcurl's own message, in parentheses, when its error buffer holds one; otherwise the
    // generic text for the code.
    const std::string detail = t.errorText[0] ? std::string("(") + t.errorText + ")" : Curl().curl_easy_strerror(result);
    const int raw = static_cast<int>(result);
    switch (result) {
    case CURLE_OK:
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        End(t, Remote(PTX_HOST_NOT_FOUND, detail, raw));
        return;
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        End(t, Remote(PTX_REMOTE_FAILURE, detail, raw));
        return;
    case CURLE_PARTIAL_FILE:
        End(t, Remote(PTX_REMOTE_CLOSED, detail, raw));
        return;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        End(t, Remote(PTX_NO_VALID_HEADER, detail, raw));
        return;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        // A broken connection after the header counts as the server closing it, and before it as
        // having no valid header.
        End(t, Remote(t.begun ? PTX_REMOTE_CLOSED : PTX_NO_VALID_HEADER, detail, raw));
        return;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        End(t, Remote(PTX_REMOTE_FAILURE, "The server's certificate was not accepted " + detail, raw));
        return;
    case CURLE_OUT_OF_MEMORY:
        End(t, MakeReport(PTX_MEMORY_ERROR, 0, detail, raw));
        return;
    default:
        End(t, Remote(PTX_REMOTE_FAILURE, detail, raw));
        return;
    }

    if (t.redirectPending) {
        Redirect(t);
        return;
    }
    if (!t.begun) {
        End(t, Remote(PTX_NO_VALID_HEADER, ""));
        return;
    }
    // A declared length of 1000 with 600 bytes received gives "600 of 1000 bytes arrived.";
    // without a declared length, any count is accepted.
    if (t.declared >= 0 && t.received != t.declared) {
        End(t, Remote(PTX_REMOTE_CLOSED, Format("%lld of %lld bytes arrived.", static_cast<long long>(t.received),
                                                static_cast<long long>(t.declared))));
        return;
    }
    // The descriptor is dropped before closing, so End does not close it again whatever the
    // result; a failing close is reported as a write failure.
    const int fd = t.fd;
    t.fd = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        End(t, MakeReport(PTX_DEST_FILE_ERROR, error,
                          Format("Writing %s failed: %s", t.tempPath.c_str(), std::strerror(error)), error));
        return;
    }
    // When the core's DecideEnd refuses, the finished body is reported as cancelled and End
    // removes the partial file.
    if (!m_core.DecideEnd(t.job.get())) {
        End(t, MakeReport(PTX_XFER_CANCELLED, 0, ""));
        return;
    }
    Report ended = MakeReport(PTX_XFER_ENDED, static_cast<int>(t.received), "", 0, t.job->total);
    ended.completeFile = std::move(t.tempPath);  // renamed over the output as the report is delivered
    // The moved-from path is emptied so that End does not unlink the file handed over in the
    // report.
    t.tempPath.clear();
    End(t, std::move(ended));
}

// Frees the handle, descriptor and partial file before reporting, then erases the Transfer; `t`
// dangles afterwards, so every caller returns right after calling it.
void Worker::End(Transfer& t, Report report)
{
    if (t.easy) {
        Curl().curl_multi_remove_handle(m_multi, t.easy);
        Curl().curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.fd >= 0) {
        ::close(t.fd);
        t.fd = -1;
    }
    if (!t.tempPath.empty())
        ::unlink(t.tempPath.c_str());
    std::shared_ptr<Job> job = t.job;
    // Ended reports were already put to DecideEnd in Complete; every other report is put to it
    // here.
    if (report.major != PTX_XFER_ENDED && !m_core.DecideEnd(job.get()))
        report = MakeReport(PTX_XFER_CANCELLED, 0, "");
    if (report.major == PTX_XFER_CANCELLED)
        report.total = job->total;
    m_core.Post(job, std::move(report), true);
    m_core.Finished(job.get());
    // Erasing destroys the Transfer that `t` refers to, so nothing may use `t` after this loop.
    for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it)
        if (it->get() == &t) {
            m_transfers.erase(it);
            break;
        }
}

}  // namespace portix
