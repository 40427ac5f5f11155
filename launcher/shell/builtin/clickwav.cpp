// Writes the built-in theme's key click: a 40 ms tap (a short noise burst
// into a falling 1.8 kHz tone, each dying away fast), 16-bit mono PCM at
// 22050 Hz, as a WAV file. Run by the build.
//
//   portico_clickwav FILE
#include <stdint.h>
#include <stdio.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <system_error>
#include <vector>

namespace {

constexpr uint32_t kRate = 22050;
constexpr double kSeconds = 0.040;

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

std::vector<int16_t> click() {
    const int count = static_cast<int>(kRate * kSeconds);
    std::vector<int16_t> samples(static_cast<size_t>(count));
    uint32_t noise = 0x1234567u;
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        noise = noise * 1664525u + 1013904223u;
        double burst = (static_cast<double>(noise >> 8) / (1u << 24) * 2 - 1) * std::exp(-t / 0.0015);
        phase += 2 * std::numbers::pi * (1800 - 6000 * t) / kRate;
        double tone = std::sin(phase) * std::exp(-t / 0.008);
        double fadeIn = std::fmin(1.0, i / 8.0);
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(fadeIn * (0.35 * burst + 0.55 * tone) * 32767);
    }
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: portico_clickwav FILE\n", stderr);
        return 2;
    }
    std::vector<int16_t> samples = click();
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    put32(out, 36 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataSize);
    for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));

    std::filesystem::path path = argv[1];
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    FILE* file = fopen(argv[1], "wb");
    bool ok = file && fwrite(out.data(), 1, out.size(), file) == out.size();
    if (file && fclose(file) != 0)
        ok = false;
    if (!ok) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
