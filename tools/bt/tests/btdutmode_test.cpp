#include "btdutmode.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/mount.h>
#include <termios.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bt_test_support.h"
#include "fake_controller.h"
#include "testsupport/background.h"
#include "testsupport/captured.h"
#include "testsupport/sandbox.h"

using bttest::bytes;
using namespace bttools;

namespace {

const std::string kCommandHex = "01 03 18 00";
const std::string kExpectedHex = "04 0E 04 05 03 18 00";

// A clock the test steps: sleeps move it on at once, waits for an answer
// last until the answer comes or the test moves it past the alarm.
class SteppedClock : public DutClock {
public:
    SteppedClock() : wake_(eventfd(0, EFD_CLOEXEC)) {}
    ~SteppedClock() override { close(wake_); }

    void armAlarm(int seconds) override {
        std::lock_guard<std::mutex> lock(mutex_);
        alarmAt_ = now_ + seconds;
        armed_ = true;
    }
    void disarmAlarm() override {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = false;
    }
    bool sleep(int seconds) override {
        std::lock_guard<std::mutex> lock(mutex_);
        sleeps_.push_back(seconds);
        now_ += seconds;
        return !fired();
    }
    bool waitReadable(int fd) override {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (fired())
                    return false;
            }
            pollfd p[2] = {{fd, POLLIN, 0}, {wake_, POLLIN, 0}};
            if (poll(p, 2, -1) < 0 && errno != EINTR)
                return false;
            std::lock_guard<std::mutex> lock(mutex_);
            if (fired())
                return false;
            if (p[0].revents)
                return true;
        }
    }

    void advance(int seconds) {
        std::lock_guard<std::mutex> lock(mutex_);
        now_ += seconds;
        uint64_t one = 1;
        if (fired())
            (void)!write(wake_, &one, sizeof one);
    }
    std::vector<int> sleeps() {
        std::lock_guard<std::mutex> lock(mutex_);
        return sleeps_;
    }
    bool armed() {
        std::lock_guard<std::mutex> lock(mutex_);
        return armed_;
    }

private:
    bool fired() const { return armed_ && now_ >= alarmAt_; }

    int wake_;
    std::mutex mutex_;
    int now_ = 0;
    int alarmAt_ = 0;
    bool armed_ = false;
    std::vector<int> sleeps_;
};

