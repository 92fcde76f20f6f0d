// Building the fuse map: the AND array rows of every OLMC, the output
// enables, the architecture fuses of the mode and the signature.
#include "gal/fusemap.h"

namespace gal {

namespace {

class Builder {
public:
    Builder(const Fit& fit, const FitInput& in) : fit_(fit), in_(in), dev_(fit.dev) {
        fuses_.assign(static_cast<std::size_t>(dev_.fuse_count), 0);
    }

    Fuses build(const std::string& signature) {
        for (int pin = dev_.first_olmc; pin <= dev_.last_olmc; ++pin) olmc(pin);
        if (dev_.family != Family::G22V10) {
            for (int r = 0; r < dev_.rows; ++r) set(ptd_base(dev_) + r, 1);
            set(syn_fuse(dev_), fit_.mode == Mode::Registered ? 0 : 1);
            set(ac0_fuse(dev_), fit_.mode == Mode::Simple ? 0 : 1);
        }
        for (std::size_t k = 0; k < 8 && k < signature.size(); ++k) {
            const unsigned char c = static_cast<unsigned char>(signature[k]);
            for (int b = 0; b < 8; ++b)
                set(dev_.ues + 8 * static_cast<int>(k) + b, (c >> (7 - b)) & 1);
        }
        return fuses_;
    }

private:
    const Fit& fit_;
    const FitInput& in_;
    const Device& dev_;
    Fuses fuses_;

    void set(int fuse, int v) { fuses_[static_cast<std::size_t>(fuse)] = static_cast<std::uint8_t>(v); }
    void row_true(int row) {
        for (int c = 0; c < dev_.columns; ++c) set(row * dev_.columns + c, 1);
    }

    // The column that carries the literal of signal k (true or complemented).
    int literal_column(int k, bool positive) const {
        const int pin = fit_.pin_of[static_cast<std::size_t>(k)];
        const PinState& p = fit_.pins[static_cast<std::size_t>(pin)];
        // A 22V10 register feeds back /Q: for an active-high pin the true
        // column carries the complement of the pin.
        if (dev_.family == Family::G22V10 && p.use == PinUse::Registered && p.active_high)
            positive = !positive;
        return pin_column(dev_, fit_.mode, pin) + (positive ? 0 : 1);
    }

    void term_row(int row, const Cube& q) {
        row_true(row);
        for (int k = 0; k < static_cast<int>(in_.signals.size()); ++k) {
            if (!(q.care >> k & 1)) continue;
            set(row * dev_.columns + literal_column(k, (q.value >> k) & 1), 0);
        }
    }

    void olmc(int pin) {
        const PinState& p = fit_.pins[static_cast<std::size_t>(pin)];
        const bool logic = p.use == PinUse::Combinational || p.use == PinUse::Registered;
        if (dev_.family == Family::G22V10) {
            // Unused pins and inputs: combinational, never enabled.
            set(s0_fuse(pin), logic && p.active_high ? 1 : 0);
            set(s1_fuse(pin), p.use == PinUse::Registered ? 0 : 1);
        } else {
            const bool no_input = fit_.mode == Mode::Simple && pin_column(dev_, Mode::Simple, pin) < 0;
            int ac1 = 1;
            int x = 0;
            if (logic) {
                ac1 = fit_.mode == Mode::Simple || p.use == PinUse::Registered ? 0 : 1;
                x = p.active_high ? 1 : 0;
            } else if (no_input) {
                // A simple-mode pin that cannot be an input is driven low.
                ac1 = 0;
                x = 1;
            }
            set(ac1_fuse(dev_, pin), ac1);
            set(xor_fuse(dev_, pin), x);
        }
        if (!logic) return;  // every row 0
        const OlmcRows rows = olmc_rows(dev_, fit_.mode, pin, p.use == PinUse::Registered);
        if (rows.oe_row >= 0) row_true(rows.oe_row);
        for (std::size_t t = 0; t < p.cover.size(); ++t)
            term_row(rows.first_term + static_cast<int>(t), p.cover[t]);
    }
};

}  // namespace

Fuses build_fuses(const Fit& fit, const FitInput& in, const std::string& signature) {
    return Builder(fit, in).build(signature);
}

std::string signature_of(const std::string& source_name) {
    std::string base = source_name;
    const std::size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos) base = base.substr(slash + 1);
    const std::size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base = base.substr(0, dot);
    return base.substr(0, 8);
}

}  // namespace gal
