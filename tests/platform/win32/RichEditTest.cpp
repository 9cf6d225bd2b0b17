// The rich edit control of "RICHED32.DLL": the library registers its class, RTF and text stream
// in through the caller's callback, and the EM_ interface finds, reads, scrolls and copies.
#include "ControlTestSupport.h"

#include <richedit.h>
#include <winclip.h>

#include <cstring>

namespace {

// A stream callback that hands out the front of a string, at most `chunk` bytes a call.
struct Source {
    // The text still to hand out; each call takes bytes off its front, so an empty string means
    // the stream has nothing left.
    std::string data;
    // Most bytes one call may give; a small value such as 7 makes RTF control words arrive split
    // across calls.
    LONG chunk = 1 << 20;
    DWORD failAfter = 0;  // calls before the callback answers an error (0: never)
    DWORD calls = 0;
};

DWORD CALLBACK Out(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
{
    auto* src = reinterpret_cast<Source*>(cookie);
    // Calls are counted only when failAfter is set, so with failAfter 1 the first call hands out a
    // chunk and the second returns 5, which EM_STREAMIN puts in EDITSTREAM::dwError.
    if (src->failAfter && ++src->calls > src->failAfter)
        return 5;
    // The smallest of the control's room, the chunk and what is left; once data is empty this
    // gives 0, and a zero count ends the stream. Example: cb 4096, chunk 16 and 40 bytes left give
    // 16.
    LONG n = std::min<LONG>({cb, src->chunk, static_cast<LONG>(src->data.size())});
    memcpy(buffer, src->data.data(), static_cast<size_t>(n));
    src->data.erase(0, static_cast<size_t>(n));
    *pcb = n;
    return 0;
}

DWORD CALLBACK In(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
{
    // Used for EM_STREAMOUT: every byte offered is appended to the std::string behind the cookie
    // and reported as taken.
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(cb));
    *pcb = cb;
    return 0;
}

// The RTF group is opened but not closed: callers append the body and the final brace, or leave
// the brace out to test a document that ends early. Font 3 is Arial, which the headings use.
const char kProlog[] =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}{\\f1\\froman\\fcharset2 Symbol;}"
    "{\\f2\\froman Times New Roman;}{\\f3\\fswiss\\fprq2 Arial;}}{\\colortbl\\red0\\green0\\blue0;}\\deflang1033";

// A month's chronology as the Month In Brief page writes it: a bold heading for each day.
std::string Chronology()
{
    // Each row is a day number and its entry; the two rows for day 4 share one heading.
    const char* entries[][2] = {
        {"1", "Hong Kong returns to Chinese rule after 156 years as a British colony."},
        {"4", "The Pathfinder lander touches down on Mars and sends back its first pictures."},
        {"4", "A heat wave grips the eastern states; cities open cooling centres."},
        {"6", "Sojourner, the six-wheeled rover, rolls onto the Martian surface."},
        {"13", "The tennis championships end with a first title for a young Swiss player."},
        {"20", "The frigate Constitution sails under its own power for the first time in 116 years."},
        {"25", "A new president is sworn in after the first direct elections in the country's history."},
    };
    std::string rtf = kProlog;
    // "00" matches no day, so the first entry always gets a heading.
    std::string previous = "00";
    for (auto& e : entries) {
        // A heading is written only when the day changes, so days 1, 4, 6, 13, 20 and 25 give six
        // headings for seven entries; \fs20 is 20 half-points, 10 points.
        if (previous != e[0])
            rtf += std::string("\\pard\\plain\\f3\\fs20\\b JULY ") + e[0] + "\\plain\\f3\\fs20 \\par ";
        previous = e[0];
        // Each entry is followed by an empty paragraph, so a heading's own line holds only the
        // heading.
        rtf += std::string(e[1]) + "\\par \\par ";
    }
    return rtf + "\\pard\\plain\\f3\\fs20 \\par }";
}

class RichEditTest : public ctl::ControlTest {
protected:
    HMODULE lib = nullptr;

