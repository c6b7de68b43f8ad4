#pragma once
// A small ordered JSON value for the run report (keys keep their insertion order).
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace mega {

class JsonValue {
public:
    using Array = std::vector<JsonValue>;
    using Object = std::vector<std::pair<std::string, JsonValue>>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : v_(b) {}
    JsonValue(int i) : v_(static_cast<double>(i)) {}
    JsonValue(long i) : v_(static_cast<double>(i)) {}
    JsonValue(unsigned long i) : v_(static_cast<double>(i)) {}
    JsonValue(double d) : v_(d) {}
    JsonValue(float f) : v_(static_cast<double>(f)) {}
    JsonValue(const char* s) : v_(std::string(s)) {}
    JsonValue(std::string s) : v_(std::move(s)) {}
    JsonValue(Array a) : v_(std::move(a)) {}
    JsonValue(Object o) : v_(std::move(o)) {}

    static JsonValue MakeObject() { return JsonValue(Object{}); }
    // Text that is already JSON, written as it is: one block of memory instead of a tree.
    static JsonValue Verbatim(std::string json) {
        JsonValue v;
        v.v_ = Text{std::move(json)};
        return v;
    }
    static JsonValue MakeArray() { return JsonValue(Array{}); }

    // Object access: adds the key when missing.
    JsonValue& operator[](const std::string& key);
    void Push(JsonValue v);
    std::string Dump(int indent = 2) const;

private:
    void DumpTo(std::string& out, int indent, int depth) const;
    struct Text {
        std::string json;
    };
    std::variant<std::nullptr_t, bool, double, std::string, Array, Object, Text> v_;
};

}  // namespace mega
