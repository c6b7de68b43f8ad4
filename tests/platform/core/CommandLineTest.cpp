// The binary's command line: where it finds the assets, --version and --help, and --autoplay's
// optional profile, which may be followed by another flag or by its profile.
#include "platform/core/CommandLine.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/ScratchDir.hpp"

namespace mega {
namespace {

namespace fs = std::filesystem;

// A scratch file system holding an installed game (prefix/bin, prefix/share/megastomp) and a
// repository with a build folder, so each search finds what a player's or a developer's would.
class AssetSearchTest : public ::testing::Test {
protected:
    // A folder counts as an asset folder by its "stages" subfolder: "custom" has one and is
    // accepted below, while "empty" exists without one and must be refused.
    AssetSearchTest() {
        for (const char* dir : {"prefix/bin", "prefix/share/megastomp/stages", "repo/build", "repo/assets/stages",
                                "custom/stages", "empty"})
            fs::create_directories(Path(dir));
    }
    // Pass relative paths only: joining an absolute one with / would drop the scratch folder and
    // reach the real file system.
    std::string Path(const std::string& rel) const { return (scratch.Path() / rel).string(); }
    // Starts with no flag and no variable set, so a test adds just the override it is about. The
    // installed folder set here is never created, so a successful lookup cannot have come from it.
    AssetSearch Search(const std::string& executable) const {
        AssetSearch s;
        s.executable = Path(executable);
        s.fromBinary = "../share/megastomp";
        s.installed = Path("elsewhere/share/megastomp");
        return s;
    }

