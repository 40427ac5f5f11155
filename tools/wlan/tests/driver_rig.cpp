#include "driver_rig.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>

#include "driver_link.h"

namespace xqvtest {

namespace {

std::string value(uint32_t v) {
    char text[16];
    snprintf(text, sizeof text, v < 0x10000 ? "%u" : "0x%x", v);
    return text;
}

std::string hexBytes(const Bytes& m, size_t at, size_t count, const char* form) {
    std::string text;
    for (size_t i = at; i < at + count; ++i) {
        char byte[4];
        snprintf(byte, sizeof byte, form, i < m.size() ? m[i] : 0);
        text += (text.empty() ? "" : ":") + std::string(byte);
    }
    return text;
}

uint16_t field16(const Bytes& m, size_t at) {
    return at + 2 <= m.size() ? static_cast<uint16_t>(m[at] | m[at + 1] << 8) : 0;
}

std::string joined(const Request& request, std::initializer_list<size_t> offsets) {
    std::string text;
    for (size_t offset : offsets) text += (text.empty() ? "" : ",") + value(request.u32(offset));
    return text;
}

}  // namespace

std::string describe(const Request& request) {
    const Bytes& m = request.message;
    const std::string id = std::to_string(request.id());
    switch (request.id()) {
        case 0:
            return "read@" + value(request.u32(4));
        case 7:
            return "hw@" + value(request.u32(4));
        case 8:
            return "hw@" + value(request.u32(4)) + "=" + value(request.u32(8));
        case 38:
            return "mib" + std::to_string(request.u32(4)) + "=" + value(request.u32(8));
        case 43: {
            const uint16_t region = field16(m, 4);
            std::string text = "efuse?" + std::to_string(region);
            if (region == 5)
                text += "," + std::to_string(field16(m, 6)) + "," + std::to_string(field16(m, 8));
            return text;
        }
        case 44:
            return "efuse!" + std::to_string(field16(m, 4)) + (m.size() > 10 && m[10] ? "F" : "") + "=" +
                   hexBytes(m, 13, 6, "%02x");
        case 55:
            return "mac?" + std::to_string(request.u32(8));
        case 56:
            return "mac" + std::to_string(request.u32(8)) + "=" + hexBytes(m, 12, 6, "%02X");
        case 995:
            return "sddPath";
        case 1014:
            return "read" + std::to_string(request.u32(4)) + "@" + value(request.u32(8)) + "," +
                   value(request.u32(12));
        case 1015:
            return "write" + std::to_string(request.u32(8)) + "@" + value(request.u32(12)) + "=" +
                   value(request.u32(16));
        case 1017:
            return "sdd" + std::to_string(m.size() > 5 ? m[5] : 0);
        case 70:
            return id + ":" + joined(request, {4, 8, 12});
        case 75:
            return id + ":" + joined(request, {8});
        case 79:
            return id + ":" + joined(request, {4});
        default:
            break;
    }
    std::string params;
    bool any = false;
    for (size_t at = 8; at + 4 <= m.size(); at += 4) {
        params += (params.empty() ? "" : ",") + value(request.u32(at));
        any = any || request.u32(at) != 0;
    }
    if (m.size() > 12 && !any)
        return id + "/" + std::to_string(m.size());
    return params.empty() ? id : id + ":" + params;
}

std::string commandLine(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& word : args) line += (line.empty() ? "" : " ") + word;
    return line;
}

xqv::CliState resetRecord() {
    xqv::CliState record;
    xqv::resetCliState(&record);
    return record;
}

DriverRig::DriverRig() {
    fake.emulateDriver();
    fake.configure([](DriverModel& model) { model.firmwareRunning = true; });
    setRecord(resetRecord());
    setenv(xqv::kLinkVariable, fake.linkChoice().c_str(), 1);
}

DriverRig::~DriverRig() {
    unsetenv(xqv::kLinkVariable);
}

RunOutcome DriverRig::run(const std::vector<std::string>& args, const std::string& settingsPath,
                          int bootWaitMs) {
    const size_t before = fake.requests().size();
    // Standard input: the rig's text, at its end at once when there is none.
    FILE* in = inputStream     ? nullptr
               : input.empty() ? fopen("/dev/null", "r")
                               : fmemopen(input.data(), input.size(), "r");
    RunOutcome outcome = runTool(args, settingsPath, [&](xqv::RunOptions& options) {
        options.bootWaitMs = bootWaitMs;
        options.in = inputStream ? inputStream : in;
        if (!dumpPath.empty())
            options.dumpPath = dumpPath;
    });
    if (in)
        fclose(in);
    sent.clear();
    requests.clear();
    const std::vector<Request> all = fake.requests();
    for (size_t i = before; i < all.size(); ++i) {
        sent.push_back(all[i].id());
        requests.push_back(all[i]);
    }
    return outcome;
}

std::vector<std::string> DriverRig::commandRequests() const {
    std::vector<std::string> described;
    for (const Request& request : requests)
        if (request.id() != 1016 && request.id() != 993 && request.id() != 994)
            described.push_back(describe(request));
    return described;
}

xqv::CliState DriverRig::record() const {
    const auto bytes = fake.cliState();
    return xqv::CliState::fromBytes(bytes.data(), bytes.size());
}

void DriverRig::setRecord(const xqv::CliState& record) {
    fake.setCliState(record.toBytes());
}

void expectRun(DriverRig& rig, const CommandCase& c) {
    const RunOutcome run = rig.run(c.args);
    const std::string line = commandLine(c.args);
    EXPECT_EQ(run.status, c.status) << line;
    EXPECT_EQ(run.out, c.out + (c.status == 0 ? kCommandOk : kCommandError)) << line;
    EXPECT_EQ(rig.commandRequests(), c.requests) << line;
}

}  // namespace xqvtest
