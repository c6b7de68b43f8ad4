/*
 * Checks the key-value store behind saves.db against real files in a scratch folder, following
 * values from a write through flush, close, a killed process and reopening. The fixture collects
 * log lines as it goes, so a test can tell a quiet open from one that reported trouble. Damaged
 * files are made by writing or editing bytes before the open, which must set them aside and start
 * afresh. Where the folder or file cannot be used, the store keeps working in memory. Stores are
 * closed before a file is reopened or its bytes compared.
 */
#include "platform/core/Debug.hpp"
#include "platform/storage/PersistentStore.hpp"

#include "support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace mega {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

class PersistentStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.Path().empty());
        // The sink holds this fixture's address, so TearDown must put the earlier sink back before
        // log_ is destroyed. Logging from a store opened in the test lands here too.
        previousSink_ = Debug::SetSink([this](LogLevel, const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override { Debug::SetSink(previousSink_); }

    std::unique_ptr<PersistentStore> Open() { return PersistentStore::Open(dir_.Path().string()); }
    fs::path SavesPath() const { return dir_.Path() / "saves.db"; }
    // Counts moved-aside databases rather than files: a write-ahead log moved along with its
    // database also starts with the prefix, and skipping names with "-wal" keeps one incident to
    // one entry.
    std::vector<fs::path> CorruptFiles() const {
        std::vector<fs::path> found;
        for (const auto& item : fs::directory_iterator(dir_.Path())) {
            const std::string name = item.path().filename().string();
            if (name.rfind("saves.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos)
                found.push_back(item.path());
        }
        return found;
    }

    ScratchDir dir_;
    std::vector<std::string> log_;
    Debug::Sink previousSink_;
};

// Values that trip up naive text handling: empty, multi-byte, embedded zero, quotes.
const std::vector<std::pair<std::string, std::string>> kStrings = {
    {"LastName", ""},
    {"Unicode", "Zoë 怪獣 🦖"},
    {"Embedded", std::string("a\0b", 3)},
    {"Quoted", "it's \"quoted\"; DROP TABLE prefs; --"},
    {"Ключ", "value under a non-ASCII key"},
    {"Long", std::string(10000, 'x')},
};
// The two limits catch a value narrowed or negated on its way through the file, and Zero catches a
// stored 0 being taken for a missing key.
const std::vector<std::pair<std::string, int>> kInts = {
    {"TotalMoney", 120}, {"Zero", 0}, {"Negative", -7}, {"Max", INT_MAX}, {"Min", INT_MIN}};

TEST_F(PersistentStoreTest, ValuesReadBackExactlyBeforeFlushAndAfterReopen) {
    {
        auto store = Open();
        ASSERT_FALSE(store->IsInMemory());
        for (const auto& [key, value] : kStrings) store->SetString(key, value);
        for (const auto& [key, value] : kInts) store->SetInt(key, value);
        // Unflushed writes are visible at once.
        for (const auto& [key, value] : kStrings) EXPECT_EQ(store->GetString(key, "default"), value) << key;
        // The fallback 99 is not among the stored numbers, so a lost key cannot pass as a correct
        // read.
        for (const auto& [key, value] : kInts) EXPECT_EQ(store->GetInt(key, 99), value) << key;
        store->Flush();
    }
    // The first store went out of scope with the block above, so these reads come from the file
    // and not from the memory of the writer.
    auto reopened = Open();
    for (const auto& [key, value] : kStrings) {
        EXPECT_TRUE(reopened->HasKey(key)) << key;
        EXPECT_EQ(reopened->GetString(key, "default"), value) << key;
    }
    for (const auto& [key, value] : kInts) EXPECT_EQ(reopened->GetInt(key, 99), value) << key;
    // The message is only evaluated when the check fails, which is when log_ has a first element
    // to show.
    EXPECT_TRUE(log_.empty()) << "a healthy file was reported: " << log_.front();
    EXPECT_TRUE(CorruptFiles().empty());
}

TEST_F(PersistentStoreTest, MissingKeysAndOtherKindReadAsDefault) {
    auto store = PersistentStore::OpenInMemory();
    EXPECT_FALSE(store->HasKey("TotalMoney"));
    EXPECT_EQ(store->GetInt("TotalMoney", 5), 5);
    EXPECT_EQ(store->GetString("LastName", "Player"), "Player");

    store->SetString("Flag", "1");
    EXPECT_TRUE(store->HasKey("Flag"));
    // A string that looks like a number is not converted: "1" read as an int gives the fallback 7,
    // while HasKey still reports the key.
    EXPECT_EQ(store->GetInt("Flag", 7), 7);
    EXPECT_EQ(store->GetString("Flag"), "1");

    // Rewriting with the other kind replaces the value, it does not keep both.
    store->SetInt("Flag", 3);
    EXPECT_EQ(store->GetInt("Flag"), 3);
    EXPECT_EQ(store->GetString("Flag", "none"), "none");
    store->SetString("Flag", "");
    EXPECT_EQ(store->GetInt("Flag", -1), -1);
    EXPECT_EQ(store->GetString("Flag", "none"), "");

    store->DeleteKey("Flag");
    EXPECT_FALSE(store->HasKey("Flag"));
    EXPECT_EQ(store->GetString("Flag", "none"), "none");
}

TEST_F(PersistentStoreTest, DeleteAllAndUnflushedWritesPersistThroughClose) {
    {
        auto store = Open();
        store->SetInt("TotalMoney", 50);
        store->SetString("CurrentSkin", "Brontaur_D");
        store->Flush();
        store->DeleteAll();
        // DeleteAll comes after a flush, so it has to remove rows already in the file, while this
        // later write must survive it. One entry is left after reopening.
        store->SetInt("LevelCount", 2);  // not flushed: closing the store must keep it
    }
    auto reopened = Open();
    ASSERT_EQ(reopened->Entries().size(), 1u);
    EXPECT_EQ(reopened->GetInt("LevelCount"), 2);
    EXPECT_FALSE(reopened->HasKey("TotalMoney"));
}

TEST_F(PersistentStoreTest, FlushedWritesSurviveKill) {
    const std::string dataDir = dir_.Path().string();
    // A separate process is needed because SIGKILL allows no destructor or exit handler to run,
    // which is the situation under test. The child must end by the signal or by _exit; returning
    // would run the rest of the test suite twice.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = PersistentStore::Open(dataDir);
        store->SetInt("TotalMoney", 42);
        store->SetString("LastName", "Rex");
        store->Flush();
        // Exit codes 3 and 4 tell the parent, through the message below, whether the log file was
        // absent or the signal failed to end the child.
        if (!fs::exists(dataDir + "/saves.db-wal")) _exit(3);  // write-ahead log in use
        // Left unflushed on purpose, so that the kill interrupts a store with pending work. The
        // parent makes no claim about whether this value survives.
        store->SetInt("LevelCount", 9);
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status only has meaning when the child was not killed by a signal, and that is when
    // this message is printed.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    auto store = Open();
    EXPECT_EQ(store->GetInt("TotalMoney"), 42);
    EXPECT_EQ(store->GetString("LastName"), "Rex");
    EXPECT_TRUE(log_.empty());
}

TEST_F(PersistentStoreTest, EntriesAndJsonKeepKindsApart) {
    auto store = PersistentStore::OpenInMemory();
    store->SetInt("TotalMoney", 120);
    store->SetString("Digits", "5");
    store->SetString("LastName", "Zoë \"Rex\"");
    store->SetString("Empty", "");

    const auto entries = store->Entries();
    ASSERT_EQ(entries.size(), 4u);
    // Entries come back ordered by key, not by time of writing: Digits, Empty, LastName,
    // TotalMoney. TotalMoney was written first and is at index 3.
    EXPECT_EQ(entries[0].key, "Digits");
    EXPECT_FALSE(entries[0].isInt);
    EXPECT_EQ(entries[3].key, "TotalMoney");
    EXPECT_TRUE(entries[3].isInt);
    EXPECT_EQ(entries[3].intValue, 120);

    EXPECT_EQ(store->ToJson(),
              "{\n"
              "  \"Digits\": \"5\",\n"
              "  \"Empty\": \"\",\n"
              "  \"LastName\": \"Zoë \\\"Rex\\\"\",\n"
              "  \"TotalMoney\": 120\n"
              "}");
    EXPECT_EQ(PersistentStore::OpenInMemory()->ToJson(), "{}");
}

// Makes the file that a damaged install would leave behind.
struct DamageCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one receives the full path of saves.db and must leave a file there.
    void (*damage)(const fs::path& saves);
    const char* reason;  // fragment of the log line
};

// A real store large enough to span several pages.
void WriteValidStore(const fs::path& saves) {
    // Only the parent folder of the path is used; the store picks the file name itself. The store
    // closes on return, so callers can edit or compare the file without an open connection.
    auto store = PersistentStore::Open(saves.parent_path().string());
    // Values total 20,000 bytes before keys and overhead. The letter cycles with the index, so
    // key1 holds a hundred 'b', which later tests look up.
    for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    store->Flush();
}

// Changes the first match only. A failed ASSERT leaves this helper but not its caller, so the test
// goes on with the unedited file and fails in its own checks as well.
void ReplaceInFile(const fs::path& path, const std::string& from, const std::string& to) {
    std::string bytes = ReadBytes(path);
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, from.size(), to);
    WriteBytes(path, bytes);
}

const DamageCase kDamageCases[] = {
    {"TruncatedMidPage",
     [](const fs::path& saves) {
         WriteValidStore(saves);
         // The file is a whole number of pages, so half of it ends on a page or half-page
         // boundary; the extra 100 bytes move the cut inside a page.
         fs::resize_file(saves, fs::file_size(saves) / 2 + 100);
     },
     ""},
    {"TruncatedToHeader",
     [](const fs::path& saves) {
         WriteValidStore(saves);
         // Sixty bytes leave the file without even one complete page.
         fs::resize_file(saves, 60);
     },
     ""},
    {"GarbageBytes",
     [](const fs::path& saves) {
         std::string bytes(4096, '\0');
         unsigned seed = 12345;
         // A fixed seed gives the same garbage on each run. Unsigned arithmetic wraps, and the
         // cast keeps bits 16 to 23 of the seed: the first step yields 3554416254, which makes the
         // first byte 220.
         for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
         WriteBytes(saves, bytes);
     },
     ""},
    {"TextFile", [](const fs::path& saves) { WriteBytes(saves, "TotalMoney=100\nLastName=Rex\n"); }, ""},
    // Same-length edits keep the file a valid database with another table shape.
    {"WrongColumnName",
     [](const fs::path& saves) {
         WriteValidStore(saves);
         // Both texts are 17 characters, so nothing after them in the file shifts.
         ReplaceInFile(saves, "int_value INTEGER", "int_valuX INTEGER");
     },
     "wrong schema"},
    {"WrongColumnType",
     [](const fs::path& saves) {
         WriteValidStore(saves);
         ReplaceInFile(saves, "string_value TEXT", "string_value BLOB");
     },
     "wrong schema"},
};

class DamagedSavesTest : public PersistentStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSavesTest, IsMovedAsideAndAFreshStoreStarts) {
    GetParam().damage(SavesPath());
    // Building the valid store goes through the same sink, so the log is emptied to leave only
    // what the next Open reports.
    log_.clear();
    // Read before Open, because afterwards this path holds the fresh store and the damaged bytes
    // are under another name.
    const std::string damagedBytes = ReadBytes(SavesPath());

