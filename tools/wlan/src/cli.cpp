#include "cli.h"

#include <cstring>

#include "bytes.h"
#include "console.h"
#include "memory_commands.h"
#include "rf_commands.h"

namespace xqv {

namespace {

// Option lines of a detail block: the first `count` entries of `table`.
void printOptions(const option* table, int count, const char* valueForm) {
    for (int i = 0; i < count && table[i].name; ++i)
        printOut("\t-%c\t%s\t\t%s\n", table[i].val, valueForm, table[i].name);
}

int optionCount(const option* table) {
    int count = 0;
    while (table[count].name) ++count;
    return count;
}

void printOptionBlock(const char* header, const option* table, int count, const char* valueForm = "[value]") {
    printOut("%s\n", header);
    printOptions(table, count, valueForm);
}

constexpr int kTxShortHelp = 2;  // help -t
constexpr int kTxWordHelp = 6;   // help tx

void printResultLine(int result) {
    if (result == 0)
        printOut("Sending CMD OK!\n");
    else if (result == 1)
        printOut("%s\n", kHintLine);
    else
        printOut("Sending CMD error!\n");
}

// Prints "XQV fw is running!!" when the firmware reports its start.
void onIndication(void*, const uint8_t* message) {
    if ((getU16(message + 2) & kIdMask) == kIdStartupInd)
        printOut("XQV fw is running!!\n");
}

// Sets up the API context, the link to the driver and the target, and
// learns the driver's view of the firmware. 0, or -1.
int initConnection(Run& run, const RunOptions& options) {
    run.api = XQV_Create(nullptr, nullptr);
    if (!run.api)
        return -1;
    run.api->adapter = &run.adapter;
    run.api->bootWaitMs = options.bootWaitMs;
    run.api->cliState = &run.cli;
    run.sddConfigValue = 0;
    XQV_SetCallbackFunction(run.api, onIndication);
    XQV_SetConnectionType(run.api, 5);
    if (adapter_connect(&run.adapter) != 0) {
        printOut("Driver exception!Please check!!\n");
        return -1;
    }
    Adapter_CreateTarget(run.api);  // without a target every request fails later
    run.api->firmwareRunning = false;
    return XQV_GetAPIContext(run.api) == kResultOk ? 0 : -1;
}

// Reads the CLI state record; `line` names the place in the failure line.
int readCliState(Run& run, bool reportOld, int line) {
    int result = XQV_Get_Cli_Param(run.api, &run.cli, &run.cliValid, reportOld);
    if (result != kResultOk && reportOld)
        printOut("[cli error]:Failed to get global variable!--%d\n", line);
    return result;
}

void stopRun(Run& run) {
    XQV_Stop(run.api);
    run.api = nullptr;
    adapter_close(&run.adapter);
}

int exitStatus(int result, const Command* matched) {
    if (result == 0)
        return 0;
    if (result == 1 && matched && matched->handler == cmd_help)
        return 0;
    return 1;
}

}  // namespace

Run::~Run() {
    stopRun(*this);
}

void print_help_list(int selector) {
    printOut("XQV version: %d.%d.%d  %s %s\n\n", kVersionMajor, kVersionMinor, kVersionPatch, __DATE__,
             __TIME__);
    for (const HelpRow* row = kHelpRows; row->name; ++row) {
        bool shown =
            selector == -1 || (selector == 0 && row->flag == 'g') || (selector > 0 && row->id == selector);
        if (!shown)
            continue;
        printOut("%s", row->name);
        for (const char* column : row->columns)
            if (column)
                printOut("\t%s", column);
        printOut("\n");
    }
    printOut("\n");
}

void report_extra_arguments(const char* command, int argc, char** argv, int first) {
    for (int i = first; i < argc; ++i) printErr("%s: ignoring extra argument -- %s\n", command, argv[i]);
}

void reset_options() {
    optind = 0;  // a full re-initialisation of getopt
    opterr = 1;
}

const Command* find_command(const char* word) {
    const size_t length = strlen(word);
    for (const Command* command = kCommands; command->name; ++command)
        if (strncmp(command->name, word, length) == 0)
            return command;
    return nullptr;
}

int dispatch(Run& run, int argc, char** argv, const Command** matched) {
    *matched = nullptr;
    if (argc < 2) {
        print_help_list(0);
        return 1;
    }
    const Command* command = find_command(argv[1]);
    if (!command) {
        printOut("unknown cmd!");
        print_help_list(0);
        return 1;
    }
    *matched = command;
    return command->handler(run, argc, argv);
}

int cmd_help(Run&, int argc, char** argv) {
    reset_options();
    int handled = 0;
    int letter;
    while ((letter = getopt_long(argc - 1, argv + 1, kHelpOptionLetters, kHelpOptions, nullptr)) != -1) {
        switch (letter) {
            case 'a':
                print_help_list(-1);
                break;
            case 't':
                printOptionBlock("\nhelp tx msg:", kTxOptions, kTxShortHelp);
                break;
            case 'T':
                printOptionBlock("\nhelp tx msg:", kTxOptions, optionCount(kTxOptions));
                break;
            case 'o':
                printOptionBlock("\nhelp tone msg:", kToneOptions, optionCount(kToneOptions));
                break;
            case 'r':
                printOptionBlock("\nhelp rate msg:", kRateOptions, optionCount(kRateOptions));
                break;
            case 'M':
                printOptionBlock("\nhelp memory msg:", kMemoryOptions, optionCount(kMemoryOptions));
                break;
            case 'm':
                printOptionBlock("\nhelp set mac msg:", kSetMacOptions, optionCount(kSetMacOptions),
                                 "[XX:XX:XX:XX:XX:XX]");
                break;
            default:
                printOut("Params set error!\n");
                return -1;
        }
        ++handled;
    }
    if (handled) {
        report_extra_arguments(argv[1], argc, argv, optind + 1);
        return 1;
    }
    const char* word = argc > 2 ? argv[2] : nullptr;
    if (!word) {
        print_help_list(0);
    } else if (strcmp(word, "tx") == 0) {
        printOptionBlock("\nhelp tx msg:", kTxOptions, kTxWordHelp);
    } else if (strcmp(word, "tone") == 0) {
        printOptionBlock("\nhelp tone msg:", kToneOptions, optionCount(kToneOptions));
    } else if (strcmp(word, "rate") == 0) {
        printOptionBlock("\nhelp rate msg:", kRateOptions, optionCount(kRateOptions));
    } else if (strcmp(word, "memory") == 0) {
        printOptionBlock("\nhelp memory msg:", kMemoryOptions, optionCount(kMemoryOptions));
    } else if (strcmp(word, "set_mac") == 0) {
        printOptionBlock("\nhelp setmac msg:", kSetMacOptions, optionCount(kSetMacOptions));
    } else if (strcmp(word, "all") == 0) {
        printOut("All cmds list below!\n");
        print_help_list(-1);
    } else {
        printOut("Invalid params input!Please check again!\n");
        print_help_list(0);
    }
    report_extra_arguments(argv[1], argc, argv, 3);
    return 1;
}

int runXqv(int argc, char** argv, const RunOptions& options) {
    ConsoleScope scope(Console{options.out, options.err, options.diagnostic});
    Run run;
    if (argc < 2) {
        print_help_list(0);
        printOut("%s\n", kHintLine);
        return 0;
    }
    if (strcmp(argv[1], "help") == 0) {
        int result = cmd_help(run, argc, argv);
        printOut("%s\n", kHintLine);
        return result == 1 ? 0 : 1;
    }
    read_settings(options.settingsPath.c_str(), &run.settings);
    keepSettingsWithinTables(&run.settings);
    keepMemorySettingsInRange(&run.settings);
    run.dumpPath = options.dumpPath;
    run.input = options.in;
    if (initConnection(run, options) != 0) {
        printOut("Init error!\n");
        stopRun(run);
        return 255;
    }
    const std::string word = argv[1];
    const bool connect = word == "connect";
    const bool disconnect = word == "disconnect";
    const bool enable = word == "enable_phy";
    if (!connect && !disconnect)
        readCliState(run, enable, 3495);
    const Command* matched = nullptr;
    const int result = dispatch(run, argc, argv, &matched);
    printResultLine(result);
    int writeBack = result;
    if (connect) {
        // The firmware revision the connect noted outlives the reset.
        const uint16_t revision = run.cli.firmwareRevision;
        writeBack = readCliState(run, enable, 3512);
        resetCliState(&run.cli);
        run.cli.firmwareRevision = revision;
    }
    if (writeBack == 0 && !disconnect && run.cliValid && XQV_Set_Cli_Param(run.api, run.cli) != kResultOk)
        printOut("[cli error]:Failed to set global variable!--%d\n", 3521);
    stopRun(run);
    return exitStatus(result, matched);
}

}  // namespace xqv
