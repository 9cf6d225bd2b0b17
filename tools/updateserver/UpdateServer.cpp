// The loopback update server on cpp-httplib.
#include "UpdateServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace updateserver {

namespace {

// The names under the site path that the handler answers. A name that starts with kGetObject
// carries the object's file name after it, and kManifest is read from the update set's folder.
const char kIdentify[] = "nph-identify";
const char kGetObject[] = "nph-get_object/";
const char kAckMessage[] = "nph-ack_message";
const char kManifest[] = "online.upd";

// Decodes standard base64 by collecting six bits per character and emitting a byte whenever eight
// or more are held; leftover bits below eight are dropped. Decoding stops at the first '=' or
// space. Any other character outside the alphabet gives an empty string, so a malformed header
// reads as no user and no password.
std::string DecodeBase64(const std::string& text)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=' || c == ' ')
            break;
        // The character's position in the alphabet is its six-bit value; for example 'A' is 0 and
        // '/' is 63.
        size_t index = alphabet.find(c);
        if (index == std::string::npos)
            return "";
        value = (value << 6) | static_cast<unsigned>(index);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // The oldest eight of the held bits go out first, and the bits below them stay for the
            // next byte.
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

// The manifest announces messages when any line follows its "CHECKSUM:" line.
bool HasMessageLines(const std::string& manifest)
{
    // Blank lines never count, and the "CHECKSUM:" line itself does not count either, because the
    // flag is set only after the check. For example, "CHECKSUM: 1\n\nHello" gives true, while a
    // manifest ending at its checksum line gives false.
    std::istringstream in(manifest);
    std::string line;
    bool afterChecksum = false;
    while (std::getline(in, line)) {
        // Drops a trailing carriage return so a CRLF manifest behaves like an LF one.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (afterChecksum && !line.empty())
            return true;
        if (line.compare(0, 9, "CHECKSUM:") == 0)
            afterChecksum = true;
    }
    return false;
}

// Only a regular file is read, so a folder or a missing name answers false rather than an empty
// body. The whole file is loaded into memory.
bool ReadFile(const std::filesystem::path& path, std::string& bytes)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Admits only a single path component, so that folder / name cannot leave the update set's folder.
// Separators of either kind, "." and "..", and embedded NULs are refused.
bool SafeName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// The server side of the connection a request came on: the socket whose own port is the
// server's and whose peer is the request's.
int ConnectionOf(const httplib::Request& req, int serverPort)
{
    // Walks this process's open descriptors to find the socket that the library accepted for this
    // request, since httplib does not hand it to the handler.
    DIR* fds = opendir("/proc/self/fd");
    if (!fds)
        return -1;
    int found = -1;
    while (dirent* entry = readdir(fds)) {
        char* end = nullptr;
        // Skips entries that are not plain decimal numbers, such as "." and "..".
        long fd = std::strtol(entry->d_name, &end, 10);
        if (*end || end == entry->d_name)
            continue;
        sockaddr_in self{}, peer{};
        socklen_t selfLength = sizeof self, peerLength = sizeof peer;
        // Only IPv4 sockets with a peer are considered; listening sockets and other descriptors
        // fail getpeername and are skipped.
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&self), &selfLength) != 0 ||
            self.sin_family != AF_INET ||
            getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
            continue;
        // The match uses the local port and the peer's port. Only the peer's port is compared, not
        // its address, which on loopback identifies the connection.
        if (ntohs(self.sin_port) == serverPort && ntohs(peer.sin_port) == req.remote_port) {
            found = static_cast<int>(fd);
            break;
        }
    }
    closedir(fds);
    return found;
}

}  // namespace

Fault Fault::WithStatus(int status, std::string reason)
{
    Fault f;
    f.kind = Kind::Status;
    f.status = status;
    f.reason = std::move(reason);
    return f;
}

Fault Fault::Cut(std::size_t afterBytes)
{
    Fault f;
    f.kind = Kind::CutBody;
    f.bytes = afterBytes;
    return f;
}

Fault Fault::CloseFirst()
{
    Fault f;
    f.kind = Kind::CloseBeforeHeaders;
    return f;
}

Fault Fault::SlowChunks(std::size_t chunkBytes, int delayMs)
{
    Fault f;
    f.kind = Kind::Slow;
    // A chunk size of 0 becomes 1, so the provider always advances.
    f.bytes = chunkBytes ? chunkBytes : 1;
    f.delayMs = delayMs;
    return f;
}

Fault Fault::StallAfter(std::size_t bytes, int stallMs)
{
    Fault f;
    f.kind = Kind::Stall;
    f.bytes = bytes;
    f.delayMs = stallMs;
    return f;
}

