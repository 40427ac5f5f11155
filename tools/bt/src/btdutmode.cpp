#include "btdutmode.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace bttools {

namespace {

constexpr const char* kVersion = "1.0.1";
constexpr int kAlarmSeconds = 8;
constexpr int kTries = 3;
constexpr int kRetrySeconds = 2;
constexpr size_t kMaxSerialPath = 4095;

// Enable Device Under Test Mode, and its Command Complete.
constexpr uint8_t kCommand[4] = {0x01, 0x03, 0x18, 0x00};
constexpr uint8_t kExpected[7] = {0x04, 0x0E, 0x04, 0x05, 0x03, 0x18, 0x00};

const HexStyle kDump{nullptr, 16, false, true};

// The alarm handler's lines, made before the alarm is armed.
char alarmText[64];
size_t alarmTextLength = 0;

void onAlarm(int) {
    (void)!::write(STDOUT_FILENO, alarmText, alarmTextLength);
    _exit(1);
}

void printHelp(FILE* out) {
    fprintf(out, "Version:%s\n", kVersion);
    fputs(
        "btdutmode Usage:\n"
        "\t btdutmode [-h|-e|-v|?]  <tty> <type | id> android platform\n"
        "\t btdutmode [-i|?]  <hci> <type | id> bluez platform\n",
        out);
}

// "hci" and the device number in decimal digits.
bool parseHciName(const char* text, int* device) {
    if (strncmp(text, "hci", 3) != 0 || text[3] == '\0')
        return false;
    long number = 0;
    for (const char* p = text + 3; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        number = number * 10 + (*p - '0');
        if (number > 0xFFFF)
            return false;
    }
    *device = static_cast<int>(number);
    return true;
}

int systemError(FILE* err, const char* message, int negativeErrno) {
    fprintf(err, "%s: %s\n", message, strerror(-negativeErrno));
    return 1;
}

enum class Exchange { Done, Failed, Alarm };

class Dut {
public:
    explicit Dut(const DutEnv& env) : env_(env) {}
    ~Dut() {
        if (serial_ >= 0)
            ::close(serial_);
    }

    int run(int argc, char** argv);

private:
    // Starts the service tool with a transaction number and waits for it:
    // its process id, or -1 when no child could be made.
    pid_t callService(const char* transaction);
    // The -e option; false when the service tool could not be started.
    bool restartBluetooth();
    void openPaths(const std::string& serialPath);
    Exchange serialExchange();
    Exchange hciExchange();
    int timedOut();

