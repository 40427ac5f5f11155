// Owning JSON documents and their printed text.
#pragma once

#include <cjson/cJSON.h>

#include <memory>
#include <string>

namespace music {

struct JsonDeleter {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// The document printed formatted (indented) or compact; empty when it cannot be printed.
std::string printedJson(const cJSON* json, bool formatted);

}  // namespace music
