// What the jobs screen's painting and its actions share. UI thread only.
#pragma once

#include <cstdint>

namespace ui::core::jobsui {

// Starts every job that is neither running nor paused, in list order.
void start_all();
// Puts the job's setup into its mode's panel, hands its result to that
// mode's screen and switches there; nothing without a job or a result.
void open_result(int64_t id);

}  // namespace ui::core::jobsui
