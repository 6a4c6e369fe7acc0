/*
 * Keeps one process-wide list of receivers and fans each finished stroke out to it. Registering a
 * receiver, or asking about plugin input, first makes sure an active input component exists and
 * that its callback leads back to TouchSamplesReceived, so strokes flow from the component through
 * the callback to the list. The list, the detector, the callback and the cached component all sit
 * in function-local statics, built on first use.
 */
#include "foundation/stagecore/input/AsyncInput.h"

#include <algorithm>
#include <memory>

#include "foundation/stagecore/gestures/ShapeDetector.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace Thornquill::StageCore::Input {

using Platform::Vector2;

namespace {
// A receiver that is a component carries its liveness token, so a destroyed one is never
// called; plain objects are trusted to unregister themselves.
struct ReceiverEntry {
    IAsyncInputReceiver* receiver;
    std::shared_ptr<Platform::ObjectLife> life;
    bool Alive() const { return !life || life->alive; }
};

// Built at the first call, so a receiver may register during static initialisation without
// depending on the order in which source files are initialised.
std::vector<ReceiverEntry>& s_gestureReceivers() {
    static std::vector<ReceiverEntry> list;
    return list;
}

const Shapes::ShapeDetector& s_shapeDetector() {
    static const Shapes::ShapeDetector detector;
    return detector;
}

const ::Thornquill::StageCore::Input::TouchSamplesReceived& s_touchSamplesReceived() {
    static const ::Thornquill::StageCore::Input::TouchSamplesReceived callback =
        [](const std::vector<Vector2>& touchSamples) { AsyncInput::TouchSamplesReceived(touchSamples); };
    return callback;
}

Platform::Ref<AsyncInputHandler>& s_handler() {
    static Platform::Ref<AsyncInputHandler> handler;
    return handler;
}

void DropDead() { std::erase_if(s_gestureReceivers(), [](const ReceiverEntry& e) { return !e.Alive(); }); }

const Platform::Object* ContextOf(IAsyncInputReceiver* receiver) { return dynamic_cast<const Platform::Object*>(receiver); }
}  // namespace

// The input component is checked before the null test, so even a null receiver brings it into
// being. Registering the same pointer again changes nothing: it keeps its first place in the list
// and gets one call per stroke.
void AsyncInput::RegisterGestureReceiver(IAsyncInputReceiver* asyncInputReceiver) {
    CheckBehaviourInstance();
    if (!asyncInputReceiver) return;
    DropDead();
    auto& list = s_gestureReceivers();
    if (std::any_of(list.begin(), list.end(), [&](const ReceiverEntry& e) { return e.receiver == asyncInputReceiver; }))
        return;
    list.push_back(ReceiverEntry{asyncInputReceiver, Platform::Detail::LifeOf(asyncInputReceiver)});
}

void AsyncInput::UnregisterGestureReceiver(IAsyncInputReceiver* asyncInputReceiver) {
    auto& list = s_gestureReceivers();
    auto it = std::find_if(list.begin(), list.end(), [&](const ReceiverEntry& e) { return e.receiver == asyncInputReceiver; });
    if (it != list.end()) list.erase(it);
}

void AsyncInput::ClearGestureReceivers() { s_gestureReceivers().clear(); }

bool AsyncInput::UsesPluginInput() { return CheckBehaviourInstance()->UsesPluginInput(); }

// The cached component is reused only while its scene object is active in the hierarchy. Otherwise
// a search decides, and a new object is created only if the search finds nothing.
AsyncInputHandler* AsyncInput::CheckBehaviourInstance() {
    auto& cached = s_handler();
    AsyncInputHandler* handler = cached.Get();
    if (!handler || !handler->GetSceneObject()->ActiveInHierarchy()) {
        handler = Platform::FindFirstOfType<AsyncInputHandler>();
        if (!handler) {
            Platform::SceneObject* object = Platform::SceneObject::Create("AsyncInputHandler");
            // Kept across loads: a receiver registered just before a scene change keeps its input.
            Platform::KeepAcrossSceneLoads(object);
            handler = object->AddComponent<AsyncInputHandler>();
        }
        cached = handler;
    }
    // Set on every call rather than only after creation, because a component found by the search
    // may not have been connected yet. Repeating it merely replaces the callback with an equal
    // one.
    handler->RegisterCallback(s_touchSamplesReceived());
    return handler;
}

void AsyncInput::TouchSamplesReceived(const std::vector<Vector2>& touchSamples) {
    DropDead();
    auto& list = s_gestureReceivers();
    if (touchSamples.size() == 1) {
        const Vector2 point = touchSamples.front();
        for (size_t i = 0; i < list.size(); ++i) {
            // Copied, not referenced: a receiver may register another one during its call, and the
            // growing vector would then leave a reference dangling. The copy also holds the
            // liveness token for the length of the call.
            ReceiverEntry entry = list[i];
            if (entry.Alive()) Platform::Guard([&] { entry.receiver->OnAsyncTouch(point); }, ContextOf(entry.receiver));
        }
        return;
    }
    // Detection runs once per stroke and its result is shared by all receivers.
    const std::vector<Shapes::ShapeKind> kinds = s_shapeDetector().DetectShapes(touchSamples);
    for (size_t i = 0; i < list.size(); ++i) {
        ReceiverEntry entry = list[i];
        if (entry.Alive())
            Platform::Guard([&] { entry.receiver->OnAsyncShape(kinds, touchSamples); }, ContextOf(entry.receiver));
    }
}

}  // namespace Thornquill::StageCore::Input
