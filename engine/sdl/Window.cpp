#include "engine/sdl/Window.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "engine/core/Error.h"
#include "engine/sdl/Painter.h"

namespace engine::sdl {

namespace {
constexpr int kReferenceW = 1920, kReferenceH = 1080;

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Whether the renderer is OpenGL drawn by the processor (Mesa's llvmpipe or softpipe: no
// GPU, or Xvfb). SDL's software renderer, its pixels shown straight, costs a fraction of it.
bool GlWithoutGpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string_view(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    const std::string_view gl(reinterpret_cast<const char*>(name));
    return gl.find("llvmpipe") != gl.npos || gl.find("softpipe") != gl.npos ||
           gl.find("Software Rasterizer") != gl.npos;
}
}  // namespace

bool DisplayLikely(std::string& why) {
    if (EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("SDL_VIDEODRIVER")) return true;
    why = "DISPLAY and WAYLAND_DISPLAY are not set";
    return false;
}

struct Window::Impl {
    WindowPtr window;
    RendererPtr renderer;
    std::unique_ptr<Painter> painter;
    SDL_FingerID finger = 0;  // the finger that is the pointer while it touches
    bool fingerDown = false;
    bool exposed = true;  // nothing drawn yet

    ~Impl() {
        painter.reset();
        renderer.reset();
        window.reset();
        QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& whyNot) {
    if (!DisplayLikely(whyNot)) return nullptr;
    // Touch and mouse are read separately and merged below; no synthetic copies.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // With the software renderer, show its pixels straight (X shared memory) rather
    // than through an OpenGL texture: without a GPU that texture is drawn by a software
    // GL as well, which cost more than the whole game. An accelerated renderer does not
    // use this path at all. The environment may still choose otherwise.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        whyNot = std::string("SDL could not start video: ") + SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->window.reset(SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        settings.width, settings.height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!impl->window) {
        whyNot = std::string("SDL could not open a window: ") + SDL_GetError();
        return nullptr;
    }
    impl->renderer.reset(
        SDL_CreateRenderer(impl->window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    // Unless the environment chose the renderer (SDL_RENDER_DRIVER).
    if (impl->renderer && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && GlWithoutGpu(impl->renderer.get()))
        impl->renderer.reset();
    if (!impl->renderer) impl->renderer.reset(SDL_CreateRenderer(impl->window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!impl->renderer) throw EngineError(std::string("SDL could not make a renderer: ") + SDL_GetError());
    SDL_RenderSetLogicalSize(impl->renderer.get(), kReferenceW, kReferenceH);
    // A key held down repeats as events of its own; the game is told which ones.
    impl->painter = std::make_unique<Painter>(impl->renderer.get(), settings.font);
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::string Window::rendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(impl_->renderer.get(), &info) != 0 || !info.name) return "unknown";
    return info.name;
}

unsigned Window::windowId() const { return SDL_GetWindowID(impl_->window.get()); }

bool Window::TakeExposed() { return std::exchange(impl_->exposed, false); }

namespace {
Key KeyOf(SDL_Keycode sym) {
    if (sym > 0 && sym < 128) {
        if (sym == SDLK_DELETE) return Key::None;
        return static_cast<Key>(sym);  // SDL's codes of printable keys are their characters
    }
    switch (sym) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_KP_1:
        case SDLK_KP_2:
        case SDLK_KP_3:
        case SDLK_KP_4:
        case SDLK_KP_5:
        case SDLK_KP_6:
        case SDLK_KP_7:
        case SDLK_KP_8:
        case SDLK_KP_9:
            return static_cast<Key>('1' + (sym - SDLK_KP_1));
        case SDLK_KP_0:
            return Key::Digit0;
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_AC_BACK:  // a phone's back button backs out as Esc does
            return Key::Escape;
        default:
            break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
    return Key::None;
}
}  // namespace

bool Window::Poll(PointerQueue& pointer) {
    KeyQueue ignored;
    return Poll(pointer, ignored);
}

bool Window::Poll(PointerQueue& pointer, KeyQueue& keys) {
    // With a logical size set, SDL has already moved mouse positions into reference
    // pixels, and finger positions into 0..1 of the reference screen.
    auto fingerAt = [](const SDL_TouchFingerEvent& f) {
        return Vec2{f.x * (kReferenceW - 1), f.y * (kReferenceH - 1)};
    };
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    pointer.Push({PointerEvent::Kind::Move, {float(e.motion.x), float(e.motion.y)}});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointer.Push({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                                  {float(e.button.x), float(e.button.y)}});
                break;
            case SDL_FINGERDOWN:
                if (!impl_->fingerDown) {
                    impl_->fingerDown = true;
                    impl_->finger = e.tfinger.fingerId;
                    pointer.Push({PointerEvent::Kind::Move, fingerAt(e.tfinger)});
                    pointer.Push({PointerEvent::Kind::Down, fingerAt(e.tfinger)});
                }
                break;
            case SDL_FINGERMOTION:
                if (impl_->fingerDown && e.tfinger.fingerId == impl_->finger)
                    pointer.Push({PointerEvent::Kind::Move, fingerAt(e.tfinger)});
                break;
            case SDL_FINGERUP:
                if (impl_->fingerDown && e.tfinger.fingerId == impl_->finger) {
                    impl_->fingerDown = false;
                    pointer.Push({PointerEvent::Kind::Up, fingerAt(e.tfinger)});
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11) {
                    if (!e.key.repeat) {
                        const bool full = SDL_GetWindowFlags(impl_->window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                        SDL_SetWindowFullscreen(impl_->window.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    }
                } else if (const Key key = KeyOf(e.key.keysym.sym); key != Key::None) {
                    keys.Press(key, e.key.repeat != 0);
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESIZED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        impl_->exposed = true;
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    return open;
}

void Window::Present(const DrawList& list) {
    SDL_Renderer* r = impl_->renderer.get();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    impl_->painter->DrawFitted(list, w, h);
    SDL_RenderPresent(r);
}

}  // namespace engine::sdl
