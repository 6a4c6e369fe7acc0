/*
 * Builds world-space triangles on the CPU from the glyph quads of visible TextMesh renderers and
 * passes them on in batches. Texts go out in the order Renderer::All() yields them, with no
 * distance sort here. Depth testing is shared GL state: with hasDepth it is set per text and left
 * enabled at the end, otherwise it is not touched.
 */
#include "platform/gl/WorldText.h"

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/TextMesh.h"
#include "platform/gl/Gl.h"
#include "platform/gl/Internal.h"
#include "platform/scene/text/Font.h"

namespace Platform::Gl::Detail {

void DrawWorldTexts(const Camera& camera, const Matrix4x4& viewProjection, bool hasDepth) {
    // Shared by all calls and refilled for each run, so calls must not overlap.
    static std::vector<float>* scratch = new std::vector<float>;  // kept: no allocation once warm
    for (const Platform::Renderer* r : Platform::Renderer::All()) {
        auto* text = dynamic_cast<const TextMesh*>(r);
        if (!text || !text->IsShown() || text->Text().empty()) continue;
        if (!camera.CanSee(text->GetBounds(), text->GetSceneObject()->Layer(), viewProjection)) continue;
        // Both branches set the state, because the previous text may have left it the other way.
        if (hasDepth) {
            if (DrawnOverScene(*text)) glDisable(GL_DEPTH_TEST);
            else glEnable(GL_DEPTH_TEST);
        }
        const Matrix4x4 model = text->GetTransform()->LocalToWorldMatrix();
        const auto& glyphs = text->Glyphs();
        auto& v = *scratch;
        // One draw per run of glyphs from the same style's atlas.
        for (size_t from = 0; from < glyphs.size();) {
            const FontStyle style = glyphs[from].style;
            v.clear();
            size_t to = from;
            // Only neighbours merge, which keeps glyph order: styles A A B A give three draws, of
            // 2, 1 and 1 glyphs.
            for (; to < glyphs.size() && glyphs[to].style == style; ++to) {
                const TextMesh::Glyph& g = glyphs[to];
                const Color c = g.color * text->color;
                const Vector3 corners[4] = {MultiplyPoint3x4(model, Vector3(g.min.x, g.min.y, 0)),
                                            MultiplyPoint3x4(model, Vector3(g.min.x, g.max.y, 0)),
                                            MultiplyPoint3x4(model, Vector3(g.max.x, g.max.y, 0)),
                                            MultiplyPoint3x4(model, Vector3(g.max.x, g.min.y, 0))};
                const Vector2 uv[4] = {{g.uvMin.x, g.uvMin.y}, {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}};
                // Two triangles sharing the 0-2 diagonal: 6 vertices of 9 floats, so 54 floats per
                // glyph.
                for (int i : {0, 1, 2, 0, 2, 3})
                    v.insert(v.end(), {corners[i].x, corners[i].y, corners[i].z, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a});
            }
            const auto& atlas = TextEngine::GlyphAtlas::For(style).Texture();
            // Without an atlas texture the run is skipped, and the loop still advances.
            if (atlas) DrawGlyphTriangles(v, text->SharedMaterial().get(), *atlas);
            from = to;
        }
    }
    if (hasDepth) glEnable(GL_DEPTH_TEST);
}

}  // namespace Platform::Gl::Detail
