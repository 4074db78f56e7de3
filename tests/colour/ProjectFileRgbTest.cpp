/*
 * Checks how the colour edition saves and loads its project file. The fixture gives each test a
 * temporary folder and a screen font count of 5. SavedBytes writes a project through SaveProject
 * and reads the raw bytes back. Tests patch those bytes at the offsets declared below with
 * PutInt32, write them out again and reload them through LoadProject. The expected outcomes are: a
 * fresh project has fixed values at known places, and a valid project comes back byte for byte. No
 * file gives the defaults. A FIFO, a folder or a file of the wrong size is refused and the target
 * is left untouched. Damaged fields are clamped or their entries dropped. The recent-projects list
 * is checked against its own file, with the program folder redirected.
 */
#include "editions/colour/playItemRgb.h"
#include "editions/colour/projectRgb.h"
#include "editions/colour/traitsRgb.h"
#include "platform/programFolder.h"
#include "support/fileHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <memory>

namespace glimora {
namespace {

using test::Int32At;
using test::PutInt32;
using test::ReadFileBytes;
using test::WriteFileBytes;

// File offsets of the colour project.
constexpr qsizetype kBright = 232;
// The play list's count sits at 292 and its entries start at 296, 248 bytes each. Within an entry:
// Code at +8, FontIndex +12, SizeIndex +16, ColourIndex +24, OffsetIndex +28, Speed +32, Loop +36,
// Gray +40, and the text's length byte at +44.
constexpr qsizetype kPlayCount = 284 + 8;
constexpr qsizetype kItem0 = 284 + 12;
constexpr qsizetype kItemSize = 248;
// Animation records follow their count at 51212, 264 bytes each. Loop is at +0, Speed +4, Gray +8,
// the Select byte +12 and the file name's length byte +13. Records 0 to 100 exist, so they end at
// 77876.
constexpr qsizetype kAnimCount = 51208;
constexpr qsizetype kAnim0 = 51208 + 4;
constexpr qsizetype kAnimSize = 264;
// Display settings: ShowCrosses, CrossColours at +4, EndByte at +8, then twenty 236-byte texts
// from +16. The texts end at 83128, where three 12-byte clock records (Seconds, Extra,
// ColourIndex) close the file at 83164.
constexpr qsizetype kDisplay = 78392;
constexpr qsizetype kText0 = 78392 + 16;
constexpr qsizetype kTextSize = 236;
constexpr qsizetype kClock0 = 83128;

// Worked example: Item(3) is 296 + 3 * 248 = 1040, so that entry's Code is at 1048.
constexpr qsizetype Item(int i) { return kItem0 + kItemSize * i; }
constexpr qsizetype Anim(int k) { return kAnim0 + kAnimSize * k; }
constexpr qsizetype Text(int t) { return kText0 + kTextSize * t; }

class ColourProjectFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The default text FontIndex is the last screen font, so this count of 5 is why the fresh
        // file holds FontIndex 4.
        SetScreenFontCount([] { return 5; });
        p = std::make_unique<PlayProjectRgb>();
    }
    // An empty function resets the hook, so later tests do not inherit the count of 5.
    void TearDown() override { SetScreenFontCount({}); }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // A failed save is only a non-fatal expectation carrying the notice's text, and the bytes then
    // read are whatever the path holds.
    QByteArray SavedBytes(const PlayProjectRgb& project, const QString& name) {
        const QString path = Path(name);
        Notice error;
        EXPECT_TRUE(SaveProject(path, &error, project)) << error.Text().toStdString();
        return ReadFileBytes(path);
    }

    QTemporaryDir dir;
    std::unique_ptr<PlayProjectRgb> p;
};

