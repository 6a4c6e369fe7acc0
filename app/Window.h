#pragma once
// The desktop window on SDL2: the window, its OpenGL 3.3 core context and its events. Only the
// game's executable links SDL.
#include <memory>
#include <string>

#include "platform/input/DesktopInput.h"

struct SDL_Window;
typedef void* SDL_GLContext;

namespace Velkoria::App {

class Window {
public:
    struct Options {
        int width = 1280, height = 720;
        bool fullscreen = false;
    };

    ~Window();

    // Opens the window with its context made current and the renderer drawing into it. Null,
    // with the reason, when SDL shows nothing (its offscreen or dummy driver) or cannot make a
    // window or context.
    static std::unique_ptr<Window> Open(const Options& options, std::string& failure);

    // Applies the drawable size and the display's pixel density to the screen; again after
    // every start of the game, which resets the screen.
    void ApplyScreen();
    // Feeds the pending events to the input; false once the player closed the window.
    bool PollEvents();
    void ToggleFullscreen();
    void Swap();
    // Whether the swap waits for the display's refresh.
    bool VSync() const { return _vsync; }

    const std::shared_ptr<Platform::DesktopInput>& Input() const { return _input; }

private:
    Window() = default;
    void UpdateSize();

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    std::shared_ptr<Platform::DesktopInput> _input = std::make_shared<Platform::DesktopInput>();
    int _pixelWidth = 1, _pixelHeight = 1;
    float _dpi = 96.0f;
    bool _vsync = false;
};

}  // namespace Velkoria::App
