#include "ui/GameResultMenu.hpp"

#include <utility>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(GameResultMenu);

namespace {

constexpr size_t kShownRows = 6;

// The same bubble sort the match uses: neighbours swap only when strictly out of order, so
// equal totals keep their order and the player, listed first, stays ahead on a tie.
void SortByExperience(std::vector<PlayerResultInfo>& rows) {
    const size_t n = rows.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j + 1 < n - i; ++j)
            if (rows[j].Experience < rows[j + 1].Experience) std::swap(rows[j], rows[j + 1]);
}

void SetLabel(const Ref<Text>& label, int value) {
    if (label.Exists()) label->SetText(std::to_string(value));
}

}  // namespace

void GameResultMenu::Awake() {
    if (btn_Next.Exists()) btn_Next->onClick.Subscribe(this, &GameResultMenu::OnButtonNextClick);
}

void GameResultMenu::OnDestroy() {
    if (btn_Next.Exists()) btn_Next->onClick.Unsubscribe(this, &GameResultMenu::OnButtonNextClick);
}

void GameResultMenu::SetPlayers(std::vector<PlayerResultInfo>& playerResultInfos) {
    if (playerResultInfos.size() < kShownRows) return;
    SortByExperience(playerResultInfos);
    if (img_Win.Exists()) img_Win->SetEnabled(false);
    if (img_Lose.Exists()) img_Lose->SetEnabled(false);
    const Ref<Image>& picture = playerResultInfos[0].IsPlayer ? img_Win : img_Lose;
    if (picture.Exists()) picture->SetEnabled(true);
    if (!leaderBoard.Exists()) return;
    leaderBoard->SetFirstPlace(playerResultInfos[0]);
    leaderBoard->SetSecondPlace(playerResultInfos[1]);
    leaderBoard->SetThirdPlace(playerResultInfos[2]);
    leaderBoard->SetFourthPlace(playerResultInfos[3]);
    leaderBoard->SetFifthPlace(playerResultInfos[4]);
    leaderBoard->SetSixthPlace(playerResultInfos[5]);
}

void GameResultMenu::SetReward(int reward) { SetLabel(txt_Reward, reward); }
void GameResultMenu::SetTotalMoney(int totalMoney) { SetLabel(txt_TotalMoney, totalMoney); }

void GameResultMenu::OnButtonNextClick() {
    if (ButtonNextClicked.HasSubscribers()) ButtonNextClicked.Invoke();
}

void GameResultMenu::Reflect(FieldBinder& f) {
    UIPanel::Reflect(f);
    f("leaderBoard", leaderBoard);
    f("txt_Reward", txt_Reward);
    f("txt_TotalMoney", txt_TotalMoney);
    f("btn_Next", btn_Next);
    f("img_Win", img_Win);
    f("img_Lose", img_Lose);
}

}  // namespace mega
