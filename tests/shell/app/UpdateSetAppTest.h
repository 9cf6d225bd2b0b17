// Fixture of the application tests that go online: the loopback update server serving the sample
// update set, reached over the real connection engine and the scripted test dialer (connected
// unless a case answers otherwise), with the online services on in the program's profile.
#pragma once

#include "AppTestSupport.h"

#include <portix/Portix.h>
#include <portix/Status.h>
#include <portixcmn/PortixCmn.h>

#include <UpdateServer.h>
#include <UpdateSetWriter.h>

#include <host/Paths.h>

#include <filesystem>
#include <memory>
#include <string>

namespace apptest {

class UpdateSetAppTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        for (const char* library : {"libportixcmn.so", "libptdtest.so"})
            std::filesystem::create_symlink(BinDir() / library, Prog() / library);
        std::filesystem::create_directories(dir.path() / "system");
        host::SetSystemRoot((dir.path() / "system").string());
        ASSERT_EQ(dlrSetConfiguredIsp("Scripted Provider"), 0);
        ASSERT_EQ(dlrSetSupportDll("Scripted Provider", "ISPWSOCK.DLL"), 0);
        ASSERT_EQ(dlrSetDialerDll("Scripted Provider", "PTDTEST.DLL"), 0);
        discbuilder::WriteUpdateSet(std::filesystem::path(VL_SAMPLE_DIR) / "updates", set.path());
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

    // The folder of the test program, where the build puts the libraries and helper programs.
    static std::filesystem::path BinDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }
    static HMODULE Scripted() { return GetModuleHandle("PTDTEST.DLL"); }
    // What the scripted dialer answers to an operation from now on.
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
