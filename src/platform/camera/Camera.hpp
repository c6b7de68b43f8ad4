#pragma once
// A perspective camera looking along its transform's forward (+z).
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mega {

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float aspect = 16.f / 9.f;  // width / height; the windowed backend keeps it in step with the window
    Color backgroundColor{0.53f, 0.75f, 0.92f, 1};
    // Of the enabled cameras the one with the highest depth is the main one: a camera switched
    // on with a set (a studio, a close-up) takes over the view until it is switched off.
    float depth = 0;

    // The enabled camera of the current scene with the highest depth (the first of equals).
    static Camera* main();

    // x, y in 0..1 across the view (0,0 bottom left), z = depth in front of the camera
    // (negative behind it).
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // The ray from the camera through a viewport point (z ignored).
    Ray ViewportPointToRay(Vector3 viewport) const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;  // GL clip space

    void Reflect(FieldBinder& f) override;

private:
    struct View {
        uint64_t version = 0;
        float fieldOfView = 0, aspect = 0;
        Vector3 position;
        Quaternion toCamera;
        float tanHalf = 0;
    };
    const View& CurrentView() const;
    mutable View view_;
};

}  // namespace mega