    void SetUp() override
    {
        ctl::ControlTest::SetUp();
        // The class must be registered before any rich edit window is made; ASSERT stops the test
        // here if the load failed.
        lib = LoadLibrary("RICHED32.DLL");
        ASSERT_NE(lib, nullptr);
    }
    void TearDown() override
    {
        // The parent and its rich edit children are destroyed before the library is freed, so no
        // window is left whose window procedure lived in the freed module.
        if (parent)
            DestroyWindow(parent);
        parent = nullptr;
        FreeLibrary(lib);
        ctl::ControlTest::TearDown();
    }

    HWND MakeRich(DWORD style, int x = 10, int y = 10, int cx = 300, int cy = 120)
    {
        // The 2 is the control id; TypingEditsUnlessReadOnly counts EN_CHANGE notifications by it.
        return Make(RICHEDIT_CLASS, "", style, 2, x, y, cx, cy);
    }
    static LRESULT Stream(HWND h, WPARAM format, Source& src, EDITSTREAM* es = nullptr)
    {
        EDITSTREAM local{reinterpret_cast<DWORD_PTR>(&src), 0, Out};
        // A caller's EDITSTREAM is used when given so the caller can read dwError afterwards;
        // cookie and callback are set either way, overwriting what the caller put there.
        EDITSTREAM& use = es ? *es : local;
        use.dwCookie = reinterpret_cast<DWORD_PTR>(&src);
        use.pfnCallback = Out;
        LRESULT n = SendMessageA(h, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&use));
        ui::PumpUntilIdle();
        return n;
    }
    static std::string Text(HWND h)
    {
        // One extra byte for the null GetWindowTextA writes; the string is then cut to the count
        // it reports.
        std::string t(static_cast<size_t>(GetWindowTextLengthA(h)) + 1, '\0');
        t.resize(static_cast<size_t>(GetWindowTextA(h, t.data(), static_cast<int>(t.size()))));
        return t;
    }
    static std::string Line(HWND h, int line, WORD room = 32)
    {
        char buf[256] = {};
        // EM_GETLINE takes the buffer's size in its first WORD and copies at most that many
        // characters with no null after them, so the result is built from the returned count. With
        // room 4 and the line "JULY 20\r\n" it returns 4 and gives "JULY".
        memcpy(buf, &room, sizeof room);
        LRESULT n = SendMessageA(h, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buf));
        return std::string(buf, static_cast<size_t>(n));
    }
};

TEST_F(RichEditTest, TheLibraryRegistersTheClassWhileLoaded)
{
    // SetUp already loaded the module, so looking it up by name finds the same handle.
    EXPECT_EQ(GetModuleHandle("riched32"), lib);
    // Loading again, by full path, only adds a reference and gives back the same handle; the
    // FreeLibrary below takes that reference away.
    EXPECT_EQ(LoadLibrary("C:\\WINDOWS\\SYSTEM\\riched32.dll"), lib);
    FreeLibrary(lib);
    EXPECT_EQ(GetProcAddress(lib, "anything"), nullptr);
    char path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileName(lib, path, MAX_PATH), 0u);
    EXPECT_NE(strstr(path, "RICHED32.DLL"), nullptr) << path;
    HWND h = MakeRich(WS_BORDER);
    ASSERT_NE(h, nullptr);
    DestroyWindow(h);

    // Freed for the last time, the class goes; loading again brings it back.
    EXPECT_TRUE(FreeLibrary(lib));
    EXPECT_EQ(GetModuleHandle("RICHED32.DLL"), nullptr);
    // With the module gone the class is unregistered and no window of it can be made.
    EXPECT_EQ(CreateWindowExA(0, RICHEDIT_CLASS, "", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr), nullptr);
    // Reassigned so TearDown frees this new load.
    lib = LoadLibrary("RICHED32");
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(MakeRich(0), nullptr);
}

