// The services the application object makes at start-up, each on its own: the preferences
// store, the sticky-note store's file, the new-edition reminder's date rule, the sound player,
// the online manager's initialisation, the dictionary engine's index and the running-object
// table with the automation object.
#include "media/AudioPlayer.h"
#include "online/Cloud.h"
#include "online/OnlineUpdater.h"
#include "search/DictionarySearchEngine.h"
#include "base/AppServices.h"
#include "shell/NewEditionReminderDlg.h"
#include "base/StickyRecordSet.h"
#include "shell/PreferencesStore.h"
#include "shell/VeltraApplication.h"

#include <host/Drives.h>
#include <host/Paths.h>
#include <host/Sound.h>
#include <host/TimeZone.h>

#include "../ShellUiTest.h"

#include <BundleBytes.h>

#include <oleauto.h>

#include <afxwin.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// A drive T: with the program folder T:\prog\ and one profile, T:\vl.ini, that is both the
// framework's and the application's.
class ServicesTest : public ShellUiTest {
protected:
    ServicesTest() : ShellUiTest("T:\\vl.ini", false) {}

    // SetUp builds the T: drive's program folder before the program path names it. The file name
    // vl00i1se becomes the reminder window's title below. UTC0 makes local time equal UTC, so the
    // dates the clock is set to are the dates every check sees.
    void SetUp() override
    {
        ShellUiTest::SetUp();
        std::filesystem::create_directories(dir.path() / "t" / "prog");
        host::SetProgramPlatformPath("T:\\prog\\vl00i1se.exe");
        host::SetTimeZone("UTC0");
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, before the base teardown.
        host::SetTimeZone("");
        ShellUiTest::TearDown();
    }
    std::string FileBytes(const char* name) const
    {
        std::ifstream in(dir.path() / "t" / "prog" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// ---- preferences store ----

TEST_F(ServicesTest, PreferenceFlagsReadOnlyOneAsSetAndMissingKeepsTheDefault)
{
    // Only the text "1" turns the flag on: "2" and "yes" read as off, and a missing entry keeps
    // entry 39's default, which is on.
    const struct {
        const char* value;  // NULL: missing
        BOOL flag;
    } cases[] = {{"1", TRUE}, {"2", FALSE}, {"yes", FALSE}, {"0", FALSE}, {NULL, TRUE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value != NULL ? c.value : "missing");
        // Passing NULL deletes the entry, which gives the missing case.
        SetProfile("Program Options", "ESN", c.value);  // entry 39, default on
        // A fresh store is made after each write, so it reads this pass's value.
        PreferencesStore store;
        EXPECT_EQ(c.flag, store.GetEntry(39).bEnabled);
    }
    // MP's text arrives in entry 55 as the number 12. Entry 54 keeps its value of 1 because no VID
    // entry is written.
    SetProfile("Program Options", "MP", "12");
    PreferencesStore store;
    EXPECT_EQ(12, store.GetEntry(55).nNumber);
    EXPECT_EQ(1, store.GetEntry(54).nNumber) << "VID missing keeps its default";
}

TEST_F(ServicesTest, PreferenceFoldersFollowTheOptimizerAndTheInstall)
{
    // With ACD1 on and its folder D:\Opt, entry 1 gets that folder with a backslash added. Entries
    // 3 and 5 get the info_dat Movies and Sound folders beneath it.
    SetProfile("Network Optimizer", "ACD1", "1");
    SetProfile("Network Optimizer", "ACD1L", "D:\\Opt");
    SetProfile("Network Optimizer", "V1E", "1");
    {
        PreferencesStore store;
        EXPECT_TRUE(store.GetEntry(1).bEnabled);
        EXPECT_STREQ("D:\\Opt\\", store.GetEntry(1).strText);
        EXPECT_STREQ("D:\\Opt\\info_dat\\Movies\\", store.GetEntry(3).strText);
        EXPECT_STREQ("D:\\Opt\\info_dat\\Sound\\", store.GetEntry(5).strText);
        // No folder of its own for the PFL entry: the program folder; the same for AAL and TFL.
        EXPECT_STREQ("T:\\prog\\", store.GetEntry(23).strText);
        EXPECT_STREQ("T:\\prog\\", store.GetEntry(18).strText);
        EXPECT_STREQ("T:\\prog\\", store.GetEntry(25).strText);
        // Install mode 0 holds while no DataDir entry is written.
        EXPECT_EQ(0, store.GetInstallMode());
    }
    // A PFL folder that cannot be found also reads as the program folder.
    SetProfile("File Locations", "PFL", "T:\\nowhere");
    {
        PreferencesStore store;
        EXPECT_STREQ("T:\\prog\\", store.GetEntry(23).strText);
    }
    // With the data on the hard disk the disc-1 optimizer entries are off, whatever is set.
    SetProfile("Files", "DataDir", "T:\\data\\");
    {
        PreferencesStore store;
        // Writing DataDir switches the install mode to disc 1 on disk. The disc-1 data folder is
        // given back just as written.
        EXPECT_EQ(PreferencesStore::installDisc1OnDisk, store.GetInstallMode());
        for (int i : {1, 3, 4, 5, 6, 7, 26, 28})
            EXPECT_FALSE(store.GetEntry(i).bEnabled) << i;
        // Entry 3 loses its folder text as well as its flag.
        EXPECT_STREQ("", store.GetEntry(3).strText);
        EXPECT_STREQ("T:\\data\\", store.GetDisc1DataFolder());
    }
    // Without UNO nothing of the optimizer is on.
    SetProfile("Files", "DataDir", NULL);
    // ACD2 is turned on here, yet with UNO at 0 entries 1 to 10 and 26 to 35 all stay off.
    SetProfile("Network Optimizer", "ACD2", "1");
    SetProfile("File Locations", "UNO", "0");
    {
        PreferencesStore store;
        for (int i = 1; i <= 10; ++i)
            EXPECT_FALSE(store.GetEntry(i).bEnabled) << i;
        for (int i = 26; i <= 35; ++i)
            EXPECT_FALSE(store.GetEntry(i).bEnabled) << i;
    }
}

// ---- sticky notes ----

TEST_F(ServicesTest, StickyNotesFileIsCreatedEmptyAndHoldsPlacedNotesAfterExit)
{
    {
        CStickyRecordSet notes;
        // On the first run the set creates the file at once, two zero bytes long, before any note
        // is added.
        EXPECT_EQ(0, notes.GetSize());
        EXPECT_EQ(std::string("\0\0", 2), FileBytes("sticky.nte")) << "the first run's empty file";
        // Two notes, keys 1234 and 5678. Only position slots 0 and 3 are set; the others keep
        // whatever the note starts with.
        for (LONG key : {1234L, 5678L}) {
            CStickyNote* pNote = new CStickyNote;
            pNote->m_strTitle = key == 1234 ? "T" : "U";
            pNote->m_strText = "note";
            pNote->m_nKey = key;
            pNote->m_pPosition[0] = 3;
            pNote->m_pPosition[3] = 77;
            // Leaving this block destroys the set, and the file checked next is what remains.
            notes.Add(pNote);
        }
    }
    // The whole file, compared byte for byte against the two notes. Any change in the order or
    // width of a note's fields shows up here.
    const std::string expected = std::string("\x02\x00\xFF\xFF\x01\x00\x0B\x00", 8) + "CStickyNote" +
                                 std::string("\x01T\x04note\x00\xD2\x04\x00\x00\x03\x00\x00\x00\x00\x00\x4D\x00", 20) +
                                 std::string("\x01\x80\x01U\x04note\x00\x2E\x16\x00\x00\x03\x00\x00\x00\x00\x00\x4D\x00", 22);
    EXPECT_EQ(expected, FileBytes("sticky.nte"));

    // A new set reads the file back: two notes, found by key, with the title and slot 3 as
    // written. m_bPlaced reads true, and an unknown key such as 1 gives null.
    CStickyRecordSet notes;
    ASSERT_EQ(2, notes.GetSize());
    CStickyNote* pFound = notes.FindNote(5678);
    ASSERT_NE(nullptr, pFound);
    EXPECT_STREQ("U", pFound->m_strTitle);
    EXPECT_TRUE(pFound->m_bPlaced);
    EXPECT_EQ(77, pFound->m_pPosition[3]);
    EXPECT_EQ(nullptr, notes.FindNote(1));
}

TEST_F(ServicesTest, ADamagedStickyFileKeepsTheNotesReadBeforeTheDamage)
{
    {
        // Two notes with only their keys set, written out when the set goes out of scope.
        CStickyRecordSet notes;
        for (LONG key : {1L, 2L}) {
            CStickyNote* pNote = new CStickyNote;
            pNote->m_nKey = key;
            notes.Add(pNote);
        }
    }
    std::string bytes = FileBytes("sticky.nte");
    // Dropping the last five bytes leaves the first note whole and cuts the second short.
    bytes.resize(bytes.size() - 5);  // the second note cut short
    dir.Write("t/prog/sticky.nte", bytes);
    // A queued answer for the corruption message that the next open must show.
    host::AnswerMessageBox("The Sticky Note file  has become corrupted.", IDOK);
    {
        CStickyRecordSet notes;
        // Reading stops at the damage, so the note with key 1 survives.
        ASSERT_EQ(1, notes.GetSize());
        EXPECT_EQ(1, notes.GetNote(0)->m_nKey);
    }
    // Written back at once; the damaged file is kept beside it and the reader told once.
    EXPECT_EQ(1u, host::MessageBoxLog().size());
    // The kept copy holds exactly the truncated bytes. The third open then reads the rewritten
    // file and finds the one note.
    EXPECT_EQ(bytes, FileBytes("sticky.nte.damaged"));
    CStickyRecordSet notes;
    EXPECT_EQ(1, notes.GetSize());
}

TEST_F(ServicesTest, StickyNotesFollowTheSnlFolder)
{
    // The folder has to exist before the file can be created in it.
    std::filesystem::create_directories(dir.path() / "t" / "notes");
    SetProfile("Veltra Jubilee 2000 (International)", "SNL", "T:\\notes");
    // LocateFile adds the separating backslash to an SNL folder given without one, then appends
    // the file name.
    EXPECT_STREQ("T:\\notes\\sticky.nte", CStickyRecordSet::LocateFile());
    { CStickyRecordSet notes; }
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "t" / "notes" / "sticky.nte"));
    // A folder that does not exist: the file cannot be opened, which is said once per attempt.
    SetProfile("Veltra Jubilee 2000 (International)", "SNL", "T:\\missing\\");
    // Two answers are queued, one for each attempt the existing comment speaks of.
    host::AnswerMessageBox("Unable to open sticky note file.", IDOK);
    host::AnswerMessageBox("Unable to open sticky note file.", IDOK);
    { CStickyRecordSet notes; }
}

// ---- new-edition reminder ----

class ReminderTest : public ServicesTest {
protected:
    // The clock at a UTC (here local) date and hour.
    static void At(int year, int month, int day, int hour)
    {
        // DaysFromCivil counts days from 1 January 1970. The clock takes milliseconds, hence
        // seconds times 1000.
        std::int64_t days = host::DaysFromCivil(year, unsigned(month), unsigned(day));
        host::UseTestClock((days * 86400 + hour * 3600) * 1000, 1000);
    }
    static int Check()
    {
        // The reminder has no parent window. CheckAndShow gives 1 when the notice was shown and 0
        // otherwise, as these cases read it.
        CNewEditionReminderDlg reminder(NULL);
        return reminder.CheckAndShow();
    }
    static constexpr const char* kSection = "Veltra Jubilee 2000 (International)";
};

TEST_F(ReminderTest, TheFirstStartWritesTheFirstDateWithoutANotice)
{
    // With no Next Prompt entry, the first check writes a date and shows nothing. From 10 January
    // the date written is 2000/09/01.
    At(2000, 1, 10, 9);
    EXPECT_EQ(0, Check());
    EXPECT_EQ("2000/09/01", Profile(kSection, "Next Prompt"));

    SetProfile(kSection, "Next Prompt", NULL);
    // From 10 June the date is 2000/10/08, 120 days on: 20 days left in June, then 31, 31, 30 and
    // 8. From 10 January, 120 days falls on 9 May, before 1 September.
    At(2000, 6, 10, 9);
    EXPECT_EQ(0, Check());
    EXPECT_EQ("2000/10/08", Profile(kSection, "Next Prompt"));
}

TEST_F(ReminderTest, ValuesThatShowNothing)
{
    // On 1 September each stored value shows nothing: OFF, a text that is no date, and a date one
    // day ahead.
    At(2000, 9, 1, 15);
    // "OFF " keeps its blank only in quotes: the profile trims unquoted values.
    const struct {
        const char* stored;
        const char* read;
    } cases[] = {{"OFF", "OFF"}, {"\"OFF \"", "OFF "}, {"Sept 1", "Sept 1"}, {"2000/09/02", "2000/09/02"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SetProfile(kSection, "Next Prompt", c.stored);
        // The value is checked before the reminder runs, so the later comparison tests the
        // reminder and not the profile's trimming.
        ASSERT_EQ(c.read, Profile(kSection, "Next Prompt"));
        Check();
        EXPECT_EQ(c.read, Profile(kSection, "Next Prompt")) << "nothing rewritten";
    }
}

TEST_F(ReminderTest, TheNoticeShowsOnTheDayAndMovesTheDateOrTurnsItOff)
{
    // One pass leaves control 100 alone and one ticks it.
    for (bool tick : {false, true}) {
        SCOPED_TRACE(tick);
        At(2000, 9, 1, 15);
        SetProfile(kSection, "Next Prompt", "2000/09/01");
        // The callback runs once the notice's modal loop starts; it checks the window and closes
        // it with OK.
        host::RunInNextModalLoop([tick](HWND hWnd) {
            char title[64] = {};
            ::GetWindowText(hWnd, title, sizeof title);
            // The title is the program file's name from SetUp, without its extension.
            EXPECT_STREQ("vl00i1se", title);
            RECT client;
            ::GetClientRect(hWnd, &client);
            EXPECT_EQ(450, client.right);
            EXPECT_EQ(275, client.bottom);
            // Control 100 is clicked before OK only on the ticking pass.
            if (tick)
                ::SendMessage(::GetDlgItem(hWnd, 100), BM_CLICK, 0, 0);
            ::SendMessage(::GetDlgItem(hWnd, IDOK), BM_CLICK, 0, 0);
        });
        EXPECT_EQ(1, Check());
        // OK alone moves the date 30 days, from 2000/09/01 to 2000/10/01. With control 100 ticked,
        // the entry becomes OFF.
        EXPECT_EQ(tick ? "OFF" : "2000/10/01", Profile(kSection, "Next Prompt"));
    }
}

TEST_F(ReminderTest, EnterInTheNoticePressesOK)
{
    At(2000, 9, 1, 15);
    SetProfile(kSection, "Next Prompt", "2000/09/01");
    host::RunInNextModalLoop([](HWND hWnd) {
        // OK holds the focus when the notice opens, so Enter presses it and the date moves as on
        // the OK-only pass.
        EXPECT_EQ(::GetDlgItem(hWnd, IDOK), ::GetFocus()) << "OK has the focus";
        host::PressKey(VK_RETURN);
    });
    EXPECT_EQ(1, Check());
    EXPECT_EQ("2000/10/01", Profile(kSection, "Next Prompt"));
}

// ---- update age ----

class UpdateAgeTest : public ReminderTest {
protected:
    // Stores the last update as seconds since 1970, whereas At feeds the clock milliseconds.
    static void LastUpdateAt(int year, int month, int day, int hour)
    {
        std::int64_t days = host::DaysFromCivil(year, unsigned(month), unsigned(day));
        SetProfile(kSection, "Last Update", std::to_string(days * 86400 + hour * 3600).c_str());
    }
};

TEST_F(UpdateAgeTest, MonthsPassWhenTheDayOfTheUpdateRecurs)
{
    At(2001, 4, 14, 12);
    // With no Last Update entry the count is -1 and the text asks for an update. A stored 0 also
    // reads as never updated.
    EXPECT_EQ(-1, COnlineUpdater::GetMonthsSinceUpdate());
    EXPECT_STREQ("You must update to receive this month's information.", COnlineUpdater::GetUpdateAgeText());
    SetProfile(kSection, "Last Update", "0");
    EXPECT_EQ(-1, COnlineUpdater::GetDaysSinceUpdate());

    // From 15 March 9:00 to 14 April 12:00 is 30 days and no month, since the 15th has not yet
    // come round. On 15 April one month has passed.
    LastUpdateAt(2001, 3, 15, 9);
    EXPECT_EQ(0, COnlineUpdater::GetMonthsSinceUpdate());
    EXPECT_STREQ("You have not updated in 30 days.", COnlineUpdater::GetUpdateAgeText());
    At(2001, 4, 15, 12);
    EXPECT_EQ(1, COnlineUpdater::GetMonthsSinceUpdate());
    EXPECT_STREQ("You have not updated in 1 month.", COnlineUpdater::GetUpdateAgeText());
    // By 15 July the 15th has come round four times. By 15 March 2002 it has come round twelve
    // times, which reads as over a year.
    At(2001, 7, 15, 12);
    EXPECT_STREQ("You have not updated in 4 months.", COnlineUpdater::GetUpdateAgeText());
    At(2002, 3, 15, 12);
    EXPECT_STREQ("You have not updated in over a year.", COnlineUpdater::GetUpdateAgeText());
}

TEST_F(UpdateAgeTest, DaysAndTheShortFebruary)
{
    // From 31 January 10:00 to 1 March 12:00 is 29 days in 2001's 28-day February. No month counts
    // yet.
    LastUpdateAt(2001, 1, 31, 10);
    At(2001, 3, 1, 12);
    EXPECT_EQ(0, COnlineUpdater::GetMonthsSinceUpdate()) << "1 March less 30 days is 30 January";
    EXPECT_STREQ("You have not updated in 29 days.", COnlineUpdater::GetUpdateAgeText());
    // Ten hours later on the same day is 0 days. 1 February 22:00 is one day, and the text uses
    // the singular.
    At(2001, 1, 31, 20);
    EXPECT_STREQ("You have not updated in 0 days.", COnlineUpdater::GetUpdateAgeText());
    At(2001, 2, 1, 22);
    EXPECT_STREQ("You have not updated in 1 day.", COnlineUpdater::GetUpdateAgeText());
}

TEST_F(UpdateAgeTest, DamagedFutureOrHugeValuesCountAsNeverUpdated)
{
    At(2001, 4, 14, 12);
    const char* const never[] = {
        "9223372036854775807",   // the largest 64-bit count
        "99999999999999999999",  // beyond 64 bits
        "4102444800",            // 2100: after the present time
        "-86400",                // before 1970
        "12abc",                 // not a count of seconds
        "abc",
    };
    // Each value, whether damaged, out of range or ahead of the clock, must give -1 for both
    // counts and the never-updated text.
    for (const char* value : never) {
        SCOPED_TRACE(value);
        SetProfile(kSection, "Last Update", value);
        EXPECT_EQ(-1, COnlineUpdater::GetMonthsSinceUpdate());
        EXPECT_EQ(-1, COnlineUpdater::GetDaysSinceUpdate());
        EXPECT_STREQ("You must update to receive this month's information.", COnlineUpdater::GetUpdateAgeText());
    }
    // The first second of 1970 is long ago, and the present second is today.
    SetProfile(kSection, "Last Update", "1");
    EXPECT_STREQ("You have not updated in over a year.", COnlineUpdater::GetUpdateAgeText());
    // A last update equal to the present second reads as 0 days.
    LastUpdateAt(2001, 4, 14, 12);
    EXPECT_STREQ("You have not updated in 0 days.", COnlineUpdater::GetUpdateAgeText());
}

// ---- sound player ----

TEST_F(ServicesTest, SoundPlayerPlaysCachedWaveResourcesOneAtATime)
{
    CAudioPlayer player;
    // Making the player loads its five interface sounds at once.
    EXPECT_EQ(5, player.GetLoadedCount()) << "the interface sounds 9026 to 9030 are preloaded";
    // Stop gives FALSE when nothing is playing.
    EXPECT_FALSE(player.Stop()) << "nothing plays";
    // Cleared so the log holds only this case's plays.
    host::ClearPlayedSounds();
    EXPECT_TRUE(player.Play(9026, FALSE));
    EXPECT_TRUE(player.IsPlaying());
    ASSERT_EQ(1u, host::PlayedSounds().size());
    // The sound plays from memory, the cached image, and not looped.
    EXPECT_EQ("memory", host::PlayedSounds()[0].source);
    EXPECT_FALSE(host::PlayedSounds()[0].loop);
    // The same id with TRUE loops. The cached copy is reused, so the count stays at 5.
    EXPECT_TRUE(player.Play(9026, TRUE));
    EXPECT_TRUE(host::PlayedSounds().back().loop);
    EXPECT_EQ(5, player.GetLoadedCount()) << "a cached sound is not loaded again";
    // An unknown id fails, yet the sound playing before it is stopped first.
    EXPECT_FALSE(player.Play(9999, FALSE)) << "no such sound";
    EXPECT_FALSE(player.IsPlaying()) << "the sound before was stopped";
    EXPECT_TRUE(player.Play(9026, FALSE));
    EXPECT_TRUE(player.Stop());
    EXPECT_FALSE(player.IsPlaying());

    // PlayAppSound goes through the player held in AppServices, and with none set it gives FALSE.
    EXPECT_FALSE(PlayAppSound(9026, 0)) << "no application player";
    AppServices().owned.pAudioPlayer = &player;
    EXPECT_TRUE(PlayAppSound(9026, 0));
    EXPECT_TRUE(StopAppSound(9026));
    // Cleared before the local player is destroyed, so nothing reaches it through AppServices
    // afterwards.
    AppServices().owned.pAudioPlayer = NULL;
}

namespace {

// A PCM WAVE image of `samples` 8-bit mono samples at 11025 Hz; `riffLength` replaces the RIFF
// length when given.
std::string WaveImage(std::uint32_t samples, std::int64_t riffLength = -1)
{
    // Writes a 44-byte header followed by the samples. The RIFF length is the image size less its
    // 8-byte tag and length: 136 of 144 bytes for 100 samples.
    std::string w;
    auto dword = [&](std::uint32_t v) { testbundle::PutDword(w, v); };
    w += "RIFF";
    dword(riffLength >= 0 ? std::uint32_t(riffLength) : 36 + samples);
    w += "WAVEfmt ";
    // A 16-byte fmt chunk: format 1 (PCM), one channel, 11025 samples a second, byte rate 11025
    // and block align 1 for one byte a sample, 8 bits.
    dword(16);
    testbundle::PutWord(w, 1);
    testbundle::PutWord(w, 1);
    dword(11025);
    dword(11025);
    testbundle::PutWord(w, 1);
    testbundle::PutWord(w, 8);
    w += "data";
    dword(samples);
    // 0x80 is the midpoint of unsigned 8-bit PCM, which is silence.
    w += std::string(samples, '\x80');
    return w;
}

}  // namespace

TEST_F(ServicesTest, SoundPlayerPlaysOnlyWholeWaveResources)
{
    const struct {
        WORD id;
        const char* name;
        std::string bytes;
        bool plays;
    } cases[] = {
        {9100, "whole", WaveImage(100), true},
        {9101, "padded after the RIFF image", WaveImage(100) + std::string(6, '\0'), true},
        {9102, "shorter than a RIFF header", std::string("RIFF\x04\0\0\0WAV", 11), false},
        {9103, "no RIFF signature", "RIFX" + WaveImage(100).substr(4), false},
        {9104, "not a WAVE form", WaveImage(100).substr(0, 8) + "AVI " + WaveImage(100).substr(12), false},
        {9105, "RIFF length one past the resource", WaveImage(100, 36 + 100 + 1), false},
        {9106, "RIFF length of 4 GB", WaveImage(100, 0xFFFFFFFF), false},
        // Last in the library, so that a read past it leaves the library's bytes.
        {9107, "RIFF length past the library", WaveImage(100, 36 + 100 + 64000), false},
    };
    // Each case becomes a WAVE resource with its own ordinal, all in one library written to the
    // program folder.
    std::vector<testbundle::Resource> resources;
    for (const auto& c : cases)
        resources.push_back({host::ResourceId::Named("WAVE"), host::ResourceId::Ordinal(c.id), c.bytes});
    dir.Write("t/prog/sounds.dll", testbundle::Make(resources));
    // Loaded as a data file only, so its resources are found without running any of its code.
    HMODULE hLibrary = ::LoadLibraryEx("T:\\prog\\sounds.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, hLibrary);
    // The player finds its sounds through this handle.
    AppServices().env.hResourceLibrary = hLibrary;
    {
        CAudioPlayer player;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            host::ClearPlayedSounds();
            // The whole image plays, and so does the padded one, since bytes after the RIFF image
            // do not stop it. Each refused image leaves nothing playing and no play logged.
            EXPECT_EQ(c.plays, player.Play(c.id, FALSE) != FALSE);
            EXPECT_EQ(c.plays, player.IsPlaying() != FALSE);
            EXPECT_EQ(c.plays ? 1u : 0u, host::PlayedSounds().size());
        }
        player.Stop();
    }
    // Cleared before FreeLibrary so the services never hold a freed module.
    AppServices().env.hResourceLibrary = NULL;
    ::FreeLibrary(hLibrary);
}

TEST_F(ServicesTest, SoundPlayerKeepsAHundredSoundsAndRefusesTheNext)
{
    // 100 more sounds than the player can hold besides its five interface sounds.
    std::vector<testbundle::Resource> resources;
    // Ids 9200 to 9299, each a 50-sample image.
    for (WORD id = 9200; id < 9300; ++id)
        resources.push_back({host::ResourceId::Named("WAVE"), host::ResourceId::Ordinal(id), WaveImage(50)});
    dir.Write("t/prog/many.dll", testbundle::Make(resources));
    HMODULE hLibrary = ::LoadLibraryEx("T:\\prog\\many.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, hLibrary);
    AppServices().env.hResourceLibrary = hLibrary;
    {
        CAudioPlayer player;
        // The interface sounds already fill slots, so fewer new ids are needed to fill the table.
        const int nPreloaded = player.GetLoadedCount();
        WORD id = 9200;
        // Plays new ids until the table is full; each play loads one more sound.
        for (; player.GetLoadedCount() < CAudioPlayer::maxSounds; ++id)
            ASSERT_TRUE(player.Play(id, FALSE)) << id;
        // The number of ids used equals the free slots: maxSounds less the preloaded ones.
        EXPECT_EQ(CAudioPlayer::maxSounds - nPreloaded, id - 9200);
        host::ClearPlayedSounds();
        EXPECT_FALSE(player.Play(id, FALSE)) << "the table is full: a new sound is refused";
        EXPECT_FALSE(player.IsPlaying()) << "and the one before was stopped";
        EXPECT_TRUE(host::PlayedSounds().empty());
        EXPECT_EQ(CAudioPlayer::maxSounds, player.GetLoadedCount());
        // Even with the table full, a sound already loaded still plays.
        EXPECT_TRUE(player.Play(9200, FALSE)) << "a cached sound still plays";
        player.Stop();
    }
    AppServices().env.hResourceLibrary = NULL;
    ::FreeLibrary(hLibrary);
}

// ---- online manager ----

TEST_F(ServicesTest, OnlineManagerWithoutProviderIsReadyAndNotConnected)
{
    // The connection settings of this case's own system: no provider chosen yet. The engine
    // reads them through the settings library of the program's folder.
    const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    std::filesystem::create_symlink(bin / "libportixcmn.so", dir.path() / "t" / "prog" / "libportixcmn.so");
    std::filesystem::create_directories(dir.path() / "system");
    host::SetSystemRoot((dir.path() / "system").string());
    {
        CCloud cloud;
        // Making the manager registers it as the single instance; leaving the block clears that.
        EXPECT_EQ(&cloud, CCloud::GetInstance());
        // With no provider, initialisation is ready and shows no message. The manager has a
        // connection but is not online.
        EXPECT_EQ(CCloud::initReady, cloud.Initialize());
        EXPECT_TRUE(host::MessageBoxLog().empty());
        EXPECT_TRUE(cloud.HasConnection());
        EXPECT_FALSE(cloud.IsOnline());
        EXPECT_TRUE(cloud.GetIspNotConnected());
        EXPECT_EQ(CCloud::stateOffline, cloud.GetState());
    }
    EXPECT_EQ(nullptr, CCloud::GetInstance());
    // The system root is cleared for the second manager.
    host::SetSystemRoot("");

    // Empty Realm and Host make the online settings unusable. The corruption message is answered
    // and initialisation reports unavailable.
    SetProfile("Online", "Realm", "");
    SetProfile("Online", "Host", "");
    host::AnswerMessageBox("Online configuration has been corrupted.", IDOK);
    CCloud cloud;
    EXPECT_EQ(CCloud::initUnavailable, cloud.Initialize());
    // Disabled: silently unavailable.
    SetProfile("Online", "Disable", "1");
    EXPECT_TRUE(cloud.IsDisabled());
    // No answer is queued this time, since no message is expected.
    EXPECT_EQ(CCloud::initUnavailable, cloud.Initialize());
}

// ---- dictionary engine ----

TEST_F(ServicesTest, DictionaryIndexClosesAndReopens)
{
    CDictionarySearchEngine engine;
    EXPECT_FALSE(engine.IsIndexOpen());
    engine.Close();  // nothing open: nothing said
    // Close with nothing open and Reopen before any path is set both do nothing visible.
    EXPECT_FALSE(engine.Reopen()) << "no path yet";
    engine.SetMainIndexPath("T:\\prog\\dicmain.ndx");
    // The path names a file not yet written, so the open fails with this message.
    host::AnswerMessageBox("Error opening dictionary_ndx_file", IDOK);
    EXPECT_FALSE(engine.Reopen());
    // 512 zero bytes are enough for the index to open.
    dir.Write("t/prog/dicmain.ndx", std::string(512, '\0'));
    EXPECT_TRUE(engine.Reopen());
    EXPECT_TRUE(engine.IsIndexOpen());
    // Close, then Reopen, goes back to the same path.
    engine.Close();
    EXPECT_FALSE(engine.IsIndexOpen());
    EXPECT_TRUE(engine.Reopen());  // left open: the destructor closes it
}

// ---- running objects and the automation object ----

TEST_F(ServicesTest, ClassIdentifiersFromText)
{
    CLSID clsid;
    ASSERT_EQ(S_OK, CLSIDFromString(u"{DFFDEBC0-FBE9-11d0-8039-0060B01A74A3}", &clsid));
    // Data1, Data2 and Data3 are read as numbers from the first three groups. Data4 takes the last
    // two groups as eight bytes, 0x80 first and 0xA3 last.
    EXPECT_EQ(0xDFFDEBC0u, clsid.Data1);
    EXPECT_EQ(0xFBE9, clsid.Data2);
    EXPECT_EQ(0x11D0, clsid.Data3);
    EXPECT_EQ(0x80, clsid.Data4[0]);
    EXPECT_EQ(0xA3, clsid.Data4[7]);
    OLECHAR text[39];
    // The count includes the terminator, 38 characters plus one. The output is upper case, so 11d0
    // comes back as 11D0.
    ASSERT_EQ(39, StringFromGUID2(clsid, text, 39));
    EXPECT_EQ(std::u16string(u"{DFFDEBC0-FBE9-11D0-8039-0060B01A74A3}"), std::u16string(text));
    // These are refused: no braces, a group one digit short, a trailing character, a G that is not
    // hex, and the empty string. Each failure leaves Data1 at 0.
    for (const char16_t* bad : {u"DFFDEBC0-FBE9-11D0-8039-0060B01A74A3", u"{DFFDEBC0-FBE9-11D0-8039-0060B01A74A}",
                                u"{DFFDEBC0-FBE9-11D0-8039-0060B01A74A3}x", u"{GFFDEBC0-FBE9-11D0-8039-0060B01A74A3}", u""}) {
        EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromString(bad, &clsid));
        EXPECT_EQ(0u, clsid.Data1);
    }
}

TEST_F(ServicesTest, RunningObjectTableHoldsStrongRegistrationsByReference)
{
    CLSID clsid;
    // Before any registration, no object of the automation class is active.
    ASSERT_EQ(S_OK, CLSIDFromString(g_szVeltraApplicationClsid, &clsid));
    IUnknown* pFound = nullptr;
    EXPECT_EQ(MK_E_UNAVAILABLE, GetActiveObject(clsid, nullptr, &pFound));

    CVeltraApplication automation;
    // GetIDispatch(FALSE) adds no reference, so the count stays at the object's own 1.
    IDispatch* pDispatch = automation.GetIDispatch(FALSE);
    EXPECT_EQ(1u, automation.GetRefCount());
    DWORD dwStrong = 0, dwWeak = 0;
    // A strong registration adds a reference, making 2. The weak one adds none but gets its own
    // cookie.
    ASSERT_EQ(S_OK, RegisterActiveObject(pDispatch, clsid, ACTIVEOBJECT_STRONG, &dwStrong));
    EXPECT_EQ(2u, automation.GetRefCount());
    ASSERT_EQ(S_OK, RegisterActiveObject(pDispatch, clsid, ACTIVEOBJECT_WEAK, &dwWeak));
    EXPECT_EQ(2u, automation.GetRefCount()) << "a weak registration holds no reference";
    EXPECT_NE(dwStrong, dwWeak);

    // GetActiveObject hands out the same interface with a reference added, making 3, and the
    // release takes it back to 2.
    ASSERT_EQ(S_OK, GetActiveObject(clsid, nullptr, &pFound));
    EXPECT_EQ(static_cast<IUnknown*>(pDispatch), pFound);
    EXPECT_EQ(3u, automation.GetRefCount());
    pFound->Release();

    // The methods by name, in dispatch order.
    const char16_t* names[] = {u"DoKeywordSearch", u"getcurrentarticle", u"GotoArticle", u"Quit"};
    // The first three names get ids 1, 2 and 3 in order. Lower-case getcurrentarticle still
    // matches, and Quit is unknown, giving DISPID_UNKNOWN.
    for (int i = 0; i < 4; ++i) {
        LPOLESTR name = const_cast<LPOLESTR>(names[i]);
        DISPID id = 0;
        EXPECT_EQ(i < 3 ? S_OK : DISP_E_UNKNOWNNAME, pDispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
        EXPECT_EQ(i < 3 ? i + 1 : DISPID_UNKNOWN, id);
    }
    // Without a main frame the methods do nothing and GetCurrentArticle gives an empty text.
    EXPECT_STREQ("", automation.GetCurrentArticle());
    automation.DoKeywordSearch("volcano");
    automation.GotoArticle("5");

    // Revoking the strong cookie drops the count to 1, and the same cookie a second time is
    // invalid. Once the weak one goes too, the class is no longer active.
    EXPECT_EQ(S_OK, RevokeActiveObject(dwStrong, nullptr));
    EXPECT_EQ(1u, automation.GetRefCount());
    EXPECT_EQ(E_INVALIDARG, RevokeActiveObject(dwStrong, nullptr));
    EXPECT_EQ(S_OK, RevokeActiveObject(dwWeak, nullptr));
    EXPECT_EQ(MK_E_UNAVAILABLE, GetActiveObject(clsid, nullptr, &pFound));
}

}  // namespace
