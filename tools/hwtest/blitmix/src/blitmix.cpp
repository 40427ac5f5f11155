#include "blitmix.h"

#include <stdint.h>
#include <string.h>

#include <string>

#include "blit/command_line.h"
#include "blit/engine.h"
#include "blit/ion_buffer.h"

namespace blitmix {

namespace {

constexpr int kFail = 255;
constexpr size_t kPathMax = 99;  // paths fill slots of 100 bytes

// A group of jobs sharing a source file, an output folder and a format.
struct Group {
    int first;
    int last;
    uint32_t format;
    uint32_t width;  // source image and clip
    uint32_t height;
    uint64_t sourceBytes;
    uint32_t bytesPerPixel;  // of the destination
    const char* suffix;
    const char* srcOption;
    const char* dstOption;
};

constexpr Group kGroups[] = {
    {0, 3, 9, 1920, 1080, 6220800, 3, "rgb888", "-src_rgb_file", "-dst_rgb_file"},
    {4, 9, 48, 1280, 720, 921600, 1, "y8", "-src_y8_file", "-dst_y8_file"},
    {10, 15, 41, 1280, 720, 1843200, 2, "nv12", "-src_nv12_file", "-dst_nv12_file"},
};
constexpr int kGroupCount = sizeof kGroups / sizeof kGroups[0];

constexpr uint32_t kDstWidths[kJobs] = {192,  154,  108,  321,  447,  960, 241, 320,
                                        1920, 1439, 1280, 1920, 2048, 720, 800, 480};
constexpr uint32_t kDstHeights[kJobs] = {108,  87,  70,  217,  213,  640, 840, 240,
                                         1080, 777, 800, 1080, 2048, 480, 480, 240};

constexpr uint32_t kColour = 0xEE8899;

const Group& groupOf(int job) {
    for (const Group& group : kGroups)
        if (job <= group.last)
            return group;
    return kGroups[kGroupCount - 1];
}

struct Paths {
    std::string src[kGroupCount];
    std::string dst[kGroupCount];
    bool srcGiven[kGroupCount] = {};
};

// Takes one option's path; false on an error (reported).
bool takeOption(FILE* out, const char* option, int* i, int argc, char** argv, std::string* slot) {
    if (*i + 1 >= argc) {
        fprintf(out, "no file described!!\n");
        return false;
    }
    ++*i;
    if (!blit::takePath(out, option, argv[*i], kPathMax, slot))
        return false;
    fprintf(out, "%s=%s\n", option + 1, slot->c_str());
    return true;
}

bool parseCommandLine(FILE* out, int argc, char** argv, Paths* paths) {
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        for (int g = 0; g < kGroupCount; ++g) {
            if (strcmp(argv[i], kGroups[g].srcOption) == 0) {
                bool taken = takeOption(out, kGroups[g].srcOption, &i, argc, argv, &paths->src[g]);
                paths->srcGiven[g] = paths->srcGiven[g] || taken;
                ok = taken && ok;
                break;
            }
            if (strcmp(argv[i], kGroups[g].dstOption) == 0) {
                ok = takeOption(out, kGroups[g].dstOption, &i, argc, argv, &paths->dst[g]) && ok;
                break;
            }
        }
    }
    // Without its folder a group's results would land in the root folder.
    for (int g = 0; g < kGroupCount; ++g) {
        if (paths->srcGiven[g] && paths->dst[g].empty()) {
            fprintf(out, "%s needs an output folder: %s\n", kGroups[g].srcOption, kGroups[g].dstOption);
            ok = false;
        }
    }
    if (!ok) {
        fprintf(out,
                "example : ./blitmix -src_rgb_file /mnt/UDISK/c1080_good.rgb -dst_rgb_file /mnt/UDISK \n");
        fprintf(out, "parse_command fail\n");
    }
    return ok;
}

void setImage(statora::G2dImage* image, uint32_t format, uint32_t width, uint32_t height, int fd) {
    image->format = format;
    image->width = width;
    image->height = height;
    image->clip = {0, 0, width, height};
    image->fd = fd;
}

std::string outputName(const std::string& folder, int job, const Group& group) {
    char name[64];
    snprintf(name, sizeof name, "/frame%d_%ux%u_to_%ux%u.%s", job, group.width, group.height, kDstWidths[job],
             kDstHeights[job], group.suffix);
    return folder + name;
}

// The run once the engine is open; the buffers are released by the caller.
class Run {
public:
    Run(const blit::Devices& devices, FILE* out, int g2dFd) : devices_(devices), out_(out), g2dFd_(g2dFd) {}
    ~Run() {
        for (blit::IonBuffer& buffer : dst_) ion_.release(&buffer);
        for (blit::IonBuffer& buffer : src_) ion_.release(&buffer);
        ion_.closeAllocator();
    }

