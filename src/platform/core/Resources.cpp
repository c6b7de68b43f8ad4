/*
 * Turns paths relative to the Resources folder into shared textures and materials, reading a file
 * only when its key is not yet cached. A request passes the path check, loses its extension to
 * become the cache key, and is then served from a map or loaded from disk. A material gets its
 * texture through the texture loader, so materials and direct requests share one texture cache.
 * The root, both maps and the last error form one process-wide state behind one lock. A failed
 * load records a message and caches nothing, so the next request tries the disk again.
 */
#include "platform/core/Resources.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/Debug.hpp"
#include "platform/core/StageLoader.hpp"

namespace mega {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct State {
    // Recursive because the lock is taken again while held: LoadMaterial reaches LoadTexture
    // through ReadMaterial, and ResourcesDir calls Root. A plain mutex would deadlock there.
    std::recursive_mutex mutex;
    std::string root;
    std::string lastError;
    std::map<std::string, std::shared_ptr<Texture>> textures;
    std::map<std::string, std::shared_ptr<Material>> materials;
};

State& S() {
    static State state;
    return state;
}

fs::path ResourcesDir() { return fs::path(Resources::Root()) / "Resources"; }

void Fail(const std::string& message) {
    S().lastError = message;
    Debug::LogError(message);
}

// Resource paths are written without extension; tolerate one anyway.
std::string WithoutExtension(const std::string& path, const std::string& extension) {
    // Case-sensitive: "Skins/A.png" becomes "Skins/A", so both spellings share one cache entry,
    // while a bare ".png" is left as it is.
    if (path.size() > extension.size() && path.ends_with(extension)) return path.substr(0, path.size() - extension.size());
    return path;
}

// Resource paths come from stage files: keep them inside Resources/ (no absolute paths, no "..").
bool InsideResources(const std::string& path, const char* kind) {
    fs::path p(path);
    // has_root_name also catches a Windows path such as "C:skins", which names a drive without
    // being absolute. ".." is compared with whole path parts, so "a/../b" is refused and "a..b"
    // passes.
    bool escapes = p.is_absolute() || p.has_root_name() ||
                   std::any_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
    if (escapes) Fail(std::string("Resources: ") + kind + " \"" + path + "\": the path leaves the Resources folder");
    return !escapes;
}

bool ReadVector2(const json& value, Vector2& out) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
    out = {value[0].get<float>(), value[1].get<float>()};
    return true;
}

