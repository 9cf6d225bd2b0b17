/*
 * Tests the emulated drive letters: which letters exist and of what type, volume labels and serial
 * numbers, free space, read-only CD-ROM drives, drives with no disc, and how the drive map is
 * loaded and resolved. Each test sets up drives through host calls such as MapDrive, SwapDisc,
 * SetDriveLabel, SetDriveMedia and SetDriveFreeSpace. It then checks what the Win32 calls
 * (GetLogicalDrives, GetDriveType, GetVolumeInformation, GetDiskFreeSpace and the file calls)
 * report. The tests that set T:'s free space clear it again at the end. ResetDrives rebuilds the
 * map from the environment variables present at the moment it runs.
 */
#include "FilesTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

namespace {

// Turns a failing GetVolumeInformation into the text "<error N>" built from GetLastError, so one
// string comparison checks both labels and failures. The caller's serial pointer is passed
// through, so it may be null.
std::string Label(const char* root, DWORD* serial = nullptr)
{
    char label[64] = "";
    char fileSystem[16] = "";
    if (!GetVolumeInformation(root, label, sizeof label, serial, nullptr, nullptr, fileSystem, sizeof fileSystem))
        return "<error " + std::to_string(GetLastError()) + ">";
    return label;
}

}  // namespace

class Drives : public TestDrive {};

