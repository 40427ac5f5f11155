#ifndef STATORA_H
#define STATORA_H

/* The settings and state store of the device. */
#include "statora/device.h"
#include "statora/features.h"
#include "statora/keyshm.h"
#include "statora/logger.h"
#include "statora/system_state.h"

#endif
