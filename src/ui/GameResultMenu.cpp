/*
 * Fills the results screen and passes its button presses on as events. Ranked results come in
 * through SetPlayers, which sorts them, or SetBattlePlayers, which keeps the given order; both end
 * in ShowRows. A solo match goes through SetSoloScore instead. Widgets are checked before use, so
 * a stage may leave some of them out.
 */
#include "ui/GameResultMenu.hpp"

#include <utility>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(GameResultMenu);

namespace {

// ShowRows indexes rows 0 to 5 without checking, so each caller must first make sure there are
// this many.
constexpr size_t kShownRows = 6;

// The same bubble sort the match uses: neighbours swap only when strictly out of order, so
// equal totals keep their order and the player, listed first, stays ahead on a tie.
void SortByExperience(std::vector<PlayerResultInfo>& rows) {
    // Each pass sinks the lowest remaining total to the end, so the next pass can stop one row
    // sooner. Totals 10, 30, 20 become 30, 20, 10 after two passes.
    const size_t n = rows.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j + 1 < n - i; ++j)
            if (rows[j].Experience < rows[j + 1].Experience) std::swap(rows[j], rows[j + 1]);
}

void SetLabel(const Ref<Text>& label, const std::string& text) {
    if (label.Exists()) label->SetText(text);
}

// Converts the number and hands it to the text overload, which does the existence check.
void SetLabel(const Ref<Text>& label, int value) { SetLabel(label, std::to_string(value)); }

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (object.Exists()) object->SetActive(shown);
}

}  // namespace

// Each subscription here has its counterpart in OnDestroy; a button added to one must be added to
// the other.
void GameResultMenu::Awake() {
    if (btn_Next.Exists()) btn_Next->onClick.Subscribe(this, &GameResultMenu::OnButtonNextClick);
    if (btn_SaveReplay.Exists()) btn_SaveReplay->onClick.Subscribe(this, &GameResultMenu::OnButtonSaveReplayClick);
}

void GameResultMenu::OnDestroy() {
    if (btn_Next.Exists()) btn_Next->onClick.Unsubscribe(this, &GameResultMenu::OnButtonNextClick);
    if (btn_SaveReplay.Exists())
        btn_SaveReplay->onClick.Unsubscribe(this, &GameResultMenu::OnButtonSaveReplayClick);
}

// The caller's own vector is reordered, so the caller sees the final ranking afterwards. The size
// check comes first, which leaves a short list unsorted.
void GameResultMenu::SetPlayers(std::vector<PlayerResultInfo>& playerResultInfos) {
    if (playerResultInfos.size() < kShownRows) return;
    SortByExperience(playerResultInfos);
    ShowRows(playerResultInfos);
}

// The first row decides the win or lose picture, so the caller must have ranked the rows already.
void GameResultMenu::SetBattlePlayers(const std::vector<PlayerResultInfo>& rows, const std::vector<std::string>& notes) {
    if (rows.size() < kShownRows) return;
    ShowRows(rows);
    if (leaderBoard.Exists()) leaderBoard->SetNotes(notes);
}

void GameResultMenu::ShowRows(const std::vector<PlayerResultInfo>& rows) {
    // Both pictures go off first, so a repeated call cannot leave the two showing together.
    if (img_Win.Exists()) img_Win->SetEnabled(false);
    if (img_Lose.Exists()) img_Lose->SetEnabled(false);
    // A win means that the player holds the first row; second place already shows the lose
    // picture.
    const Ref<Image>& picture = rows[0].IsPlayer ? img_Win : img_Lose;
    if (picture.Exists()) picture->SetEnabled(true);
    if (!leaderBoard.Exists()) return;
    leaderBoard->SetFirstPlace(rows[0]);
    leaderBoard->SetSecondPlace(rows[1]);
    leaderBoard->SetThirdPlace(rows[2]);
    leaderBoard->SetFourthPlace(rows[3]);
    leaderBoard->SetFifthPlace(rows[4]);
    leaderBoard->SetSixthPlace(rows[5]);
}

// A solo match has no rivals to rank, so both pictures and the whole board object are hidden and
// the solo group takes their place.
void GameResultMenu::SetSoloScore(int score, int best, bool isNewBest) {
    if (img_Win.Exists()) img_Win->SetEnabled(false);
    if (img_Lose.Exists()) img_Lose->SetEnabled(false);
    if (leaderBoard.Exists()) leaderBoard->gameObject().SetActive(false);
    SetShown(grp_Solo, true);
    SetLabel(txt_Score, score);
    SetLabel(txt_Best, "BEST " + std::to_string(best));
    // Set either way, so an earlier "new best" mark does not linger.
    SetShown(grp_NewBest, isNewBest);
}

void GameResultMenu::ShowReplaySaved(const std::string& label) {
    SetLabel(txt_SaveReplay, label);
    // The button stays visible and only stops reacting, which keeps the label readable.
    if (btn_SaveReplay.Exists()) btn_SaveReplay->interactable = false;
}

// Displays the given amount only; no money is added or computed here.
void GameResultMenu::SetReward(int reward) { SetLabel(txt_Reward, reward); }
void GameResultMenu::SetTotalMoney(int totalMoney) { SetLabel(txt_TotalMoney, totalMoney); }

void GameResultMenu::OnButtonNextClick() {
    if (ButtonNextClicked.HasSubscribers()) ButtonNextClicked.Invoke();
}

void GameResultMenu::OnButtonSaveReplayClick() {
    if (ButtonSaveReplayClicked.HasSubscribers()) ButtonSaveReplayClicked.Invoke();
}

void GameResultMenu::Reflect(FieldBinder& f) {
    // The base panel's fields are bound here too; without this call they would be left out.
    UIPanel::Reflect(f);
    f("leaderBoard", leaderBoard);
    f("txt_Reward", txt_Reward);
    f("txt_TotalMoney", txt_TotalMoney);
    f("btn_Next", btn_Next);
    f("img_Win", img_Win);
    f("img_Lose", img_Lose);
    f("grp_Solo", grp_Solo);
    f("txt_Score", txt_Score);
    f("txt_Best", txt_Best);
    f("grp_NewBest", grp_NewBest);
    f("btn_SaveReplay", btn_SaveReplay);
    f("txt_SaveReplay", txt_SaveReplay);
}

}  // namespace mega