TEST_F(RichEditTest, StreamedMonthFindsAHeadingScrollsToItAndCopies)
{
    HWND h = MakeRich(WS_VSCROLL | ES_READONLY | ES_MULTILINE | ES_SUNKEN, 10, 10, 300, 140);
    EXPECT_TRUE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // Chunks of 7 bytes split control words and text between callbacks, so the parser must carry
    // its state from one call to the next.
    Source src{Chronology(), 7};
    EDITSTREAM es{};
    LRESULT n = Stream(h, SF_RTF, src, &es);
    EXPECT_EQ(es.dwError, 0u);
    std::string text = Text(h);
    // EM_STREAMIN's result is the character count, equal to the window text's length with each
    // line break counted as two characters.
    EXPECT_EQ(n, static_cast<LRESULT>(text.size()));
    EXPECT_EQ(text.substr(0, 8), "JULY 1\r\n");
    // No backslash left means every control word was consumed, even those split across chunks.
    EXPECT_EQ(text.find("\\"), std::string::npos);

    RECT client;
    GetClientRect(h, &client);
    // A formatting rectangle inset 5 pixels on each side; reading it back must give the same
    // rectangle.
    RECT want{client.left + 5, client.top, client.right - 5, client.bottom};
    SendMessageA(h, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&want));
    RECT got{};
    SendMessageA(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_TRUE(EqualRect(&got, &want));

    // The page's way to a day: find the heading, check its whole line, scroll it to the top.
    FINDTEXTEXA ft{{0, -1}, "JULY 20", {0, 0}};
    LRESULT at = SendMessageA(h, EM_FINDTEXTEX, FR_DOWN | FR_MATCHCASE, reinterpret_cast<LPARAM>(&ft));
    ASSERT_GE(at, 0);
    EXPECT_EQ(ft.chrgText.cpMin, at);
    EXPECT_EQ(ft.chrgText.cpMax, at + 7);
    int line = static_cast<int>(SendMessageA(h, EM_LINEFROMCHAR, static_cast<WPARAM>(at), 0));
    // The line's first character is the match, so the heading starts its own line.
    EXPECT_EQ(SendMessageA(h, EM_LINEINDEX, static_cast<WPARAM>(line), 0), at);
    EXPECT_EQ(Line(h, line), "JULY 20\r\n");
    EXPECT_EQ(Line(h, line, 4), "JULY");
    EXPECT_EQ(SendMessageA(h, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // Scrolls by the heading's line minus the first visible line, 0 here, so the heading becomes
    // the first visible line.
    EXPECT_TRUE(SendMessageA(h, EM_LINESCROLL, 0, line - SendMessageA(h, EM_GETFIRSTVISIBLELINE, 0, 0)));
    EXPECT_EQ(SendMessageA(h, EM_GETFIRSTVISIBLELINE, 0, 0), line);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(h, SB_VERT, &si);
    // The vertical scroll position counts lines, so it follows the first visible line; the extra
    // output only helps read a failure.
    EXPECT_EQ(si.nPos, line) << si.nMin << " " << si.nMax << " " << si.nPage << " lines " << SendMessageA(h, EM_GETLINECOUNT, 0, 0);
    // A heading of a day that has none, and a search past the text, find nothing.
    FINDTEXTEXA none{{0, -1}, "JULY 2\r", {0, 0}};
    EXPECT_EQ(SendMessageA(h, EM_FINDTEXTEX, 0, reinterpret_cast<LPARAM>(&none)), -1);
    // A failed search sets chrgText.cpMin to -1 as well as returning -1.
    EXPECT_EQ(none.chrgText.cpMin, -1);
    // Starting one past the only "JULY 20", the search finds nothing.
    FINDTEXTEXA late{{static_cast<LONG>(at) + 1, -1}, "JULY 20", {0, 0}};
    EXPECT_EQ(SendMessageA(h, EM_FINDTEXTEX, 0, reinterpret_cast<LPARAM>(&late)), -1);

    // The selection goes to the clipboard as text; a read-only control still copies.
    SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(at), at + 7);
    CHARRANGE sel{};
    SendMessageA(h, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
    EXPECT_EQ(sel.cpMin, at);
    EXPECT_EQ(sel.cpMax, at + 7);
    SendMessageA(h, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(), "JULY 20");
    SendMessageA(h, EM_SETSEL, 0, -1);
    SendMessageA(h, WM_COPY, 0, 0);
    // Selecting with 0, -1 takes everything, so the clipboard holds the same string the window
    // text gave.
    EXPECT_EQ(ClipboardText(), text);

    // The heading is bold 10-point Arial, the entry below it is not bold.
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(at), at + 7);
    // TRUE asks for the selection's format; dwMask then keeps only the attributes that are the
    // same over the whole selection.
    SendMessageA(h, EM_GETCHARFORMAT, TRUE, reinterpret_cast<LPARAM>(&cf));
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    EXPECT_TRUE(cf.dwMask & CFM_BOLD);
    EXPECT_STREQ(cf.szFaceName, "Arial");
    // yHeight is in twips: the 10 points of \fs20 are 200.
    EXPECT_EQ(cf.yHeight, 200);
    // Twenty characters reach past the heading into the plain entry, so bold is mixed and CFM_BOLD
    // leaves the mask, while the face, Arial in both, stays.
    SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(at), at + 20);
    SendMessageA(h, EM_GETCHARFORMAT, TRUE, reinterpret_cast<LPARAM>(&cf));
    EXPECT_FALSE(cf.dwMask & CFM_BOLD);
    EXPECT_TRUE(cf.dwMask & CFM_FACE);

    SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    SendMessageA(h, EM_LINESCROLL, 0, -line);
    ui::PumpUntilIdle();
    Screenshot("richedit-month.png");
}