Fault Fault::LengthOff(long delta)
{
    Fault f;
    f.kind = Kind::WrongLength;
    f.lengthDelta = delta;
    return f;
}

Fault Fault::RedirectTo(Where where, std::string target, int status)
{
    Fault f;
    f.kind = Kind::Redirect;
    f.where = where;
    f.target = std::move(target);
    f.status = status;
    return f;
}

Fault Fault::Undeclared(std::size_t chunkBytes)
{
    Fault f;
    f.kind = Kind::Chunked;
    // A chunk size of 0 becomes 1 here as well, so each call writes at least one byte until the
    // body ends.
    f.bytes = chunkBytes ? chunkBytes : 1;
    return f;
}

bool ParseFault(const std::string& text, std::string& name, Fault& fault, int& count, std::string& error)
{
    // The text is NAME=KIND[:ARG...][@COUNT]. For example "index=cut:100@2" gives name "index",
    // Fault::Cut(100) and count 2. Without '@' the count is 1.
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        error = "a fault is NAME=KIND[:ARG...][@COUNT]: " + text;
        return false;
    }
    name = text.substr(0, equals);
    std::string spec = text.substr(equals + 1);
    count = 1;
    // The last '@' is used, so the count is always the final field. The digits-only check refuses
    // signs, so a count is never negative.
    const size_t at = spec.rfind('@');
    if (at != std::string::npos) {
        const std::string number = spec.substr(at + 1);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            error = "the count after '@' is not a number: " + text;
            return false;
        }
        count = std::atoi(number.c_str());
        spec.resize(at);
    }
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t colon = spec.find(':', start);
        // Splits on every colon, keeping empty parts, so "status:500:" gives three parts with an
        // empty reason.
        parts.push_back(spec.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    // Accepts a part only when the whole of it parses as a base-10 long. A leading '-' passes here
    // and is then refused by each kind's range check where negatives make no sense.
    auto number = [&](size_t i, long& value) {
        if (i >= parts.size() || parts[i].empty())
            return false;
        char* end = nullptr;
        value = std::strtol(parts[i].c_str(), &end, 10);
        return *end == '\0';
    };
    const std::string& kind = parts[0];
    long a = 0, b = 0;
    // Parts after the code are joined back with ':', so a reason may itself contain colons.
    if (kind == "status" && number(1, a) && a >= 100 && a <= 999) {
        std::string reason;
        for (size_t i = 2; i < parts.size(); ++i)
            reason += (i > 2 ? ":" : "") + parts[i];
        fault = Fault::WithStatus(static_cast<int>(a), reason);
    } else if (kind == "cut" && parts.size() == 2 && number(1, a) && a >= 0) {
        fault = Fault::Cut(static_cast<size_t>(a));
    } else if (kind == "close" && parts.size() == 1) {
        fault = Fault::CloseFirst();
    } else if (kind == "slow" && parts.size() == 3 && number(1, a) && number(2, b) && a > 0 && b >= 0) {
        fault = Fault::SlowChunks(static_cast<size_t>(a), static_cast<int>(b));
    } else if (kind == "stall" && parts.size() == 3 && number(1, a) && number(2, b) && a >= 0 && b >= 0) {
        fault = Fault::StallAfter(static_cast<size_t>(a), static_cast<int>(b));
    } else if (kind == "chunked" && parts.size() == 2 && number(1, a) && a > 0) {
        fault = Fault::Undeclared(static_cast<size_t>(a));
    } else if (kind == "length" && parts.size() == 2 && number(1, a)) {
        fault = Fault::LengthOff(a);
    } else if (kind == "redirect" && (parts.size() == 3 || (parts.size() == 4 && number(3, a) && a >= 300 && a < 400))) {
        Fault::Where where;
        if (parts[1] == "same")
            where = Fault::Where::SameHost;
        else if (parts[1] == "host")
            where = Fault::Where::OtherHost;
        else if (parts[1] == "scheme")
            where = Fault::Where::OtherScheme;
        else {
            error = "redirect takes same, host or scheme: " + text;
            return false;
        }
        fault = Fault::RedirectTo(where, parts[2], parts.size() == 4 ? static_cast<int>(a) : 302);
    } else {
        error = "unknown fault (status:CODE[:REASON], cut:BYTES, close, slow:CHUNK:MS, stall:BYTES:MS, "
                "length:DELTA, redirect:same|host|scheme:TARGET[:CODE], chunked:BYTES): " + text;
        return false;
    }
    return true;
}

