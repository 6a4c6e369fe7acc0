// The stored spline record: read, turned into a spline, evaluated, written and read again.
#include <cmath>
#include <exception>

#include "fuzz/FuzzSupport.h"
#include "spline/model/CompileNodeDataSerialized.h"
#include "spline/model/Spline.h"

using Orvane::Core::Data::Storage::Data::CompileNodeDataSerialized;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLogs();
    auto record = CompileNodeDataSerialized::FromJson(Fuzz::Text(data, size), "fuzz");
    if (!record) return 0;
    const std::string written = record->ToJson();
    CompileNodeDataSerialized::FromJson(written, "fuzz (written back)");
    std::shared_ptr<Orvane::Core::Spline::Spline> spline;
    try {
        spline = Orvane::Core::Spline::SplineFactory::Create(record->SplineAlgorithm, record->MappingStep,
                                                             std::move(record->CompiledNodes));
    } catch (const std::exception&) {
        return 0;  // refused settings are reported by an exception
    }
    // Evaluation of a spline too short to evaluate raises; that is the documented refusal.
    try {
        const float length = spline->GetTotalLength();
        for (float at : {0.0f, 0.5f * length, length, -1.0f, length + 1.0f}) spline->CalculateWithLength(at);
        for (float t : {0.0f, 0.25f, 1.0f}) spline->Calculate(t);
    } catch (const std::exception&) {
    }
    return 0;
}
