#include "api.h"

#include <cstdio>
#include <new>

#include "bytes.h"
#include "console.h"

namespace xqv {

namespace {

void defaultPrint(void*, const char* text) {
    printOut("%s", text);
}

void ignoreIndication(void*, const uint8_t*) {}

}  // namespace

XqvApiContext* XQV_Create(void* userContext, PrintCallback print) {
    auto* ctx = new (std::nothrow) XqvApiContext;
    if (!ctx)
        return nullptr;
    ctx->userContext = userContext;
    ctx->print = print ? print : defaultPrint;
    ctx->print2 = ctx->print;
    ctx->indication = ignoreIndication;
    return ctx;
}

int XQV_SetCallbackFunction(XqvApiContext* ctx, IndicationCallback callback) {
    if (!ctx)
        return kResultNoContext;
    ctx->indication = callback ? callback : ignoreIndication;
    return kResultOk;
}

int XQV_SetConnectionType(XqvApiContext* ctx, int type) {
    if (!ctx)
        return kResultNoContext;
    if (type < 1 || type > 5) {
        ctx->print2(ctx->userContext, "XQV_SetConnectionType(): ERROR: Invalid connection type!\n");
        return kResultInvalidParameter;
    }
    ctx->connectionType = type;
    return kResultOk;
}

void XQV_Stop(XqvApiContext* ctx) {
    if (!ctx)
        return;
    Target_Destroy(ctx->target);
    ctx->target = nullptr;
    delete ctx;
}

int Adapter_CreateTarget(XqvApiContext* ctx) {
    if (!ctx)
        return kResultNoContext;
    Target* target = Target_Create();
    if (!target)
        return kResultNoMemory;
    TargetConfig config;
    config.print = [ctx](const char* text) { ctx->print(ctx->userContext, text); };
    config.connectionType = ctx->connectionType;
    config.remoteName = ctx->remoteName;
    config.hiApiVersion = kApiVersion;
    config.uartPort = ctx->uartPort;
    config.tcpPort = ctx->tcpPort;
    config.adapter = ctx->adapter;
    config.bootWaitMs = ctx->bootWaitMs;
    if (!Target_Init(target, &config, Adapter_Receive, ctx)) {
        Target_Destroy(target);
        return kResultNoMemory;
    }
    ctx->target = target;
    return kResultOk;
}

void Adapter_Receive(void* context, const uint8_t* message) {
    auto* ctx = static_cast<XqvApiContext*>(context);
    if (getU16(message) > kMaxMessage)
        return;
    const uint16_t id = getU16(message + 2) & kIdMask;
    if (id == kIdExceptionInd)
        note("Exception indication received\n");
    else if (id == kIdTraceInd)
        note("Trace indication received\n");
    ctx->indication(ctx->userContext, message);
}

int XQV_GetAPIContext(XqvApiContext* ctx) {
    return ctx ? kResultNotSupported : kResultNoContext;
}

void report_result(const XqvApiContext* ctx, int code, const char* operation) {
    if (code == 0)
        return;
    char text[512];
    if (code >= 11 || code < 0) {
        snprintf(text, sizeof text, "%s failed (%d:unknown error)\n", operation, code);
    } else if (ctx) {
        snprintf(text, sizeof text, "%s failed (%d:%s\t%s)\n", operation, code, kErrorTexts[code].name,
                 kErrorTexts[code].hint);
    } else {
        snprintf(text, sizeof text, "XQV_API: ERROR: %s(): ErrCode:%d, %s\t %s)\n", operation, code,
                 kErrorTexts[code].name, kErrorTexts[code].hint);
    }
    if (ctx)
        ctx->print(ctx->userContext, text);
    else
        printOut("%s", text);
}

}  // namespace xqv
