// Fitting a design to a GAL: substitution of the signals that no pin
// carries, the mode, minimization in the cheaper polarity, placement and
// the checks that refuse a design the device cannot hold.
#include "gal/fit.h"

#include <algorithm>
#include <cstdint>

namespace gal {

namespace {

// Valid for k from 0 to 63 only, which is why run() checks the number of signals before any mask
// is built.
std::uint64_t bit(int k) { return std::uint64_t{1} << k; }

// Don't-care cubes count as well: a signal that appears only there is still read, and so is also
// substituted or given a pin.
std::uint64_t reads_of(const Function& f) {
    std::uint64_t r = 0;
    for (const Cube& q : f.on) r |= q.care;
    for (const Cube& q : f.dc) r |= q.care;
    return r;
}

// Flip-flops are logic, since they have a function to place, but they are not combinational: their
// value is state and cannot be substituted into a reader.
bool is_logic(Kind k) { return k != Kind::Input; }
bool is_combinational(Kind k) { return k == Kind::Output || k == Kind::Node; }

const char* kind_word(Kind k) {
    switch (k) {
    case Kind::Input: return "input";
    case Kind::Output: return "output";
    case Kind::Registered: return "flip-flop";
    default: return "node";
    }
}

std::string num(long n) { return std::to_string(n); }

// Does one fit and is then done. Problems are collected in fit_.refusals and most steps carry on
// after one, so the user sees many at once; a fit is valid only when that list is empty. The input
// is held by reference and must outlive the object.
class Fitter {
public:
    Fitter(const FitInput& in, const Device& dev) : in_(in) {
        fit_.dev = dev;
        // One entry more than there are pins, so that a pin number is its own index and entry 0
        // stays unused. In pin_of a 0 means that the signal has no pin.
        fit_.pins.assign(static_cast<std::size_t>(dev.package_pins + 1), PinState{});
        fit_.pin_of.assign(in.signals.size(), 0);
        // The functions are copied because substitution rewrites them, while the input stays as
        // the design gave it.
        for (const Signal& s : in.signals) fit_.functions.push_back(s.fn);
    }

    // The order matters. The declarations tell whether there are flip-flops, which decides the
    // mode; the mode decides which pins can be read back, and so what is substituted. Placement
    // needs the final functions, and inputs come last because they may use the OLMCs that logic
    // left free.
    Fit run() {
        if (in_.signals.size() > static_cast<std::size_t>(MAX_SIGNALS)) {
            refuse("the design has " + num(static_cast<long>(in_.signals.size())) +
                   " signals; the fitter takes at most " + num(MAX_SIGNALS));
            return fit_;
        }
        check_declarations();
        choose_mode();
        if (!substitute_unplaced()) return fit_;
        place_logic();
        place_inputs();
        return fit_;
    }

private:
    const FitInput& in_;
    Fit fit_;
    std::uint64_t fed_back_ = 0;  // logic signals read back from their pins
    std::uint64_t placed_ = 0;    // logic signals that take an OLMC

    const Device& dev() const { return fit_.dev; }
    const Signal& sig(int k) const { return in_.signals[static_cast<std::size_t>(k)]; }
    int count() const { return static_cast<int>(in_.signals.size()); }
    std::string pin_text(int pin) const { return "pin " + num(pin) + " of the " + dev().name; }

    void refuse(const std::string& text) { fit_.refusals.push_back(text); }

    // The signals that any function reads.
    std::uint64_t read_by_logic() const {
        std::uint64_t r = 0;
        for (int k = 0; k < count(); ++k)
            if (is_logic(sig(k).kind)) r |= reads_of(fit_.functions[static_cast<std::size_t>(k)]);
        return r;
    }