TEST_F(ColourProjectFile, FreshProjectBytes) {
    PlayProjectRgb fresh{};
    SetAllDefaults(fresh);
    const QByteArray b = SavedBytes(fresh, "fresh.plst");
    // 83164 is the end of the third clock record, so every offset above must land inside this
    // size.
    ASSERT_EQ(b.size(), 83164);

    EXPECT_EQ(uint8_t(b[0]), 1);
    EXPECT_EQ(Int32At(b, 4), 0x7E);
    // 52 bytes cover ControlMode at 232 plus four 12-byte periods of hour, minute and level, all
    // zero in a fresh project.
    EXPECT_EQ(b.mid(kBright, 52), QByteArray(52, '\0'));
    EXPECT_EQ(Int32At(b, kPlayCount), 0);

    EXPECT_EQ(Int32At(b, 51212), 1);  // animation record 0: Loop
    EXPECT_EQ(Int32At(b, 51216), 4);  // Speed
    EXPECT_EQ(Int32At(b, 51220), 0);  // Gray
    // Records 1 to 99 must equal record 0 byte for byte; the spare record 100 is left out of the
    // comparison.
    for (int k = 1; k < 100; ++k) EXPECT_EQ(b.mid(Anim(k), kAnimSize), b.mid(Anim(0), kAnimSize)) << "record " << k;
    // These two values come after the 101 animation records, which end at 77876.
    EXPECT_EQ(Int32At(b, 77880), 1);  // parking loops
    EXPECT_EQ(Int32At(b, 77884), 4);  // parking speed

    EXPECT_EQ(Int32At(b, kDisplay), 0);  // ShowCrosses
    EXPECT_EQ(Int32At(b, 78396), 1);     // CrossColours
    EXPECT_EQ(Int32At(b, 78400), 0);     // EndByte
    EXPECT_EQ(Int32At(b, 78416), 4);     // FontIndex: five screen fonts, the last
    EXPECT_EQ(Int32At(b, 78420), 4);     // SizeIndex
    EXPECT_EQ(Int32At(b, 78428), 1);     // ColourIndex
    EXPECT_EQ(Int32At(b, 78432), 16);    // OffsetIndex
    EXPECT_EQ(Int32At(b, 78436), 4);     // Speed
    // All twenty text records of a fresh project are identical to the first.
    for (int t = 1; t < 20; ++t) EXPECT_EQ(b.mid(Text(t), kTextSize), b.mid(Text(0), kTextSize)) << "text " << t;
    for (int c = 0; c < 3; ++c) {
        // Clock c's Seconds is at 83128 + 12c and its ColourIndex at 8 bytes further, so 83156 is
        // the temperature record's Extra.
        EXPECT_EQ(Int32At(b, kClock0 + 12 * c), 3) << "clock " << c;      // Seconds
        EXPECT_EQ(Int32At(b, kClock0 + 12 * c + 8), 1) << "clock " << c;  // ColourIndex
    }
    EXPECT_EQ(Int32At(b, 83156), 0);  // temperature correction
}

