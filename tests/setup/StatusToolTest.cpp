// The registration status tool in this process, driven from the test: which products it lists,
// the radio buttons by the local status, Register through the wizard's stand-in (the buttons off
// meanwhile, the list anew after it), the sideways scroll bar, the status dialog, Exit, and the
// single instance. Screenshots of the main and the status dialog.
#include "vorbreg/ProductStatusDialog.h"
#include "vorbreg/StatusTool.h"

#include "RegistrationFixture.h"

#include <DialogDriver.h>

#include <vorb.h>
#include <vorbregr.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

class StatusToolTest : public RegistrationFixture {
protected:
    // The base SetUp comes first because root and the global list must exist before the tool's
    // folder is made.
    void SetUp() override
    {
        RegistrationFixture::SetUp();
        // The tool, its texts and the product lie in C:\VL, its current folder.
        fs::create_directories(root.path() / "VL");
        fs::copy_file(fs::path(VL_VORB_LIBRARY).parent_path() / "VORBREGR.DLL", root.path() / "VL" / "VORBREGR.DLL");
        // C:\VL is root/VL. The tool then finds VORBREGR.DLL there, and MissingTextsAreReported
        // deletes it from the same place.
        ASSERT_TRUE(SetCurrentDirectory("C:\\VL"));
    }
    // Queued messages are dropped before the base TearDown, so a WM_QUIT left behind by a closed
    // tool cannot reach a later test's Pump.
    void TearDown() override
    {
        Drain();  // the quit message of a tool that closed without its loop
        RegistrationFixture::TearDown();
    }

    // A product in slot `slot` of the global list, installed in C:\<folder> (with the wizard).
    void List(int slot, const std::string& name, const std::string& status, const std::string& folder = "VL")
    {
        // The slot becomes four digits, so slot 3 writes the keys PRODNAME0003 and DEFDIR0003.
        char number[32];
        std::snprintf(number, sizeof number, "%04d", slot);
        Set(GlobalList(), "PRODLIST", std::string("PRODNAME") + number, name);
        Set(GlobalList(), "PRODLIST", std::string("DEFDIR") + number, "C:\\" + folder + "\\");
        // NUMPROD only grows. With NUMPROD "0009", listing slot 2 leaves it at 9. A missing
        // NUMPROD is set to this slot.
        auto count = Value(GlobalList(), "PRODLIST", "NUMPROD");
        if (!count || std::stoi(*count) < slot)
            Set(GlobalList(), "PRODLIST", "NUMPROD", number);
        // An empty status writes no STATUS key for the product, which is the "Product without
        // status" case.
        if (!status.empty())
            Set(GlobalList(), name, "STATUS", status);
        // With skip_existing and an error code, two products sharing a folder, or a second call,
        // copy vorb.dll once and never throw.
        std::error_code ec;
        fs::create_directories(root.path() / folder);
        fs::copy_file(VL_VORB_LIBRARY, root.path() / folder / "vorb.dll", fs::copy_options::skip_existing, ec);
        // Rewritten on each call, so when products share a folder, the last product listed names
        // PRODREG.DAT. No LANGUAGE key is written.
        root.Write(folder + "/PRODREG.DAT", "[PRODUCT]\r\nPRODUCTNAME=" + name + "\r\nPRODUCTNUM=VJ2000\r\n");
    }

