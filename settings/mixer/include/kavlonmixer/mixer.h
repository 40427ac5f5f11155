#ifndef KAVLONMIXER_MIXER_H
#define KAVLONMIXER_MIXER_H

/* Mixer controls of a sound card, addressed by card number and control
 * number (the control's position in the card's element list). The settings
 * store calls these; a program that sets the volume links libkavlonmixer.
 *
 * The back end is chosen by the KAVLON_MIXER variable (see statora/backend.h):
 *   alsa (the default)   the ALSA control interface of card "hw:N"
 *   fake:STATE           cards kept in the file STATE (kavlonmixer/fake.h) */

#ifdef __cplusplus
extern "C" {
#endif

struct mixer;
struct mixer_ctl;

/* The card's mixer, or NULL when the card cannot be opened (or KAVLON_MIXER
 * names no back end that can be made; logged on standard error). */
struct mixer* mixer_open(unsigned int card);
void mixer_close(struct mixer* mixer);
/* Control number `id`, or NULL when the card has no such control. */
struct mixer_ctl* mixer_get_ctl(struct mixer* mixer, unsigned int id);
/* Number of values (channels) of the control; 0 for NULL. */
unsigned int mixer_ctl_get_num_values(struct mixer_ctl* ctl);
/* Sets value number `id` of the control: 0, or a negative errno when the
 * value number or the value is out of the control's range, or writing fails. */
int mixer_ctl_set_value(struct mixer_ctl* ctl, unsigned int id, int value);

#ifdef __cplusplus
}
#endif

#endif
