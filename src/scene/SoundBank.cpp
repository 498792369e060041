// Short blips, thumps, swooshes and buzzers from a handful of layered oscillators and noise, and a
// cheerful four-chord loop for the music.
#include "scene/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace scene {

namespace {

constexpr float kTau = 6.28318530718f;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One oscillator or noise burst: frequency glides from f0 to f1 over its length; the envelope
// rises over `attack` and falls exponentially with `decay` (a higher decay dies sooner).
struct Layer {
    Wave wave;
    float f0, f1;
    // Both in seconds; start counts from the beginning of the clip, so layers of one recipe can
    // overlap or follow each other.
    float start, length;
    float gain;
    // Attack is in seconds, while decay works on the fraction of the length played: with 4 the
    // level has fallen to e^-4, about 0.018, by the end, however long the layer is.
    float attack = 0.004f;
    float decay = 4.0f;
};

struct Recipe {
    const char* name;
    std::vector<Layer> layers;
};

// Deterministic noise, so every start-up makes the same sounds.
struct Noise {
    // Must not be zero: the shifts and xors in Next would then give zero for ever.
    uint32_t state = 0x9e3779b9u;
    float Next() {
        state ^= state << 13; state ^= state >> 17; state ^= state << 5;
        // Maps the 32-bit state onto about -1 to 1.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

float Oscillator(Wave wave, float phase, Noise& noise) {
    // The caller's phase counts whole cycles and keeps growing; only the part within the cycle
    // matters, so 3.25 gives 0.25.
    const float p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return std::sin(kTau * p);
        // Starts the cycle at its peak: 1 at p = 0, 0 at 0.25, -1 at 0.5 and back up.
        case Wave::Triangle: return 4.0f * std::fabs(p - 0.5f) - 1.0f;
        case Wave::Square: return p < 0.5f ? 0.6f : -0.6f;
        case Wave::Saw: return (2.0f * p - 1.0f) * 0.7f;
        case Wave::Noise: return noise.Next();
    }
    return 0.0f;
}

// One layer sample by sample from its start, as rendered into a clip or streamed.
struct LayerVoice {
    // Not owned: the layer must stay where it is for as long as the voice is used.
    const Layer* l;
    int rate;
    // The voice's own copy, so that voices taking turns sample by sample in MusicStream don't draw
    // from each other's noise.
    Noise noise;
    size_t i = 0;
    float phase = 0.0f, low = 0.0f;

