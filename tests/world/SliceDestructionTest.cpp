// Building slicing: one object cut into two hull objects in its place, and a building whose
// pieces are all cut at once, the upper hulls jumping off and vanishing.
#include <gtest/gtest.h>

#include "platform/core/Random.hpp"
#include "platform/core/Resources.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/geometry/MeshRenderer.hpp"
#include "platform/tween/TweenEngine.hpp"
#include "support/MeshChecks.hpp"
#include "world/BuildingDestruction.hpp"

namespace mega {
namespace {

using test::IsWatertight;
using test::SignedVolume;

// What the object draws, in world space.
std::vector<Vector3> WorldVertices(const GameObject& object) {
    // Callers pass only objects that have a MeshRenderer; the pointer is used without a check.
    const auto* renderer = object.GetComponent<MeshRenderer>();
    std::vector<Vector3> out;
    // Mesh vertices are stored unstretched. The renderer's model matrix brings in its size as well
    // as the object's pose, so the transform alone would give wrong points.
    for (Vector3 v : renderer->GetMesh()->vertices) out.push_back(renderer->ModelMatrix().MultiplyPoint3x4(v));
    return out;
}

class SliceTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        // Time, random numbers, the current scene and the tween engine are global, so every test
        // sets them afresh to be independent of the one before.
        Time::Reset();
        // A fixed seed makes the random planes, and so the cuts, repeat from run to run.
        Random::InitState(5);
        Scene::SetCurrent(&scene);
        TweenEngine::Global().Clear();
        // Red, while the wall is white, so the two materials can be told apart by colour as well
        // as by pointer.
        crossSection = std::make_shared<Material>("CrossSection", ShaderKind::Opaque, Color::red());
        // An empty marker: its position and its up direction are the cutting plane.
        plane = &scene.CreateGameObject("Plane");
    }
    void TearDown() override {
        scene.DestroyAll();
        // DestroyAll needs this frame to be carried out, and it must run while the scene is still
        // the current one.
        scene.Tick(kFrame);
        Scene::SetCurrent(nullptr);
        TweenEngine::Global().Clear();
        // Undoes the asset folder that the stage-built test sets, so that it does not leak into
        // later tests.
        Resources::SetRoot("");
        Time::Reset();
    }

    // A box drawn `size` large, with the stage's shared wall material.
    GameObject& Piece(const std::string& name, Vector3 position, Vector3 size, GameObject* parent = nullptr) {
        GameObject& piece = scene.CreateGameObject(name, parent);
        piece.transform().SetPosition(position);
        // The box mesh itself measures one unit and size only stretches it when drawn. Mesh
        // volumes are therefore fractions of 1 whatever the size of the piece.
        auto& renderer = piece.AddComponent<MeshRenderer>();
        renderer.mesh = "box";
        renderer.size = size;
        renderer.SetMaterial(wall);
        return piece;
    }

    // T is SliceDestruction or BuildingDestruction; both have the two fields set here, which a
    // stage would otherwise fill.
    template <class T>
    T& Slicer(const std::string& name = "Building") {
        GameObject& object = scene.CreateGameObject(name);
        T& slicer = object.AddComponent<T>();
        slicer._slicedMaterial = crossSection;
        slicer._planeForSlice = RefTo(plane);
        return slicer;
    }

    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame: 0.56 s gives 28 frames even if the
        // division lands just below 28.
        for (int i = 0, frames = static_cast<int>(seconds / kFrame + 0.5f); i < frames; ++i) scene.Tick(kFrame);
    }

    Scene scene{"Slicing"};
    MaterialPtr wall = std::make_shared<Material>("Wall");
    MaterialPtr crossSection;
    GameObject* plane = nullptr;
};

// Signed distance from the plane, for a normal of length one: a point at height 6 over a level
// plane at height 4 gives 2, one at height 3 gives -1.
float Side(Vector3 v, Vector3 point, Vector3 normal) { return Vector3::Dot(v - point, normal); }

