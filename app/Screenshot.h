#pragma once
// PNG images of the game's last frame for --screenshot.
#include <string>

namespace Velkoria::App {

// Headless: the main camera draws once more into a capture the size of the screen.
// False (with the reason) when there is no main camera or the file cannot be written.
bool CaptureMainCamera(const std::string& path, std::string& failure);
// A window: what the screen shows now, gui included (read before the frame is swapped).
bool CaptureScreen(const std::string& path, std::string& failure);

}  // namespace Velkoria::App
