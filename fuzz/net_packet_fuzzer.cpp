// libFuzzer target: the network packet decoder on arbitrary bytes, and what
// a client does with a snapshot that passed it (blend and mirror it into an
// arena). A decoded packet must encode back to the same bytes.
//
// With RONDAVEX_WRITE_NET_SEEDS=<dir> in the environment it writes one
// packet of every kind there and exits: the seed corpus.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <algorithm>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "fuzz_input_file.h"
#include "net/protocol.h"
#include "net/world_state.h"

namespace {

std::vector<net::Message> seedMessages() {
    using namespace net;
    Hello hello;
    hello.build = "rondavex";
    hello.skins = {1, 2};
    Welcome welcome;
    welcome.seats = {1};
    Refuse refuse;
    refuse.message = "full";
    Lobby lobby;
    lobby.seats = {Seat{SeatKind::HostPlayer, 0, 0}, Seat{SeatKind::Remote, 1, 3}};
    MatchStart start;
    start.levelFile = "levels/crossroads.txt";
    start.skins = {0, 3};
    Input input;
    input.seats = {SeatInput{1, Vec3(1, 0, 0), false, Vec3(0, 0, 1), 2, 0}};
    Snapshot snap;
    snap.hostTime = 3.0;
    snap.balls.resize(2);
    snap.balls[0].lives = 4;
    snap.balls[1].position = Vec3(1, 2, 3);
    PowerupState p;
    p.id = 5;
    p.owner = 1;
    p.flying = true;
    snap.powerups.push_back(p);
    Events events;
    events.events = {Event{EventKind::Smoke, 0, 0, Vec3(1, 1, 1), 0.0f}, Event{EventKind::Firework, 0, 0, Vec3(), 2.0f}};
    Goodbye bye;
    SkinChoice skins;
    skins.skins = {4, 6};
    return {hello, welcome, refuse, lobby, start, input, snap, events, bye, skins};
}

std::unique_ptr<Arena> mirrorArena;  // lives for the run
net::WorldMirror mirror;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("RONDAVEX_WRITE_NET_SEEDS")) {
        int k = 0;
        for (const net::Message& m : seedMessages()) {
            const std::vector<uint8_t> bytes = net::encode(m);
            const std::string path = std::string(dir) + "/kind" + std::to_string(++k);
            if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
        }
        std::exit(0);
    }
    fuzzing::silenceStreams();
    mirrorArena = std::make_unique<Arena>();
    for (int i = 0; i < net::maxSeats; ++i) mirrorArena->addPlayer(i);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    net::Message m;
    const net::DecodeStatus status = net::decode(data, size, m);
    if (status != net::DecodeStatus::Ok) return 0;
    // Only this version's packets are read whole (another's Hello gives its name only).
    if (size >= 3 && data[2] == net::protocolVersion) {
        const std::vector<uint8_t> again = net::encode(m);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    }
    if (const net::Snapshot* s = std::get_if<net::Snapshot>(&m)) {
        net::Snapshot other = *s;
        other.hostTime += 0.05;
        const net::Snapshot blended = net::blendSnapshots(*s, other, 0.3);
        mirror.apply(*mirrorArena, blended);
        if (mirrorArena->powerups.size() > static_cast<size_t>(net::maxPowerups)) std::abort();
    }
    return 0;
}
