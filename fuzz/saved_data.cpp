// A saves.db of any content: the store opens it (or moves it aside and starts fresh), reads
// every entry, writes and flushes, and never crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/storage/PersistentStore.hpp"

namespace {
namespace fs = std::filesystem;

const fs::path& Dir() {
    static const fs::path dir = fs::temp_directory_path() / ("megastomp-fuzz-saves-" + std::to_string(::getpid()));
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fs::remove_all(Dir());
    fs::create_directories(Dir());
    std::ofstream(Dir() / "saves.db", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                             static_cast<std::streamsize>(size));
    {
        auto store = mega::PersistentStore::Open(Dir().string());
        store->ToJson();
        const int money = store->GetInt("TotalMoney");
        store->SetInt("TotalMoney", money / 2);
        store->SetString("LastName", store->GetString("LastName"));
        store->Flush();
    }
    auto readOnly = mega::PersistentStore::OpenForReading(Dir().string());
    readOnly->ToJson();
    return 0;
}
