#pragma once
// The little of ENet the sessions share: start-up, the two channels, and
// sending one encoded message.

#include <cstdint>
#include <string>
#include <vector>

#include "net/protocol.h"

struct _ENetPeer;
struct _ENetHost;

namespace net {

// Channel 0 carries reliable, ordered packets (lobby, events, the end of a
// match); channel 1 unreliable ones (input and snapshots), where ENet drops a
// packet older than one already delivered.
inline constexpr uint8_t reliableChannel = 0;
inline constexpr uint8_t unreliableChannel = 1;
inline constexpr int channelCount = 2;
// A peer that acknowledges nothing for this long is gone (milliseconds).
// ENet notices it at its next retransmission, so a cut-off peer is dropped
// within peerNoticeSeconds.
inline constexpr uint32_t peerTimeoutMs = 3000;
inline constexpr double peerNoticeSeconds = 4.0;

// Starts ENet once per process; false (with a message) when it cannot.
bool startEnet();

// Sends `message` to `peer` on the channel its kind belongs to; the number of
// bytes handed to ENet (0 when the packet could not be made).
size_t sendMessage(_ENetPeer* peer, const Message& message);

// This build's name, carried by Hello and named in a version refusal.
std::string buildName();

}  // namespace net