    float Next() {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float u = t / l->length;
        // Both frequencies must be above zero for the ratio and its power to work. A glide from
        // 880 to 1320 is at 880 * 1.5^0.5, about 1078, halfway through, not at 1100.
        const float f = l->f0 * std::pow(l->f1 / l->f0, u);  // exponential glide sounds even
        // The phase is summed step by step rather than computed as f * t, so the wave stays
        // continuous while its frequency glides.
        phase += f / static_cast<float>(rate);
        float s = Oscillator(l->wave, phase, noise);
        if (l->wave == Wave::Noise) {
            // For noise the "frequency" is a one-pole low-pass cutoff.
            const float a = 1.0f - std::exp(-kTau * f / static_cast<float>(rate));
            // The output moves a share a of the way towards each new noise value. At 44100 samples
            // a second a cutoff of 600 gives a of about 0.08, a dull rush, and 6000 about 0.57, a
            // bright hiss.
            low += (s - low) * a;
            s = low * 1.6f;
        }
        // Rise, decay and a last linear fade over the final fortieth of the length: the fade
        // factor is 1 up to u = 0.975 and 0.5 at 0.9875, so a layer that has not died away still
        // ends without a click. Past u = 1 the factor turns negative, so callers must stop after
        // SampleCount samples.
        const float env = std::min(t / l->attack, 1.0f) * std::exp(-l->decay * u) * std::min((1.0f - u) * 40.0f, 1.0f);
        ++i;
        return s * env * l->gain;
    }
};

// Fractions of a sample are dropped here and in SampleCount. The rendered clip and the stream both
// take their positions from these two, which keeps them aligned.
size_t FirstSample(const Layer& l, int rate) { return static_cast<size_t>(l.start * static_cast<float>(rate)); }
size_t SampleCount(const Layer& l, int rate) { return static_cast<size_t>(l.length * static_cast<float>(rate)); }

// Adds the layer onto what out already holds, growing it with silence if the layer ends later. The
// voice works on a copy of the noise, and the advanced state is handed back at the end so that the
// next layer carries on from there.
void Render(const Layer& l, std::vector<float>& out, int rate, Noise& noise) {
    const size_t first = FirstSample(l, rate);
    const size_t count = SampleCount(l, rate);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    LayerVoice voice{&l, rate, noise};
    for (size_t i = 0; i < count; ++i) out[first + i] += voice.Next();
    noise = voice.noise;
}

// Steady notes, each starting step after the one before; they ring over each other when length
// exceeds step. Three notes with step 0.16 and length 0.3 start at 0, 0.16 and 0.32 and end at
// 0.62 s.
std::vector<Layer> Notes(Wave wave, std::initializer_list<float> freqs, float step, float length, float gain, float decay = 3.0f) {
    std::vector<Layer> layers;
    float start = 0.0f;
    for (float f : freqs) {
        layers.push_back({wave, f, f, start, length, gain, 0.003f, decay});
        start += step;
    }
    return layers;
}

// The start times of b are left as they are, so its layers sound together with those of a, not
// after them.
std::vector<Layer> Join(std::vector<Layer> a, const std::vector<Layer>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Note frequencies.
constexpr float C4 = 261.63f, D4 = 293.66f, E4 = 329.63f, F4 = 349.23f, G4 = 392.0f, A4 = 440.0f, B4 = 493.88f;
constexpr float C5 = 523.25f, D5 = 587.33f, E5 = 659.25f, G5 = 783.99f, B5 = 987.77f, C6 = 1046.5f, E6 = 1318.5f;

std::vector<Recipe> Recipes() {
    using W = Wave;
    // Each row gives wave, f0, f1, start, length, gain, attack and decay. robotMoveSound1 rises
    // from 220 to 330 for 0.12 s, and its second layer, starting at 0.12, falls back, which makes
    // a clip of 0.26 s. The order of the rows counts: EffectMakers carries the noise from one
    // recipe to the next, so adding, moving or resizing a noise layer changes the noise in the
    // recipes after it.
    return {
        {"scoreSound", {{W::Sine, 880, 1320, 0, 0.14f, 0.5f, 0.002f, 3}, {W::Triangle, 1760, 2640, 0, 0.08f, 0.12f, 0.002f, 5}}},
        {"swoosh1", {{W::Noise, 600, 2600, 0, 0.22f, 0.9f, 0.06f, 2}}},
        {"swoosh2", {{W::Noise, 800, 3200, 0, 0.2f, 0.9f, 0.05f, 2}}},
        {"swoosh3", {{W::Noise, 500, 2200, 0, 0.25f, 0.9f, 0.07f, 2}}},
        {"dash1", {{W::Noise, 400, 3000, 0, 0.3f, 0.6f, 0.02f, 2.5f}, {W::Sine, 160, 420, 0, 0.25f, 0.35f, 0.01f, 3}}},
        {"dash2", {{W::Noise, 500, 3600, 0, 0.28f, 0.6f, 0.02f, 2.5f}, {W::Sine, 180, 480, 0, 0.22f, 0.35f, 0.01f, 3}}},
        {"moveSound", {{W::Sine, 700, 620, 0, 0.06f, 0.22f, 0.002f, 5}}},
        {"fireBallSound", {{W::Noise, 3000, 300, 0, 0.5f, 0.7f, 0.005f, 2.5f}, {W::Saw, 300, 80, 0, 0.4f, 0.3f, 0.005f, 3}}},
        {"robotMoveSound1", {{W::Square, 220, 330, 0, 0.12f, 0.25f, 0.005f, 1}, {W::Square, 330, 220, 0.12f, 0.14f, 0.25f, 0.005f, 2}}},
        {"enemyHitSound", {{W::Sine, 620, 420, 0, 0.08f, 0.7f, 0.001f, 6}, {W::Noise, 4000, 2000, 0, 0.03f, 0.3f, 0.001f, 6}}},
        {"roboHitSound", {{W::Square, 1200, 1150, 0, 0.12f, 0.25f, 0.001f, 5}, {W::Square, 1800, 1750, 0, 0.1f, 0.15f, 0.001f, 6}}},
        {"ballDisappearSound", {{W::Sine, 900, 200, 0, 0.16f, 0.6f, 0.002f, 3}}},
        {"robotSpawnSound", {{W::Square, 110, 880, 0, 0.8f, 0.3f, 0.01f, 1}, {W::Saw, 55, 440, 0, 0.8f, 0.2f, 0.01f, 1}}},
        {"racketBreakSound", {{W::Noise, 5000, 800, 0, 0.35f, 0.9f, 0.001f, 5}, {W::Sine, 140, 60, 0, 0.3f, 0.6f, 0.002f, 4}}},
        {"gameOverBuzzer1", {{W::Square, 180, 120, 0, 0.55f, 0.45f, 0.01f, 1.5f}}},
        {"gameOverBuzzer2", {{W::Saw, 160, 110, 0, 0.6f, 0.5f, 0.01f, 1.5f}}},
        {"gameOverReaction1", Notes(W::Triangle, {G4, E4, C4}, 0.16f, 0.3f, 0.45f)},
        {"gameOverReaction2", Notes(W::Triangle, {E4, D4, C4 * 0.94f}, 0.18f, 0.34f, 0.45f)},
        {"newHiscoreIngameSound", Notes(W::Square, {C5, E5, G5, C6}, 0.07f, 0.2f, 0.3f)},
        {"safetyNetSound1", {{W::Sine, 200, 620, 0, 0.3f, 0.6f, 0.005f, 2}}},
        {"safetyNetSound2", {{W::Sine, 620, 300, 0, 0.26f, 0.5f, 0.005f, 2}}},
        {"xpAdd", {{W::Sine, 1000, 1100, 0, 0.05f, 0.3f, 0.001f, 4}}},
        {"coinAdd", {{W::Square, 1500, 1500, 0, 0.05f, 0.18f, 0.001f, 4}}},
        {"diamondAdd", {{W::Triangle, 2000, 2200, 0, 0.06f, 0.3f, 0.001f, 4}}},
        {"fullLivesSound", Notes(W::Triangle, {C5, E5, G5, C6}, 0.08f, 0.25f, 0.4f)},
        {"restoreLivesSound", Notes(W::Triangle, {E5, G5}, 0.09f, 0.22f, 0.4f)},
        {"mildErrorSound", Notes(W::Square, {200, 180}, 0.12f, 0.1f, 0.3f, 1.5f)},
        {"purchaseSound", Join(Notes(W::Square, {B5, E6}, 0.07f, 0.25f, 0.2f), {{W::Noise, 6000, 6000, 0, 0.15f, 0.2f, 0.001f, 5}})},
        {"iapPurchaseSound", Notes(W::Triangle, {C5, E5, G5, B5, C6}, 0.06f, 0.3f, 0.35f)},
        {"giftSmash1", {{W::Noise, 2500, 600, 0, 0.25f, 0.8f, 0.001f, 4}}},
        {"giftSmash2", {{W::Noise, 3500, 900, 0, 0.3f, 0.9f, 0.001f, 4}, {W::Sine, 160, 80, 0, 0.2f, 0.5f, 0.002f, 4}}},
        {"giftSmash3a", {{W::Noise, 5000, 1200, 0, 0.4f, 0.9f, 0.001f, 3}, {W::Sine, 120, 60, 0, 0.3f, 0.6f, 0.002f, 3}}},
        {"giftSmash3b", {{W::Noise, 4500, 1000, 0, 0.45f, 0.9f, 0.001f, 3}, {W::Sine, 110, 55, 0, 0.3f, 0.6f, 0.002f, 3}}},
        {"giftRewardSpawn", {{W::Sine, 400, 900, 0, 0.1f, 0.5f, 0.002f, 3}}},
        {"menuSwooshingSound", {{W::Noise, 300, 4000, 0, 0.6f, 0.7f, 0.2f, 2}}},
        {"coinLootSound", Notes(W::Square, {B5, E6}, 0.08f, 0.3f, 0.22f)},
        {"xpLootSound", {{W::Sine, 500, 1500, 0, 0.25f, 0.5f, 0.005f, 2}}},
        {"diamondLootSound", Notes(W::Triangle, {E6, B5, E6 * 1.5f}, 0.05f, 0.25f, 0.35f)},
        {"boostSound", {{W::Saw, 200, 900, 0, 0.4f, 0.35f, 0.01f, 1.5f}, {W::Sine, 400, 1800, 0, 0.4f, 0.25f, 0.01f, 1.5f}}},
        {"newChallengeSound", Notes(W::Triangle, {G4, C5}, 0.1f, 0.25f, 0.4f)},
        {"challengeCompletedSound", Notes(W::Square, {C5, E5, G5, C6, G5, C6}, 0.08f, 0.2f, 0.25f)},
        {"trashSound", {{W::Noise, 1500, 400, 0, 0.35f, 0.8f, 0.01f, 3}}},
        {"barProgressSound", {{W::Sine, 600, 1400, 0, 0.3f, 0.45f, 0.005f, 2}}},
        {"timerClick", {{W::Noise, 6000, 6000, 0, 0.02f, 0.5f, 0.0005f, 6}}},
        {"newUnlockSound", Notes(W::Triangle, {C5, G5, C6, E6}, 0.1f, 0.35f, 0.35f)},
        {"nextUnlockSound", {{W::Sine, 700, 1000, 0, 0.1f, 0.45f, 0.002f, 3}}},
        {"tutorialNextStepSound", Notes(W::Sine, {E5, G5}, 0.08f, 0.2f, 0.45f)},
        {"shootTargetSound", {{W::Sine, 1500, 1500, 0, 0.3f, 0.45f, 0.001f, 4}, {W::Sine, 2250, 2250, 0, 0.2f, 0.2f, 0.001f, 5}}},
        {"cheerSound", {{W::Noise, 1200, 1800, 0, 1.2f, 0.5f, 0.15f, 1.5f}, {W::Noise, 2500, 3000, 0.05f, 1.1f, 0.3f, 0.2f, 1.5f}}},
        {"buttonClip", {{W::Sine, 900, 700, 0, 0.04f, 0.5f, 0.0005f, 5}, {W::Noise, 5000, 5000, 0, 0.01f, 0.2f, 0.0005f, 5}}},
        {"buttonTabClip", {{W::Sine, 1200, 1000, 0, 0.03f, 0.35f, 0.0005f, 5}}},
        {"buttonOverlay", {{W::Sine, 500, 380, 0, 0.06f, 0.5f, 0.0005f, 5}}},
        {"racketHit0", {{W::Sine, 760, 520, 0, 0.07f, 0.7f, 0.0005f, 6}, {W::Noise, 5000, 2500, 0, 0.02f, 0.35f, 0.0005f, 6}}},
        {"ballHit0", {{W::Sine, 1800, 1500, 0, 0.04f, 0.25f, 0.0005f, 6}}},
        {"ballBounce0", {{W::Sine, 1250, 950, 0, 0.05f, 0.55f, 0.0005f, 6}, {W::Noise, 6000, 3000, 0, 0.015f, 0.25f, 0.0005f, 6}}},
    };
}

// Four bars each of C, G, A minor and F at 128 beats a minute: bass, plucked arpeggio, kick and hat.
struct Score {
    std::vector<Layer> layers;
    size_t length = 0;  // samples in one loop
};

Score MusicScore(int rate) {
    // 0.46875 s, which a float holds exactly.
    const float beat = 60.0f / 128.0f;
    const float chords[4][3] = {{C4, E4, G4}, {G4, B4, D5}, {A4, C5, E5}, {F4, A4, C5}};
    // Two octaves below the chord's root: C4 / 4 is about 65.4 Hz.
    const float bass[4] = {C4 / 4.0f, G4 / 4.0f, A4 / 4.0f, F4 / 4.0f};
    Score score;
    std::vector<Layer>& layers = score.layers;
    for (int bar = 0; bar < 8; ++bar) {
        // Two bars to a chord: bars 0 and 1 play C, 2 and 3 G, 4 and 5 A minor, 6 and 7 F.
        const int chord = bar / 2;
        const float barStart = static_cast<float>(bar) * 4.0f * beat;
        for (int b = 0; b < 4; ++b) {
            const float t = barStart + static_cast<float>(b) * beat;
            layers.push_back({Wave::Triangle, bass[chord], bass[chord], t, beat * 0.9f, 0.5f, 0.01f, 1.5f});
            layers.push_back({Wave::Sine, 120, 45, t, 0.18f, 0.6f, 0.001f, 3});  // kick
            layers.push_back({Wave::Noise, 7000, 7000, t + beat * 0.5f, 0.05f, 0.12f, 0.001f, 5});  // hat
        }
        const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int e = 0; e < 8; ++e) {
            // The second half of every odd bar is played an octave higher: in bar 1 the fifth note
            // is C4 doubled, about 523 Hz.
            const float f = chords[chord][order[e]] * (e >= 4 && bar % 2 ? 2.0f : 1.0f);
            layers.push_back({Wave::Square, f, f, barStart + static_cast<float>(e) * beat * 0.5f, beat * 0.45f, 0.09f, 0.003f, 3});
        }
    }
    // Eight bars are 32 beats or 15 s, 661500 samples at 44100. The last arpeggio note ends at
    // beat 31.95, so no layer is cut at the loop point or has to ring on into the next round.
    score.length = static_cast<size_t>(32.0f * beat * static_cast<float>(rate));  // loops seamlessly
    return score;
}

host::Clip Music(int rate) {
    const Score score = MusicScore(rate);
    host::Clip clip;
    clip.sampleRate = rate;
    clip.samples.assign(score.length, 0.0f);
    Noise noise;
    // One noise runs through the layers in the score's order; MusicStream rebuilds the state each
    // layer starts with from this same order.
    for (const Layer& l : score.layers) Render(l, clip.samples, rate, noise);
    clip.samples.resize(score.length);
    return clip;
}

// The music made as it plays: the layers sounding at each sample added in the score's order,
// each with the noise it has in the rendered clip, so the samples are the clip's, bit for bit.
class MusicStream final : public host::SampleStream {
public:
    explicit MusicStream(int rate) : score_(MusicScore(rate)), rate_(rate) {
        Noise noise;
        for (const Layer& l : score_.layers) {
            // The state is stored before this layer's own draws. The loop below then skips as many
            // values as Render would use, one for each sample of a noise layer and none for a
            // tone.
            starts_.push_back({FirstSample(l, rate), SampleCount(l, rate), noise});
            if (l.wave == Wave::Noise)
                for (size_t k = 0; k < starts_.back().count; ++k) noise.Next();
        }
        for (size_t k = 0; k < starts_.size(); ++k) byStart_.push_back(k);
        // The score is not in order of time: a bar's bass and drums for all four beats come before
        // its arpeggio. The indices are sorted by start, and layers that start together stay in
        // score order.
        std::stable_sort(byStart_.begin(), byStart_.end(), [this](size_t a, size_t b) { return starts_[a].first < starts_[b].first; });
        // Room for every layer at once, so Next does not allocate while the music plays.
        sounding_.reserve(starts_.size());
    }

