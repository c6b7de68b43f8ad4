/*
 * Writes one result into the texts and backgrounds of a row. SetData and SetNote touch different
 * widgets, so they can be called in either order, and missing widgets are skipped.
 */
#include "ui/LeaderBoardRow.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(LeaderBoardRow);

void LeaderBoardRow::SetData(PlayerResultInfo playerResultInfo) {
    if (txt_playerName.Exists()) txt_playerName->SetText(playerResultInfo.Name);
    if (txt_experience.Exists()) txt_experience->SetText(std::to_string(playerResultInfo.Experience));
    // The colour depends on whose row it is, not on its place; both halves get the same one.
    Color background = playerResultInfo.IsPlayer ? kPlayerColor : kRivalColor;
    if (leftBackground.Exists()) leftBackground->color = background;
    if (rightBackground.Exists()) rightBackground->color = background;
}

void LeaderBoardRow::SetNote(const std::string& note) {
    // An empty note clears the text.
    if (txt_note.Exists()) txt_note->SetText(note);
}

void LeaderBoardRow::Reflect(FieldBinder& f) {
    f("txt_playerName", txt_playerName);
    f("txt_experience", txt_experience);
    f("leftBackground", leftBackground);
    f("rightBackground", rightBackground);
    f("txt_note", txt_note);
}

}  // namespace mega
