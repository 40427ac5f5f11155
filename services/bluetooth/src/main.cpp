// pairwell, the Bluetooth manager: requests from "/tmp/bluetooth_request",
// carried out one at a time with the Bluetooth tools while
// "/tmp/bluetooth_ready" exists, answers on "/tmp/bluetooth_result".
#include <string.h>

#include <thread>

#include "answers.h"
#include "devlist.h"
#include "fifo.h"
#include "manager.h"
#include "receiver.h"
#include "requests.h"
#include "scan.h"
#include "statora/logger.h"

int main(int argc, char** argv) {
    using namespace pairwell;
    // "-d...": the log on standard output.
    initLogger(argc > 1 && strncmp(argv[1], "-d", 2) == 0 ? 0 : 1);
    makeFifo(kRequestFifo);
    makeFifo(kResultFifo);
    DeviceList paired = loadBTDevices();
    int result = openFifo(kResultFifo);
    if (result < 0) {
        tprintf("create fifo %s fail\n", kResultFifo);
        return 1;
    }
    tprintf("opened fifo %d\n", result);
    FifoAnswers answers(result);
    CommandQueue queue;
    ScanControl scans;
    Receiver receiver(queue, scans, answers);
    std::thread([&receiver] { receiver.run(kRequestFifo); }).detach();
    Manager manager(queue, scans, answers, std::move(paired));
    manager.run();
}
