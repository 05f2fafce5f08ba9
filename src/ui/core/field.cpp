// Text fields. Sections: registries and focus state; drawing; focus and
// click-to-caret; typed text; keys and paste.
#include "ui/core/field.h"

#include <algorithm>
#include <map>

#include "i18n/theme.h"
#include "shell/platform.h"
#include "ui/core/text_format.h"
#include "ui/core/icons.h"
#include "ui/core/keys.h"
#include "ui/core/number_date.h"
#include "ui/core/state_reset.h"

namespace ui::core {
namespace {

// ---- registries and focus state ----

std::map<std::string, FieldReg> g_fields_base;
// field_reg looks here before the base registry.
std::map<std::string, FieldReg> g_fields_over;
std::string g_focus;
// A byte offset into the focused text, not a character count. The bound string can be shortened
// from elsewhere, so code that uses the offset limits it to the current size first.
size_t g_cursor = 0;
bool g_sel_all = false;

std::map<std::string, FieldReg>& registry(Layer layer) {
  return layer == Layer::base ? g_fields_base : g_fields_over;
}

// The focused field's registration while it is drawn and still bound.
FieldReg* focused_reg() {
  if (g_focus.empty()) return nullptr;
  FieldReg* reg = field_reg(g_focus);
  return reg && reg->text ? reg : nullptr;
}

// In UTF-8 the bytes after the first of a character have the form 10xxxxxx.
bool continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

// Steps back over one whole character. In the bytes 61 c3 a9 (a letter a, then a two-byte
// character), position 3 leads to 1, not 2.
size_t prev_boundary(const std::string& s, size_t pos) {
  if (pos == 0) return 0;
  --pos;
  while (pos > 0 && continuation(static_cast<unsigned char>(s[pos]))) --pos;
  return pos;
}

// The counterpart: in the same bytes position 1 leads to 3. A position at or past the end gives
// the size.
size_t next_boundary(const std::string& s, size_t pos) {
  if (pos >= s.size()) return s.size();
  ++pos;
  while (pos < s.size() && continuation(static_cast<unsigned char>(s[pos]))) ++pos;
  return pos;
}

// Measures the text after safe(), the form in which it is drawn, so that the caret lines up with
// what is on screen.
float prefix_width(const std::string& s, size_t n, float size) {
  return gfx::text_width(safe(s.substr(0, std::min(n, s.size()))), size, false);
}

// How far the text is moved left so the caret, at caret_x from the text's
// start, stays 6 units inside the right edge of an inner width.
float caret_shift(float caret_x, float inner_w) {
  // With the caret at 250 in an inner width of 200 the shift is 56, which puts the caret at 194.
  return caret_x > inner_w - 6 ? caret_x - inner_w + 6 : 0;
}

// Runs a copy: the callback may repaint or release the registration.
void run_changed(const FieldReg& reg) {
  std::function<void()> fn = reg.changed;
  ctx.dirty = true;
  if (fn) fn();
}

// Line breaks and tabs go too, so pasted text stays on one line. The unsigned loop variable
// matters: as negative signed values, the bytes of non-ASCII characters would fail the test and be
// lost.
std::string strip_controls(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s)
    if (c >= 0x20) out.push_back(static_cast<char>(c));
  return out;
}

// Ctrl+V; true when the text changed.
bool paste(FieldReg& reg) {
  // field_key has already limited g_cursor to the text's size; insert throws when the position
  // lies beyond it.
  std::string& text = *reg.text;
  std::string p = strip_controls(platform::get_clipboard());
  // With everything selected the paste replaces the text, so only its own length counts. Too long
  // a result is refused whole, not cut, which could split a character; the selection is dropped
  // even so.
  size_t result = g_sel_all ? p.size() : text.size() + p.size();
  if (result > kFieldMaxBytes) {
    g_sel_all = false;
    ctx.dirty = true;
    return false;
  }
  if (g_sel_all) {
    text.clear();
    g_cursor = 0;
  }
  text.insert(g_cursor, p);
  g_cursor += p.size();
  g_sel_all = false;
  return true;
}

}  // namespace

// ---- drawing ----

