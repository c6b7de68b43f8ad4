/*
 * Copies the level counter between memory and the persistent store; a store without the key leaves
 * the counter as it stands.
 */
#include "match/UserData.hpp"

#include "platform/storage/PersistentStore.hpp"

namespace mega {

void UserData::LoadLevelCount() {
    PersistentStore& store = PersistentStore::Current();
    if (store.HasKey(KeyLevelCount)) LevelCount = store.GetInt(KeyLevelCount, LevelCount);
}

void UserData::SaveLevelCount() { PersistentStore::Current().SetInt(KeyLevelCount, LevelCount); }

}  // namespace mega
