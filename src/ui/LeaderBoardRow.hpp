#pragma once
// One line of the results: name, experience, and an orange background for the player.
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

    void SetData(PlayerResultInfo playerResultInfo);

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
