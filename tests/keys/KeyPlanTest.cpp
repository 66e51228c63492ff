/*
 * Checks the key planning and key layout code against fixed tables. PlanKeys on a 1920 x 1080
 * screen must give the expected boxes for one side and three targets per group. GroupKeyRects must
 * rebuild each key's rectangle from three measured points. CheckKeyLayout must report the expected
 * fault, and GetKeyLayout and PutKeyLayout must map a layout onto the settings block. Small
 * helpers build layouts and flatten results so that whole vectors compare at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KeyLayout.h"
#include "KeyPlan.h"

namespace {

// groups[0] and groups[1] are the group counts of the left and right side, and keys[0] and keys[1]
// hold the key counts of each side's up to three groups.
KeyLayout Layout(std::array<std::uint8_t, 2> groups, std::array<std::uint8_t, 3> left,
                 std::array<std::uint8_t, 3> right) {
    KeyLayout layout;
    layout.groups = groups;
    layout.keys = {left, right};
    return layout;
}

// Only the y of each box is kept, so one vector checks the spacing of a whole side, e.g. 270, 336,
// 402 for a step of 66.
std::vector<int> Tops(const std::vector<KeyBox>& boxes) {
    std::vector<int> tops;
    for (const KeyBox& box : boxes) {
        tops.push_back(box.y);
    }
    return tops;
}

// Targets of both sides are flattened in plan order; in the third case the left side's nine come
// before the right side's three.
std::vector<std::pair<int, int>> Points(const KeyPlan& plan) {
    std::vector<std::pair<int, int>> points;
    for (const KeyTarget& target : plan.targets) {
        points.emplace_back(target.point.x, target.point.y);
    }
    return points;
}

TEST(KeyPlan, BoxesAndTargetsFollowTheLayout) {
    struct Case {
        const char* name;
        KeyLayout layout;
        int side;  // the side whose boxes are checked
        int left, width, height;
        std::vector<int> tops;
        std::vector<std::pair<int, int>> targets;  // all targets of the plan
    };
    // Each group gives three targets: the first box's top-left, its bottom-right, and the last
    // box's top-right. With 88 x 44 boxes at x 372 and tops 270 to 534, that is (372,270),
    // (460,314) and (460,534).
    const Case cases[] = {
        {"left 1 group of 5",
         Layout({1, 0}, {5, 0, 0}, {0, 0, 0}),
         0,
         372,
         88,
         44,
         {270, 336, 402, 468, 534},
         {{372, 270}, {460, 314}, {460, 534}}},
        // Ten keys on a side: s = 540 / 10 = 54, u = 18.
        {"right 2 groups of 4 and 6",
         Layout({0, 2}, {0, 0, 0}, {4, 6, 0}),
         1,
         1460,
         72,
         36,
         {270, 324, 378, 432, 504, 558, 612, 666, 720, 774},
         {{1460, 270}, {1532, 306}, {1532, 432}, {1460, 504}, {1532, 540}, {1532, 774}}},
        // One-key groups still take three targets: the first two corners and the top-right one.
        {"left 3 groups of 1",
         Layout({3, 1}, {1, 1, 1}, {2, 0, 0}),
         0,
         372,
         88,
         44,
         {270, 358, 446},
         {{372, 270},
          {460, 314},
          {460, 270},
          {372, 358},
          {460, 402},
          {460, 358},
          {372, 446},
          {460, 490},
          {460, 446},
          {1460, 270},
          {1548, 314},
          {1548, 336}}},
    };
    for (const Case& c : cases) {
        const KeyPlan plan = PlanKeys(c.layout, 1920, 1080);
        const std::vector<KeyBox>& boxes = plan.boxes[c.side];
        ASSERT_FALSE(boxes.empty()) << c.name;
        EXPECT_EQ(boxes[0].x, c.left) << c.name;
        EXPECT_EQ(boxes[0].width, c.width) << c.name;
        EXPECT_EQ(boxes[0].height, c.height) << c.name;
        EXPECT_EQ(Tops(boxes), c.tops) << c.name;
        EXPECT_EQ(Points(plan), c.targets) << c.name;
    }
}

TEST(KeyPlan, RectanglesComeFromThreeMeasuredPoints) {
    using Rect = RecordBlocks::KeyRect;
    struct Case {
        const char* name;
        TargetPoint first, second, third;
        int keys;
        std::vector<Rect> rects;
    };
    // Rectangles are left, top, right, bottom. The first uses the first two points and the last
    // has its top-right on the third point. Those between shift in equal truncated steps, e.g. 65
    // / 3 gives y offsets 21 and 43 from 10.
    const Case cases[] = {
        {"one key: the first two points",
         {372, 270},
         {460, 314},
         {460, 270},
         1,
         {{372, 270, 460, 314}}},
        {"upright group",
         {372, 270},
         {460, 314},
         {460, 534},
         5,
         {{372, 270, 460, 314},
          {372, 336, 460, 380},
          {372, 402, 460, 446},
          {372, 468, 460, 512},
          {372, 534, 460, 578}}},
        // The frame's border leans: the keys drift right; steps truncate toward zero.
        {"leaning group",
         {100, 200},
         {150, 230},
         {160, 300},
         3,
         {{100, 200, 150, 230}, {105, 250, 155, 280}, {110, 300, 160, 330}}},
        {"negative coordinates",
         {-40, 10},
         {-4, 30},
         {-4, 75},
         4,
         {{-40, 10, -4, 30}, {-40, 31, -4, 51}, {-40, 53, -4, 73}, {-40, 75, -4, 95}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GroupKeyRects(c.first, c.second, c.third, c.keys), c.rects) << c.name;
    }
}

TEST(KeyLayout, OnlyLayoutsTheTablesCanHoldAreAccepted) {
    struct Case {
        const char* name;
        KeyLayout layout;
        KeyLayoutFault fault;
    };
    // The limit shown is 24 keys per side, summed over counted groups only: 8+8+9 = 25 fails, 255
    // in uncounted groups passes, and a group count of 7 gives TooManyGroups.
    const Case cases[] = {
        {"left 1 group of 5", Layout({1, 0}, {5, 0, 0}, {0, 0, 0}), KeyLayoutFault::None},
        {"24 keys on each side", Layout({3, 2}, {8, 8, 8}, {12, 12, 0}), KeyLayoutFault::None},
        {"groups not counted may hold anything", Layout({1, 0}, {5, 255, 0}, {0, 255, 255}),
         KeyLayoutFault::None},
        {"no group", Layout({0, 0}, {5, 5, 5}, {5, 5, 5}), KeyLayoutFault::NoGroup},
        {"25 keys on a side", Layout({0, 3}, {0, 0, 0}, {8, 8, 9}), KeyLayoutFault::TooManyKeys},
        {"3 groups of 255", Layout({3, 3}, {255, 255, 255}, {255, 255, 255}),
         KeyLayoutFault::TooManyKeys},
        {"counted empty group", Layout({3, 0}, {2, 0, 3}, {0, 0, 0}), KeyLayoutFault::EmptyGroup},
        {"group count beyond 3", Layout({1, 7}, {2, 0, 0}, {1, 1, 1}),
         KeyLayoutFault::TooManyGroups},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckKeyLayout(c.layout), c.fault) << c.name;
    }
}

TEST(KeyLayout, LivesInBytesTwoToNineOfTheSettingsBlock) {
    // Bytes 2 and 3 hold the left and right group counts, 4 to 6 the left keys and 7 to 9 the
    // right ones. Bytes 0 and 1 are preset in the written block to show that PutKeyLayout leaves
    // them as they were.
    UserSettingsFile::Block block = {7, 9, 2, 0, 3, 4, 11, 12, 13, 14};
    const KeyLayout layout = GetKeyLayout(block);
    EXPECT_EQ(layout, Layout({2, 0}, {3, 4, 11}, {12, 13, 14}));
    UserSettingsFile::Block written{};
    written[0] = 7;
    written[1] = 9;
    PutKeyLayout(written, layout);
    EXPECT_EQ(written, block);
}

}  // namespace
