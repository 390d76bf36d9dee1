// The maps between a priority radio item and a thread priority.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "host/priority.h"

namespace {

// A row is checked in both directions, so no index and no priority may occur twice in the table.
struct Level {
    uint32_t menuIndex;
    int priority;
};

// "Time Critical", "Highest", "High", "Normal", "Low", "Lowest", "Idle".
constexpr Level LEVELS[] = {{0, 15}, {1, 2}, {2, 1}, {3, 0}, {4, -1}, {5, -2}, {6, -15}};

TEST(PriorityMapTest, EachItemMapsToItsLevelAndBack) {
    for (const Level& level : LEVELS) {
        SCOPED_TRACE(level.menuIndex);
        EXPECT_EQ(menuIndexToPriority(level.menuIndex), level.priority);
        EXPECT_EQ(priorityToMenuIndex(level.priority), static_cast<int>(level.menuIndex));
    }
}

// Index 7 is the first one past the table's last entry, 6, and 0xFFFFFFFF is what -1 becomes as an
// unsigned index.
TEST(PriorityMapTest, AnIndexOutsideTheGroupGivesNormalPriority) {
    for (uint32_t index : {7u, 8u, 100u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(menuIndexToPriority(index), 0);
    }
}

// 14 and 16 lie on either side of 15, so the map has to match a level exactly instead of taking
// the nearest one.
TEST(PriorityMapTest, APriorityThatIsNoLevelGivesTheNormalItem) {
    for (int priority : {3, 14, 16, -3, -14, -16, 2147483647, INT_MIN}) {
        SCOPED_TRACE(priority);
        EXPECT_EQ(priorityToMenuIndex(priority), 3);
    }
}

// Two columns are a minimum: INT_MIN needs 11 characters and the terminator, so PRIORITY_TEXT_SIZE
// must be at least 12.
TEST(PriorityMapTest, APriorityIsWrittenRightAlignedInTwoColumns) {
    struct Case {
        int priority;
        const char* text;
    } cases[] = {{15, "15"}, {2, " 2"}, {1, " 1"}, {0, " 0"}, {-1, "-1"}, {-2, "-2"}, {-15, "-15"},
                 {2147483647, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const Case& c : cases) {
        char text[PRIORITY_TEXT_SIZE];
        formatPriority(c.priority, text);
        EXPECT_STREQ(text, c.text);
    }
}

}  // namespace