    // The signals that the functions of the OLMCs read.
    std::uint64_t read_by_olmcs() const {
        // Unlike read_by_logic this leaves out nodes without a pin. After substitution their
        // functions still exist but reach no OLMC, so an input read only by them needs no pin.
        std::uint64_t r = 0;
        for (int k = 0; k < count(); ++k)
            if (placed_ & bit(k)) r |= reads_of(fit_.functions[static_cast<std::size_t>(k)]);
        return r;
    }

    // Pin numbers, assignments and the device's pin kinds.
    void check_declarations() {
        for (int k = 0; k < count(); ++k) {
            const Signal& s = sig(k);
            // Noted before the checks below can skip the signal, so that a flip-flop with a bad
            // pin attribute still selects registered mode.
            if (s.kind == Kind::Registered) fit_.has_registers = true;
            if (!s.pin_problem.empty()) {
                refuse("the pin attribute of " + std::string(kind_word(s.kind)) + " " + s.name +
                       " " + s.pin_problem);
                continue;
            }
            // A node without a pin may stay unassigned; outputs, flip-flops and nodes that ask for
            // a pin may not.
            if (is_logic(s.kind) && !s.assigned && (s.kind != Kind::Node || s.pin != 0))
                refuse(std::string(kind_word(s.kind)) + " " + s.name +
                       " is never assigned a value: give it one or remove it");
            if (s.pin == 0) continue;
            if (s.pin < 0 || s.pin > dev().package_pins || s.pin == dev().gnd ||
                s.pin == dev().vcc) {
                refuse("the pin attribute " + num(s.pin) + " of " + kind_word(s.kind) + " " +
                       s.name + " is not a signal pin of the " + dev().name + " (pins 1 to " +
                       num(dev().package_pins) + " without " + num(dev().gnd) + " and " +
                       num(dev().vcc) + ")");
            }
        }
    }

    // False both for 0, meaning no request, and for a pin that check_declarations has already
    // refused, so the later steps do not report that pin again.
    bool pin_ok(int pin) const {
        return pin > 0 && pin <= dev().package_pins && pin != dev().gnd && pin != dev().vcc;
    }

    // Registered when the design has flip-flops; complex only when a pin
    // request puts something that must be read on a pin that simple mode
    // cannot read.
    void choose_mode() {
        if (dev().family == Family::G22V10) {
            fit_.mode = Mode::Only22V10;
            return;
        }
        if (fit_.has_registers) {
            fit_.mode = Mode::Registered;
            return;
        }
        fit_.mode = Mode::Simple;
        const std::uint64_t reads = read_by_logic();
        // Outputs are left out: one on a pin without feedback can be substituted into its readers
        // instead. An input on pin 15 of a 16V8 has no column in simple mode and forces complex.
        // Should another input ask for pin 19, which complex mode cannot read, place_inputs
        // refuses it.
        for (int k = 0; k < count(); ++k) {
            const Signal& s = sig(k);
            const bool read_from_pin =
                s.kind == Kind::Input || (s.kind == Kind::Node && (reads & bit(k)));
            if (read_from_pin && pin_ok(s.pin) && is_olmc(dev(), s.pin) &&
                pin_column(dev(), Mode::Simple, s.pin) < 0)
                fit_.mode = Mode::Complex;
        }
    }

