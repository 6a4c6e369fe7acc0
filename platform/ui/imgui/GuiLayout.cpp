/*
 * Records the declared controls as a tree of nodes in the layout pass and walks that tree again in
 * the later passes. While recording, a stack of open groups tells where a new node belongs, and
 * controls return neutral results because no sizes exist yet. Later a stack of cursors follows the
 * same order, and each control that matches its node passes the solved rectangle on to Gui. A call
 * that does not match marks the layout as broken, and from then on no rectangles are handed out.
 * Begin and End calls must pair up within every pass.
 */
#include "platform/ui/imgui/GuiLayout.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/ui/imgui/Gui.h"
#include "platform/ui/imgui/GuiState.h"

namespace Platform {

using namespace GuiDetail;

namespace {

constexpr float c_flexibleStretch = 10000.0f;  // outweighs every stretching control
// Fills the out parameter of NextLeaf when it returns false; the controls here do not draw with
// it.
const Rect c_dummyRect(0.0f, 0.0f, 1.0f, 1.0f);

void LogUnmatchedEnd() { Debug::LogError("GuiLayout: End without a matching Begin"); }

// Adds a node under the innermost open group of the layout pass.
int AddNode(Node node, GuiLayoutOptions options) {
    State& s = S();
    Layout& l = *s.layout;
    // The options are copied into one shared list, because the array behind an initializer_list
    // does not outlive the call. The node keeps its range: with 4 options already stored, 2 new
    // ones give begin 4 and count 2.
    node.optBegin = static_cast<int>(l.options.size());
    node.optCount = static_cast<int>(options.size());
    l.options.insert(l.options.end(), options.begin(), options.end());
    const int index = static_cast<int>(l.nodes.size());
    const int parent = s.building.back();
    l.nodes.push_back(std::move(node));
    // Looked up only after push_back, which may move the nodes; for the same reason nodes are
    // linked by index.
    Node& p = l.nodes[parent];
    if (p.lastChild < 0) p.firstChild = index;
    else l.nodes[p.lastChild].next = index;
    p.lastChild = index;
    return index;
}

bool ParentIsVertical() {
    State& s = S();
    return s.layout->nodes[s.building.back()].vertical;
}

// The next node of the layout pass in a later pass, or -1 when this pass has stopped matching
// it (or the queued input was taken, after which the rest of the pass is moot).
int TakeNext(NodeKind kind, bool vertical) {
    State& s = S();
    if (s.broken || s.dummyDepth > 0) return -1;
    if (s.pass == Pass::Input && s.eventUsed) return -1;
    Cursor& c = s.cursors.back();
    const int index = c.next;
    const std::vector<Node>& nodes = s.layout->nodes;
    // An index of -1 means that the group has no more nodes. Direction matters only for groups, so
    // leaves skip that test.
    if (index < 0 || nodes[index].kind != kind || (kind != NodeKind::Leaf && nodes[index].vertical != vertical)) {
        Debug::LogError("GuiLayout: the controls of this pass differ from those of its layout pass");
        // While this is set, later calls return at the top, so the error is logged once.
        s.broken = true;
        return -1;
    }
    // Moves past the node before a group is entered, so that after its End the parent's cursor
    // already stands on the following sibling.
    c.next = nodes[index].next;
    return index;
}

// The rectangle of the next control; false in the layout pass and once the layout is moot.
bool NextLeaf(const GuiContent& content, const GuiStyle& style, GuiLayoutOptions options, Rect& out) {
    State& s = S();
    if (!InPass()) return false;
    if (s.pass == Pass::Layout) {
        Node n;
        n.margin = style.margin;
        // The height of wrapped text depends on a width that is not known yet. Only the width
        // range is measured now; style and text are kept for the solver to work out the height.
        if (style.wordWrap && style.fixedHeight <= 0.0f) {
            style.CalcMinMaxWidth(content, n.natMin[0], n.natMax[0]);
            n.wrap = static_cast<int>(s.layout->wraps.size());
            s.layout->wraps.push_back(WrapText{style, content});
        } else {
            const Vector2 size = style.CalcSize(content);
            n.natMin[0] = n.natMax[0] = size.x;
            n.natMin[1] = n.natMax[1] = size.y;
        }
        // A size fixed by the style rules out stretching on that axis.
        n.natStretch[0] = style.stretchWidth && style.fixedWidth <= 0.0f ? 1.0f : 0.0f;
        n.natStretch[1] = style.stretchHeight && style.fixedHeight <= 0.0f ? 1.0f : 0.0f;
        AddNode(std::move(n), options);
        out = c_dummyRect;
        return false;
    }
    const int index = TakeNext(NodeKind::Leaf, false);
    if (index < 0) {
        out = c_dummyRect;
        return false;
    }
    out = s.layout->nodes[index].GetRect();
    return true;
}

void AddSpace(float pixels, float stretch) {
    State& s = S();
    if (!InPass()) return;
    if (s.pass != Pass::Layout) {
        // The space has no use for its rectangle but must take its node, or the following controls
        // would no longer match.
        TakeNext(NodeKind::Leaf, false);
        return;
    }
    const int along = ParentIsVertical() ? 1 : 0;
    Node n;
    // Without margins of its own, a space leaves its neighbours' margins to collapse across it:
    // margins of 4 and 6 around a space of 10 put 16 pixels between the controls.
    n.noMargin = true;
    n.natMin[along] = n.natMax[along] = std::max(0.0f, pixels);
    n.natStretch[along] = stretch;
    AddNode(std::move(n), {});
}

void BeginGroup(NodeKind kind, bool vertical, const GuiStyle& style, GuiLayoutOptions options) {
    State& s = S();
    if (!InPass()) return;
    if (s.pass == Pass::Layout) {
        Node n;
        n.kind = kind;
        n.vertical = vertical;
        n.margin = style.margin;
        n.padding = style.padding;
        n.natStretch[0] = style.stretchWidth ? 1.0f : 0.0f;
        n.natStretch[1] = style.stretchHeight ? 1.0f : 0.0f;
        // Compares addresses: only the none() object itself makes a group take over its children's
        // margins, not another style with equal values.
        n.adoptMargins = kind == NodeKind::Group && &style == &GuiStyle::none();
        if (kind == NodeKind::Scroll) {
            const GuiSkin& skin = Gui::Skin();
            // A scroll view stretches both ways whatever its style says. barSize[0] is the height
            // of the horizontal bar, barSize[1] the width of the vertical one.
            n.natStretch[0] = n.natStretch[1] = 1.0f;
            n.barSize[0] = skin.horizontalScrollbar.fixedHeight;
            n.barSize[1] = skin.verticalScrollbar.fixedWidth;
        }
        // The group is added under its parent first and only then becomes the innermost open
        // group.
        s.building.push_back(AddNode(std::move(n), options));
        return;
    }
    const int index = TakeNext(kind, vertical);
    if (index < 0) {
        // Counts groups without a node, so that their End calls undo this count instead of closing
        // a real group.
        ++s.dummyDepth;
        return;
    }
    s.cursors.push_back(Cursor{index, s.layout->nodes[index].firstChild, kind == NodeKind::Scroll});
}

// Closes the innermost group; false when there was none.
bool EndGroup() {
    State& s = S();
    if (!InPass()) return false;
    if (s.pass == Pass::Layout) {
        // The last entry is the root, which no Begin opened.
        if (s.building.size() <= 1) {
            LogUnmatchedEnd();
            return false;
        }
        s.building.pop_back();
        return true;
    }
    if (s.dummyDepth > 0) {
        --s.dummyDepth;
        return true;
    }
    if (s.cursors.size() <= 1) {
        LogUnmatchedEnd();
        return false;
    }
    // Only a scroll view pushed a clip; the outermost clip stays in place.
    if (s.cursors.back().scroll && s.clips.size() > 1) s.clips.pop_back();
    s.cursors.pop_back();
    return true;
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not meet give size 0, not a negative one: x ranges 0 to 10 and 20 to 30
    // give x 20 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

void GuiLayout::Label(const GuiContent& content, GuiLayoutOptions options) { Label(content, Gui::Skin().label, options); }

void GuiLayout::Label(const GuiContent& content, const GuiStyle& style, GuiLayoutOptions options) {
    Rect r;
    if (NextLeaf(content, style, options, r)) Gui::Label(r, content, style);
}

bool GuiLayout::Button(const GuiContent& content, GuiLayoutOptions options) {
    return Button(content, Gui::Skin().button, options);
}

bool GuiLayout::Button(const GuiContent& content, const GuiStyle& style, GuiLayoutOptions options) {
    Rect r;
    // The && keeps Gui::Button from being called when there is no rectangle.
    return NextLeaf(content, style, options, r) && Gui::Button(r, content, style);
}

float GuiLayout::HorizontalSlider(float value, float leftValue, float rightValue, GuiLayoutOptions options) {
    const GuiSkin& skin = Gui::Skin();
    Rect r;
    if (!NextLeaf(GuiContent(), skin.horizontalSlider, options, r)) return value;
    return Gui::HorizontalSlider(r, value, leftValue, rightValue, skin.horizontalSlider, skin.horizontalSliderThumb);
}

void GuiLayout::Space(float pixels) { AddSpace(pixels, 0.0f); }

// Next to one control of stretch 1, the space takes 10000 of 10001 parts of the spare room.
void GuiLayout::FlexibleSpace() { AddSpace(0.0f, c_flexibleStretch); }

void GuiLayout::BeginHorizontal(GuiLayoutOptions options) { BeginHorizontal(GuiStyle::none(), options); }

void GuiLayout::BeginHorizontal(const GuiStyle& style, GuiLayoutOptions options) {
    BeginGroup(NodeKind::Group, false, style, options);
}

void GuiLayout::EndHorizontal() { EndGroup(); }

void GuiLayout::BeginVertical(GuiLayoutOptions options) { BeginVertical(GuiStyle::none(), options); }

void GuiLayout::BeginVertical(const GuiStyle& style, GuiLayoutOptions options) {
    BeginGroup(NodeKind::Group, true, style, options);
}

void GuiLayout::EndVertical() { EndGroup(); }

Vector2 GuiLayout::BeginScrollView(const Vector2& scrollPosition, GuiLayoutOptions options) {
    State& s = S();
    if (!InPass()) return scrollPosition;
    BeginGroup(NodeKind::Scroll, true, Gui::Skin().scrollView, options);
    // Without a solved node for this view there is nothing to clamp against, so the position goes
    // back unchanged.
    if (s.pass == Pass::Layout || s.dummyDepth > 0 || s.broken || s.cursors.size() <= 1 || !s.cursors.back().scroll)
        return scrollPosition;
    const Node& n = s.layout->nodes[s.cursors.back().node];
    // Converted while the outer clip is still the current one, because the view lies in its
    // parent's coordinates.
    const Rect screen = ToScreen(n.GetRect());
    const float viewWidth = n.size[0] - (n.bar[1] ? n.barSize[1] : 0.0f);
    const float viewHeight = n.size[1] - (n.bar[0] ? n.barSize[0] : 0.0f);
    // Content 300 high in a view of 100 allows y from 0 to 200. Content smaller than the view
    // allows only 0.
    const Vector2 position(std::clamp(scrollPosition.x, 0.0f, std::max(0.0f, n.contentSize[0] - viewWidth)),
                           std::clamp(scrollPosition.y, 0.0f, std::max(0.0f, n.contentSize[1] - viewHeight)));
    const Rect view(screen.x, screen.y, std::max(0.0f, viewWidth), std::max(0.0f, viewHeight));
    if (s.pass == Pass::Repaint) {
        // Recorded before the new clip is pushed, so the view's own frame is cut only by the outer
        // clip.
        Record(GuiDrawKind::ScrollView, screen, GuiContent(), Gui::Skin().scrollView);
        GuiDrawRecord& r = s.draws.back();
        r.scrollPosition = position;
        r.contentSize = Vector2(n.contentSize[0], n.contentSize[1]);
    }
    // Children are placed from the content's own origin; this offset moves them to the view, less
    // the scrolled distance. Intersecting with the outer clip keeps a nested view from showing
    // beyond its parent.
    s.clips.push_back(Clip{Vector2(view.x - position.x, view.y - position.y), Intersect(view, CurrentClip().rect)});
    return position;
}

void GuiLayout::EndScrollView() { EndGroup(); }

}  // namespace Platform
