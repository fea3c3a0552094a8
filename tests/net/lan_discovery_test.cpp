// Finding hosts on the local network: the probe and answer decoders against
// hostile packets, and a probe answered over loopback (sent to 127.0.0.1,
// never broadcast; the broadcast is tested in namespaces by scripts/net-lan.sh).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/lan_discovery.h"
#include "net/protocol.h"

using namespace net;

namespace {

// A valid answer with a running match and 1 of 3 seats taken. The hostile answers are made by
// damaging its encoding, so it has to decode as Ok itself, or the reasons they expect would mean
// nothing.
LanAnswer sampleAnswer() {
    LanAnswer a;
    a.nonce = 0xdeadbeef;
    a.version = protocolVersion;
    a.gamePort = 27960;
    a.seatsTaken = 1;
    a.seatsTotal = 3;
    a.matchRunning = true;
    a.build = "rondavex-net1";
    a.levelName = "levels/crossroads.txt";
    return a;
}

// One damaged packet: spoil edits the encoded bytes in place and may change their number, and
// expected is the status the decoder has to give.
struct Hostile {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
    LanStatus expected;
};

// Offsets in an answer: magic 0-3, format 4, nonce 5-8, version 9, port
// 10-11, taken 12, total 13, flags 14, build length 15.
constexpr size_t portAt = 10, takenAt = 12, totalAt = 13, flagsAt = 14, buildAt = 15;

}  // namespace

TEST(LanDiscovery, PacketsSurviveTheirEncodingAndAnAnswerFitsInAProbe) {
    const std::vector<uint8_t> probe = encodeProbe(LanProbe{7, 123456789});
    EXPECT_EQ(probe.size(), probeBytes);
    LanProbe p;
    ASSERT_EQ(decodeProbe(probe.data(), probe.size(), p), LanStatus::Ok);
    EXPECT_EQ(p.version, 7);
    EXPECT_EQ(p.nonce, 123456789u);

    // The longest answer there can be, with texts to cut and to clean.
    LanAnswer big = sampleAnswer();
    big.build = std::string(300, 'b');
    // The accented letter is two bytes in UTF-8 and the newline one; none of the three is
    // printable ASCII, and each becomes its own question mark.
    big.levelName = "caf\xc3\xa9\n" + std::string(300, 'l');
    const std::vector<uint8_t> bytes = encodeAnswer(big);
    EXPECT_EQ(bytes.size(), answerBytesMax);
    EXPECT_LE(bytes.size(), probe.size()) << "the host would send more than it was sent";
    LanAnswer a;
    ASSERT_EQ(decodeAnswer(bytes.data(), bytes.size(), a), LanStatus::Ok);
    EXPECT_EQ(a.build, std::string(lanTextBytes, 'b'));
    EXPECT_EQ(a.levelName.substr(0, 6), "caf???");
    EXPECT_EQ(a.nonce, 0xdeadbeefu);
    EXPECT_EQ(a.gamePort, 27960);
    EXPECT_EQ(a.seatsTaken, 1);
    EXPECT_EQ(a.seatsTotal, 3);
    EXPECT_TRUE(a.matchRunning);
}

TEST(LanDiscovery, HostileProbesAreRefusedWithTheirReason) {
    // A probe has one exact length, so a byte less is Truncated even though only padding is gone,
    // and a byte more is Oversized.
    const std::vector<Hostile> cases = {
        {"empty", [](auto& b) { b.clear(); }, LanStatus::Truncated},
        {"magic only", [](auto& b) { b.resize(4); }, LanStatus::Truncated},
        {"cut padding", [](auto& b) { b.resize(probeBytes - 1); }, LanStatus::Truncated},
        {"one byte more", [](auto& b) { b.push_back(0); }, LanStatus::Oversized},
        {"jumbo", [](auto& b) { b.resize(4000, 0); }, LanStatus::Oversized},
        {"game packet", [](auto& b) { b[2] = 1; }, LanStatus::BadMagic},
        {"an answer's magic", [](auto& b) { b[3] = '!'; }, LanStatus::BadMagic},
        {"later format", [](auto& b) { b[4] = lanFormat + 1; }, LanStatus::BadFormat},
        {"padding not zero", [](auto& b) { b.back() = 1; }, LanStatus::BadValue},
    };
    for (const Hostile& c : cases) {
        std::vector<uint8_t> b = encodeProbe(LanProbe{protocolVersion, 5});
        c.spoil(b);
        // Filled with 99 to catch a decoder that writes its output before it has checked the whole
        // packet.
        LanProbe out{99, 99};
        EXPECT_EQ(decodeProbe(b.data(), b.size(), out), c.expected) << c.name;
        EXPECT_EQ(out.version, 99) << c.name << ": a refused probe was read";
    }
    LanProbe out;
    // Length 0 has to be refused before the null pointer is read.
    EXPECT_EQ(decodeProbe(nullptr, 0, out), LanStatus::Truncated);
}

