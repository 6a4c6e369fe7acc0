#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/scene/text/TextLayout.h"

namespace Platform {
class Texture;
}

namespace Platform::UI {

// A part of an image texture to draw: rect in pixels, pivot (0..1 of the rect), pixels per
// unit, and the border that a sliced image keeps unstretched (pixels from the left, bottom,
// right and top edges). Content: <path>.sprite.json {"texture": "UI/Atlas", "rect": [x, y, w,
// h], "pivot": [0.5, 0.5], "pixelsPerUnit": 100, "border": [l, b, r, t]}; a plain <path>.png
// loads as a sprite of the whole texture.
class Sprite : public Object {
public:
    // A rect reaching outside the texture, or a missing texture, is logged and gives nothing. A
    // border that is negative or wider than the rect is logged and dropped.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& rect,
                                          Vector2 pivot = Vector2(0.5f), float pixelsPerUnit = 100.0f,
                                          Vector4 border = Vector4(0.0f));
    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    const Rect& GetRect() const { return _rect; }
    Vector2 Pivot() const { return _pivot; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    Vector4 Border() const { return _border; }
    Rect UvRect() const;

private:
    Sprite() = default;
    std::shared_ptr<Texture> _texture;
    Rect _rect;
    Vector2 _pivot{0.5f};
    float _pixelsPerUnit = 100.0f;
    Vector4 _border{0.0f};
};
using SpritePtr = std::shared_ptr<Sprite>;

// The nine parts of a sliced sprite over a rect (y up): the corners' positions and their
// texture coordinates. The border takes `unit` rect units a texture pixel, shrunk alike on both
// sides where the rect is too small for it.
struct SliceGrid {
    float xs[4], ys[4], us[4], vs[4];
};
SliceGrid Slice(const Sprite& sprite, const Rect& r, float unit);

// Vertices of a canvas in canvas space, in batches of one texture (none: plain colour).
struct UIVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};
struct UIBatch {
    const Texture* texture = nullptr;
    size_t first = 0, count = 0;  // vertices, three per triangle
};
struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<UIBatch> batches;
    void Clear() {
        vertices.clear();
        batches.clear();
    }
    // A quad of corners bl, tl, tr, br (already in canvas space).
    void Quad(const Texture* texture, const Vector2 (&corners)[4], const Rect& uv, const Color& color);
};

// What canvas elements draw. The colour transition of widgets tints on top of `color`.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    void Fields(FieldVisitor& v) override;
    RectTransform* GetRectTransform();
    Canvas* GetCanvas() const;
    // The tint of a widget's state (white when none).
    Color tint = Color::White();
    void CrossFadeColor(const Color& target) { tint = target; }

    // Appends the element's triangles in canvas space, with its alpha from the canvas groups.
    virtual void Populate(UIMesh& mesh, float groupAlpha) = 0;
    // Whether a canvas point hits it (its rect, by default).
    virtual bool Raycast(Vector2 canvasPoint);

protected:
    Color Shown(float groupAlpha) const;
};

// Sliced: the sprite's border stays at its size (one canvas unit per pixel at 100 pixels per
// unit) and only the middle stretches, so a rounded panel keeps its corners at any size.
enum class ImageType { Simple, Filled, Sliced };
enum class FillMethod { Horizontal, Vertical };

// A sprite (or plain colour) over the rect; filled images show only a share of it (bars).
class Image : public Graphic {
public:
    SpritePtr sprite;
    // Drawn in place of sprite while set (a widget's state picture); not stored.
    SpritePtr overrideSprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // 0 left/bottom, 1 right/top
    float fillAmount = 1.0f;
    bool preserveAspect = false;

    void Fields(FieldVisitor& v) override;
    void Populate(UIMesh& mesh, float groupAlpha) override;
    const SpritePtr& ShownSprite() const { return overrideSprite ? overrideSprite : sprite; }

private:
    void PopulateSliced(UIMesh& mesh, const RectTransform& rt, const Rect& r, const Color& c);
};

// Rich text set into the rect on the shared text engine. Changes are set again before the next
// draw, or at once by ForceMeshUpdate (which works on inactive objects too).
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    void Fields(FieldVisitor& v) override;
    void OnAfterDeserialize() override { _dirty = true; }

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    FontStyle GetFontStyle() const { return _fontStyle; }
    void SetFontStyle(FontStyle style);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment);
    bool WordWrapping() const { return _wrap; }
    void SetWordWrapping(bool wrap);
    bool RichText() const { return _richText; }
    void SetRichText(bool rich);

    // Sets the text again now when it changed.
    void ForceMeshUpdate();
    float PreferredWidth();
    float PreferredHeight();
    Vector2 GetPreferredValues() { return Vector2(PreferredWidth(), PreferredHeight()); }
    float RenderedWidth();
    float RenderedHeight();
    int LineCount();
    const TextEngine::TextLayout& Layout();

    void Populate(UIMesh& mesh, float groupAlpha) override;

private:
    void Rebuild();
    std::string _text;
    float _fontSize = 36.0f;
    FontStyle _fontStyle = FontStyle::Normal;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _wrap = true;
    bool _richText = true;
    bool _dirty = true;
    bool _textChanged = true;
    Vector2 _builtFor{-1.0f};
    Color _builtColor{-1.0f, -1.0f, -1.0f, 1.0f};  // the rgb the glyphs were laid out in
    TextEngine::TextLayout _layout;
};

// A polyline through points given in screen pixels, of a thickness in pixels.
class LineStrip : public Graphic {
public:
    LineStrip() { raycastTarget = false; }
    float thickness = 4.0f;

    void Fields(FieldVisitor& v) override;
    const std::vector<Vector2>& Points() const { return _points; }
    // Replacing the points redraws the line.
    void SetPoints(std::vector<Vector2> points) { _points = std::move(points); }
    void Populate(UIMesh& mesh, float groupAlpha) override;
    bool Raycast(Vector2) override { return false; }

private:
    std::vector<Vector2> _points;
};

}  // namespace Platform::UI

VELKORIA_ENUM_NAMES(Platform::UI::ImageType, {Platform::UI::ImageType::Simple, "Simple"},
                    {Platform::UI::ImageType::Filled, "Filled"},
                    {Platform::UI::ImageType::Sliced, "Sliced"});
VELKORIA_ENUM_NAMES(Platform::UI::FillMethod, {Platform::UI::FillMethod::Horizontal, "Horizontal"},
                    {Platform::UI::FillMethod::Vertical, "Vertical"});
VELKORIA_ENUM_NAMES(Platform::FontStyle, {Platform::FontStyle::Normal, "Normal"}, {Platform::FontStyle::Bold, "Bold"},
                    {Platform::FontStyle::Italic, "Italic"}, {Platform::FontStyle::BoldAndItalic, "BoldAndItalic"});
VELKORIA_ENUM_NAMES(Platform::TextAnchor, {Platform::TextAnchor::UpperLeft, "UpperLeft"},
                    {Platform::TextAnchor::UpperCenter, "UpperCenter"}, {Platform::TextAnchor::UpperRight, "UpperRight"},
                    {Platform::TextAnchor::MiddleLeft, "MiddleLeft"}, {Platform::TextAnchor::MiddleCenter, "MiddleCenter"},
                    {Platform::TextAnchor::MiddleRight, "MiddleRight"}, {Platform::TextAnchor::LowerLeft, "LowerLeft"},
                    {Platform::TextAnchor::LowerCenter, "LowerCenter"}, {Platform::TextAnchor::LowerRight, "LowerRight"});
