#include "blitmix.h"

#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "blit/fake_devices.h"
#include "hwtest/captured_run.h"
#include "testsupport/sandbox.h"

namespace blitmix {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

struct Group {
    const char* srcOption;
    const char* dstOption;
    const char* file;
    const char* folder;
    uint64_t sourceBytes;
    uint32_t format;
    uint32_t width;
    uint32_t height;
    uint32_t bytesPerPixel;
    const char* suffix;
    int first;
    int last;
};

const Group kGroups[] = {
    {"-src_rgb_file", "-dst_rgb_file", "/tmp/in/c1080.rgb", "/tmp/out/rgb", 6220800, 9, 1920, 1080, 3,
     "rgb888", 0, 3},
    {"-src_y8_file", "-dst_y8_file", "/tmp/in/c720.y8", "/tmp/out/y8", 921600, 48, 1280, 720, 1, "y8", 4, 9},
    {"-src_nv12_file", "-dst_nv12_file", "/tmp/in/c720.nv12", "/tmp/out/nv12", 1843200, 41, 1280, 720, 2,
     "nv12", 10, 15},
};
const uint32_t kWidths[kJobs] = {192,  154,  108,  321,  447,  960, 241, 320,
                                 1920, 1439, 1280, 1920, 2048, 720, 800, 480};
const uint32_t kHeights[kJobs] = {108,  87,  70,  217,  213,  640, 840, 240,
                                  1080, 777, 800, 1080, 2048, 480, 480, 240};

const Group& groupOf(int job) {
    return job <= 3 ? kGroups[0] : job <= 9 ? kGroups[1] : kGroups[2];
}

// Each source file has its own bytes.
std::string sourceContent(const Group& group) {
    std::string content(group.sourceBytes, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>((i * 31 + group.format) & 0xff);
    return content;
}

std::string outputName(int job) {
    const Group& group = groupOf(job);
    return std::string(group.folder) + "/frame" + std::to_string(job) + "_" + std::to_string(group.width) +
           "x" + std::to_string(group.height) + "_to_" + std::to_string(kWidths[job]) + "x" +
           std::to_string(kHeights[job]) + "." + group.suffix;
}

uint64_t destinationBytes(int job) {
    return uint64_t{kWidths[job]} * kHeights[job] * groupOf(job).bytesPerPixel;
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

const std::string kParseFailure =
    "example : ./blitmix -src_rgb_file /mnt/UDISK/c1080_good.rgb -dst_rgb_file /mnt/UDISK \nparse_command "
    "fail\n";

using Result = hwtest::ToolRun;

class BlitmixTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Group& group : kGroups) {
            sandbox::writeFile(group.file, sourceContent(group));
            sandbox::makeDirs(group.folder);
        }
    }

    Result run(const std::vector<std::string>& args) { return runOn(ion, args); }
    Result runOn(blit::FakeIonDevice& on, const std::vector<std::string>& args) {
        return hwtest::runTool("blitmix", args, [&](int argc, char** argv, FILE* out) {
            return runBlitmix(argc, argv, blit::Devices{on, dmabuf, g2d}, out);
        });
    }

    static std::vector<std::string> allArgs() {
        std::vector<std::string> args;
        for (const Group& group : kGroups)
            args.insert(args.end(), {group.srcOption, group.file, group.dstOption, group.folder});
        return args;
    }

    void expectAllReleased() {
        EXPECT_EQ(ion.openDescriptors(), 0u);
        EXPECT_EQ(ion.liveMappings(), 0);
        EXPECT_FALSE(g2d.isOpen());
    }

    blit::FakeIonDevice ion;
    blit::FakeDmaBufSync dmabuf;
    statora::FakeG2dDevice g2d;
};

