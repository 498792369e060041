// The SDL-free parts of the desktop platform: PNG files, the mixer, touches and clicks, the sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <zlib.h>

#include "host/Host.h"
#include "host/Mixer.h"
#include "host/Png.h"
#include "host/TouchTracker.h"
#include "progress/AudioManager.h"
#include "scene/SoundBank.h"

using host::Vec2;

// Feeds the PNG code, the mixer, the sound bank and the touch tracker small inputs whose right
// results can be worked out by hand or made a second way. The PNG tests go through encoder and
// decoder together, and ForeignPng builds files with row filters and colour types to try the
// decoder alone. Most mixer tests run at 1000 Hz with clips of the same rate, so one sample is one
// output frame at pitch 1, and each output value is the tanh of the summed voices. The touch tests
// play the part of the frame loop: events come in, Flush hands out one frame's touches, and
// FireClicks runs the clicks afterwards.
TEST(Png, ChecksumsMatchKnownValues) {
    const std::string digits = "123456789";
    EXPECT_EQ(host::Crc32(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
    const std::string wiki = "Wikipedia";
    EXPECT_EQ(host::Adler32(reinterpret_cast<const uint8_t*>(wiki.data()), wiki.size()), 0x11E60398u);
}

TEST(Png, RoundTripsPixelsAcrossSeveralStoredBlocks) {
    host::RgbaImage img;
    img.width = 300;  // 300 x 80 x 4 + rows > 65535: more than one stored block
    img.height = 80;
    img.pixels.resize(300 * 80 * 4);
    // A pattern that drifts from row to row, so that bytes shifted or lost at a block boundary
    // cannot match by chance.
    for (size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = static_cast<uint8_t>(i * 7 + i / 13);
    const std::vector<uint8_t> bytes = host::EncodePng(img);
    ASSERT_EQ(bytes[1], 'P');
    host::RgbaImage back;
    std::string error;
    ASSERT_TRUE(host::DecodePng(bytes, back, error)) << error;
    EXPECT_EQ(back.width, 300);
    EXPECT_EQ(back.height, 80);
    EXPECT_EQ(back.pixels, img.pixels);
    // Pixel (1, 0) starts at byte 4, and a pixel is packed with red in the top byte and alpha in
    // the lowest.
    EXPECT_EQ(back.Pixel(1, 0), (uint32_t(img.pixels[4]) << 24) | (uint32_t(img.pixels[5]) << 16) |
                                    (uint32_t(img.pixels[6]) << 8) | img.pixels[7]);
}

TEST(Png, DamagedFilesAreRefusedWithAReason) {
    host::RgbaImage img{2, 2, std::vector<uint8_t>(16, 200)};
    const std::vector<uint8_t> good = host::EncodePng(img);
    struct Case { const char* what; std::vector<uint8_t> bytes; const char* reason; };
    std::vector<uint8_t> badCrc = good;
    // The last 12 bytes are the IEND chunk and the 4 before them are the CRC of IDAT, so size - 20
    // falls on the last data bytes that this CRC covers.
    badCrc[good.size() - 20] ^= 0x55;  // inside IDAT
    // The signature takes 8 bytes and IHDR 25, so 40 bytes end 7 bytes into the next chunk, before
    // even its length and type are complete.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 40);
    const Case cases[] = {
        {"not a png", {1, 2, 3}, "not a PNG"},
        {"flipped byte", badCrc, "CRC"},
        {"cut short", truncated, "chunk"},
    };
    for (const Case& c : cases) {
        host::RgbaImage out;
        std::string error;
        EXPECT_FALSE(host::DecodePng(c.bytes, out, error)) << c.what;
        // Checks the reason too, since a file refused for some other cause would otherwise pass.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// A PNG as other programs write them: deflated, each row with its own filter (0 to 4 in turn),
// in the given colour type with `channels` bytes a pixel.
static std::vector<uint8_t> ForeignPng(int width, int height, int colour, int channels, const std::vector<uint8_t>& samples) {
    const size_t rowBytes = static_cast<size_t>(width * channels);
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        // The filter number goes in front of its row, and the decoder needs it to undo the
        // prediction.
        const int filter = y % 5;
        raw.push_back(static_cast<uint8_t>(filter));
        for (size_t i = 0; i < rowBytes; ++i) {
            // Neighbours to the left of the row or above the picture count as 0, which the first
            // row and the first pixel of each row rely on.
            auto at = [&](int yy, long ii) -> int { return yy < 0 || ii < 0 ? 0 : samples[static_cast<size_t>(yy) * rowBytes + static_cast<size_t>(ii)]; };
            const long j = static_cast<long>(i);
            // The neighbours are the same channel of the pixel to the left, above, and above left,
            // so the step is a whole pixel and not one byte.
            const int a = at(y, j - channels), b = at(y - 1, j), c = at(y - 1, j - channels);
            const int p = a + b - c;
            // Takes the neighbour closest to a + b - c, with ties going to a, then b. For a = 10,
            // b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b is chosen.
            const int paeth = std::abs(p - a) <= std::abs(p - b) && std::abs(p - a) <= std::abs(p - c) ? a : std::abs(p - b) <= std::abs(p - c) ? b : c;
            const int predicted[5] = {0, a, b, (a + b) / 2, paeth};
            // The difference is kept modulo 256: a sample of 5 predicted as 10 is stored as 251,
            // and the decoder's addition wraps back to 5.
            raw.push_back(static_cast<uint8_t>(at(y, j) - predicted[filter]));
        }
    }
    // compress2 needs a buffer for the worst case. It writes the real size into zSize, and the
    // buffer is cut to that below, or the chunk would carry trailing zeros.
    std::vector<uint8_t> z(compressBound(static_cast<uLong>(raw.size())));
    uLongf zSize = static_cast<uLongf>(z.size());
    EXPECT_EQ(compress2(z.data(), &zSize, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
    z.resize(zSize);
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // PNG numbers are big-endian, so the highest byte goes out first.
    auto u32 = [](std::vector<uint8_t>& out, uint32_t v) { for (int k = 24; k >= 0; k -= 8) out.push_back(static_cast<uint8_t>(v >> k)); };
    // The length counts the data alone, but the CRC covers type and data, which is why start is
    // taken after the length has been written.
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        u32(png, static_cast<uint32_t>(data.size()));
        const size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        u32(png, host::Crc32(png.data() + start, png.size() - start));
    };
    std::vector<uint8_t> header;
    u32(header, static_cast<uint32_t>(width));
    u32(header, static_cast<uint32_t>(height));
    // Bit depth 8, the colour type, then 0 for deflate, for the standard set of row filters and
    // for no interlacing.
    header.insert(header.end(), {8, static_cast<uint8_t>(colour), 0, 0, 0});
    chunk("IHDR", header);
    // The data split over two chunks, as writers with small buffers do.
    chunk("IDAT", std::vector<uint8_t>(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(z.size() / 2)));
    chunk("IDAT", std::vector<uint8_t>(z.begin() + static_cast<std::ptrdiff_t>(z.size() / 2), z.end()));
    chunk("IEND", {});
    return png;
}

TEST(Png, ReadsDeflatedFilesWithEveryRowFilterAndColourType) {
    const int w = 7, h = 10;  // 10 rows: every filter twice
    struct Case { int colour, channels; };
    // The pairs are grey, RGB, grey with alpha, and RGBA, each with its bytes a pixel.
    for (const Case c : {Case{0, 1}, Case{2, 3}, Case{4, 2}, Case{6, 4}}) {
        std::vector<uint8_t> samples(static_cast<size_t>(w * h * c.channels));
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 37 + i / 5 * 11);
        host::RgbaImage img;
        std::string error;
        ASSERT_TRUE(host::DecodePng(ForeignPng(w, h, c.colour, c.channels, samples), img, error)) << "colour " << c.colour << ": " << error;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* s = &samples[static_cast<size_t>((y * w + x) * c.channels)];
                const uint32_t grey = s[0];
                // Whatever the file holds, the decoder gives RGBA: grey is repeated in all three
                // colours, and a missing alpha becomes 0xff, fully opaque.
                const uint32_t want = c.channels >= 3 ? (uint32_t(s[0]) << 24) | (uint32_t(s[1]) << 16) | (uint32_t(s[2]) << 8) | (c.channels == 4 ? s[3] : 0xffu)
                                                      : (grey << 24) | (grey << 16) | (grey << 8) | (c.channels == 2 ? s[1] : 0xffu);
                ASSERT_EQ(img.Pixel(x, y), want) << "colour " << c.colour << " at " << x << ", " << y;
            }
    }
}

TEST(Png, WrittenFilesAreSmallAndAlwaysTheSame) {
    // A screen-sized picture with a gradient and a panel, as screenshots are.
    host::RgbaImage img;
    img.width = 540;
    img.height = 960;
    img.pixels.resize(540 * 960 * 4);
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) {
            uint8_t* p = &img.pixels[static_cast<size_t>(y * 540 + x) * 4];
            const bool panel = x > 100 && x < 400 && y > 300 && y < 500;
            p[0] = panel ? 240 : static_cast<uint8_t>(20 + y / 8);
            p[1] = panel ? 240 : static_cast<uint8_t>(60 + y / 10);
            p[2] = panel ? 250 : 120;
            p[3] = 0xff;
        }
    const std::vector<uint8_t> bytes = host::EncodePng(img);
    // The pixels take 540 x 960 x 4 = 2,073,600 bytes, so the limit of 40,960 asks for about 2 %
    // of that.
    EXPECT_LT(bytes.size(), 40u * 1024u) << "2 MB of pixels, barely compressed";
    // The same pixels must give the same bytes, so that written files can be compared directly.
    EXPECT_EQ(bytes, host::EncodePng(img));
    host::RgbaImage back;
    std::string error;
    ASSERT_TRUE(host::DecodePng(bytes, back, error)) << error;
    EXPECT_EQ(back.pixels, img.pixels);
}

TEST(Png, DeflateDataThatDoesNotFitTheImageIsRefused) {
    const std::vector<uint8_t> samples(4 * 4 * 3, 9);
    std::vector<uint8_t> good = ForeignPng(4, 4, 2, 3, samples);
    // The same data under a header that promises fewer rows: more pixels than the image holds.
    std::vector<uint8_t> tooMuch = good;
    // The signature takes 8 bytes, the chunk's length and type 8 more, and the height occupies
    // bytes 4 to 7 of the data. Offset 7 is its lowest byte.
    tooMuch[8 + 8 + 7] = 2;  // height 4 -> 2
    // The CRC covers the 4 type bytes and 13 data bytes. It is renewed so that the file is refused
    // for its size and not for a bad checksum.
    const uint32_t crc = host::Crc32(&tooMuch[8 + 4], 17);
    for (int k = 0; k < 4; ++k) tooMuch[8 + 8 + 13 + static_cast<size_t>(k)] = static_cast<uint8_t>(crc >> (24 - 8 * k));
    host::RgbaImage out;
    std::string error;
    EXPECT_FALSE(host::DecodePng(tooMuch, out, error));
    // The stream unpacks to 4 x (1 + 12) = 52 bytes, while the changed header leaves room for 26.
    EXPECT_NE(error.find("wrong size"), std::string::npos) << error;
}

// All samples are the same 0.1, so the expected output does not depend on the position in the
// clip, and n samples last n frames in a 1000 Hz mixer at pitch 1.
static host::Clip Ramp(size_t n) {
    host::Clip c;
    c.sampleRate = 1000;
    for (size_t i = 0; i < n; ++i) c.samples.push_back(0.1f);
    return c;
}

TEST(Mixer, OneShotsOverlapAndFinish) {
    host::Mixer mixer(1000);
    mixer.AddClip("blip", Ramp(10));
    mixer.Play("main", "blip", 1.0f, 1.0f);
    mixer.Play("main", "blip", 1.0f, 1.0f);
    // The output is interleaved stereo: frame i lies at 2 * i for the left channel and 2 * i + 1
    // for the right.
    float out[2 * 20];
    mixer.Mix(out, 20);
    EXPECT_NEAR(out[0], std::tanh(0.2f), 1e-5f);  // both voices sum
    EXPECT_EQ(out[0], out[1]);                    // mono clip on both channels
    EXPECT_EQ(out[2 * 15], 0.0f);                 // finished after 10 frames
    // A voice that has reached its end is dropped during mixing, without being stopped from
    // outside.
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
}

TEST(Mixer, PitchVolumeListenerAndLoops) {
    host::Mixer mixer(1000);
    mixer.AddClip("tone", Ramp(10));
    mixer.Play("score", "tone", 0.5f, 2.0f);  // twice as fast: 5 frames
    float out[2 * 8];
    mixer.Mix(out, 8);
    // Sample times volume, 0.1 x 0.5 = 0.05, before the tanh.
    EXPECT_NEAR(out[0], std::tanh(0.05f), 1e-5f);
    EXPECT_EQ(out[2 * 6], 0.0f);

    mixer.PlayLoop("music", "tone", 1.0f);
    mixer.PlayLoop("music", "tone", 1.0f);  // a new loop replaces the old
    mixer.SetListenerVolume(0.0f);
    float loud[2 * 30];
    mixer.Mix(loud, 30);
    // Index 40 is frame 20, well within the loop, so only the listener volume can have made it
    // silent.
    EXPECT_EQ(loud[40], 0.0f);
    mixer.SetListenerVolume(1.0f);
    mixer.Mix(loud, 30);
    // Counts one voice: the first loop was replaced on its source, and the short clip has run out.
    EXPECT_EQ(mixer.ActiveVoices(), 1u);
    EXPECT_NEAR(loud[2 * 25], std::tanh(0.1f), 1e-5f);  // still looping after 3 lengths
    mixer.StopSource("music");
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
}

TEST(Mixer, UnknownClipsPlayNothingAndTheVoiceCountIsBounded) {
    host::Mixer mixer(1000);
    mixer.AddClip("blip", Ramp(1000));
    mixer.Play("main", "nope", 1.0f, 1.0f);
    mixer.Play("main", "nope", 1.0f, 1.0f);
    mixer.Play("main", "blip", 1.0f, 0.0f);  // no pitch: nothing
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
    // The name was asked for twice but is listed once.
    EXPECT_EQ(mixer.UnknownClips().size(), 1u);
    mixer.PlayLoop("music", "blip", 1.0f);
    // More plays than there is room for, so the mixer has to turn voices away or give some up.
    for (int i = 0; i < 100; ++i) mixer.Play("main", "blip", 1.0f, 1.0f);
    EXPECT_EQ(mixer.ActiveVoices(), host::Mixer::kMaxVoices);
    mixer.StopSource("music");  // the loop survived the crowd
    // Exactly one voice fewer means that stopping the source found the loop still playing.
    EXPECT_EQ(mixer.ActiveVoices(), host::Mixer::kMaxVoices - 1);
}

// The mixer keeps clips in 16 bits: a clip louder than 1 (the synthesised ones reach 1.7) and a
// quiet one both come back within one step of their own peak, and a sample that is not a number
// is silence instead of poisoning every voice mixed with it.
TEST(Mixer, KeptClipsPlayBackAsMadeWithinOneStepOfTheirPeak) {
    // The quiet clip shows that the 16-bit scale follows each clip's own peak: with a fixed scale
    // of 1 the rounding error could be far larger than the tolerance allows.
    for (const float peak : {1.7f, 0.003f}) {
        host::Clip c;
        c.sampleRate = 1000;
        for (int i = 0; i < 64; ++i) c.samples.push_back(peak * std::sin(0.37f * static_cast<float>(i)) * (i % 3 ? 1.0f : 0.2f));
        host::Mixer mixer(1000);
        mixer.AddClip("tone", c);
        mixer.Play("main", "tone", 0.25f, 1.0f);
        float out[2 * 64];
        mixer.Mix(out, 64);
        // One 16-bit step of this clip after the volume of 0.25, about 1.3e-5 for the peak of 1.7.
        // The tanh never enlarges a difference, so the bound holds for the output too.
        const float step = peak / 32767.0f * 0.25f;
        for (int i = 0; i < 64; ++i) {
            ASSERT_NEAR(out[2 * i], std::tanh(0.25f * c.samples[static_cast<size_t>(i)]), step + 1e-7f) << "peak " << peak << ", sample " << i;
        }
    }
    host::Clip broken = Ramp(8);
    broken.samples[3] = std::nanf("");
    broken.samples[5] = std::numeric_limits<float>::infinity();
    host::Mixer mixer(1000);
    mixer.AddClip("broken", broken);
    mixer.AddClip("blip", Ramp(8));
    mixer.Play("main", "broken", 1.0f, 1.0f);
    mixer.Play("main", "blip", 1.0f, 1.0f);
    float out[2 * 8];
    mixer.Mix(out, 8);
    for (int i = 0; i < 8; ++i) {
        // Frames 3 and 5 hold the NaN and the infinity; counted as silence, they leave only the
        // 0.1 of the other clip.
        const float alone = i == 3 || i == 5 ? 0.1f : 0.2f;
        EXPECT_NEAR(out[2 * i], std::tanh(alone), 1e-5f) << "frame " << i;
    }
}

// A stream over samples already made, to hold a streamed clip against the same samples kept.
class ReplayStream final : public host::SampleStream {
public:
    explicit ReplayStream(const std::vector<float>& s) : s_(s) {}
    float Next() override { return k_ < s_.size() ? s_[k_++] : 0.0f; }
    void Restart() override { k_ = 0; }

private:
    const std::vector<float>& s_;
    size_t k_ = 0;
};

// Played slower, faster, once or looped past its end three times, a streamed clip sounds as the
// same samples kept would (within their 16-bit step).
TEST(Mixer, AStreamedClipPlaysAsTheSameSamplesKept) {
    host::Clip c;
    // Half of the highest output rate, so even pitch 1 makes the mixer interpolate between
    // samples.
    c.sampleRate = 500;
    for (int i = 0; i < 37; ++i) c.samples.push_back(0.6f * std::sin(0.9f * static_cast<float>(i)) + 0.01f * static_cast<float>(i % 5));
    const struct {
        bool loop;
        // Used by the one-shot plays only; the loops are started without a pitch.
        float pitch;
        int outputRate;
    } cases[] = {{true, 1.0f, 1000}, {true, 1.0f, 300}, {false, 0.7f, 1000}, {false, 2.6f, 1000}};
    for (const auto& k : cases) {
        host::Mixer kept(k.outputRate), streamed(k.outputRate);
        kept.AddClip("tone", c);
        // The mixer gets a function that opens a stream, not the stream itself. Each call starts a
        // new one at the first sample, over the samples of c, which outlives both mixers.
        streamed.AddClip("tone", host::StreamedClip{[&c] { return std::make_unique<ReplayStream>(c.samples); }, c.samples.size(), c.sampleRate});
        for (host::Mixer* m : {&kept, &streamed}) {
            if (k.loop) m->PlayLoop("music", "tone", 0.5f);
            else m->Play("main", "tone", 0.5f, k.pitch);
        }
        // At 1000 Hz the loop advances half a sample a frame, so 250 frames read 125 samples, past
        // the end of the 37 three times. At pitch 2.6 a single play is over after about 28 frames.
        std::vector<float> a(2 * 250), b(2 * 250);
        kept.Mix(a.data(), 250);
        streamed.Mix(b.data(), 250);
        for (size_t i = 0; i < a.size(); ++i) {
            // Only the kept clip is rounded to 16 bits, and at this peak and volume its step is
            // about 1e-5.
            ASSERT_NEAR(a[i], b[i], 2e-5f) << (k.loop ? "loop" : "once") << " at pitch " << k.pitch << " to " << k.outputRate << " Hz, sample " << i;
        }
        // Both forms must also end at the same time: the single plays are finished in both mixers,
        // and the loops still run.
        EXPECT_EQ(kept.ActiveVoices(), streamed.ActiveVoices());
    }
}

// The music made while it plays is the rendered clip, bit for bit, the first time and after a restart.
TEST(SoundBank, TheStreamedMusicIsTheMusicClip) {
    const auto clips = scene::SynthesizeSounds(8000);
    const std::vector<float>& music = clips.at("music").samples;
    const host::StreamedClip streamed = scene::StreamedMusic(8000);
    // The lengths have to agree first, since the loop below reads the stream as often as the clip
    // has samples.
    ASSERT_EQ(streamed.length, music.size());
    EXPECT_EQ(streamed.sampleRate, 8000);
    const std::unique_ptr<host::SampleStream> stream = streamed.open();
    for (int pass = 0; pass < 2; ++pass) {
        size_t differ = 0;
        // Counts the differences instead of reporting every one, as a broken stream would fail at
        // thousands of samples.
        for (size_t i = 0; i < music.size(); ++i) differ += stream->Next() != music[i] ? 1 : 0;
        EXPECT_EQ(differ, 0u) << "pass " << pass;
        // After the first pass this proves that a restart returns all of the stream's state to the
        // beginning, as a loop needs.
        stream->Restart();
    }
}

// Made one by one when first played, in whatever order, the effects are the bank's clips (each
// starts from its own noise, not from whatever was made before it).
TEST(SoundBank, EffectsMadeLaterInAnyOrderAreTheBanksClips) {
    const auto clips = scene::SynthesizeSounds(8000);
    std::vector<std::pair<std::string, std::function<host::Clip()>>> makers;
    // Only collects the functions; no effect is made until its maker is called below.
    scene::EffectMakers(8000, [&](const std::string& name, std::function<host::Clip()> make) { makers.emplace_back(name, std::move(make)); });
    EXPECT_EQ(makers.size() + 1, clips.size());  // all but the music
    // Backwards on purpose: a maker that relied on noise left over from an earlier one would give
    // other samples in this order.
    for (auto it = makers.rbegin(); it != makers.rend(); ++it) {
        EXPECT_NE(it->first, "music");
        EXPECT_EQ(it->second().samples, clips.at(it->first).samples) << it->first;
    }
}

TEST(Mixer, ALazyClipIsMadeOnceAtItsFirstPlayAndPlaysAsOneMadeAhead) {
    int made = 0;
    host::Mixer lazy(1000), ahead(1000);
    // The counter rises with each making, so it shows both when the clip is made and how often.
    lazy.AddLazyClip("blip", [&made] { ++made; return Ramp(10); });
    ahead.AddClip("blip", Ramp(10));
    EXPECT_EQ(made, 0);
    // A clip counts as known from the moment it is added, so asking for it must not be what makes
    // it.
    EXPECT_TRUE(lazy.HasClip("blip"));
    float a[2 * 12], b[2 * 12];
    // The second round has to reuse the clip of the first. The 12 frames outlast its 10 samples,
    // so no voice is carried over between rounds.
    for (int round = 0; round < 2; ++round) {
        lazy.Play("main", "blip", 1.0f, 1.0f);
        ahead.Play("main", "blip", 1.0f, 1.0f);
        lazy.Mix(a, 12);
        ahead.Mix(b, 12);
        for (int i = 0; i < 2 * 12; ++i) EXPECT_EQ(a[i], b[i]) << "round " << round << ", sample " << i;
    }
    EXPECT_EQ(made, 1);
}

TEST(SoundBank, EveryClipTheSoundPlayerNamesIsMadeAndAudible) {
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    host::Host h(prefs, clock, sound);
    AudioManager audio(h);
    const auto clips = scene::SynthesizeSounds(22050);
    for (const std::string& name : audio.AllClips()) {
        const auto it = clips.find(name);
        ASSERT_NE(it, clips.end()) << name << " is not synthesised";
        const std::vector<float>& s = it->second.samples;
        ASSERT_FALSE(s.empty()) << name;
        float peak = 0.0f;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        // The bounds catch a clip that is practically silent, or one so loud that it would drown
        // the others.
        EXPECT_GT(peak, 0.05f) << name << " is silent";
        EXPECT_LT(peak, 2.0f) << name << " is far too loud";
        EXPECT_LT(it->second.Seconds(), name == "music" ? 30.0f : 2.0f) << name;
    }
    EXPECT_GT(clips.at("music").Seconds(), 10.0f);
    // The manager is a local of this test, so the static pointer must not outlive it.
    AudioManager::instance = nullptr;
}

// Touches and clicks over a small scene: one control in the middle of a 100 x 100 px screen.
struct TrackerFixture : ::testing::Test {
    host::Scene scene;
    host::Camera camera;
    host::Canvas canvas;
    host::SceneObject* button = nullptr;
    int clicks = 0;
    // Declared after the scene, camera and canvas, since members are built in that order and the
    // tracker is given all three.
    host::TouchTracker tracker{scene, camera, canvas};

    void SetUp() override {
        camera.pixelWidth = camera.pixelHeight = 100;
        canvas.referenceResolution = {100.0f, 100.0f};
        button = scene.Create("Button", nullptr, host::Space::Ui);
        button->rect.emplace();
        button->rect->size = {20.0f, 20.0f};
        button->blocksTouches = true;
        button->onClick = [this] { ++clicks; };
    }
    // Every call flushes the tracker and so uses up one frame; two calls in a row look at two
    // different frames.
    std::vector<host::TouchPhase> Phases() {
        std::vector<host::TouchPhase> p;
        for (const host::Touch& t : tracker.Flush()) p.push_back(t.phase);
        return p;
    }
};

using host::TouchPhase;

TEST_F(TrackerFixture, AFingerOnPlayBeginsMovesHoldsAndEnds) {
    tracker.Down(0, {10, 10});
    EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Began});
    tracker.Move(0, {12, 10});
    EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Moved});
    // Nothing came in since the last flush, yet a finger that is still down is reported each frame
    // as holding.
    EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Stationary});
    tracker.Up(0, {12, 10});
    const auto last = tracker.Flush();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].phase, TouchPhase::Ended);
    EXPECT_EQ(last[0].position, (Vec2{12, 10}));
    EXPECT_TRUE(tracker.Flush().empty());
}

