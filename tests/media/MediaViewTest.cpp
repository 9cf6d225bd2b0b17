// The media view: its welcome state, a picture taken with a media display reference (the history
// gets a copy, the list tab the media list), the data locations by kind, disabled videos and
// sounds, and its face at the three screen classes (the side panels' radio labels whole and apart).
#include "MediaTestSupport.h"

#include "base/ReferenceList.h"
#include "base/ResourceLibrary.h"
#include "base/VLMessages.h"
#include "media/EmbeddedSimHolder.h"
#include "media/GrfPictureWin.h"
#include "media/InstructionWnd.h"
#include "media/MediaCaptionWin.h"
#include "media/MediaDisplayRef.h"
#include "media/MediaListTabWin.h"
#include "media/MediaOverlayWin.h"
#include "media/MediaResourceMainWin.h"
#include "media/MediaSlidingSelector.h"
#include "widgets/Dib.h"
#include "widgets/RadioButton.h"
#include "widgets/RollOverButton.h"

#include <DialogDriver.h>
#include <RomLinkWriter.h>

#include <host/Desktop.h>
#include <host/Display.h>
#include <host/Paths.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace media_test;

namespace {

// The frame as the view sees it: it answers the view's open request by handing the reference to
// the view (as the main frame does after resolving the disc) and keeps the history's states.
class CTestFrame : public CWnd {
public:
    CWnd* view = nullptr;
    std::vector<std::unique_ptr<CVLStateObj>> pushed;
    std::vector<WPARAM> pushModes;

protected:
    afx_msg LRESULT OnOpen(WPARAM wParam, LPARAM lParam)
    {
        return view != nullptr ? view->SendMessage(VLM_OPEN_WINDOW, wParam, lParam) : 0;
    }
    afx_msg LRESULT OnPush(WPARAM wParam, LPARAM lParam)
    {
        if (lParam != 0) {
            pushed.emplace_back(reinterpret_cast<CVLStateObj*>(lParam));
            pushModes.push_back(wParam);
        }
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestFrame, CWnd)
    ON_MESSAGE(VLM_OPEN_WINDOW, OnOpen)
    ON_MESSAGE(VLM_PUSH_STATE, OnPush)
END_MESSAGE_MAP()

class MediaViewTest : public MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        ASSERT_TRUE(LoadAppPalettes());
        // The pictures: a rich one (overlays, a long caption) and a plain one.
        GrfRecordSource rich = RichPicture();
        rich.fullGif = TestGif(400, 300);
        rich.caption = std::string("Lava \x81" "flows\x80 down the flank of the volcano at night, lighting the clouds of "
                                   "ash and steam above the crater.\r\rThe second paragraph tells of the town below "
                                   "and the roads that lead away from it.");
        GrfRecordSource plain = RichPicture();
        plain.title = "Leaves against the sun";
        plain.named.clear();
        plain.lists.clear();
        plain.caption = "Leaves.";
        plain.itemNumber = 0;  // belongs to no article
        plain.fullGif = TestGif(300, 200, 3);
        blocks = WriteArchive({WriteGrfRecord(rich), WriteGrfRecord(plain)});
    }
    void TearDown() override
    {
        DestroyView();
        MediaTest::TearDown();
    }
    void LoadLibraryOfClass(int nClass)
    {
        if (AppServices().env.hResourceLibrary != NULL)
            ::FreeLibrary(AppServices().env.hResourceLibrary);
        auto library = host::FromHostPath(std::string(VL_LIBRARY_DIR) + "/vl_res" + std::to_string(nClass) + ".dll");
        ASSERT_TRUE(library.has_value());
        AppServices().env.hResourceLibrary = ::LoadLibrary(library->c_str());
        ASSERT_NE(nullptr, AppServices().env.hResourceLibrary);
    }
    void MakeView(int nClass = 1, int width = 800, int height = 600)
    {
        host::SetDesktopSize(width, height);
        AppServices().env.nScreenClass = nClass;
        AppServices().env.nScreenWidth = width;
        AppServices().env.nScreenHeight = height;
        LoadLibraryOfClass(nClass);
        ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0, NULL, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH))),
                                   "Frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0));
        view = new CMediaResourceMainWin;
        frame.view = view;
        ASSERT_TRUE(view->Create(&frame, CRect(0, 50, width, height)));
        view->ShowWindow(SW_SHOW);
        AppServices().ui.pCurrentView = view;
        ui::PumpUntilIdle();
    }
    void DestroyView()
    {
        AppServices().ui.pCurrentView = NULL;
        if (view != nullptr) {
            view->DestroyWindow();
            delete view;
            view = nullptr;
        }
        if (frame.GetSafeHwnd() != nullptr)
            frame.DestroyWindow();
        frame.pushed.clear();
        if (AppServices().env.hResourceLibrary != NULL) {
            ::FreeLibrary(AppServices().env.hResourceLibrary);
            AppServices().env.hResourceLibrary = NULL;
        }
    }
    CReference* Picture(int n)
    {
        CReference* pRef = PlacedReference(1001001 + n, REFKIND_PICTURE, 1, blocks[size_t(n)]);
        pRef->SetTitle(n == 0 ? "Mount Veltra erupting" : "Leaves against the sun");
        return pRef;
    }
    // A state for picture n with a media list of both pictures and an article.
    CMediaDisplayRef* State(int n, LONG nCaller = 0)
    {
        std::unique_ptr<CReference> item(Picture(n));
        CReferenceList list;
        list.Append(Picture(0));
        list.Append(Picture(1));
        list.Append(PlacedReference(1002, REFKIND_ARTICLE, 1, 0));
        return new CMediaDisplayRef(item.get(), &list, nCaller);
    }

    // The glider simulation (item 4030001) in the archive, and its library in the data folder's
    // Sims; returns the record's block.
    LONG WriteGlider()
    {
        GrfRecordSource glider = RichPicture();
        glider.itemNumber = 4030001;
        glider.mediaNumber = 4030001;
        const LONG nBlock = WriteArchive({WriteGrfRecord(glider)})[0];
        std::filesystem::create_directories(DataFolder() / "Sims");
        std::filesystem::copy_file(std::filesystem::path(VL_SIMS_DIR) / "si000001.dll",
                                   DataFolder() / "Sims" / "si000001.dll");
        return nBlock;
    }

    std::vector<LONG> blocks;
    CTestFrame frame;
    CMediaResourceMainWin* view = nullptr;
};

