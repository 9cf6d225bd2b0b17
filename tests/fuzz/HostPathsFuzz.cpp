// Feeds host paths to the platform's mapping between host paths and drive paths (FromHostPath,
// ToHostPath, FindFirstFile). The paths run through a small tree in the scratch folder: links
// into and out of drives, a link back into its own folder, a link to a file, one that leads
// nowhere, a loop, a working folder reached through a link, and names the platform cannot spell
// (a backslash, trailing dots and spaces, overlong and invalid UTF-8, wildcards); a dictionary
// gives the tree's names, "..", "." and "//". The input's first byte picks one of the drive
// layouts (drive folders given relative to the linked working folder with "..", "." and "//" in
// them, a drive reached through a link, nested drives, drives as deep as another); the rest up to
// a NUL byte is the path, taken below the scratch folder when it starts with "/", else against
// the working folder.
// Besides crashes, leaks and hangs, the run stops on a broken promise:
// - a host path that maps to a drive path maps back to a host path that names the same file
//   (device and inode), or nothing where the host path names nothing, and that path maps to a
//   drive path again;
// - a file made through a host path that named nothing is the one its drive path names;
// - every name FindFirstFile lists in a folder a drive path names maps back to an entry there.
#include "FuzzSupport.h"

#include <windows.h>
#include <host/Drives.h>
#include <host/Paths.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string g_input;
std::string g_root;      // the scratch folder, as the host resolves it
std::string g_working;   // the working folder the relative names are taken against: a link
int g_layout = -1;

void Check(bool ok, const char* what)
{
    if (!ok)
        fuzz::Fail(what, g_input);
}

std::optional<std::pair<dev_t, ino_t>> Identity(const std::string& hostPath)
{
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0 && lstat(hostPath.c_str(), &st) != 0)
        return std::nullopt;
    return std::make_pair(st.st_dev, st.st_ino);
}

// Whether the folder a host path names lies in the scratch folder (the only place the target
// makes files in or lists).
bool InScratch(const std::string& folder)
{
    char* real = realpath(folder.c_str(), nullptr);
    if (!real)
        return false;
    const std::string text = real;
    std::free(real);
    return text == g_root || text.compare(0, g_root.size() + 1, g_root + "/") == 0;
}

struct Drive {
    char letter;
    const char* folder;  // below the scratch folder when it starts with "/", else against the working folder
};

// The layouts the first byte picks from.
const std::vector<std::vector<Drive>> kLayouts = {
    {{'T', "/t"}, {'O', "/out"}},
    {{'C', ""}, {'T', "/t"}, {'O', "/out/x"}},
    {{'D', "../disc"}, {'S', "./in/..//in/."}, {'U', ".."}, {'T', "../../../t"}, {'A', "../../../a-much-longer-name"}},
    {{'T', "/t/lnk"}, {'O', "/out"}, {'L', "/t"}, {'X', "/out/x/back/sub"}},
    {{'C', ""}, {'W', "/"}, {'T', "/t/sub"}},
};

void UseLayout(int layout)
{
    if (layout == g_layout)
        return;
    g_layout = layout;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        host::UnmapDrive(letter);
    // Relative drive folders are taken against the working folder, as the shell spells it.
    const fs::path saved = fs::current_path();
    const char* pwd = std::getenv("PWD");
    const std::string savedPwd = pwd ? pwd : "";
    fs::current_path(g_working);
    setenv("PWD", g_working.c_str(), 1);
    for (const Drive& drive : kLayouts[static_cast<std::size_t>(layout)]) {
        const std::string folder = drive.folder;
        if (folder.empty())
            host::MapDrive(drive.letter, "/");
        else
            host::MapDrive(drive.letter, folder[0] == '/' ? fuzz::ScratchFolder().string() + folder : folder);
    }
    fs::current_path(saved);
    if (pwd)
        setenv("PWD", savedPwd.c_str(), 1);
    else
        unsetenv("PWD");
}

