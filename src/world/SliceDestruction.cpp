/*
 * Cuts an object in two with a plane taken from a marker object. SliceObject saves the object's
 * pose, moves the marker, asks the mesh slicer for a hull, then builds both halves and lays them
 * on the saved pose. The marker is not put back afterwards, so the tilts and steps of successive
 * cuts add up. A failed cut yields nothing, and the caller decides what becomes of the source
 * object.
 */
#include "world/SliceDestruction.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Resources.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(SliceDestruction);

void SliceDestruction::SetObjectToSlice(Ref<GameObject> objectToSlice) {
    // Being given the object already held must not destroy it, since it stays in use.
    if (_objectToSlice == objectToSlice) return;
    if (_objectToSlice.Exists()) scene().Destroy(*_objectToSlice);
    _objectToSlice = std::move(objectToSlice);
}

void SliceDestruction::ChooseNextPlanePosition(float destructionRange) {
    if (!_planeForSlice.Exists()) return;
    Transform& plane = _planeForSlice->transform();
    int a = Random::Range(-60, 60);
    int b = Random::Range(-60, 60);
    // About the world axes, on top of the marker's rotation.
    Vector3 tilt{static_cast<float>(a), 0, static_cast<float>(b)};
    plane.SetRotation(Quaternion::Euler(tilt) * plane.rotation());
    // With a destructionRange of 0.5 the step lies between 0.4 and 0.5, so cuts differ slightly in
    // height as well as in tilt.
    float r = Random::Range(destructionRange - 0.1f, destructionRange);
    // Our own up, read in the marker's axes: for an upright component, r along the tilted normal.
    plane.SetPosition(plane.position() + plane.rotation() * (transform().up() * r));
}

std::optional<SlicedHull> SliceDestruction::Slice(Vector3 planeWorldPosition, Vector3 planeWorldDirection,
                                                  GameObject* objectToSlice, const MaterialPtr& slicedMaterial) {
    if (!objectToSlice || objectToSlice->IsDestroyed()) return std::nullopt;
    return MeshSlicer::Slice(*objectToSlice, planeWorldPosition, planeWorldDirection, slicedMaterial);
}

std::optional<SliceDestruction::Hulls> SliceDestruction::SliceObject(float destructionRange, Transform* parent,
                                                                     GameObject* objectToSlice,
                                                                     MaterialPtr slicedMaterial,
                                                                     GameObject* planeForSlice) {
    if (!objectToSlice || objectToSlice->IsDestroyed() || !planeForSlice || planeForSlice->IsDestroyed())
        return std::nullopt;
    Transform& cut = objectToSlice->transform();
    _slicedObjectPosition = cut.localPosition();
    _slicedObjectRotation = cut.eulerAngles();
    ChooseNextPlanePosition(destructionRange);

    Transform& plane = planeForSlice->transform();
    std::optional<SlicedHull> hull = Slice(plane.position(), plane.up(), objectToSlice, slicedMaterial);
    // A miss does not undo the marker's move, so another attempt starts from the new pose.
    if (!hull) return std::nullopt;
    GameObject* upper = hull->CreateUpperHull(*objectToSlice, _slicedMaterial);
    GameObject* lower = hull->CreateLowerHull(*objectToSlice, _slicedMaterial);
    if (!upper || !lower) {  // the object stopped drawing between the cut and the copies
        // One half may exist already; destroying it keeps a failed cut from leaving a stray piece
        // in the scene.
        for (GameObject* part : {upper, lower})
            if (part) scene().Destroy(*part);
        return std::nullopt;
    }
    for (GameObject* part : {upper, lower}) {
        // The parent goes first because the local position set next is measured from it. The
        // halves land where the object stood when that was its parent too.
        part->SetParent(parent ? &parent->gameObject() : nullptr, true);
        part->transform().SetLocalPosition(_slicedObjectPosition);
        part->transform().SetEulerAngles(_slicedObjectRotation);
    }
    return Hulls{RefTo(upper), RefTo(lower)};
}

void SliceDestruction::Reflect(FieldBinder& f) {
    f("_objectToSlice", _objectToSlice);
    f("_slicedMaterial", _slicedMaterial);
    f("_planeForSlice", _planeForSlice);
    f("_slicedObjectPosition", _slicedObjectPosition);
    f("_slicedObjectRotation", _slicedObjectRotation);
}

}  // namespace mega
