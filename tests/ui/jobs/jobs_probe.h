// The jobs screen inside the whole frame (frame_probe.h): the real screens,
// search panel and jobs module over a fresh record, jobs that scan a small
// temp tree for real, and helpers to step frames and read the cards.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "store/jobs.h"
#include "support/temp_dir.h"
#include "ui/core/field.h"
#include "ui/core/keys.h"
#include "ui/frame/frame_probe.h"
#include "ui/screens/jobs/ids.h"
#include "ui/screens/jobs/jobs.h"

namespace jobs_test {

struct JobsTest : frame_probe::FrameProbe {
  testing_support::TempDir tree;

  void SetUp() override {
    FrameProbe::SetUp();
    ui::core::jobsui::reset();
    // Three files of 10, 20 and 30 bytes, two of them equal in name only.
    testing_support::write_file(tree.at("a/one.txt"), std::string(10, 'a'));
    testing_support::write_file(tree.at("b/two.txt"), std::string(20, 'b'));
    testing_support::write_file(tree.at("b/c/one.txt"), std::string(30, 'c'));
    s.find_root = s.dup_root = s.ren_root = {tree.path()};
    s.mode = 2;
    paint();
  }
  void TearDown() override {
    ui::core::release_fields();
    ui::core::jobsui::reset();
    FrameProbe::TearDown();
  }

  // Forty more folders, each a slow listing when scans are slowed by kSlowMs:
  // some 10 s of walking, against steps of a few 100 ms in a sanitized build.
  // A cancel ends a walk within one listing.
  static constexpr long kSlowMs = 250;
  void widen() {
    for (int i = 0; i < 40; ++i) testing_support::write_file(tree.at("w" + std::to_string(i) + "/f"), "x");
  }

  // Frames (and paintings) until pred holds; false after 10 s.
  template <class Pred>
  bool frames_until(Pred pred) {
    const auto t0 = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10)) {
      ui::on_frame();
      paint();
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // A job added by the list's button add (find, duplicates, rename); its id.
  int64_t add(const char* button) {
    const size_t before = jobs::all().size();
    click(button);
    if (jobs::all().size() != before + 1) {
      ADD_FAILURE() << button << " added no job";
      return 0;
    }
    return jobs::all().back().id;
  }
  bool has(const std::string& id) const { return hits().count(id) != 0; }
  static std::string card(int64_t id, const char* part) { return ui::core::jobsui::ids::card(id, part); }
  const jobs::Entry& job(size_t i) const { return jobs::all().at(i); }
  bool live_is(int64_t id, int32_t live) const {
    const jobs::Entry* e = jobs::find(id);
    return e && e->live == live;
  }
  // Gives the field the focus with its text selected, then types text.
  void type(const std::string& id, const std::string& text, bool erase_first) {
    ui::core::blur_field();
    click(id);
    if (erase_first) ui::on_key(ui::key_backspace, 0);
    if (!text.empty()) ui::on_text(text);
    paint();
  }
};

}  // namespace jobs_test