void draw_field(const gfx::Rect& r, const std::string& id, const std::string& shown,
                const std::string& placeholder, bool error, float size, std::string* target,
                std::function<void()> changed, bool flag) {
  const uint32_t* pal = theme::colors();
  const bool focused = id == g_focus;
  const uint32_t acc = accent();
  gfx::fill_round_rect(r, 2, pal[24]);
  // An error outline takes precedence over focus, and focus over hover.
  if (error)
    gfx::stroke_round_rect(r, 2, pal[26], 1.6f);
  else if (focused)
    gfx::stroke_round_rect(r, 2, acc, 1.6f);
  else if (hovered(id))
    gfx::stroke_round_rect(r, 2, theme::mix(pal[4], acc, 0.5f), 1);
  else
    gfx::stroke_round_rect(r, 2, pal[4], 1);

  // focus_field uses the same 9 and 18 to turn a click into a text position; change them together,
  // or the caret lands beside the click.
  const gfx::Rect inner{r.x + 9, r.y, r.w - 18, r.h};
  const std::string text = safe(shown);
  if (!focused) {
    if (!text.empty())
      gfx::text_ellipsized(inner, text, size, pal[8], gfx::left, false, gfx::at_end);
    else if (!placeholder.empty())
      gfx::text_ellipsized(inner, placeholder, size, theme::with_alpha(pal[7], 0.8f), gfx::left,
                           false, gfx::at_end);
  } else {
    // shown may have become shorter than the stored caret position.
    const size_t c = std::min(g_cursor, shown.size());
    // With the caret at the end (the usual case) the prefix is the whole
    // text: measure it once.
    const float pw = prefix_width(shown, c, size);
    const float shift = caret_shift(pw, inner.w);
    if (g_sel_all && !text.empty()) {
      float whole = c == shown.size() ? pw : gfx::text_width(text, size, false);
      gfx::fill_rect({inner.x, r.y + 6, std::min(whole, inner.w), r.h - 12},
                     theme::with_alpha(acc, 0.3f));
    }
    gfx::push_clip(inner);
    // The extra 400 gives the text room past the right edge, and the clip does the cutting.
    gfx::text({inner.x - shift, r.y, inner.w + shift + 400, r.h}, text, size, pal[8], gfx::left,
              false, true);
    const float x = inner.x - shift + pw + 0.5f;
    gfx::line(x, r.y + 7, x, r.y + r.h - 7, acc, 1.5f);
    gfx::pop_clip();
  }

  // Each drawing replaces the registration. It keeps the raw target pointer, so the string must
  // outlive the entry or be given to unbind_fields first.
  registry(ctx.layer)[id] = FieldReg{target, std::move(changed), r, size, flag};
  add_hit(r, id, [id] { focus_field(id); }, ui::Cursor::ibeam);
}

void text_field(const gfx::Rect& r, const std::string& id, std::string* value,
                const std::string& placeholder, std::function<void()> changed, bool error,
                float size, bool flag) {
  draw_field(r, id, *value, placeholder, error, size, value, std::move(changed), flag);
}

FieldReg* field_reg(const std::string& id) {
  auto it = g_fields_over.find(id);
  if (it != g_fields_over.end()) return &it->second;
  it = g_fields_base.find(id);
  return it != g_fields_base.end() ? &it->second : nullptr;
}

void unbind_fields(const std::string* target) {
  // The entries stay but lose their target, so focused_reg then returns null and keys and text no
  // longer reach the string.
  for (auto* reg : {&g_fields_base, &g_fields_over})
    for (auto& [id, f] : *reg)
      if (f.text == target) f.text = nullptr;
}

// ---- focus and click-to-caret ----

void focus_field(const std::string& id) {
  FieldReg* reg = field_reg(id);
  const std::string* text = reg ? reg->text : nullptr;
  if (id != g_focus) {
    // A newly focused field with text starts fully selected, so the first typed character replaces
    // it. One with no registration or target gets the focus with the caret at 0 and nothing
    // selected.
    g_focus = id;
    g_cursor = text ? text->size() : 0;
    g_sel_all = text && !text->empty();
  } else {
    g_sel_all = false;
    if (text) {
      const float inner_w = reg->rect.w - 18;
      // Uses the old caret, because that determined the shift now on screen; g_cursor may change
      // only after this. With no shift, a field at x = 100 and the pointer at 140 give t = 31.
      const float shift = caret_shift(prefix_width(*text, g_cursor, reg->size), inner_w);
      const float t = ctx.mx - (reg->rect.x + 9 - shift);
      size_t pos = text->size();
      // Takes the first boundary at or right of the pointer. For boundaries at 0, 10 and 20, t =
      // 12 picks the one at 20. A click past the text keeps the default, its end.
      for (size_t b = 0; b < text->size(); b = next_boundary(*text, b)) {
        if (prefix_width(*text, b, reg->size) >= t) {
          pos = b;
          break;
        }
      }
      g_cursor = pos;
    }
  }
  ctx.dirty = true;
}