    // Dispatches at most 10000 queued messages, so a message that keeps posting itself cannot hold
    // the test forever.
    static void Pump()
    {
        MSG msg;
        for (int n = 0; n < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            // The quit is posted again rather than consumed, so a later tool.Run() still sees it
            // and returns its code.
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));  // left for the tool's loop
                return;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // Drops whatever is queued, a quit message too.
    static void Drain()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // SendMessage returns only after the handler is done, including any box it showed and had
    // answered.
    static void Command(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // LB_SETCURSEL does not notify the parent, so the selection change is sent by hand. An index
    // of -1 clears the selection.
    static void Select(HWND dialog, int index)
    {
        SendDlgItemMessage(dialog, IDC_VORBREG_PRODUCTS, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_VORBREG_PRODUCTS, LBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_VORBREG_PRODUCTS)));
    }
    // Reads every row's item data in list order. The tests expect it to be the product's slot in
    // the global list.
    static std::vector<LPARAM> ItemData(HWND dialog)
    {
        std::vector<LPARAM> data;
        int n = static_cast<int>(SendDlgItemMessage(dialog, IDC_VORBREG_PRODUCTS, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            data.push_back(SendDlgItemMessage(dialog, IDC_VORBREG_PRODUCTS, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        return data;
    }
    // The wizard's record of its calls, read from VORB.LOG in the Windows folder. When the path
    // has no host form, the open fails and the result is empty, the same as an empty log.
    static std::string Log()
    {
        char windows[MAX_PATH] = "";
        GetWindowsDirectory(windows, MAX_PATH);
        std::ifstream in(host::ToHostPath(std::string(windows) + "\\VORB.LOG").value_or(""), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Looks the text up in the VORBREGR.DLL the tool has loaded. An unknown id leaves the buffer
    // empty, and longer texts stop at 1023 characters.
    static std::string Resource(UINT id)
    {
        HMODULE texts = GetModuleHandle("VORBREGR.DLL");
        char text[1024] = "";
        LoadString(texts, id, text, sizeof text);
        return text;
    }
};

// Every product that is not registered and not uninstalled is listed: one that was only
// installed (status 7 without a registration number) too.
TEST_F(StatusToolTest, ListsTheProductsWhoseRegistrationIsOpen)
{
    // Each pair of status and registration number is placed in slots 1 to 9, in this order.
    const struct {
        const char* name;
        const char* status;
        const char* regnum;
    } products[] = {
        {"Product 4", "4", ""},         {"Product 5", "5", "VJ2000-0001-20261230"},
        {"Product 6", "6", ""},         {"Installed", "7", ""},
        {"Registered", "7", "VJ2000-0002-20261230"},
        {"Product 8", "8", "VJ2000-0003-20261230"},
        {"Product 9", "9", ""},         {"Product without status", "", ""},
        {"Product 70", "70", ""},
    };
    int slot = 0;
    for (const auto& p : products) {
        List(++slot, p.name, p.status);
        // REGNUM is written even when empty, so every product has the key.
        Set(GlobalList(), p.name, "REGNUM", p.regnum);
    }
    CStatusTool tool(GetModuleHandle(nullptr), "C:\\VL");
    ASSERT_TRUE(tool.Open());
    HWND main = tool.Main();
    ASSERT_TRUE(IsWindow(main));
    // Status 5, status 7 with a number, and status 9 are left out. Status 7 without a number, an
    // unknown 70 and a missing status stay listed.
    EXPECT_EQ(ui::dialog::Items(main, IDC_VORBREG_PRODUCTS),
              (std::vector<std::string>{"Product 4", "Product 6", "Installed", "Product 8", "Product without status",
                                        "Product 70"}));
    // The listed products sit in slots 1, 3, 4, 6, 8 and 9, and each row carries its slot.
    EXPECT_EQ(ItemData(main), (std::vector<LPARAM>{1, 3, 4, 6, 8, 9}));
    EXPECT_EQ(ui::dialog::Selected(main, IDC_VORBREG_PRODUCTS), 0);
    char title[128] = "";
    GetWindowText(main, title, sizeof title);
    EXPECT_STREQ(title, "Product Registration");
    // No box is shown while there is something to list.
    EXPECT_TRUE(host::MessageBoxLog().empty());
}

// Nothing to list: thanks for registering where a product was registered, and where none was,
// only that there is nothing to register.
TEST_F(StatusToolTest, NothingToRegisterSaysSoAndCloses)
{
    const struct {
        const char* state;
        std::vector<std::pair<const char*, const char*>> products;  // status, registration number
        UINT text;
    } cases[] = {
        {"no list", {}, IDS_VORBREG_NOTHING_INSTALLED},
        {"only an uninstalled product", {{"9", ""}}, IDS_VORBREG_NOTHING_INSTALLED},
        {"registered and uninstalled products", {{"7", "VJ2000-0001-20261230"}, {"5", ""}, {"9", ""}},
         IDS_VORBREG_NOTHING_TO_REGISTER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Clears the box answers and the box log, so each case sees exactly its own box.
        host::ResetUiScript();
        std::error_code ec;
        // Each case starts without a global list; the error code covers a list that does not exist
        // yet.
        fs::remove(GlobalList(), ec);
        int slot = 0;
        for (const auto& [status, regnum] : c.products) {
            std::string name = "Product " + std::to_string(++slot);
            List(slot, name, status);
            Set(GlobalList(), name, "REGNUM", regnum);
        }
        host::AnswerMessageBox("", IDOK);
        CStatusTool tool(GetModuleHandle(nullptr), "");
        ASSERT_TRUE(tool.Open());
        auto boxes = host::MessageBoxLog();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, Resource(c.text));
        EXPECT_EQ(boxes[0].caption, "Product Registration");
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
        // Without anything to list, no main window is made.
        EXPECT_EQ(tool.Main(), nullptr);
        EXPECT_EQ(tool.Run(), 0);  // the loop ends at once
    }
}

TEST_F(StatusToolTest, RadioFollowsTheLocalStatus)
{
    const struct {
        const char* local;
        int checked;
        int cleared;
    } cases[] = {
        {"6", IDC_VORBREG_LATER, IDC_VORBREG_NOT_YET},
        {"5", IDC_VORBREG_NOT_YET, IDC_VORBREG_LATER},
        {"4", IDC_VORBREG_NOT_YET, IDC_VORBREG_LATER},
        {"", IDC_VORBREG_NOT_YET, IDC_VORBREG_LATER},
    };
    // Atlas lies in C:\Atlas. Jubilee lies in C:\VL, the folder whose REG.REG the radio is read
    // from.
    List(1, "Veltra Jubilee 2000", "4");
    List(2, "Veltra Atlas", "6", "Atlas");
    Set("C:\\VL\\REG.REG", "Veltra Atlas", "STATUS", "6");  // another product's section: not read for this one
    // The folder is given with a trailing backslash here, unlike the other tests.
    CStatusTool tool(GetModuleHandle(nullptr), "C:\\VL\\");
    ASSERT_TRUE(tool.Open());
    HWND main = tool.Main();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.local);
        // Only the local STATUS of the selected product decides the radio: "6" checks Later, while
        // "5", "4" and empty check Not yet.
        Set("C:\\VL\\REG.REG", "Veltra Jubilee 2000", "STATUS", c.local);
        Select(main, 1);  // the other product first, so that the change is seen
        Select(main, 0);
        // Exactly one of the two radio buttons is checked.
        EXPECT_EQ(IsDlgButtonChecked(main, c.checked), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(main, c.cleared), static_cast<UINT>(BST_UNCHECKED));
    }
}

TEST_F(StatusToolTest, RegisterCallsTheProductsWizardByTheRadio)
{
    List(1, "Veltra Jubilee 2000", "4");
    List(2, "Veltra Atlas", "6", "Atlas");
    Set("C:\\VL\\REG.REG", "Veltra Atlas", "STATUS", "6");  // the radio reads the tool's own local record
    // A listed product whose folder has no vorb.dll.
    List(3, "Veltra Missing", "4", "Missing");
    fs::remove(root.path() / "Missing" / "vorb.dll");
    CStatusTool tool(GetModuleHandle(nullptr), "");
    ASSERT_TRUE(tool.Open());
    HWND main = tool.Main();

    // Without a selection.
    host::AnswerMessageBox(Resource(IDS_VORBREG_SELECT_PRODUCT), IDOK);
    // Register with no selection shows a warning box (exclamation, task-modal) and never calls a
    // wizard, as the empty log shows.
    Select(main, -1);
    Command(main, IDC_VORBREG_REGISTER);
    auto boxes = host::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type & (MB_ICONMASK | MB_TASKMODAL), static_cast<UINT>(MB_ICONEXCLAMATION | MB_TASKMODAL));
    EXPECT_EQ(Log(), "");

    // The radio picks the mode. Jubilee, with no local status, gets Not yet and VORB_MODE_NEW.
    // Atlas, at 6 in C:\VL\REG.REG, gets Later and VORB_MODE_OPEN.
    const struct {
        int index;
        const char* folder;
        int mode;
        const char* localRecord;
        const char* product;
    } cases[] = {
        {0, "C:\\VL\\", VORB_MODE_NEW, "C:\\VL\\REG.REG", "Veltra Jubilee 2000"},
        {1, "C:\\Atlas\\", VORB_MODE_OPEN, "C:\\Atlas\\REG.REG", "Veltra Atlas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        Select(main, c.index);
        Command(main, IDC_VORBREG_REGISTER);
        HWND wizard = tool.Wizard();
        ASSERT_TRUE(wizard && IsWindow(wizard));
        // The folder in the wizard's call keeps its trailing backslash, e.g. folder="C:\Atlas\".
        std::string call = std::string(" owner=1 reserved=0 folder=\"") + c.folder + "\" mode=" + std::to_string(c.mode);
        EXPECT_NE(Log().find(call), std::string::npos) << Log();
        // All three buttons stay off while the wizard is open.
        for (int button : {IDC_VORBREG_REGISTER, IDC_VORBREG_STATUS, IDC_VORBREG_EXIT})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, button))) << button;
        // Later in the wizard: it tells the tool it is done (3400), the product stays listed and
        // selected, and the radio follows.
        SendMessage(wizard, WM_COMMAND, IDCANCEL, 0);
        // Delivers what closing the wizard queued before the buttons and the list are checked.
        Pump();
        for (int button : {IDC_VORBREG_REGISTER, IDC_VORBREG_STATUS, IDC_VORBREG_EXIT})
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, button))) << button;
        // Later in the wizard writes status 6 to the REG.REG in the product's own folder.
        EXPECT_EQ(Text(c.localRecord, c.product, "STATUS"), "6");
        EXPECT_EQ(ui::dialog::Items(main, IDC_VORBREG_PRODUCTS).size(), 3u);
        EXPECT_EQ(ui::dialog::Selected(main, IDC_VORBREG_PRODUCTS), c.index);
        EXPECT_EQ(IsDlgButtonChecked(main, IDC_VORBREG_LATER), static_cast<UINT>(BST_CHECKED));
    }

    // A product folder without its wizard.
    host::AnswerMessageBox("C:\\Missing\\vorb.dll", IDOK);
    Select(main, 2);
    Command(main, IDC_VORBREG_REGISTER);
    boxes = host::MessageBoxLog();
    // The box log still holds the earlier warning, so this box is the second.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "C:\\Missing\\vorb.dll");
    EXPECT_EQ(boxes[1].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    // A missing wizard leaves the buttons on.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, IDC_VORBREG_REGISTER)));
}

