/*
 * Sets one bound transform to the same scale on all three axes; the value replaces the old scale
 * rather than multiplying it.
 */
#include "characters/Rescaler.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Rescaler);

void Rescaler::Rescale(float newScale) { currentTransform->SetLocalScale({newScale, newScale, newScale}); }

void Rescaler::Reflect(FieldBinder& f) { f("currentTransform", currentTransform); }

}  // namespace mega
