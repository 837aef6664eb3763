/*
 * Plays the beep through one output kept in shared state, opened on first need and reused until
 * released. A beep observer takes the sound's place entirely. A route observer is told afterwards
 * which way the beep went.
 */
#include "platform/sound/beep.h"

#include <QApplication>
#include <memory>

#include "platform/sound/beep_sound.h"
#include "platform/sound/sound_output.h"

namespace {

struct BeepState {
    std::unique_ptr<SoundOutput> output;
    std::function<void(unsigned)> observer;
    std::function<void(BeepRoute)> routeObserver;
};

BeepState& State() {
    static BeepState beep;
    return beep;
}

}  // namespace

void PreloadBeep() {
    if (!State().output) State().output = OpenSoundOutput(BeepSound());
}

void ReleaseBeep() { State().output.reset(); }

void SetBeepObserver(std::function<void(unsigned)> observer) {
    State().observer = std::move(observer);
}

void SetBeepRouteObserver(std::function<void(BeepRoute)> observer) {
    State().routeObserver = std::move(observer);
}

bool BeepOutputReady() { return State().output && State().output->Ready(); }

void MessageBeep(unsigned type) {
    if (State().observer) {
        State().observer(type);
        return;
    }
    // After ReleaseBeep the output is null, so it is opened again before Play is called on it.
    PreloadBeep();
    BeepRoute route = BeepRoute::Sound;
    if (!State().output->Play()) {
        route = BeepRoute::Bell;
        // Without an application object nothing rings, yet the route is still reported as Bell.
        if (QApplication::instance() != nullptr) QApplication::beep();
    }
    if (State().routeObserver) State().routeObserver(route);
}
