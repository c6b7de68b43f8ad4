// Stage and template files: fields by name, references, template copies and clear errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

enum class Kind { Small, Medium, Big };
// Names pair with the enumerators by position, so "Big" reads as Kind::Big. A new enumerator needs
// its name at the same place in this list, which is also what the error for an unknown name
// prints.
MEGA_ENUM_NAMES(Kind, "Small", "Medium", "Big");

// A plain record, not a component: the binder reaches it through the Holder's "rows" list. Keys
// that a file leaves out keep the defaults given here, and a key not bound in Reflect is an error
// whose path includes the row's index, as in rows/1/cots.
struct Row {
    float speed = 0;
    int cost = 0;
    void Reflect(FieldBinder& f) {
        // The range is checked while loading, so a speed of -2 is refused with its path, and 0
        // itself is allowed.
        f("speed", speed, Range::AtLeast(0));
        f("cost", cost);
    }
};

// Has fields of many kinds that a stage file can set: numbers, text, enums, a vector, a list of
// records, references to components and objects, and a template. The loading tests read them back
// and the error tests break them one at a time.
struct Holder : Component {
    float length = 60;
    int count = 0;
    std::string label;
    Kind kind = Kind::Small;
    Kind type = Kind::Small;  // a field named like the class key: set through "component"
    Vector3 offset;
    std::vector<Row> rows;
    Ref<Holder> other;
    Ref<Transform> target;
    std::vector<Ref<GameObject>> points;
    Prefab itemTemplate;
    // Not bound in Reflect, so a file cannot set it. Awake writes it, which makes it a record of
    // whether the reference was already in place at that moment.
    bool awakeSawReference = false;
    void Awake() override { awakeSawReference = !other.IsNull(); }
    // A holder that counts needs the thing it counts.
    void Validate(const StageCheck& check) const override {
        // With the default count of 0 the reference may stay empty. A file that sets count to 3
        // without "other" is refused, and the name passed here becomes the last part of the
        // error's path.
        if (count > 0) check.Require("other", other);
    }
    // The names given here are the keys a stage file may use. A member without a line here cannot
    // be loaded, and its key in a file is reported as an unknown field.
    void Reflect(FieldBinder& f) override {
        f("length", length);
        f("count", count);
        f("label", label);
        f("kind", kind);
        f("type", type);
        f("offset", offset);
        f("rows", rows);
        f("other", other);
        f("target", target);
        f("points", points);
        f("itemTemplate", itemTemplate);
    }
};
// Makes the class known under the name that files write in "type" or "component". An unregistered
// name such as "Nope" stops the load.
MEGA_REGISTER_COMPONENT(Holder);

