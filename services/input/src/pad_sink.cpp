#include "pad_sink.h"

#include "statora/backend.h"

namespace {

const statora::Backend<PadSink> kPadBackends[] = {
    {"uinput", makeUinputSink},
    {"record", makeRecordSink},
    {"check", makeCheckSink},
};

statora::BackendSlot sSink("KAVLON_PAD", kPadBackends);

}  // namespace

std::shared_ptr<PadSink> padSink(std::string* error) {
    return sSink.get(error);
}
