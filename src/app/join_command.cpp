/*
 * Picks the online options out of the game's command line, passing over arguments it does not
 * know. Both parsers return nothing either when their option is absent or when a value is bad, and
 * only the second case writes the error text, so the caller should pass in an empty string.
 */
#include "app/join_command.h"

#include <cstdlib>
#include <cstring>

std::optional<net::ClientConfig> parseJoinOptions(int argc, char** argv, std::string& error) {
    std::optional<net::ClientConfig> config;
    int skin = 1;
    int localPlayers = 1;
    for (int i = 1; i < argc; ++i) {
        const bool join = std::strcmp(argv[i], "--join") == 0;
        const bool skinOption = std::strcmp(argv[i], "--skin") == 0;
        const bool playersOption = std::strcmp(argv[i], "--local-players") == 0;
        if (!join && !skinOption && !playersOption) continue;
        if (i + 1 >= argc) {
            error = std::string("Missing value after ") + argv[i];
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (skinOption) {
            // Text that is no number gives 0, which the range check refuses.
            skin = std::atoi(value.c_str());
            if (skin < 1 || skin > net::skinCount) {
                error = "Skins are numbered 1 to 8: " + value;
                return std::nullopt;
            }
            continue;
        }
        if (playersOption) {
            localPlayers = std::atoi(value.c_str());
            if (localPlayers < 1 || localPlayers > net::maxLocalPlayers) {
                error = "One or two players may join from one machine: " + value;
                return std::nullopt;
            }
            continue;
        }
        net::ClientConfig c;
        // Splits at the last colon: "host:5000" gives address "host" and port 5000. Without a
        // colon substr takes the whole value and the port keeps the default of ClientConfig.
        const size_t colon = value.rfind(':');
        c.address = value.substr(0, colon);
        if (colon != std::string::npos) {
            const long port = std::strtol(value.c_str() + colon + 1, nullptr, 10);
            if (port < 1 || port > 65535) {
                error = "Not a UDP port: " + value.substr(colon + 1);
                return std::nullopt;
            }
            c.port = static_cast<uint16_t>(port);
        }
        config = c;
    }
    // Skins are filled in after the loop, so --skin and --local-players may stand before or after
    // --join.
    if (!config) return config;
    // The second player takes the next skin; the lobby changes either.
    config->skins = {static_cast<uint8_t>(skin - 1)};
    // The option counts from 1 and the stored index from 0, so skin itself is the next index. With
    // 8 skins, 3 gives 2 and 3, while 8 gives 7 and wraps to 0.
    if (localPlayers == 2) config->skins.push_back(static_cast<uint8_t>(skin % net::skinCount));
    return config;
}

std::optional<uint16_t> parseHostPort(int argc, char** argv, std::string& error) {
    std::optional<uint16_t> port;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--host-port") != 0) continue;
        // A missing value becomes 0 and fails the same range check as a bad port.
        const long value = i + 1 < argc ? std::strtol(argv[i + 1], nullptr, 10) : 0;
        if (value < 1 || value > 65535) {
            error = std::string("Not a UDP port after --host-port: ") + (i + 1 < argc ? argv[i + 1] : "");
            return std::nullopt;
        }
        port = static_cast<uint16_t>(value);
        ++i;
    }
    return port;
}
