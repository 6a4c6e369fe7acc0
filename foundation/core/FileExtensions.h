#pragma once
#include <string>

namespace Thornquill::Core {

class FileExtensions {
public:
    FileExtensions() = delete;

    // Moves an existing file, creating the destination folder when it is missing. A missing
    // source or a root-path destination does nothing; a bare file name or a destination that
    // already exists is refused with an ArgumentException and nothing is moved.
    static void MoveSafe(const std::string& sourceFileName, const std::string& destFileName);
};

}  // namespace Thornquill::Core