// A product registered through the wizard leaves the list at once: the list holds what is still
// open, and with nothing left the tool thanks the reader and closes.
TEST_F(StatusToolTest, ARegisteredProductLeavesTheList)
{
    List(1, "Veltra Jubilee 2000", "4");
    List(2, "Veltra Atlas", "4", "Atlas");
    CStatusTool tool(GetModuleHandle(nullptr), "");
    ASSERT_TRUE(tool.Open());
    HWND main = tool.Main();

    Select(main, 1);
    Command(main, IDC_VORBREG_REGISTER);
    ASSERT_TRUE(tool.Wizard() && IsWindow(tool.Wizard()));
    // OK in the wizard registers: the global STATUS becomes 5.
    SendMessage(tool.Wizard(), WM_COMMAND, IDOK, 0);
    Pump();
    EXPECT_EQ(Text(GlobalList(), "Veltra Atlas", "STATUS"), "5");
    // Atlas leaves the list, and the selection moves to the one product that is left.
    EXPECT_EQ(ui::dialog::Items(main, IDC_VORBREG_PRODUCTS), (std::vector<std::string>{"Veltra Jubilee 2000"}));
    EXPECT_EQ(ui::dialog::Selected(main, IDC_VORBREG_PRODUCTS), 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, IDC_VORBREG_REGISTER)));
    EXPECT_TRUE(host::MessageBoxLog().empty());

    host::AnswerMessageBox(Resource(IDS_VORBREG_NOTHING_TO_REGISTER), IDOK);
    // Registering the last product empties the list. The tool then shows one information box,
    // destroys its main window, and its loop returns 0.
    Command(main, IDC_VORBREG_REGISTER);
    ASSERT_TRUE(tool.Wizard() && IsWindow(tool.Wizard()));
    SendMessage(tool.Wizard(), WM_COMMAND, IDOK, 0);
    Pump();
    auto boxes = host::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(tool.Run(), 0);
}

