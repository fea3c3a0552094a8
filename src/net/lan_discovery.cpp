/*
 * Lets a host on the local network be found over UDP: the browser sends probes, the responder
 * answers each valid one with its game port, seats and level, and the browser keeps a list of
 * those who answered. Both sides are polled, never block, and pass each datagram through the same
 * header check and a strict decoder before using it. A nonce travels from probe to answer, which
 * ties an answer to one of the browser's last two rounds. Rejected packets are only counted by
 * status. A side whose socket did not open keeps -1 there, and its poll does nothing.
 */
#include "net/lan_discovery.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "net/protocol.h"
#include "net/wire.h"

// Plain sockets rather than ENet's: a datagram longer than the buffer must
// be told from a socket error (recvfrom's MSG_TRUNC gives its real length),
// and the prober needs every interface's broadcast address.

namespace net {

namespace {

// The two magics differ in their last byte, so an answer that reaches a responder, or a probe that
// reaches a browser, ends as BadMagic.
constexpr uint8_t probeMagic[4] = {'R', 'X', 'L', '?'};
constexpr uint8_t answerMagic[4] = {'R', 'X', 'L', '!'};
// Larger than any packet of ours: anything longer is oversized.
constexpr size_t receiveBytes = 512;

bool printable(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// Cuts first, then replaces, so the result meets both the length limit and the printable test that
// decodeAnswer applies. Both comparisons are needed because char may be signed: byte 0xC3 is then
// -61 and caught by the first; as unsigned it is 195 and caught by the second.
std::string cleanText(const std::string& s) {
    std::string out = s.substr(0, lanTextBytes);
    for (char& c : out) {
        if (c < 0x20 || c >= 0x7f) c = '?';
    }
    return out;
}

// The magic and the format byte; false with `status` set when they are wrong.
bool header(ByteReader& r, const uint8_t (&magic)[4], LanStatus& status) {
    // A braced list is evaluated left to right, so the bytes are read in wire order.
    const uint8_t m[4] = {r.u8(), r.u8(), r.u8(), r.u8()};
    const uint8_t format = r.u8();
    // Checked before the magic: a packet under five bytes is Truncated whatever it holds.
    if (r.failed()) {
        status = LanStatus::Truncated;
        return false;
    }
    if (!std::equal(m, m + 4, magic)) {
        status = LanStatus::BadMagic;
        return false;
    }
    if (format != lanFormat) {
        status = LanStatus::BadFormat;
        return false;
    }
    return true;
}

// Returns a bound, non-blocking descriptor the caller must close, or -1 with `error` set. The
// address is parsed before the socket exists, so that failure has nothing to close; later failures
// build their text from errno before close can change it. Port 0 lets the system pick a free one.
int openSocket(const std::string& bindAddress, uint16_t port, bool broadcast, std::string& error) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!bindAddress.empty() && inet_pton(AF_INET, bindAddress.c_str(), &a.sin_addr) != 1) {
        error = "Not an IPv4 address: " + bindAddress;
        return -1;
    }
    // Non-blocking is essential: the poll loops read until the receive fails, and would otherwise
    // hang once the queue is empty.
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) {
        error = std::string("Unable to open a UDP socket: ") + std::strerror(errno);
        return -1;
    }
    const int on = 1;
    // Without this option the system refuses a sendto to a broadcast address.
    if (broadcast && ::setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        error = std::string("Unable to broadcast: ") + std::strerror(errno);
        ::close(s);
        return -1;
    }
    if (::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        error = "Unable to listen on UDP port " + std::to_string(port) + ": " + std::strerror(errno);
        ::close(s);
        return -1;
    }
    return s;
}

// One datagram into `buffer`; its real length (larger than the buffer when
// it was cut), or -1 when nothing is waiting.
ssize_t receiveOne(int s, uint8_t* buffer, size_t size, sockaddr_in& from) {
    socklen_t length = sizeof from;
    return ::recvfrom(s, buffer, size, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &length);
}

