#pragma once

#include "common/kvf/velin/KvfVelinFileV3.h"
#include "testsupport/TempDir.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wizardtest {

// An IMU packet of date `ticks` whose system type byte is the equipment code.
inline testsupport::KvfFixturePacket ImuPacket(std::int64_t ticks, std::uint8_t equipment)
{
    testsupport::KvfFixturePacket packet{static_cast<std::uint16_t>(Persistance_Kvf_Velin::E_velinImu),
                                         testsupport::MakeDatedPayload(40, ticks)};
    packet.payload[10] = equipment;
    packet.payload[11] = 1;
    return packet;
}

// An input file with IMU, GPS 1, depth and odometer channels and these packets.
inline std::string WriteRecordingPackets(const std::string& path,
                                         const std::vector<testsupport::KvfFixturePacket>& packets)
{
    using Persistance_Kvf_Velin::E_velinChannel;
    std::vector<Persistance_Kvf::S_kvfChannelEntry> entries;
    for (E_velinChannel slot : {Persistance_Kvf_Velin::E_velinImu, Persistance_Kvf_Velin::E_velinGps1,
                                Persistance_Kvf_Velin::E_velinDepth, Persistance_Kvf_Velin::E_velinOdometer})
        entries.push_back(testsupport::VelinChannelEntry(slot, static_cast<std::uint16_t>(slot)));
    return testsupport::WriteVelinTableFixture(path, entries, packets) ? path : std::string();
}

// A recording of equipment `equipment` whose IMU runs from ticks `first` to `last`.
inline std::string WriteRecording(const std::string& path, std::uint8_t equipment = 9, std::int64_t first = 10'000'000,
                                  std::int64_t last = 90'000'000)
{
    return WriteRecordingPackets(path, {ImuPacket(first, equipment), ImuPacket((first + last) / 2, equipment),
                                 ImuPacket(last, equipment)});
}

// The first lines of an INS web-interface export.
inline const std::string kWebHeader = "Settings of the INS\n"
                                      "------------------------\n"
                                      "exported 2011-06-28\n"
                                      "Version Loader DSP 1.2\n"
                                      "Version Firmware DSP 3.4\n"
                                      "Version Loader CINT 5.6\n"
                                      "Version Firmware CINT 7.8\n";

// What every importable INI configuration holds.
inline const std::string kIniRequired = "[Usine]\nCRT=0.1,0.2,0.3\n[System]\nbias=1,2,3\nAxisor=5\n";

} // namespace wizardtest
