/*
 * Keeps a spline in local space, evaluates it in world space and converts it to and from the JSON
 * text stored with the scene. Saving refreshes the text from the spline, and loading builds a new
 * spline from the text, so the two agree only after one of these steps.
 */
#include "spline/model/SplineBehaviour.h"

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "spline/model/CompileNodeDataSerialized.h"

VELKORIA_COMPONENT(Orvane::Core::Spline::SplineBehaviour);

namespace Orvane::Core::Spline {

using ::Orvane::Core::Algorithm::Data::SplineAlgorithmType;
using ::Orvane::Core::Data::Storage::Data::CompileNodeDataSerialized;

SplineBehaviour::SplineBehaviour() : _spline(CreateInitialSpline()) {}

std::shared_ptr<SplineBehaviour::SplineType> SplineBehaviour::CreateInitialSpline() {
    return SplineFactory::Create(SplineAlgorithmType::Bezier, 0.1f, std::nullopt);
}

SplineBehaviour::SplinePoint SplineBehaviour::Calculate(float time) const { return ToGlobal(_spline->Calculate(time)); }

SplineBehaviour::SplinePoint SplineBehaviour::CalculateWithLength(float length) const {
    return ToGlobal(_spline->CalculateWithLength(length));
}

SplineBehaviour::SplinePoint SplineBehaviour::ToGlobal(const SplinePoint& localPoint) const {
    const Platform::Transform* t = GetTransform();
    // Scale in the transform affects the position, while the rotation is combined with the
    // transform's rotation alone.
    return SplinePoint(t->TransformPoint(localPoint.Position()), t->Rotation() * localPoint.Rotation());
}

SplineBehaviour::SplinePoint SplineBehaviour::ToLocal(const SplinePoint& globalPoint) const {
    const Platform::Transform* t = GetTransform();
    // The inverse stands on the left because ToGlobal multiplies the transform's rotation from the
    // left; the other order would not undo it.
    return SplinePoint(t->InverseTransformPoint(globalPoint.Position()),
                       glm::inverse(t->Rotation()) * globalPoint.Rotation());
}

void SplineBehaviour::Fields(Platform::FieldVisitor& v) { v("_json", _json); }

void SplineBehaviour::OnBeforeSerialize() {
    // The compiled nodes are written, not the control points, so an edit enters the record once
    // the spline has been compiled.
    _json = CompileNodeDataSerialized{_spline->AlgorithmType(), _spline->MappingStep(), _spline->CompiledNodes()}.ToJson();
}

void SplineBehaviour::OnAfterDeserialize() {
    if (_json.empty()) {
        _spline = CreateInitialSpline();
        return;
    }
    auto record = CompileNodeDataSerialized::FromJson(_json, Thornquill::StageCore::ComponentExtensions::GetFullName(this));
    _spline = record ? SplineFactory::Create(record->SplineAlgorithm, record->MappingStep, std::move(record->CompiledNodes))
                     : CreateInitialSpline();
}

}  // namespace Orvane::Core::Spline