// Starts with the limited broadcast address, which is also all that is returned when the
// interfaces cannot be listed. Each IPv4 interface that is up, can broadcast and is not loopback
// then adds its own.
std::vector<std::string> broadcastAddresses() {
    std::vector<std::string> out{"255.255.255.255"};
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return out;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_netmask) continue;
        if (!(i->ifa_flags & IFF_BROADCAST) || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        // The interface's broadcast address; from its netmask when none is set.
        in_addr b{};
        if (i->ifa_broadaddr) b = reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr)->sin_addr;
        if (b.s_addr == 0) {
            const in_addr a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
            const in_addr m = reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr;
            b.s_addr = a.s_addr | ~m.s_addr;
        }
        char text[INET_ADDRSTRLEN];
        if (!inet_ntop(AF_INET, &b, text, sizeof text)) continue;
        // Two addresses on one subnet share a broadcast address; dropping the repeat avoids
        // probing that subnet twice per round.
        if (std::find(out.begin(), out.end(), text) == out.end()) out.emplace_back(text);
    }
    ::freeifaddrs(list);
    return out;
}

}  // namespace

// The port after the game's, for example 7000 gives 7001. 65535 has no successor and would wrap to
// 0, so it takes the one below.
uint16_t discoveryPortFor(uint16_t gamePort) { return gamePort == 65535 ? 65534 : static_cast<uint16_t>(gamePort + 1); }

const char* lanStatusName(LanStatus status) {
    switch (status) {
        case LanStatus::Ok: return "ok";
        case LanStatus::Truncated: return "truncated";
        case LanStatus::Oversized: return "oversized";
        case LanStatus::BadMagic: return "bad magic";
        case LanStatus::BadFormat: return "bad format";
        case LanStatus::BadValue: return "bad value";
        case LanStatus::Unexpected: return "unexpected";
        default: return "?";
    }
}

uint64_t LanDrops::total() const {
    uint64_t n = 0;
    // Index 0 is left out of the sum.
    for (size_t i = 1; i < byStatus.size(); ++i) n += byStatus[i];
    return n;
}

// ---- packets ------------------------------------------------------------------

std::vector<uint8_t> encodeProbe(const LanProbe& probe) {
    ByteWriter w;
    for (uint8_t b : probeMagic) w.u8(b);
    w.u8(lanFormat);
    w.u8(probe.version);
    w.u32(probe.nonce);
    // Pads with zeros to the exact size decodeProbe demands. The padding also makes the probe
    // large enough that the responder's answer need not exceed it.
    w.bytes.resize(probeBytes, 0);
    // A member is not moved implicitly on return, so the explicit move saves a copy.
    return std::move(w.bytes);
}

// The field order must match decodeAnswer. Fifteen fixed bytes (five of header, then 4 + 1 + 2 + 1
// + 1 + 1) come before the two texts.
std::vector<uint8_t> encodeAnswer(const LanAnswer& answer) {
    ByteWriter w;
    for (uint8_t b : answerMagic) w.u8(b);
    w.u8(lanFormat);
    w.u32(answer.nonce);
    w.u8(answer.version);
    w.u16(answer.gamePort);
    w.u8(answer.seatsTaken);
    w.u8(answer.seatsTotal);
    w.u8(answer.matchRunning ? 1 : 0);
    w.text(cleanText(answer.build));
    w.text(cleanText(answer.levelName));
    return std::move(w.bytes);
}

LanStatus decodeProbe(const uint8_t* data, size_t size, LanProbe& out) {
    if (data == nullptr) return LanStatus::Truncated;
    ByteReader r(data, size);
    LanStatus status = LanStatus::Ok;
    if (!header(r, probeMagic, status)) return status;
    // The size is checked after the magic, so that a stray packet of any
    // length counts as someone else's, not as a bad probe.
    if (size < probeBytes) return LanStatus::Truncated;
    if (size > probeBytes) return LanStatus::Oversized;
    LanProbe p;
    p.version = r.u8();
    p.nonce = r.u32();
    // The padding is zeros: a later format may give it a meaning.
    while (r.remaining() > 0) {
        if (r.u8() != 0) return LanStatus::BadValue;
    }
    out = p;
    return LanStatus::Ok;
}

