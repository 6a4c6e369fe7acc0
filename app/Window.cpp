/*
 * Opens an SDL window with an OpenGL context and turns SDL's events into events of the game's
 * input. Open builds things step by step, and the destructor takes down whatever had been made by
 * then. While the game runs, PollEvents feeds the input before each engine step and Swap shows the
 * drawn frame. Size changes, whether from events or from the fullscreen toggle, go through
 * UpdateSize, which informs the input and, through ApplyScreen, the renderer.
 */
#include "app/Window.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "platform/runtime/Screen.h"
#include "platform/gl/Context.h"
#include "platform/gl/Gl.h"
#include "platform/gl/Renderer.h"

using namespace Platform;

namespace Velkoria::App {

namespace {

// Letters, digits and function keys are unbroken runs in SDL, so the distance from the first one
// carries over: SDLK_c lies 2 after SDLK_a and becomes KeyCode::A + 2. This needs KeyCode to keep
// the same order in those three runs. Keys without a match give None, which PollEvents drops.
KeyCode ToKeyCode(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        default: return KeyCode::None;
    }
}

// SDL numbers the mouse buttons left 1, middle 2, right 3; the game 0 primary, 1 secondary, 2 middle.
int ToMouseButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        // Extra buttons, such as those on the side of a mouse, give -1, and PollEvents skips them.
        default: return -1;
    }
}

// SDL's axis values run from -32768 to 32767, so the far negative end comes out a hair below -1;
// nothing is clamped here.
float StickValue(Sint16 v) { return static_cast<float>(v) / 32767.0f; }

}  // namespace

