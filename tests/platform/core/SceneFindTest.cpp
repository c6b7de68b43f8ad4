// Scene lookups by type: hierarchy order, inactive and destroyed objects, derived classes, and
// the same answers whether few matches come from the scene's type index or many from the walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"

namespace mega {
namespace {

// The tag turns a list of found pointers into a list of strings, so one comparison checks both
// which markers were found and in what order.
struct Marker : Component {
    std::string tag;
};
// A lookup for Marker has to return this derived type as well, while a lookup for SpecialMarker
// must pass over plain markers.
struct SpecialMarker : Marker {};
// Added to no object here, so looking it up gives the no-match answers: null for one, an empty
// list for all.
struct Unused : Component {};

std::vector<std::string> Tags(const std::vector<Marker*>& found) {
    std::vector<std::string> tags;
    for (const Marker* m : found) tags.push_back(m->tag);
    return tags;
}

Marker& Mark(GameObject& o, const std::string& tag) {
    auto& m = o.AddComponent<Marker>();
    m.tag = tag;
    return m;
}

class SceneFindTest : public ::testing::Test {
protected:
    // The scene is current for the whole test body. TearDown clears that while the member is still
    // alive, because gtest destroys the fixture after TearDown, so no dangling current scene is
    // left.
    void SetUp() override { Scene::SetCurrent(&scene); }
    void TearDown() override { Scene::SetCurrent(nullptr); }
    Scene scene{"Find"};
};

TEST_F(SceneFindTest, FindsInHierarchyOrderNotCreationOrder) {
    GameObject& a = scene.CreateGameObject("a");
    GameObject& b = scene.CreateGameObject("b");
    GameObject& child = scene.CreateGameObject("a-child", &a);
    // Markers are added in the order b, a-child, a, so a lookup that went by creation would start
    // with "b" and fail the check below.
    Mark(b, "b");
    Mark(child, "a-child");
    Mark(a, "a1");
    auto& special = a.AddComponent<SpecialMarker>();
    special.tag = "a2";
    // The object's own components first, then its children's, then the next root.
    EXPECT_EQ(Tags(scene.FindObjectsOfType<Marker>()), (std::vector<std::string>{"a1", "a2", "a-child", "b"}));
    EXPECT_EQ(scene.FindObjectOfType<Marker>()->tag, "a1");
    EXPECT_EQ(scene.FindObjectOfType<SpecialMarker>(), &special);
    EXPECT_EQ(scene.FindObjectOfType<Unused>(), nullptr);
    EXPECT_TRUE(scene.FindObjectsOfType<Unused>().empty());

    // Moving an object moves its place in the order.
    b.SetParent(&child);
    // The tree is now the single chain a, a-child, b. The list reads the same as before, but b is
    // reached as a grandchild and not as a root.
    EXPECT_EQ(Tags(scene.FindObjectsOfType<Marker>()), (std::vector<std::string>{"a1", "a2", "a-child", "b"}));
    child.SetParent(nullptr);  // now a root after a and (empty) nothing else
    EXPECT_EQ(Tags(scene.FindObjectsOfType<Marker>()), (std::vector<std::string>{"a1", "a2", "a-child", "b"}));
    // This turns the chain round to a-child, b, a, so both components of a come last and still
    // keep their order within the object.
    a.SetParent(&b);
    EXPECT_EQ(Tags(scene.FindObjectsOfType<Marker>()), (std::vector<std::string>{"a-child", "b", "a1", "a2"}));
    // GetComponentsInChildren appends to the vector, so one vector collects every root in turn.
    // Comparing pointers is stricter than comparing tags.
    std::vector<Marker*> walked;
    for (auto& r : scene.roots()) r->GetComponentsInChildren<Marker>(walked);
    EXPECT_EQ(scene.FindObjectsOfType<Marker>(), walked);
}

TEST_F(SceneFindTest, SkipsInactiveUnlessAskedAndNeverFindsDestroyed) {
    GameObject& parent = scene.CreateGameObject("parent");
    GameObject& child = scene.CreateGameObject("child", &parent);
    Mark(child, "child");
    Marker& other = Mark(scene.CreateGameObject("other"), "other");
    // Only the parent is switched off, yet the child's marker drops out too: the lookup goes by
    // the state of the whole branch, not by the object's own switch.
    parent.SetActive(false);
    EXPECT_EQ(Tags(scene.FindObjectsOfType<Marker>()), (std::vector<std::string>{"other"}));
    EXPECT_EQ(Tags(scene.FindObjectsOfType<Marker>(true)), (std::vector<std::string>{"child", "other"}));
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), &other);

    scene.Destroy(child);
    // The destroyed child is gone from the answer at once, before any Tick, even when inactive
    // objects are asked for.
    EXPECT_TRUE(scene.FindObjectsOfType<Marker>(true).size() == 1);
    scene.Destroy(other);
    EXPECT_EQ(scene.FindObjectOfType<Marker>(true), nullptr);
    scene.Tick(0.02f);  // the memory goes; the lookups must not reach it
    EXPECT_TRUE(scene.FindObjectsOfType<Marker>(true).empty());
    Marker& later = Mark(scene.CreateGameObject("later"), "later");
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), &later);
}

TEST_F(SceneFindTest, ManyMatchesGiveTheSameAnswerAsTheWalk) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 60; ++i) {
        // Every third object is a root and the others hang under object i / 2, so 7 goes under 3
        // and 8 under 4. Since i / 2 is less than i for i above 0, the parent exists already.
        GameObject* parent = i % 3 == 0 || objects.empty() ? nullptr : objects[static_cast<size_t>(i / 2)];
        GameObject& o = scene.CreateGameObject("o" + std::to_string(i), parent);
        Mark(o, std::to_string(i));
        objects.push_back(&o);
    }
    // Object 8 hangs under 4, so this hides a branch and not just one marker.
    objects[4]->SetActive(false);
    scene.Destroy(*objects[9]);
    for (bool inactive : {false, true}) {
        std::vector<Marker*> walked;
        for (auto& r : scene.roots()) r->GetComponentsInChildren<Marker>(walked, inactive);
        EXPECT_EQ(scene.FindObjectsOfType<Marker>(inactive), walked);
        // The single lookup has to agree with the front of the full list, or give null when the
        // list is empty.
        EXPECT_EQ(scene.FindObjectOfType<Marker>(inactive), walked.empty() ? nullptr : walked.front());
    }
    // A removed component goes, its object stays.
    scene.Destroy(*objects[0]->GetComponent<Marker>());
    EXPECT_NE(scene.FindObjectOfType<Marker>(), objects[0]->GetComponent<Marker>());
    scene.Tick(0.02f);
    std::vector<Marker*> walked;
    for (auto& r : scene.roots()) r->GetComponentsInChildren<Marker>(walked);
    EXPECT_EQ(scene.FindObjectsOfType<Marker>(), walked);
}

}  // namespace
}  // namespace mega
