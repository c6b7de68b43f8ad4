// Every flag that --help lists is explained in the README and in the man page, so the three
// never drift apart.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, which the callers' emptiness checks turn
// into a failure.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Captures standard output only. If the pipe can't be opened the result is empty, and the flag
// count check in the test then fails.
std::string HelpText() {
    std::string out;
    // A popen stream must be closed with pclose, which also waits for the child process.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((std::string("\"") + MEGASTOMP_BINARY + "\" --help").c_str(), "r"),
                                               pclose);
    if (!pipe) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
    return out;
}

TEST(FlagsDocumentedTest, EveryFlagOfHelpIsInTheReadmeAndTheManPage) {
    const fs::path root = fs::path(MEGASTOMP_ASSETS_DIR).parent_path();
    const std::string readme = Slurp(root / "README.md");
    const std::string man = Slurp(root / "packaging" / "megastomp.6.in");
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(man.empty());
    const std::string help = HelpText();
    std::set<std::string> flags;
    // Takes a whole hyphenated flag such as --data-dir and stops at a space, equals sign or digit.
    const std::regex flag("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), flag); it != std::sregex_iterator(); ++it)
        flags.insert(it->str());
    // Without this, empty help text would pass the loop below unchecked.
    ASSERT_GT(flags.size(), 10u) << help;
    for (const std::string& f : flags) {
        // Only the opening backtick is matched, so a flag written with its argument, like `--seed
        // 3`, counts.
        EXPECT_NE(readme.find("`" + f), std::string::npos) << f << " is not in README.md";
        std::string roff;  // roff writes each hyphen as \-
        // For example, --data-dir becomes \-\-data\-dir.
        for (char c : f) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(man.find(roff), std::string::npos) << f << " is not in the man page (" << roff << ")";
    }
}

}  // namespace
