#pragma once
// The ways to play a match. Classic is the timed match; battle is last monster standing; solo
// has no rivals and scores the match experience against the stage's best.
namespace mega {

enum class GameMode { Classic, Battle, Solo };

}  // namespace mega
