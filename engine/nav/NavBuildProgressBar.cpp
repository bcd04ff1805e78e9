#include "engine/nav/NavBuildProgressBar.h"

#include <algorithm>
#include <cmath>

namespace engine {

void NavBuildProgressBar::operator()(float fraction) {
  if (!out_) return;
  const int percent = static_cast<int>(std::floor(std::clamp(std::isfinite(fraction) ? fraction : 0.0f, 0.0f, 1.0f) * 100));
  if (percent == shown_) return;
  shown_ = percent;
  constexpr int kWidth = 20;
  const int filled = percent * kWidth / 100;
  std::fprintf(out_, "\r%s [%s%s] %3d%%", label_.c_str(), std::string(static_cast<size_t>(filled), '#').c_str(),
               std::string(static_cast<size_t>(kWidth - filled), '.').c_str(), percent);
  if (percent == 100) std::fputc('\n', out_);
  std::fflush(out_);
}

}  // namespace engine
