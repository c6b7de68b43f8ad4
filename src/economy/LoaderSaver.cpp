/*
 * Keeps the player's progress as single keys in the current persistent store. Each save is one
 * write followed by its own flush, so no separate commit is needed. The loads are plain reads
 * except two: the current skin and a skin's open flag also write when they find nothing usable.
 * Open flags use the bare skin name as their key, in the same store as the fixed keys.
 */
#include "economy/LoaderSaver.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/storage/PersistentStore.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(LoaderSaver);

namespace {

PersistentStore& Store() { return PersistentStore::Current(); }

void WriteInt(const std::string& key, int value) {
    Store().SetInt(key, value);
    Store().Flush();
}

void WriteString(const char* key, const std::string& value) {
    Store().SetString(key, value);
    Store().Flush();
}

int ReadInt(const std::string& key, int defaultValue) {
    return Store().HasKey(key) ? Store().GetInt(key, defaultValue) : defaultValue;
}

std::string ReadString(const char* key, const char* defaultValue) {
    return Store().HasKey(key) ? Store().GetString(key, defaultValue) : defaultValue;
}

}  // namespace

void LoaderSaver::Awake() {
    // Runs before any first frame of the stage, so nobody reads the old data.
    if (isClearOnAwake) DeleteAllSaves();
}

void LoaderSaver::DeleteAllSaves() {
    // Clears the whole store, not just the keys named in this class, so the game settings kept
    // there fall back to their defaults too.
    Store().DeleteAll();
    Store().Flush();
    Debug::Log("Save datas deleted");
}

void LoaderSaver::SaveTotalMoney(int totalMoney) { WriteInt(KeyTotalMoney, totalMoney); }
void LoaderSaver::SaveLastName(const std::string& lastName) { WriteString(KeyLastName, lastName); }
void LoaderSaver::SaveSpeedLevel(int speedLevel) { WriteInt(KeySpeedLevel, speedLevel); }
void LoaderSaver::SaveGrowthLevel(int growthLevel) { WriteInt(KeyGrowthLevel, growthLevel); }
void LoaderSaver::SavePowerLevel(int powerLevel) { WriteInt(KeyPowerLevel, powerLevel); }
void LoaderSaver::SaveCurrentSkin(const std::string& skinName) { WriteString(KeyCurrentSkin, skinName); }

void LoaderSaver::OpenSkin(const std::string& skinName) {
    // Must be exactly 1, the one value that LoadSkinIsOpened takes as open.
    Store().SetInt(skinName, 1);
    Store().Flush();
}

int LoaderSaver::LoadTotalMoney() const { return ReadInt(KeyTotalMoney, 0); }
// Upgrade levels start at 1, not 0: at level 1 a StoreItem gives its base price and a multiplier
// of exactly 1.
int LoaderSaver::LoadSpeedLevel() const { return ReadInt(KeySpeedLevel, 1); }
int LoaderSaver::LoadGrowthLevel() const { return ReadInt(KeyGrowthLevel, 1); }
int LoaderSaver::LoadPowerLevel() const { return ReadInt(KeyPowerLevel, 1); }

std::string LoaderSaver::LoadLastName() const { return ReadString(KeyLastName, DefaultPlayerName); }

void LoaderSaver::SaveGameMode(const std::string& mode) { WriteString(KeyGameMode, mode); }
void LoaderSaver::SaveDifficulty(const std::string& difficulty) { WriteString(KeyDifficulty, difficulty); }
// Overwrites whatever is saved: whether the score beats the old one is for the caller to decide.
void LoaderSaver::SaveSoloBest(const std::string& stageName, int score) { WriteInt(KeySoloBestPrefix + stageName, score); }

std::string LoaderSaver::LoadGameMode() const { return ReadString(KeyGameMode, DefaultGameMode); }
std::string LoaderSaver::LoadDifficulty() const { return ReadString(KeyDifficulty, DefaultDifficulty); }
int LoaderSaver::LoadSoloBest(const std::string& stageName) const { return ReadInt(KeySoloBestPrefix + stageName, 0); }

std::string LoaderSaver::LoadCurrentSkin() {
    if (Store().HasKey(KeyCurrentSkin)) return Store().GetString(KeyCurrentSkin, DefaultSkinName);
    // From here on the default counts as a saved choice, and the next load finds the key.
    WriteString(KeyCurrentSkin, DefaultSkinName);
    return DefaultSkinName;
}

bool LoaderSaver::LoadSkinIsOpened(const std::string& name) {
    if (Store().HasKey(name) && Store().GetInt(name, 0) == 1) return true;
    // Reached for every closed skin, so asking about one costs a write and a flush even when its
    // flag is already 0.
    Store().SetInt(name, 0);
    Store().Flush();
    return false;
}

void LoaderSaver::Reflect(FieldBinder& f) { f("isClearOnAwake", isClearOnAwake); }

}  // namespace mega
