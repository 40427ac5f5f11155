#include "vaultprobe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "hwtest/captured_run.h"
#include "testsupport/captured.h"
#include "testsupport/sandbox.h"

namespace vaultprobe {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kBanner =
    "-----------------------\n----  Test fail  ------\n----  Test fail  ------\n----  Test fail  ------\n"
    "-----------------------\n";

// Log lines carry a fixed number per message; the tests read it as "#".
std::string numbersHidden(const std::string& text) {
    static const std::regex kNumber("(/sec_key: )\\(\\d+\\) ");
    return std::regex_replace(text, kNumber, "$1(#) ");
}

std::string debugLine(const std::string& text) {
    return "D/sec_key: (#) " + text + "\n";
}
std::string errorLine(const std::string& text) {
    return "E/sec_key: (#) " + text + "\n";
}

std::string verifiedLines(int count = kTestEntryCount) {
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += debugLine(std::string("verify ok: ") + kTestEntries[i].name + " = " + kTestEntries[i].value +
                           "\n");
    return lines;
}

// The entries as the tool writes them: the whole zero-padded value field.
void fill(FakeKeyStore::Store* store) {
    for (const TestEntry& entry : kTestEntries)
        (*store)[entry.name] = std::string(entry.value, sizeof entry.value);
}

using Result = hwtest::ToolRun;

class VaultprobeTest : public ::testing::Test {
protected:
    Result run(const std::vector<std::string>& args) { return runOn(store, args); }

    Result runOn(KeyStore& on, const std::vector<std::string>& args) {
        Result result = hwtest::runTool("vaultprobe", args, [&](int argc, char** argv, FILE* out) {
            Context context{on, out, [this](unsigned seconds) {
                                sleeps.push_back(seconds);
                                if (onSleep)
                                    onSleep();
                            }};
            return runVaultprobe(argc, argv, context);
        });
        result.out = numbersHidden(result.out);
        return result;
    }

