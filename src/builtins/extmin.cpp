// The external minimizer hand-off.  Only the two file names, the program's
// name, its lack of arguments and the meaning of its exit status are fixed;
// what the program does is its own affair.
#include "builtins/extmin.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "builtins/pla.h"
#include "builtins/writer.h"
#include "base/diag.h"
#include "base/files.h"
#include "base/run.h"
#include "cells/network.h"

namespace builtins {

using base::Msg;
using base::Severity;

using cells::Cell;
using cells::ListNode;

namespace {

constexpr const char* REQUEST_FILE = "zarbdat.bi";
constexpr const char* ANSWER_FILE = "zarbdat.bo";
// The program is always started by this fixed name: nothing from the design
// goes into the command.
constexpr const char* PROGRAM = "extmin";
constexpr const char* LOCK_FILE = "zarbdat.lck";
constexpr const char* REQUEST_IS_INPUT =
    "zarbdat.bi is a file this run reads and extmin's request would replace it: rename it";
constexpr const char* ANSWER_IS_INPUT =
    "zarbdat.bo is a file this run reads and extmin's answer would replace it: rename it";

// The lock of the exchange: held from before the request is written until
// the answer is read, released on every way out of the call (the run may
// also end inside it; the system releases the lock then).
class ExchangeLock {
public:
    ExchangeLock() = default;
    ExchangeLock(const ExchangeLock&) = delete;
    ExchangeLock& operator=(const ExchangeLock&) = delete;
    ~ExchangeLock() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Takes the lock, waiting for another run to finish its exchange; false
    // after a message at the call.
    bool take() {
        // Opened without truncation and closed on exec, so neither a file of
        // that name nor the program run in between is disturbed.
        fd_ = ::open(LOCK_FILE, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            base::report_text("error trying to open zarbdat.lck, the lock that keeps extmin exchanges of "
                              "runs in this directory apart: make the directory writable",
                              Severity::AbandonStatement, &call_pos);
            return false;
        }
        struct timespec pause = {0, 20'000'000};
        bool told = false;
        for (long waited = 0;; waited += pause.tv_nsec / 1'000'000) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
            if (errno != EWOULDBLOCK && errno != EINTR) {
                char text[200];
                std::snprintf(text, sizeof text, "error trying to lock zarbdat.lck (%s): extmin(...) needs a "
                              "directory whose files can be locked", std::strerror(errno));
                base::report_text(text, Severity::AbandonStatement, &call_pos);
                return false;
            }
            if (waited >= extmin_lock_wait_ms) break;
            if (!told) {
                base::out_text(stderr, "waiting for another run's extmin exchange to end (zarbdat.lck)\n");
                told = true;
            }
            base::check_interrupt("executing");
            nanosleep(&pause, nullptr);
        }
        char text[200];
        std::snprintf(text, sizeof text,
                      "another run in this directory held zarbdat.lck for %d s: its extmin exchange did not "
                      "end; run again when it has",
                      (extmin_lock_wait_ms + 999) / 1000);
        base::report_text(text, Severity::AbandonStatement, &call_pos);
        return false;
    }

private:
    int fd_ = -1;
};

void verbose_text(const char* text) {
    if (base::verbose) base::out_text(stdout, text);
}

Cell* failed(Msg msg, ListNode* list, Cell* inputs) {
    base::report(msg, Severity::AbandonStatement, &call_pos);
    if (inputs) cells::cell_free(inputs);
    cells::nodes_free(list);
    return nullptr;
}

}  // namespace

int extmin_lock_wait_ms = 60'000;

Cell* builtin_extmin(ArgFrame& frame) {
    using namespace cells;
    int no = 0;
    ListNode* list = value_list(frame, 0, &no);
    // A node or flip-flop is minimized through the cell that holds its
    // function (the node's assignment, the flip-flop's D input), never
    // through its literal.
    for (ListNode* n = list; n; n = n->next) {
        Cell* c = n->cell;
        if (c->type == VT_SIGNAL && (c->dflags & (DF_NODE | DF_FLIPFLOP)) && c->part) n->cell = c->part;
    }
    for (int i = 0; i < frame.nargs; ++i) cells::network_invalidate(frame.args[i]);

    // Neither file of the exchange may be one that the run reads (the
    // source, a data file): the request or the answer would replace it.
    for (const char* name : {REQUEST_FILE, ANSWER_FILE}) {
        if (!base::is_input_file(name)) continue;
        base::report_text(std::strcmp(name, REQUEST_FILE) == 0 ? REQUEST_IS_INPUT : ANSWER_IS_INPUT,
                          Severity::AbandonStatement, &call_pos);
        nodes_free(list);
        return nullptr;
    }
    ExchangeLock lock;
    if (!lock.take()) {
        nodes_free(list);
        return nullptr;
    }
    FILE* request = std::fopen(REQUEST_FILE, "w");
    if (!request) return failed(Msg::ExtminInputOpen, list, nullptr);
    Cell* inputs = support_group(list);
    verbose_text("writing file zarbdat.bi\n");
    pla_write(-1, request, inputs, list, no, PLA_HEADER);
    base::out_close(request);

    // Everything printed so far goes out before the program runs.
    for (FILE* f : base::out_files) base::out_flush(f);
    base::out_text(stderr, "calling program extmin\n");
    if (std::system(PROGRAM) != 0) return failed(Msg::ExtminRun, list, inputs);
    verbose_text("\nextmin finished execution\n");

    FILE* answer = base::open_read(ANSWER_FILE, false);
    if (!answer) return failed(Msg::ExtminOutputOpen, list, inputs);
    verbose_text("\nreading file zarbdat.bo\n");
    int ni = 0;
    Cell* result = pla_read(-1, answer, ANSWER_FILE, inputs, &ni);
    std::fclose(answer);
    if (result->count != no || ni != inputs->count) {
        cell_free(result);
        return failed(Msg::ExtminSizeMismatch, list, inputs);
    }
    cell_free(inputs);
    const ListNode* r = result->elems;
    for (ListNode* n = list; n && r; n = n->next, r = r->next) take_read_value(n->cell, r->cell);
    nodes_free(list);
    cell_free(result);
    return cell_new(VT_INT);
}

}  // namespace builtins
