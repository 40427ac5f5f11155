#include "blitturn.h"

#include <inttypes.h>
#include <stdlib.h>
#include <string.h>

#include "blit/command_line.h"
#include "blit/engine.h"
#include "blit/ion_buffer.h"

namespace blitturn {

namespace {

constexpr int kFail = 255;
constexpr size_t kPathMax = 63;
constexpr uint64_t kBytesPerPixel = 4;  // whatever the format

long long number(const char* text) {
    return strtoll(text, nullptr, 10);
}

// The options of one command line, read one at a time.
class Parser {
public:
    Parser(FILE* out, int argc, char** argv) : out_(out), argc_(argc), argv_(argv) {}

    bool parse(Options* options) {
        for (i_ = 1; i_ < argc_; ++i_) {
            const char* option = argv_[i_];
            long long v[4];
            if (strcmp(option, "-flag") == 0) {
                if (take(1, "-flag", v))
                    options->flag = static_cast<uint32_t>(v[0]);
            } else if (strcmp(option, "-in_fb") == 0) {
                takeFrame("-in_fb", &options->in);
            } else if (strcmp(option, "-out_fb") == 0) {
                takeFrame("-out_fb", &options->out);
            } else if (strcmp(option, "-src_rect") == 0) {
                takeRect("-src_rect", &options->srcRect);
            } else if (strcmp(option, "-dst_rect") == 0) {
                takeRect("-out_fb", &options->dstRect);
            } else if (strcmp(option, "-src_file") == 0) {
                takeFile("-src_file", &options->srcFile);
            } else if (strcmp(option, "-dst_file") == 0) {
                takeFile("-dst_file", &options->dstFile);
            } else if (strcmp(option, "-lbc") == 0) {
                if (take(1, "-lbc", v))
                    options->lbc = v[0] != 0;
            } else if (strcmp(option, "-cmp_ratio") == 0) {
                if (take(1, "-cmp_ratio", v))
                    options->cmpRatio = static_cast<uint32_t>(v[0]);
            } else if (strcmp(option, "-enc_lossy") == 0) {
                if (take(1, "-enc_lossy", v))
                    options->encLossy = v[0] != 0;
            } else if (strcmp(option, "-dec_lossy") == 0) {
                if (take(1, "-dec_lossy", v))
                    options->decLossy = v[0] != 0;
            }
        }
        if (!ok_) {
            fprintf(
                out_,
                "example : ./test -flag 1024 -lbc 1 -cmp_ratio 400 -enc_lossy 1 -dec_lossy 1 -in_fb 42 1920 "
                "1088 -src_rect 0 0 1920 1088 -out_fb 42 1920 1088 -dst_rect 0 0 1920 1088 -src_file XX "
                "-dst_file XX \n");
            fprintf(out_, "parse_command fail\n");
        }
        return ok_;
    }

private:
    // Takes the option's `count` values; a missing one is its "para err".
    bool take(int count, const char* errorName, long long* values) {
        if (i_ + count >= argc_) {
            error(errorName);
            return false;
        }
        for (int k = 0; k < count; ++k) values[k] = number(argv_[++i_]);
        return true;
    }

    void takeFrame(const char* name, Frame* frame) {
        long long v[3];
        if (!take(3, name, v))
            return;
        // Sides outside 1..8192 would overflow or not fit a buffer.
        if (v[1] <= 0 || v[1] > kMaxSide || v[2] <= 0 || v[2] > kMaxSide) {
            error(name);
            return;
        }
        *frame = {static_cast<uint32_t>(v[0]), static_cast<uint32_t>(v[1]), static_cast<uint32_t>(v[2])};
    }

    void takeRect(const char* errorName, statora::G2dRect* rect) {
        long long v[4];
        if (take(4, errorName, v))
            *rect = {static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<uint32_t>(v[2]),
                     static_cast<uint32_t>(v[3])};
    }

    void takeFile(const char* option, std::string* path) {
        if (i_ + 1 >= argc_) {
            fprintf(out_, "no file described!!\n");
            ok_ = false;
            return;
        }
        if (!blit::takePath(out_, option, argv_[++i_], kPathMax, path)) {
            ok_ = false;
            return;
        }
        fprintf(out_, "%s=%s\n", option + 1, path->c_str());
    }

    void error(const char* name) {
        fprintf(out_, "%s para err!\n", name);
        ok_ = false;
    }

    FILE* out_;
    int argc_;
    char** argv_;
    int i_ = 1;
    bool ok_ = true;
};

void setImage(statora::G2dImage* image, const Frame& frame, const statora::G2dRect& clip, int fd) {
    image->format = frame.format;
    image->width = frame.width;
    image->height = frame.height;
    image->clip = clip;
    image->align[0] = image->align[1] = image->align[2] = 0;
    image->fd = fd;
}

// The run once the engine is open; everything it opened is closed at its end.
class Run {
public:
    Run(const blit::Devices& devices, FILE* out, int g2dFd) : devices_(devices), out_(out), g2dFd_(g2dFd) {}
    ~Run() {
        ion_.release(&src_);
        ion_.release(&dst_);
        if (input_)
            fclose(input_);
        if (output_)
            fclose(output_);
        ion_.closeAllocator();
    }

    int go(const Options& options, const std::function<void(unsigned)>& sleepSeconds);

private:
    // Requests the buffer of one side ("src" or "dst") and opens its file in
    // `mode`: the buffer's descriptor, or -1 once what failed is printed.
    int openSide(const char* side, const std::string& path, const char* mode, uint64_t size,
                 blit::IonBuffer* buffer, FILE** file);

