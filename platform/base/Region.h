#pragma once

#include "platform/base/Types.h"

#include <vector>

// An area made of a few rectangles that never overlap: what a window has to repaint. Two
// small changes far apart stay two small rectangles instead of the box around both.
class TRegion {
public:
    TRegion() = default;
    // A rectangle is a region, so the two convert freely.
    TRegion(const TRect& R) { Add(R); }

    bool Empty() const { return FRects.empty(); }
    // Disjoint, none empty, in no particular order.
    const std::vector<TRect>& Rects() const { return FRects; }
    TRect BoundingRect() const;
    bool Intersects(const TRect& R) const;
    bool Contains(TPoint P) const;

    void Add(const TRect& R);
    void Add(const TRegion& Other);
    void Subtract(const TRect& R);
    // Keeps only what lies inside R.
    void Intersect(const TRect& R);
    void Clear() { FRects.clear(); }

private:
    std::vector<TRect> FRects;
};
