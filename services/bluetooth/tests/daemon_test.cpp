// The whole pairwell in the sandbox's PID namespace, with the made-up
// Bluetooth stack and the real `script`, driven through its FIFOs as the
// launcher drives it.
#include <cjson/cJSON.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "fake_bluetooth.h"
#include "support.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

using namespace pairtest::addresses;
using pairtest::alive;
using pairtest::FakeBluetooth;
using Lines = std::vector<std::string>;

namespace {

const char kRequest[] = "/tmp/bluetooth_request";
const char kResult[] = "/tmp/bluetooth_result";
const char kReady[] = "/tmp/bluetooth_ready";
const char kOutput[] = "/tmp/pairwell.out";

bool isFifo(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISFIFO(st.st_mode);
}

// The launcher's side: both FIFOs open read-write, requests written with
// their NUL, answers read as they come and cut into their JSON objects.
class Client {
public:
    Client() {
        sandbox::waitUntil([] { return isFifo(kRequest) && isFifo(kResult); });
        request_ = open(kRequest, O_RDWR | O_CLOEXEC);
        result_ = open(kResult, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    ~Client() {
        close(request_);
        close(result_);
    }
    bool ok() const { return request_ >= 0 && result_ >= 0; }
    void send(const std::string& text) {
        std::string bytes = text + '\0';
        ASSERT_EQ(write(request_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Waits until `count` answers have come (more may have) and gives all so far.
    Lines waitForAnswers(size_t count, int timeoutMs = 10000) {
        sandbox::waitUntil(
            [&] {
                readSome();
                return answers_.size() >= count;
            },
            timeoutMs);
        return answers_;
    }
    // Waits until `text` comes as an answer at `from` or later.
    bool waitForAnswer(const std::string& text, size_t from, int timeoutMs = 10000) {
        return sandbox::waitUntil(
            [&] {
                readSome();
                return std::find(answers_.begin() + std::min(from, answers_.size()), answers_.end(), text) !=
                       answers_.end();
            },
            timeoutMs);
    }
    // Everything unread, without waiting.
    Lines drain() {
        readSome();
        return answers_;
    }
    const std::string& unparsed() const { return pending_; }

private:
    void readSome() {
        char block[4096];
        ssize_t n;
        while ((n = read(result_, block, sizeof block)) > 0) pending_.append(block, static_cast<size_t>(n));
        while (!pending_.empty()) {
            const char* end = nullptr;
            cJSON* object = cJSON_ParseWithLengthOpts(pending_.data(), pending_.size(), &end, false);
            if (!object)
                return;
            cJSON_Delete(object);
            size_t used = static_cast<size_t>(end - pending_.data());
            answers_.push_back(pending_.substr(0, used));
            pending_.erase(0, used);
        }
    }

    int request_ = -1;
    int result_ = -1;
    std::string pending_;
    Lines answers_;
};

std::string scanAnswer(const char* addr, const char* name) {
    return std::string("{\"func\":\"scan\",\"addr\":\"") + addr + "\",\"icon\":\"\",\"name\":\"" + name +
           "\",\"path\":\"\",\"theclass\":\"\",\"connected\":0}";
}

std::string pingAnswer(const char* addr, int ping) {
    return std::string("{\"func\":\"ping\",\"addr\":\"") + addr + "\",\"ping\":" + std::to_string(ping) + "}";
}

// A scan that prints its pid to /tmp/bt/scan.pid, then `lines`, then runs
// until it is stopped (or ends when `ends`).
std::string scanBody(const std::string& lines, bool ends = false) {
    return "echo $$ > /tmp/bt/scan.pid.tmp && mv /tmp/bt/scan.pid.tmp /tmp/bt/scan.pid\n" + lines +
           (ends ? "\nexit 0" : "\nwhile :; do sleep 1; done");
}

int scanPid() {
    return sandbox::exists("/tmp/bt/scan.pid") ? std::stoi(sandbox::readFile("/tmp/bt/scan.pid")) : -1;
}

class BtDaemon : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox::makeDirs("/usr/kavlon");
        fake_ = std::make_unique<FakeBluetooth>();
        sandbox::writeFile(kReady, "");
    }
    void start(const Lines& extra = {}) {
        Lines argv = extra;
        argv.push_back(PAIRWELL_BIN);
        argv.push_back("-d");
        daemon_ = std::make_unique<sandbox::Background>(argv, kOutput);
        client_ = std::make_unique<Client>();
        ASSERT_TRUE(client_->ok());
    }
    std::string output() { return sandbox::readFile(kOutput); }

    std::unique_ptr<FakeBluetooth> fake_;
    std::unique_ptr<sandbox::Background> daemon_;
    std::unique_ptr<Client> client_;
};

}  // namespace

// "scan off" ends the scan it started, and only that: a "script" and a
// "bluetoothctl" of another program keep running.
TEST_F(BtDaemon, ScanOffEndsOnlyItsOwnScan) {
    sandbox::MadeUpProcess otherScript({"script", "-q", "-c", "/usr/bin/bluetoothctl scan on", "/dev/null"});
    sandbox::MadeUpProcess otherTool({"/usr/bin/bluetoothctl", "scan", "on"});
    fake_->runs("scan", scanBody(std::string("echo '[NEW] Device ") + kA1 + " Phone'\necho '[CHG] Device " +
                                 kA1 + " RSSI: -60'"));
    start();
    client_->send("scan on");
    EXPECT_EQ(client_->waitForAnswers(2), (Lines{scanAnswer(kA1, "Phone"), scanAnswer(kA1, "Phone")}));
    ASSERT_TRUE(sandbox::waitUntil([] { return scanPid() > 0; }));
    int scan = scanPid();
    EXPECT_TRUE(alive(scan));
    client_->send("scan off");
    EXPECT_TRUE(sandbox::waitUntil([&] { return !alive(scan); }));
    EXPECT_TRUE(alive(otherScript.pid()));
    EXPECT_TRUE(alive(otherTool.pid()));
    // The executor is free again.
    client_->send("getdevs");
    EXPECT_EQ(client_->waitForAnswers(3).back(), "{\"func\":\"getdevs\"}");
    EXPECT_TRUE(sandbox::toolCalls("killall").empty());
    EXPECT_NE(output().find("kill scan on process"), std::string::npos);
}

// "noret" answers nothing and holds the executor until the scan is stopped:
// the ping queued meanwhile runs only after the stop.
TEST_F(BtDaemon, NoretScanHoldsTheExecutorUntilStopped) {
    fake_->runs("scan", scanBody(std::string("echo '[NEW] Device ") + kA1 + " Phone'"));
    sandbox::fakeTool(
        "/usr/bin/l2ping",
        "if [ -e /tmp/bt/stopping ]; then echo after; else echo before; fi > /tmp/bt/ping.seen\n"
        "echo '1 sent, 1 received, 0% loss'");
    start();
    client_->send("scan on noret");
    ASSERT_TRUE(sandbox::waitUntil([] { return scanPid() > 0; }));
    int scan = scanPid();
    client_->send(std::string("ping ") + kA1);  // no stop before a ping
    ASSERT_TRUE(daemon_->waitForOutput(std::string("new command: ping ") + kA1));
    EXPECT_TRUE(alive(scan));
    sandbox::writeFile("/tmp/bt/stopping", "");
    client_->send("stop");
    EXPECT_EQ(client_->waitForAnswers(1), Lines{pingAnswer(kA1, 1)});
    EXPECT_EQ(sandbox::readFile("/tmp/bt/ping.seen"), "after\n");
    EXPECT_TRUE(sandbox::waitUntil([&] { return !alive(scan); }));
    EXPECT_NE(output().find("stopped, kill related process"), std::string::npos);
}

// A scan whose tool ends by itself frees the executor; a connect stops a
// scan that still runs.
TEST_F(BtDaemon, ScanThatEndsFreesTheExecutorAndConnectStopsOne) {
    fake_->runs("scan", scanBody(std::string("echo '[NEW] Device ") + kA1 + " Phone'", true));
    start();
    client_->send("scan on");
    client_->send(std::string("ping ") + kA1);
    EXPECT_EQ(client_->waitForAnswers(2), (Lines{scanAnswer(kA1, "Phone"), pingAnswer(kA1, 0)}));

    sandbox::removeAll("/tmp/bt/scan.pid");
    fake_->runs("scan", scanBody(std::string("echo '[NEW] Device ") + kA2 + " Pad'"));
    fake_->runs("connect", "echo \"Attempting to connect to $2\"; echo 'Connection successful'");
    client_->send("scan on");
    ASSERT_EQ(client_->waitForAnswers(3).back(), scanAnswer(kA2, "Pad"));
    int scan = scanPid();
    client_->send(std::string("connect ") + kA2);
    Lines answers = client_->waitForAnswers(4);
    EXPECT_EQ(answers.back(), std::string("{\"func\":\"connect\",\"addr\":\"") + kA2 +
                                  "\",\"icon\":\"\",\"name\":\"\",\"connected\":1}");
    EXPECT_FALSE(alive(scan));
    EXPECT_TRUE(sandbox::waitUntil([] { return sandbox::exists(kFile); }));
}

// Nobody reads the answers of a long scan: more than the FIFO holds. Later
// requests are still carried out, the FIFO holds whole answers only, and
// once it is read answers come again.
TEST_F(BtDaemon, UnreadAnswersDoNotStopLaterRequests) {
    fake_->runs("scan", scanBody("i=0\nwhile [ $i -lt 1000 ]; do printf '[NEW] Device AA:BB:CC:DD:%02X:%02X "
                                 "Device number %d\\n' $((i / 256)) $((i % 256)) $i; i=$((i + 1)); done",
                                 true));
    start();
    client_->send("scan on");
    client_->send(std::string("ping ") + kA1);
    EXPECT_TRUE(sandbox::waitUntil([] { return sandbox::toolCalls("/usr/bin/l2ping").size() == 1; }, 60000));
    client_->send(std::string("remove ") + kA2);
    EXPECT_TRUE(sandbox::waitUntil(
        [] {
            auto calls = sandbox::toolCalls("/usr/bin/bluetoothctl");
            return !calls.empty() && calls.back() == Lines{"remove", kA2};
        },
        20000));
    Lines answers = client_->drain();
    EXPECT_TRUE(client_->unparsed().empty()) << "an answer was cut";
    EXPECT_GT(answers.size(), 300u);
    EXPECT_LT(answers.size(), 1000u);
    EXPECT_NE(output().find("dropped"), std::string::npos);
    // Read again, the answers come (the remove's may come first).
    client_->send("getdevs");
    EXPECT_TRUE(client_->waitForAnswer("{\"func\":\"getdevs\"}", answers.size()));
    EXPECT_TRUE(daemon_->running());
}

// Requests that come while the ready flag is missing wait, in order.
TEST_F(BtDaemon, RequestsWaitForTheReadyFlag) {
    sandbox::removeAll(kReady);
    start();
    client_->send("getdevs");
    client_->send(std::string("ping ") + kA1);
    client_->send("getdevs");
    ASSERT_TRUE(daemon_->waitForOutput(std::string("new command: ping ") + kA1));
    EXPECT_TRUE(sandbox::allToolCalls().empty());
    sandbox::writeFile(kReady, "");
    EXPECT_EQ(client_->waitForAnswers(3),
              (Lines{"{\"func\":\"getdevs\"}", pingAnswer(kA1, 0), "{\"func\":\"getdevs\"}"}));
}

// Addresses that are none never reach a tool; the answers say no.
TEST_F(BtDaemon, HostileAddressesStartNoTool) {
    start();
    const Lines hostile = {"-f", "", "AA:BB", "-c 100 AA:BB:CC:DD:EE:01", "AA:BB:CC:DD:EE:01 -f"};
    size_t expected = 0;
    for (const std::string& addr : hostile) {
        for (const char* word : {"info ", "connect ", "remove ", "ping "}) client_->send(word + addr);
        expected += 3;
    }
    Lines answers = client_->waitForAnswers(expected);
    EXPECT_EQ(answers.size(), expected);
    EXPECT_EQ(answers[0], "{\"func\":\"connect\",\"addr\":\"-f\",\"connected\":0}");
    EXPECT_EQ(answers[1], "{\"func\":\"remove\",\"addr\":\"-f\",\"result\":0}");
    EXPECT_EQ(answers[2], pingAnswer("-f", 0));
    client_->send("getdevs");  // something that is carried out, behind them
    client_->waitForAnswers(expected + 1);
    EXPECT_EQ(pairtest::toolCalls(), pairtest::kPowerUp);
}

// Without any tool each request gets what a tool that cannot run gives, and
// pairwell goes on.
TEST_F(BtDaemon, NoToolsInstalled) {
    for (const char* tool : {"/usr/bin/bluetoothctl", "/usr/bin/l2ping"}) sandbox::removeAll(tool);
    sandbox::writeFile(kFile,
                       std::string(R"([{"addr":")") + kA1 + R"(","icon":"audio-card","name":"Speaker"}])");
    // Nothing in the search path either, not even `script`.
    sandbox::makeDirs("/tmp/nothing");
    start({"/usr/bin/env", "PATH=/tmp/nothing"});
    const std::string a1 = kA1, a2 = kA2;
    for (const std::string& request :
         Lines{"power on", "scan on", "info " + a1, "connect " + a1, "remove " + a2, "check", "getdevs",
               "switchon", "switchoff", "ping " + a1})
        client_->send(request);
    const std::string device =
        std::string(R"({"addr":")") + kA1 +
        R"(","icon":"audio-card","name":"Speaker","path":"","theclass":"","connected":0})";
    const Lines expected = {
        "{\"func\":\"connect\",\"addr\":\"" + a1 + "\",\"connected\":0}",
        "{\"func\":\"remove\",\"addr\":\"" + a2 + "\",\"result\":0}",
        "{\"func\":\"getdevs\",\"devices\":[" + device + "]}",
        "{\"func\":\"connect\",\"addr\":\"" + a1 + "\",\"connected\":0}",
        pingAnswer(kA1, 0),
    };
    EXPECT_EQ(client_->waitForAnswers(expected.size()), expected);
    client_->send("clear");
    EXPECT_TRUE(sandbox::waitUntil([] { return !sandbox::exists(kFile); }));
    EXPECT_TRUE(daemon_->running()) << output();
}

// kill -9 at any moment of the saves leaves a whole list; a pairwell started
// again takes both FIFOs as they are, and the launcher's open descriptors
// reach it.
TEST_F(BtDaemon, KilledDuringSavesKeepsTheListAndTheFifos) {
    fake_->runs("connect", "echo \"Attempting to connect to $2\"; echo 'Connection successful'");
    start();
    struct stat request, result;
    ASSERT_EQ(stat(kRequest, &request), 0);
    ASSERT_EQ(stat(kResult, &result), 0);
    std::mt19937 random(12345);
    size_t saved = 0;
    for (int round = 0; round < 12; ++round) {
        const std::string out = "/tmp/pairwell." + std::to_string(round) + ".out";
        if (round > 0)
            daemon_ = std::make_unique<sandbox::Background>(Lines{PAIRWELL_BIN, "-d"}, out);
        ASSERT_TRUE(round == 0 || daemon_->waitForOutput("request_read_thread start"));
        for (int i = 0; i < 20; ++i) {
            char addr[18];
            snprintf(addr, sizeof addr, "AA:BB:CC:DD:%02X:%02X", round, i);
            client_->send(std::string("connect ") + addr);
        }
        // Somewhere in the saves.
        ASSERT_TRUE(sandbox::waitUntil([&] {
            return sandbox::readFile(round ? out : kOutput).find("connecting") != std::string::npos;
        }));
        usleep(std::uniform_int_distribution<int>(0, 60000)(random));
        kill(daemon_->pid(), SIGKILL);
        daemon_->stop();
        std::string text = sandbox::readFile(kFile);
        cJSON* list = cJSON_Parse(text.c_str());
        ASSERT_TRUE(cJSON_IsArray(list)) << "round " << round << ": " << text;
        size_t size = static_cast<size_t>(cJSON_GetArraySize(list));
        cJSON_Delete(list);
        EXPECT_GE(size, saved);
        saved = size;
    }
    // The requests the last one did not read are left out.
    int leftover = open(kRequest, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    char block[4096];
    while (read(leftover, block, sizeof block) > 0) {
    }
    close(leftover);
    daemon_ = std::make_unique<sandbox::Background>(Lines{PAIRWELL_BIN, "-d"}, "/tmp/pairwell.last.out");
    ASSERT_TRUE(daemon_->waitForOutput("request_read_thread start"));
    struct stat again;
    ASSERT_EQ(stat(kRequest, &again), 0);
    EXPECT_EQ(again.st_ino, request.st_ino);
    ASSERT_EQ(stat(kResult, &again), 0);
    EXPECT_EQ(again.st_ino, result.st_ino);
    client_->drain();
    size_t before = client_->drain().size();
    client_->send("getdevs");
    Lines answers = client_->waitForAnswers(before + 1);
    ASSERT_GT(answers.size(), before);
    cJSON* devs = cJSON_Parse(answers.back().c_str());
    EXPECT_EQ(static_cast<size_t>(cJSON_GetArraySize(cJSON_GetObjectItem(devs, "devices"))), saved);
    cJSON_Delete(devs);
}

TEST_F(BtDaemon, FifosThatCannotBeOpened) {
    // The result FIFO: pairwell ends with status 1.
    sandbox::writeFile(kResult, "not a fifo");
    sandbox::Background failed({PAIRWELL_BIN, "-d"}, kOutput);
    EXPECT_TRUE(sandbox::waitUntil([&] { return !failed.running(); }));
    EXPECT_EQ(failed.stop(), 1);
    EXPECT_NE(output().find("create fifo /tmp/bluetooth_result fail"), std::string::npos);
    // The request FIFO: no request is ever read, the process stays.
    sandbox::removeAll(kResult);
    sandbox::removeAll(kRequest);
    sandbox::makeDirs(kRequest);
    sandbox::Background deaf({PAIRWELL_BIN, "-d"}, kOutput);
    EXPECT_TRUE(deaf.waitForOutput("create fifo /tmp/bluetooth_request fail"));
    EXPECT_TRUE(deaf.running());
}

TEST_F(BtDaemon, LogsToTheSystemLogWithoutDashD) {
    sandbox::SyslogReader syslog;
    sandbox::Background daemon({PAIRWELL_BIN}, kOutput);
    EXPECT_TRUE(syslog.waitFor("request_read_thread start"));
    EXPECT_EQ(output(), "");
}
