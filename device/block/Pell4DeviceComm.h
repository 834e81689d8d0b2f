#pragma once

#include "device/block/BlockDeviceComm.h"

namespace kx
{
/** The message layer of the Pell4 (model byte 20): the Pell4 codec, cabinet names from block 195
    parameter 11, block state read while a Pell4 is connected. */
class Pell4DeviceComm final : public BlockDeviceComm
{
public:
    Pell4DeviceComm() : BlockDeviceComm (BlockCodecFamily::pell4) {}
};
} // namespace kx
