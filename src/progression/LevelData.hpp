#pragma once
// Stats of one level of a monster, one row of the level table.
namespace mega {

class FieldBinder;

struct LevelData {
    float mainDamage = 0;
    float additionalDamage = 0;
    float speed = 0;
    float dashForce = 0;
    int experienceToNextLevel = 0;
    float characterScale = 1;

    float MainDamage() const { return mainDamage; }
    float AdditionalDamage() const { return additionalDamage; }
    float Speed() const { return speed; }
    float DashForce() const { return dashForce; }
    int ExperienceToNextLevel() const { return experienceToNextLevel; }
    float CharacterScale() const { return characterScale; }
    void SetMainDamage(float v) { mainDamage = v; }
    void SetAdditionalDamage(float v) { additionalDamage = v; }
    void SetSpeed(float v) { speed = v; }

    void Reflect(FieldBinder& f);

    // The largest a monster may grow, as a scale of its template.
    static constexpr float kMaxCharacterScale = 100;
};

}  // namespace mega
