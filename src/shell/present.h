// Showing a frame: a frame that draws what the screen already shows is
// neither composed nor presented; one where only live content moved is
// composed and presented only where it moved, when the renderer keeps its
// target between frames (the software renderer's window surface) or can show
// part of it without a swap (GLX_MESA_copy_sub_buffer, which leaves the back
// buffer as it is); any other renderer composes and presents a changed frame
// whole. After a swap of repainted layers the next frame is shown whole once
// more, since a swap may go to a buffer the window has outgrown.
//
// UI thread only. Works on the shell's g_win, g_ren, ctx.k and layers
// (state.h); holds the last frame shown, records and all, until the next
// frame or forget_shown.
#pragma once

#include <cstdint>

#include "ui/core/live_view.h"

namespace shell {

// How partial frames reach the screen.
enum class Output {
  whole,    // only whole frames, presented with a swap
  surface,  // the software renderer: its target keeps its pixels; a window's
            // surface shows the changed areas alone
  glx_copy  // OpenGL on GLX: the changed areas copied from the back buffer
};

// What show_frame did with a frame.
enum class Shown { skipped, partial, whole };

// Frames handed to show_frame since the program started, by what was done
// with them.
struct FrameCounts {
  uint64_t skipped = 0, partial = 0, whole = 0;
};

// Picks the output for g_ren, logs it ("Bildausgabe: ...") and forgets the
// last frame. After every renderer creation.
void setup_present();
// The output setup_present picked.
Output output();
// Composes and presents the frame as far as it differs from the last one
// shown. repainted: the layers were repainted for it (the frame is then
// composed and presented whole). Takes the view over as the last shown.
Shown show_frame(ui::LiveView view, bool repainted);
// Drops the last frame, so the next is composed and presented whole. Before a
// renderer is destroyed.
void forget_shown();
FrameCounts frame_counts();

}  // namespace shell
