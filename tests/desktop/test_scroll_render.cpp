// The collection's list scrolled by a finger in the window's renderer: copied from its own picture
// frame after frame, each frame as a renderer that keeps neither the frame nor the list's picture
// draws it, and the game's scroll left as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../GameFixture.h"
#include "desktop/Renderer.h"
#include "host/Scrolling.h"

namespace {

// Text measured but not drawn: the list's pictures are what is compared.
class NoText final : public desktop::TextSource {
public:
    const Entry* Get(const std::string&, int, bool) override { return nullptr; }
    host::Vec2 Measure(const std::string& text, int pixelSize, bool) override {
        return {0.5f * static_cast<float>(pixelSize * static_cast<int>(text.size())), static_cast<float>(pixelSize)};
    }
    void EndFrame() override {}
};

// At a small window too, where a shadow above the list comes within a pixel or two of it.
void ScrollTheCollection(int w, int h) {
    TestGame t;
    t.prefs.SetInt("TutorialCompleted", 1);
    t.prefs.SetInt("VerNum", 3);
    game::LaunchOptions options;
    options.screenWidth = w;
    options.screenHeight = h;
    console::Console console(t.game, t.clock, t.prefs, options);
    std::istringstream in("launch\nwait 1\ncall CollectionManager.OpenTab 1\nwait 1\n");
    std::ostringstream out, err;
    ASSERT_EQ(console.Run(in, out, err), 0) << err.str();
    t.game.Host().scene.Find("CollectionPanel")->SetActive(true);
    host::SceneObject* view = nullptr;
    for (const auto& o : t.game.Host().scene.Objects())
        if (o->scroll && o->ActiveInHierarchy() && host::ScrollRange(*o) > 0.0f) view = o.get();
    ASSERT_NE(view, nullptr);

    NoText text;
    desktop::Renderer kept(text), fresh(text);
    fresh.KeepListPictures(false);
    std::vector<uint32_t> keptFrame(static_cast<size_t>(w * h)), freshFrame(static_cast<size_t>(w * h));
    const desktop::Viewport area = desktop::FitGameArea(w, h);
    for (int frame = 0; frame < 150; ++frame) {
        // Down by fractions of a unit, a leap, then back up.
        host::ScrollBy(*view, frame < 60 ? 2.7f : frame == 60 ? 160.0f : -3.3f);
        t.game.Frame();
        const float scrolled = view->scroll->content->rect->anchoredPosition.y;
        kept.Draw(t.game.Host(), area, nullptr, keptFrame.data(), w, h, w);
        kept.Shown();
        fresh.FrameLost();
        fresh.Draw(t.game.Host(), area, nullptr, freshFrame.data(), w, h, w);
        EXPECT_EQ(view->scroll->content->rect->anchoredPosition.y, scrolled);
        ASSERT_EQ(keptFrame, freshFrame) << "frame " << frame;
    }
    EXPECT_GT(kept.Painting().ScrolledCopies(), 120);  // all but the panel's opening
    EXPECT_GT(kept.Painting().ChangedRedraws(), 100);
}

TEST(ScrolledList, TheCollectionScrollsFromItsOwnPictureAsDrawnAnew) {
    for (const auto& [w, h] : {std::pair{270, 480}, std::pair{540, 960}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ScrollTheCollection(w, h);
    }
}

}  // namespace