    // Combinational signals that no pin carries are substituted into the
    // functions that read them; those with a pin that can be read are read
    // back from it.  False on a combinational loop.
    bool substitute_unplaced() {
        // Everything except inputs and nodes without a pin takes an OLMC. An unusable pin number
        // still counts as a request here.
        for (int k = 0; k < count(); ++k) {
            const Signal& s = sig(k);
            if (s.kind == Kind::Input) continue;
            if (s.kind == Kind::Node && s.pin == 0) continue;
            placed_ |= bit(k);
        }
        // Only an explicit request makes a combinational signal readable from its pin. An output
        // without one has no known pin yet, so its function is substituted even though it will
        // also be placed.
        for (int k = 0; k < count(); ++k) {
            const Signal& s = sig(k);
            if (!is_combinational(s.kind) || !pin_ok(s.pin)) continue;
            if (is_olmc(dev(), s.pin) && pin_column(dev(), fit_.mode, s.pin) >= 0)
                fed_back_ |= bit(k);
        }
        // Flip-flops are always read from their pins, whatever pin they get; place_logic then has
        // to find them one with feedback.
        for (int k = 0; k < count(); ++k)
            if (sig(k).kind == Kind::Registered) fed_back_ |= bit(k);
        // Nodes with a pin on a pin that cannot be read back.
        const std::uint64_t reads = read_by_logic();
        for (int k = 0; k < count(); ++k) {
            const Signal& s = sig(k);
            if (s.kind != Kind::Node || !(reads & bit(k)) || (fed_back_ & bit(k))) continue;
            if (pin_ok(s.pin) && is_olmc(dev(), s.pin))
                refuse("node " + s.name + " is read by the logic, but " + pin_text(s.pin) +
                       " has no feedback in " + mode_name(fit_.mode) +
                       " mode: give it a pin with feedback or none");
        }
        // Each substitution puts a function in place of the signal in every reader, chains
        // included. With x = a, y = x' and z = y b, the turn of x makes y = a', and the turn of y
        // makes z = a' b. A round without a change ends the loop, and the limit bounds it in any
        // case.
        for (int round = 0; round <= count(); ++round) {
            bool changed = false;
            for (int k = 0; k < count(); ++k) {
                const Signal& s = sig(k);
                if (!is_combinational(s.kind) || (fed_back_ & bit(k))) continue;
                const Function& g = fit_.functions[static_cast<std::size_t>(k)];
                // Checked before substituting, since a function that reads itself would never lose
                // the signal. Longer loops shrink to this case: with a = b and b = a, the turn of
                // a turns b into b = b, which is caught at the turn of b. A signal fed back from
                // its pin is skipped above, so its loop is allowed.
                if (reads_of(g) & bit(k)) {
                    refuse("the value of " + std::string(kind_word(s.kind)) + " " + s.name +
                           " depends on itself (a combinational loop): break the loop, or give it a "
                           "pin with feedback so that the loop runs through the device");
                    return false;
                }
                for (int j = 0; j < count(); ++j) {
                    Function& f = fit_.functions[static_cast<std::size_t>(j)];
                    // Unplaced nodes are rewritten too, as they may be substituted further
                    // themselves. The reference g stays good, because j == k is skipped and the
                    // vector does not grow. Only g's ON cubes are passed, so its don't-care points
                    // count as 0 in the readers.
                    if (j == k || !is_logic(sig(j).kind) || !(reads_of(f) & bit(k))) continue;
                    f = substitute(f, k, g.on);
                    changed = true;
                }
            }
            if (!changed) break;
        }
        return true;
    }

    // What one signal asks of an OLMC: its cover in either polarity and whether the logic reads it
    // back from the pin.
    struct Need {
        int signal;
        Cover on, off;
        bool feedback;
    };

    // Both polarities are prepared, since the OLMC can invert and the choice is made only once the
    // pin and its capacity are known.
    Need covers_of(int k, bool read) {
        const Function& f = fit_.functions[static_cast<std::size_t>(k)];
        Need n{k, minimize_heuristic(f, false), minimize_heuristic(f, true), read};
        // The design's own cover may be better already (an exact result).
        if (f.on.size() < n.on.size()) n.on = f.on;
        return n;
    }

    // The size that decides whether a function fits: the smaller polarity, in product terms.
    static long fewest(const Need& n) {
        return static_cast<long>(std::min(n.on.size(), n.off.size()));
    }

    // In registered mode a flip-flop's OLMC has all eight rows for terms, while a combinational
    // one gives up a row to output enable and has seven. On a 22V10 this is false, but olmc_rows
    // ignores it there.
    bool registered_olmc(int k) const {
        return sig(k).kind == Kind::Registered && fit_.mode == Mode::Registered;
    }

