#pragma once
// A linked GL program and the locations of its uniforms, each looked up once by name when it is
// built; draws then address uniforms by their slot in the table given to Build.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gl/Gl.h"

namespace Platform::Gl {

// The text of a shader file built into the view ("mesh.frag"), each line `#include "x"`
// replaced by the text of file x; empty when there is no such file.
std::string ShaderSource(std::string_view file);

class Program {
public:
    // Compiles both stages with the defines put after their version line, links them and looks
    // every uniform up. A failure is logged with the compiler's words; Ready() is then false.
    bool Build(std::string_view vertexFile, std::string_view fragmentFile, std::span<const char* const> uniforms,
               std::string_view defines = {});
    // The same from shader text rather than files.
    bool BuildFromText(const std::string& vertex, const std::string& fragment, std::span<const char* const> uniforms,
                       std::string_view defines = {});
    bool Ready() const { return _id != 0; }
    GLuint Id() const { return _id; }
    void Use() const { glUseProgram(_id); }
    // The location of the uniform in that slot of the table; -1 when the program has no such
    // active uniform (setting it is then a no-op), or the slot is out of range.
    GLint operator[](size_t slot) const { return slot < _locations.size() ? _locations[slot] : -1; }
    size_t UniformCount() const { return _locations.size(); }

private:
    GLuint _id = 0;
    std::vector<GLint> _locations;
};

}  // namespace Platform::Gl
