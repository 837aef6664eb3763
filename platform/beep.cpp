#include <QApplication>
#include <QSoundEffect>
#include <QUrl>
#include <memory>

#include "platform/beep.h"
#include "platform/beep_player.h"

namespace {

struct BeepState {
    std::unique_ptr<QSoundEffect> effect;
    bool recreated = false;
    std::function<void(unsigned)> observer;
};

BeepState& state() {
    static BeepState beep;
    return beep;
}

void makeEffect() {
    auto effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl(QStringLiteral("qrc:/sounds/beep.wav")));
    effect->setVolume(0.8f);
    state().effect = std::move(effect);
}

}  // namespace

void PreloadBeep() {
    if (!state().effect && QApplication::instance()) makeEffect();
}

void ReleaseBeep() { state().effect.reset(); }

void SetBeepObserver(std::function<void(unsigned)> observer) {
    state().observer = std::move(observer);
}

void MessageBeep(unsigned type) {
    if (state().observer) {
        state().observer(type);
        return;
    }
    PreloadBeep();
    QSoundEffect* effect = state().effect.get();
    if (effect && effect->status() == QSoundEffect::Error && !state().recreated) {
        state().recreated = true;
        makeEffect();
        effect = state().effect.get();
    }
    if (effect && effect->status() != QSoundEffect::Error) {
        effect->stop();
        effect->play();
    } else {
        // No audio device: the window system's bell.
        QApplication::beep();
    }
}
