/*
 * Turns JSON gun files into GunDefinition records, and those records into gun objects in a world.
 * LoadFolder passes each file to ParseFile, which reads, checks and stores one definition; guns_
 * keeps load order while index_ maps a gun id to its position there. Create builds the object tree
 * for one definition, and CreateTemplates does so for the whole catalog. Optional parts get an
 * object only if the definition asks for them, and Gun relies on the empty handles to tell which
 * attachments it lacks.
 */
#include "game/weapons/GunCatalog.h"

#include "engine/content/ContentFiles.h"

#include <algorithm>

#include "engine/content/FieldReader.h"
#include "engine/core/Json.h"
#include "game/weapons/Gun.h"
#include "game/weapons/GunSkinMesh.h"
#include "game/weapons/HMG.h"
#include "game/weapons/GunStatFields.h"
#include "game/world/types/Attachment.h"
#include "game/world/types/Skin.h"

namespace game {

namespace {

using engine::content::ContentError;
using engine::content::FieldReader;

bool AttachmentByName(const std::string& name, std::int32_t* out) {
  if (name == "RedDot") *out = ToInt(Attachment::RedDot);
  else if (name == "ACOG") *out = ToInt(Attachment::ACOG);
  else if (name == "Suppressor") *out = ToInt(Attachment::Suppressor);
  else return false;
  return true;
}

// Problems are recorded in the reader rather than returned, so the result may be used only if
// r.ok() holds afterwards.
GunDefinition Read(FieldReader& r) {
  GunDefinition g;
  g.file = r.file();
  g.gunId = r.String("gunId");
  // Checked only while the reader is ok, so a gunId that could not be read is not also reported as
  // empty.
  if (r.ok() && g.gunId.empty()) r.Fail("gunId", "must not be empty");
  g.displayName = r.String("displayName", g.gunId);
  ReadGunStatFields(r, g);

  g.skins = r.Ints("skins", ToInt(Skin::None), ToInt(Skin::Red));
  // Create enables only skin 0, so a gun that did not offer it would start with no visible skin.
  if (r.ok() && (g.skins.empty() || g.skins.front() != ToInt(Skin::None)))
    r.Fail("skins", "must start with the default skin 0");
  for (const std::string& a : r.Strings("attachments")) {
    std::int32_t v = 0;
    if (!AttachmentByName(a, &v)) {
      r.Fail("attachments", "unknown attachment '" + a + "' (RedDot, ACOG or Suppressor)");
      break;
    }
    g.attachments.push_back(v);
  }
  g.animationSet = r.String("animationSet");
  g.muzzleSprites = r.Strings("muzzleSprites");
  g.sizeMuzzleSprites = r.Strings("sizeMuzzleSprites");
  if (auto s = r.Object("sounds")) {
    g.gunSound = s->String("shot");
    g.reloadSound = s->String("reload");
    // An empty name is allowed here: Create then makes no ReloadBoltSound object.
    g.reloadBoltSound = s->String("bolt", "");
  }
  // Part positions are metres from the gun's origin: within 10 m.
  if (auto p = r.Object("parts")) {
    g.localPosition = p->Vector3("localPosition", -10.0f, 10.0f);
    g.raycastAnchor = p->Vector3("raycastAnchor", -10.0f, 10.0f);
    g.muzzle = p->Vector3("muzzle", -10.0f, 10.0f);
    g.sights = p->Vector3("sights", -10.0f, 10.0f);
    // Falls back to the muzzle position, so muzzle has to be read first.
    g.suppressorPosition = p->Vector3("suppressor", g.muzzle, -10.0f, 10.0f);
  }
  // Without a mount record the defaults of GunDefinition stay: 45 degrees of yaw and 15 of pitch.
  if (auto m = r.Object("mount", false)) {
    g.maxHorizontalRotation = m->Float("maxHorizontalRotation", g.maxHorizontalRotation, 0, 180);
    g.maxPitch = m->Float("maxPitch", g.maxPitch, 0, 89);
    g.mountCamera = m->Vector3("camera", g.mountCamera, -10.0f, 10.0f);
  }
  return g;
}

engine::GameObject& Part(engine::World& w, engine::GameObject& root, const char* name, engine::Vec3 pos) {
  engine::GameObject& o = w.CreateObject(name, &root);
  o.transform().SetLocalPosition(pos);
  return o;
}

bool Accepts(const GunDefinition& g, Attachment a) {
  return std::find(g.attachments.begin(), g.attachments.end(), ToInt(a)) != g.attachments.end();
}

}  // namespace

bool GunCatalog::ParseFile(const std::string& text, const std::string& file, ContentError* error) {
  // With these arguments the parser does not throw on malformed text but returns a discarded
  // value.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (error) *error = ContentError{file, "", "", "not a JSON object"};
    return false;
  }
  FieldReader r(j, file, "");
  GunDefinition g = Read(r);
  // The second test of ok() also rejects the file for a fault that CheckUnread records.
  if (r.ok()) r.CheckUnread();
  if (!r.ok()) {
    if (error) *error = *r.error();
    return false;
  }
  if (index_.count(g.gunId) != 0) {
    if (error)
      *error = ContentError{file, "", "gunId",
                            "duplicate gun id '" + g.gunId + "' (also in " + guns_[index_[g.gunId]].file + ")"};
    return false;
  }
  // The size before push_back is the new record's position, and the id must be used before g is
  // moved from.
  index_[g.gunId] = guns_.size();
  guns_.push_back(std::move(g));
  return true;
}

