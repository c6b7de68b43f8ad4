/*
 * Turns the command line into AppOptions and finds the assets folder. ParseCommandLine either
 * fills the options or gives an exit code. The asset search has two steps: ForThisProcess gathers
 * the candidate places from the process and the build, and FindAssetsDir tests them in order and
 * notes each one it tried. AssetsNotFoundMessage turns those notes into the error text.
 */
#include "platform/core/CommandLine.hpp"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <iostream>

// Set by the build (cmake/Install.cmake); these keep a build made some other way working.
#ifndef MEGASTOMP_VERSION
#define MEGASTOMP_VERSION "0.0.0"
#endif
#ifndef MEGASTOMP_ASSETS_FROM_BINARY
// Relative to the executable's folder: a binary in /usr/local/bin leads to
// /usr/local/share/megastomp.
#define MEGASTOMP_ASSETS_FROM_BINARY "../share/megastomp"
#endif
#ifndef MEGASTOMP_INSTALLED_ASSETS
#define MEGASTOMP_INSTALLED_ASSETS "/usr/local/share/megastomp"
#endif

namespace mega {

namespace fs = std::filesystem;

const char* GameVersion() { return MEGASTOMP_VERSION; }

// An empty result means carry on with o; otherwise the value is the exit code, 0 after help or
// version and 2 for a bad command line. CLI11 writes straight into o, so options not given keep
// the caller's values.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& o) {
    CLI::App app{"Megastomp: a giant monster smashes a city in a timed match."};
    app.add_flag("--headless", o.headless, "Run without a window or audio device, with a fixed frame delta");
    auto* stage = app.add_option("--stage", o.stage, "Stage to start on")->capture_default_str();
    auto* seed = app.add_option("--seed", o.seed, "Seed of the run's random source")->capture_default_str();
    app.add_option("--frames", o.frames, "Run N frames, then exit")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", o.seconds, "Run S seconds of game time, then exit")->check(CLI::NonNegativeNumber);
    app.add_option("--matches", o.matches, "Headless: stop after N finished matches (autoplay presses Next between them)")
        ->check(CLI::PositiveNumber);
    app.add_option("--data-dir", o.dataDir, "Folder of the saved data and the analytics queue");
    auto* input = app.add_option("--input", o.inputScript, "Play an input script")->check(CLI::ExistingFile);
    // The value is optional: a bare --autoplay takes the default string "good". A word right after
    // the flag is read as the profile and must be one of the three.
    CLI::Option* autoplay =
        app.add_option("--autoplay", o.autoplayProfile, "Let the built-in driver play: Play, steer, Next")
            ->expected(0, 1)
            ->default_str("good")
            ->check(CLI::IsMember({"idle", "wanderer", "good"}));
    app.add_flag("--shop", o.shop, "With --autoplay: buy the upgrades the saved money affords before each match");
    app.add_option("--timeline", o.timelineFile, "Write the match timeline to FILE as JSON lines");
    app.add_option("--report", o.reportFile, "Write a JSON summary of the run to FILE");
    app.add_option("--assets", o.assetsDir, "The assets folder (default: the installed one, else the repository's assets/)");
    app.add_flag("--print-saves", o.printSaves, "Print every saved entry as one JSON object and exit");
    app.add_option("--screenshot", o.screenshot, "Windowed: save the frame as PNG after --frames frames, then exit");
    app.add_flag("--verbose", o.verbose, "Print the game's debug log");
    app.set_version_flag("--version", std::string("megastomp ") + GameVersion(), "Print the game's version and exit");
    auto* mode = app.add_option("--mode", o.mode, "Play this mode for the run (the saved choice stays)")
                     ->check(CLI::IsMember({"classic", "battle", "solo"}));
    auto* difficulty = app.add_option("--difficulty", o.difficulty, "Play this difficulty for the run (the saved choice stays)")
                           ->check(CLI::IsMember({"easy", "normal", "hard"}));
    app.add_option("--record", o.recordFile, "Write the run down as a replay in FILE");
    // A replay brings its own seed, stage, mode, difficulty and input.
    app.add_option("--replay", o.replayFile, "Play a replay: the recorded match again")
        ->check(CLI::ExistingFile)
        ->excludes(input)
        ->excludes(autoplay)
        ->excludes(seed)
        ->excludes(stage)
        ->excludes(mode)
        ->excludes(difficulty);
    app.add_option_function<std::string>(
           "--window",
           [&o](const std::string& value) {
               // The callback runs inside parse, so this error ends in the ParseError handler
               // below and exits with 2.
               if (!ParseWindowSize(value, o.windowWidth, o.windowHeight))
                   throw CLI::ValidationError("--window", "expected WIDTHxHEIGHT, each 64 to 8192 pixels, e.g. 1280x720");
           },
           "Window (and screenshot) size in pixels, e.g. 1280x720")
        ->type_name("WxH");
    try {
        app.parse(argc, argv);
        // Taken from the option's count, since the profile text alone does not tell whether the
        // flag was given.
        o.autoplay = autoplay->count() > 0;
    } catch (const CLI::CallForHelp& e) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::cout << e.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        // Help and version are also ParseErrors in CLI11, so their handlers have to stand before
        // this one.
        std::cerr << "megastomp: " << e.what() << "\n(see megastomp --help)\n";
        return 2;
    }
    return std::nullopt;
}

