// Text fields: focus and click-to-caret, every editing key, code-point
// steps, the byte limit, control bytes, the scroll that keeps the caret in
// view, the clipboard, and registrations that never outlive their strings.
#include "ui/core/field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/core/icons.h"
#include "ui/core/keys.h"
#include "widget_probe.h"

namespace {

using namespace ui::core;
using probe::Probe;

constexpr gfx::Rect kField{100, 100, 300, 36};

struct FieldTest : probe::ToolkitTest {
  std::string text;
  int edits = 0;
  void draw(Probe& p, const std::string& id = "f") {
    p.base([&] { text_field(kField, id, &text, "Name", [this] { ++edits; }, false, 12, false); });
  }
  // Focused field "f" holding value, caret at pos, without select-all.
  void focus_at(Probe& p, const std::string& value, size_t pos) {
    text = value;
    draw(p);
    focus_field("f");
    field_key(ui::key_home, 0);
    for (size_t i = 0; i < pos; ++i) field_key(ui::key_right, 0);
    edits = 0;
    ctx.dirty = false;
  }
};

TEST_F(FieldTest, FirstClickSelectsAllAndTypingReplaces) {
  Probe p;
  text = "abc";
  draw(p);
  p.click("f");
  EXPECT_EQ(focused_id(), "f");
  EXPECT_EQ(caret(), 3u);
  EXPECT_TRUE(all_selected());
  EXPECT_TRUE(text_focused());
  draw(p);
  // The tint starts at the inner left edge; the focused frame is the accent.
  uint32_t tint = p.px(kField.x + 10, kField.y + kField.h / 2 + 7);
  EXPECT_NE(tint, theme::colors()[24]);
  EXPECT_EQ(p.px(kField.x + 0.5f, kField.y + 18), accent());

  field_text("x");
  EXPECT_EQ(text, "x");
  EXPECT_EQ(caret(), 1u);
  EXPECT_FALSE(all_selected());
  EXPECT_EQ(edits, 1);
}

TEST_F(FieldTest, SecondClickPlacesTheCaret) {
  Probe p;
  text = "abcdef";
  draw(p);
  p.click("f");
  draw(p);
  p.press(kField.x + 2, kField.y + 10);  // left of the first character
  EXPECT_EQ(caret(), 0u);
  EXPECT_FALSE(all_selected());
  p.press(kField.x + 290, kField.y + 10);  // beyond the end
  EXPECT_EQ(caret(), 6u);
  // Inside the third letter: the caret lands after it.
  const float x = kField.x + 9 + gfx::text_width("ab", 12, false) + 1;
  p.press(x, kField.y + 10);
  EXPECT_EQ(caret(), 3u);
  draw(p);
  // No tint after the second click.
  EXPECT_EQ(p.px(kField.x + 10, kField.y + 12), theme::colors()[24]);
}

TEST_F(FieldTest, EditingKeys) {
  struct Case {
    const char* name;
    std::string start;
    size_t caret;
    bool select_all;
    int key, mods;
    std::string text;
    size_t caret_after;
    int edits;
    bool dirty;
  } cases[] = {
      {"backspace", "abc", 2, false, ui::key_backspace, 0, "ac", 1, 1, true},
      {"backspace at 0 still edits", "abc", 0, false, ui::key_backspace, 0, "abc", 0, 1, true},
      {"backspace all", "abc", 3, true, ui::key_backspace, 0, "", 0, 1, true},
      {"backspace after é", "aé", 3, false, ui::key_backspace, 0, "a", 1, 1, true},
      {"ctrl backspace is plain", "abc", 3, false, ui::key_backspace, ui::mod_ctrl, "ab", 2, 1, true},
      {"delete", "abc", 1, false, ui::key_delete, 0, "ac", 1, 1, true},
      {"delete before 日", "日x", 0, false, ui::key_delete, 0, "x", 0, 1, true},
      {"delete at end", "abc", 3, false, ui::key_delete, 0, "abc", 3, 1, true},
      {"delete all", "abc", 3, true, ui::key_delete, 0, "", 0, 1, true},
      {"home", "abc", 2, true, ui::key_home, 0, "abc", 0, 0, true},
      {"end", "abc", 0, false, ui::key_end, 0, "abc", 3, 0, true},
      {"left over 日", "a日", 4, false, ui::key_left, 0, "a日", 1, 0, true},
      {"left at 0", "abc", 0, false, ui::key_left, 0, "abc", 0, 0, true},
      {"shift left moves", "abc", 2, false, ui::key_left, ui::mod_shift, "abc", 1, 0, true},
      {"right over é", "éa", 0, false, ui::key_right, 0, "éa", 2, 0, true},
      {"right at end", "abc", 3, false, ui::key_right, 0, "abc", 3, 0, true},
      {"ctrl a goes to the end, no selection", "abc", 0, false, ui::key_a, ui::mod_ctrl, "abc", 3, 0, true},
      {"ctrl x", "abc", 1, false, ui::key_x, ui::mod_ctrl, "", 0, 1, true},
      {"ctrl c", "abc", 1, false, ui::key_c, ui::mod_ctrl, "abc", 1, 0, true},
      {"plain letter", "abc", 1, false, ui::key_a, 0, "abc", 1, 0, false},
      {"ctrl q", "abc", 1, false, ui::key_q, ui::mod_ctrl, "abc", 1, 0, false},
      {"f1", "abc", 1, false, ui::key_f1, 0, "abc", 1, 0, false},
      {"up", "abc", 1, false, ui::key_up, 0, "abc", 1, 0, false},
      {"page down", "abc", 1, false, ui::key_page_down, 0, "abc", 1, 0, false},
  };
  Probe p;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_platform::clipboard = "old";
    focus_at(p, c.start, 0);
    field_key(ui::key_home, 0);
    while (caret() < c.caret) field_key(ui::key_right, 0);
    ASSERT_EQ(caret(), c.caret);
    if (c.select_all) {
      blur_field();
      focus_field("f");  // the first focus selects everything, caret at the end
    }
    edits = 0;
    ctx.dirty = false;
    EXPECT_TRUE(field_key(c.key, c.mods));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(caret(), c.caret_after);
    EXPECT_FALSE(all_selected());
    EXPECT_EQ(edits, c.edits);
    EXPECT_EQ(ctx.dirty, c.dirty);
    EXPECT_EQ(focused_id(), "f");
    if (c.key == ui::key_x || c.key == ui::key_c) {
      EXPECT_EQ(fake_platform::clipboard, "abc");
    }
  }
}