void Write(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Every name listed in the folder a drive path names maps back to an entry there.
void CheckListing(const std::string& platformFolder, const std::string& hostFolder)
{
    const std::string folder = platformFolder.back() == '\\' ? platformFolder : platformFolder + "\\";
    WIN32_FIND_DATA data;
    HANDLE search = FindFirstFile((folder + "*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return;
    const std::optional<std::pair<dev_t, ino_t>> listed = Identity(hostFolder);
    do {
        const std::string name = data.cFileName;
        if (name == "." || name == "..")
            continue;
        const std::optional<std::string> entry = host::ToHostPath(folder + name);
        Check(entry.has_value(), "a listed name maps to no host path");
        Check(Identity(*entry).has_value(), "a listed name maps to a host path that names nothing");
        Check(Identity(entry->substr(0, entry->rfind('/'))) == listed, "a listed name maps to another folder's entry");
        Check(host::FromHostPath(*entry).has_value(), "a listed name's host path maps to no drive path");
    } while (FindNextFile(search, &data));
    FindClose(search);
}

}  // namespace

void FuzzSetUp()
{
    const fs::path& w = fuzz::ScratchFolder();
    Write(w / "t" / "f", "t/f");
    Write(w / "t" / "sub" / "g", "g");
    Write(w / "t" / "NOTES", "notes");
    Write(w / "t" / "caf\xC3\xA9", "cafe");
    for (const char* odd : {"a\\b", "a1..", "a ", "\xC0\xAF", "x\xC1\x9C", "\xFF", "what?", "a:b", "tab\t"})
        Write(w / "t" / odd, "odd");
    Write(w / "out" / "f", "out/f");
    Write(w / "out" / "x" / "h", "h");
    Write(w / "data" / "proj" / "disc" / "d", "d");
    Write(w / "a-much-longer-name" / "x" / "h", "h");
    fs::create_directories(w / "data" / "proj" / "sub" / "in");
    fs::create_directories(w / "home");
    fs::create_directory_symlink("../out/x", w / "t" / "lnk");
    fs::create_directory_symlink("../a-much-longer-name/x", w / "t" / "far");
    fs::create_directory_symlink(".", w / "t" / "up");
    fs::create_symlink("sub/g", w / "t" / "flnk");
    fs::create_symlink("nowhere", w / "t" / "dang");
    fs::create_symlink("loop", w / "t" / "loop");
    fs::create_directory_symlink("../../t", w / "out" / "x" / "back");
    fs::create_directory_symlink("../data/proj/sub", w / "home" / "ln");
    g_root = fs::canonical(w).string();
    g_working = (w / "home" / "ln").string();
}

void WriteFuzzSeeds(const fuzz::SeedSink& seeds)
{
    const std::pair<const char*, std::string> paths[] = {
        {"dotdot-after-link", std::string("\0/t/lnk/../f", 12)},
        {"dotdot-after-link-c", std::string("\1/t/lnk/../../t/sub/./g", 23)},
        {"link-kept", std::string("\0/t/lnk/h", 9)},
        {"link-back", std::string("\3/t/lnk/back/lnk/../x/h", 23)},
        {"relative-drives", std::string("\2../disc/d", 10)},
        {"relative-in", std::string("\2in/./../../disc//d", 19)},
        {"working-folder", std::string("\2.", 2)},
        {"far", std::string("\2../../../t/far/h", 17)},
        {"dangling", std::string("\0/t/dang/../f", 13)},
        {"loop", std::string("\1/t/loop/../f", 13)},
        {"file-link", std::string("\0/t/flnk/../f", 13)},
        {"file-dot", std::string("\0/t/f/.", 7)},
        {"missing", std::string("\0/t/missing/../f", 16)},
        {"to-be-made", std::string("\0/t/lnk/../made", 15)},
        {"case", std::string("\0/t/notes", 9)},
        {"backslash", std::string("\0/t/a\\b", 7)},
        {"trailing-dots", std::string("\0/t/a1..", 8)},
        {"overlong", std::string("\4/t/\xC0\xAF", 6)},
        {"invalid", std::string("\0/t/\xFF", 5)},
        {"spelt", std::string("\0/t/caf\xC3\xA9", 9)},
        {"listing", std::string("\0/t", 3)},
        {"up", std::string("\4/t/up/up/../sub//g", 19)},
    };
    for (const auto& [name, bytes] : paths)
        seeds.Add(name, bytes);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    g_input.assign(reinterpret_cast<const char*>(pData), nSize);
    UseLayout(pData[0] % static_cast<int>(kLayouts.size()));
    std::string text = g_input.substr(1);
    text = text.substr(0, text.find('\0'));
    if (text.empty())
        return 0;
    const std::string hostPath = text[0] == '/' ? fuzz::ScratchFolder().string() + text : g_working + "/" + text;
    const std::optional<std::pair<dev_t, ino_t>> named = Identity(hostPath);
    const std::optional<std::string> platform = host::FromHostPath(hostPath);
    if (!platform)
        return 0;
    const std::optional<std::string> back = host::ToHostPath(*platform);
    Check(back.has_value(), "a drive path that FromHostPath gave maps to no host path");
    Check(Identity(*back) == named, "host path -> drive path -> host path names another file");
    Check(host::FromHostPath(*back).has_value(), "the host path a drive path maps to maps to no drive path");

    struct stat st;
    if (named && stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && InScratch(hostPath))
        CheckListing(*platform, *back);
    // A name not made yet: the file made through the host path is the one the drive path names.
    const std::size_t slash = hostPath.rfind('/');
    const std::string name = hostPath.substr(slash + 1);
    if (!named && !name.empty() && name != "." && name != ".." && InScratch(hostPath.substr(0, slash))) {
        const int fd = open(hostPath.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            const bool same = Identity(*back) == Identity(hostPath);
            unlink(hostPath.c_str());
            Check(same, "a file made through the host path is not the one its drive path names");
        }
    }
    return 0;
}
