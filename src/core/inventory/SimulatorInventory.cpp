/*
 * Runs the two simulator listings side by side and answers questions by joining their results.
 * load() starts the devices run on a second thread, makes the runtimes run on the calling one, and
 * parses only when both have given a result. The queries then compare runtimeIdentifier texts in
 * the two stored lists; staleRecords() alone also asks the file system, at the time of the call.
 */
#include "core/inventory/SimulatorInventory.h"

#include "core/inventory/SimctlParser.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <thread>

namespace brimvale {

namespace {

const std::vector<std::string> &runtimesListing()
{
    static const std::vector<std::string> arguments{"simctl", "runtime", "list", "-j"};
    return arguments;
}

const std::vector<std::string> &devicesListing()
{
    static const std::vector<std::string> arguments{"simctl", "list", "devices", "-j"};
    return arguments;
}

} // namespace

SimulatorInventory::SimulatorInventory(std::vector<SimulatorRuntime> runtimes,
                                       std::vector<SimDevice> devices)
    : m_runtimes(std::move(runtimes))
    , m_devices(std::move(devices))
{ }

Result<SimulatorInventory, RunError> SimulatorInventory::load(const CommandExecuting &runner,
                                                              std::stop_token stop)
{
    using Outcome = Result<ProcessResult, RunError>;
    using R = Result<SimulatorInventory, RunError>;

    // Declared before the thread that writes it, so that it is destroyed after the thread has been
    // joined. It may be read only after join(), which also guarantees that it has been filled.
    std::optional<Outcome> devicesOutcome;
    // The devices run listens to its own stop source, so it can be ended alone when the
    // runtimes run fails; the caller's stop is passed on to it.
    std::jthread devicesRun([&runner, &devicesOutcome](std::stop_token own) {
        devicesOutcome.emplace(runner.run(ToolID::xcrun, devicesListing(), own));
    });
    // Declared after devicesRun, so it is destroyed first and cannot call into a thread object
    // that is gone. If the caller's stop was requested already, the callback runs right here.
    const std::stop_callback forwardStop(stop, [&devicesRun] { devicesRun.request_stop(); });

    Outcome runtimesOutcome = runner.run(ToolID::xcrun, runtimesListing(), stop);
    if (!runtimesOutcome) {
        devicesRun.request_stop();
        devicesRun.join();
        return R::failure(runtimesOutcome.error());
    }
    devicesRun.join();
    if (!*devicesOutcome)
        return R::failure(devicesOutcome->error());

    return R::success(
        SimulatorInventory(SimctlParser::parseRuntimes(runtimesOutcome.value().stdout),
                           SimctlParser::parseDevices(devicesOutcome->value().stdout)));
}

std::vector<SimDevice> SimulatorInventory::devices(const SimulatorRuntime &runtime) const
{
    std::vector<SimDevice> found;
    for (const SimDevice &device : m_devices) {
        if (device.runtimeIdentifier == runtime.runtimeIdentifier)
            found.push_back(device);
    }
    return found;
}

std::vector<SimulatorRuntime> SimulatorInventory::orphanedRuntimes() const
{
    std::vector<SimulatorRuntime> orphaned;
    for (const SimulatorRuntime &runtime : m_runtimes) {
        // The device's isAvailable flag is not looked at: an unavailable device still keeps its
        // runtime from being listed as orphaned.
        const bool used = std::any_of(m_devices.begin(), m_devices.end(), [&](const SimDevice &d) {
            return d.runtimeIdentifier == runtime.runtimeIdentifier;
        });
        if (runtime.isDeletable && !used)
            orphaned.push_back(runtime);
    }
    return orphaned;
}

std::vector<StaleSimulatorRecord>
SimulatorInventory::staleRecords(const FileManager &fileManager) const
{
    std::vector<StaleSimulatorRecord> records;
    for (const SimDevice &device : m_devices) {
        if (device.isBooted())
            continue;
        const std::optional<Location> folder = device.deviceDirectory();
        if (!folder)
            continue;
        const Result<FileAttributes, FileError> found = fileManager.attributes(*folder);
        // ENOENT says that the path does not exist, ENOTDIR that something above the folder is not
        // a directory, so the folder cannot exist either. Another error, such as EACCES, proves
        // nothing and leaves the device out.
        if (found || (found.error().code != ENOENT && found.error().code != ENOTDIR))
            continue;
        records.push_back({device.udid, device.name, device.runtimeIdentifier, folder->path()});
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const StaleSimulatorRecord &a, const StaleSimulatorRecord &b) {
                         // Names compare by character code, so "Zed" comes before "alpha"; equal
                         // names stay in device order.
                         return a.name < b.name;
                     });
    return records;
}

} // namespace brimvale
