// The player's side of the music service's socket: one connection per
// request (the frame code and the fire-and-forget calls are music_proto's,
// music/client.h), the requests that wait for the service, the status test,
// the seek timer callbacks and the menu actions built on them.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "music/client.h"

// A stream socket connected to the service's abstract address, or -1
// (nothing logged).
int socket_local_client();

// How long setPlayDir waits for the service's answer: it answers once its
// directory list is rebuilt, which a large folder makes slow; a service that
// never answers must not freeze the player.
inline constexpr int kPlayDirAnswerMs = 10000;
// How long wr_cmd2 waits for each piece of a reply.
inline constexpr int kReplyPieceMs = 500;

// {"cmd":"set_play_dir","path":path}, then waits for the answer (or the
// connection's end) at most answerMs and reads up to 128 bytes of it. The
// bytes written (above 0: the request went out), or -1 without a service.
int setPlayDir(const char* path, int answerMs = kPlayDirAnswerMs);

// {"cmd":name} and its reply's body as a new NUL-terminated text (the
// caller frees it), or null: no service, a failed write, no reply within
// kReplyPieceMs, a piece of it not within kReplyPieceMs of the last, a wrong
// magic, a length above 50 MiB or below 0 (each logged).
char* wr_cmd2(const char* name);
// "listtype" of the reply to "get_current_list_type" (a PlayListType), -1
// when the service does not answer with a number.
int getCurrentListType();
// "mode" of the reply to "get_play_mode" (a PlayMode), or -1.
int getPlayMode();

// The status says "playing".
bool is_music_playing();

// SDL timer callbacks of the play window's seek keys: send the status's seek
// target (seconds) as a "seek" in milliseconds, hold it on screen for 30
// frames and clear the press counter param points to (an int read and
// written under sMusicPlayingStatusLock). 0: the timer does not fire again.
Uint32 fastforward_callback(Uint32 interval, void* param);
Uint32 fastbackward_callback(Uint32 interval, void* param);

// Menu actions (the argument of a GeneralAction; window codes back).
// Leaves the player, playback goes on: 1003.
int quit_player(void* arg);
// Stops what plays ("stop" while the status says "playing") and leaves: 1003.
int stop_quit_player(void* arg);
// Pauses or resumes what plays: 1002.
int play_pause_player_in_playwindow(void* arg);
// The browser's "Play/Pause" on a row (a MusicTextMenuItem as the list gives
// it, a TextMenuItemProvider pointer; null in an empty folder): pauses or
// resumes the row's file when it is the one playing, else asks the service to
// play it in its folder (without opening the play window). 1002.
int play_pause_player(void* arg);

// Asks the service to play path with its folder as the playing list:
// "set_play_dir" first unless the folder is sLastPlayDir (which then
// becomes the folder), then "play_file_in_dir". False, with nothing more
// asked, for a path without "/" and when "set_play_dir" does not go out.
bool playInItsFolder(const std::string& path);
// The part of path before its last "/" ("/" for a file in the root).
std::string folderOf(const std::string& path);
