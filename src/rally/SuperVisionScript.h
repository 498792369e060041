#pragma once
#include <vector>

#include "host/ChildPositions.h"
#include "host/Host.h"

// The trajectory preview of the "Sight" power-up: a row of pooled dots along the path of the
// opponent's coming return, revealed as the ball travels and hidden as it passes them.
class SuperVisionScript {
public:
    static inline SuperVisionScript* instance = nullptr;
    static constexpr int kDotCount = 41;
    static constexpr float kDotSpacing = 0.75f;

    host::SceneObject* visionDotHolder = nullptr;  // first child: the dot that the others copy
    bool instantiated = false;
    bool dotsSet = false;

    explicit SuperVisionScript(host::Host& host);
    ~SuperVisionScript() { if (instance == this) instance = nullptr; }
    SuperVisionScript(const SuperVisionScript&) = delete;
    SuperVisionScript& operator=(const SuperVisionScript&) = delete;

    void Update();  // every frame

    void SetVisionDots(host::Vec2 startPoint, host::Vec2 turnPoint, host::Vec2 endPoint);
    void SuperVisionEnds();
    void ChangeDotColor(host::Color colori);
    void InstantiateDots();

    // The dots' "State" (1 shown, 0 hidden), in holder order.
    std::vector<int> DotStates() const;

    void Register(host::Registry& registry);

private:
    static void SetDotState(host::SceneObject* dot, int state);
    host::Host& host_;
    host::ChildPositions dotPositions_;  // the dots stand still while the ball flies
};
