// The step recorder of --testbench: every values statement, clockff and
// eval of the second pass in order, with the inputs the simulation held
// after it and the values its outputs and flip-flops had, so that a
// netlist simulator can replay the run and compare.  Nothing is recorded,
// and nothing costs, unless the command line asked for a test bench.
#pragma once
#include <string>
#include <vector>

#include "cells/cell.h"
#include "sim/wave.h"

namespace sim {

enum class StepKind { Values, Clock, Eval };

struct Step {
    StepKind kind;
    // After the step: '0' or '1' per input, by variable number ('-' for
    // the numbers of nodes and flip-flops).
    std::string inputs;
    // '0', '1', or 'x' for a don't-care value, per output in declaration
    // order and per flip-flop by variable number ('-' for other numbers).
    std::string outputs;
    std::string flipflops;
};

extern bool steps_on;   // set by the command line

// The statement in hand was a simulation step of the given kind.  The first
// step of a run also begins the simulation for cells::sim_begun.
void steps_record(StepKind kind);
// The kernel transferred D into a flip-flop on a clock request.
void steps_clocked(const cells::Cell* ff);

const std::vector<Step>& recorded_steps();
// The waveform's wires named as --vcd names them: at the first values or
// clockff step, or now when there was none.
std::vector<WaveWire> recorded_wave();
// Why a netlist cannot replay what was recorded, naming the variable, or
// empty.
const std::string& steps_refusal();

}  // namespace sim
