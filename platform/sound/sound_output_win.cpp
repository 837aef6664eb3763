#include <windows.h>

#include "platform/sound/sound_output.h"
// After windows.h, which it needs.
#include <mmsystem.h>

#include <chrono>

// The Windows sound system's wave output (through the audio engine on today's Windows): the
// device is opened once with the clip prepared on it; each Play stops what still sounds and
// writes the clip anew.

namespace {

constexpr std::chrono::seconds kRetryAfter{1};

class WaveSoundOutput final : public SoundOutput {
  public:
    explicit WaveSoundOutput(AudioClip clip) : clip_(std::move(clip)) {
        // Silence after the clip: a wave output may hold back the last part of what it was
        // given until more comes (Wine's does, about 5 ms), which would cut the beep short and
        // play its end before the next one; what it holds back is then silence.
        if (!clip_.samples.empty()) clip_.samples.resize(clip_.samples.size() + clip_.rate / 50);
        open();
    }
    ~WaveSoundOutput() override { close(); }
    WaveSoundOutput(const WaveSoundOutput&) = delete;
    WaveSoundOutput& operator=(const WaveSoundOutput&) = delete;

    bool Play() override {
        if (wave_ == nullptr) {
            // Tried again at most once a second, so that a missing device costs a beep nothing.
            if (std::chrono::steady_clock::now() - lastTry_ < kRetryAfter || !open()) return false;
        }
        ::waveOutReset(wave_);
        if (::waveOutWrite(wave_, &header_, sizeof header_) == MMSYSERR_NOERROR) return true;
        close();  // the device went away
        return false;
    }
    bool Ready() const override { return wave_ != nullptr; }

  private:
    bool open() {
        lastTry_ = std::chrono::steady_clock::now();
        if (clip_.samples.empty()) return false;
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 1;
        format.nSamplesPerSec = clip_.rate;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 2;
        format.nAvgBytesPerSec = clip_.rate * 2;
        if (::waveOutOpen(&wave_, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
            wave_ = nullptr;
            return false;
        }
        header_ = WAVEHDR{};
        header_.lpData = reinterpret_cast<LPSTR>(clip_.samples.data());
        header_.dwBufferLength =
            static_cast<DWORD>(clip_.samples.size() * sizeof(clip_.samples[0]));
        if (::waveOutPrepareHeader(wave_, &header_, sizeof header_) != MMSYSERR_NOERROR) {
            ::waveOutClose(wave_);
            wave_ = nullptr;
            return false;
        }
        return true;
    }
    void close() {
        if (wave_ == nullptr) return;
        ::waveOutReset(wave_);
        ::waveOutUnprepareHeader(wave_, &header_, sizeof header_);
        ::waveOutClose(wave_);
        wave_ = nullptr;
    }

    AudioClip clip_;
    HWAVEOUT wave_ = nullptr;
    WAVEHDR header_{};
    std::chrono::steady_clock::time_point lastTry_{};
};

}  // namespace

std::unique_ptr<SoundOutput> OpenSoundOutput(AudioClip clip) {
    return std::make_unique<WaveSoundOutput>(std::move(clip));
}