TEST_F(BlitmixTest, RunsTheSixteenJobsAndSavesTheirResults) {
    Result result = run(allArgs());
    ASSERT_EQ(result.status, 0) << result.out;

    ASSERT_EQ(g2d.commands.size(), 1u);
    const statora::FakeG2dDevice::Command& task = g2d.commands[0];
    EXPECT_EQ(task.request, statora::kG2dCmdMixerTask);
    ASSERT_EQ(task.jobs.size(), 16u);
    ASSERT_EQ(ion.allocations.size(), 32u);
    ASSERT_EQ(dmabuf.syncs.size(), 32u);
    for (int j = 0; j < kJobs; ++j) {
        SCOPED_TRACE("job " + std::to_string(j));
        const Group& group = groupOf(j);
        // Each job allocates its destination, then its source.
        const auto& dst = ion.allocations[2 * j];
        const auto& src = ion.allocations[2 * j + 1];
        EXPECT_EQ(dst.length, destinationBytes(j));
        EXPECT_EQ(src.length, group.sourceBytes);
        for (const auto& allocation : {dst, src}) {
            EXPECT_EQ(allocation.heapMask, blit::kIonHeapMaskNoIommu);
            EXPECT_EQ(allocation.flags, blit::kIonFlagCached);
        }

        statora::G2dMixerJob expected = {};
        expected.op = 2;
        expected.src.color = 0xEE8899;
        expected.src.format = group.format;
        expected.src.width = group.width;
        expected.src.height = group.height;
        expected.src.clip = {0, 0, group.width, group.height};
        expected.src.alpha = 170;
        expected.src.fd = src.fd;
        expected.dst.color = 0xEE8899;
        expected.dst.format = group.format;
        expected.dst.width = kWidths[j];
        expected.dst.height = kHeights[j];
        expected.dst.clip = {0, 0, kWidths[j], kHeights[j]};
        expected.dst.alpha = 255;
        expected.dst.fd = dst.fd;
        EXPECT_EQ(memcmp(&task.jobs[j], &expected, sizeof expected), 0);
        EXPECT_EQ(task.sourceHashes[j],
                  statora::FakeG2dDevice::contentHash(sourceContent(group).data(), group.sourceBytes));

        // Sources are flushed as they are read, destinations as they are saved.
        EXPECT_EQ(dmabuf.syncs[j].fd, src.fd);
        EXPECT_EQ(dmabuf.syncs[kJobs + j].fd, dst.fd);
        EXPECT_EQ(dmabuf.syncs[j].flags, 7u);
        EXPECT_EQ(dmabuf.syncs[kJobs + j].flags, 7u);

        std::string saved = sandbox::readFile(outputName(j));
        ASSERT_EQ(saved.size(), destinationBytes(j));
        std::string label = "mixer job " + std::to_string(j) + "\n";
        std::string filled;
        while (filled.size() < saved.size()) filled += label;
        filled.resize(saved.size());
        EXPECT_TRUE(saved == filled) << saved.substr(0, 32);
    }
    EXPECT_TRUE(sandbox::exists("/tmp/out/rgb/frame0_1920x1080_to_192x108.rgb888"));
    EXPECT_TRUE(sandbox::exists("/tmp/out/nv12/frame12_1280x720_to_2048x2048.nv12"));
    EXPECT_EQ(filesIn("/tmp/out/rgb").size(), 4u);
    EXPECT_EQ(filesIn("/tmp/out/y8").size(), 6u);
    EXPECT_EQ(filesIn("/tmp/out/nv12").size(), 6u);

    EXPECT_THAT(result.out,
                ::testing::StartsWith(hwtest::commandEcho("blitmix", allArgs()) +
                                      "src_rgb_file=/tmp/in/c1080.rgb\n"
                                      "dst_rgb_file=/tmp/out/rgb\nsrc_y8_file=/tmp/in/c720.y8\n"));
    EXPECT_THAT(result.out, HasSubstr("open file /tmp/in/c720.nv12 ok. \nIonFlushCache!\n"));
    EXPECT_THAT(result.out,
                HasSubstr("IonFlushCache!\n[410][blitmix.c][main]G2D_CMD_MIXER_TASK SUCCESSFULL!\n"
                          "save result data to file\nIonFlushCache!\nFrame 0 saved\n"));
    EXPECT_THAT(result.out, EndsWith("IonFlushCache!\nFrame 15 saved\n"));
    expectAllReleased();
}

TEST_F(BlitmixTest, CommandLineErrorsStopBeforeTheEngine) {
    std::string longPath = "/tmp/in/" + std::string(92, 'p');  // 100 characters
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string lines;
    } cases[] = {
        {"option at the end",
         {"-dst_y8_file", "/tmp/out/y8", "-src_rgb_file"},
         "dst_y8_file=/tmp/out/y8\nno file described!!\n"},
        {"path too long",
         {"-src_rgb_file", longPath, "-dst_rgb_file", "/tmp/out/rgb"},
         "-src_rgb_file: path longer than 99 characters\ndst_rgb_file=/tmp/out/rgb\n"},
        {"source without its folder",
         {"-src_y8_file", "/tmp/in/c720.y8", "-dst_rgb_file", "/tmp/out/rgb"},
         "src_y8_file=/tmp/in/c720.y8\ndst_rgb_file=/tmp/out/rgb\n-src_y8_file needs an output folder: "
         "-dst_y8_file\n"},
        {"empty folder",
         {"-src_nv12_file", "/tmp/in/c720.nv12", "-dst_nv12_file", ""},
         "src_nv12_file=/tmp/in/c720.nv12\ndst_nv12_file=\n-src_nv12_file needs an output folder: "
         "-dst_nv12_file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result result = run(c.args);
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(result.out, hwtest::commandEcho("blitmix", c.args) + c.lines + kParseFailure);
    }
    EXPECT_TRUE(ion.allocations.empty());
    EXPECT_TRUE(g2d.commands.empty());
    expectAllReleased();
}

TEST_F(BlitmixTest, APathOfNinetyNineCharactersIsTaken) {
    std::string path = "/tmp/in/" + std::string(91, 'p');
    sandbox::writeFile(path, "short");
    Result result = run({"-src_rgb_file", path, "-dst_rgb_file", "/tmp/gone"});
    EXPECT_THAT(result.out, HasSubstr("src_rgb_file=" + path + "\n"));
    EXPECT_THAT(result.out, HasSubstr("open file " + path + " ok. \n"));
    // Job 4 has no source file.
    EXPECT_THAT(result.out, EndsWith("open file  fail. \n"));
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(ion.allocations.size(), 10u);
    EXPECT_TRUE(g2d.commands.empty());
    expectAllReleased();
}

