#include "app/window_run.h"

#include <string>

#include "base/crash_handler.h"
#include "base/logger.h"
#include "base/paths.h"
#include "base/version.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "shell/shell.h"
#include "store/settings.h"
#include "ui/frame/ui.h"

namespace app {

int window_run() {
  // Loaded before the log opens: its warnings reach only the in-memory tail.
  Settings s = settings::load();
  i18n::set_language(s.language);
  theme::set_dark(s.theme != "light");
  logger::init(paths::config_dir(), "Pallmoor");
  crash_handler::set_log_path(logger::file_path());
  crash_handler::set_report_path(paths::config_dir() + "/crash_report.txt");
  logger::info(std::string("Pallmoor ") + version::kVersion + " (Build " + version::kBuild + ", " + paths::package_kind() + ")");
  ui::init(&s);
  std::string report;
  if (crash_handler::pending_report(&report)) {
    logger::warn("Absturzbericht vom letzten Lauf gefunden: " + crash_handler::report_path());
    ui::set_crash_report(report);
  }
  const int code = run_gui(&s);
  // The window is gone: the log is all that can still tell.
  if (settings::StoreFailure why; !settings::save(s, &why))
    logger::error("Einstellungen nicht gespeichert: " + why.path + " (" + why.problem + ")");
  logger::info("Beendet");
  logger::shutdown();
  return code;
}

}  // namespace app
