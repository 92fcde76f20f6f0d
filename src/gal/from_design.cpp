// From the design view to the fitter's signals: kinds, pin attributes,
// assignment, and the covers renumbered from variable numbers to signals.
#include "gal/from_design.h"

#include "gal/cover.h"

namespace gal {

namespace {

// Turns the design's variables into fitter signals in two passes. The first picks the variables
// that take part and gives each the next index; the second builds a Signal for each and rewrites
// its cubes from variable numbers to those indices. Numbering must end before any cover is
// rewritten, since a function may read a variable listed after it. Problems do not stop the work:
// a bad pin request becomes text in the signal, and too many signals set a flag.
Kind kind_of(design::Kind k) {
    switch (k) {
    case design::Kind::Input: return Kind::Input;
    case design::Kind::Output: return Kind::Output;
    case design::Kind::Node: return Kind::Node;
    default: return Kind::Registered;
    }
}

void read_pin(const design::Variable& v, Signal& s) {
    const design::Attribute* a = v.attribute("pin");
    if (!a) return;
    if (a->type != design::AttrType::Number) {
        s.pin_problem = "is not a number: give the pin number of the device";
    } else if (a->shared && a->value != 0) {
        s.pin_problem = "is given on a declaration of an array or of several names: give each "
                        "element its own declaration with its own pin";
    } else {
        // A shared value of 0 also arrives here: it means automatic placement, which several
        // elements can ask for without claiming the same pin.
        s.pin = a->value;
    }
}

}  // namespace

FitInput fit_input_of(const design::Design& d, const std::string& source_name, bool& too_many) {
    FitInput in;
    in.source_name = source_name;
    too_many = false;
    // Inputs that something reads or that have a pin.
    std::vector<bool> read(static_cast<std::size_t>(d.num_vars), false);
    for (const design::Variable& v : d.variables)
        if (v.kind != design::Kind::Input)
            for (int k : v.function.support) read[static_cast<std::size_t>(k)] = true;
    std::vector<int> signal_of_number(static_cast<std::size_t>(d.num_vars), -1);
    std::vector<const design::Variable*> taken;
    for (const design::Variable& v : d.variables) {
        // Inputs and nodes that nothing reads and that ask for no pin
        // play no part.
        const bool readable = v.kind == design::Kind::Input || v.kind == design::Kind::Node;
        if (readable && !read[static_cast<std::size_t>(v.number)] && !v.attribute("pin")) continue;
        // Tested after the skip above, so variables that play no part do not count. The 64th
        // signal is still taken; the 65th sets the flag and ends the pass.
        if (static_cast<int>(taken.size()) == MAX_SIGNALS) {
            too_many = true;
            break;
        }
        // The index is the position in `taken`, and the last loop keeps that order, so it is also
        // the index into in.signals.
        if (v.number >= 0) signal_of_number[static_cast<std::size_t>(v.number)] = static_cast<int>(taken.size());
        taken.push_back(&v);
    }
    auto renumber = [&](const design::Cover& c) {
        Cover out;
        for (const design::Cube& q : c) {
            Cube r;
            bool fits = true;
            for (int k = 0; k < d.num_vars; ++k) {
                if (!q.has(k)) continue;
                const int s = signal_of_number[static_cast<std::size_t>(k)];
                // The variable got no signal, so the whole cube is dropped and too_many set.
                // Leaving out just this literal would widen the product and change the function.
                if (s < 0) {
                    fits = false;
                    continue;
                }
                // A complemented literal of signal 3 adds 8 to care and leaves value alone; a true
                // one adds 8 to both.
                r.care |= std::uint64_t{1} << s;
                if (q.positive(k)) r.value |= std::uint64_t{1} << s;
            }
            if (fits) out.push_back(r);
            else too_many = true;
        }
        return out;
    };
    for (const design::Variable* v : taken) {
        Signal s;
        s.name = v->name;
        s.kind = kind_of(v->kind);
        s.assigned = v->kind == design::Kind::Input || v->assigned;
        read_pin(*v, s);
        if (v->kind != design::Kind::Input) {
            const design::Function& f = v->function;
            const Cover cover = renumber(f.cover);
            if (f.has_dc) {
                s.fn.on = cover;
                // Both covers must be renumbered first, so that the don't-care cubes are over
                // signal indices like the ON cubes.
                s.fn.dc = neither_of(cover, renumber(f.off));
            } else {
                s.fn.on = f.negative ? complement_of(cover) : cover;
            }
        }
        in.signals.push_back(s);
    }
    return in;
}

}  // namespace gal
