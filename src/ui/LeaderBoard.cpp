/*
 * Passes results to six separately referenced rows, one for each place. Nothing is sorted or
 * compared here: a row shows whatever its setter was given, so the ranking is up to the caller.
 * Data and notes are set by separate calls.
 */
#include "ui/LeaderBoard.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(LeaderBoard);

namespace {

// A row that is not there is skipped, and the other places still fill.
void SetRow(const Ref<LeaderBoardRow>& row, const PlayerResultInfo& info) {
    if (row.Exists()) row->SetData(info);
}

}  // namespace

void LeaderBoard::SetFirstPlace(PlayerResultInfo playerResultInfo) { SetRow(leader1st, playerResultInfo); }
void LeaderBoard::SetSecondPlace(PlayerResultInfo playerResultInfo) { SetRow(leader2nd, playerResultInfo); }
void LeaderBoard::SetThirdPlace(PlayerResultInfo playerResultInfo) { SetRow(leader3rd, playerResultInfo); }
void LeaderBoard::SetFourthPlace(PlayerResultInfo playerResultInfo) { SetRow(leader4th, playerResultInfo); }
void LeaderBoard::SetFifthPlace(PlayerResultInfo playerResultInfo) { SetRow(leader5th, playerResultInfo); }
void LeaderBoard::SetSixthPlace(PlayerResultInfo playerResultInfo) { SetRow(leader6th, playerResultInfo); }

void LeaderBoard::SetNotes(const std::vector<std::string>& notes) {
    // Pointers avoid copying the references. The order must match the places, because the index
    // also picks the note: with four notes, the fifth and sixth rows get an empty text.
    const Ref<LeaderBoardRow>* rows[] = {&leader1st, &leader2nd, &leader3rd, &leader4th, &leader5th, &leader6th};
    for (size_t i = 0; i < std::size(rows); ++i)
        if (rows[i]->Exists()) (*rows[i])->SetNote(i < notes.size() ? notes[i] : "");
}

void LeaderBoard::Reflect(FieldBinder& f) {
    f("leader1st", leader1st);
    f("leader2nd", leader2nd);
    f("leader3rd", leader3rd);
    f("leader4th", leader4th);
    f("leader5th", leader5th);
    f("leader6th", leader6th);
}

}  // namespace mega
