/*
 * A listener that turns each callback into one line in calls, in order, and keeps a copy of the
 * last record of each kind. Tests check the call order through calls and the parsed contents
 * through the stored records.
 */
#pragma once

#include "device/comm/kxDeviceComm.h"

#include <vector>

namespace kx::test
{
/** Writes every callback it receives as one line of text, in order, and keeps the records of
    the last ones. */
struct RecordingListener final : public kxDeviceComm::Listener
{
    std::vector<juce::String> calls;
    DeviceVersionInfo version;
    DeviceStatusInfo status;
    // Shared by the system, text, value and label callbacks, so it holds whichever of them came
    // last.
    DeviceParamValue lastValue;
    DeviceBlockState blockState;
    DevicePresetInfo presetInfo;
    std::vector<juce::uint8> dataBlock;

    // The record is stored even when ok is false, which lets tests check the zeroed record a
    // failed reply gives.
    void versionReceived (const DeviceVersionInfo& v, bool ok) override { version = v; add ("version", ok); }
    void statusReceived (const DeviceStatusInfo& s, bool ok) override { status = s; add ("status", ok); }
    void systemValueReceived (const DeviceParamValue& v) override { lastValue = v; add ("system", v); }
    void paramTextReceived (const DeviceParamValue& v) override { lastValue = v; add ("text", v); }
    void paramValueReceived (const DeviceParamValue& v) override { lastValue = v; add ("value", v); }
    void paramLabelReceived (const DeviceParamValue& v) override { lastValue = v; add ("label", v); }
    void blockValueReceived (int block, juce::uint32 value) override
    {
        calls.push_back ("blockValue " + juce::String (block) + " " + juce::String (value));
    }
    void blockStateReceived (const DeviceBlockState& s) override
    {
        blockState = s;
        calls.push_back ("blockState " + juce::String (s.blockId) + " " + juce::String (s.present) + " "
                         + juce::String (s.channel) + " " + juce::String (s.bypassed));
    }
    void command34Received (int a, int b, juce::uint32 value) override
    {
        calls.push_back ("command34 " + juce::String (a) + " " + juce::String (b) + " " + juce::String (value));
    }
    void slotNameReceived (const juce::String& name, juce::uint32 number) override
    {
        calls.push_back ("slotName " + name + " " + juce::String (number));
    }
    void dataBlockReceived (int block, int type, const juce::uint8* data, int words) override
    {
        // Copies 4 * words bytes, so the data survives after the callback returns.
        dataBlock.assign (data, data + 4 * words);
        calls.push_back ("dataBlock " + juce::String (block) + " " + juce::String (type) + " " + juce::String (words));
    }
    void presetNamesReceived (const DevicePresetInfo& info) override
    {
        presetInfo = info;
        calls.push_back ("presetNames " + juce::String (info.presetNumber) + " " + info.presetName);
    }
    void messageReceived (const SysExTransaction& t) override
    {
        calls.push_back ("message " + juce::String::toHexString ((int) t.getFunctionByte()) + " "
                         + juce::String (t.getNumReplies()));
    }

private:
    // Produces lines such as "version ok" or "status failed".
    void add (const char* what, bool ok) { calls.push_back (juce::String (what) + (ok ? " ok" : " failed")); }
    void add (const char* what, const DeviceParamValue& v)
    {
        // requestValue is printed with two decimals, so 1.5 shows as "1.50".
        calls.push_back (juce::String (what) + " " + juce::String (v.blockId) + " " + juce::String (v.paramId) + " "
                         + juce::String (v.replyValue) + " " + juce::String ((double) v.requestValue, 2) + " " + v.label);
    }
};
} // namespace kx::test
