// The command line of xqv: one command per run, through the command table;
// the help table and the option tables of the commands.
#pragma once

#include <getopt.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "api.h"
#include "cli_state.h"
#include "memory_dump.h"
#include "netlink.h"
#include "settings_file.h"
#include "version.h"

namespace xqv {

constexpr const char* kHintLine = "Input [help] for help message.Add options for more details!";

// The working values of the PHY and transmit commands beside the test
// parameters: the modulation class of the current rate (it chooses the SDD
// power entry), the current index in the rate table and the force flag of
// tx -f.
struct RfWorking {
    int modulationClass = 0;
    int rateIndex = 16;
    uint16_t force = 0;
};

// Everything one run of the tool holds; a run starts from a fresh one.
struct Run {
    Run() = default;
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    TestParams settings;
    Adapter adapter;
    XqvApiContext* api = nullptr;
    uint8_t sddConfigValue = 0;  // sent by connect and sdd_config
    // The CLI state record as the driver keeps it between runs, and whether
    // the last read of it found a driver that keeps it.
    CliState cli;
    bool cliValid = false;
    std::string dumpPath = kDumpPath;  // the memory dump file
    FILE* input = stdin;               // what read_reg -s reads
    RfWorking rf;
};

// A command's handler gets the whole command line: argv[1] is the command
// word. 0 success, 1 usage shown, anything else failure.
using Handler = int (*)(Run& run, int argc, char** argv);

struct Command {
    const char* name;
    Handler handler;
    const char* description;
};
constexpr size_t kCommandCount = 45;
extern const Command kCommands[kCommandCount + 1];  // ends with a null name

struct HelpRow {
    char flag;  // 'g' in the short list, 'd' only in the full one
    int id;
    const char* name;
    const char* columns[4];  // null: not printed
};
constexpr size_t kHelpRowCount = 36;
extern const HelpRow kHelpRows[kHelpRowCount + 1];  // ends with a null name

// Option tables of getopt_long, each ending with a zero entry.
extern const option kTxOptions[20];
extern const option kToneOptions[8];
extern const option kRateOptions[3];
extern const option kSetMacOptions[4];
extern const option kMemoryOptions[9];
extern const option kHelpOptions[8];
constexpr const char* kTxOptionLetters = "a:b:c:d:f:g:h:i:l:n:p:s:u:w:x:y:z:C:N:";
constexpr const char* kToneOptionLetters = "a:b:d:f:g:l:m:";
constexpr const char* kRateOptionLetters = "m:r:";
constexpr const char* kSetMacOptionLetters = "d:s:t:";
constexpr const char* kMemoryOptionLetters = "a:d:l:p:r:st:v:";
constexpr const char* kHelpOptionLetters = "amMortT";
constexpr const char* kUserAreaOptionLetters = "s:l:";

// Prints the help list: selector 0 the short list, -1 every row, n > 0 the
// row with id n.
void print_help_list(int selector);
// Reports the words argv[first..] as ignored, one line each.
void report_extra_arguments(const char* command, int argc, char** argv, int first);
// Prepares getopt_long for a new parse (a run parses more than once).
void reset_options();

// A handler's result for an API result: 0, or -1 (1 would mean usage).
inline int commandResult(int apiResult) {
    return apiResult == kResultOk ? 0 : -1;
}

// True when the command-line word is there and is `text`.
inline bool isWord(const char* word, const char* text) {
    return word && strcmp(word, text) == 0;
}

// The first row whose name begins with `word`, or none.
const Command* find_command(const char* word);
// Runs the command of argv[1]; `*matched` is its row (none when unknown).
int dispatch(Run& run, int argc, char** argv, const Command** matched);

int cmd_help(Run& run, int argc, char** argv);
// The connection commands: connect, disconnect, reconnect, soft_reset and
// sdd_config.
int cmd_connect(Run& run, int argc, char** argv);
int cmd_disconnect(Run& run, int argc, char** argv);
int cmd_reconnect(Run& run, int argc, char** argv);
int cmd_soft_reset(Run& run, int argc, char** argv);
int cmd_sdd_config(Run& run, int argc, char** argv);
// The commands that configure the radio and read its state.
int cmd_enable_phy(Run& run, int argc, char** argv);
int cmd_phy_mode(Run& run, int argc, char** argv);
int cmd_channel(Run& run, int argc, char** argv);
int cmd_regulatory(Run& run, int argc, char** argv);
int cmd_rate(Run& run, int argc, char** argv);
int cmd_power_level(Run& run, int argc, char** argv);
int cmd_bandwidth(Run& run, int argc, char** argv);
int cmd_subchannel(Run& run, int argc, char** argv);
int cmd_get_freq_offset(Run& run, int argc, char** argv);
int cmd_set_freq_offset(Run& run, int argc, char** argv);
int cmd_set_cca(Run& run, int argc, char** argv);
int cmd_calibration(Run& run, int argc, char** argv);
int cmd_gain(Run& run, int argc, char** argv);
int cmd_tx_status(Run& run, int argc, char** argv);
int cmd_tx_cfg(Run& run, int argc, char** argv);
// The transmit, receive and tone tests.
int cmd_tx(Run& run, int argc, char** argv);
int cmd_tx_stop(Run& run, int argc, char** argv);
int cmd_rx(Run& run, int argc, char** argv);
int cmd_rx_stop(Run& run, int argc, char** argv);
int cmd_tone(Run& run, int argc, char** argv);
int cmd_tone_stop(Run& run, int argc, char** argv);
// The memory and register commands.
int cmd_read_mem(Run& run, int argc, char** argv);
int cmd_write_mem(Run& run, int argc, char** argv);
int cmd_hw_write_reg(Run& run, int argc, char** argv);
int cmd_hw_read_reg(Run& run, int argc, char** argv);
int cmd_load_reg(Run& run, int argc, char** argv);
int cmd_save_reg(Run& run, int argc, char** argv);
int cmd_read_reg(Run& run, int argc, char** argv);
int cmd_write_reg(Run& run, int argc, char** argv);
// The MAC addresses, the antifuse bits and the efuse regions.
int cmd_set_mac(Run& run, int argc, char** argv);
int cmd_get_mac(Run& run, int argc, char** argv);
int cmd_get_antifuse(Run& run, int argc, char** argv);
int cmd_read_efuse(Run& run, int argc, char** argv);
int cmd_write_efuse(Run& run, int argc, char** argv);
// The SDD file's power table and frequency offset.
int cmd_get_sdd_power(Run& run, int argc, char** argv);
int cmd_set_sdd_power(Run& run, int argc, char** argv);
int cmd_get_sdd_file(Run& run, int argc, char** argv);
int cmd_get_sdd_freq_offset(Run& run, int argc, char** argv);
int cmd_set_sdd_freq_offset(Run& run, int argc, char** argv);

struct RunOptions {
    std::string settingsPath = "./settings.ini";
    FILE* out = stdout;
    FILE* err = stderr;
    std::function<void(const std::string&)> diagnostic;  // none: notes print nothing
    std::string dumpPath = kDumpPath;
    FILE* in = stdin;       // what read_reg -s reads
    int bootWaitMs = 1000;  // pause before each check of a boot wait
};

// One whole run of the tool: the CLI state record is read from the driver
// before the command (except for connect and disconnect) and written back
// after a command that succeeded (never after disconnect; after connect,
// reset to its defaults). The exit status: 0 when the command succeeded or
// help was shown, 255 when the connection could not be initialised, 1
// otherwise.
int runXqv(int argc, char** argv, const RunOptions& options = {});

}  // namespace xqv
