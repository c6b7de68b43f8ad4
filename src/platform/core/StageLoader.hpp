#pragma once
// Stage and template files. A stage is a JSON tree of objects; an object has an id, a name, a
// transform, components and children, or copies a template file with overrides:
//   { "settings": { "fixedDeltaTime": 0.02, "layers": ["Default", "Ground"] },
//     "objects": [ { "id": "game", "name": "GameManager",
//                    "components": [ { "type": "GameManager", "gameTimeForSecond": 60,
//                                      "character": { "ref": "player" } } ] },
//                  { "id": "player", "template": "templates/PlayerMonster.json",
//                    "position": [0, 0, 0] } ] }
// References name an object id ("player", or "player/body" for an object inside a template copy)
// and optionally a component type; without one, the first component of the field's type is used.
// A component object names its class by "type"; a class with a field called type is named by
// "component" instead: {"component": "CarNPCController", "type": "BigTank"}.
// Loading errors are final: file, JSON path and what was expected. docs/STAGES.md has the format
// and the limits the loader holds files to (StageLimits.hpp).
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/FieldBinder.hpp"
#include "platform/core/Scene.hpp"

namespace mega {

class StageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StageLoader {
public:
    static void SetAssetsRoot(const std::string& dir);
    static const std::string& AssetsRoot();

    // Loads assets/stages/<stageName>.json into an empty scene; throws StageError.
    static void LoadStage(Scene& scene, const std::string& stageName);
    static void LoadStageFile(Scene& scene, const std::string& path);
    // `fileName` only names the source in messages.
    static void LoadStageText(Scene& scene, const std::string& text, const std::string& fileName);

    // Component classes that every stage loaded by name must hold; stages built from text, as
    // tests build them, need not.
    static void RequireInEveryStage(const std::string& typeName);

    // A template file under the assets folder, parsed once and cached; throws StageError.
    static Prefab LoadPrefab(const std::string& relativePath);
    static Prefab PrefabFromText(const std::string& text, const std::string& name);
    static void ClearPrefabCache();

private:
    static void LoadText(Scene& scene, const std::string& text, const std::string& fileName,
                         const std::vector<std::string>& requiredTypes);
};

// Copies a template into the current scene; Awake has run for the copy when this returns.
GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);

}  // namespace mega
