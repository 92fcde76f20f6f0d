// The exact mode: every prime and a minimum cover (placeholder).
#include "extmin/minimize.h"

namespace extmin {

Block* minimize_exact(const Block*, const Block*, bool, Stats&) { return nullptr; }

}  // namespace extmin
