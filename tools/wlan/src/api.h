// The XQV API: the context every operation takes, the request and confirm
// exchange all operations share, the generic request builders, the
// connection operations, the CLI state record kept in the driver and the
// API's own firmware-start path. The operation families build on it
// (device_control.h, ...).
#pragma once

#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

#include "cli_state.h"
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
constexpr const char* kApiLabel = "MOD_XQV_API_A40.01.0003";
constexpr size_t kApiLabelSize = 24;  // with its terminator

constexpr size_t kPathSize = 256;
constexpr size_t kFilePathSize = 255;  // SDD and boot loader paths
constexpr size_t kUartConfigLength = 128;
// The start-up indication's label lies between offset 24 and the MIB base
// at 156.
constexpr size_t kFirmwareLabelSize = 156 - 24 + 1;
constexpr size_t kStartupLength = 160;  // up to the MIB base's last byte

constexpr int kDefaultAttempts = 1;
constexpr uint32_t kDefaultTimeoutMs = 10000;

struct XqvApiContext {
    char firmwarePath[kPathSize] = {};
    int connectionType = 0;
    uint16_t uartPort = 0;
    uint16_t tcpPort = 0;
    IndicationCallback indication = nullptr;
    void* userContext = nullptr;
    char remoteName[kPathSize] = {};
    PrintCallback print = nullptr;
    PrintCallback print2 = nullptr;
    Target* target = nullptr;

    // The request waiting for its confirm. The receive thread fills the
    // buffer and posts `confirm`; both sides hold `replyLock` meanwhile.
    std::mutex replyLock;
    size_t receiveCapacity = 0;  // 0: no request waits
    uint16_t expectedId = 0;
    size_t MsgReceivedSize = 0;
    uint8_t receiveBuffer[kMaxMessage] = {};
    sem_t confirm{};
    // Held for a whole exchange: one request is outstanding at a time, also
    // with the memory dump thread running.
    std::mutex requestLock;

    uint16_t maxMessageSize = 0;  // 0 until a start-up indication came
    uint32_t mibBase = 0;
    char firmwareLabel[kFirmwareLabelSize] = {};
    uint16_t firmwareApiVersion = 0;
    std::atomic<bool> firmwareRunning{false};
    char sddPath[kFilePathSize] = {};
    char bootLoaderPath[kFilePathSize] = {};
    uint8_t sddVersion[2] = {};
    char uartConfig[kUartConfigLength + 1] = {};
    int attempts = kDefaultAttempts;
    uint32_t timeoutMs = kDefaultTimeoutMs;

    // The link to the driver the target sends and receives on: the run's,
    // or one XQV_Start opens when none was given.
    Adapter* adapter = nullptr;
    std::unique_ptr<Adapter> ownAdapter;
    int bootWaitMs = 1000;  // pause before each check of a boot wait
    // The front end's CLI state record; XQV_Connect notes the firmware
    // revision in it, the power operations read its SDD version.
    CliState* cliState = nullptr;
    // The RSSI/RCPI word of the last frame details read, and whether it
    // belongs to the current reception.
    uint32_t rxRssiRcpi = 0;
    bool rxDetailsValid = false;
};

// ---- Set-up and start

// A new context: both print callbacks `print` (or the default printer), one
// attempt per request with a time-out of 10 s, the firmware not running.
// None when out of memory.
XqvApiContext* XQV_Create(void* userContext, PrintCallback print);
// Copy the path (at most 254 characters), or clear it when none. 0, or 255
// without context.
int XQV_SetFirmwarePath(XqvApiContext* ctx, const char* path);
int XQV_SetSDDPath(XqvApiContext* ctx, const char* path);
int XQV_SetBootLoaderPath(XqvApiContext* ctx, const char* path);
// Copies at most 128 characters; no text clears it and returns 9.
int XQV_SetUARTCfg(XqvApiContext* ctx, const char* text);
// Types 1-5; the command line uses 5 (driver netlink).
int XQV_SetConnectionType(XqvApiContext* ctx, int type);
int XQV_SetUartPort(XqvApiContext* ctx, uint16_t port);
int XQV_SetTcpPort(XqvApiContext* ctx, uint16_t port);
int XQV_SetRemoteMachineName(XqvApiContext* ctx, const char* name);
// Stores the indication callback (a callback that does nothing when none).
int XQV_SetCallbackFunction(XqvApiContext* ctx, IndicationCallback callback);

