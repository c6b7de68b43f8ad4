#pragma once
// Textures and materials loaded by path under <assets>/Resources/, the way the game asks for its
// skins and base materials. Loads are cached, so the same path gives the same object.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Material.hpp"
#include "platform/core/Texture.hpp"

namespace mega {

class Resources {
public:
    // The assets folder; until set, the stage loader's assets folder is used.
    static void SetRoot(const std::string& assetsDir);
    static std::string Root();

    // Every .png directly inside Resources/<folder>, ordered by file name; each texture is named
    // after its file without the extension. Empty (with an error) when the folder is missing.
    static std::vector<std::shared_ptr<Texture>> LoadAllTextures(const std::string& folder);
    // Resources/<path>.png.
    static std::shared_ptr<Texture> LoadTexture(const std::string& path);
    // Resources/<path>.json:
    //   { "name": "...", "shaderKind": "Opaque" | "Transparent", "color": [r, g, b, a],
    //     "mainTexture": "Skins/Brontaur_D", "mainTextureScale": [1, 1], "mainTextureOffset": [0, 0] }
    // Every key is optional; the name defaults to the file name.
    static std::shared_ptr<Material> LoadMaterial(const std::string& path);
    // Resources/<path>.json is there (loadable or not).
    static bool HasMaterialFile(const std::string& path);

    // Failed loads return nullptr (or an empty list), log an error and leave it here.
    static std::string LastError();
    // Forgets every cached object (stage switches, tests); holders keep theirs.
    static void UnloadAll();
};

}  // namespace mega
