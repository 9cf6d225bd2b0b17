// Fixture of the application cases that go online: the loopback update server serving an update
// set, reached over the real connection engine and a dialer. By default, set up before each case:
// the scripted test dialer, the sample update set and the clock in July 1999 (the set's newest
// month). A fixture made with OnlineAt::byCase leaves the services off until its case chooses a
// dialer and an update set with UseOnline (and can drop them again with LeaveOnline), or only
// puts the connection libraries in place with UseConnectionLibraries, for a case that configures
// its connection itself.
#pragma once

#include "AppTestSupport.h"

#include <portix/Portix.h>
#include <portix/Status.h>
#include <portixcmn/PortixCmn.h>

#include <UpdateServer.h>
#include <UpdateSetWriter.h>

#include <host/Clock.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

namespace apptest {

constexpr int kUpdateNowRow = 8;
constexpr std::int64_t kJuly1999 = 932040000000;  // 15 July 1999, 12:00 UTC

// A dialer as the connection settings name it: the provider, the library in the program's
// folder and the name the settings give it.
struct OnlineDialer {
    const char* provider;
    const char* library;
    const char* dll;
};
// The scripted test dialer, answering as the case tells it (ScriptedOnlineAppTest::Answer).
constexpr OnlineDialer kScriptedDialer{"Scripted Provider", "libptdtest.so", "PTDTEST.DLL"};
// The generic dialer: a local network whose browser is the system's default.
constexpr OnlineDialer kGenericDialer{"Generic Dialer", "libptdgenrc.so", "PTDGENRC.DLL"};

// What the loopback server serves: the sample update set, or a manifest that offers nothing.
enum class OnlineUpdates { sample, none };

// When the online services are set up: before each case, or when the case asks.
enum class OnlineAt { setUp, byCase };

class ScriptedOnlineAppTest : public AppTest {
protected:
    explicit ScriptedOnlineAppTest(OnlineAt at = OnlineAt::setUp) : at(at) {}

    void SetUp() override
    {
        AppTest::SetUp();
        if (at == OnlineAt::setUp) {
            host::UseTestClock(kJuly1999, host::ClockMilliseconds());
            UseOnline(kScriptedDialer, OnlineUpdates::sample);
        }
    }
    void TearDown() override
    {
        if (Scripted() != nullptr)
            Answer("isconnected", PTX_NOT_ESTABLISHED);
        AppTest::TearDown();
        server.reset();
        dlrSetDefaultConnection();
        CPortix().Initialize();
        logTerminateLogging();
    }

    // The online services over the dialer (its library beside the program, the settings naming
    // it), against the loopback server serving the updates.
    void UseOnline(const OnlineDialer& dialer, OnlineUpdates updates)
    {
        namespace fs = std::filesystem;
        UseConnectionLibraries({dialer.library});
        ASSERT_EQ(dlrSetConfiguredIsp(dialer.provider), 0);
        ASSERT_EQ(dlrSetSupportDll(dialer.provider, "ISPWSOCK.DLL"), 0);
        ASSERT_EQ(dlrSetDialerDll(dialer.provider, dialer.dll), 0);
        if (updates == OnlineUpdates::sample)
            discbuilder::WriteUpdateSet(fs::path(VL_SAMPLE_DIR) / "updates", set.path());
        else
            std::ofstream(set.path() / "online.upd", std::ios::binary)
                << discbuilder::UpdateManifestText(discbuilder::UpdateSetContent{});
        server = std::make_unique<updateserver::UpdateServer>(updateserver::Options(set.str()));
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        UseUpdateSite(server->BaseUrl());
        dialerLibrary = dialer.library;
    }
    // The connection engine's settings library and these dialer libraries beside the program,
    // and a system folder of the case's own where the engine keeps its settings.
    void UseConnectionLibraries(std::initializer_list<const char*> dialers)
    {
        namespace fs = std::filesystem;
        const auto bin = fs::read_symlink("/proc/self/exe").parent_path();
        fs::create_symlink(bin / "libportixcmn.so", Prog() / "libportixcmn.so");
        for (const char* library : dialers)
            fs::create_symlink(bin / library, Prog() / library);
        fs::create_directories(dir.path() / "system");
        host::SetSystemRoot((dir.path() / "system").string());
    }
    // The online services on, reaching the update service at that address on the loopback host.
    void UseUpdateSite(const std::string& site)
    {
        SetProfile("Online", "Disable", "0");
        SetProfile("Online", "Host", "127.0.0.1");
        SetProfile("Online", "Site", site.c_str());
    }
    // Undoes UseOnline after the program's exit, for a case that goes online again.
    void LeaveOnline()
    {
        namespace fs = std::filesystem;
        server.reset();
        for (const std::string& library : {std::string("libportixcmn.so"), dialerLibrary})
            fs::remove(Prog() / library);
        for (const auto& entry : fs::directory_iterator(set.path()))
            fs::remove_all(entry.path());
    }

    static HMODULE Scripted() { return GetModuleHandle("PTDTEST.DLL"); }
    // The scripted dialer's answer to one of its operations from now on.
    static void Answer(const char* operation, int code)
    {
        auto set = reinterpret_cast<void (*)(const char*, int)>(GetProcAddress(Scripted(), "ScriptSetAnswer"));
        ASSERT_NE(set, nullptr);
        set(operation, code);
    }

    TempDir set;
    std::unique_ptr<updateserver::UpdateServer> server;

private:
    OnlineAt at;
    std::string dialerLibrary;
};

}  // namespace apptest
