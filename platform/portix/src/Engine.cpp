// The engine's core: acceptance of requests, cancelling, and the delivery of reports on the
// requesting thread through a hidden window of that thread.
#include "Engine.h"

#include "CurlLibrary.h"
#include "Worker.h"

#include <host/Paths.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace portix {

namespace {

// Class of the hidden message-only windows, one per requesting thread, registered by the Core
// constructor and created by MailboxOfThisThread.
const char kReportWindowClass[] = "PortixReportWindow";
// A message in the WM_APP range, which the system leaves to applications; each posted message
// delivers at most one report, because Deliver takes only the front of the queue.
const UINT kReportMessage = WM_APP + 0x50;

// The lock and the settings are function-local statics, built on first use, so GetEngineSettings
// and SetEngineSettings work even before the core exists.
std::mutex& SettingsLock()
{
    static std::mutex lock;
    return lock;
}

host::EngineSettings& Settings()
{
    static host::EngineSettings settings;
    return settings;
}

// Runs on the thread that owns the window, so every report's callback runs on the thread that
// submitted the request. WM_DESTROY marks the mailbox dead, so later reports for it are dropped
// rather than posted.
LRESULT CALLBACK ReportWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kReportMessage) {
        Core::Get().Deliver(window);
        return 0;
    }
    if (message == WM_DESTROY)
        Core::Get().WindowGone(window);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Codes from PTX_XFER_PENDING through PTX_XFER_IN_PROCESS, inclusive, are progress; every other
// code, errors included, is the last report of its request.
bool IsFinal(int major)
{
    return major < PTX_XFER_PENDING || major > PTX_XFER_IN_PROCESS;
}

// A report that is not final, in its callback on this thread (callbacks may nest when one pumps).
struct Delivery {
    Job* job;
    CStatus* status;
    Delivery* outer;
};
// Head of this thread's stack of deliveries still in their callbacks. It is thread_local, so a
// nested pump sees only its own thread's callbacks.
thread_local Delivery* t_delivery = nullptr;

// Makes a delivery the innermost of its thread for a scope.
class DeliveryScope {
public:
    // Pushes on construction and pops on destruction, so the stack is restored even when a
    // callback unwinds. Copying is deleted because a copy would pop the same entry twice.
    DeliveryScope(Job* job, CStatus* status) : m_delivery{job, status, t_delivery} { t_delivery = &m_delivery; }
    ~DeliveryScope() { t_delivery = m_delivery.outer; }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

private:
    Delivery m_delivery;
};

}  // namespace

int Core::CheckUrl(const std::string& url)
{
    if (url.empty())
        return PTX_URL_PARSE_ERROR;
    CURLU* parsed = Curl().curl_url();
    if (!parsed)
        return PTX_MEMORY_ERROR;
    int code = 0;
    if (Curl().curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        code = PTX_URL_PARSE_ERROR;
    } else {
        char* scheme = nullptr;
        char* hostName = nullptr;
        if (Curl().curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK)
            code = PTX_URL_PARSE_ERROR;
        else if (!Curl().curl_strequal(scheme, "http") && !Curl().curl_strequal(scheme, "https"))
            code = PTX_URL_UNSUPPORTED_SERVICE;
        else if (Curl().curl_url_get(parsed, CURLUPART_HOST, &hostName, 0) != CURLUE_OK || !*hostName)
            code = PTX_URL_PARSE_ERROR;
        Curl().curl_free(scheme);
        Curl().curl_free(hostName);
    }
    Curl().curl_url_cleanup(parsed);
    return code;
}

namespace {

// Percent-encodes for the form body; a null handle is accepted by curl_easy_escape. When escaping
// fails, the result is an empty string rather than a failure.
std::string Escape(const CString& text)
{
    char* escaped = Curl().curl_easy_escape(nullptr, static_cast<LPCSTR>(text), text.GetLength());
    std::string result = escaped ? escaped : "";
    Curl().curl_free(escaped);
    return result;
}

}  // namespace