    FakeKeyStore store;
    std::vector<unsigned> sleeps;
    std::function<void()> onSleep;
};

TEST_F(VaultprobeTest, OptionsWithoutTheirArguments) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{}, 255, kBanner},
        {{"-x"}, 0, ""},
        {{"--"}, 0, ""},
        {{"-dX"}, 0, "no support\n"},
        {{"-r"}, 0, ""},
        {{"-w", "sn"}, 0, ""},
        {{"-t"}, 255, "error: vaultprobe -t <num>\n" + kBanner},
        {{"-e"}, 255, "error: vaultprobe -e <num>\n" + kBanner},
        {{"-t", "10"}, 1, "test mode = 10\nerror: no test item\ntest done\n"},
        {{"-t", "-1"}, 1, "test mode = -1\nerror: no test item\ntest done\n"},
        {{"-e", "2"}, 0, "test mode = 2\n"},
        {{"-l"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        Result result = run(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
    }
    EXPECT_TRUE(store.plain.empty());
    EXPECT_EQ(store.secureErases + store.privateErases, 0);
}

TEST_F(VaultprobeTest, HelpListsEveryOption) {
    Result result = run({"-h"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 13);
    EXPECT_THAT(result.out, ::testing::StartsWith("-w <name> <data>: write key to sst and private\n"));
    EXPECT_THAT(result.out, HasSubstr("-t 5: repetitve read + verify some key from private\n"));
    EXPECT_THAT(result.out, ::testing::EndsWith("-l  : list\n-d  : printf hex\n-h  : help\n"));
}

TEST_F(VaultprobeTest, WriteStoresAtMost128Characters) {
    EXPECT_EQ(run({"-w", "mac", "02:4B:7E:19:C3:A6"}).status, 0);
    EXPECT_EQ(store.plain["mac"], "02:4B:7E:19:C3:A6");

    std::string longData(200, 'k');
    longData[127] = 'L';
    Result result = run({"-wX", "key0", longData});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(store.plain["key0"], longData.substr(0, 128));

    store.failWriteAt = store.writes + 1;
    result = run({"-w", "sn", "KV2207A3Q9M41T"});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "Write sn fail\n" + kBanner);
}

TEST_F(VaultprobeTest, ReadShowsEachStoreThatIsThere) {
    struct Case {
        const char* what;
        std::function<void(FakeKeyStore&)> setUp;
        int status;
        std::string out;
        size_t exits;
    } cases[] = {
        {"all three", [](FakeKeyStore&) {}, 0, "[api] sn = a\n[sst] sn = b\n[pri] Read sn fail\n", 1},
        {"no secure storage", [](FakeKeyStore& s) { s.secureSupported = false; }, 0,
         "[api] sn = a\n[pri] Read sn fail\n", 0},
        {"secure storage does not open", [](FakeKeyStore& s) { s.failInit = true; }, 0,
         "[api] sn = a\n[pri] Read sn fail\n", 0},
        {"no private store", [](FakeKeyStore& s) { s.privateSupported = false; }, 0,
         "[api] sn = a\n[sst] sn = b\n", 1},
        {"plain read fails", [](FakeKeyStore& s) { s.failReadAt = 1; }, 0,
         "[api] Read sn fail\n[sst] sn = b\n[pri] Read sn fail\n", 1},
        {"secure storage does not close", [](FakeKeyStore& s) { s.failExit = true; }, 255,
         "[api] sn = a\n[sst] sn = b\nSecure storage exit fail\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeKeyStore fresh;
        fresh.plain["sn"] = "a";
        fresh.secure["sn"] = std::string("b\0c", 3);
        c.setUp(fresh);
        Result result = runOn(fresh, {"-rX", "sn"});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(fresh.exits, std::vector<int>(c.exits, 0));
        EXPECT_FALSE(fresh.secureOpen());
    }
}

TEST_F(VaultprobeTest, ReadPrintsA256ByteValueWithinItsBuffer) {
    std::string stored(300, 'v');
    store.plain["uid"] = store.secure["uid"] = store.privateKeys["uid"] = stored;
    Result result = run({"-r", "uid"});
    EXPECT_EQ(result.status, 0);
    std::string shown(256, 'v');
    EXPECT_EQ(result.out,
              "[api] uid = " + shown + "\n[sst] uid = " + shown + "\n[pri] uid = " + shown + "\n");
}

TEST_F(VaultprobeTest, WrittenEntriesVerify) {
    Result written = run({"-t", "0"});
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.out, "test mode = 0\n" +
                               debugLine("(private_data_write]: write data to secure storage done") +
                               "test done\n");
    ASSERT_EQ(store.secure.size(), 12u);
    EXPECT_EQ(store.secure["mac"], std::string("02:4B:7E:19:C3:A6") + std::string(111, '\0'));

    Result verified = run({"-t", "3"});
    EXPECT_EQ(verified.status, 0);
    EXPECT_EQ(verified.out, "test mode = 3\n" + verifiedLines() + "test done\n");
    EXPECT_EQ(store.exits, (std::vector<int>{1, 0}));

    written = run({"-t", "4"});
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.out, "test mode = 4\n" + debugLine("private write start!") + "test done\n");
    EXPECT_EQ(store.privateKeys, store.secure);

    verified = run({"-t", "7"});
    EXPECT_EQ(verified.status, 0);
    EXPECT_EQ(verified.out, "test mode = 7\n" + verifiedLines() + "test done\n");
}

