/*
 * Turns JSON stage and template text into objects in a scene, and refuses bad input with a
 * StageError that names the file and the path inside it. A load parses the text, reads the
 * settings, builds the objects depth first while binding their components, then resolves
 * references and last checks the result. References wait because they may name objects that come
 * later in the file. A template file is built once in a scratch scene as a check, cached as JSON,
 * and built again for each copy. The cache, the assets root and the required component types are
 * shared by the whole process.
 */
#include "platform/core/StageLoader.hpp"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/core/Resources.hpp"
#include "platform/core/StageLimits.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

using Json = nlohmann::json;

// A template is kept as parsed JSON, not as objects: each copy is built afresh from root. While a
// copy is built, path is the file name that its errors give.
struct TemplateData {
    std::string path;  // relative to the assets folder
    Json root;
};

// Returns a reference, so a null prefab needs a string that outlives the call; the static one
// serves for that.
const std::string& Prefab::path() const {
    static const std::string none;
    return data ? data->path : none;
}

namespace {
std::string& AssetsRootStorage() {
    static std::string root = "assets";
    return root;
}
// Keyed by the relative path exactly as it is spelled, without the assets root. After the root
// changes, templates already cached are still returned until ClearPrefabCache is called.
std::map<std::string, std::shared_ptr<const TemplateData>>& PrefabCache() {
    static std::map<std::string, std::shared_ptr<const TemplateData>> cache;
    return cache;
}

std::string TypeOf(const Json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    return "an object";
}

std::string ReadFile(const std::string& path, const std::string& what) {
    std::error_code ec;
    // Some platforms let a folder be opened as a stream and fail only on reading, so folders are
    // refused first with a clear message. With the error code argument a failed query does not
    // throw; the open below then reports the trouble.
    if (std::filesystem::is_directory(path, ec)) throw StageError(path + ": cannot open " + what + ": it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw StageError(path + ": cannot open " + what);
    std::stringstream ss;
    ss << in.rdbuf();
    // An empty file sets the fail bit on ss, not the bad bit on in, so it comes back as empty text
    // and is refused by the JSON parser as malformed.
    if (in.bad()) throw StageError(path + ": cannot read " + what);
    return ss.str();
}

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// "line L, column C" of a byte offset, for errors found before there is a tree to give a path in.
std::string PlaceOf(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
    size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    size_t column = lineStart == std::string::npos ? offset + 1 : offset - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Thrown from the parser callback to stop the parse at once. It derives from nothing, so the
// handlers for JSON exceptions cannot take it for one of theirs.
struct TooDeep {};

Json Parse(const std::string& text, const std::string& fileName) {
    try {
        // Nesting is bounded here, before anything walks the tree recursively.
        return Json::parse(text, [](int depth, Json::parse_event_t event, Json&) {
            if (depth > StageLimits::kMaxJsonDepth &&
                (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start))
                throw TooDeep{};
            // The callback's result says whether to keep the value; false would drop it from the
            // tree without an error.
            return true;
        });
    } catch (const TooDeep&) {
        throw StageError(fileName + ": values nested deeper than " + std::to_string(StageLimits::kMaxJsonDepth) +
                         " levels");
    } catch (const Json::parse_error& e) {
        throw StageError(fileName + ": malformed JSON: " + e.what());
    } catch (const Json::exception& e) {
        // A number too large for a double: the parser names the number, not its place.
        std::string message = e.what();
        // The parser puts the number between single quotes, as in '1e999'. That text is cut out
        // and searched for in the source, so the place given is where it first occurs. When the
        // message has no quotes, the place is left out.
        size_t quote = message.find('\'');
        std::string number = quote == std::string::npos ? "" : message.substr(quote + 1, message.rfind('\'') - quote - 1);
        size_t at = number.empty() ? std::string::npos : text.find(number);
        std::string place = at == std::string::npos ? "" : PlaceOf(text, at) + ": ";
        throw StageError(fileName + ": " + place + "the number " + number + " is too large; expected a finite number");
    }
}
}  // namespace

// Builds objects from a file into a scene: first every object and field, then the references.
class StageBuilder {
public:
    StageBuilder(Scene& scene, std::string fileName) : scene_(scene), fileName_(std::move(fileName)) {}

    // The message reads FILE: PATH: WHAT, with an empty path shown as / for the root. Callers rely
    // on this not returning: the code after a failed check goes on as if the value had the right
    // type.
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw StageError(currentFile_ + ": " + (path.empty() ? "/" : path) + ": " + what);
    }

    GameObject& BuildObject(const Json& j, const std::string& path, GameObject* parent, const std::string& scope);
    void ApplyKeys(GameObject& object, const Json& j, const std::string& path, const std::string& scope,
                   const std::string& innerScope);
    void BindComponent(Component& c, const Json& j, const std::string& path);
    void ResolveReferences();
    // Once everything is built: what no single field can tell (see CheckBuilt in the .cpp).
    void CheckBuilt(bool validateComponents, const std::vector<std::string>& requiredTypes);
    void ReadSettings(const Json& j, const std::string& path);
    const SceneSettings& settings() const { return scene_.settings(); }

    // A reference field met while building, kept until ResolveReferences. AddRef fills in file and
    // scope from the builder's current state, because both have moved on by the time the reference
    // is resolved. set stores the target and returns false when the object has no fitting
    // component.
    struct PendingRef {
        std::string file;
        std::string path;
        std::string scope;
        std::string id;
        std::string component;
        std::string typeName;
        std::function<bool(GameObject&, const std::string&)> set;
    };
    void AddRef(PendingRef ref) {
        ref.file = currentFile_;
        ref.scope = currentScope_;
        refs_.push_back(std::move(ref));
    }
    Prefab LoadPrefabChecked(const std::string& relative, const std::string& path);

    Scene& scene_;
    std::string fileName_;
    // Initialised from fileName_, so it must stay declared after it. This is the file that Fail
    // blames: it switches to the template while a copy is built, and to each reference's own file
    // while references are resolved.
    std::string currentFile_ = fileName_;
    // The id prefix of the template copy being built: empty at the top level, "door/" inside a
    // copy placed with id door, and "door/lock/" inside a copy with id lock nested in that one.
    std::string currentScope_;
    // Keyed by full id, prefix included, so two copies of one template can both hold an object
    // with the same id.
    std::map<std::string, GameObject*> ids_;
    std::vector<PendingRef> refs_;
    struct Place {
        std::string file;
        std::string path;
    };
    struct Built {
        GameObject* object;
        Place place;
    };
    // Each component's place, in the order the file gives them (so checks fail in file order).
    std::map<const Component*, Place> places_;
    // places_ is sorted by address, so this list is what keeps the file order. A component that is
    // set again later, by an override for instance, keeps its first position here while its entry
    // in places_ moves to the newer place.
    std::vector<const Component*> placed_;
    std::vector<Built> built_;
    int depth_ = 0;
};

// ---- FieldBinder ----

FieldBinder::FieldBinder(StageBuilder& builder, Cursor object, std::initializer_list<const char*> hidden)
    : builder_(builder), object_(std::move(object)), hidden_(hidden) {}

namespace {
bool Listed(const std::vector<const char*>& names, const std::string& key) {
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return key == name; });
}
}  // namespace

