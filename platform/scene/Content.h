#pragma once
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/scene/JsonValues.h"

namespace Platform {

// Content loading (scene files and templates), with errors logged against file and object path.
namespace Content {
// Builds the objects of a scene file into the scene; false when the file is missing or malformed.
bool LoadSceneFile(const std::string& file, Scene& scene);
// Builds objects from a parsed description list into the scene (tests and tools).
void BuildInto(const Json& objects, const std::string& where, Scene& scene);
// Serialises a live subtree into the content format.
Json Serialize(const SceneObject& root);
// Index of a component within the depth-first list of components of a subtree; -1 if outside.
int ComponentIndex(const SceneObject& root, const Component* c);
Component* ComponentAt(const SceneObject& root, int index);
}  // namespace Content

}  // namespace Platform