namespace {

class StageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's files,
        // as TearDown deletes the whole folder.
        dir_ = std::filesystem::temp_directory_path() / ("megastomp-stage-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "templates");
        // The root refers to "part", an id that belongs to the template, so each copy must link to
        // its own child. The count of 3 needs that reference to pass Validate. The unnamed stream
        // closes at the end of the statement, so the file is complete before anything loads it.
        std::ofstream(dir_ / "templates/Item.json") << R"({
            "id": "root", "name": "Item",
            "components": [{"type": "Holder", "count": 3, "other": {"ref": "part"}}],
            "children": [{"id": "part", "name": "Part", "components": [{"type": "Holder", "label": "inner"}]}]})";
        std::ofstream(dir_ / "templates/Broken.json") << R"({"components": [{"type": "Nope"}]})";
        // Its child is a copy of the same file, so expanding it would never end unless the loader
        // notices the cycle.
        std::ofstream(dir_ / "templates/Self.json") << R"({"children": [{"template": "templates/Self.json"}]})";
        // Template paths in the stages, such as templates/Item.json, are relative to this root, so
        // it must be set before a stage is loaded.
        StageLoader::SetAssetsRoot(dir_.string());
        // The cache is reached through static calls and is not part of the fixture, so it is
        // emptied before and after each test. Otherwise a template read earlier could stand in for
        // the file just written.
        StageLoader::ClearPrefabCache();
    }
    void TearDown() override {
        StageLoader::ClearPrefabCache();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(StageLoaderTest, FieldsReferencesAndTemplateCopies) {
    Scene scene;
    // Object "a" refers to "b", which comes later in the text, so links can only be made once all
    // objects are known. Object "b" names its class with "component", because "type" there sets
    // the Holder's own field to Medium. The last object changes one part inside its template copy,
    // picked by the id "part" that the template gave it.
    StageLoader::LoadStageText(scene, R"({
        "settings": {"fixedDeltaTime": 0.01, "layers": ["Default", "Ground"], "nextStage": "Level 2"},
        "objects": [
          {"id": "a", "name": "A", "layer": "Ground", "position": [1, 2, 3],
           "components": [{"type": "Holder", "length": 45.5, "kind": "Big", "offset": [0, 32, -13],
                           "rows": [{"speed": 1.5, "cost": 10}, {"speed": 2, "cost": 20}],
                           "other": {"ref": "b"}, "target": {"ref": "b", "component": "Transform"},
                           "points": [{"ref": "a"}, {"ref": "b"}], "itemTemplate": "templates/Item.json"}]},
          {"id": "b", "name": "B", "components": [{"component": "Holder", "type": "Medium", "label": "bee"}]},
          {"id": "item", "template": "templates/Item.json", "position": [5, 0, 0],
           "overrides": {"part": {"components": [{"type": "Holder", "label": "overridden"}]}}}
        ]})", "test.json");
    EXPECT_FLOAT_EQ(scene.settings().fixedDeltaTime, 0.01f);
    EXPECT_EQ(scene.settings().nextStage, "Level 2");
    GameObject* a = scene.FindById("a");
    ASSERT_NE(a, nullptr);
    // Layers are numbered by their place in the settings list, counting from 0: Default is 0 and
    // Ground is 1.
    EXPECT_EQ(a->layer(), 1);
    auto* h = a->GetComponent<Holder>();
    EXPECT_FLOAT_EQ(h->length, 45.5f);
    EXPECT_EQ(h->kind, Kind::Big);
    EXPECT_EQ(h->offset, Vector3(0, 32, -13));
    ASSERT_EQ(h->rows.size(), 2u);
    EXPECT_EQ(h->rows[1].cost, 20);
    EXPECT_EQ(h->other->label, "bee");
    EXPECT_TRUE(h->awakeSawReference) << "references are resolved before Awake";
    EXPECT_EQ(h->target->gameObject().name(), "B");
    ASSERT_EQ(h->points.size(), 2u);
    EXPECT_EQ(h->points[0]->name(), "A");

    GameObject* item = scene.FindById("item");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->transform().position(), Vector3(5, 0, 0));
    auto* itemHolder = item->GetComponent<Holder>();
    // The override names only "part", so the copy's root keeps the 3 from the template file.
    EXPECT_EQ(itemHolder->count, 3);
    EXPECT_EQ(itemHolder->other->label, "overridden") << "the template's own reference points into the copy";

    // A run-time copy gets its own objects with its internal references remapped.
    GameObject& copy = Instantiate(h->itemTemplate, {0, 0, 9}, Quaternion::identity());
    auto* copyHolder = copy.GetComponent<Holder>();
    // The override belongs to the stage's own item. A copy made from the template file does not
    // see it, and its part still says "inner".
    EXPECT_EQ(copyHolder->other->label, "inner");
    EXPECT_EQ(&copyHolder->other->gameObject(), copy.FindChild("Part"));
    EXPECT_NE(copyHolder->other.get(), itemHolder->other.get());
}

