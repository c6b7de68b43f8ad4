#pragma once
// One line of the results: name, experience, and an orange background for the player; in battle
// also a note of when the monster was eaten.
#include <string>

#include "match/PlayerResultInfo.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace mega {

class LeaderBoardRow : public Component {
public:
    static constexpr Color kPlayerColor{1, 0.5f, 0, 1};
    static constexpr Color kRivalColor{0, 0, 0, 1};

    Ref<Text> txt_playerName;
    Ref<Text> txt_experience;
    Ref<Image> leftBackground;
    Ref<Image> rightBackground;
    Ref<Text> txt_note;

    void SetData(PlayerResultInfo playerResultInfo);
    void SetNote(const std::string& note);

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