// The outputs change only on success, so a rejected size leaves the caller's width and height
// alone.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // The fourth conversion catches trailing text: "1280x720" yields 3 items, "1280x720p" yields 4
    // and "1280x" yields 2, so the last two are refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

AssetSearch AssetSearch::ForThisProcess(const std::string& commandLine) {
    AssetSearch search;
    search.commandLine = commandLine;
    // A variable that is set but empty counts as not set, which keeps the default search going.
    if (const char* env = std::getenv(kAssetsVariable); env && *env) search.environment = env;
    std::error_code ec;
    // The link names the real binary even when it was started through a symlink. If it cannot be
    // read, the current folder stands in; FindAssetsDir uses just the parent of this path.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    search.executable = ec ? (fs::current_path(ec) / "megastomp").string() : exe.string();
    search.fromBinary = MEGASTOMP_ASSETS_FROM_BINARY;
    search.installed = MEGASTOMP_INSTALLED_ASSETS;
    return search;
}

// An --assets folder, or else the environment variable, decides alone: if it does not fit, the
// search ends there rather than falling back to another copy. Without either, the order is the
// place beside the binary, the folders above it, then the install prefix.
AssetLookup FindAssetsDir(const AssetSearch& search) {
    AssetLookup lookup;
    // The first hit wins, and later calls do nothing. A place fits when it holds a stages folder;
    // the error_code overload makes an unreadable one a miss instead of an exception.
    auto tryPlace = [&lookup](const fs::path& dir, const std::string& why) {
        if (lookup.found) return;
        fs::path place = dir.lexically_normal();
        lookup.looked.push_back(place.string() + " (" + why + ")");
        std::error_code ec;
        if (fs::is_directory(place / "stages", ec)) lookup.found = place.string();
    };
    if (!search.commandLine.empty()) {
        tryPlace(search.commandLine, "--assets");
        return lookup;
    }
    if (!search.environment.empty()) {
        tryPlace(search.environment, std::string("$") + kAssetsVariable);
        return lookup;
    }
    fs::path binDir = fs::path(search.executable).parent_path();
    if (!search.fromBinary.empty()) tryPlace(binDir / search.fromBinary, "installed beside the binary");
    // From /src/game/build/bin this tries build/bin/assets, build/assets and then
    // /src/game/assets, and so on up to the root.
    for (fs::path dir = binDir; !dir.empty(); dir = dir.parent_path()) {
        tryPlace(dir / "assets", "a build in the repository");
        // The parent of the root is the root itself, so without this the loop would not end.
        if (dir == dir.root_path()) break;
    }
    if (!search.installed.empty()) tryPlace(search.installed, "the install prefix");
    return lookup;
}

std::string AssetsNotFoundMessage(const AssetLookup& lookup) {
    std::string message = "cannot find the game's assets (a folder holding stages/); looked in:\n";
    for (const auto& place : lookup.looked) message += "  " + place + "\n";
    message += std::string("name the folder with --assets DIR or $") + kAssetsVariable;
    return message;
}

}  // namespace mega
