#include "statora/disp_fake.h"

#include <errno.h>
#include <string.h>

#include <sstream>

#include "statora/statefile.h"

namespace statora {
namespace {

std::string toHex(const std::vector<unsigned char>& bytes) {
    if (bytes.empty())
        return "-";
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool fromHex(const std::string& text, std::vector<unsigned char>* bytes) {
    bytes->clear();
    if (text == "-")
        return true;
    if (text.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes->push_back(static_cast<unsigned char>(hi << 4 | lo));
    }
    return true;
}

std::string format(const FakeDispState& s) {
    std::ostringstream out;
    out << "open-fails " << (s.openFails ? 1 : 0) << "\nfail";
    for (unsigned long r : s.failing) out << ' ' << r;
    out << "\nbrightness " << s.brightness << "\nlayer-size " << s.layerSize << '\n';
    for (const auto& [key, config] : s.layers)
        out << "layer " << key.first << ' ' << key.second << ' ' << toHex(config) << '\n';
    out << "opens " << s.opens << '\n';
    for (const FakeDispCall& c : s.calls) {
        out << "request " << c.fd << ' ' << c.request;
        for (unsigned long a : c.args) out << ' ' << a;
        out << ' ' << c.size << ' ' << toHex(c.buffer) << '\n';
    }
    for (int fd : s.closed) out << "close " << fd << '\n';
    return out.str();
}

bool parse(const std::string& text, FakeDispState* s) {
    *s = FakeDispState{};
    return parseStateLines(text, [&](const std::string& word, std::istream& words) {
        if (word == "open-fails") {
            int v = 0;
            bool ok = static_cast<bool>(words >> v);
            s->openFails = v != 0;
            return ok;
        }
        if (word == "fail") {
            for (unsigned long r; words >> r;) s->failing.insert(r);
            return true;
        }
        if (word == "brightness")
            return static_cast<bool>(words >> s->brightness);
        if (word == "layer-size")
            return static_cast<bool>(words >> s->layerSize);
        if (word == "layer") {
            uint32_t channel = 0, layer = 0;
            std::string hex;
            return words >> channel >> layer >> hex && fromHex(hex, &s->layers[{channel, layer}]);
        }
        if (word == "opens")
            return static_cast<bool>(words >> s->opens);
        if (word == "request") {
            FakeDispCall c;
            std::string hex;
            bool ok = words >> c.fd >> c.request >> c.args[0] >> c.args[1] >> c.args[2] >> c.args[3] >>
                          c.size >> hex &&
                      fromHex(hex, &c.buffer);
            s->calls.push_back(std::move(c));
            return ok;
        }
        if (word == "close") {
            int fd = -1;
            bool ok = static_cast<bool>(words >> fd);
            s->closed.push_back(fd);
            return ok;
        }
        return false;
    });
}

const StateFormat<FakeDispState> kFormat = {parse, format};

class FakeDispDriver : public DispDriver {
public:
    explicit FakeDispDriver(std::string path) : path_(std::move(path)) {}

    int open() override {
        int result = -1, err = 0;
        bool edited = editFakeDispState(path_, [&](FakeDispState& s) {
            if (s.openFails) {
                err = ENOENT;
                return;
            }
            result = 100 + ++s.opens;
        });
        return finish(edited, result, err);
    }

    int request(int fd, unsigned long request, const unsigned long args[4]) override {
        int result = -1, err = 0;
        bool edited = editFakeDispState(path_, [&](FakeDispState& s) {
            s.calls.push_back(call(fd, request, args, 0));
            if (s.failing.count(request)) {
                err = EINVAL;
            } else if (request == DISP_LCD_SET_BRIGHTNESS) {
                s.brightness = static_cast<int>(args[1]);
                result = 0;
            } else if (request == DISP_LCD_GET_BRIGHTNESS) {
                result = s.brightness;
            } else {
                err = ENOTTY;
            }
        });
        return finish(edited, result, err);
    }

    int bufferRequest(int fd, unsigned long request, const unsigned long args[4], size_t size) override {
        int result = -1, err = 0;
        auto* buffer = reinterpret_cast<unsigned char*>(args[1]);
        bool edited = editFakeDispState(path_, [&](FakeDispState& s) {
            s.calls.push_back(call(fd, request, args, size));
            if (s.failing.count(request)) {
                err = EINVAL;
            } else {
                err = answerDispLayerRequest(&s.layers, s.layerSize, request, buffer, size);
                result = err ? -1 : 0;
            }
        });
        return finish(edited, result, err);
    }

    void close(int fd) override {
        editFakeDispState(path_, [&](FakeDispState& s) { s.closed.push_back(fd); });
    }

private:
    static FakeDispCall call(int fd, unsigned long request, const unsigned long args[4], size_t size) {
        FakeDispCall c;
        c.fd = fd;
        c.request = request;
        memcpy(c.args, args, sizeof c.args);
        c.size = size;
        if (size > 0 && args[1])
            c.buffer.assign(reinterpret_cast<const unsigned char*>(args[1]),
                            reinterpret_cast<const unsigned char*>(args[1]) + size);
        return c;
    }

    static int finish(bool edited, int result, int err) {
        if (!edited) {
            errno = EIO;
            return -1;
        }
        if (result < 0)
            errno = err;
        return result;
    }

    std::string path_;
};

}  // namespace

int answerDispLayerRequest(DispLayers* layers, size_t layerSize, unsigned long request, unsigned char* buffer,
                           size_t size) {
    if (request != DISP_LAYER_GET_CONFIG && request != DISP_LAYER_SET_CONFIG)
        return ENOTTY;
    // The driver copies its whole configuration, and finds the layer by
    // the channel and number at the buffer's start.
    if (!buffer || size < layerSize || layerSize < 8)
        return EFAULT;
    const auto key = std::make_pair(static_cast<uint32_t>(dispLayerGet(buffer, DISP_LAYER_CHANNEL)),
                                    static_cast<uint32_t>(dispLayerGet(buffer, DISP_LAYER_ID)));
    std::vector<unsigned char>& config = (*layers)[key];
    if (config.size() != layerSize) {
        config.assign(layerSize, 0);
        dispLayerSet(config.data(), DISP_LAYER_CHANNEL, key.first);
        dispLayerSet(config.data(), DISP_LAYER_ID, key.second);
    }
    if (request == DISP_LAYER_GET_CONFIG)
        memcpy(buffer, config.data(), layerSize);
    else
        config.assign(buffer, buffer + layerSize);
    return 0;
}

std::string dispLayerText(const unsigned char* config) {
    std::string text;
    for (const DispLayerPlace& place : kDispLayerFields) {
        if (!text.empty())
            text += ' ';
        text += place.name;
        text += '=';
        text += std::to_string(dispLayerGet(config, place.field));
    }
    return text;
}

bool readFakeDispState(const std::string& path, FakeDispState* state) {
    return readState(path, kFormat, state);
}

bool editFakeDispState(const std::string& path, const std::function<void(FakeDispState&)>& edit) {
    return editState(path, kFormat, edit);
}

std::unique_ptr<DispDriver> makeFakeDispDriver(const std::string& path, std::string* error) {
    if (path.empty()) {
        *error = "the fake driver needs a state file (fake:FILE)";
        return nullptr;
    }
    return std::make_unique<FakeDispDriver>(path);
}

}  // namespace statora
