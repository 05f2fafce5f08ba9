// Paints toolkit widgets into an image surface and drives them the way the
// frame does: a hit map sampled from hit_at on a 2-unit grid gives every id
// its bounding box, so a test clicks "cf.yes" instead of guessing pixels.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "fakes/platform_fake.h"
#include "gfx/canvas.h"
#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "hit_map.h"

namespace probe {

// One canvas of w x h logical units at a device scale; paint() runs the
// painting protocol for one layer.
struct Probe {
  float w, h, scale;
  std::unique_ptr<gfx_test::Canvas> canvas;

  Probe(float width = 1280, float height = 720, float device_scale = 1)
      : w(width), h(height), scale(device_scale) {
    gfx::init(nullptr);
    canvas = std::make_unique<gfx_test::Canvas>(static_cast<int>(w * scale),
                                                static_cast<int>(h * scale), scale);
    ui::core::ctx.W = w;
    ui::core::ctx.H = h;
    ui::core::ctx.k = scale;
  }

  // Clears the layer's regions and fields, then paints it.
  void paint(ui::core::Layer layer, const std::function<void()>& draw) {
    ui::core::ctx.layer = layer;
    ui::core::clear_hits(layer);
    gfx::clear(layer == ui::core::Layer::base ? theme::colors()[0] : 0);
    draw();
    ui::core::ctx.layer = ui::core::Layer::base;
  }
  void base(const std::function<void()>& draw) { paint(ui::core::Layer::base, draw); }
  void over(const std::function<void()>& draw) { paint(ui::core::Layer::overlay, draw); }

  // Every id's bounding box (ids of blockers left out).
  std::map<std::string, gfx::Rect> hit_map() const { return uicore_test::hit_map(w, h); }
  bool has(const std::string& id) const { return hit_map().count(id) != 0; }
  gfx::Rect box(const std::string& id) const {
    auto m = hit_map();
    auto it = m.find(id);
    EXPECT_NE(it, m.end()) << "no region " << id;
    return it == m.end() ? gfx::Rect{} : it->second;
  }

  // A left press at (x, y) as the frame dispatches it: the text focus drops
  // unless the region is a text field, then a copy of the callback runs.
  // Returns the id hit ("<none>" when nothing).
  std::string press(float x, float y) {
    ui::core::ctx.mx = x;
    ui::core::ctx.my = y;
    const ui::core::Hit* hit = ui::core::hit_at(x, y);
    if (!hit) return "<none>";
    std::string id = hit->id;
    if (hit->cursor != ui::Cursor::ibeam) ui::core::blur_field();
    std::function<void()> fn = hit->fn;
    if (fn) fn();
    ui::core::ctx.dirty = true;
    return id;
  }
  // Presses the centre of id's region.
  void click(const std::string& id) {
    gfx::Rect b = box(id);
    press(b.x + b.w / 2, b.y + b.h / 2);
  }

  // The pixel at logical (x, y), premultiplied 0xAARRGGBB.
  uint32_t px(float x, float y) {
    return canvas->px(static_cast<int>(x * scale), static_cast<int>(y * scale));
  }
};

// Resets the whole toolkit, the fake platform and the theme for a test.
struct ToolkitTest : ::testing::Test {
  void SetUp() override {
    i18n::set_language("en");
    theme::set_dark(true);
    fake_platform::reset();
    ui::core::reset();
    ui::core::ctx.ov = ui::core::Overlay::none;
    ui::core::ctx.layer = ui::core::Layer::base;
    ui::core::ctx.mx = ui::core::ctx.my = -1;
    ui::core::ctx.dirty = false;
  }
  void TearDown() override {
    ui::core::reset();
    ui::core::ctx.ov = ui::core::Overlay::none;
    theme::set_dark(true);
  }
};

}  // namespace probe