TEST_F(MediaViewTest, AStateIsShownKeptAndCopiedToTheHistory)
{
    MakeView();
    EXPECT_EQ(mediaNone, view->GetDisplayKind());
    // The welcome: the list tab shows ALL MEDIA and the Browse Media button is latched.
    view->SendMessage(VLM_POST_TO_WINDOW, IDW_MEDIA, 0);
    ui::PumpUntilIdle();
    EXPECT_TRUE(view->IsFirstView());
    EXPECT_TRUE(view->GetListTab()->IsWindowVisible());
    EXPECT_TRUE(view->GetListTab()->IsAllMediaChecked());
    EXPECT_TRUE(view->GetButton(MR_ID_BROWSE)->IsAlternate());

    CMediaDisplayRef* state = State(0);
    EXPECT_EQ(1, view->SendMessage(VLM_POST_TO_WINDOW, IDW_MEDIA, reinterpret_cast<LPARAM>(state)));
    ui::PumpUntilIdle();
    EXPECT_EQ(mediaPicture, view->GetDisplayKind());
    EXPECT_EQ(state, view->GetDisplayRef()) << "the view keeps the state it was given";
    EXPECT_STREQ("Mount Veltra erupting", view->GetTitle());
    EXPECT_STREQ("Mount Veltra erupting", state->m_strTitle);
    ASSERT_NE(nullptr, view->GetPictureWin());
    EXPECT_TRUE(view->GetPictureWin()->IsWindowVisible());
    ASSERT_EQ(1u, frame.pushed.size());
    EXPECT_NE(static_cast<CVLStateObj*>(state), frame.pushed[0].get()) << "the history has a copy of its own";
    EXPECT_EQ(IDW_MEDIA, int(frame.pushed[0]->m_nWindowID));
    EXPECT_EQ(0, state->GetCallerValue());
    ASSERT_NE(nullptr, view->GetListTab()->GetCurrentList());
    EXPECT_EQ(2, view->GetListTab()->GetCurrentList()->GetCount()) << "the list's media items";
    // The overlays of the picture are offered; the caption is long enough for its panel.
    ASSERT_NE(nullptr, view->GetOverlayList());
    EXPECT_EQ(3, view->GetOverlayList()->GetCount());
    EXPECT_TRUE(view->GetButton(MR_ID_OVERLAY)->IsWindowEnabled());
    EXPECT_TRUE(view->GetButton(MR_ID_GOTO_ARTICLE)->IsWindowEnabled());

    // The next state replaces it; a history step (0x407) pushes with 0x407.
    CMediaDisplayRef* second = State(1, 1);
    view->SendMessage(VLM_RESTORE_STATE, 0, reinterpret_cast<LPARAM>(second));
    ui::PumpUntilIdle();
    EXPECT_EQ(second, view->GetDisplayRef());
    EXPECT_STREQ("Leaves against the sun", view->GetTitle());
    ASSERT_EQ(2u, frame.pushed.size());
    EXPECT_EQ(WPARAM(VLM_RESTORE_STATE), frame.pushModes[1]);
    EXPECT_EQ(2, view->GetListTab()->GetCurrentList()->GetCount()) << "a caller value of 1 leaves the list";
    EXPECT_EQ(nullptr, view->GetOverlayList());
    EXPECT_FALSE(view->GetButton(MR_ID_OVERLAY)->IsWindowEnabled());
    EXPECT_FALSE(view->GetButton(MR_ID_GOTO_ARTICLE)->IsWindowEnabled()) << "a picture of no article has none to go to";

    // A reference that cannot be loaded leaves nothing behind (the sanitizer sees leaks).
    auto* broken = PlacedReference(1001009, REFKIND_PICTURE, 1, 0);
    host::AnswerMessageBox("Error: Article CReference passed to CGrfDocument::Create()", IDOK);
    EXPECT_EQ(0, view->SendMessage(VLM_OPEN_WINDOW, IDW_MEDIA, reinterpret_cast<LPARAM>(broken)));
    EXPECT_EQ(mediaNone, view->GetDisplayKind());
    EXPECT_EQ(nullptr, view->GetDocument());
}