// The HIF set-up XQV_Start applies before the firmware starts: mode 0 sends
// one value (driver request 9), any other mode two (driver request 16), then
// the drive strength (driver request 7). The netlink link takes them as done.
struct XqvHifConfig {
    uint32_t mode = 0;
    uint32_t values[2] = {};
    uint32_t driveStrength = 0;
};

// Creates the target, applies the HIF set-up when given and starts the
// firmware: 0, or 1 with the target stopped.
int XQV_Start(XqvApiContext* ctx, const XqvHifConfig* hifConfig);
// Stops the target, zeroes and frees the context.
void XQV_Stop(XqvApiContext* ctx);
// Frees the context.
void XQV_Destroy(XqvApiContext* ctx);

int XQV_GetApiVersion(XqvApiContext* ctx, uint16_t* out);
// 43 while the firmware is not running.
int XQV_GetFwApiVersion(XqvApiContext* ctx, uint16_t* out);
// `*out`: the firmware speaks this API's version.
int XQV_CheckFwDllCompatibility(XqvApiContext* ctx, bool* out);
// Copies the 24-byte API label.
int XQV_GetDllLabel(XqvApiContext* ctx, char* out);
// Copies the firmware label (kFirmwareLabelSize bytes with its terminator).
int XQV_GetFirmwareLabel(XqvApiContext* ctx, char* out);
// Requests are sent `retries + 1` times, each waiting `timeoutMs` (in whole
// seconds) for the confirm.
int XQV_SetRequestTiming(XqvApiContext* ctx, int retries, uint32_t timeoutMs);
int XQV_GetRequestTiming(XqvApiContext* ctx, int* retries, uint32_t* timeoutMs);

// Convenience starts: each makes a context, sets it up for its connection
// type and starts the firmware. The context, or none when a step failed
// (`*result` then holds the step's code).
XqvApiContext* XQV_Start_SpiSdioHif(const char* firmwarePath, IndicationCallback callback, void* userContext,
                                    PrintCallback print, int* result);
XqvApiContext* XQV_Start_SpiSdioHifExtended(const char* bootLoaderPath, const char* firmwarePath,
                                            const char* sddPath, IndicationCallback callback,
                                            void* userContext, PrintCallback print, int* result);
XqvApiContext* XQV_Start_SpiSdioHifConfig(const char* firmwarePath, const XqvHifConfig* hifConfig,
                                          IndicationCallback callback, void* userContext, PrintCallback print,
                                          int* result);
XqvApiContext* XQV_Start_TcpHif(const char* firmwarePath, const char* remoteName, uint16_t port,
                                IndicationCallback callback, void* userContext, PrintCallback print,
                                int* result);
XqvApiContext* XQV_Start_CliHif(const char* firmwarePath, const char* sddPath, const char* uartConfig,
                                IndicationCallback callback, void* userContext, PrintCallback print,
                                int* result);

// Creates the context's target on its adapter (the receive thread starts).
// 0, or 19 when it cannot be made.
int Adapter_CreateTarget(XqvApiContext* ctx);

// ---- Request core