// A cursor points into the parsed tree and owns nothing, so the tree must outlive each binder and
// cursor made from it.
static const Json& J(const FieldBinder::Cursor& c) { return *static_cast<const Json*>(c.node); }

// A hidden key counts as absent. That keeps the key that names the component class from being read
// as a field of that class. On false, out is left untouched.
bool FieldBinder::Child(const char* name, Cursor& out) const {
    const Json& j = J(object_);
    auto it = j.find(name);
    if (it == j.end() || Listed(hidden_, it.key())) return false;
    out.node = &*it;
    out.path = object_.path + "/" + name;
    return true;
}

std::vector<std::string> FieldBinder::UnknownKeys(std::initializer_list<const char*> alsoAllowed) const {
    std::vector<std::string> unknown;
    for (auto& [key, value] : J(object_).items()) {
        bool known = Listed(declared_, key) || Listed(hidden_, key);
        for (const char* a : alsoAllowed) known = known || key == a;
        if (!known) unknown.push_back(key);
    }
    return unknown;
}

void FieldBinder::ReportUnknown(std::initializer_list<const char*> alsoAllowed) {
    auto unknown = UnknownKeys(alsoAllowed);
    // Only one key is reported. JSON objects are walked in alphabetical order, so it is the first
    // unknown name by spelling, not by position in the file.
    if (!unknown.empty()) builder_.Fail(object_.path + "/" + unknown.front(), "unknown field");
}

namespace {
// The message names only the JSON type that was found: two numbers where three are needed give
// "expected [x, y, z], got an array".
void Expect(StageBuilder& b, const FieldBinder::Cursor& c, bool ok, const char* expected) {
    if (!ok) b.Fail(c.path, std::string("expected ") + expected + ", got " + TypeOf(J(c)));
}

// Every number the engine keeps as a float must be one: 1e300 would become infinity.
float FloatOf(StageBuilder& b, const Json& j, const std::string& path) {
    // Read as a double so the size can be tested before narrowing: 3.5e38 fits a double but not a
    // float and is refused. Tiny values such as 1e-60 pass and round to 0.
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX)
        b.Fail(path, "expected a number of at most " + Number(FLT_MAX) + " in size, got " + Number(v));
    return static_cast<float>(v);
}
}  // namespace

void FieldBinder::Read(const Cursor& c, float& v) {
    Expect(builder_, c, J(c).is_number(), "a number");
    v = FloatOf(builder_, J(c), c.path);
}
void FieldBinder::Read(const Cursor& c, double& v) {
    Expect(builder_, c, J(c).is_number(), "a number");
    v = J(c).get<double>();
}
void FieldBinder::Read(const Cursor& c, int& v) {
    const Json& j = J(c);
    Expect(builder_, c, j.is_number_integer(), "an integer");
    // The parser stores non-negative integers as unsigned 64-bit and negative ones as signed, so
    // each is compared in its own type. 3000000000 is refused here instead of wrapping to
    // -1294967296. A value written as 5.0 is not an integer to the parser and has already failed
    // above.
    const bool fits = j.is_number_unsigned() ? j.get<unsigned long long>() <= INT_MAX
                                             : j.get<long long>() >= INT_MIN && j.get<long long>() <= INT_MAX;
    if (!fits) builder_.Fail(c.path, "expected an integer in [" + std::to_string(INT_MIN) + ", " + std::to_string(INT_MAX) + "]");
    v = j.get<int>();
}

