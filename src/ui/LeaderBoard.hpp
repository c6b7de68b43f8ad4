#pragma once
// The six rows of the results screen.
#include <string>
#include <vector>

#include "match/PlayerResultInfo.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "ui/LeaderBoardRow.hpp"

namespace mega {

class LeaderBoard : public Component {
public:
    Ref<LeaderBoardRow> leader1st;
    Ref<LeaderBoardRow> leader2nd;
    Ref<LeaderBoardRow> leader3rd;
    Ref<LeaderBoardRow> leader4th;
    Ref<LeaderBoardRow> leader5th;
    Ref<LeaderBoardRow> leader6th;

    void SetFirstPlace(PlayerResultInfo playerResultInfo);
    void SetSecondPlace(PlayerResultInfo playerResultInfo);
    void SetThirdPlace(PlayerResultInfo playerResultInfo);
    void SetFourthPlace(PlayerResultInfo playerResultInfo);
    void SetFifthPlace(PlayerResultInfo playerResultInfo);
    void SetSixthPlace(PlayerResultInfo playerResultInfo);
    // One note per row, first place first; rows without one are cleared.
    void SetNotes(const std::vector<std::string>& notes);

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
