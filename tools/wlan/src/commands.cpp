// The command, help and option tables.
#include "cli.h"
#include "console.h"

namespace xqv {

namespace {

// Commands whose handlers are not part of this build.
int notBuilt(Run&, int, char** argv) {
    printOut("%s is not supported by this build\n", argv[1]);
    return -1;
}

}  // namespace

const Command kCommands[kCommandCount + 1] = {
    {"connect", cmd_connect, "start xqv mode"},
    {"disconnect", cmd_disconnect, "exit xqv mode"},
    {"enable_phy", cmd_enable_phy, "enable phy"},
    {"phy_mode", cmd_phy_mode, "phy mode: 2GHZ/OFDM_2GHZ/DSSS_2GHZ/5GHZ/OFDM_5GHZ"},
    {"channel", cmd_channel, "Power calibration"},
    {"rate", cmd_rate, "xqv rate -m [x] -r [y]"},
    {"tx", cmd_tx, "start tx"},
    {"tx_stop", cmd_tx_stop, "stop tx"},
    {"rx", cmd_rx, "start rx"},
    {"rx_stop", cmd_rx_stop, "stpo rx"},
    {"tone", cmd_tone, "single tone test"},
    {"tone_stop", cmd_tone_stop, "stop single tone test"},
    {"power_level", cmd_power_level, "set power level: [2~120]"},
    {"bandwidth", cmd_bandwidth, "set bandwidth: 20M/40M"},
    {"subchannel", cmd_subchannel, "set subchannel: LOWER/UPPER"},
    {"read_mem", notBuilt, "read memory"},
    {"write_mem", notBuilt, "write memory"},
    {"help", cmd_help, "help"},
    {"set_mac", notBuilt, "xqv set_mac -d XX:XX:XX:XX:XX:XX -s XX:XX:XX:XX:XX:XX -t XX:XX:XX:XX:XX:XX"},
    {"get_mac", notBuilt, "get mac addr"},
    {"read_efuse", notBuilt, "read efuse:CHIPID/MAC/POUTCAL/DCXO_TRIM"},
    {"write_efuse", notBuilt, "write efuse:CHIPID/MAC/POUTCAL/DCXO_TRIM"},
    {"get_sdd_power", notBuilt, "get sdd user power"},
    {"set_sdd_power", notBuilt, "set sdd user power"},
    {"get_sdd_file", notBuilt, "show sdd data (hex)"},
    {"get_sdd_freq_offset", notBuilt, "get sdd freq_offset"},
    {"set_sdd_freq_offset", notBuilt, "set sdd freq_offset"},
    {"get_freq_offset", cmd_get_freq_offset, "get freq_offset"},
    {"set_freq_offset", cmd_set_freq_offset, "set freq_offset"},
    {"reconnect", cmd_reconnect, "reconnect"},
    {"soft_reset", cmd_soft_reset, "soft reset"},
    {"sdd_config", cmd_sdd_config, "config sdd"},
    {"regulatory", cmd_regulatory, "regulatory"},
    {"get_antifuse", notBuilt, "get antifuse"},
    {"calibration", cmd_calibration, "calibration"},
    {"gain", cmd_gain, "get gain"},
    {"tx_status", cmd_tx_status, "get tx status"},
    {"tx_cfg", cmd_tx_cfg, "get tx config"},
    {"hw_write_reg", notBuilt, "hw write reg"},
    {"hw_read_reg", notBuilt, "hw read reg"},
    {"load_reg", notBuilt, "load reg"},
    {"save_reg", notBuilt, "save reg"},
    {"read_reg", notBuilt, "read reg"},
    {"write_reg", notBuilt, "write reg"},
    {"set_cca", cmd_set_cca, "set_cca [val] //vat=0 1 2"},
    {nullptr, nullptr, nullptr},
};

const HelpRow kHelpRows[kHelpRowCount + 1] = {
    {'g',
     1,
     "connect\t",
     {"\t\t\t", "before sending any other cmds,send this cmd first to download firmware!", "", nullptr}},
    {'g', 2, "disconnect", {"\t\t\t", "send this cmd after all of other cmds!", "", nullptr}},
    {'g',
     3,
     "enable_phy",
     {"\t\t\t", "default is ENABLE,include set mode,channel,pwr level", nullptr, nullptr}},
    {'d', 4, "reconnect", {"\t\t\t", "", "", nullptr}},
    {'d', 5, "soft_reset", {"\t\t\t", "", "", nullptr}},
    {'d', 6, "sdd_config", {"\t\t\t", "", "", nullptr}},
    {'g', 7, "help\t", {"[-options]\t\t", "Show this help msg, add options for details", nullptr, nullptr}},
    {'g', 8, "tx\t", {"[-options]", "[param]\t", "for detail: help tx", nullptr}},
    {'g', 9, "tx_stop\t", {"\t\t\t", "stop continuous tx", "", nullptr}},
    {'g', 10, "rx\t", {"\t\t\t", "to recieve packets", "", nullptr}},
    {'g', 11, "rx_stop\t", {"\t\t\t", "stop recieving packets", "", nullptr}},
    {'g', 12, "tone\t", {"[-options]", "[param]\t", "single tone functions,for detail: help tone", nullptr}},
    {'g', 13, "tone_stop", {"\t\t\t", "stop single tone operation", "", nullptr}},
    {'g',
     14,
     "phy_mode",
     {"[OFDM_2GHZ/DSSS_2GHZ/2GHZ]", "default is 2GHZ, and 5GHZ is not support yet!", nullptr, nullptr}},
    {'g',
     15,
     "channel\t",
     {"[OFDM_2GHZ/DSSS_2GHZ/2GHZ]", "[channelNum]\t", "here phy mode param is only for channel check!",
      nullptr}},
    {'g', 16, "rate\t", {"[-options]", "[param]\t", "for detail: help rate", nullptr}},
    {'g', 17, "get_mac\t", {"\t\t\t", "to get the mac addresses right now", "", nullptr}},
    {'g', 18, "set_mac\t", {"[-options]", "[param]\t", "set mac address,for detail: help set_mac", nullptr}},
    {'g', 19, "power_level", {"[2~120]\t\t\t", "set the tx pwr level", nullptr, nullptr}},
    {'g', 20, "get_antifuse", {"\t\t\t", "get the antifuse bits right now", "", nullptr}},
    {'d', 21, "regulatory", {"[1~12]\t\t\t", "use in 5GHZ mode", nullptr, nullptr}},
    {'d', 22, "read_mem", {"[-options]", "[param]\t", "for detail: help memory", nullptr}},
    {'d',
     23,
     "write_mem",
     {"[address]", "[value]\t", "address and value are hex data, should start with '0x'", nullptr}},
    {'d', 24, "read_reg", {"\t\t\t", "not support yet", "", nullptr}},
    {'d', 25, "calibration", {"\t\t\t", "get calibration values", "", nullptr}},
    {'d', 26, "gain", {"\t\t\t\t", "get the analog and digital register values", "", nullptr}},
    {'d', 27, "tx_status", {"\t\t\t", "get the txstatus register values", "", nullptr}},
    {'d', 28, "tx_cfg", {"\t\t\t\t", "get the current tx frames count", "", nullptr}},
    {'g', 29, "bandwidth", {"[40M/20M]\t\t", "auto set to 20M if invalid input detected", "", nullptr}},
    {'g',
     30,
     "subchannel",
     {"[LOWER/UPPER]\t\t", "auto set to UPPER if invalid input detected", "", nullptr}},
    {'d',
     31,
     "hw_write_reg",
     {"[address]", "[value]\t", "address and value are hex data, should start with '0x'", nullptr}},
    {'d', 32, "hw_read_reg", {"[address]", "\t", "address is hex data, should start with '0x'", nullptr}},
    {'d', 33, "load_reg", {"[-options]", "[param]\t", "for detail: help memory", nullptr}},
    {'d', 34, "save_reg", {"[-options]", "[param]\t", "for detail: help memory", nullptr}},
    {'g',
     35,
     "read_efuse",
     {"[CHIPID/DCXO_TRIM/POUT_CAL/MAC/USER_AREA]", "[param]\t",
      "When reading user_area, please input start_bit and len!", nullptr}},
    {'g',
     36,
     "write_efuse",
     {"[CHIPID/DCXO_TRIM/POUT_CAL/MAC/USER_AREA]", "[param]\t",
      "Only support writting MAC address right now !", nullptr}},
    {0, 37, nullptr, {nullptr, nullptr, nullptr, nullptr}},
};

const option kTxOptions[20] = {
    {"length", required_argument, nullptr, 'l'},      {"number", required_argument, nullptr, 'n'},
    {"continuous", required_argument, nullptr, 'c'},  {"guard_interval", required_argument, nullptr, 'g'},
    {"subchannel", required_argument, nullptr, 'u'},  {"bandwidth", required_argument, nullptr, 'w'},
    {"expect_ack", required_argument, nullptr, 'a'},  {"backoff", required_argument, nullptr, 'b'},
    {"delay", required_argument, nullptr, 'd'},       {"force", required_argument, nullptr, 'f'},
    {"mac_header", required_argument, nullptr, 'h'},  {"ifs", required_argument, nullptr, 'i'},
    {"packet_id", required_argument, nullptr, 'p'},   {"sounding_frame", required_argument, nullptr, 's'},
    {"prbs", required_argument, nullptr, 'x'},        {"prbs_seed", required_argument, nullptr, 'y'},
    {"prbs_length", required_argument, nullptr, 'z'}, {"crc", required_argument, nullptr, 'C'},
    {"nav", required_argument, nullptr, 'N'},         {nullptr, 0, nullptr, 0},
};

const option kToneOptions[8] = {
    {"amplitude_1", required_argument, nullptr, 'a'}, {"amplitude_2", required_argument, nullptr, 'b'},
    {"pulse_delay", required_argument, nullptr, 'd'}, {"frequency_1", required_argument, nullptr, 'f'},
    {"frequency_2", required_argument, nullptr, 'g'}, {"pulse_length", required_argument, nullptr, 'l'},
    {"tone_mode", required_argument, nullptr, 'm'},   {nullptr, 0, nullptr, 0},
};

const option kRateOptions[3] = {
    {"tx_mode", required_argument, nullptr, 'm'},
    {"tx_rate", required_argument, nullptr, 'r'},
    {nullptr, 0, nullptr, 0},
};

const option kSetMacOptions[4] = {
    {"dest_addr", required_argument, nullptr, 'd'},
    {"source_addr", required_argument, nullptr, 's'},
    {"BSSID", required_argument, nullptr, 't'},
    {nullptr, 0, nullptr, 0},
};

// "start" takes an argument in its long form only (its short form is "s").
const option kMemoryOptions[9] = {
    {"start_addr", required_argument, nullptr, 'a'},
    {"dest_path", required_argument, nullptr, 'd'},
    {"length", required_argument, nullptr, 'l'},
    {"src_path", required_argument, nullptr, 'p'},
    {"region", required_argument, nullptr, 'r'},
    {"start", required_argument, nullptr, 's'},
    {"type", required_argument, nullptr, 't'},
    {"value", required_argument, nullptr, 'v'},
    {nullptr, 0, nullptr, 0},
};

const option kHelpOptions[8] = {
    {"help_all", no_argument, nullptr, 'a'},      {"help_set_mac", no_argument, nullptr, 'm'},
    {"help_read_mem", no_argument, nullptr, 'M'}, {"help_tone", no_argument, nullptr, 'o'},
    {"help_rate", no_argument, nullptr, 'r'},     {"help_tx", no_argument, nullptr, 't'},
    {"help_tx_all", no_argument, nullptr, 'T'},   {nullptr, 0, nullptr, 0},
};

}  // namespace xqv
