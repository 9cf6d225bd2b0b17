// The registration wizard's stand-in "vorb.dll" called in this process as the status tool calls it
// (with an owner window), and its resource library "VORBREGR.DLL".
#include <windows.h>

#include <vorb.h>
#include <vorbregr.h>

#include <DialogDriver.h>
#include <host/Drives.h>
#include <host/Paths.h>
#include <host/UiScript.h>

#include <TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test gets a temp root mapped as drive C: with its own system folder, a product folder "VL"
// holding the copied wizard and a PRODREG.DAT, and an "Empty" folder with no product record. The
// library is loaded through the mapped path C:\VL, and an unshown STATIC window serves as the
// wizard's owner.
class WizardStandInTest : public ::testing::Test {
protected:
    TempDir root;
    HMODULE library = nullptr;
    VORBREGISTERPROC registerProc = nullptr;
    HWND owner = nullptr;

    void SetUp() override
    {
        fs::create_directories(root.path() / "system");
        fs::create_directories(root.path() / "VL");
        fs::create_directories(root.path() / "Empty");
        host::MapDrive('C', root.str(), DRIVE_FIXED, "SETUP");
        host::SetSystemRoot((root.path() / "system").string());
        host::ResetUiScript();
        // The wizard is copied beside PRODREG.DAT so that a call with no folder falls back to the
        // folder the library came from, which is C:\VL.
        fs::copy_file(VL_VORB_LIBRARY, root.path() / "VL" / "vorb.dll");
        root.Write("VL/PRODREG.DAT", "[PRODUCT]\r\nPRODUCTNAME=Veltra Jubilee 2000\r\nPRODUCTNUM=VJ2000\r\n");
        library = LoadLibrary(R"(C:\VL\vorb.dll)");
        ASSERT_NE(library, nullptr);
        registerProc = reinterpret_cast<VORBREGISTERPROC>(GetProcAddress(library, "VorbRegister"));
        ASSERT_NE(registerProc, nullptr);
        // The owner is the window that receives VORB_WM_DONE, which DoneMessage takes from its
        // queue.
        owner = CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The owner window is destroyed before the library is freed, and the drive map, system
        // root and answer script are reset so the next test starts without them.
        if (owner)
            DestroyWindow(owner);
        if (library)
            FreeLibrary(library);
        host::SetSystemRoot("");
        host::ResetDrives();
        host::ResetUiScript();
    }

    // Reads a key from the "Veltra Jubilee 2000" section and gives an empty string when the key is
    // missing; values are cut at 63 characters.
    static std::string Profile(const char* file, const char* key)
    {
        char value[64] = "";
        GetPrivateProfileString("Veltra Jubilee 2000", key, "", value, sizeof value, file);
        return value;
    }
    // This is the shared registration record in the Windows directory, kept apart from each
    // product folder's own REG.REG.
    static std::string GlobalList()
    {
        char windows[MAX_PATH] = "";
        GetWindowsDirectory(windows, MAX_PATH);
        return std::string(windows) + "\\REG.REG";
    }
    // The wizard's message to its owner, once its dialog has done its work.
    WPARAM DoneMessage()
    {
        MSG msg{};
        // PM_REMOVE takes one posted message. If none is waiting, the expectation fails and the
        // zeroed msg gives 0.
        EXPECT_TRUE(PeekMessage(&msg, owner, VORB_WM_DONE, VORB_WM_DONE, PM_REMOVE));
        return msg.wParam;
    }
};

