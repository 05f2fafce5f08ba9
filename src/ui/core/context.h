// The toolkit's state in one place: the bound settings, the canvas and its
// scale, the pointer, the frame clock, the repaint request, the open overlay,
// the layer being painted, the pending save, the toast and the folder request.
// One instance, ctx, written by the frame, the window shell and the widgets;
// ui::core::reset() forgets the folder request (the rest stays as set).
// UI thread only; nothing here locks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct Settings;

namespace ui::core {

enum class Layer : int { base = 0, overlay = 1 };

// The open overlay; one at a time.
enum class Overlay : int {
  none = 0,
  popup = 1,      // closes to the overlay it was opened from
  settings = 2,
  languages = 3,  // closes to settings
  licenses = 4,   // closes to settings
  message = 5,
  confirm = 6,
  journal = 7,
  path = 8,
  problems = 9,
  saved = 10,
  help = 11,
  safety = 12,
  perm = 13,
};

struct Toast {
  std::string text;           // shown while until != 0 and this is not empty
  std::string link;           // link label; "" for none
  std::function<void()> fn;   // run once by a click on the link
  uint64_t until = 0;         // ms; 0 none
};

// The latest folder request (folder_pick.h).
struct FolderRequest {
  std::function<void(const std::string&)> done;  // its callback
  bool pending = false;                          // the chooser is still open
  std::string path_text;                         // the type-a-path field
};

struct Context {
  Settings* settings = nullptr;  // the running interface's record; set by ui::init
  float W = 1280, H = 720;       // logical canvas size
  double k = 1;                  // device pixels per logical unit; set by the window shell
  float mx = -1, my = -1;        // pointer in logical units; -1 outside the window
  uint64_t now = 0;              // ms time of the current frame
  bool dirty = true;             // repaint request; cleared by ui::take_dirty
  Overlay ov = Overlay::none;    // written by open_overlay and close_overlay
  Layer layer = Layer::base;     // where new regions and text fields go
  uint64_t save_at = 0;          // ms when the settings save falls due; 0 none
  Toast toast;
  FolderRequest folder;
  float list_scroll = 0;  // shared by the frame's language, licence and history overlays
};

inline Context ctx;
// Screens edit the settings through this name.
inline Settings*& S = ctx.settings;

}  // namespace ui::core
