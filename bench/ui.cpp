// Canvas UI per frame: laying out and building a menu-sized canvas (50 widgets, 20 texts), drawing
// it over a camera with OpenGL (Mesa's software renderer), and rebuilding a 2,000-character rich text.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/AllocationCounter.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/scene/RenderTarget.h"
#include "platform/testing/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Widgets.h"

using namespace Platform;
using namespace Platform::UI;
using Platform::Testing::World;

namespace {

// Anchors are fractions of the parent's rectangle and the size is added to the span between them.
// With equal anchors it is the size itself; with stretched anchors a negative value shrinks the
// rectangle.
RectTransform* Place(SceneObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

// A menu: five panels of ten buttons; twenty of the buttons carry a label, plus a panel title each.
Canvas* BuildMenu(Camera* camera) {
    SceneObject* root = SceneObject::Create("Menu");
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    // Without a camera the canvas keeps its default render mode, which is enough for a caller that
    // only builds the mesh.
    if (camera) {
        canvas->renderMode = RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = Ref<Camera>(camera);
    }
    root->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    int labels = 0;
    for (int p = 0; p < 5; ++p) {
        SceneObject* panel = SceneObject::Create("Panel", root->GetTransform());
        // Each panel takes a fifth of the width and the full height: panel 2 spans 0.4 to 0.6,
        // less 20 in width and 40 in height.
        Place(panel, {0.2f * static_cast<float>(p), 0}, {0.2f * static_cast<float>(p + 1), 1}, {0, 0}, {-20, -40});
        panel->AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.2f, 0.8f);
        panel->AddComponent<CanvasGroup>();
        for (int b = 0; b < 10; ++b) {
            SceneObject* button = SceneObject::Create("Button", panel->GetTransform());
            // Buttons hang from the middle of the panel's top edge in steps of 90. At a height of
            // 70 that leaves gaps of 20, and the last one sits at -870.
            Place(button, {0.5f, 1}, {0.5f, 1}, {0, -60.0f - 90.0f * static_cast<float>(b)}, {300, 70});
            button->AddComponent<Image>()->color = Color(0.2f, 0.4f, 0.8f, 1);
            button->AddComponent<Button>();
            // Buttons 0, 3, 6 and 9 qualify, four per panel, until the cap of 15. Panels 0 to 2
            // take twelve labels, panel 3 the last three and panel 4 none; with the five titles
            // that makes 20 texts.
            if (b % 3 == 0 && labels < 15) {
                ++labels;
                SceneObject* label = SceneObject::Create("Label", button->GetTransform());
                label->AddComponent<RectTransform>()->Stretch();
                auto* t = label->AddComponent<Text>();
                // Button 3 of panel 1 reads "Option 13". The colour tag and the umlauts make the
                // text pass through markup and characters outside ASCII.
                t->SetText("Option " + std::to_string(p * 10 + b) + " <#ffcc00>Grüße</color>");
                t->SetFontSize(32);
                t->SetAlignment(TextAnchor::MiddleCenter);
            }
        }
        SceneObject* title = SceneObject::Create("Title", panel->GetTransform());
        Place(title, {0, 1}, {1, 1}, {0, 20}, {0, 40});
        title->AddComponent<Text>()->SetText("<b>Panel " + std::to_string(p) + "</b>");
    }
    return canvas;
}

void BM_MenuCanvasLayoutAndMesh(benchmark::State& state) {
    World w;
    Canvas* canvas = BuildMenu(nullptr);
    // Lives outside the loop, so each build can reuse the capacity left by the one before.
    UIMesh mesh;
    canvas->BuildMesh(mesh);  // warm: texts set, glyphs in the atlas
    // Read after the warm build, so first-time allocations are left out of the average per frame.
    const long long before = Allocations();
    for (auto _ : state) {
        canvas->BuildMesh(mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(Allocations() - before) / static_cast<double>(state.iterations()));
    state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
}
BENCHMARK(BM_MenuCanvasLayoutAndMesh)->Unit(benchmark::kMicrosecond);

void BM_MenuCanvasDrawn(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 0);
    World w;
    SceneObject* o = SceneObject::Create("Camera");
    auto* camera = o->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->targetTexture = std::make_shared<RenderTarget>(1280, 720, 24);
    BuildMenu(camera);
    // One frame is drawn before the loop to keep first-use work out of the timing.
    camera->Render();
    for (auto _ : state) camera->Render();
}
BENCHMARK(BM_MenuCanvasDrawn)->Unit(benchmark::kMillisecond);

void BM_RichTextRebuild2000(benchmark::State& state) {
    World w;
    SceneObject* root = SceneObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    SceneObject* o = SceneObject::Create("Story", root->GetTransform());
    Place(o, {0, 0}, {1, 1}, {0, 0}, {-200, -200});
    auto* text = o->AddComponent<Text>();
    std::string a, b;
    while (a.size() < 2000) a += "Die <#ff8800>Flotte</color> erreicht den <b>Rand</b> der Galaxis, schöner als je. ";
    // The size counts bytes, tags included. With UTF-8 a sentence is 83 bytes, so the text is 24
    // whole sentences (1,992 bytes) and the first 8 bytes of another.
    a.resize(2000);
    b = a;
    // The two texts differ in their first letter only. Alternating them gives SetText a changed
    // string every time, so the rebuild cannot be skipped as unchanged, while the amount of work
    // stays the same.
    b[0] = 'd';
    bool flip = false;
    for (auto _ : state) {
        text->SetText(flip ? a : b);
        flip = !flip;
        // Makes the rebuild happen inside the iteration instead of waiting for a frame, which this
        // loop never steps.
        text->ForceMeshUpdate();
        benchmark::DoNotOptimize(text->RenderedHeight());
    }
    state.counters["lines"] = text->LineCount();
}
BENCHMARK(BM_RichTextRebuild2000)->Unit(benchmark::kMicrosecond);

}  // namespace
