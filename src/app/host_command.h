#pragma once
// The window-less match server's command line:
//   rondavex --host [--level FILE] [--port N] [--players N]
//            [--bind ADDRESS] [--seat-wait SECONDS] [--matches N]
// Kept apart from the game's other options so the two parsers stay small.

#include <optional>
#include <string>

#include "net/headless_host.h"

// True when the arguments ask for the window-less host.
bool wantsHost(int argc, char** argv);
// The host's options; nullopt with `error` set for an unknown option or a
// bad value.
std::optional<net::HeadlessHostOptions> parseHostOptions(int argc, char** argv, std::string& error);
// Parses and runs the host; the process's exit status (2 for bad options).
int runHostCommand(int argc, char** argv);
