#pragma once
// Creates the rivals when a match starts, one per BotSpawnPoint below it, and tells when all of
// them are dead. The rivals stay in Bots after they die so that the results can rank them.
#include <string>
#include <vector>

#include "economy/Skin.hpp"
#include "platform/camera/Camera.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class Bot;
class Character;
class AudioManager;
class EffectsPull;

class BotGenerator : public Component {
public:
    Event<> AllBotsIsDeathed;

    std::vector<Skin> botSkins;
    Prefab botTemplate;
    std::vector<std::string> botNames;
    Ref<Camera> mainCamera;
    Ref<mega::EffectsPull> effectsPull;
    Ref<mega::AudioManager> audioManager;
    Ref<Character> player;
    std::vector<Ref<Bot>> bots;

    // Index = order of the spawn points; dead rivals included.
    const std::vector<Ref<Bot>>& Bots() const { return bots; }

    // Replaces the rivals with a fresh one per spawn point.
    void Spawn();
    // Turns the spawned rivals from wandering to hunting: each goes for the smaller monsters
    // and runs from the bigger ones, the player's among them.
    void StartBattle();
    void OnBotDeath();

    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;

private:
    Ref<Bot> SpawnAt(const Transform& point);
    // A uniform pick; empty lists leave the template's own skin or name.
    template <class T>
    static const T* RandomPick(const std::vector<T>& list);
    // One uniform draw, as RandomPick, among the names that no living rival bears yet; from the
    // whole list once every name is taken.
    const std::string* PickName() const;
};

}  // namespace mega
