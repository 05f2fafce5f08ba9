// The built-in self-test ("--selftest"): checks the engine in a throw-away
// folder and prints one line per check.
#pragma once

// Runs every section; returns 0 when all checks passed, 1 when one failed or
// the throw-away folder could not be made. Never touches the user's
// configuration: the configuration folder points into the throw-away folder.
int selftest();