UpdateServer::UpdateServer(Options options) : m_options(std::move(options))
{
    // Normalizes the site to start and end with '/'. An empty site becomes "/", and "upd" becomes
    // "/upd/". Handle and BaseUrl both rely on this form when cutting and building paths.
    if (m_options.site.empty() || m_options.site.front() != '/')
        m_options.site.insert(0, "/");
    if (m_options.site.back() != '/')
        m_options.site += '/';
}

UpdateServer::~UpdateServer()
{
    // Stop tolerates a server that never started or was already stopped, because it checks the
    // thread and the server before using them.
    Stop();
}

bool UpdateServer::Start(std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(m_options.folder, ec)) {
        error = "the update set " + m_options.folder + " is not a folder";
        return false;
    }
    // TLS is used only when both a certificate and a key are given. With one of them alone the
    // server speaks plain HTTP.
    m_tls = !m_options.certificateFile.empty() && !m_options.keyFile.empty();
    if (m_tls) {
        m_server = std::make_unique<httplib::SSLServer>(m_options.certificateFile.c_str(), m_options.keyFile.c_str());
        if (!m_server->is_valid()) {
            error = "the certificate " + m_options.certificateFile + " or its key " + m_options.keyFile +
                    " does not load";
            m_server.reset();
            return false;
        }
    } else {
        m_server = std::make_unique<httplib::Server>();
    }
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
    // Every GET and POST path reaches Handle, which decides by the name under the site.
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    // A one-second keep-alive lets idle connections close quickly, so Stop and per-connection
    // faults are not held up by lingering clients.
    m_server->set_keep_alive_timeout(1);
    // The port is this server's alone: the library's default (SO_REUSEPORT) would let a second
    // server bind it too and take half of the requests. SO_REUSEADDR only lets a restart bind
    // while connections of the last run linger.
    m_server->set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Only the loopback address: the server is never reachable from elsewhere.
    if (m_options.port == 0) {
        // Port 0 asks the library for any free port; the one it bound becomes m_port, which
        // BaseUrl reports.
        m_port = m_server->bind_to_any_port("127.0.0.1");
        if (m_port <= 0) {
            error = "no free port on 127.0.0.1";
            m_server.reset();
            return false;
        }
    } else {
        if (!m_server->bind_to_port("127.0.0.1", m_options.port)) {
            error = "port " + std::to_string(m_options.port) + " on 127.0.0.1 is taken or not allowed";
            m_server.reset();
            return false;
        }
        m_port = m_options.port;
    }
    // Cleared before the thread starts, so that Wait in a body fault does not return early after
    // an earlier Stop.
    m_stopping = false;
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Serving before Start returns, so that a Stop right after it finds the server running.
    for (int i = 0; i < 5000 && !m_server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Returns true even when the server did not report running within the roughly five seconds
    // waited.
    return true;
}

void UpdateServer::Stop()
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Set under the lock so that a Wait already blocked in the condition variable sees it when
        // notified. Its slow or stalled provider then returns at once instead of holding up
        // listen's shutdown.
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    if (m_server)
        m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    // Dropping the server lets a later Start build a fresh one.
    m_server.reset();
}

std::string UpdateServer::BaseUrl() const
{
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + m_options.site;
}

void UpdateServer::AddFault(const std::string& name, const Fault& fault, int count)
{
    std::lock_guard<std::mutex> g(m_lock);
    // Faults are kept in insertion order. TakeFault uses the first one that matches, so an earlier
    // wildcard entry shadows later named ones.
    m_faults.push_back({name, fault, count});
}

void UpdateServer::ClearFaults()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_faults.clear();
}

std::vector<RecordedRequest> UpdateServer::Requests() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_requests;
}

std::vector<std::string> UpdateServer::Acknowledged() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_acknowledged;
}

// A fault matches the exact name or "*". Each use lowers its count and removes it at zero. A count
// of 0 is never decremented, so such a fault applies to every matching request until ClearFaults.
bool UpdateServer::TakeFault(const std::string& name, Fault& fault)
{
    std::lock_guard<std::mutex> g(m_lock);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->name != name && it->name != "*")
            continue;
        fault = it->fault;
        if (it->left > 0 && --it->left == 0)
            m_faults.erase(it);
        return true;
    }
    return false;
}