// A project that holds every kind of entry, stale bytes and values a valid file may hold.
void FillSample(PlayProjectRgb& p) {
    // The defaults are set first, so every field not written below keeps its default in the saved
    // file.
    SetAllDefaults(p);
    AnimationListRgb& a = p.AnimationList;
    a.Count = 3;
    a.Records[0].FileName.assign("walk.gif");
    a.Records[1].FileName.assign("rain.avi");
    a.Records[1].Gray = 1;
    a.Records[1].Loop = 255;
    a.Records[2].FileName.assign("x");
    // After deleting record 2, Count is 2, so records 0 and 1 are the live ones that the play list
    // refers to.
    DeleteAnimation(a, 2);  // the zero spare moves into place 99
    a.Records[0].Select = 1;
    a.Records[1].Select = 1;

    DisplaySettingsRgb& d = p.DisplaySettings;
    d.Texts[3].Select = 1;  // in the play list, as the editor marks it
    d.Texts[3].Text.assign("Open today");
    d.Texts[3].ColourIndex = 6;
    d.Texts[3].FontIndex = 40;  // past the editor's list: the editor's to repair
    d.Texts[5].Text.assign("gone");
    d.Texts[5].Text.clear();  // the old characters stay in the file
    d.Clock[kClockHour].Extra = 12345;
    d.Clock[kClockDate].Extra = -99;
    d.EndByte = 0x1234;
    d.CrossColours = 0x65;
    p.BrightList.ControlMode = 1;
    p.BrightList.Periods[3] = {22, 30, 7};
    p.ReceiverTable.Receivers[3].Send = 1;
    p.PlayList.Reserved1 = 77;

    PlayListRgb& l = p.PlayList;
    l.Count = 6;
    l.Items[0] = NewAnimationEntry(0, a.Records[0]);
    l.Items[1] = NewClockEntry(kHourCode, d.Clock[kClockHour]);
    // A field outside the entry's kind must survive save and load unchanged for the byte-for-byte
    // round trip to hold.
    l.Items[1].Loop = 300;  // not an hour's field: kept as it is
    l.Items[2] = NewTextEntry(kFirstTextCode + 3, d.Texts[3]);
    l.Items[3] = NewClockEntry(kTemperatureCode, d.Clock[kClockTemperature]);
    l.Items[4] = NewAnimationEntry(1, a.Records[1]);
    l.Items[5] = NewClockEntry(kDateCode, d.Clock[kClockDate]);
    l.Items[5].ColourIndex = 9;  // not a date's field either
    // Bytes past the play list's count still go to the file and come back unchanged, which the
    // memcmp below relies on.
    l.Items[6].Code = 100;       // past the count: never read
}

// The loaded structure must equal the saved one in every byte, and saving it again must give
// identical file bytes.
TEST_F(ColourProjectFile, ValidProjectRoundTripsByteForByte) {
    FillSample(*p);
    const QByteArray first = SavedBytes(*p, "a.plst");

    auto loaded = std::make_unique<PlayProjectRgb>();
    const LoadResult r = LoadProject(Path("a.plst"), *loaded);
    ASSERT_EQ(r.Outcome, LoadOutcome::Loaded) << r.Error.Text().toStdString();
    EXPECT_EQ(std::memcmp(p.get(), loaded.get(), sizeof(PlayProjectRgb)), 0);
    EXPECT_EQ(SavedBytes(*loaded, "b.plst"), first);
    // The cleared text has length zero, yet its old first character comes back from the file.
    EXPECT_EQ(loaded->DisplaySettings.Texts[5].Text.Chars[0], 'g');
}

// The three clock colours are overwritten with 0, 3 and 6 in the file; each must still load as 1.
TEST_F(ColourProjectFile, ClockColoursAlwaysLoadAsGreen) {
    FillSample(*p);
    QByteArray b = SavedBytes(*p, "c.plst");
    PutInt32(b, kClock0 + 8, 0);
    PutInt32(b, kClock0 + 12 + 8, 3);
    PutInt32(b, kClock0 + 24 + 8, 6);
    WriteFileBytes(Path("c.plst"), b);
    ASSERT_EQ(LoadProject(Path("c.plst"), *p).Outcome, LoadOutcome::Loaded);
    for (const ClockItemSettingsRgb& c : p->DisplaySettings.Clock) EXPECT_EQ(c.ColourIndex, 1);
}

