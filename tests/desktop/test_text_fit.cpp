// Every text the window draws fits the room its panel (or its own box) leaves it, on the
// narrowest and the usual phone screens: each screen is opened as a player opens it, and each
// text shown is laid out with the window's own font and measured against its box.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../GameFixture.h"
#include "challenges/ChallengeManager.h"
#include "host/Scrolling.h"
#include "desktop/Painter.h"
#include "desktop/TextLayout.h"
#include "desktop/TtfText.h"

namespace {

// The test itself carries out "check", "press NAME", "repeat N a; b", "messages", "tips",
// "objectives" and "tabs". Any other line goes to the console, which must answer with an empty
// string or the test fails. Inside a repeat only "check", "press" and console lines work, since
// its parts go straight to run().
struct Screen {
    const char* name;
    std::vector<std::string> lines;  // console lines; "press NAME" clicks a control, "check" measures
};

// A few texts only appear in a state the walk sets up; they are measured there.
const Screen kScreens[] = {
    {"menu", {"store aaaa int 98765", "store aaab int 999", "launch", "wait 1.5", "check"}},
    {"tutorial", {"launch", "wait 0.2", "check", "repeat 17 call TutorialManager.NextTutorialPhase; wait 0.1; check",
                  "call TutorialManager.ForceTutorialTextOnMistake \"aim at the table!\"", "check",
                  "call TutorialManager.ForceTutorialTextOnMistake \"hit the ball back!\"", "check"}},
    {"pop-up messages", {"launch", "wait 0.5", "messages"}},
    {"run and tips", {"launch", "wait 1", "press PlayButton", "wait 1", "tips",
                      "call PowerUpManager.CollectPowerUp \"SuperStrength\"", "call PowerUpManager.CollectPowerUp \"Sight\"",
                      "wait 0.5", "check"}},
    {"end screen", {"launch", "wait 1", "press PlayButton", "wait 1", "swipe -1 -3.5 -0.6 -0.4", "wait 15", "check"}},
    {"challenges", {"launch", "wait 1", "store eaac float 15", "call ChallengeManager.UpdateAllChallenges",
                    "press MenuChallenges", "wait 1.5", "check"}},
    // Every objective the game can draw, with a big goal and reward, on the screen and the end screen.
    {"challenge objectives", {"launch", "wait 1", "press MenuChallenges", "wait 1.5", "objectives"}},
    {"end-screen objectives", {"launch", "wait 1", "press PlayButton", "wait 1", "swipe -1 -3.5 -0.6 -0.4", "wait 15",
                               "objectives"}},
    {"collection tabs", {"store aaaa int 12345", "store aaaf int 700", "store aaag int 6", "launch", "wait 1",
                         "press CollectionButton", "wait 1", "tabs"}},
    // Newly revealed items wear their NEW mark beside the name.
    {"new items", {"launch", "wait 1", "call GameManager.ModifyExperience 900", "wait 0.5", "press CollectionButton",
                   "wait 1", "tabs"}},
    {"store", {"launch", "wait 1", "press MenuStoreButton", "wait 1", "check"}},
    {"offers", {"launch", "wait 1", "press MenuScreenTopBarDiamondsButton", "wait 1", "check"}},
    {"settings", {"launch", "wait 1", "press SettingsButton", "wait 1", "check"}},
    {"leaderboards", {"launch", "wait 1", "press LeaderboardButton", "wait 1.5", "check"}},
    {"unlocks", {"launch", "wait 1", "call GameManager.ModifyExperience 900", "wait 0.5",
                 "call CollectionManager.OpenUnlocksScreen", "wait 1.5", "check"}},
    {"quit dialog", {"launch", "wait 1", "back", "wait 1", "check"}},
};

// The parameter is the screen's width and height in pixels. The font cache and the reason to skip
// are static because SetUpTestSuite is static and runs once, before the first test, so all sizes
// share one loaded font.
class TextFit : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    // A font that does not load is only noted here; each test then skips itself with that text.
    static void SetUpTestSuite() {
        std::string error;
        if (!text_.Init(error)) skip_ = error;
    }
    static desktop::TextCache text_;
    static std::string skip_;
};
desktop::TextCache TextFit::text_;
std::string TextFit::skip_;

