// libFuzzer target: the LAN discovery decoders (probe and answer) on
// arbitrary bytes. A packet either decoder takes must encode back to the
// same bytes, and no answer may be larger than a probe.
//
// With RONDAVEX_WRITE_LAN_SEEDS=<dir> in the environment it writes a probe
// and two answers there and exits: the seed corpus.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/lan_discovery.h"

namespace {

std::vector<std::vector<uint8_t>> seedPackets() {
    net::LanAnswer a;
    a.nonce = 77;
    a.version = 1;
    a.gamePort = 27960;
    a.seatsTaken = 1;
    a.seatsTotal = 4;
    a.build = "rondavex-net1";
    a.levelName = "Crossroads";
    net::LanAnswer running = a;
    running.matchRunning = true;
    running.levelName.clear();
    return {net::encodeProbe(net::LanProbe{1, 12345}), net::encodeAnswer(a), net::encodeAnswer(running)};
}

bool same(const std::vector<uint8_t>& bytes, const uint8_t* data, size_t size) {
    return bytes.size() == size && std::equal(bytes.begin(), bytes.end(), data);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("RONDAVEX_WRITE_LAN_SEEDS")) {
        int k = 0;
        for (const std::vector<uint8_t>& bytes : seedPackets()) {
            const std::string path = std::string(dir) + "/lan" + std::to_string(++k);
            if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
        }
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    net::LanProbe probe;
    if (net::decodeProbe(data, size, probe) == net::LanStatus::Ok && !same(net::encodeProbe(probe), data, size))
        std::abort();
    net::LanAnswer answer;
    if (net::decodeAnswer(data, size, answer) == net::LanStatus::Ok) {
        const std::vector<uint8_t> again = net::encodeAnswer(answer);
        if (!same(again, data, size) || again.size() > net::probeBytes) std::abort();
        net::LanHost host{"10.0.0.1", answer, 0.0};
        if (host.whyNotJoinable().size() > 200) std::abort();
    }
    return 0;
}
