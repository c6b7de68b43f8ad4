#pragma once
// The device's key-value store of saved progress: ints and strings by key, kept in one SQLite
// file. Writes are buffered in an open transaction until Flush(); reads see them at once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mega {

class PersistentStore {
public:
    struct Entry {
        std::string key;
        bool isInt = false;
        int intValue = 0;
        std::string stringValue;
    };

    // Opens (or creates) `<dataDir>/saves.db`. A damaged file is moved aside and a fresh store
    // is made; when no file can be used at all the store lives in memory. Never returns null.
    // A file the game cannot write (read-only, or in a read-only folder) is read into memory:
    // progress shows, with a warning that nothing will be saved. A folder or a dangling link
    // named saves.db is reported and the store lives in memory.
    static std::unique_ptr<PersistentStore> Open(const std::string& dataDir);
    // For looking only: creates, moves and changes nothing; a missing or unusable file reads
    // as an empty store.
    static std::unique_ptr<PersistentStore> OpenForReading(const std::string& dataDir);
    static std::unique_ptr<PersistentStore> OpenInMemory();
    // $XDG_DATA_HOME/megastomp, else ~/.local/share/megastomp.
    static std::string DefaultDataDir();

    // The store the game reads and writes. An in-memory store until the app sets one.
    static PersistentStore& Current();
    // Replaces the current store (the old one is handed back, still open); null resets it.
    static std::unique_ptr<PersistentStore> SetCurrent(std::unique_ptr<PersistentStore> store);

    ~PersistentStore();
    PersistentStore(const PersistentStore&) = delete;
    PersistentStore& operator=(const PersistentStore&) = delete;

    bool HasKey(const std::string& key);
    // A key holding the other kind of value reads as missing.
    int GetInt(const std::string& key, int defaultValue = 0);
    void SetInt(const std::string& key, int value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Commits buffered writes so that they survive the process being killed.
    void Flush();

    std::vector<Entry> Entries();  // sorted by key
    std::string ToJson();          // every entry as one JSON object
    const std::string& FilePath() const { return path_; }  // empty for an in-memory store
    bool IsInMemory() const { return path_.empty(); }
    // Read from a file that it will never write back.
    bool IsReadOnlyCopy() const { return readOnlyCopy_; }

private:
    class Impl;
    PersistentStore(std::unique_ptr<Impl> impl, std::string path);

    std::unique_ptr<Impl> impl_;
    std::string path_;
    bool readOnlyCopy_ = false;
};

}  // namespace mega
