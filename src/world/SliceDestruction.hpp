#pragma once
// Cuts one object with a tilted plane into an upper and a lower hull on the engine's mesh
// slicer. The plane is a marker object: its position is a point of the plane and its up
// direction the plane's normal (the upper hull is on the side the normal points to).
#include <optional>
#include <utility>

#include "platform/core/Component.hpp"
#include "platform/core/Material.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/geometry/MeshSlicer.hpp"

namespace mega {

class SliceDestruction : public Component {
public:
    using Hulls = std::pair<Ref<GameObject>, Ref<GameObject>>;  // (upper, lower)

    Ref<GameObject> _objectToSlice;
    MaterialPtr _slicedMaterial;  // stage files give a resource path
    Ref<GameObject> _planeForSlice;
    Vector3 _slicedObjectPosition;  // local position of the object being cut, saved before the cut
    Vector3 _slicedObjectRotation;  // its world Euler angles, saved before the cut

    // Destroys the object held now (unless it is the one given) and holds the new one.
    void SetObjectToSlice(Ref<GameObject> objectToSlice);
    // Tilts and moves the plane marker, cuts `objectToSlice` with `planeForSlice` and puts both
    // hulls under `parent` in the cut object's place. Nothing, and the object left untouched,
    // when the plane misses it or a reference is missing. The cut object is not destroyed here.
    std::optional<Hulls> SliceObject(float destructionRange, Transform* parent, GameObject* objectToSlice,
                                     MaterialPtr slicedMaterial, GameObject* planeForSlice);
    // A random tilt of up to 60 degrees about world x and z, then a step of about
    // `destructionRange` along the tilted normal.
    void ChooseNextPlanePosition(float destructionRange);
    std::optional<SlicedHull> Slice(Vector3 planeWorldPosition, Vector3 planeWorldDirection,
                                    GameObject* objectToSlice, const MaterialPtr& slicedMaterial);

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
