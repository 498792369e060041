// The world drawn through a camera that creeps toward rest: creeps no one could see keep the frame
// that was drawn (nothing to redraw), and a camera at rest draws exactly where it is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "desktop/Renderer.h"
#include "desktop/ViewHold.h"
#include "host/Host.h"
#include "scene/Palette.h"

namespace {

class NoText : public desktop::TextSource {
public:
    const Entry* Get(const std::string&, int, bool) override { return nullptr; }
    desktop::Vec2 Measure(const std::string&, int, bool) override { return {}; }
    void EndFrame() override {}
};

constexpr int kW = 180, kH = 320;
constexpr float kSize = 7.5f;

// The hall's table through the camera, as the window draws it frame after frame.
struct Hall {
    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    host::Host host{prefs, clock, sound};
    NoText text;
    desktop::Renderer renderer{text};
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kW * kH, 0);

    Hall() {
        host.camera.pixelWidth = kW;
        host.camera.pixelHeight = kH;
        host::SceneObject* table = host.scene.Create("Table");
        table->shape = "table";
        table->color = palette::kTable;
        table->localScale = {7.9f, 14.1f};  // edges near the corners, off the pixel grid
        table->localPosition = {0.013f, -0.021f};
    }
    const std::vector<uint32_t>& Draw(float orthographicSize) {
        host.camera.orthographicSize = orthographicSize;
        renderer.Draw(host, {0, 0, kW, kH}, nullptr, pixels.data(), kW, kH, kW);
        renderer.Shown();
        return pixels;
    }
};

// The size that moves the area's corners by about `px` pixels from where kSize puts them.
float Crept(float px) { return kSize * (1.0f - px / std::hypot(0.5f * kW, 0.5f * kH)); }

TEST(ViewHold, AnInvisibleCreepDrawsTheHeldFrameAndAStillCameraItsOwn) {
    const float small = Crept(desktop::ViewHold::kInvisible * 0.6f), smaller = Crept(desktop::ViewHold::kInvisible * 0.8f);
    Hall fresh;
    const std::vector<uint32_t> atRest = fresh.Draw(kSize);
    Hall exact;
    const std::vector<uint32_t> crept = exact.Draw(smaller);
    ASSERT_NE(crept, atRest) << "the creep must show in the pixels, else the hold is not seen";

    Hall hall;
    hall.Draw(kSize);
    EXPECT_EQ(hall.Draw(small), atRest) << "a creep within the bound keeps the frame";
    EXPECT_EQ(hall.Draw(smaller), atRest) << "the bound counts from the frame drawn, not the last size";
    EXPECT_EQ(hall.Draw(smaller), crept) << "a camera that stood still for a frame draws exactly";
    EXPECT_EQ(hall.Draw(smaller), crept);

    Hall jump;
    jump.Draw(kSize);
    const float far = Crept(desktop::ViewHold::kInvisible * 3.0f);
    Hall farExact;
    EXPECT_EQ(jump.Draw(far), farExact.Draw(far)) << "a creep past the bound is drawn at once";

    Hall forgot;
    forgot.Draw(kSize);
    forgot.renderer.Forget();
    EXPECT_EQ(forgot.Draw(smaller), crept) << "a new scene holds nothing from the old";
}

TEST(ViewHold, TheDriftIsMeasuredAtTheAreasFarthestCorner) {
    using desktop::Affine;
    struct Case {
        const char* what;
        Affine from, to;
        float drift;
    };
    const Case cases[] = {
        {"the same", {2, 0, 0, -2, 50, 80}, {2, 0, 0, -2, 50, 80}, 0.0f},
        {"moved", {2, 0, 0, -2, 50.5f, 80}, {2, 0, 0, -2, 50, 80}, 0.5f},
        // Centred on the area: a corner is (50, 80) pixels, (25, 40) units, from the middle.
        {"scaled about the middle", {2.02f, 0, 0, -2.02f, 50, 80}, {2, 0, 0, -2, 50, 80}, 0.02f * 47.17f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(desktop::FarthestDrift(c.from, c.to, 0, 0, 100, 160), c.drift, 1e-3f) << c.what;
    EXPECT_EQ(desktop::FarthestDrift({2, 0, 0, -2, 50, 80}, {0, 0, 0, 0, 50, 80}, 0, 0, 100, 160), INFINITY)
        << "a transform that shows nothing is never held";
    EXPECT_EQ(desktop::FarthestDrift({2, 0, 0, -2, 50, 80}, {NAN, 0, 0, -2, 50, 80}, 0, 0, 100, 160), INFINITY)
        << "a broken transform is never held";
}

}  // namespace
