/*
 * Builds the rivals of a match and follows them to the last death. Spawn makes one through SpawnAt
 * for each marker and keeps it in bots, the list that the name choice, the battle start and the
 * death check all read. StartBattle therefore has to come after Spawn. Each death event leads to
 * OnBotDeath, which raises AllBotsIsDeathed once no rival is left alive.
 */
#include "population/BotGenerator.hpp"

#include <algorithm>

#include "characters/Bot.hpp"
#include "characters/Character.hpp"
#include "effects/AudioManager.hpp"
#include "effects/EffectsPull.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Transform.hpp"
#include "population/BotSpawnPoint.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(BotGenerator);

void BotGenerator::Spawn() {
    std::vector<BotSpawnPoint*> points = gameObject().GetComponentsInChildren<BotSpawnPoint>();
    // A fresh array each match: an earlier one is replaced, not merged.
    bots.clear();
    bots.reserve(points.size());
    if (!points.empty() && botTemplate.IsNull()) {
        Debug::LogError("BotGenerator: no botTemplate, no rivals spawned");
        return;
    }
    // A null result is left out, so bots can be shorter than points.
    for (BotSpawnPoint* point : points)
        if (Ref<Bot> bot = SpawnAt(point->transform()); !bot.IsNull()) bots.push_back(std::move(bot));
}

void BotGenerator::StartBattle() {
    std::vector<Ref<BaseCharacter>> monsters(bots.begin(), bots.end());
    if (player.Exists()) monsters.push_back(player);
    // The shared list contains the receiving bot as well; BotAI skips its own body when it looks
    // for threats and prey.
    for (const Ref<Bot>& bot : bots) bot->Hunt(monsters);
}

template <class T>
const T* BotGenerator::RandomPick(const std::vector<T>& list) {
    if (list.empty()) return nullptr;
    // The integer Range leaves out its upper bound, so with three entries the index is 0, 1 or 2.
    return &list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
}

// The result points into botNames and holds only while that list is unchanged; it is null when the
// list is empty. The rival being named is not in bots yet, as Spawn adds it after SpawnAt returns,
// so it cannot block a name itself.
const std::string* BotGenerator::PickName() const {
    std::vector<const std::string*> free;
    for (const std::string& name : botNames) {
        const bool taken = std::any_of(bots.begin(), bots.end(), [&](const Ref<Bot>& bot) {
            return !bot.IsNull() && !bot->IsDeathed() && bot->GetPlayerName() == name;
        });
        if (!taken) free.push_back(&name);
    }
    if (free.empty()) return RandomPick(botNames);
    return free[static_cast<size_t>(Random::Range(0, static_cast<int>(free.size())))];
}

Ref<Bot> BotGenerator::SpawnAt(const Transform& point) {
    const Vector3 position = point.position();
    GameObject& copy = Instantiate(botTemplate, nullptr);
    Ref<Bot> bot = RefTo(copy.GetComponentInChildren<Bot>());
    if (bot.IsNull()) {
        Debug::LogError("BotGenerator: botTemplate has no Bot component");
        // The copy already exists in the scene at this point, so it has to be removed before
        // giving up.
        copy.scene().Destroy(copy);
        return bot;
    }
    bot->Deathed.Subscribe(this, &BotGenerator::OnBotDeath);
    // Rotation stays as the template has it.
    bot->transform().SetPosition(position);
    // Skin before name: the draws of one rival come in this order.
    if (const Skin* skin = RandomPick(botSkins)) bot->SetSkin(*skin);
    bot->SetPlayer(player);
    if (const std::string* name = PickName()) bot->SetPlayerName(*name);
    bot->SetMainCamera(mainCamera);
    bot->Initialize(effectsPull, audioManager);
    return bot;
}

// Runs at each rival's death: with three rivals, the first two calls return early and the third
// raises the event.
void BotGenerator::OnBotDeath() {
    // Relies on a dying rival setting its dead flag before it raises Deathed.
    for (const Ref<Bot>& bot : bots)
        if (!bot->IsDeathed()) return;
    AllBotsIsDeathed.Invoke();
}

void BotGenerator::OnDestroy() {
    // Dead rivals are gone from the world but not from memory: their events drop us too.
    for (const Ref<Bot>& bot : bots)
        if (!bot.IsNull()) bot->Deathed.Unsubscribe(this, &BotGenerator::OnBotDeath);
}

void BotGenerator::Reflect(FieldBinder& f) {
    f("botSkins", botSkins);
    f("botTemplate", botTemplate);
    f("botNames", botNames);
    f("mainCamera", mainCamera);
    f("effectsPull", effectsPull);
    f("audioManager", audioManager);
    f("player", player);
}

}  // namespace mega
