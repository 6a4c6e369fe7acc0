/*
 * Shows one pack's gem count, title and price, and forwards a press to the action given to Render.
 * The price comes later, from a routine on the static host; its handle is kept so that the next
 * Render can stop a request still running.
 */
#include "progression/store/StoreSlotButton.h"

#include <string>

#include "foundation/stagecore/timers/StaticRoutine.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Graphic.h"

namespace Zephon::MenuLogic::Store {

using Thornquill::StageCore::Timers::StaticRoutine;

void StoreSlotButton::Fields(Platform::FieldVisitor& v) {
    v("_titleText", _titleText);
    v("_priceText", _priceText);
    v("_gemCountText", _gemCountText);
}

void StoreSlotButton::ShowGemCount(int gems) {
    if (auto* text = _gemCountText.Get()) text->SetText(std::to_string(gems));
}

void StoreSlotButton::Render(const MetadataRoutine& getProductMetadata, const std::string& title,
                             Platform::Action selectAction) {
    _selectAction = std::move(selectAction);
    if (auto* text = _titleText.Get()) text->SetText(title);
    // Done before the new request starts, so that a late answer to the old one cannot overwrite
    // the new price. It also applies when no new routine is given.
    StopPriceRequest();
    if (!getProductMetadata) return;
    // Captured in place of `this`, since the request runs on the static host and can outlast the
    // button.
    Platform::Ref<Platform::UI::Text> priceText = _priceText;
    _priceRequest = StaticRoutine::Instance()->StartRoutine(
        getProductMetadata([priceText](const Platform::Services::ProductMetadata& metadata) {
            if (auto* text = priceText.Get()) text->SetText(metadata.localizedPriceString);
        }));
}

void StoreSlotButton::OnSelect() {
    if (_selectAction) _selectAction();
}

void StoreSlotButton::StopPriceRequest() {
    // A running request means its host lives.
    if (_priceRequest.IsRunning()) StaticRoutine::Instance()->StopRoutine(_priceRequest);
    _priceRequest = Platform::RoutineHandle();
}

}  // namespace Zephon::MenuLogic::Store

VELKORIA_COMPONENT(Zephon::MenuLogic::Store::StoreSlotButton);
VELKORIA_METHOD(Zephon::MenuLogic::Store::StoreSlotButton, OnSelect);
