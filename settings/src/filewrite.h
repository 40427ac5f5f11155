// Replacing a file whole: the new content goes to a temporary file beside
// it, is flushed, and is renamed over the old one, so readers see either the
// old or the new content and a failed write never empties the file.
#pragma once

#include <string>

namespace statora {

// 0, or -1 with a log line (the old file is kept).
int replaceFile(const std::string& path, const std::string& content);

}  // namespace statora
