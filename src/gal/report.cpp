// The fit report: device, mode and what every pin carries.
#include <cstdio>

#include "gal/fit.h"

namespace gal {

namespace {

// Prints the fit as a table, one row for each package pin, with every row and the heading going
// through the same format so that the columns agree. The pin's role is chosen by a chain of tests
// in which the first match wins: supply pins, then the pins claimed by the clock or the mode, then
// what the fitter placed.
std::string line(int pin, const std::string& signal, const std::string& kind,
                 const std::string& terms) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "  %3d  %-16s  %-11s %s", pin, signal.c_str(), kind.c_str(),
                  terms.c_str());
    std::string s = buf;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s + "\n";
}

}  // namespace

std::string fit_report(const Fit& fit, const FitInput& in) {
    const Device& dev = fit.dev;
    std::string r = "device " + dev.name;
    if (dev.family != Family::G22V10) r += std::string(", ") + mode_name(fit.mode) + " mode";
    r += " (pin numbers of the DIP package)\n";
    // Pin 0 is a dummy: two blanks and the three-wide number fill the first five characters, which
    // "  pin" then replaces.
    r += line(0, "signal", "kind", "terms used/available").replace(0, 5, "  pin");
    for (int pin = 1; pin <= dev.package_pins; ++pin) {
        const PinState& p = fit.pins[static_cast<std::size_t>(pin)];
        const std::string name =
            p.signal >= 0 ? in.signals[static_cast<std::size_t>(p.signal)].name : "";
        if (pin == dev.gnd) {
            r += line(pin, "GND", "power", "");
        } else if (pin == dev.vcc) {
            // The clock row appears only while no signal sits on that pin; otherwise the tests
            // below print it under the signal's name.
            r += line(pin, "VCC", "power", "");
        } else if (fit.has_registers && pin == clock_pin(dev) && p.signal < 0) {
            r += line(pin, "", "clock", "");
        } else if (fit.mode == Mode::Registered && pin == oe_pin(dev)) {
            r += line(pin, "", "/OE", "");
        } else if (p.use == PinUse::Input) {
            r += line(pin, name, "input", "");
        } else if (p.use == PinUse::Combinational || p.use == PinUse::Registered) {
            // Five terms used of eight print as "5/8". For an active-low pin they are the terms of
            // the pin's complement, because that is what the cover holds.
            r += line(pin, name, p.use == PinUse::Registered ? "registered" : "output",
                      std::to_string(p.cover.size()) + "/" + std::to_string(p.terms_available) +
                          (p.active_high ? "" : " (active low)"));
        } else {
            r += line(pin, "", "unused", "");
        }
    }
    if (fit.mode == Mode::Registered)
        r += "pin " + std::to_string(oe_pin(dev)) +
             " is the active-low output enable of the registered outputs: tie it low\n";
    return r;
}

}  // namespace gal
