// The fitter: the mode of the device, the minimized functions in their
// polarities, the placement of every signal on a pin, and every reason why
// the design cannot go into the device.
#pragma once
#include <string>
#include <vector>

#include "gal/cover.h"
#include "gal/device.h"
#include "gal/fit_input.h"

namespace gal {

enum class PinUse { Free, Input, Combinational, Registered };

struct PinState {
    PinUse use = PinUse::Free;
    int signal = -1;          // index into FitInput::signals
    bool active_high = true;  // OLMCs: the pin equals the cover (else its complement)
    Cover cover;              // OLMCs: the OR terms
    int terms_available = 0;  // OLMCs: OR-term rows of the configuration
};

struct Fit {
    Device dev;
    Mode mode = Mode::Simple;
    bool has_registers = false;
    // Indexed by pin number (0 unused).
    std::vector<PinState> pins;
    // Indexed by signal: its pin, 0 when it is not placed.
    std::vector<int> pin_of;
    // The functions after substitution, indexed by signal.
    std::vector<Function> functions;
    // Why the design does not fit; empty when it fits.
    std::vector<std::string> refusals;
};

Fit fit_design(const FitInput& in, const Device& dev);

// The report: device and mode, then one line per pin.
std::string fit_report(const Fit& fit, const FitInput& in);

}  // namespace gal