    auto store = Open();
    // An ASSERT, since the lines below index the first element; the same holds for moved.
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("saves.db.corrupt-"), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find(GetParam().reason), std::string::npos) << log_[0];
    const auto moved = CorruptFiles();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadBytes(moved[0]), damagedBytes);

    EXPECT_FALSE(store->IsInMemory());
    EXPECT_TRUE(store->Entries().empty());
    store->SetInt("TotalMoney", 10);
    store->Flush();
    // Closes the store before reopening. The log is not cleared again, so the final count of one
    // shows that the replacement file opens without a report.
    store.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("TotalMoney"), 10);
    EXPECT_EQ(log_.size(), 1u);
}

// The case name becomes part of the test name, so it must be unique in the table and contain only
// characters gtest accepts there.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedSavesTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PersistentStoreTest, AnEmptyFileIsAFreshStoreNotDamage) {
    WriteBytes(SavesPath(), "");
    auto store = Open();
    store->SetInt("TotalMoney", 1);
    EXPECT_EQ(store->GetInt("TotalMoney"), 1);
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(CorruptFiles().empty());
}

TEST_F(PersistentStoreTest, UnusableDataDirFallsBackToMemory) {
    // A regular file in the middle of the path makes creating the folder fail for root as well,
    // which removing permissions would not do.
    WriteBytes(dir_.Path() / "blocker", "a file where the directory should be");
    auto store = PersistentStore::Open((dir_.Path() / "blocker" / "megastomp").string());
    EXPECT_EQ(log_.size(), 1u);
    EXPECT_TRUE(store->IsInMemory());
    store->SetString("LastName", "Rex");
    EXPECT_EQ(store->GetString("LastName"), "Rex");
}