// The list scrolls sideways only when a name is wider than the list.
TEST_F(StatusToolTest, TheListScrollsSidewaysOnlyOverAWideName)
{
    const struct {
        const char* name;
        bool bar;
    } cases[] = {
        {"Veltra Jubilee 2000", false},
        {"Veltra Jubilee 2000 (International) with the World Atlas, the Dictionary and the Year in Review", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // One product per pass, so the list has a single row.
        fs::remove(GlobalList(), ec);
        List(1, c.name, "4");
        CStatusTool tool(GetModuleHandle(nullptr), "");
        ASSERT_TRUE(tool.Open());
        HWND list = GetDlgItem(tool.Main(), IDC_VORBREG_PRODUCTS);
        // The short name fits and gets no bar; the long one is wider than the list and gets a
        // horizontal bar.
        EXPECT_EQ((GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL) != 0, c.bar);
        EXPECT_EQ(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL, 0) << "one row: nothing to scroll down";
        // Destroying the window and draining its quit message leaves the queue empty for the next
        // pass.
        DestroyWindow(tool.Main());
        Drain();
    }
}

TEST_F(StatusToolTest, StatusDialogShowsStatusDateAndNumber)
{
    const struct {
        const char* status;
        const char* regnum;
        UINT text;
    } statuses[] = {
        {"4", "", IDS_VORBREG_NOT_REGISTERED},   {"6", "", IDS_VORBREG_NOT_REGISTERED},
        {"5", "", IDS_VORBREG_REGISTERED},       {"7", "VJ2000-0001-20261230", IDS_VORBREG_REGISTERED},
        {"7", "", IDS_VORBREG_NOT_REGISTERED},   {"8", "VJ2000-0001-20261230", IDS_VORBREG_PENDING},
        {"9", "", IDS_VORBREG_UNINSTALLED},      {"3", "", IDS_VORBREG_UNKNOWN},
        {"", "", IDS_VORBREG_UNKNOWN},           {"55", "", IDS_VORBREG_UNKNOWN},
    };
    for (const auto& s : statuses) {
        SCOPED_TRACE(std::string(s.status) + " " + s.regnum);
        // 4 and 6 mean not registered; 5 is registered even without a number; 7 counts as
        // registered only with a number; 8 is pending; 9 is uninstalled. Anything else, such as 3,
        // 55 or empty, is unknown.
        EXPECT_EQ(CProductStatusDialog::StatusTextId(s.status, s.regnum), s.text);
    }

    List(1, "Veltra Jubilee 2000", "4");
    CStatusTool tool(GetModuleHandle(nullptr), "");
    ASSERT_TRUE(tool.Open());
    HWND main = tool.Main();
    const struct {
        const char* status;
        const char* date;
        const char* regnum;
        std::string statusText;
        std::string dateText;
        std::string regnumText;
    } cases[] = {
        {"4", "20000109", "", Resource(IDS_VORBREG_NOT_REGISTERED), "1/9/2000", Resource(IDS_VORBREG_NO_REGNUM)},
        {"8", "", "VJ2000-0001-20261230", Resource(IDS_VORBREG_PENDING), Resource(IDS_VORBREG_NO_INSTALL_DATE),
         "VJ2000-0001-20261230"},
        {"6", "20261231", "", Resource(IDS_VORBREG_NOT_REGISTERED), "12/31/2026", Resource(IDS_VORBREG_NO_REGNUM)},
        {"2", "2026-12-31", "", Resource(IDS_VORBREG_UNKNOWN), "2026-12-31", Resource(IDS_VORBREG_NO_REGNUM)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Set(GlobalList(), "Veltra Jubilee 2000", "STATUS", c.status);
        Set(GlobalList(), "Veltra Jubilee 2000", "INSTALLDATE", c.date);
        Set(GlobalList(), "Veltra Jubilee 2000", "REGNUM", c.regnum);
        // The dialog reads the global list when it opens, so each case's keys are written before
        // it.
        Command(main, IDC_VORBREG_STATUS);
        HWND status = tool.StatusDialog();
        ASSERT_TRUE(status && IsWindow(status));
        EXPECT_EQ(ui::dialog::Text(status, IDC_VORBREG_STATUS_TEXT), c.statusText);
        EXPECT_EQ(ui::dialog::Text(status, IDC_VORBREG_INSTALL_DATE), c.dateText);
        EXPECT_EQ(ui::dialog::Text(status, IDC_VORBREG_REGNUM), c.regnumText);
        // OK closes the dialog, and the tool forgets its handle.
        Command(status, IDOK);
        EXPECT_FALSE(IsWindow(status));
        EXPECT_EQ(tool.StatusDialog(), nullptr);
    }
}

TEST_F(StatusToolTest, ExitAsksFirst)
{
    List(1, "Veltra Jubilee 2000", "4");
    CStatusTool tool(GetModuleHandle(nullptr), "");
    ASSERT_TRUE(tool.Open());
    HWND main = tool.Main();
    // No keeps the main window open; the question is a task-modal Yes/No box.
    host::AnswerMessageBox(Resource(IDS_VORBREG_QUIT), IDNO);
    Command(main, IDC_VORBREG_EXIT);
    EXPECT_TRUE(IsWindow(main));
    auto boxes = host::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type & (MB_TYPEMASK | MB_ICONMASK | MB_TASKMODAL),
              static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL));
    host::AnswerMessageBox(Resource(IDS_VORBREG_QUIT), IDYES);
    // After Yes the main window is gone, and the loop returns 0 from the quit that was queued.
    Command(main, IDC_VORBREG_EXIT);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(tool.Run(), 0);
}

