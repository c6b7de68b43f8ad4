#pragma once
// Reports the start and the end of every level to the analytics service, and keeps the count of
// levels played since install (UserData::LevelCount). The level time counts from this
// component's first frame, so it covers the start menu, the match and the results screen.
#include "platform/core/Component.hpp"
#include "platform/services/AnalyticsClient.hpp"

namespace mega {

class AnalyticsEvents : public Component {
public:
    float _levelTime = 0;
    bool _isLevelStart = false;

    void SendAnalyticsLevelStart();
    void SendAnalyticsLevelEnd(bool isWin);
    // Handler of GameManager::LevelEnded.
    void OnLevelEnded(bool isWin);

    // The eight parameters both events share, for the level number `levelNumber`.
    static AnalyticsParams LevelParams(int levelNumber);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;

private:
    static void Send(const char* eventName, AnalyticsParams params);
};

}  // namespace mega