TEST_F(MediaViewTest, DataLocationsDisabledKindsAndStopping)
{
    MakeView();
    EXPECT_EQ(VL_DEFAULT_DATA_LOCATION, view->SendMessage(VLM_DATA_LOCATION, 0, 0)) << "nothing shown, nothing asked";
    const struct {
        LONG kind;
        int dataKind;
    } kinds[] = {{REFKIND_ARTICLE, 11}, {REFKIND_PICTURE, 11},       {REFKIND_MAP, 11},   {REFKIND_ARTICLE2, 11},
                 {REFKIND_ANIMATION, 4}, {REFKIND_VIDEO, 3},        {REFKIND_VIRTUALREALITY, 3},
                 {REFKIND_SOUND, 6},     {REFKIND_ONLINESOUND, 6},  {REFKIND_SIMULATION, 10},
                 {REFKIND_BUBBLE, 5}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        std::unique_ptr<CReference> ref(PlacedReference(4020001, k.kind, 2, 0));
        EXPECT_EQ(MAKELONG(2, k.dataKind), view->SendMessage(VLM_DATA_LOCATION, 0, reinterpret_cast<LPARAM>(ref.get())));
    }
    EXPECT_EQ(-1, CMediaResourceMainWin::DataKindOf(REFKIND_TIMELINE));

    // Disabled videos and sounds: the box, and the state is gone.
    ASSERT_TRUE(WritePrivateProfileString("Veltra Jubilee 2000 (International)", "DVA", "Y", "T:\\vl00i1se.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Veltra Jubilee 2000 (International)", "DSC", "y", "T:\\vl00i1se.ini"));
    NewBoxes();
    for (LONG kind : {REFKIND_VIDEO, REFKIND_ANIMATION, REFKIND_SIMULATION, REFKIND_VIRTUALREALITY, REFKIND_SOUND}) {
        std::unique_ptr<CReference> ref(PlacedReference(4020001, kind, 1, 0));
        host::AnswerNextMessageBox(IDOK);
        EXPECT_EQ(0, view->SendMessage(VLM_POST_TO_WINDOW, IDW_MEDIA,
                                       reinterpret_cast<LPARAM>(new CMediaDisplayRef(ref.get(), NULL, 0))));
    }
    EXPECT_EQ((std::vector<std::string>{"Videos have been disabled.", "Videos have been disabled.",
                                        "Videos have been disabled.", "Videos have been disabled.",
                                        "Sounds have been disabled."}),
              NewBoxes());
    EXPECT_EQ(nullptr, view->GetDisplayRef());
    EXPECT_EQ(0, view->StopMedia()) << "no movie, no sound";
}