TEST_F(TrackerFixture, ADownAndUpBetweenTwoFramesStillBeginsThenEnds) {
    tracker.Down(3, {10, 10});
    tracker.Up(3, {11, 10});
    EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Began});
    // The end waits for the next frame, so play sees the touch begin before it ends, however short
    // the tap was.
    EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Ended});
}

// One touch per finger per frame, whatever came between two frames.
TEST_F(TrackerFixture, TwoTapsOfOneFingerBetweenTwoFramesArePlayedOneAfterTheOther) {
    tracker.Down(0, {10, 10});
    tracker.Up(0, {10, 10});
    tracker.Down(0, {80, 20});
    tracker.Up(0, {80, 20});
    // One inner list for each frame. The end of the first tap may share a frame with the beginning
    // of the second, but the beginning and end of one tap are a frame apart.
    const std::vector<std::vector<host::Touch>> want = {
        {{0, TouchPhase::Began, {10, 10}, std::nullopt}},
        {{0, TouchPhase::Ended, {10, 10}, std::nullopt}, {0, TouchPhase::Began, {80, 20}, std::nullopt}},
        {{0, TouchPhase::Ended, {80, 20}, std::nullopt}},
        {},
    };
    for (size_t frame = 0; frame < want.size(); ++frame) {
        const std::vector<host::Touch> got = tracker.Flush();
        ASSERT_EQ(got.size(), want[frame].size()) << "frame " << frame;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].fingerId, want[frame][i].fingerId) << "frame " << frame << " touch " << i;
            EXPECT_EQ(got[i].phase, want[frame][i].phase) << "frame " << frame << " touch " << i;
            EXPECT_EQ(got[i].position, want[frame][i].position) << "frame " << frame << " touch " << i;
        }
    }
}