TEST_F(VaultprobeTest, LibraryFailuresEndTheTest) {
    struct Case {
        const char* what;
        const char* test;
        std::function<void(FakeKeyStore&)> setUp;
        int status;
        std::string lines;  // between "test mode" and "test done"
        std::vector<int> exits;
        size_t secureKeys;
    } cases[] = {
        {"write: no secure storage",
         "0",
         [](FakeKeyStore& s) { s.secureSupported = false; },
         1,
         errorLine("error: test_sst_init"),
         {},
         0},
        {"write: init fails",
         "0",
         [](FakeKeyStore& s) { s.failInit = true; },
         1,
         errorLine("[private_data_write]:Secure storage init fail"),
         {},
         0},
        {"write: third write fails",
         "0",
         [](FakeKeyStore& s) { s.failWriteAt = 3; },
         1,
         errorLine("[private_data_write]: Secure storage write fail"),
         {0},
         2},
        {"write: exit fails",
         "0",
         [](FakeKeyStore& s) { s.failExit = true; },
         1,
         errorLine("[private_data_write]:Secure storage exit fail"),
         {1},
         12},
        {"verify: no secure storage",
         "3",
         [](FakeKeyStore& s) { s.secureSupported = false; },
         1,
         errorLine("error: test_sst_verify"),
         {},
         12},
        {"verify: init fails",
         "3",
         [](FakeKeyStore& s) { s.failInit = true; },
         1,
         errorLine("[private_data_read]:Secure storage init fail") + errorLine("error: test_sst_verify"),
         {},
         12},
        {"verify: fifth read fails",
         "3",
         [](FakeKeyStore& s) { s.failReadAt = 5; },
         1,
         verifiedLines(4) + errorLine("[private_data_read]: Secure storage read fail") +
             errorLine("error: test_sst_verify"),
         {0},
         12},
        {"verify: a key is missing",
         "3",
         [](FakeKeyStore& s) { s.secure.erase("uid"); },
         1,
         verifiedLines(11) + errorLine("[private_data_read]: Secure storage read fail") +
             errorLine("error: test_sst_verify"),
         {0},
         11},
        // Every key verified; the close after reading does not undo that.
        {"verify: exit fails", "3", [](FakeKeyStore& s) { s.failExit = true; }, 0, verifiedLines(), {0}, 12},
        {"private write: third write fails",
         "4",
         [](FakeKeyStore& s) { s.failWriteAt = 3; },
         1,
         debugLine("private write start!"),
         {},
         12},
        {"private write: no private store",
         "4",
         [](FakeKeyStore& s) { s.privateSupported = false; },
         1,
         debugLine("private write start!"),
         {},
         12},
        {"private verify: second read fails",
         "7",
         [](FakeKeyStore& s) { s.failReadAt = 2; },
         1,
         verifiedLines(1) + debugLine("error: read chip for private\n"),
         {},
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeKeyStore fresh;
        if (strcmp(c.test, "0") != 0)
            fill(&fresh.secure);
        fill(&fresh.privateKeys);
        c.setUp(fresh);
        Result result = runOn(fresh, {"-t", c.test});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, "test mode = " + std::string(c.test) + "\n" + c.lines + "test done\n");
        EXPECT_EQ(fresh.exits, c.exits);
        EXPECT_EQ(fresh.secure.size(), c.secureKeys);
        EXPECT_FALSE(fresh.secureOpen());
    }
}

TEST_F(VaultprobeTest, VerificationWantsTheWholeValue) {
    const TestEntry& first = kTestEntries[0];
    std::string value = first.value;
    struct Case {
        const char* what;
        std::string stored;
    } cases[] = {
        {"longer", value + "X"},
        {"shorter", value.substr(0, value.size() - 1)},
        {"other last character", value.substr(0, value.size() - 1) + "X"},
    };
    for (const Case& c : cases) {
        for (bool secure : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (secure ? " in the secure storage" : " in the private store"));
            FakeKeyStore fresh;
            fill(secure ? &fresh.secure : &fresh.privateKeys);
            (secure ? fresh.secure : fresh.privateKeys)[first.name] = c.stored;
            Result result = runOn(fresh, {"-t", secure ? "3" : "7"});
            EXPECT_EQ(result.status, 1);
            std::string lines =
                debugLine(std::string("error: key name: ") + first.name + "\n") +
                debugLine("orig key: " + value + "\n") +
                debugLine(std::string(secure ? "sst" : "private") + " key: " + c.stored + "\n");
            if (secure)
                lines += errorLine("error: test_sst_verify");
            EXPECT_EQ(result.out,
                      "test mode = " + std::string(secure ? "3" : "7") + "\n" + lines + "test done\n");
        }
    }
}