    int prepare(const Paths& paths);
    int submit();
    int save(const Paths& paths);

private:
    void flushCache(const blit::IonBuffer& buffer) {
        fprintf(out_, "IonFlushCache!\n");
        if (devices_.dmabuf.sync(buffer.fd, blit::kDmaBufSyncFlush) != 0)
            fprintf(out_, "DMA_BUF_IOCTL_SYNC failed \n");
    }

    const blit::Devices& devices_;
    FILE* out_;
    int g2dFd_;
    blit::IonSession ion_{devices_.ion, out_};
    statora::G2dMixerJob jobs_[kJobs] = {};
    blit::IonBuffer src_[kJobs];
    blit::IonBuffer dst_[kJobs];
};

int Run::prepare(const Paths& paths) {
    statora::G2dMixerJob model = {};
    model.op = statora::kG2dMixerBitblt;
    model.blitFlag = 0;
    model.src.color = kColour;
    model.src.alpha = 170;
    model.src.mode = 0;
    model.dst.color = kColour;
    model.dst.alpha = 255;
    model.dst.mode = 0;

    for (int i = 0; i < kJobs; ++i) {
        const Group& group = groupOf(i);
        int g = static_cast<int>(&group - kGroups);
        statora::G2dMixerJob& job = jobs_[i];
        job = model;
        uint64_t dstBytes = uint64_t{kDstWidths[i]} * kDstHeights[i] * group.bytesPerPixel;
        if (ion_.ion_memory_request(&dst_[i], dstBytes) <= 0) {
            fprintf(out_, "ion_memory_request dst fd failed! (job %d)\n", i);
            return kFail;
        }
        if (ion_.ion_memory_request(&src_[i], group.sourceBytes) <= 0) {
            fprintf(out_, "ion_memory_request src fd failed! (job %d)\n", i);
            return kFail;
        }
        setImage(&job.src, group.format, group.width, group.height, src_[i].fd);
        setImage(&job.dst, group.format, kDstWidths[i], kDstHeights[i], dst_[i].fd);

        const char* name = paths.src[g].c_str();
        FILE* file = fopen(name, "rb");
        if (!file) {
            fprintf(out_, "open file %s fail. \n", name);
            return kFail;
        }
        fprintf(out_, "open file %s ok. \n", name);
        // A shorter file leaves the rest of the buffer as allocated.
        size_t got = fread(src_[i].address, 1, group.sourceBytes, file);
        (void)got;
        fclose(file);
        flushCache(src_[i]);
    }
    return 0;
}

int Run::submit() {
    statora::G2dMixerTaskArg arg{reinterpret_cast<uintptr_t>(jobs_), kJobs};
    if (devices_.g2d.command(g2dFd_, statora::kG2dCmdMixerTask, &arg) < 0) {
        fprintf(out_, "[%d][%s][%s]G2D_CMD_MIXER_TASK failure!\n", 406, "blitmix.c", "main");
        return kFail;
    }
    fprintf(out_, "[%d][%s][%s]G2D_CMD_MIXER_TASK SUCCESSFULL!\n", 410, "blitmix.c", "main");
    return 0;
}

int Run::save(const Paths& paths) {
    fprintf(out_, "save result data to file\n");
    for (int j = 0; j < kJobs; ++j) {
        const Group& group = groupOf(j);
        std::string name = outputName(paths.dst[&group - kGroups], j, group);
        FILE* file = fopen(name.c_str(), "wb+");
        if (!file) {
            fprintf(out_, "open file %s fail.\n", name.c_str());
            return kFail;
        }
        bool written = fwrite(dst_[j].address, dst_[j].length, 1, file) == 1;
        written = fclose(file) == 0 && written;
        if (!written) {
            fprintf(out_, "write file %s fail.\n", name.c_str());
            return kFail;
        }
        flushCache(dst_[j]);
        fprintf(out_, "Frame %d saved\n", j);
    }
    return 0;
}

}  // namespace

int runBlitmix(int argc, char** argv, const blit::Devices& devices, FILE* out) {
    blit::echoCommandLine(out, argc, argv);
    Paths paths;
    if (!parseCommandLine(out, argc, argv, &paths))
        return kFail;

    return blit::runOnEngine(devices.g2d, out, [&](int g2dFd) {
        Run run(devices, out, g2dFd);
        int status = run.prepare(paths);
        if (status == 0)
            status = run.submit();
        if (status == 0)
            status = run.save(paths);
        return status;
    });
}

}  // namespace blitmix
