#include "platform/base/Region.h"

#include <algorithm>

namespace {

// Past this many pieces the region becomes its bounding box: the bookkeeping would cost more
// than painting a little too much.
constexpr std::size_t MaxRects = 32;

// Appends the parts of R that lie outside Hole (up to four bands).
void AppendOutside(const TRect& R, const TRect& Hole, std::vector<TRect>& Out) {
    TRect cut = IntersectRect(R, Hole);
    if (IsRectEmpty(cut)) {
        Out.push_back(R);
        return;
    }
    if (cut.Top > R.Top)
        Out.push_back({R.Left, R.Top, R.Right, cut.Top});
    if (cut.Bottom < R.Bottom)
        Out.push_back({R.Left, cut.Bottom, R.Right, R.Bottom});
    if (cut.Left > R.Left)
        Out.push_back({R.Left, cut.Top, cut.Left, cut.Bottom});
    if (cut.Right < R.Right)
        Out.push_back({cut.Right, cut.Top, R.Right, cut.Bottom});
}

} // namespace

TRect TRegion::BoundingRect() const {
    TRect box;
    for (const TRect& r : FRects)
        box = UnionRect(box, r);
    return box;
}

bool TRegion::Intersects(const TRect& R) const {
    return std::any_of(FRects.begin(), FRects.end(),
                       [&](const TRect& r) { return !IsRectEmpty(IntersectRect(r, R)); });
}

bool TRegion::Contains(TPoint P) const {
    return std::any_of(FRects.begin(), FRects.end(),
                       [&](const TRect& r) { return PtInRect(r, P); });
}

void TRegion::Add(const TRect& R) {
    if (IsRectEmpty(R))
        return;
    // Pieces already held inside R go; R is then added less what the others already hold.
    std::erase_if(FRects, [&](const TRect& r) { return IntersectRect(r, R) == r; });
    std::vector<TRect> pieces{R};
    std::vector<TRect> next;
    for (const TRect& held : FRects) {
        next.clear();
        for (const TRect& piece : pieces)
            AppendOutside(piece, held, next);
        pieces.swap(next);
        if (pieces.empty())
            return;
    }
    FRects.insert(FRects.end(), pieces.begin(), pieces.end());
    if (FRects.size() > MaxRects) {
        TRect box = BoundingRect();
        FRects.assign(1, box);
    }
}

void TRegion::Add(const TRegion& Other) {
    for (const TRect& r : Other.FRects)
        Add(r);
}

void TRegion::Subtract(const TRect& R) {
    if (IsRectEmpty(R) || !Intersects(R))
        return;
    std::vector<TRect> rest;
    for (const TRect& r : FRects)
        AppendOutside(r, R, rest);
    FRects.swap(rest);
}

void TRegion::Intersect(const TRect& R) {
    std::vector<TRect> inside;
    for (const TRect& r : FRects) {
        TRect cut = IntersectRect(r, R);
        if (!IsRectEmpty(cut))
            inside.push_back(cut);
    }
    FRects.swap(inside);
}
