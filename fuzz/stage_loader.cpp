// Stage and template files from outside: the loader must refuse what it cannot run with a
// StageError, and whatever it accepts must run a few frames without a crash or a sanitizer report.
// An input is tried as a stage and, wrapped in one, as a template object.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/tween/TweenEngine.hpp"

namespace {

void TryStage(const std::string& text) {
    mega::Time::Reset();
    {
        mega::Scene scene("fuzz");
        mega::Scene::SetCurrent(&scene);
        try {
            mega::StageLoader::LoadStageText(scene, text, "fuzz.json");
            for (int frame = 0; frame < 3; ++frame) scene.Tick(1.f / 60.f);
        } catch (const mega::StageError&) {
        }
        mega::TweenEngine::Global().Clear();
    }
    mega::Scene::SetCurrent(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mega::StageLoader::SetAssetsRoot(MEGASTOMP_ASSETS_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TryStage(text);
    TryStage("{\"objects\": [" + text + "]}");
    return 0;
}
