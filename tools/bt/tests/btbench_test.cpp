#include "btbench.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bt_test_support.h"
#include "fake_controller.h"
#include "testsupport/captured.h"
#include "testsupport/sandbox.h"

using bttest::bytes;
using bttest::hex;
using namespace bttools;

namespace {

std::vector<uint8_t> le32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// Answers long enough for every field the commands print.
ControllerScript benchScript() {
    ControllerScript script;
    script.info.name = "hci0";
    script.version.hciVersion = 8;
    script.version.lmpSubversion = 0x0A0C;
    script.answers[0xFC15] = {commandComplete(0xFC15, 0, {0, 0, 0, 0})};
    script.answers[0x201F] = {commandComplete(0x201F, 0, {0, 0})};
    script.answers[0xFC50] = {commandComplete(0xFC50, 0, std::vector<uint8_t>(17, 0))};
    return script;
}

class Btbench : public ::testing::Test {
protected:
    void SetUp() override {
        folder = bttest::tempFolder();
        ASSERT_FALSE(folder.empty());
        controller = std::make_unique<FakeController>(folder, benchScript());
        hci = makeSeqpacketHci(folder);
    }

    int run(const std::vector<std::string>& words, int timeoutMs = 2000) {
        sandbox::Argv args("btbench", words);
        sandbox::MemoryOutput o, e;
        int status = runBtbench(args.argc(), args.argv(), {*hci, o.file(), e.file(), timeoutMs});
        out = o.text();
        err = e.text();
        return status;
    }

    // Every packet the controller got, as hex text.
    std::vector<std::string> sent() {
        std::vector<std::string> packets;
        for (const auto& packet : controller->received()) packets.push_back(hex(packet));
        return packets;
    }