TEST_F(BlitmixTest, FailedBuffersStopTheRun) {
    struct Case {
        const char* what;
        std::function<void(blit::FakeIonDevice&)> setUp;
        std::string line;
    } cases[] = {
        {"first allocation", [](blit::FakeIonDevice& ion) { ion.failAllocationAt = 1; },
         "ion_memory_request dst fd failed! (job 0)\n"},
        {"source of job 1", [](blit::FakeIonDevice& ion) { ion.failAllocationAt = 4; },
         "ion_memory_request src fd failed! (job 1)\n"},
        {"last allocation", [](blit::FakeIonDevice& ion) { ion.failAllocationAt = 32; },
         "ion_memory_request src fd failed! (job 15)\n"},
        {"mapping of job 3's destination", [](blit::FakeIonDevice& ion) { ion.failMapAt = 7; },
         "ion_memory_request dst fd failed! (job 3)\n"},
        {"allocator does not open", [](blit::FakeIonDevice& ion) { ion.failOpen = true; },
         "[ion_open]: success fd = -1\nion_memory_request dst fd failed! (job 0)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blit::FakeIonDevice fresh;
        c.setUp(fresh);
        Result result = runOn(fresh, allArgs());
        EXPECT_EQ(result.status, 255);
        EXPECT_THAT(result.out, EndsWith(c.line));
        EXPECT_EQ(fresh.openDescriptors(), 0u);
        EXPECT_EQ(fresh.liveMappings(), 0);
    }
    EXPECT_TRUE(g2d.commands.empty());
    EXPECT_FALSE(g2d.isOpen());
}

TEST_F(BlitmixTest, EngineThatDoesNotOpen) {
    g2d.failOpen = true;
    Result result = run(allArgs());
    EXPECT_EQ(result.status, 255);
    EXPECT_THAT(result.out, EndsWith("dst_nv12_file=/tmp/out/nv12\nopen g2d device fail!\n"));
    EXPECT_TRUE(ion.allocations.empty());
}

TEST_F(BlitmixTest, FailedMixerTaskSavesNothing) {
    g2d.failCommand = true;
    dmabuf.fail = true;
    Result result = run(allArgs());
    EXPECT_EQ(result.status, 255);
    EXPECT_THAT(result.out, EndsWith("IonFlushCache!\nDMA_BUF_IOCTL_SYNC failed \n"
                                     "[406][blitmix.c][main]G2D_CMD_MIXER_TASK failure!\n"));
    EXPECT_EQ(dmabuf.syncs.size(), 16u);  // the sources, whose sync failed: the run goes on
    EXPECT_EQ(g2d.commands.size(), 1u);
    for (const Group& group : kGroups) EXPECT_TRUE(filesIn(group.folder).empty()) << group.folder;
    expectAllReleased();
}

TEST_F(BlitmixTest, OutputFolderThatIsMissing) {
    std::vector<std::string> args = allArgs();
    args.back() = "/tmp/out/gone";
    Result result = run(args);
    EXPECT_EQ(result.status, 255);
    EXPECT_THAT(result.out,
                EndsWith("Frame 9 saved\nopen file /tmp/out/gone/frame10_1280x720_to_1280x800.nv12 fail.\n"));
    EXPECT_EQ(filesIn("/tmp/out/y8").size(), 6u);
    expectAllReleased();
}

TEST(BlitmixProgram, NeedsTheEngine) {
    sandbox::RunResult result = sandbox::run({BLITMIX_BIN});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, std::string(BLITMIX_BIN) + " \nopen g2d device fail!\n");
}

TEST(BlitmixProgram, RunsOnTheFakeDevices) {
    std::vector<std::string> argv{BLITMIX_BIN};
    for (const Group& group : kGroups) {
        sandbox::writeFile(group.file, sourceContent(group));
        sandbox::makeDirs(group.folder);
        argv.insert(argv.end(), {group.srcOption, group.file, group.dstOption, group.folder});
    }
    sandbox::RunResult result =
        sandbox::run(argv, "", {"KAVLON_ION=fake", "KAVLON_DMABUF=fake", "KAVLON_G2D=fake:/tmp/g2d.log"});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_THAT(result.out, EndsWith("Frame 15 saved\n"));
    EXPECT_EQ(sandbox::readFile(outputName(7)).substr(0, 12), "mixer job 7\n");
    std::string log = sandbox::readFile("/tmp/g2d.log");
    EXPECT_THAT(log,
                ::testing::StartsWith("mixer task: 16 jobs\njob 0: op 2 flag 0 format 9 1920x1080 clip 0,0 "
                                      "1920x1080 colour 0xee8899 alpha 170 fd "));
    EXPECT_THAT(log, HasSubstr("job 15: op 2 flag 0 format 41 1280x720 "));
    EXPECT_THAT(log, Not(HasSubstr("bad buffer")));
}

}  // namespace
}  // namespace blitmix