// Completes the phrase "expected a number". Without an upper limit only the lower one is named, as
// in "above 0"; otherwise an interval is shown, as in "in (0, 1]", whose upper end is always
// written as included.
std::string Range::Describe() const {
    if (max >= kUnbounded) return (minExcluded ? "above " : "at least ") + Number(min);
    return (minExcluded ? "in (" : "in [") + Number(min) + ", " + Number(max) + "]";
}

void FieldBinder::CheckRange(const Cursor& c, double value, Range range) {
    if (!range.Contains(value)) builder_.Fail(c.path, "expected a number " + range.Describe() + ", got " + Number(value));
}

// The same message form as StageBuilder::Fail, for use by a component's Validate. With path
// /objects/0/components/1 and field speed, the place reads /objects/0/components/1/speed; an empty
// field blames the component as a whole.
void StageCheck::Fail(const std::string& field, const std::string& what) const {
    throw StageError(file_ + ": " + (path_.empty() ? "/" : path_) + (field.empty() ? "" : "/" + field) + ": " + what);
}
void FieldBinder::Read(const Cursor& c, bool& v) {
    Expect(builder_, c, J(c).is_boolean(), "a boolean");
    v = J(c).get<bool>();
}
void FieldBinder::Read(const Cursor& c, std::string& v) {
    Expect(builder_, c, J(c).is_string(), "a string");
    v = J(c).get<std::string>();
}

namespace {
// out must have room for maxCount floats. The vector readers pass the address of x and let the
// other axes be written through it, so those members must stay adjacent floats in that order.
void ReadFloats(StageBuilder& b, const FieldBinder::Cursor& c, float* out, size_t minCount, size_t maxCount,
                const char* expected) {
    const Json& j = J(c);
    bool ok = j.is_array() && j.size() >= minCount && j.size() <= maxCount;
    if (ok)
        for (auto& e : j) ok = ok && e.is_number();
    // Has to come before the loop below: it throws on a wrong element count, and that is what
    // keeps the writes within out.
    Expect(b, c, ok, expected);
    for (size_t i = 0; i < j.size(); ++i) out[i] = FloatOf(b, j[i], c.path + "/" + std::to_string(i));
}
}  // namespace

void FieldBinder::Read(const Cursor& c, Vector2& v) { ReadFloats(builder_, c, &v.x, 2, 2, "[x, y]"); }
void FieldBinder::Read(const Cursor& c, Vector3& v) { ReadFloats(builder_, c, &v.x, 3, 3, "[x, y, z]"); }
void FieldBinder::Read(const Cursor& c, Quaternion& v) {
    Vector3 e;
    ReadFloats(builder_, c, &e.x, 3, 3, "Euler angles [x, y, z]");
    v = Quaternion::Euler(e);
}
void FieldBinder::Read(const Cursor& c, Color& v) {
    // Alpha keeps its 1 when the file gives only three numbers, so such a colour is opaque.
    float rgba[4] = {1, 1, 1, 1};
    ReadFloats(builder_, c, rgba, 3, 4, "a colour [r, g, b] or [r, g, b, a]");
    v = {rgba[0], rgba[1], rgba[2], rgba[3]};
}
void FieldBinder::Read(const Cursor& c, Prefab& v) {
    if (J(c).is_null()) {
        v = {};
        return;
    }
    Expect(builder_, c, J(c).is_string(), "a template path");
    // The template is loaded and checked as soon as a field names it, even if no copy is made
    // during the load, so a bad one stops the stage from loading.
    v = builder_.LoadPrefabChecked(J(c).get<std::string>(), c.path);
}

void FieldBinder::Read(const Cursor& c, std::shared_ptr<Material>& v) {
    if (J(c).is_null()) {
        v = nullptr;
        return;
    }
    Expect(builder_, c, J(c).is_string(), "a material path");
    v = Resources::LoadMaterial(J(c).get<std::string>());
    if (!v) builder_.Fail(c.path, "material \"" + J(c).get<std::string>() + "\": " + Resources::LastError());
}

void FieldBinder::Read(const Cursor& c, LayerMask& v) {
    const Json& j = J(c);
    if (j.is_number_integer()) {
        v = j.get<int>();
        return;
    }
    Expect(builder_, c, j.is_array(), "a layer mask: an integer or an array of layer names");
    int mask = 0;
    for (const Json& name : j) {
        // Anything that is not a string becomes -1 too and fails with the same message as an
        // unknown name. The names come from the scene's settings, which therefore have to be read
        // before any component.
        int layer = name.is_string() ? builder_.settings().LayerIndex(name.get<std::string>()) : -1;
        if (layer < 0) builder_.Fail(c.path, "unknown layer " + name.dump());
        // One bit per layer: names with indexes 0 and 3 give 1 | 8 = 9. Naming a layer twice
        // changes nothing, and an empty array gives the mask 0.
        mask |= 1 << layer;
    }
    v = mask;
}

