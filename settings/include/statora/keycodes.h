#ifndef STATORA_KEYCODES_H
#define STATORA_KEYCODES_H

/* The key codes every program of the device numbers its controls with: the
 * toolkit's and the launcher's input readers return them, the in-game menu
 * reads the pad into them, and the key-repeat tables are indexed by them.
 * Programs number their own event codes from KEY_CODE_COUNT on.
 *
 * The names are those of the kernel's input codes (KEY_A, KEY_UP, ...) with
 * other values: a file that includes <linux/input.h> takes the kernel's
 * meaning of them, so code reading evdev devices keeps that header out of the
 * files that use these codes. */

#ifdef KEY_A
#error "statora/keycodes.h after <linux/input.h>: the kernel's KEY_ macros would replace these codes"
#endif

enum {
    KEY_NONE = 0,
    KEY_A = 1,
    KEY_B = 2,
    KEY_X = 3,
    KEY_Y = 4,
    KEY_UP = 5,
    KEY_DOWN = 6,
    KEY_LEFT = 7,
    KEY_RIGHT = 8,
    KEY_START = 9,
    KEY_SELECT_COIN = 10,
    KEY_MENU_KEY = 11,
    KEY_HOTKEY1 = 12, /* L */
    KEY_HOTKEY2 = 13, /* R */
    KEY_HOTKEY3 = 14, /* L2 */
    KEY_HOTKEY4 = 15, /* R2 */
    TEST_KEY_PWR = 16,
    TEST_KEY_VOL_UP = 17,
    TEST_KEY_VOL_DOWN = 18,
    KEY_CODE_COUNT = 19 /* the first code that is not a key */
};

#endif