// Activation closes the panels; a click activation or a deactivation leaves them.
TEST_F(MediaViewTest, AnActivationClosesThePanels)
{
    MakeView();
    view->SendMessage(VLM_POST_TO_WINDOW, IDW_MEDIA, reinterpret_cast<LPARAM>(State(0)));
    ui::PumpUntilIdle();
    ASSERT_NE(nullptr, view->GetOverlayPanel());
    ASSERT_TRUE(view->GetOverlayPanel()->IsWindowVisible()) << "the picture's overlays are offered at once";
    view->SendMessage(WM_COMMAND, MR_ID_INSTRUCTIONS);
    ASSERT_TRUE(view->GetInstructions()->IsWindowVisible());
    for (UINT nState : {static_cast<UINT>(WA_CLICKACTIVE), static_cast<UINT>(WA_INACTIVE)}) {
        view->SendMessage(WM_ACTIVATE, MAKEWPARAM(nState, 0), 0);
        EXPECT_TRUE(view->GetOverlayPanel()->IsWindowVisible()) << nState;
        EXPECT_TRUE(view->GetInstructions()->IsWindowVisible()) << nState;
    }
    view->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    EXPECT_FALSE(view->GetOverlayPanel()->IsWindowVisible());
    EXPECT_FALSE(view->GetInstructions()->IsWindowVisible());
    EXPECT_FALSE(view->GetListTab()->IsWindowVisible());
}

// A simulation's colours make the view's palette, so that a 256-colour screen can show them:
// the view's palette holds the colours the glider names, and realising it puts them on the screen.
TEST_F(MediaViewTest, TheViewsPaletteTakesTheSimulationsColours)
{
    const LONG nBlock = WriteGlider();
    MakeView();
    // Sky, a wing and the trail: colours of the glider that neither the application's palette
    // nor a picture's brings.
    const COLORREF kGlider[] = {RGB(132, 179, 235), RGB(200, 40, 40), RGB(20, 30, 80)};
    auto holds = [&](COLORREF colour) {
        CPalette* pPalette = view->GetOwnPalette();
        if (pPalette == nullptr)
            return false;
        PALETTEENTRY entries[256] = {};
        const UINT n = pPalette->GetPaletteEntries(0, 256, entries);
        for (UINT i = 0; i < n; ++i)
            if (RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue) == colour)
                return true;
        return false;
    };
    for (COLORREF colour : kGlider)
        EXPECT_FALSE(holds(colour)) << std::hex << colour;

    std::unique_ptr<CReference> item(PlacedReference(4030001, REFKIND_SIMULATION, 1, nBlock));
    ASSERT_EQ(1, view->SendMessage(VLM_POST_TO_WINDOW, IDW_MEDIA,
                                   reinterpret_cast<LPARAM>(new CMediaDisplayRef(item.get(), NULL, 0))));
    ui::PumpUntilIdle();
    ASSERT_EQ(mediaSimulation, view->GetDisplayKind());
    EXPECT_TRUE(NewBoxes().empty());
    for (COLORREF colour : kGlider)
        EXPECT_TRUE(holds(colour)) << std::hex << colour;

    // On a 256-colour screen the realised palette brings them into the system palette.
    host::SetDisplayMode(host::DisplayMode::Palette256);
    view->SendMessage(WM_QUERYNEWPALETTE);
    HDC screen = host::CreateDisplayDC(POINT{0, 0}, nullptr);
    PALETTEENTRY system[256] = {};
    ASSERT_EQ(256u, GetSystemPaletteEntries(screen, 0, 256, system));
    host::ReleaseDisplayDC(screen);
    for (COLORREF colour : kGlider) {
        bool found = false;
        for (const PALETTEENTRY& e : system)
            found = found || RGB(e.peRed, e.peGreen, e.peBlue) == colour;
        EXPECT_TRUE(found) << std::hex << colour;
    }
    // The glider, drawn again, shows its sky's top band as it is, not as the nearest fixed colour.
    HWND sim = view->GetSimHolder()->GetSimWnd()->GetSafeHwnd();
    ::InvalidateRect(sim, NULL, FALSE);
    ui::PumpUntilIdle();
    RECT rc;
    ::GetWindowRect(sim, &rc);
    EXPECT_EQ(RGB(120, 170, 235), host::DesktopPixel(rc.left + 150, rc.top + 2));
    host::SetDisplayMode(host::DisplayMode::TrueColor);
}

