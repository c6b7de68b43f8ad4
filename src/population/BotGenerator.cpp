#include "population/BotGenerator.hpp"

#include "characters/Bot.hpp"
#include "characters/Character.hpp"
#include "effects/AudioManager.hpp"
#include "platform/ComponentRegistry.hpp"
#include "platform/Random.hpp"
#include "platform/StageLoader.hpp"
#include "population/BotSpawnPoint.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(BotGenerator);

void BotGenerator::Spawn() {
    std::vector<BotSpawnPoint*> points = gameObject().GetComponentsInChildren<BotSpawnPoint>();
    bots.assign(points.size(), Ref<Bot>());
    for (size_t i = 0; i < points.size(); ++i) bots[i] = SpawnAt(points[i]->transform());
}

Ref<Bot> BotGenerator::SpawnAt(const Transform& point) {
    const Vector3 position = point.position();
    GameObject& copy = Instantiate(botTemplate, position, Quaternion::identity());
    Ref<Bot> bot = RefTo(copy.GetComponentInChildren<Bot>());
    bot->Deathed.Subscribe(this, &BotGenerator::OnBotDeath);
    bot->transform().SetPosition(position);
    // Skin before name: the draws of one rival come in this order.
    bot->SetSkin(botSkins[static_cast<size_t>(Random::Range(0, static_cast<int>(botSkins.size())))]);
    bot->SetPlayer(player);
    bot->SetPlayerName(botNames[static_cast<size_t>(Random::Range(0, static_cast<int>(botNames.size())))]);
    // VISIBILITY: bot->SetMainCamera(mainCamera) once CameraVisibilityChecker exists.
    // EFFECTS: Initialize also takes the stage's EffectsPull once it exists.
    bot->Initialize(audioManager);
    return bot;
}

void BotGenerator::OnBotDeath() {
    // Relies on a dying rival setting its dead flag before it raises Deathed.
    for (const Ref<Bot>& bot : bots)
        if (!bot->IsDeathed()) return;
    if (AllBotsIsDeathed.HasSubscribers()) AllBotsIsDeathed.Invoke();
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
    f("audioManager", audioManager);
    f("player", player);
}

}  // namespace mega
