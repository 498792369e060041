#pragma once
#include <string>

#include "host/Host.h"
#include "rally/PlayRules.h"

// The ball: straight-line flight over the playfield with a drawn height that falls to each
// touchdown and rises after it, and every launch (shots, returns, serve, the net's save).
class BallScript {
public:
    static inline BallScript* instance = nullptr;

    bool targetsBall = false;
    host::SceneObject* superVisionHolder = nullptr;
    std::string currentTargetSurface;
    bool hitSurface = false;
    host::Vec2 contactPoint{};
    float originalDistanceToCurrentContact = 0.0f;
    float speed = 0.0f;
    float goalHeight = 2.0f;
    float currentHeight = 0.0f;
    float scoreDifficultyMultiplier = 0.0f;
    float continueGameHelper = 0.0f;
    float groundHeight = 0.0f;
    float tableHeight = 0.5f;
    float hittingHeight = 2.0f;
    float enemyHitY = 4.0f;  // drawn between 3 and 5 at creation
    host::Vec2 movingDirection{};
    host::SceneObject* airborneGraphics = nullptr;
    host::SceneObject* ballSr = nullptr;
    host::SceneObject* ballOutlineSr = nullptr;
    host::SceneObject* ballToScale = nullptr;
    host::SceneObject* playerSideFlash = nullptr;
    host::SceneObject* enemySideFlash = nullptr;
    host::SceneObject* ballTrail = nullptr;
    float bottomDeathZone = -10.0f;
    float sideDeathZone = 5.0f;
    host::SceneObject* speedParticles = nullptr;
    float tutorialEndEaser = 1.0f;
    host::SceneObject* colliderHolderObject = nullptr;
    bool aroundTheNetShot = false;
    host::Vec2 nextEnemyHit{};
    host::SceneObject* enemyPositionHelper = nullptr;
    host::Vec2 enemyPosOnPlayerHit{};
    host::Vec2 posOnPlayerHit{};

    // Scene objects the ball works with.
    host::SceneObject* ballObject = nullptr;           // shown while in play; its update runs then
    host::SceneObject* aroundTheNetAnimation = nullptr;
    host::SceneObject* disappearParticles = nullptr;
    host::SceneObject* landingMarker = nullptr;  // where the ball touches down next; a view only

    explicit BallScript(host::Host& host);
    ~BallScript() { if (instance == this) instance = nullptr; }
    BallScript(const BallScript&) = delete;
    BallScript& operator=(const BallScript&) = delete;

    void Awake();
    void Update();  // the flight, while the ball object is shown

    void ResetBall(const std::string& info, bool poof);
    void BallGoesLive();
    void BallHitsSurface();
    void BounceBack();
    void LaunchBall(host::Vec2 direction, float speedi, bool playerHit);

    // The flight as it stands, for the flight rules.
    playrules::Flight Flight() const;

    // Height at distance d from the contact point of the current flight.
    float HeightAt(float d) const;
    // Step added to the difficulty at each return of the opponent, by score.
    static float DifficultyStep(int score);

    void Register(host::Registry& registry);

private:
    host::Vec2 Position() const { return ballObject->localPosition; }
    void UpdateHeight();
    void ShowLanding();
    void OpponentReturns();
    float PlayerShotSpeed(float speedi, bool& dashShot) const;
    float OpponentReturnSpeed();
    void ChooseOpponentAim(host::Vec2 meetingPoint);
    void ScorePoint(bool aroundTheNet);

    host::Host& host_;
};