// The glider stands in the media area as a picture does: right of the panels' column, inside the
// view, centred in the area on the larger screens, with no empty band above it.
TEST_F(MediaViewTest, TheSimulationIsPlacedInTheMediaAreaAtEveryScreenClass)
{
    const LONG nBlock = WriteGlider();
    const struct {
        int cls, width, height;
    } classes[] = {{0, 640, 480}, {1, 800, 600}, {2, 1024, 768}};
    for (const auto& c : classes) {
        SCOPED_TRACE(c.cls);
        MakeView(c.cls, c.width, c.height);
        std::unique_ptr<CReference> item(PlacedReference(4030001, REFKIND_SIMULATION, 1, nBlock));
        ASSERT_EQ(1, view->SendMessage(VLM_POST_TO_WINDOW, IDW_MEDIA,
                                       reinterpret_cast<LPARAM>(new CMediaDisplayRef(item.get(), NULL, 0))));
        ui::PumpUntilIdle();
        ASSERT_EQ(mediaSimulation, view->GetDisplayKind());
        const CMediaResourceMainWin::ScreenLayout& layout = CMediaResourceMainWin::LayoutOf(c.cls);
        const CRect media = view->GetMediaRect();
        CRect client;
        view->GetClientRect(&client);
        EXPECT_EQ(CSize(320, 240), media.Size());
        EXPECT_GE(media.left, layout.mediaLeft);
        EXPECT_LE(media.right, client.right);
        EXPECT_LE(media.bottom, client.bottom);
        EXPECT_GE(media.top, layout.MediaTop());
        if (c.cls != 0) {
            // As much room on either side of it, and above it as below, within a few pixels.
            EXPECT_LE(std::abs((media.left - layout.mediaLeft) - (client.right - media.right)), 20);
            EXPECT_LE(std::abs((media.top - layout.MediaTop()) - (client.bottom - media.bottom)), 40);
        }
        RECT sim;
        ::GetWindowRect(view->GetSimHolder()->GetSimWnd()->GetSafeHwnd(), &sim);
        view->ScreenToClient(&sim);
        EXPECT_EQ(media, CRect(sim));
        DestroyView();
    }
}

// A picture group of three: the selector shows it and each position shows its picture in the
// same picture window.
TEST_F(MediaViewTest, TheSelectorStepsThroughAPictureGroup)
{
    std::vector<std::string> records;
    const char* titles[3] = {"Wing, first view", "Wing, second view", "Wing, third view"};
    for (int i = 0; i < 3; ++i) {
        GrfRecordSource g = RichPicture();
        g.title = titles[i];
        g.named = {{"GROUP", 0}};
        g.lists = {{{titles[0], 1001003}, {titles[1], 1001004}, {titles[2], 1001005}}};
        g.fullGif = TestGif(300, 200, i);
        records.push_back(WriteGrfRecord(g));
    }
    // The archive: the two pictures of the fixture, then the group.
    GrfRecordSource rich = RichPicture();
    records.insert(records.begin(), {WriteGrfRecord(rich), WriteGrfRecord(rich)});
    blocks = WriteArchive(records);
    std::vector<discbuilder::RomLinkEntry> entries;
    for (int i = 0; i < 5; ++i)
        entries.push_back({1001001 + i, 1, discbuilder::RomLinkKindDigitFor(1001001 + i), 0, 1, std::uint32_t(blocks[size_t(i)]), 3});
    InstallRomLink(entries);

    MakeView();
    auto* second = new CReference(1001004, "");
    ASSERT_EQ(1, view->SendMessage(VLM_OPEN_WINDOW, IDW_MEDIA, reinterpret_cast<LPARAM>(second)));
    ui::PumpUntilIdle();
    CMediaSlidingSelector* selector = view->GetSelector();
    EXPECT_TRUE(selector->IsWindowVisible());
    EXPECT_EQ(2, selector->GetLastIndex());
    EXPECT_EQ(1, selector->GetCurrentIndex()) << "the picture's own place in its group";
    CGrfPictureWin* picture = view->GetPictureWin();
    selector->StepForward();
    EXPECT_STREQ("Wing, third view", view->GetTitle());
    EXPECT_EQ(1001005, view->GetDocument()->GetReference()->GetNumber());
    EXPECT_EQ(picture, view->GetPictureWin()) << "the same picture window";
    selector->StepBack();
    selector->StepBack();
    EXPECT_STREQ("Wing, first view", view->GetTitle());
    view->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ui::dialog::Screenshot(frame.GetSafeHwnd(), "media-view-group-800.png");
}