// Two quick taps on a control click it twice, a frame apart.
TEST_F(TrackerFixture, TwoTapsOnAControlBetweenTwoFramesClickTwice) {
    for (int k = 0; k < 2; ++k) {
        tracker.Down(0, {50, 50});
        tracker.Up(0, {50, 50});
    }
    // More frames than the two taps need, so a click that came too often would be counted as well.
    // Play gets no touch in any of them.
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_TRUE(tracker.Flush().empty());
        tracker.FireClicks();
    }
    EXPECT_EQ(clicks, 2);
}

TEST_F(TrackerFixture, ControlsTakeTheirFingersAndClickOnlyWhenLiftedOverThem) {
    struct Case { const char* what; Vec2 up; int clicks; };
    // The second finger is lifted at (90, 90), outside the control, which cancels the click
    // although the press began on it.
    const Case cases[] = {{"tap on the control", {52, 48}, 1}, {"dragged off", {90, 90}, 0}};
    for (const Case& c : cases) {
        clicks = 0;
        tracker.Down(0, {50, 50});
        EXPECT_TRUE(tracker.Flush().empty()) << c.what << ": play must not see a finger on a control";
        EXPECT_EQ(tracker.Pressed(), button) << c.what;
        tracker.Up(0, c.up);
        EXPECT_TRUE(tracker.Flush().empty()) << c.what;
        EXPECT_EQ(clicks, 0) << c.what << ": clicks wait until after the frame";
        tracker.FireClicks();
        EXPECT_EQ(clicks, c.clicks) << c.what;
        // Lifting the finger releases the control in both cases, whether or not it was clicked.
        EXPECT_EQ(tracker.Pressed(), nullptr);
    }
}