void blur_field() {
  if (g_focus.empty()) return;
  // Needs the field's id, so it comes before g_focus is cleared.
  erase_edit_buffer(g_focus);
  g_focus.clear();
  g_sel_all = false;
  ctx.dirty = true;
}

bool text_focused() { return focused_reg() != nullptr; }

void release_fields() {
  // Goes first so that the focused field's edit buffer is erased as well; reset_fields clears the
  // state without that step.
  blur_field();
  g_fields_base.clear();
  g_fields_over.clear();
}

const std::string& focused_id() { return g_focus; }
size_t caret() { return g_cursor; }
bool all_selected() { return g_sel_all; }

// ---- typed text ----

void field_text(const std::string& typed) {
  FieldReg* reg = focused_reg();
  if (!reg) return;
  // One control character rejects the whole input, whereas paste only strips them.
  for (unsigned char c : typed)
    if (c < 0x20) return;
  std::string& text = *reg->text;
  size_t result = g_sel_all ? typed.size() : text.size() + typed.size();
  if (result > kFieldMaxBytes) return;
  if (g_sel_all) {
    text.clear();
    g_sel_all = false;
    g_cursor = 0;
  }
  const size_t at = std::min(g_cursor, text.size());
  text.insert(at, typed);
  g_cursor = at + typed.size();
  // Last on purpose: the callback may release the registration, after which reg must not be used.
  run_changed(*reg);
}

// ---- keys ----

bool field_key(int key, int mods) {
  FieldReg* reg = focused_reg();
  // False tells the caller that no field took the key. With a usable focused field the result is
  // true for every key, even one that does nothing.
  if (!reg) return false;
  std::string& text = *reg->text;
  g_cursor = std::min(g_cursor, text.size());
  const bool ctrl = (mods & ui::mod_ctrl) != 0;
  auto moved = [] { ctx.dirty = true; };
  auto empty_all = [&] {
    text.clear();
    g_cursor = 0;
    g_sel_all = false;
  };

  switch (key) {
    case ui::key_escape:
    case ui::key_enter:
    case ui::key_tab:
      // Edits go straight into the bound string as they are made, so these keys only end the focus
      // and restore nothing.
      blur_field();
      return true;
    case ui::key_backspace:
      if (g_sel_all) {
        empty_all();
      } else if (g_cursor > 0) {
        size_t from = prev_boundary(text, g_cursor);
        text.erase(from, g_cursor - from);
        g_cursor = from;
      }
      run_changed(*reg);
      return true;
    case ui::key_delete:
      if (g_sel_all) {
        empty_all();
      } else if (g_cursor < text.size()) {
        text.erase(g_cursor, next_boundary(text, g_cursor) - g_cursor);
      }
      run_changed(*reg);
      return true;
    case ui::key_home:
      g_cursor = 0;
      g_sel_all = false;
      moved();
      return true;
    case ui::key_end:
      g_cursor = text.size();
      g_sel_all = false;
      moved();
      return true;
    case ui::key_left:
      g_cursor = prev_boundary(text, g_cursor);
      g_sel_all = false;
      moved();
      return true;
    case ui::key_right:
      g_cursor = next_boundary(text, g_cursor);
      g_sel_all = false;
      moved();
      return true;
    default:
      break;
  }
  if (!ctrl) return true;
  switch (key) {
    case ui::key_a:
      g_cursor = text.size();
      g_sel_all = false;
      moved();
      break;
    case ui::key_c:
      platform::set_clipboard(text);
      moved();
      break;
    case ui::key_x:
      // There is no partial selection: copy and cut take the whole text. It must reach the
      // clipboard before empty_all clears it.
      platform::set_clipboard(text);
      empty_all();
      run_changed(*reg);
      break;
    case ui::key_v:
      // A refused paste still repaints, since it dropped the selection, but does not report a
      // change.
      if (paste(*reg))
        run_changed(*reg);
      else
        moved();
      break;
    default:
      break;
  }
  return true;
}

// ---- lifecycle ----

void clear_fields(Layer layer) { registry(layer).clear(); }

void reset_fields() {
  g_fields_base.clear();
  g_fields_over.clear();
  g_focus.clear();
  g_cursor = 0;
  g_sel_all = false;
}

}  // namespace ui::core
