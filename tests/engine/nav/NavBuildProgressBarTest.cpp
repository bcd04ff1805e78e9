#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/nav/NavBuildProgressBar.h"

namespace {

std::string Drawn(std::initializer_list<float> fractions) {
  std::FILE* f = std::tmpfile();
  engine::NavBuildProgressBar bar(f, "nav");
  for (float x : fractions) bar(x);
  std::rewind(f);
  std::string out;
  for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<char>(c));
  std::fclose(f);
  return out;
}

TEST(NavBuildProgressBarTest, RedrawsInPlaceOnlyWhenThePercentageChanges) {
  EXPECT_EQ(Drawn({0.0f, 0.001f, 0.5f, 0.504f, 1.0f}),
            "\rnav [....................]   0%"
            "\rnav [##########..........]  50%"
            "\rnav [####################] 100%\n");
  EXPECT_EQ(Drawn({-3.0f, 7.0f}), "\rnav [....................]   0%\rnav [####################] 100%\n")
      << "out-of-range fractions are clamped";
}

}  // namespace
