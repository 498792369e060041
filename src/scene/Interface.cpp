// The canvas: top bar, menu, in-play screen and end screen.
#include "rally/GameManager.h"
#include "scene/Palette.h"
#include "scene/SceneBuilder.h"

namespace scene {

using host::SceneObject;
using host::Vec2;

using namespace anchor;

// Stores the parts that change during play in gm.hudView. The hint, the hold guide and finally the
// screen itself are left inactive, while the pop-up is a root of its own and stays active.
static void BuildInGameScreen(host::Host& host, GameManager& gm) {
    SceneObject* screen = MakeUi(host, "InGameScreen", nullptr, kCenter, {}, {800.0f, 1000.0f});
    screen->groupAlpha = 1.0f;
    gm.hudView.ingameScreen = screen;

    // The colour is read from the manager at build time, so gm must already hold its looks when
    // this runs.
    SceneObject* score = MakeText(host, "ScoreText", screen, kTop, {0.0f, -85.0f}, "0", 110.0f, gm.hiscoreNormalColor);
    AddAnimator(score);
    score->text->bold = true;
    gm.hudView.scoreText = score;

    SceneObject* hint = MakePanel(host, "IngameHint", screen, kBottom, {0.0f, 70.0f}, {480.0f, 70.0f}, palette::kPanel);
    AddAnimator(hint);  // 1 fades out
    gm.hudView.ingameHintAnimator = hint;
    gm.hudView.ingameHintText = MakeText(host, "IngameHintText", hint, kCenter, {}, "", 26.0f, palette::kTextDim);
    gm.hudView.ingameHintText->text->maxLines = 2;
    hint->SetActive(false);

    // Sits 160 above the hint with the same height of 70, which leaves a gap of 90, so both can be
    // up at once without overlapping.
    SceneObject* hold = MakePanel(host, "HoldGuide", screen, kBottom, {0.0f, 230.0f}, {480.0f, 70.0f}, palette::kPanel);
    AddAnimator(hold);
    gm.hudView.holdGuideAnimator = hold;
    MakeText(host, "HoldGuideText", hold, kCenter, {}, "swipe when the ring lights up around the ball's shadow", 24.0f, palette::kTextDim);
    // No view field keeps this text, so it is looked up by name; the string has to match the one
    // given to MakeText just before.
    hold->FindChild("HoldGuideText")->text->maxLines = 2;
    hold->SetActive(false);

    // Messages come from the menus and the store too, so the pop-up sits above every screen.
    SceneObject* popUp = MakePanel(host, "PopUp", nullptr, kCenter, {0.0f, 120.0f}, {440.0f, 80.0f}, palette::kPopUpPanel);
    popUp->sortOrder = 100;
    // Unlike the hint, the pop-up is not deactivated here: whether it can be seen is left to its
    // animator state.
    AddAnimator(popUp);  // 1 shown, 0 hidden
    gm.hudView.popUpAnimator = popUp;
    gm.hudView.popUpMessageText = MakeText(host, "PopUpText", popUp, kCenter, {}, "", 30.0f);
    gm.hudView.popUpMessageText->text->maxLines = 2;

    gm.hudView.movementStyleText = MakeText(host, "MovementStyleText", screen, {0.0f, 0.0f}, {30.0f, 30.0f}, "1", 20.0f,
                                    palette::kTextDim);
    gm.hudView.movementStyleText->SetActive(false);
    // Hides the score and the other children with the screen. The pop-up has no parent, so
    // messages still work while this screen is off.
    screen->SetActive(false);
}

// The only one of the three screens built here that is left active, so it is the one up after the
// build.
static void BuildMenuScreen(host::Host& host, GameManager& gm) {
    SceneObject* menu = MakeUi(host, "MenuScreen", nullptr, kCenter, {}, {800.0f, 1000.0f});
    gm.menuView.menuScreen = menu;
    MakeText(host, "MenuTitle", menu, kTop, {0.0f, -175.0f}, "TABLE RALLY", 62.0f)->text->bold = true;
    MakeText(host, "MenuTagline", menu, kTop, {0.0f, -232.0f}, "tap to walk  \u00b7  double-tap to dash  \u00b7  swipe to shoot",
             19.0f, palette::kTextDim);
    SceneObject* play = MakeButton(host, "PlayButton", menu, kBottom, {0.0f, 115.0f}, {280.0f, 100.0f}, "PLAY",
                                   palette::kButton);
    play->FindChild("PlayButtonLabel")->text->bold = true;
    // The gameOn test runs at each click, not at build time, so a press during a running game does
    // nothing. The lambda holds gm by reference, so the manager must outlive the button.
    play->onClick = [&gm] { if (!rally::state.gameOn) gm.StartGame("Menu"); };
}

// Fills gm.endScreenView, plus one field of gm.hudView, the life marker. The screen starts
// inactive, and its values are placeholders until a game ends.
static void BuildEndScreen(host::Host& host, GameManager& gm) {
    SceneObject* end = MakeUi(host, "EndScreen", nullptr, kCenter, {}, {800.0f, 1000.0f});
    AddAnimator(end);  // 0 shown, 1 closing
    gm.endScreenView.endScreen = end;
    // Dims the play behind the panel, the in-play score included.
    MakePanel(host, "EndScreenBackdrop", end, kCenter, {}, {4000.0f, 4000.0f}, palette::kInk.WithAlpha(0.35f), "veil");
    SceneObject* panel = MakePanel(host, "EndScreenPanel", end, kCenter, {0.0f, -30.0f}, {500.0f, 600.0f}, palette::kPanel);
    panel->blocksTouches = true;

    // Must stay a direct child of the panel: BuildEndScreenList finds the panel by asking the
    // crown for its parent.
    gm.endScreenView.endScreenCrown = MakePanel(host, "EndScreenCrown", panel, kTop, {0.0f, -70.0f}, {90.0f, 60.0f},
                                  gm.endScreenCrownDisabledColor, "crown");
    gm.endScreenView.endScreenScoreText = MakeText(host, "EndScreenScore", panel, kTop, {0.0f, -160.0f}, "0", 100.0f);
    gm.endScreenView.endScreenScoreText->text->bold = true;
    gm.endScreenView.hiscoreFailReasonText = MakeText(host, "HiscoreFailReason", panel, kTop, {0.0f, -240.0f}, "", 34.0f,
                                        gm.hiscoreFailReasonNormalColor);

    // Each row carries the addresses of two view fields, so one loop can build a frame and store
    // its pointers in the right place. The name also forms the object and picture names: "Xp"
    // gives "EndScreenXpFrame" and "icon-Xp", so renaming a row changes which picture is asked
    // for.
    struct Reward { const char* name; host::Color color; SceneObject** frame; SceneObject** text; };
    const Reward rewards[] = {
        {"Xp", palette::kXp, &gm.endScreenView.xpFrameAnimator, &gm.endScreenView.endScreenXpText},
        {"Coins", palette::kCoin, &gm.endScreenView.coinFrameAnimator, &gm.endScreenView.endScreenCoinsText},
        {"Diamonds", palette::kDiamond, &gm.endScreenView.diamondFrameAnimator, &gm.endScreenView.endScreenDiamondsText},
    };
    // The frames are centred at -150, 0 and 150. Being 130 wide they leave gaps of 20 and span 430
    // of the panel's 500; a fourth at this step would not fit.
    float x = -150.0f;
    for (const Reward& r : rewards) {
        SceneObject* frame = MakePanel(host, std::string("EndScreen") + r.name + "Frame", panel, kCenter, {x, -40.0f},
                                       {130.0f, 120.0f}, palette::kPanelLight);
        AddAnimator(frame);  // 1 highlighted while its number rolls
        MakePanel(host, std::string("EndScreen") + r.name + "Icon", frame, kTop, {0.0f, -35.0f}, {40.0f, 40.0f},
                  r.color, std::string("icon-") + r.name);
        *r.frame = frame;
        *r.text = MakeText(host, std::string("EndScreen") + r.name + "Text", frame, kBottom, {0.0f, 30.0f}, "0", 34.0f);
        x += 150.0f;
    }

    SceneObject* retry = MakeButton(host, "RetryButton", panel, kBottom, {0.0f, 80.0f}, {260.0f, 90.0f}, "RETRY",
                                    palette::kButton);
    retry->onClick = [&gm] { if (!rally::state.gameOn) gm.RetryGame(); };
    // Centred at -185 and 100 wide, it ends at -135, just clear of RETRY, whose left edge is at
    // -130. Widening either one makes them overlap.
    SceneObject* menu = MakeButton(host, "MenuButton", panel, kBottom, {-185.0f, 80.0f}, {100.0f, 60.0f}, "MENU",
                                   palette::kButtonAlt);
    menu->onClick = [&gm] { if (!rally::state.gameOn) gm.CloseEndScreen(); };

    // Has the same place and size as the plug holder below, so the two cover each other if both
    // are active.
    SceneObject* continueHolder = MakeUi(host, "EndScreenContinueButtonHolder", end, kBottom, {0.0f, 110.0f},
                                         {320.0f, 80.0f});
    // The label is empty because the words are a separate text on the holder, kept in the view so
    // the number can be rewritten.
    MakeButton(host, "ContinueButton", continueHolder, kCenter, {}, {320.0f, 80.0f}, "", palette::kButtonAlt);
    gm.endScreenView.continuFromText = MakeText(host, "ContinueFromText", continueHolder, kCenter, {}, "continue from 0", 30.0f);

    // The store wires both holders (BuildStore).
    MakeUi(host, "EndScreenPlugButtonHolder", end, kBottom, {0.0f, 110.0f}, {320.0f, 80.0f});

    // Lives on the end screen's panel although its pointer goes to hudView, so it can only be seen
    // while the end screen is up.
    SceneObject* loseLife = MakePanel(host, "LoseLifeMarker", panel, kTop, {190.0f, -60.0f}, {60.0f, 60.0f},
                                      palette::kLife, "icon-life-lost");
    AddAnimator(loseLife);
    gm.hudView.loseLifeMarker = loseLife;
    loseLife->SetActive(false);
    end->SetActive(false);
}

// Creates the canvas roots and hands their pointers to the manager's views. It has to run before
// BuildLeaderboards, which attaches its button and its short list to the menu and end screens made
// here.
void BuildInterface(host::Host& host, const Controllers& c) {
    GameManager& gm = c.gameManager;
    // As wide as a phone's canvas (the window is never wider than 9:16), so its corners show.
    SceneObject* topBar = MakeUi(host, "TopBar", nullptr, kTop, {0.0f, -50.0f}, {560.0f, 100.0f});
    AddAnimator(topBar);  // 0 shown, 1 tucked away during play
    topBar->sortOrder = layer::kTopBar;
    gm.topBarView.topBarAnimator = topBar;

    BuildMenuScreen(host, gm);
    BuildInGameScreen(host, gm);
    BuildEndScreen(host, gm);
    BuildProgressInterface(host, gm);

    // Starts fully transparent, so the world shows through until the animator veils it. At 4000
    // square it reaches well past the 800 by 1000 screens.
    SceneObject* transition = MakePanel(host, "ScreenTransition", nullptr, kCenter, {}, {4000.0f, 4000.0f},
                                        palette::kInk.WithAlpha(0.0f), "fade");
    AddAnimator(transition);  // 1 veils the world, 0 clears it
    transition->sortOrder = -10;  // under every screen, over the world
    gm.hudView.transition = transition;
}

}  // namespace scene
