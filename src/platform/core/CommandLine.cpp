#include "platform/core/CommandLine.hpp"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace mega {

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& o) {
    CLI::App app{"Megastomp: a giant monster smashes a city in a timed match."};
    app.add_flag("--headless", o.headless, "Run without a window or audio device, with a fixed frame delta");
    app.add_option("--stage", o.stage, "Stage to start on")->capture_default_str();
    app.add_option("--seed", o.seed, "Seed of the run's random source")->capture_default_str();
    app.add_option("--frames", o.frames, "Run N frames, then exit")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", o.seconds, "Run S seconds of game time, then exit")->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", o.dataDir, "Folder of the saved data and the analytics queue");
    app.add_option("--input", o.inputScript, "Replay an input script")->check(CLI::ExistingFile);
    app.add_flag("--autoplay", o.autoplay, "Let the built-in driver play: Play, steer, Next");
    app.add_option("--report", o.reportFile, "Write a JSON summary of the run to FILE");
    app.add_option("--assets", o.assetsDir, "The assets folder (default: the repository's assets/)");
    app.add_flag("--print-saves", o.printSaves, "Print every saved entry as one JSON object and exit");
    app.add_option("--screenshot", o.screenshot, "Windowed: save the frame as PNG after --frames frames, then exit");
    app.add_flag("--verbose", o.verbose, "Print the game's debug log");
    app.add_option_function<std::string>(
           "--window",
           [&o](const std::string& value) {
               if (!ParseWindowSize(value, o.windowWidth, o.windowHeight))
                   throw CLI::ValidationError("--window", "expected WIDTHxHEIGHT, each 64 to 8192 pixels, e.g. 1280x720");
           },
           "Window (and screenshot) size in pixels, e.g. 1280x720")
        ->type_name("WxH");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "megastomp: " << e.what() << "\n(see megastomp --help)\n";
        return 2;
    }
    return std::nullopt;
}

bool ParseWindowSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

std::string FindAssetsDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path dir = ec ? fs::current_path() : exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(dir / "assets" / "stages")) return (dir / "assets").string();
        if (dir == dir.root_path()) break;
    }
    return "assets";
}

}  // namespace mega
