/*
 * Compares the progress bar's exact output, captured through a temporary file, in its terminal and
 * plain file modes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/nav/NavBuildProgressBar.h"

namespace {

std::string Drawn(std::initializer_list<float> fractions, bool terminal = true) {
  std::FILE* f = std::tmpfile();
  engine::NavBuildProgressBar bar(f, "nav", terminal);
  for (float x : fractions) bar(x);
  std::rewind(f);
  std::string out;
  for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<char>(c));
  std::fclose(f);
  return out;
}

TEST(NavBuildProgressBarTest, RedrawsInPlaceOnlyWhenThePercentageChanges) {
  // Five fractions give three draws: 0.001 still shows 0% and 0.504 still shows 50%.
  EXPECT_EQ(Drawn({0.0f, 0.001f, 0.5f, 0.504f, 1.0f}),
            "\rnav [....................]   0%"
            "\rnav [##########..........]  50%"
            "\rnav [####################] 100%\n");
  EXPECT_EQ(Drawn({-3.0f, 7.0f}), "\rnav [....................]   0%\rnav [####################] 100%\n")
      << "out-of-range fractions are clamped";
}

TEST(NavBuildProgressBarTest, WritesALineAQuarterIntoAFile) {
  // 0.1 and 0.3 write nothing because they enter no new quarter. 0.26 fills 5 of 20 cells, as 5.2
  // is rounded down.
  EXPECT_EQ(Drawn({0.0f, 0.1f, 0.26f, 0.3f, 0.99f, 1.0f}, false),
            "nav [....................]   0%\n"
            "nav [#####...............]  26%\n"
            "nav [###################.]  99%\n"
            "nav [####################] 100%\n");
}

}  // namespace