TEST_F(ColourProjectFile, NoFileGivesTheDefaultsOnTheRecordsAsTheyAre) {
    // The defaults leave some bytes as they are (the spare record, the hour's and the date's
    // Extra, the bytes past the texts), so they are the defaults of these records.
    auto expected = std::make_unique<PlayProjectRgb>();
    // Filling with 0x77 first shows which bytes SetAllDefaults leaves alone, and those same bytes
    // must stay 0x77 after a load without a file.
    std::memset(expected.get(), 0x77, sizeof(PlayProjectRgb));
    SetAllDefaults(*expected);
    // Both an empty path and a path that names no file take the Defaults outcome.
    for (const QString& path : {QString(), Path("missing.plst")}) {
        SCOPED_TRACE(path.toStdString());
        std::memset(p.get(), 0x77, sizeof(PlayProjectRgb));
        EXPECT_EQ(LoadProject(path, *p).Outcome, LoadOutcome::Defaults);
        EXPECT_EQ(std::memcmp(p.get(), expected.get(), sizeof(PlayProjectRgb)), 0);
    }
    // The spare animation record's Loop and the hour clock's Extra are among the bytes the
    // defaults never write.
    EXPECT_EQ(p->AnimationList.Records[100].Loop, 0x77777777);
    EXPECT_EQ(p->DisplaySettings.Clock[kClockHour].Extra, 0x77777777);
}

TEST_F(ColourProjectFile, FailedSaveIsReported) {
    SetAllDefaults(*p);
    Notice error;
    // The save fails because the parent folder does not exist, and the notice must name that
    // folder.
    EXPECT_FALSE(SaveProject(Path("missing-folder/x.plst"), &error, *p));
    EXPECT_TRUE(error.Text().contains("missing-folder")) << error.Text().toStdString();
}

TEST_F(ColourProjectFile, OnlyRegularFilesAreRead) {
    // Reading a FIFO would wait for a writer for ever.
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("pipe.plst")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.plst"));
    // The 0x3C filling makes any write by a refused load show in the count checked at the end.
    std::memset(p.get(), 0x3C, sizeof(PlayProjectRgb));
    for (const char* name : {"pipe.plst", "folder.plst"}) {
        const LoadResult r = LoadProject(Path(name), *p);
        EXPECT_EQ(r.Outcome, LoadOutcome::Refused) << name;
        EXPECT_TRUE(r.Error.Text().contains(name)) << r.Error.Text().toStdString();
    }
    // Neither refusal wrote into the project.
    EXPECT_EQ(p->PlayList.Count, 0x3C3C3C3C);
}

// ---- Damaged files

