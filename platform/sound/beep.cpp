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

BeepState& state() {
    static BeepState beep;
    return beep;
}

}  // namespace

void PreloadBeep() {
    if (!state().output) state().output = OpenSoundOutput(BeepSound());
}

void ReleaseBeep() { state().output.reset(); }

void SetBeepObserver(std::function<void(unsigned)> observer) {
    state().observer = std::move(observer);
}

void SetBeepRouteObserver(std::function<void(BeepRoute)> observer) {
    state().routeObserver = std::move(observer);
}

bool BeepOutputReady() { return state().output && state().output->Ready(); }

void MessageBeep(unsigned type) {
    if (state().observer) {
        state().observer(type);
        return;
    }
    PreloadBeep();
    BeepRoute route = BeepRoute::Sound;
    if (!state().output->Play()) {
        route = BeepRoute::Bell;
        if (QApplication::instance() != nullptr) QApplication::beep();
    }
    if (state().routeObserver) state().routeObserver(route);
}