bool FieldBinder::ReadEnum(const Cursor& c, int& value, const std::vector<std::string>& names) {
    const Json& j = J(c);
    if (j.is_number_integer()) {
        // A number beyond the names is kept: some components give unknown kinds no set-up.
        Read(c, value);
        return true;
    }
    Expect(builder_, c, j.is_string(), "an enum name or number");
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == j.get<std::string>()) {
            // The position in names is the enum value, so the list must follow the order of the
            // enum, counted from 0. The match is exact, case included.
            value = static_cast<int>(i);
            return true;
        }
    std::string all;
    for (auto& n : names) all += (all.empty() ? "" : ", ") + n;
    builder_.Fail(c.path, "unknown value \"" + j.get<std::string>() + "\"; expected one of " + all);
}

bool FieldBinder::ArraySize(const Cursor& c, size_t& n) {
    Expect(builder_, c, J(c).is_array(), "an array");
    n = J(c).size();
    return true;
}

FieldBinder::Cursor FieldBinder::Element(const Cursor& c, size_t i) const {
    return {&J(c)[i], c.path + "/" + std::to_string(i)};
}

bool FieldBinder::IsObject(const Cursor& c) {
    Expect(builder_, c, J(c).is_object(), "an object");
    return true;
}

// Only the form of the reference is checked here; the target may not be built yet, so the lookup
// waits for ResolveReferences. A null leaves the field as it is. A key other than ref and
// component is refused, so a misspelt component cannot pass unnoticed.
void FieldBinder::AddRef(const Cursor& c, std::string typeName,
                         std::function<bool(GameObject&, const std::string&)> set) {
    const Json& j = J(c);
    if (j.is_null()) return;
    bool ok = j.is_object() && j.contains("ref") && j["ref"].is_string();
    if (ok)
        for (auto& [k, v] : j.items()) ok = ok && (k == "ref" || (k == "component" && v.is_string()));
    Expect(builder_, c, ok, "a reference {\"ref\": ID} or {\"ref\": ID, \"component\": TYPE}");
    StageBuilder::PendingRef r;
    r.path = c.path;
    r.id = j["ref"].get<std::string>();
    r.component = j.value("component", "");
    r.typeName = std::move(typeName);
    r.set = std::move(set);
    builder_.AddRef(std::move(r));
}

// ---- StageBuilder ----

Prefab StageBuilder::LoadPrefabChecked(const std::string& relative, const std::string& path) {
    try {
        return StageLoader::LoadPrefab(relative);
    } catch (const StageError& e) {
        // Puts the place that names the template in front of the template's own error. With
        // templates inside templates each level adds its part, so the message leads from the stage
        // down to the faulty value.
        Fail(path, std::string("bad template: ") + e.what());
    }
}

// Binds one entry of a components list, to a new component or to one the object already has. The
// enabled key is handled here instead of in Reflect, so it works the same for each component
// class.
void StageBuilder::BindComponent(Component& c, const Json& j, const std::string& path) {
    // The class is named by "type", or by "component" when the class has a field called type.
    const bool typeIsField = j.contains("component");
    FieldBinder binder(*this, {&j, path}, {"component", typeIsField ? "component" : "type"});
    // The last place that set the component is the one its checks name.
    if (places_.insert_or_assign(&c, Place{currentFile_, path}).second) placed_.push_back(&c);
    c.Reflect(binder);
    if (auto it = j.find("enabled"); it != j.end()) {
        if (!it->is_boolean()) Fail(path + "/enabled", "expected a boolean, got " + TypeOf(*it));
        c.SetEnabled(it->get<bool>());
    }
    // Must follow Reflect, through which the binder learns which fields the class has. Before
    // that, each field in the file would look unknown.
    binder.ReportUnknown({"enabled"});
}

namespace {
// ApplyKeys refuses any key that is not listed here, so a new object key must be added to this
// list as well as handled there.
const char* const kObjectKeys[] = {"id", "name", "template", "active", "layer", "position", "rotation",
                                   "scale", "components", "children", "overrides"};

Vector3 ReadVector(StageBuilder& b, const Json& j, const std::string& path) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        b.Fail(path, "expected [x, y, z], got " + TypeOf(j));
    return {FloatOf(b, j[0], path + "/0"), FloatOf(b, j[1], path + "/1"), FloatOf(b, j[2], path + "/2")};
}

// Each axis of `v` within `range`; `what` names the value in the message.
Vector3 InRange(StageBuilder& b, Vector3 v, Range range, const std::string& path, const char* what) {
    for (float axis : {v.x, v.y, v.z})
        if (!range.Contains(axis))
            b.Fail(path, std::string("expected ") + what + " " + range.Describe() + " on each axis, got " + Number(axis));
    return v;
}

const Range kPositionRange = Range::AtLeast(-StageLimits::kMaxWorldExtent, StageLimits::kMaxWorldExtent);
// The lower limit is above zero, so negative scales, which would mirror an object, are refused
// too.
const Range kScaleRange = Range::AtLeast(StageLimits::kMinScale, StageLimits::kMaxScale);

// Objects inside objects, counted while they are built.
class DepthGuard {
public:
    // The count goes up on entry and down on leaving, so siblings share a level. BuildObject runs
    // once for the object that places a template and once for the template's root, so a copy takes
    // up two of the levels.
    DepthGuard(StageBuilder& b, int& depth, const std::string& path) : depth_(depth) {
        if (++depth_ > StageLimits::kMaxObjectDepth)
            b.Fail(path, "objects nested deeper than " + std::to_string(StageLimits::kMaxObjectDepth) + " levels");
    }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};
}  // namespace

