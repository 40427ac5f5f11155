// reelwright as the device runs it: started with "-f", it plays the file and
// the rest of its folder one after the other through the stand-in player.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <statora/procfind.h>

#include "fixture.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

// Variables the program is started with, as they were again after the
// test: the window tests that follow in the same process keep no frames of
// their own under the program's name.
class ProgramEnvironment {
public:
    ProgramEnvironment() {
        set("KAVLON_DISP", "record:/tmp/disp.log");
        if (const char* frames = getenv("PANORA_TEST_FRAMES"))
            set("KAVLON_FRAME_FILE", std::string(frames) + "/video_program.png");
    }
    ~ProgramEnvironment() {
        for (const auto& [name, value] : mBefore) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    void set(const char* name, const std::string& value) {
        const char* before = getenv(name);
        mBefore.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> mBefore;
};

TEST(Program, PlaysAFolderFileAfterFile) {
    vtest::useStandin();
    vtest::standinIdles(false);
    for (const char* name : {"a.mkv", "b.mkv", "c.mkv"})
        vtest::makeVideo(std::string("/mnt/SDCARD/Movies/") + name, 1, 1);
    sandbox::makeDirs("/mnt/SDCARD/Movies/Sub");
    sandbox::makeDirs("/mnt/UDISK");
    vtest::makeProgramFolder();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(chdir(vtest::kProgramFolder), 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    const ProgramEnvironment environment;
    sandbox::SyslogReader log;

    sandbox::Background program({REELWRIGHT_BIN, "-f", "/mnt/SDCARD/Movies/a.mkv"}, "/tmp/reelwright.out");
    const std::vector<std::vector<std::string>> all = {{"tplayerslave", "/mnt/SDCARD/Movies/a.mkv"},
                                                       {"tplayerslave", "/mnt/SDCARD/Movies/b.mkv"},
                                                       {"tplayerslave", "/mnt/SDCARD/Movies/c.mkv"}};
    ASSERT_TRUE(sandbox::waitUntil([&] { return vtest::standinArgvs() == all; }, 60000)) << program.output();
    // The last file ends and nothing further starts.
    ASSERT_TRUE(log.waitFor("complete 0->1", 20000));
    EXPECT_TRUE(sandbox::waitUntil([] { return statora::check_process_exist("tplayerslave") < 0; }));
    // Each file was started without a key, placed in the window and played
    // (a line the player was not up for in its second is skipped).
    const std::vector<std::string> commands = vtest::standinCommands();
    EXPECT_LE(commands.size(), 6u);
    EXPECT_NE(std::find(commands.begin(), commands.end(), "play"), commands.end());
    for (const std::string& line : commands)
        EXPECT_TRUE(line == "win 650 85 610 360" || line == "play") << line;

    // SIGTERM is SDL's quit event: the program ends as after the quit dialog.
    kill(program.pid(), SIGTERM);
    EXPECT_TRUE(sandbox::waitUntil([&] { return !program.running(); }, 30000));
    EXPECT_EQ(program.stop(), 0) << program.output() << [&] {
        std::string lines;
        for (const std::string& line : log.settled()) lines += line;
        return lines;
    }();
    EXPECT_TRUE(sandbox::exists("/mnt/UDISK/player.json"));
    // The UI layer went to per-pixel alpha first.
    EXPECT_NE(sandbox::readFile("/tmp/disp.log").find("set channel=1 layer=0"), std::string::npos);
    EXPECT_TRUE(log.waitFor("watch_thread quit"));
}

TEST(Program, EndsWithStatusTwoWithoutAScreen) {
    sandbox::makeDirs("/mnt/UDISK");
    const sandbox::RunResult run =
        sandbox::run({REELWRIGHT_BIN, "-d", "/mnt/SDCARD"}, "", {"SDL_VIDEODRIVER=no-such-driver"});
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_NE(run.out.find("usage: "), std::string::npos);
    EXPECT_NE(run.out.find("user path:/mnt/SDCARD"), std::string::npos);
}

}  // namespace
