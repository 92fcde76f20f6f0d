// The end of a run with --device: fit, report, and with --jedec the fuse
// map written.
#pragma once
#include <string>

namespace gal {

// Fits the design of the run (after its second pass) to the named device
// and writes the fuse map to jedec_path unless it is empty.  The report (or
// every refusal, and nothing is written then) goes to report, for the
// driver to print after everything else the run prints.  True when the
// design fitted (and the file was written).
bool fit_to_device(const std::string& device_name, const std::string& jedec_path, std::string& report);

}  // namespace gal