    float Next() override {
        // The equality works because at_ rises by one a call and the starts are sorted; a start
        // that was passed over would hold back all those after it.
        while (nextStart_ < byStart_.size() && starts_[byStart_[nextStart_]].first == at_) {
            const size_t k = byStart_[nextStart_++];
            // Such a layer would otherwise add one sample before the clean-up below removed it,
            // which Render does not do.
            if (starts_[k].count == 0) continue;
            // Kept in the score's order: the sum is added up as the clip's is.
            const auto place = std::find_if(sounding_.begin(), sounding_.end(), [k](const Sounding& s) { return s.layer > k; });
            // Float addition gives slightly different sums in a different order, so the voice goes
            // in by layer index and not at the end.
            sounding_.insert(place, {k, LayerVoice{&score_.layers[k], rate_, starts_[k].noise}});
        }
        float sum = 0.0f;
        for (Sounding& s : sounding_) sum += s.voice.Next();
        // Next has already advanced i, so a voice leaves right after its last sample.
        sounding_.erase(std::remove_if(sounding_.begin(), sounding_.end(), [this](const Sounding& s) { return s.voice.i >= starts_[s.layer].count; }),
                        sounding_.end());
        // The stream does not wrap round by itself: after the last layer it gives silence until
        // Restart is called.
        ++at_;
        return sum;
    }