std::unique_ptr<Window> Window::Open(const Options& options, std::string& failure) {
    // A finger is a touch and the mouse a mouse: neither stands in for the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        failure = std::string("SDL video did not start: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "none";
    if (driverName == "offscreen" || driverName == "dummy") {
        failure = "the video driver '" + driverName + "' shows no window";
        // No Window object exists yet whose destructor would end SDL, so it is ended by hand.
        SDL_Quit();
        return nullptr;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no controllers is no failure

    // SDL applies these attributes to windows created afterwards, so they have to stand before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    std::unique_ptr<Window> w(new Window());
    // With high DPI allowed, the drawable can have more pixels than the window's own size says,
    // which is why UpdateSize asks for both.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->_window = SDL_CreateWindow("Velkoria", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
    if (!w->_window) {
        failure = "no window with the video driver '" + driverName + "': " + SDL_GetError();
        return nullptr;  // the destructor ends SDL
    }
    w->_context = SDL_GL_CreateContext(w->_window);
    if (!w->_context || SDL_GL_MakeCurrent(w->_window, w->_context) != 0) {
        failure = "no OpenGL 3.3 core context with the video driver '" + driverName + "': " + SDL_GetError();
        return nullptr;
    }
    // SDL returns 0 when it accepts the interval. Otherwise _vsync stays false and the clock in
    // main paces the frames by sleeping.
    w->_vsync = SDL_GL_SetSwapInterval(1) == 0;
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(w->_window);
    // When the display or its density is unknown, _dpi keeps its default of 96.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) w->_dpi = ddpi;
    Gl::UseHostContext(true);
    // On a software rasterizer glow doubles a frame and multisampling costs several times it.
    const bool software = Gl::SoftwareRasterizer();
    Gl::Renderer::SetGlow(!software);
    Gl::Renderer::SetMultisampling(software ? 0 : 4);
    // Until this call the pixel size is the 1 by 1 default; it gives the input and the renderer
    // the real one.
    w->UpdateSize();
    // What shows before the first camera draws.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return w;
}

// The renderer lets go of the screen while the context still exists, and the context goes before
// its window. Both checks are needed because Open may fail before either was made.
Window::~Window() {
    if (_context) {
        Gl::Renderer::DetachScreen();
        Gl::UseHostContext(false);
        SDL_GL_DeleteContext(_context);
    }
    if (_window) SDL_DestroyWindow(_window);
    SDL_Quit();
}

// The window size is in the units of SDL's mouse positions, the drawable size in pixels: on a
// display scaled by two, a 1280x720 window has 2560x1440 pixels. The input is given both.
void Window::UpdateSize() {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    SDL_GL_GetDrawableSize(_window, &_pixelWidth, &_pixelHeight);
    _input->SetWindowSize(Vector2(static_cast<float>(ww), static_cast<float>(wh)),
                          Vector2(static_cast<float>(_pixelWidth), static_cast<float>(_pixelHeight)));
    ApplyScreen();
}

// Works from the stored size and density, so main can call it again after a start without asking
// SDL.
void Window::ApplyScreen() {
    Gl::Renderer::AttachScreen(_pixelWidth, _pixelHeight);
    Screen::SetDpi(_dpi);
}

void Window::ToggleFullscreen() {
    // SDL's desktop fullscreen flag contains the plain fullscreen bit, so either kind counts as
    // full.
    const bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Takes the new size at once; a size event that follows merely leads to the same call again.
    UpdateSize();
}

// Empties the whole queue even after a quit event, so input that arrived with it still reaches the
// game's last step.
bool Window::PollEvents() {
    bool open = true;
    SDL_Event e;
    auto at = [](int x, int y) { return Vector2(static_cast<float>(x), static_cast<float>(y)); };
    // Pointers report the screen's pixels, and the game may have set its resolution since.
    _input->SetScreenSize(Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())));
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                // SIZE_CHANGED comes for resizes by the player and by the program alike. Once the
                // focus is gone, key releases no longer arrive here, so everything held is let go;
                // otherwise a key could stay down.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    _input->ReleaseAll();
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    _input->Feed(DesktopEvent::MouseMove(at(e.motion.x, e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int button = ToMouseButton(e.button.button);
                if (button < 0 || e.button.which == SDL_TOUCH_MOUSEID) break;
                const Vector2 p = at(e.button.x, e.button.y);
                _input->Feed(e.type == SDL_MOUSEBUTTONDOWN ? DesktopEvent::MouseDown(button, p)
                                                           : DesktopEvent::MouseUp(button, p));
                break;
            }
            case SDL_MOUSEWHEEL: {
                // SDL marks a wheel whose direction the system has reversed. Multiplying by -1
                // undoes that: a flipped y of -1 reaches the input as 1.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                _input->Feed(
                    DesktopEvent::Wheel(Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                // Repeats are left out, or holding F11 would switch back and forth. The key is
                // still passed on to the game below, since F11 lies in the mapped range.
                if (down && !e.key.repeat && e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                const KeyCode key = ToKeyCode(e.key.keysym.sym);
                if (key != KeyCode::None) _input->Feed(DesktopEvent::Key(key, down));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const auto kind = e.type == SDL_FINGERDOWN ? DesktopEvent::Kind::FingerDown
                                  : e.type == SDL_FINGERUP ? DesktopEvent::Kind::FingerUp
                                                           : DesktopEvent::Kind::FingerMotion;
                // Finger positions are fractions of the window from 0 to 1, unlike the mouse's
                // window units, and go on unscaled.
                _input->Feed(DesktopEvent::Finger(kind, static_cast<int64_t>(e.tfinger.fingerId),
                                                  Vector2(e.tfinger.x, e.tfinger.y)));
                break;
            }
            // SDL sends axis and button events only for opened controllers. Those already plugged
            // in at the start are announced by this event too.
            case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(e.cdevice.which); break;
            case SDL_CONTROLLERAXISMOTION:
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                    _input->Feed(DesktopEvent::Axis(DesktopEvent::Stick::LeftX, StickValue(e.caxis.value)));
                else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                    _input->Feed(DesktopEvent::Axis(DesktopEvent::Stick::LeftY, StickValue(e.caxis.value)));
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A)
                    _input->Feed(
                        DesktopEvent::GamepadButton(DesktopEvent::GamepadA, e.type == SDL_CONTROLLERBUTTONDOWN));
                break;
            default: break;
        }
    }
    return open;
}

void Window::Swap() {
    // OpenGL leaves the back buffer undefined after a swap, so the clear that follows gives the
    // next frame a known start.
    SDL_GL_SwapWindow(_window);
    Gl::Renderer::ClearScreen();
}

}  // namespace Velkoria::App
