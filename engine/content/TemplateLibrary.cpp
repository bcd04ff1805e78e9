/*
 * Stores parsed templates by name, checks their nesting, component types and fields, and turns a
 * description into live objects. Add parses and stores one file, and Check then walks every stored
 * template twice. Instantiate works in two steps: Build creates the tree and queues each component
 * it adds, then the queue is read through ReadFields, which the check uses too. Only the resolver
 * differs: one searches descriptions, the other live objects. Check should pass before
 * Instantiate, since building skips what it cannot resolve.
 */
#include "engine/content/TemplateLibrary.h"

#include "engine/content/ContentFiles.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/content/FieldReader.h"
#include "engine/content/TemplateParser.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace engine::content {
namespace {

namespace fs = std::filesystem;
// Limits how deeply templates sit inside one another, not how deeply plain children nest. It also
// ends the recursion of Name, Child and Build.
constexpr int kMaxNesting = 16;

// Cuts a reference path at each slash: "a/b" gives "a" and "b", while "" and "." give no parts and
// so mean the root itself. Empty parts are kept, so "a/" gives "a" and "". The views point into
// path, which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  if (path.empty() || path == ".") return parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

// Resolves against a live instance.
class LiveResolver : public ReferenceResolver {
 public:
  LiveResolver(GameObject* root, const TemplateLibrary& lib) : root_(root), lib_(lib) {}
  GameObject* FindObject(std::string_view path, bool* exists) override {
    Transform* cur = &root_->transform();
    for (std::string_view part : SplitPath(path)) {
      Transform* next = nullptr;
      // Siblings may share a name; the first match in child order is taken.
      for (Transform* c : cur->children())
        if (c->gameObject().name() == part) {
          next = c;
          break;
        }
      if (!next) {
        *exists = false;
        return nullptr;
      }
      cur = next;
    }
    *exists = true;
    return &cur->gameObject();
  }
  TemplateRef FindTemplate(std::string_view name) override { return lib_.Ref(name); }

 private:
  GameObject* root_;
  const TemplateLibrary& lib_;
};

// Resolves against the template's description while it is checked.
class DryResolver : public ReferenceResolver {
 public:
  DryResolver(const TemplateNode& root, const TemplateLibrary& lib) : root_(root), lib_(lib) {}
  // No objects exist during the check, so the result is always nullptr and only *exists tells
  // whether the path leads somewhere.
  GameObject* FindObject(std::string_view path, bool* exists) override {
    const TemplateNode* cur = &root_;
    for (std::string_view part : SplitPath(path)) {
      cur = Child(*cur, part, 0);
      if (!cur) break;
    }
    *exists = cur != nullptr;
    return nullptr;
  }
  TemplateRef FindTemplate(std::string_view name) override { return lib_.Ref(name); }

 private:
  // The name the built object will have: the node's own, or else that of the nested template's
  // root, followed through further nesting.
  std::string_view Name(const TemplateNode& n, int depth) const {
    if (n.name) return *n.name;
    const Template* t = lib_.Find(n.templateName);
    return t && depth < kMaxNesting ? Name(t->root, depth + 1) : std::string_view{};
  }
  const TemplateNode* Child(const TemplateNode& n, std::string_view name, int depth) const {
    if (depth > kMaxNesting) return nullptr;
    // An instance has the nested template's children as well as its own. The nested ones are
    // searched first because Build creates them first.
    if (!n.templateName.empty())
      if (const Template* t = lib_.Find(n.templateName))
        if (const TemplateNode* c = Child(t->root, name, depth + 1)) return c;
    for (const TemplateNode& c : n.children)
      if (Name(c, depth) == name) return &c;
    return nullptr;
  }
  const TemplateNode& root_;
  const TemplateLibrary& lib_;
};

// Shared by the check and by Instantiate, so both accept the same fields. "type" and "enabled" are
// skipped because the parser has already handled them. A fault's field gets the component type in
// front, so "mass" becomes "Rigidbody.mass".
bool ReadFields(const ComponentRegistry::Entry& entry, Component& c, const ComponentDesc& desc, const Template& owner,
                const std::string& object, ReferenceResolver& resolver, ContentError* error) {
  FieldReader r(*desc.fields, owner.file, object, &resolver);
  r.Skip("type");
  r.Skip("enabled");
  if (entry.read) entry.read(c, r);
  r.CheckUnread();
  if (r.ok()) return true;
  if (error) {
    *error = *r.error();
    if (!error->field.empty()) error->field = desc.type + "." + error->field;
  }
  return false;
}

}  // namespace

