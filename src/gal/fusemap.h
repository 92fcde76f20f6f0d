// The fuse map of a fitted design (JEDEC numbering; 0 = connected).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gal/fit.h"

namespace gal {

using Fuses = std::vector<std::uint8_t>;

// Every fuse 0 .. QF-1 of the fit; the signature holds the first eight
// characters of the signature text.
Fuses build_fuses(const Fit& fit, const FitInput& in, const std::string& signature);

// The first eight characters of the source name without its directories
// and its extension.
std::string signature_of(const std::string& source_name);

}  // namespace gal
