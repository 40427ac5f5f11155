// State files: small texts that several processes share (the fake device
// back ends keep their state in them), read and rewritten whole under an
// advisory lock of the file, so that a reader never sees half a change.
#pragma once

#include <functional>
#include <string>

namespace statora {

// The file's text (empty for a missing file): false when it cannot be read.
bool readStateFile(const std::string& path, std::string* text);
// Hands the file's text (empty when missing; the file is created) to `edit`
// under the lock and writes back what it leaves there when it returns true.
// False when the file cannot be read or written, or `edit` returned false.
bool editStateFile(const std::string& path, const std::function<bool(std::string& text)>& edit);

}  // namespace statora
