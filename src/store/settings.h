// The settings: the record (settings_record.h), its file text
// (settings_file.h), and the sealed file "settings.dat" in the configuration
// folder that holds it. Load and save run on the UI thread (or the
// self-test's main thread), never two at once.
#pragma once

#include <string>

#include "store/savecrypt.h"
#include "store/settings_file.h"
#include "store/settings_record.h"

namespace settings {

// config_dir() + "/settings.dat".
std::string file_path();

// The stored record: the settings file, else its ".bak" copy, else the
// defaults (load_with_backup, labelled "Einstellungen"). A damaged or
// unreadable settings file is set aside as ".manipuliert" (a free numbered
// name when that one is taken) and logged. Never fails and never deletes a
// file.
Settings load();

// Serialises s and stores it sealed, the previous file kept as ".bak".
// False (logged by the store, *why filled when given) when it could not be
// written; s is unchanged.
bool save(const Settings& s, StoreFailure* why = nullptr);

// One load step: reads the sealed file at path and, on success, resets *s to
// the defaults and applies the text. read_plain's codes: 0 read, 1 missing or
// empty, 2 damaged or unreadable; *s is untouched unless 0. No log, no rename.
int read_sealed(const std::string& path, Settings* s);

}  // namespace settings
