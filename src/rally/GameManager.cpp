/*
 * Brings the controller to life and fits the picture to the device. Construction publishes the
 * live instance and binds the economy, which must already exist. Awake then settles the saved
 * data, loads the economy and hands over to the layout step, which derives camera size, canvas
 * height and safety net position from one number, the fitted canvas height.
 */
#include "rally/GameManager.h"

#include <algorithm>

#include "host/SceneEdits.h"
#include "progress/SaveWipe.h"
#include "rally/BallScript.h"

using rally::state;

using host::Vec2;

GameManager::GameManager(host::Host& host)
    : topBar(host, *progress::Economy::instance, topBarView), host_(host), economy_(*progress::Economy::instance) {
    instance = this;
}

GameManager::~GameManager() {
    // A controller made later may already have taken the pointer; only its own registration is
    // withdrawn.
    if (instance == this) instance = nullptr;
}

void GameManager::ResetClassState() { rally::state = GameState{}; }

void GameManager::Awake() {
    host_.camera.position = {0.0f, 0.45f};
    progress::WipeUnversionedOrUnfinished(host_.prefs);
    host_.prefs.SetInt("VerNum", versionNumber);
    host::SetText(menuView.versionText, "v" + host_.appVersion + " (" + std::to_string(versionNumber) + ")");
    BuildLevelTable();
    // Spending may come before the first frame (a console call): it must find the stored amounts.
    economy_.Load();
    topBar.PreparePops();
    host::Show(hudView.transition, true);
    FitLayoutToScreen();
}

void GameManager::FitLayoutToScreen() {
    const float width = static_cast<float>(host_.camera.pixelWidth);
    const float height = static_cast<float>(host_.camera.pixelHeight);
    // Taller screens than 9:16 get a taller canvas and a larger camera; wider ones keep 1000.
    const float r = std::max((0.5625f - width / height) * 1800.0f + 1000.0f, 1000.0f);
    // A 1080 x 2400 screen has the ratio 0.45, so r is 1202.5 and the size about 9.02; at 9:16 or
    // wider it is 7.5.
    host_.camera.orthographicSize = r / 1000.0f * 7.5f;
    defaultCameraSize = host_.camera.orthographicSize;
    wantedEffectCameraSize = currentEffectCameraSize = 1.1f;
    if (playfieldView.safetyNetAnimator) {
        const float y = defaultCameraSize == 7.5f ? -defaultCameraSize - 0.25f : -defaultCameraSize;
        playfieldView.safetyNetAnimator->localPosition = {0.0f, y};
    }
    host_.canvas.referenceResolution = {800.0f, r};
    host_.events.Emit(rally::LayoutFitted{r});
    // These fixed values replace the fitted ones after the event, so its listeners still receive
    // r.
    if (state.buildType == "Demo") {
        host_.camera.orthographicSize = defaultCameraSize = 8.47f;
        if (hudView.ingameScreen) hudView.ingameScreen->groupAlpha = 0.0f;
        host::Show(playfieldView.swipeGuide, false);
        host::Show(playfieldView.moveEffectHolder, false);
        host_.camera.position = {0.0f, 1.21f};
        host_.canvas.referenceResolution = {800.0f, 1200.0f};
    }
}
