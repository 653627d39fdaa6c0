/*
 * Checks TRegion against a pixel-by-pixel model on a 24 by 24 grid. After each add or subtract,
 * the region's rectangles must cover exactly the model's pixels, each pixel once, and Contains
 * must agree. A second test adds many scattered pixels and checks that the region keeps few pieces
 * while losing none.
 */
#include "platform/base/Region.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int Size = 24;

// The same area kept pixel by pixel, to check the region against.
struct TModel {
    bool In[Size][Size] = {};
    // Clips R to the grid, so steps lying partly or wholly outside it touch only what lies inside.
    void Set(const TRect& R, bool Value) {
        for (int y = std::max(R.Top, 0); y < std::min(R.Bottom, Size); ++y)
            for (int x = std::max(R.Left, 0); x < std::min(R.Right, Size); ++x)
                In[y][x] = Value;
    }
};

// Every pixel in the region exactly once, and none that is not.
void ExpectSameArea(const TRegion& Region, const TModel& Model, const char* Step) {
    // Counts how many rectangles cover each pixel; a count of 2 would mean two pieces overlap.
    int seen[Size][Size] = {};
    for (const TRect& r : Region.Rects()) {
        ASSERT_FALSE(IsRectEmpty(r)) << Step;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                ++seen[y][x];
    }
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            ASSERT_EQ(seen[y][x], Model.In[y][x] ? 1 : 0) << Step << " at " << x << "," << y;
            ASSERT_EQ(Region.Contains({x, y}), Model.In[y][x]) << Step << " at " << x << "," << y;
        }
}

TEST(Region, AddAndSubtractKeepTheExactAreaInPiecesThatNeverOverlap) {
    struct TStep {
        const char* Name;
        bool Add;
        TRect R;
    };
    const TStep steps[] = {
        {"first", true, Rect(2, 2, 6, 6)},         {"far away", true, Rect(14, 3, 18, 5)},
        {"overlapping", true, Rect(4, 4, 10, 8)},  {"inside", true, Rect(3, 3, 5, 5)},
        {"around two", true, Rect(1, 1, 11, 9)},   {"crossing", true, Rect(0, 6, 20, 7)},
        {"empty", true, Rect(5, 5, 5, 9)},         {"hole", false, Rect(3, 3, 6, 8)},
        {"cut through", false, Rect(0, 4, 24, 5)}, {"outside", false, Rect(21, 21, 23, 23)},
        {"again", true, Rect(3, 3, 6, 8)},
    };
    TRegion region;
    TModel model;
    for (const TStep& s : steps) {
        if (s.Add)
            region.Add(s.R);
        else
            region.Subtract(s.R);
        // The model takes the same step, so the empty and the outside rectangle leave both sides
        // unchanged.
        model.Set(s.R, s.Add);
        ExpectSameArea(region, model, s.Name);
    }
    EXPECT_TRUE(region.Intersects(Rect(15, 3, 16, 4)));
    EXPECT_FALSE(region.Intersects(Rect(12, 0, 14, 3)));
    // Left 0 and right 20 come from 'crossing', top 1 and bottom 9 from 'around two'; the far
    // rectangle lies within that range.
    EXPECT_EQ(region.BoundingRect(), Rect(0, 1, 20, 9));

    region.Intersect(Rect(10, 0, 16, 24));
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            model.In[y][x] = model.In[y][x] && x >= 10 && x < 16;
    ExpectSameArea(region, model, "intersect");
    region.Clear();
    EXPECT_TRUE(region.Empty());
    EXPECT_EQ(region.BoundingRect(), TRect{});
}

TEST(Region, ManyScatteredPiecesBecomeTheirBoundingBox) {
    // A grid of single pixels: past a few dozen pieces the region gives up on precision but
    // never loses a pixel.
    TRegion region;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            region.Add(Bounds(2 * x, 2 * y, 1, 1));
    // 64 pixels arrive but at most 32 pieces remain; because the pixels sit on even coordinates,
    // any piece holding two of them also covers gaps between them.
    EXPECT_LE(region.Rects().size(), 32u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_TRUE(region.Contains({2 * x, 2 * y}));
    // The farthest pixel is at 14,14, so the bounding rectangle ends at 15 on both axes.
    EXPECT_EQ(region.BoundingRect(), Rect(0, 0, 15, 15));
}

} // namespace
