/*
 * Checks the project file's byte layout and its load and save rules through SaveProject,
 * LoadProject, DeleteAnimation and the recent-file calls, using real files in a temporary folder.
 * The ProjectFile fixture gives each test a fresh folder and project. Most tests save a defaulted
 * project, patch bytes at fixed offsets, then load it back. A load ends in one of three outcomes.
 * Loaded repairs out-of-range fields and recomputes the selection flags from the play list.
 * Defaults is given for a missing file, a dangling link or an empty path. Refused must leave the
 * target project byte for byte as it was. DamagedProjects runs a named table of such patches as a
 * value-parameterised suite.
 */
#include "project/filedata.h"
#include "support/fifoWatch.h"
#include "support/fileHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bitset>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

namespace glimora {
namespace {

using test::FifoWatch;
using test::Int32At;
using test::PutInt32;
using test::ReadFileBytes;
using test::WriteFileBytes;

class ProjectFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A new project for every test, so nothing one test writes into it reaches the next.
        p = std::make_unique<PlayProject>();
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // The bytes of a default project as saved.
    QByteArray DefaultBytes() {
        PlayProject fresh{};
        SetAllDefaults(fresh);
        const QString path = Path("default.plst");
        EXPECT_TRUE(SaveProject(path, nullptr, fresh));
        return ReadFileBytes(path);
    }