    void Restart() override {
        at_ = 0;
        nextStart_ = 0;
        // The noise states in starts_ are never advanced, only copied into voices, so the next
        // round repeats the first exactly.
        sounding_.clear();
    }

private:
    struct Start {
        size_t first, count;
        Noise noise;  // the noise's state when the layer starts in the rendered clip
    };
    struct Sounding {
        size_t layer;
        LayerVoice voice;
    };
    // Holds the layers the voices point into, so its list must not change after construction.
    Score score_;
    int rate_;
    std::vector<Start> starts_;
    std::vector<size_t> byStart_;
    std::vector<Sounding> sounding_;
    size_t nextStart_ = 0, at_ = 0;
};

}  // namespace

void SynthesizeSounds(int sampleRate, const std::function<void(const std::string& name, host::Clip clip)>& take) {
    SynthesizeEffects(sampleRate, take);
    take("music", Music(sampleRate));
}

void SynthesizeEffects(int sampleRate, const std::function<void(const std::string& name, host::Clip clip)>& take) {
    // Each maker is run as soon as it is handed over, so a clip is passed on before the next one
    // is made.
    EffectMakers(sampleRate, [&take](const std::string& name, const std::function<host::Clip()>& make) { take(name, make()); });
}

void EffectMakers(int sampleRate, const std::function<void(const std::string& name, std::function<host::Clip()> make)>& take) {
    // Each recipe starts from the noise the ones before it leave, whichever is made first.
    Noise noise;
    for (Recipe& r : Recipes()) {
        // The state this recipe begins with is kept, then the shared noise is moved past all its
        // noise samples without rendering them. Makers can therefore run in whatever order, or not
        // at all, without changing one another.
        const Noise start = noise;
        for (const Layer& l : r.layers)
            if (l.wave == Wave::Noise)
                for (size_t k = 0, n = SampleCount(l, sampleRate); k < n; ++k) noise.Next();
        // The maker owns its layers, moved out of the recipe once the loop above has counted them.
        // It works on a fresh copy of start, so calling it again gives the same clip.
        take(r.name, [layers = std::move(r.layers), start, sampleRate] {
            host::Clip clip;
            clip.sampleRate = sampleRate;
            Noise made = start;
            for (const Layer& l : layers) Render(l, clip.samples, sampleRate, made);
            return clip;
        });
    }
}

host::StreamedClip StreamedMusic(int sampleRate) {
    host::StreamedClip clip;
    // Each call opens a separate stream at the beginning of the music; only the rate is captured,
    // so nothing is shared between them.
    clip.open = [sampleRate]() -> std::unique_ptr<host::SampleStream> { return std::make_unique<MusicStream>(sampleRate); };
    // The score is built here just for its length; the stream builds its own when opened.
    clip.length = MusicScore(sampleRate).length;
    clip.sampleRate = sampleRate;
    return clip;
}

std::map<std::string, host::Clip> SynthesizeSounds(int sampleRate) {
    std::map<std::string, host::Clip> clips;
    SynthesizeSounds(sampleRate, [&clips](const std::string& name, host::Clip clip) { clips[name] = std::move(clip); });
    return clips;
}

}  // namespace scene
