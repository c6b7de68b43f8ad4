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
    long matches = -1;     // headless: stop once this many matches have finished (-1: no limit)
    std::string dataDir;   // saved data, analytics; empty: the user's data directory
    std::string inputScript;
    bool autoplay = false;
    std::string reportFile;
    std::string assetsDir;  // empty: the repository's assets/ next to the binary
    bool printSaves = false;
    std::string screenshot;
    bool verbose = false;
};

// Parses argv. Returns an exit code when the program should stop now (0 after --help,
// 2 on a bad command line, with the message printed), nothing to go on.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options);

// The assets folder found from the binary's location (it and its parents), else "assets".
std::string FindAssetsDir();

}  // namespace mega
