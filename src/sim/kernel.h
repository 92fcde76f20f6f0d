// The dependency network and the event-driven simulation kernel.
//
// Every input, node and flip-flop variable lists, in its cell's net_list,
// the function cells that read it: outputs, the function cells of nodes
// (their part) and the D-input cells of flip-flops (their part).  A change of
// a variable's simulated value queues those cells; one step recomputes the
// queued cells at the current input vector, transfers D to the flip-flops
// that are clocked, and applies the new values of nodes and flip-flops,
// which may queue further cells.  Steps repeat until the queue is empty or
// the step limit max_sim_iterations is reached.
#pragma once
#include <cstdint>

#include "cells/cell.h"
#include "sim/value.h"

namespace sim {

// Marks in a cell's net_marks.
constexpr std::uint16_t NM_PREV      = 0x0001;  // clock cells: the value before the last step
constexpr std::uint16_t NM_VALUE     = 0x0002;  // the current simulated value
constexpr std::uint16_t NM_NEXT      = 0x0004;  // variables: the value to take at the end of the step
constexpr std::uint16_t NM_FORCED    = 0x0008;  // variables: given a value by the current values statement
constexpr std::uint16_t NM_SCHEDULED = 0x0010;  // in the queue (on a node or flip-flop: its signal cell)
constexpr std::uint16_t NM_CLOCK_REQ = 0x0020;  // flip-flops: clockff asked for a transfer
constexpr std::uint16_t NM_DC        = 0x0040;  // the simulated value is don't-care

extern cells::ListNode* pending;      // function cells to recompute; new ones go to the front
extern long sim_steps;                // steps run so far in the run
extern cells::ListNode* values_list;  // the variables forced by the last values statement

// Rebuilds every dependents list and queues every function cell.
void analyze_network();
// Queues a cell: itself, or for a signal cell its function cell.
void schedule_eval(cells::Cell* cell);
// Evaluates a function cell at sim_inputs into its marks; 0 or 1.
int eval_cell(cells::Cell* c);
// A variable takes its NM_NEXT and queues its dependents when it changed.
void apply_next_value(cells::Cell* v);
// apply_next_value for the variable of every cell of the list (outputs have
// none); forced variables only when `force` is set.
void apply_next_values(cells::ListNode* list, int force);
// One step of recomputation.
void sim_step();
// Steps until nothing is queued, at most max_sim_iterations times.
void sim_stabilize();

// The values statement: the variables forced by the previous statement go
// free again (a node returns to its function's value) ...
void values_release();
// ... and each target takes its bits: a variable bit 0, a group's element i
// bit i.
void values_assign(cells::Cell* target, const BitVec& bits);

// Every output evaluated again (the don't-care check was switched on).
void eval_outputs();

// Releases the queue and the forced list at the end of the run.
void sim_release();

}  // namespace sim