GameObject& StageBuilder::BuildObject(const Json& j, const std::string& path, GameObject* parent,
                                      const std::string& scope) {
    if (!j.is_object()) Fail(path, "expected an object, got " + TypeOf(j));
    DepthGuard guard(*this, depth_, path);
    std::string id;
    if (auto it = j.find("id"); it != j.end()) {
        if (!it->is_string()) Fail(path + "/id", "expected a string, got " + TypeOf(*it));
        id = it->get<std::string>();
    }
    GameObject* object = nullptr;
    // Outer objects first, and a template copy by where it is placed rather than its file.
    const size_t slot = built_.size();
    // The entry is reserved before any nested build and filled in afterwards. It is reached by
    // index because nested builds append to built_ and may move its elements, which would break a
    // reference or pointer.
    built_.push_back({nullptr, {currentFile_, path}});
    if (auto it = j.find("template"); it != j.end()) {
        if (!it->is_string()) Fail(path + "/template", "expected a template path, got " + TypeOf(*it));
        Prefab prefab = LoadPrefabChecked(it->get<std::string>(), path + "/template");
        std::string savedFile = currentFile_, savedScope = currentScope_;
        currentFile_ = prefab.data->path;
        // A copy without an id still needs a prefix of its own, or the inner ids of two such
        // copies would clash. With 5 ids registered so far it is "#5/". The number repeats only if
        // no id was registered in between, and then the earlier copy has none to clash with.
        currentScope_ = scope + (id.empty() ? "#" + std::to_string(ids_.size()) : id) + "/";
        // No wrapper object is made: the template's root becomes the placed object, under the same
        // parent. The path restarts at the template file's root, and the ApplyKeys call below then
        // lays the placing object's keys over what the template set.
        object = &BuildObject(prefab.data->root, "", parent, currentScope_);
        currentFile_ = savedFile;
        currentScope_ = savedScope;
    } else {
        object = &scene_.CreateGameObject(id.empty() ? std::string("GameObject") : id, parent);
    }
    built_[slot].object = object;
    if (!id.empty()) {
        std::string full = scope + id;
        if (ids_.count(full)) Fail(path + "/id", "duplicate id \"" + id + "\"");
        // If the template's root has an id of its own, one object is registered under two names,
        // such as "door" and "door/root". The placing id is set last, so that is the one the
        // object keeps.
        ids_[full] = object;
        object->SetId(full);
    }
    ApplyKeys(*object, j, path, scope, scope + id + "/");
    return *object;
}

// Applies the keys that are present and leaves the rest alone, so the same code sets up a new
// object, adjusts a placed template and applies overrides. scope prefixes the ids of children
// listed in j, while innerScope prefixes the ids that its overrides look up inside the template
// copy.
void StageBuilder::ApplyKeys(GameObject& object, const Json& j, const std::string& path, const std::string& scope,
                             const std::string& innerScope) {
    for (auto& [key, value] : j.items())
        if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys))
            Fail(path + "/" + key, "unknown object key");
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) Fail(path + "/name", "expected a string, got " + TypeOf(*it));
        object.SetName(it->get<std::string>());
    }
    if (auto it = j.find("layer"); it != j.end()) {
        int layer = -1;
        if (it->is_number_integer()) layer = it->get<int>();
        else if (it->is_string())
            layer = scene_.settings().LayerIndex(it->get<std::string>());
        // A value of the wrong type leaves layer at -1 and ends up here as well. A number from 0
        // to 31 is accepted even if the settings give that layer no name.
        if (layer < 0 || layer > 31) Fail(path + "/layer", "unknown layer " + it->dump());
        object.SetLayer(layer);
    }
    Transform& t = object.transform();
    if (auto it = j.find("position"); it != j.end()) {
        const std::string p = path + "/position";
        // This limits the local position only. A child at x = 1500 under a parent at x = 1500
        // passes here, yet stands at 3000 in the world; CheckBuilt catches that once the parents
        // are final.
        t.SetLocalPosition(InRange(*this, ReadVector(*this, *it, p), kPositionRange, p, "a position"));
    }
    if (auto it = j.find("rotation"); it != j.end())
        t.SetLocalRotation(Quaternion::Euler(ReadVector(*this, *it, path + "/rotation")));
    if (auto it = j.find("scale"); it != j.end()) {
        const std::string p = path + "/scale";
        // A single number scales all axes: 2 means (2, 2, 2).
        Vector3 scale = it->is_number() ? Vector3::one() * FloatOf(*this, *it, p) : ReadVector(*this, *it, p);
        t.SetLocalScale(InRange(*this, scale, kScaleRange, p, "a scale"));
    }
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) Fail(path + "/components", "expected an array, got " + TypeOf(*it));
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& cj = (*it)[i];
            std::string cpath = path + "/components/" + std::to_string(i);
            // The same choice as in BindComponent: when both keys are present, component names the
            // class and type is left to be read as a field.
            const char* classKey = cj.is_object() && cj.contains("component") ? "component" : "type";
            if (!cj.is_object() || !cj.contains(classKey) || !cj[classKey].is_string())
                Fail(cpath, "expected a component {\"type\": NAME, ...}");
            std::string type = cj[classKey].get<std::string>();
            Component* existing = nullptr;
            // A type the object already has is set again, not added a second time. This is how a
            // placing object or an override changes a template's component, and it also means that
            // two entries of one type in a list end up in the same component.
            for (auto& c : object.components())
                if (c->TypeName() == type) existing = c.get();
            if (!existing) {
                if (!ComponentRegistry::Has(type)) Fail(cpath + "/type", "unknown component type \"" + type + "\"");
                existing = ComponentRegistry::Create(type, object);
            }
            BindComponent(*existing, cj, cpath);
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) Fail(path + "/children", "expected an array, got " + TypeOf(*it));
        // Children given beside a template, or in an override, are added to those the template
        // has. They use scope, not innerScope, so their ids belong to the file that lists them.
        for (size_t i = 0; i < it->size(); ++i)
            BuildObject((*it)[i], path + "/children/" + std::to_string(i), &object, scope);
    }
    if (auto it = j.find("overrides"); it != j.end()) {
        if (!it->is_object()) Fail(path + "/overrides", "expected an object, got " + TypeOf(*it));
        for (auto& [innerId, ov] : it->items()) {
            std::string opath = path + "/overrides/" + innerId;
            // With id door on the placing object, the override key lock looks up "door/lock". The
            // template copy is complete by now, so its ids are registered.
            auto found = ids_.find(innerScope + innerId);
            if (found == ids_.end()) Fail(opath, "no object \"" + innerId + "\" in the template");
            if (!ov.is_object() || ov.contains("id") || ov.contains("template"))
                Fail(opath, "expected an object of overrides without id or template");
            // Current file and scope are those of the placing file again, so a reference inside an
            // override names an object of that file, not one of the template. Overrides within
            // this override look one prefix deeper.
            ApplyKeys(*found->second, ov, opath, scope, innerScope + innerId + "/");
        }
    }
    // Applied last, when the object's components, children and overrides are in place.
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) Fail(path + "/active", "expected a boolean, got " + TypeOf(*it));
        object.SetActive(it->get<bool>());
    }
}