TEST_F(Drives, LettersTypesAndRootStrings)
{
    std::filesystem::create_directories(dir.path() / "disc");
    host::MapDrive('E', (dir.path() / "disc").string(), DRIVE_CDROM, "DISC_ONE");
    DWORD mask = GetLogicalDrives();
    // Letters map to bits from A at bit 0, so bit 2 is C:, bit 4 is E: and bit 19 is T:.
    EXPECT_EQ(mask & (1u << 2 | 1u << 4 | 1u << 19), 1u << 2 | 1u << 4 | 1u << 19);  // C:, E:, T:
    // Bit 16 is Q:, which is unmapped; the cases below also expect it to have no root.
    EXPECT_EQ(mask & (1u << 16), 0u);

    char strings[128];
    DWORD length = GetLogicalDriveStrings(sizeof strings, strings);
    std::string all(strings, length);
    EXPECT_NE(all.find(std::string("E:\\\0", 4)), std::string::npos);
    EXPECT_NE(all.find(std::string("T:\\\0", 4)), std::string::npos);
    EXPECT_EQ(strings[length], '\0');
    // With a 3-byte buffer the call copies nothing and returns the size it needs, which is the
    // length plus that final null.
    EXPECT_EQ(GetLogicalDriveStrings(3, strings), length + 1);

    struct Case {
        const char* root;
        UINT type;
    };
    // GetDriveType ignores case and accepts a root without its backslash. A subfolder counts as no
    // root. A null root means the current drive, expected here to be a fixed one.
    const Case cases[] = {
        {"C:\\", DRIVE_FIXED}, {"e:\\", DRIVE_CDROM}, {"E:", DRIVE_CDROM}, {"T:\\", DRIVE_FIXED},
        {"Q:\\", DRIVE_NO_ROOT_DIR}, {"T:\\sub\\", DRIVE_NO_ROOT_DIR}, {nullptr, DRIVE_FIXED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDriveType(c.root), c.type) << (c.root ? c.root : "(current)");

    EXPECT_TRUE(host::UnmapDrive('E'));
    EXPECT_EQ(GetDriveType("E:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
    // Unmapping a letter that is already gone fails.
    EXPECT_FALSE(host::UnmapDrive('E'));
}

TEST_F(Drives, DiscSwapIsSeenByGetVolumeInformation)
{
    dir.Write("disc1/VOLUME1.DAT", "first");
    dir.Write("disc2/VOLUME2.DAT", "second");
    host::MapDrive('E', (dir.path() / "disc1").string(), DRIVE_CDROM, "ENCYC_1");
    DWORD serial1 = 0;
    DWORD serial2 = 0;
    EXPECT_EQ(Label("E:\\", &serial1), "ENCYC_1");

    char label[32];
    char fileSystem[16];
    DWORD maxComponent = 0;
    DWORD flags = 0;
    // Only the figures for a CD are checked here: the CDFS file system, a 255-character name limit
    // and the read-only volume flag.
    ASSERT_TRUE(GetVolumeInformation("E:\\", label, sizeof label, nullptr, &maxComponent, &flags, fileSystem,
                                     sizeof fileSystem));
    EXPECT_STREQ(fileSystem, "CDFS");
    EXPECT_EQ(maxComponent, 255u);
    EXPECT_TRUE(flags & FILE_READ_ONLY_VOLUME);

    // The user puts the second disc in: new label, new serial number, new contents.
    ASSERT_TRUE(host::SwapDisc('E', (dir.path() / "disc2").string(), "ENCYC_2"));
    EXPECT_EQ(Label("E:\\", &serial2), "ENCYC_2");
    EXPECT_NE(serial1, serial2);
    // Files were written in upper case and are looked up in lower case, so lookups ignore case;
    // the first disc's file must be gone after the swap.
    EXPECT_EQ(GetFileAttributes("E:\\volume1.dat"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadAll("E:\\volume2.dat"), "second");

    // A label change alone (same folder), with a chosen serial number.
    ASSERT_TRUE(host::SetDriveLabel('E', "OTHER", 0x12345678));
    EXPECT_EQ(Label("E:\\", &serial2), "OTHER");
    EXPECT_EQ(serial2, 0x12345678u);

    // No disc at all: the drive is not ready.
    ASSERT_TRUE(host::SetDriveMedia('E', false));
    // With no media, GetVolumeInformation fails. File lookups fail with ERROR_NOT_READY, while
    // GetDriveType still reports a CD-ROM.
    EXPECT_EQ(Label("E:\\"), "<error 21>");
    EXPECT_EQ(GetFileAttributes("E:\\volume2.dat"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
    EXPECT_EQ(GetDriveType("E:\\"), static_cast<UINT>(DRIVE_CDROM));

    struct Case {
        const char* root;
        DWORD error;
    };
    // "E:" without its backslash is refused as an invalid name even though the drive is empty,
    // while GetDriveType accepted the same form. An unmapped letter fails as path not found.
    const Case failures[] = {{"E:", ERROR_INVALID_NAME}, {"Q:\\", ERROR_PATH_NOT_FOUND}, {"T:\\sub\\", ERROR_INVALID_NAME}};
    for (const Case& c : failures)
        EXPECT_EQ(Label(c.root), "<error " + std::to_string(c.error) + ">") << c.root;
    // A label buffer too small.
    EXPECT_FALSE(GetVolumeInformation("T:\\", label, 4, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(Drives, SetVolumeLabelKeepsTheSerialNumber)
{
    DWORD before = 0;
    DWORD after = 0;
    // Only the serial number is kept; the label returned here is not checked.
    Label("T:\\", &before);
    ASSERT_TRUE(SetVolumeLabel("T:\\", "RENAMED"));
    EXPECT_EQ(Label("T:\\", &after), "RENAMED");
    EXPECT_EQ(before, after);
}

TEST_F(Drives, FreeSpaceCanBeSetForTests)
{
    ULARGE_INTEGER available;
    ULARGE_INTEGER total;
    ULARGE_INTEGER totalFree;
    // The host's figures by default.
    ASSERT_TRUE(GetDiskFreeSpaceEx("T:\\", &available, &total, &totalFree));
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_LE(available.QuadPart, total.QuadPart);

    struct Case {
        std::uint64_t freeBytes;
        std::uint64_t totalBytes;
        // 8 sectors of 512 bytes make 4096-byte clusters. For example, 1048576 / 4096 = 256, and
        // (5 << 30) / 4096 = 1310720.
        DWORD freeClusters;  // clusters of 8 x 512 bytes
    };
    const Case cases[] = {
        {1048576, 2097152, 256},
        {0, 1048576, 0},
        {5ull << 30, 8ull << 30, 1310720},  // over 4 GB: only the Ex form shows all of it
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(host::SetDriveFreeSpace('T', c.freeBytes, c.totalBytes));
        ASSERT_TRUE(GetDiskFreeSpaceEx("T:\\", &available, &total, &totalFree));
        EXPECT_EQ(available.QuadPart, c.freeBytes);
        // A set free-space figure is reported both as available to the caller and as free on the
        // drive.
        EXPECT_EQ(totalFree.QuadPart, c.freeBytes);
        EXPECT_EQ(total.QuadPart, c.totalBytes);
        DWORD sectorsPerCluster = 0;
        DWORD bytesPerSector = 0;
        DWORD freeClusters = 0;
        DWORD totalClusters = 0;
        ASSERT_TRUE(GetDiskFreeSpace("T:\\", &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters));
        EXPECT_EQ(sectorsPerCluster * bytesPerSector, 4096u);
        EXPECT_EQ(freeClusters, c.freeClusters);
        // The total cluster count times 4096 must give back the set total; for 8 GB that is
        // 2097152 clusters, which still fits in a DWORD.
        EXPECT_EQ(static_cast<std::uint64_t>(totalClusters) * 4096, c.totalBytes);
    }
    // A folder of the drive reports the drive's figures; a missing one fails.
    ASSERT_TRUE(CreateDirectory("T:\\sub", nullptr));
    ASSERT_TRUE(GetDiskFreeSpaceEx("T:\\SUB", &available, nullptr, nullptr));
    // The value left over from the last case, 5 GB, is reported for a folder of the drive as well
    // as for its root.
    EXPECT_EQ(available.QuadPart, 5ull << 30);
    EXPECT_FALSE(GetDiskFreeSpaceEx("T:\\missing\\", &available, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    ASSERT_TRUE(host::ClearDriveFreeSpace('T'));
    ASSERT_TRUE(GetDiskFreeSpaceEx("T:\\", &available, &total, nullptr));
    // Once cleared, the drive reports the host's figures again, no longer the 8 GB that was set.
    EXPECT_NE(total.QuadPart, 8ull << 30);
}

// A drive given a free-space figure takes no write that would grow its files by more: the write
// fails with ERROR_DISK_FULL and writes nothing; writing over what a file holds needs no room.
TEST_F(Drives, WritesBeyondASetFreeSpaceFailAsADiskFull)
{
    ASSERT_TRUE(host::SetDriveFreeSpace('T', 10, 1000));
    HANDLE file = CreateFile("T:\\full.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Starts at 99 so the check on the next lines shows the failed write really set it to 0.
    DWORD written = 99;
    EXPECT_FALSE(WriteFile(file, "eleven char", 11, &written, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(written, 0u);
    // Exactly the 10 free bytes fit, which leaves no room at all.
    EXPECT_TRUE(WriteFile(file, "ten chars!", 10, &written, nullptr));
    EXPECT_EQ(written, 10u);
    ASSERT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
    EXPECT_TRUE(WriteFile(file, "TEN", 3, &written, nullptr)) << "over the file's own bytes";
    CloseHandle(file);
    // The result is "te", then the three bytes written at offset 2, then the rest of the first
    // write.
    EXPECT_EQ(ReadAll("T:\\full.txt"), "teTENhars!");
    ASSERT_TRUE(host::ClearDriveFreeSpace('T'));
}

TEST_F(Drives, CdRomDrivesAreReadOnly)
{
    dir.Write("disc/DATA.BIN", "xyz");
    host::MapDrive('E', (dir.path() / "disc").string(), DRIVE_CDROM, "DISC");
    EXPECT_EQ(ReadAll("E:\\data.bin"), "xyz");
    // Files on a CD-ROM drive carry the read-only attribute. Opening for writing, creating a
    // folder and deleting all fail with ERROR_ACCESS_DENIED.
    EXPECT_TRUE(GetFileAttributes("E:\\data.bin") & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(CreateFile("E:\\data.bin", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(CreateDirectory("E:\\new", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteFile("E:\\data.bin"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ULARGE_INTEGER available;
    ASSERT_TRUE(GetDiskFreeSpaceEx("E:\\", &available, nullptr, nullptr));
    // A CD-ROM reports no free space.
    EXPECT_EQ(available.QuadPart, 0u);
}

// A CD-ROM drive whose folder is missing has no disc in it: every question about it is answered
// as for an empty drive, until the folder appears (the disc is put in).
TEST_F(Drives, CdRomDriveWithoutItsFolderHoldsNoDisc)
{
    const std::string folder = (dir.path() / "absent").string();
    host::MapDrive('E', folder, DRIVE_CDROM, "DISC");
    host::MapDrive('F', (dir.path() / "gone").string(), DRIVE_REMOVABLE, "STICK");
    EXPECT_EQ(GetDriveType("E:\\"), static_cast<UINT>(DRIVE_CDROM));
    EXPECT_TRUE(GetLogicalDrives() & (1u << 4));
    // A removable drive with a missing folder also counts as having no disc: no label,
    // ERROR_NOT_READY on file lookups, and no free-space figures.
    for (const char* root : {"E:\\", "F:\\"}) {
        SCOPED_TRACE(root);
        EXPECT_EQ(Label(root), "<error " + std::to_string(ERROR_NOT_READY) + ">");
        EXPECT_EQ(GetFileAttributes((std::string(root) + "info_dat").c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
        ULARGE_INTEGER available;
        EXPECT_FALSE(GetDiskFreeSpaceEx(root, &available, nullptr, nullptr));
    }
    auto drive = host::FindDrive('E');
    ASSERT_TRUE(drive);
    EXPECT_FALSE(drive->mediaPresent);

    // The disc goes in.
    dir.Write("absent/DATA.BIN", "xyz");
    EXPECT_EQ(Label("E:\\"), "DISC");
    EXPECT_EQ(ReadAll("E:\\data.bin"), "xyz");
    // A fixed drive whose folder is missing is not a drive without a disc.
    host::MapDrive('G', (dir.path() / "nowhere").string(), DRIVE_FIXED, "HD");
    EXPECT_TRUE(host::FindDrive('G')->mediaPresent);
}

TEST_F(Drives, ConfigurationFromFileAndEnvironment)
{
    std::filesystem::create_directories(dir.path() / "disc");
    std::filesystem::create_directories(dir.path() / "stick");
    std::filesystem::create_directories(dir.path() / "net");
    {
        std::ofstream ini(dir.path() / "drives.ini");
        // The lines show what the file accepts: a ';' comment line, section names with or without
        // the colon, spaces around '=', a Path relative to the file's own folder, a hexadecimal
        // Serial and a FreeSpace in bytes.
        ini << "; the test machine\n"
               "[D:]\n"
               "Path = disc\n"
               "Type = cdrom\n"
               "Label = FROM_FILE\n"
               "Serial = 1A2B3C4D\n"
               "FreeSpace = 4096\n"
               "[F]\n"
               "Path=" << (dir.path() / "net").string() << "\n"
               "Type=remote\n";
    }
    // VL_DRIVES entries are separated by ';' and written as letter=folder,type,label. "C=" with no
    // folder removes C: from the map.
    std::string list = "G=" + (dir.path() / "stick").string() + ",removable,STICK;C=";
    setenv("VL_DRIVE_MAP", (dir.path() / "drives.ini").c_str(), 1);
    setenv("VL_DRIVES", list.c_str(), 1);
    host::ResetDrives();
    // The variables are read only during ResetDrives, so they can be removed right after it.
    unsetenv("VL_DRIVE_MAP");
    unsetenv("VL_DRIVES");

    auto d = host::FindDrive('D');
    ASSERT_TRUE(d);
    EXPECT_EQ(d->hostFolder, (dir.path() / "disc").string());  // relative to the file's folder
    EXPECT_EQ(d->type, static_cast<UINT>(DRIVE_CDROM));
    DWORD serial = 0;
    EXPECT_EQ(Label("D:\\", &serial), "FROM_FILE");
    EXPECT_EQ(serial, 0x1A2B3C4Du);
    ULARGE_INTEGER available;
    ASSERT_TRUE(GetDiskFreeSpaceEx("D:\\", &available, nullptr, nullptr));
    EXPECT_EQ(available.QuadPart, 4096u);
    EXPECT_EQ(GetDriveType("F:\\"), static_cast<UINT>(DRIVE_REMOTE));
    EXPECT_EQ(GetDriveType("G:\\"), static_cast<UINT>(DRIVE_REMOVABLE));
    EXPECT_EQ(Label("G:\\"), "STICK");
    EXPECT_EQ(GetDriveType("C:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));  // "C=" unmapped it

    host::ResetDrives();  // back to the plain configuration
    EXPECT_FALSE(host::FindDrive('D'));
    EXPECT_EQ(GetDriveType("C:\\"), static_cast<UINT>(DRIVE_FIXED));
}

// A relative drive folder names what the host opens from the working folder: from a working
// folder reached through a link, "../disc" is the folder `ls ../disc` lists there, beside where
// the link leads, not beside the link. The shell's spelling (PWD) stays where it names the same
// folder.
TEST_F(Drives, RelativeFoldersAreTheFoldersTheHostOpens)
{
    namespace fs = std::filesystem;
    fs::create_directories(dir.path() / "data" / "proj" / "sub" / "in");
    for (const char* folder : {"disc", "disc2", "system"})
        fs::create_directories(dir.path() / "data" / "proj" / folder);
    fs::create_directories(dir.path() / "home");
    fs::create_directory_symlink("../data/proj/sub", dir.path() / "home" / "ln");
    const std::string linked = (dir.path() / "home" / "ln").string();
    const std::string real = fs::canonical(dir.path() / "data" / "proj").string();

    struct WorkingFolderPutBack {
        fs::path folder = fs::current_path();
        // Records whether PWD was set at all, so the destructor can restore it or remove it.
        std::optional<std::string> pwd = std::getenv("PWD") ? std::optional<std::string>(std::getenv("PWD")) : std::nullopt;
        // The destructor runs even when an ASSERT returns early, restoring the working folder and
        // PWD and removing both drive variables.
        ~WorkingFolderPutBack()
        {
            fs::current_path(folder);
            if (pwd)
                setenv("PWD", pwd->c_str(), 1);
            else
                unsetenv("PWD");
            unsetenv("VL_DRIVES");
            unsetenv("VL_SYSTEM_ROOT");
        }
    } putBack;
    fs::current_path(linked);
    setenv("PWD", linked.c_str(), 1);
    // S spells "in" in a roundabout way; it resolves through the link, as PWD names it. D and U
    // climb out of the link, so they resolve beside where the link leads.
    setenv("VL_DRIVES", "D=../disc,cdrom,X;S=./in/..//in/.;U=..", 1);
    setenv("VL_SYSTEM_ROOT", "../system", 1);
    host::ResetDrives();
    struct Case {
        char letter;
        const char* asListed;  // as `ls` finds it from the working folder
        std::string folder;
    };
    const Case cases[] = {
        {'D', "../disc", real + "/disc"},
        {'S', "in", linked + "/in"},  // through the link, spelt as the shell spells it
        {'U', "..", real},
    };
    for (const Case& c : cases) {
        const std::optional<host::DriveInfo> drive = host::FindDrive(c.letter);
        ASSERT_TRUE(drive) << c.letter;
        EXPECT_EQ(drive->hostFolder, c.folder) << c.letter;
        // Each resolved folder must be the same folder that the relative spelling reaches from the
        // working folder.
        EXPECT_TRUE(fs::equivalent(drive->hostFolder, c.asListed)) << c.letter;
    }
    EXPECT_EQ(host::SystemRoot(), real + "/system");
    // SwapDisc and MapDrive resolve relative folders the same way as the environment list does.
    EXPECT_TRUE(host::SwapDisc('D', "../disc2", "DISC2", 2));
    EXPECT_EQ(host::FindDrive('D')->hostFolder, real + "/disc2");
    host::MapDrive('M', "./../disc");
    EXPECT_EQ(host::FindDrive('M')->hostFolder, real + "/disc");
    host::MapDrive('N', "in/../in");
    EXPECT_EQ(host::FindDrive('N')->hostFolder, linked + "/in");
}
