#pragma once
// The results screen: the leaderboard, a win or lose picture, the money earned and the new total.
#include <vector>

#include "match/PlayerResultInfo.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "ui/LeaderBoard.hpp"
#include "ui/UIPanel.hpp"

namespace mega {

class GameResultMenu : public UIPanel {
public:
    Event<> ButtonNextClicked;

    Ref<LeaderBoard> leaderBoard;
    Ref<Text> txt_Reward;
    Ref<Text> txt_TotalMoney;
    Ref<Button> btn_Next;
    Ref<Image> img_Win;
    Ref<Image> img_Lose;

    // Sorts `playerResultInfos` in place, highest experience first (ties keep their order), and
    // shows the first six. Fewer than six rows change nothing at all.
    void SetPlayers(std::vector<PlayerResultInfo>& playerResultInfos);
    void SetReward(int reward);
    void SetTotalMoney(int totalMoney);
    void OnButtonNextClick();

    void Awake() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