// A stage of `depth` objects, each the only child of the one before.
const std::string& NestedObjects(int depth) {
    // The test cases keep raw pointers into these strings, so the text must outlive the call. The
    // static map holds it until the program ends, and adding another depth to a std::map does not
    // move the strings already there.
    static std::map<int, std::string> made;
    std::string& text = made[depth];
    // An empty string means this depth has not been built yet. Built text is never empty, since
    // even depth 0 gives the outer "objects" wrapper.
    if (text.empty()) {
        // Each level opens one object and one array. Depth 2 gives {"children": [{"children":
        // []}]} before the wrapper is added.
        for (int i = 0; i < depth; ++i) text += "{\"children\": [";
        for (int i = 0; i < depth; ++i) text += "]}";
        text = "{\"objects\": [" + text + "]}";
    }
    return text;
}

// Holds pointers without owning them, so the text must be a literal or come from the static map in
// NestedObjects.
struct BadStage {
    const char* name;
    const char* json;
    const char* fragment;  // what the message must say
};

// Takes over the loader fixture, so the template files and the assets root are in place for the
// cases that name a template.
class StageErrorTest : public StageLoaderTest, public ::testing::WithParamInterface<BadStage> {};

TEST_P(StageErrorTest, FailsWithFileAndPath) {
    Scene scene;
    try {
        StageLoader::LoadStageText(scene, GetParam().json, "bad.json");
        // FAIL returns from the test, so the check for leftover roots below runs only when a
        // StageError was caught.
        FAIL() << "loaded a broken stage";
    } catch (const StageError& e) {
        std::string message = e.what();
        // The fragment may be any part of the message, so a case can give the full text with file
        // and path, or just the piece it is about.
        EXPECT_NE(message.find(GetParam().fragment), std::string::npos) << message;
    }
    // This also covers errors that show up late: a dangling reference can be told only after the
    // ids of the whole stage are known.
    EXPECT_TRUE(scene.roots().empty()) << "no partial stage is left";
}

