// Times tunewell's "set_play_dir" on large folders and a large
// "get_dir_file_list", each beside a floor measured in the same run:
//   - the scan against a bare readdir and stat of each entry, one log line
//     per entry through the same logger and a sort of the names;
//   - the 20,000-track scan against the 5,000-track one (it must grow about
//     linearly);
//   - the list reply, request to parsed reply, against printing and parsing
//     the same list in one process.
#include <cjson/cJSON.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_service.h"
#include "music/client.h"
#include "music/frame.h"
#include "music/item.h"
#include "statora/logger.h"

namespace {

constexpr int kRuns = 7;

double medianMs(const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::string folderOf(int tracks) {
    const std::string folder = "/tmp/bench/" + std::to_string(tracks);
    sandbox::makeDirs(folder);
    for (int i = 0; i < tracks; ++i) {
        char name[64];
        // Names in no particular order, as a card holds them.
        snprintf(name, sizeof name, "/%08x track.mp3", static_cast<unsigned>(i) * 2654435761u);
        int fd = open((folder + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0)
            close(fd);
    }
    return folder;
}

// One request and its whole reply body.
std::string ask(const std::string& body) {
    int fd = music::connectToService();
    if (fd < 0)
        return {};
    music::writeBuffer(fd, body.data(), body.size());
    std::string reply;
    music::readFrame(fd, &reply, INT32_MAX, 30000);
    close(fd);
    return reply;
}

void floorScan(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        struct stat st;
        if (entry->d_name[0] == '.' || fstatat(dirfd(dir), entry->d_name, &st, 0) != 0)
            continue;
        names.emplace_back(entry->d_name);
        tprintf("%s/%s\n", folder.c_str(), entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
}

music::MusicList listOf(const std::string& folder) {
    music::MusicList list;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.')
            list.push_back({entry->d_name, folder + "/" + entry->d_name, 0, 0});
    }
    closedir(dir);
    return list;
}

}  // namespace

int main() {
    tunebench::BenchSandbox box("tunewell_bench");
    if (!box.ok())
        return 1;
    initLogger(1);

    const std::string small = folderOf(5000), large = folderOf(20000);
    std::unique_ptr<sandbox::Background> service = tunebench::startTunewell("tunewell_bench");
    if (!service)
        return 1;

    const double scanSmall = medianMs([&] { ask("{\"cmd\":\"set_play_dir\",\"path\":\"" + small + "\"}"); });
    const double floorSmall = medianMs([&] { floorScan(small); });
    const double scanLarge = medianMs([&] { ask("{\"cmd\":\"set_play_dir\",\"path\":\"" + large + "\"}"); });
    const double floorLarge = medianMs([&] { floorScan(large); });
    printf(
        "set_play_dir, 5000 tracks: %.2f ms; floor (readdir, stat, a log line each, sort) %.2f ms; ratio "
        "%.2f "
        "(target at most 2)\n",
        scanSmall, floorSmall, scanSmall / floorSmall);
    printf(
        "set_play_dir, 20000 tracks: %.2f ms; %.2f times the 5000-track scan (target at most 5); floor %.2f "
        "ms\n",
        scanLarge, scanLarge / scanSmall, floorLarge);

    ask("{\"cmd\":\"set_play_dir\",\"path\":\"" + small + "\"}");
    size_t entries = 0;
    const double reply = medianMs([&] {
        cJSON* root = cJSON_Parse(ask("{\"cmd\":\"get_dir_file_list\"}").c_str());
        entries = static_cast<size_t>(cJSON_GetArraySize(cJSON_GetObjectItem(root, "list")));
        cJSON_Delete(root);
    });
    const music::MusicList list = listOf(small);
    const double floorReply =
        medianMs([&] { cJSON_Delete(cJSON_Parse(music::listReplyText(list).c_str())); });
    printf(
        "get_dir_file_list, %zu entries, request to parsed reply: %.2f ms; floor (print and parse in one "
        "process) %.2f ms; ratio %.2f (target at most 2)\n",
        entries, reply, floorReply, reply / floorReply);

    service->stop();
    return 0;
}
