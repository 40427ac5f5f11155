// The XQV API: the context every operation takes and what the command line
// needs of it to set up the connection to the driver.
#pragma once

#include <atomic>
#include <cstdint>

#include "netlink.h"
#include "target.h"

namespace xqv {

// Called with (user context, message) for indications the API does not wait
// for.
using IndicationCallback = void (*)(void* userContext, const uint8_t* message);
// Called with (user context, text); the default prints the text on
// standard output.
using PrintCallback = void (*)(void* userContext, const char* text);

constexpr uint16_t kApiVersion = 0x427;

struct XqvApiContext {
    int connectionType = 0;
    uint16_t uartPort = 0;
    uint16_t tcpPort = 0;
    IndicationCallback indication = nullptr;
    void* userContext = nullptr;
    char remoteName[256] = {};
    PrintCallback print = nullptr;
    PrintCallback print2 = nullptr;
    Target* target = nullptr;
    std::atomic<bool> firmwareRunning{false};
    // The run's link to the driver, which the target sends and receives on.
    Adapter* adapter = nullptr;
    int bootWaitMs = 1000;
};

// A new context: both print callbacks `print` (or the default printer), the
// firmware not running. None when out of memory.
XqvApiContext* XQV_Create(void* userContext, PrintCallback print);
// Stores the indication callback (a callback that does nothing when none).
int XQV_SetCallbackFunction(XqvApiContext* ctx, IndicationCallback callback);
// Types 1-5; the command line uses 5 (driver netlink).
int XQV_SetConnectionType(XqvApiContext* ctx, int type);
// Stops the target and frees the context.
void XQV_Stop(XqvApiContext* ctx);

// Creates the context's target on its adapter (the receive thread starts).
// 0, or 19 when it cannot be made.
int Adapter_CreateTarget(XqvApiContext* ctx);
// The target's receive callback: hands indications to the user's callback.
void Adapter_Receive(void* context, const uint8_t* message);

// The driver's view of the firmware state. Not supported yet: without it no
// connection can be initialised.
int XQV_GetAPIContext(XqvApiContext* ctx);

// Prints the failure of an API operation (nothing for code 0).
void report_result(const XqvApiContext* ctx, int code, const char* operation);

}  // namespace xqv