// A component that is built but whose fields are still unread. The desc and owner pointers lead
// into the library's stored templates, so these must stay in place until the queue is done.
struct TemplateLibrary::Pending {
  Component* component;
  const ComponentDesc* desc;
  const Template* owner;
  GameObject* instanceRoot;
  std::string object;
};

bool TemplateLibrary::Add(std::string_view text, const std::string& file, ContentError* error) {
  auto t = TemplateParser::Parse(text, file, fs::path(file).stem().string(), error);
  if (!t) return false;
  // A duplicate is refused rather than replaced, and the message names the file that came first.
  if (templates_.count(t->name)) {
    if (error)
      *error = ContentError{file, "", "name",
                            "another template already has the name '" + t->name + "' (" + templates_[t->name].file + ")"};
    return false;
  }
  // The key is a copy because the stored template keeps its own name, which CheckNode compares and
  // prints.
  std::string name = t->name;
  templates_.emplace(std::move(name), std::move(*t));
  return true;
}

bool TemplateLibrary::LoadFolder(const std::string& dir, ContentError* error) {
  std::vector<std::string> files;
  if (!ContentFiles::ListJson(dir, true, "template folder", &files, error)) return false;
  for (const std::string& f : files) {
    std::string text;
    if (!ContentFiles::ReadText(f, &text, error) || !Add(text, f, error)) return false;
  }
  // Checked only after every file is in, so a template may refer to one from a file that loads
  // later.
  return Check(error);
}

// The stack holds the templates on the current chain of nesting, not all those visited, so one
// template may appear twice side by side.
bool TemplateLibrary::CheckNode(const TemplateNode& node, const Template& owner, std::vector<std::string>& stack,
                                bool fields, ContentError* error) const {
  if (!node.templateName.empty()) {
    const Template* nested = Find(node.templateName);
    if (!nested) {
      if (error) *error = ContentError{owner.file, node.path, "template", "no template named '" + node.templateName + "'"};
      return false;
    }
    // If A nests B and B nests A, the walk from A has the stack [A, B] when it meets A again, and
    // stops there.
    if (std::find(stack.begin(), stack.end(), nested->name) != stack.end() || stack.size() > kMaxNesting) {
      if (error) *error = ContentError{owner.file, node.path, "template", "template '" + nested->name + "' contains itself"};
      return false;
    }
  }
  for (const ComponentDesc& desc : node.components) {
    const ComponentRegistry::Entry* entry = registry_->Find(desc.type);
    // Ignored types pass here, and AddComponents leaves them out when building.
    if (!entry && registry_->IsIgnored(desc.type)) continue;
    if (!entry) {
      if (error) *error = ContentError{owner.file, node.path, "components", "unknown component type '" + desc.type + "'"};
      return false;
    }
    if (!fields) continue;
    // Read into a detached component: checks every field without a world.
    std::unique_ptr<Component> probe = entry->make();
    // Paths start at the root of the template that wrote them, not at the node holding the
    // component.
    DryResolver resolver(owner.root, *this);
    if (!ReadFields(*entry, *probe, desc, owner, node.path, resolver, error)) return false;
  }
  for (const TemplateNode& child : node.children)
    if (!CheckNode(child, owner, stack, fields, error)) return false;
  if (!node.templateName.empty()) {
    const Template* nested = Find(node.templateName);
    // Pushed only around the nested walk and popped before the result is tested, so the stack is
    // the same again on either outcome.
    stack.push_back(nested->name);
    const bool ok = CheckNode(nested->root, *nested, stack, fields, error);
    stack.pop_back();
    if (!ok) return false;
  }
  return true;
}

