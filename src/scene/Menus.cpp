// The menu's pop-up screens: settings, the rate question, quitting, what's new and the
// additional offer screen, with the menu's controls that open them and the player's portrait.
#include "collection/CollectionManager.h"
#include "progress/AudioManager.h"
#include "progress/SettingsManager.h"
#include "rally/GameManager.h"
#include "scene/Palette.h"
#include "scene/SceneBuilder.h"

namespace scene {

using host::SceneObject;
using host::Vec2;
using namespace anchor;


// A control of these screens clicks as it acts.
void BindClick(SceneObject* control, std::function<void()> action) {
    // The action is moved into the closure and kept with the control, so whatever it captures by
    // reference must live as long as the control. The assignment replaces an earlier onClick
    // instead of adding to it. The audio manager is looked up at each click, so a control may be
    // built before there is one, and without one the action still runs.
    control->onClick = [action = std::move(action)] {
        if (AudioManager::instance) AudioManager::instance->ClickSound();
        action();
    };
}

// A hidden pop-up screen: a veil that keeps taps off what lies below, and a panel.
SceneObject* MakeScreen(host::Host& host, const std::string& name, Vec2 panelSize, int layer,
                        SceneObject** panelOut) {
    // The root has no parent and gets its own sort order, so a screen's place above or below the
    // others comes from its layer and not from when it was built.
    SceneObject* screen = MakeUi(host, name, nullptr, kCenter, {}, {800.0f, 1000.0f});
    screen->sortOrder = layer;
    AddAnimator(screen);  // 0 shown, 1 closing
    // The veil reaches far past the 800 by 1000 root, by 1600 on the left and right and 1500 above
    // and below, so that a wide or tall window shows no uncovered edge.
    SceneObject* veil = MakePanel(host, name + "Backdrop", screen, kCenter, {}, {4000.0f, 4000.0f}, palette::kVeil, "veil");
    veil->blocksTouches = true;
    SceneObject* panel = MakePanel(host, name + "Panel", screen, kCenter, {}, panelSize, palette::kPopUpPanel);
    panel->blocksTouches = true;
    *panelOut = panel;
    // The screen is hidden before its caller has filled the panel. Titles and buttons are added
    // under the inactive root, and the screen stays out of sight until something activates it.
    screen->SetActive(false);
    return screen;
}

// Offsets from a top anchor are negative downwards, so the title sits 60 below the panel's upper
// edge. The rows that callers add below it count from that same edge.
static SceneObject* MakeTitle(host::Host& host, const std::string& name, SceneObject* panel, const std::string& text) {
    SceneObject* title = MakeText(host, name, panel, kTop, {0.0f, -60.0f}, text, 44.0f);
    title->text->bold = true;
    return title;
}

// A question's two answers side by side at the foot of its panel.
struct Choice {
    // The name and label are bare pointers that the struct does not own. The callers pass string
    // literals, which outlive the call.
    const char* name;
    const char* label;
    host::Color color;
    std::function<void()> onClick;
};
static void MakeChoice(host::Host& host, SceneObject* panel, Choice yes, Choice no) {
    // The first answer goes to x -105 and flipping the sign puts the second at 105. The centres
    // are 210 apart and each button is 190 wide, which leaves a gap of 20. The flip works for two
    // answers only: a third would land on the first.
    float x = -105.0f;
    for (Choice* c : {&yes, &no}) {
        SceneObject* b = MakeButton(host, c->name, panel, kBottom, {x, 60.0f}, {190.0f, 76.0f}, c->label, c->color);
        // Both choices were passed by value, so their actions can be moved out here without
        // touching anything of the caller's.
        BindClick(b, std::move(c->onClick));
        x = -x;
    }
}

// A switch shows one of its two holders: the "on" face or the "off" face.
static void MakeSwitch(host::Host& host, const std::string& name, SceneObject* panel, float y, const std::string& what,
                       SceneObject*& onHolder, SceneObject*& offHolder, std::function<void()> flip) {
    // The button has an empty label because the two holders, each of the button's own size, carry
    // the wording. The holders are written through the reference parameters into the caller's
    // fields. A click only runs the flip action, so that action has to swap the faces itself.
    SceneObject* button = MakeButton(host, name, panel, kTop, {0.0f, y}, {320.0f, 80.0f}, "", palette::kPanelLight);
    BindClick(button, std::move(flip));
    onHolder = MakeUi(host, name + "OnHolder", button, kCenter, {}, {320.0f, 80.0f});
    MakeText(host, name + "OnText", onHolder, kCenter, {}, what + " ON", 30.0f, palette::kButton);
    offHolder = MakeUi(host, name + "OffHolder", button, kCenter, {}, {320.0f, 80.0f});
    MakeText(host, name + "OffText", offHolder, kCenter, {}, what + " OFF", 30.0f, palette::kTextDim);
    // A new switch shows its "on" face. No stored setting is read here, so a switch that is off
    // must have its faces set after the build.
    offHolder->SetActive(false);
}

static void BuildSettingsScreen(host::Host& host, GameManager& gm, SettingsManager& s) {
    SceneObject* panel = nullptr;
    s.settingsScreen = MakeScreen(host, "SettingsScreen", {480.0f, 700.0f}, layer::kSettings, &panel);
    MakeTitle(host, "SettingsTitle", panel, "SETTINGS");
    // The two holder fields are filled during this call, so AudioOnOff and the music switch's
    // MusicOnOff have faces to swap only once this screen is built. The closures keep a reference
    // to the settings manager, which must outlive the screen.
    MakeSwitch(host, "AudioSwitch", panel, -160.0f, "SOUND", s.audioOnHolder, s.audioOffHolder, [&s] { s.AudioOnOff(); });
    MakeSwitch(host, "MusicSwitch", panel, -260.0f, "MUSIC", s.musicOnHolder, s.musicOffHolder, [&s] { s.MusicOnOff(); });

    s.settingsRateGameButton = MakeButton(host, "RateGameButton", panel, kTop, {0.0f, -370.0f}, {320.0f, 76.0f},
                                          "RATE THE GAME", palette::kButtonAlt);
    BindClick(s.settingsRateGameButton, [&gm] { gm.RateGame(); });
    SceneObject* privacy = MakeButton(host, "PrivacyPolicyButton", panel, kTop, {0.0f, -462.0f}, {320.0f, 64.0f},
                                      "PRIVACY POLICY", palette::kPanelLight);
    BindClick(privacy, [&s] { s.OpenPrivacyPolicy(); });

    // Shown only after many taps on the music switch in one visit: it wipes everything.
    s.resetProgressButton = MakeButton(host, "ResetProgressButton", panel, kTop, {0.0f, -545.0f}, {320.0f, 56.0f},
                                       "RESET PROGRESS", palette::kLife);
    BindClick(s.resetProgressButton, [&gm] { gm.ResetProgress(); });
    // The button has an active flag of its own, apart from the screen's. Showing the settings
    // screen therefore does not reveal it; it has to be activated separately.
    s.resetProgressButton->SetActive(false);

    SceneObject* close = MakeButton(host, "SettingsCloseButton", panel, kBottom, {0.0f, 20.0f}, {200.0f, 64.0f},
                                    "CLOSE", palette::kButton);
    BindClick(close, [&s] { s.CloseSettings(); });
}

static void BuildAskForRateScreen(host::Host& host, GameManager& gm) {
    SceneObject* panel = nullptr;
    gm.popUpsView.askForRateScreen = MakeScreen(host, "AskForRateScreen", {480.0f, 400.0f}, layer::kAskForRate, &panel);
    MakeTitle(host, "AskForRateTitle", panel, "ENJOYING IT?");
    MakeText(host, "AskForRateQuestion", panel, kTop, {0.0f, -130.0f}, "Would you rate Table Rally", 28.0f);
    // The question above breaks off without a question mark. This second line, 40 lower, continues
    // it, starts empty and needs its text before the screen is shown.
    gm.popUpsView.askForRatePlatformDescription = MakeText(host, "AskForRatePlatformDescription", panel, kTop, {0.0f, -170.0f},
                                                "", 28.0f);
    // The yes answer runs the same RateGame as the button in the settings, so that method must
    // cope with being called from either screen.
    MakeChoice(host, panel, {"AskForRateYesButton", "RATE", palette::kButton, [&gm] { gm.RateGame(); }},
               {"AskForRateLaterButton", "NOT NOW", palette::kPanelLight, [&gm] { gm.CloseAskRate(); }});
}

static void BuildQuitScreen(host::Host& host, GameManager& gm) {
    SceneObject* panel = nullptr;
    gm.popUpsView.quitScreen = MakeScreen(host, "QuitScreen", {460.0f, 320.0f}, layer::kQuit, &panel);
    MakeTitle(host, "QuitTitle", panel, "LEAVE THE GAME?");
    // Quitting takes the first place, on the left, and staying the second, on the right, because
    // MakeChoice places the answers in argument order.
    MakeChoice(host, panel, {"QuitConfirmButton", "QUIT", palette::kLife, [&gm] { gm.QuitGame(); }},
               {"QuitCancelButton", "STAY", palette::kButton, [&gm] { gm.CloseQuitScreen(); }});
}

static void BuildWhatsNew(host::Host& host, GameManager& gm) {
    SceneObject* panel = nullptr;
    gm.popUpsView.whatsNewHolder = MakeScreen(host, "WhatsNewHolder", {500.0f, 480.0f}, layer::kWhatsNew, &panel);
    MakeTitle(host, "WhatsNewTitle", panel, "WHAT'S NEW");
    const char* lines[] = {"sound and music switches", "the back key walks back through screens",
                           "rate the game from the settings"};
    float y = -140.0f;
    // The three lines land at -140, -190 and -240. They share one object name, so a lookup by that
    // name cannot tell them apart.
    for (const char* line : lines) {
        MakeText(host, "WhatsNewLine", panel, kTop, {0.0f, y}, line, 24.0f, palette::kTextDim);
        y -= 50.0f;
    }
    SceneObject* close = MakeButton(host, "WhatsNewCloseButton", panel, kBottom, {0.0f, 60.0f}, {200.0f, 70.0f},
                                    "OK", palette::kButton);
    BindClick(close, [&gm] { gm.CloseWhatsNew(); });
}

static void BuildAdditionalScreen(host::Host& host, GameManager& gm) {
    SceneObject* panel = nullptr;
    gm.popUpsView.additionalScreenHolder = MakeScreen(host, "AdditionalScreenHolder", {480.0f, 480.0f}, layer::kAdditional, &panel);
    // One face per kind of offer; the expired safety net is the only one so far.
    SceneObject* net = MakeUi(host, "AdditionalScreenSafetyNetExpired", panel, kCenter, {}, {480.0f, 480.0f});
    // The face is kept apart from the screen that holds it, and both start inactive. The offer is
    // seen only when the holder and this face have both been activated.
    gm.popUpsView.additionalScreenSafetyNetExpired = net;
    MakeTitle(host, "AdditionalScreenTitle", net, "SAFETY NET");
    gm.popUpsView.additioanlScreenMessageText = MakeText(host, "AdditionalScreenMessage", net, kTop, {0.0f, -140.0f}, "", 26.0f,
                                              palette::kTextDim);
    MakePanel(host, "AdditionalScreenNetIcon", net, kCenter, {0.0f, 10.0f}, {90.0f, 60.0f}, palette::kNetSafety, "icon-net");
    // The button's own label stays empty. The price is a separate text laid over it and kept in
    // the view, so it can be filled in when the offer is known.
    SceneObject* buy = MakeButton(host, "AdditionalScreenBuyButton", net, kBottom, {0.0f, 140.0f}, {260.0f, 80.0f}, "",
                                  palette::kButtonAlt);
    BindClick(buy, [&gm] { gm.BuyFromAdditionalScreen(); });
    gm.popUpsView.additionalScreenPriceText = MakeText(host, "AdditionalScreenPriceText", buy, kCenter, {}, "", 30.0f);
    net->SetActive(false);
    // The close button hangs on the panel and not on the safety net's face, so it remains in place
    // whichever face is shown.
    SceneObject* close = MakeButton(host, "AdditionalScreenCloseButton", panel, kBottom, {0.0f, 40.0f}, {200.0f, 64.0f},
                                    "NO THANKS", palette::kPanelLight);
    BindClick(close, [&gm] { gm.CloseAdditionalScreen(); });
}

static void BuildMenuControls(host::Host& host, GameManager& gm, SettingsManager& s, CollectionManager& cm) {
    // The controls are built as children of the menu, so the menu screen must exist before this
    // function runs.
    SceneObject* menu = gm.menuView.menuScreen;
    // Beside the portrait, inside the narrowest canvas a window shows.
    SceneObject* settings = MakeButton(host, "SettingsButton", menu, kTop, {-185.0f, -515.0f}, {150.0f, 60.0f},
                                       "SETTINGS", palette::kPanelLight);
    // The run state is tested at the moment of the click, not when the button is built, so a tap
    // during a run opens nothing. The test sits inside the action, after the click sound.
    BindClick(settings, [&s] { if (!rally::state.gameOn) s.OpenSettings(); });
    SceneObject* news = MakeButton(host, "WhatsNewButton", menu, kTop, {185.0f, -515.0f}, {150.0f, 60.0f}, "NEWS",
                                   palette::kPanelLight);
    BindClick(news, [&gm] { if (!rally::state.gameOn) gm.OpenWhatsNew(); });

    // The player's portrait: the character's head, whose eyes blink on the way back from a run.
    // Off to the right, clear of the opponent waiting behind the table and of the title.
    SceneObject* portrait = MakePanel(host, "PlayerPortrait", menu, kTop, {168.0f, -318.0f}, {84.0f, 84.0f},
                                      palette::kPlayerShirt, "circle");
    // The head picture's eyes lie where the blinking ones are drawn.
    cm.menuPortraitHeadImage = MakePanel(host, "PlayerPortraitFace", portrait, kCenter, {0.0f, 12.0f}, {76.0f, 76.0f},
                                         palette::kWhite, "circle");
    // The height follows from HeadPicture. Its head is centred at -0.04 with radius 0.36, and the
    // eyes lie 0.05 radii lower, at -0.058 of the picture. On a face 76 high that is about -4.4,
    // and with the face raised by 12 it gives 7.6. Move or resize the face, or change the eyes in
    // AddHead, and this must be worked out again.
    SceneObject* eyes = MakePanel(host, "PlayerBlinkUi", portrait, kCenter, {0.0f, 7.6f}, {27.0f, 7.6f},
                                  palette::kSkin, "eyes");
    AddAnimator(eyes);
    gm.menuView.playerBlinkUi = eyes;
}

void BuildMenus(host::Host& host, const Controllers& c) {
    // The controls go first but open nothing while building; their closures reach the screens
    // through the managers at click time. The screens may therefore be built after the buttons
    // that open them.
    BuildMenuControls(host, c.gameManager, c.settings, c.collection);
    BuildSettingsScreen(host, c.gameManager, c.settings);
    BuildAdditionalScreen(host, c.gameManager);
    BuildAskForRateScreen(host, c.gameManager);
    BuildWhatsNew(host, c.gameManager);
    BuildQuitScreen(host, c.gameManager);
}

}  // namespace scene