    int capacity(int pin, int k) const {
        return olmc_rows(dev(), fit_.mode, pin, registered_olmc(k)).terms;
    }

    bool has_feedback(int pin) const { return pin_column(dev(), fit_.mode, pin) >= 0; }

    void place_logic() {
        std::vector<Need> needs;
        const std::uint64_t reads = read_by_olmcs();
        int olmc_signals = 0;
        // Feedback is needed only if some OLMC still reads the signal after substitution and it is
        // read from its pin. An output that was substituted into its readers needs none.
        for (int k = 0; k < count(); ++k) {
            if (!(placed_ & bit(k))) continue;
            ++olmc_signals;
            needs.push_back(covers_of(k, (reads & bit(k)) && (fed_back_ & bit(k))));
        }
        const int olmcs = dev().last_olmc - dev().first_olmc + 1;
        // Leaving here also gives the automatic placement a guarantee: with no more signals than
        // OLMCs, it cannot run out of free ones, only of free ones with feedback.
        if (olmc_signals > olmcs) {
            refuse("the design has " + num(olmc_signals) +
                   " outputs, flip-flops and nodes with pins, but the " + dev().name + " has " +
                   num(olmcs) + " output macrocells (pins " + num(dev().first_olmc) + " to " +
                   num(dev().last_olmc) + ")");
            return;
        }
        // Requested pins first.
        for (const Need& n : needs) {
            const Signal& s = sig(n.signal);
            if (!pin_ok(s.pin)) continue;
            if (!is_olmc(dev(), s.pin)) {
                refuse(std::string(kind_word(s.kind)) + " " + s.name + " cannot go on " +
                       pin_text(s.pin) + ", which is an input-only pin: outputs go on pins " +
                       num(dev().first_olmc) + " to " + num(dev().last_olmc));
                continue;
            }
            if (fit_.pins[static_cast<std::size_t>(s.pin)].signal >= 0) {
                refuse_two(s.pin, n.signal);
                continue;
            }
            take_olmc(n, s.pin);
        }
        // The others, the largest functions first.
        std::vector<const Need*> order;
        // Tests for 0 rather than pin_ok, so a signal whose requested pin was refused is not
        // quietly moved elsewhere. The pointers stay valid because needs no longer changes.
        for (const Need& n : needs)
            if (sig(n.signal).pin == 0) order.push_back(&n);
        // A function larger than every OLMC comes last, so that it keeps no
        // other from the OLMC it would fit.
        int largest = 0;
        for (int pin = dev().first_olmc; pin <= dev().last_olmc; ++pin)
            largest = std::max(largest, olmc_rows(dev(), fit_.mode, pin, fit_.has_registers).terms);
        // Functions that fit come first, then those that need feedback, as they have fewer pins to
        // choose from, then the larger ones. With 16 as the largest OLMC, sizes 20, 9 and 12 are
        // placed as 12, 9, 20. Ties keep the design's order.
        std::stable_sort(order.begin(), order.end(), [largest](const Need* a, const Need* b) {
            const bool fits_a = fewest(*a) <= largest;
            const bool fits_b = fewest(*b) <= largest;
            if (fits_a != fits_b) return fits_a;
            if (a->feedback != b->feedback) return a->feedback;
            return fewest(*a) > fewest(*b);
        });
        for (const Need* n : order) {
            int best = 0;
            long best_score = 0;
            // Runs from the highest pin down, and only a better score replaces the choice, so ties
            // go to the higher pin.
            for (int pin = dev().last_olmc; pin >= dev().first_olmc; --pin) {
                if (fit_.pins[static_cast<std::size_t>(pin)].signal >= 0) continue;
                if (n->feedback && !has_feedback(pin)) continue;
                const int cap = capacity(pin, n->signal);
                // Fitting first, then a pin without feedback for a signal
                // that is not read back (feedback pins can be inputs), then
                // the larger OLMC.
                const long score = (cap >= fewest(*n) ? 1000 : 0) +
                                   (!n->feedback && !has_feedback(pin) ? 100 : 0) + cap;
                // Capacity is at most 16, so the three parts of the score cannot outweigh one
                // another. For 9 terms on an empty 22V10, pin 23 scores 8, pin 22 scores 1010 and
                // pin 19 wins with 1016. In simple mode on a 16V8, an output of 5 terms that is
                // not read back scores 1108 on pin 16 but only 1008 on pin 19.
                if (best == 0 || score > best_score) best = pin, best_score = score;
            }
            // Reached only by a signal that needs feedback, given the count checked at the start.
            if (best == 0) {
                refuse(std::string(kind_word(sig(n->signal).kind)) + " " + sig(n->signal).name +
                       " is read back by the logic, but no free output macrocell of the " +
                       dev().name + " has feedback in " + mode_name(fit_.mode) + " mode");
                continue;
            }
            take_olmc(*n, best);
        }
    }

