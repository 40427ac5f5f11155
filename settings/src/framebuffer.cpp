#include "statora/framebuffer.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "statora/backend.h"

namespace statora {

FrameBuffer::~FrameBuffer() {
    close();
}

void* FrameBuffer::map(size_t length) {
    if (fd_ < 0) {
        errno = EBADF;
        return nullptr;
    }
    void* at = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    return at == MAP_FAILED ? nullptr : at;
}

bool FrameBuffer::memoryLength(size_t* length) {
    fb_fix_screeninfo fix{};
    if (!fixedInfo(&fix))
        return false;
    *length = fix.smem_len;
    return true;
}

void FrameBuffer::unmap(void* address, size_t length) {
    if (address)
        ::munmap(address, length);
}

void FrameBuffer::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

namespace {

class DeviceFrameBuffer : public FrameBuffer {
public:
    bool open(bool writable) override {
        close();
        fd_ = ::open(kFrameBufferDevice, (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        return fd_ >= 0;
    }
    bool variableInfo(fb_var_screeninfo* info) override {
        return ::ioctl(fd_, FBIOGET_VSCREENINFO, info) == 0;
    }
    bool fixedInfo(fb_fix_screeninfo* info) override { return ::ioctl(fd_, FBIOGET_FSCREENINFO, info) == 0; }
    bool pan(const fb_var_screeninfo& info) override {
        fb_var_screeninfo request = info;
        return ::ioctl(fd_, FBIOPAN_DISPLAY, &request) == 0;
    }
};

// The live mappings of fake frame buffers, for the fake 2D engine, which is
// handed physical addresses.
struct FakeMapping {
    uint64_t physical;
    void* address;
    size_t length;
};

std::mutex sMappingsLock;
std::vector<FakeMapping> sMappings;

void registerMapping(uint64_t physical, void* address, size_t length) {
    std::lock_guard<std::mutex> hold(sMappingsLock);
    sMappings.push_back({physical, address, length});
}

void forgetMapping(void* address) {
    std::lock_guard<std::mutex> hold(sMappingsLock);
    for (auto it = sMappings.begin(); it != sMappings.end(); ++it) {
        if (it->address == address) {
            sMappings.erase(it);
            return;
        }
    }
}

struct FakeDescription {
    unsigned width = 0, height = 0, bitsPerPixel = 0, yoffset = 0;
    size_t memory = 0;
    uint64_t physical = kFakeFrameBufferPhysical;
    std::string file, pans;
    bool panFails = false;
};

bool readNumber(std::string_view text, unsigned long long* value) {
    if (text.empty() || text.size() > 19)
        return false;
    unsigned long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    *value = v;
    return true;
}

// Hexadecimal digits, with or without "0x".
bool readHex(std::string_view text, uint64_t* value) {
    if (text.substr(0, 2) == "0x")
        text.remove_prefix(2);
    if (text.empty() || text.size() > 16)
        return false;
    uint64_t v = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        v = v << 4 | static_cast<unsigned>(digit);
    }
    *value = v;
    return true;
}

bool readUnsigned(std::string_view text, unsigned* value) {
    unsigned long long v;
    if (!readNumber(text, &v) || v > 1u << 20)
        return false;
    *value = static_cast<unsigned>(v);
    return true;
}

// "WxHxBPP" then ",key=value" or ",panfail" items.
bool parseFake(std::string_view arg, FakeDescription* d, std::string* error) {
    std::string_view rest = arg;
    size_t comma = rest.find(',');
    std::string_view size = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    size_t x1 = size.find('x');
    size_t x2 = x1 == std::string_view::npos ? x1 : size.find('x', x1 + 1);
    if (x2 == std::string_view::npos || !readUnsigned(size.substr(0, x1), &d->width) ||
        !readUnsigned(size.substr(x1 + 1, x2 - x1 - 1), &d->height) ||
        !readUnsigned(size.substr(x2 + 1), &d->bitsPerPixel) || d->width == 0 || d->height == 0 ||
        (d->bitsPerPixel != 16 && d->bitsPerPixel != 32)) {
        *error = "want WIDTHxHEIGHTxBPP with a size above 0 and 16 or 32 bits per pixel, not \"" +
                 std::string(size) + "\"";
        return false;
    }
    d->memory = static_cast<size_t>(d->width) * d->height * (d->bitsPerPixel / 8);
    while (!rest.empty()) {
        comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        size_t eq = item.find('=');
        std::string_view key = item.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
        unsigned long long number;
        bool ok = true;
        if (key == "panfail" && eq == std::string_view::npos)
            d->panFails = true;
        else if (key == "mem")
            ok = readNumber(value, &number) && number > 0 && (d->memory = number, true);
        else if (key == "yoffset")
            ok = readUnsigned(value, &d->yoffset);
        else if (key == "phys")
            ok = readHex(value, &d->physical);
        else if (key == "file")
            ok = !(d->file = value).empty();
        else if (key == "pans")
            ok = !(d->pans = value).empty();
        else
            ok = false;
        if (!ok) {
            *error = "cannot read \"" + std::string(item) + "\"";
            return false;
        }
    }
    return true;
}

class FakeFrameBuffer : public FrameBuffer {
public:
    explicit FakeFrameBuffer(FakeDescription d) : d_(std::move(d)) {}