TEST(LanDiscovery, HostileAnswersAreRefusedWithTheirReason) {
    // Some cases depend on the sample's sizes: after the build length at byte 15 come 13 + 1 + 21
    // = 35 bytes, so a build length of 40 runs past the end. A taken count of 4 exceeds the total
    // of 3.
    const std::vector<Hostile> cases = {
        {"header only", [](auto& b) { b.resize(5); }, LanStatus::Truncated},
        {"cut in the level name", [](auto& b) { b.pop_back(); }, LanStatus::Truncated},
        {"text past the end", [](auto& b) { b[buildAt] = 40; }, LanStatus::Truncated},
        {"one byte more", [](auto& b) { b.push_back(0); }, LanStatus::Oversized},
        {"longer than any answer", [](auto& b) { b.resize(answerBytesMax + 1, 'x'); }, LanStatus::Oversized},
        {"a probe", [](auto& b) { b = encodeProbe(LanProbe{}); }, LanStatus::BadMagic},
        {"a probe's magic", [](auto& b) { b[3] = '?'; }, LanStatus::BadMagic},
        {"later format", [](auto& b) { b[4] = 2; }, LanStatus::BadFormat},
        {"port 0", [](auto& b) { b[portAt] = 0; b[portAt + 1] = 0; }, LanStatus::BadValue},
        {"one seat", [](auto& b) { b[totalAt] = 1; b[takenAt] = 0; }, LanStatus::BadValue},
        {"five seats", [](auto& b) { b[totalAt] = 5; }, LanStatus::BadValue},
        {"more taken than there are", [](auto& b) { b[takenAt] = 4; }, LanStatus::BadValue},
        {"unknown flag", [](auto& b) { b[flagsAt] = 3; }, LanStatus::BadValue},
        {"control character", [](auto& b) { b[buildAt + 1] = '\x1b'; }, LanStatus::BadValue},
        {"non-ASCII", [](auto& b) { b[buildAt + 1] = static_cast<uint8_t>(0xc3); }, LanStatus::BadValue},
        {"text longer than allowed",
         [](auto& b) {
             // A build of lanTextBytes + 1 bytes, still within answerBytesMax.
             b.resize(buildAt);
             // The length byte, the text and the empty level name agree with the packet's size, so
             // the limit on the text is the only thing left to refuse it.
             b.push_back(lanTextBytes + 1);
             b.insert(b.end(), lanTextBytes + 1, 'b');
             b.push_back(0);
         },
         LanStatus::BadValue},
    };
    for (const Hostile& c : cases) {
        std::vector<uint8_t> b = encodeAnswer(sampleAnswer());
        c.spoil(b);
        LanAnswer out;
        out.build = "untouched";
        EXPECT_EQ(decodeAnswer(b.data(), b.size(), out), c.expected) << c.name;
        EXPECT_EQ(out.build, "untouched") << c.name << ": a refused answer was read";
    }
}

TEST(LanDiscovery, AHostSaysWhyItCannotBeJoined) {
    struct Case {
        uint8_t version;
        uint8_t taken;
        bool running;
        const char* why;
    };
    // Each row after the first sets off one reason: another version, all 3 seats taken, a running
    // match. The version text quotes the build from the host's answer, which the loop sets below.
    const Case cases[] = {
        {protocolVersion, 1, false, ""},
        {static_cast<uint8_t>(protocolVersion + 1), 0, false, "another version (rondavex-net9)"},
        {protocolVersion, 3, false, "full"},
        {protocolVersion, 1, true, "match under way"},
    };
    for (const Case& c : cases) {
        LanHost h;
        h.address = "10.0.0.9";
        h.answer = sampleAnswer();
        h.answer.build = "rondavex-net9";
        h.answer.version = c.version;
        h.answer.seatsTaken = c.taken;
        h.answer.matchRunning = c.running;
        EXPECT_EQ(h.whyNotJoinable(), c.why);
        EXPECT_EQ(h.joinAddress(), "10.0.0.9:27960");
    }
    // Discovery uses the port after the game's: 27960 + 1. For 65535 that would wrap to 0 in 16
    // bits, so it takes the one before.
    EXPECT_EQ(discoveryPortFor(defaultPort), 27961);
    EXPECT_EQ(discoveryPortFor(65535), 65534) << "no port past 65535";
}

