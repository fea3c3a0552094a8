#pragma once
// The game's option to join an online match from the command line:
//   rondavex --join ADDRESS[:PORT] [--skin K] [--local-players N]
// (K is a skin of the skin screen, 1 to 8, of the first player; N is 1 or
// 2 players on this machine). Kept apart from the other options so the
// parsers stay small.

#include <cstdint>
#include <optional>
#include <string>

#include "net/client_session.h"

// The client's settings when the arguments ask to join; nullopt otherwise,
// or with `error` set when they ask badly.
std::optional<net::ClientConfig> parseJoinOptions(int argc, char** argv, std::string& error);

// The UDP port a match hosted from the window's "Host Game" listens on:
//   rondavex --host-port N
// nullopt when not given, or with `error` set when it is not a port.
std::optional<uint16_t> parseHostPort(int argc, char** argv, std::string& error);
