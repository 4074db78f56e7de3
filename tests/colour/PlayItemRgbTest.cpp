#include "editions/colour/playItemRgb.h"
#include "project/listEdits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace glimora {
namespace {

// The sources, each field with its own value so that a field copied from the wrong place shows.
AnimationRecordRgb Animation() {
    AnimationRecordRgb r{};
    r.Loop = 7;
    r.Speed = 3;
    r.Gray = 1;
    r.Select = 1;
    r.FileName.assign("walk.gif");
    return r;
}

ClockItemSettingsRgb Clock(int32_t seconds, int32_t extra) { return {seconds, extra, 1}; }

TextRecord Text() {
    TextRecord t{};
    t.Select = 1;
    t.FontIndex = 2;
    t.SizeIndex = 6;
    t.StyleBits = 3;
    t.ColourIndex = 5;
    t.OffsetIndex = 10;
    t.Speed = 2;
    t.Text.assign("Open today");
    return t;
}

// The int32 fields of an entry by name.
const std::map<std::string, int32_t PlayItemRgb::*> kFields = {
    {"Reserved", &PlayItemRgb::Reserved},
    {"Counter", &PlayItemRgb::Counter},
    {"Code", &PlayItemRgb::Code},
    {"FontIndex", &PlayItemRgb::FontIndex},
    {"SizeIndex", &PlayItemRgb::SizeIndex},
    {"StyleBits", &PlayItemRgb::StyleBits},
    {"ColourIndex", &PlayItemRgb::ColourIndex},
    {"OffsetIndex", &PlayItemRgb::OffsetIndex},
    {"Speed", &PlayItemRgb::Speed},
    {"Loop", &PlayItemRgb::Loop},
    {"Gray", &PlayItemRgb::Gray},
};

struct EntryCase {
    const char* kind;
    std::function<void(PlayItemRgb&)> fill;
    std::function<PlayItemRgb()> make;
    std::map<std::string, int32_t> carried;  // the fields the kind writes, with their values
    const char* text;                        // what the entry's Text reads
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.kind; }

const EntryCase kEntryCases[] = {
    {"Animation",
     [](PlayItemRgb& e) { FillAnimationEntry(e, 12, Animation()); },
     [] { return NewAnimationEntry(12, Animation()); },
     {{"Code", 12}, {"Speed", 3}, {"Loop", 7}, {"Gray", 1}, {"Counter", 0}},
     ""},
    {"Hour",
     [](PlayItemRgb& e) { FillClockEntry(e, kHourCode, Clock(5, 9)); },
     [] { return NewClockEntry(kHourCode, Clock(5, 9)); },
     {{"Code", 101}, {"Speed", 5}, {"Counter", 0}},
     ""},
    {"Date",
     [](PlayItemRgb& e) { FillClockEntry(e, kDateCode, Clock(3, 9)); },
     [] { return NewClockEntry(kDateCode, Clock(3, 9)); },
     {{"Code", 102}, {"Speed", 3}, {"Counter", 0}},
     ""},
    {"Temperature",
     [](PlayItemRgb& e) { FillClockEntry(e, kTemperatureCode, Clock(6, -4)); },
     [] { return NewClockEntry(kTemperatureCode, Clock(6, -4)); },
     {{"Code", 103}, {"Speed", 6}, {"Loop", -4}, {"Counter", 0}},
     ""},
    {"Text",
     [](PlayItemRgb& e) { FillTextEntry(e, 110, Text()); },
     [] { return NewTextEntry(110, Text()); },
     {{"Code", 110},
      {"FontIndex", 2},
      {"SizeIndex", 6},
      {"StyleBits", 3},
      {"ColourIndex", 5},
      {"OffsetIndex", 10},
      {"Speed", 2},
      {"Counter", 0}},
     "Open today"},
};

class Entries : public ::testing::TestWithParam<EntryCase> {};

// Refreshing an entry in place writes its kind's fields and keeps the others.
TEST_P(Entries, FillWritesTheKindsFieldsOnly) {
    const EntryCase& c = GetParam();
    PlayItemRgb e;
    std::memset(&e, 0xAB, sizeof e);
    e.Text.assign("held before");
    c.fill(e);
    for (const auto& [name, field] : kFields) {
        const auto carried = c.carried.find(name);
        const int32_t expected = carried != c.carried.end() ? carried->second : int32_t(0xABABABAB);
        EXPECT_EQ(e.*field, expected) << name;
    }
    EXPECT_EQ(e.Text.view(), c.text);
}

// A new entry starts as zero bytes: the fields its kind does not carry are 0.
TEST_P(Entries, NewEntryStartsFromZeroBytes) {
    const EntryCase& c = GetParam();
    const PlayItemRgb e = c.make();
    for (const auto& [name, field] : kFields) {
        const auto carried = c.carried.find(name);
        EXPECT_EQ(e.*field, carried != c.carried.end() ? carried->second : 0) << name;
    }
    EXPECT_EQ(e.Text.view(), c.text);
    // Nothing past the text either.
    const std::string_view rest(e.Text.Chars + e.Text.size(), 200 - e.Text.size());
    EXPECT_EQ(rest.find_first_not_of('\0'), std::string_view::npos);
    EXPECT_EQ(e.Pad[0] | e.Pad[1] | e.Pad[2], 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Entries, ::testing::ValuesIn(kEntryCases),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.kind; });

// The upload sends the low byte of Loop for every entry: an hour entry in a place that held a
// temperature entry must not send the old correction. New clears the count, not the places.
TEST(EntriesInAList, HourAfterTemperatureInTheSamePlaceHasLoopZero) {
    PlayListRgb list{};
    list.Items[list.Count++] = NewClockEntry(kTemperatureCode, Clock(6, -4));
    ClearPlayList(list);
    ASSERT_EQ(list.Items[0].Loop, -4);

    list.Items[list.Count++] = NewClockEntry(kHourCode, Clock(5, 0));
    EXPECT_EQ(list.Items[0].Code, kHourCode);
    EXPECT_EQ(list.Items[0].Speed, 5);
    EXPECT_EQ(list.Items[0].Loop, 0);
}

TEST(EntriesInAList, KindsByCode) {
    const std::pair<int32_t, EntryKind> cases[] = {
        {0, EntryKind::Animation}, {99, EntryKind::Animation},    {100, EntryKind::Invalid}, {101, EntryKind::Hour},
        {102, EntryKind::Date},    {103, EntryKind::Temperature}, {104, EntryKind::Text},    {123, EntryKind::Text},
        {124, EntryKind::Invalid}, {-1, EntryKind::Invalid},
    };
    for (const auto& [code, kind] : cases) EXPECT_EQ(EntryKindOf(code), kind) << code;
}

}  // namespace
}  // namespace glimora