void StageBuilder::ResolveReferences() {
    for (auto& r : refs_) {
        // References were gathered from the stage and its templates together, so the file to blame
        // is set again for each one.
        currentFile_ = r.file;
        // Inside a template copy an id names the copy's own objects first.
        GameObject* target = nullptr;
        if (auto it = ids_.find(r.scope + r.id); it != ids_.end()) target = it->second;
        else if (auto it2 = ids_.find(r.id); it2 != ids_.end() && r.scope.empty())
            target = it2->second;
        if (!target) Fail(r.path, "dangling reference: no object with id \"" + r.id + "\"");
        // Transform may be named without being in the registry; whether the object offers it is
        // left to set.
        if (!r.component.empty() && !ComponentRegistry::Has(r.component) && r.component != "Transform")
            Fail(r.path, "unknown component type \"" + r.component + "\"");
        if (!r.set(*target, r.component))
            Fail(r.path, "object \"" + r.id + "\" has no component of type " +
                             (r.component.empty() ? r.typeName : r.component + " that is a " + r.typeName));
    }
    refs_.clear();
}

// Every object within the world's extent, wherever its parents put it; then each component's own
// checks; then the component classes a playable stage must hold.
void StageBuilder::CheckBuilt(bool validateComponents, const std::vector<std::string>& requiredTypes) {
    // Every entry has its object here, as a build that failed has thrown before this point. World
    // positions are read only now because keys applied late, such as overrides, can still move an
    // object or its parents.
    for (const Built& b : built_) {
        currentFile_ = b.place.file;
        InRange(*this, b.object->transform().position(), kPositionRange, b.place.path, "a world position");
    }
    if (validateComponents)
        for (const Component* c : placed_) {
            const Place& place = places_.at(c);
            if (!c->IsDestroyed()) c->Validate(StageCheck(place.file, place.path));
        }
    currentFile_ = fileName_;
    for (const std::string& type : requiredTypes) {
        // Counts the components that the stage or its templates list, matched by exact type name.
        // One that is missing has no place of its own, so the stage's object list is blamed.
        bool found = std::any_of(placed_.begin(), placed_.end(), [&](const Component* c) { return c->TypeName() == type; });
        if (!found) Fail("/objects", "expected a " + type + " component in the stage");
    }
}

