#pragma once
// The wreck of a vehicle unit: thrown up and spun for a second, then it blows up, lets its crew
// out and is removed.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "population/NPCType.hpp"

namespace mega {

class AudioManager;
class EffectsPull;
class NPCGenerator;

class CarDestroyEffector : public Component {
public:
    static constexpr float kThrowRange = 10.f;  // the jump lands up to this far in x and z
    static constexpr float kJumpPower = 5.f;
    static constexpr float kFlightDuration = 1.f;
    static constexpr float kSpinDegrees = 1080.f;
    static constexpr int kCrewCount = 4;

    // Class-wide, for match statistics: a vehicle unit of the given type began its wreck.
    static inline Event<CarDestroyEffector&, NPCType> Wrecked;

    void FlyAway(Ref<EffectsPull> effectsPull, Ref<NPCGenerator> npcGenerator, Ref<AudioManager> audioManager,
                 NPCType type);

    // Police cars carry police men, the army's vehicles soldiers; foot units carry nobody.
    static bool CarriesPoliceMen(NPCType type);
    static bool CarriesMilitaryMen(NPCType type);
    // Where the crew appears around the wreck, in order.
    static Vector3 CrewOffset(int index);

    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;

private:
    void Explode(const Ref<EffectsPull>& effectsPull, const Ref<NPCGenerator>& npcGenerator,
                 const Ref<AudioManager>& audioManager, NPCType type);
};

}  // namespace mega