// Looking at saved data changes nothing: a damaged file stays where and as it is, a good one is
// read without a log or lock file appearing, and a missing folder is not made.
TEST_F(PersistentStoreTest, ReadingOnlyCreatesMovesAndChangesNothing) {
    auto missing = PersistentStore::OpenForReading((dir_.Path() / "none").string());
    EXPECT_EQ(missing->ToJson(), "{}");
    EXPECT_FALSE(fs::exists(dir_.Path() / "none"));

    WriteBytes(SavesPath(), "TotalMoney=100\n");
    EXPECT_EQ(PersistentStore::OpenForReading(dir_.Path().string())->ToJson(), "{}");
    EXPECT_EQ(ReadBytes(SavesPath()), "TotalMoney=100\n");
    EXPECT_TRUE(CorruptFiles().empty());

    // The text file has to go first: an ordinary open would move it aside and log it, leaving a
    // corrupt file in the folder.
    fs::remove(SavesPath());
    WriteValidStore(SavesPath());
    const std::string bytes = ReadBytes(SavesPath());
    auto store = PersistentStore::OpenForReading(dir_.Path().string());
    EXPECT_EQ(store->GetString("key1"), std::string(100, 'b'));
    store->SetInt("TotalMoney", 1);
    EXPECT_EQ(store->GetInt("TotalMoney"), 1) << "play goes on in memory";
    store->Flush();
    // Closing comes before the comparison, so neither Flush nor the destructor can have written
    // the pending TotalMoney to the file unnoticed.
    store.reset();
    EXPECT_EQ(ReadBytes(SavesPath()), bytes);
    EXPECT_FALSE(fs::exists(dir_.Path() / "saves.db-wal"));
    EXPECT_FALSE(fs::exists(dir_.Path() / "saves.db-shm"));
}