TEST_F(FieldTest, EscapeEnterAndTabOnlyBlur) {
  Probe p;
  for (int key : {ui::key_escape, ui::key_enter, ui::key_tab}) {
    focus_at(p, "abc", 1);
    EXPECT_TRUE(field_key(key, ui::mod_shift));
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(focused_id(), "");
    EXPECT_FALSE(text_focused());
    // A blurred field hands every key back to the application.
    EXPECT_FALSE(field_key(ui::key_q, ui::mod_ctrl));
  }
}

TEST_F(FieldTest, ByteLimitWithAndWithoutSelectAll) {
  Probe p;
  focus_at(p, std::string(4090, 'a'), 4090);
  fake_platform::clipboard = "1234567";
  field_key(ui::key_v, ui::mod_ctrl);
  EXPECT_EQ(text.size(), 4090u);
  EXPECT_EQ(edits, 0);
  EXPECT_TRUE(ctx.dirty);
  field_text("1234567");
  EXPECT_EQ(text.size(), 4090u);
  field_text("123456");  // exactly 4096 is allowed
  EXPECT_EQ(text.size(), 4096u);
  EXPECT_EQ(edits, 1);

  blur_field();
  focus_field("f");
  ASSERT_TRUE(all_selected());
  fake_platform::clipboard = std::string(5000, 'b');
  field_key(ui::key_v, ui::mod_ctrl);
  EXPECT_EQ(text, std::string(4090, 'a') + "123456");
  EXPECT_FALSE(all_selected());

  blur_field();
  focus_field("f");
  fake_platform::clipboard = std::string(4096, 'c');
  field_key(ui::key_v, ui::mod_ctrl);
  EXPECT_EQ(text, std::string(4096, 'c'));
  EXPECT_EQ(caret(), 4096u);

  // Typing under select-all is measured against the typed text alone.
  blur_field();
  focus_field("f");
  field_text("z");
  EXPECT_EQ(text, "z");
}

TEST_F(FieldTest, ControlBytesRefusedWhenTypedAndStrippedWhenPasted) {
  Probe p;
  focus_at(p, "", 0);
  field_text("a\tb");
  field_text(std::string("\x1f", 1));
  EXPECT_EQ(text, "");
  EXPECT_EQ(edits, 0);
  field_text("\x7f");  // DEL is not a control byte here
  EXPECT_EQ(text, "\x7f");
  fake_platform::clipboard = "a\nb\r\tc";
  field_key(ui::key_v, ui::mod_ctrl);
  EXPECT_EQ(text, "\x7f" "abc");
  // An empty clipboard under select-all empties the field.
  blur_field();
  focus_field("f");
  fake_platform::clipboard = "";
  field_key(ui::key_v, ui::mod_ctrl);
  EXPECT_EQ(text, "");
}