// The plane's step is random, so the cut is checked against the plane as the marker left it.
void ExpectHullsOnTheirSides(const GameObject& upper, const GameObject& lower, const Transform& marker) {
    // Vertices on the cut lie at distance 0 in both hulls, so each side needs a small tolerance
    // for rounding.
    for (Vector3 v : WorldVertices(upper)) EXPECT_GE(Side(v, marker.position(), marker.up()), -1e-3f);
    for (Vector3 v : WorldVertices(lower)) EXPECT_LE(Side(v, marker.position(), marker.up()), 1e-3f);
}

TEST_F(SliceTest, SliceObjectPutsTwoClosedHullsInTheObjectsPlace) {
    auto& slicer = Slicer<SliceDestruction>();
    // The holder is moved so that local and world positions differ: the piece at (11, 1, -3) is at
    // (1, 1, 0) within it.
    GameObject& holder = scene.CreateGameObject("Holder");
    holder.transform().SetPosition({10, 0, -3});
    // Turned and stretched, so the world plane must be carried into the mesh's own space right.
    GameObject& piece = Piece("Piece", {11, 1, -3}, {1, 2, 1}, &holder);
    piece.transform().SetRotation(Quaternion::Euler(0, 30, 10));
    piece.transform().SetLocalScale({2, 1.5f, 1});
    Vector3 localPosition = piece.transform().localPosition(), euler = piece.transform().eulerAngles();
    // A range of 0.1 keeps the tilted plane within 0.1 of the centre: it always cuts.
    plane->transform().SetPosition(piece.transform().position());
    // The plane marker is moved by the call itself, which is why the hulls are compared with it
    // only afterwards.
    auto hulls = slicer.SliceObject(0.1f, &holder.transform(), &piece, crossSection, plane);
    ASSERT_TRUE(hulls);
    auto& [upper, lower] = *hulls;
    ASSERT_TRUE(upper.Exists() && lower.Exists());
    EXPECT_TRUE(RefTo(&piece).Exists()) << "the cut object is left to the caller";
    // The stored position is the local one, (1, 1, 0), because the hulls are placed under the same
    // parent.
    EXPECT_EQ(slicer._slicedObjectPosition, localPosition);

    for (const Ref<GameObject>& hull : {upper, lower}) {
        EXPECT_EQ(hull->parent(), &holder);
        EXPECT_NEAR(Vector3::Distance(hull->transform().localPosition(), localPosition), 0, 1e-5f);
        // Rotations are compared by the angle between them, as different Euler angles can describe
        // the same turn.
        EXPECT_LT(Quaternion::Angle(hull->transform().rotation(), Quaternion::Euler(euler)), 0.01f);
        EXPECT_NEAR(Vector3::Distance(hull->transform().lossyScale(), piece.transform().lossyScale()), 0, 1e-5f);
        const auto* renderer = hull->GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        // The hulls keep the piece's size because their meshes stay in the same unstretched space;
        // without it they would be drawn as unit boxes.
        EXPECT_EQ(renderer->size, (Vector3{1, 2, 1}));
        std::string why;
        EXPECT_TRUE(IsWatertight(*renderer->GetMesh(), &why)) << why;
        // Slot 0 keeps the piece's own material and slot 1 is added for the cut face, so the order
        // of the two matters.
        ASSERT_EQ(renderer->GetMaterials().size(), 2u);
        EXPECT_EQ(renderer->GetMaterials()[0], wall);
        EXPECT_EQ(renderer->GetMaterials()[1], crossSection) << "the cut face wears the cross-section";
    }
    ExpectHullsOnTheirSides(*upper, *lower, plane->transform());
    // All three volumes are measured in mesh space, so the stretching cancels out. The hulls must
    // add up to the whole, which shows lost or overlapping material that closed meshes alone would
    // not.
    double whole = SignedVolume(*piece.GetComponent<MeshRenderer>()->GetMesh());
    EXPECT_NEAR(SignedVolume(*upper->GetComponent<MeshRenderer>()->GetMesh()) +
                    SignedVolume(*lower->GetComponent<MeshRenderer>()->GetMesh()),
                whole, 1e-4);
}

