// The pieces of the request core that the connection and start operations
// use beside Adapter_Request.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api.h"

namespace xqv::detail {

// Awaits `id` with room for `capacity` bytes (after taking stale posts).
void expect(XqvApiContext* ctx, uint16_t id, size_t capacity);
// Waits up to `seconds` (monotonic clock) for the awaited message.
bool waitForReply(XqvApiContext* ctx, uint32_t seconds);
// Stops awaiting a message.
void stopExpecting(XqvApiContext* ctx);
// Stops awaiting and copies what came: its length, 0 when nothing did.
size_t takeReply(XqvApiContext* ctx, uint8_t* reply);
// One request and its wait for `expected`, with the context's attempts and
// time-out; `timeoutText` is printed after each wait that timed out and
// `name` in the line for a wait that ended without data. The caller checks
// the firmware state.
int exchange(XqvApiContext* ctx, uint8_t* request, uint8_t* reply, size_t capacity, uint16_t expected,
             const char* name, const char* timeoutText, size_t* received);

// Keeps the firmware API version, the maximum message size, the MIB base and
// the firmware label of a start-up indication of `size` bytes. 0, or 1 when
// it is too short (after a line naming `operation`).
int takeStartup(XqvApiContext* ctx, const char* operation, const uint8_t* message, size_t size);

}  // namespace xqv::detail
