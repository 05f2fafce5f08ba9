/*
 * Checks where the window opens: without a usable saved size it is centred at a default size in
 * the display's area, otherwise the saved values come back as far as they fit the displays.
 */
#include <gtest/gtest.h>

#include "shell/geometry.h"

namespace {

using shell::Bounds;
using shell::Saved;

void expect_bounds(const Bounds& got, const Bounds& want, const char* what) {
  EXPECT_EQ(got.x, want.x) << what;
  EXPECT_EQ(got.y, want.y) << what;
  EXPECT_EQ(got.w, want.w) << what;
  EXPECT_EQ(got.h, want.h) << what;
}

// The place is half the space left over, rounded down, plus the area's origin: in 1920 x 1040 the
// 1100 x 681 window gets x = 820 / 2 = 410 and y = 359 / 2 = 179.
TEST(WindowGeometry, DefaultSizeAndPlaceFollowTheUsableArea) {
  struct Case {
    const char* what;
    Bounds display;
    Bounds want;
  } cases[] = {
      {"1920 x 1040", {0, 0, 1920, 1040}, {410, 179, 1100, 681}},
      {"1280 x 700: too low, so 80 below the area", {0, 0, 1280, 700}, {139, 40, 1002, 620}},
      {"3840 x 2110", {0, 0, 3840, 2110}, {1312, 679, 1215, 752}},
      {"an area that does not start at 0, 0", {100, 30, 1920, 1040}, {510, 209, 1100, 681}},
  };
  for (const Case& c : cases) expect_bounds(shell::window_geometry({c.display}, Saved{}), c.want, c.what);
  // No display could be read: 1600 x 900 at 0, 0.
  expect_bounds(shell::window_geometry({}, Saved{}), {250, 109, 1100, 681}, "no display");
}

// A size that is too small discards the saved position too. A refused position falls back to the
// place of the default size, so 1200 x 700 lands at x 410, not at its own centred 360. The centre
// must lie on a display: 3300 + 600 = 3900 is past the right end at 3200.
TEST(WindowGeometry, ASavedSizeAndPositionComeBackOnlyWhenTheyFit) {
  const std::vector<Bounds> two = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* what;
    Saved saved;
    Bounds want;
  } cases[] = {
      {"799 x 600 is ignored", {50, 60, 799, 600}, {410, 179, 1100, 681}},
      {"800 x 500 is used", {50, 60, 800, 500}, {50, 60, 800, 500}},
      {"clamped to display 0", {-1, -1, 5000, 3000}, {410, 179, 1920, 1040}},
      {"win_x -1: default place, saved size", {-1, 60, 1200, 700}, {410, 179, 1200, 700}},
      {"on the second display", {2000, 100, 1200, 700}, {2000, 100, 1200, 700}},
      {"centre on no display", {3300, 100, 1200, 700}, {410, 179, 1200, 700}},
      {"top edge 11 above the area", {100, -11, 1200, 700}, {410, 179, 1200, 700}},
      {"top edge 10 above the area", {100, -10, 1200, 700}, {100, -10, 1200, 700}},
      {"below every display", {100, 1040, 1200, 700}, {410, 179, 1200, 700}},
  };
  for (const Case& c : cases) expect_bounds(shell::window_geometry(two, c.saved), c.want, c.what);
}

}  // namespace
