// Fit, report and fuse map for the run's design.
#include "gal/device_run.h"

#include <cerrno>
#include <cstring>

#include "base/files.h"
#include "base/outputs.h"
#include "base/run.h"
#include "design/design.h"
#include "gal/fit.h"
#include "gal/from_design.h"
#include "gal/fusemap.h"
#include "gal/jedec.h"

namespace gal {

namespace {

// Returns false so that a caller can report and leave in one statement. The line about the fuse
// map is added only when a file was asked for.
bool refused(const Device& dev, const std::vector<std::string>& reasons, bool writing, std::string& report) {
    report += "the design does not fit the " + dev.name + ":\n";
    for (const std::string& r : reasons) report += "  " + r + "\n";
    if (writing) report += "no fuse map was written\n";
    return false;
}

}  // namespace

bool fit_to_device(const std::string& device_name, const std::string& jedec_path, std::string& report) {
    Device dev;
    // The name is checked before the design is built, and nothing could have been written yet,
    // hence the false.
    if (!find_device(device_name, dev)) return refused(dev, {"unknown device " + device_name}, false, report);
    const design::Design d = design::build_design();
    bool too_many = false;
    const FitInput in = fit_input_of(d, base::source_name, too_many);
    // This must be settled before fitting, because the fitter keeps its signal sets in 64-bit
    // masks.
    if (too_many)
        return refused(dev,
                       {"the design reads or drives more than " + std::to_string(MAX_SIGNALS) +
                        " inputs, outputs, nodes and flip-flops, far more than the " + dev.name +
                        " has pins for: split the design"},
                       !jedec_path.empty(), report);
    const Fit fit = fit_design(in, dev);
    // A fit with refusals can be incomplete, with signals left unplaced, so it must not reach
    // build_fuses.
    if (!fit.refusals.empty()) return refused(dev, fit.refusals, !jedec_path.empty(), report);
    if (!jedec_path.empty()) {
        // The name is cut to eight characters; a shorter one passes whole.
        const Fuses fuses = build_fuses(fit, in, d.source_name.substr(0, 8));
        // Writing comes before the fit report, so after a failed write the report carries the
        // error and no description of a successful fit.
        if (!base::write_whole_file(jedec_path.c_str(), jedec_text(dev, fuses, base::source_name))) {
            report += "the fuse map for the " + dev.name + " cannot be written to " + jedec_path + " (" +
                      std::strerror(errno) + "): check the name and the folder given with --jedec\n";
            return false;
        }
    }
    report += fit_report(fit, in);
    if (!jedec_path.empty()) report += "fuse map written to " + jedec_path + "\n";
    return true;
}

}  // namespace gal
