// A stand-in for the desktop portal's file chooser, for the dialog tests:
//
//   fake_portal <mode> <record file>
//
// It takes the name org.freedesktop.portal.Desktop on the session bus,
// prints "ready" on standard output, and answers every OpenFile/SaveFile by
// the mode. Each call is appended to the record file as
// "<method> parent=<parent> title=<title> options=<options as GVariant text>",
// each Request.Close as "Close <path>".
//
// Modes: chosen (a local file address and a web one), cancelled (code 1),
// nonfile (only non-local addresses), otherhandle (answers on another
// request path than the computed one), error (refuses the call), mute (never
// replies to the call), silent (accepts, never answers), malformed (answers
// with parameters of the wrong type), rogue (a second connection answers
// first with /rogue, then the portal with /real).
#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* kIntrospection =
    "<node>"
    " <interface name='org.freedesktop.portal.FileChooser'>"
    "  <method name='OpenFile'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "   <arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
    "  <method name='SaveFile'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "   <arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
    " </interface>"
    " <interface name='org.freedesktop.portal.Request'>"
    "  <method name='Close'/>"
    " </interface>"
    "</node>";

std::string g_mode;
std::string g_record;
GDBusNodeInfo* g_node = nullptr;
GDBusConnection* g_bus = nullptr;
GDBusConnection* g_rogue = nullptr;  // a second connection, for mode rogue

void record(const std::string& line) {
  std::FILE* f = std::fopen(g_record.c_str(), "a");
  if (!f) return;
  std::fprintf(f, "%s\n", line.c_str());
  std::fclose(f);
}

struct Answer {
  GDBusConnection* from;
  std::string to;  // "" sends to everyone listening
  std::string path;
  GVariant* params;  // floating: taken by the send
};

void send_answer(const Answer& a) {
  g_dbus_connection_emit_signal(a.from, a.to.empty() ? nullptr : a.to.c_str(), a.path.c_str(),
                                "org.freedesktop.portal.Request", "Response", a.params, nullptr);
  g_dbus_connection_flush_sync(a.from, nullptr, nullptr);
}

gboolean send_later(gpointer data) {
  auto* a = static_cast<Answer*>(data);
  send_answer(*a);
  delete a;
  return G_SOURCE_REMOVE;
}

GVariant* uris_answer(std::initializer_list<const char*> uris) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE_STRING_ARRAY);
  for (const char* u : uris) g_variant_builder_add(&list, "s", u);
  g_variant_builder_add(&b, "{sv}", "uris", g_variant_builder_end(&list));
  return g_variant_new("(u@a{sv})", 0u, g_variant_builder_end(&b));
}

void on_request_call(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* method,
                     GVariant*, GDBusMethodInvocation* invocation, gpointer) {
  if (std::strcmp(method, "Close") == 0) record(std::string("Close ") + path);
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

const GDBusInterfaceVTable kRequestVTable = {on_request_call, nullptr, nullptr, {nullptr}};

void on_chooser_call(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                     GVariant* params, GDBusMethodInvocation* invocation, gpointer) {
  const gchar* parent = nullptr;
  const gchar* title = nullptr;
  GVariant* options = nullptr;
  g_variant_get(params, "(&s&s@a{sv})", &parent, &title, &options);
  gchar* printed = g_variant_print(options, FALSE);
  record(std::string(method) + " parent=" + parent + " title=" + title + " options=" + printed);
  g_free(printed);
  const gchar* token = "";
  g_variant_lookup(options, "handle_token", "&s", &token);
  std::string who = sender + 1;
  for (char& c : who)
    if (c == '.') c = '_';
  std::string handle = "/org/freedesktop/portal/desktop/request/" + who + "/" + token;
  g_variant_unref(options);

  if (g_mode == "error") {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.AccessDenied",
                                               "refused by the stand-in");
    return;
  }
  if (g_mode == "mute") {
    g_object_ref(invocation);  // never answered
    return;
  }
  if (g_mode == "otherhandle") handle = "/org/freedesktop/portal/desktop/request/elsewhere/r1";
  g_dbus_connection_register_object(bus, handle.c_str(), g_node->interfaces[1], &kRequestVTable, nullptr, nullptr,
                                    nullptr);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", handle.c_str()));
  g_dbus_connection_flush_sync(bus, nullptr, nullptr);

  if (g_mode == "chosen") {
    send_answer({bus, sender, handle, uris_answer({"file:///tmp/chosen%20dir", "https://example.org/skipped"})});
  } else if (g_mode == "cancelled") {
    GVariantBuilder empty;
    g_variant_builder_init(&empty, G_VARIANT_TYPE_VARDICT);
    send_answer({bus, sender, handle, g_variant_new("(u@a{sv})", 1u, g_variant_builder_end(&empty))});
  } else if (g_mode == "nonfile") {
    send_answer({bus, sender, handle, uris_answer({"https://example.org/a", "smb://host/share"})});
  } else if (g_mode == "malformed") {
    send_answer({bus, sender, handle, g_variant_new("(ss)", "0", "file:///tmp")});
  } else if (g_mode == "otherhandle") {
    // Later, so the caller has subscribed on the path it was told.
    g_timeout_add(300, send_later, new Answer{bus, sender, handle, uris_answer({"file:///tmp/elsewhere"})});
  } else if (g_mode == "rogue") {
    send_answer({g_rogue, sender, handle, uris_answer({"file:///rogue"})});
    send_answer({g_rogue, "", handle, uris_answer({"file:///rogue"})});
    g_timeout_add(300, send_later, new Answer{bus, sender, handle, uris_answer({"file:///real"})});
  }
}

const GDBusInterfaceVTable kChooserVTable = {on_chooser_call, nullptr, nullptr, {nullptr}};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fake_portal <mode> <record file>\n");
    return 2;
  }
  g_mode = argv[1];
  g_record = argv[2];
  GError* error = nullptr;
  g_node = g_dbus_node_info_new_for_xml(kIntrospection, &error);
  g_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!g_node || !g_bus) {
    std::fprintf(stderr, "fake_portal: %s\n", error ? error->message : "?");
    return 1;
  }
  if (g_mode == "rogue") {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    g_rogue = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    if (!g_rogue) return 1;
  }
  g_dbus_connection_register_object(g_bus, "/org/freedesktop/portal/desktop", g_node->interfaces[0],
                                    &kChooserVTable, nullptr, nullptr, &error);
  GVariant* owned = g_dbus_connection_call_sync(
      g_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  guint32 result = 0;
  if (owned) g_variant_get(owned, "(u)", &result);
  if (result != 1) {
    std::fprintf(stderr, "fake_portal: name not owned\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}
