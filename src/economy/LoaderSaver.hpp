#pragma once
// The saved progress: key names, defaults for missing keys and the few reads that write.
// Every call goes to the store at once; nothing is cached here.
#include <string>

#include "platform/core/Component.hpp"

namespace mega {

class LoaderSaver : public Component {
public:
    static constexpr const char* KeyTotalMoney = "TotalMoney";
    static constexpr const char* KeyLastName = "LastName";
    static constexpr const char* KeySpeedLevel = "SpeedLevel";
    static constexpr const char* KeyGrowthLevel = "GrowthLevel";
    static constexpr const char* KeyPowerLevel = "PowerLevel";
    static constexpr const char* KeyCurrentSkin = "CurrentSkin";
    static constexpr const char* DefaultSkinName = "Brontaur_D";
    static constexpr const char* DefaultPlayerName = "Player";
    // The start menu's mode and difficulty, and each stage's best solo score (the prefix and
    // the stage's name).
    static constexpr const char* KeyGameMode = "GameMode";
    static constexpr const char* KeyDifficulty = "Difficulty";
    static constexpr const char* KeySoloBestPrefix = "SoloBest_";
    static constexpr const char* DefaultGameMode = "classic";
    static constexpr const char* DefaultDifficulty = "normal";

    bool isClearOnAwake = false;

    void DeleteAllSaves();

    void SaveTotalMoney(int totalMoney);
    void SaveLastName(const std::string& lastName);
    void SaveSpeedLevel(int speedLevel);
    void SaveGrowthLevel(int growthLevel);
    void SavePowerLevel(int powerLevel);
    void SaveCurrentSkin(const std::string& skinName);
    void OpenSkin(const std::string& skinName);
    void SaveGameMode(const std::string& mode);
    void SaveDifficulty(const std::string& difficulty);
    void SaveSoloBest(const std::string& stageName, int score);

    int LoadTotalMoney() const;
    std::string LoadLastName() const;
    int LoadSpeedLevel() const;
    int LoadGrowthLevel() const;
    int LoadPowerLevel() const;
    // Writes the default skin when nothing is saved yet.
    std::string LoadCurrentSkin();
    // Anything but exactly 1 is closed, and is overwritten with 0.
    bool LoadSkinIsOpened(const std::string& name);
    std::string LoadGameMode() const;
    std::string LoadDifficulty() const;
    // 0 while the stage has no solo score yet.
    int LoadSoloBest(const std::string& stageName) const;

    void Awake() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
