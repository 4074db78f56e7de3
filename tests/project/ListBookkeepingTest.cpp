// What adding and removing an animation, and opening a project, do to the lists around them:
// the play list's codes follow the animation records, and the recent list keeps its order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/filedata.h"
#include "project/playProjectModel.h"

namespace glimora {
namespace {

// Collects the file names of the first Animations() records in record order, so one expectation
// can compare the whole animation list at once.
std::vector<std::string> Names(ProjectModel& project) {
    std::vector<std::string> names;
    for (int i = 0; i < project.Animations(); ++i) names.emplace_back(project.Animation(i).FileName.view());
    return names;
}

// Collects the codes of the first PlayItems() play-list entries in list order, so a test can check
// the renumbering after a removal in one comparison.
std::vector<int32_t> Codes(ProjectModel& project) {
    std::vector<int32_t> codes;
    for (int i = 0; i < project.PlayItems(); ++i) codes.push_back(project.PlayCode(i));
    return codes;
}

class AnimationBookkeeping : public ::testing::Test {
protected:
    void SetUp() override { project.SetAllDefaults(); }
    PlayProjectModel model;
    // Each call in these tests goes through this ProjectModel reference, so they check the base
    // interface as PlayProjectModel implements it.
    ProjectModel& project = model;
};

TEST_F(AnimationBookkeeping, AddAppendsEachFileOnce) {
    project.Animation(0).Loop = 9;  // what a former record left must not show in the new one
    EXPECT_TRUE(project.AddAnimation("shop.gif"));
    EXPECT_TRUE(project.AddAnimation("arrow.bmp"));
    // A name already in the list is refused and nothing is appended: the list stays at two names,
    // with shop.gif still first.
    EXPECT_FALSE(project.AddAnimation("shop.gif"));
    EXPECT_EQ(Names(project), (std::vector<std::string>{"shop.gif", "arrow.bmp"}));
    const AnimationFields first = project.Animation(0);
    // The new record gets Loop 1, Speed 4 and Select 0, not the Loop of 9 left in that slot, so
    // adding rewrites the whole record.
    EXPECT_EQ(first.Loop, 1);
    EXPECT_EQ(first.Speed, 4);
    EXPECT_EQ(first.Select, 0);

    // A name a loaded file left in a place past the count counts as known.
    project.Animation(50).FileName.assign("left.crs");
    EXPECT_FALSE(project.AddAnimation("left.crs"));
    // The refused add also leaves the count unchanged.
    EXPECT_EQ(project.AnimationCount(), 2);
}

TEST_F(AnimationBookkeeping, AddStopsAtAFullList) {
    // Fills every one of the kMaxAnimations slots. ASSERT stops the test at the first refusal,
    // because every later step expects a full list.
    for (int i = 0; i < kMaxAnimations; ++i) ASSERT_TRUE(project.AddAnimation(std::to_string(i) + ".bmp"));
    EXPECT_FALSE(project.AddAnimation("one-more.bmp"));
    EXPECT_EQ(project.AnimationCount(), kMaxAnimations);
    EXPECT_EQ(project.Animation(kMaxAnimations).FileName.view(), "") << "the spare record stays untouched";

    // A count a file left out of range is taken as full, not written past.
    project.AnimationCount() = 1000;
    EXPECT_FALSE(project.AddAnimation("one-more.bmp"));
}

TEST_F(AnimationBookkeeping, RemoveMovesLaterRecordsAndTheirPlayListEntriesUp) {
    // Record 1 (b.bmp) is the only record not in the play list. Codes 3, 0 and 2 name d.avi, a.bmp
    // and c.gif. The parking, hour and text codes do not name animation records.
    for (const char* name : {"a.bmp", "b.bmp", "c.gif", "d.avi"}) ASSERT_TRUE(project.AddAnimation(name));
    for (int32_t code : {3, int32_t(kParkingCode), 0, int32_t(kHourCode), int32_t(kFirstTextCode) + 2, 2})
        project.AppendPlayItem(code);
    project.Animation(0).Select = 1;
    project.Animation(2).Select = 1;
    project.Animation(3).Select = 1;

    // Removing record 1 moves c.gif and d.avi up one place. Play codes above 1 drop by one (3
    // becomes 2, 2 becomes 1). Code 0 and the parking, hour and text codes keep their values.
    EXPECT_EQ(project.RemoveAnimation(1), ProjectModel::AnimationRemoval::Removed);
    EXPECT_EQ(Names(project), (std::vector<std::string>{"a.bmp", "c.gif", "d.avi"}));
    EXPECT_EQ(Codes(project), (std::vector<int32_t>{2, kParkingCode, 0, kHourCode, kFirstTextCode + 2, 1}));
    // Record 1 now holds c.gif, which was record 2 and had Select 1.
    EXPECT_EQ(project.Animation(1).Select, 1) << "the flags move with their records";
}

TEST_F(AnimationBookkeeping, RemoveRefusesWhatItMustNotTouch) {
    for (const char* name : {"a.bmp", "b.bmp"}) ASSERT_TRUE(project.AddAnimation(name));
    project.AppendPlayItem(1);
    project.Animation(1).Select = 1;

    struct Case {
        int index;
        ProjectModel::AnimationRemoval outcome;
    };
    // Record 1 is named by play code 1, so it gives InPlayList. Index 2 equals the count and -1 is
    // below zero, so both give NoSuchRecord. After each case both lists must be exactly as they
    // were.
    for (const Case& c :
         {Case{1, ProjectModel::AnimationRemoval::InPlayList}, Case{2, ProjectModel::AnimationRemoval::NoSuchRecord},
          Case{-1, ProjectModel::AnimationRemoval::NoSuchRecord}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(project.RemoveAnimation(c.index), c.outcome);
        EXPECT_EQ(Names(project), (std::vector<std::string>{"a.bmp", "b.bmp"}));
        EXPECT_EQ(Codes(project), (std::vector<int32_t>{1}));
    }
}

// Drops trailing empty entries so each case can list only the filled ones. An empty entry between
// filled ones stays.
std::vector<std::string> Entries(const RecentFilesRecord& r) {
    std::vector<std::string> entries;
    for (const auto& entry : r.Entries) entries.emplace_back(entry.view());
    while (!entries.empty() && entries.back().empty()) entries.pop_back();
    return entries;
}

TEST(RecentFiles, MoveToFront) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::string path;
        bool moved;
        std::vector<std::string> after;
    };
    // Ten entries fill the list, so a new path pushes "/9" out.
    const std::vector<std::string> full = {"/0", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"};
    // Moving a path that is already first still returns true. A path of 251 characters is refused
    // and leaves the list as it was, while 250 fits. An empty path is refused.
    const Case cases[] = {
        {"first", {}, "/a.plst", true, {"/a.plst"}},
        {"new", {"/a", "/b"}, "/c", true, {"/c", "/a", "/b"}},
        {"known moves up", {"/a", "/b", "/c"}, "/b", true, {"/b", "/a", "/c"}},
        {"already first", {"/a", "/b"}, "/a", true, {"/a", "/b"}},
        {"full drops the last", full, "/x", true, {"/x", "/0", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"}},
        {"full, known last", full, "/9", true, {"/9", "/0", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"}},
        // Of two entries of one path, the later one goes.
        {"twice", {"/a", "/b", "/a", "/c"}, "/a", true, {"/a", "/a", "/b", "/c"}},
        {"empty", {"/a"}, "", false, {"/a"}},
        {"one byte too long", {"/a"}, "/" + std::string(250, 'x'), false, {"/a"}},
        {"as long as an entry holds", {"/a"}, std::string(250, 'y'), true, {std::string(250, 'y'), "/a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a zeroed record whose leading entries come from before.
        RecentFilesRecord r{};
        for (size_t i = 0; i < c.before.size(); ++i) r.Entries[i].assign(c.before[i]);
        EXPECT_EQ(MoveToFrontOfRecentFiles(r, c.path), c.moved);
        EXPECT_EQ(Entries(r), c.after);
    }
}

}  // namespace
}  // namespace glimora