namespace host {

// Returns a copy taken under the lock, so each job keeps the settings that held when it was
// accepted.
EngineSettings GetEngineSettings()
{
    std::lock_guard<std::mutex> g(SettingsLock());
    return Settings();
}

void SetEngineSettings(const EngineSettings& settings)
{
    std::lock_guard<std::mutex> g(SettingsLock());
    Settings() = settings;
}

void ResetEngineSettings()
{
    SetEngineSettings(EngineSettings());
}

EngineLoad GetEngineLoad()
{
    return Core::Get().Load();
}

}  // namespace host

// Unknown codes give an empty string, never null, so callers can always build a std::string from
// the result.
const char* CodeText(int code)
{
    switch (code) {
    case PTX_FILE_ERROR: return "A file error occurred.";
    case PTX_REMOTE_ERROR: return "A remote error occurred.";
    case PTX_MEMORY_ERROR: return "Out of memory.";
    case PTX_SERVER_ERROR: return "The server answered with an error.";
    case PTX_DEST_FILE_ERROR: return "The output file could not be written.";
    case PTX_XFER_PENDING: return "Transfer pending.";
    case PTX_XFER_BEGUN: return "Transfer begun.";
    case PTX_XFER_IN_PROCESS: return "Transfer in process.";
    case PTX_XFER_ENDED: return "Transfer ended.";
    case PTX_XFER_CANCELLED: return "Transfer cancelled.";
    case PTX_HOST_CONNECTION_LOST: return "The connection to the host was lost.";
    case PTX_NO_VALID_HEADER: return "The host closed without a valid HTTP response header.";
    case PTX_REMOTE_FAILURE: return "The remote connection failed.";
    case PTX_ABORTED_LOCALLY: return "Transfer aborted locally.";
    case PTX_REMOTE_CLOSED: return "The remote connection was closed.";
    case PTX_HOST_NOT_FOUND: return "The remote host was not found.";
    default: return "";
    }
}

// Built on first use and destroyed at process exit, when ~Core stops the worker.
Core& Core::Get()
{
    static Core core;
    return core;
}

// The registration result is not checked; if it fails, CreateWindowExA fails later and Submit
// answers PTX_NO_RESOURCES.
Core::Core()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = ReportWindowProc;
    wc.lpszClassName = kReportWindowClass;
    RegisterClassA(&wc);
}

// call_once makes loading happen once per process. If libcurl is missing, m_workerObject stays
// null and every later Submit returns PTX_LIBRARY_NOT_LOADED without retrying.
bool Core::StartWorker()
{
    std::call_once(m_workerStart, [this] {
        if (!curl::Load())
            return;
        auto* worker = new Worker(*this);
        m_worker = std::thread([worker] { worker->Run(); });
        m_workerObject = worker;
    });
    return m_workerObject != nullptr;
}

// Order matters: the worker is stopped and joined before its object is deleted, and queued files
// are discarded before the windows and class go away.
Core::~Core()
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_stopping = true;
    }
    Wake();
    if (m_worker.joinable())
        m_worker.join();
    // exchange leaves null behind, so a Wake made during teardown finds no worker.
    Worker* worker = m_workerObject.exchange(nullptr);
    delete worker;
    // Reports nobody pumped for hold their requests: let both go.
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (auto& [window, box] : m_mailboxes) {
            for (auto& report : box->reports)
                Discard(report);
            box->reports.clear();
            windows.push_back(window);
        }
        m_mailboxes.clear();
    }
    // The engine's code goes with it (the library is unloaded): no window may keep its procedure.
    for (HWND window : windows)
        DestroyWindow(window);
    UnregisterClassA(kReportWindowClass, nullptr);
    m_inFlight.clear();
    m_running.clear();
    m_fresh.clear();
    // A worker exists only if curl::Load succeeded, which includes curl_global_init, so only then
    // is there anything to clean up.
    if (worker)
        Curl().curl_global_cleanup();
}

// Does nothing before the worker starts or after teardown.
void Core::Wake()
{
    if (Worker* worker = m_workerObject)
        worker->Wake();
}

void Core::SetIdentity(const CAuthorizationInfo& info)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_identity = info;
}

