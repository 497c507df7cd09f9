// instrument-sim: a simulated instrument on a pseudo-terminal, for trying the suite by hand.
//
//   instrument-sim [--protocol rpc|k7|stakeout|serial|echo] [--folder DIR] [--port COMn]
//                  [--baud N] [--parity] [--paced [--data-bits 7|8]] [remote-call options]
//                  [stake-out options] [serial options]
//
// It opens a pseudo-terminal pair, runs the chosen instrument on the master side, prints the
// device that the suite opens, and (with --port) maps that port to it in ports.ini of the
// Windows folder, so that a program of the suite finds the instrument on that port. It runs
// until interrupted (Ctrl+C) and then gives the port back the mapping it had before (none: the
// entry goes). The stake-out instrument talks over the USB connection, so it maps "USB" unless
// --port names another entry.
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tools/instrument_sim/harness/instrument.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/k7/k7_instrument.h"
#include "tools/instrument_sim/rpc/loader.h"
#include "tools/instrument_sim/rpc/model.h"
#include "tools/instrument_sim/rpc/programs.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"
#include "tools/instrument_sim/serial/level_instrument.h"
#include "tools/instrument_sim/serial/serial_instrument.h"
#include "tools/instrument_sim/stakeout/stakeout_instrument.h"

namespace {

// The type that a signal handler may write while the main flow reads it; volatile makes the
// waiting loop read it anew each time.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

// What the command line asks for, with the value each setting has when its option is absent. An
// empty string means "not given" for folder, port, download and name.
struct Options {
    std::string protocol = "rpc";
    std::string folder;
    std::string port;
    uint32_t baud = 9600;
    bool parity = false;
    bool paced = false;
    uint8_t data_bits = 8;
    // stake-out
    std::string download;
    std::string marker = "&";
    bool upload = false;
    bool silent = false;
    int delay_ms = 3000;
    size_t package = 64;
    // Unset means that the line is never hung up on a count.
    std::optional<size_t> hang_up_after;
    // serial
    std::string model = "VKS600";
    std::string end_mark = "CRLF";
    bool two_stop_bits = false;
    // remote-call
    std::string name;
    bool no_card = false;
};

// Prints the help and returns the exit status for a bad command line, 2; failures while starting
// up give 1.
int Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s [--protocol rpc|k7|stakeout|serial|echo] [--folder DIR] [--port COMn] "
                 "[--baud N] [--parity]\n"
                 "          [--paced [--data-bits 7|8]]\n"
                 "          [--download FILE] [--marker C] [--upload] [--delay MS] [--silent]\n"
                 "          [--package N] [--hang-up-after N]\n"
                 "  --folder  where the remote-call instrument keeps its state and memory card,\n"
                 "            the k7 instrument its memory (sample jobs when empty) and the\n"
                 "            stake-out instrument its files (default: a new folder in the\n"
                 "            temporary folder)\n"
                 "  --port    map this port to the simulator in ports.ini while it runs\n"
                 "            (stake-out: USB unless given)\n"
                 "  --paced   every byte takes its time on the wire both ways, at the baud rate,\n"
                 "            stop bits and parity the PC set and --data-bits (default 8)\n"
                 "remote-call instrument (--protocol rpc):\n"
                 "  --name NAME   the instrument's name (KRV1000, KRV1100 or WMC1100; kept)\n"
                 "  --no-card     start with the memory card taken out\n"
                 "stake-out, once the probe is answered and --delay MS passed (default 3000):\n"
                 "  --download FILE  send the records of FILE in the folder, each ended by the\n"
                 "                   marker (--marker, default &), in packages of --package\n"
                 "                   bytes (default 64), then Download Finish\n"
                 "  --upload         ask Upload Start until Upload Finish; framed lines go to\n"
                 "                   uploaded.txt in the folder\n"
                 "  --silent         do not answer the probe\n"
                 "  --hang-up-after N  hang up after N bytes of a download (or N uploaded lines)\n"
                 "serial command instrument (--protocol serial):\n"
                 "  --model VKS600|KX600/800|RQN700|LVQ  (default VKS600); its memory is\n"
                 "                   --folder, filled with a sample when empty; the LVQ level\n"
                 "                   answers remote calls too, with its memory card in card/\n"
                 "                   (--no-card: taken out)\n"
                 "  --end-mark CRLF|CR  (default CRLF)   --stop-bits 1|2  (default 1)\n"
                 "  --parity      answers only at even parity\n",
                 self);
    return 2;
}

