/*
 * Checks that JSON templates become live object trees. A ComponentRegistry maps type names to
 * components and field readers; a TemplateLibrary built on it takes templates through Add,
 * verifies them with Check and creates objects with Instantiate. Both steps matter, since a
 * template may refer to others that are added before or after it. Two literals, a turret and a
 * base that nests it, serve as content, and error cases replace one piece of the base.
 */
#include <gtest/gtest.h>

#include "engine/content/TemplateLibrary.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace engine::content {
namespace {

// Test component that copies two of its fields in OnCreate. The copies start at -1 and null,
// values the template does not supply, so a creation that ran before the fields were read would
// show.
struct Mover : Component {
  float speed = 0;
  std::vector<std::string> modes;
  GameObject* target = nullptr;
  TemplateRef spawns;
  float speedAtCreate = -1;
  GameObject* targetAtCreate = nullptr;
  void OnCreate() override {
    speedAtCreate = speed;
    targetAtCreate = target;
  }
};

// Has no fields, so it is registered without a reader.
struct Marker : Component {};

// The reader asks for fields by name. Keys it does not ask for are reported as unknown, as the
// 'mods' case below expects, and dropping 'speed' is an error too.
ComponentRegistry Registry() {
  ComponentRegistry r;
  r.Register<Mover>("Mover", [](Mover& m, FieldReader& f) {
    m.speed = f.Float("speed");
    m.modes = f.Strings("modes");
    m.target = f.ObjectRef("target", false);
    m.spawns = f.TemplateField("spawns", false);
  });
  r.Register<Marker>("Marker");
  return r;
}

// Barrel is offset from the turret, and Muzzle has no position of its own, so it sits exactly at
// the barrel. The position check further down relies on this.
const char* kTurret = R"({"root": {"name": "Turret", "layer": "Vehicles",
  "children": [{"name": "Barrel", "position": [0, 1, 2],
                "children": [{"name": "Muzzle", "tag": "Muzzle", "components": [{"type": "Marker"}]}]}]}})";

// Uses the turret in two ways: nested as a child with its own name, position and rotation, and by
// name in 'spawns' for later creation. The target path reaches into the nested copy, so it
// resolves only after that copy's tree is known.
const char* kBase = R"({"name": "Base", "root": {"name": "Base", "tag": "Respawn",
  "components": [{"type": "Mover", "speed": 2.5, "modes": ["a", "b"], "target": "LeftTurret/Barrel/Muzzle", "spawns": "Turret"}],
  "children": [
    {"template": "Turret", "name": "LeftTurret", "position": [-3, 0, 0], "rotation": [0, 90, 0]},
    {"name": "Hidden", "active": false, "scale": [2, 2, 2]}]}})";

TEST(TemplateLibrary, InstantiatesNestedTreesWithFieldsSetBeforeCreate) {
  ComponentRegistry registry = Registry();
  TemplateLibrary lib(registry);
  ContentError error;
  ASSERT_TRUE(lib.Add(kTurret, "Turret.json", &error)) << error.ToString();
  ASSERT_TRUE(lib.Add(kBase, "base.json", &error)) << error.ToString();
  // References between templates are resolved here rather than in Add. The last lines of
  // UnknownNameIsLoggedNotFatal add the base with no turret present, and that succeeds.
  ASSERT_TRUE(lib.Check(&error)) << error.ToString();
  // The names come back sorted, although the turret was added first.
  EXPECT_EQ(lib.Names(), (std::vector<std::string>{"Base", "Turret"}));

  World world;
  GameObject* base = lib.Instantiate("Base", world);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->tag(), "Respawn");
  Transform* left = base->transform().Find("LeftTurret");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->gameObject().layer(), Layers::Index("Vehicles"));  // from the nested template
  EXPECT_NEAR(left->localPosition().x, -3, 1e-5);
  Transform* muzzle = base->transform().Find("LeftTurret/Barrel/Muzzle");
  ASSERT_NE(muzzle, nullptr);
  EXPECT_EQ(muzzle->gameObject().tag(), "Muzzle");
  EXPECT_NE(muzzle->gameObject().GetComponent<Marker>(), nullptr);
  // Barrel at (0, 1, 2) in a turret turned 90 degrees: forward becomes +x.
  const Vec3 p = muzzle->position();
  // The turn takes the barrel's (0, 1, 2) to (2, 1, 0), and the turret's own (-3, 0, 0) brings it
  // to (-1, 1, 0).
  EXPECT_NEAR(p.x, -1, 1e-4);
  EXPECT_NEAR(p.y, 1, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);
  GameObject& hidden = base->transform().Find("Hidden")->gameObject();
  EXPECT_FALSE(hidden.activeSelf());
  EXPECT_EQ(hidden.transform().localScale(), Vec3(2));

  Mover* mover = base->GetComponent<Mover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_EQ(mover->speedAtCreate, 2.5f);
  // The target sits deeper in the tree than the component that refers to it, so the children must
  // exist before OnCreate runs on the base.
  EXPECT_EQ(mover->targetAtCreate, &muzzle->gameObject());
  EXPECT_EQ(mover->modes, (std::vector<std::string>{"a", "b"}));
  GameObject* spawned = mover->spawns.Instantiate(world);
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->name(), "Turret");
  // A template reference makes a new object and does not hand back the turret already nested in
  // the base.
  EXPECT_NE(spawned, &left->gameObject());
}