// Some values are picked to reach one exact check. 4294967296 is 2 to the power 32 and would wrap
// to 0 in 32 bits. The positions 1500 and 600 are each allowed, but add up to 2100 in the world.
// Depth 40 passes the limit of 32 objects while its 82 nested JSON values (2 for the wrapper, 2
// per level) stay below 128; depth 20000 goes over the value limit.
INSTANTIATE_TEST_SUITE_P(
    Broken, StageErrorTest,
    ::testing::Values(
        BadStage{"UnknownComponent", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
                 "bad.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        BadStage{"UnknownField", R"({"objects": [{"components": [{"type": "Holder", "lenght": 3}]}]})",
                 "bad.json: /objects/0/components/0/lenght: unknown field"},
        BadStage{"WrongType", R"({"objects": [{"components": [{"type": "Holder", "length": "long"}]}]})",
                 "bad.json: /objects/0/components/0/length: expected a number, got a string"},
        BadStage{"IntegerExpected", R"({"objects": [{"components": [{"type": "Holder", "count": 1.5}]}]})",
                 "/objects/0/components/0/count: expected an integer"},
        BadStage{"NestedRecordField",
                 R"({"objects": [{"components": [{"type": "Holder", "rows": [{"speed": 1}, {"cots": 2}]}]}]})",
                 "/objects/0/components/0/rows/1/cots: unknown field"},
        BadStage{"BadEnumName", R"({"objects": [{"components": [{"type": "Holder", "kind": "Huge"}]}]})",
                 "unknown value \"Huge\"; expected one of Small, Medium, Big"},
        BadStage{"DanglingReference",
                 R"({"objects": [{"components": [{"type": "Holder", "other": {"ref": "ghost"}}]}]})",
                 "/objects/0/components/0/other: dangling reference: no object with id \"ghost\""},
        BadStage{"ReferenceToWrongType",
                 R"({"objects": [{"id": "x"}, {"components": [{"type": "Holder", "other": {"ref": "x"}}]}]})",
                 "object \"x\" has no component of type Holder"},
        BadStage{"MissingTemplate", R"({"objects": [{"template": "templates/Gone.json"}]})",
                 "/objects/0/template: bad template: templates/Gone.json: missing template file"},
        BadStage{"BrokenTemplate", R"({"objects": [{"template": "templates/Broken.json"}]})",
                 "templates/Broken.json: /components/0/type: unknown component type \"Nope\""},
        BadStage{"MalformedJson", R"({"objects": [ {"name": "a",, } ]})", "bad.json: malformed JSON"},
        BadStage{"UnknownObjectKey", R"({"objects": [{"nmae": "a"}]})", "/objects/0/nmae: unknown object key"},
        BadStage{"DuplicateId", R"({"objects": [{"id": "a"}, {"id": "a"}]})", "/objects/1/id: duplicate id"},
        BadStage{"UnknownLayer", R"({"objects": [{"layer": "Sky"}]})", "/objects/0/layer: unknown layer"},
        BadStage{"BadSetting", R"({"settings": {"fixedDeltaTime": -1}, "objects": []})",
                 "/settings/fixedDeltaTime: expected a number in [0.0001, 1], got -1"},
        // What the engine cannot run: each is refused before anything of the stage runs.
        BadStage{"StepTooSmall", R"({"settings": {"fixedDeltaTime": 1e-5}, "objects": []})",
                 "/settings/fixedDeltaTime: expected a number in [0.0001, 1], got 1e-05"},
        BadStage{"AgentWithoutRadius", R"({"settings": {"agentRadius": 0}, "objects": []})",
                 "/settings/agentRadius: expected a number in [0.05, 50], got 0"},
        BadStage{"NumberBeyondDouble", "{\"objects\": [\n {\"position\": [1e400, 0, 0]}]}",
                 "bad.json: line 2, column 16: the number 1e400 is too large; expected a finite number"},
        BadStage{"NumberBeyondFloat", R"({"objects": [{"components": [{"type": "Holder", "length": 1e300}]}]})",
                 "/objects/0/components/0/length: expected a number of at most 3.40282e+38 in size, got 1e+300"},
        BadStage{"IntegerBeyondInt", R"({"objects": [{"components": [{"type": "Holder", "count": 4294967296}]}]})",
                 "/objects/0/components/0/count: expected an integer in [-2147483648, 2147483647]"},
        BadStage{"FarAway", R"({"objects": [{"position": [1e300, 0, 0]}]})",
                 "/objects/0/position/0: expected a number of at most"},
        BadStage{"BeyondTheWorld", R"({"objects": [{"position": [0, 0, 2500]}]})",
                 "/objects/0/position: expected a position in [-2000, 2000] on each axis, got 2500"},
        BadStage{"PushedOutByItsParent",
                 R"({"objects": [{"position": [1500, 0, 0], "children": [{"position": [600, 0, 0]}]}]})",
                 "/objects/0/children/0: expected a world position in [-2000, 2000] on each axis, got 2100"},
        BadStage{"FlatScale", R"({"objects": [{"scale": [1, 0, 1]}]})",
                 "/objects/0/scale: expected a scale in [0.0001, 10000] on each axis, got 0"},
        BadStage{"FieldOutOfRange", R"({"objects": [{"components": [{"type": "Holder", "rows": [{"speed": -2}]}]}]})",
                 "/objects/0/components/0/rows/0/speed: expected a number at least 0, got -2"},
        BadStage{"ComponentCheck", R"({"objects": [{"components": [{"type": "Holder", "count": 3}]}]})",
                 "bad.json: /objects/0/components/0/other: missing required reference to Holder"},
        BadStage{"TemplateHoldsItself", R"({"objects": [{"template": "templates/Self.json"}]})",
                 "templates/Self.json: the template holds a copy of itself"},
        BadStage{"ObjectsTooDeep", NestedObjects(40).c_str(),
                 "/children/0/children/0: objects nested deeper than 32 levels"},
        BadStage{"ValuesTooDeep", NestedObjects(20000).c_str(), "bad.json: values nested deeper than 128 levels"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mega
