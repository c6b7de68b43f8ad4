/*
 * Builds a JSON tree in place and writes it out as text. Indexing or pushing turns a value into
 * the container it needs, so a report can grow from a default null value. Dump then walks the tree
 * recursively into one shared string, passing the depth along for indentation.
 */
#include "app/JsonValue.hpp"

#include <cmath>
#include <cstdio>

namespace mega {
namespace {
void Escape(std::string& out, const std::string& s) {
    out += '"';
    // The unsigned type matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and
    // pass the test for control characters.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}
void Newline(std::string& out, int indent, int depth) {
    // An indent of 0 puts the whole dump on one line.
    if (indent <= 0) return;
    out += '\n';
    out.append(static_cast<size_t>(indent * depth), ' ');
}
}  // namespace

// A value of another type is discarded and replaced by an empty object. The returned reference
// holds only until another key is added, since that may move the entries.
JsonValue& JsonValue::operator[](const std::string& key) {
    if (!std::holds_alternative<Object>(v_)) v_ = Object{};
    auto& o = std::get<Object>(v_);
    for (auto& [k, v] : o)
        if (k == key) return v;
    o.emplace_back(key, JsonValue());
    return o.back().second;
}

// Like indexing, this discards a value that is not already an array.
void JsonValue::Push(JsonValue v) {
    if (!std::holds_alternative<Array>(v_)) v_ = Array{};
    std::get<Array>(v_).push_back(std::move(v));
}

std::string JsonValue::Dump(int indent) const {
    std::string out;
    DumpTo(out, indent, 0);
    return out;
}

void JsonValue::DumpTo(std::string& out, int indent, int depth) const {
    if (std::holds_alternative<std::nullptr_t>(v_)) {
        out += "null";
    } else if (auto* b = std::get_if<bool>(&v_)) {
        out += *b ? "true" : "false";
    } else if (auto* d = std::get_if<double>(&v_)) {
        // JSON has no notation for infinity or NaN.
        if (!std::isfinite(*d)) {
            out += "null";
        } else if (std::fabs(*d) < 9e15 && *d == std::floor(*d)) {
            out += std::to_string(static_cast<long long>(*d));
        } else {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.6g", *d);
            out += buf;
        }
    } else if (auto* s = std::get_if<std::string>(&v_)) {
        Escape(out, *s);
    } else if (auto* t = std::get_if<Text>(&v_)) {
        // Goes in as it stands, so the indent asked for here does not reach inside it.
        out += t->json;
    } else if (auto* a = std::get_if<Array>(&v_)) {
        out += '[';
        for (size_t i = 0; i < a->size(); ++i) {
            if (i) out += ',';
            Newline(out, indent, depth + 1);
            (*a)[i].DumpTo(out, indent, depth + 1);
        }
        // An empty array stays "[]" with no line break inside.
        if (!a->empty()) Newline(out, indent, depth);
        out += ']';
    } else if (auto* object = std::get_if<Object>(&v_)) {
        auto& o = *object;
        out += '{';
        for (size_t i = 0; i < o.size(); ++i) {
            if (i) out += ',';
            Newline(out, indent, depth + 1);
            Escape(out, o[i].first);
            out += indent > 0 ? ": " : ":";
            o[i].second.DumpTo(out, indent, depth + 1);
        }
        if (!o.empty()) Newline(out, indent, depth);
        out += '}';
    }
}

}  // namespace mega
