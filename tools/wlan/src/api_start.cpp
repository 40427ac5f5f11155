// The API's own firmware-start path: XQV_Start with the download of the SDD
// file, the boot loader and the firmware, the convenience starts built on it
// and the SDD download request.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "api.h"
#include "api_internal.h"
#include "bytes.h"
#include "console.h"
#include "loaders.h"

namespace xqv {

namespace {

constexpr uint32_t kRequestBootLoader = 17;
constexpr uint32_t kRequestHifOneValue = 9;
constexpr uint32_t kRequestHifTwoValues = 16;
constexpr uint32_t kRequestDriveStrength = 7;
constexpr size_t kStartupCapacity = 168;
constexpr uint32_t kStartupWaitSeconds = 10;
constexpr uint8_t kSddVersionElement = 0xC0;

void say(const XqvApiContext* ctx, const char* text) {
    ctx->print(ctx->userContext, text);
}

void sayLine(const XqvApiContext* ctx, const char* text) {
    say(ctx, text);
    say(ctx, "\n");
}

// A driver request whose data the link may overwrite: it gets a copy.
bool driverRequest(XqvApiContext* ctx, uint32_t id, const void* data, size_t length) {
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    return Target_Request(ctx->target, id, copy.data(), copy.size()) != 0;
}

bool applyHifConfig(XqvApiContext* ctx, const XqvHifConfig& config) {
    uint8_t values[8];
    putU32(values, config.values[0]);
    putU32(values + 4, config.values[1]);
    const bool set = config.mode == 0 ? driverRequest(ctx, kRequestHifOneValue, values, 4)
                                      : driverRequest(ctx, kRequestHifTwoValues, values, 8);
    uint8_t strength[4];
    putU32(strength, config.driveStrength);
    return set && driverRequest(ctx, kRequestDriveStrength, strength, sizeof strength);
}

bool sendSdd(XqvApiContext* ctx) {
    if (!ctx->sddPath[0]) {
        say(ctx, "SDD file not set ... \n");
        return true;
    }
    sayLine(ctx, "MakeTargetStartRequest");
    std::vector<uint8_t> image;
    if (!load_image(ctx->sddPath, &image)) {
        memset(ctx->sddVersion, 0, sizeof ctx->sddVersion);
        return false;
    }
    const uint8_t* data = image.data() + 8;
    if (image.size() >= 12 && data[0] == kSddVersionElement && data[1] == 2) {
        ctx->sddVersion[0] = data[2];
        ctx->sddVersion[1] = data[3];
    } else {
        memset(ctx->sddVersion, 0, sizeof ctx->sddVersion);
        note("Failed to determine SDD file version!\n");
    }
    sayLine(ctx, "TARGET_MSG_ID_SEND_SDD");
    return driverRequest(ctx, kRequestDownloadSdd, image.data(), image.size());
}

bool sendBootLoader(XqvApiContext* ctx) {
    sayLine(ctx, "bootloader");
    if (!ctx->bootLoaderPath[0])
        return true;
    std::vector<uint8_t> image;
    if (!load_image(ctx->bootLoaderPath, &image))
        return false;
    sayLine(ctx, "TARGET_MSG_ID_SEND_BOOT_LOADER");
    return driverRequest(ctx, kRequestBootLoader, image.data(), image.size());
}

// Downloads the firmware and waits for its start-up indication.
bool startAdapter(XqvApiContext* ctx) {
    std::vector<uint8_t> image;
    if (ctx->firmwarePath[0]) {
        if (!load_image(ctx->firmwarePath, &image))
            return false;
    } else {
        image.assign(8, 0);  // flags 0, size 0
        note("start adapter (image is loaded by ARM debugger),  ... \n");
    }
    std::lock_guard<std::mutex> serial(ctx->requestLock);
    detail::expect(ctx, kIdStartupInd, kStartupCapacity);
    sayLine(ctx, "TARGET_MSG_ID_START_ADAPTER");
    if (!driverRequest(ctx, kRequestDownloadFirmware, image.data(), image.size())) {
        detail::stopExpecting(ctx);
        return false;
    }
    detail::waitForReply(ctx, kStartupWaitSeconds);
    uint8_t reply[kStartupCapacity];
    const size_t size = detail::takeReply(ctx, reply);
    if (size == 0 || (getU16(reply + 2) & kIdMask) != kIdStartupInd)
        return false;
    return detail::takeStartup(ctx, "Adapter_Start", reply, size) == kResultOk;
}

bool Adapter_Start(XqvApiContext* ctx) {
    sayLine(ctx, "Adapter_Start");
    return sendSdd(ctx) && sendBootLoader(ctx) && startAdapter(ctx);
}

// What a convenience start sets up, and the texts it fails with.
struct StartPlan {
    const char* prefix = "Error ?";
    int connectionType = 1;
    const char* firmwarePath = nullptr;
    const char* sddPath = nullptr;
    const char* bootLoaderPath = nullptr;
    const XqvHifConfig* hifConfig = nullptr;
    const char* remoteName = nullptr;
    uint16_t tcpPort = 0;
    const char* uartConfig = nullptr;
    bool downloadSdd = false;
    bool namesSteps = false;             // prints each step's name
    const char* missingInput = nullptr;  // the text when a required input is missing
};

class Starter {
public:
    Starter(const StartPlan& plan, PrintCallback print, void* userContext, int* result)
        : plan_(plan), print_(print), userContext_(userContext), result_(result) {}