bool TemplateLibrary::Check(ContentError* error) const {
  // Structure first (nesting, component types), so that field references
  // are only resolved through trees known to be whole.
  for (bool fields : {false, true})
    for (const auto& [name, t] : templates_) {
      // Starting with the template's own name catches one that nests itself directly.
      std::vector<std::string> stack{name};
      if (!CheckNode(t.root, t, stack, fields, error)) return false;
    }
  return true;
}

// The map compares string_view keys without building a string. Adding templates does not move
// existing entries, so the pointer stays valid.
const Template* TemplateLibrary::Find(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : &it->second;
}

std::vector<std::string> TemplateLibrary::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, t] : templates_) names.push_back(name);
  return names;
}

// An unknown name gives an empty reference, which tests false. A filled one points to this library
// and must not outlive it.
TemplateRef TemplateLibrary::Ref(std::string_view name) const {
  if (!Find(name)) return {};
  return TemplateRef{std::string(name), this};
}

void TemplateLibrary::AddComponents(const TemplateNode& node, const Template& owner, GameObject& object,
                                    GameObject* instanceRoot, std::vector<Pending>& pending) const {
  for (const ComponentDesc& desc : node.components) {
    const ComponentRegistry::Entry* entry = registry_->Find(desc.type);
    if (!entry) continue;  // ignored here (Check() refuses types nobody knows)
    // Fields are not read yet, because a reference may name an object that Build has still to
    // create.
    Component& c = object.AddComponent(entry->make());
    if (!desc.enabled) c.SetEnabled(false);
    pending.push_back({&c, &desc, &owner, instanceRoot, node.path});
  }
}

// Creates one node and its subtree. The values set after creation override those of a nested root,
// and depth grows only on entering a nested template.
GameObject* TemplateLibrary::Build(const TemplateNode& node, const Template& owner, World& world, GameObject* parent,
                                   GameObject* instanceRoot, std::vector<Pending>& pending, int depth) const {
  GameObject* o = nullptr;
  if (!node.templateName.empty()) {
    const Template* nested = Find(node.templateName);
    if (!nested || depth > kMaxNesting) return nullptr;
    // Passing nullptr makes the nested root the base for the nested template's own references; the
    // outer components keep the outer root.
    o = Build(nested->root, *nested, world, parent, nullptr, pending, depth + 1);
    if (!o) return nullptr;
  } else {
    o = &world.CreateObject(node.name.value_or(""), parent);
  }
  // Only the root node of a template arrives without an instance root, and it becomes that root
  // itself.
  if (!instanceRoot) instanceRoot = o;
  if (node.name) o->SetName(*node.name);
  if (node.tag) o->SetTag(*node.tag);
  // The parser refuses unknown layers; a negative index would otherwise become layer 0.
  if (node.layer) o->SetLayer(std::max(Layers::Index(*node.layer), 0));
  Transform& t = o->transform();
  if (node.position) t.SetLocalPosition(*node.position);
  if (node.rotation) t.SetLocalEulerAngles(*node.rotation);
  if (node.scale) t.SetLocalScale(*node.scale);
  AddComponents(node, owner, *o, instanceRoot, pending);
  for (const TemplateNode& child : node.children) Build(child, owner, world, o, instanceRoot, pending, depth);
  if (node.active) o->SetActive(*node.active);
  return o;
}

GameObject* TemplateLibrary::Instantiate(std::string_view name, World& world, GameObject* parent) const {
  const Template* t = Find(name);
  if (!t) {
    Log::Error("no template named '" + std::string(name) + "'");
    return nullptr;
  }
  // The scope must stay open until all fields are read, as OnCreate runs when it closes.
  World::CreationScope scope(world);
  std::vector<Pending> pending;
  GameObject* root = Build(t->root, *t, world, parent, nullptr, pending, 0);
  for (const Pending& p : pending) {
    const ComponentRegistry::Entry* entry = registry_->Find(p.desc->type);
    // Each component needs its own resolver because components from nested templates have
    // different instance roots. A read error is logged and the remaining components are still
    // read.
    LiveResolver resolver(p.instanceRoot, *this);
    ContentError error;
    if (!ReadFields(*entry, *p.component, *p.desc, *p.owner, p.object, resolver, &error)) Log::Error(error.ToString());
  }
  return root;
}

}  // namespace engine::content
