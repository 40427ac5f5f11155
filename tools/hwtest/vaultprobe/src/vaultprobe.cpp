#include "vaultprobe.h"

#include <errno.h>
#include <spawn.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>

#include <string>

extern char** environ;

namespace vaultprobe {

// Made-up test data of the forms real keys take: identity strings, 32-digit
// hexadecimal keys and locally administered hardware addresses.
const TestEntry kTestEntries[kTestEntryCount] = {
    {"sn", "KV2207A3Q9M41T"},
    {"chip", "3F9A0C71E2B84D56A1C0F7E93B2D6A48"},
    {"hwid", "HW3B0042KAVLONX7"},
    {"mac", "02:4B:7E:19:C3:A6"},
    {"wmac", "02:4B:7E:19:C3:A7"},
    {"btmac", "02:4B:7E:19:C3:A8"},
    {"key0", "5D0E8B2C94F7A1366E3B0D9C72A58F14"},
    {"key1", "A7C41F0E6B9D2835C0F4E7A1B69D3E52"},
    {"board", "KVB10A2024W18X3"},
    {"cust", "C0117X4R8T2P9Q6W"},
    {"lot", "LOT2418B0373Z91"},
    {"uid", "E1D2C3B4A5968778695A4B3C2D1E0F01"},
};

namespace {

constexpr int kFail = 255;
constexpr int kKeyBuffer = 256;   // a single key read by -r
constexpr int kTestBuffer = 128;  // a test entry read back
constexpr int kMaxData = 128;     // longest value -w writes

void failBanner(FILE* out) {
    fprintf(out, "-----------------------\n");
    for (int i = 0; i < 3; ++i) fprintf(out, "----  Test fail  ------\n");
    fprintf(out, "-----------------------\n");
}

void help(FILE* out) {
    static const char* const kLines[] = {
        "-w <name> <data>: write key to sst and private",
        "-r <name> <data>: read key from sst or private",
        "-t 0: write some key to secure storage",
        "-t 1: repetitve read + verify some key from secure storage",
        "-t 2: repetitve write + verify some key from secure storage",
        "-t 3: verify some key from secure storage",
        "-t 4: write some key to private",
        "-t 5: repetitve read + verify some key from private",
        "-t 6: repetitve write + verify some key from private",
        "-t 7: verify some key from private",
        "-l  : list",
        "-d  : printf hex",
        "-h  : help",
    };
    for (const char* line : kLines) fprintf(out, "%s\n", line);
}

// The text in a read buffer: up to its first zero byte, within the buffer.
std::string textOf(const char* buffer, int size) {
    return std::string(buffer, strnlen(buffer, static_cast<size_t>(size)));
}

// "reboot" with an argument vector; its exit status, or -1.
int runReboot() {
    char name[] = "reboot";
    char* argv[] = {name, nullptr};
    pid_t pid;
    int rc = posix_spawnp(&pid, name, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        fprintf(stderr, "reboot: %s\n", strerror(rc));
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The tests of -t.
class Probe {
public:
    explicit Probe(const Context& context)
        : store_(context.store), out_(context.out), sleepSeconds_(context.sleepSeconds) {}

    // 0 when the test succeeded.
    int run(int test) {
        switch (test) {
            case 0:
                return writeSecure();
            case 1:
                return repeat(true, false);
            case 2:
                return repeat(true, true);
            case 3:
                return verifySecure();
            case 4:
                return writePrivate();
            case 5:
                return repeat(false, false);
            case 6:
                return repeat(false, true);
            case 7:
                return verifyPrivate();
            case 8:
                return rebootAfter(true);
            case 9:
                return rebootAfter(false);
            default:
                fprintf(out_, "error: no test item\n");
                return 1;
        }
    }

private:
    void log(const char* prefix, int number, const char* format, va_list args) {
        fprintf(out_, "%s(%d) ", prefix, number);
        vfprintf(out_, format, args);
        fprintf(out_, "\n");
    }
    __attribute__((format(printf, 3, 4))) void debug(int number, const char* format, ...) {
        va_list args;
        va_start(args, format);
        log("D/sec_key: ", number, format, args);
        va_end(args);
    }
    __attribute__((format(printf, 3, 4))) void error(int number, const char* format, ...) {
        va_list args;
        va_start(args, format);
        log("E/sec_key: ", number, format, args);
        va_end(args);
    }

    // Compares one entry with what was read back; the whole text must match.
    bool matches(const TestEntry& entry, const char* buffer, const char* storeName) {
        std::string read = textOf(buffer, kTestBuffer);
        if (read != entry.value) {
            debug(120, "error: key name: %s\n", entry.name);
            debug(121, "orig key: %s\n", entry.value);
            debug(122, "%s key: %s\n", storeName, read.c_str());
            return false;
        }
        debug(125, "verify ok: %s = %s\n", entry.name, read.c_str());
        return true;
    }

    int writeSecure() {
        if (store_.secureStorageSupport() != 0) {
            error(40, "error: test_sst_init");
            return 1;
        }
        if (store_.secureStorageInit() < 0) {
            error(45, "[private_data_write]:Secure storage init fail");
            return -1;
        }
        for (const TestEntry& entry : kTestEntries) {
            if (store_.secureObjectWrite(entry.name, entry.value, sizeof entry.value) < 0) {
                error(52, "[private_data_write]: Secure storage write fail");
                store_.secureStorageExit(0);
                return -1;
            }
        }
        if (store_.secureStorageExit(1) < 0) {
            error(59, "[private_data_write]:Secure storage exit fail");
            return -1;
        }
        debug(62, "(private_data_write]: write data to secure storage done");
        return 0;
    }

    int verifySecure() {
        bool ok = false;
        if (store_.secureStorageSupport() == 0) {
            if (store_.secureStorageInit() < 0) {
                error(75, "[private_data_read]:Secure storage init fail");
            } else {
                ok = true;
                for (const TestEntry& entry : kTestEntries) {
                    char buffer[kTestBuffer] = {};
                    int length = 0;
                    if (store_.secureObjectRead(entry.name, buffer, kTestBuffer, &length) < 0) {
                        error(84, "[private_data_read]: Secure storage read fail");
                        ok = false;
                        break;
                    }
                    if (!matches(entry, buffer, "sst")) {
                        ok = false;
                        break;
                    }
                }
                store_.secureStorageExit(0);
            }
        }
        if (ok)
            return 0;
        error(99, "error: test_sst_verify");
        return 1;
    }

    int writePrivate() {
        debug(140, "private write start!");
        for (const TestEntry& entry : kTestEntries) {
            if (store_.privateStoreWrite(entry.name, entry.value, sizeof entry.value) != 0)
                return 1;
        }
        return 0;
    }

    int verifyPrivate() {
        for (const TestEntry& entry : kTestEntries) {
            char buffer[kTestBuffer] = {};
            int length = 0;
            if (store_.privateStoreRead(entry.name, buffer, kTestBuffer, &length) != 0) {
                debug(155, "error: read %s for private\n", entry.name);
                return 1;
            }
            if (!matches(entry, buffer, "private"))
                return 1;
        }
        return 0;
    }

    // Runs until a pass fails; the failure of a lone verification or of a
    // write is reported with the pass's number.
    int repeat(bool secure, bool write) {
        TEST_TIMES = 0;
        for (;;) {
            if (write && (secure ? writeSecure() : writePrivate()) != 0) {
                debug(180, "test times: %d\tresult: fail\n", TEST_TIMES);
                return 1;
            }
            if ((secure ? verifySecure() : verifyPrivate()) != 0) {
                if (!write)
                    debug(180, "test times: %d\tresult: fail\n", TEST_TIMES);
                return 1;
            }
            debug(186, "test times: %d\tresult: ok\n", TEST_TIMES);
            debug(187, "%s", "");
            ++TEST_TIMES;
            sleepSeconds_(1);
        }
    }

    int rebootAfter(bool secure) {
        if ((secure ? verifySecure() : verifyPrivate()) != 0)
            return 1;
        fflush(out_);
        return runReboot() == 0 ? 0 : 1;
    }

    KeyStore& store_;
    FILE* out_;
    const std::function<void(unsigned)>& sleepSeconds_;
    int TEST_TIMES = 0;  // passes of the endless tests
};

int readKey(const Context& context, const char* name) {
    KeyStore& store = context.store;
    FILE* out = context.out;
    char buffer[kKeyBuffer];
    int length = 0;

    memset(buffer, 0, sizeof buffer);
    if (store.keyDataRead(name, buffer, kKeyBuffer, &length) < 0)
        fprintf(out, "[api] Read %s fail\n", name);
    else
        fprintf(out, "[api] %s = %s\n", name, textOf(buffer, kKeyBuffer).c_str());

    if (store.secureStorageSupport() == 0 && store.secureStorageInit() == 0) {
        memset(buffer, 0, sizeof buffer);
        if (store.secureObjectRead(name, buffer, kKeyBuffer, &length) < 0)
            fprintf(out, "[sst] Read %s fail\n", name);
        else
            fprintf(out, "[sst] %s = %s\n", name, textOf(buffer, kKeyBuffer).c_str());
        if (store.secureStorageExit(0) < 0) {
            fprintf(out, "Secure storage exit fail\n");
            return kFail;
        }
    }

    if (store.privateBareKeySupport() == 0) {
        memset(buffer, 0, sizeof buffer);
        if (store.privateStoreRead(name, buffer, kKeyBuffer, &length) < 0)
            fprintf(out, "[pri] Read %s fail\n", name);
        else
            fprintf(out, "[pri] %s = %s\n", name, textOf(buffer, kKeyBuffer).c_str());
    }
    return 0;
}

// The number of -t or -e; false (with the error and the banner) without one.
bool modeNumber(int argc, char** argv, const char* option, FILE* out, int* mode) {
    if (argc < 3) {
        fprintf(out, "error: %s %s <num>\n", argv[0], option);
        failBanner(out);
        return false;
    }
    *mode = atoi(argv[2]);
    fprintf(out, "test mode = %d\n", *mode);
    return true;
}

}  // namespace

int runVaultprobe(int argc, char** argv, const Context& context) {
    KeyStore& store = context.store;
    FILE* out = context.out;
    if (argc < 2) {
        failBanner(out);
        return kFail;
    }
    auto is = [option = argv[1]](const char* name) { return strncmp(option, name, 2) == 0; };
    int mode = 0;

    if (is("-r"))
        return argc < 3 ? 0 : readKey(context, argv[2]);
    if (is("-w")) {
        if (argc < 4)
            return 0;
        int length = static_cast<int>(strnlen(argv[3], kMaxData));
        if (store.keyDataWrite(argv[2], argv[3], length) < 0) {
            fprintf(out, "Write %s fail\n", argv[2]);
            failBanner(out);
            return kFail;
        }
        return 0;
    }
    if (is("-t")) {
        if (!modeNumber(argc, argv, "-t", out, &mode))
            return kFail;
        int result = Probe(context).run(mode);
        fprintf(out, "test done\n");
        return result == 0 ? 0 : 1;
    }
    if (is("-e")) {
        if (!modeNumber(argc, argv, "-e", out, &mode))
            return kFail;
        if (mode == 0 && store.secureStorageSupport() == 0)
            store.secureObjectErase();
        else if (mode == 1 && store.privateBareKeySupport() == 0)
            store.privateStoreErase();
        return 0;
    }
    if (is("-l")) {
        if (store.secureStorageSupport() == 0)
            store.secureObjectList();
        if (store.privateBareKeySupport() == 0)
            store.privateStoreList();
        return 0;
    }
    if (is("-d")) {
        fprintf(out, "no support\n");
        return 0;
    }
    if (is("-h"))
        help(out);
    return 0;
}

}  // namespace vaultprobe