void Core::SetProxy(const std::string& proxy, const std::string& noProxy)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_proxy = proxy;
    m_noProxy = noProxy;
}

// Reuses the calling thread's live mailbox. If its window no longer exists, the old mailbox is
// retired through WindowGone and a new window is made.
std::shared_ptr<Mailbox> Core::MailboxOfThisThread()
{
    const DWORD self = GetCurrentThreadId();
    std::shared_ptr<Mailbox> existing;
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (auto& [window, box] : m_mailboxes)
            if (box->threadId == self && !box->dead)
                existing = box;
    }
    // Asked outside the lock: the window system has locks of its own.
    if (existing && IsWindow(existing->window))
        return existing;
    if (existing)
        WindowGone(existing->window);
    // HWND_MESSAGE makes a message-only window owned by this thread, so its messages are
    // dispatched by this thread's message pump.
    HWND window = CreateWindowExA(0, kReportWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!window)
        return nullptr;
    auto box = std::make_shared<Mailbox>();
    box->window = window;
    box->threadId = self;
    std::lock_guard<std::mutex> g(m_lock);
    m_mailboxes[window] = box;
    return box;
}

int Core::Submit(CRequestUrl* request, const CPortix* owner)
{
    if (!request || !request->m_pUrl)
        return PTX_URL_PARSE_ERROR;
    // A callback that has ended its request (SetXferEnd) may make a new one with the same record,
    // or with a new record at the same address, before it returns.
    for (Delivery* d = t_delivery; d != nullptr; d = d->outer)
        if (d->job->request == request && d->status->GetMajorCode() == PTX_XFER_ENDED)
            Release(d->job);
    // Started before CheckUrl because CheckUrl calls Curl(), which needs the library to be loaded.
    if (!StartWorker())
        return PTX_LIBRARY_NOT_LOADED;
    auto job = std::make_shared<Job>();
    job->url = static_cast<LPCSTR>(*request->m_pUrl);
    if (int code = CheckUrl(job->url))
        return code;
    if (!request->m_pOutputFile || request->m_pOutputFile->IsEmpty())
        return PTX_DEST_FILE_ERROR;
    std::optional<std::string> output = ::host::ToHostPath(static_cast<LPCSTR>(*request->m_pOutputFile));
    // An empty host path, or one ending in '/' (a directory), cannot receive the body.
    if (!output || output->empty() || output->back() == '/')
        return PTX_DEST_FILE_ERROR;
    job->outputPath = *output;
    // Any field map, even an empty one, makes the request a POST. Pairs are joined in the map's
    // iteration order, e.g. {a:"x y", b:"1"} gives "a=x%20y&b=1".
    if (request->m_pFields) {
        job->post = true;
        POSITION pos = request->m_pFields->GetStartPosition();
        while (pos) {
            CString name, value;
            request->m_pFields->GetNextAssoc(pos, name, value);
            if (!job->form.empty())
                job->form += '&';
            job->form += Escape(name) + "=" + Escape(value);
        }
    }
    job->request = request;
    job->owner = owner;
    job->callback = request->m_pfnCallback;
    job->reserved = request->m_dwReserved;
    job->settings = host::GetEngineSettings();
    // Made outside m_lock because creating a window takes the window system's own locks.
    job->mailbox = MailboxOfThisThread();
    if (!job->mailbox)
        return PTX_NO_RESOURCES;

    HWND window = nullptr;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // The same record still in flight is refused. A mailbox created above stays for later
        // requests.
        if (m_inFlight.count(request))
            return PTX_UNKNOWN_ERROR;
        job->identity = m_identity;
        job->proxy = m_proxy;
        job->noProxy = m_noProxy;
        m_inFlight[request] = job;
        // The pending report is queued before the worker can see the job, so it always comes first.
        Report pending;
        pending.job = job;
        pending.major = PTX_XFER_PENDING;
        pending.majorText = CodeText(PTX_XFER_PENDING);
        job->mailbox->reports.push_back(std::move(pending));
        window = job->mailbox->window;
        // m_fresh hands the job to the worker through TakeWork; m_running keeps it until Finished.
        m_running.push_back(job);
        m_fresh.push_back(job);
    }
    // Posted outside the lock. Wake then lets the worker take the job from m_fresh.
    PostMessageA(window, kReportMessage, 0, 0);
    Wake();
    return PTX_SUCCESS;
}

