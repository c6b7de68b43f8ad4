#pragma once
// What a monster was paid for. Only labels a payment for whoever follows the earnings (the
// match statistics); paying itself does not depend on it.
#include <cstdint>

namespace mega {

enum class EarningSource : int32_t {
    Other = 0,  // a payment whose payer did not say
    Buildings,
    Props,
    Kills,
    Stickmen,
    Units,
    Trickle,  // a rival's experience trickle while out of view
};

inline constexpr int kEarningSourceCount = 7;

}  // namespace mega