// The endless tests, stepped through their passes by the clock; a failure is
// injected after the third pass.
TEST_F(VaultprobeTest, EndlessTestsRunUntilAPassFails) {
    struct Case {
        const char* test;
        bool secure;
        bool readFails;  // else a write
        bool failLine;   // "result: fail" printed
    } cases[] = {
        {"1", true, true, true},  {"2", true, true, false},  {"2", true, false, true},
        {"5", false, true, true}, {"6", false, true, false}, {"6", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("test ") + c.test + (c.readFails ? ", a read fails" : ", a write fails"));
        FakeKeyStore fresh;
        fill(&fresh.secure);
        fill(&fresh.privateKeys);
        int passes = 0;
        sleeps.clear();
        onSleep = [&] {
            if (++passes == 3) {
                if (c.readFails)
                    fresh.failReadAt = fresh.reads + 2;
                else
                    fresh.failWriteAt = fresh.writes + 2;
            }
        };
        Result result = runOn(fresh, {"-t", c.test});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(sleeps, (std::vector<unsigned>{1, 1, 1}));
        for (int pass = 0; pass < 3; ++pass) {
            EXPECT_THAT(result.out,
                        HasSubstr(verifiedLines() +
                                  debugLine("test times: " + std::to_string(pass) + "\tresult: ok\n") +
                                  debugLine("")));
        }
        EXPECT_THAT(result.out, Not(HasSubstr("test times: 3\tresult: ok")));
        std::string failLine = debugLine("test times: 3\tresult: fail\n");
        EXPECT_EQ(result.out.find(failLine) != std::string::npos, c.failLine);
        EXPECT_THAT(result.out, ::testing::EndsWith((c.failLine ? failLine : "") + "test done\n"));
        EXPECT_FALSE(fresh.secureOpen());
    }
}

TEST_F(VaultprobeTest, RebootFollowsASuccessfulVerificationOnly) {
    for (bool secure : {true, false}) {
        for (bool filled : {true, false}) {
            SCOPED_TRACE(std::string(secure ? "test 8" : "test 9") +
                         (filled ? ", verified" : ", not verified"));
            sandbox::clearToolCalls("reboot");
            FakeKeyStore fresh;
            if (filled)
                fill(secure ? &fresh.secure : &fresh.privateKeys);
            Result result = runOn(fresh, {"-t", secure ? "8" : "9"});
            EXPECT_EQ(result.status, filled ? 0 : 1);
            EXPECT_THAT(result.out, ::testing::EndsWith("test done\n"));
            EXPECT_EQ(sandbox::toolCalls("reboot").size(), filled ? 1u : 0u);
        }
    }
    sandbox::clearToolCalls("reboot");
    sandbox::fakeTool("reboot", "exit 1");
    fill(&store.secure);
    EXPECT_EQ(run({"-t", "8"}).status, 1);
    EXPECT_EQ(sandbox::toolCalls("reboot"), std::vector<std::vector<std::string>>(1));
}

TEST_F(VaultprobeTest, EraseAndListSkipMissingStores) {
    fill(&store.secure);
    fill(&store.privateKeys);
    EXPECT_EQ(run({"-e", "0"}).out, "test mode = 0\n");
    EXPECT_TRUE(store.secure.empty());
    EXPECT_EQ(store.privateKeys.size(), 12u);
    EXPECT_EQ(run({"-e", "1"}).status, 0);
    EXPECT_TRUE(store.privateKeys.empty());
    EXPECT_EQ(run({"-l"}).status, 0);
    EXPECT_EQ(store.secureLists, 1);
    EXPECT_EQ(store.privateLists, 1);

    store.secureSupported = store.privateSupported = false;
    run({"-e", "0"});
    run({"-e", "1"});
    run({"-l"});
    EXPECT_EQ(store.secureErases + store.privateErases + store.secureLists + store.privateLists, 4);
}

