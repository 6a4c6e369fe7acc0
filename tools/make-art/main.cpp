// Writes the game's procedural art into the content pack: surface textures with their normal
// detail under Surfaces/ and the meshes of the asteroids, the ship, the enemies, the bosses, the
// shards and the mines under Models/.
// A rerun writes the same files; check-content reports when the stored ones drift from them.
//   Usage: make-art [content/Resources]
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/make-art/Art.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
        std::cerr << "usage: make-art [RESOURCES_DIR]   (default: content/Resources)\n";
        return 2;
    }
    const fs::path root = argc == 2 ? fs::path(argv[1]) : fs::path("content/Resources");
    if (!fs::is_directory(root)) {
        std::cerr << "make-art: " << root.string() << " is not a folder\n";
        return 1;
    }
    int written = 0;
    for (const Art::File& f : Art::MakeAll()) {
        const fs::path file = root / f.path;
        std::error_code error;
        fs::create_directories(file.parent_path(), error);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
        if (!out) {
            std::cerr << "make-art: cannot write " << file.string() << "\n";
            return 1;
        }
        ++written;
    }
    std::cout << "make-art: " << written << " files\n";
    return 0;
}
