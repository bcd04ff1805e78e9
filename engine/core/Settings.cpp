#include "engine/core/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <toml++/toml.h>

namespace engine {
namespace {

// Built-in defaults of every setting the programs read.
const std::map<std::string, std::string>& Defaults() {
  static const std::map<std::string, std::string> d = {
      {"lobby.host", "127.0.0.1"},
      {"lobby.port", "8964"},
      {"lobby.community_link", "https://community.tarnova.example/invite"},
      {"lobby.support_email", "support@tarnova.example"},
      {"ads.unit_id", "tarnova-interstitial-test"},
      {"server.address", ""},
      {"server.port", "7777"},
      {"server.name", "TARNOVA server"},
      {"data.dir", ""},
      {"client.target_fps", "60"},
  };
  return d;
}

void Flatten(const toml::table& t, const std::string& prefix, std::map<std::string, std::string>& out) {
  for (auto&& [k, v] : t) {
    const std::string key = prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str());
    if (const auto* sub = v.as_table()) {
      Flatten(*sub, key, out);
    } else if (const auto* s = v.as_string()) {
      out[key] = s->get();
    } else if (const auto* i = v.as_integer()) {
      out[key] = std::to_string(i->get());
    } else if (const auto* f = v.as_floating_point()) {
      std::ostringstream os;
      os << f->get();
      out[key] = os.str();
    } else if (const auto* b = v.as_boolean()) {
      out[key] = b->get() ? "true" : "false";
    }
  }
}

}  // namespace

Settings::Settings() : values_(Defaults()) {}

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
  for (const std::string& path : SearchPath(explicitPath)) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      if (!explicitPath.empty()) {
        if (error) *error = "settings file " + path + " does not exist";
        return false;
      }
      continue;
    }
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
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
  Flatten(table, "", values_);
  source_ = origin;
  return true;
}

bool Settings::ApplyOverride(const std::string& assignment) {
  const size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  values_[assignment.substr(0, eq)] = assignment.substr(eq + 1);
  return true;
}

void Settings::Set(const std::string& key, const std::string& value) { values_[key] = value; }

std::string Settings::GetString(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

int Settings::GetInt(const std::string& key) const {
  const std::string v = GetString(key);
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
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
  return v == "true" || v == "1" || v == "yes" || v == "on";
}

bool Settings::Has(const std::string& key) const { return values_.count(key) > 0; }

}  // namespace engine
