// tunewell: the background music service. It answers requests on the local
// socket "musicservice", keeps the music lists, plays them through the
// outside player, draws the on-screen display's music widget and runs until
// the quit flag "/tmp/tunewell_quit" exists.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "lists.h"
#include "playback.h"
#include "server.h"
#include "statora/logger.h"
#include "widget.h"

namespace {

constexpr char kMusicTmp[] = "/tmp/kavlon_music";

// Lives until the process ends: connection threads are not waited for and
// may still be serving when main returns.
struct Service {
    tunewell::MusicLists lists;
    tunewell::Playback playback{lists};
    tunewell::Server server{lists, playback};
    tunewell::Widget widget{lists};
    Service() { lists.setPlayer(&playback); }
};
Service* gService = nullptr;

}  // namespace

int main() {
    initLogger(1);
    // A player or client that goes away fails that one write, never the service.
    signal(SIGPIPE, SIG_IGN);
    const int listenFd = tunewell::Server::listenSocket();
    if (listenFd < 0)
        return 1;
    gService = new Service;
    Service& service = *gService;
    service.lists.loadStored();
    std::error_code ec;
    std::filesystem::create_directories(kMusicTmp, ec);
    if (ec)
        tprintf("cannot create %s: %s\n", kMusicTmp, ec.message().c_str());
    service.widget.start();
    service.playback.startPauseCheck();

    service.server.serve(listenFd);
    close(listenFd);
    service.widget.stop();
    return 0;
}
