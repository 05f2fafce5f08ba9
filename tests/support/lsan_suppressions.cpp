// Fontconfig (under pango) and GLib keep caches for the life of the process;
// the leak checker would report them in every test that draws text.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libglib-2.0.so\n";
}
