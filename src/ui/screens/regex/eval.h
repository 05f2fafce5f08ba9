// What the tester shows for its settings: whether the expression holds, and
// for every sample where it matches and the name it gives, through the same
// rule, engine and budget as renaming. UI thread only (the result is kept
// for the next call).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rename/preview.h"
#include "rename/rules.h"
#include "store/settings_record.h"

namespace ui::core::regexui {

// The find-and-replace rule the tester tries and hands over.
renamer::Rule tester_rule(const Settings& s);
// A sample as a file named sample in "/".
renamer::Item sample_item(const std::string& sample);

enum class Verdict {
  empty,    // no expression
  invalid,  // it does not compile, or a search ran out of its budget
  valid,
};

struct Evaluation {
  Verdict verdict = Verdict::empty;
  std::string err;  // the "re.err." key while invalid
  std::vector<std::vector<renamer::Span>> spans;  // per sample while valid
  std::vector<std::string> names;                 // per sample while valid: the new name
  size_t hits = 0;                                // samples with a match
};

// Evaluates every sample of s. An expression too complex for a sample (its
// search gave up) is invalid with "re.err.complex", and the samples after it
// are not tried, so no expression costs more than one sample's searches.
// The reference stays valid until the next call; a call with the same
// expression, flags and samples returns the same result without searching.
const Evaluation& evaluate(const Settings& s);

// The status line above the samples for e over that many samples.
struct Status {
  std::string text;
  uint32_t colour = 0;
  bool bold = false;
};
Status status_of(const Evaluation& e, size_t samples);

}  // namespace ui::core::regexui