    void refuse_two(int pin, int k) {
        const int other = fit_.pins[static_cast<std::size_t>(pin)].signal;
        refuse(kind_word(sig(other).kind) + std::string(" ") + sig(other).name + " and " +
               kind_word(sig(k).kind) + " " + sig(k).name + " both ask for " + pin_text(pin));
    }

    // Expects a free OLMC. It records the signal, then settles the cover and polarity, or refuses
    // when neither polarity fits.
    void take_olmc(const Need& n, int pin) {
        const Signal& s = sig(n.signal);
        // The automatic choice has already skipped such pins; this catches those asked for by
        // number.
        if (n.feedback && !has_feedback(pin)) {
            refuse(std::string(kind_word(s.kind)) + " " + s.name + " is read back by the logic, but " +
                   pin_text(pin) + " has no feedback in " + mode_name(fit_.mode) + " mode");
            return;
        }
        PinState& p = fit_.pins[static_cast<std::size_t>(pin)];
        // The pin is marked before the terms are checked, so a function that turns out too large
        // still keeps its OLMC and no later signal is placed there.
        p.signal = n.signal;
        p.use = s.kind == Kind::Registered ? PinUse::Registered : PinUse::Combinational;
        p.terms_available = capacity(pin, n.signal);
        fit_.pin_of[static_cast<std::size_t>(n.signal)] = pin;
        Cover on = n.on;
        Cover off = n.off;
        const long cap = p.terms_available;
        // The exact minimizer runs only when both heuristic covers are too large. Each polarity is
        // replaced on its own, and only by a smaller cover.
        if (static_cast<long>(std::min(on.size(), off.size())) > cap) {
            // Try harder before giving up.
            const Function& f = fit_.functions[static_cast<std::size_t>(n.signal)];
            Cover e_on = minimize_exact(f, false);
            Cover e_off = minimize_exact(f, true);
            if (e_on.size() < on.size()) on = e_on;
            if (e_off.size() < off.size()) off = e_off;
        }
        const long n_on = static_cast<long>(on.size());
        const long n_off = static_cast<long>(off.size());
        if (std::min(n_on, n_off) > cap) {
            // The largest OLMC of the device is looked up for the message, to show whether another
            // pin would offer more room.
            int largest = 0;
            for (int q = dev().first_olmc; q <= dev().last_olmc; ++q)
                largest = std::max(largest, capacity(q, n.signal));
            refuse(std::string(kind_word(s.kind)) + " " + s.name + " needs " + num(n_on) +
                   " product terms active high and " + num(n_off) +
                   " active low, but the output macrocell of pin " + num(pin) + " holds " +
                   num(cap) +
                   (largest > cap ? " (the largest of the " + dev().name + " holds " + num(largest) + ")"
                                  : std::string()));
            return;
        }
        // One polarity is known to fit by now. A 22V10 stays active high whenever that fits, while
        // the others take the smaller cover, active high on a tie. With 7 terms high, 3 low and
        // room for 8, a 22V10 goes high and a 16V8 goes low.
        const bool high = dev().family == Family::G22V10 ? n_on <= cap : n_on <= n_off;
        p.active_high = high;
        p.cover = high ? on : off;
    }

