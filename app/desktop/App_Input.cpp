// The window without a mouse: keys and pads walk a highlight through the controls and press
// them, the pad's sticks play; and a script's made-up pad.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "App.h"
#include "rally/GameManager.h"

namespace desktop {

void App::OnKey(const SDL_KeyboardEvent& key, game::Game& game) {
    const SDL_Keycode k = key.keysym.sym;
    const bool down = key.type == SDL_KEYDOWN;
    if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE) {
        if (!key.repeat) PressHighlight(down);
        return;
    }
    if (!down) return;
    // Held, the arrows and Tab walk on.
    if (k == SDLK_UP) WalkHighlight(WalkStep::Up);
    else if (k == SDLK_DOWN) WalkHighlight(WalkStep::Down);
    else if (k == SDLK_LEFT) WalkHighlight(WalkStep::Left);
    else if (k == SDLK_RIGHT) WalkHighlight(WalkStep::Right);
    else if (k == SDLK_TAB) WalkHighlight(key.keysym.mod & KMOD_SHIFT ? WalkStep::Previous : WalkStep::Next);
    if (key.repeat) return;
    if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
        if (watching_) framesAfterWatch_ = kWatchEndFrames;  // back from the watched run to the game
        else if (game.IsLaunched()) game.QueueBackKey();
    } else if (k == SDLK_s && options_.buildType == "Demo") {
        if (game.IsLaunched()) game.QueueTimeScaleKey();
    } else if (k == SDLK_F11) {
        const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        // Out of full screen at the size it had before (or was remembered with).
        if (full) SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    }
}

// The pad's buttons as keys: A presses, B and Back are the back key, the d-pad walks the controls.
void App::OnPad(const SDL_Event& e, game::Game& game) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
        return;
    }
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        for (auto it = pads_.begin(); it != pads_.end(); ++it)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                SDL_GameControllerClose(*it);
                pads_.erase(it);
                break;
            }
        if (pads_.empty()) padPlay_.Reset();
        return;
    }
    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
    switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: PressHighlight(down); break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            if (down && game.IsLaunched()) game.QueueBackKey();
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: if (down) WalkHighlight(WalkStep::Up); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: if (down) WalkHighlight(WalkStep::Down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: if (down) WalkHighlight(WalkStep::Left); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: if (down) WalkHighlight(WalkStep::Right); break;
        default: break;
    }
}

// Pads come up after the first frame, as the sound does: looking for them takes a moment.
void App::OpenPads() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0 && options_.stats)
        std::fprintf(stderr, "pads: none (%s)\n", SDL_GetError());
    // Those already plugged in arrive as added events.
}

// The sticks of the first pad as fingers on the floor, for the coming frame.
void App::FeedPads(game::Game& game) {
    if (pads_.empty() || !focused_ || !game.IsLaunched()) return;
    const host::SceneObject* figure = game.Manager().playfieldView.playerObject;
    if (!figure) return;
    SDL_GameController* pad = pads_.front();
    const auto axis = [pad](SDL_GameControllerAxis a) { return static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f; };
    // The pad's y grows downwards; up on the stick is away from the player.
    const Vec2 left{axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)};
    const Vec2 right{axis(SDL_CONTROLLER_AXIS_RIGHTX), -axis(SDL_CONTROLLER_AXIS_RIGHTY)};
    for (const PadTouch& t : padPlay_.Frame(left, right, figure->localPosition)) game.QueueWorldTouch(t.phase, t.finger, t.world);
}

void App::WalkHighlight(WalkStep step) {
    if (!tracker_ || !boundHost_) return;
    const host::Host& h = *boundHost_;
    const std::vector<host::SceneObject*> controls = PressableControls(h.scene, h.camera, h.canvas);
    highlight_ = WalkControls(controls, walkingControls_ ? highlight_ : nullptr, step, h.camera, h.canvas);
    walkingControls_ = true;
}

