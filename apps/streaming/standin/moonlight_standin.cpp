// A stand-in for the outside streaming client, for hosts without it: put on
// the search path as "moonlight", it takes the four commands the front end
// gives and answers like the client:
//   moonlight pair ADDRESS      a PIN to type on the host, then "Succesfully paired"
//   moonlight list ADDRESS      one line "N. NAME" per app
//   moonlight unpair ADDRESS
//   moonlight stream -720|-1080 -fps N -bitrate N -app NAME ADDRESS
//                               streams (does nothing) until it is killed
// MOONLIGHT_STANDIN_SCRIPTS=FOLDER replaces an answer by FOLDER/COMMAND when
// that file exists: each line is printed, except
//   @sleep MS        waits MS milliseconds
//   @waitfile PATH   waits until PATH exists
//   @wait            waits until killed
//   @exit N          ends with status N
// MOONLIGHT_STANDIN_LOG=FILE appends one JSON line per run: {"pid", "argv"
// (the arguments after the program's name), "terminal" (standard output is
// a terminal), "nullInput" (standard input is /dev/null)}.
#include <cjson/cJSON.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

void sleepMs(long ms) {
    timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

void say(const std::string& line) {
    std::string text = line + "\n";
    const char* p = text.c_str();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(STDOUT_FILENO, p, left);
        if (n <= 0)
            return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

[[noreturn]] void waitUntilKilled() {
    for (;;) pause();
}

bool inputIsNull() {
    struct stat in, null;
    return fstat(STDIN_FILENO, &in) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(in.st_mode) &&
           in.st_rdev == null.st_rdev;
}

void record(int argc, char** argv) {
    const char* path = getenv("MOONLIGHT_STANDIN_LOG");
    if (!path || !*path)
        return;
    cJSON* entry = cJSON_CreateObject();
    cJSON_AddNumberToObject(entry, "pid", getpid());
    cJSON* args = cJSON_AddArrayToObject(entry, "argv");
    for (int i = 1; i < argc; ++i) cJSON_AddItemToArray(args, cJSON_CreateString(argv[i]));
    cJSON_AddBoolToObject(entry, "terminal", isatty(STDOUT_FILENO));
    cJSON_AddBoolToObject(entry, "nullInput", inputIsNull());
    char* text = cJSON_PrintUnformatted(entry);
    std::string line = std::string(text) + "\n";
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
        // One write: lines of runs side by side do not mix.
        if (write(fd, line.data(), line.size()) < 0)
            perror(path);
        close(fd);
    }
    free(text);
    cJSON_Delete(entry);
}

// Plays FOLDER/command; false when there is no such script.
bool playScript(const std::string& command) {
    const char* folder = getenv("MOONLIGHT_STANDIN_SCRIPTS");
    if (!folder || !*folder)
        return false;
    std::ifstream script(std::string(folder) + "/" + command);
    if (!script)
        return false;
    std::string line;
    while (std::getline(script, line)) {
        if (line.rfind("@sleep ", 0) == 0) {
            sleepMs(atol(line.c_str() + 7));
        } else if (line.rfind("@waitfile ", 0) == 0) {
            const std::string path = line.substr(10);
            while (access(path.c_str(), F_OK) != 0) sleepMs(10);
        } else if (line == "@wait") {
            waitUntilKilled();
        } else if (line.rfind("@exit ", 0) == 0) {
            exit(atoi(line.c_str() + 6));
        } else {
            say(line);
        }
    }
    return true;
}

// The arguments after an option of the stream command.
std::string optionValue(int argc, char** argv, const char* option) {
    for (int i = 2; i + 1 < argc; ++i)
        if (strcmp(argv[i], option) == 0)
            return argv[i + 1];
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    record(argc, argv);
    if (argc < 3) {
        fprintf(stderr, "usage: moonlight pair|list|unpair|stream ... ADDRESS\n");
        return 1;
    }
    const std::string command = argv[1];
    const std::string host = argv[argc - 1];
    if (command != "pair" && command != "list" && command != "unpair" && command != "stream") {
        fprintf(stderr, "moonlight: unknown command %s\n", command.c_str());
        return 1;
    }
    if (playScript(command))
        return 0;
    if (command == "pair") {
        say("Connecting to " + host + "...");
        say("Please enter the following PIN on the target PC: 4173");
        sleepMs(1500);
        say("Succesfully paired");
    } else if (command == "list") {
        say("Connecting to " + host + "...");
        say("1. Desktop");
        say("2. Steam");
        say("3. Racer 2: Remix");
    } else if (command == "unpair") {
        say("Unpaired from " + host);
    } else {
        say("Streaming " + optionValue(argc, argv, "-app") + " from " + host + " (" + argv[2] + ", " +
            optionValue(argc, argv, "-fps") + " fps, " + optionValue(argc, argv, "-bitrate") + " kbit/s)");
        waitUntilKilled();
    }
    return 0;
}
