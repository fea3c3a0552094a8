// The host's cost per client and the bytes it sends each client a second:
// one host step (receive, the clients' actions, the rules, events, a
// snapshot when due) with 0 to 3 clients connected over the loopback
// address, each client receiving and sending its input every step.
//   ./bench_net --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Per-client cost = (time with N clients - time with 0) / N; the counters
// give the bytes per second each client is sent (message bytes, and with
// ENet's own headers and acknowledgements).
#include <benchmark/benchmark.h>

#include <enet/enet.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "gfx/clock.h"
#include "gfx/textures.h"
#include "levels/level_data.h"
#include "net/client_session.h"
#include "net/host_session.h"

namespace {

void hostStep(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    setTextureLoading(false);
    LevelData level;
    if (!level.load("levels/crossroads.txt")) {
        state.SkipWithError("levels/crossroads.txt did not load");
        return;
    }
    Arena hostArena;
    theArena = &hostArena;
    net::HostSession host;
    net::HostConfig hc;
    hc.port = static_cast<uint16_t>(40000 + getpid() % 20000);
    hc.bindAddress = "127.0.0.1";
    hc.seats = 4;
    hc.levelFile = "levels/crossroads.txt";
    std::string error;
    if (!host.listen(hc, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::unique_ptr<net::ClientSession>> sessions;
    std::vector<std::unique_ptr<Arena>> arenas;
    for (int i = 0; i < clients; ++i) {
        sessions.push_back(std::make_unique<net::ClientSession>());
        arenas.push_back(std::make_unique<Arena>());
        net::ClientConfig cc;
        cc.address = "127.0.0.1";
        cc.port = hc.port;
        cc.skins = {static_cast<uint8_t>(i)};
        sessions.back()->connect(cc, error);
    }
    double clock = 1000.0;
    for (int i = 0; i < 5000 && host.clientCount() < clients; ++i) {
        host.service();
        for (int k = 0; k < clients; ++k) sessions[k]->service(*arenas[k], clock);
        usleep(500);
    }
    host.startMatch(hostArena, level);
    const double dt = 1.0 / 60.0;
    int steps = 0;
    int matches = 1;
    for (auto _ : state) {
        state.PauseTiming();
        clock += dt;
        for (int k = 0; k < clients; ++k) {
            sessions[k]->service(*arenas[k], clock);
            PlayerAction a;
            a.push = Vec3(0.3, 0.0, 0.2);
            sessions[k]->sendInput({a});
        }
        state.ResumeTiming();
        host.service();
        host.step(hostArena, clock, dt);
        ++steps;
        if (hostArena.matchOver) {
            state.PauseTiming();
            host.endMatch();
            host.startMatch(hostArena, level);
            ++matches;
            state.ResumeTiming();
        }
    }
    const double seconds = steps * dt;
    if (clients > 0 && seconds > 0.0) {
        uint64_t bytes = 0;
        for (const net::ClientStats& c : host.clientStats()) bytes += c.bytesSent;
        state.counters["msg_bytes_per_s_per_client"] = static_cast<double>(bytes) / clients / seconds;
        state.counters["wire_bytes_per_s_per_client"] = static_cast<double>(host.wireBytesSent()) / clients / seconds;
    }
    state.counters["clients"] = clients;
    state.counters["joined"] = host.clientCount();
    state.counters["matches"] = matches;
}

}  // namespace

BENCHMARK(hostStep)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_MAIN();
