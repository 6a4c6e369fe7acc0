/*
 * Turns the recorded tree into positions and sizes. For each axis, CalcSize climbs from the
 * children to the root gathering minimum, maximum and stretch, then SetPos goes back down dividing
 * the actual room. Axis 0 is horizontal and 1 vertical, and the horizontal one must be finished
 * first because wrapped text gets its height from its final width. A scroll view that turns out to
 * need a vertical bar repeats the width step for its own subtree.
 */
#include <algorithm>

#include "platform/ui/imgui/GuiState.h"

namespace Platform::GuiDetail {

namespace {

float Start(const RectOffset& r, int axis) { return static_cast<float>(axis == 0 ? r.left : r.top); }
float End(const RectOffset& r, int axis) { return static_cast<float>(axis == 0 ? r.right : r.bottom); }
float Both(const RectOffset& r, int axis) { return Start(r, axis) + End(r, axis); }
void SetMargin(RectOffset& r, int axis, float start, float end) {
    (axis == 0 ? r.left : r.top) = static_cast<int>(start);
    (axis == 0 ? r.right : r.bottom) = static_cast<int>(end);
}

// Sizes nodes bottom-up and places them top-down, one axis at a time: widths first, then the
// heights that depend on them (wrapped text).
class Solver {
public:
    explicit Solver(Layout& layout) : _l(layout) {}

    void CalcSize(int index, int axis) {
        Node& n = _l.nodes[index];
        if (n.kind == NodeKind::Leaf) {
            // Needs size[0], so the widths must have been placed before heights are calculated.
            if (axis == 1 && n.wrap >= 0) {
                const WrapText& w = _l.wraps[n.wrap];
                n.natMin[1] = n.natMax[1] = w.style.CalcHeight(w.content, n.size[0]);
            }
        } else {
            const int along = n.vertical ? 1 : 0;
            for (int c = n.firstChild; c != -1; c = _l.nodes[c].next) CalcSize(c, axis);
            // Must follow the children, whose margins it reads, and precede the next line, which
            // uses its result.
            if (n.adoptMargins) Adopt(n, axis);
            const float a0 = n.adopted[axis][0], a1 = n.adopted[axis][1];
            float mn = 0.0f, mx = 0.0f;
            for (int c = n.firstChild; c != -1; c = _l.nodes[c].next) {
                const Node& k = _l.nodes[c];
                // Along the direction the children add up; across it the largest one with its
                // margins decides. Adopted margins lie outside the group and are taken off.
                if (axis == along) {
                    mn += k.min[axis];
                    mx += k.max[axis];
                } else {
                    const float m = Both(k.margin, axis) - a0 - a1;
                    mn = std::max(mn, k.min[axis] + m);
                    mx = std::max(mx, k.max[axis] + m);
                }
            }
            if (axis == along) {
                // Two children with margins of 4 on both ends give a spacing of 12; a plain group
                // adopts the outer 4 and 4, leaving 4 between them.
                const float gaps = Spacing(n, axis) - a0 - a1;
                mn += gaps;
                mx += gaps;
            }
            mn += Both(n.padding, axis);
            mx += Both(n.padding, axis);
            if (n.kind == NodeKind::Group) {
                n.natMin[axis] = mn;
                n.natMax[axis] = mx;
            } else {
                // The content's size is kept apart from the view's own, which may be smaller.
                n.contentMin[axis] = mn;
                n.contentMax[axis] = mx;
                if (axis == 0) {
                    // Room for a vertical bar, so that needing one does not also need a horizontal one.
                    n.natMin[0] = mn;
                    n.natMax[0] = mx + n.barSize[1];
                } else {
                    // The view may shrink to no height, as its content scrolls; its natural
                    // maximum shows all of the content and the horizontal bar.
                    n.natMin[1] = 0.0f;
                    n.natMax[1] = mn + (n.bar[0] ? n.barSize[0] : 0.0f);
                }
            }
        }
        // Comes last so that the caller's options override the measured sizes.
        ApplyOptions(n, axis);
    }