void StageBuilder::ReadSettings(const Json& j, const std::string& path) {
    if (!j.is_object()) Fail(path, "expected an object, got " + TypeOf(j));
    SceneSettings& s = scene_.settings();
    // Layer pairs name layers, so the layer list is read first whatever the key order.
    std::vector<std::pair<std::string, const Json*>> keys;
    for (auto& [key, v] : j.items()) keys.emplace_back(key, &v);
    // The JSON object yields its keys alphabetically, which would put ignoredLayerPairs ahead of
    // layers and fail its names as unknown. The rest keep their order.
    std::stable_partition(keys.begin(), keys.end(), [](const auto& k) { return k.first == "layers"; });
    for (auto& [key, vp] : keys) {
        const Json& v = *vp;
        std::string p = path + "/" + key;
        auto number = [&]() {
            if (!v.is_number()) Fail(p, "expected a number, got " + TypeOf(v));
            return v.get<double>();
        };
        auto numberIn = [&](Range range) {
            double value = number();
            if (!range.Contains(value)) Fail(p, "expected a number " + range.Describe() + ", got " + Number(value));
            return static_cast<float>(value);
        };
        const Range agentSize = Range::AtLeast(StageLimits::kMinAgentSize, StageLimits::kMaxAgentSize);
        if (key == "fixedDeltaTime") {
            s.fixedDeltaTime = numberIn(Range::AtLeast(StageLimits::kMinFixedDeltaTime, StageLimits::kMaxFixedDeltaTime));
        } else if (key == "agentRadius") {
            s.agentRadius = numberIn(agentSize);
        } else if (key == "agentHeight") {
            s.agentHeight = numberIn(agentSize);
        } else if (key == "navWalkableLayers" || key == "navObstacleLayers") {
            if (!v.is_array()) Fail(p, "expected an array of layer names");
            std::vector<std::string> names;
            for (auto& n : v) {
                if (!n.is_string() || s.LayerIndex(n.get<std::string>()) < 0) Fail(p, "expected known layer names");
                names.push_back(n.get<std::string>());
            }
            (key == "navWalkableLayers" ? s.navWalkableLayers : s.navObstacleLayers) = std::move(names);
        } else if (key == "nextStage") {
            if (!v.is_string()) Fail(p, "expected a string, got " + TypeOf(v));
            s.nextStage = v.get<std::string>();
        } else if (key == "layers") {
            // A layer mask is an int with one bit per layer, so index 31 is the highest that fits.
            if (!v.is_array() || v.size() > 32) Fail(p, "expected an array of at most 32 layer names");
            // The stage's list replaces the layers already in the settings, whereas the layer
            // pairs below are added to those already there.
            s.layers.clear();
            for (auto& n : v) {
                if (!n.is_string()) Fail(p, "expected layer names");
                s.layers.push_back(n.get<std::string>());
            }
        } else if (key == "ignoredLayerPairs" || key == "silentLayerPairs") {
            if (!v.is_array()) Fail(p, "expected an array of [layerA, layerB] pairs");
            auto& pairs = key == "ignoredLayerPairs" ? s.ignoredLayerPairs : s.silentLayerPairs;
            for (size_t i = 0; i < v.size(); ++i) {
                const Json& pair = v[i];
                std::string pp = p + "/" + std::to_string(i);
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                    Fail(pp, "expected [layerA, layerB]");
                int a = s.LayerIndex(pair[0].get<std::string>()), b = s.LayerIndex(pair[1].get<std::string>());
                if (a < 0 || b < 0) Fail(pp, "unknown layer name");
                // Pairs are stored as indexes, unlike the navigation layers, which stay names.
                // They hold only for the layer list in force when they were read.
                pairs.push_back({a, b});
            }
        } else {
            Fail(p, "unknown setting");
        }
    }
}

// ---- StageLoader ----

void StageLoader::SetAssetsRoot(const std::string& dir) { AssetsRootStorage() = dir; }
const std::string& StageLoader::AssetsRoot() { return AssetsRootStorage(); }

namespace {
std::vector<std::string>& RequiredInStages() {
    static std::vector<std::string> types;
    return types;
}
std::string StagePath(const std::string& stageName) { return StageLoader::AssetsRoot() + "/stages/" + stageName + ".json"; }

// Templates being checked now: one that holds a copy of itself would never finish.
std::set<std::string>& TemplatesLoading() {
    static std::set<std::string> loading;
    return loading;
}
}  // namespace

// Checked by LoadStage only; LoadStageFile and LoadStageText pass an empty list, so they accept a
// stage without these components.
void StageLoader::RequireInEveryStage(const std::string& typeName) { RequiredInStages().push_back(typeName); }

void StageLoader::LoadStage(Scene& scene, const std::string& stageName) {
    const std::string path = StagePath(stageName);
    LoadText(scene, ReadFile(path, "stage file"), path, RequiredInStages());
}

void StageLoader::LoadStageFile(Scene& scene, const std::string& path) {
    LoadStageText(scene, ReadFile(path, "stage file"), path);
}

void StageLoader::LoadStageText(Scene& scene, const std::string& text, const std::string& fileName) {
    LoadText(scene, text, fileName, {});
}

void StageLoader::LoadText(Scene& scene, const std::string& text, const std::string& fileName,
                           const std::vector<std::string>& requiredTypes) {
    Json root = Parse(text, fileName);
    StageBuilder builder(scene, fileName);
    if (!root.is_object()) builder.Fail("", "expected a stage object with \"objects\"");
    for (auto& [key, v] : root.items())
        if (key != "settings" && key != "objects") builder.Fail("/" + key, "unknown stage key");
    // Settings come before any object, since the objects' layers and masks are looked up in them
    // by name.
    if (auto it = root.find("settings"); it != root.end()) builder.ReadSettings(*it, "/settings");
    auto objects = root.find("objects");
    if (objects == root.end() || !objects->is_array()) builder.Fail("/objects", "expected an array of objects");
    Scene* previous = Scene::Current();
    // Needed before the first object: LoadPrefab takes the layer names for its check from the
    // current scene, so templates met during the build would otherwise be checked against another
    // scene's layers.
    Scene::SetCurrent(&scene);
    scene.BeginLoad();
    try {
        for (size_t i = 0; i < objects->size(); ++i)
            builder.BuildObject((*objects)[i], "/objects/" + std::to_string(i), nullptr, "");
        builder.ResolveReferences();
        builder.CheckBuilt(true, requiredTypes);
    } catch (...) {
        // No partial stage runs: nothing built here ever gets Awake.
        scene.DestroyAll();
        // Keep this after DestroyAll. With the objects still in the scene, EndLoad would carry on
        // as it does after a good load.
        scene.EndLoad();
        Scene::SetCurrent(previous);
        throw;
    }
    scene.EndLoad();
    scene.RunStageLoadedHooks();
    // The hooks above still see the loaded scene as current. Then a scene that was current before
    // is put back; if there was none, the loaded scene stays current.
    Scene::SetCurrent(previous ? previous : &scene);
}