TEST_F(SliceTest, SliceObjectGivesNothingWhenThePlaneMissesOrAReferenceIsMissing) {
    auto& slicer = Slicer<SliceDestruction>();
    GameObject& piece = Piece("Piece", {0, 0, 0}, Vector3::one());
    // Taken after the slicer, the plane and the piece exist, so that only objects made from here
    // on change the count.
    size_t roots = scene.roots().size();
    // 3.9 to 4 units along a normal tilted by under 60 degrees about each axis: beyond the unit box.
    EXPECT_FALSE(slicer.SliceObject(4, nullptr, &piece, crossSection, plane));
    EXPECT_FALSE(slicer.SliceObject(0, nullptr, nullptr, crossSection, plane));
    EXPECT_FALSE(slicer.SliceObject(0, nullptr, &piece, crossSection, nullptr));
    // An object without a MeshRenderer has no mesh to cut and must be refused like a null one.
    GameObject& bare = scene.CreateGameObject("NothingDrawn");
    EXPECT_FALSE(slicer.SliceObject(0, nullptr, &bare, crossSection, plane));
    // The one extra root is the bare object created above.
    EXPECT_EQ(scene.roots().size(), roots + 1) << "no hull objects were made";
    EXPECT_FALSE(piece.IsDestroyed());
}

TEST_F(SliceTest, NextPlaneIsTiltedAboutTheWorldAxesAndSteppedAlongItsNormal) {
    auto& slicer = Slicer<SliceDestruction>();
    Quaternion start = Quaternion::Euler(0, 90, 0);  // a turn about y, so world and local tilts differ
    for (int seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        // The plane is put back for each seed; otherwise the tilts and steps of earlier rounds
        // would add up.
        plane->transform().SetPositionAndRotation({1, 2, 3}, start);
        Random::InitState(static_cast<uint64_t>(seed));
        slicer.ChooseNextPlanePosition(4);
        // The same seed replays the slicer's draws. The tilt about x must be drawn first and the
        // one about z second; a changed order in the slicer breaks this test. The step is drawn
        // apart from them, so only its range is checked.
        Random::InitState(static_cast<uint64_t>(seed));
        float a = static_cast<float>(Random::Range(-60, 60)), b = static_cast<float>(Random::Range(-60, 60));
        // Multiplying from the left tilts about the world axes; start * Euler would tilt about the
        // plane's own axes.
        Quaternion expected = Quaternion::Euler(a, 0, b) * start;
        EXPECT_LT(Quaternion::Angle(plane->transform().rotation(), expected), 0.01f);
        Vector3 step = plane->transform().position() - Vector3{1, 2, 3};
        // A range of 4 gives a step between 3.9 and 4; the small extra covers rounding.
        EXPECT_GE(step.Magnitude(), 3.9f - 1e-4f);
        EXPECT_LE(step.Magnitude(), 4.f + 1e-4f);
        // Two unit vectors have a dot product of 1 only when they point the same way, so a step
        // against the normal, at -1, fails too.
        EXPECT_NEAR(Vector3::Dot(step.Normalized(), plane->transform().up()), 1.f, 1e-4f);
    }
}

TEST_F(SliceTest, SetObjectToSliceDestroysTheObjectItReplaces) {
    auto& slicer = Slicer<SliceDestruction>();
    GameObject& first = Piece("First", {}, Vector3::one());
    GameObject& second = Piece("Second", {}, Vector3::one());
    slicer.SetObjectToSlice(RefTo(&first));
    // Setting the held object again must be recognised as no change, or it would destroy the
    // object it is about to keep.
    slicer.SetObjectToSlice(RefTo(&first));
    EXPECT_FALSE(first.IsDestroyed()) << "holding the same object again keeps it";
    slicer.SetObjectToSlice(RefTo(&second));
    // The replaced object is marked destroyed at once, without a frame in between.
    EXPECT_TRUE(first.IsDestroyed());
    EXPECT_FALSE(second.IsDestroyed());
    EXPECT_EQ(slicer._objectToSlice.get(), &second);
}