    std::string folder;
    std::unique_ptr<FakeController> controller;
    std::unique_ptr<Hci> hci;
    std::string out, err;
};

struct PacketCase {
    std::vector<std::string> words;
    std::string packet;
};

TEST_F(Btbench, EachCommandSendsItsPacketFromItsOptions) {
    const PacketCase cases[] = {
        {{"hci_reset"}, "01 03 0C 00"},
        {{"ble_tx"}, "01 1E 20 03 01 01 01"},
        {{"ble_tx", "--tx_channel", "39", "--len", "37", "--payload", "7", "--auto"}, "01 1E 20 03 27 25 07"},
        {{"ble_tx", "-c", "300", "-l5", "--payload=2"}, "01 1E 20 03 2C 05 02"},  // values kept in one byte
        {{"ble_rx"}, "01 1D 20 01 01"},
        {{"ble_rx", "--rx_channel=27", "-a"}, "01 1D 20 01 1B"},
        {{"ble_rssi"}, "01 15 FC 01 00"},
        {{"ble_close"}, "01 1F 20 00"},
        {{"bt_tx"}, "01 50 FC 0D 00 66 55 44 33 22 11 00 0A 00 01 01 03"},
        {{"bt_tx", "--bdaddr", "00:11:22:AA:BB:CC", "--pattern", "7", "--packet_len", "300", "--channel_num",
          "8", "--power_level", "6", "--link_type", "2", "--packet_type", "10", "--hopping_mode", "1"},
         "01 50 FC 0D 00 00 11 22 AA BB CC 07 2C 01 88 06 2A"},
        {{"bt_tx", "--bdaddr", "not an address"}, "01 50 FC 0D 00 00 00 00 00 00 00 00 0A 00 01 01 03"},
        {{"bt_close_tx"}, "01 50 FC 01 F0"},
        {{"bt_rx"}, "01 50 FC 0D 10 66 55 44 33 22 11 00 00 00 01 00 03"},
        {{"bt_rx", "-a", "12:34:56:78:9a:bc", "-c", "78", "-x", "3", "-y", "13"},
         "01 50 FC 0D 10 12 34 56 78 9A BC 00 00 00 4E 00 3D"},
        {{"bt_close_rx"}, "01 50 FC 01 F0"},
        {{"trace_console", "#help"}, "01 07 FC 05 23 68 65 6C 70"},
        {{"single_tone"}, "01 43 FC 01 00"},
        {{"single_tone", "--open", "20"}, "01 43 FC 03 01 14 06"},
        {{"single_tone", "--open", "20", "--power_level", "3"}, "01 43 FC 03 01 14 03"},
    };
    for (const PacketCase& c : cases) {
        SCOPED_TRACE(c.words[0] + " ... " + c.packet);
        size_t before = controller->received().size();
        EXPECT_EQ(run(c.words), 0) << err;
        std::vector<std::string> packets = sent();
        ASSERT_EQ(packets.size(), before + 1);
        EXPECT_EQ(packets.back(), c.packet);
    }
}

TEST_F(Btbench, SingleToneLastOfOpenAndCloseWins) {
    const PacketCase cases[] = {
        {{"single_tone", "--open", "20", "--close"}, "01 43 FC 01 00"},
        {{"single_tone", "--close", "--open", "7"}, "01 43 FC 03 01 07 06"},
        {{"single_tone", "-o", "7", "-c", "-p", "2", "-o", "9"}, "01 43 FC 03 01 09 02"},
    };
    for (const PacketCase& c : cases) {
        EXPECT_EQ(run(c.words), 0);
        EXPECT_EQ(sent().back(), c.packet);
    }
}

TEST_F(Btbench, BtTxPrintsAndSendsTheFittedLength) {
    EXPECT_EQ(run({"bt_tx", "--packet_len", "500"}), 0);
    EXPECT_EQ(out,
              "bt_tx: pattern(0)-packet_len(17)-channel_num(1)-power_level(1) link_type/packet_type(0-3) "
              "lpt:(0x 3) "
              "hopping_mode(0)\n");
    EXPECT_EQ(sent().back(), "01 50 FC 0D 00 66 55 44 33 22 11 00 11 00 01 01 03");

    EXPECT_EQ(run({"bt_tx", "--link_type", "1", "--packet_type", "13"}), 0);
    EXPECT_EQ(sent().back(), "01 50 FC 0D 00 66 55 44 33 22 11 00 B4 00 01 01 1D");
}

TEST_F(Btbench, BtTxRefusesLinkAndPacketTypesWithoutSending) {
    const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"bt_tx", "--link_type", "1", "--packet_type", "3"},
         "Invalid packet_type(:3) In eSCO_BASIC_RATE mode\n"},
        {{"bt_tx", "-x", "3", "-y", "4"}, "Invalid packet_type(:4) In ACL_EDR_RATE mode\n"},
        {{"bt_tx", "-x", "4"}, "Invalid link_type(:4) In ACL_EDR_RATE mode\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.words), 1);
        EXPECT_EQ(out, c.message);
    }
    EXPECT_TRUE(sent().empty());
}

TEST_F(Btbench, BtTxChannelByteCarriesTheHopBit) {
    const struct {
        const char* channel;
        const char* hopping;
        const char* byte;
    } cases[] = {
        {"8", "1", "88"}, {"8", "0", "08"}, {"8", "2", "08"}, {"200", "1", "C8"}, {"127", "0", "7F"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + "/" + c.hopping);
        EXPECT_EQ(run({"bt_tx", "--channel_num", c.channel, "--hopping_mode", c.hopping}), 0);
        EXPECT_EQ(sent().back().substr(3 * 14, 2), c.byte);
    }
}