TEST_F(StatusToolTest, ASecondCopyEndsAtOnce)
{
    List(1, "Veltra Jubilee 2000", "4");
    // The test holds the "VORBREG" instance, so the run below is the second copy. It returns 0
    // without a box or a window.
    CInstanceMutex first("VORBREG");
    ASSERT_TRUE(first.IsFirstInstance());
    EXPECT_EQ(RunStatusTool(GetModuleHandle(nullptr), "C:\\VL"), 0);
    EXPECT_TRUE(host::MessageBoxLog().empty());
    EXPECT_EQ(FindWindow(nullptr, "Product Registration"), nullptr);
}

// The product's language picks the dialog's font and the heading's lines.
TEST_F(StatusToolTest, TheLanguageOfTheProductPicksTheFontAndTheHeadingLines)
{
    List(1, "Veltra Jubilee 2000 (International)", "4");
    const RECT client{0, 0, 400, 300};
    const struct {
        // The cases cover both a missing LANGUAGE key and ENG, both of which give mode 0.
        const char* language;  // nullptr: no LANGUAGE key
        int mode;
        const char* face;  // the stand-in library's face for Japanese
        RECT first, second;
    } cases[] = {
        {nullptr, 0, "MS Sans Serif", {12, 10, 388, 32}, {12, 34, 388, 56}},
        {"ENG", 0, "MS Sans Serif", {12, 10, 388, 32}, {12, 34, 388, 56}},
        {"JPN", 15, "MS Gothic", {12, 12, 388, 36}, {12, 38, 388, 62}},
        {"KOR", 16, "MS Sans Serif", {12, 12, 388, 36}, {12, 38, 388, 62}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language ? c.language : "none");
        // PRODREG.DAT is written before the tool is constructed, since LanguageMode is checked
        // before Open.
        root.Write("VL/PRODREG.DAT", std::string("[PRODUCT]\r\nPRODUCTNAME=Veltra Jubilee 2000 (International)\r\n") +
                                         (c.language ? std::string("LANGUAGE=") + c.language + "\r\n" : ""));
        CStatusTool tool(GetModuleHandle(nullptr), "C:\\VL");
        EXPECT_EQ(tool.LanguageMode(), c.mode);
        ASSERT_TRUE(tool.Open());
        EXPECT_EQ(tool.FontFace(), c.face);
        auto font = reinterpret_cast<HFONT>(SendDlgItemMessage(tool.Main(), IDC_VORBREG_PRODUCTS, WM_GETFONT, 0, 0));
        LOGFONT logFont{};
        ASSERT_NE(GetObject(font, sizeof logFont, &logFont), 0);
        EXPECT_EQ(std::string(logFont.lfFaceName), c.face);
        // Every language gets a font height of 16.
        EXPECT_EQ(logFont.lfHeight, 16);
        RECT first{}, second{};
        // Both lines are inset 12 pixels inside the 400-wide client, from x 12 to 388. Mode 0
        // gives 22-pixel lines at y 10 and 34; modes 15 and 16 give 24-pixel lines at y 12 and 38.
        // Each has a 2-pixel gap between the lines.
        CStatusTool::HeadingLines(c.mode, client, first, second);
        EXPECT_TRUE(EqualRect(&first, &c.first));
        EXPECT_TRUE(EqualRect(&second, &c.second));
        DestroyWindow(tool.Main());
        Drain();
    }
}

