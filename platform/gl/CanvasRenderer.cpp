/*
 * Turns root canvases into triangles and draws them over a camera's finished picture. Draw sorts
 * the canvases by render mode, picks a canvas-to-clip matrix and depth setting for each, and hands
 * them to DrawCanvas, which uploads the mesh and issues one draw call per batch. All canvases
 * share one lazily built Pipeline, whose mesh and vertex buffer are refilled for each canvas, so a
 * canvas must be drawn before the next is built. Prepare has to succeed before DrawCanvas runs.
 */
#include "platform/gl/CanvasRenderer.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/scene/RenderTarget.h"
#include "platform/scene/Texture.h"
#include "platform/gl/Gl.h"
#include "platform/gl/Internal.h"
#include "platform/gl/Program.h"
#include "platform/gl/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Platform::Gl::CanvasRenderer {

namespace {

// The attribute pointers in Prepare count on eight floats without padding: groups of 2, 2 and 4,
// at bytes 0, 8 and 16 of a 32-byte vertex.
static_assert(sizeof(UI::UIVertex) == 8 * sizeof(float), "canvas vertices are uploaded as they are");

enum Uniform { uCanvasToClip };
constexpr const char* c_uniforms[] = {"uCanvasToClip"};

struct Pipeline {
    bool tried = false;
    Program programs[2];  // untextured, textured
    GLuint vao = 0, vbo = 0;
    UI::UIMesh mesh;  // kept between frames: no allocation once warm

    bool Prepare() {
        // Only the first call tries to build; later ones just report whether both programs are
        // ready, so a failed build is not repeated every frame.
        if (tried) return programs[0].Ready() && programs[1].Ready();
        tried = true;
        if (!programs[0].Build("canvas.vert", "canvas.frag", c_uniforms, "#define TEXTURED 0") ||
            !programs[1].Build("canvas.vert", "canvas.frag", c_uniforms, "#define TEXTURED 1"))
            return false;
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        // The buffer must be bound before the pointer calls, since the vertex array records
        // whichever buffer is bound at each of them.
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        constexpr GLsizei stride = sizeof(UI::UIVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
        glBindVertexArray(0);
        return true;
    }
};
Pipeline& P() {
    static Pipeline* p = new Pipeline;  // its names live as long as the context: the whole process
    return *p;
}

// Canvas units, scaled by s, to clip space across an area of w by h pixels.
Matrix4x4 PixelsToClip(float s, float w, float h) {
    Matrix4x4 m(1.0f);
    // At s = 2 and w = 800, x = 0 goes to -1 and x = 400 goes to 2 * 2 / 800 * 400 - 1 = 1.
    m[0][0] = 2.0f * s / w;
    m[1][1] = 2.0f * s / h;
    m[3] = Vector4(-1.0f, -1.0f, 0.0f, 1.0f);
    return m;
}

void DrawCanvas(const UI::Canvas& canvas, const Matrix4x4& toClip) {
    Pipeline& p = P();
    canvas.BuildMesh(p.mesh);
    if (p.mesh.vertices.empty()) return;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(p.vao);
    // The array buffer binding is not part of the vertex array's state, so it is set again for the
    // upload.
    glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.mesh.vertices.size() * sizeof(UI::UIVertex)), p.mesh.vertices.data(),
                 GL_STREAM_DRAW);
    // Uniforms belong to a program, so the matrix is set whenever the program changes. Starting
    // from null makes the first batch set it for this canvas, even if the previous canvas ended on
    // the same program.
    const Program* bound = nullptr;
    for (const UI::UIBatch& b : p.mesh.batches) {
        const bool textured = b.texture && b.texture->Width() > 0 && b.texture->Height() > 0;
        const Program& program = p.programs[textured ? 1 : 0];
        if (bound != &program) {
            bound = &program;
            program.Use();
            glUniformMatrix4fv(program[uCanvasToClip], 1, GL_FALSE, &toClip[0][0]);
        }
        if (textured) glBindTexture(GL_TEXTURE_2D, Detail::UploadTexture(*b.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    glBindVertexArray(0);
}

}  // namespace

bool DrawsOverlays(const Camera& camera) {
    if (camera.targetTexture) return false;
    const Camera* last = nullptr;
    for (const Camera* c : Camera::AllCameras()) {
        if (!c->IsAlive() || !c->IsActiveAndEnabled() || c->targetTexture) continue;
        // The highest depth wins, and a tie goes to the camera created later: of depths 0, 5 and
        // 5, the newer of the two fives.
        if (!last || c->depth > last->depth || (c->depth == last->depth && c->CreationOrder() > last->CreationOrder())) last = c;
    }
    // When no active camera draws to the screen, whichever camera is asked about gets the
    // overlays.
    return last == &camera || !last;
}

void Draw(const Camera& camera, const float* viewProjectionData, RenderTarget& target) {
    const auto& canvases = UI::Canvas::RootCanvasesInOrder();
    if (canvases.empty() || !P().Prepare()) return;
    Matrix4x4 viewProjection;
    std::copy(viewProjectionData, viewProjectionData + 16, &viewProjection[0][0]);
    const bool overlays = target.IsScreen() && DrawsOverlays(camera);
    const bool hasDepth = target.HasDepthBuffer();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Canvases may be tested against the scene's depth but never write to it, so they do not hide
    // one another by depth.
    glDepthMask(GL_FALSE);
    // World-space canvases meet the scene's depth; the others lie over it, overlays last.
    static std::vector<const UI::Canvas*> order;
    // Both partitions are stable, so canvases of one kind keep their given order: overlay A, world
    // B, camera C becomes B, A, C and then B, C, A.
    order.assign(canvases.begin(), canvases.end());
    std::stable_partition(order.begin(), order.end(),
                          [](const UI::Canvas* c) { return c->EffectiveRenderMode() == UI::RenderMode::WorldSpace; });
    std::stable_partition(order.begin(), order.end(),
                          [](const UI::Canvas* c) { return c->EffectiveRenderMode() != UI::RenderMode::ScreenSpaceOverlay; });
    for (const UI::Canvas* canvas : order) {
        switch (canvas->EffectiveRenderMode()) {
            case UI::RenderMode::WorldSpace:
                if (!camera.cullingMask.Contains(canvas->GetSceneObject()->Layer())) break;
                if (hasDepth) glEnable(GL_DEPTH_TEST);
                DrawCanvas(*canvas, viewProjection * canvas->CanvasToWorld());
                break;
            case UI::RenderMode::ScreenSpaceCamera:
                if (canvas->worldCamera.Get() != &camera) break;
                glDisable(GL_DEPTH_TEST);
                DrawCanvas(*canvas, PixelsToClip(canvas->ScaleFactor(), static_cast<float>(viewport[2]), static_cast<float>(viewport[3])));
                break;
            case UI::RenderMode::ScreenSpaceOverlay:
                if (!overlays) break;
                glDisable(GL_DEPTH_TEST);
                glViewport(0, 0, target.Width(), target.Height());
                // A scissor box smaller than the target would clip the overlay, so the test is off
                // for this draw. It is turned on again, with the camera's viewport restored, for
                // what follows.
                glDisable(GL_SCISSOR_TEST);
                DrawCanvas(*canvas, PixelsToClip(canvas->ScaleFactor(), static_cast<float>(target.Width()),
                                                 static_cast<float>(target.Height())));
                glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
                glEnable(GL_SCISSOR_TEST);
                break;
        }
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    if (hasDepth) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
}

}  // namespace Platform::Gl::CanvasRenderer
