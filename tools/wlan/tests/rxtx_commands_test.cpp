// The transmit, receive and tone tests run whole against the fake driver,
// and the transmit command's working values seen from inside one run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli.h"
#include "driver_rig.h"
#include "target_rig.h"
#include "testsupport/captured.h"
#include "testsupport/sandbox.h"

namespace {

using namespace xqvtest;
// In this scope too: the operator+ of Lines below would hide it.
using xqvtest::operator+;

const std::string kOk = kCommandOk;
const std::string kError = kCommandError;
const std::string kParamsError = "Params set error!\n";
const std::string kSent = "txed=0, acked=0\n";

// What tx sends with the built-in settings and a record after a connect:
// 1024-byte frames of mode 1, continuous, 20 MHz upper.
const Lines kTxStart = {"67:1",          "33:1",          "mib16=0", "101:0",         "read@0x800004",
                        "mib4=0",        "read@0x800004", "mib4=0",  "read@0x800004", "mib4=16384",
                        "read@0x800000", "mib0=0",        "126:0",   "mib12=1024",    "125:0",
                        "67:1",          "mib264=0",      "mib84=0", "mib20=1",       "70:2,0,0"};
const Lines kTxStop = {"33:1", "mib16=0", "70:3,0,0"};

Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(TxCommand, OptionsItAccepts) {
    struct Case {
        std::vector<std::string> args;
        std::string printed;
        Lines sent;    // among the requests
        Lines absent;  // not among them
    };
    const Case cases[] = {
        {{"-l", "300"}, "packet length is:300!\n", {"mib12=300"}, {"mib12=1024"}},
        {{"--length=0"}, "packet length is:0!\n", {"mib12=0"}, {}},
        {{"-l", "70000"}, "packet length is:70000!\n", {"mib12=4464"}, {}},  // a 16-bit field
        {{"-n", "3"}, "frame cnt is:3!\n", {"66:3", "70:1,0,0"}, {"70:2,0,0"}},
        {{"-c", "0"}, "TX not continuous!\n", {"66:1", "70:1,0,0"}, {}},
        {{"-c", "5"}, "TX continuous!\n", {"70:2,0,0"}, {"66:1"}},
        {{"-g", "1"}, "Tx guard interval set to XQV_GUARD_INTERVAL_SHORT !\n", {"mib0=64"}, {}},
        {{"-g", "0"}, "Tx guard interval set to XQV_GUARD_INTERVAL_LONG !\n", {"mib0=0"}, {}},
        {{"-u", "LOWER"}, "Tx sub channel set to XQV_SUB_CHANNEL_LOWER !\n", {}, {"mib4=16384"}},
        {{"-u", "UPPER"}, "Tx sub channel set to XQV_SUB_CHANNEL_UPPER !\n", {"mib4=16384"}, {}},
        {{"-w", "40M"},
         "Tx bandwidth set to XQV_CHANNEL_BANDWIDTH_40MHz !\n",
         {"mib4=8192", "mib4=24576"},
         {}},
        {{"-w", "10M"}, "Tx bandwidth set to XQV_CHANNEL_BANDWIDTH_10MHz !\n", {}, {"mib4=8192"}},
        {{"-w", "20M"}, "Tx bandwidth set to XQV_CHANNEL_BANDWIDTH_20MHz !\n", {}, {"mib4=8192"}},
        {{"-a", "0"}, "not expect ack!\n", {"67:0"}, {}},
        {{"-a", "2"}, "expect ack!\n", {}, {"67:0"}},
        {{"-b", "5"}, "backoff is:5!\n", {"101:5"}, {}},
        {{"-d", "7"}, "Tx delay is:7!\n", {"125:7"}, {}},
        {{"-h", "1"}, "use mac header!\n", {"mib16=1"}, {}},
        {{"-h", "0"}, "not use mac header!\n", {"mib16=0"}, {}},
        {{"-C", "1"}, "use CRC!\n", {"mib16=2"}, {}},
        {{"-C", "1", "-h", "1"}, "use CRC!\nuse mac header!\n", {"mib16=3"}, {}},
        {{"-C", "0"}, "not use CRC!\n", {"mib16=0"}, {}},
        {{"-i", "9"}, "IFS is:9!\n", {"mib84=9"}, {}},
        {{"-p", "3"}, "use buf :3!\n", {"33:3"}, {"33:1"}},
        {{"-s", "1"}, "sounding frame!\n", {"126:1"}, {}},
        {{"-s", "0"}, "not sounding frame!\n", {"126:0"}, {}},
        {{"-x", "1"}, "use PRBS!\n", {"70:6,0,0"}, {}},
        {{"-x", "0"}, "not use PRBS!\n", {"70:2,0,0"}, {}},
        {{"-x", "1", "-y", "5", "-z", "9"},
         "use PRBS!\nPRBS seed is :5!\nPRBS length is :9!\n",
         {"70:6,9,5"},
         {}},
        {{"-c", "0", "-x", "1", "-z", "4"},
         "TX not continuous!\nuse PRBS!\nPRBS length is :4!\n",
         {"70:5,4,0"},
         {}},
        {{"-N", "11"}, "TX NAV is:11!\n", {"mib264=11"}, {}},
        {{"--nav=12", "--backoff=3"}, "TX NAV is:12!\nbackoff is:3!\n", {"mib264=12", "101:3"}, {}},
        {{"-f", "0"}, "", {"mib12=1024"}, {}},
    };
    for (const Case& c : cases) {
        DriverRig rig;
        std::vector<std::string> args = {"tx"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunOutcome run = rig.run(args);
        EXPECT_EQ(run.status, 0) << commandLine(args);
        EXPECT_EQ(run.out, c.printed + kSent + kOk) << commandLine(args);
        const Lines sent = rig.commandRequests();
        for (const std::string& line : c.sent) EXPECT_TRUE(has(sent, line)) << commandLine(args) << line;
        for (const std::string& line : c.absent) EXPECT_FALSE(has(sent, line)) << commandLine(args) << line;
        EXPECT_EQ(rig.record().txStarted, 1) << commandLine(args);
    }
}

TEST(TxCommand, OptionsItRefuses) {
    struct Case {
        std::vector<std::string> args;
        std::string printed;
    };
    const Case cases[] = {
        {{"-l", "-1"}, "packet_length should be >0!\n"},
        {{"-n", "0"}, "frame cnt should be >0!\n"},
        {{"-n", "-3"}, "frame cnt should be >0!\n"},
        {{"-g", "2"}, "Tx guard interval should be 0 or 1 !\n"},
        {{"-u", "MIDDLE"}, "Tx sub channel should be \"UPPER\" or \"LOWER\" !\n"},
        {{"-u", "lower"}, "Tx sub channel should be \"UPPER\" or \"LOWER\" !\n"},
        {{"-w", "30M"}, "Tx bandwidth should be \"10M\", \"20M\", \"40M\" !\n"},
        {{"-b", "-1"}, "backoff should be >0!\n"},
        {{"-d", "-1"}, "Tx delay should be >0!\n"},
        {{"-i", "-1"}, "IFS should be >0!\n"},
        {{"-y", "-1"}, "PRBS seed should be >0!\n"},
        {{"-z", "-2"}, "PRBS_length should be >0!\n"},
        {{"-N", "-1"}, "Tx NAV should be >0!\n"},
        {{"-p", "0"}, "packet ID should be 1 to 4 !\n"},
        {{"-p", "5"}, "packet ID should be 1 to 4 !\n"},
        {{"-b", "4", "-p", "5"}, "backoff is:4!\npacket ID should be 1 to 4 !\n"},
        {{"-q", "1"}, ""},
        {{"-l"}, ""},
    };
    for (const Case& c : cases) {
        DriverRig rig;
        std::vector<std::string> args = {"tx"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunOutcome run = rig.run(args);
        EXPECT_EQ(run.status, 1) << commandLine(args);
        EXPECT_EQ(run.out, c.printed + kParamsError + kError) << commandLine(args);
        EXPECT_EQ(rig.commandRequests(), Lines{}) << commandLine(args);
    }

    // Packet id 4 passes the option but not XQV_SelectPacketId.
    DriverRig rig;
    const RunOutcome run = rig.run({"tx", "-p", "4"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "use buf :4!\nXQV_SelectPacketId failed (9:XQV_ERR_DRIVER_HANG\tTry to solve it by reboot!)\n"
              "There was a problem with calling XQV_SelectPacketId\n" +
                  kError);
    EXPECT_EQ(rig.commandRequests(), Lines{"67:1"});
    EXPECT_EQ(rig.record().txStarted, 0);
}

// One handler run on a context of the rig, its working values in view.
class HandlerRig : public xqvtest::ApiRig {
public:
    HandlerRig() {
        fake.emulateDriver();
        ctx->mibBase = fake.model().mibBase;
        run.api = ctx;
        run.cliValid = true;
        xqv::resetCliState(&run.cli);
        ctx->cliState = &run.cli;
    }
    ~HandlerRig() { run.api = nullptr; }  // the rig stops the context

    int call(xqv::Handler handler, const std::vector<std::string>& args) {
        sandbox::Argv argv("xqv", args);
        return handler(run, argv.argc(), argv.argv());
    }

    xqv::Run run;
};

TEST(TxCommand, RefusedValuesAreKeptAsTheTableSays) {
    struct Case {
        std::vector<std::string> args;
        int16_t xqv::TestParams::*field;
        int16_t kept;
    };
    const Case cases[] = {
        {{"tx", "-l", "-5"}, &xqv::TestParams::packetLength, 1000},
        {{"tx", "-n", "0"}, &xqv::TestParams::number, 100},
        {{"tx", "-p", "9"}, &xqv::TestParams::frameBuf, 1},
        {{"tx", "-w", "5M"}, &xqv::TestParams::txBandwidth, -1},
        {{"tx", "-u", "up"}, &xqv::TestParams::txSubchannel, -1},
        {{"tx", "-g", "3"}, &xqv::TestParams::txGuardInterval, -1},
    };
    for (const Case& c : cases) {
        HandlerRig rig;
        rig.run.settings.*c.field = 77;
        EXPECT_EQ(rig.call(xqv::cmd_tx, c.args), -1) << commandLine(c.args);
        EXPECT_EQ(rig.run.settings.*c.field, c.kept) << commandLine(c.args);
    }

    // Not set: the transmission leaves the firmware's bandwidth,
    // subchannel and guard interval as they are.
    HandlerRig rig;
    rig.run.cliValid = false;
    rig.run.settings.txBandwidth = -1;
    rig.run.settings.txSubchannel = -1;
    rig.run.settings.txGuardInterval = -1;
    EXPECT_EQ(rig.call(xqv::cmd_tx, {"tx"}), 0);
    std::vector<uint16_t> ids;
    for (const Request& request : rig.fake.requests()) ids.push_back(request.id());
    EXPECT_EQ(ids, (std::vector<uint16_t>{67, 33, 38, 101, 0, 38, 126, 38, 125, 67, 38, 38, 38, 70}))
        << "only the power index is read and written";
}

TEST(TxCommand, AFrameCountWaitsUnboundedAndRestoresTheTiming) {
    HandlerRig rig;
    ASSERT_EQ(xqv::XQV_SetRequestTiming(rig.ctx, 2, 3000), 0);
    int attempts = 0;
    uint32_t timeoutMs = 0;
    uint32_t countWaitMs = 0;
    rig.fake.on(66, [&](FakeDriver& driver, const Request& request) {
        countWaitMs = rig.ctx->timeoutMs;
        driver.respondAsDriver(request);
    });
    rig.fake.on(70, [&](FakeDriver& driver, const Request& request) {
        attempts = rig.ctx->attempts;
        timeoutMs = rig.ctx->timeoutMs;
        driver.respondAsDriver(request);
    });
    EXPECT_EQ(rig.call(xqv::cmd_tx, {"tx", "-n", "500"}), 0);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(timeoutMs, 0xFFFFFFFFu);
    EXPECT_EQ(countWaitMs, 0xFFFFFFFFu);
    EXPECT_EQ(rig.ctx->attempts, 3);
    EXPECT_EQ(rig.ctx->timeoutMs, 3000u);
    EXPECT_EQ(rig.fake.requestsWithId(66).back().u32(8), 500u);
    EXPECT_EQ(rig.run.cli.txStarted, 1);

    // Also when the transmission fails.
    rig.fake.script(70, ReplyScript::withStatus(4));
    EXPECT_EQ(rig.call(xqv::cmd_tx, {"tx", "-n", "2"}), -1);
    EXPECT_EQ(rig.ctx->timeoutMs, 3000u);
    EXPECT_EQ(rig.ctx->attempts, 3);

    // A continuous transmission keeps the timing.
    rig.fake.clearScript(70);
    EXPECT_EQ(rig.call(xqv::cmd_tx, {"tx", "-c", "1"}), 0);
    EXPECT_EQ(timeoutMs, 3000u);
}

TEST(TxCommand, TheForceFlagSendsLongFramesWithoutAcknowledgement) {
    struct Case {
        uint16_t mode;
        const char* length;
    };
    for (const Case& c :
         {Case{2, "mib12=65535"}, Case{4, "mib12=65535"}, Case{1, "mib12=4095"}, Case{0, "mib12=4095"}}) {
        DriverRig rig;
        xqv::CliState record = xqvtest::resetRecord();
        record.mode = c.mode;
        rig.setRecord(record);
        const RunOutcome run = rig.run({"tx", "-f", "1", "-a", "1", "-d", "9"});
        EXPECT_EQ(run.status, 0) << c.mode;
        const Lines sent = rig.commandRequests();
        EXPECT_TRUE(has(sent, c.length)) << c.mode;
        EXPECT_TRUE(has(sent, "125:0")) << "no delay";
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "67:0"), 1) << "no acknowledgements";
        EXPECT_EQ(rig.record().force, 1);
        EXPECT_EQ(rig.record().txStarted, 0) << "a forced transmission is not remembered as running";

        // The next run takes the force flag from the record; tx_stop clears it.
        EXPECT_EQ(rig.run({"tx"}).status, 0);
        EXPECT_TRUE(has(rig.commandRequests(), c.length)) << c.mode;
        EXPECT_EQ(rig.run({"tx_stop"}).status, 0);
        EXPECT_EQ(rig.commandRequests(), Lines{}) << "the record says no transmission runs";
        EXPECT_EQ(rig.record().force, 0);
    }
}

TEST(TxCommand, TakesModeRateAndBandwidthFromTheRecord) {
    struct Case {
        uint16_t mode;
        uint16_t bandwidth;
        uint16_t subchannel;
        const char* length;
        Lines sent;
    };
    const Case cases[] = {
        {0, 0, 1, "mib12=1024", {"mib4=16384"}},
        {2, 0, 0, "mib12=1000", {}},
        {4, 2, 1, "mib12=4095", {"mib4=8192", "mib4=24576"}},
        {5, 2, 0, "mib12=4095", {"mib4=8192"}},
        {3, 0, 1, "mib12=500", {}},  // no length of its own: the settings file's
    };
    for (const Case& c : cases) {
        DriverRig rig;
        xqv::CliState record = xqvtest::resetRecord();
        record.mode = c.mode;
        record.bandwidth = c.bandwidth;
        record.subchannel = c.subchannel;
        rig.setRecord(record);
        EXPECT_EQ(rig.run({"tx"}).status, 0) << c.mode;
        const Lines sent = rig.commandRequests();
        EXPECT_TRUE(has(sent, c.length)) << c.mode;
        for (const std::string& line : c.sent) EXPECT_TRUE(has(sent, line)) << c.mode << " " << line;
    }
}

TEST(TxStopCommand, SendsTheStopOnlyWhileATransmissionRuns) {
    DriverRig rig;
    RunOutcome run = rig.run({"tx_stop"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kOk);
    EXPECT_EQ(rig.commandRequests(), Lines{});

    ASSERT_EQ(rig.run({"tx"}).status, 0);
    EXPECT_EQ(rig.record().txStarted, 1);
    run = rig.run({"tx_stop"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kSent + kOk);
    EXPECT_EQ(rig.commandRequests(), kTxStop);
    EXPECT_EQ(rig.record().txStarted, 0);

    // Without the driver's record the stop is always sent, with the frame
    // flags of the settings file.
    const std::string settings = "/tmp/xqv-stop-settings.ini";
    sandbox::writeFile(settings, "[Tx]\nCRC=1\nMAC_header=1\nframe_buf=2\n");
    rig.fake.configure([](DriverModel& model) { model.version = 0x01010001; });
    run = rig.run({"tx_stop"}, settings);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(rig.commandRequests(), (Lines{"33:2", "mib16=3", "70:3,0,0"}));

    rig.fake.script(70, ReplyScript::withStatus(4));
    run = rig.run({"tx_stop"});
    EXPECT_EQ(run.status, 1);
}

TEST(TxCommand, TheFirstFailingStepNamesItself) {
    struct Case {
        uint16_t id;
        std::string printed;
    };
    const Case cases[] = {
        {67, "There was a problem with calling XQV_SelectPacketId\n"},
        {33, "There was a problem with calling XQV_SelectPacketId\n"},
        {101, "There was a problem with calling XQV_SetBackoff\n"},
        {126, "There was a problem with settings!\n"},
        {125, "There was a problem with settings!\n"},
    };
    for (const Case& c : cases) {
        DriverRig rig;
        rig.fake.script(c.id, ReplyScript::withStatus(2));
        const RunOutcome run = rig.run({"tx"});
        EXPECT_EQ(run.status, 1) << c.id;
        EXPECT_NE(run.out.find(c.printed + kError), std::string::npos) << c.id << ":\n" << run.out;
        EXPECT_EQ(rig.requests.back().id(), c.id) << "nothing after the failed step";
    }
    DriverRig rig;
    rig.fake.script(38, ReplyScript::withStatus(2));
    EXPECT_NE(rig.run({"tx"}).out.find("There was a problem with calling XQV_SetMib\n"), std::string::npos);
}

// An extended frame record of `type` with these statistics words.
Bytes frameRecord(uint32_t type, uint32_t phyStats, uint32_t evm, uint32_t measured = 1) {
    Bytes record = words({0, 1, type, phyStats, evm, 0, measured, 0x6E0000C4});
    record.resize(1196, 0);
    return record;
}

std::string statistics(const std::string& cfo, const std::string& snr, const std::string& rssi,
                       const std::string& evm, const std::string& rcpi) {
    return "\nCFO:\t\t" + cfo + "\nSNR:\t\t" + snr + "\nRSSI:\t\t" + rssi + "\nEVM:\t\t" + evm +
           "\nRCPI:\t\t" + rcpi + "\n\nTotal:\t\t100\nAbortError:\t4\nCRCError:\t3\n\n";
}

TEST(RxCommands, StatisticsOfTheLastFrame) {
    const std::string zeros = statistics("0.000000", "0.000000", "0.000000", "0.000000", "0.000000");
    struct Case {
        const char* name;
        Bytes record;
        uint32_t rfControl;
        std::string printed;
    };
    const Case cases[] = {
        {"DSSS", frameRecord(1, 0x00281000, 0xFFFF00), 0,
         "\nRx mode is:\tDSSS_LONG_PREAMBLE\n" +
             statistics("687.500000", "10.000000", "-60.000000", "0.000000", "-55.000000")},
        {"OFDM", frameRecord(0x3000 | 0x100 | 0x08 | 2, 0x1000E000, 0x00080000), 1,
         "\nRx mode is:\tOFDM_PREAMBLE\n\nSmoothing:\tYES!\nSounding PPDU:\tYES!\nA-MPDU:\t\tNO!\n"
         "Coding:\t\tLDPC\nShort GI:\t800ns\nBandwidth:\t40MHz\nSubchannel:\tUpperChannel\n" +
             statistics("-1250.000000", "13.239087", "-60.000000", "-12.041200", "-55.000000")},
        {"OFDM HT, flags the other way", frameRecord(0x230 | 4, 0x1000E000, 0x00080000), 0,
         "\nRx mode is:\tOFDM_N_SHORT_PREAMBLE\n\nSmoothing:\tNO!\nSounding PPDU:\tNO!\nA-MPDU:\t\tYES!\n"
         "Coding:\t\tConvolutional\nShort GI:\t400ns\nBandwidth:\t20MHz\nSubchannel:\tLowerChannel\n" +
             statistics("-2500.000000", "12.891466", "-60.000000", "-12.041200", "-55.000000")},
        {"type 7", frameRecord(7, 0x1000E000, 0x00080000), 0,
         "\nRx mode is:\tERROR VALUE!\n\nSmoothing:\tNO!\nSounding PPDU:\tYES!\nA-MPDU:\t\tNO!\n"
         "Coding:\t\tConvolutional\nShort GI:\t800ns\nBandwidth:\t20MHz\nSubchannel:\tLowerChannel\n" +
             statistics("-2500.000000", "12.891466", "-60.000000", "-12.041200", "-55.000000")},
        {"nothing measured", frameRecord(1, 0x00281000, 0, 0), 0,
         "\nRx mode is:\tDSSS_LONG_PREAMBLE\n" + zeros},
    };
    for (const Case& c : cases) {
        DriverRig rig;
        rig.fake.setResults(75, words({100, 7, 3, 0}));
        rig.fake.setResults(79, words({0, 0, 0}) + Bytes{1, 2, 3, 4});
        rig.fake.setResults(122, c.record);
        rig.fake.storeMemoryWord(0x8ABB8004, c.rfControl);
        const RunOutcome run = rig.run({"rx_stop"});
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(run.out, c.printed + kOk) << c.name;
        EXPECT_EQ(rig.commandRequests(), (Lines{"75:2", "79:2", "122", "read@0x8abb8004"})) << c.name;
    }
}

TEST(RxCommands, WithoutFramesOrFrameDetails) {
    DriverRig rig;
    RunOutcome run = rig.run({"rx"});
    EXPECT_EQ(run.out, kOk);
    EXPECT_EQ(rig.commandRequests(), (Lines{"123:2", "75:1"}));

    run = rig.run({"rx_stop"});
    EXPECT_EQ(run.out, "No frame Rxed!\n" + kOk);
    EXPECT_EQ(rig.commandRequests(), Lines{"75:2"});

    rig.fake.script(75, ReplyScript::withStatus(8));
    run = rig.run({"rx_stop"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("No frame Rxed!\n" + kError), std::string::npos) << run.out;
    rig.fake.clearScript(75);

    // Frames, but no data of the last one: nothing to show.
    rig.fake.setResults(75, words({100, 7, 3, 0}));
    run = rig.run({"rx_stop"});
    EXPECT_EQ(run.out, kOk);
    EXPECT_EQ(rig.commandRequests(), (Lines{"75:2", "79:2"}));

    // A confirm too short for the data length.
    rig.fake.script(79, ReplyScript::cutTo(19));
    run = rig.run({"rx_stop"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "XQV_GetRx: reply of 19 bytes, 20 needed\n");
    rig.fake.clearScript(79);

    // Frame details that cannot be read: the values of no frame.
    rig.fake.setResults(79, words({0, 0, 0, 0}));
    rig.fake.setResults(122, frameRecord(2, 0x1000E000, 0x00080000));
    rig.fake.script(122, ReplyScript::cutTo(1147));
    run = rig.run({"rx_stop"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "XQV_GetRxFrame_Extended failed (1:BOOT_ERR_DECODE\tFirmware error!)\n"
              "\nRx mode is:\tDSSS_SHORT_PREAMBLE\n" +
                  statistics("0.000000", "0.000000", "0.000000", "0.000000", "0.000000") + kOk);
    EXPECT_EQ(rig.commandRequests(), (Lines{"75:2", "79:2", "122"}));
}

const std::string kToneDefaults =
    "XQV_SetPulsedToneGen:eTMode=1\ndFreq_hz=5000000.000000\ndAmp_db=0.000000\ndFreq2_hz=5000000.000000\n"
    "dAmp2_db=0.000000\nframeLen=0\ndelay=0\n";

TEST(ToneCommands, ToneOneChannelBelowWithATransmission) {
    DriverRig rig;
    RunOutcome run = rig.run({"tone"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kSent + kSent + kSent + kToneDefaults + kOk);
    // A transmission started and stopped, the channel below, the
    // transmission again and the 5 MHz tone in bin 15.
    Lines sent = rig.commandRequests();
    const Lines first = kTxStart + kTxStop + Lines{"757:6"};
    ASSERT_GT(sent.size(), first.size());
    EXPECT_EQ(Lines(sent.begin(), sent.begin() + static_cast<long>(first.size())), first);
    EXPECT_EQ(sent.size(), first.size() + kTxStart.size() + 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "70:2,0,0"), 2);
    EXPECT_EQ(sent.back(), "739:1,0xf000f,0,0");
    EXPECT_EQ(rig.record().txStarted, 1);

    // With a transmission running, on channel 11 of class 4.
    xqv::CliState record = rig.record();
    record.channel = 11;
    record.regulatoryClass = 4;
    rig.setRecord(record);
    run = rig.run({"tone", "-a", "1.75", "-b", "-2", "-f", "312500", "-g", "10000000", "-d", "3", "-l", "100",
                   "-m", "4"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "\nTone amplitude_1 is 1.75!\n\nTone amplitude_2 is -2.00!\n\nTone frequency_1 is 312500!\n"
              "\nTone frequency_2 is 10000000!\nTone pulse_delay is 3!\nTone pulse_length is 100!\n"
              "Tone tone_mode is DUAL_TONE_QUAD!\n" +
                  kSent +
                  "XQV_SetPulsedToneGen:eTMode=4\ndFreq_hz=312500.000000\ndAmp_db=1.750000\n"
                  "dFreq2_hz=10000000.000000\ndAmp2_db=-2.000000\nframeLen=100\ndelay=3\n" +
                  kOk);
    sent = rig.commandRequests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], "757:266") << "no stop first; channel 10 with class 4's code";
    EXPECT_EQ(sent.back(), "739:1604,0x1f0000,0xf80007,3");

    // tone_stop: the tone off, the transmission stopped, the channel back.
    run = rig.run({"tone_stop"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(rig.commandRequests(), Lines{"739:0,0xf000f,0,0"} + kTxStop + Lines{"757:267"});
    EXPECT_EQ(rig.record().txStarted, 0);
    run = rig.run({"tone_stop"});
    EXPECT_EQ(rig.commandRequests(), (Lines{"739:0,0xf000f,0,0", "757:267"}));

    // Channel 0 stays 0.
    record = xqvtest::resetRecord();
    record.channel = 0;
    rig.setRecord(record);
    EXPECT_EQ(rig.run({"tone"}).status, 0);
    EXPECT_TRUE(has(rig.commandRequests(), "757:0"));
}

TEST(ToneCommands, OptionsItRefuses) {
    std::string amplitudes;
    for (int k = 0; k < 16; ++k) {
        char text[16];
        snprintf(text, sizeof text, "%.2f ", -2.0 + 0.25 * k);
        amplitudes += text;
    }
    std::string frequencies;
    for (int k = 1; k <= 32; ++k) {
        char text[16];
        snprintf(text, sizeof text, "%8d ", k * 312500);
        frequencies += text;
    }
    struct Case {
        std::vector<std::string> args;
        std::string printed;
    };
    const Case cases[] = {
        {{"-a", "2"}, "Tone amplitude_1 should be one of below:\n" + amplitudes + "\n"},
        {{"-b", "0.3"}, "Tone amplitude_2 should be one of below:\n" + amplitudes + "\n"},
        {{"-f", "5000001"}, "Tone frequency_1 should be one of below:\n" + frequencies + "\n"},
        {{"-g", "0"}, "Tone frequency_2 should be one of below:\n" + frequencies + "\n"},
        {{"-m", "5"},
         "Tone mode should be 1 to 4!\n1 : SINGLE_TONE_QUAD!\n2 : SINGLE_TONE_REAL!\n3 : SINGLE_TONE_IMAG!\n"
         "4 : DUAL_TONE_QUAD!\n"},
        {{"-l", "0"}, ""},
        {{"-a"}, "Please add param!!\n"},
        {{"--frequency_1"}, "Please add param!!\n"},
        {{"-q", "1"}, kParamsError},
    };
    for (const Case& c : cases) {
        DriverRig rig;
        std::vector<std::string> args = {"tone"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunOutcome run = rig.run(args);
        EXPECT_EQ(run.status, 1) << commandLine(args);
        EXPECT_EQ(run.out, c.printed + kError) << commandLine(args);
        EXPECT_EQ(rig.commandRequests(), Lines{}) << commandLine(args);
    }
}

TEST(ToneCommands, FailuresNameTheirStep) {
    DriverRig rig;
    rig.fake.script(70, ReplyScript::withStatus(2));
    RunOutcome run = rig.run({"tone"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("proc tx stop error!--1990\n" + kError), std::string::npos) << run.out;
    rig.fake.clearScript(70);
    rig.fake.script(757, ReplyScript::withStatus(2));
    run = rig.run({"tone"});
    EXPECT_NE(run.out.find("set channel error!--1996\n" + kError), std::string::npos) << run.out;

    // tone_stop tries every step.
    xqv::CliState record = xqvtest::resetRecord();
    record.txStarted = 1;
    rig.setRecord(record);
    rig.fake.script(70, ReplyScript::withStatus(2));
    run = rig.run({"tone_stop"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("proc tx stop error!--2068\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("set channel error!--2075\n" + kError), std::string::npos) << run.out;
    EXPECT_EQ(rig.commandRequests().back(), "757:7");
}

TEST(RfCommands, ValuesOutsideTheirTablesCountAsTheirDefaults) {
    // The driver's record with a rate index, a class and a mode beyond
    // their tables: the record's reset values.
    DriverRig rig;
    xqv::CliState record = xqvtest::resetRecord();
    record.rateIndex = 200;
    record.regulatoryClass = 40;
    record.mode = 9;
    record.channel = 99;
    rig.setRecord(record);
    RunOutcome run = rig.run({"tx"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(has(rig.commandRequests(), "mib12=1024")) << "mode 1's length";
    run = rig.run({"tone"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(has(rig.commandRequests(), "757:6")) << "class 0, channel 7";
    run = rig.run({"tone_stop"});
    EXPECT_EQ(rig.commandRequests().back(), "757:7");
    run = rig.run({"rate", "-r", "11"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(rig.record().mode, 1);
    EXPECT_EQ(rig.record().rateCode, 3);

    // The settings file's, for a driver that keeps no record.
    const std::string settings = "/tmp/xqv-table-settings.ini";
    sandbox::writeFile(
        settings,
        "[phy_control]\nphy_mode=7\ntone_mode=9\namplitude_1=3.0\nregulatory_class=40\nchannel=3\n"
        "[Tx]\nmode=-2\ncontinuous=0\n");
    DriverRig old;
    old.fake.configure([](DriverModel& model) { model.version = 0x01010001; });
    run = old.run({"tone"}, settings);
    EXPECT_EQ(run.status, 0);
    const Lines sent = old.commandRequests();
    EXPECT_TRUE(has(sent, "757:6")) << "class 0, channel 7";
    EXPECT_TRUE(has(sent, "mib12=500"));
    EXPECT_EQ(sent.back(), "739:1,0xf000f,7,0") << "tone mode 1; 3.0 dB sent as 1.75 dB";
    run = old.run({"enable_phy", "DISABLE"}, settings);
    EXPECT_EQ(run.status, 0);
    old.fake.setSddElement(192, {2, 5});
    run = old.run({"enable_phy"}, settings);
    EXPECT_NE(run.out.find("Phy mode is OFDM_DSSS_2GHZ!\nChannel is 7!\n"), std::string::npos) << run.out;
}

}  // namespace
