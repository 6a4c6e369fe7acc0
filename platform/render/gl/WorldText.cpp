/*
 * Draws world-space text as coloured, textured triangles. One pass over the registered renderers
 * drops those that are not text, are hidden or empty, or lie out of the camera's sight. The glyph
 * quads of a remaining text are transformed to world space on the CPU and handed over with its
 * shared material and the font atlas, one DrawGlyphTriangles call per text.
 */
#include "platform/render/gl/WorldText.h"

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/TextMesh.h"
#include "platform/render/gl/Internal.h"

namespace Platform::Gl::Detail {

void DrawWorldTexts(const Camera& camera, const Matrix4x4& viewProjection, const Vector3&) {
    const WorldFont* font = nullptr;
    static std::vector<float>* scratch = new std::vector<float>;  // kept: no allocation once warm
    for (const Platform::Renderer* r : Platform::Renderer::All()) {
        auto* text = dynamic_cast<const TextMesh*>(r);
        if (!text || !text->IsShown() || text->Text().empty()) continue;
        if (!camera.CanSee(text->GetBounds(), text->GetSceneObject()->Layer(), viewProjection)) continue;
        // Fetched at the first visible text, so a view without text never asks for the font.
        // Without a font no text can be drawn, so the whole pass ends.
        if (!font && !(font = WorldFont::Get())) return;
        const Matrix4x4 model = text->GetTransform()->LocalToWorldMatrix();
        auto& v = *scratch;
        v.clear();
        for (const TextMesh::Glyph& g : text->Glyphs()) {
            const Color c = g.color * text->color;
            // Bold: drawn twice, the second a hair to the right.
            const float widen = g.bold ? (g.max.x - g.min.x) * 0.08f : 0.0f;
            for (int pass = 0; pass < (g.bold ? 2 : 1); ++pass) {
                // The shift is in the text's local space: a bold glyph 0.5 wide is drawn at 0 and
                // again at 0.04, before the model matrix scales it.
                const float dx = widen * static_cast<float>(pass);
                const Vector3 corners[4] = {MultiplyPoint3x4(model, Vector3(g.min.x + dx, g.min.y, 0)),
                                            MultiplyPoint3x4(model, Vector3(g.min.x + dx, g.max.y, 0)),
                                            MultiplyPoint3x4(model, Vector3(g.max.x + dx, g.max.y, 0)),
                                            MultiplyPoint3x4(model, Vector3(g.max.x + dx, g.min.y, 0))};
                const Vector2 uv[4] = {{g.uvMin.x, g.uvMin.y}, {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}};
                // Two triangles sharing the diagonal 0-2. A vertex is nine floats (position, uv,
                // colour), so a quad adds 54; the array carries no layout of its own, so this
                // order must match what DrawGlyphTriangles reads.
                for (int i : {0, 1, 2, 0, 2, 3})
                    v.insert(v.end(), {corners[i].x, corners[i].y, corners[i].z, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a});
            }
        }
        DrawGlyphTriangles(v, text->SharedMaterial().get(), *font->Atlas());
    }
}

}  // namespace Platform::Gl::Detail
