# Writes OUT: a C++ table of every shader file in DIR, name and text, so that the view carries
# its shaders inside the program.
file(GLOB _files RELATIVE ${DIR} ${DIR}/*.vert ${DIR}/*.frag ${DIR}/*.glsl)
list(SORT _files)
set(_out "// Made by EmbedShaders.cmake from platform/gl/shaders; do not edit.\n#include <cstddef>\n#include <string_view>\n\nnamespace Platform::Gl::Detail {\n\nstruct ShaderFile {\n    std::string_view name, text;\n};\nextern const ShaderFile c_shaderFiles[] = {\n")
foreach(f IN LISTS _files)
  file(READ ${DIR}/${f} _text)
  string(APPEND _out "    {\"${f}\", R\"glsl(${_text})glsl\"},\n")
endforeach()
list(LENGTH _files _count)
string(APPEND _out "};\nextern const size_t c_shaderFileCount = ${_count};\n\n}  // namespace Platform::Gl::Detail\n")
file(WRITE ${OUT}.new "${_out}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