struct Damage {
    const char* name;
    // Each damage edits the saved bytes of BaseProject in place before they are written back.
    std::function<void(QByteArray&)> damage;
    // Without a check the case expects a refusal; with one it expects Loaded and then runs the
    // check on the result.
    std::function<void(const PlayProjectRgb&)> check;  // null: the file is refused
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// Reuses the fixture's folder, font count and SavedBytes for each row of the table.
class DamagedColourProjects : public ColourProjectFile, public ::testing::WithParamInterface<Damage> {};

// The valid project each case damages: animations 0 and 1, then the play list
// animation 0, hour, temperature, text 1 (code 104).
std::unique_ptr<PlayProjectRgb> BaseProject() {
    // The defaults give the text entry a Speed of 4 and an animation Loop of 1, which some checks
    // below depend on.
    auto base = std::make_unique<PlayProjectRgb>();
    SetAllDefaults(*base);
    AnimationListRgb& a = base->AnimationList;
    // Count 2 makes records 0 and 1 the only animations that an entry with code 0 or 1 may name.
    a.Count = 2;
    a.Records[0].Select = 1;
    a.Records[1].Gray = 1;
    const DisplaySettingsRgb& d = base->DisplaySettings;
    PlayListRgb& l = base->PlayList;
    l.Count = 4;
    l.Items[0] = NewAnimationEntry(0, a.Records[0]);
    l.Items[1] = NewClockEntry(kHourCode, d.Clock[kClockHour]);
    l.Items[2] = NewClockEntry(kTemperatureCode, d.Clock[kClockTemperature]);
    l.Items[3] = NewTextEntry(kFirstTextCode, d.Texts[0]);
    return base;
}

std::vector<int32_t> Codes(const PlayListRgb& l) {
    std::vector<int32_t> codes;
    for (int i = 0; i < l.Count; ++i) codes.push_back(l.Items[i].Code);
    return codes;
}

TEST_P(DamagedColourProjects, LoadOrRefuse) {
    const Damage& d = GetParam();
    // Each case starts from a fresh save of the same base project, so the offsets patched by the
    // damages hold for every row.
    QByteArray b = SavedBytes(*BaseProject(), "base.plst");
    d.damage(b);
    WriteFileBytes(Path("damaged.plst"), b);

    // Recognisable bytes, so that a refusal can be seen to change nothing.
    std::memset(p.get(), 0x3C, sizeof(PlayProjectRgb));
    // A copy taken before the load lets a refusal be compared byte for byte.
    const auto before = std::make_unique<PlayProjectRgb>(*p);
    const LoadResult r = LoadProject(Path("damaged.plst"), *p);
    if (!d.check) {
        EXPECT_EQ(r.Outcome, LoadOutcome::Refused);
        // A refusal notice must quote both the actual file size and the expected 83164.
        EXPECT_TRUE(r.Error.Text().contains(QString::number(b.size()))) << r.Error.Text().toStdString();
        EXPECT_TRUE(r.Error.Text().contains("83164")) << r.Error.Text().toStdString();
        EXPECT_EQ(std::memcmp(before.get(), p.get(), sizeof(PlayProjectRgb)), 0);
    } else {
        ASSERT_EQ(r.Outcome, LoadOutcome::Loaded) << r.Error.Text().toStdString();
        d.check(*p);
    }
}

// Files of a size other than 83164 are refused. Files of the right size load, and the loader
// clamps fields out of range and drops play-list entries that are invalid, repeated or point past
// the animation count.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedColourProjects,
    ::testing::Values(Damage{"OtherEditionsProject", [](QByteArray& b) { b.truncate(58752); }, nullptr},
                      Damage{"OneByteShort", [](QByteArray& b) { b.chop(1); }, nullptr},
                      Damage{"OneByteLong", [](QByteArray& b) { b.append('\0'); }, nullptr},
                      Damage{"Empty", [](QByteArray& b) { b.clear(); }, nullptr},
                      Damage{"PlayCount250", [](QByteArray& b) { PutInt32(b, kPlayCount, 250); },
                             [](const PlayProjectRgb& p) {
                                 // The zero places past the entries hold code 0 again: repeats, dropped.
                                 EXPECT_EQ(Codes(p.PlayList), (std::vector<int32_t>{0, 101, 103, 104}));
                             }},
                      Damage{"AnimationCountNegative", [](QByteArray& b) { PutInt32(b, kAnimCount, -3); },
                             [](const PlayProjectRgb& p) { EXPECT_EQ(p.AnimationList.Count, 0); }},
                      Damage{"ParkingCode100", [](QByteArray& b) { PutInt32(b, Item(1) + 8, 100); },
                             [](const PlayProjectRgb& p) {
                                 // Code 100 lies between animations (0 to 99) and the hour (101),
                                 // so that entry goes and the later entries close up.
                                 EXPECT_EQ(Codes(p.PlayList), (std::vector<int32_t>{0, 103, 104}));
                                 // The later entries moved up whole: the text entry's speed came along.
                                 EXPECT_EQ(p.PlayList.Items[2].Speed, 4);
                             }},
                      Damage{"Code200", [](QByteArray& b) { PutInt32(b, Item(0) + 8, 200); },
                             [](const PlayProjectRgb& p) {
                                 // 200 is above the last text code, 123, so the first entry is
                                 // dropped.
                                 EXPECT_EQ(Codes(p.PlayList), (std::vector<int32_t>{101, 103, 104}));
                             }},
                      Damage{"DuplicateCodes", [](QByteArray& b) { PutInt32(b, Item(3) + 8, kHourCode); },
                             [](const PlayProjectRgb& p) {
                                 // Entry 3 now repeats the hour code of entry 1; the later copy is
                                 // the one that goes.
                                 EXPECT_EQ(Codes(p.PlayList), (std::vector<int32_t>{0, 101, 103}));
                             }},
                      Damage{"AnimationEntryPastTheCount", [](QByteArray& b) { PutInt32(b, kAnimCount, 0); },
                             [](const PlayProjectRgb& p) {
                                 // The grid would show no row to take the entry out again.
                                 EXPECT_EQ(Codes(p.PlayList), (std::vector<int32_t>{101, 103, 104}));
                                 // With the count at 0 the entry for animation 0 is dropped, and
                                 // that record's Select flag is cleared to match.
                                 EXPECT_EQ(p.AnimationList.Records[0].Select, 0);
                             }},
                      Damage{"FlagsDisagreeWithThePlayList", [](QByteArray& b) { b[Anim(1) + 12] = 1; },
                             [](const PlayProjectRgb& p) {
                                 // The Select flags are rebuilt from the play list: record 1 is
                                 // not listed, so its forced 1 becomes 0.
                                 EXPECT_EQ(p.AnimationList.Records[0].Select, 1);
                                 EXPECT_EQ(p.AnimationList.Records[1].Select, 0);
                                 EXPECT_EQ(p.DisplaySettings.Texts[0].Select, 1);  // its entry is listed
                             }},
                      Damage{"ScheduleTimesOutOfRange",
                             [](QByteArray& b) {
                                 PutInt32(b, 8, 30);            // Sunday's first opening hour
                                 PutInt32(b, 12, -5);           // and minute
                                 PutInt32(b, kBright + 4, 99);  // first brightness period's hour
                             },
                             [](const PlayProjectRgb& p) {
                                 // An hour of 30 becomes 23 and a minute of -5 becomes 0; the
                                 // brightness hour of 99 also becomes 23.
                                 EXPECT_EQ(p.OpenCloseTimes.Days[0].Times[0], 23);
                                 EXPECT_EQ(p.OpenCloseTimes.Days[0].Times[1], 0);
                                 EXPECT_EQ(p.BrightList.Periods[0].Hour, 23);
                             }},
                      Damage{"Gray7",
                             [](QByteArray& b) {
                                 PutInt32(b, Anim(0) + 8, 7);
                                 PutInt32(b, Anim(1) + 8, -1);
                                 PutInt32(b, Item(0) + 40, 7);
                             },
                             [](const PlayProjectRgb& p) {
                                 // Any Gray value other than 0 or 1, here 7 and -1, loads as 1 in
                                 // both records and entries.
                                 EXPECT_EQ(p.AnimationList.Records[0].Gray, 1);
                                 EXPECT_EQ(p.AnimationList.Records[1].Gray, 1);
                                 EXPECT_EQ(p.PlayList.Items[0].Gray, 1);
                             }},
                      Damage{"FontIndexMinus1",
                             [](QByteArray& b) {
                                 PutInt32(b, Text(0) + 8, -1);
                                 PutInt32(b, Item(3) + 12, -1);
                             },
                             [](const PlayProjectRgb& p) {
                                 // FontIndex -1 loads as 0, in the text record and in the text's
                                 // play-list entry alike.
                                 EXPECT_EQ(p.DisplaySettings.Texts[0].FontIndex, 0);
                                 EXPECT_EQ(p.PlayList.Items[3].FontIndex, 0);
                             }},
                      Damage{"ColourIndex9",
                             [](QByteArray& b) {
                                 PutInt32(b, Text(2) + 20, 9);
                                 PutInt32(b, Item(3) + 24, 9);
                                 PutInt32(b, Item(1) + 24, 9);  // an hour entry carries no colour
                                 PutInt32(b, kDisplay + 4, 0x1F9);
                             },
                             [](const PlayProjectRgb& p) {
                                 // ColourIndex 9 becomes 6 for texts and text entries, but the
                                 // hour entry keeps its 9 since the hour carries no colour.
                                 EXPECT_EQ(p.DisplaySettings.Texts[2].ColourIndex, 6);
                                 EXPECT_EQ(p.PlayList.Items[3].ColourIndex, 6);
                                 EXPECT_EQ(p.PlayList.Items[1].ColourIndex, 9);
                                 // CrossColours 0x1F9 loads as 0x166: the F and the 9 each become
                                 // 6 and the 1 stays.
                                 EXPECT_EQ(p.DisplaySettings.CrossColours, 0x166);
                             }},
                      Damage{"Level12",
                             [](QByteArray& b) {
                                 PutInt32(b, kBright + 4 + 12 * 3 + 8, 12);
                                 PutInt32(b, kBright + 4 + 8, -2);
                                 PutInt32(b, kBright, 5);
                             },
                             [](const PlayProjectRgb& p) {
                                 // A level of 12 becomes 7, a level of -2 becomes 0 and a
                                 // ControlMode of 5 becomes 1.
                                 EXPECT_EQ(p.BrightList.Periods[3].Level, 7);
                                 EXPECT_EQ(p.BrightList.Periods[0].Level, 0);
                                 EXPECT_EQ(p.BrightList.ControlMode, 1);
                             }},
                      Damage{"LengthByte255",
                             [](QByteArray& b) {
                                 // A length byte of 255 in each kind of string record: text,
                                 // play-list entry, spare animation record and receiver 7's note.
                                 b[Text(0) + 32] = char(255);
                                 b[Item(3) + 44] = char(255);
                                 b[Item(50) + 44] = char(255);
                                 b[Anim(100) + 13] = char(255);
                                 b[25096 + 102 * 7 + 1] = char(255);
                             },
                             [](const PlayProjectRgb& p) {
                                 // Each length is cut to its string's capacity: 200 for texts, 250
                                 // for file names and 100 for receiver notes.
                                 EXPECT_EQ(p.DisplaySettings.Texts[0].Text.Length, 200);
                                 EXPECT_EQ(p.PlayList.Items[3].Text.Length, 200);
                                 EXPECT_EQ(p.PlayList.Items[50].Text.Length, 200);
                                 EXPECT_EQ(p.AnimationList.Records[100].FileName.Length, 250);
                                 EXPECT_EQ(p.ReceiverTable.Receivers[7].Note.Length, 100);
                             }},
                      Damage{"EntryFieldsOutOfRange",
                             [](QByteArray& b) {
                                 PutInt32(b, Item(0) + 32, 0);     // animation Speed
                                 PutInt32(b, Item(0) + 36, 1000);  // animation Loop
                                 PutInt32(b, Item(1) + 32, 300);   // hour seconds
                                 PutInt32(b, Item(1) + 36, 1000);  // an hour's Loop is not its field
                                 PutInt32(b, Item(2) + 36, -50);   // temperature correction
                                 PutInt32(b, Item(3) + 16, 21);    // text SizeIndex
                                 PutInt32(b, Item(3) + 28, 40);    // text OffsetIndex
                                 PutInt32(b, Item(3) + 32, 9);     // text Speed
                                 PutInt32(b, Item(3) + 36, 1000);  // a text's Loop is not its field
                             },
                             [](const PlayProjectRgb& p) {
                                 const PlayItemRgb* e = p.PlayList.Items;
                                 // Worked limits: an animation's Speed 0 becomes 1 and its Loop
                                 // 1000 becomes 255. The hour's seconds go from 300 to 255 and the
                                 // temperature correction from -50 to -10. A text's SizeIndex 21
                                 // becomes 20, its OffsetIndex 40 becomes 32 and its Speed 9
                                 // becomes 5.
                                 EXPECT_EQ(e[0].Speed, 1);
                                 EXPECT_EQ(e[0].Loop, 255);
                                 EXPECT_EQ(e[1].Speed, 255);
                                 // A Loop that is not the kind's own field is kept as 1000 for
                                 // both the hour and the text entry.
                                 EXPECT_EQ(e[1].Loop, 1000);
                                 EXPECT_EQ(e[2].Loop, -10);
                                 EXPECT_EQ(e[3].SizeIndex, 20);
                                 EXPECT_EQ(e[3].OffsetIndex, 32);
                                 EXPECT_EQ(e[3].Speed, 5);
                                 EXPECT_EQ(e[3].Loop, 1000);
                             }},
                      Damage{"RecordFieldsOutOfRange",
                             [](QByteArray& b) {
                                 PutInt32(b, Anim(1), 0);            // Loop
                                 PutInt32(b, Anim(1) + 4, 9);        // Speed
                                 PutInt32(b, Text(4) + 28, 0);       // text Speed
                                 PutInt32(b, kClock0 + 12, 0);       // date seconds
                                 PutInt32(b, kClock0 + 24 + 4, 11);  // temperature correction
                                 PutInt32(b, kClock0 + 4, 500);      // the hour's Extra has no use: kept
                             },
                             [](const PlayProjectRgb& p) {
                                 // Records follow the same kind of limits: Loop 0 becomes 1, Speed
                                 // 9 becomes 8, text Speed 0 becomes 1 and date seconds 0 becomes
                                 // 1. A temperature correction of 11 becomes 10.
                                 EXPECT_EQ(p.AnimationList.Records[1].Loop, 1);
                                 EXPECT_EQ(p.AnimationList.Records[1].Speed, 8);
                                 EXPECT_EQ(p.DisplaySettings.Texts[4].Speed, 1);
                                 EXPECT_EQ(p.DisplaySettings.Clock[kClockDate].Seconds, 1);
                                 EXPECT_EQ(p.DisplaySettings.Clock[kClockTemperature].Extra, 10);
                                 EXPECT_EQ(p.DisplaySettings.Clock[kClockHour].Extra, 500);
                             }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// ---- The recent-projects list

class ColourRecentFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // ProgramFile resolves names inside this folder, so both recent-files paths below land in
        // the temporary directory.
        SetProgramFolder(dir.path());
    }
    void TearDown() override { SetProgramFolder(QString()); }
    QTemporaryDir dir;
};

TEST_F(ColourRecentFiles, LivesInItsOwnFile) {
    // The other file stands for a second list that shares the program folder and must not be
    // touched.
    const QString own = ProgramFile(kRecentFilesNameRgb);
    const QString others = ProgramFile("CROSSFILE1.DAT");
    EXPECT_EQ(QFileInfo(own).fileName(), "GRAYCROSSFILE.DAT");

    RecentFilesRecord list{};
    list.Entries[4].assign("/old/entry.plst");
    // Loading with no file clears every entry, including the one set just above.
    LoadRecentFiles(own, list);  // no file yet
    for (const auto& e : list.Entries) EXPECT_TRUE(e.empty());

    // A 2510-byte file whose first entry is a length byte of 9 followed by nine characters.
    QByteArray theirs(2510, '\0');
    theirs[0] = 9;
    theirs.replace(1, 9, "/x/a.plst");
    WriteFileBytes(others, theirs);

    list.Entries[0].assign("/home/ann/shop.plst");
    ASSERT_TRUE(SaveRecentFiles(own, nullptr, list));
    // The own file takes the same 2510 bytes, while the other file's bytes stay exactly as
    // written.
    EXPECT_EQ(ReadFileBytes(own).size(), 2510);
    EXPECT_EQ(ReadFileBytes(others), theirs);

    RecentFilesRecord back{};
    LoadRecentFiles(own, back);
    EXPECT_EQ(back.Entries[0].view(), "/home/ann/shop.plst");
}

}  // namespace
}  // namespace glimora
