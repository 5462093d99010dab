#pragma once

#include "core/inventory/SimDevice.h"
#include "core/inventory/SimulatorRuntime.h"
#include "core/inventory/StaleSimulatorRecord.h"
#include "core/platform/FileManager.h"
#include "core/process/CommandExecuting.h"
#include "core/text/Result.h"

#include <stop_token>
#include <vector>

namespace brimvale {

// The installed simulator runtimes and devices as the simulator tool lists them. An
// immutable value, built only by load().
class SimulatorInventory
{
public:
    // Runs the runtimes and the devices listing at once (60 seconds each) and reads both. A
    // listing that exits with an error or times out still counts, with whatever it printed;
    // only a run that fails to give a result fails the load, the runtimes run's error first.
    // When the runtimes run fails, the devices run is stopped and waited for before the
    // error is returned. A stop requested through `stop` ends both runs.
    static Result<SimulatorInventory, RunError> load(const CommandExecuting &runner,
                                                     std::stop_token stop = {});

    // Largest sizeBytes first.
    const std::vector<SimulatorRuntime> &runtimes() const { return m_runtimes; }
    // Group by group in no defined order of the groups; each group's devices in their order.
    const std::vector<SimDevice> &devices() const { return m_devices; }

    // The devices of a runtime: their group key equals its runtimeIdentifier exactly.
    std::vector<SimDevice> devices(const SimulatorRuntime &runtime) const;

    // The deletable runtimes that no device uses, whatever the devices' state, in
    // runtimes() order.
    std::vector<SimulatorRuntime> orphanedRuntimes() const;

    // The devices, not booted, whose folder is missing, by name. Such records are offered
    // for deletion through the simulator tool, so a folder counts as missing only when the
    // file system says it is not there, never when it merely cannot be examined.
    std::vector<StaleSimulatorRecord> staleRecords(const FileManager &fileManager) const;

private:
    SimulatorInventory(std::vector<SimulatorRuntime> runtimes, std::vector<SimDevice> devices);

    std::vector<SimulatorRuntime> m_runtimes;
    std::vector<SimDevice> m_devices;
};

} // namespace brimvale