TEST_F(RichEditTest, StreamsOfTextAndDamagedRtf)
{
    // One control serves every case; EM_STREAMIN without a selection flag replaces the whole text,
    // so each case's text stands alone.
    HWND h = MakeRich(ES_MULTILINE | WS_VSCROLL);
    struct Case {
        const char* name;
        WPARAM format;
        std::string data;
        DWORD failAfter;
        std::string text;
        DWORD error;
    };
    // Plain text keeps braces and backslashes and turns \n, \r\n and \r alike into \r\n; RTF
    // missing its closing brace still shows what it read; the object group, its result included,
    // leaves only "xz".
    const Case cases[] = {
        {"plain text keeps its bytes, line ends become paragraphs", SF_TEXT, "a{\\b}c\nd\r\ne\rf", 0, "a{\\b}c\r\nd\r\ne\r\nf", 0},
        {"rich text that stops early shows what was read", SF_RTF, std::string(kProlog) + "\\b Bold\\b0  then", 0, "Bold then", 0},
        {"an embedded object is never shown", SF_RTF, std::string(kProlog) + "x{\\object{\\*\\objdata 01050000}{\\result y}}z}", 0, "xz", 0},
        {"the callback's error stops the stream and is reported", SF_RTF, std::string(kProlog) + "abcdefghij}", 1, "", 5},
        {"text that is not RTF reads as text", SF_RTF, "hello", 0, "hello", 0},
    };
    for (const Case& c : cases) {
        // Each case streams in chunks of 16 bytes and fails after the number of calls the case
        // gives.
        Source src{c.data, 16, c.failAfter};
        EDITSTREAM es{};
        Stream(h, c.format, src, &es);
        EXPECT_EQ(Text(h), c.text) << c.name;
        EXPECT_EQ(es.dwError, c.error) << c.name;
    }
    // The error case read one chunk before failing: it got 16 bytes of the prolog, no text.

    // A document longer than the typing limit (32767) comes in whole; typing then adds nothing.
    Source big{std::string(kProlog) + std::string(40000, 'x') + "}", 4096};
    // The 40000 x's between kProlog and the brace come in whole through 4096-byte chunks; the
    // typing limit does not cut a stream.
    EXPECT_EQ(Stream(h, SF_RTF, big), 40000);
    EXPECT_EQ(GetWindowTextLengthA(h), 40000);
    SendMessageA(h, EM_SETSEL, 40000, 40000);
    // The text already exceeds the typing limit, so the replacement is refused and the length
    // stays 40000.
    SendMessageA(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("more"));
    EXPECT_EQ(GetWindowTextLengthA(h), 40000);
}

