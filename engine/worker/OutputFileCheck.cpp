/*
 * Before a job writes anything, checks that the output data file is named and is not a folder, and
 * that neither it nor, in processing mode 1, its _FW and _BW intermediate files is the same file
 * as any file the job reads or its parameters file. It also checks that the temporary folder
 * exists and can be written. InputPaths gathers the read paths, and CheckOutputFiles compares each
 * of them with each target through platform::IsSameFile. Both checks return false and fill
 * `message` at their first refusal.
 */
#include "engine/worker/OutputFileCheck.h"

#include "engine/worker/JobTexts.h"
#include "model/files/DataFile.h"
#include "model/parameters/SimulationParameters.h"
#include "model/run/RunResult.h"
#include "model/sensors/Sensor.h"
#include "platform/File.h"
#include "platform/TempFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace Application_Kalfus {

namespace {

// Every data file the job reads.
std::vector<std::string> InputPaths(const Metier_Velmar::CVlmSimulationParameters& parameters)
{
    // Null files and empty paths are skipped and duplicates are kept; a sensor counts only through
    // the file that owns its channel.
    std::vector<std::string> paths;
    auto add = [&paths](const Metier_Velmar::CVlmDataFile* file) {
        if (file != nullptr && !file->m_path.empty())
            paths.push_back(file->m_path);
    };
    add(parameters.m_inputDataFile.get());
    for (const auto& file : parameters.m_externalDataFiles)
        add(file.get());
    for (const auto& sensor : parameters.m_sensors)
        if (sensor != nullptr && sensor->m_channel != nullptr)
            add(sensor->m_channel->m_owner);
    return paths;
}

} // namespace

bool CheckOutputFiles(const Metier_Velmar::CVlmSimulationParameters& parameters, const std::string& parametersPath,
                      std::string& message)
{
    // A missing output file object is treated like an empty name.
    const std::string output = parameters.m_outputDataFile != nullptr ? parameters.m_outputDataFile->m_path : "";
    if (output.empty()) {
        message = "Output data file is not named";
        return false;
    }
    // The error code only keeps is_directory from throwing; when it fails, the path counts as not
    // a folder.
    std::error_code ec;
    // An empty name stored in a parameters file reads back as the file's folder.
    if (output.back() == '/' || output.back() == '\\' || std::filesystem::is_directory(output, ec)) {
        message = "Output data file is a folder: " + output;
        // Another user's is told with whose it is and who may remove it.
        if (std::string told = Metier_Velmar::ResultPlaceProblem(output); told.starts_with(message))
            message = std::move(told);
        return false;
    }
    std::vector<std::string> targets{output};
    // Mode 1 also writes intermediate files named from the output with _FW and _BW, so they must
    // not clash with an input either.
    if (parameters.m_processingMode == 1) {
        targets.push_back(IntermediateFileName(output, "_FW"));
        targets.push_back(IntermediateFileName(output, "_BW"));
    }
    // Each target is compared with each input, and the first match ends the check.
    for (const auto& input : InputPaths(parameters)) {
        for (const auto& target : targets) {
            // Either file missing: not the same file.
            if (platform::IsSameFile(target, input)) {
                message = "Output file " + target + " is the input data file " + input;
                return false;
            }
        }
    }
    for (const auto& target : targets) {
        // An empty parametersPath means there is no parameters file, so this comparison is
        // skipped.
        if (!parametersPath.empty() && platform::IsSameFile(target, parametersPath)) {
            message = "Output file " + target + " is the parameters file " + parametersPath;
            return false;
        }
    }
    return true;
}

bool CheckTemporaryFolder(std::string& message)
{
    const std::string folder = platform::TempDirectory();
    std::error_code ec;
    int error = 0;
    // `error` gets an errno code: is_directory's own error when it failed, ENOTDIR when the path
    // exists but is not a folder, ENOENT when it is missing; an existing folder must then grant
    // write and search rights.
    if (!std::filesystem::is_directory(folder, ec))
        error = ec ? ec.value() : (std::filesystem::exists(folder, ec) ? ENOTDIR : ENOENT);
    else if (::access(folder.c_str(), W_OK | X_OK) != 0)
        error = errno;
    if (error == 0)
        return true;
    message = "The temporary folder cannot be written: " + folder + ": " + std::strerror(error) +
              ". Set TMPDIR to a folder that can be";
    return false;
}

} // namespace Application_Kalfus