// ---- over loopback ------------------------------------------------------------------

namespace {

// A UDP socket of the test's own on 127.0.0.1, to speak to the responder
// byte by byte.
class RawSocket {
public:
    // Binding to port 0 lets the system choose a free port, which gives the socket an address that
    // answers can come back to.
    RawSocket() {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = loopback(0);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~RawSocket() { ::close(fd); }
    static sockaddr_in loopback(uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    void send(uint16_t port, const std::vector<uint8_t>& bytes) {
        const sockaddr_in to = loopback(port);
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    // The datagrams waiting.
    std::vector<std::vector<uint8_t>> drain() {
        std::vector<std::vector<uint8_t>> got;
        std::vector<uint8_t> b(2048);
        // MSG_DONTWAIT makes recv return -1 once the queue is empty, which ends the loop; 0 is a
        // datagram without content and is kept. Nothing is waited for, so the answers must already
        // have arrived.
        for (ssize_t n; (n = ::recv(fd, b.data(), b.size(), MSG_DONTWAIT)) >= 0;) got.emplace_back(b.begin(), b.begin() + n);
        return got;
    }
    int fd = -1;
};

// A free UDP port on 127.0.0.1 at the time of asking.
uint16_t freePort() {
    // Its constructor binds to port 0, and getsockname tells which port that became. The socket
    // closes on return, which frees the port for the caller to bind.
    RawSocket s;
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getsockname(s.fd, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}

// What the responders advertise. The game port is unrelated to the port they listen on, so a
// correct joinAddress shows that the browser takes it from the answer.
const LanHostInfo hostInfo{27999, "rondavex-test", "Crossroads", 1, 2, false};

}  // namespace

TEST(LanDiscoveryLoopback, ABrowserFindsAResponderAndForgetsItWhenItGoes) {
    const uint16_t port = freePort();
    // Held by pointer so that the host can vanish in the middle of the test.
    auto responder = std::make_unique<LanResponder>(port, "127.0.0.1");
    ASSERT_TRUE(responder->listening()) << responder->error();
    LanBrowser browser(port, {"127.0.0.1"});
    ASSERT_TRUE(browser.open());

    // The browser's clock is the number passed to poll. It stands still in the loop below, so no
    // second probe falls due; the steady clock only limits the real waiting time.
    double now = 100.0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (browser.hosts().empty() && std::chrono::steady_clock::now() < end) {
        // The browser goes first, since its poll sends the probe; the responder answers, and a
        // later browser poll reads the answer.
        browser.poll(now);
        responder->poll(hostInfo);
        ::usleep(2000);
    }
    ASSERT_EQ(browser.hosts().size(), 1u) << "no answer over loopback";
    EXPECT_EQ(browser.probesSent(), 1) << "probed again before its interval";
    const LanHost& h = browser.hosts().front();
    EXPECT_EQ(h.address, "127.0.0.1");
    EXPECT_EQ(h.joinAddress(), "127.0.0.1:27999");
    EXPECT_EQ(h.answer.build, "rondavex-test");
    EXPECT_EQ(h.answer.levelName, "Crossroads");
    EXPECT_EQ(h.answer.seatsTaken, 1);
    EXPECT_EQ(h.answer.seatsTotal, 2);
    EXPECT_EQ(h.whyNotJoinable(), "");
    EXPECT_EQ(responder->answered(), 1u);

    // A host that stops answering drops off the list, though probes go on.
    responder.reset();
    // Simulated time moves past hostTimeout in half seconds, without any real waiting.
    for (double t = 0.0; t <= LanBrowser::hostTimeout + 0.5; t += 0.5) browser.poll(now + t);
    EXPECT_TRUE(browser.hosts().empty());
    EXPECT_GE(browser.probesSent(), 3);
}

TEST(LanDiscoveryLoopback, OneAnswerPerWellFormedProbeNoneToAnythingElse) {
    const uint16_t port = freePort();
    LanResponder responder(port, "127.0.0.1");
    ASSERT_TRUE(responder.listening()) << responder.error();
    RawSocket client;

    std::vector<uint8_t> badPadding = encodeProbe(LanProbe{protocolVersion, 3});
    // Byte 60 is padding, so this probe fails on its value and not on its length.
    badPadding[60] = 1;
    std::vector<uint8_t> jumbo = encodeProbe(LanProbe{protocolVersion, 4});
    jumbo.resize(1400, 0);
    std::vector<uint8_t> huge(9000, 'R');  // larger than the responder's buffer
    const std::vector<uint8_t> gamePacket = encode(Message{Goodbye{}});
    for (const auto& b : {badPadding, jumbo, huge, gamePacket, encodeAnswer(sampleAnswer())}) client.send(port, b);
    client.send(port, encodeProbe(LanProbe{protocolVersion, 1}));
    // Another protocol version is answered as well, so a browser can list the host and say why it
    // can't be joined.
    client.send(port, encodeProbe(LanProbe{static_cast<uint8_t>(protocolVersion + 5), 2}));

    // Every datagram read (two answered, five dropped): any answer is then
    // already in the client's queue, so draining it shows them all.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (responder.answered() + responder.drops().total() < 7 && std::chrono::steady_clock::now() < end) {
        responder.poll(hostInfo);
        ::usleep(2000);
    }
    const auto answers = client.drain();
    ASSERT_EQ(answers.size(), 2u) << "one answer for each of the two good probes, none for the rest";
    for (size_t i = 0; i < answers.size(); ++i) {
        LanAnswer a;
        ASSERT_EQ(decodeAnswer(answers[i].data(), answers[i].size(), a), LanStatus::Ok);
        // The good probes carry nonces 1 and 2 and were sent in that order, the damaged ones 3 and
        // 4, so an answer to the wrong packet would show here.
        EXPECT_EQ(a.nonce, i + 1) << "an answer echoes its probe's nonce";
        EXPECT_EQ(a.version, protocolVersion);
        EXPECT_LE(answers[i].size(), probeBytes);
    }
    const LanDrops& d = responder.drops();
    EXPECT_EQ(d.byStatus[static_cast<size_t>(LanStatus::BadValue)], 1u);
    // The 1400 byte probe and the 9000 byte packet. The one that overruns the receive buffer must
    // still count as too long, not be judged by the part that fitted.
    EXPECT_EQ(d.byStatus[static_cast<size_t>(LanStatus::Oversized)], 2u);
    EXPECT_EQ(d.byStatus[static_cast<size_t>(LanStatus::BadMagic)], 2u);
    EXPECT_EQ(d.total(), 5u);
}

TEST(LanDiscoveryLoopback, ABrowserTakesOnlyAnswersToItsOwnProbes) {
    const uint16_t port = freePort();
    LanBrowser browser(port, {"127.0.0.1"});
    ASSERT_TRUE(browser.open());
    // Sends the browser's probe, so a nonce is outstanding when the stranger's packets arrive.
    browser.poll(0.0);
    // Nobody listens on `port`: these come from a stranger, straight to the
    // browser's socket.
    RawSocket stranger;
    LanAnswer stale = sampleAnswer();  // a nonce the browser never sent
    std::vector<uint8_t> cut = encodeAnswer(sampleAnswer());
    // 12 bytes end right after the port, so magic, format and version are intact and only the
    // length is wrong.
    cut.resize(12);
    for (const auto& b : {encodeAnswer(stale), cut, std::vector<uint8_t>(3000, '!'), encodeProbe(LanProbe{})})
        stranger.send(browser.localPort(), b);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (browser.drops().total() < 4 && std::chrono::steady_clock::now() < end) {
        browser.poll(0.5);
        ::usleep(2000);
    }
    const LanDrops& d = browser.drops();
    EXPECT_EQ(d.byStatus[static_cast<size_t>(LanStatus::Unexpected)], 1u);
    EXPECT_EQ(d.byStatus[static_cast<size_t>(LanStatus::Truncated)], 1u);
    EXPECT_EQ(d.byStatus[static_cast<size_t>(LanStatus::Oversized)], 1u);
    EXPECT_EQ(d.byStatus[static_cast<size_t>(LanStatus::BadMagic)], 1u);
    EXPECT_TRUE(browser.hosts().empty()) << "a host was listed from an answer to nobody's probe";
}

TEST(LanDiscoveryLoopback, ATakenPortIsReportedNotFatal) {
    const uint16_t port = freePort();
    LanResponder first(port, "127.0.0.1");
    ASSERT_TRUE(first.listening());
    // A failed bind must not throw: the second responder is still built, reports the failure
    // through listening(), and names the port in its error.
    LanResponder second(port, "127.0.0.1");
    EXPECT_FALSE(second.listening());
    EXPECT_NE(second.error().find(std::to_string(port)), std::string::npos) << second.error();
    // poll has to return quietly on a responder that isn't listening, so a caller needn't check
    // first.
    second.poll(hostInfo);  // harmless
}
