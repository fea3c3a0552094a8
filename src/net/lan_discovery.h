#pragma once
// Finding hosts on the local network, beside the ENet protocol.
//
// A joining machine broadcasts a probe datagram to the discovery port (the
// game port + 1, so 27961 by default); every host listening there answers
// the sender with its game port, protocol version, build name, level name,
// seats and whether a match is running. Both packets keep one layout in
// every protocol version (they carry it rather than depend on it), so a
// client can show a host of another version and say why it cannot join.
//
// Probe (exactly probeBytes):  'R' 'X' 'L' '?', format (1), the prober's
//   protocol version, a u32 nonce, then zeros up to probeBytes.
// Answer (at most answerBytesMax): 'R' 'X' 'L' '!', format (1), the nonce,
//   the host's protocol version, u16 game port, seats taken, seats in all,
//   flags (bit 0: a match is running), build name, level name (u8 length
//   and bytes, printable ASCII, at most lanTextBytes each).
//
// Decoding is as strict as the game protocol's: every length and value is
// checked, anything else is dropped and counted. A host answers only a
// well-formed probe, once, and its answer is never larger than the probe,
// so nobody can use it to multiply traffic towards a forged sender.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace net {

inline constexpr uint8_t lanFormat = 1;
inline constexpr size_t lanTextBytes = 48;
inline constexpr size_t answerBytesMax = 4 + 1 + 4 + 1 + 2 + 3 + 2 * (1 + lanTextBytes);
inline constexpr size_t probeBytes = 128;
static_assert(answerBytesMax <= probeBytes, "an answer must not be larger than the probe it answers");

// The discovery port of a host on `gamePort`: the next one (65534 for 65535).
uint16_t discoveryPortFor(uint16_t gamePort);

struct LanProbe {
    uint8_t version = 0;  // the prober's protocol version
    uint32_t nonce = 0;   // echoed by the answer
};

struct LanAnswer {
    uint32_t nonce = 0;
    uint8_t version = 0;  // the host's protocol version
    uint16_t gamePort = 0;
    uint8_t seatsTaken = 0;
    uint8_t seatsTotal = 0;
    bool matchRunning = false;
    std::string build;
    std::string levelName;
};

enum class LanStatus : uint8_t {
    Ok = 0,
    Truncated,   // shorter than its fields (a probe: than probeBytes)
    Oversized,   // bytes after the last field, or longer than a probe
    BadMagic,    // not a discovery packet, or the other kind
    BadFormat,   // a discovery layout this build does not know
    BadValue,    // a port, count, flag, text or padding out of range
    Unexpected,  // well formed, but answering no probe of ours
    Count
};

const char* lanStatusName(LanStatus status);

// Packets dropped, by reason.
struct LanDrops {
    std::array<uint64_t, static_cast<size_t>(LanStatus::Count)> byStatus{};
    uint64_t total() const;
    void count(LanStatus s) { ++byStatus[static_cast<size_t>(s)]; }
};

std::vector<uint8_t> encodeProbe(const LanProbe& probe);
// Texts longer than lanTextBytes are cut; characters outside printable
// ASCII become '?', so every answer encoded decodes.
std::vector<uint8_t> encodeAnswer(const LanAnswer& answer);
// `out` is set only on Ok.
LanStatus decodeProbe(const uint8_t* data, size_t size, LanProbe& out);
LanStatus decodeAnswer(const uint8_t* data, size_t size, LanAnswer& out);

// What a host says about itself, as it is now.
struct LanHostInfo {
    uint16_t gamePort = 0;
    std::string build;
    std::string levelName;
    int seatsTaken = 0;
    int seatsTotal = 0;
    bool matchRunning = false;
};

// The host's side: a non-blocking UDP socket on the discovery port, read by
// poll() at every step of the host's loop.
class LanResponder {
public:
    // Listens on `port` of `bindAddress` (every interface when empty; a host
    // bound to one address answers only probes sent to it, not broadcasts).
    explicit LanResponder(uint16_t port, const std::string& bindAddress = {});
    ~LanResponder();
    LanResponder(const LanResponder&) = delete;
    LanResponder& operator=(const LanResponder&) = delete;

    // False when the port could not be opened; error() says why.
    bool listening() const { return socket_ >= 0; }
    const std::string& error() const { return error_; }
    // Answers the probes waiting, at most maxPerPoll of them, so a flood of
    // probes cannot stall the host's step.
    void poll(const LanHostInfo& info);

    uint64_t answered() const { return answered_; }
    const LanDrops& drops() const { return drops_; }
    static constexpr int maxPerPoll = 32;

private:
    int socket_ = -1;
    std::string error_;
    uint64_t answered_ = 0;
    LanDrops drops_;
};

// A host found on the network.
struct LanHost {
    std::string address;  // the IPv4 address the answer came from
    LanAnswer answer;
    double lastSeen = 0.0;
    // "address:port", for the Join Game field.
    std::string joinAddress() const;
    // Why it cannot be joined now ("" when it can).
    std::string whyNotJoinable() const;
};

// The joining side: probes the network every probeInterval seconds while
// poll() is called, and keeps the hosts that answered within hostTimeout.
class LanBrowser {
public:
    // `targets` are the IPv4 addresses probed; empty: the broadcast address
    // 255.255.255.255 and every interface's own broadcast address.
    explicit LanBrowser(uint16_t discoveryPort, std::vector<std::string> targets = {});
    ~LanBrowser();
    LanBrowser(const LanBrowser&) = delete;
    LanBrowser& operator=(const LanBrowser&) = delete;

    bool open() const { return socket_ >= 0; }
    // Probes when due (at once on the first call), reads the answers, drops
    // the hosts not heard from for hostTimeout. `now` in seconds.
    void poll(double now);
    // Found hosts, by address and port.
    const std::vector<LanHost>& hosts() const { return hosts_; }
    const LanDrops& drops() const { return drops_; }
    int probesSent() const { return probesSent_; }
    // The UDP port the probes go from and the answers come to.
    uint16_t localPort() const;

    static constexpr double probeInterval = 2.0;
    static constexpr double hostTimeout = 5.0;

private:
    void probe(double now);
    void receive(double now);
    int socket_ = -1;
    uint16_t port_;
    std::vector<std::string> targets_;
    uint32_t nonce_ = 0;
    uint32_t previousNonce_ = 0;  // answers to the last probe may still be on their way
    double nextProbe_ = -1.0;
    int probesSent_ = 0;
    std::vector<LanHost> hosts_;
    LanDrops drops_;
};

}  // namespace net
