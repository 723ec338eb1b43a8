// The seeds of the fuzz targets of synchronisation: settings files written
// by the settings store, the lists and answers the simulated handheld
// gives (recorded from a running simulator), identity files and mount
// tables, and uploads made of the files the engine writes.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace corvane::fuzz {

// Writes one seed: target, seed name, bytes.
using SeedSink = std::function<void(std::string_view, const std::string&, std::string_view)>;

// `samples` holds the sample databases, `formsFile` a forms file; `work`
// is a scratch folder of the caller's.
void WriteSyncSeeds(const SeedSink& write, const std::filesystem::path& samples,
                    const std::filesystem::path& formsFile, const std::filesystem::path& work);

}  // namespace corvane::fuzz
