// A stand-in for the program behind an app widget, as the music service is
// for its widget: it reads the package's config.json, makes the canvas file
// ("canvasv", canvaswidth x canvasheight pixels of canvasbpp) filled with
// one colour through a shared mapping, makes the command FIFO ("cmd",
// mode 0666) when it is missing and reads it. "ready" on standard output
// says both are there; every command read is copied to standard output as
// it came. It runs until it is killed.
//   veilpane_test_producer CONFIG.json COLOUR   (hexadecimal; RGB565 for 16 bits)
#include <cjson/cJSON.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

std::string readAll(const char* path) {
    std::string text;
    FILE* file = fopen(path, "rb");
    if (!file)
        return text;
    char block[4096];
    for (size_t n; (n = fread(block, 1, sizeof block, file)) > 0;) text.append(block, n);
    fclose(file);
    return text;
}

void say(const char* text, size_t n) {
    while (n > 0) {
        ssize_t w = write(1, text, n);
        if (w <= 0)
            return;
        text += w;
        n -= static_cast<size_t>(w);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s CONFIG.json COLOUR\n", argv[0]);
        return 2;
    }
    cJSON* doc = cJSON_Parse(readAll(argv[1]).c_str());
    const cJSON* cmd = cJSON_GetObjectItem(doc, "cmd");
    const cJSON* canvas = cJSON_GetObjectItem(doc, "canvasv");
    const int width = cJSON_GetObjectItem(doc, "canvaswidth")->valueint;
    const int height = cJSON_GetObjectItem(doc, "canvasheight")->valueint;
    const int bpp = cJSON_GetObjectItem(doc, "canvasbpp")->valueint;
    const uint32_t colour = static_cast<uint32_t>(strtoul(argv[2], nullptr, 16));
    const size_t pixels = static_cast<size_t>(width) * height, bytes = pixels * (bpp == 16 ? 2 : 4);

    int fd = open(canvas->valuestring, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        perror(canvas->valuestring);
        return 1;
    }
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) {
        perror("mmap");
        return 1;
    }
    for (size_t i = 0; i < pixels; ++i) {
        if (bpp == 16)
            static_cast<uint16_t*>(mapped)[i] = static_cast<uint16_t>(colour);
        else
            static_cast<uint32_t*>(mapped)[i] = colour;
    }

    if (mkfifo(cmd->valuestring, 0666) != 0 && errno != EEXIST) {
        perror(cmd->valuestring);
        return 1;
    }
    // Open for reading without waiting for a writer: the reader is there
    // from now on.
    int fifo = open(cmd->valuestring, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fifo < 0) {
        perror(cmd->valuestring);
        return 1;
    }
    cJSON_Delete(doc);
    say("ready\n", 6);
    for (;;) {
        pollfd p{fifo, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char text[320];
        ssize_t n = read(fifo, text, sizeof text);
        if (n > 0)
            say(text, static_cast<size_t>(n));
        else if (n == 0)
            usleep(10000);  // no writer at the moment: poll reports POLLHUP until one comes
    }
}
