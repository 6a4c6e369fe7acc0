/*
 * Builds one story canvas from a template and passes the level's segments to it. Load must run
 * before Play can show a story; while story is switched off or the canvas is missing, Play calls
 * the completion straight away. Update turns the release of a tap or click into a skip, and
 * OnReset hands a level reload on to the canvas.
 */
#include "level/story/StoryController.h"

#include "foundation/stagecore/extensions/TransformExtensions.h"
#include "platform/core/Debug.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "presentation/controllers/DifficultyController.h"

namespace Zephon::Logic::Controllers {

VELKORIA_COMPONENT(Zephon::Logic::Controllers::StoryController);

void StoryController::Load(std::shared_ptr<DifficultyController> difficulty) {
    // No difficulty counts as story on.
    _enableStory = difficulty ? difficulty->EnableStory() : true;
    auto canvasTemplate = Platform::Resources::Load<Platform::Template>(c_storyCanvasTemplate);
    Platform::SceneObject* canvas = canvasTemplate ? Platform::Instantiate(canvasTemplate) : nullptr;
    _storyCanvas = canvas ? canvas->GetComponent<::Zephon::Story::StoryCanvas>() : nullptr;
    if (!_storyCanvas) {
        Platform::Debug::LogError(std::string("Template ") + c_storyCanvasTemplate + " could not be loaded");
        // The instance exists but lacks the StoryCanvas component, so nothing would ever use it.
        if (canvas) Platform::DestroyImmediate(canvas);
        return;
    }
    canvas->GetTransform()->SetParent(GetTransform(), true);
    ::Thornquill::StageCore::TransformExtensions::Reset(canvas->GetTransform());
    canvas->SetName("StoryCanvas");
    _storyCanvas->Load();
}

void StoryController::Play(::Zephon::Story::StorySegment* storySegment, bool isSkippable,
                           ::Zephon::Story::StoryCompleteDelegate storySegmentCompleted) {
    auto* canvas = _storyCanvas.Get();
    // Without a canvas the story cannot be told; the level must not wait for it.
    if (!_enableStory || !canvas) {
        if (storySegmentCompleted) storySegmentCompleted();
        return;
    }
    canvas->PlayStory(storySegment, isSkippable, std::move(storySegmentCompleted));
}

void StoryController::Update() {
    auto* canvas = _storyCanvas.Get();
    if (!canvas || !canvas->IsPlaying()) return;
    const bool touchEnded =
        Platform::Input::TouchCount() > 0 && Platform::Input::GetTouch(0).phase == Platform::TouchPhase::Ended;
    // One call even if a touch and the mouse button end in the same frame, so a single tap skips
    // one part, not two.
    if (touchEnded || Platform::Input::GetMouseButtonUp(0)) canvas->SkipStory();
}

void StoryController::OnReset() {
    auto* canvas = _storyCanvas.Get();
    if (!canvas) return;
    canvas->OnReset();
}

}  // namespace Zephon::Logic::Controllers