// Three tall pieces side by side under the building, centred on their pivots. A cutting normal
// tilted by up to 60 degrees about x and z keeps at least a quarter of its length upright, so a
// plane 4 units from the pivot always crosses a piece 40 high: every first cut is certain.
class BuildingSliceTest : public SliceTest {
protected:
    static constexpr Vector3 kTall{2, 40, 2};
    // Pieces 2 wide stand 3 apart and do not touch. A centre at height 20 puts the foot of a piece
    // 40 high on the ground.
    static Vector3 Spot(int i) { return {3.f * static_cast<float>(i), 20, 0}; }

    void SetUp() override {
        // The base fixture must come first: it creates the marker and the cut-face material that
        // Slicer hands to the building.
        SliceTest::SetUp();
        building = &Slicer<BuildingDestruction>();
        for (int i = 0; i < 3; ++i)
            parts.push_back(RefTo(&Piece("Part" + std::to_string(i), Spot(i), kTall, &building->gameObject())));
        // The fixture keeps its own copy of the list, so tests can still ask about the original
        // pieces after the building has replaced them.
        building->SetBuildingParts(parts);
    }

    // A fraction of the unit box and not world volume: an uncut piece gives 1 although it is drawn
    // 2 by 40 by 2.
    static double Volume(const Ref<GameObject>& part) {
        return SignedVolume(*part->GetComponent<MeshRenderer>()->GetMesh());
    }

    BuildingDestruction* building = nullptr;
    std::vector<Ref<GameObject>> parts;
};

TEST_F(BuildingSliceTest, EachCallCutsEveryPieceOnceAndTheUpperHullsVanishAfterTheirJump) {
    building->SliceBuilding();
    ASSERT_EQ(building->_buildingParts.size(), 3u);
    ASSERT_EQ(building->upperParts.size(), 3u);
    // The building owns its pieces: once both hulls are in place, the piece they came from is
    // destroyed.
    for (const Ref<GameObject>& old : parts) EXPECT_FALSE(old.Exists()) << "cut pieces are replaced";
    for (int i = 0; i < 3; ++i) {
        const Ref<GameObject>& lower = building->_buildingParts[i];
        ASSERT_TRUE(lower.Exists());
        EXPECT_EQ(lower->parent(), &building->gameObject());
        // The hull keeps the piece's pivot although it is now shorter, so later planes are
        // measured from the same point.
        EXPECT_NEAR(Vector3::Distance(lower->transform().position(), Spot(i)), 0, 1e-4f) << "stays in place";
        std::string why;
        EXPECT_TRUE(IsWatertight(*lower->GetComponent<MeshRenderer>()->GetMesh(), &why)) << why;
        // The plane runs about 4 units above the pivot: the lower hull keeps over half of the
        // unit box that the renderer stretches to the piece's size, the upper one the rest.
        EXPECT_GT(Volume(lower), 0.5);
        // An upright plane 4 above the pivot leaves 24 of 40 units, a volume of 0.6. The upper
        // limit proves that something was cut off at all.
        EXPECT_LT(Volume(lower), 0.999);
        EXPECT_NEAR(Volume(lower) + Volume(building->upperParts[i]), 1.0, 1e-4);
    }
    // A copy, because the list entry itself is removed when the jump ends and a reference into the
    // list would dangle.
    Ref<GameObject> flying = building->upperParts[0];
    Vector3 launch = flying->transform().position();
    Run(0.5f);
    EXPECT_GT(flying->transform().position().y, launch.y) << "mid-jump";
    EXPECT_EQ(building->upperParts.size(), 3u);
    // 25 + 28 = 53 frames, or 1.06 s: just past the end of the jump, when the hull is destroyed
    // and dropped from the list.
    Run(0.56f);
    EXPECT_TRUE(building->upperParts.empty());
    EXPECT_FALSE(flying.Exists());
    EXPECT_EQ(building->_buildingParts.size(), 3u);
}

