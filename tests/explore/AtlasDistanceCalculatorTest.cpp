// The Distance Calculator panel in a test parent under a recording top-level window: choosing
// places by typing and Enter, the distance and its texts, show on map (0x401 with the place's
// hit), clear, the spinning globe, the arrow ring and the timers on the stepped clock, 0x438
// stopping them all, the globe's turn one degree at a time (a second turn meanwhile, the panel
// going away, a quit), restoring the places from a saved block, and screenshots at the three
// screen classes with two places chosen.
#include "AtlasTestSupport.h"

#include "explore/AtlasDistanceCalculator.h"
#include "explore/AtlasTreeControl.h"
#include "explore/AtlasVirtualList.h"
#include "widgets/RollOverButton.h"

#include <ListFileWriter.h>
#include <SampleAtlas.h>
#include <host/Display.h>
#include <host/Input.h>
#include <host/Paths.h>
#include <host/Surface.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

namespace distcalc_test {
namespace {

using discbuilder::AtlasPlace;

using explore_test::Opened;

// Records every degree of a turn: the rotation reached and whether the step came while a
// message of the test's was being handled (a turn nested in another).
class CRecordingCalculator : public CAtlasDistanceCalculator {
public:
    struct Step {
        int tilt, turn;
        bool nested;
    };
    std::vector<Step> steps;
    std::function<void(int)> onStep;  // after each step, with its number (1 first)
    bool inHandler = false;

protected:
    void OnGlobeStep() override
    {
        steps.push_back({GetTilt(), GetTurn(), inHandler});
        if (onStep)
            onStep(static_cast<int>(steps.size()));
    }
};

// Runs a function when its message comes through the queue, as a message the turn lets through.
class CCallbackWnd : public CWnd {
public:
    static constexpr UINT kRun = WM_APP + 7;
    std::function<void()> run;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRun && run) {
            run();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

std::vector<AtlasPlace> Places()
{
    return {
        {"Apia", "WS", "-13.8333", "-171.7500", 3000737u, 11, 1100},
        {"Buenos Aires", "AR", "-34.6000", "-58.4500", 3000734u, 7, 1100},
        {"Suva", "FJ", "-18.1416", "178.4419", 3000737u, 12, 1100},
        {"London", "GB", "51.5083", "-0.1253", 3000735u, 8, 1100},
        {"Paris", "FR", "48.8667", "2.3333", 3000735u, 9, 1100},
        {"Vienna", "AT", "48.2167", "16.3333", 3000736u, 10, 1100},
    };
}

class AtlasDistanceCalculatorTest : public explore_test::AtlasPanelTest {
protected:
    void TearDown() override
    {
        m_calc.reset();
        if (m_callback.GetSafeHwnd() != NULL)
            m_callback.DestroyWindow();
        if (m_atlas.GetSafeHwnd() != NULL)
            m_atlas.DestroyWindow();
        AtlasPanelTest::TearDown();
    }
    void WritePlaces()
    {
        std::vector<discbuilder::ListFileEntry> search, distances;
        discbuilder::MakePlaceListEntries(Places(), search, distances);
        discbuilder::WriteListFiles(DataFolder() / "distcalc.dat", DataFolder() / "distcalc.ndx", distances,
                                    discbuilder::kPlaceLineLimit);
    }
    void MakeCalculator(int nClass = 0)
    {
        MakeFrame(m_atlas);
        const SIZE screen = host::GetDisplaySize();
        ASSERT_NO_THROW(m_calc = std::make_unique<CRecordingCalculator>());
        const CSize size = CAtlasDistanceCalculator::PanelSize(nClass);
        ASSERT_TRUE(m_calc->Create(CRect(CPoint(screen.cx - 10 - size.cx, screen.cy - 5 - size.cy), size), &m_atlas));
        m_calc->ShowWindow(SW_SHOW);
        m_calc->StartSpinning();
        m_calc->GetEdit(1).SetFocus();
        ui::PumpUntilIdle();
    }
    // Types a place's beginning into the focused box, then Enter.
    static void Choose(const char* text)
    {
        for (const char* p = text; *p != '\0'; ++p) {
            host::PressKey(static_cast<UINT>(toupper(static_cast<unsigned char>(*p))));
            ui::PumpUntilIdle();
        }
        host::PressKey(VK_RETURN);
        ui::PumpUntilIdle();
    }

    CWnd m_atlas;
    // A client point of the panel on the screen.
    CPoint OnScreen(CPoint point) const
    {
        m_calc->ClientToScreen(&point);
        return point;
    }
    // The middle of each part of the arrow ring (client coordinates).
    CPoint RingPoint(CAtlasDistance::RingPart part) const
    {
        const CRect& outer = m_calc->GetOuterRect();
        const CPoint c = m_calc->GetGlobeRect().CenterPoint();
        const int m = (outer.Width() - m_calc->GetGlobeRect().Width()) / 4;
        switch (part) {
        case CAtlasDistance::ringUp: return CPoint(c.x, outer.top + m);
        case CAtlasDistance::ringDown: return CPoint(c.x, outer.bottom - m);
        case CAtlasDistance::ringEast: return CPoint(outer.right - m, c.y);
        case CAtlasDistance::ringWest: return CPoint(outer.left + m, c.y);
        default: return CPoint(2, outer.bottom + 5);
        }
    }
    // Chooses place 2 by its beginning as Enter does, called straight from the test.
    void ChooseSecond(const char* text)
    {
        m_calc->GetEdit(2).SetWindowText(text);
        m_calc->LookUp(2);
        m_calc->ChoosePlace(2);
    }

    std::unique_ptr<CRecordingCalculator> m_calc;
    CCallbackWnd m_callback;
};

TEST_F(AtlasDistanceCalculatorTest, ChoosingTwoPlacesGivesTheDistanceAndItsTexts)
{
    WritePlaces();
    MakeCalculator();
    EXPECT_EQ(m_calc->GetMilesText(), "") << "no result before both places are chosen";

    Choose("Par");
    const auto& paris = m_calc->GetPlace(1);
    EXPECT_EQ(paris.strName, "Paris");
    EXPECT_EQ(paris.strCoordinates, "48.8667 N, 2.3333 E");
    EXPECT_FALSE(m_calc->IsSpinning()) << "choosing a place stops the spinning";
    EXPECT_EQ(CWnd::GetFocus(), &m_calc->GetEdit(2)) << "the focus moves to the other place";
    EXPECT_FALSE(m_calc->AreBothChosen());

    Choose("Lon");
    EXPECT_EQ(m_calc->GetPlace(2).strName, "London");
    EXPECT_TRUE(m_calc->AreBothChosen());
    EXPECT_EQ(m_calc->GetMiles(), 212);
    EXPECT_EQ(m_calc->GetKilometres(), 341);
    EXPECT_EQ(m_calc->GetMilesText(), "212");

    // Place 2 becomes Buenos Aires; Paris is replaced by Vienna.
    m_calc->ClearPlace(2);
    EXPECT_FALSE(m_calc->AreBothChosen());
    EXPECT_EQ(m_calc->GetMilesText(), "");
    EXPECT_EQ(m_calc->GetPlace(2).strCoordinates, "");
    m_calc->GetEdit(2).SetFocus();
    ui::PumpUntilIdle();
    Choose("Bue");
    EXPECT_EQ(m_calc->GetPlace(2).strCoordinates, "34.6000 S, 58.4500 W");
    m_calc->ClearPlace(1);
    m_calc->GetEdit(1).SetFocus();
    ui::PumpUntilIdle();
    Choose("Vie");
    EXPECT_EQ(m_calc->GetMilesText(), "7,341");
    EXPECT_EQ(m_calc->GetKilometresText(), "11,814");

    // Show on map: the place's map with its hit.
    ASSERT_TRUE(m_calc->ShowPlaceOnMap(1));
    ui::PumpUntilIdle();
    ASSERT_EQ(1u, m_top.opened.size());
    EXPECT_EQ(static_cast<WPARAM>(IDW_ATLAS), m_top.opened[0].view);
    EXPECT_EQ(3000736, m_top.opened[0].number);
    EXPECT_EQ(1, m_top.opened[0].hits);
    EXPECT_EQ(10u, m_top.opened[0].offset);
    m_calc->ClearPlace(1);
    EXPECT_FALSE(m_calc->ShowPlaceOnMap(1)) << "an empty place opens nothing";
}

// A place whose coordinates lie off the globe is damage in the list, reported once as a line with
// too few fields is, and the panel does not come up: it never turns the globe toward such a place
// (which overflowed its whole degrees, or turned a degree at a time for minutes).
TEST_F(AtlasDistanceCalculatorTest, CoordinatesOffTheGlobeAreDamagedData)
{
    const char* const viennas[] = {
        "AT|3000736|PPL|220|10|1|48.2167|Vienna",  // too few fields: the damage as it is known
        "AT|3000736|PPL|220|10|1|9999999999|16.3333|Vienna",
        "AT|3000736|PPL|220|10|1|1000000|16.3333|Vienna",
        "AT|3000736|PPL|220|10|1|-2000000000|16.3333|Vienna",
        "AT|3000736|PPL|220|10|1|48.2167|-180.0001|Vienna",
    };
    const std::string damaged = "The list file T:\\disc\\info_dat\\distcalc.dat is damaged.";
    const std::string failed = "Unable to open T:\\disc\\info_dat\\distcalc.ndx";
    for (const char* vienna : viennas) {
        SCOPED_TRACE(vienna);
        WritePlaces();
        // Vienna's line is the last.
        const std::filesystem::path data = DataFolder() / "distcalc.dat";
        std::string bytes;
        {
            std::ifstream in(data, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const std::size_t at = bytes.find("AT|3000736|");
        ASSERT_NE(at, std::string::npos);
        bytes = bytes.substr(0, at) + vienna + bytes.substr(bytes.find("\r\n", at));
        std::ofstream(data, std::ios::binary | std::ios::trunc) << bytes;

        NewBoxes();
        host::AnswerMessageBox(damaged, IDOK);
        host::AnswerMessageBox(failed, IDOK);
        bool refused = false;
        try {
            CRecordingCalculator calculator;
        } catch (CUserException* e) {
            e->Delete();
            refused = true;
        }
        EXPECT_TRUE(refused);
        EXPECT_EQ(NewBoxes(), (std::vector<std::string>{damaged, failed})) << "the damage reported once";
    }
}

TEST_F(AtlasDistanceCalculatorTest, SpinningTypingAndStopOnTheSteppedClock)
{
    WritePlaces();
    MakeCalculator();
    ASSERT_TRUE(m_calc->IsTimerSet(IDT_DISTCALC_SPIN));
    const int nTurn = m_calc->GetTurn();
    ui::AdvanceClock(300);
    ui::PumpUntilIdle();
    EXPECT_EQ(m_calc->GetTurn(), nTurn - 6) << "6 degrees west per tick";
    ui::AdvanceClock(600);
    ui::PumpUntilIdle();
    EXPECT_EQ(m_calc->GetTurn(), nTurn - 18);

    host::PressKey('V');
    ui::PumpUntilIdle();
    EXPECT_TRUE(m_calc->IsTimerSet(IDT_DISTCALC_TYPING1));
    EXPECT_TRUE(m_calc->GetList(1)->IsWindowVisible()) << "typing shows the place's list";

    m_calc->SendMessage(VLM_STOP, 0, 0);
    for (UINT nTimer : {IDT_DISTCALC_SPIN, IDT_DISTCALC_TYPING1, IDT_DISTCALC_TYPING2, IDT_DISTCALC_RING,
                        IDT_DISTCALC_BLINK})
        EXPECT_FALSE(m_calc->IsTimerSet(nTimer)) << nTimer;
    EXPECT_FALSE(m_calc->IsSpinning());
    ui::AdvanceClock(900);
    ui::PumpUntilIdle();
    EXPECT_EQ(m_calc->GetTurn(), nTurn - 18) << "a stopped globe stays";
}

TEST_F(AtlasDistanceCalculatorTest, TheArrowRingStepsWhileThePointerStays)
{
    WritePlaces();
    MakeCalculator();
    ASSERT_EQ(m_calc->GetTilt(), 0);
    ASSERT_EQ(m_calc->GetTurn(), -45);
    // One after the other, from the default view: the pointer moves onto a part of the ring (one
    // step at once), then stays for some ticks of 300 ms (a step each).
    struct Case {
        CAtlasDistance::RingPart part;
        int ticks;
        int tilt, turn;
    };
    const Case cases[] = {
        {CAtlasDistance::ringEast, 8, 0, -45 + 9 * 5},
        {CAtlasDistance::ringWest, 8, 0, 0 - 9 * 6},
        {CAtlasDistance::ringUp, 20, 90, -54},
        {CAtlasDistance::ringDown, 40, -90, -54},
        {CAtlasDistance::ringEast, 50, -90, -54 + 51 * 5 - 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        const CPoint at = OnScreen(RingPoint(c.part));
        host::MouseMove(at.x, at.y);
        ui::PumpUntilIdle();
        EXPECT_EQ(CWnd::GetCapture(), m_calc.get());
        EXPECT_TRUE(m_calc->IsTimerSet(IDT_DISTCALC_RING));
        EXPECT_FALSE(m_calc->IsSpinning());
        ui::AdvanceClock(300 * c.ticks);
        EXPECT_EQ(m_calc->GetTilt(), c.tilt);
        EXPECT_EQ(m_calc->GetTurn(), c.turn);
    }
    // Off the ring and the globe: the capture goes, the steps stop.
    const CPoint off = OnScreen(RingPoint(CAtlasDistance::ringNone));
    host::MouseMove(off.x, off.y);
    ui::PumpUntilIdle();
    EXPECT_NE(CWnd::GetCapture(), m_calc.get());
    const int nTurn = m_calc->GetTurn();
    ui::AdvanceClock(900);
    EXPECT_EQ(m_calc->GetTurn(), nTurn);
    EXPECT_FALSE(m_calc->IsTimerSet(IDT_DISTCALC_RING));
    EXPECT_FALSE(m_calc->IsTimerSet(IDT_DISTCALC_SPIN)) << "the ring stopped the spinning for good";

    // 0x438 while the pointer stays on the ring: no more steps.
    const CPoint east = OnScreen(RingPoint(CAtlasDistance::ringEast));
    host::MouseMove(east.x, east.y);
    ui::PumpUntilIdle();
    ASSERT_TRUE(m_calc->IsTimerSet(IDT_DISTCALC_RING));
    m_calc->SendMessage(VLM_STOP, 0, 0);
    EXPECT_FALSE(m_calc->IsTimerSet(IDT_DISTCALC_RING));
    const int nStopped = m_calc->GetTurn();
    ui::AdvanceClock(900);
    EXPECT_EQ(m_calc->GetTurn(), nStopped);

    // Half way round between two bands, the ring's halves decide.
    const CRect& globe = m_calc->GetGlobeRect();
    const CPoint c = globe.CenterPoint();
    const int r = (globe.Width() + m_calc->GetOuterRect().Width()) / 4 * 7 / 10;  // about 45 degrees
    EXPECT_EQ(m_calc->RingPartAt(CPoint(c.x + r, c.y - r)), CAtlasDistance::ringEast);
    EXPECT_EQ(m_calc->RingPartAt(CPoint(c.x - r, c.y + r)), CAtlasDistance::ringWest);
    EXPECT_EQ(m_calc->RingPartAt(m_calc->GetGlobeRect().CenterPoint()), CAtlasDistance::ringNone) << "the disc";
}

TEST_F(AtlasDistanceCalculatorTest, TheGlobeTurnsOneDegreeAtATimeToTheMiddle)
{
    WritePlaces();
    struct Case {
        const char* first;
        const char* second;
        int tilts, turns;  // steps of each
        int tilt, turn;    // the rotation reached
    };
    const Case cases[] = {
        // 48 down to the middle 7 (41 steps), then 16 down to -21 (37 steps).
        {"Vie", "Bue", 41, 37, 7, -21},
        // -18 up to -16; 178 east across the 180th meridian for 5 degrees: 179, -180, ... -177.
        {"Suv", "Api", 2, 5, -16, -177},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        m_calc.reset();
        if (m_atlas.GetSafeHwnd() != NULL)
            m_atlas.DestroyWindow();
        if (m_top.GetSafeHwnd() != NULL)
            m_top.DestroyWindow();
        MakeCalculator();
        Choose(c.first);
        EXPECT_TRUE(m_calc->steps.empty()) << "one place: the globe shows it at once";
        Choose(c.second);
        const auto& steps = m_calc->steps;
        ASSERT_EQ(steps.size(), static_cast<size_t>(c.tilts + c.turns));
        for (size_t i = 1; i < steps.size(); ++i) {
            // Each step moves one degree of one of the two.
            const int dTilt = std::abs(steps[i].tilt - steps[i - 1].tilt);
            const int dTurn = std::abs(steps[i].turn - steps[i - 1].turn) % 358;
            EXPECT_EQ(dTilt + dTurn, 1) << i;
            EXPECT_EQ(dTilt, i < static_cast<size_t>(c.tilts) ? 1 : 0) << i;
        }
        EXPECT_EQ(m_calc->GetTilt(), c.tilt);
        EXPECT_EQ(m_calc->GetTurn(), c.turn);
        EXPECT_FALSE(m_calc->IsTurning());
    }
    // The across case went through the meridian.
    std::vector<int> turns;
    for (const auto& step : m_calc->steps)
        turns.push_back(step.turn);
    EXPECT_EQ(std::vector<int>(turns.end() - 5, turns.end()), (std::vector<int>{179, -180, -179, -178, -177}));
}

TEST_F(AtlasDistanceCalculatorTest, ASecondTurnEndsTheFirstAndRunsAfterIt)
{
    WritePlaces();
    MakeCalculator();
    ASSERT_TRUE(m_callback.CreateEx(0, AfxRegisterWndClass(0), "callback", WS_POPUP, CRect(0, 0, 1, 1), NULL, 0));
    Choose("Vie");
    // At the fifth degree toward Buenos Aires the reader picks Paris as place 2 instead.
    m_calc->onStep = [this](int n) {
        if (n == 5)
            m_callback.PostMessage(CCallbackWnd::kRun);
    };
    m_callback.run = [this] {
        m_calc->inHandler = true;
        ChooseSecond("Par");
        m_calc->inHandler = false;
    };
    ChooseSecond("Bue");
    ui::PumpUntilIdle();
    const auto& steps = m_calc->steps;
    // Five degrees of the first turn; the second (Vienna to Paris: the turn from 16 to the
    // middle 9) runs once the first has ended, never inside the handler that asked for it.
    ASSERT_EQ(steps.size(), 5u + 7u);
    for (const auto& step : steps)
        EXPECT_FALSE(step.nested);
    EXPECT_EQ(steps[4].tilt, 43);
    EXPECT_EQ(steps[5].tilt, 48) << "the second turn starts from Vienna";
    EXPECT_EQ(m_calc->GetTilt(), 48);
    EXPECT_EQ(m_calc->GetTurn(), 9);
    EXPECT_EQ(m_calc->GetPlace(2).strName, "Paris");
    EXPECT_EQ(m_calc->GetMiles(), 641) << "Vienna to Paris";
    EXPECT_FALSE(m_calc->IsTurning());
}

TEST_F(AtlasDistanceCalculatorTest, ATurnEndsWhenStoppedWhenThePanelGoesOrOnQuit)
{
    WritePlaces();
    enum class Interrupt { Stop, Destroy, Quit };
    for (Interrupt how : {Interrupt::Stop, Interrupt::Destroy, Interrupt::Quit}) {
        SCOPED_TRACE(static_cast<int>(how));
        m_calc.reset();
        if (m_callback.GetSafeHwnd() != NULL)
            m_callback.DestroyWindow();
        if (m_atlas.GetSafeHwnd() != NULL)
            m_atlas.DestroyWindow();
        if (m_top.GetSafeHwnd() != NULL)
            m_top.DestroyWindow();
        MakeCalculator();
        ASSERT_TRUE(m_callback.CreateEx(0, AfxRegisterWndClass(0), "callback", WS_POPUP, CRect(0, 0, 1, 1), NULL, 0));
        Choose("Vie");
        std::vector<CRecordingCalculator::Step> seen;
        m_calc->onStep = [&, how](int n) {
            seen = m_calc->steps;
            if (n != 3)
                return;
            if (how == Interrupt::Stop)
                m_calc->PostMessage(VLM_STOP);
            else if (how == Interrupt::Destroy)
                m_callback.PostMessage(CCallbackWnd::kRun);
            else
                ::PostQuitMessage(7);
        };
        m_callback.run = [this] { m_calc.reset(); };
        CRecordingCalculator* pCalc = m_calc.get();
        ChooseSecond("Bue");
        EXPECT_EQ(seen.size(), 3u) << "no step after the third";
        if (how == Interrupt::Destroy) {
            EXPECT_EQ(m_calc, nullptr);
            continue;
        }
        EXPECT_EQ(pCalc->steps.size(), 3u);
        EXPECT_FALSE(pCalc->IsTurning());
        EXPECT_EQ(pCalc->GetMiles(), 7341) << "the distance stands";
        if (how == Interrupt::Quit) {
            MSG msg;
            ASSERT_TRUE(::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is handed on";
            EXPECT_EQ(msg.wParam, 7u);
        }
        ui::PumpUntilIdle();
    }
}

TEST_F(AtlasDistanceCalculatorTest, RestoringASavedBlockChoosesBothPlacesAgain)
{
    WritePlaces();
    MakeCalculator();
    Choose("Vie");
    Choose("Bue");
    const CAtlasDistanceCalculator::Placement kept = m_calc->GetPlacement();
    EXPECT_EQ(kept.strName[0], "Vienna");
    EXPECT_EQ(kept.strCoordinates[1], "34.6000 S, 58.4500 W");
    CRect rect;
    m_calc->GetWindowRect(&rect);
    m_atlas.ScreenToClient(&rect);
    EXPECT_EQ(kept.rect, rect);

    m_calc.reset();
    m_atlas.DestroyWindow();
    m_top.DestroyWindow();
    MakeCalculator();
    m_calc->Restore(kept);
    ui::PumpUntilIdle();
    EXPECT_EQ(m_calc->GetPlace(1).strName, "Vienna");
    EXPECT_EQ(m_calc->GetPlace(2).strName, "Buenos Aires");
    EXPECT_EQ(m_calc->GetMilesText(), "7,341");
    EXPECT_TRUE(m_calc->GetPlace(1).bMarker && m_calc->GetPlace(2).bMarker);
    EXPECT_FALSE(m_calc->IsSpinning());

    // A name the list no longer has leaves its place empty; a block without names changes nothing.
    m_calc->ClearPlace(1);
    m_calc->ClearPlace(2);
    CAtlasDistanceCalculator::Placement gone;
    gone.strName[0] = "Atlantis";
    gone.strName[1] = "Paris";
    m_calc->Restore(gone);
    ui::PumpUntilIdle();
    EXPECT_EQ(m_calc->GetPlace(1).strName, "");
    CString strBox;
    m_calc->GetEdit(1).GetWindowText(strBox);
    EXPECT_EQ(strBox, "");
    EXPECT_EQ(m_calc->GetPlace(2).strName, "Paris");
    EXPECT_FALSE(m_calc->AreBothChosen());
}

TEST_F(AtlasDistanceCalculatorTest, TheMarkersBlinkEvery900Milliseconds)
{
    WritePlaces();
    MakeCalculator();
    Choose("Vie");
    Choose("Bue");
    ASSERT_TRUE(m_calc->IsTimerSet(IDT_DISTCALC_BLINK));
    const CPoint at = m_calc->GetPlace(1).rcMarker.CenterPoint();
    auto green = [&] {
        CClientDC dc(m_calc.get());
        const COLORREF c = dc.GetPixel(at);
        return GetGValue(c) >= 200 && GetRValue(c) < 90 && GetBValue(c) < 90;
    };
    const bool first = green();
    ui::AdvanceClock(899);
    EXPECT_EQ(green(), first) << "not before 900 ms";
    for (int n = 1; n <= 4; ++n) {
        ui::AdvanceClock(n == 1 ? 1 : 900);
        EXPECT_EQ(green(), (n % 2 == 1) != first) << n;
        EXPECT_TRUE(m_calc->IsTimerSet(IDT_DISTCALC_BLINK)) << "set again at each paint";
    }
    // Hidden: no more blinking.
    m_calc->SendMessage(VLM_STOP, 0, 0);
    m_calc->ShowWindow(SW_HIDE);
    ui::AdvanceClock(1800);
    EXPECT_FALSE(m_calc->IsTimerSet(IDT_DISTCALC_BLINK));
}

TEST_F(AtlasDistanceCalculatorTest, TheListButtonAndAClickOnARowChooseAPlace)
{
    WritePlaces();
    MakeCalculator();
    Choose("Vie");
    auto click = [](CWnd* pWnd, CPoint at) {
        pWnd->ClientToScreen(&at);
        ui::AdvanceClock(1000);  // not a double click of the last one
        host::Click(at.x, at.y);
        ui::PumpUntilIdle();
    };
    CRollOverButton* pButton = m_calc->GetButton(IDC_DISTCALC_LISTBTN2);
    ASSERT_NE(pButton, nullptr);
    CRect rcButton;
    pButton->GetClientRect(&rcButton);
    click(pButton, rcButton.CenterPoint());
    CAtlasTreeControl* pList = m_calc->GetList(2);
    ASSERT_TRUE(pList->IsWindowVisible()) << "the list button opens place 2's list";
    EXPECT_EQ(m_calc->GetForLocationNumber(), 2);

    const long nParis = m_calc->GetData(2)->FindTitle("Paris");
    const CVirtualVisibleRectArray& rows = pList->GetVisibleRows();
    int nAt = -1;
    for (int i = 0; i < rows.GetSize(); ++i)
        if (rows.GetAt(i).nRow == nParis)
            nAt = i;
    ASSERT_GE(nAt, 0) << "Paris is in view";
    click(pList, CRect(rows.GetAt(nAt).rect).CenterPoint());
    EXPECT_EQ(m_calc->GetPlace(2).strName, "Paris");
    EXPECT_FALSE(pList->IsWindowVisible());
    EXPECT_EQ(m_calc->GetMiles(), 641) << "Vienna to Paris";

    // The button again with the list shown hides it.
    click(pButton, rcButton.CenterPoint());
    click(pButton, rcButton.CenterPoint());
    EXPECT_FALSE(pList->IsWindowVisible());

    // The panel is never made smaller than the smallest screen class's size.
    MINMAXINFO mmi{};
    m_calc->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, 440);
    EXPECT_EQ(mmi.ptMinTrackSize.y, 340);
}

TEST_F(AtlasDistanceCalculatorTest, ScreenshotsAtTheThreeScreenClasses)
{
    WritePlaces();
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        m_calc.reset();
        if (m_atlas.GetSafeHwnd() != NULL)
            m_atlas.DestroyWindow();
        if (m_top.GetSafeHwnd() != NULL)
            m_top.DestroyWindow();
        m_top.opened.clear();
        UseScreenClass(n);
        MakeCalculator(n);
        Choose("Vie");
        Choose("Bue");
        EXPECT_EQ(m_calc->GetMiles(), 7341);
        // Both markers drawn; the picture taken while they are lit (they blink at each paint).
        bool lit = false;
        for (int paint = 0; paint < 2 && !lit; ++paint) {
            m_calc->RedrawWindow();
            ui::PumpUntilIdle();
            CClientDC dc(m_calc.get());
            const COLORREF c = dc.GetPixel(m_calc->GetPlace(1).rcMarker.CenterPoint());
            lit = GetGValue(c) >= 200 && GetRValue(c) < 90 && GetBValue(c) < 90;
        }
        EXPECT_TRUE(lit) << "Vienna's green marker";
        EXPECT_FALSE(m_calc->GetPlace(2).rcMarker.IsRectEmpty());
        {
            // The ground picture: the etched frame round the first place, on the grey face.
            CClientDC dc(m_calc.get());
            EXPECT_EQ(dc.GetPixel(2, 90) & 0xFFFFFF, RGB(128, 128, 128));
            EXPECT_EQ(dc.GetPixel(3, 90) & 0xFFFFFF, RGB(255, 255, 255));
            EXPECT_EQ(dc.GetPixel(1, 90) & 0xFFFFFF, RGB(192, 192, 192));
        }
        Keep("atlas-distance-calculator-" + std::to_string(n) + ".png");
    }
}

}  // namespace
}  // namespace distcalc_test