// The controller at the other end of a serial line: a pseudo-terminal whose
// slave is in raw mode (in canonical mode 04 would read as end of file). It
// answers each command with `answer`.
class SerialController {
public:
    explicit SerialController(std::vector<uint8_t> answer) : answer_(std::move(answer)) {
        slave_ = open(pty_.slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios raw{};
        tcgetattr(slave_, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave_, TCSANOW, &raw);
        if (pipe2(stop_, O_CLOEXEC) != 0)
            stop_[0] = stop_[1] = -1;
        thread_ = std::thread([this] { serve(); });
    }
    ~SerialController() {
        (void)!write(stop_[1], "x", 1);
        thread_.join();
        close(stop_[0]);
        close(stop_[1]);
        close(slave_);
    }
    const std::string& slavePath() const { return pty_.slavePath; }
    size_t commands() {
        std::lock_guard<std::mutex> lock(mutex_);
        return commands_;
    }
    std::string received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return bttest::hex(received_);
    }

private:
    void serve() {
        std::vector<uint8_t> pending;
        for (;;) {
            pollfd p[2] = {{pty_.master, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(p, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (p[1].revents)
                return;
            uint8_t data[64];
            ssize_t n = read(pty_.master, data, sizeof data);
            if (n <= 0)
                continue;
            std::lock_guard<std::mutex> lock(mutex_);
            received_.insert(received_.end(), data, data + n);
            pending.insert(pending.end(), data, data + n);
            while (pending.size() >= 4) {
                ++commands_;
                pending.erase(pending.begin(), pending.begin() + 4);
                if (!answer_.empty())
                    (void)!write(pty_.master, answer_.data(), answer_.size());
            }
        }
    }

    sandbox::Pty pty_;
    int slave_ = -1;
    int stop_[2];
    std::vector<uint8_t> answer_;
    std::mutex mutex_;
    size_t commands_ = 0;
    std::vector<uint8_t> received_;
    std::thread thread_;
};

// An HCI layer that records the device opened and has none.
class NoDeviceHci : public Hci {
public:
    int deviceId(const std::string&) override { return -ENODEV; }
    int deviceInfo(int, HciDeviceInfo*) override { return -ENODEV; }
    std::unique_ptr<HciSocket> open(int device, int* error) override {
        opened.push_back(device);
        *error = -ENODEV;
        return nullptr;
    }
    std::vector<int> opened;
};

struct Result {
    int status = -1;
    std::string out, err;
};

class Btdutmode : public ::testing::Test {
protected:
    void SetUp() override {
        folder = bttest::tempFolder();
        ASSERT_FALSE(folder.empty());
        hci = makeSeqpacketHci(folder);
    }

    Result run(const std::vector<std::string>& words, Hci* layer = nullptr) {
        sandbox::Argv args("btdutmode", words);
        sandbox::MemoryOutput o, e;
        DutEnv env{layer ? *layer : *hci, *clock, o.file(), e.file()};
        if (!servicePath.empty())
            env.servicePath = servicePath;
        Result r;
        r.status = runBtdutmode(args.argc(), args.argv(), env);
        r.out = o.text();
        r.err = e.text();
        return r;
    }

    // A run in the background, for the test to step the clock meanwhile.
    std::future<Result> start(std::vector<std::string> words) {
        return std::async(std::launch::async, [this, words] { return run(words); });
    }

    // The fake controller of hci0 answering the command with `events`.
    std::unique_ptr<FakeController> hciController(std::vector<std::vector<uint8_t>> events) {
        ControllerScript script;
        script.info.name = "hci0";
        script.answers[0x1803] = std::move(events);
        return std::make_unique<FakeController>(folder, script);
    }

    std::string folder;
    std::unique_ptr<Hci> hci;
    std::unique_ptr<SteppedClock> clock = std::make_unique<SteppedClock>();
    std::string servicePath;
};

TEST_F(Btdutmode, SerialLineAnswered) {
    SerialController controller(bytes(kExpectedHex));
    sandbox::bindOnto(controller.slavePath(), "/dev/ttyS1");
    Result r = run({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "btdutmode on android platform,Ver:1.0.1\nopen /dev/ttyS1 success\nreceived 7\n"
              "enable btdutmode success\n");
    EXPECT_EQ(r.err, "writing\n01 03 18 00 \n04 0e 04 05 03 18 00 \n");
    EXPECT_EQ(controller.received(), kCommandHex);
    EXPECT_TRUE(clock->sleeps().empty());
    EXPECT_FALSE(clock->armed());
}

TEST_F(Btdutmode, WrongAnswersFailThreeTries) {
    const struct {
        const char* what;
        std::string answer;
    } cases[] = {
        {"partial", "04 0E 04"},
        {"status 1", "04 0E 04 05 03 18 01"},
        {"other allowed count", "04 0E 04 01 03 18 00"},
        {"Command Status", "04 0F 04 00 05 03 18"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SerialController controller(bytes(c.answer));
        sandbox::bindOnto(controller.slavePath(), "/dev/ttyS1");
        clock = std::make_unique<SteppedClock>();
        Result r = run({});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(
            r.out,
            "btdutmode on android platform,Ver:1.0.1\nopen /dev/ttyS1 success\nenable btdutmode fail\n");
        EXPECT_EQ(controller.commands(), 3u);
        EXPECT_EQ(clock->sleeps(), (std::vector<int>{2, 2, 2}));
        // The next line's terminal takes the place of this one.
        umount2("/dev/ttyS1", MNT_DETACH);
    }
}

TEST_F(Btdutmode, NoAnswerEndsAtTheAlarm) {
    SerialController controller({});
    sandbox::bindOnto(controller.slavePath(), "/dev/ttyS1");
    std::future<Result> running = start({});
    ASSERT_TRUE(sandbox::waitUntil([&] { return controller.commands() == 1; }));
    clock->advance(7);
    EXPECT_EQ(running.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    clock->advance(1);
    Result r = running.get();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "btdutmode on android platform,Ver:1.0.1\nopen /dev/ttyS1 success\n"
              "enable btdutmode timeout:8s\nenable btdutmode fail\n");
    EXPECT_EQ(controller.commands(), 1u);
}

TEST_F(Btdutmode, SerialDeviceNames) {
    const struct {
        std::string word;
        std::string path;
    } cases[] = {
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/ttyS3", "/dev/ttyS3"},
        {"/tmp/line/ttyBT", "/tmp/line/ttyBT"},
    };
    for (const auto& c : cases) {
        SerialController controller(bytes(kExpectedHex));
        sandbox::bindOnto(controller.slavePath(), c.path);
        Result r = run({c.word});
        EXPECT_EQ(r.status, 0) << c.word;
        EXPECT_NE(r.out.find("open " + c.path + " success\n"), std::string::npos) << r.out;
        EXPECT_EQ(controller.commands(), 1u);
    }

    Result r = run({"ttyS7"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "btdutmode on android platform,Ver:1.0.1\ncan't open /dev/ttyS7\nenable btdutmode fail\n");

    // A path of 4095 characters fits; one more leaves the path at /dev/.
    const std::string fits[] = {std::string(4090, 'a'), "/" + std::string(4094, 'a')};
    for (const std::string& name : fits) {
        r = run({name});
        EXPECT_EQ(r.err, "");
        std::string path = name[0] == '/' ? name : "/dev/" + name;
        EXPECT_NE(r.out.find("can't open " + path + "\n"), std::string::npos);
    }
    const std::string tooLong[] = {std::string(4091, 'a'), "/" + std::string(4095, 'a')};
    for (const std::string& name : tooLong) {
        r = run({name});
        EXPECT_EQ(r.err, "Invalid serial device\n");
        EXPECT_NE(r.out.find("can't open /dev/\n"), std::string::npos) << r.out.substr(0, 200);
    }
    EXPECT_TRUE(clock->sleeps().empty());
}

TEST_F(Btdutmode, HciPathAnswered) {
    // A serial line at the default device that must stay untouched.
    SerialController serial(bytes(kExpectedHex));
    sandbox::bindOnto(serial.slavePath(), "/dev/ttyS1");
    auto controller = hciController({bytes(kExpectedHex)});
    Result r = run({"-i", "hci0"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "btdutmode on bluez platform,Ver:1.0.1\n> HCI Event: 0x0e plen 4\nenable btdutmode success\n");
    EXPECT_EQ(r.err, "writing\n01 03 18 00 \n04 0e 04 05 \n");
    ASSERT_EQ(controller->received().size(), 1u);
    EXPECT_EQ(bttest::hex(controller->received()[0]), kCommandHex);
    EXPECT_EQ(serial.commands(), 0u);
}

TEST_F(Btdutmode, HciPathFailures) {
    {
        // The status byte or another event: three failed tries.
        auto controller = hciController({bytes("04 0E 04 05 03 18 01")});
        Result r = run({"-i", "hci0"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out.substr(r.out.size() - 22), "enable btdutmode fail\n");
        EXPECT_EQ(controller->received().size(), 3u);
        EXPECT_EQ(clock->sleeps(), (std::vector<int>{2, 2, 2}));
    }
    {
        // A short event never matches on bytes it does not have.
        auto controller = hciController({bytes("04 0E 04")});
        Result r = run({"-i", "hci0"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("> HCI Event: 0x0e plen 4\n"), std::string::npos);
    }
    {
        auto controller = hciController({});
        std::future<Result> running = start({"-i", "hci0"});
        ASSERT_TRUE(controller->waitForReceived(1));
        clock->advance(8);
        Result r = running.get();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(
            r.out,
            "btdutmode on bluez platform,Ver:1.0.1\nenable btdutmode timeout:8s\nenable btdutmode fail\n");
    }
    Result r = run({"-i", "hci0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Device open failed: No such device\n");
    EXPECT_EQ(r.out, "btdutmode on bluez platform,Ver:1.0.1\nenable btdutmode fail\n");
}

TEST_F(Btdutmode, HciNameForms) {
    const std::string help =
        "Version:1.0.1\nbtdutmode Usage:\n"
        "\t btdutmode [-h|-e|-v|?]  <tty> <type | id> android platform\n"
        "\t btdutmode [-i|?]  <hci> <type | id> bluez platform\n";
    const struct {
        const char* argument;
        int device;  // -1: refused
    } cases[] = {
        {"hci0", 0},
        {"hci12", 12},
        {"hci007", 7},
        {"hci65535", 65535},
        {"hci", -1},
        {"hc", -1},
        {"h", -1},
        {"", -1},
        {"hcix", -1},
        {"hci1x", -1},
        {"xyz0", -1},
        {"hci-1", -1},
        {"hci+1", -1},
        {"hci 1", -1},
        {"HCI0", -1},
        {"hci65536", -1},
        {"hci99999999999999999999", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        NoDeviceHci layer;
        Result r = run({"-i", c.argument}, &layer);
        EXPECT_EQ(r.status, 1);
        if (c.device < 0) {
            EXPECT_EQ(r.out, help);
            EXPECT_TRUE(layer.opened.empty());
        } else {
            EXPECT_EQ(r.out, "btdutmode on bluez platform,Ver:1.0.1\nenable btdutmode fail\n");
            EXPECT_EQ(layer.opened, std::vector<int>{c.device});
        }
    }

    for (const auto& [option, status] :
         std::vector<std::pair<std::string, int>>{{"-v", 0}, {"-h", 0}, {"-x", 1}}) {
        NoDeviceHci layer;
        Result r = run({option, "-i", "hci0"}, &layer);
        EXPECT_EQ(r.status, status) << option;
        EXPECT_EQ(r.out, help);
        EXPECT_TRUE(layer.opened.empty());
    }
}

TEST_F(Btdutmode, RestartRunsTheServiceTool) {
    std::string record = folder + "/calls";
    setenv("ARGV_RECORD", record.c_str(), 1);
    servicePath = ARGV_RECORDER_BIN;
    SerialController controller(bytes(kExpectedHex));
    sandbox::bindOnto(controller.slavePath(), "/dev/ttyS1");
    Result r = run({"-e"});
    unsetenv("ARGV_RECORD");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(sandbox::readFile(record),
              "service |call|bluetooth_manager|8\nservice |call|bluetooth_manager|6\n");
    EXPECT_EQ(clock->sleeps(), (std::vector<int>{2, 10}));
    const std::string lines =
        "wait 2s to turn off bluetooth\nwait 10s to turn on bluetooth\nsleep 10 seconds\n";
    ASSERT_EQ(r.out.rfind(lines + "bluetooth reboot ", 0), 0u) << r.out;
    size_t comma = r.out.find(',', lines.size());
    size_t end = r.out.find('\n', lines.size());
    ASSERT_NE(comma, std::string::npos);
    EXPECT_GT(atoi(r.out.substr(comma + 1, end - comma - 1).c_str()), 0) << r.out;
    EXPECT_NE(r.out.find("enable btdutmode success\n"), std::string::npos);
}

TEST_F(Btdutmode, RestartWithoutTheServiceToolGoesOn) {
    ASSERT_FALSE(sandbox::exists("/system/bin/service"));
    Result r = run({"-e", "-v"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("wait 2s to turn off bluetooth\nwait 10s to turn on bluetooth\nsleep 10 seconds\n"
                          "bluetooth reboot ",
                          0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("Version:1.0.1\n"), std::string::npos);
    EXPECT_EQ(clock->sleeps(), (std::vector<int>{2, 10}));
}

// The program's alarm: its handler writes the lines and ends the process.
TEST(BtdutmodeAlarm, RealAlarmEndsTheProcess) {
    const sandbox::ChildRun child = sandbox::runInChild([] {
        RealClock clock;
        clock.armAlarm(1);
        int never[2];
        if (pipe(never) == 0)
            clock.waitReadable(never[0]);
        _exit(0);
    });
    EXPECT_EQ(child.status, 1) << "an exit with status 1, not a signal";
    EXPECT_EQ(child.out, "enable btdutmode timeout:1s\nenable btdutmode fail\n");
}

TEST(BtdutmodeProgram, WithoutBluetoothTheHciPathFailsAtOnce) {
    if (bttest::hostHasBluetooth())
        GTEST_SKIP() << "this machine has Bluetooth sockets";
    sandbox::RunResult r = sandbox::run({BTDUTMODE_BIN, "-i", "hci0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("Device open failed: ", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "btdutmode on bluez platform,Ver:1.0.1\nenable btdutmode fail\n");
    r = sandbox::run({BTDUTMODE_BIN, "-v"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Version:1.0.1\nbtdutmode Usage:\n", 0), 0u);
}

TEST(BtdutmodeProgram, SerialLineAnswered) {
    SerialController controller(bytes(kExpectedHex));
    sandbox::bindOnto(controller.slavePath(), "/dev/ttyS1");
    sandbox::RunResult r = sandbox::run({BTDUTMODE_BIN});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "btdutmode on android platform,Ver:1.0.1\nopen /dev/ttyS1 success\nreceived 7\n"
              "enable btdutmode success\n");
}

}  // namespace
