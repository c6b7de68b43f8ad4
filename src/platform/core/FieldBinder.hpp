#pragma once
// Binds a component's fields, declared by name in its Reflect, to a stage or template file.
// Each component writes   void Reflect(FieldBinder& f) override { Base::Reflect(f); f("speed", speed); }
// and the stage loader sets whatever the file gives, checking names and types.
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

struct TemplateData;
class Material;
struct LayerMask;

// A template object (a prefab): copied at run time with Instantiate.
struct Prefab {
    std::shared_ptr<const TemplateData> data;
    bool IsNull() const { return !data; }
    explicit operator bool() const { return static_cast<bool>(data); }
    const std::string& path() const;
};

// Enums are written in files either as their number or, when names are declared with
// MEGA_ENUM_NAMES, as the name of the value.
template <class E>
struct EnumNames {
    static constexpr bool declared = false;
};
#define MEGA_ENUM_NAMES(E, ...)                                                   \
    template <>                                                                   \
    struct EnumNames<E> {                                                         \
        static constexpr bool declared = true;                                    \
        static constexpr std::array names = {__VA_ARGS__};                        \
    }

class StageBuilder;

// The values a number field accepts, checked whenever a file sets it:
//   f("speed", speed, Range::AtLeast(0));   f("scale", scale, Range::Above(0, 100));
struct Range {
    double min;
    double max;
    bool minExcluded = false;

    static Range AtLeast(double min, double max = kUnbounded) { return {min, max, false}; }
    static Range Above(double min, double max = kUnbounded) { return {min, max, true}; }
    bool Contains(double v) const { return (minExcluded ? v > min : v >= min) && v <= max; }
    std::string Describe() const;  // "at least 1", "in (0, 100]"...

    static constexpr double kUnbounded = 1e300;
};

// What a component's Validate reports through, once its stage is built (every field and
// reference set) and before anything runs. A failure names the file and the component's place.
class StageCheck {
public:
    StageCheck(std::string file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}
    // `field` is the component's field at fault, or empty for the component as a whole.
    [[noreturn]] void Fail(const std::string& field, const std::string& what) const;
    template <class T>
    void Require(const char* field, const Ref<T>& ref) const {
        if (ref.IsNull()) Fail(field, "missing required reference to " + DemangledTypeName(typeid(T)));
    }

private:
    std::string file_;
    std::string path_;
};

class FieldBinder {
public:
    struct Cursor {
        const void* node = nullptr;  // the JSON value
        std::string path;            // its JSON path, for messages
    };

    // `hidden` keys of the object are not fields (a component's "type" names its class).
    FieldBinder(StageBuilder& builder, Cursor object, std::initializer_list<const char*> hidden = {});

    template <class T>
    void operator()(const char* name, T& field) {
        declared_.push_back(name);
        Cursor c;
        if (Child(name, c)) Read(c, field);
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    void operator()(const char* name, T& field, Range range) {
        declared_.push_back(name);
        Cursor c;
        if (!Child(name, c)) return;
        Read(c, field);
        CheckRange(c, static_cast<double>(field), range);
    }
    // Keys that no Reflect declared (reported as unknown fields).
    std::vector<std::string> UnknownKeys(std::initializer_list<const char*> alsoAllowed) const;

    void Read(const Cursor& c, float& v);
    void Read(const Cursor& c, double& v);
    void Read(const Cursor& c, int& v);
    void Read(const Cursor& c, bool& v);
    void Read(const Cursor& c, std::string& v);
    void Read(const Cursor& c, Vector2& v);
    void Read(const Cursor& c, Vector3& v);
    void Read(const Cursor& c, Quaternion& v);  // Euler degrees [x, y, z]
    void Read(const Cursor& c, Color& v);       // [r, g, b] or [r, g, b, a]
    void Read(const Cursor& c, Prefab& v);      // "templates/File.json"
    void Read(const Cursor& c, std::shared_ptr<Material>& v);  // "Folder/Name" under assets/Resources
    void Read(const Cursor& c, LayerMask& v);  // ["Ground", "Building"] or a number

    template <class E>
        requires std::is_enum_v<E>
    void Read(const Cursor& c, E& v) {
        int value = 0;
        if constexpr (EnumNames<E>::declared) {
            std::vector<std::string> names(EnumNames<E>::names.begin(), EnumNames<E>::names.end());
            if (!ReadEnum(c, value, names)) return;
        } else {
            Read(c, value);
        }
        v = static_cast<E>(value);
    }

    template <class T>
    void Read(const Cursor& c, Ref<T>& ref) {
        Ref<T>* slot = &ref;
        AddRef(c, DemangledTypeName(typeid(T)), [slot](GameObject& object, const std::string& type) -> bool {
            if constexpr (std::is_same_v<T, GameObject>) {
                *slot = Ref<GameObject>(object.SharedFromThis());
                return type.empty();
            } else {
                for (auto& comp : object.components())
                    if (type.empty() || comp->TypeName() == type)
                        if (auto cast = std::dynamic_pointer_cast<T>(comp)) {
                            *slot = Ref<T>(cast);
                            return true;
                        }
                return false;
            }
        });
    }

    template <class T>
    void Read(const Cursor& c, std::vector<T>& list) {
        size_t n = 0;
        if (!ArraySize(c, n)) return;
        list.assign(n, T{});
        for (size_t i = 0; i < n; ++i) Read(Element(c, i), list[i]);
    }

    template <class T>
        requires requires(T& t, FieldBinder& f) { t.Reflect(f); }
    void Read(const Cursor& c, T& record) {
        if (!IsObject(c)) return;
        FieldBinder nested(builder_, c);
        record.Reflect(nested);
        nested.ReportUnknown({});
    }

    void ReportUnknown(std::initializer_list<const char*> alsoAllowed);

private:
    bool Child(const char* name, Cursor& out) const;
    bool ArraySize(const Cursor& c, size_t& n);
    Cursor Element(const Cursor& c, size_t i) const;
    bool IsObject(const Cursor& c);
    bool ReadEnum(const Cursor& c, int& value, const std::vector<std::string>& names);
    void CheckRange(const Cursor& c, double value, Range range);
    void AddRef(const Cursor& c, std::string typeName, std::function<bool(GameObject&, const std::string&)> set);

    StageBuilder& builder_;
    Cursor object_;
    std::vector<const char*> declared_;  // names from Reflect: string literals
    std::vector<const char*> hidden_;
};

}  // namespace mega