TEST_F(RichEditTest, RtfStreamedOutReadsBackTheSameRuns)
{
    HWND a = MakeRich(ES_MULTILINE, 10, 10, 300, 100);
    HWND b = Make(RICHEDIT_CLASS, "", ES_MULTILINE, 3, 10, 120, 300, 100);
    Source src{std::string(kProlog) + "\\f2\\fs28 Big {\\b bold} {\\i it\\'e9} {\\ul u}\\par "
                                      "{\\colortbl;\\red200\\green10\\blue20;}\\cf1 red \\{x\\} \\\\ \\tab end}"};
    Stream(a, SF_RTF, src);
    std::string rtf;
    EDITSTREAM out{reinterpret_cast<DWORD_PTR>(&rtf), 0, In};
    SendMessageA(a, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&out));
    // Read back in 5-byte chunks, so the control's own RTF is also parsed across callbacks.
    Source back{rtf, 5};
    Stream(b, SF_RTF, back);
    ASSERT_EQ(Text(b), Text(a));
    EXPECT_EQ(Text(a), "Big bold it\xe9 u\r\nred {x} \\ \tend");
    // Each character is selected alone, so EM_GETCHARFORMAT reports that character's effects,
    // size, colour and face, which must agree between the two controls.
    for (LONG i = 0; i < static_cast<LONG>(Text(a).size()); ++i) {
        CHARFORMATA fa{}, fb{};
        fa.cbSize = fb.cbSize = sizeof fa;
        SendMessageA(a, EM_SETSEL, static_cast<WPARAM>(i), i + 1);
        SendMessageA(b, EM_SETSEL, static_cast<WPARAM>(i), i + 1);
        SendMessageA(a, EM_GETCHARFORMAT, TRUE, reinterpret_cast<LPARAM>(&fa));
        SendMessageA(b, EM_GETCHARFORMAT, TRUE, reinterpret_cast<LPARAM>(&fb));
        EXPECT_EQ(fa.dwEffects, fb.dwEffects) << i;
        EXPECT_EQ(fa.yHeight, fb.yHeight) << i;
        EXPECT_EQ(fa.crTextColor, fb.crTextColor) << i;
        EXPECT_STREQ(fa.szFaceName, fb.szFaceName) << i;
    }
}

TEST_F(RichEditTest, TypingEditsUnlessReadOnly)
{
    HWND h = MakeRich(ES_MULTILINE | WS_BORDER);
    // Without ENM_CHANGE in the event mask the control sends no EN_CHANGE.
    SendMessageA(h, EM_SETEVENTMASK, 0, ENM_CHANGE);
    // The click gives the control the focus so typed keys reach it; the spy is cleared after it so
    // only the typing is counted.
    ClickAt(Centre(h));
    EXPECT_EQ(GetFocus(), h);
    spy.Clear();
    host::TypeText("ab");
    host::PressKey(VK_RETURN);
    host::TypeText("c");
    host::PressKey(VK_BACK);
    ui::PumpUntilIdle();
    EXPECT_EQ(Text(h), "ab\r\n");
    EXPECT_EQ(SendMessageA(h, EM_GETLINECOUNT, 0, 0), 2);
    int changes = 0;
    for (const ctl::Command& c : Commands())
        changes += c.id == 2 && c.code == EN_CHANGE;
    // One per edit: a, b, Return, c and Backspace make 5, although the text ends as "ab\r\n".
    EXPECT_EQ(changes, 5);
    EXPECT_TRUE(SendMessageA(h, EM_GETMODIFY, 0, 0));

    SendMessageA(h, EM_SETREADONLY, TRUE, 0);
    host::TypeText("zz");
    ui::PumpUntilIdle();
    EXPECT_EQ(Text(h), "ab\r\n");
}

// The typing limit starts at 32,767 characters; 0 asks for the default of 64K (65,536), for
// EM_EXLIMITTEXT (the limit in lParam) and EM_LIMITTEXT (in wParam) alike.
TEST_F(RichEditTest, TheTextLimitOfZeroIsTheDefault64K)
{
    HWND h = MakeRich(ES_MULTILINE);
    EXPECT_EQ(SendMessageA(h, EM_GETLIMITTEXT, 0, 0), 32767);
    struct Case {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT limit;
    } cases[] = {
        {EM_EXLIMITTEXT, 0, 100, 100},
        {EM_EXLIMITTEXT, 0, 0, 65536},
        {EM_LIMITTEXT, 7, 0, 7},
        {EM_LIMITTEXT, 0, 0, 65536},
        {EM_EXLIMITTEXT, 0, 200000, 200000},
    };
    // The cases run in order on one control, each message setting the limit over the one before;
    // the output on failure names the message and both parameters.
    for (const Case& c : cases) {
        SendMessageA(h, c.msg, c.wParam, c.lParam);
        EXPECT_EQ(SendMessageA(h, EM_GETLIMITTEXT, 0, 0), c.limit) << c.msg << " " << c.wParam << " " << c.lParam;
    }
}

}  // namespace
