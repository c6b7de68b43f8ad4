#pragma once
// Builds a stage's navmesh from its colliders once the stage has loaded: colliders on the
// walkable layers are the ground, static non-trigger colliders on the obstacle layers (no rigid
// body, no controller) are cut out. Layers come from the stage settings (navWalkableLayers,
// navObstacleLayers); agent size from agentRadius and agentHeight. The build time goes to the
// debug log.
#include <string>

#include "platform/core/Scene.hpp"
#include "platform/navigation/NavMesh.hpp"

namespace mega {

struct NavLayerMasks {
    int walkable = 0;
    int obstacles = 0;
};

struct NavStageBuildReport {
    bool built = false;
    int walkableColliders = 0;
    int obstacleColliders = 0;
    double collectMs = 0;
    double buildMs = 0;
    std::string message;  // the line written to the log
};

class NavMeshStageBuilder {
public:
    // Unset lists: "Ground" walkable; obstacles on every other layer except those of moving
    // things and of effects and UI.
    static NavLayerMasks LayerMasks(const SceneSettings& settings);
    // Geometry of the scene's active colliders on those layers, in world space.
    static NavMeshInput Collect(const Scene& scene, NavLayerMasks masks, NavStageBuildReport* report = nullptr);
    // Collects and builds the scene's NavMesh; a stage without walkable ground, or whose build
    // fails (logged as a warning), has no mesh: its agents refuse every destination.
    static NavStageBuildReport BuildForStage(Scene& scene);
};

}  // namespace mega