TEST_F(Btbench, BtRxLinkPacketByte) {
    const struct {
        const char* link;
        const char* packet;
        const char* byte;
        const char* printed;
    } cases[] = {
        {"0", "3", "03", "lpt:(0x 3)"},   {"3", "15", "3F", "lpt:(0x3f)"}, {"2", "5", "25", "lpt:(0x25)"},
        {"17", "2", "12", "lpt:(0x12)"},  {"1", "20", "14", "lpt:(0x14)"}, {"0", "255", "FF", "lpt:(0xff)"},
        {"15", "15", "FF", "lpt:(0xff)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.link) + "/" + c.packet);
        EXPECT_EQ(run({"bt_rx", "--link_type", c.link, "--packet_type", c.packet}), 0);
        EXPECT_EQ(sent().back().substr(3 * 16, 2), c.byte);
        EXPECT_NE(out.find(c.printed), std::string::npos) << out;
    }
}

TEST(BtbenchLength, FittedForEveryLinkType) {
    const struct {
        unsigned link, packet;
        uint16_t in;
        int out;  // -1: refused
    } cases[] = {
        // ACL/SCO basic rate: bounds, fixed lengths, the rest unchanged.
        {0, 0, 500, 17},
        {0, 3, 12, 12},
        {0, 4, 28, 27},
        {0, 4, 27, 27},
        {0, 5, 0, 10},
        {0, 6, 99, 20},
        {0, 7, 1, 30},
        {0, 8, 400, 10},
        {0, 9, 30, 29},
        {0, 10, 122, 121},
        {0, 11, 200, 183},
        {0, 14, 225, 224},
        {0, 15, 65535, 339},
        {0, 15, 300, 300},
        {0, 12, 900, 900},
        {0, 13, 900, 900},
        {0, 16, 900, 900},
        {0, 255, 7, 7},
        // eSCO basic rate: fixed lengths, the rest refused.
        {1, 0, 99, 10},
        {1, 1, 0, 10},
        {1, 7, 3, 30},
        {1, 12, 3, 120},
        {1, 13, 3, 180},
        {1, 2, 10, -1},
        {1, 3, 10, -1},
        {1, 14, 10, -1},
        // ACL EDR.
        {2, 2, 18, 17},
        {2, 4, 55, 54},
        {2, 8, 84, 83},
        {2, 9, 30, 29},
        {2, 10, 368, 367},
        {2, 11, 553, 552},
        {2, 14, 680, 679},
        {2, 15, 1022, 1021},
        {2, 15, 1000, 1000},
        {2, 5, 900, 900},
        {2, 6, 900, 900},
        {2, 7, 900, 900},
        {2, 12, 900, 900},
        {2, 13, 900, 900},
        {2, 16, 900, 900},
        // eSCO EDR.
        {3, 0, 1, 60},
        {3, 1, 1, 60},
        {3, 6, 1, 60},
        {3, 7, 1, 90},
        {3, 12, 1, 360},
        {3, 13, 1, 540},
        {3, 2, 1, -1},
        {3, 14, 1, -1},
        // Other link types.
        {4, 3, 10, -1},
        {255, 0, 10, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("link " + std::to_string(c.link) + " packet " + std::to_string(c.packet));
        uint16_t length = c.in;
        std::string error;
        bool fitted = fitPacketLength(c.link, c.packet, &length, &error);
        EXPECT_EQ(fitted, c.out >= 0) << error;
        if (c.out >= 0) {
            EXPECT_EQ(length, c.out);
        }
    }
    uint16_t length = 10;
    std::string error;
    EXPECT_FALSE(fitPacketLength(1, 3, &length, &error));
    EXPECT_EQ(error, "Invalid packet_type(:3) In eSCO_BASIC_RATE mode");
}

TEST(BtbenchAddress, InTextOrder) {
    auto address = parseAddress("66:55:44:33:22:11");
    EXPECT_EQ(hex(std::vector<uint8_t>(address.begin(), address.end())), "66 55 44 33 22 11");
    address = parseAddress("66:55:44:33:22");
    EXPECT_EQ(std::vector<uint8_t>(address.begin(), address.end()), std::vector<uint8_t>(6, 0));
}

TEST_F(Btbench, TraceTexts) {
    EXPECT_EQ(run({"trace_console", "#help"}), 0);
    EXPECT_EQ(out, "trace_console 5\ntrace_console #help\n");

    // Options other than --help are passed over, before or after the text.
    EXPECT_EQ(run({"trace_console", "-x", "#info", "-q"}), 0);
    EXPECT_EQ(sent().back(), "01 07 FC 05 23 69 6E 66 6F");

    std::string longest = "#" + std::string(30, 'a');
    EXPECT_EQ(run({"trace_console", longest}), 0);
    EXPECT_EQ(bytes(sent().back()).size(), 4u + 31u);
    size_t count = sent().size();

    EXPECT_EQ(run({"trace_console", "abc"}), 1);
    EXPECT_EQ(out,
              "trace_console 3\ntrace_console abc\nError trace console mode shall start with '#'\n"
              "For more information on the usage of this command use:\n\tbtbench trace_console --help\n");

    EXPECT_EQ(run({"trace_console", longest + "a"}), 1);
    EXPECT_EQ(out, "trace console command longer than 31 characters\n");

    EXPECT_EQ(run({"trace_console"}), 1);
    EXPECT_EQ(out.rfind("too few arguments\n", 0), 0u) << out;
    EXPECT_NE(out.find("#<command>"), std::string::npos);

    EXPECT_EQ(run({"trace_console", "#a", "#b"}), 1);
    EXPECT_EQ(out.rfind("too many arguments\n", 0), 0u) << out;

    EXPECT_EQ(sent().size(), count);
}

TEST_F(Btbench, DispatchByPrefixAndWordCounts) {
    EXPECT_EQ(run({"hci_reset_now"}), 0);
    EXPECT_EQ(sent(), std::vector<std::string>{"01 03 0C 00"});
    EXPECT_EQ(run({"bt_rx_long"}), 0);
    EXPECT_EQ(sent().back().substr(0, 14), "01 50 FC 0D 10");
    size_t count = sent().size();

    for (const char* word : {"hci", "ble", "reset", "BT_TX", ""}) {
        EXPECT_EQ(run({word}), 1) << word;
        EXPECT_EQ(err, "Unknown command - \"" + std::string(word) + "\"\n");
    }

    EXPECT_EQ(run({"ble_tx", "extra"}), 1);
    EXPECT_EQ(out.rfind("too many arguments\nUsage:\n\t ble_tx [option] [parameters]\nOptions:\n", 0), 0u)
        << out;
    EXPECT_EQ(run({"hci_reset", "now"}), 1);
    EXPECT_EQ(out, "too many arguments\nUsage:\n\tReset Test Mode\n");
    EXPECT_EQ(run({"bt_close_tx", "-c", "1", "x"}), 1);  // an option it does not know
    EXPECT_EQ(out, "Usage:\n\t bt_tx_close [option] [parameters]\nOptions:\n\t\n");
    EXPECT_EQ(sent().size(), count);

    // get_fwv and ble_rssi take no options and pass over their words.
    EXPECT_EQ(run({"get_fwv", "--help", "more"}), 0);
    EXPECT_EQ(out, "BtFwv:8.10.12\n");
    EXPECT_EQ(run({"ble_rssi", "--x", "y"}), 0);
    EXPECT_EQ(sent().back(), "01 15 FC 01 00");
}

TEST_F(Btbench, HelpVersionAndUsage) {
    const struct {
        std::vector<std::string> words;
        int status;
        std::string start;
    } cases[] = {
        {{}, 0, "BT-XQV Tool Version 1.0.4\nUsage:\n"},
        {{"-d"}, 0, "BT-XQV Tool Version 1.0.4\n"},
        {{"--help"}, 0, "BT-XQV Tool Version 1.0.4\n"},
        {{"-h", "hci_reset"}, 0, "BT-XQV Tool Version 1.0.4\n"},
        {{"-v"}, 0, "version:1.0.4\n"},
        {{"--version", "hci_reset"}, 0, "version:1.0.4\n"},
        {{"--bogus"}, 1, "BT-XQV Tool Version 1.0.4\n"},
        {{"ble_tx", "--help"}, 0, "Usage:\n\t ble_tx [option] [parameters]\nOptions:\n\t[--tx_channel=N]"},
        {{"ble_txx", "-h"}, 0, "Usage:\n\t ble_txx [option] [parameters]\n"},
        {{"ble_rx", "--bogus"}, 1, "Usage:\n\t ble_rx [option] [parameters]\nOptions:\n\t[--rx_channel=N]"},
        {{"bt_tx", "-h"}, 0, "Usage:\n\t bt_tx [option] [parameters]\nOptions:\n\t[--bdaddr=N]\n"},
        {{"bt_rx", "-q"}, 1, "Usage:\n\t bt_rx [option] [parameters]\nOptions:\n\t[--bdaddr=N]\n"},
        {{"single_tone", "--help"},
         0,
         "Usage:\n\t single_carrier [option]\nOptions:\n\t[--open channel_num]\n"},
        {{"ble_close", "-h"}, 0, "Usage:\n\tClose Test Mode\n"},
        {{"bt_close_rx", "--help"}, 0, "Usage:\n\t bt_rx_close [option] [parameters]\nOptions:\n\t\n"},
        {{"bt_test_mode", "-x"}, 1, "Usage:\n\t bt_test_mode [option] [parameters]\nOptions:\n\t\n"},
        {{"trace_console", "--help"}, 0, "\ttrace console mode support input command"},
        {{"bt_test_mode"}, 0, "init_bt_test_mode current version not support"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.empty() ? "(none)" : c.words[0]);
        EXPECT_EQ(run(c.words), c.status);
        EXPECT_EQ(out.rfind(c.start, 0), 0u) << out;
    }
    EXPECT_TRUE(sent().empty());

    run({});
    EXPECT_NE(out.find("Commands:\n\thci_reset\tHci Reset\n\tget_fwv \tHci Read Local Version Info\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\tsingle_tone\tSingle Tone Test\n\nFor more information on the usage of each command "
                       "use:\n\tbtbench <command> --help\n"),
              std::string::npos);
    run({"bt_test_mode"});
    EXPECT_EQ(out, "init_bt_test_mode current version not support");
    // The packet types with their lengths for bt_tx, the names only for bt_rx.
    run({"bt_tx", "-h"});
    EXPECT_NE(out.find("\t\t\t15 3-DH5 (at most 1021)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\t\t\t13 EV5 (180)\n"), std::string::npos);
    EXPECT_EQ(out.find("\t\t\t5 HV1\n"), std::string::npos);
    run({"bt_rx", "-h"});
    EXPECT_NE(out.find("\t\tACL (EDR):\n\t\t\t0 NULL\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\t\t\t5 HV1\n\t\t\t6 HV2\n\t\t\t7 HV3\n\t\t\t8 3-DH1\n"), std::string::npos);
}

TEST_F(Btbench, AnswerIsTheMatchingEventOfTheOpcodeSent) {
    // An LE Meta event, another opcode's Command Complete and a Command
    // Status 0 come before the answer.
    controller->answer(0xFC15,
                       {eventPacket(kEventLeMeta, {0x01, 0x00, 0x40}),
                        commandComplete(0x0C03, 0x00, {0xAA, 0xAA, 0xAA, 0xAA}), commandStatus(0xFC15, 0),
                        commandComplete(0xFC15, 0x12, {0xFF, 0xFF, 0x10, 0x00})});
    EXPECT_EQ(run({"ble_rssi"}), 0);
    EXPECT_EQ(out, "status:0x12\nble_rssi_result:271\n");

    controller->answer(0x201F, {commandComplete(0x201F, 0x00, {0x34, 0x12})});
    EXPECT_EQ(run({"ble_close"}), 0);
    EXPECT_EQ(out, "status:0x 0\nsend_or_receive_packet:4660\n");

    std::vector<uint8_t> statistics{0x07};
    for (uint32_t v : {100000u, 3u, 70000u, 0x01020304u}) {
        auto b = le32(v);
        statistics.insert(statistics.end(), b.begin(), b.end());
    }
    controller->answer(0xFC50, {commandComplete(0xFC50, 0x01, statistics)});
    EXPECT_EQ(run({"bt_close_rx"}), 0);
    EXPECT_EQ(out,
              "status:0x 1, mode_status:0x 7\nreceive_packet:100000, hec_err_packet:3\n"
              "crc_err_packet:70000, type_err_packet:16909060\n");

    // A failing Command Status is an answer too; the status never changes
    // the exit status.
    controller->answer(0x0C03, {commandStatus(0x0C03, 0x0C)});
    EXPECT_EQ(run({"hci_reset"}), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

TEST_F(Btbench, NoAnswerOrTooShortAnAnswerIsAFailedRead) {
    const struct {
        const char* what;
        std::vector<std::string> words;
        uint16_t opcode;
        std::vector<std::vector<uint8_t>> events;
        std::string error;
    } cases[] = {
        {"silence", {"hci_reset"}, 0x0C03, {}, "Read failed: Connection timed out\n"},
        {"only other events",
         {"ble_tx"},
         0x201E,
         {commandComplete(0x201D, 0), commandStatus(0x201E, 0), commandStatus(0x201D, 1)},
         "Read failed: Connection timed out\n"},
        {"short Complete",
         {"ble_close"},
         0x201F,
         {commandComplete(0x201F, 0, {0x01})},
         "Read failed: Protocol error\n"},
        {"Complete without its status",
         {"ble_rssi"},
         0xFC15,
         {bytes("04 0E 03 01 15 FC")},
         "Read failed: Protocol error\n"},
        // The length byte claims more than came, or less than was sent.
        {"length beyond the data",
         {"ble_rssi"},
         0xFC15,
         {bytes("04 0E 0C 01 15 FC 00 01 02")},
         "Read failed: Protocol error\n"},
        {"data beyond the length",
         {"ble_close"},
         0x201F,
         {bytes("04 0E 04 01 1F 20 00 34 12")},
         "Read failed: Protocol error\n"},
        {"failing Command Status",
         {"bt_close_rx"},
         0xFC50,
         {commandStatus(0xFC50, 0x01)},
         "Read failed: Protocol error\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        controller->answer(c.opcode, c.events);
        EXPECT_EQ(run(c.words, 200), 1);
        EXPECT_EQ(err, c.error);
    }
}

TEST_F(Btbench, FirmwareVersion) {
    EXPECT_EQ(run({"get_fwv"}), 0);
    EXPECT_EQ(out, "BtFwv:8.10.12\n");
    EXPECT_EQ(sent(), std::vector<std::string>{"01 01 10 00"});

    controller->answer(0x1001, {commandComplete(0x1001, 0x01)});
    EXPECT_EQ(run({"get_fwv"}), 1);
    EXPECT_EQ(err, "Can't read version info hci0: Input/output error (5)\n");

    controller.reset();
    // The device information is asked before the command runs.
    EXPECT_EQ(run({"get_fwv"}), 1);
    EXPECT_EQ(err, "Device is not available: No such device\n");
}

TEST_F(Btbench, DebugDumpsTwentyBytesALine) {
    std::vector<uint8_t> statistics(17);
    for (size_t i = 0; i < statistics.size(); ++i) statistics[i] = static_cast<uint8_t>(0xA0 + i);
    controller->answer(0xFC50, {commandComplete(0xFC50, 0, statistics)});
    EXPECT_EQ(run({"-d", "bt_close_rx"}), 0);
    const std::string header = "< HCI Command: opcode:(0xfc50) ogf-ocf:(0x3f-0x0050) plen:(1)\nF0 \n";
    const std::string after =
        "> HCI Event: 0x0e plen 21\n"
        "01 50 FC 00 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF \n"
        "B0 \n";
    const std::string whole =
        "event: 04 0E 15 01 50 FC 00 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC \n"
        "event: AD AE AF B0 \n";
    EXPECT_EQ(out.substr(0, header.size() + after.size() + whole.size()), header + after + whole) << out;
    EXPECT_NE(out.find("status:0x 0, mode_status:0xa0\n"), std::string::npos);

    // Without -d only the command's own lines.
    EXPECT_EQ(run({"ble_tx"}), 0);
    EXPECT_EQ(out, "ble_tx:tx_channel:1, tx_data_len:1, packet_payload:1\n");
    EXPECT_EQ(run({"-d", "hci_reset"}), 0);
    EXPECT_EQ(out,
              "< HCI Command: opcode:(0x c03) ogf-ocf:(0x03-0x0003) plen:(0)\n> HCI Event: 0x0e plen 4\n01 "
              "03 0C 00 \n");
}

TEST_F(Btbench, ChosenDevice) {
    // hci1 has no controller: the lookup fails.
    EXPECT_EQ(run({"-i", "hci1", "hci_reset"}), 1);
    EXPECT_EQ(err, "Invalid device: No such device\n");
    ControllerScript second = benchScript();
    second.info.name = "hci1";
    FakeController other(folder, second);
    EXPECT_EQ(run({"--device", "hci1", "hci_reset"}), 0);
    EXPECT_EQ(other.received().size(), 1u);
    EXPECT_TRUE(controller->received().empty());
}

// An HCI layer whose steps fail one by one.
class FailingHci : public Hci {
public:
    enum Step { Lookup, Info, Open, Filter, Write, Read, None };
    explicit FailingHci(Step step, int error) : step_(step), error_(error) {}

    int deviceId(const std::string&) override { return step_ == Lookup ? error_ : 0; }
    int deviceInfo(int, HciDeviceInfo*) override { return step_ == Info ? error_ : 0; }
    std::unique_ptr<HciSocket> open(int, int* error) override {
        if (step_ == Open) {
            *error = error_;
            return nullptr;
        }
        return std::make_unique<Socket>(*this);
    }

private:
    class Socket : public HciSocket {
    public:
        explicit Socket(FailingHci& hci) : hci_(hci) {}
        int fd() const override { return -1; }
        int setEventFilter() override { return hci_.step_ == Filter ? hci_.error_ : 0; }
        ssize_t write(const uint8_t*, size_t size) override {
            return hci_.step_ == Write ? hci_.error_ : static_cast<ssize_t>(size);
        }
        ssize_t read(uint8_t*, size_t, int) override { return hci_.error_; }
        int readLocalVersion(HciVersion*, int) override { return hci_.error_; }

    private:
        FailingHci& hci_;
    };

    Step step_;
    int error_;
};

TEST(BtbenchDevice, EachFailureIsASystemErrorMessage) {
    const struct {
        FailingHci::Step step;
        int error;
        std::string message;
    } cases[] = {
        {FailingHci::Lookup, -ENODEV, "Invalid device: No such device\n"},
        {FailingHci::Info, -ENETDOWN, "Device is not available: Network is down\n"},
        {FailingHci::Open, -EBUSY, "Device open failed: Device or resource busy\n"},
        {FailingHci::Filter, -EINVAL, "HCI filter setup failed: Invalid argument\n"},
        {FailingHci::Write, -EIO, "Send failed: Input/output error\n"},
        {FailingHci::Read, -ENETDOWN, "Read failed: Network is down\n"},
    };
    for (const auto& c : cases) {
        FailingHci hci(c.step, c.error);
        sandbox::Argv args{"btbench", "-i", "hci0", "bt_close_tx"};
        sandbox::MemoryOutput out, err;
        EXPECT_EQ(runBtbench(args.argc(), args.argv(), {hci, out.file(), err.file()}), 1);
        EXPECT_EQ(err.text(), c.message);
    }
    FailingHci hci(FailingHci::Open, -EACCES);
    sandbox::Argv args{"btbench", "get_fwv"};
    sandbox::MemoryOutput out, err;
    EXPECT_EQ(runBtbench(args.argc(), args.argv(), {hci, out.file(), err.file()}), 1);
    EXPECT_EQ(err.text(), "Can't open device hci0: Permission denied (13)\n");
}

// The program as built: the stack is the default back end, and this host
// has no Bluetooth sockets.
TEST(BtbenchProgram, WithoutBluetoothEveryCommandFailsAtOnce) {
    if (bttest::hostHasBluetooth())
        GTEST_SKIP() << "this machine has Bluetooth sockets";
    sandbox::RunResult r = sandbox::run({BTBENCH_BIN, "hci_reset"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("Device is not available: ", 0), 0u) << r.err;
    r = sandbox::run({BTBENCH_BIN, "-i", "hci0", "get_fwv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("Invalid device: ", 0), 0u) << r.err;
    r = sandbox::run({BTBENCH_BIN, "-v"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "version:1.0.4\n");
}

TEST(BtbenchProgram, BackEndChosenByName) {
    std::string folder = bttest::tempFolder();
    ControllerScript script = benchScript();
    FakeController controller(folder, script);
    sandbox::RunResult r = sandbox::run({BTBENCH_BIN, "get_fwv"}, "", {"KAVLON_HCI=seqpacket:" + folder});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "BtFwv:8.10.12\n");

    r = sandbox::run({BTBENCH_BIN, "get_fwv"}, "", {"KAVLON_HCI=radio"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("unknown back end \"radio\""), std::string::npos) << r.err;
    r = sandbox::run({BTBENCH_BIN, "get_fwv"}, "", {"KAVLON_HCI=seqpacket"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("needs the folder"), std::string::npos) << r.err;
}

}  // namespace