bool GunCatalog::LoadFolder(const std::string& dir, ContentError* error) {
  std::vector<std::string> files;
  if (!engine::content::ContentFiles::ListJson(dir, false, "gun folder", &files, error)) return false;
  for (const std::string& f : files) {
    std::string text;
    // Definitions from files before the failing one remain in the catalog.
    if (!engine::content::ContentFiles::ReadText(f, &text, error) || !ParseFile(text, f, error)) return false;
  }
  return true;
}

// The pointer leads into guns_, so parsing another file may invalidate it.
const GunDefinition* GunCatalog::Find(const std::string& gunId) const {
  auto it = index_.find(gunId);
  return it == index_.end() ? nullptr : &guns_[it->second];
}

Gun& GunCatalog::Create(engine::World& w, const GunDefinition& d, engine::GameObject* parent) {
  engine::World::CreationScope scope(w);
  engine::GameObject& root = w.CreateObject(d.gunId, parent);
  root.transform().SetLocalPosition(d.localPosition);
  Gun& g = d.isHMG ? root.AddComponent<HMG>() : root.AddComponent<Gun>();
  // Copies just the GunStats part of the definition; the other fields are carried over one by one.
  static_cast<GunStats&>(g) = d;
  if (auto* mounted = dynamic_cast<HMG*>(&g)) {
    mounted->maxHorizontalRotation = d.maxHorizontalRotation;
    mounted->maxPitch = d.maxPitch;
    mounted->tripod = &Part(w, root, "Tripod", engine::Vec3(0));
    mounted->cameraPoint = &Part(w, root, "Camera", d.mountCamera);
  }
  g.muzzleSprites = d.muzzleSprites;
  g.sizeMuzzleSprites = d.sizeMuzzleSprites;
  g.raycastAnchor = &Part(w, root, "RaycastAnchor", d.raycastAnchor);
  engine::GameObject& muzzle = Part(w, root, "Muzzle", d.muzzle);
  muzzle.SetActive(false);  // shown only while a flash is displayed
  g.muzzleRenderer = &muzzle;
  // A child of the muzzle, so it is hidden with it and follows when a suppressor moves the flash.
  g.sizeMuzzleRenderer = &Part(w, muzzle, "SizeMuzzle", engine::Vec3(0));
  g.gunSound = &Part(w, root, "GunSound", engine::Vec3(0));
  g.reloadSound = &Part(w, root, "ReloadSound", engine::Vec3(0));
  if (!d.reloadBoltSound.empty()) g.reloadBoltSound = &Part(w, root, "ReloadBoltSound", engine::Vec3(0));
  if (d.scoped) {
    engine::GameObject& scope = Part(w, root, "Scope", engine::Vec3(0));
    scope.SetActive(false);
    g.scopeRenderer = &scope;
  }
  for (std::int32_t s : d.skins) {
    engine::GameObject& skin = Part(w, root, ("Skin" + std::to_string(s)).c_str(), engine::Vec3(0));
    auto& mesh = skin.AddComponent<GunSkinMesh>();
    mesh.skin = s;
    // Skins are switched by renderer, so the skin objects stay active and only the default one
    // starts enabled.
    mesh.SetEnabled(s == ToInt(Skin::None));
    g.skins.push_back(Camo{s, {&mesh}});
  }
  g.gunAnimationController = d.animationSet;
  g.regularSights = &Part(w, root, "Sights", d.sights);
  // The red dot and the ACOG sit where the regular sights are and stay hidden until SetAttachment
  // shows them.
  if (Accepts(d, Attachment::RedDot)) {
    g.redDot = &Part(w, root, "RedDot", d.sights);
    g.redDot->SetActive(false);
  }
  if (Accepts(d, Attachment::ACOG)) {
    g.acog = &Part(w, root, "Acog", d.sights);
    g.acog->SetActive(false);
    engine::GameObject& acogScope = Part(w, root, "AcogScope", engine::Vec3(0));
    acogScope.SetActive(false);
    g.acogScopeRenderer = &acogScope;
  }
  if (Accepts(d, Attachment::Suppressor)) {
    g.suppressor = &Part(w, root, "Suppressor", d.suppressorPosition);
    g.suppressor->SetActive(false);
  }
  g.gunId = d.gunId;
  return g;
}

std::vector<Gun*> GunCatalog::CreateTemplates(engine::World& world, engine::GameObject* parent) const {
  std::vector<Gun*> out;
  out.reserve(guns_.size());
  for (const GunDefinition& d : guns_) {
    Gun& g = Create(world, d, parent);
    g.gameObject().SetActive(false);
    out.push_back(&g);
  }
  return out;
}

}  // namespace game
