// The shape of the problem and the engine's set-up for it.
#include "extmin/mcube.h"

namespace extmin {

int ni = 0;
int no = 0;
int win = 0;
int wout = 0;
int W = 1;
Word out_mask[MAXW];

// Every call that readies the cube engine is here.  The engine is
// initialised once (with its widest cubes, as it expects); later problems
// only change the width, as the engine allows between minimizations.
void engine_setup(int inputs, int outputs) {
    static bool initialised = false;
    if (!initialised) {
        logic::check_only = false;  // the engine computes
        logic::nwords = logic::MAX_NWORDS;
        logic::bf_init();
        initialised = true;
    }
    ni = inputs;
    no = outputs;
    win = (inputs + 31) / 32;
    wout = (outputs + 31) / 32;
    W = win + wout;
    if (W < 1) W = 1;
    for (int k = 0; k < MAXW; ++k) out_mask[k] = 0;
    for (int j = 0; j < outputs; ++j) out_mask[j / 32] |= Word{1} << (j % 32);
    logic::nwords = W;
    logic::cubes_per_block = logic::AREA_WORDS / W;
}

}  // namespace extmin
