#pragma once
// The command line of the megastomp binary.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mega {

struct AppOptions {
    bool headless = false;
    std::string stage = "Level 1";
    uint64_t seed = 1;
    long frames = -1;      // run this many frames, then exit (-1: no limit)
    double seconds = -1;   // run this many seconds of game time, then exit (-1: no limit)
    long matches = -1;     // headless: stop once this many matches have finished (-1: no limit)
    std::string dataDir;   // saved data, analytics; empty: the user's data directory
    std::string inputScript;
    bool autoplay = false;
    std::string autoplayProfile = "good";  // how the driver plays: idle, wanderer or good
    bool shop = false;                     // the driver buys upgrades in the start menu
    std::string timelineFile;
    std::string reportFile;
    std::string assetsDir;  // empty: found by FindAssetsDir
    bool printSaves = false;
    std::string screenshot;
    bool verbose = false;
    std::string mode;        // empty: the saved choice
    std::string difficulty;  // empty: the saved choice
    std::string recordFile;  // write the run down as a replay
    std::string replayFile;  // play a replay
    // --window WxH: the window's size in pixels, also the size of screenshots (0: 9:16 portrait
    // fitted to the display; screenshots 720 x 1280).
    int windowWidth = 0, windowHeight = 0;
};

// Parses argv. Returns an exit code when the program should stop now (0 after --help,
// 2 on a bad command line, with the message printed), nothing to go on.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options);

// The game's version, from the project's version in CMake.
const char* GameVersion();

// The environment variable that names the assets folder.
inline constexpr const char* kAssetsVariable = "MEGASTOMP_ASSETS";

// Where the assets folder (the one holding stages/) is looked for, in order: the --assets
// folder, else $MEGASTOMP_ASSETS (either, when given, is the only place looked at); else the
// install prefix beside the binary (bin/../share/megastomp), the repository's assets/ in the
// binary's folder or any folder above it (a build tree), and the folder the build installs to.
struct AssetSearch {
    std::string commandLine;  // --assets
    std::string environment;  // $MEGASTOMP_ASSETS
    std::string executable;   // the running binary
    std::string fromBinary;   // the installed assets, relative to the binary's folder
    std::string installed;    // the installed assets, as configured

    // The search of this process: its binary, its environment and the build's install layout.
    static AssetSearch ForThisProcess(const std::string& commandLine);
};

struct AssetLookup {
    std::optional<std::string> found;
    std::vector<std::string> looked;  // every place tried, each with why it was tried
};

AssetLookup FindAssetsDir(const AssetSearch& search);
// The message when no assets folder is found: every place looked at, and how to name one.
std::string AssetsNotFoundMessage(const AssetLookup& lookup);

// "1280x720" into its two sizes; false (nothing written) unless both are 64 to 8192.
bool ParseWindowSize(const std::string& text, int& width, int& height);

}  // namespace mega
