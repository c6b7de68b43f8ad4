#pragma once
// What the engine can run, checked when a stage or template loads; docs/STAGES.md lists them
// with the stage format. A file outside them is refused with its place, never half-run.
namespace mega::StageLimits {

// The fixed physics step, in seconds: below the minimum the fixed-step loop never catches up
// with the frames (thousands of steps a frame); above the maximum bodies tunnel through walls.
constexpr float kMinFixedDeltaTime = 1e-4f;
constexpr float kMaxFixedDeltaTime = 1.f;

// Every object and every collider lies within this distance of the origin on each axis. The
// navmesh (at most 16384 tiles of 51 m or more) and the obstacle grid hold a world this big.
constexpr float kMaxWorldExtent = 2000.f;

// Each axis of an object's local scale: zero flattens colliders and meshes, huge ones leave the
// world.
constexpr float kMinScale = 1e-4f;
constexpr float kMaxScale = 1e4f;

// Objects inside objects, template copies included, and nesting of any JSON value: deeper files
// would run the loader out of stack.
constexpr int kMaxObjectDepth = 32;
constexpr int kMaxJsonDepth = 128;

// The navigation agent's radius and height.
constexpr float kMinAgentSize = 0.05f;
constexpr float kMaxAgentSize = 50.f;

}  // namespace mega::StageLimits
