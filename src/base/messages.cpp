// The message table: message n is slot n.  Slots 38 and 86 are unused.
#include "base/diag.h"

namespace base {

// Holds the text of each diagnostic, found by position alone, so entries must not be moved,
// removed or inserted in the middle. The empty strings keep later numbers in place: without slot
// 38, "too many parameters" would become 38. A lost comma would join two neighbouring literals and
// shift the rest in the same way, and slots left without a text would be null pointers. Some texts
// hold printf-style conversions, such as %c in 10, %d in 60, %s in 84, %ld in 91 and %lx in 107;
// changing one means changing the argument reported with it. Only text 0 carries its own newline.
const char* const message_table[MESSAGE_COUNT] = {
    "insufficient memory\n",                                          // 0
    "string too long",                                                // 1
    "illegal use of a reserved keyword",                              // 2
    "illegal structure",                                              // 3
    "duplicate symbol name",                                          // 4
    "declaration of a non-existing parameter",                        // 5
    "negative shift count",                                           // 6
    "shift count is greater than number of bits in left operand",     // 7
    "symbol already used as parameter",                               // 8
    "this type is not accepted for a local variable",                 // 9
    " %c expected",                                                   // 10
    "illegal expression",                                             // 11
    "undefined variable",                                             // 12
    "integer type expected",                                          // 13
    "index out of range",                                             // 14
    "illegal reference",                                              // 15
    "unexpected character",                                           // 16
    "number is too large",                                            // 17
    "illegal symbol",                                                 // 18
    "illegal reference to function name",                             // 19
    "illegal reference to array",                                     // 20
    "premature end statement",                                        // 21
    "statement out of context",                                       // 22
    "unrecognizable statement",                                       // 23
    "constant integer value expected",                                // 24
    "illegal assignment",                                             // 25
    "a label is expected (CASE or @) inside a .switch statement",     // 26
    "group type expected",                                            // 27
    "different group sizes",                                          // 28
    "illegal use of statement",                                       // 29
    "mismatch between returned value and function type",             // 30
    "%s statement evaluated under a boolean condition",               // 31
    "unknown parameter",                                              // 32
    "types do not match",                                             // 33
    " , or ) expected",                                               // 34
    "variable is not a simple integer",                               // 35
    "zero increment",                                                 // 36
    "illegal number of parameters",                                   // 37
    "",                                                               // 38
    "too many parameters",                                            // 39
    "same attribute appears more than once",                          // 40
    "function reference to a non function symbol",                    // 41
    "illegal recursive call to a function",                           // 42
    "illegal nesting of function declaration",                        // 43
    "duplicate parameter name",                                       // 44
    "function body empty",                                            // 45
    "illegal dimension specifier",                                    // 46
    "illegal dimension size",                                         // 47
    " , or ; expected",                                               // 48
    "total number of inputs,nodes and flip-flops exceeds limit",      // 49
    "parameter has no declaration",                                   // 50
    "too many elements inside []",                                    // 51
    "illegal mix of variables",                                       // 52
    "illegal use of function parameter",                              // 53
    "accepted values are only YES or NO",                             // 54
    "illegal type",                                                   // 55
    " , or  ] expected",                                              // 56
    "file number has an illegal value",                               // 57
    "control string does not match no. of parameters",                // 58
    "illegal conversion specifier '%c'",                              // 59
    "element no. %d : new value overrides old value",                 // 60
    "mismatch between conversion specifier and parameter type",       // 61
    "too many attribute strings",                                     // 62
    "new value overrides old value",                                  // 63
    "boolean type expected",                                          // 64
    "nesting exceeded maximal allowed value",                         // 65
    "illegal operation",                                              // 66
    "illegal value",                                                  // 67
    "divide overflow",                                                // 68
    "too many data files",                                            // 69
    "parameter has illegal type",                                     // 70
    "too many output files",                                          // 71
    "missing source file name",                                       // 72
    "missing end statement",                                          // 73
    "undefined function",                                             // 74
    "input file open error",                                          // 75
    "type of parameters does not match",                              // 76
    "parameter is not a variable",                                    // 77
    "error trying to open zarbdat.bi for output",                     // 78
    "error trying to load and execute extmin",                        // 79
    "parameter has illegal value",                                    // 80
    "error trying to open zarbdat.bo for input",                      // 81
    "illegal number of elements detected in zarbdat.bo",              // 82
    "illegal declaration statement",                                  // 83
    "error trying to open file '%s' for output",                      // 84
    "I/O error during file write operation",                          // 85
    "",                                                               // 86
    "element no. %d of parameter does not represent an input",        // 87
    "parameter does not represent an input",                          // 88
    "same variable assigned more than once inside values statement",  // 89
    "specified format accepts only a single scalar variable",         // 90
    "network did not stabilize after %ld steps",                      // 91
    "illegal extension string after a ':'",                           // 92
    "string size exceeds implementation limits",                      // 93
    "too many elements",                                              // 94
    "int to bool conversion - integer value is not 0 or 1",           // 95
    "illegal character constant",                                     // 96
    "variable length boolean group is not allowed as element",        // 97
    "left index must be greater than right index",                    // 98
    "illegal definition of attribute value",                          // 99
    "undefined attribute '%s'",                                       // 100
    "illegal type or value for attribute %s",                         // 101
    "error trying to open data file '%s' for input",                  // 102
    "file number %d is not open",                                     // 103
    "illegal use of macro",                                           // 104
    "simulated value of variable '%s' is don't care",                 // 105
    "destination array size is too small",                            // 106
    "illegal value (%lx HEX)",                                        // 107
    "attribute '%s' is already defined. cannot redefine",             // 108
};

}  // namespace base