    // Fails with `text` (after the plan's prefix) and `code` unless `ok`.
    // `name`: the step's, printed when the plan names its steps.
    bool step(bool ok, const char* name, const char* text, int code) {
        if (plan_.namesSteps && name)
            line(name);
        if (ok)
            return true;
        std::string failure = std::string(plan_.prefix) + text;
        line(failure.c_str());
        *result_ = code;
        return false;
    }

    bool check(int code, const char* name, const char* text) {
        return step(code == kResultOk, name, text, code);
    }

    void line(const char* text) {
        std::string withEnd = std::string(text) + "\n";
        if (print_)
            print_(userContext_, withEnd.c_str());
        else
            printOut("%s", withEnd.c_str());
    }

    XqvApiContext* fail(XqvApiContext* ctx) {
        XQV_Stop(ctx);
        return nullptr;
    }

private:
    const StartPlan& plan_;
    PrintCallback print_;
    void* userContext_;
    int* result_;
};

XqvApiContext* startWith(const StartPlan& plan, IndicationCallback callback, void* userContext,
                         PrintCallback print, int* result) {
    int ignored = 0;
    if (!result)
        result = &ignored;
    *result = kResultOk;
    Starter starter(plan, print, userContext, result);
    if (!starter.step(plan.missingInput == nullptr, nullptr, plan.missingInput ? plan.missingInput : "",
                      kResultInvalidParameter))
        return nullptr;
    XqvApiContext* ctx = XQV_Create(userContext, print);
    if (!starter.step(ctx != nullptr, "XQV_Create", "Unable to create connection", kResultNoMemory))
        return nullptr;
    if (!starter.check(XQV_SetCallbackFunction(ctx, callback), "XQV_SetCallbackFunction",
                       "Unable to set Callback function") ||
        !starter.check(XQV_SetConnectionType(ctx, plan.connectionType), "XQV_SetConnectionType",
                       "Unable to set connection typ"))
        return starter.fail(ctx);
    if (plan.uartConfig &&
        !starter.check(XQV_SetUARTCfg(ctx, plan.uartConfig), "XQV_SetUARTCfg", "UART Config not provided"))
        return starter.fail(ctx);
    if (plan.tcpPort &&
        !starter.check(XQV_SetTcpPort(ctx, plan.tcpPort), "XQV_SetTcpPort", "Unable to set tcp port"))
        return starter.fail(ctx);
    if (plan.remoteName && !starter.check(XQV_SetRemoteMachineName(ctx, plan.remoteName),
                                          "XQV_SetRemoteMachineName", "Unable to set remote machine name/ip"))
        return starter.fail(ctx);
    if (plan.bootLoaderPath && !starter.check(XQV_SetBootLoaderPath(ctx, plan.bootLoaderPath),
                                              "XQV_SetBootLoaderPath", "Unable to set BootLoader path"))
        return starter.fail(ctx);
    if (!starter.check(XQV_SetFirmwarePath(ctx, plan.firmwarePath), "XQV_SetFirmwarePath",
                       "Unable to set firmware path"))
        return starter.fail(ctx);
    XQV_SetSDDPath(ctx, plan.sddPath);
    if (plan.namesSteps)
        starter.line("XQV_Start");
    if (XQV_Start(ctx, plan.hifConfig) != kResultOk) {
        starter.line("Error: Unable to start firmware");
        *result = 1;
        return starter.fail(ctx);
    }
    if (plan.downloadSdd && XQV_DownloadSdd(ctx, plan.sddPath, 0, 0) != kResultOk)
        starter.line("Error downloading the SDD file. Error ignored..");
    return ctx;
}

bool given(const char* text) {
    return text && text[0];
}

}  // namespace

int XQV_Start(XqvApiContext* ctx, const XqvHifConfig* hifConfig) {
    if (!ctx)
        return kResultNoContext;
    if (!ctx->adapter) {
        ctx->ownAdapter = std::make_unique<Adapter>();
        if (adapter_connect(ctx->ownAdapter.get()) != 0)
            return 1;
        ctx->adapter = ctx->ownAdapter.get();
    }
    if (!ctx->target && Adapter_CreateTarget(ctx) != kResultOk)
        return 1;
    if ((hifConfig && !applyHifConfig(ctx, *hifConfig)) || !Adapter_Start(ctx)) {
        Target_Destroy(ctx->target);
        ctx->target = nullptr;
        return 1;
    }
    return kResultOk;
}

XqvApiContext* XQV_Start_SpiSdioHif(const char* firmwarePath, IndicationCallback callback, void* userContext,
                                    PrintCallback print, int* result) {
    StartPlan plan;
    plan.prefix = "Error - ";
    plan.firmwarePath = firmwarePath;
    plan.missingInput = given(firmwarePath) ? nullptr : "Invalid firmware filename";
    return startWith(plan, callback, userContext, print, result);
}

XqvApiContext* XQV_Start_SpiSdioHifExtended(const char* bootLoaderPath, const char* firmwarePath,
                                            const char* sddPath, IndicationCallback callback,
                                            void* userContext, PrintCallback print, int* result) {
    StartPlan plan;
    plan.firmwarePath = firmwarePath;
    plan.sddPath = sddPath;
    plan.bootLoaderPath = bootLoaderPath;
    plan.downloadSdd = true;
    if (!given(firmwarePath))
        plan.missingInput = "Invalid firmware filename";
    else if (!given(sddPath))
        plan.missingInput = "Invalid SDD filename";
    return startWith(plan, callback, userContext, print, result);
}

XqvApiContext* XQV_Start_SpiSdioHifConfig(const char* firmwarePath, const XqvHifConfig* hifConfig,
                                          IndicationCallback callback, void* userContext, PrintCallback print,
                                          int* result) {
    StartPlan plan;
    plan.firmwarePath = firmwarePath;
    plan.hifConfig = hifConfig;
    plan.missingInput = given(firmwarePath) ? nullptr : "Invalid firmware filename";
    return startWith(plan, callback, userContext, print, result);
}

XqvApiContext* XQV_Start_TcpHif(const char* firmwarePath, const char* remoteName, uint16_t port,
                                IndicationCallback callback, void* userContext, PrintCallback print,
                                int* result) {
    StartPlan plan;
    plan.connectionType = 3;
    plan.firmwarePath = firmwarePath;
    plan.remoteName = remoteName;
    plan.tcpPort = port;
    plan.missingInput =
        given(firmwarePath) && given(remoteName) ? nullptr : "Invalid firmware filename or remoteIp";
    return startWith(plan, callback, userContext, print, result);
}

XqvApiContext* XQV_Start_CliHif(const char* firmwarePath, const char* sddPath, const char* uartConfig,
                                IndicationCallback callback, void* userContext, PrintCallback print,
                                int* result) {
    char text[1024];
    snprintf(text, sizeof text,
             "XQV_Start_CliHif:pchFirmwarePath=%s, pchSDDPath=%s, pUartCfgStr=%s pfnRxIndMsgsCb=0x%p, "
             "pUserCB_Context=0x%p, pfnUI_Puts_Cb=0x%p\n",
             firmwarePath ? firmwarePath : "(null)", sddPath ? sddPath : "(null)",
             uartConfig ? uartConfig : "(null)", reinterpret_cast<void*>(callback), userContext,
             reinterpret_cast<void*>(print));
    if (print)
        print(userContext, text);
    else
        printOut("%s", text);
    StartPlan plan;
    plan.connectionType = 5;
    plan.firmwarePath = firmwarePath;
    plan.sddPath = sddPath;
    plan.uartConfig = uartConfig;
    plan.namesSteps = true;
    if (!given(firmwarePath) || !given(sddPath))
        plan.missingInput = "Invalid filename provided";
    else if (!given(uartConfig))
        plan.missingInput = "UART Config not provided";
    return startWith(plan, callback, userContext, print, result);
}

int XQV_DownloadSdd(XqvApiContext* ctx, const char* path, uint8_t writeFlag, int reserved) {
    static const char* const kName = "XQV_DownloadSdd";
    if (!ctx)
        return kResultNoContext;
    if (reserved != 0)
        return reported(ctx, kName, kResultInvalidParameter);
    std::vector<uint8_t> data;
    if (!given(path)) {
        data.push_back(2);
    } else if (path[0] == '^') {
        data.assign(path + 1, path + strlen(path) + 1);
        data.push_back(writeFlag);
    } else {
        if (!load_file(path, &data))
            return reported(ctx, kName, kResultFileIncomplete);
        data.push_back(writeFlag);
    }
    if (4 + data.size() > pieceLimit(ctx, 0))
        return reported(ctx, kName, kResultInvalidParameter);
    Message request(kIdSddConfig, (4 + data.size() + 3) & ~size_t{3});
    request.bytes(4, data.data(), data.size());
    return Adapter_Send(ctx, kName, request);
}

}  // namespace xqv