// A panel takes the finger from play but, acting on nothing, is not drawn pressed under it.
TEST_F(TrackerFixture, APanelHeldIsNotPressed) {
    // Without a handler the object still blocks touches, which is all that makes it a panel here.
    button->onClick = nullptr;
    tracker.Down(0, {50, 50});
    EXPECT_TRUE(tracker.Flush().empty());
    EXPECT_EQ(tracker.Pressed(), nullptr);
    tracker.Up(0, {50, 50});
    EXPECT_TRUE(tracker.Flush().empty());
}

TEST_F(TrackerFixture, HiddenControlsAndLostFocusDoNotClick) {
    tracker.Down(0, {50, 50});
    tracker.Flush();
    // Hidden between the press and the lift: the position still matches, but a control that is no
    // longer shown must not act.
    button->SetActive(false);
    tracker.Up(0, {50, 50});
    tracker.Flush();
    tracker.FireClicks();
    EXPECT_EQ(clicks, 0);

    button->SetActive(true);
    tracker.Down(1, {10, 10});
    tracker.Down(2, {50, 50});
    tracker.Flush();
    tracker.CancelAll();
    // Only the finger on play is reported as cancelled. The one on the control was never shown to
    // play, and it is dropped without a click.
    EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Canceled});
    tracker.FireClicks();
    EXPECT_EQ(clicks, 0);
}

TEST(Png, TheStreamedFileIsTheSameAsTheEncodedOne) {
    host::RgbaImage img;
    img.width = 200;
    img.height = 90;
    img.pixels.resize(200 * 90 * 4);
    for (size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = static_cast<uint8_t>(i * 31);
    const std::string path = testing::TempDir() + "/tablerally-png-test.png";
    std::string error;
    ASSERT_TRUE(host::WritePng(path, img, error)) << error;
    std::ifstream f(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // WritePng and EncodePng must agree byte for byte, so either can stand for the other in a
    // comparison.
    EXPECT_EQ(bytes, host::EncodePng(img));
    host::RgbaImage back;
    ASSERT_TRUE(host::ReadPng(path, back, error)) << error;
    EXPECT_EQ(back.pixels, img.pixels);
    std::remove(path.c_str());
    // The directory does not exist, so opening the file fails; the call must return false with a
    // reason instead of reporting success.
    EXPECT_FALSE(host::WritePng("/nonexistent-dir/x.png", img, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}
