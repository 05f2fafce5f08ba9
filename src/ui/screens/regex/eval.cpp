/*
 * Evaluates the tester's expression over its samples and keeps the last result. evaluate() copies
 * the relevant settings into an Inputs and calls run() only when that differs from the stored one.
 * run() compiles the expression first, then sends each sample through renamer::prepare, apply and
 * match_spans as a rule and item built here. status_of() turns the result into a coloured line.
 */
#include "ui/screens/regex/eval.h"

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "search/regexp.h"
#include "ui/core/icons.h"
#include "ui/core/text_format.h"

namespace ui::core::regexui {
namespace {

// Everything an evaluation depends on.
struct Inputs {
  std::string expr, with;
  bool match_case = false, all = false, ext = false;
  std::vector<std::string> samples;
  // Compares member by member, so a setting that affects the result must be added here and, at the
  // same position, in evaluate()'s initializer, or a stale result stays on show.
  bool operator==(const Inputs&) const = default;
};

Inputs g_inputs;
Evaluation g_last;
bool g_have = false;

Evaluation run(const Settings& s) {
  Evaluation e;
  if (s.rx_expr.empty()) return e;
  // The text exactly as the rule compiles it (a name filter would trim it).
  if (!regexp::compile(s.rx_expr, !s.rx_case, &e.err)) {
    e.verdict = Verdict::invalid;
    return e;
  }
  const renamer::Rule rule = tester_rule(s);
  const renamer::Prepared prepared = renamer::prepare({rule});
  e.verdict = Verdict::valid;
  for (const std::string& sample : s.rx_sample) {
    const renamer::Item item = sample_item(sample);
    std::string err;
    std::string name = renamer::apply(prepared, item, 0, 0, &err);
    if (!err.empty()) {
      // Replaces the whole evaluation, so spans, names and hits of earlier samples go too: if the
      // second of three fails, no names remain.
      e = {Verdict::invalid, err, {}, {}, 0};
      return e;
    }
    e.spans.push_back(renamer::match_spans(rule, item));
    // Adds one per sample with a match, so three matches in one sample count once.
    e.hits += !e.spans.back().empty();
    e.names.push_back(std::move(name));
  }
  return e;
}

}  // namespace

renamer::Rule tester_rule(const Settings& s) {
  renamer::Rule r;
  r.type = renamer::replace;
  r.enabled = 1;
  r.text = s.rx_expr;
  r.with = s.rx_with;
  r.regex = 1;
  r.icase = !s.rx_case;
  r.all = s.rx_all;
  r.scope = s.rx_ext ? 2 : 0;
  r.pos = 0;
  r.first = r.count = r.digits = 1;
  r.mode = 0;
  r.per_folder = 0;
  return r;
}

renamer::Item sample_item(const std::string& sample) {
  renamer::Item it;
  it.path = "/" + sample;
  it.dir = "/";
  it.name = sample;
  return it;
}

const Evaluation& evaluate(const Settings& s) {
  Inputs in{s.rx_expr, s.rx_with, s.rx_case, s.rx_all, s.rx_ext, s.rx_sample};
  if (!g_have || !(in == g_inputs)) {
    g_last = run(s);
    g_inputs = std::move(in);
    g_have = true;
  }
  return g_last;
}

Status status_of(const Evaluation& e, size_t samples) {
  const theme::Palette& pal = theme::palette();
  switch (e.verdict) {
    case Verdict::empty: return {i18n::T("rx.empty"), pal.text_dim, false};
    // The evaluation holds only the key; translating it here lets a cached result follow the
    // current language.
    case Verdict::invalid:
      return {std::string(i18n::T("crit.bad")) + " " + i18n::T(e.err.c_str()), pal.error, true};
    case Verdict::valid: break;
  }
  return {fmt("rx.count", count(e.hits), count(samples)), e.hits > 0 ? keep_color() : pal.warning, true};
}

}  // namespace ui::core::regexui
