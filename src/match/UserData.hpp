#pragma once
// The level being played, counted over every stage since install. It lives for the whole run,
// across stage loads, and is kept in saved data under "LevelCount".
namespace mega {

class UserData {
public:
    static constexpr const char* KeyLevelCount = "LevelCount";

    static inline int LevelCount = 1;

    // Takes the saved value when there is one; otherwise keeps the current value.
    static void LoadLevelCount();
    // No explicit flush: the store commits it with its next flush or at exit.
    static void SaveLevelCount();

    UserData() = delete;
};

}  // namespace mega