bool Overlap(const host::Rect& a, const host::Rect& b, float by) {
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > by &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > by;
}
// Allows one unit of slack on each side, so an inner rect that sticks out by 1 or less still
// counts as held.
bool Holds(const host::Rect& outer, const host::Rect& inner) {
    return outer.min.x <= inner.min.x + 1 && outer.min.y <= inner.min.y + 1 && outer.max.x >= inner.max.x - 1 &&
           outer.max.y >= inner.max.y - 1;
}
// The walk starts at `o` itself, so an object counts as under itself; a null `o` is under nothing.
bool Under(const host::SceneObject* o, const host::SceneObject* ancestor) {
    for (; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

// `o` must not be null. An object without a parent is its own root.
const host::SceneObject* Root(const host::SceneObject* o) {
    while (o->Parent()) o = o->Parent();
    return o;
}

// What is wrong with every text now shown, one line each: a text that does not fit its box, is
// shrunk past reading, or runs into another text or a picture on the same panel.
std::vector<std::string> Misfits(const host::Host& host, desktop::TextCache& cache) {
    // Keeps plain pointers into the scene, which hold only because nothing here changes the scene
    // before the function returns.
    struct Shown { const host::SceneObject* o; desktop::TextBox box; host::Rect ink; };
    std::vector<Shown> texts;
    std::vector<std::string> out;
    // Boxes are in canvas units and the layout works in pixels, so sizes are multiplied by this on
    // their way into the layout.
    const float ppu = host.canvas.PixelsPerUnit(host.camera);
    for (const auto& o : host.scene.Objects()) {
        if (o->space != host::Space::Ui || !o->text || o->text->text.empty() || !o->ActiveInHierarchy()) continue;
        const host::Text& t = *o->text;
        const desktop::TextBox box = desktop::BoxOf(host, *o);
        // The centre of the text's own box decides, so a text half scrolled out of view is still
        // measured while its centre shows.
        if (!host::InsideScrollViews(*o, host.camera, host.canvas, box.own.Center())) continue;  // scrolled away
        // The absolute value keeps the size positive for a mirrored object. A font size of 20 at
        // 1.5 pixels per unit and scale 1 asks for 30 px.
        const int wanted = static_cast<int>(std::lround(t.fontSize * ppu * std::fabs(o->WorldScale().y)));
        const desktop::TextLayout layout = desktop::LayOutText(
            t.text, t.bold, wanted, box.rect.Size() * ppu, box.maxLines,
            [&cache](const std::string& s, int px, bool bold) { return cache.Measure(s, px, bold); });
        // At most one complaint about size per text: shrinking is looked at only when the text
        // fits. A text wanted at 20 px may drop to 12 but is reported at 11; one wanted below 12
        // px is never reported for shrinking.
        std::ostringstream why;
        if (!layout.fits)
            why << "needs " << layout.width << " px at " << layout.pixelSize << " px, its box is " << box.rect.Size().x * ppu;
        else if (wanted >= 12 && layout.pixelSize < wanted * 0.6f)
            why << "shrinks from " << wanted << " to " << layout.pixelSize << " px in a box of " << box.rect.Size().x * ppu;
        if (!why.str().empty()) out.push_back(o->name + " \"" + t.text + "\" " + why.str());
        // Texts that misfit are kept too, so the pass below still finds what they run into.
        texts.push_back({o.get(), box, desktop::InkOf(t, box, layout, ppu)});
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        const Shown& a = texts[i];
        // Starting at i + 1 compares each pair once and never a text with itself. Texts without a
        // panel have equal null panels, so the test on the root is what keeps those of separate
        // trees from being compared.
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (texts[j].box.panel == a.box.panel && Root(texts[j].o) == Root(a.o) && Overlap(a.ink, texts[j].ink, 1.0f))
                out.push_back(a.o->name + " \"" + a.o->text->text + "\" runs into " + texts[j].o->name);
        if (!a.box.panel) continue;
        for (const auto& p : host.scene.Objects()) {
            // Leaves pictures on the same panel that do not carry the text: the panel itself and
            // the text's own ancestors are passed over, since a text is meant to lie on those.
            if (p->space != host::Space::Ui || p->shape.empty() || p->shape == "text" || p->text || !p->ActiveInHierarchy() ||
                !Under(p.get(), a.box.panel) || Under(a.o, p.get()) || p.get() == a.box.panel)
                continue;
            if ((p->image && p->image->fill != host::Image::Fill::None) || p->localScale.x < 1.0f) continue;  // texts sit on bars
            const host::Rect r = host.canvas.RectOf(*p, host.camera);
            if (!host::InsideScrollViews(*p, host.camera, host.canvas, r.Center())) continue;
            // A picture that holds the whole text is taken as its background. With ink from x 10
            // to 50 on the same rows, a picture from 0 to 60 is fine, while one from 40 to 80 cuts
            // into the text and is reported.
            if (Overlap(a.ink, r, 2.0f) && !Holds(r, a.ink))
                out.push_back(a.o->name + " \"" + a.o->text->text + "\" runs into " + p->name);
        }
    }
    return out;
}

// Each screen starts from a new game, preferences and console, so nothing stored or opened by one
// walk reaches the next. The misfits of a whole walk are gathered and reported together at its
// end.
TEST_P(TextFit, EveryTextOfEveryScreenFitsItsBox) {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    const auto [width, height] = GetParam();
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        TestGame tg;
        game::LaunchOptions options;
        options.seed = 3;
        console::Console console(tg.game, tg.clock, tg.prefs, options);
        std::ostringstream sink;
        std::vector<std::string> misfits;
        auto check = [&] {
            for (const std::string& m : Misfits(tg.game.Host(), text_)) misfits.push_back(m);
        };
        // A failed ASSERT in here leaves only this lambda: the failure is recorded, but the walk
        // goes on with its next line.
        auto run = [&](const std::string& line) {
            if (line == "check") return check();
            if (line.rfind("press ", 0) == 0) {
                // If several active controls share the name, the last one in the scene's order is
                // clicked.
                host::SceneObject* control = nullptr;
                for (const auto& o : tg.game.Host().scene.Objects())
                    if (o->name == line.substr(6) && o->ActiveInHierarchy() && o->onClick) control = o.get();
                ASSERT_NE(control, nullptr) << line;
                control->onClick();
                // One frame passes after the click before the next line of the walk runs.
                return console.RunFrames(1, host::GameTime::kFrame);
            }
            ASSERT_EQ(console.RunLine(line, sink), "") << line;
        };
        // These values must be stored before the walk's own "launch" line. Only the tutorial's
        // walk starts without them.
        if (std::string(screen.name) != "tutorial") {
            ASSERT_EQ(console.RunLine("store TutorialCompleted int 1", sink), "");
            ASSERT_EQ(console.RunLine("store VerNum int 3", sink), "");
        }
        ASSERT_EQ(console.RunLine("screen " + std::to_string(width) + " " + std::to_string(height), sink), "");
        for (const std::string& line : screen.lines) {
            // "repeat 17 call X; wait 0.1; check" reads 17, then splits the rest at each ';' into
            // three parts and runs them in order, 17 times. Quotes do not protect a ';', and a
            // part of nothing but spaces would make substr throw.
            if (line.rfind("repeat ", 0) == 0) {
                std::istringstream words(line.substr(7));
                int n = 0;
                words >> n;
                std::string rest;
                std::getline(words, rest);
                for (int i = 0; i < n; ++i) {
                    std::istringstream parts(rest);
                    for (std::string part; std::getline(parts, part, ';');) run(part.substr(part.find_first_not_of(' ')));
                }
            } else if (line == "messages") {
                for (const char* m : {"purchases restored", "double xp activated", "double coins activated",
                                      "safety net activated", "Thank you!", "unlock maps in order",
                                      "safety net already active", "already at full lives", "ad is on cooldown"}) {
                    run(std::string("call GameManager.ShowPopUpMessage \"") + m + "\" 2.5");
                    check();
                }
            } else if (line == "tips") {
                host::SceneObject* hint = tg.game.Host().scene.Find("IngameHintText");
                ASSERT_NE(hint, nullptr);
                // The tip is written straight into the object and measured with no frame run in
                // between. Misfits passes over inactive objects, so the walk must have brought the
                // hint up first, or nothing of it is measured.
                for (const std::string& tip : rally::state.lesson.tipStrings) {
                    hint->text->text = tip;
                    check();
                }
            } else if (line == "objectives") {
                ChallengeManager& cm = tg.game.Challenges();
                // The preferences are written before UpdateAllChallenges and a tick follows before
                // measuring. `row` refers into cm.templates, so the update must not add to or
                // remove from that list during the loop.
                for (const ChallengeTemplate& row : cm.templates) {
                    tg.prefs.SetString("eaaa", row.action);
                    tg.prefs.SetFloat("eaab", 1500.0f);
                    tg.prefs.SetFloat("eaac", 700.0f);
                    tg.prefs.SetInt("eaas", 2500);
                    cm.UpdateAllChallenges();
                    run("tick");
                    check();
                }
            } else if (line == "tabs") {
                for (int tab = 0; tab < 5; ++tab) {
                    run("call CollectionManager.OpenTab " + std::to_string(tab));
                    run("wait 0.6");
                    check();
                }
            } else {
                run(line);
            }
        }
        // The lambda builds the list only when the expectation fails, as gtest evaluates the
        // streamed message only then.
        EXPECT_TRUE(misfits.empty()) << [&] {
            std::string all;
            for (const std::string& m : misfits) all += "\n  " + m;
            return all;
        }();
    }
}

// The layout itself on a font whose glyphs are all half the size wide and whose lines are the
// size high: it keeps one line while it fits, breaks at spaces up to the lines allowed, shrinks
// what is still too wide or tall, never below half the size, and says when it does not fit.
TEST(TextLayout, WrapsAtSpacesThenShrinksDownToHalfTheSize) {
    // Makes the expected sizes easy to work out by hand: a text of 29 characters is 290 px wide at
    // size 20.
    const desktop::MeasureText measure = [](const std::string& s, int px, bool) {
        return host::Vec2{0.5f * static_cast<float>(px) * static_cast<float>(s.size()), static_cast<float>(px)};
    };
    struct Case {
        const char* text;
        host::Vec2 box;
        int maxLines;
        int px;  // the size laid out
        std::vector<std::string> lines;
        bool fits;
    };
    // The 29 characters need 203 px at 14 and 188.5 at 13, so one line in 200 px ends at 13. On
    // two lines at 20, "add power with a" takes 160 px and adding "longer" would take 230, hence
    // the break. The 28 letters without a space still need 140 px at the floor of 10, more than
    // the box's 100.
    const Case cases[] = {
        {"tap to move", {200, 40}, 1, 20, {"tap to move"}, true},                  // 110 px wide
        {"tap to move", {200, 40}, 2, 20, {"tap to move"}, true},                  // fits on one line: no break
        {"add power with a longer swipe", {200, 100}, 2, 20, {"add power with a", "longer swipe"}, true},
        {"add power with a longer swipe", {200, 100}, 1, 13, {"add power with a longer swipe"}, true},
        // Two lines of 20 are too tall for 30: at 15 the break moves and both fit.
        {"add power with a longer swipe", {200, 30}, 2, 15, {"add power with a longer", "swipe"}, true},
        {"unbreakablewordthatistoolong", {100, 100}, 2, 10, {"unbreakablewordthatistoolong"}, false},  // floor: half of 20
    };
    for (const Case& c : cases) {
        const desktop::TextLayout l = desktop::LayOutText(c.text, false, 20, c.box, c.maxLines, measure);
        EXPECT_EQ(l.pixelSize, c.px) << c.text << " in " << c.box.x << "x" << c.box.y;
        EXPECT_EQ(l.lines, c.lines) << c.text;
        EXPECT_EQ(l.fits, c.fits) << c.text;
        // The width is held to the box only where the layout is expected to fit; at the floor size
        // it may run over.
        if (c.fits) { EXPECT_LE(l.width, c.box.x) << c.text; }
    }
}

// The name generator gives "400x900" and "540x960": gtest wants these names unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(PhoneScreens, TextFit, ::testing::Values(std::pair{400, 900}, std::pair{540, 960}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
