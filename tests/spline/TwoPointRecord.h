#pragma once

// A straight rail of 2 units along z, Hermite, mapping step 1, as the authoring tools store it.
inline const char* const c_twoPointRecord =
    R"({"SplineAlgorithm":0,"MappingStep":1.0,"CompiledNodes":[)"
    R"({"_node":{"_position":{"x":0.0,"y":0.0,"z":0.0},"_rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},)"
    R"("_id":{"Value":"0f8fad5b-d9cb-469f-a165-70867728950e"}},"_compiledPoints":[)"
    R"({"_position":{"x":0.0,"y":0.0,"z":0.0},"_rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0}},)"
    R"({"_position":{"x":0.0,"y":0.0,"z":1.0},"_rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0}},)"
    R"({"_position":{"x":0.0,"y":0.0,"z":2.0},"_rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0}}],"_adjustedMappingStep":1.0},)"
    R"({"_node":{"_position":{"x":0.0,"y":0.0,"z":2.0},"_rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},)"
    R"("_id":{"Value":"7c9e6679-7425-40de-944b-e07fc1f90ae7"}},"_compiledPoints":[)"
    R"({"_position":{"x":0.0,"y":0.0,"z":2.0},"_rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0}}],"_adjustedMappingStep":0.0}]})";
