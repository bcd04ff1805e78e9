/*
 * Finds the font files once, at construction, and hands out faces opened from them on demand. The
 * constructor indexes the directories by file name and settles one file per role; Face opens that
 * file at a given pixel size and caches the result; FaceFor asks Face for role after role until a
 * face has the character. The cache owns the faces, so the pointers hold until the library is
 * destroyed.
 */
#include "engine/ui/text/FontLibrary.h"

#include <filesystem>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "engine/core/Log.h"

namespace engine::ui {
namespace {

struct Wanted {
  FontRole role;
  const char* file;
  int index;
};

// In order of preference within a role.
constexpr Wanted kWanted[] = {
    {FontRole::Main, "NotoSans-Regular.ttf", 0},
    {FontRole::Main, "DejaVuSans.ttf", 0},
    {FontRole::Symbols, "DejaVuSans.ttf", 0},
    {FontRole::Arabic, "NotoSansArabic-Regular.ttf", 0},
    {FontRole::Arabic, "NotoNaskhArabic-Regular.ttf", 0},
    {FontRole::Devanagari, "NotoSansDevanagari-Regular.ttf", 0},
    {FontRole::CjkJapanese, "NotoSansCJK-Regular.ttc", 0},
    {FontRole::CjkKorean, "NotoSansCJK-Regular.ttc", 1},
    {FontRole::CjkSimplified, "NotoSansCJK-Regular.ttc", 2},
    {FontRole::CjkTraditional, "NotoSansCJK-Regular.ttc", 3},
};

}  // namespace

FontLibrary::FontLibrary(std::vector<std::string> fontDirs) {
  if (FT_Init_FreeType(&ft_) != 0) {
    Log::Error("text: FreeType could not start");
    ft_ = nullptr;
    return;
  }
  namespace fs = std::filesystem;
  // emplace keeps the first path seen for a name, so a directory listed earlier wins over a later
  // one.
  std::map<std::string, std::string> found;  // file name -> path
  for (const std::string& dir : fontDirs) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec)) found.emplace(it->path().filename().string(), it->path().string());
    }
  }
  for (const Wanted& w : kWanted) {
    File& f = files_[static_cast<int>(w.role)];
    // The first match in table order keeps the role: with both Main files installed,
    // NotoSans-Regular.ttf stays and DejaVuSans.ttf serves as Symbols alone.
    if (!f.path.empty()) continue;
    if (auto it = found.find(w.file); it != found.end()) f = {it->second, w.index};
  }
  if (!HasRole(FontRole::Main)) Log::Error("text: no main font found (install fonts-noto-core)");
  if (!HasRole(FontRole::CjkSimplified)) Log::Warning("text: no CJK font found (install fonts-noto-cjk)");
}

FontLibrary::~FontLibrary() {
  // FT_Done_FreeType also destroys the faces still open in the library, so the FontFace objects
  // that point at them have to go first.
  faces_.clear();
  if (ft_) FT_Done_FreeType(ft_);
}

FontLibrary& FontLibrary::Default() {
  static FontLibrary library;
  return library;
}

FontFace* FontLibrary::Face(FontRole role, int pixelSize) {
  const int r = static_cast<int>(role);
  if (files_[r].path.empty() || pixelSize <= 0) return nullptr;
  auto key = std::pair{r, pixelSize};
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second.get();
  auto face = FontFace::Open(ft_, files_[r].path, files_[r].index, pixelSize);
  if (!face) Log::Warning("text: cannot open font " + files_[r].path);
  // A failed open is stored as nullptr too, so such a file is tried and logged once per role and
  // size.
  return (faces_[key] = std::move(face)).get();
}

FontFace* FontLibrary::FaceFor(char32_t cp, int script, CjkVariant cjk, int pixelSize) {
  FontRole cjkRole = FontRole::CjkSimplified;
  if (cjk == CjkVariant::Japanese) cjkRole = FontRole::CjkJapanese;
  else if (cjk == CjkVariant::Korean) cjkRole = FontRole::CjkKorean;
  else if (cjk == CjkVariant::Traditional) cjkRole = FontRole::CjkTraditional;

  // One script-specific role at most, then five fixed ones, so six of the eight slots can fill. A
  // Hangul character tries CjkKorean, Main, Symbols, Arabic, Devanagari and then the role for
  // `cjk`.
  FontRole order[8];
  int n = 0;
  const auto s = static_cast<hb_script_t>(script);
  if (s == HB_SCRIPT_ARABIC) order[n++] = FontRole::Arabic;
  if (s == HB_SCRIPT_DEVANAGARI) order[n++] = FontRole::Devanagari;
  if (s == HB_SCRIPT_HAN || s == HB_SCRIPT_HIRAGANA || s == HB_SCRIPT_KATAKANA || s == HB_SCRIPT_HANGUL ||
      s == HB_SCRIPT_BOPOMOFO)
    order[n++] = s == HB_SCRIPT_HANGUL ? FontRole::CjkKorean
                 : (s == HB_SCRIPT_HIRAGANA || s == HB_SCRIPT_KATAKANA) ? FontRole::CjkJapanese
                                                                         : cjkRole;
  order[n++] = FontRole::Main;
  order[n++] = FontRole::Symbols;
  order[n++] = FontRole::Arabic;
  order[n++] = FontRole::Devanagari;
  order[n++] = cjkRole;
  for (int i = 0; i < n; ++i) {
    FontFace* f = Face(order[i], pixelSize);
    if (f && f->HasGlyph(cp)) return f;
  }
  // No font has the character, but the caller still needs a face to draw with; the result is
  // nullptr when neither Main nor Symbols can be opened.
  FontFace* main = Face(FontRole::Main, pixelSize);
  return main ? main : Face(FontRole::Symbols, pixelSize);
}

std::vector<FontFace*> FontLibrary::faces() const {
  std::vector<FontFace*> out;
  for (auto& [k, f] : faces_)
    if (f) out.push_back(f.get());
  return out;
}

}  // namespace engine::ui
