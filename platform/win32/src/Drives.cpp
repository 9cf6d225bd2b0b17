// The drive map: configuration from VL_DRIVE_MAP / VL_DRIVES, run-time changes from tests.
#include "FileSystem.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace host {

namespace {

// State that every function below shares, always used under `mutex`. `loaded` stays false until
// the first LoadLocked; `drives` is keyed by upper-case letter; an empty `systemRootOverride`
// means no override is set.
struct DriveMap {
    std::mutex mutex;
    bool loaded = false;
    std::map<char, DriveInfo> drives;
    std::string systemRootOverride;
};

DriveMap& Map()
{
    // Allocated once and never deleted, so the map is still there during static destruction.
    static DriveMap* map = new DriveMap;  // used by static destructors of other areas too
    return *map;
}

std::string Trim(const std::string& text)
{
    // Text made only of whitespace yields an empty string.
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// Only ASCII letters are folded.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 0x20);
    return text;
}

char UpperLetter(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        return static_cast<char>(letter - 0x20);
    return letter;
}

bool ValidLetter(char letter) { return letter >= 'A' && letter <= 'Z'; }

// The text is trimmed and its case ignored; unknown or empty text counts as DRIVE_FIXED.
UINT ParseType(const std::string& text)
{
    std::string t = Lower(Trim(text));
    if (t == "cdrom" || t == "cd-rom" || t == "cd")
        return DRIVE_CDROM;
    if (t == "removable" || t == "floppy")
        return DRIVE_REMOVABLE;
    if (t == "remote" || t == "network")
        return DRIVE_REMOTE;
    if (t == "ramdisk")
        return DRIVE_RAMDISK;
    return DRIVE_FIXED;
}

// What a relative folder of the configuration is taken against: the working folder as the user
// spelt it (a folder reached through a link keeps that spelling).
std::string WorkingFolder()
{
    std::string folder = detail::HostWorkingFolder();
    // An empty host working folder is taken as "/".
    return folder.empty() ? std::string("/") : folder;
}

// A drive's folder made absolute against `base` and tidied as the host takes it when it opens it
// (detail::HostPathAsOpened): ".." leads to the parent of the folder it follows, so that from a
// working folder reached through a link "../disc" is the folder `ls ../disc` lists there, beside
// where the link leads. The spelling it was given is kept wherever it names the same folder: its
// paths are made with it. (The platform maps the host's resolved names onto it as well:
// FromHostPath.)
std::string TidyFolder(const std::string& folder, const std::string& base)
{
    // `folder` must be non-empty, because its first character is read; every caller checks this
    // first.
    const std::string path = folder[0] == '/' ? folder : base + "/" + folder;
    if (std::optional<std::string> opened = detail::HostPathAsOpened(path))
        return *opened;
    // A folder that can be no folder (a file, a link that leads nowhere): its text.
    std::string text = std::filesystem::path(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Fills what a drive's owner left open.
void Complete(DriveInfo& drive)
{
    // A file system left empty gets a default from the type: CDFS for a CD-ROM, FAT for removable,
    // NTFS otherwise.
    if (drive.fileSystem.empty())
        drive.fileSystem = drive.type == DRIVE_CDROM ? "CDFS" : drive.type == DRIVE_REMOVABLE ? "FAT" : "NTFS";
    if (drive.serial == 0) {
        // A stable figure for letter and label, as a freshly formatted volume would have.
        std::uint32_t hash = 2166136261u ^ static_cast<unsigned char>(drive.letter);
        for (char c : drive.label)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        drive.serial = hash == 0 ? 1 : hash;
    }
    // When only the free space is known, the total is taken to be the same.
    if (drive.freeBytes && !drive.totalBytes)
        drive.totalBytes = drive.freeBytes;
}

// Letters are upper-cased and anything that is not A-Z is dropped silently. An empty host folder
// removes the letter, so a source can unmap a drive, C included, by giving no path.
void Put(std::map<char, DriveInfo>& drives, DriveInfo drive)
{
    drive.letter = UpperLetter(drive.letter);
    if (!ValidLetter(drive.letter))
        return;
    if (drive.hostFolder.empty()) {
        drives.erase(drive.letter);
        return;
    }
    Complete(drive);
    drives[drive.letter] = std::move(drive);
}

// The whole trimmed text must parse: "" and "12x" yield nullopt.
std::optional<std::uint64_t> ParseNumber(const std::string& text, int base = 10)
{
    std::string t = Trim(text);
    if (t.empty())
        return std::nullopt;
    char* end = nullptr;
    unsigned long long value = std::strtoull(t.c_str(), &end, base);
    if (*end != '\0')
        return std::nullopt;
    return value;
}

void ReadConfigFile(std::map<char, DriveInfo>& drives, const std::string& fileName)
{
    std::ifstream in(fileName);
    if (!in)
        return;
    // Relative paths in the file are taken against the file's own folder, and that folder is made
    // absolute against the working folder; a bare file name gives ".".
    const std::string folder = std::filesystem::path(fileName).parent_path().string();
    const std::string base = TidyFolder(folder.empty() ? std::string(".") : folder, WorkingFolder());
    std::map<char, std::map<std::string, std::string>> sections;
    char current = 0;
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            std::string name = Trim(line.substr(1, line.find(']') - 1));
            // "[D]" and "[D:]" open drive D. Any other section sets `current` to 0, so its keys
            // are ignored until the next drive section. Sections that repeat a letter merge, and
            // the later values win.
            current = (name.size() == 1 || (name.size() == 2 && name[1] == ':')) ? UpperLetter(name[0]) : 0;
            if (current)
                sections[current];
            continue;
        }
        auto eq = line.find('=');
        if (current && eq != std::string::npos)
            sections[current][Lower(Trim(line.substr(0, eq)))] = Trim(line.substr(eq + 1));
    }
    for (auto& [letter, keys] : sections) {
        DriveInfo drive;
        drive.letter = letter;
        // Starting from the existing entry, the default C for instance, keeps every key the
        // section leaves out.
        if (drives.count(letter))
            drive = drives[letter];
        if (keys.count("path"))
            drive.hostFolder = keys["path"].empty() ? std::string() : TidyFolder(keys["path"], base);
        if (keys.count("type"))
            drive.type = ParseType(keys["type"]);
        if (keys.count("label"))
            drive.label = keys["label"];
        // An absent key reads as an empty value here, which ParseNumber rejects, so the serial is
        // left as it was. The serial is written in hex.
        if (auto serial = ParseNumber(keys["serial"], 16))
            drive.serial = static_cast<DWORD>(*serial);
        if (keys.count("filesystem"))
            drive.fileSystem = keys["filesystem"];
        // Unlike the other keys, the space figures are replaced in every section: a missing or
        // unparsable value clears them.
        drive.freeBytes = ParseNumber(keys["freespace"]);
        drive.totalBytes = ParseNumber(keys["totalspace"]);
        Put(drives, drive);
    }
}

// Entries are separated by ';', each as "X=folder,type,label,serial,free". For example,
// "D=/media/cd,cdrom,DISC" maps D as a CD-ROM labelled DISC. Entries without '=', or that start
// with '=', are skipped.
void ReadDriveList(std::map<char, DriveInfo>& drives, const std::string& list)
{
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        std::string entry = Trim(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // With no ';' left, `start` jumps past the end, so the loop ends after the last entry.
        start = end == std::string::npos ? list.size() + 1 : end + 1;
        auto eq = entry.find('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        std::vector<std::string> fields;
        std::string rest = entry.substr(eq + 1);
        std::size_t from = 0;
        for (;;) {
            std::size_t comma = rest.find(',', from);
            fields.push_back(Trim(rest.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
        DriveInfo drive;
        // Only the entry's first character is the letter; anything between it and '=' is ignored.
        drive.letter = entry[0];
        // Each entry starts from a fresh DriveInfo, so it replaces whatever the file set for that
        // letter; an empty folder unmaps it.
        drive.hostFolder = fields[0].empty() ? std::string() : TidyFolder(fields[0], WorkingFolder());
        if (fields.size() > 1)
            drive.type = ParseType(fields[1]);
        if (fields.size() > 2)
            drive.label = fields[2];
        if (fields.size() > 3)
            if (auto serial = ParseNumber(fields[3], 16))
                drive.serial = static_cast<DWORD>(*serial);
        if (fields.size() > 4)
            drive.freeBytes = ParseNumber(fields[4]);
        Put(drives, drive);
    }
}

void LoadLocked(DriveMap& map)
{
    // Later sources override earlier ones: the default C, then the VL_DRIVE_MAP file, then the
    // VL_DRIVES list.
    map.drives.clear();
    DriveInfo c;
    c.letter = 'C';
    c.hostFolder = "/";
    c.label = "SYSTEM";
    Put(map.drives, c);
    if (const char* file = std::getenv("VL_DRIVE_MAP"); file && *file)
        ReadConfigFile(map.drives, file);
    if (const char* list = std::getenv("VL_DRIVES"); list && *list)
        ReadDriveList(map.drives, list);
    map.loaded = true;
}

// A CD-ROM or removable drive whose host folder is gone holds no disc: the platform answers for
// it as for an empty drive (ERROR_NOT_READY) instead of as a disc without files.
DriveInfo AsSeen(DriveInfo drive)
{
    // Only CD-ROM and removable drives are checked. The result is a copy, so the stored entry
    // keeps its own mediaPresent.
    if ((drive.type == DRIVE_CDROM || drive.type == DRIVE_REMOVABLE) && drive.mediaPresent) {
        std::error_code error;
        if (!std::filesystem::is_directory(drive.hostFolder, error))
            drive.mediaPresent = false;
    }
    return drive;
}

// Runs `change` on a mapped drive under the lock; false if the letter is not mapped.
template <class F>
bool Change(char letter, F change)
{
    DriveMap& map = Map();
    std::lock_guard lock(map.mutex);
    if (!map.loaded)
        LoadLocked(map);
    auto it = map.drives.find(UpperLetter(letter));
    if (it == map.drives.end())
        return false;
    change(it->second);
    // Runs again after the change, so SetDriveLabel with serial 0 gets a serial derived from the
    // new label.
    Complete(it->second);
    detail::BumpPathMapGeneration();
    return true;
}

}  // namespace

void MapDrive(const DriveInfo& drive)
{
    DriveMap& map = Map();
    std::lock_guard lock(map.mutex);
    if (!map.loaded)
        LoadLocked(map);
    DriveInfo copy = drive;
    // An empty folder passes through to Put, which unmaps the letter.
    if (!copy.hostFolder.empty())
        copy.hostFolder = TidyFolder(copy.hostFolder, WorkingFolder());
    Put(map.drives, copy);
    detail::BumpPathMapGeneration();
}

void MapDrive(char letter, const std::string& hostFolder, UINT type, const std::string& label)
{
    DriveInfo drive;
    drive.letter = letter;
    drive.hostFolder = hostFolder;
    drive.type = type;
    drive.label = label;
    MapDrive(drive);
}

bool UnmapDrive(char letter)
{
    DriveMap& map = Map();
    std::lock_guard lock(map.mutex);
    if (!map.loaded)
        LoadLocked(map);
    // The generation is bumped even when the letter was not mapped.
    detail::BumpPathMapGeneration();
    return map.drives.erase(UpperLetter(letter)) > 0;
}

bool SetDriveLabel(char letter, const std::string& label, DWORD serial)
{
    return Change(letter, [&](DriveInfo& d) {
        d.label = label;
        d.serial = serial;
    });
}

bool SwapDisc(char letter, const std::string& hostFolder, const std::string& label, DWORD serial)
{
    // An empty folder is refused here rather than unmapping the drive.
    if (hostFolder.empty())
        return false;
    std::string folder = TidyFolder(hostFolder, WorkingFolder());
    return Change(letter, [&](DriveInfo& d) {
        d.hostFolder = folder;
        d.label = label;
        d.serial = serial;
        d.mediaPresent = true;
    });
}

bool SetDriveMedia(char letter, bool present)
{
    return Change(letter, [&](DriveInfo& d) { d.mediaPresent = present; });
}

bool SetDriveFreeSpace(char letter, std::uint64_t freeBytes, std::uint64_t totalBytes)
{
    return Change(letter, [&](DriveInfo& d) {
        d.freeBytes = freeBytes;
        // The total is never below the free space: free 10 with total 5 stores total 10.
        d.totalBytes = totalBytes < freeBytes ? freeBytes : totalBytes;
    });
}

bool ClearDriveFreeSpace(char letter)
{
    return Change(letter, [&](DriveInfo& d) {
        d.freeBytes.reset();
        d.totalBytes.reset();
    });
}

std::optional<DriveInfo> FindDrive(char letter)
{
    DriveMap& map = Map();
    std::lock_guard lock(map.mutex);
    if (!map.loaded)
        LoadLocked(map);
    auto it = map.drives.find(UpperLetter(letter));
    if (it == map.drives.end())
        return std::nullopt;
    return AsSeen(it->second);
}

std::vector<DriveInfo> MappedDrives()
{
    DriveMap& map = Map();
    std::lock_guard lock(map.mutex);
    if (!map.loaded)
        LoadLocked(map);
    std::vector<DriveInfo> out;
    for (auto& [letter, drive] : map.drives)
        out.push_back(AsSeen(drive));
    return out;
}

void ResetDrives()
{
    DriveMap& map = Map();
    std::lock_guard lock(map.mutex);
    // Reads the environment again even when the map is already loaded, so run-time changes and the
    // system root override are dropped.
    LoadLocked(map);
    map.systemRootOverride.clear();
    detail::BumpPathMapGeneration();
}

std::string SystemRoot()
{
    {
        DriveMap& map = Map();
        std::lock_guard lock(map.mutex);
        if (!map.systemRootOverride.empty())
            return map.systemRootOverride;
    }
    // The order is: override, then VL_SYSTEM_ROOT (which may be relative), then XDG_DATA_HOME and
    // HOME (each only when absolute), then a per-user folder under /tmp.
    if (const char* root = std::getenv("VL_SYSTEM_ROOT"); root && *root)
        return TidyFolder(root, WorkingFolder());
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data && data[0] == '/')
        return TidyFolder(std::string(data) + "/vl/system", "/");
    if (const char* home = std::getenv("HOME"); home && *home && home[0] == '/')
        return TidyFolder(std::string(home) + "/.local/share/vl/system", "/");
    return "/tmp/vl-system-" + std::to_string(getuid());
}

void SetSystemRoot(const std::string& hostFolder)
{
    // An empty folder clears the override, so SystemRoot falls back to the environment.
    std::string folder = hostFolder.empty() ? std::string() : TidyFolder(hostFolder, WorkingFolder());
    DriveMap& map = Map();
    std::lock_guard lock(map.mutex);
    map.systemRootOverride = folder;
    detail::BumpPathMapGeneration();
}

}  // namespace host
