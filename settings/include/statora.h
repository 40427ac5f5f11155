#ifndef STATORA_H
#define STATORA_H

/* The settings and state store of the device. */
#include "statora/keyshm.h"
#include "statora/logger.h"
#include "statora/hotplug.h"
#include "statora/rotate.h"
#include "statora/volume.h"

#endif
