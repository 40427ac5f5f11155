// Requests to the music service, one connection each: the request object is
// printed as formatted JSON and sent as one frame; no reply is waited for.
// The service's widget and the music player send these.
#pragma once

struct cJSON;

namespace music {

// A stream socket connected to the service, or -1.
int connectToService();

// Sends the request; the number of bytes written, or -1 when there is no
// service or the frame cannot be built.
int sendRequest(const cJSON* request);

// {"cmd":name}
int noarg_cmd(const char* name);
// {"cmd":"seek","ms":value}
int seek(int value);
// {"cmd":"set_play_mode","mode":mode}
int setPlayMode(int mode);
// {"cmd":name,"path":path}
int filepath_cmd(const char* name, const char* path);
// {"cmd":"set_volume","volume":volume}
int setvolume(int volume);
// {"cmd":"pause"}
int pause();

}  // namespace music
