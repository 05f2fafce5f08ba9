#include "shell/portal_dialog.h"

#include <gio/gio.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/logger.h"

// One dialog, on the worker:
//
//   connect -> options -> subscribe "Response" on the expected request path
//   -> call OpenFile/SaveFile (10 s) -> subscribe again when the portal names
//   another path -> run a private loop until the answer or 180 s (then close
//   the request) -> unsubscribe, tear down -> hand the paths over.
//
// The Response is taken only from the owner of the portal's well-known name,
// so another connection on the bus cannot answer in its place.

namespace platform {

// Shared by the UI thread and the worker. Made on first use and never
// destroyed: a worker still waiting for the user at exit must find it intact
// (and a joinable std::thread must not be destroyed).
struct Job {
  std::thread thread;  // UI thread only
  std::atomic<bool> running{false};
  std::atomic<bool> done{false};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::vector<std::string> results;  // guarded by mutex
};

std::vector<std::string> g_forced;       // guarded by job().mutex
std::atomic<bool> g_usedPortal{false};   // set by the worker, read by the UI thread

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRequestPrefix = "/org/freedesktop/portal/desktop/request/";

Job& job() {
  static Job* j = new Job;
  return *j;
}

DialogTimeouts g_timeouts;  // UI thread only

// Everything one worker needs, copied on the UI thread.
struct Request {
  std::string method;  // "OpenFile" or "SaveFile"
  std::string title;
  std::vector<FileFilter> filters;
  std::string folder;
  std::string name;
  bool multiple = false;
  bool directory = false;
  bool portal_off = false;   // QORB_NO_PORTAL present
  std::string parent;        // QORB_PARENT_WINDOW, "" when unset or not UTF-8
  std::string bus_address;   // the session bus, "" when none is known
  DialogTimeouts timeouts;
};

// Text for a GVariant string: GLib refuses invalid UTF-8, so bad sequences
// become U+FFFD.
std::string valid_utf8(const std::string& s) {
  if (g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) return s;
  gchar* fixed = g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()));
  std::string out = fixed;
  g_free(fixed);
  return out;
}

std::string env_text(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The session bus address as GLib would find it without starting a bus:
// DBUS_SESSION_BUS_ADDRESS, else the bus socket in XDG_RUNTIME_DIR.
std::string session_bus_address() {
  std::string address = env_text("DBUS_SESSION_BUS_ADDRESS");
  if (!address.empty()) return address;
  const std::string runtime = env_text("XDG_RUNTIME_DIR");
  if (runtime.empty()) return "";
  gchar* escaped = g_dbus_address_escape_value((runtime + "/bus").c_str());
  address = std::string("unix:path=") + escaped;
  g_free(escaped);
  return address;
}

std::string message_of(const GError* error) { return error && error->message ? error->message : "?"; }

void finish_failed(Job& j) {
  {
    std::lock_guard<std::mutex> lk(j.mutex);
    j.results.clear();
  }
  j.failed.exchange(true);
  j.done.exchange(true);
  j.running.exchange(false);
}

// The request path the portal will use: the unique name without ':' and
// with '.' as '_' (":1.42" gives "1_42"), then the token.
std::string expected_request_path(const char* unique_name, const std::string& token) {
  std::string sender = unique_name && unique_name[0] == ':' ? unique_name + 1 : (unique_name ? unique_name : "");
  for (char& c : sender)
    if (c == '.') c = '_';
  return kRequestPrefix + sender + "/" + token;
}

GVariant* build_options(const Request& rq, const std::string& token) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&b, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&b, "{sv}", "modal", g_variant_new_boolean(TRUE));
  if (rq.multiple) g_variant_builder_add(&b, "{sv}", "multiple", g_variant_new_boolean(TRUE));
  if (rq.directory) g_variant_builder_add(&b, "{sv}", "directory", g_variant_new_boolean(TRUE));
  if (!rq.filters.empty()) {
    GVariantBuilder fb;
    g_variant_builder_init(&fb, G_VARIANT_TYPE("a(sa(us))"));
    for (const FileFilter& f : rq.filters) {
      GVariantBuilder pb;
      g_variant_builder_init(&pb, G_VARIANT_TYPE("a(us)"));
      for (const std::string& p : f.patterns) g_variant_builder_add(&pb, "(us)", 0u, valid_utf8(p).c_str());
      g_variant_builder_add(&fb, "(s@a(us))", valid_utf8(f.name).c_str(), g_variant_builder_end(&pb));
    }
    g_variant_builder_add(&b, "{sv}", "filters", g_variant_builder_end(&fb));
  }
  if (!rq.name.empty())
    g_variant_builder_add(&b, "{sv}", "current_name", g_variant_new_string(valid_utf8(rq.name).c_str()));
  if (!rq.folder.empty())
    g_variant_builder_add(&b, "{sv}", "current_folder", g_variant_new_bytestring(rq.folder.c_str()));
  return g_variant_builder_end(&b);
}