TEST_F(BuildingSliceTest, RepeatedCutsOnlyEverShortenThePieces) {
    // Reads the building's current list on every call, so it can be used before and after a cut.
    auto total = [&] {
        double sum = 0;
        for (const auto& part : building->_buildingParts) sum += Volume(part);
        return sum;
    };
    int cutting = 0;
    for (int call = 0; call < 8; ++call) {
        SCOPED_TRACE(call);
        std::vector<Ref<GameObject>> before = building->_buildingParts;
        double volume = total();
        size_t flying = building->upperParts.size();
        building->SliceBuilding();
        ASSERT_EQ(building->_buildingParts.size(), 3u) << "the number of pieces never changes";
        // No frame runs in this loop, so flying hulls only pile up. An unchanged count therefore
        // means that this call cut nothing.
        if (building->upperParts.size() == flying) {
            EXPECT_EQ(building->_buildingParts, before) << "the first piece was missed: nothing is cut";
            continue;
        }
        ++cutting;
        // Strictly less: each call that cuts must take volume away from the standing pieces.
        EXPECT_LT(total(), volume);
        for (const Ref<GameObject>& part : building->_buildingParts) {
            std::string why;
            EXPECT_TRUE(IsWatertight(*part->GetComponent<MeshRenderer>()->GetMesh(), &why)) << why;
            // A piece that already has a cut face must reuse that slot, or the number of materials
            // would grow with the cuts.
            EXPECT_LE(part->GetComponent<MeshRenderer>()->GetMesh()->subMeshCount(), 2)
                << "one cut slot however often a piece is cut";
        }
    }
    // The first cut is certain, so zero here would mean that the loop skipped its checks every
    // time.
    EXPECT_GT(cutting, 0);
    // The last hulls took off together with the earlier ones in simulated time, so one jump's
    // length clears them all.
    Run(1.1f);
    EXPECT_TRUE(building->upperParts.empty());
}

TEST_F(BuildingSliceTest, NothingIsCutWhenThePlaneMissesTheFirstPiece) {
    // A small first piece is always missed; the tall ones after it would not be.
    GameObject& small = Piece("Small", {-3, 0, 0}, Vector3::one(), &building->gameObject());
    // The small piece has to be first, because the first piece decides for the whole building. Its
    // corners lie under 0.9 from its pivot, and the plane is at least 3.9 away.
    std::vector<Ref<GameObject>> list{RefTo(&small)};
    for (int i = 0; i < 3; ++i)
        list.push_back(RefTo(&Piece("Tall" + std::to_string(i), Spot(i), kTall, &building->gameObject())));
    building->SetBuildingParts(list);
    building->SliceBuilding();
    EXPECT_TRUE(building->upperParts.empty());
    ASSERT_EQ(building->_buildingParts.size(), 4u);
    // The references must still be the same ones in the same order, so no piece was swapped for a
    // copy.
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(building->_buildingParts[i], list[i]);

    // With no first piece to test the plane on, the call must simply return.
    building->SetBuildingParts({});
    building->SliceBuilding();
    EXPECT_TRUE(building->_buildingParts.empty()) << "an empty building stays empty";
}

TEST_F(BuildingSliceTest, NewPartsDestroyTheOldOnesAndThoseInFlight) {
    building->SliceBuilding();
    // Copies are needed: SetBuildingParts changes both lists, and the old references are checked
    // after it.
    std::vector<Ref<GameObject>> standing = building->_buildingParts, flying = building->upperParts;
    GameObject& fresh = Piece("Fresh", Spot(0), kTall, &building->gameObject());
    building->SetBuildingParts({RefTo(&fresh)});
    for (const auto& part : standing) EXPECT_FALSE(part.Exists());
    for (const auto& part : flying) EXPECT_FALSE(part.Exists()) << "flying pieces go at once";
    EXPECT_TRUE(building->upperParts.empty());
    Run(1.1f);  // the jumps of the destroyed pieces must find nothing to do
    EXPECT_TRUE(building->upperParts.empty());
    // The new piece must survive the frames in which the old jumps would have ended.
    ASSERT_EQ(building->_buildingParts.size(), 1u);
    EXPECT_FALSE(fresh.IsDestroyed());
}

