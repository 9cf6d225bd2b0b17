// Fixture of the application cases that go online: the loopback update server serving the sample
// update set, reached over the real connection engine and the scripted test dialer, with the
// clock in July 1999 (the set's newest month).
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
#include <memory>
#include <string>

namespace apptest {

constexpr int kUpdateNowRow = 8;
constexpr std::int64_t kJuly1999 = 932040000000;  // 15 July 1999, 12:00 UTC

class ScriptedOnlineAppTest : public AppTest {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        AppTest::SetUp();
        host::UseTestClock(kJuly1999, host::ClockMilliseconds());
        const auto bin = fs::read_symlink("/proc/self/exe").parent_path();
        for (const char* library : {"libportixcmn.so", "libptdtest.so"})
            fs::create_symlink(bin / library, Prog() / library);
        fs::create_directories(dir.path() / "system");
        host::SetSystemRoot((dir.path() / "system").string());
        ASSERT_EQ(dlrSetConfiguredIsp("Scripted Provider"), 0);
        ASSERT_EQ(dlrSetSupportDll("Scripted Provider", "ISPWSOCK.DLL"), 0);
        ASSERT_EQ(dlrSetDialerDll("Scripted Provider", "PTDTEST.DLL"), 0);
        discbuilder::WriteUpdateSet(fs::path(VL_SAMPLE_DIR) / "updates", set.path());
        server = std::make_unique<updateserver::UpdateServer>(updateserver::Options(set.str()));
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        SetProfile("Online", "Disable", "0");
        SetProfile("Online", "Host", "127.0.0.1");
        SetProfile("Online", "Site", server->BaseUrl().c_str());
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
};

}  // namespace apptest