TEST(TemplateLibrary, ContentErrorsNameFileObjectAndField) {
  struct Case {
    const char* from;
    const char* to;
    const char* expected;
  };
  // Each row replaces one piece of kBase and gives the whole error. Field errors inside a
  // component carry its type, as in 'Mover.speed', and objects below the root are named by their
  // path. The 'Loop' row makes the base contain itself, which would otherwise nest without end.
  const Case cases[] = {
      {R"("speed": 2.5, )", "", "base.json: object 'Base': field 'Mover.speed': missing"},
      {R"("speed": 2.5)", R"("speed": "fast")", "base.json: object 'Base': field 'Mover.speed': expected a number"},
      {R"("modes")", R"("mods")", "base.json: object 'Base': field 'Mover.mods': unknown field"},
      {R"("LeftTurret/Barrel/Muzzle")", R"("LeftTurret/Muzzle")",
       "base.json: object 'Base': field 'Mover.target': no object at path 'LeftTurret/Muzzle'"},
      {R"("spawns": "Turret")", R"("spawns": "Tower")", "base.json: object 'Base': field 'Mover.spawns': no template named 'Tower'"},
      {R"({"name": "Hidden", )", R"({"name": "Hidden", "components": [{"type": "Jetpack"}], )",
       "base.json: object 'Base/Hidden': field 'components': unknown component type 'Jetpack'"},
      {R"("template": "Turret")", R"("template": "Tower")", "base.json: object 'Base/LeftTurret': field 'template': no template named 'Tower'"},
      {R"({"name": "Hidden", )", R"({"template": "Base", "name": "Loop"}, {"name": "Hidden", )",
       "base.json: object 'Base/Loop': field 'template': template 'Base' contains itself"},
      {R"("active": false)", R"("active": 0)", "base.json: object 'Base/Hidden': field 'active': expected true or false"},
      {R"("scale": [2, 2, 2])", R"("scael": [2, 2, 2])", "base.json: object 'Base/Hidden': field 'scael': unknown field"},
  };
  ComponentRegistry registry = Registry();
  for (const Case& c : cases) {
    std::string text = kBase;
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, std::string(c.from).size(), c.to);
    // A new library for each row keeps the templates of the previous one out, as adding 'Base'
    // twice is itself an error. The registry does not depend on the content and can be shared.
    TemplateLibrary lib(registry);
    ContentError error;
    ASSERT_TRUE(lib.Add(kTurret, "Turret.json", &error));
    // Some faults may show in Add and others in Check. The && stops at the first failure, so Check
    // cannot overwrite the error that Add left.
    const bool loaded = lib.Add(text, "base.json", &error) && lib.Check(&error);
    EXPECT_FALSE(loaded) << c.expected;
    EXPECT_EQ(error.ToString(), c.expected);
  }
}

TEST(TemplateLibrary, UnknownNameIsLoggedNotFatal) {
  ComponentRegistry registry = Registry();
  TemplateLibrary lib(registry);
  World world;
  LogCapture log;
  log.Silence();
  EXPECT_EQ(lib.Instantiate("Nothing", world), nullptr);
  EXPECT_TRUE(log.Contains("no template named 'Nothing'"));
  ContentError error;
  ASSERT_TRUE(lib.Add(kBase, "base.json", &error));
  // The name inside the content decides, not the file name, so a second 'Base' from another file
  // is refused.
  EXPECT_FALSE(lib.Add(kBase, "copy.json", &error));
  EXPECT_EQ(error.field, "name");
}

}  // namespace
}  // namespace engine::content

namespace engine::content {
namespace {

// A headless program knows rendering types by name only: content naming them
// still loads, and instances simply lack them.
TEST(TemplateLibrary, IgnoredTypesLoadWithoutBeingCreated) {
  ComponentRegistry registry = Registry();
  registry.Ignore("MeshRenderer");
  TemplateLibrary lib(registry);
  ContentError error;
  // The ignored component's 'mesh' key has no reader to ask for it, yet it must not be reported as
  // an unknown field.
  ASSERT_TRUE(lib.Add(R"({"root": {"name": "Crate", "components": [
      {"type": "MeshRenderer", "mesh": "crate"}, {"type": "Marker"}]}})", "Crate.json", &error));
  ASSERT_TRUE(lib.Check(&error)) << error.ToString();
  World world;
  GameObject* crate = lib.Instantiate("Crate", world);
  ASSERT_NE(crate, nullptr);
  // Marker alone remains, so an ignored type leaves no empty component in its place.
  EXPECT_EQ(crate->components().size(), 1u);
}

}  // namespace
}  // namespace engine::content
