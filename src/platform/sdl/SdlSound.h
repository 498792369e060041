#pragma once
#include <SDL.h>

#include <functional>
#include <map>
#include <string>

#include "host/Mixer.h"

namespace host::sdl {

// The mixer on an SDL audio device. Without a device (no sound card, a headless server) it stays
// silent and play goes on.
class SdlSound final : public SoundOutput {
public:
    SdlSound() = default;
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    // Needs SDL's audio subsystem; false (with the reason) leaves the sound silent.
    bool Open(std::string& error);
    int SampleRate() const { return rate_; }
    void AddClip(const std::string& name, const Clip& clip);
    void AddClip(const std::string& name, StreamedClip clip);
    void AddLazyClip(const std::string& name, std::function<Clip()> make);

    void Play(const std::string& source, const std::string& clip, float volume, float pitch) override;
    void PlayLoop(const std::string& source, const std::string& clip, float volume) override;
    void StopSource(const std::string& source) override;
    void SetListenerVolume(float volume) override;
    // Holds the device while the window is away, so the music stops with the picture.
    void Pause(bool paused);
    bool Paused() const;

private:
    static void Callback(void* self, Uint8* stream, int bytes);
    struct Lock {
        explicit Lock(SDL_AudioDeviceID d) : dev(d) { if (dev) SDL_LockAudioDevice(dev); }
        ~Lock() { if (dev) SDL_UnlockAudioDevice(dev); }
        SDL_AudioDeviceID dev;
    };

    Mixer mixer_;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
};

}  // namespace host::sdl
