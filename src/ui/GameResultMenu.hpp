#pragma once
// The results screen: the leaderboard, a win or lose picture, the money earned and the new total.
// A battle shows its rows as ranked, with when each monster was eaten; a solo match shows its
// score and the stage's best instead of the board. The replay button saves the match to keep.
#include <string>
#include <vector>

#include "match/PlayerResultInfo.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/GameObject.hpp"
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
    Event<> ButtonSaveReplayClicked;

    Ref<LeaderBoard> leaderBoard;
    Ref<Text> txt_Reward;
    Ref<Text> txt_TotalMoney;
    Ref<Button> btn_Next;
    Ref<Image> img_Win;
    Ref<Image> img_Lose;
    Ref<GameObject> grp_Solo;
    Ref<Text> txt_Score;
    Ref<Text> txt_Best;
    Ref<GameObject> grp_NewBest;
    Ref<Button> btn_SaveReplay;
    Ref<Text> txt_SaveReplay;

    // Sorts `playerResultInfos` in place, highest experience first (ties keep their order), and
    // shows the first six. Fewer than six rows change nothing at all.
    void SetPlayers(std::vector<PlayerResultInfo>& playerResultInfos);
    // Rows in the order given (the battle's ranking), each with its note; six rows or nothing.
    void SetBattlePlayers(const std::vector<PlayerResultInfo>& rows, const std::vector<std::string>& notes);
    // The solo score and the best before it, "New best!" when the score beat it.
    void SetSoloScore(int score, int best, bool isNewBest);
    // The replay button after a save: its label says how it went and it cannot be pressed again.
    void ShowReplaySaved(const std::string& label);
    void SetReward(int reward);
    void SetTotalMoney(int totalMoney);
    void OnButtonNextClick();
    void OnButtonSaveReplayClick();

    void Awake() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;

private:
    void ShowRows(const std::vector<PlayerResultInfo>& rows);
};

}  // namespace mega
