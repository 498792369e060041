/*
 * Feeds an SDL audio device from a mixer that two threads share. SDL's audio thread pulls samples
 * through Callback, while the other methods change the mixer under Lock, which holds that callback
 * off. Open comes first for sound to be heard; with no device Lock does nothing and the calls
 * still reach the mixer.
 */
#include "platform/sdl/SdlSound.h"

namespace host::sdl {

SdlSound::~SdlSound() {
    // Closing stops the callback before mixer_ is destroyed, as members go only after this body.
    if (device_) SDL_CloseAudioDevice(device_);
}

bool SdlSound::Open(std::string& error) {
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlSound::Callback;
    want.userdata = this;
    // Only the rate may differ from the request; SDL converts format and channels, so Callback can
    // count on stereo floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        error = SDL_GetError();
        return false;
    }
    rate_ = have.freq;
    // A newly opened device starts paused, so the mixer learns the real rate before the first
    // callback.
    mixer_.SetOutputRate(rate_);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlSound::AddClip(const std::string& name, const Clip& clip) {
    Lock lock(device_);
    mixer_.AddClip(name, clip);
}

void SdlSound::AddLazyClip(const std::string& name, std::function<Clip()> make) {
    Lock lock(device_);
    mixer_.AddLazyClip(name, std::move(make));
}

void SdlSound::AddClip(const std::string& name, StreamedClip clip) {
    Lock lock(device_);
    mixer_.AddClip(name, std::move(clip));
}

void SdlSound::Callback(void* self, Uint8* stream, int bytes) {
    auto* sound = static_cast<SdlSound*>(self);
    // A stereo frame takes 8 bytes: 8192 bytes make 1024 frames.
    sound->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

void SdlSound::Play(const std::string& source, const std::string& clip, float volume, float pitch) {
    Lock lock(device_);
    mixer_.Play(source, clip, volume, pitch);
}

void SdlSound::PlayLoop(const std::string& source, const std::string& clip, float volume) {
    Lock lock(device_);
    mixer_.PlayLoop(source, clip, volume);
}

void SdlSound::StopSource(const std::string& source) {
    Lock lock(device_);
    mixer_.StopSource(source);
}

void SdlSound::SetListenerVolume(float volume) {
    Lock lock(device_);
    mixer_.SetListenerVolume(volume);
}

void SdlSound::Pause(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

bool SdlSound::Paused() const {
    // Without a device this is false, even after Pause(true).
    return device_ && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PAUSED;
}

}  // namespace host::sdl
