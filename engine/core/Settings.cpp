/*
 * Keeps every setting as text in one map. The constructor fills in the defaults, Load finds a file
 * and LoadText merges its values, and ApplyOverride and Set write directly; the latest write wins,
 * so overrides belong after Load. The table in Keys() decides which names and types a file may
 * use, while overrides and Set do not consult it. The typed getters parse the text anew on each
 * call.
 */
#include "engine/core/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <toml++/toml.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

const Settings::Key* FindKey(const std::string& name) {
  for (const auto& k : Settings::Keys())
    if (name == k.name) return &k;
  return nullptr;
}

// A table is known when some key lives below it ("match" for "match.map").
bool IsKnownTable(const std::string& name) {
  // The dot makes the match end at a whole name: "mat" does not pass for "match.map". A key
  // shorter than the prefix yields a shorter substring and so never matches.
  const std::string prefix = name + ".";
  for (const auto& k : Settings::Keys())
    if (std::string_view(k.name).substr(0, prefix.size()) == prefix) return true;
  return false;
}

const char* Expected(Settings::Type type) {
  switch (type) {
    case Settings::Type::String: return "a string";
    case Settings::Type::Int: return "an integer";
    case Settings::Type::Float: return "a number";
    case Settings::Type::Bool: return "true or false";
  }
  return "";
}

// The value as stored text, or nullopt when it is not of the key's type.
std::optional<std::string> Convert(const toml::node& v, Settings::Type type) {
  switch (type) {
    case Settings::Type::String:
      if (const auto* s = v.as_string()) return s->get();
      break;
    case Settings::Type::Int:
      if (const auto* i = v.as_integer()) {
        const auto n = i->get();
        // TOML integers have 64 bits. A value such as 3000000000 is refused here, so what is
        // stored from a file fits the int that GetInt returns.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return std::to_string(n);
      }
      break;
    case Settings::Type::Float:
      // A whole number is accepted for a Float key, so a file may say 2 instead of 2.0.
      if (const auto* i = v.as_integer()) return std::to_string(i->get());
      if (const auto* f = v.as_floating_point()) {
        std::ostringstream os;
        // The stream's default precision keeps six significant digits: 0.12345678 is stored as
        // 0.123457.
        os << f->get();
        return os.str();
      }
      break;
    case Settings::Type::Bool:
      if (const auto* b = v.as_boolean()) return b->get() ? "true" : "false";
      break;
  }
  return std::nullopt;
}

// Walks a parsed file and gathers converted values and error texts without touching the settings,
// so LoadText can reject the whole file and report all type errors in one message.
struct Reader {
  std::string origin;
  std::map<std::string, std::string> values;
  std::string errors;

  void Table(const toml::table& t, const std::string& prefix) {
    for (auto&& [k, v] : t) {
      // Inside [match], the entry map arrives with prefix "match" and becomes "match.map", the
      // form used in Keys().
      const std::string key = prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str());
      const Settings::Key* known = FindKey(key);
      // Only a table whose name is not itself a key is entered. A table given for lobby.port goes
      // on to Convert, which refuses it with "must be an integer".
      if (const auto* sub = v.as_table(); sub && !known) {
        if (IsKnownTable(key)) Table(*sub, key);
        else Log::Warning("settings file " + origin + ": unknown table [" + key + "] is ignored");
        continue;
      }
      // The reverse case: a plain value such as match = 3 where keys are expected below the name.
      if (!known && IsKnownTable(key)) {
        errors += (errors.empty() ? "" : "; ") + key + " must be a table";
        continue;
      }
      if (!known) {
        Log::Warning("settings file " + origin + ": unknown key " + key + " is ignored");
        continue;
      }
      if (auto text = Convert(v, known->type)) {
        values[key] = *text;
      } else {
        std::string why = key + " must be " + Expected(known->type);
        // Convert refuses an integer for an Int key only when it is out of range, so the message
        // names the range.
        if (known->type == Settings::Type::Int && v.is_integer()) why += " that fits in 32 bits";
        errors += (errors.empty() ? "" : "; ") + why;
      }
    }
  }
};

}  // namespace

const std::vector<Settings::Key>& Settings::Keys() {
  static const std::vector<Key> keys = {
      {"lobby.host", Type::String, "127.0.0.1"},
      {"lobby.port", Type::Int, "8964"},
      {"lobby.community_link", Type::String, "https://community.tarnova.example/invite"},
      {"lobby.support_email", Type::String, "support@tarnova.example"},
      {"ads.unit_id", Type::String, "tarnova-interstitial-test"},
      {"server.address", Type::String, ""},
      {"server.port", Type::Int, "7777"},
      {"server.name", Type::String, "TARNOVA server"},
      {"data.dir", Type::String, ""},
      {"client.target_fps", Type::Int, "60"},
      // A dedicated server's match; its options override these.
      {"match.map", Type::String, nullptr},
      {"match.mode", Type::String, nullptr},
      {"match.time", Type::Int, nullptr},
      {"match.blue_bots", Type::Int, nullptr},
      {"match.red_bots", Type::Int, nullptr},
      {"match.difficulty", Type::Int, nullptr},
  };
  return keys;
}

