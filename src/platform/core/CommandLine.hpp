#pragma once
// The command line of the megastomp binary.
#include <cstdint>
#include <optional>
#include <string>

namespace mega {

struct AppOptions {
    bool headless = false;
    std::string stage = "Level 1";
    uint64_t seed = 1;
    long frames = -1;      // run this many frames, then exit (-1: no limit)
    double seconds = -1;   // run this many seconds of game time, then exit (-1: no limit)
    std::string dataDir;   // saved data, analytics; empty: the user's data directory
    std::string inputScript;
    bool autoplay = false;
    std::string reportFile;
    std::string assetsDir;  // empty: the repository's assets/ next to the binary
    bool printSaves = false;
    std::string screenshot;
    bool verbose = false;
    // --window WxH: the window's size in pixels, also the size of screenshots (0: 9:16 portrait
    // fitted to the display; screenshots 720 x 1280).
    int windowWidth = 0, windowHeight = 0;
};

// Parses argv. Returns an exit code when the program should stop now (0 after --help,
// 2 on a bad command line, with the message printed), nothing to go on.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options);

// "1280x720" into its two sizes; false (nothing written) unless both are 64 to 8192.
bool ParseWindowSize(const std::string& text, int& width, int& height);

// The assets folder found from the binary's location (it and its parents), else "assets".
std::string FindAssetsDir();

}  // namespace mega