// A request under construction: u16 length and u16 id, the body zeroed.
class Message {
public:
    Message(uint16_t id, size_t length);
    Message& u8(size_t at, uint8_t value);
    Message& u16(size_t at, uint16_t value);
    Message& u32(size_t at, uint32_t value);
    Message& bytes(size_t at, const void* data, size_t count);
    uint8_t* data() { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    uint16_t id() const;

private:
    uint8_t* room(size_t at, size_t count);  // throws beyond the message

    std::vector<uint8_t> bytes_;
};

// Sends `request` and waits for its confirm (id | 0x400), or for a boot
// indication, which ends the wait with its result. The confirm is copied to
// `reply` (it is dropped when longer than `capacity`); `*received` gets its
// length. 0, 1 when no confirm came, 41 when the send failed (the target is
// gone), 43 while the firmware is not running.
int Adapter_Request(XqvApiContext* ctx, uint8_t* request, uint8_t* reply, size_t capacity,
                    size_t* received = nullptr);
// The target's receive callback: hands the awaited confirm to the waiting
// request and every other message to the indication callback.
void Adapter_Receive(void* context, const uint8_t* message);

// Adapter_Request for the operation families: the confirm's status (u32 at
// 4), or the request's failure; 1 when the confirm is too short for its
// status, or with status 0 for the `needed` bytes its fields take (after a
// line naming `operation`). A nonzero result is reported under `operation`.
int Adapter_Call(XqvApiContext* ctx, const char* operation, Message& request, uint8_t* reply, size_t capacity,
                 size_t needed, size_t* received = nullptr);

// Adapter_Call for a request whose confirm carries only its status.
int Adapter_Send(XqvApiContext* ctx, const char* operation, Message& request);

// True when `received` bytes hold the `needed` ones; otherwise one line on
// standard error naming the operation and both lengths.
bool replyHolds(const char* operation, size_t received, size_t needed);

// Prints through the context's print callback.
void apiPrint(const XqvApiContext* ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Prints the failure of an API operation (nothing for code 0).
void report_result(const XqvApiContext* ctx, int code, const char* operation);
// report_result, then `code`.
int reported(const XqvApiContext* ctx, const char* operation, int code);
// An argument refused before anything is sent: 9, reported under
// `operation`.
int refused(const XqvApiContext* ctx, const char* operation);

// The generic request builders in one: `params` go as u32 from offset 8
// (length 8 + 4 each), the out-parameters given in `results` (none skips
// one) get the confirm's u32 from offset 8. 255 without context, the
// request's failure, or the confirm's status; reported under `operation`.
int XQV_SendReqToFw(XqvApiContext* ctx, const char* operation, uint16_t id,
                    std::initializer_list<uint32_t> params = {},
                    std::initializer_list<uint32_t*> results = {});
// The same for a request of `length` bytes (at least 8 + 4 per parameter,
// the rest zeros).
int XQV_SendReqToFwOfLength(XqvApiContext* ctx, const char* operation, uint16_t id, size_t length,
                            std::initializer_list<uint32_t> params = {},
                            std::initializer_list<uint32_t*> results = {});
// One u32 parameter that must lie in 0..`most` (9 otherwise).
int XQV_SendBoundedReqToFw(XqvApiContext* ctx, const char* operation, uint16_t id, uint32_t value,
                           uint32_t most);
// `count` bytes of `data` from offset 8. 9 for a message longer than 8188
// bytes, 19 when it cannot be allocated.
int XQV_SendReqToFw_Raw(XqvApiContext* ctx, uint16_t id, const void* data, size_t count);

// A request of `id` as long as its confirm, whose `count` u32 values after
// the status (from offset 8) go to `values` when it is given; the confirm
// must hold them all either way.
int readWords(XqvApiContext* ctx, const char* operation, uint16_t id, uint32_t* values, size_t count);

// The largest piece a request with `header` bytes before its data may carry:
// what the firmware takes (its maximum message size, once known) and what
// the link sends.
size_t pieceLimit(const XqvApiContext* ctx, size_t header);

// Sends `count` items in pieces: `build(done, piece)` makes the request of
// the items from `done` on; `*piece` starts at the most a request takes
// (and what is left) and the builder may lower it. Stops at the first
// failure.
int sendInPieces(XqvApiContext* ctx, const char* operation, size_t count, size_t most,
                 const std::function<Message(size_t done, size_t* piece)>& build);

// ---- Connection

// Stops the Bluetooth attach daemon, sends the connect request and waits for
// the start-up indication and a boot indication. 0, -1 when no boot
// indication came, or the request's failure.
int XQV_Connect(XqvApiContext* ctx);
// The driver's result of each.
int XQV_Disconnect(XqvApiContext* ctx);
int XQV_Reconnect(XqvApiContext* ctx);
int XQV_SoftReset(XqvApiContext* ctx);
// The SDD-config request (id 54) with `value`.
int XQV_SddConfig(XqvApiContext* ctx, uint8_t value);
// The driver's view of the firmware: running flag, MIB base, firmware API
// version. Sent also while the firmware is not marked running.
int XQV_GetAPIContext(XqvApiContext* ctx);

// Reads the CLI state record. `*valid`: the driver is new enough to keep it
// (1.1.2 or later); when not, -1 and the record untouched, with a banner
// when `reportOld`. Otherwise the reply's status.
int XQV_Get_Cli_Param(XqvApiContext* ctx, CliState* record, bool* valid, bool reportOld);
// Writes the record: the request's result.
int XQV_Set_Cli_Param(XqvApiContext* ctx, const CliState& record);

// Sends the SDD file at `path` with request 54, then the write flag; a path
// beginning with "^" sends the path text, an empty path the byte 2 alone.
// 37 when the file cannot be read, 9 when `reserved` is not 0 or the file
// does not fit one message.
int XQV_DownloadSdd(XqvApiContext* ctx, const char* path, uint8_t writeFlag, int reserved);

}  // namespace xqv
