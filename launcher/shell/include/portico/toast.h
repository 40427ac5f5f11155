// Toasts: a short message the on-screen display daemon shows over whatever
// runs. The launcher hands it one document at a time in its toast file; the
// daemon shows it and deletes the file. Both of the launcher's toasts have
// the same id, so a new one replaces the one on screen.
#pragma once

#include <string>

namespace portico {

// The display daemon's toast file.
inline constexpr const char* kToastFile = "/tmp/kavlon_osd/osd_toast_msg";
// The id both of the launcher's toasts carry.
inline constexpr const char* kToastId = "com.kavlon.osd.msg.lettergroup";

// The document of a toast ("default", or "letter" for the letter toast,
// whose "bg" comes before "icon"), one line; text is any text (escaped as a
// JSON string).
std::string toastDocument(const char* text, bool letter);

// What differs between the launcher's toast documents (the duration, the
// size, the font and its colour are the same for all).
struct ToastFields {
    const char* type;  // "default" or "letter"
    const char* id;
    int x;
    int y;
    const char* message;
    const char* bg;  // a picture's path, or ""
    bool bgBeforeIcon;
};
// The document of those fields, one line, every text escaped as a JSON
// string.
std::string toastDocument(const ToastFields& fields);
// Writes a document into the toast file, replacing it whole, and logs
// "toastcmd %s"; an empty document or a file that cannot be written is
// skipped.
void writeToast(const std::string& doc);

}  // namespace portico

// Writes the text toast into the toast file, replacing it whole (the daemon
// sees the old document or the new one, never a part); logs "toastcmd %s".
// A file that cannot be written is skipped.
void ShowToastMessage(const char* text);
// The same with the letter toast of c (the initial a list jumped to).
void ShowLetterToast(char c);
