#include "btbench.h"

#include <bluetooth/bluetooth.h>
#include <errno.h>
#include <getopt.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <optional>
#include <vector>

namespace bttools {

namespace {

constexpr const char* kVersion = "1.0.4";
// The trace text goes to the controller in a buffer of 32 bytes.
constexpr size_t kMaxTraceText = 31;

constexpr uint16_t kOpReset = 0x0C03;
constexpr uint16_t kOpLeReceiverTest = 0x201D;
constexpr uint16_t kOpLeTransmitterTest = 0x201E;
constexpr uint16_t kOpLeTestEnd = 0x201F;
constexpr uint16_t kOpTraceConsole = 0xFC07;
constexpr uint16_t kOpRssi = 0xFC15;
constexpr uint16_t kOpSingleTone = 0xFC43;
constexpr uint16_t kOpBredrTest = 0xFC50;

constexpr uint8_t kBredrTransmit = 0x00;
constexpr uint8_t kBredrReceive = 0x10;
constexpr uint8_t kBredrEnd = 0xF0;

uint8_t byteArg(const char* text) {
    return static_cast<uint8_t>(atoi(text));
}

// ---- Packet types of the BR/EDR tests ----

enum class Fit { Bound, Fixed, Unchanged };

struct PacketType {
    unsigned link;
    unsigned type;
    const char* name;
    Fit fit;
    uint16_t length;
    bool receiveOnly = false;
};

const PacketType kPacketTypes[] = {
    {0, 0, "NULL", Fit::Bound, 17},         {0, 1, "POLL", Fit::Bound, 17},
    {0, 2, "FHS", Fit::Bound, 17},          {0, 3, "DM1", Fit::Bound, 17},
    {0, 4, "DH1", Fit::Bound, 27},          {0, 5, "HV1", Fit::Fixed, 10},
    {0, 6, "HV2", Fit::Fixed, 20},          {0, 7, "HV3", Fit::Fixed, 30},
    {0, 8, "DV", Fit::Fixed, 10},           {0, 9, "AUX1", Fit::Bound, 29},
    {0, 10, "DM3", Fit::Bound, 121},        {0, 11, "DH3", Fit::Bound, 183},
    {0, 14, "DM5", Fit::Bound, 224},        {0, 15, "DH5", Fit::Bound, 339},
    {1, 0, "NULL", Fit::Fixed, 10},         {1, 1, "POLL", Fit::Fixed, 10},
    {1, 7, "EV3", Fit::Fixed, 30},          {1, 12, "EV4", Fit::Fixed, 120},
    {1, 13, "EV5", Fit::Fixed, 180},        {2, 0, "NULL", Fit::Bound, 17},
    {2, 1, "POLL", Fit::Bound, 17},         {2, 2, "FHS", Fit::Bound, 17},
    {2, 3, "DM1", Fit::Bound, 17},          {2, 4, "2-DH1", Fit::Bound, 54},
    {2, 5, "HV1", Fit::Unchanged, 0, true}, {2, 6, "HV2", Fit::Unchanged, 0, true},
    {2, 7, "HV3", Fit::Unchanged, 0, true}, {2, 8, "3-DH1", Fit::Bound, 83},
    {2, 9, "AUX1", Fit::Bound, 29},         {2, 10, "2-DH3", Fit::Bound, 367},
    {2, 11, "3-DH3", Fit::Bound, 552},      {2, 14, "2-DH5", Fit::Bound, 679},
    {2, 15, "3-DH5", Fit::Bound, 1021},     {3, 0, "NULL", Fit::Fixed, 60},
    {3, 1, "POLL", Fit::Fixed, 60},         {3, 6, "2-EV3", Fit::Fixed, 60},
    {3, 7, "3-EV3", Fit::Fixed, 90},        {3, 12, "2-EV5", Fit::Fixed, 360},
    {3, 13, "3-EV5", Fit::Fixed, 540},
};

const char* const kLinkTypes[] = {"ACL/SCO (Basic Rate)", "eSCO (Basic Rate)", "ACL (EDR)", "eSCO (EDR)"};

// The packet types of each link type, one a line, with their lengths for
// the transmitter test.
std::string packetTypeLines(bool transmit) {
    std::string text;
    for (unsigned link = 0; link < 4; ++link) {
        text += std::string("\t\t") + kLinkTypes[link] + ":\n";
        for (const PacketType& row : kPacketTypes) {
            if (row.link != link || (transmit && row.receiveOnly))
                continue;
            text += "\t\t\t" + std::to_string(row.type) + " " + row.name;
            if (transmit && row.fit != Fit::Unchanged)
                text += (row.fit == Fit::Bound ? " (at most " : " (") + std::to_string(row.length) + ")";
            text += "\n";
        }
    }
    return text;
}

// The --link_type and --packet_type options of bt_tx and bt_rx.
std::string linkAndPacketTypeLines(bool transmit) {
    std::string text = "\t[--link_type=N] Range:0~3 default=0\n";
    for (unsigned link = 0; link < 4; ++link)
        text += "\t\t" + std::to_string(link) + " " + kLinkTypes[link] + "\n";
    return text + "\t[--packet_type=N] Range:0~15 default=3\n" + packetTypeLines(transmit);
}

std::string commandUsageHead(const char* word) {
    return std::string("Usage:\n\t ") + word + " [option] [parameters]\nOptions:\n";
}

// The usage of a command without options of its own.
std::string noOptionUsage(const char* word) {
    return commandUsageHead(word) + "\t\n";
}

const char* const kAutoLine = "\t[--auto] Auto test mode, must connect measuring device first\n";

std::string bleTxUsage(const char* word) {
    return commandUsageHead(word) +
           "\t[--tx_channel=N] Range:0~39 Frequency Range:2402 MHz to 2480 MHz\n"
           "\t[--len=N] Range:0~37 Length in bytes of payload data in each packet\n"
           "\t[--payload=N] Range:0~7 Type of payload\n"
           "\t\t0x00 Pseudo-Random bit sequence 9\n"
           "\t\t0x01 Pattern of alternating bits '11110000'\n"
           "\t\t0x02 Pattern of alternating bits '10101010'\n"
           "\t\t0x03 Pseudo-Random bit sequence 15\n"
           "\t\t0x04 Pattern of All '1' bits\n"
           "\t\t0x05 Pattern of All '0' bits\n"
           "\t\t0x06 Pattern of alternating bits '00001111'\n"
           "\t\t0x07 Pattern of alternating bits '0101'\n" +
           kAutoLine;
}

std::string bleRxUsage(const char* word) {
    return commandUsageHead(word) + "\t[--rx_channel=N] Range:0~27 Frequency Range:2402 MHz to 2480 MHz\n" +
           kAutoLine;
}

std::string btTxUsage(const char* word) {
    return commandUsageHead(word) +
           "\t[--bdaddr=N]\n"
           "\t[--pattern=N] Range:0~7 Data pattern\n"
           "\t\t0 Transmitter test - 0 pattern\n"
           "\t\t1 Transmitter test - 1 pattern\n"
           "\t\t2 Transmitter test - 1010 pattern\n"
           "\t\t3 Transmitter test - 0101 pattern\n"
           "\t\t4 Transmitter test 1111 0000 pattern\n"
           "\t\t5 Transmitter test-0000 1111 pattern\n"
           "\t\t6 Pseudorandom 9 bit sequence\n"
           "\t\t7 Pseudorandom 15 bit sequence\n"
           "\t\t8-254 reserved\n"
           "\t[--packet_len=N]   Range:0~65535 default=10\n"
           "\t[--channel_num=N]  Range:0~79 default=1\n"
           "\t[--power_level=N]  Range:0~6 default=1\n" +
           linkAndPacketTypeLines(true) +
           "\t[--hopping_mode=N] Range:0~1 default=0\n"
           "\t\t0 single frequency\n"
           "\t\t1 normal hopping\n";
}

std::string btRxUsage(const char* word) {
    return commandUsageHead(word) +
           "\t[--bdaddr=N]\n"
           "\t[--channel_num=N]  Range:0~79 default=1\n" +
           linkAndPacketTypeLines(false);
}

std::string traceConsoleUsage(const char* word) {
    return std::string(
               "\ttrace console mode support input command to change firmware log state or get firmware "
               "info\n"
               "Usage:\n\t ") +
           word +
           " \"#<command>\"\n"
           "\tpublic info:help printf info hw\n"
           "\tbt     info:key sch pkt late buf\n"
           "\tble    info:ble\n";
}

const char* const kSingleToneUsage =
    "Usage:\n\t single_carrier [option]\nOptions:\n"
    "\t[--open channel_num]\n"
    "\t[--power_level level]\n"
    "\t[--close]\n";

// ---- One run ----

struct Run;
using Handler = int (*)(Run& run, int argc, char** argv);

struct TestCommand {
    const char* name;
    Handler handler;
    const char* description;
};

// Evaluates the answer event (its whole bytes).
using Evaluate = std::function<void(const uint8_t* event, size_t size)>;

struct Run {
    const BtbenchEnv& env;
    int device = 0;
    bool debug = false;
    bool autoMode = false;  // accepted by ble_tx and ble_rx; nothing reads it