    bool open(bool) override {
        close();
        int fd = d_.file.empty() ? ::memfd_create("fake-fb", MFD_CLOEXEC)
                                 : ::open(d_.file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        if (::ftruncate(fd, static_cast<off_t>(d_.memory)) != 0) {
            int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        fd_ = fd;
        return true;
    }
    bool variableInfo(fb_var_screeninfo* info) override {
        if (!usable())
            return false;
        *info = fb_var_screeninfo{};
        info->xres = info->xres_virtual = d_.width;
        info->yres = d_.height;
        info->yres_virtual = static_cast<unsigned>(d_.memory / lineLength());
        info->yoffset = d_.yoffset;
        info->bits_per_pixel = d_.bitsPerPixel;
        if (d_.bitsPerPixel == 16)
            info->red = {11, 5, 0}, info->green = {5, 6, 0}, info->blue = {0, 5, 0};
        else
            info->red = {16, 8, 0}, info->green = {8, 8, 0}, info->blue = {0, 8, 0},
            info->transp = {24, 8, 0};
        return true;
    }
    bool fixedInfo(fb_fix_screeninfo* info) override {
        if (!usable())
            return false;
        *info = fb_fix_screeninfo{};
        memcpy(info->id, "fake", 5);
        info->smem_start = static_cast<unsigned long>(d_.physical);
        info->smem_len = static_cast<uint32_t>(d_.memory);
        info->line_length = static_cast<uint32_t>(lineLength());
        info->type = FB_TYPE_PACKED_PIXELS;
        info->visual = FB_VISUAL_TRUECOLOR;
        return true;
    }
    void* map(size_t length) override {
        void* at = FrameBuffer::map(length);
        if (at)
            registerMapping(d_.physical, at, length);
        return at;
    }
    void unmap(void* address, size_t length) override {
        forgetMapping(address);
        FrameBuffer::unmap(address, length);
    }
    bool pan(const fb_var_screeninfo& info) override {
        if (!usable())
            return false;
        const bool fits =
            info.xoffset == 0 && (static_cast<size_t>(info.yoffset) + d_.height) * lineLength() <= d_.memory;
        const bool done = fits && !d_.panFails;
        record(info, done);
        if (!done) {
            errno = EINVAL;
            return false;
        }
        d_.yoffset = info.yoffset;
        return true;
    }

private:
    bool usable() const {
        if (fd_ < 0)
            errno = EBADF;
        return fd_ >= 0;
    }
    size_t lineLength() const { return static_cast<size_t>(d_.width) * (d_.bitsPerPixel / 8); }
    void record(const fb_var_screeninfo& info, bool done) const {
        if (d_.pans.empty())
            return;
        int saved = errno;
        if (FILE* f = fopen(d_.pans.c_str(), "ae")) {
            fprintf(f, "pan %u %u %s\n", info.xoffset, info.yoffset, done ? "done" : "failed");
            fclose(f);
        }
        errno = saved;
    }

    FakeDescription d_;
};

std::unique_ptr<FrameBuffer> makeDevice(const std::string&, std::string*) {
    return std::make_unique<DeviceFrameBuffer>();
}

std::unique_ptr<FrameBuffer> makeFake(const std::string& arg, std::string* error) {
    FakeDescription d;
    if (!parseFake(arg, &d, error))
        return nullptr;
    return std::make_unique<FakeFrameBuffer>(std::move(d));
}

const Backend<FrameBuffer> kFrameBuffers[] = {
    {"device", makeDevice},
    {"fake", makeFake},
};

}  // namespace

std::unique_ptr<FrameBuffer> makeFrameBuffer(std::string* error) {
    return makeBackend(kFrameBufferVariable, kFrameBuffers, error);
}

void* fakePhysicalMemory(uint64_t address, size_t length) {
    std::lock_guard<std::mutex> hold(sMappingsLock);
    for (const FakeMapping& m : sMappings) {
        if (address >= m.physical && address - m.physical <= m.length &&
            length <= m.length - (address - m.physical))
            return static_cast<unsigned char*>(m.address) + (address - m.physical);
    }
    return nullptr;
}

}  // namespace statora