TEST_F(BuildingSliceTest, RecolouringGivesEveryPieceItsOwnMaterials) {
    building->SliceBuilding();
    Color tint{0.2f, 0.4f, 0.6f, 0.5f};
    building->SetMaterialColor(tint);
    std::vector<Ref<GameObject>> all = building->_buildingParts;
    // Hulls already in flight are recoloured too, so they are checked together with the standing
    // ones.
    all.insert(all.end(), building->upperParts.begin(), building->upperParts.end());
    for (const auto& part : all)
        for (const MaterialPtr& m : part->GetComponent<MeshRenderer>()->GetMaterials()) {
            EXPECT_EQ(m->color, tint);
            // The wall material is shared by pointer between the pieces, so a piece must receive a
            // copy before it is tinted.
            EXPECT_NE(m, wall);
        }
    EXPECT_EQ(wall->color, Color::white()) << "the stage's shared materials keep their colour";
    EXPECT_EQ(crossSection->color, Color::red());
}

TEST_F(BuildingSliceTest, DestroyingTheComponentStopsThePiecesInFlight) {
    building->SliceBuilding();
    std::vector<Ref<GameObject>> flying = building->upperParts;
    ASSERT_FALSE(flying.empty());
    // The jump is registered under the GameObject. Confirming that it runs first gives the later
    // negative check its meaning.
    EXPECT_TRUE(TweenEngine::Global().IsTweening(flying[0].get()));
    // Only the component is destroyed; its object stays, and with it the pieces underneath.
    scene.Destroy(*building);
    scene.Tick(kFrame);  // components are torn down at the end of the frame
    for (const auto& part : flying) EXPECT_FALSE(TweenEngine::Global().IsTweening(part.get()));
    // Longer than a jump. The pieces are removed by the end of their jump, so with the jumps
    // stopped they must remain.
    Run(1.1f);
    for (const auto& part : flying) EXPECT_TRUE(part.Exists()) << "no jump is left to end them";
}

// The way a stage sets a building up: pieces and marker by reference, the cut-face material by
// resource path, and the game's tower model (tall enough for a certain cut) as the pieces.
TEST_F(SliceTest, StageBuiltBuildingOfGameModelsCutsClosed) {
    // Material and model names in the stage text are looked up below this folder, so it must be
    // set before loading.
    Resources::SetRoot(MEGASTOMP_ASSETS_DIR);
    StageLoader::LoadStageText(scene, R"({"objects": [
        {"id": "marker", "name": "SlicePlane"},
        {"id": "tower", "name": "Tower", "position": [20, 0, 0], "components": [
            {"type": "BuildingDestruction", "_slicedMaterial": "BrontaursMaterial/BrontaurMaterial_Normal",
             "_planeForSlice": {"ref": "marker"}, "_buildingParts": [{"ref": "low"}, {"ref": "high"}]}],
         "children": [
            {"id": "low", "name": "Low", "position": [0, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "Building3"}]},
            {"id": "high", "name": "High", "position": [8, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "Building3"}]}]}]})",
                               "slicing.json");
    auto* building = scene.FindObjectOfType<BuildingDestruction>();
    ASSERT_NE(building, nullptr);
    ASSERT_TRUE(building->_slicedMaterial);
    // The same pointer is expected, so loading a path twice must give one shared material.
    EXPECT_EQ(building->_slicedMaterial, Resources::LoadMaterial("BrontaursMaterial/BrontaurMaterial_Normal"));
    ASSERT_EQ(building->_buildingParts.size(), 2u);
    EXPECT_EQ(building->_planeForSlice->name(), "SlicePlane");

    building->SliceBuilding();
    ASSERT_EQ(building->upperParts.size(), 2u);
    for (const auto& list : {building->_buildingParts, building->upperParts})
        for (const Ref<GameObject>& part : list) {
            const auto* renderer = part->GetComponent<MeshRenderer>();
            std::string why;
            EXPECT_TRUE(IsWatertight(*renderer->GetMesh(), &why)) << part->name() << ": " << why;
            // The cut face takes the last slot, however many materials the model brings of its
            // own.
            EXPECT_EQ(renderer->GetMaterials().back(), building->_slicedMaterial);
        }
    // The tower at x 20 plus the child's local 8 gives 28; such whole numbers are exact in float,
    // so no tolerance is needed.
    EXPECT_EQ(building->_buildingParts[1]->transform().position(), (Vector3{28, 0, 0}));
}

}  // namespace
}  // namespace mega
