// The registry: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, each kept in one file of the emulated
// system tree and shared by every process of the user (host/Registry.h describes the file).
#include <windows.h>

#include <host/Drives.h>
#include <host/Registry.h>
#include <host/SharedFiles.h>

#include "FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Key names longer than this are refused by SplitPath with ERROR_INVALID_PARAMETER, and value
// names longer than kMaxValueName are refused by ValidName.
constexpr std::size_t kMaxKeyName = 255;
constexpr std::size_t kMaxValueName = 16383;
// Written as the first line of every saved hive. Parse skips the first line only when it matches
// this text exactly; any other first line is read as an ordinary record.
constexpr const char* kFileHeader = "VLREG 1";

// One named value. data holds the raw bytes as stored: text types always end in a NUL, and
// REG_DWORD is always exactly four bytes, both in Parse and in RegSetValueExA.
struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};

struct KeyData {
    std::string path;  // as written when created
    FILETIME written{};
    // A key's written stamp changes when one of its values is set or deleted, and a parent's stamp
    // changes when a child is deleted.
    std::vector<Value> values;  // in the order they were first set
};

// Windows-1252 letters folded to lower case: key and value names compare without regard to case.
unsigned char Fold(unsigned char c)
{
    // ASCII capitals and the contiguous 0xC0 to 0xDE run, less 0xD7, move up by 0x20. For example
    // 'K' (0x4B) becomes 0x6B. The switch maps four bytes that lie outside that run, each to a
    // fixed partner; every other byte is left as it is.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

std::string Folded(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
    return out;
}

// The size check is a quick reject. Folding keeps the length, so names of different lengths can
// never match.
bool SameName(const std::string& a, const std::string& b) { return a.size() == b.size() && Folded(a) == Folded(b); }

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// A key's value of this name (names compare without regard to case), or end() when it has none.
std::vector<Value>::iterator FindValue(KeyData& key, const std::string& name)
{
    return std::find_if(key.values.begin(), key.values.end(), [&](const Value& v) { return SameName(v.name, name); });
}

// Each byte becomes two lower-case hex digits, high nibble first: 0x3A gives "3a". This keeps
// spaces, newlines and NULs out of the line format that Parse splits.
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The reverse of Hex, accepting either case: "4a" and "4A" both give the byte 0x4A. An odd length
// or any non-hex character fails the whole string, and out may then hold a partial result.
bool Unhex(const std::string& hex, std::string& out)
{
    if (hex.size() % 2)
        return false;
    out.clear();
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            char c = hex[i + k];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0)
                return false;
            value = value * 16 + d;
        }
        out += static_cast<char>(value);
    }
    return true;
}

// One root: its keys by folded path ("" is the root itself, always present).
struct Hive {
    HKEY root = nullptr;
    std::string loadedFile;
    bool loaded = false;
    // The stat of the file as last read or written, which Refresh compares with the file now. It
    // is zeroed when no file was read, so st_ino 0 means "absent".
    struct stat signature {};
    std::map<std::string, KeyData> keys;

    void Clear()
    {
        keys.clear();
        // After Clear the root entry "" exists again, so Lookup's roots always reach a key.
        keys[""] = KeyData{};
    }
};

std::mutex& RegistryLock()
{
    // Allocated and never deleted, so no destructor runs for it at exit. The same is done for the
    // hives and the handle table.
    static auto* lock = new std::mutex;
    return *lock;
}

std::string UserName()
{
    char buffer[1024];
    passwd entry{};
    passwd* found = nullptr;
    // A uid with no passwd entry, or an empty name, gives "uid" and the number, e.g. "uid1000", so
    // each user still gets a distinct hive file.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name && *found->pw_name)
        return found->pw_name;
    return "uid" + std::to_string(getuid());
}

std::string RegistryFolder() { return host::SystemRoot() + "/registry"; }