    FILE* out() const { return env.out; }

    int systemError(const char* message, int negativeErrno) const {
        fprintf(env.err, "%s: %s\n", message, strerror(-negativeErrno));
        return 1;
    }

    // An option the command does not know, or its --help.
    int usage(const std::string& text, int option) const {
        fputs(text.c_str(), out());
        return option == 'h' ? 0 : 1;
    }

    // The words left after the options, against what the command takes.
    std::optional<int> checkWords(int words, int minimum, int maximum, const std::string& usage) const {
        if (maximum >= minimum && words > maximum) {
            fprintf(out(), "too many arguments\n%s", usage.c_str());
            return 1;
        }
        if (words < minimum) {
            fprintf(out(), "too few arguments\n%s", usage.c_str());
            return 1;
        }
        return std::nullopt;
    }

    // Sends one command and reads its answer; `needed` is how many bytes of
    // the answer `evaluate` reads.
    int send(const std::vector<uint8_t>& packet, size_t needed = 0, const Evaluate& evaluate = {}) const {
        uint16_t opcode = static_cast<uint16_t>(packet[1] | packet[2] << 8);
        if (debug) {
            fprintf(out(), "< HCI Command: opcode:(0x%4x) ogf-ocf:(0x%02x-0x%04x) plen:(%d)\n", opcode,
                    opcode >> 10, opcode & 0x3FF, packet[3]);
            hexDump(out(), packet.data() + 4, packet.size() - 4, {nullptr, 20, true});
        }
        int error = 0;
        std::unique_ptr<HciSocket> socket = env.hci.open(device, &error);
        if (!socket)
            return systemError("Device open failed", error);
        if (int filtered = socket->setEventFilter(); filtered < 0)
            return systemError("HCI filter setup failed", filtered);
        ssize_t sent = socket->write(packet.data(), packet.size());
        if (sent < 0 || static_cast<size_t>(sent) != packet.size())
            return systemError("Send failed", sent < 0 ? static_cast<int>(sent) : -EIO);
        uint8_t event[kHciMaxEvent];
        ssize_t length = awaitAnswer(*socket, opcode, env.answerTimeoutMs, event, sizeof event);
        if (length < 0)
            return systemError("Read failed", static_cast<int>(length));
        size_t size = static_cast<size_t>(length);
        if (debug) {
            fprintf(out(), "> HCI Event: 0x%02x plen %d\n", event[1], event[2]);
            hexDump(out(), event + 3, size - 3, {nullptr, 20, true});
        }
        fflush(out());
        socket.reset();
        if (size < needed)
            return systemError("Read failed", -EPROTO);
        if (evaluate) {
            if (debug)
                hexDump(out(), event, size, {"event:", 20, true});
            evaluate(event, size);
        }
        return 0;
    }
};

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A command with --help as its only option and no words.
int plainCommand(Run& run, int argc, char** argv, const std::string& usage) {
    static const option options[] = {{"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};
    if (int opt = getopt_long(argc, argv, "+h", options, nullptr); opt != -1)
        return run.usage(usage, opt);
    if (auto bad = run.checkWords(argc - optind, 0, 0, usage))
        return *bad;
    return -1;
}

int hciReset(Run& run, int argc, char** argv) {
    if (int done = plainCommand(run, argc, argv, "Usage:\n\tReset Test Mode\n"); done >= 0)
        return done;
    return run.send(commandPacket(kOpReset));
}

int getFirmwareVersion(Run& run, int, char**) {
    int error = 0;
    std::unique_ptr<HciSocket> socket = run.env.hci.open(run.device, &error);
    if (!socket) {
        fprintf(run.env.err, "Can't open device hci%d: %s (%d)\n", run.device, strerror(-error), -error);
        return 1;
    }
    HciVersion version;
    if (int read = socket->readLocalVersion(&version, 1000); read < 0) {
        fprintf(run.env.err, "Can't read version info hci%d: %s (%d)\n", run.device, strerror(-read), -read);
        return 1;
    }
    fprintf(run.out(), "BtFwv:%d.%d.%d\n", version.hciVersion, version.lmpSubversion >> 8,
            version.lmpSubversion & 0xFF);
    return 0;
}

int bleTx(Run& run, int argc, char** argv) {
    static const option options[] = {{"tx_channel", required_argument, nullptr, 'c'},
                                     {"len", required_argument, nullptr, 'l'},
                                     {"payload", required_argument, nullptr, 'p'},
                                     {"auto", no_argument, nullptr, 'a'},
                                     {"help", no_argument, nullptr, 'h'},
                                     {nullptr, 0, nullptr, 0}};
    std::string usage = bleTxUsage(argv[0]);
    uint8_t channel = 1, length = 1, payload = 1;
    int opt;
    while ((opt = getopt_long(argc, argv, "+c:l:p:ah", options, nullptr)) != -1) {
        switch (opt) {
            case 'c':
                channel = byteArg(optarg);
                break;
            case 'l':
                length = byteArg(optarg);
                break;
            case 'p':
                payload = byteArg(optarg);
                break;
            case 'a':
                run.autoMode = true;
                break;
            default:
                return run.usage(usage, opt);
        }
    }
    if (auto bad = run.checkWords(argc - optind, 0, 0, usage))
        return *bad;
    fprintf(run.out(), "ble_tx:tx_channel:%d, tx_data_len:%d, packet_payload:%d\n", channel, length, payload);
    return run.send(commandPacket(kOpLeTransmitterTest, {channel, length, payload}));
}

int bleRx(Run& run, int argc, char** argv) {
    static const option options[] = {{"rx_channel", required_argument, nullptr, 'c'},
                                     {"auto", no_argument, nullptr, 'a'},
                                     {"help", no_argument, nullptr, 'h'},
                                     {nullptr, 0, nullptr, 0}};
    std::string usage = bleRxUsage(argv[0]);
    uint8_t channel = 1;
    int opt;
    while ((opt = getopt_long(argc, argv, "+c:ah", options, nullptr)) != -1) {
        switch (opt) {
            case 'c':
                channel = byteArg(optarg);
                break;
            case 'a':
                run.autoMode = true;
                break;
            default:
                return run.usage(usage, opt);
        }
    }
    if (auto bad = run.checkWords(argc - optind, 0, 0, usage))
        return *bad;
    fprintf(run.out(), "ble_rx:rx_channel:%d\n", channel);
    return run.send(commandPacket(kOpLeReceiverTest, {channel}));
}

int bleRssi(Run& run, int, char**) {
    return run.send(commandPacket(kOpRssi, {0x00}), 11, [&run](const uint8_t* event, size_t) {
        fprintf(run.out(), "status:0x%2x\n", event[6]);
        fprintf(run.out(), "ble_rssi_result:%d\n", event[7] + event[8] + event[9] + event[10] - 255);
    });
}

int bleClose(Run& run, int argc, char** argv) {
    if (int done = plainCommand(run, argc, argv, "Usage:\n\tClose Test Mode\n"); done >= 0)
        return done;
    return run.send(commandPacket(kOpLeTestEnd), 9, [&run](const uint8_t* event, size_t) {
        fprintf(run.out(), "status:0x%2x\n", event[6]);
        fprintf(run.out(), "send_or_receive_packet:%d\n", event[7] | event[8] << 8);
    });
}

int btTestMode(Run& run, int argc, char** argv) {
    if (int done = plainCommand(run, argc, argv, noOptionUsage("bt_test_mode")); done >= 0)
        return done;
    fputs("init_bt_test_mode current version not support", run.out());
    return 0;
}

// The BR/EDR transmit and receive packets: sub-command, address, then what
// the test takes.
std::vector<uint8_t> bredrTestPacket(uint8_t subcommand, const std::array<uint8_t, 6>& address,
                                     std::initializer_list<uint8_t> rest) {
    std::vector<uint8_t> parameters{subcommand};
    parameters.insert(parameters.end(), address.begin(), address.end());
    parameters.insert(parameters.end(), rest);
    return commandPacket(kOpBredrTest, parameters);
}

// The options bt_tx and bt_rx share: the peer address, the channel, the
// link and the packet type.
struct BredrOptions {
    std::array<uint8_t, 6> address = parseAddress("66:55:44:33:22:11");
    uint8_t channel = 1;
    uint8_t linkType = 0;
    uint8_t packetType = 3;

    // False for an option that is not one of these.
    bool take(int option) {
        switch (option) {
            case 'a':
                address = parseAddress(optarg);
                return true;
            case 'c':
                channel = byteArg(optarg);
                return true;
            case 'x':
                linkType = byteArg(optarg);
                return true;
            case 'y':
                packetType = byteArg(optarg);
                return true;
            default:
                return false;
        }
    }
};

int btTx(Run& run, int argc, char** argv) {
    static const option options[] = {{"bdaddr", required_argument, nullptr, 'a'},
                                     {"pattern", required_argument, nullptr, 'm'},
                                     {"packet_len", required_argument, nullptr, 'l'},
                                     {"channel_num", required_argument, nullptr, 'c'},
                                     {"power_level", required_argument, nullptr, 'p'},
                                     {"link_type", required_argument, nullptr, 'x'},
                                     {"packet_type", required_argument, nullptr, 'y'},
                                     {"hopping_mode", required_argument, nullptr, 'z'},
                                     {"help", no_argument, nullptr, 'h'},
                                     {nullptr, 0, nullptr, 0}};
    std::string usage = btTxUsage(argv[0]);
    BredrOptions link;
    uint8_t pattern = 0, power = 1, hopping = 0;
    uint16_t length = 10;
    int opt;
    while ((opt = getopt_long(argc, argv, "+a:m:l:c:p:x:y:z:h", options, nullptr)) != -1) {
        if (link.take(opt))
            continue;
        switch (opt) {
            case 'm':
                pattern = byteArg(optarg);
                break;
            case 'l':
                length = static_cast<uint16_t>(atoi(optarg));
                break;
            case 'p':
                power = byteArg(optarg);
                break;
            case 'z':
                hopping = byteArg(optarg);
                break;
            default:
                return run.usage(usage, opt);
        }
    }
    if (auto bad = run.checkWords(argc - optind, 0, 0, usage))
        return *bad;
    std::string refused;
    if (!fitPacketLength(link.linkType, link.packetType, &length, &refused)) {
        fprintf(run.out(), "%s\n", refused.c_str());
        return 1;
    }
    uint8_t lpt = static_cast<uint8_t>(link.linkType * 16 + link.packetType);
    fprintf(run.out(),
            "bt_tx: pattern(%d)-packet_len(%d)-channel_num(%d)-power_level(%d) link_type/packet_type(%d-%d) "
            "lpt:(0x%2x) hopping_mode(%d)\n",
            pattern, length, link.channel, power, link.linkType, link.packetType, lpt, hopping);
    uint8_t channelByte = static_cast<uint8_t>((link.channel & 0x7F) | (hopping == 1 ? 0x80 : 0));
    return run.send(bredrTestPacket(kBredrTransmit, link.address,
                                    {pattern, static_cast<uint8_t>(length & 0xFF),
                                     static_cast<uint8_t>(length >> 8), channelByte, power, lpt}));
}

int btCloseTx(Run& run, int argc, char** argv) {
    if (int done = plainCommand(run, argc, argv, noOptionUsage("bt_tx_close")); done >= 0)
        return done;
    return run.send(commandPacket(kOpBredrTest, {kBredrEnd}));
}

int btRx(Run& run, int argc, char** argv) {
    static const option options[] = {{"bdaddr", required_argument, nullptr, 'a'},
                                     {"channel_num", required_argument, nullptr, 'c'},
                                     {"link_type", required_argument, nullptr, 'x'},
                                     {"packet_type", required_argument, nullptr, 'y'},
                                     {"help", no_argument, nullptr, 'h'},
                                     {nullptr, 0, nullptr, 0}};
    std::string usage = btRxUsage(argv[0]);
    BredrOptions link;
    int opt;
    while ((opt = getopt_long(argc, argv, "+a:c:x:y:h", options, nullptr)) != -1) {
        if (!link.take(opt))
            return run.usage(usage, opt);
    }
    if (auto bad = run.checkWords(argc - optind, 0, 0, usage))
        return *bad;
    uint8_t lpt = static_cast<uint8_t>(((link.linkType * 16) & 0xFF) | link.packetType);
    fprintf(run.out(), "bt_rx:channel_num(%d) link_type/packet_type(%d-%d) lpt:(0x%2x)\n", link.channel,
            link.linkType, link.packetType, lpt);
    return run.send(bredrTestPacket(kBredrReceive, link.address, {0, 0, 0, link.channel, 0, lpt}));
}

int btCloseRx(Run& run, int argc, char** argv) {
    if (int done = plainCommand(run, argc, argv, noOptionUsage("bt_rx_close")); done >= 0)
        return done;
    return run.send(commandPacket(kOpBredrTest, {kBredrEnd}), 24, [&run](const uint8_t* event, size_t) {
        fprintf(run.out(), "status:0x%2x, mode_status:0x%2x\n", event[6], event[7]);
        fprintf(run.out(), "receive_packet:%d, hec_err_packet:%d\n", le32(event + 8), le32(event + 12));
        fprintf(run.out(), "crc_err_packet:%d, type_err_packet:%d\n", le32(event + 16), le32(event + 20));
    });
}

int traceConsole(Run& run, int argc, char** argv) {
    static const option options[] = {{"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};
    std::string usage = traceConsoleUsage(argv[0]);
    int opt;
    while ((opt = getopt_long(argc, argv, "h", options, nullptr)) != -1) {
        if (opt == 'h')
            return run.usage(usage, opt);
    }
    if (auto bad = run.checkWords(argc - optind, 1, 1, usage))
        return *bad;
    const char* text = argv[optind];
    size_t length = strlen(text);
    if (length > kMaxTraceText) {
        fprintf(run.out(), "trace console command longer than %zu characters\n", kMaxTraceText);
        return 1;
    }
    fprintf(run.out(), "trace_console %d\n", static_cast<uint8_t>(length));
    fprintf(run.out(), "trace_console %s\n", text);
    if (text[0] != '#') {
        fputs(
            "Error trace console mode shall start with '#'\n"
            "For more information on the usage of this command use:\n\tbtbench trace_console --help\n",
            run.out());
        return 1;
    }
    return run.send(commandPacket(kOpTraceConsole, std::vector<uint8_t>(text, text + length)));
}

int singleTone(Run& run, int argc, char** argv) {
    static const option options[] = {{"open", required_argument, nullptr, 'o'},
                                     {"power_level", required_argument, nullptr, 'p'},
                                     {"close", no_argument, nullptr, 'c'},
                                     {"help", no_argument, nullptr, 'h'},
                                     {nullptr, 0, nullptr, 0}};
    bool on = false;
    uint8_t channel = 0, power = 6;
    int opt;
    while ((opt = getopt_long(argc, argv, "+o:p:ch", options, nullptr)) != -1) {
        switch (opt) {
            case 'o':
                on = true;
                channel = byteArg(optarg);
                break;
            case 'p':
                power = byteArg(optarg);
                break;
            case 'c':
                on = false;
                break;
            default:
                return run.usage(kSingleToneUsage, opt);
        }
    }
    if (auto bad = run.checkWords(argc - optind, 0, 0, kSingleToneUsage))
        return *bad;
    if (on)
        return run.send(commandPacket(kOpSingleTone, {0x01, channel, power}));
    return run.send(commandPacket(kOpSingleTone, {0x00}));
}

const TestCommand kCommands[] = {
    {"hci_reset", hciReset, "Hci Reset"},
    {"get_fwv", getFirmwareVersion, "Hci Read Local Version Info"},
    {"ble_tx", bleTx, "Ble Tx Mode Start"},
    {"ble_rx", bleRx, "Ble Rx Mode Start"},
    {"ble_rssi", bleRssi, "Ble Rx Rssi Result"},
    {"ble_close", bleClose, "Ble Test Mode End"},
    {"bt_test_mode", btTestMode, "Bt Test Mode Open"},
    {"bt_tx", btTx, "Bt Tx Mode Start"},
    {"bt_close_tx", btCloseTx, "Bt Tx Mode End"},
    {"bt_rx", btRx, "Bt Rx Mode Start"},
    {"bt_close_rx", btCloseRx, "Bt Rx Mode End"},
    {"trace_console", traceConsole, "Trace Console Mode"},
    {"single_tone", singleTone, "Single Tone Test"},
};

void printUsage(FILE* out) {
    fprintf(out, "BT-XQV Tool Version %s\n", kVersion);
    fputs("Usage:\n\tbtbench [options] <command> [command parameters]\n", out);
    fputs("Options:\n\t--help\tDisplay help\n\t--debug\tDump Debug Info\n\t-i dev\tHCI device\n", out);
    fputs("Commands:\n", out);
    for (const TestCommand& command : kCommands)
        fprintf(out, "\t%-8s\t%s\n", command.name, command.description);
    fputs("\nFor more information on the usage of each command use:\n\tbtbench <command> --help\n", out);
}

}  // namespace

bool fitPacketLength(unsigned linkType, unsigned packetType, uint16_t* length, std::string* error) {
    if (linkType > 3) {
        *error = "Invalid link_type(:" + std::to_string(linkType) + ") In ACL_EDR_RATE mode";
        return false;
    }
    for (const PacketType& row : kPacketTypes) {
        if (row.link != linkType || row.type != packetType)
            continue;
        if (row.fit == Fit::Bound && *length > row.length)
            *length = row.length;
        else if (row.fit == Fit::Fixed)
            *length = row.length;
        return true;
    }
    // Basic rate and EDR ACL links send the other types unchanged; the
    // eSCO links know only their own.
    if (linkType == 1 || linkType == 3) {
        *error = "Invalid packet_type(:" + std::to_string(packetType) + ") In " +
                 (linkType == 1 ? "eSCO_BASIC_RATE" : "ACL_EDR_RATE") + " mode";
        return false;
    }
    return true;
}

std::array<uint8_t, 6> parseAddress(const char* text) {
    bdaddr_t parsed{};
    str2ba(text, &parsed);
    std::array<uint8_t, 6> address{};
    for (size_t i = 0; i < 6; ++i) address[i] = parsed.b[5 - i];
    return address;
}

int runBtbench(int argc, char** argv, const BtbenchEnv& env) {
    static const option options[] = {{"help", no_argument, nullptr, 'h'},
                                     {"version", no_argument, nullptr, 'v'},
                                     {"device", required_argument, nullptr, 'i'},
                                     {"debug", no_argument, nullptr, 'd'},
                                     {nullptr, 0, nullptr, 0}};
    Run run{env};
    optind = 0;
    int opt;
    while ((opt = getopt_long(argc, argv, "+i:dvh", options, nullptr)) != -1) {
        switch (opt) {
            case 'i':
                run.device = env.hci.deviceId(optarg);
                if (run.device < 0)
                    return run.systemError("Invalid device", run.device);
                break;
            case 'd':
                run.debug = true;
                break;
            case 'v':
                fprintf(env.out, "version:%s\n", kVersion);
                return 0;
            default:
                printUsage(env.out);
                return opt == 'h' ? 0 : 1;
        }
    }
    // Each command parses its own options from its own word on.
    argc -= optind;
    argv += optind;
    optind = 0;
    if (argc < 1) {
        printUsage(env.out);
        return 0;
    }
    HciDeviceInfo info;
    if (int got = env.hci.deviceInfo(run.device, &info); got < 0)
        return run.systemError("Device is not available", got);
    for (const TestCommand& command : kCommands) {
        if (strncmp(command.name, argv[0], strlen(command.name)) == 0)
            return command.handler(run, argc, argv);
    }
    fprintf(env.err, "Unknown command - \"%s\"\n", argv[0]);
    return 1;
}

}  // namespace bttools
