/*
 * Turns sprites, images, text and polylines into the textured triangles of a canvas.
 * Canvas::BuildMesh walks the live objects from the canvas root, multiplies the group alphas on
 * the way down, and each enabled graphic appends its quads through Populate. Images and text work
 * in their own rect and are carried into canvas space by the rect's matrix; a LineStrip starts
 * from screen pixels instead. Text keeps its layout between builds and makes it again when its
 * settings, box or rgb have changed. Sprites come from a loader that is registered during static
 * initialisation.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/scene/Texture.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Resources.h"

namespace Platform::UI {

// ---- Sprite

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
    if (!texture) {
        Debug::LogError("Sprite: no texture");
        return nullptr;
    }
    // Comparisons with NaN are false, so without this test a NaN rect would pass the range checks
    // below.
    const bool finite = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height);
    if (!finite || rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.xMax() > static_cast<float>(texture->Width()) || rect.yMax() > static_cast<float>(texture->Height())) {
        Debug::LogError("Sprite: the rect lies outside the texture '" + texture->Name() + "'");
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared.
    auto s = std::shared_ptr<Sprite>(new Sprite());
    // The name has to be read before the next line moves the texture pointer away.
    s->SetName(texture->Name());
    s->_texture = std::move(texture);
    s->_rect = rect;
    s->_pivot = pivot;
    // Zero, negative and non-finite values fall back to 100, because slicing divides by this
    // number.
    s->_pixelsPerUnit = pixelsPerUnit > 0.0f && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 100.0f;
    // One NaN or infinite edge makes the whole sum non-finite, so a single test covers all four.
    // Opposite edges must fit together: left 6 and right 6 fit a rect 12 wide but not one 11 wide.
    const bool borderFits = std::isfinite(border.x + border.y + border.z + border.w) && border.x >= 0 && border.y >= 0 &&
                            border.z >= 0 && border.w >= 0 && border.x + border.z <= rect.width &&
                            border.y + border.w <= rect.height;
    if (borderFits) s->_border = border;
    else Debug::LogError("Sprite: the border does not fit the rect of '" + s->Name() + "'");
    return s;
}

Rect Sprite::UvRect() const {
    const float w = static_cast<float>(std::max(1, _texture->Width())), h = static_cast<float>(std::max(1, _texture->Height()));
    return Rect(_rect.x / w, _rect.y / h, _rect.width / w, _rect.height / h);
}

namespace {
std::shared_ptr<Object> LoadSprite(const std::string& resourcePath, const std::string& file) {
    // The suffix is 12 characters long, and the name must be longer than that, so a file must have
    // something before the suffix to be read as JSON.
    const bool json = file.size() > 12 && file.compare(file.size() - 12, 12, ".sprite.json") == 0;
    if (!json) {
        auto texture = Resources::Load<Texture>(resourcePath);
        if (!texture) return nullptr;
        return Sprite::Create(texture, Rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())));
    }
    Json doc;
    if (!ReadJsonFile(file, doc)) return nullptr;
    if (!doc.is_object() || !doc.contains("texture") || !doc["texture"].is_string()) {
        Debug::LogError(file + ": a sprite needs a 'texture' path");
        return nullptr;
    }
    auto texture = Resources::Load<Texture>(doc["texture"].get<std::string>());
    if (!texture) {
        Debug::LogError(file + ": missing texture '" + doc["texture"].get<std::string>() + "'");
        return nullptr;
    }
    // These values stand for the keys the document leaves out: the whole texture, a centred pivot,
    // 100 pixels per unit and no border.
    Rect rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    Vector2 pivot(0.5f);
    Vector4 border(0.0f);
    float ppu = 100.0f;
    // The four numbers are written from rect.x onwards, so this relies on x, y, width and height
    // lying in that order in Rect. A bad rect ends the load, while a bad pivot, scale or border is
    // logged and the sprite is still made.
    if (doc.contains("rect") && !ReadVector(doc["rect"], &rect.x, 4)) {
        Debug::LogError(file + ": 'rect' must be [x, y, width, height]");
        return nullptr;
    }
    if (doc.contains("pivot") && !ReadVector(doc["pivot"], &pivot.x, 2)) Debug::LogError(file + ": 'pivot' must be two numbers");
    if (doc.contains("pixelsPerUnit") && !ReadFloat(doc["pixelsPerUnit"], ppu)) Debug::LogError(file + ": 'pixelsPerUnit' must be a number");
    if (doc.contains("border") && !ReadVector(doc["border"], &border.x, 4)) {
        Debug::LogError(file + ": 'border' must be [left, bottom, right, top]");
        // Clears whatever the failed read left behind, so the sprite gets no border.
        border = Vector4(0.0f);
    }
    auto s = Sprite::Create(texture, rect, pivot, ppu, border);
    if (!s) Debug::LogError(file + ": sprite skipped");
    return s;
}
// Initialising this constant runs the lambda, so the loader is registered without any explicit
// call.
const bool s_spriteLoader = [] {
    Resources::RegisterLoader(typeid(Sprite), {".sprite.json", ".png"}, LoadSprite);
    return true;
}();
}  // namespace

// ---- mesh

void UIMesh::Quad(const Texture* texture, const Vector2 (&c)[4], const Rect& uv, const Color& color) {
    // Only the last batch is compared, which keeps the drawing order: quads with textures A, B, A
    // make three batches, not two. A new batch starts at the present end of the vertices.
    if (batches.empty() || batches.back().texture != texture) batches.push_back(UIBatch{texture, vertices.size(), 0});
    const Vector2 t[4] = {{uv.x, uv.y}, {uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}};
    // Two triangles share the diagonal from bottom left to top right. The vertices are not
    // indexed, so each quad adds six.
    for (int i : {0, 1, 2, 0, 2, 3}) vertices.push_back(UIVertex{c[i], t[i], color});
    batches.back().count += 6;
}

namespace {
// Parents before children, each object's graphics with the alpha of the groups above them.
void BuildFrom(const SceneObject& o, float parentAlpha, UIMesh& mesh) {
    // A group multiplies what comes from above: 0.5 under a parent at 0.5 gives 0.25, or 0.5 when
    // it ignores parent groups.
    float alpha = parentAlpha;
    for (auto& c : o.Components())
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->IsAlive() && g->Enabled())
            alpha = (g->ignoreParentGroups ? 1.0f : alpha) * Math::Clamp01(g->alpha);
    // A fully faded object draws nothing itself, but its children are still visited, since a group
    // further down may ignore the groups above it.
    if (alpha > 0.0f)
        for (auto& c : o.Components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsAlive() && g->Enabled())
                Guard([&] { g->Populate(mesh, alpha); }, g);
    // ActiveSelf is enough here, because the walk only descends from active objects and BuildMesh
    // has checked the root's whole hierarchy.
    for (auto& child : o.Children())
        if (child->IsAlive() && child->ActiveSelf()) BuildFrom(*child, alpha, mesh);
}
}  // namespace

void Canvas::BuildMesh(UIMesh& mesh) const {
    RectTransform::LayoutPass pass;
    const SceneObject* root = GetSceneObject();
    // A text whose new glyphs grow the atlas packs it again into a new texture: what was built
    // before it would point at the freed texture and the glyphs' old places, so the canvas is
    // built once more (its glyphs are all in the atlas by then).
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Every attempt starts empty, so no quad of an abandoned attempt survives and an inactive
        // canvas ends with an empty mesh.
        mesh.Clear();
        if (!root->ActiveInHierarchy()) return;
        // Read before the walk and compared after it: a difference means the atlas was packed
        // again in between. After the third attempt the mesh is kept as it is.
        const uint64_t generation = TextEngine::GlyphAtlas::Generation();
        const SceneObject* parent = root->ParentObject();
        // The walk begins at the canvas, so groups on the objects above it have to be brought in
        // as the starting alpha.
        BuildFrom(*root, parent ? CanvasGroup::AlphaFor(*parent) : 1.0f, mesh);
        if (TextEngine::GlyphAtlas::Generation() == generation) return;
    }
}

// ---- Graphic

void Graphic::Fields(FieldVisitor& v) {
    v("color", color);
    v("raycastTarget", raycastTarget);
}

// Adds a RectTransform when the object has none, so unlike GetCanvas this call can change the
// object.
RectTransform* Graphic::GetRectTransform() {
    auto* rt = GetComponent<RectTransform>();
    return rt ? rt : GetSceneObject()->AddComponent<RectTransform>();
}

Canvas* Graphic::GetCanvas() const {
    auto* rt = GetComponent<RectTransform>();
    return rt ? rt->GetCanvas() : nullptr;
}

bool Graphic::Raycast(Vector2 p) {
    auto* rt = GetComponent<RectTransform>();
    return rt && rt->ContainsCanvasPoint(p);
}

Color Graphic::Shown(float groupAlpha) const {
    Color c = color * tint;
    c.a *= groupAlpha;
    return c;
}

namespace {
// Carries all four corners through the matrix instead of only the minimum and maximum, so a
// rotated rect stays the right shape. They go in the order bl, tl, tr, br that UIMesh::Quad
// expects.
void RectQuad(UIMesh& mesh, const RectTransform& rt, const Rect& local, const Texture* tex, const Rect& uv, const Color& c) {
    const glm::mat3 m = rt.LocalToCanvas();
    const Vector2 corners[4] = {Apply(m, {local.x, local.y}), Apply(m, {local.x, local.yMax()}),
                                Apply(m, {local.xMax(), local.yMax()}), Apply(m, {local.xMax(), local.y})};
    mesh.Quad(tex, corners, uv, c);
}
}  // namespace

// ---- Image

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("sprite", sprite);
    v("type", type);
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("fillAmount", fillAmount);
    v("preserveAspect", preserveAspect);
}

// The order of the steps matters: the aspect fit shrinks the rect first and the fill cuts it
// afterwards, so a fill amount is a share of the fitted picture, not of the whole rect. A sliced
// image takes neither step.
void Image::Populate(UIMesh& mesh, float groupAlpha) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->GetRect();
    const SpritePtr& shown = ShownSprite();
    // A sliced image without a sprite has no border to keep and goes on below as a plain coloured
    // quad.
    if (type == ImageType::Sliced && shown) {
        PopulateSliced(mesh, *rt, r, Shown(groupAlpha));
        return;
    }
    const Texture* tex = shown ? shown->GetTexture().get() : nullptr;
    Rect uv = shown ? shown->UvRect() : Rect(0, 0, 1, 1);
    if (preserveAspect && shown && shown->GetRect().height > 0 && r.height > 0) {
        const float want = shown->GetRect().width / shown->GetRect().height;
        // A 200 by 100 sprite wants a ratio of 2. In a 300 by 100 rect the width becomes 200 and x
        // moves in by 50; in a 100 by 100 rect the height becomes 50 and y moves up by 25.
        if (r.width / r.height > want) {
            const float w = r.height * want;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / want;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    if (type == ImageType::Filled) {
        const float f = std::isfinite(fillAmount) ? Math::Clamp01(fillAmount) : 0.0f;
        if (f <= 0.0f) return;
        const bool fromEnd = fillOrigin == 1;
        if (fillMethod == FillMethod::Horizontal) {
            // Rect and uv are cut by the same share, so the picture is uncovered rather than
            // squeezed. With f 0.25 and a width of 200, 50 units are drawn; from the end they
            // start at 150 and the uv starts at three quarters of its width.
            const float w = r.width * f, uw = uv.width * f;
            if (fromEnd) {
                r.x += r.width - w;
                uv.x += uv.width - uw;
            }
            r.width = w;
            uv.width = uw;
        } else {
            const float h = r.height * f, uh = uv.height * f;
            if (fromEnd) {
                r.y += r.height - h;
                uv.y += uv.height - uh;
            }
            r.height = h;
            uv.height = uh;
        }
    }
    RectQuad(mesh, *rt, r, tex, uv, Shown(groupAlpha));
}

// Positions use the border scaled by unit and shrunk to fit, while texture coordinates use the
// border in pixels, so a shrunk corner still shows its whole picture. Borders of 20 and 20 at unit
// 1 in a rect 30 wide get kx 0.75: both become 15 and the middle has no width.
SliceGrid Slice(const Sprite& s, const Rect& r, float unit) {
    const Vector4 border = s.Border();
    const Rect uv = s.UvRect();
    const Rect px = s.GetRect();
    Vector4 b = border * unit;
    // The second test avoids a division by zero when both borders are zero, and a negative width
    // counts as zero. Each axis has its own factor.
    const float kx = b.x + b.z > r.width && b.x + b.z > 0.0f ? std::max(r.width, 0.0f) / (b.x + b.z) : 1.0f;
    const float ky = b.y + b.w > r.height && b.y + b.w > 0.0f ? std::max(r.height, 0.0f) / (b.y + b.w) : 1.0f;
    b.x *= kx;
    b.z *= kx;
    b.y *= ky;
    b.w *= ky;
    return SliceGrid{{r.x, r.x + b.x, r.xMax() - b.z, r.xMax()},
                     {r.y, r.y + b.y, r.yMax() - b.w, r.yMax()},
                     {uv.x, uv.x + uv.width * border.x / px.width, uv.xMax() - uv.width * border.z / px.width, uv.xMax()},
                     {uv.y, uv.y + uv.height * border.y / px.height, uv.yMax() - uv.height * border.w / px.height,
                      uv.yMax()}};
}

// Populate calls this only when ShownSprite is set, which the dereference below relies on.
void Image::PopulateSliced(UIMesh& mesh, const RectTransform& rt, const Rect& r, const Color& c) {
    const Sprite& s = *ShownSprite();
    // One canvas unit a pixel at 100 pixels per unit.
    const SliceGrid g = Slice(s, r, 100.0f / s.PixelsPerUnit());
    const Texture* tex = s.GetTexture().get();
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips parts without area, such as the left column of a sprite with no left border.
            // Written as negations, the tests skip NaN edges too.
            if (!(g.xs[i + 1] > g.xs[i]) || !(g.ys[j + 1] > g.ys[j])) continue;
            RectQuad(mesh, rt, Rect::MinMaxRect(g.xs[i], g.ys[j], g.xs[i + 1], g.ys[j + 1]), tex,
                     Rect::MinMaxRect(g.us[i], g.vs[j], g.us[i + 1], g.vs[j + 1]), c);
        }
}

// ---- Text

void Text::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("text", _text);
    v("fontSize", _fontSize);
    v("fontStyle", _fontStyle);
    v("alignment", _alignment);
    v("enableWordWrapping", _wrap);
    v("richText", _richText);
    // Reading writes the fields directly, past the setters, so the layout is marked stale here.
    if (v.Reading()) _dirty = _textChanged = true;
}

// Setting an equal string costs nothing. The other setters mark the layout stale without
// comparing, and the work waits until a draw or a measurement needs it, so several changes in a
// row cost one layout.
void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    _dirty = _textChanged = true;
}
void Text::SetFontSize(float size) {
    _fontSize = size;
    _dirty = true;
}
void Text::SetFontStyle(FontStyle style) {
    _fontStyle = style;
    _dirty = true;
}
void Text::SetAlignment(TextAnchor alignment) {
    _alignment = alignment;
    _dirty = true;
}
void Text::SetWordWrapping(bool wrap) {
    _wrap = wrap;
    _dirty = true;
}
void Text::SetRichText(bool rich) {
    _richText = rich;
    _dirty = true;
}

// Lays the text out and records the box and rgb it was made for, which ForceMeshUpdate compares
// later. Without a RectTransform the box is zero.
void Text::Rebuild() {
    auto* rt = GetComponent<RectTransform>();
    const Vector2 box = rt ? rt->CanvasRect().Size() : Vector2(0.0f);
    TextEngine::TextSettings s;
    s.fontSize = _fontSize;
    s.style = _fontStyle;
    s.alignment = _alignment;
    s.wrap = _wrap;
    s.richText = _richText;
    s.box = box;
    // Colour tags replace the text's own rgb; its alpha is applied when drawing, so a fade
    // needs no new layout.
    s.color = Color(color.r, color.g, color.b, 1.0f);
    TextEngine::Layout(_text, s, _layout);
    // Told once per text, not again each time a resized rect sets it anew.
    if (_textChanged)
        for (const std::string& p : _layout.problems) Debug::LogWarning("Text: " + p, GetSceneObject());
    _textChanged = false;
    _builtFor = box;
    _builtColor = s.color;
    _dirty = false;
}

void Text::ForceMeshUpdate() {
    auto* rt = GetComponent<RectTransform>();
    const Vector2 box = rt ? rt->CanvasRect().Size() : Vector2(0.0f);
    // The colour is a public field with no setter to mark the change, so it is compared here.
    // Alpha is left out: fading from 1 to 0 keeps the layout, a new red value makes it again.
    const bool recoloured = color.r != _builtColor.r || color.g != _builtColor.g || color.b != _builtColor.b;
    if (_dirty || box != _builtFor || recoloured) Rebuild();
}

// Every measurement below goes through here, so a width read straight after SetText belongs to the
// new text.
const TextEngine::TextLayout& Text::Layout() {
    ForceMeshUpdate();
    return _layout;
}
float Text::PreferredWidth() { return Layout().preferredWidth; }
float Text::PreferredHeight() { return Layout().preferredHeight; }
float Text::RenderedWidth() { return Layout().renderedWidth; }
float Text::RenderedHeight() { return Layout().renderedHeight; }
int Text::LineCount() { return Layout().lineCount; }

void Text::Populate(UIMesh& mesh, float groupAlpha) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const TextEngine::TextLayout& layout = Layout();
    if (layout.glyphs.empty()) return;
    const glm::mat3 m = rt->LocalToCanvas();
    const Rect r = rt->GetRect();
    TextEngine::CacheGlyphs(layout);  // before any uv is read: a new glyph may repack an atlas
    // Glyph boxes are stored at the atlas raster size; a font size of half that gives k 0.5.
    const float k = layout.fontSize / TextEngine::GlyphAtlas::RasterSize;
    const Color tinted = tint;
    for (const TextEngine::PlacedGlyph& g : layout.glyphs) {
        TextEngine::GlyphAtlas& atlas = TextEngine::GlyphAtlas::For(g.style);
        const TextEngine::AtlasGlyph& a = atlas.Get(g.glyph);
        // The pen positions are already fixed by the layout, so leaving out a glyph shifts none of
        // the others.
        if (a.empty) continue;
        const float x0 = r.x + g.pen.x + a.x0 * k, x1 = r.x + g.pen.x + a.x1 * k;
        const float y0 = r.y + g.pen.y + a.y0 * k, y1 = r.y + g.pen.y + a.y1 * k;
        const Vector2 corners[4] = {Apply(m, {x0, y0}), Apply(m, {x0, y1}), Apply(m, {x1, y1}), Apply(m, {x1, y0})};
        Color c = g.color * tinted;
        // Layout was given an alpha of 1, so the text's own alpha enters here together with that
        // of the groups.
        c.a *= groupAlpha * color.a;
        mesh.Quad(atlas.Texture().get(), corners, a.uv, c);
    }
}

// ---- LineStrip

void LineStrip::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("thickness", thickness);
    v("points", _points);
}

// Converts each point to canvas space by taking off the pixel area's origin and dividing by the
// scale. With origin 0 and scale 2, the point (200, 100) becomes (100, 50), and a thickness of 4
// pixels gives a half width of 1 canvas unit. Each segment is a quad of its own.
void LineStrip::Populate(UIMesh& mesh, float groupAlpha) {
    Canvas* canvas = GetCanvas();
    if (!canvas || _points.size() < 2) return;
    const float scale = canvas->ScaleFactor();
    const Vector2 origin = canvas->PixelArea().Position();
    const float half = (std::isfinite(thickness) ? std::max(thickness, 0.0f) : 0.0f) * 0.5f / scale;
    const Color c = Shown(groupAlpha);
    for (size_t i = 0; i + 1 < _points.size(); ++i) {
        const Vector2 a = (_points[i] - origin) / scale, b = (_points[i + 1] - origin) / scale;
        Vector2 d = b - a;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Two equal points have no direction, and dividing by their distance would give NaN
        // corners.
        if (!(len > 0.0f) || !std::isfinite(len)) continue;
        // The segment's direction turned by 90 degrees, at half the line's width. Adding and
        // subtracting it gives the corners in the order that Quad expects.
        const Vector2 n = Vector2(-d.y, d.x) / len * half;
        const Vector2 corners[4] = {a - n, a + n, b + n, b - n};
        mesh.Quad(nullptr, corners, Rect(0, 0, 1, 1), c);
    }
}

}  // namespace Platform::UI

VELKORIA_COMPONENT(Platform::UI::Image);
VELKORIA_COMPONENT(Platform::UI::Text);
VELKORIA_COMPONENT(Platform::UI::LineStrip);