struct Response {
  GMainLoop* loop = nullptr;
  bool answered = false;
  bool timed_out = false;
  std::vector<std::string> paths;
};

void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params,
                 gpointer data) {
  auto* r = static_cast<Response*>(data);
  if (r->answered) return;
  r->answered = true;
  if (g_variant_is_of_type(params, G_VARIANT_TYPE("(ua{sv})"))) {
    guint32 code = 1;
    GVariant* results = nullptr;
    g_variant_get(params, "(u@a{sv})", &code, &results);
    GVariant* uris = code == 0 ? g_variant_lookup_value(results, "uris", G_VARIANT_TYPE_STRING_ARRAY) : nullptr;
    if (uris) {
      GVariantIter it;
      const gchar* uri = nullptr;
      g_variant_iter_init(&it, uris);
      while (g_variant_iter_next(&it, "&s", &uri)) {
        gchar* file = g_filename_from_uri(uri, nullptr, nullptr);  // non-local addresses give null
        if (file) r->paths.emplace_back(file);
        g_free(file);
      }
      g_variant_unref(uris);
    }
    g_variant_unref(results);
  }
  if (r->loop) g_main_loop_quit(r->loop);
}

gboolean on_timeout(gpointer data) {
  auto* r = static_cast<Response*>(data);
  r->timed_out = true;
  g_main_loop_quit(r->loop);
  return G_SOURCE_REMOVE;
}

guint subscribe(GDBusConnection* bus, const std::string& path, Response* r) {
  if (!g_variant_is_object_path(path.c_str())) return 0;
  return g_dbus_connection_signal_subscribe(bus, kPortalName, "org.freedesktop.portal.Request", "Response",
                                            path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_response, r,
                                            nullptr);
}

// Asks the portal to take its dialog down; the answer does not matter.
void close_request(GDBusConnection* bus, const std::string& handle, int timeout_ms) {
  GVariant* reply = g_dbus_connection_call_sync(bus, kPortalName, handle.c_str(), "org.freedesktop.portal.Request",
                                                "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, timeout_ms,
                                                nullptr, nullptr);
  if (reply) g_variant_unref(reply);
}

void close_bus(GDBusConnection* bus) {
  g_dbus_connection_close_sync(bus, nullptr, nullptr);
  g_object_unref(bus);
}

void worker(const Request& rq) {
  static int request_counter = 0;  // one worker at a time: the previous is joined first
  Job& j = job();
  if (rq.portal_off) {
    logger::info("Dateidialog: QORB_NO_PORTAL gesetzt \u2014 kein Dialog");
    finish_failed(j);
    return;
  }
  if (rq.bus_address.empty()) {
    logger::info("Dateidialog: kein Sitzungsbus: DBUS_SESSION_BUS_ADDRESS und XDG_RUNTIME_DIR nicht gesetzt");
    finish_failed(j);
    return;
  }
  // A connection of its own, not GLib's shared one: its address is the copy
  // taken on the UI thread.
  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      rq.bus_address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!bus) {
    logger::info("Dateidialog: kein Sitzungsbus: " + message_of(error));
    g_clear_error(&error);
    finish_failed(j);
    return;
  }

  const std::string token = "pallmoor" + std::to_string(++request_counter);
  GVariant* options = build_options(rq, token);
  const std::string expected = expected_request_path(g_dbus_connection_get_unique_name(bus), token);

  GMainContext* ctx = g_main_context_new();
  g_main_context_push_thread_default(ctx);
  Response response;
  // Before the call, so an early answer cannot be missed.
  const guint first = subscribe(bus, expected, &response);
  guint second = 0;

  logger::info("Dateidialog: " + rq.method + ", Elternfenster " + (rq.parent.empty() ? "(keines)" : rq.parent));
  GVariant* reply = g_dbus_connection_call_sync(
      bus, kPortalName, kPortalPath, "org.freedesktop.portal.FileChooser", rq.method.c_str(),
      g_variant_new("(ss@a{sv})", rq.parent.c_str(), valid_utf8(rq.title).c_str(), options), G_VARIANT_TYPE("(o)"),
      G_DBUS_CALL_FLAGS_NONE, rq.timeouts.call_ms, nullptr, &error);
  if (!reply) {
    logger::info("Dateidialog: Portal antwortet nicht: " + message_of(error));
    g_clear_error(&error);
    if (first) g_dbus_connection_signal_unsubscribe(bus, first);
    g_main_context_pop_thread_default(ctx);
    g_main_context_unref(ctx);
    close_bus(bus);
    finish_failed(j);
    return;
  }
  const gchar* handle_text = nullptr;
  g_variant_get(reply, "(&o)", &handle_text);
  const std::string handle = handle_text;
  g_variant_unref(reply);
  if (handle != expected) {
    logger::info("Dateidialog: Antwortpfad des Portals: " + handle + " (berechnet war " + expected + ")");
    second = subscribe(bus, handle, &response);
  }
  g_usedPortal.exchange(true);

  response.loop = g_main_loop_new(ctx, FALSE);
  GSource* timeout = g_timeout_source_new(static_cast<guint>(rq.timeouts.response_ms));
  g_source_set_callback(timeout, on_timeout, &response, nullptr);
  g_source_attach(timeout, ctx);
  g_main_loop_run(response.loop);
  // Without an answer the dialog may still be on screen: take it down, and
  // what it would say later is not listened to.
  if (response.timed_out && !response.answered) close_request(bus, handle, rq.timeouts.call_ms);

  // No handler may run once the record and the context are gone.
  if (first) g_dbus_connection_signal_unsubscribe(bus, first);
  if (second) g_dbus_connection_signal_unsubscribe(bus, second);
  g_source_destroy(timeout);
  g_source_unref(timeout);
  g_main_loop_unref(response.loop);
  g_main_context_pop_thread_default(ctx);
  g_main_context_unref(ctx);
  close_bus(bus);

  std::string joined;
  for (const std::string& p : response.paths) {
    if (!joined.empty()) joined += " \u00b7 ";
    joined += p;
  }
  logger::info(response.paths.empty() ? std::string("Dateidialog: abgebrochen") : "Dateidialog: gewaehlt: " + joined);
  {
    std::lock_guard<std::mutex> lk(j.mutex);
    j.results = std::move(response.paths);
  }
  j.done.exchange(true);
  j.running.exchange(false);
}