// Turns the arguments into Options, or gives nullopt for an unknown option, a missing or bad
// value, or settings that do not go together. An option given twice keeps its last value.
std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Each call moves `i` on to the value, so it may be called only once per option. It gives
        // nullptr when the option is the last argument.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--protocol" || a == "--folder" || a == "--port" || a == "--baud" ||
            a == "--download" || a == "--marker" || a == "--delay" || a == "--package" ||
            a == "--hang-up-after" || a == "--model" || a == "--end-mark" || a == "--stop-bits" ||
            a == "--name" || a == "--data-bits") {
            const char* v = value();
            if (!v) return std::nullopt;
            if (a == "--protocol") o.protocol = v;
            if (a == "--folder") o.folder = v;
            if (a == "--port") o.port = v;
            if (a == "--download") o.download = v;
            if (a == "--marker") o.marker = v;
            if (a == "--model") o.model = v;
            if (a == "--end-mark") o.end_mark = v;
            if (a == "--name") {
                o.name = v;
                // An empty name is how main knows that no name was asked for, so it cannot be
                // accepted as a value.
                if (o.name.empty()) return std::nullopt;
            }
            if (a == "--data-bits") {
                if (std::string(v) != "7" && std::string(v) != "8") return std::nullopt;
                o.data_bits = uint8_t(std::string(v) == "7" ? 7 : 8);
            }
            if (a == "--stop-bits") {
                if (std::string(v) != "1" && std::string(v) != "2") return std::nullopt;
                o.two_stop_bits = std::string(v) == "2";
            }
            if (a == "--baud" || a == "--delay" || a == "--package" || a == "--hang-up-after") {
                auto n = platform::ParseInt(v);
                // Zero makes sense only as a delay, where it means no waiting; a baud rate,
                // package size or hang-up count of 0 is refused, as is any negative number.
                if (!n || *n < 0 || (a != "--delay" && *n == 0)) return std::nullopt;
                if (a == "--baud") o.baud = uint32_t(*n);
                if (a == "--delay") o.delay_ms = int(*n);
                if (a == "--package") o.package = size_t(*n);
                if (a == "--hang-up-after") o.hang_up_after = size_t(*n);
            }
        } else if (a == "--parity") {
            o.parity = true;
        } else if (a == "--paced") {
            o.paced = true;
        } else if (a == "--no-card") {
            o.no_card = true;
        } else if (a == "--upload") {
            o.upload = true;
        } else if (a == "--silent") {
            o.silent = true;
        } else {
            return std::nullopt;
        }
    }
    // The checks on the whole set come after the loop, so the order of the options does not
    // matter.
    if (o.protocol != "rpc" && o.protocol != "k7" && o.protocol != "stakeout" &&
        o.protocol != "serial" && o.protocol != "echo")
        return std::nullopt;
    // Checked for every protocol, not just serial. main relies on it when it dereferences the
    // result of the same lookup.
    if (!instrument_sim::SerialModelFromName(o.model)) return std::nullopt;
    if (o.end_mark != "CRLF" && o.end_mark != "CR") return std::nullopt;
    // A stake-out run either sends a file or asks for one. main relies on this where it hands one
    // hang-up count to both directions.
    if (!o.download.empty() && o.upload) return std::nullopt;
    // Only an absent --port is filled in, so a named one stays.
    if (o.protocol == "stakeout" && o.port.empty()) o.port = "USB";
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = Parse(argc, argv);
    if (!options) return Usage(argv[0]);

    // Opened before a temporary folder is made, so that a failure here leaves no folder behind.
    instrument_sim::PtyPair pty;
    if (!pty.Ok()) {
        std::fprintf(stderr, "instrument-sim: %s\n", pty.Error().c_str());
        return 1;
    }

    // These live outside the branches so that they last until main returns. They are destroyed in
    // reverse order: loader, then programs, then model, each before the objects it was built from.
    // Protocols other than rpc leave the three models null.
    std::unique_ptr<instrument_sim::Instrument> instrument;
    std::unique_ptr<instrument_sim::rpc::RpcModel> model;
    std::unique_ptr<instrument_sim::rpc::ProgramModel> programs;
    std::unique_ptr<instrument_sim::rpc::LoaderModel> loader;
    std::string folder = options->folder;
    // The echo instrument keeps nothing, so it gets no folder.
    if (folder.empty() && options->protocol != "echo") {
        std::string tmpl = platform::TempDir() + "/instrument-sim-XXXXXX";
        // mkdtemp replaces the six X in place, so it needs the string's own writable buffer;
        // afterwards `tmpl` holds the real path. main does not delete this folder at the end.
        if (!::mkdtemp(tmpl.data())) {
            std::perror("instrument-sim: mkdtemp");
            return 1;
        }
        folder = tmpl;
    }
    if (options->protocol == "rpc") {
        auto rpc = std::make_unique<instrument_sim::rpc::RpcInstrument>();
        rpc->SetLine({options->baud, options->parity, false});
        // The order follows the constructors: programs needs the model, and loader needs both.
        model = std::make_unique<instrument_sim::rpc::RpcModel>(folder);
        model->Install(*rpc);
        programs = std::make_unique<instrument_sim::rpc::ProgramModel>(*model);
        programs->Install(*rpc);
        loader = std::make_unique<instrument_sim::rpc::LoaderModel>(*model, *programs);
        loader->Install(*rpc);
        // Without --name the name in the state folder is left as it is.
        if (!options->name.empty()) model->Set("name", options->name);
        model->Card().AddSamplesIfEmpty();
        if (options->no_card) model->Card().RemoveCard();
        std::printf("%s, state folder: %s\n", model->Get("name").c_str(), folder.c_str());
        // Only the pointer moves. The object stays where it is, so the models installed on it
        // still refer to the same instrument, but `rpc` is null from here on.
        instrument = std::move(rpc);
    } else if (options->protocol == "stakeout") {
        // The transfer starts long after this; a name it cannot send is said now.
        if (!options->download.empty() && (options->download.find('/') != std::string::npos ||
                                           !platform::ReadFile(folder + "/" + options->download))) {
            // A name with a slash ends up here even if such a file exists: only a file directly in
            // the folder can be sent.
            std::fprintf(stderr, "instrument-sim: cannot read %s in %s\n",
                         options->download.c_str(), folder.c_str());
            return 1;
        }
        auto stakeout = std::make_unique<instrument_sim::StakeoutInstrument>(folder);
        // The behaviour is set up completely before the runner starts, so the first probe already
        // meets it.
        stakeout->SetSilent(options->silent);
        if (!options->download.empty())
            stakeout->DownloadAfterProbe(options->download, options->marker, options->delay_ms,
                                         {options->package});
        if (options->upload) stakeout->UploadAfterProbe(options->delay_ms);
        if (options->hang_up_after) {
            // The same number counts bytes for a download and lines for an upload. At most one of
            // them can apply, since Parse refuses both directions together.
            stakeout->HangUpAfterDownloadBytes(*options->hang_up_after);
            stakeout->HangUpAfterUploadLines(*options->hang_up_after);
        }
        std::printf("folder: %s\n", folder.c_str());
        instrument = std::move(stakeout);
    } else if (options->protocol == "serial" && options->model == "LVQ") {
        // This branch must stand before the general serial one, which would otherwise take the LVQ
        // model as well.
        auto level = std::make_unique<instrument_sim::LevelInstrument>(folder);
        // Parse let through only CRLF and CR, so whatever is not CR is CRLF here.
        level->SetEndMark(options->end_mark == "CR" ? "\r" : "\r\n");
        level->SetLine({options->baud, options->two_stop_bits, options->parity, false});
        level->SeedSample();
        if (options->no_card) level->Card().RemoveCard();
        std::printf("LVQ memory and card: %s\n", folder.c_str());
        instrument = std::move(level);
    } else if (options->protocol == "serial") {
        // The lookup cannot come back empty here, because Parse has already refused unknown model
        // names.
        auto serial = std::make_unique<instrument_sim::SerialCommandInstrument>(
            *instrument_sim::SerialModelFromName(options->model), folder);
        serial->SetEndMark(options->end_mark == "CR" ? "\r" : "\r\n");
        serial->SetLine({options->baud, options->two_stop_bits, options->parity, false});
        serial->SeedSample();
        std::printf("%s memory: %s\n", options->model.c_str(), folder.c_str());
        instrument = std::move(serial);
    } else if (options->protocol == "k7") {
        auto k7 = std::make_unique<instrument_sim::K7Instrument>();
        // A short-lived K7Memory is enough to fill the folder: it keeps nothing but the path, and
        // the instrument finds the samples on disk through the same folder.
        instrument_sim::K7Memory(folder).AddSamplesIfEmpty();
        k7->SetMemoryFolder(folder);
        std::printf("memory folder: %s\n", folder.c_str());
        instrument = std::move(k7);
    } else {
        instrument = std::make_unique<instrument_sim::EchoInstrument>();
    }

    // Declared after the pseudo-terminal and the instrument, so it is destroyed before both on
    // every way out of main.
    instrument_sim::InstrumentRunner runner(pty, *instrument);
    // The pacing is set before Start, so that it holds from the first byte.
    runner.SetPacing({options->paced, options->data_bits});
    if (!runner.Start()) {
        std::fprintf(stderr, "instrument-sim: cannot start the instrument\n");
        return 1;
    }
    // The mapping the port had before (a real instrument's device) comes back at the end.
    std::optional<std::string> previous;
    // Must run before the mapping is written, or it would find the simulator's own device and put
    // that back at the end. It stays empty when the port has no entry. Names are compared without
    // regard to case, so "com1" finds "COM1".
    if (!options->port.empty()) {
        for (const auto& [key, value] : platform::GetProfileSection("ports.ini", "Ports"))
            if (platform::EqualsNoCase(key, options->port)) previous = value;
    }
    // The entry is written only once the instrument is running, so a program that finds the port
    // there has something to answer it.
    if (!options->port.empty() &&
        !platform::WriteProfileString("ports.ini", "Ports", options->port, pty.SlavePath())) {
        std::fprintf(stderr, "instrument-sim: cannot write ports.ini\n");
        return 1;
    }
    std::printf("%s instrument on %s%s%s%s\n", options->protocol.c_str(), pty.SlavePath().c_str(),
                options->port.empty() ? "" : " as ", options->port.c_str(),
                options->paced ? ", paced" : "");
    // When the output goes to a pipe or a file it is held in a buffer, and the program now sleeps.
    // Without the flush a script waiting for the device name would not see it.
    std::fflush(stdout);

    // The handler only sets the flag, and the signal also wakes pause(), so the loop ends and the
    // steps below run. The default action would end the process at once and leave the mapping in
    // ports.ini.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) ::pause();

    runner.Stop();
    // An empty `previous` is passed on as it is and takes the entry out; otherwise the old device
    // returns under the port name given on the command line.
    if (!options->port.empty())
        platform::WriteProfileString("ports.ini", "Ports", options->port, previous);
    return 0;
}