    // With flip-flops the clock pin is taken on every family; the /OE pin is taken in registered
    // mode only, so never on a 22V10.
    bool input_pin_usable(int pin) const {
        if (fit_.has_registers && pin == clock_pin(dev())) return false;
        if (fit_.mode == Mode::Registered && pin == oe_pin(dev())) return false;
        return true;
    }

    void place_inputs() {
        const std::uint64_t reads = read_by_olmcs();
        std::vector<int> wanted;
        // An input that no OLMC reads gets no pin unless it asked for one; a requested pin is kept
        // for it even when unread.
        for (int k = 0; k < count(); ++k) {
            const Signal& s = sig(k);
            if (s.kind != Kind::Input || !s.pin_problem.empty()) continue;
            if (!(reads & bit(k)) && s.pin == 0) continue;
            wanted.push_back(k);
        }
        // Requested pins come first, as for logic, so that the automatic choice below sees them as
        // taken.
        for (int k : wanted) {
            const Signal& s = sig(k);
            if (!pin_ok(s.pin)) continue;
            if (!input_pin_usable(s.pin)) {
                const bool clock = s.pin == clock_pin(dev());
                refuse("input " + s.name + " cannot go on " + pin_text(s.pin) + ", which is " +
                       (clock ? "the clock of the flip-flops" : "the /OE pin of the registered outputs") +
                       ": give it another pin");
                continue;
            }
            // Only OLMC pins need this test. The dedicated pins without a column in registered
            // mode are the clock and /OE pins, which input_pin_usable has already turned away.
            if (is_olmc(dev(), s.pin) && !has_feedback(s.pin)) {
                refuse("input " + s.name + " cannot go on " + pin_text(s.pin) +
                       ", which cannot be read in " + mode_name(fit_.mode) + " mode");
                continue;
            }
            if (fit_.pins[static_cast<std::size_t>(s.pin)].signal >= 0) {
                refuse_two(s.pin, k);
                continue;
            }
            take_input(k, s.pin);
        }
        std::vector<int> free_pins;
        // Dedicated pins are offered first, in rising order. OLMCs with feedback follow from the
        // highest down, so an input uses one only when no dedicated pin is left.
        for (int pin = 1; pin <= dev().package_pins; ++pin)
            if (is_dedicated_input(dev(), pin) && input_pin_usable(pin)) free_pins.push_back(pin);
        for (int pin = dev().last_olmc; pin >= dev().first_olmc; --pin)
            if (has_feedback(pin)) free_pins.push_back(pin);
        std::size_t next = 0;
        for (int k : wanted) {
            if (sig(k).pin != 0) continue;
            // Skips pins that already carry a signal. The index is not advanced after a pin is
            // handed out, because take_input marks it and the next input steps over it here.
            while (next < free_pins.size() &&
                   fit_.pins[static_cast<std::size_t>(free_pins[next])].signal >= 0)
                ++next;
            if (next == free_pins.size()) {
                refuse("input " + sig(k).name + " is read by the logic, but no pin of the " +
                       dev().name + " is left to supply it in " + mode_name(fit_.mode) +
                       " mode (too many inputs)");
                continue;
            }
            take_input(k, free_pins[next]);
        }
    }

    // Expects a free, readable pin, which both callers have checked.
    void take_input(int k, int pin) {
        PinState& p = fit_.pins[static_cast<std::size_t>(pin)];
        p.signal = k;
        p.use = PinUse::Input;
        fit_.pin_of[static_cast<std::size_t>(k)] = pin;
    }
};

}  // namespace

Fit fit_design(const FitInput& in, const Device& dev) { return Fitter(in, dev).run(); }

}  // namespace gal
