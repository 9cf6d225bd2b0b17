// The shared table of live connections: a text file replaced whole under a lock file.
#include "ConnectionTable.h"

#include <ras.h>

#include <host/RemoteAccess.h>
#include <host/SharedFiles.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ras {

namespace {

// Lowercase hex keeps blanks out of the space-separated fields, so "ab" becomes "6162". An empty
// string is written as "-" so the field still reads.
std::string Hex(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = text.empty() ? "-" : "";
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The inverse of Hex: "-" gives empty, and an odd length or any other character, uppercase
// included, fails.
bool Unhex(const std::string& hex, std::string& text)
{
    text.clear();
    if (hex == "-")
        return true;
    if (hex.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        auto value = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
        const int high = value(hex[i]), low = value(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        text += static_cast<char>(high * 16 + low);
    }
    return true;
}

// The lock of the table for the life of the object (one process at a time reads and writes).
class TableLock {
public:
    // Prepare runs before the lock is taken, creating the table's directory so that the lock file
    // beside the table can be made.
    TableLock() : m_lock(Prepare(), true) {}

private:
    static std::string Prepare()
    {
        const std::string file = host::LiveConnectionFile();
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
        return file + ".lock";
    }

    host::HostFileLock m_lock;
};

// Lines that do not read are dropped (a damaged table loses only what it lost).
void Load(std::vector<ConnectionRecord>& records, DWORD& nextHandle)
{
    // A missing or unreadable file leaves no records and next handle 1.
    records.clear();
    nextHandle = 1;
    std::ifstream in(host::LiveConnectionFile());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "next") {
            unsigned long value = 0;
            // Accepted only within 1 to 0xFFFFFFFE. Otherwise the line is skipped.
            if (fields >> value && value > 0 && value < 0xFFFFFFFFul)
                nextHandle = static_cast<DWORD>(value);
            continue;
        }
        if (kind != "C")
            continue;
        ConnectionRecord record;
        unsigned long handle = 0, failure = 0;
        std::string entry, user, type, name;
        // Lines with missing fields or unreadable numbers are skipped.
        if (!(fields >> handle >> record.dialled >> record.dropAfter >> failure >> entry >> user >> type >> name))
            continue;
        // Handle 0 and 0xFFFFFFFF are refused, as is any field that is not valid hex.
        if (handle == 0 || handle >= 0xFFFFFFFFul || !Unhex(entry, record.entry) || !Unhex(user, record.user) ||
            !Unhex(type, record.deviceType) || !Unhex(name, record.deviceName))
            continue;
        record.handle = static_cast<DWORD>(handle);
        record.failure = static_cast<DWORD>(failure);
        records.push_back(record);
        // Keeps the next handle above every loaded handle, so "next 5" with a record of handle 9
        // gives 10.
        if (record.handle >= nextHandle)
            nextHandle = record.handle + 1;
    }
}

void Store(const std::vector<ConnectionRecord>& records, DWORD nextHandle)
{
    std::ostringstream out;
    // Load skips the "VLRAS 1" line, because it is neither "next" nor "C".
    out << "VLRAS 1\nnext " << nextHandle << "\n";
    for (const ConnectionRecord& r : records)
        out << "C " << r.handle << ' ' << r.dialled << ' ' << r.dropAfter << ' ' << r.failure << ' ' << Hex(r.entry)
            << ' ' << Hex(r.user) << ' ' << Hex(r.deviceType) << ' ' << Hex(r.deviceName) << "\n";
    // Private to the user, as the registry's files are: it names the accounts that dialled.
    host::ReplaceHostFile(host::LiveConnectionFile(), out.str(), 0600);
}

}  // namespace

// A recorded failure code wins. Otherwise, once dropAfter has passed since dialled, it reports
// ERROR_PORT_DISCONNECTED: dialled 100 with dropAfter 30 ends at now 130. A negative dropAfter
// never drops, and 0 means still live.
DWORD ConnectionRecord::EndedWith(long long now) const
{
    if (failure != 0)
        return failure;
    if (dropAfter >= 0 && now - dialled >= dropAfter)
        return ERROR_PORT_DISCONNECTED;
    return 0;
}

// The load, change and store all happen under one hold of the lock. A change returning false
// leaves the file untouched.
void ConnectionTable::Update(const std::function<bool(std::vector<ConnectionRecord>&, DWORD&)>& change)
{
    TableLock lock;
    std::vector<ConnectionRecord> records;
    DWORD nextHandle = 1;
    Load(records, nextHandle);
    if (change(records, nextHandle))
        Store(records, nextHandle);
}

// Reads under the same lock, so it sees the table between two updates.
std::vector<ConnectionRecord> ConnectionTable::Read()
{
    TableLock lock;
    std::vector<ConnectionRecord> records;
    DWORD nextHandle = 1;
    Load(records, nextHandle);
    return records;
}

}  // namespace ras
