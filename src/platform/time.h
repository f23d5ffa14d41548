#pragma once
// Game time. Headless runs advance a fixed frame time, so every run is repeatable.

namespace Time {
// Scaled seconds of this frame (the fixed step inside FixedUpdate).
float deltaTime();
float unscaledDeltaTime();
// Scaled game time since the process started.
float time();
float unscaledTime();
float timeSinceLevelLoad();
float timeScale();
// 0 freezes play and every sequence; 1 is normal speed. Negative values count as 0.
void setTimeScale(float scale);
float fixedDeltaTime();
void setFixedDeltaTime(float seconds);
int frameCount();
}  // namespace Time
