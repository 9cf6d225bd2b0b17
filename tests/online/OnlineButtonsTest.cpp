// The online activity button (the toolbar's VL Plus button) and the Update Now button on the
// stepped clock: which frame of which strip each tick draws, where, for each screen class and
// state; the Update Now button's loop of four cells.
#include "online/Cloud.h"
#include "online/UpdateNowButton.h"
#include "online/VLPlusButton.h"

#include "base/AppServices.h"
#include "base/ResourceLibrary.h"
#include "widgets/Dib.h"

#include "ScreenClassLibrary.h"

#include <DialogDriver.h>
#include <UiTest.h>

#include <host/Desktop.h>
#include <host/Input.h>
#include <host/Paths.h>

#include <string>
#include <vector>

namespace {

class OnlineButtonsTest : public ui::UiTest {
protected:
    void SetUp() override
    {
        ui::UiTest::SetUp();
        ResetAppServices();
        ASSERT_TRUE(LoadAppPalettes());
        ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                  nullptr));
        app.m_pMainWnd = &main;
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        UseClass(-1);
        ResetAppServices();
        ui::UiTest::TearDown();
    }
    // The screen class and its resource library (-1: none).
    static void UseClass(int nClass) { UseScreenClassLibrary(nClass); }

    CWinApp app{"vl00i1se"};
    CWnd main;
};

struct Drawn {
    CRect source, destination;
};

// The colour of a pixel of an 8- or 24-bit picture (the top row first).
COLORREF PixelOf(const CDib& dib, int x, int y)
{
    const BITMAPINFOHEADER& info = *dib.GetInfoHeader();
    const int bytes = info.biBitCount / 8;
    const int stride = (static_cast<int>(info.biWidth) * bytes + 3) & ~3;
    const int row = info.biHeight > 0 ? static_cast<int>(info.biHeight) - 1 - y : y;
    const BYTE* p = dib.GetBits() + row * stride + x * bytes;
    if (bytes == 1) {
        const RGBQUAD& q = dib.GetColorTable()[*p];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    return RGB(p[2], p[1], p[0]);
}

TEST_F(OnlineButtonsTest, TheActivityButtonPlaysTheStripOfItsStateAtItsScreenClassesSize)
{
    const struct {
        int cx, cy, x, y;
    } places[3] = {{26, 28, 10, 11}, {29, 31, 8, 14}, {36, 39, 7, 18}};
    for (int nClass = 0; nClass < 3; ++nClass) {
        SCOPED_TRACE(nClass);
        UseClass(nClass);
        const auto& place = places[nClass];
        // The face's label lies above the box the strips play in and its sign inside it, so that
        // a frame never covers the label: white ink only there.
        {
            CDib face(8030);
            ASSERT_TRUE(face.GetInfoHeader()->biBitCount == 8 || face.GetInfoHeader()->biBitCount == 24);
            const CRect box(place.x, place.y, place.x + place.cx, place.y + place.cy);
            int label = 0, stray = 0;
            for (int y = 0; y < face.GetHeight(); ++y)
                for (int x = 0; x < face.GetWidth(); ++x) {
                    if (PixelOf(face, x, y) != RGB(255, 255, 255))
                        continue;
                    if (y < place.y)
                        ++label;
                    else if (!box.PtInRect(CPoint(x, y)))
                        ++stray;
                }
            EXPECT_GT(label, 10) << "the label above the box";
            EXPECT_EQ(stray, 0) << "ink beside or below the box";
        }
        CCloud cloud;
        CVLPlusButton button;
        ASSERT_TRUE(button.Create("VL Plus", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(100, 10, 147, 74), &main, 9));
        ASSERT_TRUE(button.LoadStateBitmaps(8030, 8027, 0, 0));
        ASSERT_TRUE(button.SetBitmaps(8107, 8091));
        EXPECT_EQ(CVLPlusButton::GetInstance(), &button);
        // The strips: 3 and 12 frames side by side, three rows.
        EXPECT_EQ(button.GetConnectedDib()->GetWidth(), 3 * place.cx);
        EXPECT_EQ(button.GetConnectedDib()->GetHeight(), 3 * place.cy);
        EXPECT_EQ(button.GetDownloadingDib()->GetWidth(), 12 * place.cx);
        EXPECT_EQ(button.GetDownloadingDib()->GetHeight(), 3 * place.cy);

        // Off line: the roll-over button's own look, no frame, and no timer to wake the program.
        cloud.SetState(CCloud::stateOffline);
        ui::AdvanceClock(110 * 10);
        EXPECT_EQ(button.GetOnlineState(), 1);
        EXPECT_FALSE(button.IsAnimating());
        EXPECT_EQ(button.GetTickCount(), 0);
        EXPECT_EQ(button.GetFramesDrawn(), 0);

        auto framesOver = [&](int ticks) {
            std::vector<int> frames;
            for (int i = 0; i < ticks; ++i) {
                const int before = button.GetFramesDrawn();
                ui::AdvanceClock(110);
                if (button.GetFramesDrawn() != before) {
                    frames.push_back(button.GetLastSource().left / place.cx);
                    EXPECT_EQ(button.GetLastSource().Width(), place.cx);
                    EXPECT_EQ(button.GetLastSource().top, 0);
                    EXPECT_EQ(button.GetLastDestination(), CRect(place.x, place.y, place.x + place.cx, place.y + place.cy));
                }
            }
            return frames;
        };
        // Connected: a frame every 550 ms, 0, 1, 2, 0..., the timer ticking for frames only.
        cloud.SetState(CCloud::stateOnline);
        EXPECT_EQ(framesOver(20), (std::vector<int>{0, 1, 2, 0}));
        EXPECT_TRUE(button.IsAnimating());
        EXPECT_EQ(button.GetTickCount(), 4);
        // Downloading: every tick, twelve frames.
        cloud.SetState(CCloud::stateDownloading);
        EXPECT_EQ(framesOver(14), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1}));
        if (nClass == 1)
            ui::dialog::Screenshot(main.GetSafeHwnd(), "online-vlplus-downloading.png");
        // Back to connected: the strip starts again at its first frame.
        cloud.SetState(CCloud::stateOnline);
        const std::vector<int> connected = framesOver(10);
        ASSERT_FALSE(connected.empty());
        EXPECT_EQ(connected[0], 0);
        if (nClass == 1)
            ui::dialog::Screenshot(main.GetSafeHwnd(), "online-vlplus-connected.png");

        // Pressed: the third row; under the cursor: the second; released and away: the first.
        // Only the pressed row has the dark edge at its top left, on the screen too.
        auto darkCorner = [&] {
            CClientDC dc(&button);
            return (dc.GetPixel(place.x, place.y) & 0xFFFFFF) == RGB(0, 0, 0);
        };
        cloud.SetState(CCloud::stateDownloading);
        ui::PumpUntilIdle();
        button.SendMessage(BM_SETSTATE, TRUE);
        button.UpdateWindow();
        ui::AdvanceClock(110);
        EXPECT_EQ(button.GetLastSource().top, 2 * place.cy);
        EXPECT_TRUE(darkCorner());
        button.SendMessage(BM_SETSTATE, FALSE);
        button.UpdateWindow();
        CRect rect;
        button.GetWindowRect(&rect);
        host::MouseMove(rect.CenterPoint().x, rect.CenterPoint().y);
        ui::AdvanceClock(110);
        EXPECT_EQ(button.GetLastSource().top, place.cy);
        EXPECT_FALSE(darkCorner());
        host::MouseMove(390, 290);
        ui::AdvanceClock(600);
        ui::PumpUntilIdle();
        ui::AdvanceClock(110);
        EXPECT_EQ(button.GetLastSource().top, 0);
        EXPECT_FALSE(darkCorner());

        // Destroyed: the timer stops.
        button.DestroyWindow();
        const int ticks = button.GetTickCount();
        ui::AdvanceClock(1000);
        EXPECT_EQ(button.GetTickCount(), ticks);
    }
    EXPECT_EQ(CVLPlusButton::GetInstance(), nullptr);
}

