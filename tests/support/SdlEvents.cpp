/*
 * Fills in one SDL mouse event by hand and gives it straight to the pump, without posting it to
 * SDL's own queue.
 */
#include "support/SdlEvents.h"

#include <SDL.h>

#include "platform/input/SdlInput.h"

namespace ls::test {

void SendMouse(SdlInput& pump, MouseAction action, int x, int y, bool held) {
    SDL_Event e{};
    if (action == MouseAction::Move) {
        e.type = SDL_MOUSEMOTION;
        // A motion event carries a mask of held buttons, not one button's number.
        e.motion.x = x, e.motion.y = y, e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    } else {
        e.type = action == MouseAction::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT;
    }
    pump.HandleEvent(e);
}

}  // namespace ls::test