    const blit::Devices& devices_;
    FILE* out_;
    int g2dFd_;
    blit::IonSession ion_{devices_.ion, out_};
    blit::IonBuffer src_;
    blit::IonBuffer dst_;
    FILE* input_ = nullptr;
    FILE* output_ = nullptr;
};

int Run::openSide(const char* side, const std::string& path, const char* mode, uint64_t size,
                  blit::IonBuffer* buffer, FILE** file) {
    fprintf(out_, "ready to open %s file %s \n", side, path.c_str());
    int fd = ion_.ion_memory_request(buffer, size);
    fprintf(out_, "+++%s_fd = %d\n", side, fd);
    if (fd <= 0) {
        fprintf(out_, "ion_memory_request %s fd failed!\n", side);
        return -1;
    }
    *file = fopen(path.c_str(), mode);
    if (!*file) {
        fprintf(out_, "open file %s fail. \n", path.c_str());
        return -1;
    }
    return fd;
}

int Run::go(const Options& o, const std::function<void(unsigned)>& sleepSeconds) {
    uint64_t inSize = uint64_t{o.in.width} * o.in.height * kBytesPerPixel;
    uint64_t outSize = uint64_t{o.out.width} * o.out.height * kBytesPerPixel;
    fprintf(out_, "in_size:%" PRIu64 ", out_size=%" PRIu64 "\n", inSize, outSize);

    int srcFd = openSide("src", o.srcFile, "r", inSize, &src_, &input_);
    if (srcFd < 0)
        return kFail;
    fprintf(out_, "open file %s ok. \n", o.srcFile.c_str());
    // A shorter file leaves the rest of the buffer as allocated.
    size_t blocks = fread(src_.address, inSize, 1, input_);
    fprintf(out_, "read file %s ,ret = %zu \n", o.srcFile.c_str(), blocks);

    int dstFd = openSide("dst", o.dstFile, "wb+", outSize, &dst_, &output_);
    if (dstFd < 0)
        return kFail;

    statora::G2dLbcBlit record = {};
    record.blit.flag = o.flag;
    setImage(&record.blit.src, o.in, o.srcRect, srcFd);
    setImage(&record.blit.dst, o.out, o.dstRect, dstFd);
    record.cmpRatio = o.cmpRatio;
    record.encLossy = o.encLossy;
    record.decLossy = o.decLossy;
    const statora::G2dImage& s = record.blit.src;
    const statora::G2dImage& d = record.blit.dst;
    fprintf(out_, "src:format=0x%x, w=%d, h=%d, x=%d, y=%d, image_w=%d, image_h=%d, align=%d\n\n", s.format,
            s.clip.w, s.clip.h, s.clip.x, s.clip.y, s.width, s.height, 0);
    fprintf(out_, "dst:format=0x%x, img w=%d, h=%d, rect x=%d, y=%d, w=%d, h=%d, align=%d\n\n", d.format,
            d.width, d.height, d.clip.x, d.clip.y, d.clip.w, d.clip.h, 0);
    fprintf(out_, "[G2D] LBC=%d\n", o.lbc ? 1 : 0);
    fflush(out_);
    sleepSeconds(1);

    if (o.lbc) {
        if (devices_.g2d.command(g2dFd_, statora::kG2dCmdLbcRot, &record) < 0) {
            fprintf(out_, "[%d][%s][%s]G2D_CMD_LBC_ROT failure!\n", 412, "g2d_lbc_rot.c", "main");
            return kFail;
        }
        fprintf(out_, "[%d][%s][%s]G2D_CMD_LBC_ROT Successful!\n", 416, "g2d_lbc_rot.c", "main");
    } else {
        if (devices_.g2d.command(g2dFd_, statora::kG2dCmdBitbltH, &record.blit) < 0) {
            fprintf(out_, "[%d][%s][%s]G2D_CMD_BITBLT_H failure!\n", 420, "g2d_lbc_rot.c", "main");
            return kFail;
        }
        fprintf(out_, "[%d][%s][%s]G2D_CMD_BITBLT_H Successful!\n", 424, "g2d_lbc_rot.c", "main");
    }
    fprintf(out_, "save result data to file %s \n", o.dstFile.c_str());
    fprintf(out_, "==out_size=%" PRIu64 ", addr=%p==\n", outSize, dst_.address);
    blocks = fwrite(dst_.address, outSize, 1, output_);
    fprintf(out_, "fwrite,ret=%zu\n", blocks);
    bool written = fclose(output_) == 0 && blocks == 1;
    output_ = nullptr;
    if (!written) {
        fprintf(out_, "write file %s fail.\n", o.dstFile.c_str());
        return kFail;
    }
    return 0;
}

}  // namespace

bool parseCommandLine(FILE* out, int argc, char** argv, Options* options) {
    return Parser(out, argc, argv).parse(options);
}

int runBlitturn(int argc, char** argv, const blit::Devices& devices, FILE* out,
                const std::function<void(unsigned seconds)>& sleepSeconds) {
    blit::echoCommandLine(out, argc, argv);
    Options options;
    if (!parseCommandLine(out, argc, argv, &options))
        return kFail;
    return blit::runOnEngine(devices.g2d, out, [&](int g2dFd) {
        Run run(devices, out, g2dFd);
        return run.go(options, sleepSeconds);
    });
}

}  // namespace blitturn
