#pragma once
// The fonts text is drawn with, found on the system (Debian's Noto and DejaVu
// packages under /usr/share/fonts), and the per-script fallback that picks
// the face for each character: Arabic and Devanagari have fonts of their own,
// Han characters use the Chinese, Japanese or Korean design as the text
// suggests, everything else the main font and then the others in turn.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/text/FontFace.h"

namespace engine::ui {

enum class FontRole { Main, Symbols, Arabic, Devanagari, CjkJapanese, CjkKorean, CjkSimplified, CjkTraditional, Count };

// Which design Han characters take.
enum class CjkVariant { Simplified, Japanese, Korean, Traditional };

class FontLibrary {
 public:
  // Searches `fontDirs` (recursively) for the known font files.
  explicit FontLibrary(std::vector<std::string> fontDirs = {"/usr/share/fonts"});
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The process's library over the system fonts, made on first use.
  static FontLibrary& Default();

  bool HasRole(FontRole role) const { return !files_[static_cast<int>(role)].path.empty(); }
  const std::string& PathOf(FontRole role) const { return files_[static_cast<int>(role)].path; }
  // The face of `role` at `pixelSize` (shared, made on first use); nullptr when
  // the font is missing.
  FontFace* Face(FontRole role, int pixelSize);
  // The face to draw `codepoint` with; the main face when no font has it.
  FontFace* FaceFor(char32_t codepoint, int script, CjkVariant cjk, int pixelSize);

  // The design of Han characters in texts without kana or hangul (set from
  // the player's language: Japanese, Korean or Chinese).
  void SetPreferredCjk(CjkVariant v) { preferredCjk_ = v; }
  CjkVariant preferredCjk() const { return preferredCjk_; }

  // All faces made so far (the renderer uploads their atlases).
  std::vector<FontFace*> faces() const;

 private:
  struct File {
    std::string path;
    int index = 0;
  };
  FT_LibraryRec_* ft_ = nullptr;
  CjkVariant preferredCjk_ = CjkVariant::Simplified;
  File files_[static_cast<int>(FontRole::Count)];
  std::map<std::pair<int, int>, std::unique_ptr<FontFace>> faces_;  // (role, size)
};

}  // namespace engine::ui