// Keys with a null default get no entry, so Has is false for them until a file or an override sets
// them; this tells an unset match option from one set to 0.
Settings::Settings() {
  for (const auto& k : Keys())
    if (k.defaultValue) values_[k.name] = k.defaultValue;
}

// An explicit path is the only candidate. Otherwise the order is the order of preference, and an
// empty variable counts as unset. With XDG_CONFIG_HOME=/cfg the list holds
// /cfg/tarnova/tarnova.toml and HOME is not looked at.
std::vector<std::string> Settings::SearchPath(const std::string& explicitPath) {
  std::vector<std::string> paths;
  if (!explicitPath.empty()) {
    paths.push_back(explicitPath);
    return paths;
  }
  if (const char* env = std::getenv("TARNOVA_CONFIG"); env && *env) paths.emplace_back(env);
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    paths.push_back(std::string(xdg) + "/tarnova/tarnova.toml");
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    paths.push_back(std::string(home) + "/.config/tarnova/tarnova.toml");
  }
  paths.emplace_back("tarnova.toml");
  return paths;
}

bool Settings::Load(const std::string& explicitPath, std::string* error) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // The first path that exists decides the result, even when it turns out unusable; later files
  // are neither tried nor merged. When none exists the call succeeds and the values stay as they
  // were.
  for (const std::string& path : SearchPath(explicitPath)) {
    std::error_code ec;
    // The error_code form reports a failed lookup through the returned status instead of throwing.
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
      if (!explicitPath.empty()) return fail("settings file " + path + " does not exist");
      continue;
    }
    if (!fs::is_regular_file(status)) return fail("settings file " + path + " is not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("settings file " + path + " cannot be read (" + std::strerror(errno) + ")");
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return fail("settings file " + path + " cannot be read (" + std::strerror(errno) + ")");
    return LoadText(ss.str(), path, error);
  }
  return true;
}

bool Settings::LoadText(const std::string& text, const std::string& origin, std::string* error) {
  toml::table table;
  try {
    table = toml::parse(text, origin);
  } catch (const toml::parse_error& e) {
    if (error) {
      std::ostringstream os;
      os << "settings file " << origin << ": " << e.description() << " (line " << e.source().begin.line << ")";
      *error = os.str();
    }
    return false;
  }
  Reader reader{origin, {}, {}};
  reader.Table(table, "");
  if (!reader.errors.empty()) {
    if (error) *error = "settings file " + origin + ": " + reader.errors;
    return false;
  }
  // Reached only after parsing and type checks have passed. Keys the file leaves out keep their
  // present values.
  for (auto& [k, v] : reader.values) values_[k] = std::move(v);
  source_ = origin;
  return true;
}

bool Settings::ApplyOverride(const std::string& assignment) {
  const size_t eq = assignment.find('=');
  // Splits at the first '=', so "server.name=a=b" stores "a=b". An empty name is refused, an empty
  // value is accepted.
  if (eq == std::string::npos || eq == 0) return false;
  values_[assignment.substr(0, eq)] = assignment.substr(eq + 1);
  return true;
}

void Settings::Set(const std::string& key, const std::string& value) { values_[key] = value; }

// A missing key reads as empty text, which the typed getters turn into 0, 0.0 or false; use Has to
// tell the difference.
std::string Settings::GetString(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

int Settings::GetInt(const std::string& key) const {
  const std::string v = GetString(key);
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  // An unmoved end pointer means no number was found: "fast" gives 0, while "60fps" gives 60
  // because trailing text is ignored.
  return end == v.c_str() ? 0 : static_cast<int>(n);
}

double Settings::GetFloat(const std::string& key) const {
  const std::string v = GetString(key);
  char* end = nullptr;
  const double d = std::strtod(v.c_str(), &end);
  return end == v.c_str() ? 0.0 : d;
}

bool Settings::GetBool(const std::string& key) const {
  const std::string v = GetString(key);
  // The comparison is exact, so "True" reads as false. Booleans from a file arrive as "true" or
  // "false" from Convert.
  return v == "true" || v == "1" || v == "yes" || v == "on";
}

bool Settings::Has(const std::string& key) const { return values_.count(key) > 0; }

}  // namespace engine