    void SetPos(int index, int axis, float pos, float size) {
        // The reference stays valid through the recursion, because solving adds no nodes.
        Node& n = _l.nodes[index];
        n.pos[axis] = pos;
        n.size[axis] = size;
        if (n.kind == NodeKind::Leaf) return;
        if (n.kind == NodeKind::Group) {
            PlaceChildren(n, axis, pos + Start(n.padding, axis), size - Both(n.padding, axis));
            return;
        }
        // Scroll view: the content has its own coordinates.
        if (axis == 0) {
            const float view = size - (n.bar[1] ? n.barSize[1] : 0.0f);
            // The small tolerance keeps rounding from bringing up a bar when the content just
            // fits.
            n.bar[0] = n.contentMin[0] > view + 0.01f;
            // The content is at least as wide as the view, so stretching children can fill it.
            n.contentSize[0] = std::max(view, n.contentMin[0]);
        } else {
            float view = size - (n.bar[0] ? n.barSize[0] : 0.0f);
            if (!n.bar[1] && n.contentMin[1] > view + 0.01f) {
                // The vertical bar narrows the content, which may make it taller.
                n.bar[1] = true;
                // The order matters: place the narrower widths, measure the heights again from
                // them, then recompute the view, since a horizontal bar may have appeared. With a
                // width of 200 and a bar of 15, the content is now laid out in 185. The bar flag
                // is already set, so this happens only once.
                SetPos(index, 0, n.pos[0], n.size[0]);
                CalcSize(index, 1);
                view = size - (n.bar[0] ? n.barSize[0] : 0.0f);
            }
            n.contentSize[1] = std::max(view, n.contentMin[1]);
        }
        // Positions start from the content's origin, not the view's; BeginScrollView adds the
        // offset.
        PlaceChildren(n, axis, Start(n.padding, axis), n.contentSize[axis] - Both(n.padding, axis));
    }

private:
    // Gaps between the children along the axis: neighbouring margins collapse to the larger one.
    float Spacing(const Node& group, int axis) const {
        float total = 0.0f, carry = 0.0f;
        bool any = false;
        for (int c = group.firstChild; c != -1; c = _l.nodes[c].next) {
            const Node& k = _l.nodes[c];
            // Skipped without touching carry, so margins collapse across a space.
            if (k.noMargin) continue;
            const float m = Start(k.margin, axis);
            // Margins of (2, 4) followed by (6, 3) give 2 + 6 + 3 = 11, the outer ends included.
            total += any ? std::max(carry, m) : m;
            carry = End(k.margin, axis);
            any = true;
        }
        return total + carry;
    }

    // Margins taken over by a plain group: the smallest of its children across, the first and
    // last child's along its direction.
    void Adopt(Node& n, int axis) {
        float start = 0.0f, end = 0.0f;
        bool any = false;
        const bool along = axis == (n.vertical ? 1 : 0);
        for (int c = n.firstChild; c != -1; c = _l.nodes[c].next) {
            const Node& k = _l.nodes[c];
            if (k.noMargin) continue;
            if (along) {
                if (!any) start = Start(k.margin, axis);
                end = End(k.margin, axis);
            } else {
                // Children with left margins of 4 and 8 give the group 4, and the second child
                // stays inset by the other 4.
                start = any ? std::min(start, Start(k.margin, axis)) : Start(k.margin, axis);
                end = any ? std::min(end, End(k.margin, axis)) : End(k.margin, axis);
            }
            any = true;
        }
        n.adopted[axis][0] = start;
        n.adopted[axis][1] = end;
        // The parent then treats these as the group's own margins; a group without children that
        // have margins gets 0.
        SetMargin(n.margin, axis, start, end);
    }