bool ReadColor(const json& value, Color& out) {
    if (!value.is_array() || value.size() < 3 || value.size() > 4) return false;
    // Alpha starts at 1, so [0.5, 0, 0] gives (0.5, 0, 0, 1). Reading into a local array leaves
    // `out` untouched when a later entry is not a number.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) return false;
        c[i] = value[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Fills `material` from a parsed file; returns the first problem, or an empty string.
std::string ReadMaterial(const json& doc, Material& material) {
    // Each lookup below follows a contains check, because operator[] on a const json requires the
    // key to exist. After a problem the material may be half filled; LoadMaterial then drops it.
    if (!doc.is_object()) return "not a JSON object";
    if (doc.contains("name")) {
        if (!doc["name"].is_string()) return "\"name\" must be a string";
        material.name = doc["name"].get<std::string>();
    }
    if (doc.contains("shaderKind")) {
        const json& kind = doc["shaderKind"];
        if (!kind.is_string() || !Material::ParseShaderKind(kind.get<std::string>(), material.shaderKind))
            return "\"shaderKind\" must be \"Opaque\" or \"Transparent\"";
    }
    if (doc.contains("color") && !ReadColor(doc["color"], material.color)) return "\"color\" must be [r, g, b] or [r, g, b, a]";
    if (doc.contains("mainTextureScale") && !ReadVector2(doc["mainTextureScale"], material.mainTextureScale))
        return "\"mainTextureScale\" must be [x, y]";
    if (doc.contains("mainTextureOffset") && !ReadVector2(doc["mainTextureOffset"], material.mainTextureOffset))
        return "\"mainTextureOffset\" must be [x, y]";
    if (doc.contains("mainTexture")) {
        if (!doc["mainTexture"].is_string()) return "\"mainTexture\" must be a resource path";
        material.mainTexture = Resources::LoadTexture(doc["mainTexture"].get<std::string>());
        // The failed LoadTexture has just written lastError, and LoadMaterial still holds the
        // lock, so the text is about this texture.
        if (!material.mainTexture) return "its texture: " + S().lastError;
    }
    return {};
}

}  // namespace

// The caches are left alone: a path loaded earlier keeps giving the object from the former root
// until UnloadAll.
void Resources::SetRoot(const std::string& assetsDir) {
    std::lock_guard lock(S().mutex);
    S().root = assetsDir;
}

std::string Resources::Root() {
    std::lock_guard lock(S().mutex);
    return S().root.empty() ? StageLoader::AssetsRoot() : S().root;
}

// A successful load does not clear the message, so it has a meaning only right after a load has
// failed.
std::string Resources::LastError() {
    std::lock_guard lock(S().mutex);
    return S().lastError;
}

void Resources::UnloadAll() {
    std::lock_guard lock(S().mutex);
    S().textures.clear();
    S().materials.clear();
}

std::shared_ptr<Texture> Resources::LoadTexture(const std::string& path) {
    std::lock_guard lock(S().mutex);
    if (!InsideResources(path, "texture")) return nullptr;
    std::string key = WithoutExtension(path, ".png");
    // On a miss this inserts an empty slot, which the load fills. On failure the slot is erased so
    // that no null entry stays behind, and the reference is dead from then on.
    auto& slot = S().textures[key];
    if (slot) return slot;
    std::string error;
    slot = Texture::LoadFile((ResourcesDir() / (key + ".png")).string(), &error);
    if (!slot) {
        S().textures.erase(key);
        Fail("Resources: texture \"" + key + "\": " + error);
        return nullptr;
    }
    return slot;
}

std::vector<std::shared_ptr<Texture>> Resources::LoadAllTextures(const std::string& folder) {
    std::lock_guard lock(S().mutex);
    if (!InsideResources(folder, "folder")) return {};
    fs::path dir = ResourcesDir() / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        Fail("Resources: no folder \"" + folder + "\" in " + ResourcesDir().string());
        return {};
    }
    std::vector<std::string> stems;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".png") stems.push_back(entry.path().stem().string());
    std::sort(stems.begin(), stems.end());
    // "Skins" and "Skins/" both give "Skins/". An empty folder stays empty, because a leading "/"
    // would make the path absolute on POSIX and LoadTexture would refuse it.
    std::string prefix = folder.empty() || folder.ends_with('/') ? folder : folder + "/";
    std::vector<std::shared_ptr<Texture>> textures;
    // A texture that fails to load is skipped, so the list can be shorter than the folder;
    // LastError then tells of the latest failure.
    for (const std::string& stem : stems)
        if (auto texture = LoadTexture(prefix + stem)) textures.push_back(texture);
    return textures;
}

bool Resources::HasMaterialFile(const std::string& path) {
    std::lock_guard lock(S().mutex);
    // With an error code, a file system error counts as "not there" instead of throwing. A missing
    // file leaves LastError alone, but a path that leaves the folder sets it.
    std::error_code ec;
    return InsideResources(path, "material") &&
           fs::is_regular_file(ResourcesDir() / (WithoutExtension(path, ".json") + ".json"), ec);
}

std::shared_ptr<Material> Resources::LoadMaterial(const std::string& path) {
    std::lock_guard lock(S().mutex);
    if (!InsideResources(path, "material")) return nullptr;
    std::string key = WithoutExtension(path, ".json");
    if (auto found = S().materials.find(key); found != S().materials.end()) return found->second;
    fs::path file = ResourcesDir() / (key + ".json");
    std::ifstream in(file);
    if (!in) {
        Fail("Resources: material \"" + key + "\": missing file " + file.string());
        return nullptr;
    }
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value to test
    // for.
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        Fail("Resources: material \"" + key + "\": " + file.string() + " is not valid JSON");
        return nullptr;
    }
    // The default name is the last path part, "Skins/Red" giving "Red". It is set before
    // ReadMaterial so that a name in the file replaces it.
    auto material = std::make_shared<Material>(fs::path(key).filename().string());
    if (std::string problem = ReadMaterial(doc, *material); !problem.empty()) {
        Fail("Resources: material \"" + key + "\": " + problem);
        return nullptr;
    }
    // Stored only once fully read, so the cache holds no half-filled material.
    S().materials[key] = material;
    return material;
}

}  // namespace mega
