/*
 * Turns named entries of a built-in table of shader texts into a linked GL program. Build fetches
 * both texts through ShaderSource, which expands their includes, and hands them to BuildFromText.
 * That inserts the defines, compiles the two stages, links them and records where each uniform
 * ended up. Looking up and expanding text needs no GL, but everything from Compile onwards needs a
 * current context.
 */
#include "platform/gl/Program.h"

#include "platform/core/Debug.h"

namespace Platform::Gl {

namespace Detail {
struct ShaderFile {
    std::string_view name, text;
};
extern const ShaderFile c_shaderFiles[];
extern const size_t c_shaderFileCount;
}  // namespace Detail

namespace {

// Matches the exact name by linear search. An empty result stands for an unknown name as well as
// for a file without text, and the callers treat both as missing.
std::string_view FileText(std::string_view name) {
    for (size_t i = 0; i < Detail::c_shaderFileCount; ++i)
        if (Detail::c_shaderFiles[i].name == name) return Detail::c_shaderFiles[i].text;
    return {};
}

// Includes are resolved one level deep: the shared pieces include nothing themselves.
std::string Expand(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    constexpr std::string_view directive = "#include \"";
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        const size_t close = line.rfind('"');
        // The directive must start in the line's first column and is 10 characters long. In
        // `#include "fog.glsl"` the closing quote is at 18, so the name is the 8 characters from
        // 10. A line ending at the opening quote (close 9) or naming nothing (close 10) is copied
        // unchanged.
        if (line.starts_with(directive) && close > directive.size()) {
            const std::string_view name = line.substr(directive.size(), close - directive.size());
            const std::string_view piece = FileText(name);
            if (piece.empty()) Debug::LogError("Renderer: a shader includes the unknown file '" + std::string(name) + "'");
            out += piece;
        } else {
            out += line;
        }
        // Added even when the last line had no newline, so an included piece never runs into the
        // line after it.
        out += '\n';
        at = end + 1;
    }
    return out;
}

// The defines go after the version line, which must stay first.
std::string WithDefines(const std::string& source, std::string_view defines) {
    if (defines.empty()) return source;
    const size_t line = source.starts_with("#version") ? source.find('\n') : std::string::npos;
    if (line == std::string::npos) return std::string(defines) + "\n" + source;
    return source.substr(0, line + 1) + std::string(defines) + "\n" + source.substr(line + 1);
}

GLuint Compile(GLenum kind, const std::string& source) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    // The null length array makes GL read up to the terminating zero. GL copies the text during
    // the call, so the pointer need not outlive it.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        Debug::LogError(std::string("Renderer: a shader did not compile: ") + log);
        glDeleteShader(shader);
        // Zero is never a valid shader name, so it marks failure; the caller owns any other result
        // and must delete it.
        return 0;
    }
    return shader;
}

}  // namespace

std::string ShaderSource(std::string_view file) {
    const std::string_view text = FileText(file);
    return text.empty() ? std::string() : Expand(text);
}

bool Program::Build(std::string_view vertexFile, std::string_view fragmentFile, std::span<const char* const> uniforms,
                    std::string_view defines) {
    const std::string vertex = ShaderSource(vertexFile), fragment = ShaderSource(fragmentFile);
    if (vertex.empty() || fragment.empty()) {
        Debug::LogError("Renderer: no shader file '" + std::string(vertex.empty() ? vertexFile : fragmentFile) + "'");
        return false;
    }
    return BuildFromText(vertex, fragment, uniforms, defines);
}

bool Program::BuildFromText(const std::string& vertex, const std::string& fragment,
                            std::span<const char* const> uniforms, std::string_view defines) {
    // Cleared before anything can fail, so a failed compile or link leaves Ready() false and every
    // slot at -1.
    _id = 0;
    _locations.assign(uniforms.size(), -1);
    const GLuint vs = Compile(GL_VERTEX_SHADER, WithDefines(vertex, defines));
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, WithDefines(fragment, defines)) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only flagged for deletion here; GL keeps it until the program lets go
    // of it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        Debug::LogError(std::string("Renderer: a shader program did not link: ") + log);
        glDeleteProgram(program);
        return false;
    }
    _id = program;
    // Locations exist only after a successful link. Slot i matches entry i of the caller's table,
    // which is the index operator[] takes.
    for (size_t i = 0; i < uniforms.size(); ++i) _locations[i] = glGetUniformLocation(program, uniforms[i]);
    return true;
}

}  // namespace Platform::Gl