    void PlaceChildren(const Node& group, int axis, float innerPos, float innerSize) {
        const int along = group.vertical ? 1 : 0;
        const float a0 = group.adopted[axis][0], a1 = group.adopted[axis][1];
        if (axis != along) {
            for (int c = group.firstChild; c != -1; c = _l.nodes[c].next) {
                const Node& k = _l.nodes[c];
                const float avail = innerSize - (Both(k.margin, axis) - a0 - a1);
                // With 100 available, a child of minimum 20 and maximum 60 gets 60, or 100 if it
                // stretches. Neither kind goes below its minimum, even if it then overflows.
                const float s = k.stretch[axis] > 0.0f ? std::max(avail, k.min[axis])
                                                       : std::clamp(avail, k.min[axis], std::max(k.min[axis], k.max[axis]));
                SetPos(c, axis, innerPos + Start(k.margin, axis) - a0, s);
            }
            return;
        }
        // Spacing and the loop below count the outer margins that the parent has already applied,
        // so the area is widened to cancel them: with 4 adopted, a start of 10 becomes 6 and the
        // first child lands on 10 again.
        innerPos -= a0;
        innerSize += a0 + a1;
        const float gaps = Spacing(group, axis);
        float totalMin = gaps, totalMax = gaps, totalStretch = 0.0f;
        for (int c = group.firstChild; c != -1; c = _l.nodes[c].next) {
            const Node& k = _l.nodes[c];
            totalMin += k.min[axis];
            totalMax += k.max[axis];
            totalStretch += k.stretch[axis];
        }
        // Up to their maximum sizes the children grow together; beyond, the stretching ones
        // share what is left by weight.
        float t = 0.0f, extra = 0.0f;
        // Two children of 20 to 60 without gaps, given 80, get t = 0.5 and 40 each; given 150,
        // they get 60 each and 30 is extra. With less room than the minimum, t stays 0 and they
        // overflow.
        if (innerSize > totalMin) {
            if (innerSize <= totalMax && totalMax > totalMin) {
                t = (innerSize - totalMin) / (totalMax - totalMin);
            } else {
                t = 1.0f;
                extra = innerSize - totalMax;
            }
        }
        float cursor = innerPos, carry = 0.0f;
        bool any = false;
        for (int c = group.firstChild; c != -1; c = _l.nodes[c].next) {
            const Node& k = _l.nodes[c];
            float s = k.min[axis] + (k.max[axis] - k.min[axis]) * t;
            // An extra 30 with weights 1 and 3 is split into 7.5 and 22.5. If nothing stretches,
            // it stays empty after the last child.
            if (extra > 0.0f && totalStretch > 0.0f) s += extra * k.stretch[axis] / totalStretch;
            if (!k.noMargin) {
                const float m = Start(k.margin, axis);
                cursor += any ? std::max(carry, m) : m;
            }
            SetPos(c, axis, cursor, s);
            cursor += s;
            if (!k.noMargin) {
                carry = End(k.margin, axis);
                any = true;
            }
        }
    }

    void ApplyOptions(Node& n, int axis) {
        // Starts from the measured values on every call, so a repeated CalcSize does not build on
        // earlier results.
        n.min[axis] = n.natMin[axis];
        n.max[axis] = std::max(n.natMin[axis], n.natMax[axis]);
        n.stretch[axis] = n.natStretch[axis];
        using T = GuiLayoutOption::Type;
        // Applied in the order given, so a later option can override an earlier one: a fixed width
        // clears the stretch, but ExpandWidth(true) after it sets it again.
        for (int k = n.optBegin; k < n.optBegin + n.optCount; ++k) {
            const GuiLayoutOption& o = _l.options[k];
            const float v = std::max(0.0f, o.value);
            switch (o.type) {
                case T::FixedWidth:
                case T::FixedHeight:
                    // An option for the other axis is passed over; it takes effect when that axis
                    // is calculated.
                    if ((o.type == T::FixedWidth) != (axis == 0)) break;
                    n.min[axis] = n.max[axis] = v;
                    n.stretch[axis] = 0.0f;
                    break;
                case T::MinWidth:
                case T::MinHeight:
                    if ((o.type == T::MinWidth) != (axis == 0)) break;
                    n.min[axis] = v;
                    // Minimum and maximum pull each other along so that they never cross: a
                    // natural 50 with MaxWidth(30) becomes 30 to 30.
                    n.max[axis] = std::max(n.max[axis], v);
                    break;
                case T::MaxWidth:
                case T::MaxHeight:
                    if ((o.type == T::MaxWidth) != (axis == 0)) break;
                    n.max[axis] = v;
                    n.min[axis] = std::min(n.min[axis], v);
                    break;
                case T::StretchWidth:
                case T::StretchHeight:
                    if ((o.type == T::StretchWidth) != (axis == 0)) break;
                    n.stretch[axis] = v;
                    break;
            }
        }
    }

    Layout& _l;
};

}  // namespace

void Layout::Solve(float screenWidth, float screenHeight) {
    laidOut = true;
    if (nodes.empty()) return;
    Solver s(*this);
    s.CalcSize(0, 0);
    // Node 0 is the root. It gets no more than its own maximum: 300 on a screen 800 wide stays
    // 300.
    s.SetPos(0, 0, 0.0f, std::min(screenWidth, nodes[0].max[0]));
    // Only now are the widths final, so wrapped text can be measured.
    s.CalcSize(0, 1);
    s.SetPos(0, 1, 0.0f, std::min(screenHeight, nodes[0].max[1]));
}

}  // namespace Platform::GuiDetail