// Writes `out` only when everything has passed, so a rejected packet leaves the caller's value
// untouched.
LanStatus decodeAnswer(const uint8_t* data, size_t size, LanAnswer& out) {
    if (data == nullptr) return LanStatus::Truncated;
    ByteReader r(data, size);
    LanStatus status = LanStatus::Ok;
    if (!header(r, answerMagic, status)) return status;
    if (size > answerBytesMax) return LanStatus::Oversized;
    LanAnswer a;
    a.nonce = r.u32();
    a.version = r.u8();
    a.gamePort = r.u16();
    a.seatsTaken = r.u8();
    a.seatsTotal = r.u8();
    const uint8_t flags = r.u8();
    a.build = r.text(lanTextBytes);
    a.levelName = r.text(lanTextBytes);
    // The reads above are not checked one by one; the reader remembers a failure. Truncation is
    // asked first because failed() alone would not tell a short packet from a bad text.
    if (r.truncated()) return LanStatus::Truncated;
    if (r.failed()) return LanStatus::BadValue;  // a text longer than lanTextBytes
    if (r.remaining() != 0) return LanStatus::Oversized;
    if (a.gamePort == 0 || flags > 1 || a.seatsTotal < 2 || a.seatsTotal > maxSeats || a.seatsTaken > a.seatsTotal)
        return LanStatus::BadValue;
    if (!printable(a.build) || !printable(a.levelName)) return LanStatus::BadValue;
    a.matchRunning = flags == 1;
    out = std::move(a);
    return LanStatus::Ok;
}

// ---- the host's side -------------------------------------------------------------

LanResponder::LanResponder(uint16_t port, const std::string& bindAddress) {
    socket_ = openSocket(bindAddress, port, false, error_);
}

LanResponder::~LanResponder() {
    if (socket_ >= 0) ::close(socket_);
}

void LanResponder::poll(const LanHostInfo& info) {
    if (socket_ < 0) return;
    LanAnswer answer;
    answer.version = protocolVersion;
    answer.gamePort = info.gamePort;
    // Keeps the numbers within what decodeAnswer accepts. The total is clamped first because it
    // bounds the taken seats: 3 taken of 1 becomes 2 of 2.
    answer.seatsTotal = static_cast<uint8_t>(std::clamp(info.seatsTotal, 2, maxSeats));
    answer.seatsTaken = static_cast<uint8_t>(std::clamp(info.seatsTaken, 0, static_cast<int>(answer.seatsTotal)));
    answer.matchRunning = info.matchRunning;
    answer.build = info.build;
    answer.levelName = info.levelName;
    uint8_t buffer[receiveBytes];
    // The bound keeps a flood of packets from holding up the caller; the rest wait for the next
    // poll.
    for (int k = 0; k < maxPerPoll; ++k) {
        sockaddr_in from{};
        const ssize_t got = receiveOne(socket_, buffer, sizeof buffer, from);
        // An empty datagram gives 0, not -1, so it goes on to the decoder and counts as Truncated.
        if (got < 0) return;  // nothing more waiting
        LanProbe probe;
        const size_t size = static_cast<size_t>(got);
        const LanStatus status = size > sizeof buffer ? LanStatus::Oversized : decodeProbe(buffer, size, probe);
        // Port 0 cannot be answered.
        if (status != LanStatus::Ok || from.sin_port == 0) {
            drops_.count(status == LanStatus::Ok ? LanStatus::BadValue : status);
            continue;
        }
        // Only the nonce differs between answers, so the rest is filled once per poll.
        answer.nonce = probe.nonce;
        const std::vector<uint8_t> bytes = encodeAnswer(answer);
        if (bytes.size() > size) continue;  // never more than was sent (cannot happen: see the static_assert)
        if (::sendto(socket_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&from), sizeof from) ==
            static_cast<ssize_t>(bytes.size()))
            ++answered_;
    }
}

// ---- the joining side --------------------------------------------------------------

std::string LanHost::joinAddress() const { return address + ":" + std::to_string(answer.gamePort); }

