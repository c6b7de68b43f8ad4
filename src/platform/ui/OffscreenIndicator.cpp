#include "platform/ui/OffscreenIndicator.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(OffscreenIndicator);

bool OffscreenIndicator::Place(Vector3 viewport, Vector2 screenSize, float margin, IndicatorPlacement& out) {
    bool behind = viewport.z <= 0;
    bool inside = viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 && viewport.y <= 1;
    if (!behind && inside) return false;
    // Offset from the view centre in pixels, y down.
    Vector2 d{(viewport.x - 0.5f) * screenSize.x, (0.5f - viewport.y) * screenSize.y};
    if (behind) d = d * -1.f;
    if (d.Magnitude() < 1e-3f) d = {0, 1};  // straight behind: point down, towards the player
    Vector2 dir = d.Normalized();
    // Push the centre offset out along dir until it meets the margin rectangle.
    float hx = std::max(1.f, screenSize.x * 0.5f - margin);
    float hy = std::max(1.f, screenSize.y * 0.5f - margin);
    float tx = std::fabs(dir.x) > 1e-6f ? hx / std::fabs(dir.x) : INFINITY;
    float ty = std::fabs(dir.y) > 1e-6f ? hy / std::fabs(dir.y) : INFINITY;
    float t = std::min(tx, ty);
    out.position = Vector2{screenSize.x * 0.5f, screenSize.y * 0.5f} + dir * t;
    out.direction = dir;
    return true;
}

void OffscreenIndicator::Reflect(FieldBinder& f) {
    f("color", color);
    f("visible", visible);
}

}  // namespace mega
