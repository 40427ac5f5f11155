// What the benchmarks of the programs on the media-view core share: a
// headless screen on the software renderer, the program's folder as the
// working folder with its skin and strings, a base folder of their own under
// /tmp (with its thumbnail database), and the thumbnail worker.
#pragma once

#include <functional>
#include <string>
#include <vector>

class KavlonWindow;
class PhotoBrowserWindow;
struct MediaProfile;

namespace benchsetup {

// Opens all of it for the program of profile, whose folder is
// programFolder; false (with a message) when the screen does not open.
bool start(const char* name, const MediaProfile& profile, const char* programFolder);
// The same for glimlens.
bool start(const char* name);
// Closes it and removes the base folder.
void stop();
// The base folder.
const std::string& base();

// The key (an input code) handed to window as the frame loop hands it.
int pressKey(KavlonWindow& window, int code);

// Milliseconds of a monotonic clock.
double nowMs();
double median(std::vector<double> figures);

// Waits, without drawing (which would ask for thumbnails), until the
// browser has read its folder of count entries.
void listed(PhotoBrowserWindow& window, int count);

// Makes frames of the browser window (draw and present) until done()
// holds; each frame's length goes to frames when not null. Between frames
// it waits for the worker's next wake-up (at most 2 ms), or with a period,
// as the frame loop paces its frames, until the period is over. The time it
// took, in ms.
double framesUntil(const std::function<bool()>& done, std::vector<double>* frames = nullptr,
                   int periodMs = 0);

}  // namespace benchsetup
