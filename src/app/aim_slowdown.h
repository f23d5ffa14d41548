#pragma once
// The pad's light aim help: while the crosshair lies on an enemy the view turns slower, so a
// thumb sweeping past a target settles on it instead of overshooting. No pull toward it.


// The share of the look rate that stays while the crosshair is on an enemy.
inline constexpr float kAimSlowdown = 0.45f;
// How far the crosshair's ray reaches (metres): beyond this no shot of the player tells.
inline constexpr float kAimSlowdownRange = 150.0f;

// Whether the ray through the centre of the main camera's view meets an enemy first (walls,
// cover and ground in front of one hide it).
bool crosshairOnEnemy();
// 1, or kAimSlowdown while the crosshair is on an enemy.
float aimLookScale();
