/*
 * Carries a run's starting conditions between the saved data and one line of text. Capture reads a
 * store into the header, ToLine writes the fields with percent-encoded values, Parse reads them
 * back, and Restore fills a store from them. Between Parse and Restore, Refusal compares the
 * format, game and data fields with the running build; DataDigest computes a digest of the stage
 * and template files. The encoding leaves no space or '=' inside a field's key or value, which
 * lets Parse split on them.
 */
#include "app/ReplayHeader.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "economy/LoaderSaver.hpp"
#include "platform/core/CommandLine.hpp"

namespace mega {
namespace {

// Keeps stored keys apart from the header's own: a saved entry called "seed" is written as
// save.seed.
constexpr const char* kSavePrefix = "save.";

// Spaces, '%', '=' and every byte outside printable ASCII become %XX; the rest stays readable.
std::string Encode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned, so that bytes above 0x7F give table indexes from 0 to 15. A space, 0x20,
    // splits into 2 and 0 and becomes %20.
    for (unsigned char c : text) {
        if (c > 0x20 && c < 0x7F && c != '%' && c != '=') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

// Undoes Encode and accepts lower-case digits too. On false, `out` holds what was decoded before
// the bad escape.
bool Decode(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        // Two characters must follow the '%': "%4" at the end of the text fails here.
        if (i + 2 >= text.size()) return false;
        auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // from_chars stops at the first character that is no hex digit, so "%4G" is caught by the
        // end check and not by the error code.
        if (ec != std::errc() || end != text.data() + i + 3) return false;
        out += static_cast<char>(value);
        // Skips the two digits; the loop's own step passes the '%'.
        i += 2;
    }
    return true;
}

// The whole text must be one number that fits T: "", "12x", " 12" and "+12" all fail, and so does
// an overflow, which leaves `out` unchanged.
template <class T>
bool ParseInteger(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string ReplayHeader::ToLine() const {
    std::string line = kKeyword;
    auto field = [&line](const std::string& key, const std::string& value) { line += " " + key + "=" + Encode(value); };
    field("format", std::to_string(format));
    field("game", game);
    field("data", data);
    field("seed", std::to_string(seed));
    field("stage", stage);
    field("mode", mode);
    field("difficulty", difficulty);
    field("power", std::to_string(power));
    field("growth", std::to_string(growth));
    field("speed", std::to_string(speed));
    field("skin", skin);
    // The type letter goes in front of the value, so even an empty string is written as "s", and
    // Parse can reject a save field with no value. Keys are encoded as well, since an '=' in one
    // would move the split.
    for (const PersistentStore::Entry& e : saves)
        line += " " + std::string(kSavePrefix) + Encode(e.key) + "=" +
                (e.isInt ? "i" + std::to_string(e.intValue) : "s" + Encode(e.stringValue));
    return line;
}

bool ReplayHeader::Parse(const std::string& fields, std::string& error) {
    *this = ReplayHeader();
    // The header was reset just before, so fields missing from the line keep their defaults. After
    // a false return it may be partly filled.
    std::istringstream words(fields);
    bool sawFormat = false;
    for (std::string word; words >> word;) {
        // The first '=' is the separator, because Encode writes one inside a key or value as %3D.
        const size_t equals = word.find('=');
        std::string key = word.substr(0, equals), value;
        if (equals == std::string::npos || !Decode(word.substr(equals + 1), value)) {
            error = "bad replay field '" + word + "'";
            return false;
        }
        bool ok = true;
        if (key == "format") ok = sawFormat = ParseInteger(value, format);
        else if (key == "game") game = value;
        else if (key == "data") data = value;
        else if (key == "seed") ok = ParseInteger(value, seed);
        else if (key == "stage") stage = value;
        else if (key == "mode") mode = value;
        else if (key == "difficulty") difficulty = value;
        else if (key == "power") ok = ParseInteger(value, power);
        else if (key == "growth") ok = ParseInteger(value, growth);
        else if (key == "speed") ok = ParseInteger(value, speed);
        else if (key == "skin") skin = value;
        else if (key.rfind(kSavePrefix, 0) == 0) {
            PersistentStore::Entry e;
            // The value was decoded above, but the key still carries its escapes. An empty value
            // fails here, before its type letter is looked at.
            ok = Decode(key.substr(std::char_traits<char>::length(kSavePrefix)), e.key) && !value.empty();
            e.isInt = ok && value[0] == 'i';
            if (e.isInt) ok = ParseInteger(value.substr(1), e.intValue);
            else if (ok && value[0] == 's') e.stringValue = value.substr(1);
            else
                ok = false;
            saves.push_back(e);
        } else if (sawFormat && format > kFormat) {
            // Unknown fields are passed over only once a newer format has been read, so `format`
            // has to come before them; ToLine writes it first. Known fields must still parse.
            continue;  // a newer layout; Refusal says so
        } else {
            error = "unknown replay field '" + key + "'";
            return false;
        }
        if (!ok) {
            error = "bad value in replay field '" + word + "'";
            return false;
        }
    }
    // The member defaults to kFormat, so without this check a line that names no format would pass
    // for the current layout.
    if (!sawFormat) {
        error = "the replay header has no format";
        return false;
    }
    return true;
}

// The format is judged first, since the other fields are only worth comparing in a known layout.
// The game and data texts must match exactly, so an older build is refused just as a newer one is.
std::string ReplayHeader::Refusal(const std::string& thisGame, const std::string& thisData) const {
    if (format > kFormat)
        return "it was made by a newer build (replay format " + std::to_string(format) + "; this one reads " +
               std::to_string(kFormat) + ")";
    if (format < 1) return "its replay format " + std::to_string(format) + " is unknown";
    if (game != thisGame)
        return "it was recorded by megastomp " + game + " and this is " + thisGame +
               ", which would not play it the same way";
    if (data != thisData) return "it was recorded on other stage data than this build's, which would not play it the same way";
    return {};
}

// Leaves data, mode and difficulty at their defaults, for the caller to fill in.
ReplayHeader ReplayHeader::Capture(uint64_t seed, const std::string& stage, PersistentStore& store) {
    ReplayHeader h;
    h.game = mega::GameVersion();
    h.seed = seed;
    h.stage = stage;
    h.power = store.GetInt(LoaderSaver::KeyPowerLevel, 1);
    h.growth = store.GetInt(LoaderSaver::KeyGrowthLevel, 1);
    h.speed = store.GetInt(LoaderSaver::KeySpeedLevel, 1);
    h.skin = store.GetString(LoaderSaver::KeyCurrentSkin, LoaderSaver::DefaultSkinName);
    h.saves = store.Entries();
    return h;
}

// The upgrades and the skin named in the header are the ones that play.
void ReplayHeader::Restore(PersistentStore& store) const {
    // Entries already in the store would otherwise mix with those of the recorded run.
    store.DeleteAll();
    for (const PersistentStore::Entry& e : saves) {
        if (e.isInt) store.SetInt(e.key, e.intValue);
        else
            store.SetString(e.key, e.stringValue);
    }
    // Written after the saves on purpose: if a save field holds the same key with another value,
    // the header's own field wins.
    store.SetInt(LoaderSaver::KeyPowerLevel, power);
    store.SetInt(LoaderSaver::KeyGrowthLevel, growth);
    store.SetInt(LoaderSaver::KeySpeedLevel, speed);
    store.SetString(LoaderSaver::KeyCurrentSkin, skin);
    store.Flush();
}


std::string ReplayHeader::Fingerprint(const std::string& bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
    // The unsigned product wraps modulo 2^64, as the hash intends. Reading bytes as unsigned keeps
    // those above 0x7F from being sign-extended over the upper bits.
    for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
    char hex[17];
    // Padding with zeros keeps the length at sixteen digits, which with the terminator fill the 17
    // characters.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// Each file's path under the assets folder and its bytes, in path order.
std::string ReplayHeader::DataDigest(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (const char* folder : {"stages", "templates"}) {
        const fs::path root = fs::path(assetsDir) / folder;
        // The error_code overloads report a missing folder through `ec`, which ends the loop
        // without throwing, so that folder adds no files. Paths are taken relative to the assets
        // folder with forward slashes, so neither its location nor the platform's separator
        // changes the digest.
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == ".json")
                files.push_back(fs::relative(it->path(), assetsDir, ec).generic_string());
    }
    // Directory iteration has no specified order, and the digest depends on the order.
    std::sort(files.begin(), files.end());
    std::string all;
    for (const std::string& file : files) {
        std::ifstream in(fs::path(assetsDir) / file, std::ios::binary);
        // The zero bytes mark where a name and its contents end; without them, a byte moved from
        // the end of one file to the start of the next name would go unnoticed.
        all += file + '\0';
        all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        all += '\0';
    }
    return Fingerprint(all);
}

}  // namespace mega
