#include "blitturn.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "blit/fake_devices.h"
#include "hwtest/captured_run.h"
#include "testsupport/background.h"
#include "testsupport/captured.h"
#include "testsupport/sandbox.h"

namespace blitturn {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

const std::string kParseFailure =
    "example : ./test -flag 1024 -lbc 1 -cmp_ratio 400 -enc_lossy 1 -dec_lossy 1 -in_fb 42 1920 1088 "
    "-src_rect 0 0 "
    "1920 1088 -out_fb 42 1920 1088 -dst_rect 0 0 1920 1088 -src_file XX -dst_file XX \nparse_command fail\n";

// A 16 x 8 source, 4 bytes a pixel, and an 8 x 16 destination.
const char* const kInput = "/tmp/turn/in.raw";
const char* const kOutput = "/tmp/turn/out.raw";
constexpr size_t kImageBytes = 16 * 8 * 4;

std::string inputContent(size_t size = kImageBytes) {
    std::string content(size, '\0');
    for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>('A' + i % 23);
    return content;
}

std::vector<std::string> blitArgs(const char* lbc) {
    return {"-flag",      "1024", "-lbc",   lbc,       "-cmp_ratio", "400",  "-enc_lossy", "1",
            "-dec_lossy", "0",    "-in_fb", "42",      "16",         "8",    "-src_rect",  "1",
            "2",          "14",   "6",      "-out_fb", "41",         "8",    "16",         "-dst_rect",
            "0",          "0",    "8",      "16",      "-src_file",  kInput, "-dst_file",  kOutput};
}

using Result = hwtest::ToolRun;

class BlitturnTest : public ::testing::Test {
protected:
    void SetUp() override { sandbox::writeFile(kInput, inputContent()); }
    void TearDown() override { sandbox::removeAll(blit::kIommuClassPath); }

    Result run(const std::vector<std::string>& args) { return runOn(ion, g2d, args); }
    Result runOn(blit::FakeIonDevice& onIon, statora::FakeG2dDevice& onG2d,
                 const std::vector<std::string>& args) {
        return hwtest::runTool("blitturn", args, [&](int argc, char** argv, FILE* out) {
            return runBlitturn(argc, argv, blit::Devices{onIon, dmabuf, onG2d}, out,
                               [this](unsigned seconds) { sleeps.push_back(seconds); });
        });
    }

