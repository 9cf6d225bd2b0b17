// The sample disc's movie files as the disc builder writes them: each one opens in the movie
// library with the size, length and sound its item needs.
#include "MovieTestSupport.h"

#include "media/QTAudioWin.h"
#include "media/QTWin.h"

#include <SampleMovies.h>
#include <host/Sound.h>

#include <DialogDriver.h>

#include <cstdlib>

namespace media_test {
namespace {

using SampleMoviesTest = MovieTest;

// Five videos go through a fresh window each: its size, its length, one painted pixel checked
// against both the screen and the movie's colour table, a picture, then one play. The two sound
// clips then share a single audio window.
TEST_F(SampleMoviesTest, EverySampleMovieOpensAndPlays)
{
    ASSERT_EQ(Start(MovieLibrary::Real), 0);
    // Seven files are expected: the five videos below and the two sound clips played at the end.
    EXPECT_EQ(discbuilder::WriteSampleMovies(DataFolder()).size(), 7u);
    const struct {
        const char* path;
        BOOL panorama;
        // A height of 136 is the 120-pixel movie plus the 16-pixel bar under it.
        CSize window;  // the movie and its bar
        long duration;
        bool sound;
        // Each channel may differ from this by up to 12, both on screen and in the colour table.
        COLORREF corner;  // the colour near the top right corner (the compressed videos: about)
    } cases[] = {
        {"Movies\\AM000001.mov", FALSE, {160, 136}, 2000, false, RGB(0x87, 0xCE, 0xEB)},
        {"Movies\\AM000002.mov", FALSE, {160, 136}, 2000, false, RGB(0x20, 0x18, 0x30)},
        {"Movies\\VD000001.mov", FALSE, {160, 136}, 2000, true, RGB(0xA8, 0xD8, 0xF0)},
        {"Movies\\VD000002.mov", FALSE, {160, 136}, 2000, true, RGB(0xE8, 0xE0, 0xC8)},
        {"Movies\\QR000001.mov", TRUE, {160, 136}, 1000, false, RGB(0x87, 0xCE, 0xEB)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CString path = CString("T:\\disc\\info_dat\\") + c.path;
        CQTWin win;
        // The window is asked for 160 x 120, so the larger size checked below shows it grew to fit
        // the bar.
        ASSERT_TRUE(win.Create(&parent, CRect(0, 0, 160, 120), WS_CHILD | WS_VISIBLE, path, c.panorama));
        CRect rect;
        win.GetWindowRect(&rect);
        EXPECT_EQ(rect.Size(), c.window);
        EXPECT_EQ(GetMovieDuration(win.GetMovie()), c.duration);
        // The window is painted first so that GetPixel reads the movie's frame rather than an
        // unpainted window.
        win.UpdateWindow();
        CClientDC dc(&win);
        // The point (150, 8) lies 10 pixels in from the right edge and 8 pixels down, inside the
        // movie and above its bar.
        COLORREF shown = dc.GetPixel(150, 8);
        EXPECT_NEAR(GetRValue(shown), GetRValue(c.corner), 12);
        EXPECT_NEAR(GetGValue(shown), GetGValue(c.corner), 12);
        EXPECT_NEAR(GetBValue(shown), GetBValue(c.corner), 12);
        // The movie's colours hold the one its corner shows.
        CTabHandle table = nullptr;
        ASSERT_EQ(GetMovieColorTable(win.GetMovie(), &table), noErr);
        ASSERT_NE(table, nullptr);
        // ctSize is the last index, not the count, so the loop below runs to it inclusive. Capping
        // it at 255 keeps the loop to at most 256 entries.
        ASSERT_LE((*table)->ctSize, 255);
        bool held = false;
        for (int i = 0; i <= (*table)->ctSize; ++i) {
            const RGBColor& rgb = (*table)->ctTable[i].rgb;
            // Table channels are 16-bit, so shifting right by 8 gives the byte compared against
            // the corner colour. For example, red 0x87C0 becomes 0x87.
            held = held || (std::abs((rgb.red >> 8) - GetRValue(c.corner)) <= 12 &&
                            std::abs((rgb.green >> 8) - GetGValue(c.corner)) <= 12 &&
                            std::abs((rgb.blue >> 8) - GetBValue(c.corner)) <= 12);
        }
        EXPECT_TRUE(held);
        // The table is disposed of in each case, before the next window opens.
        DisposeCTable(table);
        // Skipping 7 characters drops "Movies\", so the first file's picture is named
        // "sample-AM000001.mov.png".
        std::string shot = std::string("sample-") + (c.path + 7) + ".png";
        ui::dialog::Screenshot(win.GetSafeHwnd(), shot);
        // The sound log is cleared before each play, so the count below covers only this movie.
        host::ClearPlayedSounds();
        win.Play();
        // Only the two VD movies carry sound; each should play exactly one.
        EXPECT_EQ(host::PlayedSounds().size(), c.sound ? 1u : 0u);
        win.Stop();
    }
    CQTAudioWin audio;
    ASSERT_TRUE(audio.Create(&parent));
    for (const char* clip : {"AU000001.mov", "AU000002.mov"}) {
        SCOPED_TRACE(clip);
        host::ClearPlayedSounds();
        EXPECT_EQ(audio.OpenAndPlay((CString("T:\\disc\\info_dat\\Sound\\") + clip)), 0);
        ASSERT_EQ(host::PlayedSounds().size(), 1u);
        EXPECT_NEAR(host::PlayedSounds()[0].lengthMs, 1500, 50);
        // A sound has no colours.
        CTabHandle table = reinterpret_cast<CTabHandle>(&audio);
        EXPECT_EQ(GetMovieColorTable(audio.GetMovie(), &table), noErr);
        EXPECT_EQ(table, nullptr);
        audio.StopAndNotify();
    }
}

}  // namespace
}  // namespace media_test