Prefab StageLoader::LoadPrefab(const std::string& relativePath) {
    auto& cache = PrefabCache();
    if (auto it = cache.find(relativePath); it != cache.end()) return {it->second};
    std::string full = AssetsRoot() + "/" + relativePath;
    if (!std::filesystem::exists(full)) throw StageError(relativePath + ": missing template file");
    // If template A holds B and B holds A, the second request for A finds it in the set and fails,
    // where it would otherwise recurse until the stack ran out. A finished template is served from
    // the cache above and never gets here.
    if (!TemplatesLoading().insert(relativePath).second) throw StageError(relativePath + ": the template holds a copy of itself");
    struct Done {
        const std::string& path;
        // Runs on return and on a throw alike, so a template that failed can be tried again
        // without being taken for a copy of itself.
        ~Done() { TemplatesLoading().erase(path); }
    } done{relativePath};
    auto data = std::make_shared<TemplateData>();
    data->path = relativePath;
    data->root = Parse(ReadFile(full, "template file"), relativePath);
    // Check the whole template once, so a bad template fails the stage load, not the match.
    Scene scratch("template check");
    Scene* previous = Scene::Current();
    // Layer names in the template are the loading stage's.
    if (previous) scratch.settings() = previous->settings();
    StageBuilder builder(scratch, relativePath);
    Scene::SetCurrent(&scratch);
    scratch.BeginLoad();
    try {
        builder.BuildObject(data->root, "", nullptr, "");
        // This builder knows only the ids of this template, so a reference written in the template
        // must name an object inside it.
        builder.ResolveReferences();
        // Only the template's own frame: references the stage sets through overrides are not
        // there yet, so the components' checks wait for the stage.
        builder.CheckBuilt(false, {});
    } catch (...) {
        scratch.DestroyAll();
        scratch.EndLoad();
        Scene::SetCurrent(previous);
        throw;
    }
    // The trial copy goes before EndLoad, in the same order as after a failure; only the JSON is
    // kept.
    scratch.DestroyAll();
    scratch.EndLoad();
    Scene::SetCurrent(previous);
    // Stored only after the check has passed, so a bad template fails again on each request.
    // Templates nested in this one were cached by their own LoadPrefab calls during the build.
    cache[relativePath] = data;
    return {data};
}

Prefab StageLoader::PrefabFromText(const std::string& text, const std::string& name) {
    auto data = std::make_shared<TemplateData>();
    data->path = name;
    data->root = Parse(text, name);
    // Replaces any entry with the same name, so later requests for that path get this text without
    // a file being read. Prefabs handed out earlier keep their old data.
    PrefabCache()[name] = data;
    return {data};
}

void StageLoader::ClearPrefabCache() { PrefabCache().clear(); }

GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    Scene* scene = Scene::Current();
    if (!scene || prefab.IsNull()) throw StageError("Instantiate: no scene or no template");
    // A new builder for each call starts with no ids, so copies made one after another do not
    // clash even though they carry the same ids.
    StageBuilder builder(*scene, prefab.path());
    scene->BeginLoad();
    GameObject* object = nullptr;
    try {
        object = &builder.BuildObject(prefab.data->root, "", parent ? &parent->gameObject() : nullptr, "");
        builder.ResolveReferences();
    } catch (...) {
        if (object) scene->Destroy(*object);
        scene->EndLoad();
        throw;
    }
    // Overwrites the position and rotation that the template's root gives and leaves its scale.
    // Done while the load is still open, so whatever EndLoad starts finds the object in its final
    // pose.
    object->transform().SetPositionAndRotation(position, rotation);
    scene->EndLoad();
    return *object;
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
    if (prefab.IsNull()) throw StageError("Instantiate: no template");
    GameObject& o = Instantiate(prefab, Vector3::zero(), Quaternion::identity(), parent);
    // Keep the template's own local pose.
    return o;
}

// ---- ComponentRegistry ----

std::map<std::string, ComponentRegistry::Factory>& ComponentRegistry::Factories() {
    // Built on the first call, so a registration made while other files' static objects are being
    // initialised finds a map that exists.
    static std::map<std::string, Factory> factories;
    return factories;
}

Component* ComponentRegistry::Create(const std::string& name, GameObject& object) {
    auto it = Factories().find(name);
    // Null for an unknown name. ApplyKeys asks Has first, so it can report the name with its place
    // in the file.
    return it == Factories().end() ? nullptr : &it->second(object);
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    // The map is sorted, so the names come out in alphabetical order, not in order of
    // registration.
    for (auto& [n, f] : Factories()) names.push_back(n);
    return names;
}

}  // namespace mega
