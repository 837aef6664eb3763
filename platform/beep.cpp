/*
 * Plays one preloaded sound for beeps, with the window system's bell as the fallback. A single
 * shared state holds the sound, the test observer and the retry flag. A beep goes to the observer
 * if one is set; otherwise the sound is loaded if missing, rebuilt once after an error, and
 * played.
 */
#include "platform/beep.h"

#include <QApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include "platform/beep_player.h"

namespace {

struct BeepState {
    // Owned by the Qt application, so it goes with it whoever ends first.
    QPointer<QSoundEffect> effect;
    // Stays set after the first rebuild, so a lasting error costs one rebuild per process and not
    // one per beep.
    bool recreated = false;
    std::function<void(unsigned)> observer;
};

BeepState& state() {
    static BeepState beep;
    return beep;
}

void makeEffect() {
    delete state().effect;
    auto* effect = new QSoundEffect(QApplication::instance());
    effect->setSource(QUrl(QStringLiteral("qrc:/sounds/beep.wav")));
    effect->setVolume(0.8f);
    state().effect = effect;
}

}  // namespace

void PreloadBeep() {
    if (!state().effect && QApplication::instance()) makeEffect();
}

void ReleaseBeep() { delete state().effect; }

void SetBeepObserver(std::function<void(unsigned)> observer) {
    state().observer = std::move(observer);
}

void MessageBeep(unsigned type) {
    if (state().observer) {
        state().observer(type);
        return;
    }
    if (QApplication::instance() == nullptr) return;
    PreloadBeep();
    QSoundEffect* effect = state().effect;
    if (effect && effect->status() == QSoundEffect::Error && !state().recreated) {
        state().recreated = true;
        makeEffect();
        effect = state().effect;
    }
    if (effect && effect->status() != QSoundEffect::Error) {
        // Stopping first makes a beep that is still sounding start again.
        effect->stop();
        effect->play();
    } else {
        // No audio device: the window system's bell.
        QApplication::beep();
    }
}
