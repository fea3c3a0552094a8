/*
 * Wraps the ENet calls that both kinds of session share, so that ENet starts once and a message's
 * kind alone decides its channel and delivery.
 */
#include "net/enet_link.h"

#include <enet/enet.h>

#include <cstdio>
#include <cstdlib>

namespace net {

bool startEnet() {
    static int started = 0;  // 0 not tried, 1 running, -1 failed
    // The outcome is remembered: a failed start is not tried again, and the shutdown is registered
    // once.
    if (started == 0) {
        if (enet_initialize() != 0) {
            std::fprintf(stderr, "Unable to start the network layer (ENet)\n");
            started = -1;
        } else {
            std::atexit(enet_deinitialize);
            started = 1;
        }
    }
    return started == 1;
}

size_t sendMessage(ENetPeer* peer, const Message& message) {
    if (!peer) return 0;
    // A newer input or snapshot soon replaces a lost one, so resending would only add delay.
    const bool unreliable = std::holds_alternative<Input>(message) || std::holds_alternative<Snapshot>(message);
    const std::vector<uint8_t> bytes = encode(message);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), unreliable ? 0 : ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return 0;
    // A packet that was not queued still belongs to the caller.
    if (enet_peer_send(peer, unreliable ? unreliableChannel : reliableChannel, packet) != 0) {
        enet_packet_destroy(packet);
        return 0;
    }
    return bytes.size();
}

std::string buildName() {
    char name[64];
    std::snprintf(name, sizeof name, "rondavex-net%u", static_cast<unsigned>(protocolVersion));
    return name;
}

}  // namespace net