TEST_F(MediaViewTest, ScreenshotsAtTheThreeScreenClasses)
{
    const struct {
        int cls, width, height;
        const char* welcome;
        const char* picture;
    } classes[] = {{0, 640, 480, "media-view-welcome-640.png", "media-view-640.png"},
                   {1, 800, 600, "media-view-welcome-800.png", "media-view-800.png"},
                   {2, 1024, 768, "media-view-welcome-1024.png", "media-view-1024.png"}};
    for (const auto& c : classes) {
        SCOPED_TRACE(c.picture);
        MakeView(c.cls, c.width, c.height);
        view->SendMessage(VLM_POST_TO_WINDOW, IDW_MEDIA, 0);
        ui::PumpUntilIdle();
        view->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        ui::dialog::Screenshot(frame.GetSafeHwnd(), c.welcome);
        view->SendMessage(VLM_POST_TO_WINDOW, IDW_MEDIA, reinterpret_cast<LPARAM>(State(0)));
        ui::PumpUntilIdle();
        ASSERT_EQ(mediaPicture, view->GetDisplayKind());
        // The media sits right of the side panels and inside the view; its title above it.
        const CRect media = view->GetMediaRect();
        CRect client;
        view->GetClientRect(&client);
        EXPECT_GE(media.left, CMediaResourceMainWin::LayoutOf(c.cls).mediaLeft - 20);
        EXPECT_LE(media.right, client.right);
        EXPECT_LE(media.bottom, client.bottom);
        EXPECT_GT(media.top, CMediaResourceMainWin::LayoutOf(c.cls).buttonHeight + 10);
        for (UINT id : {MR_ID_INSTRUCTIONS, MR_ID_CAPTION, MR_ID_GOTO_ARTICLE, MR_ID_BROWSE, MR_ID_OVERLAY}) {
            CRect button;
            view->GetButton(id)->GetWindowRect(&button);
            view->ScreenToClient(&button);
            EXPECT_EQ(CMediaResourceMainWin::ButtonRect(id, c.cls).TopLeft(), button.TopLeft()) << id;
            EXPECT_LE(button.right, client.right) << id;
        }
        view->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        ui::PumpUntilIdle();
        ui::dialog::Screenshot(frame.GetSafeHwnd(), c.picture);
        DestroyView();
    }
}

}  // namespace