// Answers an error for unknown or released requests and for those already decided; a repeated
// cancel succeeds without a new request.
int Core::Cancel(CRequestUrl* request)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_inFlight.find(request);
        if (it == m_inFlight.end() || it->second->released)
            return PTX_UNKNOWN_ERROR;
        if (it->second->cancelRequested)
            return PTX_SUCCESS;  // already being cancelled: its 16470 is on the way
        if (it->second->decided)
            return PTX_UNKNOWN_ERROR;
        it->second->cancelRequested = true;
    }
    Wake();
    return PTX_SUCCESS;
}

// Jobs already decided or released are skipped without an error.
void Core::CancelAll(const CPortix* owner)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (auto& [request, job] : m_inFlight)
            if (job->owner == owner && !job->decided && !job->released)
                job->cancelRequested = true;
    }
    Wake();
}

// Drops reports once a job is released or its final report is queued, so at most one final report
// per job is queued. A final report to a dead mailbox forgets the job at once, since Deliver will
// never run for it.
void Core::Post(const std::shared_ptr<Job>& job, Report report, bool final)
{
    report.job = job;
    HWND window = nullptr;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (job->released || job->finalQueued) {
            Discard(report);
            return;
        }
        if (final)
            job->finalQueued = true;
        Mailbox& box = *job->mailbox;
        if (box.dead) {
            Discard(report);
            if (final)
                Forget(job.get());
            return;
        }
        if (report.major == PTX_XFER_IN_PROCESS && !box.reports.empty() && box.reports.back().job == job &&
            box.reports.back().major == PTX_XFER_IN_PROCESS) {
            // Example: the tail holds IN_PROCESS with minor 40 and the new report has minor 70, so
            // the tail becomes 70. Its message is already posted, so none is added; only minor is
            // updated.
            box.reports.back().minor = report.minor;  // the caller has not caught up: one report will do
            return;
        }
        box.reports.push_back(std::move(report));
        window = box.window;
    }
    // Failing to post means the window is gone, so its mailbox is retired and its reports are
    // dropped.
    if (!PostMessageA(window, kReportMessage, 0, 0))
        WindowGone(window);
}

// The swap hands over the accepted jobs; clear() drops whatever the caller's vector held. stopSeen
// makes each cancel or release reach the worker once, and jobs with a queued final report are left
// alone.
void Core::TakeWork(std::vector<std::shared_ptr<Job>>& fresh, std::vector<Job*>& stopping)
{
    std::lock_guard<std::mutex> g(m_lock);
    fresh.swap(m_fresh);
    m_fresh.clear();
    for (auto& job : m_running)
        if ((job->cancelRequested || job->released) && !job->stopSeen && !job->finalQueued) {
            job->stopSeen = true;
            stopping.push_back(job.get());
        }
}

bool Core::Stopping()
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_stopping;
}

bool Core::DecideEnd(Job* job)
{
    std::lock_guard<std::mutex> g(m_lock);
    if (job->cancelRequested || job->released)
        return false;
    job->decided = true;
    return true;
}

// Released jobs and dead mailboxes get no delivery, so they are forgotten now; otherwise the
// m_inFlight entry lasts until Deliver hands over the final report.
void Core::Finished(Job* job)
{
    std::lock_guard<std::mutex> g(m_lock);
    job->decided = true;
    if (job->released || job->mailbox->dead)
        Forget(job);
    m_running.erase(std::remove_if(m_running.begin(), m_running.end(),
                                   [job](const std::shared_ptr<Job>& j) { return j.get() == job; }),
                    m_running.end());
}

// Erases only when the entry is this same job, since a new job for the same record address may
// have replaced it.
void Core::Forget(Job* job)
{
    auto it = m_inFlight.find(job->request);
    if (it != m_inFlight.end() && it->second.get() == job)
        m_inFlight.erase(it);
}

