#pragma once
// The hosts this machine joined last, newest first, kept in
// "$XDG_CONFIG_HOME/rondavex/recent_hosts.txt" (or "~/.config/rondavex/...")
// one address a line.

#include <string>
#include <vector>

inline constexpr size_t recentAddressCount = 5;

// The file's path; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string recentAddressesPath();
// The remembered addresses (none when the file is missing or unreadable).
std::vector<std::string> loadRecentAddresses();
// Puts `address` first (once), keeps recentAddressCount, writes the file.
void rememberAddress(const std::string& address);