    const DutEnv& env_;
    FILE* out() const { return env_.out; }
    bool hciPath_ = false;
    int device_ = -1;
    int serial_ = -1;
    std::unique_ptr<HciSocket> socket_;
};

pid_t Dut::callService(const char* transaction) {
    fflush(out());
    fflush(env_.err);
    pid_t child = fork();
    if (child < 0) {
        int why = errno;
        fputs("fork fail\n", out());
        errno = why;
        return -1;
    }
    if (child == 0) {
        const char* args[] = {"service ", "call", "bluetooth_manager", transaction, nullptr};
        execv(env_.servicePath.c_str(), const_cast<char* const*>(args));
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child;
}

bool Dut::restartBluetooth() {
    if (callService("8") < 0) {
        const char* why = strerror(errno);
        fprintf(out(), "service call bluetooth_manager 8 error:%s\n", why);
        fprintf(out(), "bluetooth reboot %s,%d\n", why, -1);
        return false;
    }
    fputs("wait 2s to turn off bluetooth\n", out());
    env_.clock.sleep(2);
    pid_t on = callService("6");
    fputs("wait 10s to turn on bluetooth\n", out());
    env_.clock.sleep(10);
    fputs("sleep 10 seconds\n", out());
    fprintf(out(), "bluetooth reboot %s,%d\n", strerror(errno), on);
    return true;
}

void Dut::openPaths(const std::string& serialPath) {
    if (hciPath_) {
        int error = 0;
        socket_ = env_.hci.open(device_, &error);
        if (!socket_) {
            systemError(env_.err, "Device open failed", error);
        } else if (int filtered = socket_->setEventFilter(); filtered < 0) {
            systemError(env_.err, "HCI filter setup failed", filtered);
            socket_.reset();
        }
        return;
    }
    // The line as it is set: the tool sets no speed or framing.
    serial_ = ::open(serialPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (serial_ < 0)
        fprintf(out(), "can't open %s\n", serialPath.c_str());
    else
        fprintf(out(), "open %s success\n", serialPath.c_str());
}

Exchange Dut::serialExchange() {
    if (serial_ < 0)
        return Exchange::Failed;
    fputs("writing\n", env_.err);
    hexDump(env_.err, kCommand, sizeof kCommand, kDump);
    if (::write(serial_, kCommand, sizeof kCommand) != static_cast<ssize_t>(sizeof kCommand))
        return Exchange::Failed;
    uint8_t answer[sizeof kExpected];
    ssize_t n;
    for (;;) {
        if (!env_.clock.waitReadable(serial_))
            return Exchange::Alarm;
        n = ::read(serial_, answer, sizeof answer);
        if (n >= 0 || (errno != EINTR && errno != EAGAIN))
            break;
    }
    if (n != static_cast<ssize_t>(sizeof kExpected) || memcmp(answer, kExpected, sizeof kExpected) != 0)
        return Exchange::Failed;
    fprintf(out(), "received %d\n", static_cast<int>(n));
    hexDump(env_.err, answer, sizeof answer, kDump);
    return Exchange::Done;
}

Exchange Dut::hciExchange() {
    if (!socket_ || device_ < 0)
        return Exchange::Failed;
    fputs("writing\n", env_.err);
    hexDump(env_.err, kCommand, sizeof kCommand, kDump);
    if (socket_->write(kCommand, sizeof kCommand) != static_cast<ssize_t>(sizeof kCommand))
        return Exchange::Failed;
    uint8_t event[kHciMaxEvent] = {};
    if (!env_.clock.waitReadable(socket_->fd()))
        return Exchange::Alarm;
    ssize_t n = socket_->read(event, sizeof event, -1);
    if (n < 0) {
        systemError(env_.err, "Read failed", static_cast<int>(n));
        return Exchange::Failed;
    }
    fprintf(out(), "> HCI Event: 0x%02x plen %d\n", event[1], event[2]);
    hexDump(env_.err, event, n > 3 ? static_cast<size_t>(n - 3) : 0, kDump);
    if (n < static_cast<ssize_t>(sizeof kExpected) || memcmp(event, kExpected, sizeof kExpected) != 0)
        return Exchange::Failed;
    return Exchange::Done;
}

int Dut::timedOut() {
    fputs(timeoutText(kAlarmSeconds).c_str(), out());
    return 1;
}

int Dut::run(int argc, char** argv) {
    optind = 0;
    int opt;
    while ((opt = getopt(argc, argv, "i:ehv")) != -1) {
        switch (opt) {
            case 'i':
                if (!parseHciName(optarg, &device_)) {
                    printHelp(out());
                    return 1;
                }
                hciPath_ = true;
                fprintf(out(), "btdutmode on bluez platform,Ver:%s\n", kVersion);
                break;
            case 'e':
                if (!restartBluetooth())
                    return 1;
                break;
            case 'h':
            case 'v':
                printHelp(out());
                return 0;
            default:
                printHelp(out());
                return 1;
        }
    }
    std::string serialPath;
    if (!hciPath_) {
        fprintf(out(), "btdutmode on android platform,Ver:%s\n", kVersion);
        serialPath = "/dev/ttyS1";
        if (optind < argc) {
            std::string name = argv[optind];
            std::string path = name.find('/') == std::string::npos ? "/dev/" + name : name;
            if (path.size() > kMaxSerialPath) {
                fputs("Invalid serial device\n", env_.err);
                path = "/dev/";
            }
            serialPath = path;
        }
    }
    openPaths(serialPath);
    if (serial_ < 0 && !socket_) {
        fputs("enable btdutmode fail\n", out());
        return 1;
    }

    env_.clock.armAlarm(kAlarmSeconds);
    bool done = false;
    for (int attempt = 0; attempt < kTries && !done; ++attempt) {
        Exchange result = serialExchange();
        if (result == Exchange::Failed)
            result = hciExchange();
        if (result == Exchange::Alarm)
            return timedOut();
        done = result == Exchange::Done;
        if (!done && !env_.clock.sleep(kRetrySeconds))
            return timedOut();
    }
    fputs(done ? "enable btdutmode success\n" : "enable btdutmode fail\n", out());
    env_.clock.disarmAlarm();
    socket_.reset();
    return done ? 0 : 1;
}

}  // namespace

std::string timeoutText(int seconds) {
    return "enable btdutmode timeout:" + std::to_string(seconds) + "s\nenable btdutmode fail\n";
}

void RealClock::armAlarm(int seconds) {
    std::string text = timeoutText(seconds);
    alarmTextLength = std::min(text.size(), sizeof alarmText);
    memcpy(alarmText, text.data(), alarmTextLength);
    struct sigaction action {};
    action.sa_handler = onAlarm;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    alarm(static_cast<unsigned>(seconds));
}

void RealClock::disarmAlarm() {
    alarm(0);
}

bool RealClock::sleep(int seconds) {
    unsigned left = static_cast<unsigned>(seconds);
    while (left > 0) left = ::sleep(left);
    return true;
}

bool RealClock::waitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
    return true;
}

int runBtdutmode(int argc, char** argv, const DutEnv& env) {
    return Dut(env).run(argc, argv);
}

}  // namespace bttools
