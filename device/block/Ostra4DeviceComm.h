#pragma once

#include "device/block/BlockDeviceComm.h"

namespace kx
{
/** The message layer of the Ostra4 (model byte 21): the Ostra4 codec, whose fixed ids are also
    filled for model 20, cabinet names from block 62 parameter 12, block state read while an
    Ostra4 is connected. */
class Ostra4DeviceComm final : public BlockDeviceComm
{
public:
    Ostra4DeviceComm() : BlockDeviceComm (BlockCodecFamily::ostra4) {}
};
} // namespace kx