// The two radios of the media view's panels (Browse Media, and the picture's overlays, built alike)
// at each screen class, from what the panel shows: each label (the caption measured in the font the
// radio draws with, after its indicator) ends inside its own radio, the radios stand inside the
// panel apart from each other, and on the screen the ink of ALL MEDIA and that of CURRENT stay
// apart, inside the radios' row and clear of the panel's right border.
TEST_F(MediaViewTest, ThePanelsRadioLabelsFitAtEveryScreenClass)
{
    const int kApart = 6;   // the least ground between the two labels' ink
    const int kMargin = 5;  // the least ground between the last label and the border
    CDib indicator(580u);
    auto check = [&](CReferenceTabWin* tab) {
        ASSERT_NE(nullptr, tab);
        ASSERT_TRUE(tab->IsWindowVisible());
        tab->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        ui::PumpUntilIdle();
        CRect panel;
        tab->GetClientRect(&panel);
        CRect windows[2], labels[2];
        CRadioButton* radios[2] = {tab->GetAllMediaButton(), tab->GetCurrentButton()};
        for (int i = 0; i < 2; ++i) {
            CRadioButton* radio = radios[i];
            ASSERT_NE(nullptr, radio);
            CString text;
            radio->GetWindowText(text);
            SCOPED_TRACE(static_cast<LPCSTR>(text));
            ASSERT_TRUE(radio->IsWindowVisible());
            radio->GetWindowRect(&windows[i]);
            tab->ScreenToClient(&windows[i]);
            // The label as drawn: the caption after the indicator and a 4-pixel gap, in the
            // radio's own font (none given: the system font).
            CClientDC dc(radio);
            HFONT font = reinterpret_cast<HFONT>(radio->SendMessage(WM_GETFONT));
            HGDIOBJ old = font != NULL ? ::SelectObject(dc.GetSafeHdc(), font) : NULL;
            const CSize extent = dc.GetTextExtent(text);
            if (old != NULL)
                ::SelectObject(dc.GetSafeHdc(), old);
            const int left = windows[i].left + static_cast<int>(indicator.GetWidth()) + 4;
            labels[i].SetRect(left, windows[i].top, left + extent.cx, windows[i].bottom);
            EXPECT_LE(labels[i].right, windows[i].right) << "the label ends inside its radio";
            EXPECT_GE(windows[i].left, panel.left);
            EXPECT_LE(windows[i].right, panel.right) << "the radio stands inside the panel";
            EXPECT_GE(windows[i].top, panel.top);
            EXPECT_LE(windows[i].bottom, panel.bottom);
        }
        EXPECT_LE(windows[0].right, windows[1].left) << "the radios do not overlap";
        EXPECT_GE(windows[1].left - labels[0].right, kApart) << "ALL MEDIA's label keeps clear of CURRENT";
        EXPECT_LE(labels[1].right, panel.right - kMargin) << "CURRENT's label keeps clear of the border";

        // On the screen: the columns of the radios' row holding anything but the panel's ground,
        // and nothing of them in the rows just above and below.
        CPoint origin(0, 0);
        tab->ClientToScreen(&origin);
        auto pixel = [&](int x, int y) { return host::DesktopPixel(origin.x + x, origin.y + y); };
        const COLORREF ground = pixel(panel.right - 1, 2);
        std::vector<int> ink;
        for (int x = panel.left; x < panel.right; ++x) {
            for (int y = windows[0].top; y < windows[0].bottom; ++y)
                if (pixel(x, y) != ground) {
                    ink.push_back(x);
                    break;
                }
            EXPECT_EQ(ground, pixel(x, windows[0].top - 1)) << "above the radios at " << x;
            EXPECT_EQ(ground, pixel(x, windows[0].bottom)) << "below the radios at " << x;
        }
        ASSERT_FALSE(ink.empty());
        int lastOfFirst = -1, firstOfSecond = -1;
        for (int x : ink) {
            if (x < windows[1].left)
                lastOfFirst = x;
            else if (firstOfSecond < 0)
                firstOfSecond = x;
        }
        ASSERT_GE(lastOfFirst, 0);
        ASSERT_GE(firstOfSecond, 0);
        EXPECT_GE(firstOfSecond - lastOfFirst - 1, kApart) << "ground between the two labels";
        EXPECT_LE(ink.back(), panel.right - 1 - kMargin) << "ground between CURRENT and the border";
        EXPECT_GE(ink.front(), panel.left + 2);
    };
    const struct {
        int cls, width, height;
    } classes[] = {{0, 640, 480}, {1, 800, 600}, {2, 1024, 768}};
    for (const auto& c : classes) {
        SCOPED_TRACE(c.width);
        MakeView(c.cls, c.width, c.height);
        view->SendMessage(VLM_POST_TO_WINDOW, IDW_MEDIA, 0);
        ui::PumpUntilIdle();
        {
            SCOPED_TRACE("Browse Media");
            check(view->GetListTab());
            ui::dialog::Screenshot(frame.GetSafeHwnd(), "browse-media-radios-" + std::to_string(c.width) + ".png");
        }
        // The picture offers its overlays at once, in the overlay panel.
        view->SendMessage(VLM_POST_TO_WINDOW, IDW_MEDIA, reinterpret_cast<LPARAM>(State(0)));
        ui::PumpUntilIdle();
        {
            SCOPED_TRACE("Overlays");
            check(view->GetOverlayPanel());
        }
        DestroyView();
    }
}