    void expectAllReleased() {
        EXPECT_EQ(ion.openDescriptors(), 0u);
        EXPECT_EQ(ion.liveMappings(), 0);
        EXPECT_FALSE(g2d.isOpen());
    }

public:  // for the cases' set-up
    blit::FakeIonDevice ion;
    blit::FakeDmaBufSync dmabuf;
    statora::FakeG2dDevice g2d;
    std::vector<unsigned> sleeps;
};

TEST_F(BlitturnTest, BlitsThroughEitherCommand) {
    struct Case {
        const char* lbc;
        bool iommu;
        unsigned long request;
        std::string label;
        std::string done;
    } cases[] = {
        {"0", false, statora::kG2dCmdBitbltH, "bitblt job 0\n",
         "[424][g2d_lbc_rot.c][main]G2D_CMD_BITBLT_H Successful!\n"},
        {"1", true, statora::kG2dCmdLbcRot, "lbc rot job 0\n",
         "[416][g2d_lbc_rot.c][main]G2D_CMD_LBC_ROT Successful!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lbc);
        blit::FakeIonDevice fresh;
        statora::FakeG2dDevice engine;
        sandbox::removeAll(blit::kIommuClassPath);
        if (c.iommu)
            sandbox::makeDirs(blit::kIommuClassPath);
        sleeps.clear();
        Result result = runOn(fresh, engine, blitArgs(c.lbc));
        const std::string& text = result.out;
        ASSERT_EQ(result.status, 0) << text;
        EXPECT_EQ(sleeps, std::vector<unsigned>{1});

        ASSERT_EQ(fresh.allocations.size(), 2u);
        for (const auto& allocation : fresh.allocations) {
            EXPECT_EQ(allocation.length, kImageBytes);
            EXPECT_EQ(allocation.heapMask, c.iommu ? 1u : 2u);
        }
        ASSERT_EQ(engine.commands.size(), 1u);
        const auto& command = engine.commands[0];
        EXPECT_EQ(command.request, c.request);
        const statora::G2dBlit& blit = command.blit.blit;
        EXPECT_EQ(blit.flag, 1024u);
        EXPECT_EQ(blit.src.format, 42u);
        EXPECT_EQ(blit.src.width, 16u);
        EXPECT_EQ(blit.src.height, 8u);
        EXPECT_EQ(blit.src.clip.x, 1);
        EXPECT_EQ(blit.src.clip.y, 2);
        EXPECT_EQ(blit.src.clip.w, 14u);
        EXPECT_EQ(blit.src.clip.h, 6u);
        EXPECT_EQ(blit.src.fd, fresh.allocations[0].fd);
        EXPECT_EQ(blit.dst.format, 41u);
        EXPECT_EQ(blit.dst.width, 8u);
        EXPECT_EQ(blit.dst.height, 16u);
        EXPECT_EQ(blit.dst.clip.w, 8u);
        EXPECT_EQ(blit.dst.clip.h, 16u);
        EXPECT_EQ(blit.dst.fd, fresh.allocations[1].fd);
        // The compression fields go only with the rotation.
        bool rotation = c.request == statora::kG2dCmdLbcRot;
        EXPECT_EQ(command.blit.cmpRatio, rotation ? 400u : 0u);
        EXPECT_EQ(command.blit.encLossy, rotation);
        EXPECT_FALSE(command.blit.decLossy);
        EXPECT_EQ(command.sourceHashes, std::vector<uint64_t>{statora::FakeG2dDevice::contentHash(
                                            inputContent().data(), kImageBytes)});

        std::string saved = sandbox::readFile(kOutput);
        ASSERT_EQ(saved.size(), kImageBytes);
        EXPECT_EQ(saved.substr(0, c.label.size() * 2), c.label + c.label);
        EXPECT_TRUE(dmabuf.syncs.empty());

        EXPECT_THAT(text, HasSubstr("src_file=/tmp/turn/in.raw\ndst_file=/tmp/turn/out.raw\nin_size:512, "
                                    "out_size=512\nready to open src file /tmp/turn/in.raw \n"));
        EXPECT_THAT(text, HasSubstr("open file /tmp/turn/in.raw ok. \nread file /tmp/turn/in.raw ,ret = 1 \n"
                                    "ready to open dst file /tmp/turn/out.raw \n"));
        EXPECT_THAT(text, HasSubstr("src:format=0x2a, w=14, h=6, x=1, y=2, image_w=16, image_h=8, align=0\n\n"
                                    "dst:format=0x29, img w=8, h=16, rect x=0, y=0, w=8, h=16, align=0\n\n"
                                    "[G2D] LBC=" +
                                    std::string(c.lbc) + "\n" + c.done +
                                    "save result data to file /tmp/turn/out.raw \n==out_size=512, addr=0x"));
        EXPECT_THAT(text, EndsWith("==\nfwrite,ret=1\n"));
        EXPECT_EQ(fresh.openDescriptors(), 0u);
        EXPECT_EQ(fresh.liveMappings(), 0);
        EXPECT_FALSE(engine.isOpen());
    }
}

TEST_F(BlitturnTest, ShortSourceLeavesTheRestAsAllocated) {
    sandbox::writeFile(kInput, inputContent(100));
    Result result = run(blitArgs("0"));
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.out, HasSubstr("read file /tmp/turn/in.raw ,ret = 0 \n"));
    std::string expected = inputContent(100) + std::string(kImageBytes - 100, '\0');
    ASSERT_EQ(g2d.commands.size(), 1u);
    EXPECT_EQ(g2d.commands[0].sourceHashes[0],
              statora::FakeG2dDevice::contentHash(expected.data(), kImageBytes));
}

TEST_F(BlitturnTest, RefusedCommandLines) {
    std::string path63 = "/tmp/" + std::string(58, 'f');
    struct Case {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"-in_fb", "42", "1920"}, "-in_fb para err!\n"},
        {{"-in_fb", "42", "0", "1088"}, "-in_fb para err!\n"},
        {{"-in_fb", "42", "1920", "-1"}, "-in_fb para err!\n"},
        {{"-in_fb", "42", "8193", "1088"}, "-in_fb para err!\n"},
        {{"-out_fb", "42", "1920", "99999999999"}, "-out_fb para err!\n"},
        {{"-out_fb", "42", "1920", "-src_file"}, "-out_fb para err!\n"},
        {{"-src_rect", "0", "0", "1920"}, "-src_rect para err!\n"},
        {{"-dst_rect", "0", "0"}, "-out_fb para err!\n"},
        {{"-lbc"}, "-lbc para err!\n"},
        {{"-dst_file"}, "no file described!!\n"},
        {{"-src_file", path63 + "g"}, "-src_file: path longer than 63 characters\n"},
        {{"-dst_file", path63, "-src_file", path63 + "/x"},
         "dst_file=" + path63 + "\n-src_file: path longer than 63 characters\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Result result = run(c.args);
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(result.out, hwtest::commandEcho("blitturn", c.args) + c.line + kParseFailure);
    }
    EXPECT_TRUE(ion.allocations.empty());
    EXPECT_TRUE(g2d.commands.empty());
    expectAllReleased();
}