// Progress on a device the game cannot write to still shows; nothing pretends to be saved.
TEST_F(PersistentStoreTest, ReadOnlySavesShowTheirProgressAndSayNothingWillBeSaved) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files anyway";
    WriteValidStore(SavesPath());
    fs::permissions(SavesPath(), fs::perms::owner_read);
    // Without write permission on the folder no log or lock file can be created beside the
    // database, even though the file itself is readable.
    fs::permissions(dir_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    auto store = Open();
    // Restored straight after Open and before the assertions, so a failing ASSERT cannot leave the
    // folder locked against removal of its contents.
    fs::permissions(dir_.Path(), fs::perms::owner_all);
    EXPECT_TRUE(store->IsReadOnlyCopy());
    EXPECT_EQ(store->GetString("key1"), std::string(100, 'b'));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("nothing will be saved"), std::string::npos) << log_[0];
}

TEST_F(PersistentStoreTest, AFolderOrADanglingLinkNamedSavesIsReportedAsSuch) {
    fs::create_directory(SavesPath());
    EXPECT_TRUE(Open()->IsInMemory());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("saves.db is not a file"), std::string::npos) << log_[0];
    fs::remove(SavesPath());
    fs::create_symlink(dir_.Path() / "gone.db", SavesPath());
    // The folder case above has already logged a line, and the count below is for the link alone.
    log_.clear();
    EXPECT_TRUE(Open()->IsInMemory());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("gone.db, which does not exist"), std::string::npos) << log_[0];
    // Opening through the link with permission to create would have made its target, so the
    // absence of gone.db shows that the link was noticed first.
    EXPECT_FALSE(fs::exists(dir_.Path() / "gone.db"));
}

TEST_F(PersistentStoreTest, CurrentIsReplaceable) {
    auto previous = PersistentStore::SetCurrent(Open());
    PersistentStore::Current().SetInt("TotalMoney", 3);
    EXPECT_EQ(PersistentStore::Current().FilePath(), SavesPath().string());

    // Swapping back hands this test's store to mine and restores the earlier one before any ASSERT
    // can end the test, so later tests do not inherit a store in a scratch folder.
    auto mine = PersistentStore::SetCurrent(std::move(previous));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetInt("TotalMoney"), 3);
    EXPECT_NE(&PersistentStore::Current(), mine.get());
}

}  // namespace
}  // namespace mega
