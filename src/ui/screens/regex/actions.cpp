/*
 * Applies the tester's button presses and names sent by other screens to the settings record S,
 * which the painting reads again. Functions that change the sample vector call release_fields()
 * first, because text fields hold pointers to its strings. Most end in done(), which reports the
 * change and asks for a repaint.
 */
#include "ui/screens/regex/actions.h"

#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "rename/rules.h"
#include "store/settings_record.h"
#include "ui/core/field.h"
#include "ui/core/mode.h"
#include "ui/core/toast.h"
#include "ui/screens/regex/cheat.h"
#include "ui/screens/regex/eval.h"
#include "ui/screens/regex/regex.h"
#include "ui/screens/regex/state.h"
#include "ui/screens/rename/rename.h"

namespace ui::core::regexui {
namespace {

void done() {
  changed();
  ctx.dirty = true;
}

// Leaves rx_case alone; try_name() sets it itself.
void load_rule(const renamer::Rule& r) {
  S->rx_expr = r.text;
  S->rx_with = r.with;
  S->rx_all = r.all != 0;
  S->rx_ext = r.scope != 0;
}

}  // namespace

void add_sample() {
  if (S->rx_sample.size() < settings::kMaxSamples) {
    // The sample fields are bound to strings the vector may move.
    release_fields();
    S->rx_sample.emplace_back();
  }
  done();
}

void delete_sample(size_t i) {
  release_fields();
  if (i < S->rx_sample.size()) S->rx_sample.erase(S->rx_sample.begin() + static_cast<std::ptrdiff_t>(i));
  done();
}

void append_symbol(size_t i) {
  if (i < kSymCount) S->rx_expr += kSyms[i].text;
  done();
}

void load_template(int t) {
  load_rule(renamer::template_rule(t));
  done();
}

void take_over() {
  blur_field();
  // A refused rule changes no setting, so this path only repaints.
  if (!renameui::append_rule(tester_rule(*S))) {
    ctx.dirty = true;
    return;
  }
  S->advanced = true;
  set_mode(Mode::rename);
  toast(i18n::T("rx.taken"), "", nullptr);
  done();
}

void try_name(const std::string& name, const renamer::Rule* rule) {
  release_fields();
  std::vector<std::string>& v = S->rx_sample;
  // Removing equal entries first moves a known name to the front instead of listing it twice; a
  // list over the limit then loses its last entries.
  std::erase(v, name);
  v.insert(v.begin(), name);
  if (v.size() > settings::kMaxSamples) v.resize(settings::kMaxSamples);
  if (rule && rule->type == renamer::replace && rule->regex && !rule->text.empty()) {
    load_rule(*rule);
    // The flags have opposite senses: icase ignores case, rx_case respects it.
    S->rx_case = !rule->icase;
  }
  set_mode(Mode::regex);
  g_screen.scroll = 0;
  done();
}

}  // namespace ui::core::regexui