TEST_F(FieldTest, ClipboardRoundTripOfMultiByteText) {
  Probe p;
  std::string other;
  text = "é日";
  p.base([&] {
    text_field(kField, "f", &text, "", nullptr, false, 12, false);
    text_field({100, 200, 300, 36}, "g", &other, "", nullptr, false, 12, false);
  });
  p.click("f");
  field_key(ui::key_c, ui::mod_ctrl);
  EXPECT_EQ(fake_platform::clipboard, "é日");
  p.click("g");  // field to field: focus moves without a blur
  field_key(ui::key_v, ui::mod_ctrl);
  field_key(ui::key_v, ui::mod_ctrl);
  EXPECT_EQ(other, "é日é日");
  EXPECT_EQ(caret(), other.size());
  field_key(ui::key_left, 0);
  EXPECT_EQ(caret(), other.size() - 3);
}

TEST_F(FieldTest, LongTextScrollsToKeepTheCaretInside) {
  for (float scale : {1.f, 2.f}) {
    SCOPED_TRACE(scale);
    Probe p(1280, 720, scale);
    reset();
    text = "The quick brown fox jumps over the lazy dog and keeps on running far away";
    draw(p);
    p.click("f");
    draw(p);
    // Caret at the end sits 6 units inside the inner right edge.
    const float inner_right = kField.x + 9 + kField.w - 18;
    const float caret_x = inner_right - 6 + 0.5f;
    EXPECT_EQ(p.px(caret_x, kField.y + 18), accent());
    // A click on a visible character of the scrolled text: caret after it.
    p.press(kField.x + 100, kField.y + 18);  // second click: places the caret
    const float shift = gfx::text_width(text, 12, false) - (kField.w - 18) + 6;
    size_t c = caret();
    ASSERT_GT(c, 0u);
    ASSERT_LT(c, text.size());
    const float before = gfx::text_width(text.substr(0, c - 1), 12, false);
    const float after = gfx::text_width(text.substr(0, c), 12, false);
    const float t = 100 - 9 + shift;
    EXPECT_LT(before, t);
    EXPECT_GE(after, t);
  }
}

TEST_F(FieldTest, PlaceholderShowsOnlyWhenEmptyAndUnfocused) {
  Probe p;
  text = "";
  draw(p);
  // Something is drawn inside the inner area (the placeholder).
  bool ink = false;
  for (float x = kField.x + 10; x < kField.x + 60 && !ink; x += 1)
    for (float y = kField.y + 8; y < kField.y + 28 && !ink; y += 1)
      ink = p.px(x, y) != theme::colors()[24];
  EXPECT_TRUE(ink);
  p.click("f");
  draw(p);
  ink = false;
  for (float x = kField.x + 14; x < kField.x + 60 && !ink; x += 1)
    for (float y = kField.y + 8; y < kField.y + 28 && !ink; y += 1)
      ink = p.px(x, y) != theme::colors()[24];
  EXPECT_FALSE(ink) << "no placeholder while focused";
}

TEST_F(FieldTest, RegistrationsNeverOutliveTheirStrings) {
  Probe p;
  std::vector<std::string> names = {"a", "b"};
  p.base([&] {
    for (size_t i = 0; i < names.size(); ++i)
      text_field({100, 100 + 50.f * i, 300, 36}, "n#" + std::to_string(i), &names[i], "", nullptr,
                 false, 12, false);
  });
  p.click("n#1");
  ASSERT_TRUE(text_focused());
  // The owner is about to grow the vector: it releases the fields first.
  release_fields();
  names.resize(1000, "x");
  EXPECT_FALSE(text_focused());
  EXPECT_FALSE(field_key(ui::key_backspace, 0));
  field_text("q");
  EXPECT_EQ(names[1], "b");
  // A field drawn again binds again.
  p.base([&] { text_field({100, 100, 300, 36}, "n#1", &names[1], "", nullptr, false, 12, false); });
  p.click("n#1");
  field_text("q");
  EXPECT_EQ(names[1], "q");
}

TEST_F(FieldTest, FocusMovesAwayWhenTheFieldIsNoLongerDrawn) {
  Probe p;
  text = "abc";
  draw(p);
  p.click("f");
  EXPECT_TRUE(text_focused());
  p.base([] {});
  EXPECT_FALSE(text_focused());
  EXPECT_EQ(focused_id(), "f");
  EXPECT_FALSE(field_key(ui::key_f1, 0));
}

}  // namespace