// Deletes the complete body's file so that a dropped report leaves no file behind.
void Core::Discard(Report& report)
{
    if (!report.completeFile.empty())
        ::unlink(report.completeFile.c_str());
    report.completeFile.clear();
}

void Core::DropReports(Mailbox& box, Job* job)
{
    for (auto& report : box.reports)
        if (report.job.get() == job)
            Discard(report);
    box.reports.erase(std::remove_if(box.reports.begin(), box.reports.end(),
                                     [job](const Report& r) { return r.job.get() == job; }),
                      box.reports.end());
}

// Reports of dead mailboxes are not counted.
host::EngineLoad Core::Load()
{
    std::lock_guard<std::mutex> g(m_lock);
    host::EngineLoad load;
    load.transfers = m_running.size();
    for (const auto& [window, box] : m_mailboxes)
        if (!box->dead)
            load.reports += box->reports.size();
    return load;
}

// Takes one report under the lock. A report whose job is no longer in flight, or was replaced by a
// new one for the same record, is discarded.
void Core::Deliver(HWND window)
{
    Report report;
    std::shared_ptr<Job> job;
    std::shared_ptr<Mailbox> box;
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_mailboxes.find(window);
        if (it == m_mailboxes.end() || it->second->reports.empty())
            return;
        box = it->second;
        report = std::move(box->reports.front());
        box->reports.pop_front();
        job = report.job;
        auto found = m_inFlight.find(job->request);
        if (found == m_inFlight.end() || found->second != job) {
            Discard(report);
            return;
        }
    }

    // The rename is done outside the lock. On failure the report becomes PTX_DEST_FILE_ERROR with
    // errno as its minor and raw codes.
    if (!report.completeFile.empty() && ::rename(report.completeFile.c_str(), job->outputPath.c_str()) != 0) {
        const int error = errno;
        Discard(report);
        report.major = PTX_DEST_FILE_ERROR;
        report.majorText = CodeText(PTX_DEST_FILE_ERROR);
        report.minor = error;
        report.minorText = "Cannot replace " + job->outputPath + ": " + std::strerror(error);
        report.raw = error;
    }

    // The callback may change this status (SetXferEnd), which is checked after the callback
    // returns.
    CStatus status;
    status.SetMajor(report.major, report.majorText.c_str());
    status.SetMinor(report.minor, report.minorText.c_str());
    status.SetRawStatusCode(report.raw);
    CRequestNotification notification{job->request, &status, report.total};
    if (IsFinal(report.major)) {
        // The last report hands the record back before its callback: the caller may free it
        // there and make a new request, whatever address the new record gets.
        {
            std::lock_guard<std::mutex> g(m_lock);
            Forget(job.get());
        }
        if (job->callback)
            job->callback(&notification, job->reserved);
        return;
    }

    if (job->callback) {
        // Lets a Submit made inside the callback find this delivery and release the ended request
        // first.
        DeliveryScope scope(job.get(), &status);
        job->callback(&notification, job->reserved);
    }
    if (status.GetMajorCode() == PTX_XFER_ENDED)
        Release(job.get());
}

// Idempotent. It drops the job's queued reports and forgets it, then wakes the worker so TakeWork
// passes the release on as a stop.
void Core::Release(Job* job)
{
    // SetXferEnd from the callback: the caller is finished with this request.
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (job->released)
            return;
        job->released = true;
        DropReports(*job->mailbox, job);
        Forget(job);
    }
    Wake();
}

// Final reports dropped here are never delivered, so their jobs are forgotten now.
void Core::WindowGone(HWND window)
{
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_mailboxes.find(window);
    if (it == m_mailboxes.end())
        return;
    Mailbox& box = *it->second;
    box.dead = true;
    for (auto& report : box.reports) {
        Discard(report);
        if (IsFinal(report.major))
            Forget(report.job.get());
    }
    box.reports.clear();
    // Requests of that thread still running are forgotten as they end (Finished).
    m_mailboxes.erase(it);
}

}  // namespace portix