// Down and up as a finger on the control's centre: the control shows pressed while it is held.
void App::PressHighlight(bool down) {
    if (!tracker_ || !boundHost_) return;
    if (!down) {
        if (pressHeld_) tracker_->Up(kKeyFinger, pressAt_);
        pressHeld_ = false;
        return;
    }
    KeepHighlight();
    if (!walkingControls_ || !highlight_) {
        WalkHighlight(WalkStep::Next);  // the first press shows where a press would land
        return;
    }
    const host::Host& h = *boundHost_;
    pressAt_ = PressPoint(*highlight_, h.camera, h.canvas);
    pressHeld_ = true;
    tracker_->Down(kKeyFinger, pressAt_);
}

// The highlighted control gone or covered (its screen closed, another opened): the first control
// of what a tap would reach now.
void App::KeepHighlight() {
    if (!walkingControls_ || !boundHost_) return;
    const host::Host& h = *boundHost_;
    const std::vector<host::SceneObject*> controls = PressableControls(h.scene, h.camera, h.canvas);
    if (std::find(controls.begin(), controls.end(), highlight_) == controls.end())
        highlight_ = controls.empty() ? nullptr : controls.front();
}

// A mouse or a finger: the highlight goes until the keys or a pad walk again.
void App::DropHighlight() {
    walkingControls_ = false;
    highlight_ = nullptr;
}

std::string App::PadCommand(const std::vector<std::string>& a, game::Game& game, console::Console& console) {
    const char* usage = "'pad' takes attach, button a|b|back|up|down|left|right, or stick left|right X Y (each -1 to 1)";
    if (a.empty()) return usage;
    if (!game.IsLaunched()) return "the game is not launched (use 'launch' first)";
    if (a[0] == "attach" && a.size() == 1) {
        if (virtualPad_) return "a pad is attached already";
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index < 0 || !(virtualPad_ = SDL_JoystickOpen(index))) return std::string("cannot attach a pad: ") + SDL_GetError();
        console.RunFrames(1, kFrame);
        return pads_.empty() ? "the attached pad did not arrive" : "";
    }
    if (!virtualPad_) return "no pad attached (use 'pad attach' first)";
    if (a[0] == "button" && a.size() == 2) {
        static const std::pair<const char*, SDL_GameControllerButton> kButtons[] = {
            {"a", SDL_CONTROLLER_BUTTON_A}, {"b", SDL_CONTROLLER_BUTTON_B}, {"back", SDL_CONTROLLER_BUTTON_BACK},
            {"up", SDL_CONTROLLER_BUTTON_DPAD_UP}, {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
            {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT}};
        const auto* b = std::find_if(std::begin(kButtons), std::end(kButtons), [&](const auto& k) { return a[1] == k.first; });
        if (b == std::end(kButtons)) return usage;
        for (const Uint8 state : {SDL_PRESSED, SDL_RELEASED}) {
            SDL_JoystickSetVirtualButton(virtualPad_, b->second, state);
            console.RunFrames(1, kFrame);
        }
        return "";
    }
    if (a[0] == "stick" && a.size() == 4 && (a[1] == "left" || a[1] == "right")) {
        char* end = nullptr;
        const float x = std::strtof(a[2].c_str(), &end);
        const bool xOk = *end == '\0' && end != a[2].c_str();
        const float y = std::strtof(a[3].c_str(), &end);
        const bool yOk = *end == '\0' && end != a[3].c_str();
        if (!xOk || !yOk || !(x >= -1.0f && x <= 1.0f) || !(y >= -1.0f && y <= 1.0f)) return usage;
        const auto value = [](float v) { return static_cast<Sint16>(std::lround(v * 32767.0f)); };
        const bool left = a[1] == "left";
        SDL_JoystickSetVirtualAxis(virtualPad_, left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX, value(x));
        SDL_JoystickSetVirtualAxis(virtualPad_, left ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY, value(-y));
        console.RunFrames(1, kFrame);
        return "";
    }
    return usage;
}

}  // namespace desktop