    test::ScratchDir scratch;
};

TEST_F(AssetSearchTest, EachPlaceWinsWhereItShould) {
    struct Case {
        const char* what;
        const char* executable;
        const char* commandLine;
        const char* environment;
        const char* expected;
    };
    // No executable is ever written, only its path matters. For repo/build/tests/test_app the
    // search has to climb from the binary's folder past repo/build to reach repo/assets.
    const std::vector<Case> cases = {
        {"installed binary", "prefix/bin/megastomp", "", "", "prefix/share/megastomp"},
        {"build in the repository", "repo/build/megastomp", "", "", "repo/assets"},
        {"a test binary deeper in the build", "repo/build/tests/test_app", "", "", "repo/assets"},
        {"the variable beats the install", "prefix/bin/megastomp", "", "custom", "custom"},
        {"--assets beats the variable", "prefix/bin/megastomp", "repo/assets", "custom", "repo/assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AssetSearch s = Search(c.executable);
        // An empty entry means "not given" and must be skipped: Path("") would give the scratch
        // folder itself, which counts as a named folder.
        if (*c.commandLine) s.commandLine = Path(c.commandLine);
        if (*c.environment) s.environment = Path(c.environment);
        AssetLookup lookup = FindAssetsDir(s);
        ASSERT_TRUE(lookup.found) << AssetsNotFoundMessage(lookup);
        // Only the expected side is normalised, so the lookup has to return a clean path itself:
        // prefix/bin/../share/megastomp would not compare equal.
        EXPECT_EQ(fs::path(*lookup.found), fs::path(Path(c.expected)).lexically_normal());
    }
}

TEST_F(AssetSearchTest, AGivenFolderIsTheOnlyPlaceLookedAt) {
    // A wrong --assets or $MEGASTOMP_ASSETS is an error even with assets installed: quietly
    // playing other assets than the ones named would hide the mistake.
    AssetSearch s = Search("prefix/bin/megastomp");
    // The executable sits beside a complete install, so a fallback to it would show up here as a
    // found folder.
    s.commandLine = Path("empty");
    AssetLookup byFlag = FindAssetsDir(s);
    EXPECT_FALSE(byFlag.found);
    ASSERT_EQ(byFlag.looked.size(), 1u);
    EXPECT_NE(byFlag.looked[0].find("--assets"), std::string::npos);

    // The flag beats the variable, so it has to be cleared before the variable is consulted at
    // all.
    s.commandLine.clear();
    s.environment = Path("missing");
    AssetLookup byVariable = FindAssetsDir(s);
    EXPECT_FALSE(byVariable.found);
    ASSERT_EQ(byVariable.looked.size(), 1u);
    EXPECT_NE(byVariable.looked[0].find(kAssetsVariable), std::string::npos);
}

TEST_F(AssetSearchTest, TheErrorNamesEveryPlaceLookedAt) {
    fs::create_directories(Path("lost/bin"));
    AssetLookup lookup = FindAssetsDir(Search("lost/bin/megastomp"));
    ASSERT_FALSE(lookup.found);
    std::string message = AssetsNotFoundMessage(lookup);
    // The " (" after each path pins its end, so a longer path that merely begins the same way does
    // not count as a match.
    for (const std::string& place : {Path("lost/share/megastomp"), Path("lost/bin/assets"), Path("lost/assets"),
                                     Path("assets"), Path("elsewhere/share/megastomp")})
        EXPECT_NE(message.find(place + " ("), std::string::npos) << place << " missing from:\n" << message;
    EXPECT_NE(message.find("--assets"), std::string::npos);
    EXPECT_NE(message.find(kAssetsVariable), std::string::npos);
}

TEST(CommandLineTest, VersionAndHelpExitAtOnce) {
    for (const char* flag : {"--version", "--help"}) {
        SCOPED_TRACE(flag);
        // argv needs writable characters, so the literals are copied into strings that outlive the
        // parse.
        std::string program = "megastomp", arg = flag;
        std::vector<char*> argv = {program.data(), arg.data()};
        AppOptions options;
        ::testing::internal::CaptureStdout();
        std::optional<int> code = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
        std::string out = ::testing::internal::GetCapturedStdout();
        // A value is the exit code to leave with; no value means the game should go on and start.
        EXPECT_EQ(code, 0);
        if (arg == "--version") EXPECT_EQ(out, std::string("megastomp ") + GameVersion() + "\n");
        else EXPECT_NE(out.find("--version"), std::string::npos);
    }
}

// Takes the arguments by value so the program name can go in front. The pointers are collected
// only after that insert, which may move the strings. The strings die when the call returns, so
// what the tests read from options must be its own copy.
std::optional<int> Parse(std::vector<std::string> args, AppOptions& options) {
    args.insert(args.begin(), "megastomp");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(CommandLineTest, AutoplayTakesAnOptionalProfile) {
    struct Case {
        std::vector<std::string> args;
        bool autoplay;
        const char* profile;
    };
    // A flag after --autoplay is not swallowed as its profile: with --seed next the profile stays
    // "good", while the bare word "idle" replaces it. The first case shows that "good" is there
    // even without autoplay.
    for (const Case& c : {Case{{"--headless"}, false, "good"}, Case{{"--autoplay"}, true, "good"},
                          Case{{"--autoplay", "--seed", "4"}, true, "good"},
                          Case{{"--autoplay", "idle", "--headless"}, true, "idle"},
                          Case{{"--autoplay=wanderer"}, true, "wanderer"}}) {
        AppOptions options;
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(Parse(c.args, options), std::nullopt);
        EXPECT_EQ(options.autoplay, c.autoplay);
        EXPECT_EQ(options.autoplayProfile, c.profile);
    }
}

TEST(CommandLineTest, ShopAndTimelineAndBadProfiles) {
    AppOptions options;
    EXPECT_EQ(Parse({"--autoplay", "good", "--shop", "--timeline", "t.jsonl"}, options), std::nullopt);
    EXPECT_TRUE(options.shop);
    EXPECT_EQ(options.timelineFile, "t.jsonl");
    AppOptions bad;
    testing::internal::CaptureStderr();
    // An unknown profile ends the start with code 2, and the message repeats the word that was
    // typed.
    EXPECT_EQ(Parse({"--autoplay", "brilliant"}, bad), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("brilliant"), std::string::npos);
}

}  // namespace
}  // namespace mega