TEST_F(OnlineButtonsTest, UpdateNowLoopsItsFourCellsEvery200ms)
{
    CUpdateNowButton button;
    ASSERT_TRUE(button.Create("Update Now", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(20, 20, 74, 74), &main, 10));
    ASSERT_TRUE(button.LoadStateBitmaps(579));
    CDib cells(579);
    EXPECT_EQ(cells.GetWidth(), 4 * 54);
    EXPECT_EQ(cells.GetHeight(), 54);
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i) {
        ui::AdvanceClock(200);
        frames.push_back(button.GetFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1, 2}));
    ui::dialog::Screenshot(main.GetSafeHwnd(), "online-update-now.png");
    button.DestroyWindow();
    ui::AdvanceClock(1000);
    EXPECT_EQ(button.GetFrame(), 2);
}


// The focused Update Now button shows the dotted focus rectangle over its cell, drawn anew with
// each cell of the loop; without the focus none.
TEST_F(OnlineButtonsTest, UpdateNowShowsTheFocusOverItsCells)
{
    CUpdateNowButton button;
    ASSERT_TRUE(button.Create("Update Now", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, CRect(20, 20, 74, 74),
                              &main, 10));
    ASSERT_TRUE(button.LoadStateBitmaps(579));
    auto dottedTop = [&] {
        ui::PumpUntilIdle();
        return ui::dialog::ShowsDottedTop(button.GetSafeHwnd(), CDibButton::kFocusInset);
    };
    main.SetFocus();
    EXPECT_FALSE(dottedTop());
    button.SetFocus();
    EXPECT_TRUE(dottedTop());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ui::AdvanceClock(200);
        EXPECT_TRUE(dottedTop()) << "cell " << button.GetFrame();
    }
    main.SetFocus();
    EXPECT_FALSE(dottedTop());
}

}  // namespace