void start(Request rq) {
  Job& j = job();
  if (j.running.load()) return;
  if (j.thread.joinable()) j.thread.join();
  j.done.exchange(false);
  j.failed.exchange(false);
  {
    std::lock_guard<std::mutex> lk(j.mutex);
    j.results.clear();
  }
  rq.portal_off = std::getenv("QORB_NO_PORTAL") != nullptr;
  rq.parent = env_text("QORB_PARENT_WINDOW");
  // A parent the portal cannot parse is no parent at all.
  if (!g_utf8_validate(rq.parent.data(), static_cast<gssize>(rq.parent.size()), nullptr)) rq.parent.clear();
  rq.bus_address = session_bus_address();
  rq.timeouts = g_timeouts;
  j.running.exchange(true);
  try {
    j.thread = std::thread(worker, std::move(rq));
  } catch (const std::system_error& e) {
    logger::info(std::string("Dateidialog: kein Thread: ") + e.what());
    finish_failed(j);
  }
}

Request request(const char* method, const std::string& title, const std::vector<FileFilter>& filters,
                const std::string& folder) {
  Request rq;
  rq.method = method;
  rq.title = title;
  rq.filters = filters;
  rq.folder = folder;
  return rq;
}

}  // namespace

void startFolderDialog(const std::string& title, const std::string& folder) {
  Request rq = request("OpenFile", title, {}, folder);
  rq.directory = true;
  start(std::move(rq));
}

void startOpenDialog(const std::string& title, const std::vector<FileFilter>& filters, const std::string& folder,
                     bool multiple) {
  Request rq = request("OpenFile", title, filters, folder);
  rq.multiple = multiple;
  start(std::move(rq));
}

void startSaveDialog(const std::string& title, const std::vector<FileFilter>& filters, const std::string& folder,
                     const std::string& name) {
  Request rq = request("SaveFile", title, filters, folder);
  rq.name = name;
  start(std::move(rq));
}

DialogState pollDialog(std::vector<std::string>* paths) {
  Job& j = job();
  {
    std::lock_guard<std::mutex> lk(j.mutex);
    if (!g_forced.empty()) {
      if (paths) *paths = g_forced;
      g_forced.clear();
      j.done.exchange(false);
      return DialogState::chosen;
    }
  }
  if (j.running.load()) return DialogState::open;
  if (!j.done.exchange(false)) return DialogState::idle;
  if (j.thread.joinable()) j.thread.join();
  std::vector<std::string> results;
  {
    std::lock_guard<std::mutex> lk(j.mutex);
    results = j.results;
  }
  if (results.empty()) return j.failed.load() ? DialogState::failed : DialogState::cancelled;
  if (paths) *paths = std::move(results);
  return DialogState::chosen;
}

void setForcedDialogResult(const std::vector<std::string>& paths) {
  Job& j = job();
  {
    std::lock_guard<std::mutex> lk(j.mutex);
    g_forced = paths;
  }
  j.done.exchange(true);
  j.running.exchange(false);
}

void setForcedDialogResult(const std::string& path) { setForcedDialogResult(std::vector<std::string>{path}); }

bool fileDialogUsesPortal() { return g_usedPortal.load(); }

void setDialogTimeouts(const DialogTimeouts& timeouts) { g_timeouts = timeouts; }

}  // namespace platform
