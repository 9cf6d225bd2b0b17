// The fixture of the connection library's tests: drive T: on a fresh folder, the emulated system
// tree (with the registry) below it, and the calling program "T:\prog\vl00i1se.exe", so that
// "portix.ini", "portix.log" and the sockets files land in T:\prog. The platform is Windows NT
// and the library's INI-only flag is off unless a test changes them.
#pragma once

#include <windows.h>

#include <portixcmn/PortixCmn.h>
#include <portix/Dialer.h>

#include <host/Drives.h>
#include <host/Paths.h>
#include <host/SystemVersion.h>

#include <TempDir.h>
#include <Waits.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The global values' registry key of the program "vl00i1se".
inline constexpr const char* kRoot = "SOFTWARE\\Norvik\\Portix\\vl00i1se";

class PortixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char current[MAX_PATH];
        GetCurrentDirectory(MAX_PATH, current);
        m_savedCurrent = current;
        std::filesystem::create_directories(dir.path() / "drive" / "prog");
        std::filesystem::create_directories(dir.path() / "system");
        host::MapDrive('T', (dir.path() / "drive").string(), DRIVE_FIXED, "TESTDRIVE");
        host::SetSystemRoot((dir.path() / "system").string());
        host::SetProgramPlatformPath("T:\\prog\\vl00i1se.exe");
        host::SetReportedSystem(host::ReportedSystem::WindowsNT);
        dlrSetUseIniFileOnly(FALSE);
        ASSERT_TRUE(SetCurrentDirectory("T:\\"));
    }
    void TearDown() override
    {
        logTerminateLogging();
        dlrSetUseIniFileOnly(FALSE);
        host::ResetReportedSystem();
        host::SetProgramPlatformPath("");
        SetCurrentDirectory(m_savedCurrent.c_str());
        host::ResetDrives();
    }

    // Host path of a name below the drive's folder ("prog/portix.ini").
    std::filesystem::path Host(const std::string& relative) const { return dir.path() / "drive" / relative; }
    void Write(const std::string& relative, const std::string& bytes) const { dir.Write("drive/" + relative, bytes); }
    std::string Read(const std::string& relative) const { return dir.Read("drive/" + relative); }

    // A REG_SZ value of HKEY_CURRENT_USER as stored, or "<missing>".
    static std::string Registry(const std::string& keyPath, const char* name)
    {
        HKEY key = NULL;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return "<missing>";
        char buffer[1024] = {};
        DWORD size = sizeof buffer - 1;
        LSTATUS status = RegQueryValueEx(key, name, NULL, NULL, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? std::string(buffer) : "<missing>";
    }
    // A value of "portix.ini", or "<missing>".
    static std::string Ini(const char* section, const char* key)
    {
        char buffer[1024] = {};
        GetPrivateProfileString(section, key, "<missing>", buffer, sizeof buffer, "T:\\prog\\portix.ini");
        return buffer;
    }

    TempDir dir;

private:
    std::string m_savedCurrent;
};

// The stand-in programs (the browser and the monitor window) write "ping" to their reports when a
// WM_APP reaches their window. Pings every running stand-in whose report is in `folder` (named
// "<prefix><process id>.txt") and waits until each report holds "ping" or "quit": whatever was
// posted to them before has been handled.
inline bool PingStandins(const std::filesystem::path& folder, const std::string& prefix)
{
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND window, LPARAM all) {
            reinterpret_cast<std::vector<HWND>*>(all)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    std::vector<std::filesystem::path> pinged;
    for (HWND window : windows) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        const auto report = folder / (prefix + std::to_string(processId) + ".txt");
        if (processId != 0 && std::filesystem::exists(report) && PostMessageA(window, WM_APP, 0, 0))
            pinged.push_back(report);
    }
    return waits::WaitUntil([&] {
        for (const auto& report : pinged) {
            std::ifstream in(report);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (text.find("ping\n") == std::string::npos && text.find("quit\n") == std::string::npos)
                return false;
        }
        return true;
    });
}

// One dialer library loaded from the program's folder, its exports bound by ordinal.
struct Dialer {
    HMODULE module = NULL;
    DLRINFORMATIONPROC information = nullptr;
    DLRPROC connect = nullptr, disconnect = nullptr, isConnected = nullptr, configure = nullptr,
            setupWinsock = nullptr;
    DLRLAUNCHBROWSERPROC launch = nullptr;
    DLRSETCONNECTIONTYPEPROC setType = nullptr;

    bool Load(const char* file)
    {
        module = LoadLibrary(file);
        if (!module)
            return false;
        auto bind = [&](int ordinal) { return GetProcAddress(module, MAKEINTRESOURCE(ordinal)); };
        information = reinterpret_cast<DLRINFORMATIONPROC>(bind(1));
        connect = reinterpret_cast<DLRPROC>(bind(2));
        disconnect = reinterpret_cast<DLRPROC>(bind(3));
        isConnected = reinterpret_cast<DLRPROC>(bind(4));
        configure = reinterpret_cast<DLRPROC>(bind(5));
        launch = reinterpret_cast<DLRLAUNCHBROWSERPROC>(bind(6));
        setupWinsock = reinterpret_cast<DLRPROC>(bind(7));
        setType = reinterpret_cast<DLRSETCONNECTIONTYPEPROC>(bind(8));
        return information && connect && disconnect && isConnected && configure && launch && setupWinsock && setType;
    }
};
