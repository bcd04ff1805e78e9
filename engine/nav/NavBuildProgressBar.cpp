/*
 * Draws a text progress bar, redrawn in place on a terminal and written as separate lines
 * elsewhere.
 */
#include "engine/nav/NavBuildProgressBar.h"

#include <algorithm>
#include <cmath>

#include <unistd.h>

namespace engine {

// An explicit choice wins; otherwise the stream is asked whether it is a terminal.
NavBuildProgressBar::NavBuildProgressBar(std::FILE* out, std::string label, std::optional<bool> terminal)
    : out_(out), label_(std::move(label)), terminal_(terminal ? *terminal : out && isatty(fileno(out)) == 1) {}

void NavBuildProgressBar::operator()(float fraction) {
  if (!out_) return;
  // Rounding down keeps 100 for the real end: 0.999 shows 99. A fraction that is not finite counts
  // as 0.
  const int percent = static_cast<int>(std::floor(std::clamp(std::isfinite(fraction) ? fraction : 0.0f, 0.0f, 1.0f) * 100));
  if (percent == shown_) return;
  // A log file or pipe gets one line a quarter instead of a redrawn bar.
  if (!terminal_ && percent / 25 == shown_ / 25 && shown_ >= 0) return;
  shown_ = percent;
  constexpr int kWidth = 20;
  // Whole-number division: 37 percent fills 7 of the 20 places.
  const int filled = percent * kWidth / 100;
  std::fprintf(out_, "%s%s [%s%s] %3d%%", terminal_ ? "\r" : "", label_.c_str(), std::string(static_cast<size_t>(filled), '#').c_str(),
               std::string(static_cast<size_t>(kWidth - filled), '.').c_str(), percent);
  // On a terminal the line stays open until 100 so the next "\r" can overwrite it; the flush makes
  // it appear without a newline.
  if (percent == 100 || !terminal_) std::fputc('\n', out_);
  std::fflush(out_);
}

}  // namespace engine