TEST_F(BlitturnTest, LargestSidesAndPathsAreTaken) {
    std::string path63 = "/tmp/" + std::string(58, 'f');
    sandbox::MemoryOutput out;
    sandbox::Argv argv("blitturn", {"-in_fb", "42", "8192", "8192", "-out_fb", "8", "1", "8192", "-src_file",
                                    path63, "-dst_file", path63});
    Options options;
    ASSERT_TRUE(parseCommandLine(out.file(), argv.argc(), argv.argv(), &options));
    EXPECT_EQ(options.in.width, 8192u);
    EXPECT_EQ(options.in.height, 8192u);
    EXPECT_EQ(options.out.format, 8u);
    EXPECT_EQ(options.out.height, 8192u);
    EXPECT_EQ(options.srcFile, path63);
    EXPECT_EQ(out.text(), "src_file=" + path63 + "\ndst_file=" + path63 + "\n");
}

TEST_F(BlitturnTest, FailuresEndTheRunWithStatus255) {
    struct Case {
        const char* what;
        std::function<void(BlitturnTest&, std::vector<std::string>&)> setUp;
        std::string tail;
    } cases[] = {
        {"no engine", [](BlitturnTest& t, auto&) { t.g2d.failOpen = true; },
         "dst_file=/tmp/turn/out.raw\nopen g2d device fail!\n"},
        {"plain blit fails", [](BlitturnTest& t, auto&) { t.g2d.failCommand = true; },
         "[G2D] LBC=0\n[420][g2d_lbc_rot.c][main]G2D_CMD_BITBLT_H failure!\n"},
        {"rotation fails",
         [](BlitturnTest& t, auto& args) {
             t.g2d.failCommand = true;
             args[3] = "7";
         },
         "[G2D] LBC=1\n[412][g2d_lbc_rot.c][main]G2D_CMD_LBC_ROT failure!\n"},
        {"no source buffer", [](BlitturnTest& t, auto&) { t.ion.failAllocationAt = 1; },
         "+++src_fd = -1\nion_memory_request src fd failed!\n"},
        {"no destination buffer", [](BlitturnTest& t, auto&) { t.ion.failMapAt = 2; },
         "+++dst_fd = -1\nion_memory_request dst fd failed!\n"},
        {"no input file", [](BlitturnTest&, auto&) { sandbox::removeAll(kInput); },
         "open file /tmp/turn/in.raw fail. \n"},
        {"no output folder", [](BlitturnTest&, auto& args) { args.back() = "/tmp/gone/out.raw"; },
         "open file /tmp/gone/out.raw fail. \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ion = blit::FakeIonDevice();
        g2d.failOpen = g2d.failCommand = false;
        sandbox::writeFile(kInput, inputContent());
        std::vector<std::string> args = blitArgs("0");
        c.setUp(*this, args);
        Result result = run(args);
        EXPECT_EQ(result.status, 255);
        EXPECT_THAT(result.out, EndsWith(c.tail));
        expectAllReleased();
    }
}

TEST(BlitturnProgram, NeedsTheEngine) {
    sandbox::RunResult result = sandbox::run({BLITTURN_BIN, "-lbc", "1"});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, std::string(BLITTURN_BIN) + " -lbc 1 \nopen g2d device fail!\n");
}

// A signal while the tool waits for its input (a FIFO no one writes).
TEST(BlitturnProgram, SignalEndsItWithStatusOne) {
    sandbox::makeDirs("/tmp/turn");
    sandbox::removeAll(kInput);
    ASSERT_EQ(mkfifo(kInput, 0600), 0);
    setenv("KAVLON_ION", "fake", 1);
    setenv("KAVLON_G2D", "fake", 1);
    std::vector<std::string> argv{BLITTURN_BIN};
    for (const std::string& arg : blitArgs("1")) argv.push_back(arg);
    sandbox::Background tool(argv, "/tmp/turn/output.txt");
    ASSERT_TRUE(tool.waitForOutput("+++src_fd = ", 20000)) << tool.output();
    EXPECT_EQ(tool.stop(), 1);
    EXPECT_THAT(tool.output(), EndsWith("Got signal 15, exiting ...\nEXIT:\n"));
    unsetenv("KAVLON_ION");
    unsetenv("KAVLON_G2D");
}

}  // namespace
}  // namespace blitturn