// A side panel (Browse Media, Instructions) made shorter to end above the item's caption panel is
// drawn whole at its new rectangle, on both roads that shorten it: hidden and shown again by its
// button while the caption is shown (the panel was hidden at the full height), and open when the
// caption panel comes. On the screen its frame's bottom rows are what a full repaint of the panel
// draws, the outermost one edge to edge, with nothing of the view's ground in them. A caption of
// one line (drawn under the picture) leaves the side panel its full height, drawn whole as well.
// At the three screen classes and on the 8-bit display.
TEST_F(MediaViewTest, ASidePanelShortenedAboveTheCaptionIsDrawnWhole)
{
    enum Road { hiddenAndShown, captionComes };
    const struct {
        int cls, width, height;
        host::DisplayMode mode;
    } screens[] = {{0, 640, 480, host::DisplayMode::TrueColor},
                   {1, 800, 600, host::DisplayMode::Palette256},
                   {1, 800, 600, host::DisplayMode::TrueColor},
                   {2, 1024, 768, host::DisplayMode::TrueColor}};
    const struct {
        Road road;
        int picture;
        bool captionPanel;
        const char* name;
    } cases[] = {{hiddenAndShown, 1, false, "shown again, caption of one line"},
                 {hiddenAndShown, 0, true, "shown again, caption panel"},
                 {captionComes, 0, true, "open when the caption panel comes"}};
    const struct {
        UINT button;
        const char* name;
    } panels[] = {{MR_ID_BROWSE, "Browse Media"}, {MR_ID_INSTRUCTIONS, "Instructions"}};
    auto command = [&](UINT nID) {
        view->SendMessage(WM_COMMAND, nID);
        ui::PumpUntilIdle();
    };
    for (const auto& s : screens)
        for (const auto& p : panels)
            for (const auto& c : cases) {
                SCOPED_TRACE(std::to_string(s.width) + (s.mode == host::DisplayMode::Palette256 ? "x8, " : "x24, ") +
                             p.name + ", " + c.name);
                host::SetDisplayMode(s.mode);
                MakeView(s.cls, s.width, s.height);
                // From the welcome state (the list shown) to a picture, as from the list.
                view->SendMessage(VLM_POST_TO_WINDOW, IDW_MEDIA, 0);
                ui::PumpUntilIdle();
                view->SendMessage(VLM_POST_TO_WINDOW, IDW_MEDIA, reinterpret_cast<LPARAM>(State(c.picture)));
                ui::PumpUntilIdle();
                ASSERT_TRUE(view->IsCaptionShown());
                CWnd* panel = p.button == MR_ID_BROWSE ? static_cast<CWnd*>(view->GetListTab())
                                                     : static_cast<CWnd*>(view->GetInstructions());
                ASSERT_NE(nullptr, panel);
                if (c.road == hiddenAndShown) {
                    if (!panel->IsWindowVisible())
                        command(p.button);
                    ASSERT_TRUE(panel->IsWindowVisible());
                    command(p.button);
                    ASSERT_FALSE(panel->IsWindowVisible());
                    command(p.button);
                } else {
                    // Caption off; the panel open at its full height; then the caption on.
                    command(MR_ID_CAPTION);
                    ASSERT_FALSE(view->IsCaptionShown());
                    if (panel->IsWindowVisible())
                        command(p.button);
                    command(p.button);
                    command(MR_ID_CAPTION);
                    ASSERT_TRUE(view->IsCaptionShown());
                }
                ASSERT_TRUE(panel->IsWindowVisible());

                CRect window;
                panel->GetWindowRect(&window);
                CRect viewClient;
                view->GetClientRect(&viewClient);
                view->ClientToScreen(&viewClient);
                ASSERT_EQ(c.captionPanel, !view->GetCaptionPanel()->IsOneLine());
                if (c.captionPanel) {
                    CRect caption;
                    view->GetCaptionPanel()->GetWindowRect(&caption);
                    EXPECT_EQ(caption.top - 10, window.bottom) << "the panel ends above the caption panel";
                } else {
                    EXPECT_EQ(viewClient.bottom - 10, window.bottom) << "the panel keeps its full height";
                }
                CRect client;
                panel->GetClientRect(&client);
                panel->ClientToScreen(&client);
                const int frameRows = window.bottom - client.bottom;
                ASSERT_GT(frameRows, 2);
                auto frameRowsNow = [&] {
                    std::vector<COLORREF> rows;
                    for (int y = window.bottom - frameRows; y < window.bottom; ++y)
                        for (int x = window.left; x < window.right; ++x)
                            rows.push_back(host::DesktopPixel(x, y));
                    return rows;
                };
                const std::vector<COLORREF> shown = frameRowsNow();
                const COLORREF viewGround = host::DesktopPixel(window.right + 4, window.bottom - 1);
                // The outermost row: one colour edge to edge; no pixel of the view's ground.
                const int y = window.bottom - 1;
                std::vector<int> broken, grounded;
                for (int x = window.left + 1; x < window.right - 1; ++x)
                    if (host::DesktopPixel(x, y) != host::DesktopPixel(window.left + 1, y))
                        broken.push_back(x);
                for (size_t i = 0; i < shown.size(); ++i)
                    if (shown[i] == viewGround)
                        grounded.push_back(window.left + static_cast<int>(i % static_cast<size_t>(window.Width())));
                EXPECT_TRUE(broken.empty()) << broken.size() << " columns of the bottom edge broken, from x "
                                            << (broken.empty() ? 0 : broken.front());
                EXPECT_TRUE(grounded.empty()) << grounded.size() << " pixels of the view's ground in the frame, from x "
                                              << (grounded.empty() ? 0 : grounded.front());
                panel->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
                ui::PumpUntilIdle();
                EXPECT_EQ(frameRowsNow(), shown) << "the frame as a full repaint draws it";
                ui::dialog::Screenshot(frame.GetSafeHwnd(), "side-panel-shortened-" + std::to_string(s.width) + "-" +
                                                                std::to_string(p.button) + "-" +
                                                                std::to_string(&c - cases) + ".png");
                DestroyView();
            }
    host::SetDisplayMode(host::DisplayMode::TrueColor);
}
