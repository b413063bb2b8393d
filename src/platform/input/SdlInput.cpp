#include "platform/input/SdlInput.h"

#include <SDL.h>

#include "platform/core/Engine.h"

namespace ls {

namespace {

// by position on the keyboard, so the controls sit in the same place on every layout
bool GameKey(SDL_Scancode code, Key& key) {
    switch (code) {
        case SDL_SCANCODE_W:
            key = Key::W;
            return true;
        case SDL_SCANCODE_A:
            key = Key::A;
            return true;
        case SDL_SCANCODE_S:
            key = Key::S;
            return true;
        case SDL_SCANCODE_D:
            key = Key::D;
            return true;
        case SDL_SCANCODE_LEFT:
            key = Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            key = Key::Right;
            return true;
        case SDL_SCANCODE_UP:
            key = Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            key = Key::Down;
            return true;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            key = Key::LeftShift;
            return true;
        case SDL_SCANCODE_SPACE:
            key = Key::Space;
            return true;
        case SDL_SCANCODE_H:
            key = Key::H;
            return true;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            key = Key::Escape;
            return true;
        default:
            return false;
    }
}

}  // namespace

void SdlInput::SetWindowGeometry(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    scaleX_ = windowWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(windowWidth) : 1.0f;
    scaleY_ = windowHeight > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(windowHeight) : 1.0f;
    pixelHeight_ = pixelHeight;
}

void SdlInput::BeginFrame(Engine& engine) {
    Input& input = engine.input();
    // window coordinates from the top left to pixels from the lower left
    auto pixels = [this](int x, int y) {
        return Vec2{static_cast<float>(x) * scaleX_,
                    static_cast<float>(pixelHeight_) - static_cast<float>(y) * scaleY_};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quitRequested = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                const bool down = e.type == SDL_KEYDOWN;
                if (down && e.key.keysym.scancode == SDL_SCANCODE_F11) ++fullScreenToggles;
                Key key;
                if (GameKey(e.key.keysym.scancode, key)) input.SetKey(key, down);
                break;
            }
            case SDL_MOUSEMOTION:
                input.SetMousePosition(pixels(e.motion.x, e.motion.y));
                if (e.motion.state & SDL_BUTTON_LMASK)
                    input.SetPointer(kMouseFinger, pixels(e.motion.x, e.motion.y), true);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                input.SetMousePosition(pixels(e.button.x, e.button.y));
                input.SetPointer(kMouseFinger, pixels(e.button.x, e.button.y), e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        quitRequested = true;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        resized = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // nothing stays held while the game cannot hear it being let go
                        for (int k = 0; k < static_cast<int>(Key::Count); ++k)
                            input.SetKey(static_cast<Key>(k), false);
                        input.SetPointer(kMouseFinger, input.mousePosition(), false);
                        if (!focusLost_) engine.SendApplicationPause(true);
                        focusLost_ = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (focusLost_) engine.SendApplicationPause(false);
                        focusLost_ = false;
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace ls
