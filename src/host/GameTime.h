#pragma once

namespace host {

// Fixed-step frame clock. deltaTime is scaled by timeScale; timers of play count down by it.
struct GameTime {
    static constexpr float kFrame = 1.0f / 60.0f;

    float timeScale = 1.0f;
    float unscaledDeltaTime = kFrame;
    float deltaTime = kFrame;
    double time = 0.0;          // scaled seconds since launch
    double unscaledTime = 0.0;
    long frameCount = 0;

    void BeginFrame(float dt) {
        unscaledDeltaTime = dt;
        deltaTime = dt * timeScale;
        time += deltaTime;
        unscaledTime += dt;
        ++frameCount;
    }
};

}  // namespace host