bool UpdateServer::Wait(int ms)
{
    std::unique_lock<std::mutex> g(m_lock);
    // Returns true when the whole time passed without a Stop, and false as soon as stopping is
    // set. Callers end their body early on false.
    return !m_stopSignal.wait_for(g, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

bool UpdateServer::CloseConnection(const httplib::Request& req)
{
    int fd = ConnectionOf(req, m_port);
    if (fd < 0)
        return false;
    // Shutdown, not close: the descriptor stays the library's to close, while the client sees the
    // connection end and the library's own writes on it fail.
    shutdown(fd, SHUT_RDWR);
    return true;
}

bool UpdateServer::WriteOwnAnswer(const httplib::Request& req, const std::string& bytes)
{
    int fd = ConnectionOf(req, m_port);
    if (fd < 0)
        return false;
    // A send error simply ends the loop; the connection is shut either way. MSG_NOSIGNAL keeps a
    // closed peer from raising SIGPIPE.
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    // The library's own answer after this finds the connection closed.
    shutdown(fd, SHUT_RDWR);
    return true;
}

void UpdateServer::Handle(const httplib::Request& req, httplib::Response& res)
{
    // Every request is recorded, including faulted and refused ones, before any fault is taken.
    // Tests can therefore count attempts through Requests.
    RecordedRequest record;
    record.method = req.method;
    record.path = req.path;
    const std::string& site = m_options.site;
    const bool underSite = req.path.compare(0, site.size(), site) == 0;
    record.name = underSite ? req.path.substr(site.size()) : "";
    for (const auto& [key, value] : req.params)
        record.form[key] = value;
    const std::string authorization = req.get_header_value("Authorization");
    // Only Basic credentials are decoded. A pair without ':' is taken wholly as the user, with an
    // empty password.
    if (authorization.compare(0, 6, "Basic ") == 0) {
        const std::string pair = DecodeBase64(authorization.substr(6));
        const size_t colon = pair.find(':');
        record.hasCredentials = true;
        record.user = pair.substr(0, colon);
        record.password = colon == std::string::npos ? "" : pair.substr(colon + 1);
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_requests.push_back(record);
    }
    const std::string name = record.name;

    Fault fault;
    const bool faulty = TakeFault(name, fault);
    if (faulty) {
        switch (fault.kind) {
        case Fault::Kind::CloseBeforeHeaders:
            // The 500 is never seen by the client, because the connection is already shut when the
            // library tries to write it.
            CloseConnection(req);
            res.status = 500;
            return;
        case Fault::Kind::Status:
            Answer(req, res, fault.status, fault.reason, fault.reason.empty() ? "error\n" : fault.reason + "\n",
                   "text/plain", nullptr);
            return;
        case Fault::Kind::Redirect: {
            // Another host name that still reaches this server ("localhost"), or an "ftp" scheme,
            // tests how the client treats redirects that leave the original origin or scheme.
            std::string hostPart = fault.where == Fault::Where::OtherHost ? "localhost" : "127.0.0.1";
            std::string scheme = fault.where == Fault::Where::OtherScheme ? "ftp" : (m_tls ? "https" : "http");
            res.status = fault.status;
            res.set_header("Location", scheme + "://" + hostPart + ":" + std::to_string(m_port) + site + fault.target);
            res.set_content("moved\n", "text/plain");
            return;
        }
        default:
            // Cut, slow, stall, length and chunked faults reach this point. They are applied only
            // to the successful answers below, which pass bodyFault; the error answers always
            // ignore it.
            break;  // a fault of the body: applied to the answer below
        }
    }
    const Fault* bodyFault = faulty ? &fault : nullptr;
    const std::filesystem::path folder(m_options.folder);

    if (name == kIdentify) {
        std::string manifest;
        if (!ReadFile(folder / kManifest, manifest)) {
            Answer(req, res, 404, "No update set", "no update set\n", "text/plain", nullptr);
            return;
        }
        // The status 250 with its own reason marks waiting messages; otherwise 200 is given with
        // the library's line.
        const bool messages = HasMessageLines(manifest);
        Answer(req, res, messages ? 250 : 200, messages ? "Messages Waiting" : "", std::move(manifest), "text/plain",
               bodyFault);
        return;
    }
    if (name.compare(0, sizeof kGetObject - 1, kGetObject) == 0) {
        // The object name is everything after the prefix, whose length is sizeof minus the
        // terminating NUL, 15 characters.
        const std::string object = name.substr(sizeof kGetObject - 1);
        if (!SafeName(object)) {
            Answer(req, res, 403, "Name refused", "name refused\n", "text/plain", nullptr);
            return;
        }
        std::string bytes;
        if (!ReadFile(folder / object, bytes)) {
            Answer(req, res, 404, "", "not found\n", "text/plain", nullptr);
            return;
        }
        Answer(req, res, 200, "", std::move(bytes), "application/octet-stream", bodyFault);
        return;
    }
    if (name == kAckMessage) {
        // MESSAGE_ID may come from the query or, in a urlencoded POST, from the body, since both
        // fill req.params.
        auto id = record.form.find("MESSAGE_ID");
        if (id == record.form.end() || id->second.empty()) {
            Answer(req, res, 400, "MESSAGE_ID missing", "MESSAGE_ID missing\n", "text/plain", nullptr);
            return;
        }
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_acknowledged.push_back(id->second);
        }
        Answer(req, res, 200, "", "ACK " + id->second + "\r\n", "text/plain", bodyFault);
        return;
    }
    // Any other name, including paths outside the site (recorded with an empty name), gets a 404.
    Answer(req, res, 404, "", "not found\n", "text/plain", nullptr);
}

void UpdateServer::Answer(const httplib::Request& req, httplib::Response& res, int status, const std::string& reason,
                          std::string body, const std::string& type, const Fault* fault)
{
    if (!fault) {
        // A status line of its own (a reason, or a status the library has no text for) is written
        // by hand, as a script with non-parsed headers would; over TLS the library's line serves.
        if (!m_tls && !reason.empty()) {
            std::ostringstream out;
            out << "HTTP/1.1 " << status << ' ' << reason << "\r\nContent-Type: " << type
                << "\r\nContent-Length: " << body.size() << "\r\nConnection: close\r\n\r\n"
                << body;
            if (WriteOwnAnswer(req, out.str()))
                return;
        }
        res.status = status;
        res.set_content(body, type);
        return;
    }

    // The body is shared so that the content providers, called by the library after Answer
    // returns, still own it.
    auto data = std::make_shared<std::string>(std::move(body));
    const size_t size = data->size();
    const Fault f = *fault;
    res.status = status;
    switch (f.kind) {
    case Fault::Kind::CutBody:
        // The full length is declared, but at most f.bytes are sent. For example, with a 1000-byte
        // body and cut:100 the client gets 100 of 1000 declared bytes, and then the connection
        // ends.
        res.set_content_provider(size, type, [data, f](size_t offset, size_t, httplib::DataSink& sink) {
            const size_t end = std::min(f.bytes, data->size());
            if (offset < end)
                sink.write(data->data() + offset, end - offset);
            return false;  // the connection closes short of the declared length
        });
        break;
    case Fault::Kind::Slow:
        res.set_content_provider(size, type, [this, data, f](size_t offset, size_t, httplib::DataSink& sink) {
            // Each call sends one chunk, and the library advances the offset by it. For example,
            // 10 bytes in chunks of 4 go out as 4, 4 and 2, with a pause after the first two.
            const size_t n = std::min(f.bytes, data->size() - offset);
            if (!sink.write(data->data() + offset, n))
                return false;
            // Ends when the body is done, or when the pause was cut short by Stop.
            return offset + n >= data->size() || Wait(f.delayMs);
        });
        break;
    case Fault::Kind::Stall:
        res.set_content_provider(size, type, [this, data, f](size_t offset, size_t, httplib::DataSink& sink) {
            const size_t end = std::min(f.bytes, data->size());
            if (offset < end)
                sink.write(data->data() + offset, end - offset);
            // Holds the connection silent for the stall time after the first bytes (or at once for
            // stall:0), then ends it short of the declared length.
            Wait(f.delayMs);
            return false;
        });
        break;
    case Fault::Kind::WrongLength: {
        // The whole body against a wrong declaration, then a close: too much declared leaves the
        // client short; too little leaves it with more than it was told (it must keep to the
        // declared length).
        const long declared = std::max(0L, static_cast<long>(size) + f.lengthDelta);
        res.set_content_provider(static_cast<size_t>(declared), type,
                                 [data](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset == 0)
                                         sink.write(data->data(), data->size());
                                     return false;
                                 });
        break;
    }
    case Fault::Kind::Chunked:
        // Chunked transfer carries no Content-Length. An empty body gives n = 0, and done() is
        // called at once.
        res.set_chunked_content_provider(type, [data, f](size_t offset, httplib::DataSink& sink) {
            const size_t n = std::min(f.bytes, data->size() - offset);
            if (n && !sink.write(data->data() + offset, n))
                return false;
            if (offset + n >= data->size())
                sink.done();
            return true;
        });
        break;
    default:
        // Reached only by fault kinds that Handle already answered before calling Answer, so the
        // body goes out whole.
        res.set_content(*data, type);
        break;
    }
}

}  // namespace updateserver