TEST_F(WizardStandInTest, RegisterAndLaterWriteTheStatusAndTellTheOwner)
{
    // The folder is passed here with a trailing backslash and later without one; both forms name
    // C:\VL.
    HWND wizard = registerProc(GetModuleHandle(nullptr), owner, 0, R"(C:\VL\)", VORB_MODE_NEW);
    ASSERT_NE(wizard, nullptr);
    char title[64] = "";
    GetWindowTextA(wizard, title, sizeof title);
    EXPECT_STREQ(title, VORB_WIZARD_TITLE);
    EXPECT_EQ(GetWindow(wizard, GW_OWNER), owner);
    for (MSG msg; PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);)  // painted as its caller's loop would
        DispatchMessage(&msg);
    ui::dialog::Screenshot(wizard, "vorb-wizard.png");
    // IDOK ends the dialog, so the window is gone, the owner hears 5 and the folder's record holds
    // STATUS=5.
    SendMessageA(wizard, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(wizard));
    EXPECT_EQ(DoneMessage(), 5u);
    EXPECT_EQ(Profile(R"(C:\VL\REG.REG)", "STATUS"), "5");
    std::string first = Profile(R"(C:\VL\REG.REG)", "REGNUM");
    // rfind at position 0 is a prefix check: the product number, then the count 0001.
    EXPECT_EQ(first.rfind("VJ2000-0001-", 0), 0u) << first;

    // Again: the count goes on. Later (or the close box) then leaves the number as it is.
    wizard = registerProc(GetModuleHandle(nullptr), owner, 0, R"(C:\VL)", VORB_MODE_OPEN);
    SendMessageA(wizard, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(DoneMessage(), 5u);
    // The second registration's number, 0002, is read from the shared record, so that record also
    // receives the number.
    std::string second = Profile(GlobalList().c_str(), "REGNUM");
    EXPECT_EQ(second.rfind("VJ2000-0002-", 0), 0u) << second;
    wizard = registerProc(GetModuleHandle(nullptr), owner, 0, R"(C:\VL)", VORB_MODE_OPEN);
    // Closing the window counts as Later: both records get STATUS=6 while REGNUM stays the second
    // number.
    SendMessageA(wizard, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(wizard));
    EXPECT_EQ(DoneMessage(), 6u);
    EXPECT_EQ(Profile(R"(C:\VL\REG.REG)", "STATUS"), "6");
    EXPECT_EQ(Profile(GlobalList().c_str(), "STATUS"), "6");
    EXPECT_EQ(Profile(GlobalList().c_str(), "REGNUM"), second);

    // The uninstall step: status 9 in both records, no window.
    EXPECT_EQ(registerProc(GetModuleHandle(nullptr), nullptr, 0, R"(C:\VL)", VORB_MODE_UNINSTALL), nullptr);
    EXPECT_EQ(Profile(R"(C:\VL\REG.REG)", "STATUS"), "9");
    EXPECT_EQ(Profile(GlobalList().c_str(), "STATUS"), "9");
}

TEST_F(WizardStandInTest, RefusesUnknownModesAndFoldersWithoutAProduct)
{
    // The last error is cleared first so that a stale ERROR_INVALID_PARAMETER cannot pass the
    // check.
    SetLastError(0);
    EXPECT_EQ(registerProc(GetModuleHandle(nullptr), owner, 0, R"(C:\VL)", 7), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    host::AnswerMessageBox("no product", IDOK);
    EXPECT_EQ(registerProc(GetModuleHandle(nullptr), owner, 0, R"(C:\Empty)", VORB_MODE_FIRST_RUN), nullptr);
    auto boxes = host::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, R"(There is no product to register in C:\Empty.)");
    EXPECT_EQ(boxes[0].caption, VORB_WIZARD_TITLE);
    // Uninstalling a folder without a product writes nothing.
    EXPECT_EQ(registerProc(GetModuleHandle(nullptr), nullptr, 0, R"(C:\Empty)", VORB_MODE_UNINSTALL), nullptr);
    EXPECT_FALSE(fs::exists(root.path() / "Empty" / "REG.REG"));
    // No folder: the product of the folder the wizard was loaded from.
    HWND wizard = registerProc(GetModuleHandle(nullptr), owner, 0, nullptr, VORB_MODE_FIRST_RUN);
    ASSERT_NE(wizard, nullptr);
    // Cancel, like the close box, gives status 6.
    SendMessageA(wizard, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(DoneMessage(), 6u);
    EXPECT_EQ(Profile(R"(C:\VL\REG.REG)", "STATUS"), "6");
}

TEST_F(WizardStandInTest, ResourceLibraryHoldsTheStatusToolsDialogsIconAndTexts)
{
    // The resource library is built beside vorb.dll and copied next to it in C:\VL.
    fs::copy_file(fs::path(VL_VORB_LIBRARY).parent_path() / "VORBREGR.DLL", root.path() / "VL" / "VORBREGR.DLL");
    HMODULE resources = LoadLibrary(R"(C:\VL\VORBREGR.DLL)");
    ASSERT_NE(resources, nullptr);
    EXPECT_NE(FindResource(resources, MAKEINTRESOURCE(IDD_VORBREG_MAIN), RT_DIALOG), nullptr);
    EXPECT_NE(FindResource(resources, MAKEINTRESOURCE(IDD_VORBREG_STATUS), RT_DIALOG), nullptr);
    EXPECT_NE(LoadIcon(resources, MAKEINTRESOURCE(IDI_VORBREG)), nullptr);
    for (UINT id : {1125u, 1126u, 1127u, 1211u, 1220u, 1225u, 1221u, 1222u, 1223u, 1224u, 2135u, 2285u, 4000u, 4010u}) {
        char text[256] = "";
        // LoadString returns the copied length, so 0 means the id is missing or its text is empty.
        EXPECT_GT(LoadString(resources, id, text, sizeof text), 0) << id;
    }
    char title[64] = "";
    LoadString(resources, IDS_VORBREG_TITLE, title, sizeof title);
    EXPECT_STREQ(title, "Product Registration");
    FreeLibrary(resources);
}

}  // namespace