    QTemporaryDir dir;
    std::unique_ptr<PlayProject> p;
};

TEST_F(ProjectFile, DefaultProjectBytes) {
    const QByteArray b = DefaultBytes();
    // The file has one exact size. The damage table shows that an extra byte, a file cut to 1000
    // bytes, or an empty file is refused.
    ASSERT_EQ(b.size(), 58752);
    EXPECT_EQ(uint8_t(b[0]), 1);
    // The int32 at offset 4 is the day mask, stored little-endian. Here it is 0x7E, the same value
    // the defaults give OpenCloseTimes.DayMask.
    EXPECT_EQ(b.mid(4, 4), QByteArray::fromHex("7e000000"));
    EXPECT_EQ(Int32At(b, 27208), 1);   // animation record 0 Loop
    EXPECT_EQ(Int32At(b, 27212), 4);   // and Speed
    EXPECT_EQ(Int32At(b, 53472), 1);   // Parking loops
    EXPECT_EQ(Int32At(b, 53476), 4);   // and speed
    EXPECT_EQ(Int32At(b, 53988), 1);   // CrossColours
    EXPECT_EQ(Int32At(b, 54008), 4);   // text record 0 SizeIndex
    EXPECT_EQ(Int32At(b, 54020), 16);  // and OffsetIndex
    // Three clock records of 12 bytes each start at 58716. In each, the colour code is 2 and the
    // following word, the clock's seconds, is 3.
    for (int item = 0; item < 3; ++item) {
        EXPECT_EQ(Int32At(b, 58716 + 12 * item), 2);
        EXPECT_EQ(Int32At(b, 58720 + 12 * item), 3);
    }
    EXPECT_EQ(Int32At(b, 58748), 0);  // temperature correction
    // Text records start at 53996 and are 236 bytes each. With defaults, records 1 to 19 must
    // match record 0 byte for byte.
    const QByteArray text0 = b.mid(53984 + 12, 236);
    for (int t = 1; t < 20; ++t) EXPECT_EQ(b.mid(53984 + 12 + 236 * t, 236), text0) << "text record " << t;
}

TEST_F(ProjectFile, SaveLoadSaveIsIdentical) {
    SetAllDefaults(*p);
    // Sets fields in the play list, animation list, texts, clock and receiver table, so the byte
    // comparison covers most sections of the file.
    p->PlayList.Count = 3;
    p->PlayList.Items[0] = {7, 0};
    p->PlayList.Items[1] = {0, 101};
    p->PlayList.Items[2] = {0, 110};
    p->AnimationList.Count = 1;
    p->AnimationList.Records[0].FileName.assign("walk.gif");
    // In the play list, so selected, as the editor keeps them.
    p->AnimationList.Records[0].Select = 1;
    p->DisplaySettings.Texts[6].Select = 1;
    p->DisplaySettings.Texts[6].Text.assign("Open today");
    p->DisplaySettings.Clock[kClockHour].Extra = 12345;
    p->ReceiverTable.Receivers[3].Send = 1;
    ASSERT_TRUE(SaveProject(Path("a.plst"), nullptr, *p));

    auto loaded = std::make_unique<PlayProject>();
    const LoadResult r = LoadProject(Path("a.plst"), *loaded);
    ASSERT_EQ(r.Outcome, LoadOutcome::Loaded) << r.Error.Text().toStdString();
    ASSERT_TRUE(SaveProject(Path("b.plst"), nullptr, *loaded));
    // Identical bytes mean loading a consistent project changes nothing, including the clock's
    // Extra and the receiver's Send.
    EXPECT_EQ(ReadFileBytes(Path("a.plst")), ReadFileBytes(Path("b.plst")));
}

TEST_F(ProjectFile, ClockColourCodeAlwaysLoadsAsGreen) {
    QByteArray b = DefaultBytes();
    // Puts colour code 5 into all three clock records. Each of them still loads as 2.
    for (int item = 0; item < 3; ++item) PutInt32(b, 58716 + 12 * item, 5);
    WriteFileBytes(Path("c.plst"), b);
    ASSERT_EQ(LoadProject(Path("c.plst"), *p).Outcome, LoadOutcome::Loaded);
    for (const auto& c : p->DisplaySettings.Clock) EXPECT_EQ(c.ColourCode, 2);
}

TEST_F(ProjectFile, EmptiedTextKeepsItsOldCharactersInTheFile) {
    SetAllDefaults(*p);
    p->DisplaySettings.Texts[0].Text.assign("HELLO");
    // Clearing sets only the length to zero. The saved file keeps length byte 0 at the string's
    // start (offset 32 of text record 0), followed by the old HELLO.
    p->DisplaySettings.Texts[0].Text.clear();
    ASSERT_TRUE(SaveProject(Path("t.plst"), nullptr, *p));
    const QByteArray b = ReadFileBytes(Path("t.plst"));
    const qsizetype text = 53984 + 12 + 32;
    EXPECT_EQ(uint8_t(b[text]), 0);
    EXPECT_EQ(b.mid(text + 1, 5), QByteArray("HELLO"));
}

TEST_F(ProjectFile, MissingFileOrEmptyPathGivesDefaultsOnTheRecordsAsTheyAre) {
    for (const QString& path : {Path("none.plst"), Path("no-folder/none.plst"), QString()}) {
        SCOPED_TRACE(path.toStdString());
        // Filling with 0x77 shows which fields the defaults set and which keep the bytes that were
        // there before.
        std::memset(p.get(), 0x77, sizeof(PlayProject));
        EXPECT_EQ(LoadProject(path, *p).Outcome, LoadOutcome::Defaults);
        EXPECT_EQ(p->PlayList.Count, 0);
        EXPECT_EQ(p->DisplaySettings.Texts[19].SizeIndex, 4);
        EXPECT_EQ(p->OpenCloseTimes.DayMask, 0x7E);
        // What the defaults do not set keeps its bytes: the hour's and the date's Extra (they go
        // out in the upload header), the characters past emptied strings, the pads.
        EXPECT_EQ(p->DisplaySettings.Clock[kClockHour].Extra, 0x77777777);
        EXPECT_EQ(p->DisplaySettings.Clock[kClockDate].Extra, 0x77777777);
        // Unlike the hour's and the date's Extra, the temperature's Extra is set by the defaults,
        // to 0.
        EXPECT_EQ(p->DisplaySettings.Clock[kClockTemperature].Extra, 0);
        EXPECT_EQ(p->DisplaySettings.Texts[4].Text.Length, 0);
        EXPECT_EQ(p->DisplaySettings.Texts[4].Text.Chars[0], 0x77);
        EXPECT_EQ(uint8_t(p->AnimationList.Records[9].FileName.Chars[249]), 0x77);
        EXPECT_EQ(p->ReceiverTable.Receivers[8].Note.Chars[0], 0x77);
        EXPECT_EQ(p->PlayList.FirstWord, 0x77777777);
        EXPECT_EQ(p->AnimationList.Records[100].Loop, 0x77777777);
    }
}

// A path that is something else than a file is refused before it is opened: a pipe would hang
// the program until somebody wrote to it.
TEST_F(ProjectFile, OnlyRegularFilesAreRead) {
    PlayProject fresh{};
    SetAllDefaults(fresh);
    fresh.DisplaySettings.Texts[2].Text.assign("linked");
    ASSERT_TRUE(SaveProject(Path("real.plst"), nullptr, fresh));
    // A link to a saved project must load through the link. A link to a missing file must act like
    // a missing file.
    ASSERT_TRUE(QFile::link(Path("real.plst"), Path("link.plst")));
    ASSERT_TRUE(QFile::link(Path("gone.plst"), Path("dangling.plst")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.plst"));
    FifoWatch fifo(Path("pipe.plst"));
    ASSERT_TRUE(fifo.Made());

    struct Case {
        QString path;
        LoadOutcome outcome;
        const char* says;  // in the refusal
    };
    const Case cases[] = {
        {Path("pipe.plst"), LoadOutcome::Refused, "it is a named pipe (FIFO), not a file."},
        {Path("folder.plst"), LoadOutcome::Refused, "it is a folder, not a file."},
        {QStringLiteral("/dev/null"), LoadOutcome::Refused, "it is a device, not a file."},
        {Path("link.plst"), LoadOutcome::Loaded, nullptr},
        {Path("dangling.plst"), LoadOutcome::Defaults, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The fill and the copy let a refusal be checked byte for byte against the project as it
        // was before the load.
        std::memset(p.get(), 0x3C, sizeof(PlayProject));
        const auto before = std::make_unique<PlayProject>(*p);
        const LoadResult r = LoadProject(c.path, *p);
        EXPECT_EQ(r.Outcome, c.outcome) << r.Error.Text().toStdString();
        if (c.outcome == LoadOutcome::Refused) {
            // The refusal text is "Cannot open" with the quoted path, followed by the reason that
            // names the kind of file.
            EXPECT_EQ(r.Error.Text(), QStringLiteral("Cannot open \"%1\": %2").arg(c.path, c.says));
            EXPECT_EQ(std::memcmp(before.get(), p.get(), sizeof(PlayProject)), 0);
        }
    }
    // The last case is the dangling link, so the project holds defaults and not the "linked" text
    // saved in real.plst.
    EXPECT_EQ(p->DisplaySettings.Texts[2].Text.view(), "");  // the dangling link: defaults
    EXPECT_FALSE(fifo.ReaderSeen()) << "the pipe was opened";

    // The recent list the same way: a pipe is never opened and gives ten empty entries.
    FifoWatch recentPipe(Path("CROSSFILE1.DAT"));
    ASSERT_TRUE(recentPipe.Made());
    // The record starts with a filled entry 0. If the load returned without touching it, that
    // entry would still be filled.
    RecentFilesRecord recent{};
    recent.Entries[0].assign("/somewhere/p.plst");
    LoadRecentFiles(Path("CROSSFILE1.DAT"), recent);
    // Loading a pipe as the recent list still clears the entries it held before.
    EXPECT_TRUE(recent.Entries[0].empty());
    EXPECT_FALSE(recentPipe.ReaderSeen());
}

// Offsets in the project file of the fields the damage table changes.
constexpr qsizetype kPlayCount = 280 + 8;
constexpr qsizetype kPlayItem0 = 280 + 12;
// The animation count is at 27204, and records of 260 bytes follow at 27208. A record holds Loop
// at +0, Speed at +4, the Select byte at +8 and the file name's length byte at +9.
constexpr qsizetype kAnimCount = 27204;
constexpr qsizetype kAnim0 = 27204 + 4;
// Text records start 12 bytes past offset 53984, the ShowCrosses word read by ChoicesOutOfRange.
constexpr qsizetype kText0 = 53984 + 12;

// Each entry has a name for the test title and a patch for the saved bytes. It also says whether
// the load must be refused. If not, check runs on the loaded project; the refused entries leave
// check null.
struct Damage {
    const char* name;
    std::function<void(QByteArray&)> damage;
    bool refused;
    std::function<void(const PlayProject&)> check;
};

// Lets googletest print a parameter by its name instead of its raw bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedProjects : public ProjectFile, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedProjects, LoadOrRefuse) {
    const Damage& d = GetParam();
    // A valid project with two play-list entries: codes 0 and 104.
    PlayProject base{};
    SetAllDefaults(base);
    base.AnimationList.Count = 1;
    base.PlayList.Count = 2;
    base.PlayList.Items[0] = {0, 0};
    base.PlayList.Items[1] = {0, 104};
    ASSERT_TRUE(SaveProject(Path("base.plst"), nullptr, base));
    QByteArray b = ReadFileBytes(Path("base.plst"));
    d.damage(b);
    WriteFileBytes(Path("damaged.plst"), b);

    // The current project is recognisable so that a refusal can be seen to change nothing.
    std::memset(p.get(), 0x3C, sizeof(PlayProject));
    const auto before = std::make_unique<PlayProject>(*p);
    const LoadResult r = LoadProject(Path("damaged.plst"), *p);
    if (d.refused) {
        EXPECT_EQ(r.Outcome, LoadOutcome::Refused);
        EXPECT_FALSE(r.Error.Text().isEmpty());
        // A refusal must leave every byte of the 0x3C-filled project as it was.
        EXPECT_EQ(std::memcmp(before.get(), p.get(), sizeof(PlayProject)), 0);
    } else {
        ASSERT_EQ(r.Outcome, LoadOutcome::Loaded) << r.Error.Text().toStdString();
        d.check(*p);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedProjects,
    ::testing::Values(Damage{"TooShort", [](QByteArray& b) { b.truncate(1000); }, true, nullptr},
                      Damage{"TooLong", [](QByteArray& b) { b.append('x'); }, true, nullptr},
                      Damage{"Empty", [](QByteArray& b) { b.clear(); }, true, nullptr},
                      Damage{"PlayCount250",
                             [](QByteArray& b) {
                                 // A count of 100 makes codes 0 to 97 valid animation codes. The
                                 // play count of 250 is only honoured up to the 100 item slots.
                                 // Item i gets code i - 2, so item 2 repeats code 0.
                                 PutInt32(b, kAnimCount, 100);
                                 PutInt32(b, kPlayCount, 250);
                                 for (int i = 2; i < 100; ++i) PutInt32(b, kPlayItem0 + 8 * i + 4, i - 2);
                             },
                             false,
                             [](const PlayProject& p) {
                                 EXPECT_EQ(p.PlayList.Count, 99);  // 0 and 104, then 0..97 with the repeat of 0 dropped
                                 // After the two original items, the next entry kept is code 1,
                                 // because the repeated code 0 was dropped.
                                 EXPECT_EQ(p.PlayList.Items[2].Code, 1);
                             }},
                      Damage{"AnimationCountNegative", [](QByteArray& b) { PutInt32(b, kAnimCount, -7); }, false,
                             [](const PlayProject& p) { EXPECT_EQ(p.AnimationList.Count, 0); }},
                      Damage{"Code200", [](QByteArray& b) { PutInt32(b, kPlayItem0 + 4, 200); }, false,
                             [](const PlayProject& p) {
                                 // Code 200 is past every valid code, so item 0 is dropped and
                                 // code 104 moves up to item 0.
                                 ASSERT_EQ(p.PlayList.Count, 1);
                                 EXPECT_EQ(p.PlayList.Items[0].Code, 104);
                             }},
                      Damage{"DuplicateCodes",
                             [](QByteArray& b) {
                                 // A third item with code 0 repeats item 0. The later copy is
                                 // dropped, leaving the original two.
                                 PutInt32(b, kPlayCount, 3);
                                 PutInt32(b, kPlayItem0 + 8 * 2 + 4, 0);
                             },
                             false,
                             [](const PlayProject& p) {
                                 ASSERT_EQ(p.PlayList.Count, 2);
                                 EXPECT_EQ(p.PlayList.Items[0].Code, 0);
                                 EXPECT_EQ(p.PlayList.Items[1].Code, 104);
                             }},
                      Damage{"LengthByte255",
                             [](QByteArray& b) {
                                 // A length byte of 255 is cut to what each string holds: 200 for
                                 // a text and 250 for an animation file name.
                                 b[kText0 + 32] = char(255);
                                 b[kAnim0 + 9] = char(255);
                             },
                             false,
                             [](const PlayProject& p) {
                                 EXPECT_EQ(p.DisplaySettings.Texts[0].Text.Length, 200);
                                 EXPECT_EQ(p.AnimationList.Records[0].FileName.Length, 250);
                             }},
                      Damage{"Speed0",
                             [](QByteArray& b) {
                                 // A zero animation speed, text speed and hour-clock seconds each
                                 // load as 1.
                                 PutInt32(b, kAnim0 + 4, 0);
                                 PutInt32(b, kText0 + 28, 0);
                                 PutInt32(b, 58720, 0);
                             },
                             false,
                             [](const PlayProject& p) {
                                 EXPECT_EQ(p.AnimationList.Records[0].Speed, 1);
                                 EXPECT_EQ(p.DisplaySettings.Texts[0].Speed, 1);
                                 EXPECT_EQ(p.DisplaySettings.Clock[kClockHour].Seconds, 1);
                             }},
                      Damage{"IndexMinus7",
                             [](QByteArray& b) {
                                 // Text fields +8, +12, +20 and +24 hold the font, size, colour
                                 // and offset indexes. Each is set to -7 and loads as 0. The
                                 // parking direction also goes from -7 to 0. A temperature
                                 // correction of -70 loads as -10.
                                 for (int field : {8, 12, 20, 24}) PutInt32(b, kText0 + field, -7);
                                 PutInt32(b, 27204 + 26264, -7);
                                 PutInt32(b, 58748, -70);
                             },
                             false,
                             [](const PlayProject& p) {
                                 const TextRecord& t = p.DisplaySettings.Texts[0];
                                 EXPECT_EQ(t.FontIndex, 0);
                                 EXPECT_EQ(t.SizeIndex, 0);
                                 EXPECT_EQ(t.ColourIndex, 0);
                                 EXPECT_EQ(t.OffsetIndex, 0);
                                 EXPECT_EQ(p.AnimationList.ParkingDirection, 0);
                                 EXPECT_EQ(p.DisplaySettings.Clock[kClockTemperature].Extra, -10);
                             }},
                      Damage{"LargeValues",
                             [](QByteArray& b) {
                                 // Values above range are brought down: Loop 1000 to 255, size
                                 // index 99 to kLastSizeIndex, offset index 40 to 32, cross
                                 // colours 0x3F to 0x22, and temperature correction 11 to 10.
                                 PutInt32(b, kAnim0, 1000);
                                 PutInt32(b, kText0 + 12, 99);
                                 PutInt32(b, kText0 + 24, 40);
                                 PutInt32(b, 53988, 0x3F);
                                 PutInt32(b, 58748, 11);
                             },
                             false,
                             [](const PlayProject& p) {
                                 EXPECT_EQ(p.AnimationList.Records[0].Loop, 255);
                                 EXPECT_EQ(p.DisplaySettings.Texts[0].SizeIndex,
                                           kLastSizeIndex);  // size 48, the largest any edition lists
                                 EXPECT_EQ(p.DisplaySettings.Texts[0].OffsetIndex, 32);
                                 EXPECT_EQ(p.DisplaySettings.CrossColours, 0x22);
                                 EXPECT_EQ(p.DisplaySettings.Clock[kClockTemperature].Extra, 10);
                             }},
                      Damage{"AnimationCodePastTheCount",
                             [](QByteArray& b) {
                                 PutInt32(b, kPlayCount, 3);
                                 // With an animation count of 1, code 1 names no record. The item
                                 // is dropped, and record 1's Select stays 0.
                                 PutInt32(b, kPlayItem0 + 8 * 2 + 4, 1);  // record 1 of an animation list of 1
                             },
                             false,
                             [](const PlayProject& p) {
                                 ASSERT_EQ(p.PlayList.Count, 2);
                                 EXPECT_EQ(p.PlayList.Items[1].Code, 104);
                                 EXPECT_EQ(p.AnimationList.Records[1].Select, 0);
                             }},
                      Damage{"FlagsOutOfStepWithThePlayList",
                             [](QByteArray& b) {
                                 // Select flags are rewritten from the play list alone, whatever
                                 // bytes the file held. Receiver 4's byte 0xA7 loads as Send 1,
                                 // receiver 6 stays 1, and receiver 5 stays 0.
                                 b[kAnim0 + 8] = 0;                 // record 0 is in the play list
                                 b[kAnim0 + 260 * 5 + 8] = 1;       // record 5 is not
                                 b[kText0 + 0] = 0;                 // text 0 (code 104) is in the play list
                                 b[kText0 + 236 * 3] = char(0xA7);  // text 3 is not
                                 b[27204 + 26268 + 8] = 9;          // nor are the parking arrows
                                 b[1092 + 102 * 4] = char(0xA7);    // receiver 4 sends
                                 b[1092 + 102 * 6] = 1;
                             },
                             false,
                             [](const PlayProject& p) {
                                 EXPECT_EQ(p.AnimationList.Records[0].Select, 1);
                                 EXPECT_EQ(p.AnimationList.Records[5].Select, 0);
                                 EXPECT_EQ(p.DisplaySettings.Texts[0].Select, 1);
                                 EXPECT_EQ(p.DisplaySettings.Texts[3].Select, 0);
                                 EXPECT_EQ(p.AnimationList.Parking.Select, 0);
                                 EXPECT_EQ(p.ReceiverTable.Receivers[4].Send, 1);
                                 EXPECT_EQ(p.ReceiverTable.Receivers[5].Send, 0);
                                 EXPECT_EQ(p.ReceiverTable.Receivers[6].Send, 1);
                             }},
                      Damage{"SchedulesOutOfRange",
                             [](QByteArray& b) {
                                 b[1] = 5;            // display when closed
                                 PutInt32(b, 4, -1);  // every day and more
                                 // Days are 32 bytes each from offset 8, so this is Days[2]. Its
                                 // eight words alternate hour and minute. +20 is Times[5], a
                                 // minute, and +24 is Times[6], an hour.
                                 const qsizetype tuesday = 8 + 32 * 2;
                                 PutInt32(b, tuesday, 24);       // opening hour
                                 PutInt32(b, tuesday + 4, -1);   // opening minute
                                 PutInt32(b, tuesday + 20, 60);  // period 2 opening minute
                                 PutInt32(b, tuesday + 24, -5);  // period 2 closing hour
                                 // The brightness list starts at 232. Its second period sits at
                                 // +12, as hour, minute and level words.
                                 PutInt32(b, 232 + 12, 99);      // brightness period 1 hour
                                 PutInt32(b, 232 + 16, 75);      // and minute
                                 PutInt32(b, 232 + 20, 9);       // and level
                                 PutInt32(b, 232 + 24, -3);      // period 2 hour
                             },
                             false,
                             [](const PlayProject& p) {
                                 const OpenCloseTimesRecord& o = p.OpenCloseTimes;
                                 // Out-of-range values come back at the nearest bound: hour 24 to
                                 // 23, minute -1 to 0, minute 60 to 59, hour -5 to 0. Exceptions
                                 // are the closed-display choice, which goes to 0, and the day
                                 // mask -1, which comes back as 0x7F.
                                 EXPECT_EQ(o.DisplayWhenClosed, 0);
                                 EXPECT_EQ(o.DayMask, 0x7F);
                                 EXPECT_EQ(o.Days[2].Times[0], 23);
                                 EXPECT_EQ(o.Days[2].Times[1], 0);
                                 EXPECT_EQ(o.Days[2].Times[5], 59);
                                 EXPECT_EQ(o.Days[2].Times[6], 0);
                                 const BrightListRecord& l = p.BrightList;
                                 EXPECT_EQ(l.Periods[1].Hour, 23);
                                 EXPECT_EQ(l.Periods[1].Minute, 59);
                                 EXPECT_EQ(l.Periods[1].Level, 3);
                                 EXPECT_EQ(l.Periods[2].Hour, 0);
                             }},
                      Damage{"ChoicesOutOfRange",
                             [](QByteArray& b) {
                                 PutInt32(b, 53984, 7);           // ShowCrosses
                                 PutInt32(b, kText0 + 16, 0xFE);  // StyleBits
                             },
                             false,
                             [](const PlayProject& p) {
                                 // ShowCrosses 7 loads as 0, and style bits 0xFE load as 2.
                                 EXPECT_EQ(p.DisplaySettings.ShowCrosses, 0);
                                 EXPECT_EQ(p.DisplaySettings.Texts[0].StyleBits, 2);
                             }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Files of the right size with random bytes: what loads is a valid project (its flags follow its
// play list, its times are times), so a second load of it changes nothing.
TEST_F(ProjectFile, RandomBytesLoadAsAValidProject) {
    // A fixed seed makes every round repeat the same bytes, so a failing round can be reproduced.
    std::mt19937 random(2008);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QByteArray b(qsizetype(kProjectFileSize), '\0');
        for (char& c : b) c = char(random());
        // Small counts half of the time, so that play lists stay and animation codes count.
        if (round % 2 == 0) {
            // Bounded counts and codes under 130 keep many items valid, so the flag and count
            // checks below have real entries to check.
            PutInt32(b, kPlayCount, int32_t(random() % 101));
            PutInt32(b, kAnimCount, int32_t(random() % 101));
            for (int i = 0; i < 100; ++i) PutInt32(b, kPlayItem0 + 8 * i + 4, int32_t(random() % 130));
        }
        WriteFileBytes(Path("random.plst"), b);
        // Every file of the right size loads, whatever its bytes.
        ASSERT_EQ(LoadProject(Path("random.plst"), *p).Outcome, LoadOutcome::Loaded);

        const PlayListRecord& list = p->PlayList;
        // One bit per valid code, 0 to 123. A code already set means the load left a duplicate.
        std::bitset<124> listed;
        for (int i = 0; i < list.Count; ++i) {
            const int32_t code = list.Items[i].Code;
            ASSERT_TRUE(code >= 0 && code <= 123 && !listed.test(size_t(code))) << code;
            // Codes below 100 name animation records, so they must be below the animation count.
            if (code < 100) {
                EXPECT_LT(code, p->AnimationList.Count);
            }
            listed.set(size_t(code));
        }
        // Each Select flag equals membership in the play list. Animation i uses code i, parking
        // uses code 100, and text t uses code 104 + t.
        for (int i = 0; i < 100; ++i) EXPECT_EQ(p->AnimationList.Records[i].Select, int(listed.test(size_t(i)))) << i;
        EXPECT_EQ(p->AnimationList.Parking.Select, int(listed.test(100)));
        for (int t = 0; t < 20; ++t) EXPECT_EQ(p->DisplaySettings.Texts[t].Select, int(listed.test(size_t(104 + t))));
        for (const ReceiverRecord& r : p->ReceiverTable.Receivers) EXPECT_LE(r.Send, 1);
        for (const OpenCloseDay& day : p->OpenCloseTimes.Days)
            for (int k = 0; k < 8; ++k) EXPECT_TRUE(day.Times[k] >= 0 && day.Times[k] <= (k % 2 ? 59 : 23));
        for (const BrightPeriod& period : p->BrightList.Periods) {
            EXPECT_TRUE(period.Hour >= 0 && period.Hour <= 23);
            EXPECT_TRUE(period.Minute >= 0 && period.Minute <= 59);
            EXPECT_TRUE(period.Level >= 0 && period.Level <= 3);
        }

        // Saving and reloading a repaired project must give the same struct byte for byte, so a
        // second load repairs nothing.
        ASSERT_TRUE(SaveProject(Path("again.plst"), nullptr, *p));
        auto again = std::make_unique<PlayProject>();
        ASSERT_EQ(LoadProject(Path("again.plst"), *again).Outcome, LoadOutcome::Loaded);
        EXPECT_EQ(std::memcmp(p.get(), again.get(), sizeof(PlayProject)), 0);
    }
}

// Every field at the edge of its range, every flag in step with the play list: nothing moves.
TEST_F(ProjectFile, ValidProjectAtItsLimitsPassesByteForByte) {
    PlayProject base{};
    SetAllDefaults(base);
    base.OpenCloseTimes.DisplayWhenClosed = 1;
    base.OpenCloseTimes.DayMask = 0x7F;
    for (OpenCloseDay& day : base.OpenCloseTimes.Days)
        for (int k = 0; k < 8; ++k) day.Times[k] = k % 2 ? 59 : 23;
    for (BrightPeriod& period : base.BrightList.Periods) period = {23, 59, 3};
    base.AnimationList.Count = 100;
    // Each code sits at an edge: the last animation, parking, hour, the last text, and 0.
    const int32_t codes[] = {99, kParkingCode, kHourCode, kLastTextCode, 0};
    for (int32_t code : codes) base.PlayList.Items[base.PlayList.Count++] = {5, code};
    base.AnimationList.Records[99].Select = 1;
    base.AnimationList.Records[0].Select = 1;
    base.AnimationList.Parking.Select = 1;
    base.DisplaySettings.Texts[19].Select = 1;
    base.DisplaySettings.ShowCrosses = 1;
    base.DisplaySettings.Texts[19].StyleBits = 3;
    // Receivers 1 to 255 send. Receiver 0 is left at 0.
    for (int id = 1; id < 256; ++id) base.ReceiverTable.Receivers[id].Send = 1;
    ASSERT_TRUE(SaveProject(Path("limits.plst"), nullptr, base));
    ASSERT_EQ(LoadProject(Path("limits.plst"), *p).Outcome, LoadOutcome::Loaded);
    // The whole struct, unused bytes included, must load back unchanged.
    EXPECT_EQ(std::memcmp(&base, p.get(), sizeof base), 0);
}

TEST_F(ProjectFile, ValidFileWithUnusedRecordsPassesUnchanged) {
    // Records past the count hold what deletes shifted in (the zero spare), texts hold old bytes.
    PlayProject base{};
    SetAllDefaults(base);
    base.AnimationList.Count = 2;
    // With a count of 2, deleting record 0 moves every later record up one place. The zeroed spare
    // record ends in slot 99, as the next ASSERT confirms, and the load must keep that zero Loop
    // rather than repair it.
    DeleteAnimation(0, base);
    base.DisplaySettings.Texts[3].Text.assign("abc");
    base.DisplaySettings.Texts[3].Text.clear();
    ASSERT_EQ(base.AnimationList.Records[99].Loop, 0);
    ASSERT_TRUE(SaveProject(Path("v.plst"), nullptr, base));
    ASSERT_EQ(LoadProject(Path("v.plst"), *p).Outcome, LoadOutcome::Loaded);
    EXPECT_EQ(std::memcmp(&base, p.get(), sizeof base), 0);
}

TEST_F(ProjectFile, FailedSaveReportsAndKeepsTheOldFile) {
    SetAllDefaults(*p);
    Notice error;
    // Saving into a missing folder returns false, and the notice names the folder.
    EXPECT_FALSE(SaveProject(Path("missing-folder/x.plst"), &error, *p));
    EXPECT_TRUE(error.Text().contains("missing-folder")) << error.Text().toStdString();

    // A target that is a folder cannot be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.plst"));
    error = {};
    EXPECT_FALSE(SaveProject(Path("folder.plst"), &error, *p));
    EXPECT_FALSE(error.IsEmpty());
    // The folder is still there after the refused save.
    EXPECT_TRUE(QFileInfo(Path("folder.plst")).isDir());
}

TEST_F(ProjectFile, RecentFilesRoundTripAndDamage) {
    RecentFilesRecord r{};
    r.Entries[0].assign("/home/ann/shop.plst");
    // A 300-character path is saved cut to 250 characters.
    r.Entries[3].assign(std::string(300, 'x'));
    ASSERT_TRUE(SaveRecentFiles(Path("CROSSFILE1.DAT"), nullptr, r));
    // Ten entries of 251 bytes each (a length byte and 250 characters) give 2510 bytes.
    EXPECT_EQ(ReadFileBytes(Path("CROSSFILE1.DAT")).size(), 2510);

    RecentFilesRecord back{};
    LoadRecentFiles(Path("CROSSFILE1.DAT"), back);
    EXPECT_EQ(back.Entries[0].view(), "/home/ann/shop.plst");
    EXPECT_EQ(back.Entries[3].size(), 250u);
    EXPECT_TRUE(back.Entries[1].empty());

    struct Case {
        const char* name;
        QByteArray bytes;
        bool exists;
    };
    QByteArray longLength(2510, 'a');
    // Offset 251 is entry 1's length byte, so entry 0's length byte is 'a', which is 97.
    longLength[251] = char(255);
    const Case cases[] = {
        {"zeros", QByteArray(2510, '\0'), true},
        {"short", QByteArray(2509, 'a'), true},
        {"long", QByteArray(2511, 'a'), true},
        {"missing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QString("recent-%1.dat").arg(c.name));
        if (c.exists) WriteFileBytes(path, c.bytes);
        // Each case starts from the filled record r. A wrong size, a zeroed file or a missing file
        // must still leave all ten entries empty.
        RecentFilesRecord list = r;
        LoadRecentFiles(path, list);
        for (const auto& e : list.Entries) EXPECT_TRUE(e.empty());
    }
    WriteFileBytes(Path("recent-len.dat"), longLength);
    RecentFilesRecord list{};
    LoadRecentFiles(Path("recent-len.dat"), list);
    // Length byte 255 is cut to 250.
    EXPECT_EQ(list.Entries[1].Length, 250);
    EXPECT_EQ(list.Entries[0].Length, 97);  // 'a'
}

}  // namespace
}  // namespace glimora