// Creates every ancestor in turn. For "/a/b" the search starts past the leading slash, making "/a"
// and then "/a/b"; at becomes npos after the last part and the loop ends. A folder that already
// exists is not an error. The final stat confirms that a directory is there.
bool MakeFolders(const std::string& folder)
{
    std::string partial;
    std::size_t at = 0;
    while (at != std::string::npos) {
        at = folder.find('/', at + 1);
        partial = folder.substr(0, at);
        if (partial.empty())
            continue;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Device and inode change when a rename puts a new file in place, while size and nanosecond mtime
// catch a write in place. A difference in any of them makes Refresh read the file again.
bool SameSignature(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Reads "K <16 hex digit stamp> <hex path>" lines, each followed by its "V <decimal type> <hex
// name> <hex data>" lines. Malformed lines are skipped one by one rather than failing the load.
void Parse(const std::string& text, Hive& hive)
{
    hive.Clear();
    KeyData* current = nullptr;
    std::size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break;  // a line cut short is not read
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (first) {
            first = false;
            if (line == kFileHeader)
                continue;
        }
        std::vector<std::string> fields;
        // Splits on every single space. Because p may reach line.size(), a trailing space or an
        // empty line yields an empty last field. The field count then fails both record shapes and
        // the line is dropped.
        for (std::size_t p = 0; p <= line.size();) {
            std::size_t space = line.find(' ', p);
            if (space == std::string::npos)
                space = line.size();
            fields.push_back(line.substr(p, space - p));
            p = space + 1;
        }
        if (fields.size() == 3 && fields[0] == "K") {
            std::string path;
            std::string stamp;
            // current is reset before validation, so V lines after a bad K line are dropped
            // instead of landing in the previous key.
            current = nullptr;
            // Unhex is used on the stamp only to check that it is valid hex; strtoull below does
            // the conversion. The stamp's bits are split into the FILETIME halves.
            if (!Unhex(fields[2], path) || fields[1].size() != 16 || !Unhex(fields[1], stamp))
                continue;
            if (path.size() > 65535 || path.find('\0') != std::string::npos)
                continue;
            // A second K line whose path folds to one already seen merges into that entry. It
            // takes the later spelling and stamp and keeps the values already read.
            KeyData& key = hive.keys[Folded(path)];
            key.path = path;
            std::uint64_t time = std::strtoull(fields[1].c_str(), nullptr, 16);
            key.written.dwLowDateTime = static_cast<DWORD>(time);
            key.written.dwHighDateTime = static_cast<DWORD>(time >> 32);
            current = &key;
        } else if (fields.size() == 4 && fields[0] == "V" && current) {
            Value value;
            char* end = nullptr;
            unsigned long type = std::strtoul(fields[1].c_str(), &end, 10);
            // The end pointer check rejects trailing junk such as "1x". The range check keeps a
            // wider unsigned long from being truncated into a DWORD.
            if (fields[1].empty() || *end || type > 0xFFFFFFFFul)
                continue;
            value.type = static_cast<DWORD>(type);
            if (!Unhex(fields[2], value.name) || !Unhex(fields[3], value.data))
                continue;
            if (IsText(value.type) && (value.data.empty() || value.data.back() != '\0'))
                value.data += '\0';
            if (value.type == REG_DWORD && value.data.size() != 4)
                continue;
            // When a key lists the same name twice, the first occurrence wins and later ones are
            // dropped.
            if (FindValue(*current, value.name) == current->values.end())
                current->values.push_back(std::move(value));
        }
    }
    // A key whose parent is missing from a damaged file gets its parents back.
    std::vector<std::string> paths;
    // Paths are copied out first because the loop below inserts into hive.keys. For "A\B\C" it
    // ensures that "a" and "a\b" exist, spelled as in the child. OpenOrCreate and Subkeys can then
    // count on every ancestor being present.
    for (auto& [folded, key] : hive.keys)
        paths.push_back(key.path);
    for (const std::string& path : paths)
        for (std::size_t slash = path.find('\\'); slash != std::string::npos; slash = path.find('\\', slash + 1)) {
            KeyData& parent = hive.keys[Folded(path.substr(0, slash))];
            if (parent.path.empty())
                parent.path = path.substr(0, slash);
        }
}

// Map order puts each parent before its children. The stamp is the 64-bit FILETIME in 16
// zero-padded hex digits, high half first: high 1 and low 2 give "0000000100000002".
std::string Serialise(const Hive& hive)
{
    std::string out = std::string(kFileHeader) + "\n";
    char stamp[17];
    for (const auto& [folded, key] : hive.keys) {
        std::uint64_t time = (static_cast<std::uint64_t>(key.written.dwHighDateTime) << 32) | key.written.dwLowDateTime;
        std::snprintf(stamp, sizeof stamp, "%016llx", static_cast<unsigned long long>(time));
        out += "K ";
        out += stamp;
        out += ' ';
        out += Hex(key.path);
        out += '\n';
        for (const Value& value : key.values)
            out += "V " + std::to_string(value.type) + " " + Hex(value.name) + " " + Hex(value.data) + "\n";
    }
    return out;
}

std::string HiveFile(HKEY root)
{
    // The user hive is per login name, so different users of the same system tree get separate
    // files.
    if (root == HKEY_CURRENT_USER)
        return RegistryFolder() + "/user-" + UserName() + ".reg";
    if (root == HKEY_LOCAL_MACHINE)
        return RegistryFolder() + "/machine.reg";
    return {};
}

Hive& HiveOf(HKEY root)
{
    static auto* user = [] {
        auto* hive = new Hive;
        hive->root = HKEY_CURRENT_USER;
        return hive;
    }();
    static auto* machine = [] {
        auto* hive = new Hive;
        hive->root = HKEY_LOCAL_MACHINE;
        return hive;
    }();
    // Any root other than HKEY_CURRENT_USER maps to the machine hive. Callers pass only roots that
    // IsRoot accepted.
    return root == HKEY_CURRENT_USER ? *user : *machine;
}

// Brings the hive up to the file's state (the file of the current system tree).
void Refresh(Hive& hive)
{
    std::string file = HiveFile(hive.root);
    struct stat st {};
    bool exists = stat(file.c_str(), &st) == 0;
    // No reread is needed when the same file is still absent (and no file was ever read), or is
    // still present with an unchanged signature. The path itself is compared because the system
    // tree it lives under may have changed.
    if (hive.loaded && hive.loadedFile == file &&
        ((!exists && hive.signature.st_ino == 0) || (exists && SameSignature(st, hive.signature))))
        return;
    hive.loadedFile = file;
    hive.loaded = true;
    hive.signature = {};
    hive.Clear();
    if (!exists)
        return;
    // A write into it in place that did not finish may have cut it short: what it held before
    // that write is put back first.
    host::TakeBackBeforeReading(file);
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        hive.loaded = false;  // try again at the next call
        return;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    // The signature is taken from the open descriptor after reading, so it describes the file
    // whose bytes were parsed, even if another process renames a new file in meanwhile.
    fstat(fd, &hive.signature);
    close(fd);
    Parse(text, hive);
}

// Writes the hive through a temporary file and a rename. ERROR_SUCCESS or the failure.
LSTATUS Save(Hive& hive)
{
    std::string file = HiveFile(hive.root);
    if (host::ReplaceHostFile(file, Serialise(hive), 0600) != NO_ERROR) {
        // The in-memory change that failed to save is discarded at the next Refresh, which
        // reparses whatever is on disk.
        hive.loaded = false;  // the next call reads the file as it is
        return ERROR_REGISTRY_IO_FAILED;
    }
    // The new file's signature is recorded so that this process's own write does not make the next
    // Refresh read it again.
    stat(file.c_str(), &hive.signature);
    hive.loadedFile = file;
    return ERROR_SUCCESS;
}

struct OpenKey {
    HKEY root;
    std::string folded;  // the key's folded path
    REGSAM access;
};

std::map<std::uintptr_t, OpenKey>& OpenKeys()
{
    static auto* keys = new std::map<std::uintptr_t, OpenKey>;
    return *keys;
}

std::uintptr_t& NextHandle()
{
    // Handles advance by 4 and are never reused within the process, so a closed handle can't come
    // to name a different key.
    static std::uintptr_t next = 0x52000;
    return next;
}

bool IsRoot(HKEY key) { return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE; }

// What a handle stands for, checked against the hive's present state.
LSTATUS Lookup(HKEY key, OpenKey& out)
{
    if (IsRoot(key)) {
        // Root handles are not in the table; they always name the hive's root key with every
        // access right.
        out = OpenKey{key, "", KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    auto it = OpenKeys().find(reinterpret_cast<std::uintptr_t>(key));
    if (it == OpenKeys().end())
        return ERROR_INVALID_HANDLE;
    // A handle whose key has since been deleted still resolves here; Reach reports that case as
    // ERROR_KEY_DELETED.
    out = it->second;
    return ERROR_SUCCESS;
}

// Splits a subkey path into names; ERROR_SUCCESS or why it cannot be a path.
LSTATUS SplitPath(LPCSTR subKey, std::vector<std::string>& names)
{
    names.clear();
    // A null or empty subkey means the handle's own key, with no names to walk.
    if (!subKey || !*subKey)
        return ERROR_SUCCESS;
    std::string path = subKey;
    if (path.front() == '\\')
        return ERROR_BAD_PATHNAME;
    // One trailing backslash is allowed and dropped, so "Software\Vendor\" gives ["Software",
    // "Vendor"]. A doubled backslash yields an empty name and fails as ERROR_BAD_PATHNAME.
    if (path.back() == '\\')
        path.pop_back();
    std::size_t at = 0;
    for (;;) {
        std::size_t slash = path.find('\\', at);
        std::string name = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (name.empty())
            return ERROR_BAD_PATHNAME;
        if (name.size() > kMaxKeyName)
            return ERROR_INVALID_PARAMETER;
        names.push_back(name);
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
    return ERROR_SUCCESS;
}

// The path of each key from base down through names: base first, the key named last.
std::vector<std::string> PathsBelow(const std::string& base, const std::vector<std::string>& names)
{
    // Base "" with names ["A", "B"] gives ["", "A", "A\B"]. No separator goes before a name
    // directly under the root.
    std::vector<std::string> paths{base};
    for (const std::string& name : names)
        paths.push_back(paths.back().empty() ? name : paths.back() + "\\" + name);
    return paths;
}

// The hive and key of an open handle, with the access it needs; the hive is refreshed.
struct Target {
    Hive* hive = nullptr;
    KeyData* key = nullptr;
    OpenKey open{};
};

LSTATUS Reach(const OpenKey& open, REGSAM needed, Target& target)
{
    target.open = open;
    target.hive = &HiveOf(target.open.root);
    Refresh(*target.hive);
    auto it = target.hive->keys.find(target.open.folded);
    if (it == target.hive->keys.end())
        return ERROR_KEY_DELETED;
    // A needed value of 0 passes any access the handle was opened with; OpenOrCreate and
    // RegDeleteKeyA use that.
    if ((target.open.access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    target.key = &it->second;
    return ERROR_SUCCESS;
}

// One call's hold on an open key: the process's registry lock, the hive file's lock (exclusive
// for a call that changes the hive, shared for one that reads it) and the key reached with the
// access the call needs. Status() is ERROR_SUCCESS when all three were had, else why not.
class KeyAccess {
public:
    // The order matters. The process mutex comes first, then the file lock, and only then Reach,
    // so the hive is refreshed while no other process can be replacing the file. m_lock is
    // declared first, so it is also released last, after the file lock.
    KeyAccess(HKEY hKey, REGSAM needed, bool write) : m_lock(RegistryLock())
    {
        OpenKey open{};
        if ((m_status = Lookup(hKey, open)) != ERROR_SUCCESS)
            return;
        const std::string file = HiveFile(open.root);
        // The lock file sits beside the hive, so its folder must exist even before any hive has
        // been saved.
        if (MakeFolders(file.substr(0, file.find_last_of('/'))))
            m_fileLock.emplace(file + ".lock", write);
        if (!m_fileLock || !m_fileLock->Held()) {
            m_status = ERROR_REGISTRY_IO_FAILED;
            return;
        }
        m_status = Reach(open, needed, m_target);
    }
    KeyAccess(const KeyAccess&) = delete;
    KeyAccess& operator=(const KeyAccess&) = delete;

    LSTATUS Status() const { return m_status; }
    Hive& HiveHeld() { return *m_target.hive; }
    KeyData& Key() { return *m_target.key; }
    const OpenKey& Open() const { return m_target.open; }

private:
    std::lock_guard<std::mutex> m_lock;
    std::optional<host::HostFileLock> m_fileLock;
    Target m_target;
    LSTATUS m_status = ERROR_SUCCESS;
};

HKEY NewHandle(HKEY root, const std::string& folded, REGSAM access)
{
    // Called only under RegistryLock, which OpenOrCreate holds through its KeyAccess.
    std::uintptr_t value = NextHandle();
    NextHandle() += 4;
    OpenKeys()[value] = OpenKey{root, folded, access};
    return reinterpret_cast<HKEY>(value);
}

FILETIME Now()
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return now;
}

// A null name stands for the key's unnamed default value and is accepted.
bool ValidName(LPCSTR name) { return !name || std::strlen(name) <= kMaxValueName; }

// Copies a name into a caller's character buffer (count in, length out).
LSTATUS CopyName(const std::string& name, LPSTR buffer, LPDWORD count)
{
    if (!buffer || !count)
        return ERROR_INVALID_PARAMETER;
    // The count must leave room for the NUL. The name "Run" needs *count of at least 4, and on
    // success *count becomes 3. On ERROR_MORE_DATA the count is left unchanged.
    if (*count <= name.size())
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *count = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Copies value data into a caller's byte buffer (size in and out).
LSTATUS CopyData(const Value& value, LPBYTE data, LPDWORD size)
{
    // With size but no data, only the needed size is reported. With room 2 for a 4-byte value,
    // *size becomes 4 and ERROR_MORE_DATA is returned, with nothing copied.
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    if (!size)
        return ERROR_SUCCESS;
    DWORD needed = static_cast<DWORD>(value.data.size());
    DWORD room = *size;
    *size = needed;
    if (!data)
        return ERROR_SUCCESS;
    if (room < needed)
        return ERROR_MORE_DATA;
    std::memcpy(data, value.data.data(), needed);
    return ERROR_SUCCESS;
}

LSTATUS OpenOrCreate(HKEY hKey, LPCSTR lpSubKey, REGSAM samDesired, bool create, PHKEY phkResult,
                     LPDWORD lpdwDisposition)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::vector<std::string> names;
    if (LSTATUS status = SplitPath(lpSubKey, names); status != ERROR_SUCCESS)
        return status;
    // Any handle may open a subkey whatever its access, since needed is 0. The file lock is
    // exclusive whenever create is asked, even if nothing turns out to be missing.
    KeyAccess access(hKey, 0, create);
    if (access.Status() != ERROR_SUCCESS)
        return access.Status();
    const OpenKey& open = access.Open();
    Hive& hive = access.HiveHeld();
    const std::vector<std::string> paths = PathsBelow(access.Key().path, names);
    const std::string& path = paths.back();
    std::vector<std::string> missing;
    // Once one level is missing, every deeper level counts as missing too. With only "A" present,
    // "A\B\C" gives missing ["A\B", "A\B\C"], created in that order.
    for (std::size_t i = 1; i < paths.size(); ++i)
        if (!missing.empty() || !hive.keys.count(Folded(paths[i])))
            missing.push_back(paths[i]);
    if (!missing.empty()) {
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        // Creation checks the parent handle's rights, while the new handle gets samDesired as
        // asked whether or not the parent allowed it.
        if (!(open.access & KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
        FILETIME now = Now();
        for (const std::string& newPath : missing) {
            KeyData& key = hive.keys[Folded(newPath)];
            key.path = newPath;
            key.written = now;
        }
        // Even when this fails, the added keys are already in memory; Save's failure path makes
        // the next Refresh replace them from disk.
        if (LSTATUS status = Save(hive); status != ERROR_SUCCESS)
            return status;
    }
    if (lpdwDisposition)
        *lpdwDisposition = missing.empty() ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *phkResult = NewHandle(open.root, Folded(path), samDesired);
    return ERROR_SUCCESS;
}

// The direct subkeys of a key, by their names in alphabetical order.
std::vector<const KeyData*> Subkeys(const Hive& hive, const std::string& folded)
{
    std::vector<const KeyData*> out;
    std::string prefix = folded.empty() ? std::string() : folded + "\\";
    // lower_bound on "a\" lands on the first key under "a", and because the map is sorted the loop
    // can stop at the first key without that prefix. Keys with a further backslash are
    // grandchildren and are skipped. Under the root the prefix is "", and the size check leaves
    // out the root itself.
    for (auto it = hive.keys.lower_bound(prefix); it != hive.keys.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0)
            break;
        if (it->first.size() > prefix.size() && it->first.find('\\', prefix.size()) == std::string::npos)
            out.push_back(&it->second);
    }
    auto leaf = [](const KeyData* key) {
        std::size_t slash = key->path.find_last_of('\\');
        return Folded(slash == std::string::npos ? key->path : key->path.substr(slash + 1));
    };
    // The sort compares folded leaf names, so the order ignores case.
    std::sort(out.begin(), out.end(), [&](const KeyData* a, const KeyData* b) { return leaf(a) < leaf(b); });
    return out;
}

// Returns the last name as it was spelled when the key was created.
std::string Leaf(const std::string& path)
{
    std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

namespace host {

// Exposes the same path the hives use, for code outside this file.
std::string RegistryFile(HKEY root) { return HiveFile(root); }

}  // namespace host

LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult)
{
    // The options argument is not used.
    return OpenOrCreate(hKey, lpSubKey, samDesired, false, phkResult, nullptr);
}

LSTATUS WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                               const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition)
{
    // This call rejects a null subkey, while RegCreateKeyA treats a null one as "".
    if (!lpSubKey)
        return ERROR_INVALID_PARAMETER;
    return OpenOrCreate(hKey, lpSubKey, samDesired, true, phkResult, lpdwDisposition);
}

LSTATUS WINAPI RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    return OpenOrCreate(hKey, lpSubKey, KEY_ALL_ACCESS, false, phkResult, nullptr);
}

LSTATUS WINAPI RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    // A null subkey gives a new handle to hKey's own key.
    return OpenOrCreate(hKey, lpSubKey ? lpSubKey : "", KEY_ALL_ACCESS, true, phkResult, nullptr);
}

LSTATUS WINAPI RegCloseKey(HKEY hKey)
{
    // Roots are not in the handle table, so closing one is a no-op that succeeds.
    if (IsRoot(hKey))
        return ERROR_SUCCESS;
    std::lock_guard lock(RegistryLock());
    // The key itself is untouched; only this process's handle entry is removed.
    return OpenKeys().erase(reinterpret_cast<std::uintptr_t>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    // Argument checks run before any lock is taken.
    if (!ValidName(lpValueName) || (!lpData && cbData))
        return ERROR_INVALID_PARAMETER;
    if (dwType == REG_DWORD && cbData != 4)
        return ERROR_INVALID_PARAMETER;
    Value value;
    value.name = lpValueName ? lpValueName : "";
    value.type = dwType;
    if (cbData)
        value.data.assign(reinterpret_cast<const char*>(lpData), cbData);
    // A string given without its terminator gets one: "abc" with cbData 3 is stored as 4 bytes.
    if (IsText(dwType) && (value.data.empty() || value.data.back() != '\0'))
        value.data += '\0';
    KeyAccess access(hKey, KEY_SET_VALUE, true);
    if (access.Status() != ERROR_SUCCESS)
        return access.Status();
    KeyData& key = access.Key();
    // An existing value keeps its first spelling and its place in enumeration order; only its type
    // and data change.
    if (auto same = FindValue(key, value.name); same != key.values.end()) {
        same->type = value.type;
        same->data = std::move(value.data);
    } else {
        key.values.push_back(std::move(value));
    }
    access.Key().written = Now();
    // Every change is written to disk at once, which is why RegFlushKey has nothing to do.
    return Save(access.HiveHeld());
}

LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData)
{
    if (lpData && !lpcbData)
        return ERROR_INVALID_PARAMETER;
    // A null name selects the default value, stored under "".
    std::string name = lpValueName ? lpValueName : "";
    KeyAccess access(hKey, KEY_QUERY_VALUE, false);
    if (access.Status() != ERROR_SUCCESS)
        return access.Status();
    auto found = FindValue(access.Key(), name);
    if (found == access.Key().values.end())
        return ERROR_FILE_NOT_FOUND;
    if (lpType)
        *lpType = found->type;
    return CopyData(*found, lpData, lpcbData);
}

LSTATUS WINAPI RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                             LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    KeyAccess access(hKey, KEY_ENUMERATE_SUB_KEYS, false);
    if (access.Status() != ERROR_SUCCESS)
        return access.Status();
    // The list is rebuilt from the freshly refreshed hive on each call, so a key added or removed
    // between calls shifts the indices.
    auto subkeys = Subkeys(access.HiveHeld(), access.Open().folded);
    if (dwIndex >= subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    const KeyData& key = *subkeys[dwIndex];
    if (LSTATUS status = CopyName(Leaf(key.path), lpName, lpcchName); status != ERROR_SUCCESS)
        return status;
    // Keys carry no class, so a class buffer with room is handed back empty.
    if (lpClass && lpcchClass && *lpcchClass) {
        lpClass[0] = '\0';
        *lpcchClass = 0;
    }
    if (lpftLastWriteTime)
        *lpftLastWriteTime = key.written;
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                             LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    KeyAccess access(hKey, KEY_QUERY_VALUE, false);
    if (access.Status() != ERROR_SUCCESS)
        return access.Status();
    // Indices follow the order in which the values were first set.
    const auto& values = access.Key().values;
    if (dwIndex >= values.size())
        return ERROR_NO_MORE_ITEMS;
    const Value& value = values[dwIndex];
    if (LSTATUS status = CopyName(value.name, lpValueName, lpcchValueName); status != ERROR_SUCCESS)
        return status;
    if (lpType)
        *lpType = value.type;
    return CopyData(value, lpData, lpcbData);
}

LSTATUS WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey)
{
    if (!lpSubKey)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::string> names;
    if (LSTATUS status = SplitPath(lpSubKey, names); status != ERROR_SUCCESS)
        return status;
    KeyAccess access(hKey, 0, true);
    if (access.Status() != ERROR_SUCCESS)
        return access.Status();
    // With no names the handle's own key is the one deleted.
    const std::string path = PathsBelow(access.Key().path, names).back();
    std::string folded = Folded(path);
    if (folded.empty())
        return ERROR_ACCESS_DENIED;  // a root cannot go
    Hive& hive = access.HiveHeld();
    if (!hive.keys.count(folded))
        return ERROR_FILE_NOT_FOUND;
    // Only a key with no subkeys may go; a tree has to be removed from its deepest keys up.
    if (!Subkeys(hive, folded).empty())
        return ERROR_ACCESS_DENIED;
    // Handles still open on the key stay in the table, and their later use fails in Reach with
    // ERROR_KEY_DELETED.
    hive.keys.erase(folded);
    std::size_t slash = path.find_last_of('\\');
    if (auto parent = hive.keys.find(Folded(slash == std::string::npos ? std::string() : path.substr(0, slash)));
        parent != hive.keys.end())
        parent->second.written = Now();
    return Save(hive);
}

LSTATUS WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName)
{
    std::string name = lpValueName ? lpValueName : "";
    KeyAccess access(hKey, KEY_SET_VALUE, true);
    if (access.Status() != ERROR_SUCCESS)
        return access.Status();
    auto found = FindValue(access.Key(), name);
    if (found == access.Key().values.end())
        return ERROR_FILE_NOT_FOUND;
    access.Key().values.erase(found);
    access.Key().written = Now();
    return Save(access.HiveHeld());
}

LSTATUS WINAPI RegFlushKey(HKEY hKey)
{
    // Changes are saved as they are made, so flushing only checks that the handle is known.
    std::lock_guard lock(RegistryLock());
    OpenKey open{};
    return Lookup(hKey, open);
}
