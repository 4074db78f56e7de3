// fakesign: a simulated sign on a pseudo-terminal (or a given serial device), for trying the
// editor by hand. It prints every frame it receives; point the editor's port list at the path
// it prints (GLIMORA_SERIAL_PORTS=<path>).

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fakesign/fakeSign.h"

using namespace glimora::fakesign;

namespace {

// Written only by the signal handler and polled by main every 100 ms; volatile sig_atomic_t is the
// type a handler may write to.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

void Usage() {
    std::fputs(
        "usage: fakesign [--edition 48|96|48c] [--device PATH] [--baud N] [--id N]... [--pace]\n"
        "                [--delay MS] [--silent ID[:ATTEMPTS]]...\n"
        "  --edition E     the signs of the 48 × 48 red/green (48, the default), 96 × 96 green (96)\n"
        "                  or full-colour (48c) program\n"
        "  --device PATH   answer on an existing terminal instead of a new pseudo-terminal\n"
        "  --baud N        rate of --device and of --pace (default: the edition's, 9600 or 57600)\n"
        "  --id N          a receiver identifier this sign answers for (default 1)\n"
        "  --pace          answer as a line of --baud would carry the frame and each answer\n"
        "  --delay MS      answer MS milliseconds late\n"
        "  --silent ID[:N] receiver ID does not answer (only the first N writes of each frame)\n",
        stderr);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // The default receiver 1 is dropped so that --id values replace it rather than add to it; if
    // no --id came, receiver 1 is put back after the loop.
    options.Receivers.clear();
    std::string device;
    int baud = 0;
    bool pace = false;
    std::vector<Silence> silences;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after a flag and advances i past it, so the loop does not read it as
        // a flag; a flag given last with no value prints the usage and exits with status 2.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--edition") {
            const std::string edition = value();
            if (edition == "48") {
                options.Wire = Protocol::Of(Edition::RedGreen48);
            } else if (edition == "96") {
                options.Wire = Protocol::Of(Edition::Green96);
            } else if (edition == "48c") {
                options.Wire = Protocol::Of(Edition::Colour48);
            } else {
                Usage();
                return 2;
            }
        } else if (arg == "--device") {
            device = value();
        } else if (arg == "--baud") {
            // atoi gives 0 for text that is not a number, and any rate of 0 or below falls back to
            // the edition's rate after the loop.
            baud = std::atoi(value().c_str());
        } else if (arg == "--id") {
            options.Receivers.push_back(std::atoi(value().c_str()));
        } else if (arg == "--pace") {
            pace = true;
        } else if (arg == "--delay") {
            options.AnswerDelay = std::chrono::milliseconds(std::atoi(value().c_str()));
        } else if (arg == "--silent") {
            const std::string rule = value();
            Silence silence;
            // "3:2" silences receiver 3 for the first 2 writes of each frame; without a colon
            // Attempts keeps its int maximum, so the receiver never answers; frame number and
            // command stay -1, matching every frame.
            silence.Receiver = std::atoi(rule.c_str());
            if (const size_t colon = rule.find(':'); colon != std::string::npos)
                silence.Attempts = std::atoi(rule.c_str() + colon + 1);
            silences.push_back(silence);
        } else {
            Usage();
            return 2;
        }
    }
    if (options.Receivers.empty()) options.Receivers.push_back(1);
    // The edition's rate is read only after every argument, so --edition may come after --baud:
    // with no --baud, 48 and 96 listen at 9600 and 48c at 57600.
    if (baud <= 0) baud = options.Wire.BaudRate;
    // Pacing uses the same rate as the device, so one --baud sets both.
    if (pace) options.PacedBaud = baud;

    // The frame callback captures this copy by value and reads wire fields from it.
    const Protocol wire = options.Wire;
    // Both branches are prvalues of FakeSign, so the result is built in place; this is required
    // because the class deletes its copy constructor.
    FakeSign sign = device.empty() ? FakeSign(options) : FakeSign(options, device, baud);
    if (!sign.IsValid()) {
        // strerror(errno) reports whatever error the failed construction left in errno.
        std::fprintf(stderr, "fakesign: cannot open %s: %s\n", device.empty() ? "a pseudo-terminal" : device.c_str(),
                     std::strerror(errno));
        return 1;
    }
    for (const Silence& silence : silences) sign.AddSilence(silence);
    // The callback runs on the sign's thread and holds sign by reference; Stop is called before
    // main returns and sign goes away.
    sign.SetOnFrame([wire, &sign](const Frame& frame) {
        std::printf("%s\n", Describe(frame, wire).c_str());
        // The end mark closes an upload: what the sign made of it.
        if (frame.Valid && frame.Attempt == 1 && frame.Command == wire.EndCommand) {
            // Uploads returns a copy; the last upload is the one this end mark closed.
            const std::vector<Upload> uploads = sign.Uploads();
            if (!uploads.empty()) std::printf("%s\n", Describe(uploads.back()).c_str());
        }
        // Flushed per frame so output shows at once even when stdout is a pipe.
        std::fflush(stdout);
    });
    std::printf("fakesign: listening on %s\n", device.empty() ? sign.SlavePath().c_str() : device.c_str());
    std::fflush(stdout);

    // Until these handlers are installed, SIGINT and SIGTERM end the process in the default way.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sign.Stop();
    return 0;
}