// An empty result means joinable. The version comes first, as a mismatch rules out joining
// whatever the seats say.
std::string LanHost::whyNotJoinable() const {
    if (answer.version != protocolVersion) {
        return "another version (" + (answer.build.empty() ? std::string("?") : answer.build) + ")";
    }
    if (answer.matchRunning) return "match under way";
    if (answer.seatsTaken >= answer.seatsTotal) return "full";
    return "";
}

LanBrowser::LanBrowser(uint16_t discoveryPort, std::vector<std::string> targets)
    : port_(discoveryPort), targets_(std::move(targets)) {
    std::string error;
    socket_ = openSocket("", 0, true, error);
    std::random_device seed;
    nonce_ = seed();
}

LanBrowser::~LanBrowser() {
    if (socket_ >= 0) ::close(socket_);
}

// The socket was bound to port 0, so the port really in use has to be asked from the system; 0
// means there is none.
uint16_t LanBrowser::localPort() const {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    if (socket_ < 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &n) != 0) return 0;
    return ntohs(a.sin_port);
}

// Expiry comes after receiving, so a host whose answer was waiting is refreshed before its age is
// judged. A negative nextProbe_ makes a probe due at once.
void LanBrowser::poll(double now) {
    if (socket_ < 0) return;
    if (nextProbe_ < 0.0 || now >= nextProbe_) probe(now);
    receive(now);
    hosts_.erase(std::remove_if(hosts_.begin(), hosts_.end(),
                                [now](const LanHost& h) { return now - h.lastSeen > hostTimeout; }),
                 hosts_.end());
}

void LanBrowser::probe(double now) {
    // The old nonce stays valid for one more round, so an answer arriving just after a new probe
    // still counts.
    previousNonce_ = nonce_;
    nonce_ = nonce_ * 1664525u + 1013904223u;
    const std::vector<uint8_t> bytes = encodeProbe(LanProbe{protocolVersion, nonce_});
    // Given targets replace the broadcast addresses entirely. Otherwise the interfaces are listed
    // anew each round, so a network that comes up later is probed too.
    for (const std::string& t : targets_.empty() ? broadcastAddresses() : targets_) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port_);
        if (inet_pton(AF_INET, t.c_str(), &to.sin_addr) != 1) continue;
        // A target without a route (no default route for 255.255.255.255)
        // fails here; the others still go.
        ::sendto(socket_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    ++probesSent_;
    nextProbe_ = now + probeInterval;
}

void LanBrowser::receive(double now) {
    uint8_t buffer[receiveBytes];
    // Bounded as the responder is: answers beyond these wait for the next frame.
    for (int k = 0; k < LanResponder::maxPerPoll; ++k) {
        sockaddr_in from{};
        const ssize_t got = receiveOne(socket_, buffer, sizeof buffer, from);
        if (got < 0) break;
        LanAnswer answer;
        const size_t size = static_cast<size_t>(got);
        LanStatus status = size > sizeof buffer ? LanStatus::Oversized : decodeAnswer(buffer, size, answer);
        // Answers to older rounds, or to another browser's probe, are dropped here.
        if (status == LanStatus::Ok && answer.nonce != nonce_ && answer.nonce != previousNonce_)
            status = LanStatus::Unexpected;
        if (status != LanStatus::Ok) {
            drops_.count(status);
            continue;
        }
        char text[INET_ADDRSTRLEN];
        if (!inet_ntop(AF_INET, &from.sin_addr, text, sizeof text)) continue;
        // A host is known by its address and game port, so two hosts on one machine stay apart,
        // while one answering through several broadcast addresses is updated in place if its
        // source address is the same.
        auto same = [&](const LanHost& h) { return h.address == text && h.answer.gamePort == answer.gamePort; };
        auto it = std::find_if(hosts_.begin(), hosts_.end(), same);
        if (it == hosts_.end()) it = hosts_.insert(hosts_.end(), LanHost{text, {}, 0.0});
        it->answer = std::move(answer);
        it->lastSeen = now;
    }
    std::sort(hosts_.begin(), hosts_.end(), [](const LanHost& a, const LanHost& b) {
        return a.address != b.address ? a.address < b.address : a.answer.gamePort < b.answer.gamePort;
    });
}

}  // namespace net
