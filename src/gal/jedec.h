// The JEDEC fuse-map file: its text with both checksums, and its writing.
#pragma once
#include <cstdint>
#include <string>

#include "gal/device.h"
#include "gal/fusemap.h"

namespace gal {

// The sum of the fuses packed into bytes, fuse n at bit n mod 8, mod 65536.
std::uint16_t fuse_checksum(const Fuses& fuses);

// The whole file: STX, a header naming zarb, the source and the device,
// QF, F0, G0, the L fields, C, ETX and the transmission checksum.
std::string jedec_text(const Device& dev, const Fuses& fuses, const std::string& source_name);

}  // namespace gal