TEST(KeyStoreBackEnd, LibraryIsFoundByItsCallNames) {
    std::string error;
    std::unique_ptr<KeyStore> library = makeKeyStoreFor(std::string("device:") + SEC_KEY_STANDIN, &error);
    ASSERT_TRUE(library) << error;
    sandbox::MemoryOutput out;
    Context context{*library, out.file(), [](unsigned) {}};
    auto run = [&](std::vector<std::string> args) {
        sandbox::Argv argv("vaultprobe", args);
        return runVaultprobe(argv.argc(), argv.argv(), context);
    };
    for (const char* test : {"0", "3", "4", "7"}) EXPECT_EQ(run({"-t", test}), 0) << test;
    EXPECT_EQ(run({"-w", "sn", "abc"}), 0);
    EXPECT_EQ(run({"-r", "sn"}), 0);
    EXPECT_EQ(run({"-l"}), 0);
    EXPECT_EQ(run({"-e", "0"}), 0);
    EXPECT_EQ(run({"-e", "1"}), 0);
    EXPECT_EQ(run({"-t", "3"}), 1);
    EXPECT_EQ(run({"-t", "7"}), 1);
    std::string text = numbersHidden(out.text());
    EXPECT_THAT(text, HasSubstr("[api] sn = abc\n[sst] sn = KV2207A3Q9M41T\n[pri] sn = KV2207A3Q9M41T\n"));
    EXPECT_THAT(text, HasSubstr("test mode = 7\n" + debugLine("error: read sn for private\n")));
}

TEST(KeyStoreBackEnd, WithoutTheLibraryNothingIsAvailable) {
    std::string error;
    std::unique_ptr<KeyStore> missing = makeKeyStoreFor("device:/usr/lib/none/libsec_key.so", &error);
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->secureStorageSupport(), 0);
    EXPECT_NE(missing->privateBareKeySupport(), 0);
    char buffer[16];
    int length = 0;
    EXPECT_LT(missing->keyDataRead("sn", buffer, sizeof buffer, &length), 0);
    EXPECT_LT(missing->keyDataWrite("sn", "x", 1), 0);
    EXPECT_LT(missing->secureStorageInit(), 0);
    EXPECT_NE(missing->privateStoreRead("sn", buffer, sizeof buffer, &length), 0);

    EXPECT_TRUE(dynamic_cast<FakeKeyStore*>(makeKeyStoreFor("fake", &error).get()));
    EXPECT_FALSE(makeKeyStoreFor("sim", &error));
    EXPECT_THAT(error, HasSubstr("unknown back end \"sim\""));
}

// The program on this host: no vendor library.
TEST(VaultprobeProgram, RunsWithoutTheLibrary) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        int status;
        std::string out;
    } cases[] = {
        {{"-r", "sn"}, {}, 0, "[api] Read sn fail\n"},
        {{"-t", "0"}, {}, 1, "test mode = 0\n" + errorLine("error: test_sst_init") + "test done\n"},
        {{"-t", "9"}, {}, 1, "test mode = 9\n" + debugLine("error: read sn for private\n") + "test done\n"},
        {{"-w", "sn", "x"}, {}, 255, "Write sn fail\n" + kBanner},
        {{"-l"}, {}, 0, ""},
        {{}, {}, 255, kBanner},
        {{"-t", "0"},
         {"KAVLON_SECKEY=fake"},
         0,
         "test mode = 0\n" + debugLine("(private_data_write]: write data to secure storage done") +
             "test done\n"},
        {{"-t", "0"}, {"KAVLON_SECKEY=vault"}, 255, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args) + ::testing::PrintToString(c.env));
        std::vector<std::string> argv{VAULTPROBE_BIN};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        sandbox::RunResult result = sandbox::run(argv, "", c.env);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(numbersHidden(result.out), c.out);
    }
    sandbox::RunResult result = sandbox::run({VAULTPROBE_BIN, "-r", "sn"});
    EXPECT_THAT(result.err, HasSubstr("libsec_key.so"));
}

}  // namespace
}  // namespace vaultprobe