TEST_F(StatusToolTest, MissingTextsAreReported)
{
    fs::remove(root.path() / "VL" / "VORBREGR.DLL");
    // The box's exact text is not known in advance, so the next box is answered whatever it says.
    host::AnswerNextMessageBox(IDOK);
    // Without its texts the tool returns 1, and the box names the missing library.
    EXPECT_EQ(RunStatusTool(GetModuleHandle(nullptr), "C:\\VL"), 1);
    auto boxes = host::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("VORBREGR.DLL"), std::string::npos);
}

TEST_F(StatusToolTest, Screenshots)
{
    List(1, "Veltra Jubilee 2000 (International)", "4");
    List(2, "Veltra World Atlas", "6", "Atlas");
    Set(GlobalList(), "Veltra Jubilee 2000 (International)", "INSTALLDATE", "20261230");
    CStatusTool tool(GetModuleHandle(nullptr), "");
    ASSERT_TRUE(tool.Open());
    HWND main = tool.Main();
    // The window is painted and its queue emptied first, so the picture shows the drawn dialog.
    UpdateWindow(main);
    Pump();
    ui::dialog::Screenshot(main, "vorbreg-main.png");
    Command(main, IDC_VORBREG_STATUS);
    HWND status = tool.StatusDialog();
    ASSERT_TRUE(status);
    // The status dialog is painted the same way before its picture.
    UpdateWindow(status);
    Pump();
    ui::dialog::Screenshot(status, "vorbreg-status.png");
}

}  // namespace
